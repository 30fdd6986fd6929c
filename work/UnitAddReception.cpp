/*
 * Enters a new A/S request or edits a stored one, with the installation it concerns on the left
 * and the request's own fields on the right. Load() sets the mode and key and blanks the controls
 * before the dialog is shown; showEvent() then fills the status list and, for a stored request,
 * reads it and its installation. The controls are the working copy: SaveRecepton() gathers them
 * for TReceptionData::SaveRequest() and puts the returned key and codes back. isChange decides
 * whether Ok and Apply save, and m_loading keeps values set by code from counting as user changes.
 */
#include "work/UnitAddReception.h"

#include "core/Messages.h"
#include "core/MyRights.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/NamedControls.h"
#include "work/UnitReception.h"
#include "work/WorkWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A stored request as the dialog shows it; a failed read is said to the user.
bool ReadRequest(QWidget* window, int index, TReceptionData::TRequest* r, bool* found)
{
    // Without a main connection the result is false with no message; the callers then leave the
    // controls as they are. A true result only means that the read worked: *found still has to be
    // checked for a missing row.
    TDatabase* db = TMyTables::MainDb();
    if (!db) return false;
    QString error;
    if (!TReceptionData::LoadRequest(*db, index, r, found, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, window);
        return false;
    }
    return true;
}
}

TFormAddReception::TFormAddReception(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAddReception"));
    setWindowTitle(QStringLiteral("A/S 접수"));
    BuildControls();
    // The entries start out as their own keys, so if msgs[0] still reads "Caption" after
    // ApplyLocalLanguage(), no title was supplied and the one set above stays.
    msgs = {QStringLiteral("Caption"), QStringLiteral("DelTitle")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (msgs[0] != QLatin1String("Caption")) setWindowTitle(msgs[0]);
    // BuildControls() creates the two code labels with the text "0". They are emptied because
    // SaveRecepton() reads the customer and equipment codes straight from these labels, and "0"
    // would be sent as a code.
    EditInstallCode->clear();
    LblCustomerCode->clear();
    LblEquipmentCode->clear();
    edMaintenanceCode.clear();
    isChange = false;
    EditrDate->setDate(TMyCode::Now().date());
    if (FDINI) FDINI->GetForm(this, true);
}

TFormAddReception::~TFormAddReception() = default;

// Creates each control under a fixed object name. showEvent() finds most of the labels again by
// these names, so a label renamed here must be renamed there as well.
void TFormAddReception::BuildControls()
{
    using namespace TNamedControls;
    // Edits are read-only unless false is passed. Those passed false stay typeable in both modes;
    // the others on the left are opened and closed by SetEmergencyEditable().
    auto edit = [this](const char* name, bool readOnly = true) { return NewEdit(this, name, readOnly); };
    auto label = [this](const char* name, const QString& text) { return NewLabel(this, name, text); };

    auto* left = Named(new QGroupBox(this), QStringLiteral("PanelInstallInf"));
    auto* lg = new QGridLayout(left);
    EditInstallCode = edit("EditInstallCode", false);
    BtnInstallCode = Named(new QToolButton(this), QStringLiteral("BtnInstallCode"));
    BtnInstallCode->setText(QStringLiteral("..."));
    EditSerialNo = edit("EditSerialNo");
    EditCustomer = edit("EditCustomer", false);
    LblCustomerCode = label("LblCustomerCode", QStringLiteral("0"));
    LblEquipmentCode = label("LblEquipmentCode", QStringLiteral("0"));
    EditcName = edit("EditcName");
    EditClientSN = edit("EditClientSN");
    EditcTel = edit("EditcTel");
    EditceMail = edit("EditceMail");
    EditcAddress = edit("EditcAddress");
    EditSetupLC = edit("EditSetupLC");
    LblNoDeposit = label("LblNoDeposit", QStringLiteral("DEPOSIT"));
    EditAccount = edit("EditAccount");
    EditAccount->setAlignment(Qt::AlignRight);
    EditEquipment = edit("EditEquipment", false);
    EditeName = edit("EditeName");
    EditDescription = edit("EditDescription");
    EditeMaker = edit("EditeMaker");
    EditeeType = edit("EditeeType");
    EditASMemo = Named(new QTextEdit(this), QStringLiteral("EditASMemo"));
    EditASMemo->setReadOnly(true);
    QFont bold = EditCustomer->font();
    bold.setBold(true);
    EditCustomer->setFont(bold);
    EditEquipment->setFont(bold);

    int row = 0;
    // Adds one line to the left grid and moves row on, which it shares with this method by
    // reference. An extra widget sits beside the field in the same cell, and the field takes the
    // spare width.
    auto put = [&](QLabel* l, QWidget* w, QWidget* extra = nullptr) {
        lg->addWidget(l, row, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(w, 1);
            h->addWidget(extra);
            lg->addLayout(h, row, 1);
        } else {
            lg->addWidget(w, row, 1);
        }
        ++row;
    };
    put(label("LblInstallInfCode", QStringLiteral("INSTALLCODE")), EditInstallCode, BtnInstallCode);
    put(label("LblSerialNo", QStringLiteral("SERIALNO")), EditSerialNo);
    auto* coName = label("LblCoName", QStringLiteral("COMPNAME"));
    coName->setFont(bold);
    put(coName, EditCustomer, LblCustomerCode);
    put(label("LblcName", QStringLiteral("CEO")), EditcName);
    put(label("LblClientSN", QStringLiteral("CLIENTSN")), EditClientSN);
    put(label("LblcTel", QStringLiteral("PHONE")), EditcTel);
    put(label("LblceMail", QStringLiteral("E_MAIL")), EditceMail);
    put(label("LblcAddress", QStringLiteral("ADDRESS")), EditcAddress);
    put(label("LbliSetupLC", QStringLiteral("SETUPLC")), EditSetupLC);
    put(LblNoDeposit, EditAccount);
    auto* eeName = label("LbleeName", QStringLiteral("EQUIPMENTNAME"));
    eeName->setFont(bold);
    put(eeName, EditEquipment, LblEquipmentCode);
    put(label("LbleName", QStringLiteral("PREFIELD")), EditeName);
    put(label("LbleeSpec", QStringLiteral("DESCRIPTION")), EditDescription);
    put(label("LbleMaker", QStringLiteral("MAKER")), EditeMaker);
    put(label("LbleeType", QStringLiteral("CATEGORY")), EditeeType);
    // Placed without put() because the label has to sit at the top of the tall memo rather than at
    // its middle.
    lg->addWidget(label("LbliMemo", QStringLiteral("MEMO")), row, 0, Qt::AlignTop);
    lg->addWidget(EditASMemo, row, 1);

    auto* right = Named(new QGroupBox(this), QStringLiteral("PanelRecept"));
    auto* rg = new QGridLayout(right);
    EditrDate = Named(new QDateEdit(this), QStringLiteral("EditrDate"));
    EditrDate->setCalendarPopup(true);
    EditrDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EditrName = edit("EditrName", false);
    // QLineEdit applies the maximum length to setText() too, so a name shown from a stored request
    // is held to the same 40 characters as a typed one.
    EditrName->setMaxLength(40);
    EditJobType = Named(new QComboBox(this), QStringLiteral("EditJobType"));
    EditJobTitle = edit("EditJobTitle", false);
    EditJobTitle->setMaxLength(150);
    EditMemo = Named(new QTextEdit(this), QStringLiteral("EditMemo"));
    BtnOpenRichEditer = Named(new QToolButton(this), QStringLiteral("BtnOpenRichEditer"));
    BtnOpenRichEditer->setText(QStringLiteral("..."));
    ChkFreeFee = Named(new QCheckBox(QStringLiteral("Free fee"), this), QStringLiteral("ChkFreeFee"));
    ChkEmergencyRecept = Named(new QCheckBox(QStringLiteral("신규장비접수 (미등록 장비 A/S를 임시로 기록)"), this),
                               QStringLiteral("ChkEmergencyRecept"));
    // The right grid counts its own rows from 0 again. The lines below place a label with row and
    // its field with row++, so the step happens only after both are in the same row.
    row = 0;
    rg->addWidget(label("LblrDate", QStringLiteral("RDATE")), row, 0);
    rg->addWidget(EditrDate, row++, 1);
    rg->addWidget(label("LblrName", QStringLiteral("RNAME")), row, 0);
    rg->addWidget(EditrName, row++, 1);
    rg->addWidget(label("LblJobType", QStringLiteral("JOBTYPE")), row, 0);
    rg->addWidget(EditJobType, row++, 1);
    rg->addWidget(label("LblJobTitle", QStringLiteral("JOBTITLE")), row, 0);
    rg->addWidget(EditJobTitle, row++, 1);
    auto* contents = new QHBoxLayout;
    contents->addWidget(label("LblContents", QStringLiteral("CONTENTS")), 1);
    contents->addWidget(BtnOpenRichEditer);
    rg->addLayout(contents, row++, 0, 1, 2);
    rg->addWidget(EditMemo, row++, 0, 1, 2);
    rg->addWidget(ChkFreeFee, row++, 0, 1, 2);
    rg->addWidget(ChkEmergencyRecept, row++, 0, 1, 2);

    BtnNew = NewButton(this, "BtnNew", QStringLiteral("신규"));
    BtnImage = NewButton(this, "BtnImage", QStringLiteral("사진"));
    BtnOk = NewButton(this, "BtnOk", QStringLiteral("&Ok"));
    BtnApply = NewButton(this, "BtnApply", QStringLiteral("&Apply"));
    BtnCancel = NewButton(this, "BtnCancel", QStringLiteral("&Cancel"));
    // Both buttons need a stored request. showEvent() enables them in edit mode, and BtnOkClick()
    // does so after Apply has saved a new one.
    BtnNew->setEnabled(false);
    BtnImage->setEnabled(false);
    auto* buttons = TWorkWindow::BottomRow({BtnNew, BtnImage}, {BtnOk, BtnApply, BtnCancel});

    auto* panels = new QHBoxLayout;
    panels->addWidget(left, 1);
    panels->addWidget(right, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(panels, 1);
    main->addLayout(buttons);
    setMinimumSize(760, 520);
    resize(880, 580);

    // Brings the read-only state and the backgrounds of the installation fields in line with the
    // unticked emergency box from the start.
    SetEmergencyEditable(false);
    connect(EditInstallCode, &QLineEdit::returnPressed, this, [this] { BtnInstallCodeClick(); });
    connect(BtnInstallCode, &QToolButton::clicked, this, &TFormAddReception::BtnInstallCodeClick);
    connect(BtnOpenRichEditer, &QToolButton::clicked, this, [this] {
        if (DM) DM->WorkByRichEdit(EditMemo);
    });
    // Uses clicked, not toggled, so setChecked() from code does not run the handler.
    // SaveRecepton() relies on this: it shows the saved installation code and then unticks the
    // box, and the handler would clear that code again.
    connect(ChkEmergencyRecept, &QCheckBox::clicked, this, &TFormAddReception::ChkEmergencyReceptClick);
    // These signals also fire when code sets a value, which is why the slot looks at m_loading.
    // Only the request's own fields are connected: typing in the installation fields does not set
    // isChange, so BtnOkClick() tests the emergency box separately.
    connect(EditrDate, &QDateEdit::dateChanged, this, &TFormAddReception::EditrDateChange);
    connect(EditrName, &QLineEdit::textChanged, this, &TFormAddReception::EditrDateChange);
    connect(EditJobTitle, &QLineEdit::textChanged, this, &TFormAddReception::EditrDateChange);
    connect(EditJobType, &QComboBox::currentIndexChanged, this, &TFormAddReception::EditrDateChange);
    connect(EditMemo, &QTextEdit::textChanged, this, &TFormAddReception::EditrDateChange);
    connect(ChkFreeFee, &QCheckBox::toggled, this, &TFormAddReception::EditrDateChange);
    // The three buttons share one handler, which tells them apart by the pointer captured here.
    for (QPushButton* b : {BtnOk, BtnApply, BtnCancel})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnOkClick(b); });
    connect(BtnNew, &QPushButton::clicked, this, &TFormAddReception::BtnNewClick);
    connect(BtnImage, &QPushButton::clicked, this, &TFormAddReception::BtnImageClick);
    EditInstallCode->setFocus();
}

// Prepares the dialog for its next show; nothing is read from the database yet. receptIndex counts
// only in edit mode, otherwise the key becomes -1, the mark of a request not yet stored.
void TFormAddReception::Load(bool editMode, int receptIndex)
{
    isEditMode = editMode;
    edReceptIndex = editMode ? receptIndex : -1;
    edMaintenanceCode.clear();
    EditInstallCode->clear();
    LblCustomerCode->clear();
    LblEquipmentCode->clear();
    ChkEmergencyRecept->setChecked(false);
    // Needed beside the unticking above, since setChecked() does not run the click handler and the
    // fields would stay editable from an earlier emergency entry.
    SetEmergencyEditable(false);
    m_loading = true;
    ClearReceptionInfo();
    EditASMemo->clear();
    // ClearReceptionInfo() leaves the balance alone, so it is emptied here; otherwise the previous
    // customer's figure would remain.
    EditAccount->clear();
    m_loading = false;
    isChange = false;
}

// Sets captions, the status list and the visible parts, then loads the stored request in edit
// mode. It relies on Load() having set the mode and key. A new request stops halfway, with the
// blank fields Load() left.
void TFormAddReception::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_loading = true;
    if (My) {
        My->SetCommonLabelCaption(this);
        QString error;
        My->SetDispFieldLabel({{QStringLiteral("INSTALLCODE"), findChild<QLabel*>(QStringLiteral("LblInstallInfCode"))},
                               {QStringLiteral("SERIALNO"), findChild<QLabel*>(QStringLiteral("LblSerialNo"))},
                               {QStringLiteral("COMPNAME"), findChild<QLabel*>(QStringLiteral("LblCoName"))},
                               {QStringLiteral("CEO"), findChild<QLabel*>(QStringLiteral("LblcName"))},
                               {QStringLiteral("CLIENTSN"), findChild<QLabel*>(QStringLiteral("LblClientSN"))},
                               {QStringLiteral("PHONE"), findChild<QLabel*>(QStringLiteral("LblcTel"))},
                               {QStringLiteral("DEPOSIT"), LblNoDeposit},
                               {QStringLiteral("E_MAIL"), findChild<QLabel*>(QStringLiteral("LblceMail"))},
                               {QStringLiteral("ADDRESS"), findChild<QLabel*>(QStringLiteral("LblcAddress"))},
                               {QStringLiteral("EQUIPMENTNAME"), findChild<QLabel*>(QStringLiteral("LbleeName"))},
                               {QStringLiteral("PREFIELD"), findChild<QLabel*>(QStringLiteral("LbleName"))},
                               {QStringLiteral("DESCRIPTION"), findChild<QLabel*>(QStringLiteral("LbleeSpec"))},
                               {QStringLiteral("MAKER"), findChild<QLabel*>(QStringLiteral("LbleMaker"))},
                               {QStringLiteral("CATEGORY"), findChild<QLabel*>(QStringLiteral("LbleeType"))},
                               {QStringLiteral("SETUPLC"), findChild<QLabel*>(QStringLiteral("LbliSetupLC"))},
                               {QStringLiteral("MEMO"), findChild<QLabel*>(QStringLiteral("LbliMemo"))},
                               {QStringLiteral("RDATE"), findChild<QLabel*>(QStringLiteral("LblrDate"))},
                               {QStringLiteral("RNAME"), findChild<QLabel*>(QStringLiteral("LblrName"))},
                               {QStringLiteral("JOBTITLE"), findChild<QLabel*>(QStringLiteral("LblJobTitle"))},
                               {QStringLiteral("JOBTYPE"), findChild<QLabel*>(QStringLiteral("LblJobType"))},
                               {QStringLiteral("CONTENTS"), findChild<QLabel*>(QStringLiteral("LblContents"))}},
                              {QStringLiteral("TABLENAME"), QStringLiteral("CUSTOMER"), QStringLiteral("EQUIPMENT"),
                               QStringLiteral("INSTALLINF"), QStringLiteral("MAINTENANCE"), QStringLiteral("RECEPT")},
                              &error);
    }
    // Emptied first so that a second show does not double the entries. An entry's position is the
    // status number that gets saved, so RptStatusType has to keep the order of the RECEPT.STATUS
    // values 0 to 3. Refilling fires currentIndexChanged, hence the m_loading guard around it.
    EditJobType->clear();
    if (DM)
        for (const QString& s : DM->RptStatusType) EditJobType->addItem(s);
    EditJobType->setCurrentIndex(0);
    BtnImage->setEnabled(isEditMode);
    BtnNew->setEnabled(isEditMode);
    // Without My or the needed right, the balance and its label are hidden. ShowInstall() still
    // fills the hidden field.
    const bool prices = My && TMyRights::GetAuthorize(32, My->usesOption);
    LblNoDeposit->setVisible(prices);
    EditAccount->setVisible(prices);
    m_loading = false;
    if (!isEditMode || edReceptIndex < 0) return;
    TReceptionData::TRequest r;
    bool found = false;
    if (!ReadRequest(this, edReceptIndex, &r, &found)) return;
    // If the row is gone, the code fields keep the empty text from Load(), and DisReceptionInfo()
    // below falls back to a blank request.
    if (found) {
        EditInstallCode->setText(r.installCode);
        LblCustomerCode->setText(r.customerCode);
        LblEquipmentCode->setText(r.itemCode);
        edMaintenanceCode = r.maintenanceCode;
    }
    // Must follow the lines above, because it looks up the installation by the text of
    // EditInstallCode. When the lookup succeeds, ShowInstall() replaces the request's customer and
    // equipment codes with those of the installation.
    DipInstallInf();
    DisReceptionInfo();
    // What was just loaded is not a change, so Ok on an untouched request closes without writing.
    isChange = false;
}

// The constructor calls GetForm() with the same arguments, so the two calls should be kept in
// step. The base call must stay too: QDialog's own closeEvent() is what rejects a visible dialog.
void TFormAddReception::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this, true);
    QDialog::closeEvent(event);
}

// Copies the whole view into the controls, including the two code labels that SaveRecepton()
// reads. A view left at its defaults therefore blanks the text fields and both codes instead of
// keeping old ones.
void TFormAddReception::ShowInstall(const TReceptionData::TInstallView& v)
{
    EditSerialNo->setText(v.serialNo);
    LblCustomerCode->setText(v.customerCode);
    LblEquipmentCode->setText(v.itemCode);
    EditClientSN->setText(v.clientSN);
    EditSetupLC->setText(v.setupLC);
    EditeeType->setText(v.category);
    EditEquipment->setText(v.itemName);
    EditDescription->setText(v.description);
    EditeName->setText(v.preField);
    EditeMaker->setText(v.maker);
    EditCustomer->setText(v.customerName);
    EditcName->setText(v.ceo);
    EditcTel->setText(v.phone);
    EditceMail->setText(v.email);
    EditcAddress->setText(v.address);
    // With no installation found, a null QVariant is passed instead of an empty byte array, so the
    // two cases stay distinct for LoadRTF().
    TDMPicture::LoadRTF(EditASMemo, v.found ? QVariant(v.installMemoRtf) : QVariant());
    EditAccount->setText(My ? My->MyCurrToStr(v.balance, 10) : v.balance.ToText(0));
}

// Looks up the installation named in EditInstallCode and shows it. If the read fails, the user
// gets the message and the fields keep their former contents.
void TFormAddReception::DipInstallInf()
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    TReceptionData::TInstallView v;
    QString error;
    if (!TReceptionData::LoadInstall(*db, EditInstallCode->text(), &v, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    ShowInstall(v);
}

// Reads the request again by edReceptIndex and fills the right-hand side. A failed read returns
// before any control is touched.
void TFormAddReception::DisReceptionInfo()
{
    TReceptionData::TRequest r;
    bool found = false;
    if (!ReadRequest(this, edReceptIndex, &r, &found)) return;
    // The former value is put back at the end instead of false, so a caller that is itself loading
    // keeps its guard. ClearReceptionInfo() does the same for Load().
    const bool wasLoading = m_loading;
    m_loading = true;
    // A row without a valid date is treated like a missing one: today's date, the first status and
    // empty texts.
    if (!found || !r.rDate.isValid()) {
        EditrDate->setDate(TMyCode::Now().date());
        EditJobType->setCurrentIndex(0);
        EditrName->clear();
        EditJobTitle->clear();
        EditMemo->clear();
    } else {
        EditrDate->setDate(r.rDate);
        // Keeps a stored status inside the list: with four entries, 7 becomes 3 and -1 becomes 0.
        // With an empty list count() - 1 is -1, and the inner max lifts it to 0, because
        // std::clamp needs an upper bound not below the lower one.
        EditJobType->setCurrentIndex(std::clamp(r.status, 0, std::max(0, EditJobType->count() - 1)));
        EditrName->setText(r.rName);
        EditJobTitle->setText(r.jobTitle);
        // Only 1 (free) ticks the box; 0 (paid) and 2 (undecided) both show it clear.
        ChkFreeFee->setChecked(r.freeFee == 1);
        TDMPicture::LoadRTF(EditMemo, r.memoRtf.isEmpty() ? QVariant() : QVariant(r.memoRtf));
    }
    m_loading = wasLoading;
}

// Blanks the installation's details and the request's fields, but not EditInstallCode, the two
// code labels or the balance. BtnNewClick() thus keeps the installation code for the next request,
// while Load() clears the rest itself.
void TFormAddReception::ClearReceptionInfo()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    for (QLineEdit* e : {EditSerialNo, EditClientSN, EditSetupLC, EditeeType, EditEquipment, EditDescription, EditeName,
                         EditeMaker, EditCustomer, EditcName, EditcTel, EditceMail, EditcAddress, EditrName,
                         EditJobTitle})
        e->clear();
    EditASMemo->clear();
    EditrDate->setDate(TMyCode::Now().date());
    // The list is filled only in showEvent(), so it is still empty when Load() runs before the
    // first show; -1 is the index for no selection.
    EditJobType->setCurrentIndex(EditJobType->count() > 0 ? 0 : -1);
    EditMemo->clear();
    ChkFreeFee->setChecked(false);
    m_loading = wasLoading;
}

// Shared by all the request fields, not just the date. Code that fills them must set m_loading
// first, or an untouched request would be saved on Ok.
void TFormAddReception::EditrDateChange()
{
    if (!m_loading) isChange = true;
}

// Runs for the button and for Return in the code field. A picked code replaces the text; with none
// picked, the text already there is kept and looked up all the same, so a typed code works too.
void TFormAddReception::BtnInstallCodeClick()
{
    if (!FormGetCode) FormGetCode = new TFormGetCode(this);
    QString serial;
    const QString code = FormGetCode->GetRixCode2(23, EditInstallCode, serial);
    if (!code.isEmpty()) {
        EditInstallCode->setText(code);
        EditSerialNo->setText(serial);
        EditrName->setFocus();
    } else {
        EditEquipment->setFocus();
    }
    DipInstallInf();
    // Set by hand because EditInstallCode has no change signal connected; without it, Ok would
    // close the dialog without saving the new installation.
    isChange = true;
}

// Opens or closes the installation fields for typing, with a background to match. EditCustomer and
// EditEquipment are not in the list, as they are editable in both modes. EditAccount is listed
// only for its background and is locked again below.
void TFormAddReception::SetEmergencyEditable(bool on)
{
    for (QLineEdit* e : {EditSerialNo, EditClientSN, EditeeType, EditDescription, EditeName, EditeMaker, EditcName,
                         EditcTel, EditAccount, EditceMail, EditcAddress, EditSetupLC}) {
        e->setReadOnly(!on);
        e->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
    }
    // The balance is the books' figure, never typed.
    EditAccount->setReadOnly(true);
    EditASMemo->setReadOnly(!on);
}

// Ticking puts a code proposed for the request's date into the code field, and unticking empties
// it. The proposal is not final: SaveRecepton() replaces it with the code the save returns.
void TFormAddReception::ChkEmergencyReceptClick()
{
    const bool on = ChkEmergencyRecept->isChecked();
    if (on) {
        QString code, error;
        if (My) My->GetCodeString(TMyCode::Code_Installation, QString(), code, EditrDate->date(), &error);
        EditInstallCode->setText(code.trimmed());
    } else {
        EditInstallCode->clear();
    }
    SetEmergencyEditable(on);
}

// Only the required-item message comes from the shared texts; the other two keep the defaults of
// TTexts.
TReceptionData::TTexts TFormAddReception::Texts() const
{
    TReceptionData::TTexts t;
    if (My) t.requiredItem = My->msgs[size_t(TSharedMsg::InRequiredItem)];
    return t;
}

// Gathers the controls, saves them in one call and takes over the returned key and codes. On false
// no control has been changed, so the user can correct the input and try again.
bool TFormAddReception::SaveRecepton()
{
    // Requests are the A/S request cell's to write, whoever opened the dialog.
    if (!My || !My->beAuthorizeWrite(45, true)) return false;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return false;
    TReceptionData::TRequest r;
    // The mode decides between update and insert: anything but edit mode sends -1, which
    // SaveRequest() takes as a new request.
    r.index = isEditMode ? edReceptIndex : -1;
    r.installCode = EditInstallCode->text();
    r.customerCode = LblCustomerCode->text();
    r.itemCode = LblEquipmentCode->text();
    // Not shown in the dialog, only carried from the loaded request through to the save.
    r.maintenanceCode = edMaintenanceCode;
    r.rDate = EditrDate->date();
    r.rName = EditrName->text();
    // currentIndex() is -1 when nothing is selected; this turns it into 0, Rpt_Recept.
    r.status = std::max(0, EditJobType->currentIndex());
    r.jobTitle = EditJobTitle->text();
    r.freeFee = ChkFreeFee->isChecked() ? 1 : 0;
    r.memoRtf = TDMPicture::RichEditRtf(EditMemo);
    TReceptionData::TEmergency em;
    em.on = ChkEmergencyRecept->isChecked();
    // Without the tick these fields merely display a registered installation, so they are not
    // passed on for writing.
    if (em.on) {
        em.customerName = EditCustomer->text();
        em.contactName = EditcName->text();
        em.phone = EditcTel->text();
        em.email = EditceMail->text();
        em.address = EditcAddress->text();
        em.itemName = EditEquipment->text();
        em.category = EditeeType->text();
        em.description = EditDescription->text();
        em.preField = EditeName->text();
        em.maker = EditeMaker->text();
        em.serialNo = EditSerialNo->text();
        em.clientSN = EditClientSN->text();
        em.setupLC = EditSetupLC->text();
        em.installMemoRtf = TDMPicture::RichEditRtf(EditASMemo);
    }
    TReceptionData::TSaved saved;
    bool nothing = false;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = TReceptionData::SaveRequest(*db, r, em, My->curUserID, TMyCode::Now().date(), Texts(), &saved,
                                                &nothing, &error);
    // Override cursors stack, so each set needs its restore. It comes before the result is tested,
    // so no message appears under the wait cursor and the early return cannot skip it.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // A request that names no installation fails without a message; the dialog simply stays
        // open.
        if (!nothing) TMessages::Show(error, TMsgKind::Error, this);
        return false;
    }
    // A new request gets its key only now. Keeping it lets a second Apply update the same row and
    // lets BtnImageClick() find its pictures.
    edReceptIndex = saved.index;
    EditInstallCode->setText(saved.installCode);
    LblCustomerCode->setText(saved.customerCode);
    LblEquipmentCode->setText(saved.itemCode);
    if (em.on) {
        // The request now belongs to a registered installation.
        ChkEmergencyRecept->setChecked(false);
        SetEmergencyEditable(false);
    }
    return true;
}

// Cancel closes without asking. Ok and Apply save when something changed, and only Ok then closes;
// after a failed save the dialog stays open with isChange as it was.
void TFormAddReception::BtnOkClick(QPushButton* sender)
{
    if (sender == BtnCancel) {
        reject();
        return;
    }
    // A ticked emergency box counts as a change in itself, because typing in the installation
    // fields does not set isChange.
    if (!isChange && !ChkEmergencyRecept->isChecked()) {
        if (sender == BtnOk) accept();
        return;
    }
    if (!SaveRecepton()) return;
    // Lets the request list, if it exists, bring the saved row up to date by its key.
    if (FormReception) FormReception->ApplyChangedGrid(QString::number(edReceptIndex));
    isChange = false;
    if (sender == BtnApply) {
        // Without this switch the next Apply would send -1 again and store a second request.
        isEditMode = true;
        BtnImage->setEnabled(true);
        BtnNew->setEnabled(true);
    } else {
        accept();
    }
}

// Turns the open dialog to a new request without closing it. Unsaved input is dropped without a
// question, and the installation code stays in place.
void TFormAddReception::BtnNewClick()
{
    isEditMode = false;
    BtnImage->setEnabled(false);
    BtnNew->setEnabled(false);
    ClearReceptionInfo();
    // The next request's key is taken when it is saved.
    edReceptIndex = -1;
    // The old request's maintenance code must go, or SaveRecepton() would hand it on with the new
    // request.
    edMaintenanceCode.clear();
    isChange = false;
}

void TFormAddReception::BtnImageClick()
{
    // Pictures are looked up by table name and key, so a request that still has -1 has nothing to
    // show.
    if (DM && edReceptIndex >= 0) DM->ViewImage(QStringLiteral("RECEPT"), QString::number(edReceptIndex), nullptr);
}
