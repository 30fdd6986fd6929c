/*
 * Edits one warehouse receipt: its head fields, its item and customer, and the serial numbers of
 * the units that came in. InitScreen takes the code in EditCode, finds out whether it is stored,
 * and fills the fields through FillEdit and the serial grid through DrawGridSerials. SaveData
 * gathers both into one TReceipt and, once stored, loads it again or starts the next one.
 * isbeEditMode tells a stored receipt from a new one and locks code, item and quantity.
 * isDrawingState keeps EditQtyChange from resizing the serial grid when code writes the quantity.
 * Stored serials taken out of the grid wait in DeleteiIndexNo for the save.
 */
#include "work/UnitWarehouse.h"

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
#include "platform/StringGrid.h"
#include "work/UnitMain.h"
#include "work/InstallInfData.h"
#include "work/WorkTax.h"
#include "work/WorkWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Set by ShowWarehouse and cleared by the destructor, so it is null whenever no receipt window
// exists.
TFormWarehouse* FormWarehouse = nullptr;

namespace {
QString Msg(int index) { return TWorkTax::SharedMsg(index); }
QString Money(TMoney m) { return TWorkTax::MoneyText(m); }
using TWorkTax::MoneyOf;
}

// The controls must exist before the caption, the dates and the stored form settings are applied
// to them. No receipt is loaded here; ShowWarehouse does that through InitScreen.
TFormWarehouse::TFormWarehouse(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormWarehouse"));
    setWindowTitle(QStringLiteral("장비 입고"));
    BuildControls();
    // m_ownDeposit owns the payment dialog, while m_depositDialog is the plain pointer that
    // SaveData uses. It must not be deleted through that pointer.
    m_ownDeposit = std::make_unique<TDepositDialogWindow>(this);
    m_depositDialog = m_ownDeposit.get();
    TWorkWindow::ApplyCaption(this);
    // Today comes from TMyCode::Now, the same clock that SaveData uses for the day of the save.
    EditDDay->setDate(TMyCode::Now().date());
    EditWHDate->setDate(TMyCode::Now().date());
    if (FDINI) FDINI->GetForm(this, true);
}

// Clears the global only if it is this window, so ShowWarehouse never gets a pointer to a
// destroyed one.
TFormWarehouse::~TFormWarehouse()
{
    if (FormWarehouse == this) FormWarehouse = nullptr;
}

// Returns null when the read right is missing, so callers have to test the result. The code goes
// into EditCode before InitScreen, which reads it from there. With an empty code the screen is set
// up for a new receipt, and showEvent then fetches its number.
TFormWarehouse* TFormWarehouse::ShowWarehouse(const QString& code, const QString& callForm, QWidget* parent)
{
    // Receipts are read with the receipt cell's read right.
    if (!TWorkWindow::MayRead(42)) return nullptr;
    if (!FormWarehouse) FormWarehouse = new TFormWarehouse(parent);
    FormWarehouse->EditCode->setText(code);
    FormWarehouse->CallForm = callForm;
    FormWarehouse->InitScreen();
    ShowKeptWindow(FormWarehouse);
    return FormWarehouse;
}

// Creates the controls, then the serial grid, then the layout, and connects the signals last, so
// setting the start values runs none of the handlers.
void TFormWarehouse::BuildControls()
{
    using namespace TNamedControls;
    auto edit = [this](const char* name, bool readOnly = false) { return NewEdit(this, name, readOnly); };
    auto tool = [this](const char* name, const QString& text, const QString& hint = QString()) {
        auto* b = NewTool(this, name, text, Qt::TabFocus);
        b->setToolTip(hint);
        return b;
    };
    auto button = [this](const char* name, const QString& text) { return NewButton(this, name, text); };
    auto label = [this](const char* name, const QString& text) { return NewLabel(this, name, text); };

    // WHType returns the id of the checked button and SetWHType accepts 0 to 3, one for each of
    // these four captions. The order of the captions therefore fixes the meaning of the stored
    // type.
    ChkWHType = TWorkWindow::NewKindChoice(
        this, "ChkWHType", QStringLiteral("입고구분"),
        {QStringLiteral("구매"), QStringLiteral("생산"), QStringLiteral("반품"), QStringLiteral("기타")}, &m_typeGroup);

    EditCode = edit("EditCode");
    BtnChkDuplicte = tool("BtnChkDuplicte", QStringLiteral("✓"), QStringLiteral("Duplicate check"));
    BtnSetCode = tool("BtnSetCode", QStringLiteral("#"), QStringLiteral("Setup Warehouse No."));
    EditDDay = NewDate(this, "EditDDay");
    EditWHDate = NewDate(this, "EditWHDate");
    EditEquipment = edit("EditEquipment");
    LblEquipmentCode = label("LblEquipmentCode", QStringLiteral("0"));
    BtnSearchEquipment = tool("BtnSearchEquipment", QStringLiteral("..."));
    EditDescription = edit("EditDescription", true);
    EditMaker = edit("EditMaker", true);
    BtnNewEquipment = button("BtnNewEquipment", QStringLiteral("신규"));
    BtnEditEquipment = button("BtnEditEquipment", QStringLiteral("수정"));
    BtnEditEquipment->setEnabled(false);
    LblCustomer = label("LblCustomer", QStringLiteral("구매회사"));
    EditCustomer = edit("EditCustomer");
    LblCustomerCode = label("LblCustomerCode", QStringLiteral("0"));
    BtnSearchCustomer = tool("BtnSearchCustomer", QStringLiteral("..."));
    BtnNewVendor = tool("BtnNewVendor", QStringLiteral("+"), QStringLiteral("New vendor"));
    EditStaffName = edit("EditStaffName", true);
    BtnSearchStaff = tool("BtnSearchStaff", QStringLiteral("..."));
    LblLocation = label("LblLocation", QStringLiteral("입고 창고"));
    EditLocation = Named(new QComboBox(this), QStringLiteral("EditLocation"));
    LblLocationCode = label("LblLocationCode", QString());
    LblPrice = label("LblPrice", QStringLiteral("가격"));
    EditPrice = edit("EditPrice");
    EditPrice->setAlignment(Qt::AlignRight);
    EditPrice->setText(QStringLiteral("0"));
    BtnPrice = tool("BtnPrice", QStringLiteral("▦"));
    LblTAX = label("LblTAX", QStringLiteral("세액"));
    EditTax = edit("EditTax");
    EditTax->setAlignment(Qt::AlignRight);
    EditTax->setText(QStringLiteral("0"));
    BtnTax = tool("BtnTax", QStringLiteral("▦"));
    BtnCalcTax = button("BtnCalcTax", QStringLiteral("세액계산"));
    BtnAppendTax = button("BtnAppendTax", QStringLiteral("세액입력"));
    EditMemo = Named(new QTextEdit(this), QStringLiteral("EditMemo"));
    ImageEquipment = TWorkWindow::NewImage(this, "ImageEquipment", QSize(120, 90));
    ImageWarehouse = TWorkWindow::NewImage(this, "ImageWarehouse", QSize(120, 90));
    EditQty = edit("EditQty");
    EditQty->setText(QStringLiteral("1"));
    EditQty->setAlignment(Qt::AlignRight);
    BtnQty = tool("BtnQty", QStringLiteral("▦"));
    EditSerialNo = edit("EditSerialNo");
    BtnAddSerialNo = tool("BtnAddSerialNo", QStringLiteral("+"), QStringLiteral("Add"));
    BtnSubtractSerialNo = tool("BtnSubtractSerialNo", QStringLiteral("−"), QStringLiteral("Cancel"));
    BtnSubtractSerialNo->setEnabled(false);
    BtnChkDuplicateCode = tool("BtnChkDuplicateCode", QStringLiteral("✓"), QStringLiteral("Duplicate check"));
    ChkAutoWrite = Named(new QCheckBox(QStringLiteral("고유번호 자동입력 (체크하면 자동입력 규칙을 만듦)"), this),
                         QStringLiteral("ChkAutoWrite"));
    EditPrefix = edit("EditPrefix");
    EditNextNumber = edit("EditNextNumber");
    EditSuffix = edit("EditSuffix");
    EditPrefix->setPlaceholderText(QStringLiteral("Prefix"));
    EditNextNumber->setPlaceholderText(QStringLiteral("Next Number"));
    EditSuffix->setPlaceholderText(QStringLiteral("Suffix"));
    BtnGetLastNo = button("BtnGetLastNo", QStringLiteral("Last No."));
    BtnGetLastNo->setToolTip(QStringLiteral("Click after input \"Prefix+Next Number+Suffix\""));
    LblSerialNoEx = label("LblSerialNoEx", QString());
    LblSerialNoEx->setFrameShape(QFrame::StyledPanel);
    auto* tokens = label("Label2", QStringLiteral("년 = YYYY, YY, 월 = MM, 일 =DD, 시 =HH, 분 = NN, 초 =SS "));
    // The order must follow the tuple that NewSaveControls returns. Two buttons of the same type
    // could be swapped here without any complaint from the compiler.
    std::tie(ChkDeposit, ChkContinue, BtnNew, BtnSave, BtnSaveClose, BtnClose) = TWorkWindow::NewSaveControls(this);

    GridSerials = Named(new TStringGrid(this), QStringLiteral("GridSerials"));
    GridSerials->SetColCount(6);
    // One title row and one blank data row are the smallest size this window gives the grid.
    // SerialRows knows that such a blank row is no unit.
    GridSerials->SetRowCount(2);
    GridSerials->SetFixedRows(1);
    GridSerials->SetFixedCols(0);
    GridSerials->SetDefaultRowHeight(20);
    // goEditing is left out here; the SelectCell handler adds it while the Remark column is
    // selected.
    GridSerials->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    // This list goes by position, while the rest of the code addresses cells through the Col_
    // constants, so the two orders must agree.
    GridWHFields.assign(6, TMyGridTitle());
    const QStringList fields{QStringLiteral("IINDEX"), QStringLiteral("SERIALNO"), QStringLiteral("CURSTATUS"),
                             QStringLiteral("INSTYPE"), QStringLiteral("REMARK"), QStringLiteral("NEW")};
    for (int i = 0; i < 6; ++i) {
        GridWHFields[size_t(i)].iSequence = i;
        GridWHFields[size_t(i)].sFieldName = fields.at(i);
        GridWHFields[size_t(i)].isKeyField = i != 3 && i != 4;
    }
    // These three columns carry the state of a row for the code rather than for the user.
    // SerialRows, EditPrefixChange and BtnSubtractSerialNoClick read it back from the cells.
    for (int c : {Col_iIndex, Col_CurStatus, Col_New}) GridSerials->SetColWidths(c, -1);
    GridSerials->SetColWidths(Col_SerialNo, 160);
    GridSerials->SetColWidths(Col_InsType, 90);
    GridSerials->SetColWidths(Col_Remark, 200);

    // ---- layout
    auto* head = new QGridLayout;
    int row = 0;
    // Adds one labelled row and moves the counter on. The counter is captured by reference, so the
    // order of the calls is the order on the screen. Only the first control of a row takes spare
    // width.
    auto line = [&](QLabel* l, std::initializer_list<QWidget*> ws, int stretchFirst = 1) {
        head->addWidget(l, row, 0);
        auto* h = new QHBoxLayout;
        bool first = true;
        for (QWidget* w : ws) {
            h->addWidget(w, first ? stretchFirst : 0);
            first = false;
        }
        head->addLayout(h, row, 1);
        ++row;
    };
    head->addWidget(ChkWHType, row++, 0, 1, 2);
    line(label("LblCode", QStringLiteral("입고번호")), {EditCode, BtnChkDuplicte, BtnSetCode});
    line(label("LblWHDate", QStringLiteral("입고일")), {EditDDay});
    line(label("LblPurchaseDate", QStringLiteral("구입일")), {EditWHDate});
    line(label("LbleName", QStringLiteral("장비명")), {EditEquipment, LblEquipmentCode, BtnSearchEquipment, BtnNewEquipment,
                                                      BtnEditEquipment});
    line(label("LbleSpec", QStringLiteral("규격")), {EditDescription});
    line(label("LbleMaker", QStringLiteral("제조사")), {EditMaker});
    line(LblCustomer, {EditCustomer, LblCustomerCode, BtnSearchCustomer, BtnNewVendor});
    line(label("LblStaffName", QStringLiteral("담당자")), {EditStaffName, BtnSearchStaff});
    line(LblLocation, {EditLocation, LblLocationCode});
    line(LblPrice, {EditPrice, BtnPrice, BtnCalcTax, BtnAppendTax});
    line(LblTAX, {EditTax, BtnTax});
    auto* pics = new QHBoxLayout;
    pics->addWidget(ImageEquipment);
    pics->addWidget(ImageWarehouse);
    head->addLayout(pics, row++, 1);
    head->addWidget(label("LblMemo", QStringLiteral("메모")), row, 0, Qt::AlignTop);
    head->addWidget(EditMemo, row++, 1);

    auto* serials = new QVBoxLayout;
    auto* qty = new QHBoxLayout;
    qty->addWidget(label("LblQty", QStringLiteral("입고수량")));
    qty->addWidget(EditQty);
    qty->addWidget(BtnQty);
    qty->addStretch(1);
    serials->addLayout(qty);
    auto* typed = new QHBoxLayout;
    typed->addWidget(label("LblSerialNo", QStringLiteral("고유번호 입력")));
    typed->addWidget(EditSerialNo, 1);
    typed->addWidget(BtnAddSerialNo);
    typed->addWidget(BtnSubtractSerialNo);
    typed->addWidget(BtnChkDuplicateCode);
    serials->addLayout(typed);
    auto* rule = Named(new QGroupBox(QStringLiteral("장비 고유번호 생성"), this), QStringLiteral("GroupSerialRule"));
    auto* rl = new QGridLayout(rule);
    rl->addWidget(ChkAutoWrite, 0, 0, 1, 4);
    rl->addWidget(EditPrefix, 1, 0);
    rl->addWidget(EditNextNumber, 1, 1);
    rl->addWidget(EditSuffix, 1, 2);
    rl->addWidget(BtnGetLastNo, 1, 3);
    rl->addWidget(LblSerialNoEx, 2, 0, 1, 2);
    rl->addWidget(tokens, 2, 2, 1, 2);
    serials->addWidget(rule);
    serials->addWidget(GridSerials, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(head, 1);
    body->addLayout(serials, 1);
    auto* buttons = TWorkWindow::BottomRow({ChkDeposit, ChkContinue}, {BtnNew, BtnSave, BtnSaveClose, BtnClose});
    auto* main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);
    setMinimumSize(900, 560);
    resize(1040, 640);
    // The state at start is no click, so the handler is called once by hand. It sets the rule
    // fields and the field for typed serials to match the box.
    ChkAutoWriteClick();

    // ---- events
    connect(m_typeGroup, &QButtonGroup::idClicked, this, [this](int) { ChkWHTypeClick(); });
    connect(BtnChkDuplicte, &QToolButton::clicked, this, [this] { BtnChkDuplicteClick(BtnChkDuplicte); });
    connect(BtnChkDuplicateCode, &QToolButton::clicked, this, [this] { BtnChkDuplicteClick(BtnChkDuplicateCode); });
    connect(BtnSetCode, &QToolButton::clicked, this, [this] {
        if (!My) return;
        QString code;
        My->OpenCodeSet(TMyCode::Code_Warehouse, true, code, this);
        EditCode->setText(code);
        EditCode->setFocus();
    });
    for (QObject* s : std::initializer_list<QObject*>{BtnSearchEquipment, BtnSearchCustomer, BtnSearchStaff})
        connect(static_cast<QToolButton*>(s), &QToolButton::clicked, this, [this, s] { BtnSearchClick(s); });
    connect(EditEquipment, &QLineEdit::returnPressed, this, [this] { BtnSearchClick(BtnSearchEquipment); });
    connect(EditCustomer, &QLineEdit::returnPressed, this, [this] { BtnSearchClick(BtnSearchCustomer); });
    connect(BtnNewEquipment, &QPushButton::clicked, this, [this] { BtnNewEquipmentClick(BtnNewEquipment); });
    connect(BtnNewVendor, &QToolButton::clicked, this, [this] { BtnNewEquipmentClick(BtnNewVendor); });
    connect(BtnCalcTax, &QPushButton::clicked, this, [this] { BtnCalcTaxClick(BtnCalcTax); });
    connect(BtnAppendTax, &QPushButton::clicked, this, [this] { BtnCalcTaxClick(BtnAppendTax); });
    // target is captured by value, so each button keeps the field picked in its own pass of the
    // loop.
    for (QToolButton* b : {BtnPrice, BtnTax, BtnQty}) {
        QLineEdit* target = b == BtnPrice ? EditPrice : b == BtnTax ? EditTax : EditQty;
        connect(b, &QToolButton::clicked, this, [target] {
            if (My) My->InPutNumber(target);
        });
    }
    connect(BtnAddSerialNo, &QToolButton::clicked, this, &TFormWarehouse::BtnAddSerialNoClick);
    connect(EditSerialNo, &QLineEdit::returnPressed, this, [this] { BtnAddSerialNoClick(); });
    connect(BtnSubtractSerialNo, &QToolButton::clicked, this, &TFormWarehouse::BtnSubtractSerialNoClick);
    // textChanged is also sent when code sets the text. Methods that write EditQty without wanting
    // the grid resized must raise isDrawingState first.
    connect(EditQty, &QLineEdit::textChanged, this, &TFormWarehouse::EditQtyChange);
    connect(ChkAutoWrite, &QCheckBox::clicked, this, &TFormWarehouse::ChkAutoWriteClick);
    // Changes made by code count here too: when BtnGetLastNoClick writes a different number, the
    // new rows are numbered again.
    for (QLineEdit* e : {EditPrefix, EditNextNumber, EditSuffix})
        connect(e, &QLineEdit::textChanged, this, &TFormWarehouse::EditPrefixChange);
    connect(BtnGetLastNo, &QPushButton::clicked, this, &TFormWarehouse::BtnGetLastNoClick);
    connect(BtnNew, &QPushButton::clicked, this, &TFormWarehouse::BtnNewClick);
    for (QPushButton* b : {BtnSave, BtnSaveClose, BtnClose})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnSaveCloseClick(b); });
    // activated is sent only for a choice by the user. When a receipt is loaded, FillEdit sets the
    // location code itself.
    connect(EditLocation, &QComboBox::activated, this,
            [this](int) { LblLocationCode->setText(TMyTables::ComboKey(EditLocation)); });
    connect(GridSerials, &TStringGrid::SelectCell, this, [this](int ACol, int ARow, bool&) {
        bool ok = false;
        // Only a readable status other than 0 blocks the removal; a cell that holds no number
        // counts as removable.
        const int status = GridSerials->Cells(Col_CurStatus, ARow).toInt(&ok);
        // Only a unit still in stock can leave the receipt.
        BtnSubtractSerialNo->setEnabled(ARow >= 1 && (!ok || status == 0)
                                        && !GridSerials->Cells(Col_SerialNo, ARow).trimmed().isEmpty());
        // goEditing holds for the whole grid, so it is switched with the selected column: on in
        // Remark, off in the others. Serial and status thus cannot be typed over.
        TGridOptions o = GridSerials->Options();
        if (ACol == Col_Remark) o |= goEditing;
        else o &= ~TGridOptions(goEditing);
        GridSerials->SetOptions(o);
    });
    connect(GridSerials, &TStringGrid::DrawCell, this, [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
        if (ARow < 1) return;
        TMyGrid::GridDrawCellEx(GridSerials, ACol, ARow, rect, state, 3, ACol != Col_Remark, false, false);
    });
    connect(ImageEquipment, &TImage::Clicked, this, [this] {
        if (DM && !LblEquipmentCode->text().trimmed().isEmpty())
            DM->ViewImage(QStringLiteral("ITEM"), LblEquipmentCode->text().trimmed(), ImageEquipment);
    });
    // The receipt's picture is looked up by the receipt code, so this needs a stored receipt. The
    // item picture above needs only an item code and also opens for a new receipt.
    connect(ImageWarehouse, &TImage::Clicked, this, [this] {
        if (DM && isbeEditMode) DM->ViewImage(QStringLiteral("WAREHOUSE"), EditCode->text().trimmed(), ImageWarehouse);
    });
}

// checkedId is -1 when no button is checked; that counts as type 0.
int TFormWarehouse::WHType() const { return std::max(0, m_typeGroup->checkedId()); }

// A value outside 0 to 3 is moved to the nearest end, so 7 selects button 3. ChkWHTypeClick is
// called directly because setChecked does not send idClicked.
void TFormWarehouse::SetWHType(int type)
{
    if (QAbstractButton* b = m_typeGroup->button(std::clamp(type, 0, 3))) b->setChecked(true);
    ChkWHTypeClick();
}

// Decides in one place whether a receipt has a partner. The visible fields, the required check in
// SaveData and the needsCustomer option all follow it, so they cannot disagree.
bool TFormWarehouse::CustomerShown() const
{
    const int t = WHType();
    return t == TWarehouseData::WH_Purchase || t == TWarehouseData::WH_Return;
}

// Labels the partner as vendor for a purchase and as customer for a return. It changes only
// caption and visibility; the chosen partner stays in the fields and is there again when the user
// switches back.
void TFormWarehouse::ChkWHTypeClick()
{
    const int t = WHType();
    const bool shown = CustomerShown();
    if (shown && My)
        LblCustomer->setText(My->GetDispFieldLabel(QStringLiteral("EXTRAFIELD"),
                                                   t == TWarehouseData::WH_Purchase ? QStringLiteral("VENDORNAME")
                                                                                    : QStringLiteral("CUSTOMERNAME")));
    for (QWidget* w : std::initializer_list<QWidget*>{LblCustomer, EditCustomer, LblCustomerCode, BtnSearchCustomer,
                                                      BtnNewVendor})
        w->setVisible(shown);
}

// Without DM, or for a status outside the list, the bare number is shown, so an index past the end
// is never used.
QString TFormWarehouse::StatusName(int status) const
{
    if (DM && status >= 0 && status < int(DM->InsStatusType.size())) return DM->InsStatusType[size_t(status)];
    return QString::number(status);
}

void TFormWarehouse::ReportError(const QString& text)
{
    TMessages::Show(text, TMsgKind::Error, this);
}

// Applies the labels, options and locations that depend on My. Spontaneous events, such as a
// restore by the window system, return early. ShowWarehouse has run InitScreen by then, so
// isbeEditMode and EditCode are settled when the end of this method decides whether a new code is
// needed.
void TFormWarehouse::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || !My) return;
    QString error;
    My->SetCommonLabelCaption(this);
    // These labels have no members of their own and are found by the object names given in
    // BuildControls. A label renamed only there would give a null pointer here.
    My->SetDispFieldLabel({{QStringLiteral("WAREHOUSECODE"), findChild<QLabel*>(QStringLiteral("LblCode"))},
                           {QStringLiteral("WHDATE"), findChild<QLabel*>(QStringLiteral("LblWHDate"))},
                           {QStringLiteral("PURCHASEDATE"), findChild<QLabel*>(QStringLiteral("LblPurchaseDate"))},
                           {QStringLiteral("EQUIPMENTNAME"), findChild<QLabel*>(QStringLiteral("LbleName"))},
                           {QStringLiteral("DESCRIPTION"), findChild<QLabel*>(QStringLiteral("LbleSpec"))},
                           {QStringLiteral("STAFFNAME"), findChild<QLabel*>(QStringLiteral("LblStaffName"))},
                           {QStringLiteral("DEPOSIT"), ChkDeposit}},
                          {QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("EQUIPMENT"),
                           QStringLiteral("WAREHOUSE"), QStringLiteral("DEPOSIT")},
                          &error);
    // The titles go in column order, with empty texts for the three columns that only hold row
    // state.
    const QStringList titles{QString(), My->GetDispFieldLabel(QStringLiteral("SERIALINFO"), QStringLiteral("SERIALNO")),
                             QString(), My->GetDispFieldLabel(QStringLiteral("SERIALINFO"), QStringLiteral("INSTYPE")),
                             My->GetDispFieldLabel(QStringLiteral("SERIALINFO"), QStringLiteral("REMARK")), QString()};
    GridSerials->SetRows(0, titles);
    // The visibility set here has an effect on saving: when LblLocation is hidden, SaveData writes
    // the location "0" instead of the label's text.
    const bool locations = TMyRights::GetAuthorize(2, My->usesOption);
    for (QWidget* w : std::initializer_list<QWidget*>{LblLocation, EditLocation, LblLocationCode}) w->setVisible(locations);
    if (locations) My->FillAuthLocation(EditLocation, m_locations, false, QString(), QString(), &error);
    // Hidden price fields keep the values that FillEdit loaded and SaveData still reads them, so
    // saving without this option leaves the stored amounts in place.
    const bool prices = TMyRights::GetAuthorize(32, My->usesOption);
    for (QWidget* w : std::initializer_list<QWidget*>{LblPrice, EditPrice, BtnPrice, BtnCalcTax, BtnAppendTax, LblTAX,
                                                      EditTax, BtnTax})
        w->setVisible(prices);
    // A new receipt takes the next code of its rule when the window shows.
    if (!isbeEditMode && EditCode->text().trimmed().isEmpty()) BtnNewClick();
    EditEquipment->setFocus();
}

void TFormWarehouse::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this, true);
    QWidget::closeEvent(event);
}

// Brings the whole window in line with the code in EditCode. The order matters: FillEdit can
// correct isbeEditMode when the receipt is not found, DrawGridSerials reads serials only in edit
// mode, and the enabling at the end needs the final value of the flag.
void TFormWarehouse::InitScreen()
{
    const TWorkWindow::TRecordState state = TWorkWindow::RecordState(QStringLiteral("WAREHOUSE"), EditCode->text().trimmed());
    isbeEditMode = state.stored;
    BtnSaveClose->setEnabled(state.mayChange);
    BtnSave->setEnabled(state.mayChange);
    FillEdit();
    DrawGridSerials();
    // Pending removals belong to the rows that were shown before. Keeping them past a reload would
    // take serials out that are listed in the grid again.
    DeleteiIndexNo.clear();
    EditCode->setEnabled(!isbeEditMode);
    EditCode->setBackgroundRole(isbeEditMode ? QPalette::Button : QPalette::Base);
    // A stored receipt takes its quantity from its serial rows, so it changes by adding or
    // removing serials and not by typing a number.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnChkDuplicte, EditQty, BtnQty}) w->setEnabled(!isbeEditMode);
    // The stock of a stored receipt belongs to its item: the item stays.
    for (QWidget* w : std::initializer_list<QWidget*>{EditEquipment, BtnSearchEquipment, BtnNewEquipment})
        w->setEnabled(!isbeEditMode);
}

// Shows the item with this code. An unknown code and a failed read are treated alike: name,
// description, maker and code are emptied, so no text of an earlier item stays beside a missing
// code.
void TFormWarehouse::ShowItem(const QString& code)
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TInstallInfData::TEquipmentView v;
    QString error;
    if (!TInstallInfData::LoadEquipment(*db, code, &v, &error) || !v.found) {
        for (QLineEdit* e : {EditEquipment, EditDescription, EditMaker}) e->clear();
        LblEquipmentCode->clear();
        return;
    }
    LblEquipmentCode->setText(v.code);
    EditEquipment->setText(v.name);
    EditDescription->setText(v.description);
    EditMaker->setText(v.maker);
    // The result of LoadBasicImage is kept in the picture's tag; ClearEdit sets -1 there when it
    // removes the picture.
    if (DM) ImageEquipment->SetTag(DM->LoadBasicImage(ImageEquipment, QStringLiteral("ITEM"), v.code));
}

// Loads the stored receipt into the controls. A code that is not found means a new receipt and
// goes to ClearEdit, while a database error is shown and leaves the fields as they were.
void TFormWarehouse::FillEdit(int)
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TWarehouseData::TLoaded l;
    QString error;
    if (!TWarehouseData::Load(*db, EditCode->text(), &l, &error)) {
        ReportError(error);
        return;
    }
    if (!l.found) {
        ClearEdit();
        return;
    }
    const TWarehouseData::TReceipt& r = l.receipt;
    // Writing EditQty below sends textChanged; the flag keeps that from resizing the serial grid,
    // which DrawGridSerials fills right afterwards.
    isDrawingState = true;
    SetWHType(r.whType);
    // An invalid dDay becomes today and an invalid whDate takes the date of EditDDay, so EditDDay
    // has to be set first.
    EditDDay->setDate(r.dDay.isValid() ? r.dDay : TMyCode::Now().date());
    EditWHDate->setDate(r.whDate.isValid() ? r.whDate : EditDDay->date());
    EditStaffName->setText(r.staffName);
    LblCustomerCode->setText(r.customerCode);
    EditCustomer->setText(l.customerName);
    // The label holds the code that SaveData stores; the combo only shows the matching name.
    LblLocationCode->setText(r.locationCode);
    TMyTables::Reselect(EditLocation, l.locationName);
    LblEquipmentCode->setText(r.itemCode);
    EditEquipment->setText(r.itemName);
    EditDescription->setText(l.description);
    EditMaker->setText(l.maker);
    EditQty->setText(My ? My->MyFloatToStr(r.qty, 10) : QString::number(r.qty));
    EditPrice->setText(Money(r.price));
    EditTax->setText(Money(r.tax));
    TDMPicture::LoadRTF(EditMemo, r.memoRtf.isEmpty() ? QVariant() : QVariant(r.memoRtf));
    if (DM) {
        ImageEquipment->SetTag(DM->LoadBasicImage(ImageEquipment, QStringLiteral("ITEM"), r.itemCode));
        ImageWarehouse->SetTag(DM->LoadBasicImage(ImageWarehouse, QStringLiteral("WAREHOUSE"), r.code));
    }
    isbeEditMode = true;
    isDrawingState = false;
}

// Empties the fields for a new receipt but leaves EditCode alone, because BtnNewClick has just put
// the new code there. The receipt type and the serial rule also stay, so a series of similar
// receipts can be entered.
void TFormWarehouse::ClearEdit(int)
{
    isbeEditMode = false;
    const QDate today = TMyCode::Now().date();
    EditDDay->setDate(today);
    EditWHDate->setDate(today);
    for (QLineEdit* e : {EditStaffName, EditCustomer, EditEquipment, EditDescription, EditMaker}) e->clear();
    for (QLabel* l : {LblCustomerCode, LblLocationCode, LblEquipmentCode}) l->clear();
    EditMemo->clear();
    // Under the flag the quantity changes without touching the grid. DrawGridSerials calls
    // EditQtyChange later, once the old rows are gone.
    isDrawingState = true;
    EditQty->setText(QStringLiteral("1"));
    isDrawingState = false;
    EditPrice->setText(QStringLiteral("0"));
    EditTax->setText(QStringLiteral("0"));
    for (TImage* i : {ImageEquipment, ImageWarehouse}) {
        i->ClearPicture();
        i->SetTag(-1);
    }
    // If a rule is filled in, its number moves on to the one after the last stored serial. It
    // takes a number and at least a prefix or a suffix.
    if (!(EditPrefix->text() + EditSuffix->text()).isEmpty() && !EditNextNumber->text().isEmpty()) BtnGetLastNoClick();
}

// Writes one unit together with its state: a new row has an empty index and the mark "NEW", a
// stored one has "0" and no mark. The methods that tell new from stored rows read exactly these
// cells, so a change here has to be made there as well. The visible type column shows the name of
// the status.
void TFormWarehouse::SetSerialRow(int row, const TWarehouseData::TSerialRow& s)
{
    GridSerials->SetCells(Col_iIndex, row, s.isNew ? QString() : QStringLiteral("0"));
    GridSerials->SetCells(Col_SerialNo, row, s.serialNo);
    GridSerials->SetCells(Col_CurStatus, row, QString::number(s.curStatus));
    GridSerials->SetCells(Col_InsType, row, StatusName(s.curStatus));
    GridSerials->SetCells(Col_Remark, row, s.remark);
    GridSerials->SetCells(Col_New, row, s.isNew ? QStringLiteral("NEW") : QString());
}

// Fills the grid with the stored serials, or empties it for a new receipt. In that case
// EditQtyChange runs at the end to size the grid by the quantity. It must come after
// isDrawingState is lowered, as it would return at once otherwise.
void TFormWarehouse::DrawGridSerials(int)
{
    isDrawingState = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TMyGrid::GridClearRows(GridSerials, 1);
    QList<TWarehouseData::TSerialRow> rows;
    TDatabase* db = TMyTables::MainDb();
    QString error;
    if (db && isbeEditMode && !TWarehouseData::LoadSerials(*db, EditCode->text(), &rows, &error))
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    // Three serials need 4 rows with the title; none still gives 2, the title and one blank row.
    GridSerials->SetRowCount(std::max(2, int(rows.size()) + 1));
    for (int i = 0; i < rows.size(); ++i) SetSerialRow(i + 1, rows.at(i));
    // For a stored receipt the number of serials replaces the quantity that FillEdit wrote.
    if (isbeEditMode) EditQty->setText(QString::number(rows.size()));
    QApplication::restoreOverrideCursor();
    isDrawingState = false;
    UpdateSubtract();
    if (!isbeEditMode) EditQtyChange();
}

// A rough setting after the rows have changed: it asks only whether there is any data. SelectCell
// narrows it to the selected row, and BtnSubtractSerialNoClick checks the status once more.
void TFormWarehouse::UpdateSubtract()
{
    BtnSubtractSerialNo->setEnabled(TMyGrid::GridHasRowData(GridSerials) > 0);
}

// Reads the grid back into rows for the save. Blank rows of a larger grid are kept with an empty
// serial: a quantity of 3 with one serial typed gives three rows, of which SaveData counts one.
QList<TWarehouseData::TSerialRow> TFormWarehouse::SerialRows() const
{
    QList<TWarehouseData::TSerialRow> rows;
    for (int r = 1; r < GridSerials->RowCount(); ++r) {
        TWarehouseData::TSerialRow s;
        s.serialNo = GridSerials->Cells(Col_SerialNo, r).trimmed();
        // Either sign makes a row new. A row that only a larger quantity has added has no mark,
        // but its index cell is empty, so it counts as new too.
        s.isNew = GridSerials->Cells(Col_New, r) == QLatin1String("NEW") || GridSerials->Cells(Col_iIndex, r).isEmpty();
        s.curStatus = GridSerials->Cells(Col_CurStatus, r).toInt();
        s.remark = GridSerials->Cells(Col_Remark, r);
        // The one blank row of an empty grid is no unit.
        if (s.serialNo.isEmpty() && GridSerials->RowCount() == 2 && TMyGrid::GridHasRowData(GridSerials) == 0) continue;
        rows << s;
    }
    return rows;
}

// Puts a typed serial into the first blank row and inserts a row only when none is free. The
// serial is brought to its normal form first, so the comparison with the stored serials uses that
// form. An empty one is ignored, and one that is already stored is refused and stays in the field.
void TFormWarehouse::BtnAddSerialNoClick()
{
    const QString typed = TDMSerial::NormalSerialNo(EditSerialNo->text());
    if (typed.isEmpty()) return;
    QString error;
    if (My && My->isSameCode(QStringLiteral("SERIALINFO"), typed, QStringLiteral("SERIALNO"), &error)) {
        TMessages::Show(Msg(TSharedMsg::DuplicateCode), TMsgKind::Warning, this);
        return;
    }
    isDrawingState = true;
    int row = -1;
    for (int r = 1; r < GridSerials->RowCount(); ++r)
        if (GridSerials->Cells(Col_SerialNo, r).trimmed().isEmpty()) {
            row = r;
            break;
        }
    if (row < 0) row = TMyGrid::GridInsertRow(GridSerials, true, std::max(1, GridSerials->Row()));
    TWarehouseData::TSerialRow s;
    s.serialNo = typed;
    SetSerialRow(row, s);
    // The quantity becomes the number of filled rows. The flag matters here: with three blank rows
    // the first serial writes 1, and without the flag EditQtyChange would cut the grid to a single
    // row.
    EditQty->setText(QString::number(TMyGrid::GridHasRowData(GridSerials)));
    EditSerialNo->clear();
    isDrawingState = false;
    UpdateSubtract();
}

// Takes the selected unit out of the receipt. The status is tested again because UpdateSubtract
// enables the button without looking at the row. Nothing changes in the database before SaveData.
void TFormWarehouse::BtnSubtractSerialNoClick()
{
    const int row = GridSerials->Row();
    if (row < 1 || row >= GridSerials->RowCount()) return;
    bool ok = false;
    const int status = GridSerials->Cells(Col_CurStatus, row).toInt(&ok);
    if (ok && status != 0) return;
    isDrawingState = true;
    const QString serial = GridSerials->Cells(Col_SerialNo, row).trimmed();
    const bool stored = GridSerials->Cells(Col_New, row) != QLatin1String("NEW") && !GridSerials->Cells(Col_iIndex, row).isEmpty();
    // A new row exists only in the grid and needs no further step. A stored serial is noted once,
    // so that the save knows what to remove.
    if (stored && !serial.isEmpty() && !DeleteiIndexNo.contains(serial)) {
        DeleteiIndexNo << serial;
        DeleteiIndexNo.sort();
    }
    // The last data row is emptied rather than deleted, which keeps the title and one data row in
    // the grid.
    if (GridSerials->RowCount() > 2) TMyGrid::GridDeleteRow(GridSerials, row);
    else GridSerials->ClearRow(row);
    EditQty->setText(QString::number(TMyGrid::GridHasRowData(GridSerials)));
    isDrawingState = false;
    UpdateSubtract();
}

// Gives the grid one row per unit: 5 sets 6 rows with the title. An unreadable text, 0 or a
// negative number counts as 1. A smaller quantity cuts rows off at the end, together with the
// serials in them.
void TFormWarehouse::EditQtyChange()
{
    if (isDrawingState) return;
    const int qty = std::max(1, TMyGrid::StrToIntLocal(EditQty->text(), 1));
    isDrawingState = true;
    GridSerials->SetRowCount(qty + 1);
    isDrawingState = false;
    // Rows that were just added have no serial yet, so with the rule switched on all rows not yet
    // stored are numbered again from the start number.
    if (ChkAutoWrite->isChecked()) EditPrefixChange();
}

// Rule and typed entry exclude each other, because EditPrefixChange writes over all rows that are
// not stored yet. Checking the box numbers nothing by itself; that happens with the next change of
// a rule field or the quantity.
void TFormWarehouse::ChkAutoWriteClick()
{
    const bool on = ChkAutoWrite->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EditPrefix, EditNextNumber, EditSuffix, BtnGetLastNo}) w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{EditSerialNo, BtnAddSerialNo, BtnChkDuplicateCode}) w->setEnabled(!on);
}

// Numbers the rows that are not stored yet by the rule. With the next number "0041" and three new
// rows, MakeCode gets 41, 42 and 43, each with a width of 4.
void TFormWarehouse::EditPrefixChange()
{
    if (!ChkAutoWrite->isChecked() || !My) return;
    // The earlier value is put back at the end, since textChanged can bring the call here while
    // another method holds the flag.
    const bool was = isDrawingState;
    isDrawingState = true;
    bool ok = false;
    const qint64 first = EditNextNumber->text().trimmed().toLongLong(&ok);
    // A number that cannot be read starts at 1, but the width is still the length of the text in
    // the field.
    const qint64 start = ok ? first : 1;
    const int digits = int(EditNextNumber->text().trimmed().size());
    int k = 0;
    for (int r = 1; r < GridSerials->RowCount(); ++r) {
        // Stored rows keep their serials; only rows not stored yet are numbered.
        if (GridSerials->Cells(Col_New, r) != QLatin1String("NEW") && !GridSerials->Cells(Col_iIndex, r).isEmpty()) continue;
        TWarehouseData::TSerialRow s;
        s.serialNo = My->MakeCode(EditPrefix->text(), EditSuffix->text(), start + k, EditDDay->date(), digits).toUpper();
        SetSerialRow(r, s);
        // k moves only for rows that were numbered, so stored rows in between leave no gap in the
        // sequence.
        ++k;
    }
    LblSerialNoEx->setText(GridSerials->RowCount() > 1 ? GridSerials->Cells(Col_SerialNo, 1) : QString());
    isDrawingState = was;
    UpdateSubtract();
}

// Finds the last running number stored for this rule and offers the next one. The length of the
// text in EditNextNumber sets the width: with "001" in the field and 41 as the last number, the
// field becomes "042".
void TFormWarehouse::BtnGetLastNoClick()
{
    TDatabase* db = TMyTables::MainDb();
    if (!db || !My) return;
    // Date tokens keep their length when expanded: the example serial tells the prefix and suffix as stored.
    const QString prefix = TMyCode::ExpandTokens(EditPrefix->text(), EditDDay->date(), QTime::currentTime()).toUpper();
    // Upper case is needed in both parts because EditPrefixChange creates the serials in upper
    // case.
    const QString suffix = TMyCode::ExpandTokens(EditSuffix->text(), EditDDay->date(), QTime::currentTime()).toUpper();
    const int n = int(EditNextNumber->text().trimmed().size());
    // Zeros hold the place of the number: prefix "AB", width 3 and suffix "X" give "AB000X". The
    // three lengths passed with it tell where the number stands in a serial.
    const QString example = prefix + QString(n, QLatin1Char('0')) + suffix;
    int last = 0;
    QString error;
    if (!TWarehouseData::LastRunningNumber(*db, int(prefix.size()), n, int(suffix.size()), example, &last, &error)) {
        ReportError(error);
        return;
    }
    EditNextNumber->setText(QStringLiteral("%1").arg(last + 1, n, 10, QLatin1Char('0')));
    // If the new text equals the old one, textChanged is not sent, so the rows are numbered by
    // this direct call.
    EditPrefixChange();
}

// Serves both check buttons: one checks the receipt code, the other the typed serial in the same
// normal form that BtnAddSerialNoClick uses. The answer only informs; SaveData checks the code of
// a new receipt again.
void TFormWarehouse::BtnChkDuplicteClick(QToolButton* sender)
{
    if (!My) return;
    QString error;
    if (sender == BtnChkDuplicte) {
        My->CheckNewCode(TMyCode::Code_Warehouse, QStringLiteral("WAREHOUSE"), EditCode->text().trimmed(), EditCode,
                         EditEquipment, this);
        return;
    }
    if (My->isSameCode(QStringLiteral("SERIALINFO"), TDMSerial::NormalSerialNo(EditSerialNo->text()), QStringLiteral("SERIALNO"),
                       &error)) {
        TMessages::Show(Msg(TSharedMsg::DuplicateCode), TMsgKind::Warning, this);
        EditSerialNo->setFocus();
    } else {
        TMessages::Show(Msg(TSharedMsg::CorrectCode), TMsgKind::Information, this);
        EditEquipment->setFocus();
    }
}

void TFormWarehouse::BtnSearchClick(QObject* sender)
{
    // The picker is a global shared with other code, so it is created only when none exists yet.
    if (!FormGetCode) FormGetCode = new TFormGetCode(this);
    if (sender == BtnSearchEquipment) {
        const QString code = FormGetCode->GetCode1(21, EditEquipment);
        // No code means nothing was picked: the item shown stays and the cursor goes back to the
        // search field.
        if (code.isEmpty()) {
            EditEquipment->setFocus();
            return;
        }
        ShowItem(code);
        focusNextChild();
    } else if (sender == BtnSearchCustomer) {
        const QString code = FormGetCode->GetCode1(25, EditCustomer);
        if (code.isEmpty()) return;
        // The code is what gets saved. The name is then read by that code, so the field shows the
        // stored name in place of the text typed for the search.
        LblCustomerCode->setText(code);
        EditCustomer->setText(My->GetFieldValue(code, QStringLiteral("CUSTOMER"), QStringLiteral("CODE"),
                                                QStringLiteral("NAME"), false));
        focusNextChild();
    } else if (sender == BtnSearchStaff) {
        // A negative result means no staff member was taken, and the focus stays where it is.
        if (FormGetCode->GetCustomerStaff(EditStaffName, QStringLiteral("0")) >= 0) focusNextChild();
    }
}

// Opens the editor for a new item or partner and takes its result into the receipt. In the partner
// branch the leading :: is needed, because the member EditCustomer, a line edit, hides the
// function of the same name.
void TFormWarehouse::BtnNewEquipmentClick(QObject* sender)
{
    if (!My) return;
    if (sender == BtnNewEquipment) {
        // The editors check their own rights cells (equipment, customers).
        QString code;
        RegEquipment(objectName(), code);
        // If no item is found for the code, ShowItem empties the item fields.
        ShowItem(code);
        return;
    }
    // A return comes from a customer, everything else from a vendor.
    const TCustomerPick picked =
        ::EditCustomer(objectName(), WHType() == TWarehouseData::WH_Return, LblCustomerCode->text().trimmed());
    LblCustomerCode->setText(picked.code);
    EditCustomer->setText(picked.name);
}

void TFormWarehouse::BtnCalcTaxClick(QPushButton* sender)
{
    TWorkTax::ApplyTaxButton(sender == BtnCalcTax, EditPrice, EditTax);
}

// Starts the next receipt. InitScreen works from EditCode, so the code is set first; as nothing is
// stored under a fresh code, FillEdit goes on to ClearEdit and the window switches to a new
// receipt.
void TFormWarehouse::BtnNewClick()
{
    QString code, error;
    if (My) My->GetCodeString(TMyCode::Code_Warehouse, QString(), code, EditDDay->date(), &error);
    EditCode->setText(code.trimmed());
    TMyGrid::GridClearRows(GridSerials, 1);
    InitScreen();
    EditEquipment->setFocus();
}

// Checks, gathers and stores the receipt, and returns true only when it is stored. Each failure
// returns before DeleteiIndexNo is cleared, so a second try still removes the same serials and the
// entries stay on the screen.
bool TFormWarehouse::SaveData()
{
    if (!My || !My->beAuthorizeWrite(42, true)) return false;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return false;
    const QList<TWarehouseData::TSerialRow> rows = SerialRows();
    // Only rows with a serial count as units. At least one is required, and this number is saved
    // as the quantity, whatever EditQty shows: three rows with two serials save 2.
    int withSerial = 0;
    for (const auto& s : rows)
        if (!s.serialNo.isEmpty()) ++withSerial;
    if ((CustomerShown() && LblCustomerCode->text().trimmed().isEmpty()) || withSerial == 0) {
        TMessages::Show(Msg(TSharedMsg::InRequiredItem), TMsgKind::Warning, this);
        if (CustomerShown()) EditCustomer->setFocus();
        return false;
    }
    QString error;
    // Only a new receipt needs its code checked, for duplicates and against the code rule. The
    // code field of a stored one is locked by InitScreen.
    if (!isbeEditMode) {
        const QString code = EditCode->text().trimmed();
        if (My->isSameCode(QStringLiteral("WAREHOUSE"), code, QStringLiteral("CODE"), &error)) {
            TMessages::Show(Msg(TSharedMsg::DuplicateCode), TMsgKind::Warning, this);
            TMessages::Show(Msg(TSharedMsg::FailOfSave), TMsgKind::Warning, this);
            return false;
        }
        if (!My->CheckCorrectCode(TMyCode::Code_Warehouse, code, EditDDay->date(), &error)) {
            TMessages::Show(Msg(TSharedMsg::FailOfSave), TMsgKind::Warning, this);
            return false;
        }
    }
    TWarehouseData::TReceipt r;
    r.code = EditCode->text();
    r.dDay = EditDDay->date();
    r.whDate = EditWHDate->date();
    r.whType = WHType();
    r.staffName = EditStaffName->text().trimmed();
    r.customerCode = LblCustomerCode->text();
    // isVisible is also false while the window itself is hidden, so the location is kept only if
    // the save runs with the window on the screen.
    r.locationCode = LblLocation->isVisible() ? LblLocationCode->text() : QStringLiteral("0");
    r.itemCode = LblEquipmentCode->text();
    r.itemName = EditEquipment->text().trimmed();
    r.qty = withSerial;
    r.price = MoneyOf(EditPrice);
    r.tax = MoneyOf(EditTax);
    r.memoRtf = TDMPicture::RichEditRtf(EditMemo);
    r.serials = rows;
    r.removedSerials = DeleteiIndexNo;
    TWarehouseData::TSaveOptions o;
    o.isNew = !isbeEditMode;
    o.needsCustomer = CustomerShown();
    o.payNow = ChkDeposit->isChecked();
    o.payment = TWorkWindow::PaymentStep(m_depositDialog, r.staffName, r.itemName);
    o.user = My->curUserID;
    o.defaultUnit = My->DefaultUnit;
    o.defaultCurrency = My->DefaultCurr;
    o.today = TMyCode::Now().date();
    TWarehouseData::TTexts texts;
    texts.requiredItem = Msg(TSharedMsg::InRequiredItem);
    texts.duplicateCode = Msg(TSharedMsg::DuplicateCode);
    QString code;
    // SaveWithPicture gets the store step as a function and the receipt code back through saved,
    // trimmed. The lambda captures local variables by reference, so it is valid only while
    // SaveData runs.
    const auto save = [&](QString* saved, QString* e) {
        TWarehouseData::TSaved s;
        *saved = r.code.trimmed();
        return TWarehouseData::Save(*db, r, o, texts, &s, e);
    };
    if (!TWorkWindow::SaveWithPicture(*db, save, ImageWarehouse, QStringLiteral("WAREHOUSE"), &code, &error)) {
        ReportError(error);
        return false;
    }
    DeleteiIndexNo.clear();
    if (FormMain) FormMain->ApplyChangedGrid(code, 0);
    // isbeEditMode still has its value from before the save here. A new receipt with the continue
    // box checked goes on to the next code. Otherwise the stored receipt is loaded again, which
    // locks its code and marks its serial rows as stored.
    if (!isbeEditMode && ChkContinue->isChecked()) {
        BtnNewClick();
    } else {
        EditCode->setText(code);
        InitScreen();
    }
    return true;
}

// Both save buttons store the receipt, but the window closes only after a successful save, so a
// refused one keeps the entries in view. Close leaves without saving and without asking.
void TFormWarehouse::BtnSaveCloseClick(QPushButton* sender)
{
    if (sender == BtnClose) {
        close();
        return;
    }
    if (SaveData() && sender == BtnSaveClose) close();
}
