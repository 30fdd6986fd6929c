#include "work/WorkServices.h"

#include "core/Services.h"
#include "work/UnitMain.h"
#include "work/UnitMaintenance.h"

namespace {
void OpenMaintenance(const QString& code, const QString& installCode, int editMode, int receptionNo,
                     const QString& callForm, bool modal, QWidget* parent)
{
    if (!FormMaintenance) {
        QWidget* owner = FormMain ? static_cast<QWidget*>(FormMain) : (parent ? parent->window() : nullptr);
        FormMaintenance = new TFormMaintenance(owner);
    }
    TFormMaintenance* form = FormMaintenance;
    // A modal showing still running: the user is already in this window.
    if (form->isVisible() && form->isModal()) {
        if (form->isMinimized()) form->showNormal();
        form->raise();
        form->activateWindow();
        return;
    }
    // A window open modeless is hidden and loaded again before a modal showing.
    if (modal && form->isVisible()) form->hide();
    form->CallForm = callForm;
    form->Load(installCode, code, editMode, receptionNo);
    if (modal) {
        form->exec();
        return;
    }
    form->setModal(false);
    if (form->isMinimized()) form->showNormal();
    else form->show();
    form->raise();
    form->activateWindow();
}
}

void RegisterWorkServices()
{
    TServices::OpenMaintenance = OpenMaintenance;
}
