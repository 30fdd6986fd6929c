/*
 * Fills the core's MoreItems slot with a lambda that builds a fresh extra-field window per call.
 */
#include "masterdata/MoreItemsServices.h"

#include "core/Services.h"
#include "masterdata/UnitMoreItems.h"

#include <QApplication>

void RegisterMoreItemsServices()
{
    TServices::MoreItems = [](int workType, const QString& code) {
        TFormMoreItems form(QApplication::activeWindow());
        form.SetMoreItems(workType, code);
    };
}
