/*
 * Runs the dialog that ends an installation, either by moving the unit to another customer or by
 * taking it back as a return. Load has to run before the dialog is shown: it fixes the mode in
 * ChgMode, fills the read-only side from the stored installation and proposes a code for the new
 * record. SaveData later gathers the boxes into a move or a return and hands it to TInstallInfData
 * for the database work. Between these steps the widgets themselves hold the state, including
 * codes kept in labels, and isbeEditMode tells whether the loaded case has been saved.
 */
#include "work/UnitChangeStatus.h"

#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/NamedControls.h"
#include "work/InstallInfData.h"
#include "work/UnitMain.h"
#include "work/WorkWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Gives an empty string while My is not set, so callers need no test of their own.
QString Msg(int index) { return My ? My->msgs[size_t(index)] : QString(); }
}

TFormChangeStatus::TFormChangeStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChangeStatus"));
    // The controls must exist before the calls below, which walk the finished form or write into
    // its boxes.
    BuildControls();
    if (My) My->ApplyLocalLanguage(this);
    EditiSaleDate->setDate(TMyCode::Now().date());
    EditDDay->setDate(TMyCode::Now().date());
    // The customer and equipment labels are data, not captions: SaveData takes their text as
    // codes, so anything left in them would pass its required-item test.
    LblCustomerCode->clear();
    LblEquipmentCode->clear();
    LblLocationCode->clear();
    if (FDINI) FDINI->GetForm(this, true);
}

// Creates each control with the dialog as parent; the grids of the group box and the two tab pages
// then take over the controls placed in them. Only widgets and connections are set up here, the
// record's data comes with Load.
void TFormChangeStatus::BuildControls()
{
    using namespace TNamedControls;
    auto edit = [this](const char* name, bool readOnly) { return NewEdit(this, name, readOnly); };
    auto label = [this](const char* name, const QString& text) { return NewLabel(this, name, text); };
    auto combo = [this](const char* name, bool editable) { return NewCombo(this, name, editable); };
    auto memo = [this](const char* name, bool readOnly) { return TWorkWindow::NewMemo(this, name, readOnly); };
    const auto row = TWorkWindow::Row;
    EditCode = edit("EditCode", false);
    EditDDay = NewDate(this, "EditDDay");
    EditiSaleDate = NewDate(this, "EditiSaleDate");
    EditCurStatus = combo("EditCurStatus", false);
    // Display only: Load fills the box and the user cannot change it.
    EditCurStatus->setEnabled(false);
    LblInstallCode = label("LblInstallCode", QStringLiteral("*설치코드"));
    LbliInstallDate = label("LbliInstallDate", QStringLiteral("설치일자"));
    // This grid has no parent yet; it gets one when it is added to the dialog's main layout at the
    // end. Its code and date boxes serve both modes, so they stay outside the tab pages.
    auto* top = new QGridLayout;
    row(top, 0, LblInstallCode, {EditCode});
    row(top, 1, LbliInstallDate, {EditDDay});
    row(top, 2, label("LblCurStatus", QStringLiteral("현재상태")), {EditCurStatus});

    auto* before = Named(new QGroupBox(QStringLiteral("현재설치정보"), this), QStringLiteral("GroupBefore"));
    auto* bg = new QGridLayout(before);
    EditBeforeInstallCode = edit("EditBeforeInstallCode", true);
    EditBeforeiType = edit("EditBeforeiType", true);
    EditBeforeInstallDate = edit("EditBeforeInstallDate", true);
    EditBeforeCustomer = edit("EditBeforeCustomer", true);
    LblBeforeCustomerCode = label("LblBeforeCustomerCode", QString());
    EditBeferecName = edit("EditBeferecName", true);
    EditSetupLC = edit("EditSetupLC", true);
    EditiClientSN = edit("EditiClientSN", true);
    EditBeforeMemo = memo("EditBeforeMemo", true);
    EditiSerialNo = edit("EditiSerialNo", true);
    EditEquipment = edit("EditEquipment", true);
    LblEquipmentCode = label("LblEquipmentCode", QString());
    EditMaker = edit("EditMaker", true);
    EditDescription = edit("EditDescription", true);
    // Counts the grid rows, so a line can be added or moved without renumbering the others. It
    // starts again at 0 for each page's grid.
    int r = 0;
    row(bg, r++, label("LblBeforeInstallCode", QStringLiteral("설치코드")), {EditBeforeInstallCode});
    row(bg, r++, label("LblBeforeiType", QStringLiteral("구분")), {EditBeforeiType});
    row(bg, r++, label("LblBeforeInstallDate", QStringLiteral("설치일자")), {EditBeforeInstallDate});
    row(bg, r++, label("LblBeforeCustomer", QStringLiteral("회사명")), {EditBeforeCustomer, LblBeforeCustomerCode});
    row(bg, r++, label("LblBeferecName", QStringLiteral("담당자명")), {EditBeferecName});
    row(bg, r++, label("LblSetupLC", QStringLiteral("설치장소")), {EditSetupLC});
    row(bg, r++, label("LbliClientSN", QStringLiteral("고객사 일련번호")), {EditiClientSN});
    row(bg, r++, label("LbliSerialNo", QStringLiteral("* 고유번호")), {EditiSerialNo});
    row(bg, r++, label("LbleName", QStringLiteral("장비명")), {EditEquipment, LblEquipmentCode});
    row(bg, r++, label("LbleMaker", QStringLiteral("제조사")), {EditMaker});
    row(bg, r++, label("LbleSpec", QStringLiteral("규격")), {EditDescription});
    row(bg, r++, label("LblBeforeMemo", QStringLiteral("설치메모")), {EditBeforeMemo});

    PageControl = Named(new QTabWidget(this), QStringLiteral("PageControl"));
    TabSheetMove = Named(new QWidget(PageControl), QStringLiteral("TabSheetMove"));
    TabSheetReturn = Named(new QWidget(PageControl), QStringLiteral("TabSheetReturn"));
    // The order of the two pages matters: Load uses ChgMode as the tab index, so the move page
    // must be 0 and the return page 1.
    PageControl->addTab(TabSheetMove, QStringLiteral("타사이전"));
    PageControl->addTab(TabSheetReturn, QStringLiteral("반품"));
    auto* mg = new QGridLayout(TabSheetMove);
    EditcCustomer = edit("EditcCustomer", false);
    LblCustomerCode = label("LblCustomerCode", QString());
    BtnSearchCustomer = Named(new QToolButton(this), QStringLiteral("BtnSearchCustomer"));
    BtnSearchCustomer->setText(QStringLiteral("..."));
    EditcName = combo("EditcName", true);
    EditcJobPosition = edit("EditcJobPosition", true);
    EditcTel = edit("EditcTel", true);
    EditcEmail = edit("EditcEmail", true);
    EditMobile = edit("EditMobile", true);
    EditcAddress = edit("EditcAddress", true);
    EditMemo = memo("EditMemo", false);
    EditPrice = edit("EditPrice", false);
    EditTax = edit("EditTax", false);
    EditiType = combo("EditiType", true);
    EditiName = combo("EditiName", true);
    r = 0;
    row(mg, r++, label("LblcCustomer", QStringLiteral("회사명")), {EditcCustomer, LblCustomerCode, BtnSearchCustomer});
    row(mg, r++, label("LblcName", QStringLiteral("담당자명")), {EditcName});
    row(mg, r++, label("LblcJobPosition", QStringLiteral("직위")), {EditcJobPosition});
    row(mg, r++, label("LblcTel", QStringLiteral("전화번호")), {EditcTel});
    row(mg, r++, label("LblcEmail", QStringLiteral("E-Mail")), {EditcEmail});
    row(mg, r++, label("LblMobile", QStringLiteral("휴대폰")), {EditMobile});
    row(mg, r++, label("LblcAddress", QStringLiteral("주소")), {EditcAddress});
    row(mg, r++, label("LbliSaleDate", QStringLiteral("판매일자")), {EditiSaleDate});
    row(mg, r++, label("LblMemo", QStringLiteral("설치메모")), {EditMemo});
    row(mg, r++, label("LblPrice", QStringLiteral("가격")), {EditPrice});
    row(mg, r++, label("LblTax", QStringLiteral("세액")), {EditTax});
    row(mg, r++, label("LbliType", QStringLiteral("설치구분")), {EditiType});
    row(mg, r++, label("LbliName", QStringLiteral("담당자")), {EditiName});
    auto* rg = new QGridLayout(TabSheetReturn);
    EditLocation = combo("EditLocation", false);
    LblLocationCode = label("LblLocationCode", QString());
    RichEdit3 = memo("RichEdit3", false);
    EditReturnPrice = edit("EditReturnPrice", false);
    EditReturnTax = edit("EditReturnTax", false);
    EditStaffName = edit("EditStaffName", true);
    r = 0;
    row(rg, r++, label("LblMyComp", QStringLiteral("입고 창고")), {EditLocation, LblLocationCode});
    row(rg, r++, label("LblReturnMemo", QStringLiteral("반품메모")), {RichEdit3});
    row(rg, r++, label("LblReturnPrice", QStringLiteral("가격")), {EditReturnPrice});
    row(rg, r++, label("LblReturnTax", QStringLiteral("세액")), {EditReturnTax});
    row(rg, r++, label("LblStaffName", QStringLiteral("담당자")), {EditStaffName});
    // After the five rows above r is 5, the first unused row; giving it the stretch keeps the
    // fields together at the top of the page.
    rg->setRowStretch(r, 1);
    // Amounts start at "0", so a save without any entry reads a number and not an empty text.
    for (QLineEdit* e : {EditPrice, EditTax, EditReturnPrice, EditReturnTax}) {
        e->setAlignment(Qt::AlignRight);
        e->setText(QStringLiteral("0"));
    }

    BtnSave = NewButton(this, "BtnSave", QStringLiteral("Save"));
    BtnSaveClose = NewButton(this, "BtnSaveClose", QStringLiteral("Save / Close"));
    BtnClose = NewButton(this, "BtnClose", QStringLiteral("Close"));
    auto* buttons = TWorkWindow::BottomRow({}, {BtnSave, BtnSaveClose, BtnClose});
    auto* body = new QHBoxLayout;
    body->addWidget(before, 1);
    body->addWidget(PageControl, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(body, 1);
    main->addLayout(buttons);
    setMinimumSize(820, 520);

    connect(BtnSearchCustomer, &QToolButton::clicked, this, &TFormChangeStatus::BtnSearchCustomerClick);
    // Enter in the customer box starts the same search as the "..." button.
    connect(EditcCustomer, &QLineEdit::returnPressed, this, &TFormChangeStatus::BtnSearchCustomerClick);
    // The activated signal comes from a choice by the user, not from code that fills or clears the
    // list, so loading a customer does not trigger the contact lookup.
    connect(EditcName, &QComboBox::activated, this, [this](int) { EditcNameSelect(); });
    // One handler serves all three buttons and tells them apart by pointer. The lambda must
    // capture b by value, because the loop variable is gone when a click arrives.
    for (QPushButton* b : {BtnSave, BtnSaveClose, BtnClose})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnSaveCloseClick(b); });
}

// Prepares the dialog for one installation and can be called again on the same instance. The mode
// is set first, since the tabs, the kind of code and the later captions depend on it.
void TFormChangeStatus::Load(int pChgMode, const QString& InstallCode)
{
    // Any value other than 1 counts as a move, so 7 becomes 0 and ChgMode stays a valid tab index.
    ChgMode = pChgMode == 1 ? 1 : 0;
    // Must come before FillInstallInf, which reads the installation code back from this box.
    EditBeforeInstallCode->setText(InstallCode.trimmed());
    PageControl->setTabVisible(0, ChgMode == 0);
    PageControl->setTabVisible(1, ChgMode == 1);
    PageControl->setCurrentIndex(ChgMode);
    // A newly loaded case is unsaved, so SaveData tests its code for duplicates again.
    isbeEditMode = false;
    ClearCustomerEdit();
    FillInstallInf();
    // A move needs the code of a new installation, a return that of a warehouse receipt. The code
    // is requested for the date now in EditDDay. It is only a proposal: the box stays editable,
    // and SaveData tests whatever it holds at that time.
    QString code, error;
    if (My)
        My->GetCodeString(ChgMode == 0 ? TMyCode::Code_Installation : TMyCode::Code_Warehouse, QString(), code,
                          EditDDay->date(), &error);
    EditCode->setText(ChgMode == 0 ? code.trimmed().toUpper() : code.trimmed());
    if (DM) {
        QStringList names(DM->EquStatusType.begin(), DM->EquStatusType.end());
        TDMTables::FillStatusBox(EditCurStatus, names, 1, QString());
    }
}

// The result is Accepted only after a successful Save / Close. A user who presses Save and then
// Close has stored the change, yet the caller gets Rejected.
int TFormChangeStatus::EquipmentChange(int pChgMode, const QString& InstallCode)
{
    Load(pChgMode, InstallCode);
    return exec();
}

void TFormChangeStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; the captions are already in place then.
    if (event->spontaneous() || !My) return;
    My->SetCommonLabelCaption(this);
    QString error;
    // The code and date labels are shared by both modes, so their field names follow ChgMode. This
    // is done at each showing because Load may have switched the mode since the last one.
    My->SetDispFieldLabel({{ChgMode == 0 ? QStringLiteral("INSTALLCODE") : QStringLiteral("WAREHOUSECODE"), LblInstallCode},
                           {ChgMode == 0 ? QStringLiteral("INSTALLDATE") : QStringLiteral("RETURNDATE"), LbliInstallDate}},
                          {QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("EQUIPMENT"),
                           QStringLiteral("WAREHOUSE"), QStringLiteral("INSTALLINF")},
                          &error);
    EditCode->setFocus();
}

void TFormChangeStatus::closeEvent(QCloseEvent* event)
{
    // Counterpart of the GetForm call in the constructor.
    if (FDINI) FDINI->SetForm(this, true);
    QDialog::closeEvent(event);
}

// Shows the installation whose code is in EditBeforeInstallCode. Without a database the boxes keep
// what they had.
void TFormChangeStatus::FillInstallInf()
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TInstallInfData::TInstallSummary v;
    QString error;
    // A failed query and an unknown code end the same way, with cleared boxes and no message. As
    // the serial number and equipment code are then empty, SaveData refuses to save such a case.
    if (!TInstallInfData::LoadSummary(*db, EditBeforeInstallCode->text(), &v, &error) || !v.found) {
        ClearInstallInf();
        return;
    }
    const TInstallInfData::TInstall& in = v.install;
    EditiSerialNo->setText(in.serialNo);
    LblEquipmentCode->setText(in.itemCode);
    EditEquipment->setText(in.itemName);
    EditMaker->setText(v.maker);
    EditDescription->setText(v.description);
    EditBeforeInstallDate->setText(in.installDate.toString(Qt::ISODate));
    EditBeforeCustomer->setText(v.customerName);
    LblBeforeCustomerCode->setText(in.customerCode);
    EditBeforeiType->setText(in.iType);
    EditBeferecName->setText(in.iName);
    EditSetupLC->setText(in.setupLC);
    EditiClientSN->setText(in.clientSN);
    // An empty memo is passed as a null variant, the form a NULL database field would have.
    TDMPicture::LoadRTF(EditBeforeMemo, in.memoRtf.isEmpty() ? QVariant() : QVariant(in.memoRtf));
}

// Empties what FillInstallInf shows, but keeps EditBeforeInstallCode, which is the key of the
// lookup and not its result.
void TFormChangeStatus::ClearInstallInf()
{
    for (QLineEdit* e : {EditiSerialNo, EditEquipment, EditMaker, EditDescription, EditBeforeiType, EditBeforeCustomer,
                         EditBeferecName, EditSetupLC, EditiClientSN})
        e->clear();
    LblEquipmentCode->clear();
    LblBeforeCustomerCode->clear();
    EditBeforeMemo->clear();
    // The date box falls back to today instead of going blank, in the same ISO form as a loaded
    // date, such as 2024-03-05.
    EditBeforeInstallDate->setText(TMyCode::Now().date().toString(Qt::ISODate));
}

void TFormChangeStatus::FillCustomerEdit(const QString& customerCode)
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TInstallInfData::TCustomerView v;
    QString error;
    // Clearing also removes the customer code that the search has just put in its label, so a
    // customer that could not be loaded cannot become the target of a move.
    if (!TInstallInfData::LoadCustomer(*db, customerCode, &v, &error) || !v.found) {
        ClearCustomerEdit();
        return;
    }
    CustomerBoxes().Show(v);
}

void TFormChangeStatus::ClearCustomerEdit()
{
    LblCustomerCode->clear();
    for (QLineEdit* e : {EditcCustomer, EditcJobPosition, EditcTel, EditcEmail, EditMobile, EditcAddress}) e->clear();
    // For the combo box this drops the list of contacts as well as the shown name, so no contact
    // of the former customer can still be picked.
    EditcName->clear();
}

void TFormChangeStatus::BtnSearchCustomerClick()
{
    if (!FormGetCode) FormGetCode = new TFormGetCode(this);
    const QString code = FormGetCode->GetCode1(24, EditcCustomer);
    // Set even when the search returns nothing: an earlier customer's code is dropped, and a move
    // stays blocked until a customer is chosen.
    LblCustomerCode->setText(code);
    if (code.isEmpty()) {
        EditcCustomer->setFocus();
        return;
    }
    FillCustomerEdit(code);
    EditiSaleDate->setFocus();
}

// Bundles pointers to the move page's customer boxes for the shared helper; it copies no text, so
// the helper works on the live controls. The values go by position: mobile stands before e-mail
// here, although the page shows them the other way round.
TWorkWindow::TCustomerBoxes TFormChangeStatus::CustomerBoxes() const
{
    return {LblCustomerCode, EditcCustomer, EditcName, EditcJobPosition, EditcTel, EditMobile, EditcEmail, EditcAddress};
}

void TFormChangeStatus::EditcNameSelect() { CustomerBoxes().ShowContact(); }

// Checks the right, the database, the required fields and the code in that order, and writes only
// when all have passed. A false result leaves the dialog's entries untouched, so the user can
// correct them and try again.
bool TFormChangeStatus::SaveData()
{
    // Moving and returning change the installation: the installation cell's write right.
    if (!My || !My->beAuthorizeWrite(43, true)) return false;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return false;
    const bool move = ChgMode == 0;
    // The serial number and equipment code come from the loaded installation, so this also catches
    // a case where nothing was loaded. The customer is required for a move only, as a return has
    // no new customer.
    if (EditiSerialNo->text().trimmed().isEmpty() || LblEquipmentCode->text().trimmed().isEmpty()
        || EditCode->text().trimmed().isEmpty() || (move && LblCustomerCode->text().trimmed().isEmpty())) {
        TMessages::Show(Msg(TSharedMsg::InRequiredItem), TMsgKind::Warning, this);
        return false;
    }
    QString error;
    // After a successful save the code is in the table and would be reported as its own duplicate,
    // so the test is skipped until Load resets the flag. The table follows the mode. Move codes
    // are compared in upper case: " ab12 " is tested as "AB12" for a move and as "ab12" for a
    // return.
    if (!isbeEditMode
        && My->isSameCode(move ? QStringLiteral("INSTALLINF") : QStringLiteral("WAREHOUSE"),
                          move ? EditCode->text().trimmed().toUpper() : EditCode->text().trimmed(), QStringLiteral("CODE"),
                          &error)) {
        TMessages::Show(Msg(TSharedMsg::DuplicateCode), TMsgKind::Warning, this);
        TMessages::Show(Msg(TSharedMsg::FailOfSave), TMsgKind::Warning, this);
        return false;
    }
    // The data layer gets the message texts from here, so it needs no access to My for them.
    TInstallInfData::TTexts texts;
    texts.requiredItem = Msg(TSharedMsg::InRequiredItem);
    texts.duplicateCode = Msg(TSharedMsg::DuplicateCode);
    bool ok = false;
    if (move) {
        TInstallInfData::TMove m;
        // The old code names the installation to end, the new code the one to create. The sale
        // date comes from the move page, the installation date from the shared date box at the
        // top.
        m.oldCode = EditBeforeInstallCode->text();
        m.newCode = EditCode->text();
        m.customerCode = LblCustomerCode->text();
        m.saleDate = EditiSaleDate->date();
        m.installDate = EditDDay->date();
        m.iType = EditiType->currentText();
        m.iName = EditiName->currentText();
        m.price = TMyGrid::StrToCurrLocal(EditPrice->text(), TMoney());
        m.tax = TMyGrid::StrToCurrLocal(EditTax->text(), TMoney());
        m.memoRtf = TDMPicture::RichEditRtf(EditMemo);
        ok = TInstallInfData::Move(*db, m, My->curUserID, My->DefaultCurr, TMyCode::Now().date(), texts, &error);
    } else {
        TInstallInfData::TReturn ret;
        ret.oldCode = EditBeforeInstallCode->text();
        // In this mode the shared code and date boxes at the top mean the receipt's code and the
        // day of the return.
        ret.receiptCode = EditCode->text();
        ret.day = EditDDay->date();
        ret.staffName = EditStaffName->text();
        ret.price = TMyGrid::StrToCurrLocal(EditReturnPrice->text(), TMoney());
        ret.tax = TMyGrid::StrToCurrLocal(EditReturnTax->text(), TMoney());
        ret.memoRtf = TDMPicture::RichEditRtf(RichEdit3);
        ok = TInstallInfData::Return(*db, ret, My->curUserID, texts, &error);
    }
    if (!ok) {
        TMessages::Show(error, TMsgKind::Error, this);
        return false;
    }
    // The ended installation's row, and the new one of a move, show their new state.
    if (FormMain) {
        FormMain->ApplyChangedGrid(EditBeforeInstallCode->text().trimmed(), 1);
        if (move) FormMain->ApplyChangedGrid(EditCode->text().trimmed().toUpper(), 1);
    }
    // Set only after the write succeeded, so a failed attempt is tested for a duplicate code
    // again.
    isbeEditMode = true;
    return true;
}

void TFormChangeStatus::BtnSaveCloseClick(QPushButton* sender)
{
    if (sender == BtnClose) {
        reject();
        return;
    }
    // SaveData runs first for both save buttons, and the dialog closes only when it succeeded and
    // Save / Close was pressed. After a failure it stays open with the entries in place.
    if (SaveData() && sender == BtnSaveClose) accept();
}
