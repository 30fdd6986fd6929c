/*
 * Connects the service hooks that other libraries call to the windows of this one.
 * RegisterWorkServices only stores the functions; windows are created when a hook is called, and
 * FormMain is looked up then too, so registration can come before the main window exists.
 * Maintenance reuses one kept window, while printing and reception build a new one for each call.
 */
#include "work/WorkServices.h"

#include "platform/Controls.h"
#include "accounting/AccountKinds.h"
#include "core/Services.h"
#include "reports/UnitNewPrint.h"
#include "core/UnitMy.h"
#include "work/UnitMain.h"
#include "work/UnitAddReception.h"
#include "work/UnitInstallInf.h"
#include "work/UnitMaintenance.h"
#include "work/UnitWarehouse.h"

namespace {
void OpenMaintenance(const QString& code, const QString& installCode, int editMode, int receptionNo,
                     const QString& callForm, bool modal, QWidget* parent)
{
    // The owner is chosen once, at creation; the parent of later calls has no effect on the kept
    // window.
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
        // Returns without loading, so the requested code does not replace the record being worked
        // on.
        return;
    }
    // A window open modeless is hidden and loaded again before a modal showing.
    if (modal && form->isVisible()) form->hide();
    form->CallForm = callForm;
    form->Load(installCode, code, editMode, receptionNo);
    if (modal) {
        // Blocks until the window is closed, so the caller goes on only afterwards.
        form->exec();
        return;
    }
    form->setModal(false);
    ShowKeptWindow(form);
}
}

void RegisterWorkServices()
{
    TServices::OpenMaintenance = OpenMaintenance;
    TServices::OpenWarehouse = [](const QString& code, const QString& callForm, QWidget* parent) {
        TFormWarehouse::ShowWarehouse(code, callForm, FormMain ? static_cast<QWidget*>(FormMain) : parent);
    };
    TServices::OpenInstallInf = [](const QString& code, const QString& callForm, QWidget* parent) {
        TFormInstallInf::ShowInstallInf(code, 0, QString(), callForm, FormMain ? static_cast<QWidget*>(FormMain) : parent);
    };
    // The collections view prints the source documents of its charges.
    TAccountHooks::ReportPrintHook = [](int printType, const QStringList& codes, QWidget* parent) {
        TFormNewPrint print(parent);
        print.ReadyForPrints(unsigned(printType), codes);
    };
    TServices::OpenReception = [](int receptionNo, const QString&, QWidget* parent) {
        // Requests are the A/S request cell's to write.
        if (!My || !My->beAuthorizeWrite(45, true)) return;
        TFormAddReception dialog(parent);
        // Number 0 and above passes true as the first argument, a negative one false: 0 gives
        // (true, 0), -1 gives (false, -1).
        dialog.Load(receptionNo >= 0, receptionNo);
        dialog.exec();
    };
}
