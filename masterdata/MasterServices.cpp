/*
 * Plugs the master-data windows into the function slots of TServices, so core code can open them
 * without including their headers. RegisterMasterServices must run before a slot is used. The
 * preference and basic-setup windows are built on the stack for each call and destroyed when it
 * returns, while customers and items go through the shared editors.
 */
#include "masterdata/MasterServices.h"

#include "core/Services.h"
#include "core/UnitMy.h"
#include "masterdata/MasterEditors.h"
#include "masterdata/UnitBasicSetup.h"
#include "masterdata/UnitPreference.h"

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
int ShowPreference(TServices::TPreferenceCall call, const QString& caption, QWidget* parent)
{
    TFormPreference form(parent);
    // The form is prepared before exec() according to why it is opened. The caption counts only
    // for FromMain and LinkHub, and an empty one keeps the form's own title.
    switch (call) {
    case TServices::TPreferenceCall::NotDBOpen:
        form.EditDBHostName->setText(My->HostName);
        form.EditDirPath->setText(My->DBPath);
        form.SetActivePage(form.TabSheetDatapath);
        form.Status_NotDBOpen = true;
        break;
    case TServices::TPreferenceCall::FirstSetup:
        form.LblHelp11->setText(My->msgs[TSharedMsg::AuthFirstSetInfo]);
        form.BtnUserManage->hide();
        form.isFirstSetup = true;
        form.SetActivePage(form.TabSheetMore);
        break;
    case TServices::TPreferenceCall::FromMain:
        if (!caption.isEmpty()) form.setWindowTitle(caption);
        break;
    case TServices::TPreferenceCall::LinkHub:
        if (!caption.isEmpty()) form.setWindowTitle(caption);
        form.SetActivePage(form.TabSheetLinkHub);
        break;
    }
    return form.exec();
}

int ShowBasicSetup(int workPage, int workType)
{
    TFormBasicSetup form(QApplication::activeWindow());
    return form.ShowBasicSetup(workPage, workType);
}
}

int ShowBasicSetupFromMain(const QString& caption, QWidget* parent)
{
    TFormBasicSetup form(parent);
    form.PageControl->setCurrentWidget(form.TabSheetStaff);
    if (!caption.isEmpty()) form.setWindowTitle(caption);
    return form.exec();
}

void RegisterMasterServices()
{
    TServices::ShowPreference = ShowPreference;
    TServices::ShowBasicSetup = ShowBasicSetup;
    // The customer kind is fixed to true, so vendors are not opened this way. The caller gets the
    // code shown last, or its own code back when the write right is lacking.
    TServices::OpenCustomer = [](const QString& code, bool staffPage, const QString& callForm, QWidget*) {
        return EditCustomer(callForm, true, code, staffPage).code;
    };
    TServices::OpenItem = [](const QString& code, const QString& callForm, QWidget*) { EditStoredItem(callForm, code); };
}
