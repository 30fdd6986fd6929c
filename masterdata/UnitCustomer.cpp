/*
 * Edits one customer or vendor record in a tabbed dialog, together with the contacts that belong
 * to it. OpenCustomer puts a code in EditCode, InitScreen and FillEdit read the row for that code
 * into the inputs, and SaveData gathers the inputs for SaveCustomer and then loads the screen
 * again. isbeEditMode says whether the code counts as stored: it tells the save if the row is new,
 * opens contact editing and locks the code buttons. Contacts are written and deleted at once by
 * their own buttons, not by SaveData. LbliIndex holds the key of the contact in the inputs, and
 * GridFields, filled when DrawGridStaff draws the list, finds the grid column of a field.
 */
#include "masterdata/UnitCustomer.h"

#include "core/Messages.h"
#include "core/MyCode.h"
#include "core/MyData.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/CustomerData.h"
#include "masterdata/EditorCommon.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

// Null while no editor is registered here; the destructor resets it so that it doesn't outlive the
// form it points at.
TFormCustomer* FormCustomer = nullptr;

namespace {

// Combo values are saved as the displayed text, not as a list index, so refilling a list in
// another order can't change what is stored.
QString ComboText(const QComboBox* c)
{
    return c->currentText();
}

} // namespace

TFormCustomer::TFormCustomer(QWidget* parent)
    : TRecordEditor(parent, QStringLiteral("FormCustomer"), QStringLiteral("Customer"))
{
    // Entry 0 is what EditNameExit shows, so the position matters; the array is handed to
    // ApplyLocalLanguage further down.
    msgs = {QStringLiteral("isBeSameData")};

    TabSheetCustomer = Named(new QWidget, QStringLiteral("TabSheetCustomer"));
    TabSheetStaff = Named(new QWidget, QStringLiteral("TabSheetStaff"));
    TabSheetInstPosition = Named(new QWidget, QStringLiteral("TabSheetInstPosition"));
    PageControl1->addTab(TabSheetCustomer, QStringLiteral("Customer"));
    PageControl1->addTab(TabSheetStaff, QStringLiteral("Contacts"));
    PageControl1->addTab(TabSheetInstPosition, QStringLiteral("설치위치 정보"));
    BuildCompanyPage();
    BuildStaffPage();
    BuildPositionPage();

    // Must follow the Build calls: apart from the tab page, the widgets passed here are created by
    // BuildCompanyPage, and their pointers are copied into this argument at once.
    FinishRecordFrame({QStringLiteral("CUSTOMER"), 0, NormalCustomerCode,       // table, extra fields, code form
                       EditCode, BtnChkDuplicate, BtnSetCustomerCode,          // the code and its buttons
                       TabSheetCustomer, EditName, EditGroup1,                 // the record page and its focus
                       ImageCustomer, GridMore, EditMoreValue, BtnMore});      // picture and extra fields

    connect(BtnNewStaff, &QPushButton::clicked, this, &TFormCustomer::BtnNewStaffClick);
    connect(BtnAppend, &QPushButton::clicked, this, &TFormCustomer::BtnAppendClick);
    connect(BtnSubtract, &QPushButton::clicked, this, &TFormCustomer::BtnSubtractClick);
    connect(LblMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditMemo); });
    connect(LblStaffMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditStaffMemo); });
    connect(LblPosMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditPosMemo); });
    connect(BtnGoLink, &QPushButton::clicked, this, [this] { OpenLink(EditHiperlink->text()); });
    connect(BtnOpenFile, &QPushButton::clicked, this, [this] { ChooseFileInto(EditHiperlink); });
    // Connected after the tabs were added: adding the first tab to a QTabWidget already emits
    // currentChanged, which would run PageControl1Change before the pages have their widgets.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormCustomer::PageControl1Change);
    // editingFinished comes on Enter as well as on loss of focus, so EditNameExit can run more
    // than once for the same name.
    connect(EditName, &QLineEdit::editingFinished, this, &TFormCustomer::EditNameExit);
    // The contact the user picks in the list is the one the inputs show.
    connect(GridStaff, &TStringGrid::Click, this, [this] { FillStaffEdit(GridStaff->Row()); });

    // Lets eventFilter see the mouse release on the contact picture, which opens the viewer.
    ImageCustomerStaff->installEventFilter(this);

    // Both helpers work on the finished form, so they come after all widgets exist. Without them
    // the captions given at creation simply stay.
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this);
    // The state of a blank customer form; OpenCustomer sets both flags again for the record it
    // opens.
    isbeEditMode = false;
    isCustomer = true;
}

TFormCustomer::~TFormCustomer()
{
    // The comparison matters when another editor is registered: destroying this one must not clear
    // the pointer to that one.
    if (FormCustomer == this) FormCustomer = nullptr;
}

// Creates the widgets first and lays them out afterwards. Qt's default tab order follows creation
// order, so moving a line in the first half also changes where the Tab key goes next.
void TFormCustomer::BuildCompanyPage()
{
    QWidget* p = TabSheetCustomer;
    LblCode = NewEditorLabel(p, "LblCode", QStringLiteral("Code"));
    EditCode = NewEditorEdit(p, "EditCode");
    BtnChkDuplicate = NewEditorButton(p, "BtnChkDuplicate", QStringLiteral("Check"));
    BtnSetCustomerCode = NewEditorButton(p, "BtnSetCustomerCode", QStringLiteral("Code rule"));
    LblGroup1 = NewEditorLabel(p, "LblGroup1", QStringLiteral("Group 1"));
    EditGroup1 = NewEditorCombo(p, "EditGroup1");
    LblGroup2 = NewEditorLabel(p, "LblGroup2", QStringLiteral("Group 2"));
    EditGroup2 = NewEditorCombo(p, "EditGroup2");
    LblName = NewEditorLabel(p, "LblName", QStringLiteral("Name"));
    EditName = NewEditorEdit(p, "EditName");
    LblCEO = NewEditorLabel(p, "LblCEO", QStringLiteral("CEO"));
    EditCEO = NewEditorEdit(p, "EditCEO");
    LblBusinessNo = NewEditorLabel(p, "LblBusinessNo", QStringLiteral("Business no."));
    EditBusinessNo = NewEditorEdit(p, "EditBusinessNo");
    LblSubBusinessNo = NewEditorLabel(p, "LblSubBusinessNo", QStringLiteral("Sub business no."));
    EditSubBusinessNo = NewEditorEdit(p, "EditSubBusinessNo");
    LblBusinessType = NewEditorLabel(p, "LblBusinessType", QStringLiteral("Business type"));
    EditBusinessType = NewEditorEdit(p, "EditBusinessType");
    LblBusinessItem = NewEditorLabel(p, "LblBusinessItem", QStringLiteral("Business item"));
    EditBusinessItem = NewEditorEdit(p, "EditBusinessItem");
    LblPhone = NewEditorLabel(p, "LblPhone", QStringLiteral("Phone"));
    EditPhone = NewEditorEdit(p, "EditPhone");
    LblFax = NewEditorLabel(p, "LblFax", QStringLiteral("Fax"));
    EditFax = NewEditorEdit(p, "EditFax");
    LblMobile = NewEditorLabel(p, "LblMobile", QStringLiteral("Mobile"));
    EditMobile = NewEditorEdit(p, "EditMobile");
    LblE_Mail = NewEditorLabel(p, "LblE_Mail", QStringLiteral("E-mail"));
    EditE_Mail = NewEditorEdit(p, "EditE_Mail");
    LblAddress = NewEditorLabel(p, "LblAddress", QStringLiteral("Address"));
    EditAddress = NewEditorEdit(p, "EditAddress");
    LblHiperlink = NewEditorLabel(p, "LblHiperlink", QStringLiteral("Link"));
    EditHiperlink = NewEditorEdit(p, "EditHiperlink");
    BtnGoLink = NewEditorButton(p, "BtnGoLink", QStringLiteral("GO"));
    BtnOpenFile = NewEditorButton(p, "BtnOpenFile", QStringLiteral("..."));
    LblKeyword = NewEditorLabel(p, "LblKeyword", QStringLiteral("Keyword"));
    EditKeyword = NewEditorEdit(p, "EditKeyword");
    LblMemo = NewMemoLabel(p, "LblMemo");
    EditMemo = NewMemo(p, "EditMemo");
    ImageCustomer = NewRecordImage(p, "ImageCustomer");
    NewExtraFieldControls(p, GridMore, EditMoreValue, BtnMore);

    auto* g = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call moves one line down. Rows laid out by hand, such
    // as the code and link lines with their buttons, have to advance row themselves or the next
    // pair would land on top of them.
    auto add = [&](QWidget* label, QWidget* edit, int span = 1) {
        g->addWidget(label, row, 0);
        g->addWidget(edit, row, 1, 1, span);
        ++row;
    };
    auto* codeLine = new QHBoxLayout;
    codeLine->addWidget(EditCode, 1);
    codeLine->addWidget(BtnChkDuplicate);
    codeLine->addWidget(BtnSetCustomerCode);
    g->addWidget(LblCode, row, 0);
    g->addLayout(codeLine, row, 1);
    ++row;
    add(LblGroup1, EditGroup1);
    add(LblGroup2, EditGroup2);
    add(LblName, EditName);
    add(LblCEO, EditCEO);
    add(LblBusinessNo, EditBusinessNo);
    add(LblSubBusinessNo, EditSubBusinessNo);
    add(LblBusinessType, EditBusinessType);
    add(LblBusinessItem, EditBusinessItem);
    add(LblPhone, EditPhone);
    add(LblFax, EditFax);
    add(LblMobile, EditMobile);
    add(LblE_Mail, EditE_Mail);
    add(LblAddress, EditAddress);
    auto* linkLine = new QHBoxLayout;
    linkLine->addWidget(EditHiperlink, 1);
    linkLine->addWidget(BtnOpenFile);
    linkLine->addWidget(BtnGoLink);
    g->addWidget(LblHiperlink, row, 0);
    g->addLayout(linkLine, row, 1);
    ++row;
    add(LblKeyword, EditKeyword);
    g->addWidget(LblMemo, row, 0, Qt::AlignTop);
    g->addWidget(EditMemo, row, 1);
    // row was not advanced after the memo, so it is still the memo's line and the memo takes the
    // spare height.
    g->setRowStretch(row, 1);

    auto* page = new QHBoxLayout(p);
    page->addLayout(g, 3);
    page->addLayout(NewPictureColumn(ImageCustomer, GridMore, BtnMore), 2);
}

// Besides the visible inputs this page holds two pieces of state in widgets, LbliIndex and
// ChkStaffChange, which the contact methods read back when saving.
void TFormCustomer::BuildStaffPage()
{
    QWidget* p = TabSheetStaff;
    LblStaffName = NewEditorLabel(p, "LblStaffName", QStringLiteral("Name"));
    EditStaffName = NewEditorEdit(p, "EditStaffName");
    LblStaffJobPosition = NewEditorLabel(p, "LblStaffJobPosition", QStringLiteral("Position"));
    EditStaffJobPosition = NewEditorCombo(p, "EditStaffJobPosition");
    LblStaffPartName = NewEditorLabel(p, "LblStaffPartName", QStringLiteral("Department"));
    EditStaffPartName = NewEditorEdit(p, "EditStaffPartName");
    LblStaffPhone = NewEditorLabel(p, "LblStaffPhone", QStringLiteral("Phone"));
    EditStaffPhone = NewEditorEdit(p, "EditStaffPhone");
    LblStaffFax = NewEditorLabel(p, "LblStaffFax", QStringLiteral("Fax"));
    EditStaffFAx = NewEditorEdit(p, "EditStaffFAx");
    LblStaffMobile = NewEditorLabel(p, "LblStaffMobile", QStringLiteral("Mobile"));
    EditStaffMobile = NewEditorEdit(p, "EditStaffMobile");
    LblStaffEMail = NewEditorLabel(p, "LblStaffEMail", QStringLiteral("E-mail"));
    EditStaffEMail = NewEditorEdit(p, "EditStaffEMail");
    LblStaffKeyword = NewEditorLabel(p, "LblStaffKeyword", QStringLiteral("Keyword"));
    EditStaffKeyword = NewEditorEdit(p, "EditStaffKeyword");
    LblStaffMemo = NewMemoLabel(p, "LblStaffMemo");
    EditStaffMemo = NewMemo(p, "EditStaffMemo");
    EditStaffMemo->setMaximumHeight(90);
    // A hidden label used as storage: its text is the key of the contact in the inputs, or -1 for
    // one not stored yet. BtnAppendClick and eventFilter turn it back into a number, so only a
    // number may be written to it.
    LbliIndex = NewEditorLabel(p, "LbliIndex", QStringLiteral("-1"));
    LbliIndex->hide();
    // FillStaffEdit shows this box only while a stored contact is in the inputs; its tick becomes
    // the change argument of SaveStaff.
    ChkStaffChange = Named(new QCheckBox(QStringLiteral("Change"), p), QStringLiteral("ChkStaffChange"));
    ChkStaffChange->hide();
    ImageCustomerStaff = NewRecordImage(p, "ImageCustomerStaff");
    GridStaff = Named(new TStringGrid(p), QStringLiteral("GridStaff"));
    // Added to the options already set, so the grid's defaults stay. Selecting whole rows fits the
    // handlers, which use only the current row and never the current column.
    GridStaff->SetOptions(GridStaff->Options() | goRowSelect);
    BtnNewStaff = NewEditorButton(p, "BtnNewStaff", QStringLiteral("New"));
    BtnAppend = NewEditorButton(p, "BtnAppend", QStringLiteral("Add/Change"));
    BtnSubtract = NewEditorButton(p, "BtnSubtract", QStringLiteral("Remove"));

    auto* g = new QGridLayout;
    int row = 0;
    auto add = [&](QWidget* label, QWidget* edit) {
        g->addWidget(label, row, 0);
        g->addWidget(edit, row, 1);
        ++row;
    };
    add(LblStaffName, EditStaffName);
    add(LblStaffJobPosition, EditStaffJobPosition);
    add(LblStaffPartName, EditStaffPartName);
    add(LblStaffPhone, EditStaffPhone);
    add(LblStaffFax, EditStaffFAx);
    add(LblStaffMobile, EditStaffMobile);
    add(LblStaffEMail, EditStaffEMail);
    add(LblStaffKeyword, EditStaffKeyword);
    g->addWidget(LblStaffMemo, row, 0, Qt::AlignTop);
    g->addWidget(EditStaffMemo, row, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ChkStaffChange);
    buttons->addWidget(LbliIndex);
    buttons->addStretch(1);
    buttons->addWidget(BtnNewStaff);
    buttons->addWidget(BtnAppend);
    buttons->addWidget(BtnSubtract);

    auto* top = new QHBoxLayout;
    top->addLayout(g, 3);
    top->addWidget(ImageCustomerStaff, 1);
    auto* page = new QVBoxLayout(p);
    page->addLayout(top);
    page->addLayout(buttons);
    page->addWidget(GridStaff, 2);
}

void TFormCustomer::BuildPositionPage()
{
    QWidget* p = TabSheetInstPosition;
    LblPosGroup1 = NewEditorLabel(p, "LblPosGroup1", QStringLiteral("Name"));
    ComboBox1 = NewEditorCombo(p, "ComboBox1");
    Edit2 = NewEditorEdit(p, "Edit2");
    Edit1 = NewEditorEdit(p, "Edit1");
    Edit7 = NewEditorEdit(p, "Edit7");
    LblPosMemo = NewMemoLabel(p, "LblPosMemo");
    EditPosMemo = NewMemo(p, "EditPosMemo");
    StringGrid1 = Named(new TStringGrid(p), QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(4);
    BitBtn3 = NewEditorButton(p, "BitBtn3", QStringLiteral("Add/Change"));
    BitBtn4 = NewEditorButton(p, "BitBtn4", QStringLiteral("Remove"));
    CheckBox1 = Named(new QCheckBox(QStringLiteral("Change"), p), QStringLiteral("CheckBox1"));
    // Installation positions are kept nowhere yet: only their memo works.
    BitBtn3->setEnabled(false);
    BitBtn4->setEnabled(false);
    CheckBox1->setEnabled(false);

    auto* g = new QGridLayout;
    g->addWidget(LblPosGroup1, 0, 0);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(Edit1, 2, 1);
    g->addWidget(Edit7, 3, 1);
    g->addWidget(LblPosMemo, 4, 0, Qt::AlignTop);
    g->addWidget(EditPosMemo, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    auto* page = new QVBoxLayout(p);
    page->addLayout(g);
    page->addLayout(buttons);
    page->addWidget(StringGrid1, 1);
}

// Customers and vendors share the CUSTOMER table but take their codes by different rules.
// isCustomer therefore has to be right before a code is made.
int TFormCustomer::CodeRule() const
{
    return isCustomer ? TMyCode::Code_Customer : TMyCode::Code_Vendor;
}

// Opens the record with the given code, or a blank new one when the code is empty. The steps
// depend on each other: the kind is set before a code can be made, and EditCode is filled before
// InitScreen, which derives the mode and the row to read from it.
void TFormCustomer::OpenCustomer(const QString& callForm, const QString& code, bool customerKind, QWidget* page)
{
    CallForm = callForm;
    isCustomer = customerKind;
    InputType = 0;
    // indexOf gives -1 for a widget that is not one of the tabs, so a null or foreign page leaves
    // the current tab in front.
    if (page && PageControl1->indexOf(page) >= 0) {
        // Without the blocker, switching to the contacts tab would run PageControl1Change and read
        // the list for the code still in EditCode from before. Since that handler is held back,
        // the page buttons are updated by hand below.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(page);
    }
    UpdatePageButtons();
    EditCode->setText(code);
    InitScreen();
    // The list is read here only if its tab is already in front; otherwise PageControl1Change
    // reads it when the user goes there.
    if (PageControl1->currentWidget() == TabSheetStaff) {
        FillJobPositions();
        DrawGridStaff();
    }
    // Has to come after InitScreen. A code made earlier would no longer be blank when the mode is
    // derived, and a new record would be treated as a stored one.
    NewCodeIfBlank();
    m_loaded = true;
}

// Sets the mode and refreshes lists, inputs and code buttons from the text in EditCode. Any code
// that is not blank counts as stored, without asking the database: "A1" gives edit mode, while ""
// or two spaces give a new record.
void TFormCustomer::InitScreen()
{
    isbeEditMode = !EditCode->text().trimmed().isEmpty();
    if (My) {
        QString e;
        // The choices come from the groups already used in CUSTOMER, with empty ones left out. A
        // group typed by hand is therefore offered once its record is saved and SaveData comes
        // back through here.
        RefillKeepingText(EditGroup1, [&] {
            My->FillComboBox(EditGroup1, QStringLiteral("CUSTOMER"), QStringLiteral("GROUP1"), QString(),
                             QStringLiteral("GROUP1 <> ''"), &e);
        });
        RefillKeepingText(EditGroup2, [&] {
            My->FillComboBox(EditGroup2, QStringLiteral("CUSTOMER"), QStringLiteral("GROUP2"), QString(),
                             QStringLiteral("GROUP2 <> ''"), &e);
        });
    }
    FillEdit();
    // The code can be checked or made by rule only while the record is new; after that it is the
    // key the row is stored under.
    BtnChkDuplicate->setEnabled(!isbeEditMode);
    BtnSetCustomerCode->setEnabled(!isbeEditMode);
}

// Leaves EditCode alone, because FillEdit calls this when no row was read for that code and the
// code must survive.
void TFormCustomer::ClearEdit()
{
    for (QLineEdit* e : {EditName, EditCEO, EditBusinessNo, EditSubBusinessNo, EditBusinessType, EditBusinessItem,
                         EditPhone, EditFax, EditMobile, EditE_Mail, EditAddress, EditHiperlink, EditKeyword})
        e->clear();
    EditGroup1->setCurrentText(QString());
    EditGroup2->setCurrentText(QString());
    EditMemo->clear();
    ClearStoredParts();
}

// Shows the row stored under the typed code. If none can be read the inputs are emptied, so values
// of the previous record never stay beside another code. The extra fields are refreshed in both
// cases.
void TFormCustomer::FillEdit()
{
    TCustomerRecord rec;
    if (!ReadTypedRow(rec, LoadCustomer)) {
        ClearEdit();
    } else {
        EditGroup1->setCurrentText(rec.group1);
        EditGroup2->setCurrentText(rec.group2);
        EditName->setText(rec.name);
        EditCEO->setText(rec.ceo);
        EditBusinessNo->setText(rec.businessNo);
        EditSubBusinessNo->setText(rec.subBusinessNo);
        EditBusinessType->setText(rec.businessType);
        EditBusinessItem->setText(rec.businessItem);
        EditPhone->setText(rec.phone);
        EditFax->setText(rec.fax);
        EditMobile->setText(rec.mobile);
        EditE_Mail->setText(rec.eMail);
        EditAddress->setText(rec.address);
        EditHiperlink->setText(rec.hiperlink);
        EditKeyword->setText(rec.keyword);
        EditMemo->setPlainText(rec.memo);
        ShowStoredRow(rec.code, rec.name);
    }
    ShowExtraFields(TypedCode());
}

// Unlike PageControl1Change this also reads the record again, so anything typed on the company
// page and not saved is replaced by the stored values.
void TFormCustomer::DrawActivePage()
{
    FillEdit();
    if (PageControl1->currentWidget() == TabSheetStaff) {
        FillJobPositions();
        DrawGridStaff();
    }
}

// The choices are the positions already used by contacts, so this is called again after a contact
// is saved or deleted.
void TFormCustomer::FillJobPositions()
{
    if (!My) return;
    QString e;
    RefillKeepingText(EditStaffJobPosition, [&] {
        My->FillComboBox(EditStaffJobPosition, QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("JOBPOSITION"),
                         QString(), QStringLiteral("JOBPOSITION <> ''"), &e);
    });
}

// Reads the contacts of the customer and then shows the current one in the inputs. When the query
// fails the method returns before drawing, and the old list and inputs stay as they were. The code
// is normalized first so that it is looked up in its standard form.
void TFormCustomer::DrawGridStaff()
{
    if (!My) return;
    QSqlQuery q;
    QString e;
    if (!SelectStaff(q, NormalCustomerCode(EditCode->text()), &e)) {
        ShowEditorFail(TEditorFail::Database, e, this);
        return;
    }
    DrawRecordRows(this, GridStaff, GridFields, q, {QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("CUSTOMER")});
    FillStaffEdit(GridStaff->Row());
}

// Key of the contact in the current grid row, or -1 if there is none: no IINDEX column, a heading
// row, a row past the end, or a cell that is not a number. With one heading row and two contacts
// RowCount is 3, so rows 1 and 2 are accepted while 0 and 3 give -1.
int TFormCustomer::StaffGridIndex() const
{
    const int col = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("IINDEX"));
    const int row = GridStaff->Row();
    if (col < 0 || row < GridStaff->FixedRows() || row >= GridStaff->RowCount()) return -1;
    bool ok = false;
    const int key = GridStaff->Cells(col, row).trimmed().toInt(&ok);
    return ok ? key : -1;
}

// Copies a grid row into the inputs. A row outside the data, or a field without a column, reads as
// empty text, so an empty list leaves blank inputs with key -1, the same state as a new contact.
void TFormCustomer::FillStaffEdit(int aRow)
{
    auto cell = [&](const char* field) {
        const int col = TMyGridConf::GetSeqColOfGrid(GridFields, QString::fromLatin1(field));
        if (col < 0 || aRow < GridStaff->FixedRows() || aRow >= GridStaff->RowCount()) return QString();
        return GridStaff->Cells(col, aRow);
    };
    bool ok = false;
    int index = cell("IINDEX").trimmed().toInt(&ok);
    // A failed toInt returns 0, which the tests for index >= 0 below would take for a real key.
    if (!ok) index = -1;
    LbliIndex->setText(QString::number(index));
    EditStaffName->setText(cell("STAFFNAME"));
    EditStaffJobPosition->setCurrentText(cell("JOBPOSITION"));
    EditStaffPartName->setText(cell("PARTNAME"));
    EditStaffPhone->setText(cell("PHONE"));
    EditStaffFAx->setText(cell("FAX"));
    EditStaffMobile->setText(cell("MOBILE"));
    EditStaffEMail->setText(cell("E_MAIL"));
    EditStaffKeyword->setText(cell("KEYWORD"));
    EditStaffMemo->setPlainText(cell("MEMO"));
    ChkStaffChange->setVisible(index >= 0);
    // Cleared for each row shown, so a tick made for one contact doesn't carry over to the next.
    ChkStaffChange->setChecked(false);
    // Pictures are looked up by the contact's key, so without a key the picture is emptied;
    // otherwise the one of the previous contact would stay beside blank inputs.
    if (index >= 0 && DM) {
        QString e;
        DM->LoadBasicImage(ImageCustomerStaff, QStringLiteral("CUSTOMERSTAFF"), QString::number(index), &e);
    } else {
        ImageCustomerStaff->ClearPicture();
        ImageCustomerStaff->SetTag(-1);
    }
}

// Saves the company page and the extra fields; contacts are not part of it. A refused save leaves
// before the mode is changed, so a new record stays new and can be saved again after a correction.
bool TFormCustomer::SaveData()
{
    // Closes a value still being typed before anything is collected, because the save is given
    // GridMore and not this edit.
    if (EditMoreValue->isVisible()) EditMoreValueExit();
    TCustomerSave in;
    // A reference, not a copy: filling r fills the request that SaveCustomer receives.
    TCustomerRecord& r = in.rec;
    r.code = EditCode->text();
    r.group1 = ComboText(EditGroup1);
    r.group2 = ComboText(EditGroup2);
    r.name = EditName->text();
    r.ceo = EditCEO->text();
    r.businessNo = EditBusinessNo->text();
    r.subBusinessNo = EditSubBusinessNo->text();
    r.businessType = EditBusinessType->text();
    r.businessItem = EditBusinessItem->text();
    r.phone = EditPhone->text();
    r.fax = EditFax->text();
    r.mobile = EditMobile->text();
    r.eMail = EditE_Mail->text();
    r.address = EditAddress->text();
    r.hiperlink = EditHiperlink->text();
    r.keyword = EditKeyword->text();
    r.memo = EditMemo->toPlainText();
    in.isCustomer = isCustomer;
    // Tells the save whether a row is to be added or an existing one changed.
    in.newRow = !isbeEditMode;
    in.picture = ImageCustomer;
    in.gridMore = GridMore;
    TEditorFail fail = TEditorFail::None;
    QString e;
    if (!SaveCustomer(in, &fail, &e)) return RefuseSave(fail, e);
    // Takes back the code the record holds after the save. It must be in EditCode before
    // InitScreen, which reads the row by that text.
    EditCode->setText(in.rec.code);
    // The list is told of the changed row only if the editor was opened from the browser form and
    // a callback has been set.
    if (CallForm == BrowserFormName() && ApplyChangedGrid) ApplyChangedGrid(in.rec.code);
    isbeEditMode = true;
    InputType = 0;
    // Reads everything back, so the screen shows what was stored, the group lists include a newly
    // typed group and the code buttons are locked.
    InitScreen();
    return true;
}

// A copy starts on the company page, the one with the save buttons. The tab signal is blocked
// during the switch, so the buttons are updated here by hand.
void TFormCustomer::asCopy(const QString& Code)
{
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheetCustomer);
    }
    UpdatePageButtons();
    OpenCopy(Code);
}

// Empties the inputs and sets the key to -1, so that the next Add/Change stores a new contact. The
// grid keeps its current row, and Remove still refers to that row, not to the inputs.
void TFormCustomer::BtnNewStaffClick()
{
    for (QLineEdit* e : {EditStaffName, EditStaffPartName, EditStaffPhone, EditStaffFAx, EditStaffMobile,
                         EditStaffEMail, EditStaffKeyword})
        e->clear();
    EditStaffJobPosition->setCurrentText(QString());
    EditStaffMemo->clear();
    LbliIndex->setText(QStringLiteral("-1"));
    ChkStaffChange->hide();
    ChkStaffChange->setChecked(false);
    ImageCustomerStaff->ClearPicture();
    ImageCustomerStaff->SetTag(-1);
    EditStaffName->setFocus();
}

// Stores the contact in the inputs, then reloads the list and returns to the same contact. If the
// save fails the inputs are left untouched for another try.
void TFormCustomer::BtnAppendClick()
{
    // Contacts belong to a stored customer.
    if (!isbeEditMode) {
        ShowEditorFail(TEditorFail::NotStored, QString(), this);
        return;
    }
    TStaffRecord rec;
    bool ok = false;
    rec.iIndex = LbliIndex->text().toInt(&ok);
    if (!ok) rec.iIndex = -1;
    rec.customerCode = EditCode->text();
    rec.partName = EditStaffPartName->text();
    rec.name = EditStaffName->text();
    rec.jobPosition = ComboText(EditStaffJobPosition);
    rec.phone = EditStaffPhone->text();
    rec.fax = EditStaffFAx->text();
    rec.mobile = EditStaffMobile->text();
    rec.eMail = EditStaffEMail->text();
    rec.keyword = EditStaffKeyword->text();
    rec.memo = EditStaffMemo->toPlainText();
    // A hidden box counts as not ticked, so a change is asked for only when the user could see the
    // choice.
    const bool change = ChkStaffChange->isVisible() && ChkStaffChange->isChecked();
    TEditorFail fail = TEditorFail::None;
    QString e;
    if (!SaveStaff(rec, change, ImageCustomerStaff, &fail, &e)) {
        ShowEditorFail(fail, e, this);
        return;
    }
    // For a new contact the label still held -1; the key found in rec after the save replaces it
    // and also serves to find the row in the redrawn grid.
    LbliIndex->setText(QString::number(rec.iIndex));
    FillJobPositions();
    DrawGridStaff();
    TMyGrid::GridLocateValue(GridStaff, TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("IINDEX")),
                             QString::number(rec.iIndex));
    // DrawGridStaff has already filled the inputs from whichever row was current after the redraw.
    // They are filled again here because the current row may have moved to the saved contact.
    FillStaffEdit(GridStaff->Row());
}

// Checks the right to delete first and asks the user second, then takes the contact from the
// current grid row rather than from LbliIndex. With no contact in that row nothing happens.
void TFormCustomer::BtnSubtractClick()
{
    if (!My || !My->beAuthorizeDelete(TMasterRights::RemoveRows, true)) return;
    if (!TMessages::AskYesNo(My->msgs[TSharedMsg::AskDelete], this)) return;
    const int index = StaffGridIndex();
    if (index < 0) return;
    QString e;
    if (!DeleteStaff(EditCode->text(), index, &e)) {
        ShowEditorFail(TEditorFail::Database, e, this);
        return;
    }
    // The row leaves the grid only after the database has deleted it, so a failure keeps the list
    // unchanged. The inputs then follow the row that is now current.
    TMyGrid::GridDeleteRow(GridStaff, -1);
    FillJobPositions();
    FillStaffEdit(GridStaff->Row());
}

// Tells the user when a new record gets a name already in use; it does not stop the save. Stored
// records are skipped, since they would find their own name.
void TFormCustomer::EditNameExit()
{
    if (isbeEditMode || !My) return;
    const QString name = EditName->text();
    if (name.trimmed().isEmpty()) return;
    QString e;
    if (CustomerNameExists(name, &e)) TMessages::Show(msgs[0], TMsgKind::Information, this);
}

// The record buttons belong to the company page alone, because contacts are saved by the buttons
// on their own page.
void TFormCustomer::UpdatePageButtons()
{
    const bool company = PageControl1->currentWidget() == TabSheetCustomer;
    BtnNewCode->setVisible(company);
    BtnSaveClose->setVisible(company);
    BtnSave->setVisible(company);
}

void TFormCustomer::PageControl1Change()
{
    UpdatePageButtons();
    // Changing the page keeps what was typed on the company page: only the
    // contact list is read again.
    if (PageControl1->currentWidget() == TabSheetStaff) {
        FillJobPositions();
        DrawGridStaff();
    }
}

// Replaces the built-in captions with those kept for the database fields, which needs an open
// connection. One field may serve several labels, as STAFFNAME does for the contact name and the
// position name.
void TFormCustomer::ApplyLabels()
{
    if (!My || !My->DBTov) return;
    QString e;
    My->SetCommonLabelCaption(this, &e);
    My->SetDispFieldLabel({{QStringLiteral("CUSTOMERCODE"), LblCode},
                           {QStringLiteral("GROUP1"), LblGroup1},
                           {QStringLiteral("GROUP2"), LblGroup2},
                           {QStringLiteral("COMPNAME"), LblName},
                           {QStringLiteral("BUSINESSNO"), LblBusinessNo},
                           {QStringLiteral("CEO"), LblCEO},
                           {QStringLiteral("SUBBUSINESSNO"), LblSubBusinessNo},
                           {QStringLiteral("BUSINESSTYPE"), LblBusinessType},
                           {QStringLiteral("BUSINESSITEM"), LblBusinessItem},
                           {QStringLiteral("PHONE"), LblPhone},
                           {QStringLiteral("FAX"), LblFax},
                           {QStringLiteral("MOBILE"), LblMobile},
                           {QStringLiteral("E_MAIL"), LblE_Mail},
                           {QStringLiteral("ADDRESS"), LblAddress},
                           {QStringLiteral("HIPERLINK"), LblHiperlink},
                           {QStringLiteral("KEYWORD"), LblKeyword},
                           {QStringLiteral("MEMO"), LblMemo},
                           {QStringLiteral("STAFFNAME"), LblStaffName},
                           {QStringLiteral("STAFFNAME"), LblPosGroup1},
                           {QStringLiteral("JOBPOSITION"), LblStaffJobPosition},
                           {QStringLiteral("PARTNAME"), LblStaffPartName},
                           {QStringLiteral("CUSTOMER"), TabSheetCustomer},
                           {QStringLiteral("CUSTOMERSTAFF"), TabSheetStaff}},
                          {QStringLiteral("TABLENAME"), QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMERSTAFF"),
                           QStringLiteral("CUSTOMERITEM")},
                          &e);
    // These fields occur on both the company and the contact page but are listed above only for
    // the company labels. Copying has to come last, or the contact page would keep the old
    // captions.
    LblStaffKeyword->setText(LblKeyword->text());
    LblStaffPhone->setText(LblPhone->text());
    LblStaffEMail->setText(LblE_Mail->text());
    LblStaffFax->setText(LblFax->text());
    LblStaffMobile->setText(LblMobile->text());
    LblStaffMemo->setText(LblMemo->text());
    LblPosMemo->setText(LblMemo->text());
}

void TFormCustomer::FormShow()
{
    ApplyLabels();
    UpdatePageButtons();
    ShowLoadedRecord();
}

// A mouse release on either picture is handled here and goes no further, even when DM is null and
// nothing can be shown. Other events go on to the base class.
bool TFormCustomer::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ImageCustomer || watched == ImageCustomerStaff) && event->type() == QEvent::MouseButtonRelease) {
        if (!DM) return true;
        if (watched == ImageCustomer) {
            ViewRecordImage();
        } else {
            const QString index = LbliIndex->text();
            // A contact picture is looked up by the contact's key, so one with key -1 has to be
            // stored before its picture can be opened.
            if (index.toInt() < 0) ShowEditorFail(TEditorFail::NotStored, QString(), this);
            else DM->ViewImage(QStringLiteral("CUSTOMERSTAFF"), index, ImageCustomerStaff);
        }
        return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}
