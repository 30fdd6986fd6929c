/*
 * Runs the window in which one installation record (INSTALLINF) is entered, changed, saved and
 * printed together with its equipment and its customer. ShowInstallInf puts a code in EditCode and
 * calls InitScreen, which decides between a stored record and a new one, fills the boxes and lets
 * ApplyMode lock what may not change. The boxes hold the state between calls: SaveData and both
 * report builders read them back rather than a kept record. Two values steer nearly everything,
 * isbeEditMode (the code is already stored) and WHType (0 for a unit from stock, 1 for a new one).
 * After a successful save the form goes through InitScreen again, so the user sees what was
 * stored.
 */
#include "work/UnitInstallInf.h"

#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "accounting/UnitDeposit.h"
#include "masterdata/MasterEditors.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/NamedControls.h"
#include "platform/ReportPrepare.h"
#include "platform/ReportTemplate.h"
#include "reports/ReportData.h"
#include "reports/ReportShow.h"
#include "work/UnitMain.h"
#include "work/WorkTax.h"
#include "work/WorkWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The one kept form. ShowInstallInf creates it when this is null and reuses it otherwise; the
// destructor sets it back to null.
TFormInstallInf* FormInstallInf = nullptr;

namespace {
QString Msg(int index) { return TWorkTax::SharedMsg(index); }
QString Money(TMoney m) { return TWorkTax::MoneyText(m); }
using TWorkTax::MoneyOf;
}

// BuildControls has to come first, since the rest of the constructor works on the controls it
// creates. The form position and settings are read from FDINI last, when the children exist.
TFormInstallInf::TFormInstallInf(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormInstallInf"));
    setWindowTitle(QStringLiteral("설치"));
    BuildControls();
    // The unique_ptr owns the deposit dialog; m_depositDialog is the plain pointer that SaveData
    // hands to the payment step.
    m_ownDeposit = std::make_unique<TDepositDialogWindow>(this);
    m_depositDialog = m_ownDeposit.get();
    TWorkWindow::ApplyCaption(this);
    EditiSaleDate->setDate(TMyCode::Now().date());
    EditDDay->setDate(TMyCode::Now().date());
    // BuildControls gives both code labels the text "0". They are emptied here because SaveData
    // takes any text in them as a chosen customer or equipment, so a leftover "0" would pass its
    // check for required items.
    LblCustomerCode->clear();
    LblEquipmentCode->clear();
    if (FDINI) FDINI->GetForm(this, true);
}

TFormInstallInf::~TFormInstallInf()
{
    // The global is reset only if it points to this very object, so destroying another instance
    // leaves the kept form reachable.
    if (FormInstallInf == this) FormInstallInf = nullptr;
}

// Returns null when the user has no read right for 43, the same number SaveData and the print
// buttons use for their own rights. The parent counts only on the call that creates the form;
// later calls reuse the existing window and refill it.
TFormInstallInf* TFormInstallInf::ShowInstallInf(const QString& code, int inputType, const QString& serialNo,
                                                 const QString& callForm, QWidget* parent)
{
    if (!TWorkWindow::MayRead(43)) return nullptr;
    if (!FormInstallInf) FormInstallInf = new TFormInstallInf(parent);
    // The code must be in the box before InitScreen runs, because InitScreen takes no code
    // argument and looks up whatever EditCode holds.
    FormInstallInf->EditCode->setText(code);
    FormInstallInf->CallForm = callForm;
    FormInstallInf->InitScreen(inputType, serialNo);
    ShowKeptWindow(FormInstallInf);
    return FormInstallInf;
}

// Creates the controls, then lays them out, then connects them. The object names given here matter
// beyond this method: showEvent finds some labels by name, and those labels are not kept in
// members.
void TFormInstallInf::BuildControls()
{
    using namespace TNamedControls;
    auto edit = [this](const char* name, bool readOnly = false) { return NewEdit(this, name, readOnly); };
    auto tool = [this](const char* name, const QString& text) { return NewTool(this, name, text, Qt::TabFocus); };
    auto button = [this](const char* name, const QString& text) { return NewButton(this, name, text); };
    auto label = [this](const char* name, const QString& text) { return NewLabel(this, name, text); };
    auto combo = [this](const char* name, bool editable) { return NewCombo(this, name, editable); };
    auto date = [this](const char* name) { return NewDate(this, name); };
    auto memo = [this](const char* name, bool readOnly) { return TWorkWindow::NewMemo(this, name, readOnly); };
    auto image = [this](const char* name) { return TWorkWindow::NewImage(this, name, QSize(100, 80)); };

    EditCode = edit("EditCode");
    BtnSetInstallInfCode = tool("BtnSetInstallInfCode", QStringLiteral("#"));
    BtnChkDuplicate = tool("BtnChkDuplicate", QStringLiteral("✓"));
    EditDDay = date("EditDDay");
    EditCurStatus = combo("EditCurStatus", false);
    // Starts disabled to match the unchecked ChkEnabledChange. The toggled signal that links the
    // two fires only on a change, so it would not set this first state.
    EditCurStatus->setEnabled(false);
    ChkEnabledChange = Named(new QCheckBox(QStringLiteral("상태변경"), this), QStringLiteral("ChkEnabledChange"));
    // The order of the two choices fixes their meaning for WHType: the code treats 0 as equipment
    // from the stock and 1 as new equipment. Swapping the texts would swap the search and the
    // stock handling on save.
    ChkWHType = TWorkWindow::NewKindChoice(this, "ChkWHType", QStringLiteral("장비입고구분"),
                                           {QStringLiteral("재고창고장비"), QStringLiteral("신규장비")}, &m_typeGroup);

    EditiSaleDate = date("EditiSaleDate");
    EditiSerialNo = edit("EditiSerialNo");
    EditiClientSN = edit("EditiClientSN");
    EditiName = combo("EditiName", true);
    EditSetupLC = edit("EditSetupLC");
    EditSetupLC2 = edit("EditSetupLC2");
    EditiType = combo("EditiType", true);
    LblMemo = button("LblMemo", QStringLiteral("설치메모"));
    EditMemo = memo("EditMemo", false);
    ImageInstallInfo = image("ImageInstallInfo");

    EditEquipment = edit("EditEquipment");
    LblEquipmentCode = label("LblEquipmentCode", QStringLiteral("0"));
    BtnSearchEquipment = tool("BtnSearchEquipment", QStringLiteral("..."));
    EditeeType = edit("EditeeType", true);
    EditeBarCode = edit("EditeBarCode", true);
    EditeName = edit("EditeName", true);
    EditeMaker = edit("EditeMaker", true);
    EditDescription = edit("EditDescription", true);
    EditeMemo = memo("EditeMemo", true);
    ImageEquipment = image("ImageEquipment");
    BtnNewEquipment = button("BtnNewEquipment", QStringLiteral("신규"));
    BtnEditEquipment = button("BtnEditEquipment", QStringLiteral("수정"));
    // Stays off until FillEquipmentEdit has loaded a record, so the edit button has a code to
    // open. BtnEditCustomer follows the same rule.
    BtnEditEquipment->setEnabled(false);

    EditcCustomer = edit("EditcCustomer");
    LblCustomerCode = label("LblCustomerCode", QStringLiteral("0"));
    BtnSearchCustomer = tool("BtnSearchCustomer", QStringLiteral("..."));
    EditcName = combo("EditcName", true);
    EditcJobPosition = edit("EditcJobPosition", true);
    EditcTel = edit("EditcTel", true);
    EditMobile = edit("EditMobile", true);
    EditcEMail = edit("EditcEMail", true);
    EditcAddress = edit("EditcAddress", true);
    EditcMemo = memo("EditcMemo", true);
    ImageCustomer = image("ImageCustomer");
    BtnNewCustomer = button("BtnNewCustomer", QStringLiteral("신규"));
    BtnEditCustomer = button("BtnEditCustomer", QStringLiteral("수정"));
    BtnEditCustomer->setEnabled(false);

    PanelAccount = Named(new QWidget(this), QStringLiteral("PanelAccount"));
    EditPrice = edit("EditPrice");
    EditTax = edit("EditTax");
    // Amounts start as "0" rather than empty, the same value ClearEdit puts back.
    for (QLineEdit* e : {EditPrice, EditTax}) {
        e->setAlignment(Qt::AlignRight);
        e->setText(QStringLiteral("0"));
    }
    BtnPrice = tool("BtnPrice", QStringLiteral("▦"));
    BtnTax = tool("BtnTax", QStringLiteral("▦"));
    BtnCalcTax = button("BtnCalcTax", QStringLiteral("세액계산"));
    BtnAppendTax = button("BtnAppendTax", QStringLiteral("세액입력"));
    auto* account = new QGridLayout(PanelAccount);
    account->setContentsMargins(0, 0, 0, 0);
    account->addWidget(label("LblPrice", QStringLiteral("가격")), 0, 0);
    account->addWidget(EditPrice, 0, 1);
    account->addWidget(BtnPrice, 0, 2);
    account->addWidget(BtnCalcTax, 0, 3);
    account->addWidget(label("LblTAX", QStringLiteral("세액")), 1, 0);
    account->addWidget(EditTax, 1, 1);
    account->addWidget(BtnTax, 1, 2);
    account->addWidget(BtnAppendTax, 1, 3);

    BtnInstallReport = button("BtnInstallReport", QStringLiteral("설치(납품) 내역서"));
    BtnSaleCompleteRpt = button("BtnSaleCompleteRpt", QStringLiteral("판매완료보고서"));
    // The targets must stand in the order in which NewSaveControls returns its controls. The four
    // buttons share one type, so a swapped pair would still compile and only show up as a wrong
    // action.
    std::tie(ChkDeposit, ChkContinue, BtnNew, BtnSave, BtnSaveClose, BtnClose) = TWorkWindow::NewSaveControls(this);

    // ---- layout: the installation on top, equipment and customer side by side
    const auto row = TWorkWindow::Row;
    auto* top = new QGridLayout;
    row(top, 0, label("LblInstallCode", QStringLiteral("*설치코드")), {EditCode, BtnSetInstallInfCode, BtnChkDuplicate});
    row(top, 1, label("LbliInstallDate", QStringLiteral("설치일자")), {EditDDay});
    row(top, 2, label("LblCurStatus", QStringLiteral("현재상태")), {EditCurStatus, ChkEnabledChange});
    top->addWidget(ChkWHType, 0, 2, 3, 1);

    auto* inst = Named(new QGroupBox(QStringLiteral("설치정보"), this), QStringLiteral("GroupInstallInf"));
    auto* ig = new QGridLayout(inst);
    row(ig, 0, label("LbliSaleDate", QStringLiteral("판매일자")), {EditiSaleDate});
    row(ig, 1, label("LbliSerialNo", QStringLiteral("* 고유번호")), {EditiSerialNo});
    row(ig, 2, label("LbliClientSN", QStringLiteral("고객사 일련번호")), {EditiClientSN});
    row(ig, 3, label("LbliName", QStringLiteral("담당자")), {EditiName});
    row(ig, 4, label("LbliSetupLC", QStringLiteral("설치장소")), {EditSetupLC});
    // The second line of the installation place has a label without text, which keeps its edit box
    // in the same column as the one above.
    row(ig, 5, label("LbliSetupLC2", QString()), {EditSetupLC2});
    row(ig, 6, label("LbliType", QStringLiteral("설치구분")), {EditiType});
    ig->addWidget(LblMemo, 7, 0, Qt::AlignTop);
    ig->addWidget(EditMemo, 7, 1);
    ig->addWidget(PanelAccount, 8, 0, 1, 2);
    ig->addWidget(ImageInstallInfo, 0, 2, 4, 1);

    auto* equip = Named(new QGroupBox(QStringLiteral("장비정보"), this), QStringLiteral("GroupEquipment"));
    auto* eg = new QGridLayout(equip);
    row(eg, 0, label("LbleName", QStringLiteral("장비명")), {EditEquipment, LblEquipmentCode, BtnSearchEquipment});
    row(eg, 1, label("LbleType", QStringLiteral("구분")), {EditeeType});
    row(eg, 2, label("LbleBarCode", QStringLiteral("자산번호")), {EditeBarCode});
    row(eg, 3, label("LbleManager", QStringLiteral("담당자")), {EditeName});
    row(eg, 4, label("LbleMaker", QStringLiteral("제조사")), {EditeMaker});
    row(eg, 5, label("LbleSpec", QStringLiteral("규격")), {EditDescription});
    row(eg, 6, label("LbleMemo", QStringLiteral("세부제원")), {EditeMemo});
    auto* eb = new QHBoxLayout;
    eb->addWidget(ImageEquipment, 1);
    eb->addWidget(BtnNewEquipment);
    eb->addWidget(BtnEditEquipment);
    eg->addLayout(eb, 7, 0, 1, 2);

    auto* cust = Named(new QGroupBox(QStringLiteral("고객정보"), this), QStringLiteral("GroupCustomer"));
    auto* cg = new QGridLayout(cust);
    row(cg, 0, label("LblcCustomer", QStringLiteral("회사명")), {EditcCustomer, LblCustomerCode, BtnSearchCustomer});
    row(cg, 1, label("LblcName", QStringLiteral("담당자명")), {EditcName});
    row(cg, 2, label("LblcJobPosition", QStringLiteral("직위")), {EditcJobPosition});
    row(cg, 3, label("LblcTel", QStringLiteral("전화번호")), {EditcTel});
    row(cg, 4, label("LblMobile", QStringLiteral("휴대폰")), {EditMobile});
    row(cg, 5, label("LblcEMail", QStringLiteral("이메일")), {EditcEMail});
    row(cg, 6, label("LblcAddress", QStringLiteral("주소")), {EditcAddress});
    row(cg, 7, label("LblcMemo", QStringLiteral("메모")), {EditcMemo});
    auto* cb = new QHBoxLayout;
    cb->addWidget(ImageCustomer, 1);
    cb->addWidget(BtnNewCustomer);
    cb->addWidget(BtnEditCustomer);
    cg->addLayout(cb, 8, 0, 1, 2);

    auto* groups = new QHBoxLayout;
    groups->addWidget(inst, 1);
    groups->addWidget(equip, 1);
    groups->addWidget(cust, 1);
    auto* buttons = TWorkWindow::BottomRow({BtnInstallReport, BtnSaleCompleteRpt, ChkDeposit, ChkContinue},
                                           {BtnNew, BtnSave, BtnSaveClose, BtnClose});
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(groups, 1);
    main->addLayout(buttons);
    setMinimumSize(1000, 560);
    resize(1160, 640);

    // ---- events
    connect(m_typeGroup, &QButtonGroup::idClicked, this, [this](int) { ChkWHTypeClick(); });
    connect(ChkEnabledChange, &QCheckBox::toggled, EditCurStatus, &QComboBox::setEnabled);
    connect(BtnChkDuplicate, &QToolButton::clicked, this, [this] {
        // The code is trimmed and put in upper case before the check, just as InitScreen and
        // SaveData do, so " ab1 " and "AB1" count as the same code.
        My->CheckNewCode(TMyCode::Code_Installation, QStringLiteral("INSTALLINF"), EditCode->text().trimmed().toUpper(),
                         EditCode, EditDDay, this);
    });
    connect(BtnSetInstallInfCode, &QToolButton::clicked, this, [this] {
        QString code;
        My->OpenCodeSet(TMyCode::Code_Installation, true, code, this);
        EditCode->setText(code);
        EditCode->setFocus();
    });
    connect(BtnSearchEquipment, &QToolButton::clicked, this, [this] { BtnSearchClick(BtnSearchEquipment); });
    connect(BtnSearchCustomer, &QToolButton::clicked, this, [this] { BtnSearchClick(BtnSearchCustomer); });
    // Enter in the equipment or customer box starts the same search as the button beside it. The
    // button is passed as the sender because BtnSearchClick tells the two searches apart by it.
    connect(EditEquipment, &QLineEdit::returnPressed, this, [this] { BtnSearchClick(BtnSearchEquipment); });
    connect(EditcCustomer, &QLineEdit::returnPressed, this, [this] { BtnSearchClick(BtnSearchCustomer); });
    // Enter moves on to the next control in these boxes. The equipment and customer boxes are left
    // out because Enter searches there.
    for (QLineEdit* e : {EditiSerialNo, EditiClientSN, EditSetupLC, EditSetupLC2, EditPrice, EditTax})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // editingFinished comes on Enter as well as when the box loses focus, so a typed serial number
    // is checked whichever way the user leaves it.
    connect(EditiSerialNo, &QLineEdit::editingFinished, this, &TFormInstallInf::EditiSerialNoExit);
    for (QPushButton* b : {BtnNewEquipment, BtnEditEquipment, BtnNewCustomer, BtnEditCustomer})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnEditorClick(b); });
    // activated comes only from a choice by the user, so filling the contact list in code does not
    // trigger it.
    connect(EditcName, &QComboBox::activated, this, [this](int) { EditcNameSelect(); });
    connect(LblMemo, &QPushButton::clicked, this, [this] {
        if (DM) DM->WorkByRichEdit(EditMemo);
    });
    connect(BtnCalcTax, &QPushButton::clicked, this, [this] { BtnCalcTaxClick(BtnCalcTax); });
    connect(BtnAppendTax, &QPushButton::clicked, this, [this] { BtnCalcTaxClick(BtnAppendTax); });
    for (QToolButton* b : {BtnPrice, BtnTax}) {
        // The target is worked out per button and captured by value, so each handler keeps its own
        // edit box after the loop has ended.
        QLineEdit* target = b == BtnPrice ? EditPrice : EditTax;
        connect(b, &QToolButton::clicked, this, [target] {
            if (My) My->InPutNumber(target);
        });
    }
    connect(BtnInstallReport, &QPushButton::clicked, this, [this] {
        if (My && My->beAuthorizeOutput(43, true)) Print(InstallReport());
    });
    connect(BtnSaleCompleteRpt, &QPushButton::clicked, this, [this] {
        if (My && My->beAuthorizeOutput(43, true)) Print(SaleCompleteReport());
    });
    connect(BtnNew, &QPushButton::clicked, this, &TFormInstallInf::BtnNewClick);
    // The three buttons share one handler; b is captured by value so that the handler learns which
    // of them was pressed.
    for (QPushButton* b : {BtnSave, BtnSaveClose, BtnClose})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnSaveCloseClick(b); });
}

// checkedId gives -1 while no choice is checked; max turns that into 0, so an unset choice counts
// as equipment from the stock.
int TFormInstallInf::WHType() const { return std::max(0, m_typeGroup->checkedId()); }

void TFormInstallInf::ReportError(const QString& text) { TMessages::Show(text, TMsgKind::Error, this); }

// Sets what may be edited from isbeEditMode and WHType. It only reads them, so it has to run again
// after either changes, and after the Clear and Fill methods, because ClearEquipmentEdit unlocks
// EditEquipment. The buttons for editing the equipment and the customer are left alone here: a
// stored installation keeps its links, but the linked records can still be opened.
void TFormInstallInf::ApplyMode()
{
    for (QLineEdit* e : {EditCode, EditcCustomer, EditEquipment}) {
        e->setReadOnly(isbeEditMode);
        e->setBackgroundRole(isbeEditMode ? QPalette::Button : QPalette::Base);
    }
    EditCode->setEnabled(!isbeEditMode);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnChkDuplicate, BtnSearchEquipment, BtnSearchCustomer,
                                                      BtnNewEquipment, BtnNewCustomer})
        w->setEnabled(!isbeEditMode);
    // The serial number can be typed only for a new installation of new equipment. With stock
    // equipment it comes from the chosen unit, and in a stored record it stays as saved.
    const bool serialFixed = isbeEditMode || WHType() == 0;
    EditiSerialNo->setReadOnly(serialFixed);
    EditiSerialNo->setBackgroundRole(serialFixed ? QPalette::Button : QPalette::Base);
    ChkWHType->setEnabled(!isbeEditMode);
}

// Brings the form into line with the code in EditCode. A stored code is loaded. For a code not yet
// stored, inputType 1 starts a new installation from the stock unit with the given serial number,
// and another type leads to cleared boxes through FillEdit. ApplyMode comes last because the
// branches change isbeEditMode, the stock choice and the locks.
void TFormInstallInf::InitScreen(int inputType, const QString& serialNo)
{
    InputType = inputType;
    EditiSerialNo->setText(serialNo);
    QString error;
    const TWorkWindow::TRecordState state =
        TWorkWindow::RecordState(QStringLiteral("INSTALLINF"), EditCode->text().trimmed().toUpper());
    // The stored state decides the mode, and the same lookup decides whether both save buttons are
    // usable. FillEdit and ClearEdit set isbeEditMode again to match what they really found.
    isbeEditMode = state.stored;
    BtnSaveClose->setEnabled(state.mayChange);
    BtnSave->setEnabled(state.mayChange);
    if (DM) {
        QStringList names(DM->EquStatusType.begin(), DM->EquStatusType.end());
        // The status list has to be filled before FillEdit, which limits the stored status to the
        // number of entries present, and before ClearEdit, which selects the second entry.
        TDMTables::FillStatusBox(EditCurStatus, names, 1, QString());
    }
    if (isbeEditMode || InputType != 1) {
        FillEdit();
    } else {
        // A new installation of the unit chosen in the stock list.
        TDatabase* db = TMyTables::MainDb();
        QString item;
        if (db) TInstallInfData::ItemOfSerialInStock(*db, serialNo, &item, &error);
        // No item for this serial number, or no database, means there is nothing to start from.
        // The code is emptied and FillEdit decides; if it finds no record it clears the boxes but
        // keeps the serial number, since InputType is 1 here.
        if (item.isEmpty()) {
            EditCode->clear();
            FillEdit();
        } else {
            if (QAbstractButton* b = m_typeGroup->button(0)) b->setChecked(true);
            // ClearEdit must come before the lines below. It empties the serial number and
            // equipment that are filled in next, and it sets EditDDay to today, which is the date
            // the new code is then made from.
            ClearEdit();
            EditiSerialNo->setText(TDMSerial::NormalSerialNo(serialNo));
            LblEquipmentCode->setText(item);
            FillEquipmentEdit(item);
            QString code;
            My->GetCodeString(TMyCode::Code_Installation, QString(), code, EditDDay->date(), &error);
            EditCode->setText(code.trimmed().toUpper());
            ClearCustomerEdit();
        }
    }
    ApplyMode();
}

// Loads the record named in EditCode into the boxes. A failed load is reported and leaves the
// boxes as they were; a record that is not found clears them and leaves the form in new mode.
void TFormInstallInf::FillEdit()
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TInstallInfData::TInstall in;
    bool found = false;
    QString error;
    if (!TInstallInfData::Load(*db, EditCode->text(), &in, &found, &error)) {
        ReportError(error);
        return;
    }
    if (!found) {
        // ClearEdit also empties the serial number, so it is saved first and put back when the
        // form was opened for a particular stock unit.
        const QString serial = EditiSerialNo->text();
        ClearEdit();
        if (InputType == 1) EditiSerialNo->setText(serial);
        return;
    }
    EditCode->setText(in.code);
    EditiType->setEditText(in.iType);
    EditiSerialNo->setText(in.serialNo);
    EditiClientSN->setText(in.clientSN);
    EditiName->setEditText(in.iName);
    EditSetupLC->setText(in.setupLC);
    EditSetupLC2->setText(in.setupLC2);
    // A record without a valid date shows today instead. The shown date is also what SaveData
    // reads, so saving such a record stores today's date unless the user picks another.
    EditiSaleDate->setDate(in.saleDate.isValid() ? in.saleDate : TMyCode::Now().date());
    EditDDay->setDate(in.installDate.isValid() ? in.installDate : TMyCode::Now().date());
    // The stored status is used as a list index and kept inside the list: with 5 entries a stored
    // 9 selects index 4, and a stored -1 selects index 0.
    EditCurStatus->setCurrentIndex(std::clamp(in.curStatus, 0, std::max(0, EditCurStatus->count() - 1)));
    EditPrice->setText(Money(in.price));
    EditTax->setText(Money(in.tax));
    TDMPicture::LoadRTF(EditMemo, in.memoRtf.isEmpty() ? QVariant() : QVariant(in.memoRtf));
    if (DM) ImageInstallInfo->SetTag(DM->LoadBasicImage(ImageInstallInfo, QStringLiteral("INSTALLINF"), in.code));
    FillCustomerEdit(in.customerCode);
    FillEquipmentEdit(in.itemCode);
    // Set last, once the record and its customer and equipment are in place. From here SaveData
    // treats the save as a change of a stored record, not as a new one.
    isbeEditMode = true;
}

// Empties the form for a new record and ends edit mode. EditCode is left alone, so a code just
// produced by BtnNewClick survives. The locks are not touched beyond the equipment box, so callers
// follow up with ApplyMode.
void TFormInstallInf::ClearEdit()
{
    const QDate today = TMyCode::Now().date();
    EditiSaleDate->setDate(today);
    EditDDay->setDate(today);
    for (QLineEdit* e : {EditiSerialNo, EditiClientSN, EditSetupLC, EditSetupLC2}) e->clear();
    // A new installation starts with the second status. A list with fewer than two entries gets no
    // selection, which SaveData later turns into 0.
    EditCurStatus->setCurrentIndex(EditCurStatus->count() > 1 ? 1 : -1);
    EditPrice->setText(QStringLiteral("0"));
    EditTax->setText(QStringLiteral("0"));
    EditMemo->clear();
    ImageInstallInfo->ClearPicture();
    ImageInstallInfo->SetTag(-1);
    ClearCustomerEdit();
    ClearEquipmentEdit();
    isbeEditMode = false;
}

// Shows the customer with this code and its contact details and picture. A failed load and an
// unknown customer both empty the boxes, so the code label never keeps a former customer; only the
// failure is reported as an error.
void TFormInstallInf::FillCustomerEdit(const QString& customerCode)
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TInstallInfData::TCustomerView v;
    QString error;
    if (!TInstallInfData::LoadCustomer(*db, customerCode, &v, &error) || !v.found) {
        if (!error.isEmpty()) ReportError(error);
        ClearCustomerEdit();
        return;
    }
    BtnEditCustomer->setEnabled(true);
    CustomerBoxes().Show(v);
    TDMPicture::LoadRTF(EditcMemo, v.memo.isEmpty() ? QVariant() : QVariant(v.memo));
    if (DM) ImageCustomer->SetTag(DM->LoadBasicImage(ImageCustomer, QStringLiteral("CUSTOMER"), v.code));
}

void TFormInstallInf::ClearCustomerEdit()
{
    LblCustomerCode->clear();
    for (QLineEdit* e : {EditcCustomer, EditcJobPosition, EditcTel, EditMobile, EditcEMail, EditcAddress}) e->clear();
    EditcMemo->clear();
    EditcName->clear();
    EditcName->setEditText(QString());
    ImageCustomer->ClearPicture();
    ImageCustomer->SetTag(-1);
    BtnEditCustomer->setEnabled(false);
}

// Shows the equipment with this code. When it cannot be loaded the boxes are emptied, including
// the code label, so SaveData will refuse the record until another item is chosen.
void TFormInstallInf::FillEquipmentEdit(const QString& equipmentCode)
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TInstallInfData::TEquipmentView v;
    QString error;
    if (!TInstallInfData::LoadEquipment(*db, equipmentCode, &v, &error) || !v.found) {
        ClearEquipmentEdit();
        return;
    }
    BtnEditEquipment->setEnabled(true);
    LblEquipmentCode->setText(v.code);
    EditeeType->setText(v.category);
    EditEquipment->setText(v.name);
    EditDescription->setText(v.description);
    EditeBarCode->setText(v.barcode);
    EditeName->setText(v.preField);
    EditeMaker->setText(v.maker);
    TDMPicture::LoadRTF(EditeMemo, v.memo.isEmpty() ? QVariant() : QVariant(v.memo));
    if (DM) ImageEquipment->SetTag(DM->LoadBasicImage(ImageEquipment, QStringLiteral("ITEM"), v.code));
}

void TFormInstallInf::ClearEquipmentEdit()
{
    LblEquipmentCode->clear();
    for (QLineEdit* e : {EditEquipment, EditeeType, EditeBarCode, EditeName, EditeMaker, EditDescription}) e->clear();
    EditeMemo->clear();
    // Unlocks the box for a new search. In edit mode this has to be undone, which InitScreen does
    // by calling ApplyMode after FillEdit.
    EditEquipment->setReadOnly(false);
    ImageEquipment->ClearPicture();
    ImageEquipment->SetTag(-1);
    BtnEditEquipment->setEnabled(false);
}

// Refills the choices for type and person in charge from the INSTALLINF columns. The current texts
// are taken first and put back afterwards, because they belong to the record on screen and
// refilling must not replace them.
void TFormInstallInf::FillComboBox()
{
    if (!My) return;
    QString error;
    const QString type = EditiType->currentText(), name = EditiName->currentText();
    My->FillComboBox(EditiType, QStringLiteral("INSTALLINF"), QStringLiteral("ITYPE"), QString(), QString(), &error);
    My->FillComboBox(EditiName, QStringLiteral("INSTALLINF"), QStringLiteral("INAME"), QString(), QString(), &error);
    EditiType->setEditText(type);
    EditiName->setEditText(name);
}

// Prepares captions, rights and lists each time the program shows the form. ShowInstallInf has
// already run InitScreen by then, so the record is in the boxes and FillComboBox must keep their
// texts.
void TFormInstallInf::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Going on would refill the lists and could move the focus or start a new record in
    // the middle of the user's work.
    if (event->spontaneous() || !My) return;
    QString error;
    My->SetCommonLabelCaption(this);
    My->SetDispFieldLabel({{QStringLiteral("EQUIPMENTNAME"), findChild<QLabel*>(QStringLiteral("LbleName"))},
                           {QStringLiteral("CATEGORY"), findChild<QLabel*>(QStringLiteral("LbleType"))},
                           {QStringLiteral("DESCRIPTION"), findChild<QLabel*>(QStringLiteral("LbleSpec"))},
                           {QStringLiteral("STAFFNAME"), findChild<QLabel*>(QStringLiteral("LblcName"))},
                           {QStringLiteral("DEPOSIT"), ChkDeposit}},
                          {QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("EQUIPMENT"),
                           QStringLiteral("INSTALLINF"), QStringLiteral("DEPOSIT")},
                          &error);
    // Without right 32 the price and tax are hidden, not emptied. SaveData still reads the hidden
    // boxes, so the amounts loaded by FillEdit are written back unchanged.
    PanelAccount->setVisible(TMyRights::GetAuthorize(32, My->usesOption));
    FillComboBox();
    // Unchecking also disables the status box through the toggled signal, so changing the status
    // has to be switched on again each time the form is shown.
    ChkEnabledChange->setChecked(false);
    // Only input type 0 goes on to set the focus or start a new record. A form opened from a stock
    // unit already has its code and serial number, which BtnNewClick would wipe.
    if (InputType != 0) return;
    if (isbeEditMode) EditcCustomer->setFocus();
    else if (EditCode->text().trimmed().isEmpty()) BtnNewClick();
}

void TFormInstallInf::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this, true);
    QWidget::closeEvent(event);
}

// Starts an empty record under a newly made code. The code goes into EditCode before InitScreen,
// which finds no stored record for it and clears the other boxes through FillEdit.
void TFormInstallInf::BtnNewClick()
{
    InputType = 0;
    QString code, error;
    if (My) My->GetCodeString(TMyCode::Code_Installation, QString(), code, EditDDay->date(), &error);
    EditCode->setText(code.trimmed().toUpper());
    InitScreen(0, QString());
    EditEquipment->setFocus();
}

// Switching between stock and new equipment drops what was entered, because the serial number and
// the equipment depend on that choice. ApplyMode then locks or frees the serial number box to
// match.
void TFormInstallInf::ChkWHTypeClick()
{
    EditEquipment->clear();
    ClearEdit();
    ApplyMode();
    EditEquipment->setFocus();
}

void TFormInstallInf::BtnSearchClick(QObject* sender)
{
    // Enter in the edit boxes leads here as well as the buttons, so the mode is tested here and
    // not left to ApplyMode disabling the buttons.
    if (isbeEditMode || !My) return;
    if (!FormGetCode) FormGetCode = new TFormGetCode(this);
    if (sender == BtnSearchEquipment) {
        QString code, serial;
        // New equipment is chosen as an item alone. From the stock a particular unit is chosen, so
        // that search also returns its serial number, which is written to the locked box below.
        if (WHType() == 1) code = FormGetCode->GetCode1(21, EditEquipment);
        else code = FormGetCode->GetRixCode2(22, EditEquipment, serial);
        if (code.isEmpty()) {
            EditEquipment->setFocus();
            return;
        }
        FillEquipmentEdit(code);
        if (WHType() == 0) EditiSerialNo->setText(serial);
        ApplyMode();
        EditcCustomer->setFocus();
        return;
    }
    // The own company is not a customer to install at.
    const QString code = FormGetCode->GetCode1(24, EditcCustomer, false, QStringLiteral("C.CODE <> '0'"));
    // The filter already leaves out code 0; the second test also stops it if it comes back some
    // other way, and an empty code means nothing was chosen.
    if (code.isEmpty() || code == QLatin1String("0")) {
        EditcCustomer->setFocus();
        return;
    }
    FillCustomerEdit(code);
    // The focus skips the serial number when it is locked, as it is for stock equipment, and goes
    // to the sale date instead.
    if (EditiSerialNo->isReadOnly()) EditiSaleDate->setFocus();
    else EditiSerialNo->setFocus();
}

// Opens the editor for the equipment or the customer, with an empty code for the "new" buttons and
// the shown code for the "edit" buttons. Afterwards the boxes are filled again from the database,
// so changes made in the editor appear here.
void TFormInstallInf::BtnEditorClick(QObject* sender)
{
    if (!My) return;
    // The editors check their own rights cells (equipment, customers).
    if (sender == BtnNewEquipment || sender == BtnEditEquipment) {
        QString code = sender == BtnEditEquipment ? LblEquipmentCode->text() : QString();
        RegEquipment(objectName(), code);
        FillEquipmentEdit(code);
        return;
    }
    const TCustomerPick picked =
        EditCustomer(objectName(), true, sender == BtnEditCustomer ? LblCustomerCode->text() : QString());
    FillCustomerEdit(picked.code);
}

// Bundles the customer controls so that FillCustomerEdit and EditcNameSelect hand the same set to
// the shared code. The order must match the fields of TCustomerBoxes, as most of them are of one
// type.
TWorkWindow::TCustomerBoxes TFormInstallInf::CustomerBoxes() const
{
    return {LblCustomerCode, EditcCustomer, EditcName, EditcJobPosition, EditcTel, EditMobile, EditcEMail, EditcAddress};
}

void TFormInstallInf::EditcNameSelect() { CustomerBoxes().ShowContact(); }

// Warns early about a serial number that is already in use and returns the focus to the box. The
// form's own code is passed along with the serial number. A locked box is skipped because the user
// cannot have typed there.
void TFormInstallInf::EditiSerialNoExit()
{
    if (EditiSerialNo->isReadOnly() || EditiSerialNo->text().trimmed().isEmpty() || !DM) return;
    QString error;
    if (DM->isDuplicateSerialNo(EditCode->text().trimmed().toUpper(), EditiSerialNo->text(), &error)) {
        TMessages::Show(Msg(TSharedMsg::DuplicateCode).arg(EditiSerialNo->text().trimmed()), TMsgKind::Warning, this);
        EditiSerialNo->setFocus();
    }
}

void TFormInstallInf::BtnCalcTaxClick(QPushButton* sender)
{
    // One shared routine serves both buttons; the flag is true for BtnCalcTax and false for
    // BtnAppendTax.
    TWorkTax::ApplyTaxButton(sender == BtnCalcTax, EditPrice, EditTax);
}

// Checks the input, collects the boxes into a record, saves it with its picture and then shows the
// result. It returns false without leaving the current screen when a right, the database, a
// required item or the save itself fails; BtnSaveCloseClick relies on that to keep the window
// open.
bool TFormInstallInf::SaveData()
{
    if (!My || !My->beAuthorizeWrite(43, true)) return false;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return false;
    const QString code = EditCode->text().trimmed().toUpper();
    // Customer and equipment are tested by their code labels, not by the names. A name that was
    // typed but never looked up leaves the label empty and is refused here.
    if (EditiSerialNo->text().trimmed().isEmpty() || LblCustomerCode->text().trimmed().isEmpty()
        || LblEquipmentCode->text().trimmed().isEmpty() || code.isEmpty()) {
        TMessages::Show(Msg(TSharedMsg::InRequiredItem), TMsgKind::Warning, this);
        return false;
    }
    QString error;
    // Only a new record may not meet an existing code. In edit mode the code is stored already,
    // and the test would refuse every change.
    if (!isbeEditMode && My->isSameCode(QStringLiteral("INSTALLINF"), code, QStringLiteral("CODE"), &error)) {
        TMessages::Show(Msg(TSharedMsg::DuplicateCode), TMsgKind::Warning, this);
        TMessages::Show(Msg(TSharedMsg::FailOfSave), TMsgKind::Warning, this);
        return false;
    }
    TInstallInfData::TInstall in;
    in.code = code;
    in.customerCode = LblCustomerCode->text();
    in.itemCode = LblEquipmentCode->text();
    in.itemName = EditEquipment->text().trimmed();
    in.serialNo = EditiSerialNo->text();
    in.clientSN = EditiClientSN->text();
    in.iType = EditiType->currentText();
    in.iName = EditiName->currentText();
    in.setupLC = EditSetupLC->text();
    in.setupLC2 = EditSetupLC2->text();
    in.saleDate = EditiSaleDate->date();
    in.installDate = EditDDay->date();
    // The status is stored as its position in the list, and FillEdit uses it as an index again.
    // Changing the order of the status names would change the meaning of stored records. No
    // selection (-1) is saved as 0.
    in.curStatus = std::max(0, EditCurStatus->currentIndex());
    in.price = MoneyOf(EditPrice);
    in.tax = MoneyOf(EditTax);
    in.memoRtf = TDMPicture::RichEditRtf(EditMemo);
    TInstallInfData::TSaveOptions o;
    o.isNew = !isbeEditMode;
    o.fromStock = WHType() == 0;
    o.payNow = ChkDeposit->isChecked();
    // The payment step is built from the person and item name in the record, so those fields have
    // to be filled before this line.
    o.payment = TWorkWindow::PaymentStep(m_depositDialog, in.iName.trimmed(), in.itemName);
    o.user = My->curUserID;
    o.defaultCurrency = My->DefaultCurr;
    o.today = TMyCode::Now().date();
    TInstallInfData::TTexts texts;
    texts.requiredItem = Msg(TSharedMsg::InRequiredItem);
    // The message gets the serial number here, because the text is handed to Save ready to show.
    texts.duplicateCode = Msg(TSharedMsg::DuplicateCode).arg(in.serialNo.trimmed());
    QString savedCode;
    // Adapts Save to the form SaveWithPicture takes: of the saved result only the code is passed
    // on. The references it captures are locals of this method, so the lambda must not be kept
    // beyond the call.
    const auto save = [&](QString* code, QString* e) {
        TInstallInfData::TSaved saved;
        if (!TInstallInfData::Save(*db, in, o, texts, &saved, e)) return false;
        *code = saved.code;
        return true;
    };
    if (!TWorkWindow::SaveWithPicture(*db, save, ImageInstallInfo, QStringLiteral("INSTALLINF"), &savedCode, &error)) {
        ReportError(error);
        return false;
    }
    // The main window is told about the saved code before the form moves on, as the next lines may
    // replace EditCode with a new one.
    if (FormMain) FormMain->ApplyChangedGrid(savedCode, 1);
    // isbeEditMode still holds the mode from before the save here. With ChkContinue a new record
    // is followed by another new one; otherwise the saved record is loaded again, which turns a
    // new record into a stored one with its fields locked.
    if (!isbeEditMode && ChkContinue->isChecked()) {
        BtnNewClick();
    } else {
        EditCode->setText(savedCode);
        InitScreen(0, QString());
    }
    return true;
}

void TFormInstallInf::BtnSaveCloseClick(QPushButton* sender)
{
    if (sender == BtnClose) {
        close();
        return;
    }
    // A failed save leaves the window open with the entries still in it.
    if (!SaveData()) return;
    if (sender == BtnSaveClose) close();
    else FillComboBox();
}

// Collects the texts for the installation statement from the boxes as they stand, so changes not
// yet saved are printed too. No payments are added, so the payment rows stay empty.
TFormInstallInf::TPrintout TFormInstallInf::InstallReport()
{
    TPrintout p;
    p.templateFile = QStringLiteral("InstallInf.fr3");
    TDatabase* db = TMyTables::MainDb();
    QString error;
    // The company's entries go in first. The inserts below replace an entry of the same name, so
    // the form's own values win.
    if (db) TInstallInfData::OwnCompany(*db, &p.memos, &error);
    const QDate d = EditDDay->date();
    p.memos.insert(QStringLiteral("MemoSetupLC"), EditSetupLC->text());
    p.memos.insert(QStringLiteral("MemoSetupLC2"), EditSetupLC2->text());
    p.memos.insert(QStringLiteral("MemoeName"), EditEquipment->text());
    p.memos.insert(QStringLiteral("MemoiName"), EditiName->currentText());
    p.memos.insert(QStringLiteral("MemocName"), EditcName->currentText());
    // Only the year is padded, to four digits: 5 March 2024 prints as "2024년 3월 5일".
    p.memos.insert(QStringLiteral("MemoInstallDate"),
                   QStringLiteral("%1년 %2월 %3일").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month()).arg(d.day()));
    p.memos.insert(QStringLiteral("MemocCoName2"), EditcCustomer->text());
    p.memos.insert(QStringLiteral("MemocAddress"), EditcAddress->text());
    p.memos.insert(QStringLiteral("MemocTel"), EditcTel->text());
    p.richName = QStringLiteral("RichASMemo");
    p.richText = TDMPicture::RichEditRtf(EditMemo);
    return p;
}

// Collects the texts for the sale completion report from the boxes, and the payments made so far
// from the database by the code in EditCode. The dates use the short form, so 5 March 2024 prints
// as 24.03.05.
TFormInstallInf::TPrintout TFormInstallInf::SaleCompleteReport()
{
    TPrintout p;
    p.templateFile = QStringLiteral("RptSaleComplete.fr3");
    p.memos.insert(QStringLiteral("MemoSerialNo"), EditiSerialNo->text());
    p.memos.insert(QStringLiteral("MemoCoName"), EditcCustomer->text());
    p.memos.insert(QStringLiteral("MemoiName"), EditiName->currentText());
    p.memos.insert(QStringLiteral("MemoeeName"), EditEquipment->text());
    p.memos.insert(QStringLiteral("MemoTel"), EditcTel->text());
    p.memos.insert(QStringLiteral("MemoAddress"), EditcAddress->text());
    p.memos.insert(QStringLiteral("MemoSetupLC"), EditSetupLC->text());
    p.memos.insert(QStringLiteral("MemoSetupLC2"), EditSetupLC2->text());
    p.memos.insert(QStringLiteral("MemoSaleDate"), EditiSaleDate->date().toString(QStringLiteral("yy.MM.dd")));
    p.memos.insert(QStringLiteral("MemoInstallDate"), EditDDay->date().toString(QStringLiteral("yy.MM.dd")));
    p.richName = QStringLiteral("RichBIGO");
    p.richText = TDMPicture::RichEditRtf(EditMemo);
    TDatabase* db = TMyTables::MainDb();
    TInstallInfData::TSaleComplete sale;
    QString error;
    const TMoney price = MoneyOf(EditPrice);
    if (db && !TInstallInfData::SaleComplete(*db, EditCode->text(), price, &sale, &error)) ReportError(error);
    p.memos.insert(QStringLiteral("MemoContratPrice"), EditPrice->text());
    p.memos.insert(QStringLiteral("MemoDeposit"), Money(sale.paid));
    // The balance is the price in the box less what has been paid: with a price of 1,000,000 and
    // 300,000 paid, it is 700,000. The tax box plays no part in it.
    p.memos.insert(QStringLiteral("MemoBallance"), Money(price - sale.paid));
    p.payments = sale.payments;
    return p;
}

// Turns the collected texts and payments into a finished report without showing anything. It
// returns false, with the reason in error, when the template cannot be loaded or the engine cannot
// prepare it.
bool TFormInstallInf::PreparePrintout(const TPrintout& p, TPreparedReport* report, QString* error)
{
    TReportTemplate t;
    if (!t.LoadFromFile(QDir(TReportData::ReportFolder()).filePath(p.templateFile), error)) return false;
    // The values are the installation's own texts: they print as they stand.
    for (auto it = p.memos.cbegin(); it != p.memos.cend(); ++it) t.SetMemo(it.key(), it.value());
    if (!p.richName.isEmpty()) t.SetMemo(p.richName, QString::fromUtf8(p.richText));
    // Payment stages and kinds as the sale-completion report names them.
    static const QStringList stages{QStringLiteral("계약금"), QStringLiteral("중도금"), QStringLiteral("잔금"),
                                    QStringLiteral("A/S"), QStringLiteral("기타")};
    static const QStringList kinds{QStringLiteral("현금"),     QStringLiteral("계좌이체"), QStringLiteral("카드"),
                                   QStringLiteral("제품할인"), QStringLiteral("A/S할인"),  QStringLiteral("회수불능"),
                                   QStringLiteral("중고인수"), QStringLiteral("기타")};
    TTableDataSet rows(QStringLiteral("DSQryReport"));
    // The values of each row below must follow this order of fields, since they are matched by
    // position. The data set name is the one the template has to use for its payment rows.
    rows.fields = QStringList{QStringLiteral("SRCTYPE"), QStringLiteral("DEPTYPE"), QStringLiteral("DEPDATE"),
                              QStringLiteral("DEPOSIT"), QStringLiteral("TAX")};
    for (const TInstallInfData::TPaymentLine& l : p.payments)
        rows.rows << QVariantList{stages.value(l.srcType), kinds.value(l.depType), l.day, Money(l.deposit), Money(l.tax)};
    TReportEngine engine(&t);
    engine.AddDataSet(&rows);
    return engine.Prepare(report, false, error);
}

// Prepares the report and opens the preview, or reports why it could not be made.
void TFormInstallInf::Print(const TPrintout& printout)
{
    TPreparedReport report;
    QString error;
    bool ok = false;
    {
        TReportShow::TPleaseWait wait;
        ok = PreparePrintout(printout, &report, &error);
    }
    if (!ok) {
        ReportError(error);
        return;
    }
    TReportShow::Preview(report, this);
}
