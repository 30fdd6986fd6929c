/*
 * Runs the dialog in which one maintenance record for an installed piece of equipment is entered,
 * loaded, priced and saved. Load stores the codes and mode in the controls, then FormShow refills
 * lists and labels, fetches the installation, and clears or loads the record. SaveData gathers the
 * controls into a TMaintenanceRecord, hands it to TMaintenanceData, and takes the resulting keys
 * back into the window. The mode (1 new, 0 stored), the request number, the held price and tax,
 * and the list of removed part keys are shared by these steps. Grid code relies on column
 * positions that DrawGridMTUsesModule finds, so the grid must be drawn first.
 */
#include "work/UnitMaintenance.h"

#include "work/ReceptionData.h"

#include "accounting/UnitDeposit.h"
#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/NamedControls.h"
#include "platform/StringGrid.h"
#include "work/UnitMain.h"
#include "work/WorkWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The destructor resets this pointer, so code that tests it for null does not meet a destroyed
// window.
TFormMaintenance* FormMaintenance = nullptr;

namespace {
using namespace TNamedControls;

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) { return NewEdit(parent, name, true); }

TImage* NewImage(QWidget* parent, const char* name) { return TWorkWindow::NewImage(parent, name, QSize(120, 90)); }

// Whole currency units, rounded towards minus infinity.
qint64 FloorDiv(qint64 a, qint64 b)
{
    // C++ division truncates towards zero, so -7 / 2 gives -3 here and needs the correction below.
    qint64 q = a / b;
    // A remainder with operands of opposite sign means the true quotient lies below the truncated
    // one: -7 / 2 becomes -4, while 7 / 2 stays 3 and -8 / 2 stays -4. The divisor b must not be
    // zero.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}

// Builds the controls before the language and saved form settings are applied to them, then puts
// the window into the state of a new record without a request. Load replaces these starting
// values.
TFormMaintenance::TFormMaintenance(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMaintenance"));
    // These texts are used by position: 0 is the window title, 2 and 3 are the refusals shown by
    // SaveData, and 4 holds the fee names for CopyInRequest. Until the language replaces them they
    // hold their own key names, so the order must stay as it is.
    msgs = {QStringLiteral("Caption"), QStringLiteral("DelTitle"), QStringLiteral("NoCode"), QStringLiteral("NoInstall"),
            QStringLiteral("FeeKind")};
    CreateControls();
    if (My) My->ApplyLocalLanguage(this, msgs);
    // A title that still equals its key was not translated, so the built-in caption is used
    // instead.
    setWindowTitle(msgs[0] == QLatin1String("Caption") ? QStringLiteral("Maintenance") : msgs[0]);
    isEditMode = 1;
    receptionNo = -1;
    EditCode->clear();
    EditInstallCode->clear();
    const QDateTime now = TMyCode::Now();
    EditOccurDate->setDate(now.date());
    EditOccurTime->setTime(now.time());
    EditEndDate->setDate(now.date());
    EditEndTime->setTime(now.time());
    // The unique_ptr owns the deposit window, and m_depositDialog is the plain pointer that
    // SaveData passes on. Both the owner and that pointer have to change together.
    m_ownDeposit = std::make_unique<TDepositDialogWindow>(this);
    m_depositDialog = m_ownDeposit.get();
    if (FDINI) FDINI->GetForm(this);
}

// Resets the global only if it points at this window, so destroying a second instance leaves the
// pointer to the first one intact.
TFormMaintenance::~TFormMaintenance()
{
    if (FormMaintenance == this) FormMaintenance = nullptr;
}

// Creates the widgets and then connects them. The grid has no fields or column positions yet;
// those come with the first DrawGridMTUsesModule.
void TFormMaintenance::CreateControls()
{
    resize(1000, 680);
    // ---- left: equipment and customer (read only)
    auto* left = new QWidget(this);
    auto* lv = new QVBoxLayout(left);
    auto* boxEquipment = new QGroupBox(left);
    auto* fe = new QFormLayout(boxEquipment);
    ImageEquipment = NewImage(boxEquipment, "ImageEquipment");
    fe->addRow(ImageEquipment);
    LblEquipmentCode = NewLabel(boxEquipment, "LblEquipmentCode", QStringLiteral("0"));
    fe->addRow(LblEquipmentCode);
    // Label and edit are passed as references to the member pointers, so one call creates both
    // widgets, stores them in the members and adds them as a form row.
    const auto row = [](QFormLayout* f, QLabel*& l, QLineEdit*& e, QWidget* p, const char* ln, const char* en,
                        const QString& caption) {
        l = NewLabel(p, ln, caption);
        e = ReadOnlyEdit(p, en);
        f->addRow(l, e);
    };
    row(fe, LbleeName, EditeeName, boxEquipment, "LbleeName", "EditeeName", QStringLiteral("Equipment"));
    row(fe, LbleeType, EditeeType, boxEquipment, "LbleeType", "EditeeType", QStringLiteral("Category"));
    row(fe, LbleeSpec, EditeeSpec, boxEquipment, "LbleeSpec", "EditeeSpec", QStringLiteral("Description"));
    row(fe, LbleName, EditeName, boxEquipment, "LbleName", "EditeName", QStringLiteral("Name"));
    row(fe, LbleMaker, EditeMaker, boxEquipment, "LbleMaker", "EditeMaker", QStringLiteral("Maker"));
    row(fe, LbleMemo, EditeMemo, boxEquipment, "LbleMemo", "EditeMemo", QStringLiteral("Memo"));
    lv->addWidget(boxEquipment);
    auto* boxCustomer = new QGroupBox(left);
    auto* fc = new QFormLayout(boxCustomer);
    ImageCustomer = NewImage(boxCustomer, "ImageCustomer");
    fc->addRow(ImageCustomer);
    LblCustomerCode = NewLabel(boxCustomer, "LblCustomerCode", QString());
    fc->addRow(LblCustomerCode);
    row(fc, LblcCoName, EditcCoName, boxCustomer, "LblcCoName", "EditcCoName", QStringLiteral("Customer"));
    row(fc, LblcName, EditcName, boxCustomer, "LblcName", "EditcName", QStringLiteral("Contact"));
    row(fc, LblcTel, EditcTel, boxCustomer, "LblcTel", "EditcTel", QStringLiteral("Phone"));
    row(fc, LblceMail, EditceMail, boxCustomer, "LblceMail", "EditceMail", QStringLiteral("E-mail"));
    row(fc, LblcAddress, EditcAddress, boxCustomer, "LblcAddress", "EditcAddress", QStringLiteral("Address"));
    row(fc, LblcMemo, EditcMemo, boxCustomer, "LblcMemo", "EditcMemo", QStringLiteral("Memo"));
    lv->addWidget(boxCustomer);
    lv->addStretch(1);

    // ---- right: the installation (read only) and the record
    auto* right = new QWidget(this);
    auto* rv = new QVBoxLayout(right);
    auto* boxInstall = new QGroupBox(right);
    auto* gi = new QGridLayout(boxInstall);
    LblInstallCode = NewLabel(boxInstall, "LblInstallCode", QStringLiteral("Installation"));
    EditInstallCode = ReadOnlyEdit(boxInstall, "EditInstallCode");
    LblInstallDate = NewLabel(boxInstall, "LblInstallDate", QStringLiteral("Installed"));
    EditInstallDate = ReadOnlyEdit(boxInstall, "EditInstallDate");
    LbliType = NewLabel(boxInstall, "LbliType", QStringLiteral("Kind"));
    EditiType = ReadOnlyEdit(boxInstall, "EditiType");
    LbliSerialNo = NewLabel(boxInstall, "LbliSerialNo", QStringLiteral("Serial No."));
    EditiSerialNo = ReadOnlyEdit(boxInstall, "EditiSerialNo");
    LbliClientSN = NewLabel(boxInstall, "LbliClientSN", QStringLiteral("Client S/N"));
    EditiClientSN = ReadOnlyEdit(boxInstall, "EditiClientSN");
    LbliSetupLC = NewLabel(boxInstall, "LbliSetupLC", QStringLiteral("Location"));
    EditSetupLC = ReadOnlyEdit(boxInstall, "EditSetupLC");
    EditSetupLC2 = ReadOnlyEdit(boxInstall, "EditSetupLC2");
    ImageInstallInfo = NewImage(boxInstall, "ImageInstallInfo");
    gi->addWidget(LblInstallCode, 0, 0);
    gi->addWidget(EditInstallCode, 0, 1);
    gi->addWidget(LblInstallDate, 0, 2);
    gi->addWidget(EditInstallDate, 0, 3);
    gi->addWidget(LbliType, 1, 0);
    gi->addWidget(EditiType, 1, 1);
    gi->addWidget(LbliSerialNo, 1, 2);
    gi->addWidget(EditiSerialNo, 1, 3);
    gi->addWidget(LbliClientSN, 2, 0);
    gi->addWidget(EditiClientSN, 2, 1);
    gi->addWidget(LbliSetupLC, 3, 0);
    gi->addWidget(EditSetupLC, 3, 1);
    gi->addWidget(EditSetupLC2, 3, 2, 1, 2);
    gi->addWidget(ImageInstallInfo, 0, 4, 4, 1);
    rv->addWidget(boxInstall);

    auto* boxRecord = new QGroupBox(right);
    auto* gr = new QGridLayout(boxRecord);
    // Running row of the record's grid layout. It is raised after each finished row, so a new row
    // can be put in between without renumbering the ones below it.
    int r = 0;
    LblCode = NewLabel(boxRecord, "LblCode", QStringLiteral("Code"));
    EditCode = Make<QLineEdit>(boxRecord, "EditCode");
    EditCode->setMaxLength(30);
    BtnChkDuplicate = NewTool(boxRecord, "BtnChkDuplicate", QStringLiteral("?"));
    BtnSetMatenanceCode = NewTool(boxRecord, "BtnSetMatenanceCode", QStringLiteral("..."));
    {
        auto* h = new QHBoxLayout;
        h->addWidget(EditCode, 1);
        h->addWidget(BtnChkDuplicate);
        h->addWidget(BtnSetMatenanceCode);
        gr->addWidget(LblCode, r, 0);
        gr->addLayout(h, r, 1);
    }
    LblJobType = NewLabel(boxRecord, "LblJobType", QStringLiteral("Job type"));
    EditJobType = Make<QComboBox>(boxRecord, "EditJobType");
    BtnSetJobType = NewTool(boxRecord, "BtnSetJobType", QStringLiteral("..."));
    {
        auto* h = new QHBoxLayout;
        h->addWidget(EditJobType, 1);
        h->addWidget(BtnSetJobType);
        gr->addWidget(LblJobType, r, 2);
        gr->addLayout(h, r, 3);
    }
    ++r;
    LblOccurDate = NewLabel(boxRecord, "LblOccurDate", QStringLiteral("Occurred"));
    EditOccurDate = Make<QDateEdit>(boxRecord, "EditOccurDate");
    EditOccurDate->setCalendarPopup(true);
    EditOccurDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EditOccurTime = Make<QTimeEdit>(boxRecord, "EditOccurTime");
    EditOccurTime->setDisplayFormat(QStringLiteral("HH:mm"));
    {
        auto* h = new QHBoxLayout;
        h->addWidget(EditOccurDate);
        h->addWidget(EditOccurTime);
        gr->addWidget(LblOccurDate, r, 0);
        gr->addLayout(h, r, 1);
    }
    LblIsFixing = NewLabel(boxRecord, "LblIsFixing", QStringLiteral("Status"));
    EditIsFixing = Make<QComboBox>(boxRecord, "EditIsFixing");
    // The position in this list is the status itself: GatherRecord saves the index,
    // FillMainteanceInfo selects by it, and ChkIsFixingClick compares it with Mgt_CompleteRepair.
    // Reordering the entries would change the meaning of stored records.
    EditIsFixing->addItems({QStringLiteral("수리중"), QStringLiteral("완료요청"), QStringLiteral("수리완료")});
    LblEndDate = NewLabel(boxRecord, "LblEndDate", QStringLiteral("~"));
    EditEndDate = Make<QDateEdit>(boxRecord, "EditEndDate");
    EditEndDate->setCalendarPopup(true);
    EditEndDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EditEndDate->hide();
    EditEndTime = Make<QTimeEdit>(boxRecord, "EditEndTime");
    EditEndTime->setDisplayFormat(QStringLiteral("HH:mm"));
    {
        auto* h = new QHBoxLayout;
        h->addWidget(EditIsFixing);
        h->addWidget(LblEndDate);
        h->addWidget(EditEndDate);
        h->addWidget(EditEndTime);
        h->addStretch(1);
        gr->addWidget(LblIsFixing, r, 2);
        gr->addLayout(h, r, 3);
    }
    ++r;
    LblImptDegree = NewLabel(boxRecord, "LblImptDegree", QStringLiteral("Importance"));
    EditImptDegree = Make<QComboBox>(boxRecord, "EditImptDegree");
    // As with the status, the index is what gets stored, so the order counts. Loading limits it to
    // 0 to 2, a range that has to grow along with this list.
    EditImptDegree->addItems({QStringLiteral("Miner"), QStringLiteral("Normal"), QStringLiteral("Critical")});
    EditImptDegree->setCurrentIndex(1);
    LblErrorCode = NewLabel(boxRecord, "LblErrorCode", QStringLiteral("A/S code"));
    EditErrorCode = Make<QLineEdit>(boxRecord, "EditErrorCode");
    EditErrorCode->setMaxLength(30);
    gr->addWidget(LblImptDegree, r, 0);
    gr->addWidget(EditImptDegree, r, 1);
    gr->addWidget(LblErrorCode, r, 2);
    gr->addWidget(EditErrorCode, r, 3);
    ++r;
    LblUserName = NewLabel(boxRecord, "LblUserName", QStringLiteral("In charge"));
    EditUserName = Make<QLineEdit>(boxRecord, "EditUserName");
    EditUserName->setMaxLength(40);
    LblWorkerName = NewLabel(boxRecord, "LblWorkerName", QStringLiteral("Worker"));
    EditWorkerName = Make<QLineEdit>(boxRecord, "EditWorkerName");
    EditWorkerName->setMaxLength(40);
    gr->addWidget(LblUserName, r, 0);
    gr->addWidget(EditUserName, r, 1);
    gr->addWidget(LblWorkerName, r, 2);
    gr->addWidget(EditWorkerName, r, 3);
    ++r;
    LblConfirmName = NewLabel(boxRecord, "LblConfirmName", QStringLiteral("Approver"));
    EditConfirmName = Make<QLineEdit>(boxRecord, "EditConfirmName");
    EditConfirmName->setMaxLength(40);
    gr->addWidget(LblConfirmName, r, 0);
    gr->addWidget(EditConfirmName, r, 1);
    ++r;
    LblJobTitle = NewLabel(boxRecord, "LblJobTitle", QStringLiteral("Subject"));
    EditJobTitle = Make<QLineEdit>(boxRecord, "EditJobTitle");
    EditJobTitle->setMaxLength(150);
    gr->addWidget(LblJobTitle, r, 0);
    gr->addWidget(EditJobTitle, r, 1, 1, 3);
    ++r;
    LblMemo = NewLabel(boxRecord, "LblMemo", QStringLiteral("Description"));
    EditMemo = Make<QTextEdit>(boxRecord, "EditMemo");
    EditMemo->setMinimumHeight(70);
    BtnOpenRichEditer = NewTool(boxRecord, "BtnOpenRichEditer", QStringLiteral("..."));
    {
        auto* v = new QVBoxLayout;
        v->addWidget(LblMemo);
        v->addWidget(BtnOpenRichEditer);
        v->addStretch(1);
        gr->addLayout(v, r, 0);
        gr->addWidget(EditMemo, r, 1, 1, 3);
    }
    ++r;
    PanelAccount = Make<TPanel>(boxRecord, "PanelAccount");
    {
        auto* h = new QHBoxLayout(PanelAccount);
        h->setContentsMargins(0, 0, 0, 0);
        LblPrice = NewLabel(PanelAccount, "LblPrice", QStringLiteral("Price"));
        EditPrice = Make<QLineEdit>(PanelAccount, "EditPrice");
        EditPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        BtnPrice = NewTool(PanelAccount, "BtnPrice", QStringLiteral("..."));
        LblTax = NewLabel(PanelAccount, "LblTax", QStringLiteral("Tax"));
        EditTax = Make<QLineEdit>(PanelAccount, "EditTax");
        EditTax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // m_tax is not set from this text, because setText does not emit textEdited.
        EditTax->setText(QStringLiteral("0"));
        BtnTax = NewTool(PanelAccount, "BtnTax", QStringLiteral("..."));
        BtnCalcTax = NewButton(PanelAccount, "BtnCalcTax", QStringLiteral("세액계산"));
        BtnAppendTax = NewButton(PanelAccount, "BtnAppendTax", QStringLiteral("세액입력"));
        for (QWidget* w : std::initializer_list<QWidget*>{LblPrice, EditPrice, BtnPrice, LblTax, EditTax, BtnTax,
                                                          BtnCalcTax, BtnAppendTax})
            h->addWidget(w);
    }
    gr->addWidget(PanelAccount, r, 0, 1, 4);
    ++r;
    LblUseModule = NewLabel(boxRecord, "LblUseModule", QStringLiteral("Parts"));
    EditUseModule = Make<QLineEdit>(boxRecord, "EditUseModule");
    EditUseModule->setMaxLength(30);
    ChkUseBarcode = Make<QCheckBox>(boxRecord, "ChkUseBarcode");
    ChkUseBarcode->setText(QStringLiteral("Barcode"));
    BtnSearchEquipment = NewTool(boxRecord, "BtnSearchEquipment", QStringLiteral("+"));
    BtnRemove = NewTool(boxRecord, "BtnRemove", QStringLiteral("-"));
    BtnRemove->setToolTip(QStringLiteral("Cancel"));
    {
        auto* h = new QHBoxLayout;
        h->addWidget(LblUseModule);
        h->addWidget(EditUseModule, 1);
        h->addWidget(ChkUseBarcode);
        h->addWidget(BtnSearchEquipment);
        h->addWidget(BtnRemove);
        gr->addLayout(h, r, 0, 1, 3);
    }
    ImageMaintenance = NewImage(boxRecord, "ImageMaintenance");
    // The picture spans two rows of the last column, which is why the parts line and the grid
    // beside it take three columns instead of four.
    gr->addWidget(ImageMaintenance, r, 3, 2, 1);
    ++r;
    GridMTUsesModule = Make<TStringGrid>(boxRecord, "GridMTUsesModule");
    GridMTUsesModule->SetColCount(6);
    // One fixed title row plus one data row, the smallest grid used here. Code that walks the
    // parts therefore starts at row 1.
    GridMTUsesModule->SetRowCount(2);
    GridMTUsesModule->SetFixedRows(1);
    GridMTUsesModule->SetFixedCols(0);
    GridMTUsesModule->SetDefaultRowHeight(20);
    GridMTUsesModule->SetOptions(GridMTUsesModule->Options() | goRangeSelect | goColSizing);
    GridMTUsesModule->setMinimumHeight(110);
    gr->addWidget(GridMTUsesModule, r, 0, 1, 3);
    ++r;
    rv->addWidget(boxRecord, 1);

    // ---- buttons
    ChkDeposit = Make<QCheckBox>(this, "ChkDeposit");
    ChkDeposit->setText(QStringLiteral("Deposit"));
    BtnNew = NewButton(this, "BtnNew", QStringLiteral("신규"));
    // The window starts out on a new record, so New becomes available only once a stored record is
    // shown or saved.
    BtnNew->setEnabled(false);
    BtnSave = NewButton(this, "BtnSave", QStringLiteral("Save"));
    BtnSaveClose = NewButton(this, "BtnSaveClose", QStringLiteral("Save / Close"));
    BtnClose = NewButton(this, "BtnClose", QStringLiteral("Close"));
    auto* buttons = TWorkWindow::BottomRow({ChkDeposit}, {BtnNew, BtnSave, BtnSaveClose, BtnClose});

    auto* body = new QHBoxLayout;
    body->addWidget(left, 2);
    body->addWidget(right, 5);
    auto* v = new QVBoxLayout(this);
    v->addLayout(body, 1);
    v->addLayout(buttons);

    // Several buttons share one handler and pass themselves along, and the handler chooses its
    // branch by comparing that pointer.
    connect(BtnChkDuplicate, &QToolButton::clicked, this, [this] { BtnSetMatenanceCodeClick(BtnChkDuplicate); });
    connect(BtnSetMatenanceCode, &QToolButton::clicked, this, [this] { BtnSetMatenanceCodeClick(BtnSetMatenanceCode); });
    connect(BtnSetJobType, &QToolButton::clicked, this, &TFormMaintenance::BtnSetJobTypeClick);
    // The activated signal is sent for a choice made by the user, not for setCurrentIndex. Code
    // that sets the status itself must call ChkIsFixingClick afterwards, as FormShow does.
    connect(EditIsFixing, qOverload<int>(&QComboBox::activated), this, [this](int) { ChkIsFixingClick(); });
    connect(BtnOpenRichEditer, &QToolButton::clicked, this, [this] {
        if (DM) DM->WorkByRichEdit(EditMemo);
    });
    connect(BtnPrice, &QToolButton::clicked, this, [this] { BtnPriceClick(BtnPrice); });
    connect(BtnTax, &QToolButton::clicked, this, [this] { BtnPriceClick(BtnTax); });
    connect(BtnCalcTax, &QPushButton::clicked, this, [this] { BtnCalcTaxClick(BtnCalcTax); });
    connect(BtnAppendTax, &QPushButton::clicked, this, [this] { BtnCalcTaxClick(BtnAppendTax); });
    connect(BtnSearchEquipment, &QToolButton::clicked, this, [this] { BtnSearchEquipmentClick(BtnSearchEquipment); });
    connect(BtnRemove, &QToolButton::clicked, this, [this] { BtnSearchEquipmentClick(BtnRemove); });
    connect(GridMTUsesModule, &TStringGrid::SelectCell, this, &TFormMaintenance::GridSelectCell);
    // The field kinds and Col_Qty are looked up at each draw, so the cells follow the current
    // layout after DrawGridMTUsesModule has rebuilt GridFields.
    connect(GridMTUsesModule, &TStringGrid::DrawCell, this,
            [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
                const int kind = TMyGridConf::GetFieldTypeAsGrid(GridFields, ACol);
                TMyGrid::GridDrawCellEx(GridMTUsesModule, ACol, ARow, rect, state, kind, false, ACol == Col_Qty, false);
            });
    connect(BtnNew, &QPushButton::clicked, this, &TFormMaintenance::BtnNewClick);
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnSave); });
    connect(BtnSaveClose, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnSaveClose); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnClose); });
    // An amount typed by the user replaces the one held.
    connect(EditPrice, &QLineEdit::textEdited, this, [this](const QString& t) { m_price = ReadMoney(EditPrice, m_price); Q_UNUSED(t) });
    // textEdited reports typing but not setText, so ShowMoney can write a masked amount into the
    // box without that text being read back as a new value. With textChanged, each display would
    // feed into m_price and m_tax.
    connect(EditTax, &QLineEdit::textEdited, this, [this](const QString& t) { m_tax = ReadMoney(EditTax, m_tax); Q_UNUSED(t) });
    // The edits and combo boxes are watched for the Enter key, the pictures for mouse clicks;
    // eventFilter tells the two cases apart.
    for (QObject* o : std::initializer_list<QObject*>{EditCode, EditJobType, EditUserName, EditErrorCode, EditWorkerName,
                                                      EditConfirmName, ImageEquipment, ImageCustomer, ImageInstallInfo,
                                                      ImageMaintenance})
        o->installEventFilter(this);
}

void TFormMaintenance::ShowError(const QString& text)
{
    TMessages::ShowError(QStringLiteral("EDatabaseError"), text, this);
}

// Writes only the display text; the amount held in m_price or m_tax is the caller's to set.
// Without My the amount is shown as plain text made by ToText(4).
void TFormMaintenance::ShowMoney(QLineEdit* edit, TMoney value, bool isTax)
{
    edit->setText(My ? My->MyCurrToStr(value, 10, isTax) : value.ToText(4));
}

// Turns a box into an amount. An empty box is a deliberate zero, whereas text that cannot be read
// as a number falls back to the held value. With 500 held, an empty box gives 0 and "*" gives 500.
TMoney TFormMaintenance::ReadMoney(QLineEdit* edit, TMoney held) const
{
    // A box that shows no number (an amount masked as "*") keeps the amount held.
    if (edit->text().trimmed().isEmpty()) return TMoney();
    return TMyGrid::StrToCurrLocal(edit->text(), held);
}

// Refills the job types and puts the earlier choice back by its text, since its position may have
// moved. If that text is gone, findText returns -1 and the box ends up with no selection.
void TFormMaintenance::FillJobTypes()
{
    if (!My) return;
    QString error;
    const QString keep = EditJobType->currentText();
    if (!My->FillComboBox(EditJobType, QStringLiteral("FIELDITEMS"), QStringLiteral("TYPENAME"), QString(),
                          QStringLiteral("WHATKINDOF = 1"), &error))
        ShowError(error);
    EditJobType->setCurrentIndex(EditJobType->findText(keep));
}

// Entry point for callers. An editMode of 0 opens a stored record and any other value starts a new
// one; a negative pReceptionNo means that no request is given. The codes go into the edits first
// because FormShow reads them from there.
void TFormMaintenance::Load(const QString& installCode, const QString& code, int editMode, int pReceptionNo)
{
    EditInstallCode->setText(installCode.trimmed());
    EditCode->setText(code.trimmed());
    isEditMode = editMode == 0 ? 0 : 1;
    receptionNo = pReceptionNo;
    // The request is copied in before FormShow runs. ClearMainteanceInfo, called from there, keeps
    // the subject and description when receptionNo is zero or more, so the copied texts survive.
    if (isEditMode == 1 && receptionNo >= 0) CopyInRequest();
    FormShow();
}

void TFormMaintenance::CopyInRequest()
{
    // A new record for a request starts from the request's day, subject and
    // description, the fee kind on the description's first line.
    TMaintenanceRequest req;
    bool found = false;
    QString error;
    // If the load fails without finding a request, the error is shown and the fields stay as they
    // were, so the user can still fill in the record by hand.
    if (!TMaintenanceData::LoadRequest(receptionNo, &req, &found, &error)) ShowError(error);
    if (!found) return;
    // A request without a valid date leaves the occurrence date at the value it already has.
    if (req.requestDate.isValid()) EditOccurDate->setDate(req.requestDate);
    EditJobTitle->setText(req.jobTitle);
    // The fee names come as one text split at semicolons. An untranslated "FeeKind" yields a
    // single piece, fewer than the three needed, so the built-in names take over.
    QStringList fee = msgs[4].split(QLatin1Char(';'));
    if (fee.size() < 3) fee = QStringList{QStringLiteral("유상"), QStringLiteral("무상"), QStringLiteral("미정")};
    TDMPicture::LoadRTF(EditMemo, QVariant(TReceptionData::MemoWithFeeLine(req.memo, req.freeFee, fee)));
}

// Brings the window in line with the mode and codes set by Load. The job types are filled before
// the record is loaded, because FillMainteanceInfo selects the type by searching that list.
void TFormMaintenance::FormShow()
{
    // Part keys removed from an earlier record must not go along with the next save.
    DeleteiIndexNo.clear();
    if (My) {
        My->SetCommonLabelCaption(this);
        // Column labels where the language file or the users give one; the
        // window's own caption stays where neither does.
        const struct {
            QWidget* control;
            const char* table;
            const char* column;
        } labels[] = {{LbleeName, "EQUIPMENT", "EQUIPMENTNAME"}, {LbleeType, "ITEM", "CATEGORY"},
                      {LbleeSpec, "ITEM", "DESCRIPTION"},        {LbleName, "ITEM", "PREFIELD"},
                      {LbleMaker, "ITEM", "MAKER"},              {LbleMemo, "ITEM", "MEMO"},
                      {LblcCoName, "CUSTOMER", "NAME"},          {LblcName, "CUSTOMERSTAFF", "NAME"},
                      {LblcTel, "CUSTOMER", "PHONE"},            {LblceMail, "CUSTOMERSTAFF", "E_MAIL"},
                      {LblcAddress, "CUSTOMER", "ADDRESS"},      {LblcMemo, "CUSTOMER", "MEMO"},
                      {LblInstallCode, "INSTALLINF", "INSTALLCODE"}, {LblInstallDate, "INSTALLINF", "INSTALLDATE"},
                      {LbliType, "INSTALLINF", "ITYPE"},         {LbliSerialNo, "INSTALLINF", "SERIALNO"},
                      {LbliClientSN, "INSTALLINF", "CLIENTSN"},  {LbliSetupLC, "INSTALLINF", "SETUPLC"},
                      {LblJobType, "MAINTENANCE", "JOBTYPE"},    {LblImptDegree, "MAINTENANCE", "IMPTDEGREE"},
                      {LblOccurDate, "MAINTENANCE", "OCCURDATE"}, {LblUserName, "MAINTENANCE", "USERNAME"},
                      {LblWorkerName, "MAINTENANCE", "WORKERNAME"}, {LblConfirmName, "MAINTENANCE", "CONFIRMNAME"},
                      {LblJobTitle, "MAINTENANCE", "JOBTITLE"},  {LblErrorCode, "MAINTENANCE", "ERRORCODE"},
                      {LblMemo, "MAINTENANCE", "MEMO"},          {LblUseModule, "MAINTENANCE", "USEMODULE"}};
        for (const auto& l : labels) {
            const QString column = QString::fromLatin1(l.column);
            const QString text = My->GetDispFieldLabel(QString::fromLatin1(l.table), column);
            // A label equal to the bare column name counts as untranslated. For the column MAKER,
            // a returned "Maker" or "MAKER" is skipped and the present caption stays.
            if (text.isEmpty() || text.compare(column, Qt::CaseInsensitive) == 0) continue;
            if (auto* label = qobject_cast<QLabel*>(l.control)) label->setText(text);
        }
    }
    if (DM) {
        // currentIndex is -1 when nothing is selected, and qMax turns that into the first status.
        // The index is remembered because the list is about to be refilled.
        const int keep = qMax(0, EditIsFixing->currentIndex());
        QStringList names(DM->MaintenanceType.begin(), DM->MaintenanceType.end());
        // Blank names are filled from the entries now in the box, so this has to happen before
        // FillStatusBox replaces them. If the second name is blank, entry 1 keeps its present
        // text.
        for (int i = 0; i < names.size(); ++i)
            if (names[i].trimmed().isEmpty()) names[i] = EditIsFixing->itemText(i);
        TDMTables::FillStatusBox(EditIsFixing, names, keep, QString());
        EditIsFixing->setCurrentIndex(keep);
    }
    FillJobTypes();
    BtnNew->setEnabled(isEditMode == 0);
    BtnSave->setEnabled(true);
    BtnSaveClose->setEnabled(true);
    // Hiding the panel does not drop the amounts. The boxes and held values remain, and
    // GatherRecord still puts them into the record.
    PanelAccount->setVisible(My && TMyRights::GetAuthorize(32, My->usesOption));
    FillInstallInf(EditInstallCode->text());
    if (isEditMode == 1) ClearMainteanceInfo();
    else FillMainteanceInfo(EditCode->text());
    // Loading sets the status by code, which does not emit activated, so the end date controls
    // have to be brought into line here.
    ChkIsFixingClick();
}

// Empties the installation side, including EditInstallCode. A code that was not found is therefore
// not carried on into GatherRecord.
void TFormMaintenance::ClearInstallInf()
{
    LblEquipmentCode->setText(QStringLiteral("0"));
    LblCustomerCode->clear();
    m_customerCode.clear();
    m_itemCode.clear();
    for (QLineEdit* e : {EditeeName, EditeeType, EditeeSpec, EditeName, EditeMaker, EditeMemo, EditcCoName, EditcName,
                         EditcTel, EditceMail, EditcAddress, EditcMemo, EditInstallCode, EditInstallDate, EditiType,
                         EditiSerialNo, EditiClientSN, EditSetupLC, EditSetupLC2})
        e->clear();
    for (TImage* i : {ImageEquipment, ImageCustomer, ImageInstallInfo}) {
        i->ClearPicture();
        i->SetTag(-1);
    }
}

// Loads the installation with its equipment and customer into the read-only fields. A failed load
// is reported and, with nothing found, treated like an unknown code: the whole side is emptied
// rather than left showing the previous installation.
void TFormMaintenance::FillInstallInf(const QString& InstallCode)
{
    TMaintenanceInstall r;
    bool found = false;
    QString error;
    if (!TMaintenanceData::LoadInstall(InstallCode, &r, &found, &error)) ShowError(error);
    if (!found) {
        ClearInstallInf();
        return;
    }
    // The codes are kept in members because ImageClick needs them as keys, and the equipment label
    // cannot serve for that: it shows "0" when there is no item.
    m_itemCode = r.itemCode;
    m_customerCode = r.customerCode;
    LblEquipmentCode->setText(r.itemCode);
    EditeeName->setText(r.itemName);
    EditeeType->setText(r.category);
    EditeeSpec->setText(r.description);
    EditeName->setText(r.preField);
    EditeMaker->setText(r.maker);
    EditeMemo->setText(r.itemMemo);
    LblCustomerCode->setText(r.customerCode);
    EditcCoName->setText(r.customerName);
    EditcName->setText(r.contactName);
    EditcTel->setText(r.phone);
    EditceMail->setText(r.eMail);
    EditcAddress->setText(r.address);
    EditcMemo->setText(r.customerMemo);
    // Replaces the code the caller gave with the one from the loaded row, which GatherRecord and
    // ImageClick then use.
    EditInstallCode->setText(r.installCode);
    EditInstallDate->setText(r.installDate.isValid() ? r.installDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    EditiType->setText(r.iType);
    EditiSerialNo->setText(r.serialNo);
    EditiClientSN->setText(r.clientSN);
    EditSetupLC->setText(r.setupLC);
    EditSetupLC2->setText(r.setupLC2);
    if (DM) {
        DM->LoadBasicImage(ImageEquipment, QStringLiteral("ITEM"), r.itemCode);
        DM->LoadBasicImage(ImageCustomer, QStringLiteral("CUSTOMER"), r.customerCode);
        DM->LoadBasicImage(ImageInstallInfo, QStringLiteral("INSTALLINF"), r.installCode);
    }
}

// Prepares the record side for a new entry. The occurrence time, worker, approver, job type,
// importance and status are left as they stand. EditCode must already hold its final value,
// because the parts grid is drawn from it at the end.
void TFormMaintenance::ClearMainteanceInfo()
{
    const QDateTime now = TMyCode::Now();
    EditEndDate->setDate(now.date());
    EditEndTime->setTime(now.time());
    EditUserName->clear();
    EditUseModule->clear();
    EditErrorCode->clear();
    // The held amounts are reset along with the boxes. Otherwise a box with unreadable text would
    // fall back to the price of the previous record.
    m_price = TMoney();
    m_tax = TMoney();
    EditPrice->setText(QStringLiteral("0"));
    EditTax->setText(QStringLiteral("0"));
    ImageMaintenance->ClearPicture();
    // A negative tag together with an empty image tells SaveData that there is no picture to
    // store.
    ImageMaintenance->SetTag(-1);
    // A request's subject and description, copied in by its hand-over, stay.
    if (receptionNo < 0) {
        EditJobTitle->clear();
        EditMemo->clear();
    }
    DrawGridMTUsesModule();
}

// Loads a stored record into the controls, or clears them if none is found. The status is set here
// without updating the end date controls, so the caller has to run ChkIsFixingClick afterwards.
void TFormMaintenance::FillMainteanceInfo(const QString& MainteanceCode)
{
    TMaintenanceRecord r;
    bool found = false;
    QString error;
    if (!TMaintenanceData::LoadMaintenance(MainteanceCode, &r, &found, &error)) ShowError(error);
    if (!found) {
        ClearMainteanceInfo();
        return;
    }
    EditCode->setText(r.code);
    EditOccurDate->setDate(r.occurDate);
    EditOccurTime->setTime(r.occurTime);
    // A record without an end date or time leaves the edits at their present values, as a date
    // edit cannot show an empty date.
    if (r.endDate.isValid()) EditEndDate->setDate(r.endDate);
    if (r.endTime.isValid()) EditEndTime->setTime(r.endTime);
    // Keeps a stored value within the three entries of the list: 5 selects entry 2 and -1 selects
    // entry 0. An index outside the list would leave the box without a selection.
    EditImptDegree->setCurrentIndex(qBound(0, r.imptDegree, 2));
    EditJobType->setCurrentIndex(EditJobType->findText(r.jobType));
    EditErrorCode->setText(r.errorCode);
    EditUserName->setText(r.userName);
    EditWorkerName->setText(r.workerName);
    EditConfirmName->setText(r.confirmName);
    // The amounts are held before they are shown, because the box may display a mask from which
    // the value could not be recovered.
    m_price = r.price;
    m_tax = r.tax;
    ShowMoney(EditPrice, m_price, false);
    ShowMoney(EditTax, m_tax, true);
    EditUseModule->setText(r.useModule);
    EditJobTitle->setText(r.jobTitle);
    EditIsFixing->setCurrentIndex(qBound(0, r.status, 2));
    TDMPicture::LoadRTF(EditMemo, QVariant(r.memo));
    // A caller that names no request leaves the record with the one it came from.
    if (receptionNo < 0) receptionNo = r.receptionNo;
    if (DM) DM->LoadBasicImage(ImageMaintenance, QStringLiteral("MAINTENANCE"), r.code);
    DrawGridMTUsesModule();
}

// Rebuilds the parts grid from the database for the code now in EditCode. Part rows that were
// changed but not saved are lost. If the database, My or the query is not available, it returns
// early and leaves the grid and column positions untouched.
void TFormMaintenance::DrawGridMTUsesModule()
{
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db || !My) {
        if (!error.isEmpty()) ShowError(error);
        return;
    }
    QSqlQuery q = db->NewQuery();
    if (!TMaintenanceData::PartsQuery(*db, EditCode->text().trimmed(), q, &error)) {
        ShowError(error);
        return;
    }
    // One entry for each column of the result, in fresh state. This comes before GridFieldsInit,
    // which works on that array.
    GridFields.assign(q.record().count(), {});
    My->GridFieldsInit(GridMTUsesModule, GridFields);
    GridMTUsesModule->SetRowCount(2);
    // Leaves the title row alone and empties what is below it, so that no text of the previous
    // record stays in the one remaining data row.
    TMyGrid::GridClearRows(GridMTUsesModule, 1);
    const bool storedSetup = My->DrawGridNewTitle(this, GridMTUsesModule, q, GridFields, {QStringLiteral("MTUSESMODULE"), QStringLiteral("ITEM")},
                         {QStringLiteral("IINDEX"), QStringLiteral("SUBCLASS")},
                         {QStringLiteral("IINDEX"), QStringLiteral("ITEMCODE"), QStringLiteral("QTY"), QStringLiteral("UNIT")},
                         &error);
    My->ApplyGridData(GridMTUsesModule, GridFields, q, true, false);
    // A record without parts still keeps one blank row under the fixed title row. GatherRecord
    // skips it because it has no item code.
    if (GridMTUsesModule->RowCount() < 2) GridMTUsesModule->SetRowCount(2);
    // Without a layout of the user's own, the columns fit their texts.
    if (!storedSetup) TMyGrid::GridAutoColWidths(GridMTUsesModule, {}, 0);
    // The positions are looked up by field name once the layout is in place. Removing, inserting,
    // editing and saving parts all rely on them, so they must be refreshed whenever GridFields is
    // rebuilt.
    Col_iIndex = TMyGridConf::GetCol(GridFields, QStringLiteral("IINDEX"));
    Col_ItemCode = TMyGridConf::GetCol(GridFields, QStringLiteral("ITEMCODE"));
    Col_ItemName = TMyGridConf::GetCol(GridFields, QStringLiteral("ITEMNAME"));
    Col_SubClass = TMyGridConf::GetCol(GridFields, QStringLiteral("SUBCLASS"));
    Col_Qty = TMyGridConf::GetCol(GridFields, QStringLiteral("QTY"));
    Col_Unit = TMyGridConf::GetCol(GridFields, QStringLiteral("UNIT"));
}

// Completes a row whose item code is already in its cell: name and unit come from the item, and
// the quantity starts at 1. If the lookup fails, the row keeps its code and its other cells are
// not touched.
void TFormMaintenance::SetUsesModuleItem(int row)
{
    QString name, unit, error;
    if (!TMaintenanceData::ItemNameUnit(GridMTUsesModule->Cells(Col_ItemCode, row), &name, &unit, &error)) {
        ShowError(error);
        return;
    }
    GridMTUsesModule->SetCells(Col_ItemName, row, name);
    GridMTUsesModule->SetCells(Col_Qty, row, QStringLiteral("1"));
    GridMTUsesModule->SetCells(Col_Unit, row, unit);
}

// Removes the current part or adds a picked one. Both change the grid alone; the database follows
// when SaveData runs.
void TFormMaintenance::BtnSearchEquipmentClick(QToolButton* sender)
{
    if (sender == BtnRemove) {
        const int row = GridMTUsesModule->Row();
        // Row 0 is the title row and cannot be removed.
        if (row < 1) return;
        bool ok = false;
        const int key = GridMTUsesModule->Cells(Col_iIndex, row).trimmed().toInt(&ok);
        // Only a part that is already stored has a positive key and needs deleting on save. For a
        // row added in this session the cell is blank, toInt fails, and dropping the row is
        // enough.
        if (ok && key > 0 && !DeleteiIndexNo.contains(key)) DeleteiIndexNo << key;
        TMyGrid::GridDeleteRow(GridMTUsesModule, row);
        return;
    }
    if (!FormGetCode) return;
    const QString picked = FormGetCode->GetCode1(4, EditUseModule, ChkUseBarcode->isChecked(), QString(),
                                                 QStringLiteral("0"));
    if (picked.isEmpty()) return;
    QString item = picked, subClass;
    // The picker returns either an item code alone or an item and a subclass joined by the
    // separator. "A10", the separator and "RED" become item "A10" and subclass "RED"; plain "A10"
    // leaves the subclass empty.
    const int at = picked.indexOf(TFormGetCode::PairSeparator());
    if (at >= 0) {
        item = picked.left(at);
        subClass = picked.mid(at + TFormGetCode::PairSeparator().size());
    }
    const int row = TMyGrid::GridInsertRow(GridMTUsesModule, true);
    // The empty key marks the part as new. GatherRecord passes it on as -1, and SaveData writes
    // the real key here after the save.
    GridMTUsesModule->SetCells(Col_iIndex, row, QString());
    GridMTUsesModule->SetCells(Col_ItemCode, row, item);
    GridMTUsesModule->SetCells(Col_SubClass, row, subClass);
    // The item is empty when the text begins with the separator. The row then stays without a
    // code, focus returns to the search box, and GatherRecord passes over the row.
    if (!item.isEmpty()) SetUsesModuleItem(row);
    else EditUseModule->setFocus();
}

// Editing is an option of the whole grid, not of a column, so it is switched on or off every time
// a cell is selected.
void TFormMaintenance::GridSelectCell(int ACol, int ARow, bool& CanSelect)
{
    Q_UNUSED(ARow)
    Q_UNUSED(CanSelect)
    // Only the quantity of a part is typed into the grid.
    TGridOptions o = GridMTUsesModule->Options();
    if (ACol == Col_Qty) o |= goEditing;
    else o &= ~TGridOptions(goEditing);
    GridMTUsesModule->SetOptions(o);
}

// One button lets the user choose a code through OpenCodeSet; the other, which Enter in EditCode
// also triggers, checks the typed code. The check changes no data: it shows a message and moves
// the focus.
void TFormMaintenance::BtnSetMatenanceCodeClick(QToolButton* sender)
{
    if (!My) return;
    if (sender == BtnSetMatenanceCode) {
        QString code;
        if (My->OpenCodeSet(TMyCode::Code_Maintenance, true, code, this) && !code.isEmpty()) EditCode->setText(code);
        return;
    }
    const QString code = EditCode->text().trimmed();
    QString error;
    if (!My->CheckCorrectCode(TMyCode::Code_Maintenance, code, TMyCode::Now().date(), &error)) {
        // A rejected code with no error text ends here without a message from this method.
        if (!error.isEmpty()) ShowError(error);
        return;
    }
    bool exists = false;
    if (!TMaintenanceData::CodeExists(code, &exists, &error)) {
        ShowError(error);
        return;
    }
    if (exists) {
        TMessages::Show(My->msgs[TSharedMsg::DuplicateCode], TMsgKind::Warning, this);
        EditCode->setFocus();
    } else {
        TMessages::Show(My->msgs[TSharedMsg::CorrectCode], TMsgKind::Information, this);
        EditOccurDate->setFocus();
    }
}

// Refills the list after the setup call, since the job types may have been changed there; the
// current choice is kept if it still exists.
void TFormMaintenance::BtnSetJobTypeClick()
{
    if (TServices::ShowBasicSetup) TServices::ShowBasicSetup(7, 1);
    FillJobTypes();
}

void TFormMaintenance::BtnPriceClick(QToolButton* sender)
{
    if (!My) return;
    QLineEdit* edit = sender == BtnTax ? EditTax : EditPrice;
    const QString before = edit->text();
    My->InPutNumber(edit);
    // Unchanged text means no new amount was entered, so the held value stays. The comparison is
    // needed because a change made with setText does not reach the textEdited handlers.
    if (edit->text() == before) return;
    if (edit == EditPrice) m_price = ReadMoney(EditPrice, m_price);
    else m_tax = ReadMoney(EditTax, m_tax);
}

// Works out the tax in whole currency units from the held price, not from the displayed text.
// BtnCalcTax splits a price that includes tax, while the other button adds tax to a net price and
// leaves the price as it is.
void TFormMaintenance::BtnCalcTaxClick(QPushButton* sender)
{
    const TMoney p = m_price;
    const qint64 scale = TMoney::Scale;
    if (sender == BtnCalcTax) {
        // The price holds the tax: a tenth of the net amount on top of it.
        const TMoney net = TMoney::FromUnits(FloorDiv(p.Units() * 10, 11 * scale) * scale);
        // The tax is the remainder, so net and tax add up exactly to the former price. 11000 gives
        // 10000 and 1000; 10000 gives 9090, rounded down from 9090.9, and 910.
        m_tax = p - net;
        m_price = net;
    } else {
        // Negating before and after FloorDiv rounds the tenth up instead of down. A price of 10005
        // gives -1000.5, floored to -1001, and so a tax of 1001; 10000 gives exactly 1000.
        m_tax = TMoney::FromUnits(-FloorDiv(-p.Units(), 10 * scale) * scale);
    }
    ShowMoney(EditPrice, m_price, false);
    ShowMoney(EditTax, m_tax, true);
}

// Shows the end date and time only for a completed repair. It follows both a choice by the user
// and the end of FormShow.
void TFormMaintenance::ChkIsFixingClick()
{
    const bool complete = EditIsFixing->currentIndex() == Mgt_CompleteRepair;
    EditEndDate->setVisible(complete);
    LblEndDate->setVisible(complete);
    EditEndTime->setVisible(complete);
    // An end before the occurrence is replaced by the present moment: occurred on the 10th and
    // ended on the 8th triggers it. Only the dates are compared, so times on the same day are not
    // checked.
    if (complete && EditEndDate->date() < EditOccurDate->date()) {
        const QDateTime now = TMyCode::Now();
        EditEndDate->setDate(now.date());
        EditEndTime->setTime(now.time());
    }
}

// Turns the window to a new record for the same installation. The suggested code depends on the
// occurrence date in the window, which is kept.
void TFormMaintenance::BtnNewClick()
{
    isEditMode = 1;
    BtnNew->setEnabled(false);
    QString code, error;
    if (My && !My->GetCodeString(TMyCode::Code_Maintenance, QString(), code, EditOccurDate->date(), &error))
        ShowError(error);
    // Set before ClearMainteanceInfo, because the parts grid is queried by this code. With the
    // former code still in place, the old record's parts would be listed again.
    EditCode->setText(code);
    ClearMainteanceInfo();
}

// Takes a snapshot of the controls without changing them. It trims the part cells but not the
// texts of the main fields.
TMaintenanceRecord TFormMaintenance::GatherRecord() const
{
    TMaintenanceRecord r;
    r.editMode = isEditMode;
    r.code = EditCode->text();
    r.installCode = EditInstallCode->text();
    r.receptionNo = receptionNo;
    // No selection gives -1, which is stored as the first entry.
    r.imptDegree = qMax(0, EditImptDegree->currentIndex());
    r.status = qMax(0, EditIsFixing->currentIndex());
    r.jobType = EditJobType->currentText();
    r.userName = EditUserName->text();
    r.workerName = EditWorkerName->text();
    r.confirmName = EditConfirmName->text();
    r.jobTitle = EditJobTitle->text();
    r.errorCode = EditErrorCode->text();
    r.useModule = EditUseModule->text();
    r.occurDate = EditOccurDate->date();
    r.occurTime = EditOccurTime->time();
    // The end date and time are passed on even while their controls are hidden, so the receiver
    // has to judge them by the status.
    r.endDate = EditEndDate->date();
    r.endTime = EditEndTime->time();
    // The boxes are read again, with the held amounts as the fallback for a masked or unreadable
    // box.
    r.price = ReadMoney(EditPrice, m_price);
    r.tax = ReadMoney(EditTax, m_tax);
    r.memo = TDMPicture::RichEditRtf(EditMemo);
    for (int row = 1; row < GridMTUsesModule->RowCount(); ++row) {
        TMaintenancePart p;
        p.itemCode = GridMTUsesModule->Cells(Col_ItemCode, row).trimmed();
        // Rows without an item code, such as the blank row of an empty grid, are no parts.
        // SaveData uses the same test to match the returned keys to rows, so both conditions must
        // stay alike.
        if (p.itemCode.isEmpty()) continue;
        bool ok = false;
        const int key = GridMTUsesModule->Cells(Col_iIndex, row).trimmed().toInt(&ok);
        // A key that is not a number marks a part not stored yet and becomes -1; a stored part
        // keeps its key.
        p.iIndex = ok ? key : -1;
        p.unit = GridMTUsesModule->Cells(Col_Unit, row).trimmed();
        p.qty = TMyGrid::StrToFloatLocal(GridMTUsesModule->Cells(Col_Qty, row), 0);
        r.parts.push_back(p);
    }
    r.removedParts = DeleteiIndexNo;
    r.deposit = ChkDeposit->isChecked();
    r.writer = My ? My->curUserID : QString();
    return r;
}

// Checks the right to write, saves a snapshot and then updates the window. It returns false if
// nothing was saved, in which case the mode, keys and removal list stay as they were and the user
// can try again.
bool TFormMaintenance::SaveData()
{
    if (My && !My->beAuthorizeWrite(TMaintenanceData::RightsCell, true)) return false;
    const TMaintenanceRecord rec = GatherRecord();
    TMaintenanceHooks hooks;
    hooks.deposit = m_depositDialog;
    // The picture is saved through a callback because it needs the code passed in by the save,
    // which may differ from the one in the window. Returning true without a picture lets the save
    // go on.
    hooks.savePicture = [this](const QString& code, QString* error) {
        // A record that never had a picture gets no empty picture row.
        if (!DM || (!ImageMaintenance->HasGraphic() && ImageMaintenance->Tag() < 0)) return true;
        // Also reached with an emptied image whose tag is not negative, so that the removal of a
        // stored picture is passed on too.
        return DM->SaveBasicImage(ImageMaintenance, QStringLiteral("MAINTENANCE"), code, error);
    };
    TMaintenanceSaved saved;
    TMaintenanceRefusal refusal = TMaintenanceRefusal::None;
    QString error;
    if (!TMaintenanceData::SaveMaintenance(rec, hooks, &saved, &refusal, &error)) {
        // A refusal has its own message and, where useful, sets the focus. None stands for a
        // failure without a refusal, and that is the case in which the error text is shown.
        switch (refusal) {
        case TMaintenanceRefusal::NoCode:
            TMessages::Show(msgs[2], TMsgKind::Warning, this);
            EditCode->setFocus();
            break;
        case TMaintenanceRefusal::NoInstallation:
            TMessages::Show(msgs[3], TMsgKind::Warning, this);
            break;
        case TMaintenanceRefusal::NoRight:
            // This case adds no message of its own.
            break;
        case TMaintenanceRefusal::None:
            ShowError(error);
            break;
        }
        return false;
    }
    // Only now, after the commit, does the window take the saved keys.
    EditCode->setText(saved.code);
    receptionNo = saved.receptionNo;
    // Counts the parts, not the grid rows, since blank rows have no key. With items in rows 1 and
    // 3 and row 2 blank, key 0 goes to row 1 and key 1 to row 3.
    int i = 0;
    for (int row = 1; row < GridMTUsesModule->RowCount(); ++row) {
        if (GridMTUsesModule->Cells(Col_ItemCode, row).trimmed().isEmpty()) continue;
        // Guards against a key list shorter than the number of parts; the remaining rows keep what
        // they have.
        if (i < int(saved.partKeys.size()))
            GridMTUsesModule->SetCells(Col_iIndex, row, QString::number(saved.partKeys[size_t(i)]));
        ++i;
    }
    // These removals went along with the save. Left in the list, they would be sent again with the
    // next one.
    DeleteiIndexNo.clear();
    m_price = rec.price;
    m_tax = rec.tax;
    // From here on the window shows a stored record, so another Save is passed on as a change to
    // it and not as a second new record.
    isEditMode = 0;
    BtnNew->setEnabled(true);
    return true;
}

void TFormMaintenance::BtnSaveCloseClick(QPushButton* sender)
{
    if (sender == BtnClose) {
        // For a visible dialog, close() leads through reject() to done(), so FormClose runs on
        // this path as well.
        close();
        return;
    }
    // A failed or refused save keeps the window open with the user's input.
    if (!SaveData()) return;
    // The result 1 tells the caller that the window was closed by a save; closing it in another
    // way gives 0.
    if (sender == BtnSaveClose) done(1);
}

// Opens the viewer for the clicked picture with the table and code it belongs to. Without a code
// there is no row to look up, so the click does nothing.
void TFormMaintenance::ImageClick(TImage* image)
{
    if (!DM) return;
    if (image == ImageEquipment && !m_itemCode.isEmpty()) DM->ViewImage(QStringLiteral("ITEM"), m_itemCode, image);
    else if (image == ImageCustomer && !m_customerCode.isEmpty())
        DM->ViewImage(QStringLiteral("CUSTOMER"), m_customerCode, image);
    else if (image == ImageInstallInfo && !EditInstallCode->text().isEmpty())
        DM->ViewImage(QStringLiteral("INSTALLINF"), EditInstallCode->text(), image);
    else if (image == ImageMaintenance && !EditCode->text().trimmed().isEmpty())
        DM->ViewImage(QStringLiteral("MAINTENANCE"), EditCode->text().trimmed(), image);
}

bool TFormMaintenance::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The cast gives null for the edits and combo boxes, whose mouse events go on to the
        // normal handling.
        if (auto* image = qobject_cast<TImage*>(watched)) {
            ImageClick(image);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter works like Tab, and Shift+Enter goes back. In EditCode it runs the code check,
        // which moves the focus itself.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (k->modifiers() & Qt::ShiftModifier) focusNextPrevChild(false);
            else if (watched == EditCode) BtnSetMatenanceCodeClick(BtnChkDuplicate);
            else focusNextPrevChild(true);
            // Consumes the key, because QDialog would otherwise treat Enter as a press of its
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormMaintenance::done(int r)
{
    // Every way out (Close, Save / Close, Esc, the title bar) ends here.
    FormClose();
    QDialog::done(r);
}

// Called from done() before the dialog is hidden. It refreshes the main window's filters, drops
// pending part removals and stores the form settings.
void TFormMaintenance::FormClose()
{
    // The main window's filters list the job types and A/S codes in use.
    if (FormMain && My) {
        QString error;
        My->FillComboBox(FormMain->EditJobType, QStringLiteral("FIELDITEMS"), QStringLiteral("TYPENAME"),
                         My->msgs[TSharedMsg::All], QStringLiteral("WHATKINDOF = 1"), &error);
        if (FormMain->EditErrorCode) FormMain->EditErrorCode->MarkStale();
    }
    DeleteiIndexNo.clear();
    // Counterpart of the GetForm call in the constructor.
    if (FDINI) FDINI->SetForm(this);
}
