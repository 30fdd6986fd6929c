#include "masterdata/UnitCustomer.h"

#include "core/Prompts.h"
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

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TFormCustomer* FormCustomer = nullptr;

namespace {

QString ComboText(const QComboBox* c)
{
    return c->currentText();
}

} // namespace

TFormCustomer::TFormCustomer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCustomer"));
    setWindowTitle(QStringLiteral("Customer"));
    resize(820, 620);
    if (QApplication::instance()) setFont(QApplication::font("QMenu"));
    msgs = {QStringLiteral("isBeSameData")};

    TEditorFrame frame = BeginEditorFrame(this);
    PanelTop = frame.panelTop;
    PageControl1 = frame.pages;
    TabSheetCustomer = Named(new QWidget, QStringLiteral("TabSheetCustomer"));
    TabSheetStaff = Named(new QWidget, QStringLiteral("TabSheetStaff"));
    TabSheetInstPosition = Named(new QWidget, QStringLiteral("TabSheetInstPosition"));
    PageControl1->addTab(TabSheetCustomer, QStringLiteral("Customer"));
    PageControl1->addTab(TabSheetStaff, QStringLiteral("Contacts"));
    PageControl1->addTab(TabSheetInstPosition, QStringLiteral("설치위치 정보"));
    BuildCompanyPage();
    BuildStaffPage();
    BuildPositionPage();

    FinishEditorFrame(this, frame, [this] { return SaveData(); });
    BtnHelp = frame.help;
    BtnCharMap = frame.charMap;
    BtnNewCode = frame.newCode;
    BtnSave = frame.save;
    BtnSaveClose = frame.saveClose;
    BtnClose = frame.close;

    connect(BtnNewCode, &QPushButton::clicked, this, &TFormCustomer::NewCode);
    connect(BtnSetCustomerCode, &QPushButton::clicked, this, &TFormCustomer::SetCustomerCode);
    connect(BtnChkDuplicate, &QPushButton::clicked, this, &TFormCustomer::CheckDuplicate);
    connect(BtnNewStaff, &QPushButton::clicked, this, &TFormCustomer::BtnNewStaffClick);
    connect(BtnAppend, &QPushButton::clicked, this, &TFormCustomer::BtnAppendClick);
    connect(BtnSubtract, &QPushButton::clicked, this, &TFormCustomer::BtnSubtractClick);
    connect(LblMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditMemo); });
    connect(LblStaffMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditStaffMemo); });
    connect(LblPosMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditPosMemo); });
    m_extra = new TExtraFieldCells(this, GridMore, EditMoreValue, BtnMore, 0, [this] {
        return isbeEditMode ? NormalCustomerCode(EditCode->text()) : QString();
    });
    connect(BtnGoLink, &QPushButton::clicked, this, &TFormCustomer::BtnGoLinkClick);
    connect(BtnOpenFile, &QPushButton::clicked, this, &TFormCustomer::BtnOpenFileClick);
    connect(BtnHelp, &QPushButton::clicked, this, &TFormCustomer::BtnHelpClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormCustomer::PageControl1Change);
    connect(EditName, &QLineEdit::editingFinished, this, &TFormCustomer::EditNameExit);
    // The contact the user picks in the list is the one the inputs show.
    connect(GridStaff, &TStringGrid::Click, this, [this] { FillStaffEdit(GridStaff->Row()); });

    // Enter moves on, Shift+Enter back, Enter in the code checks it.
    for (QWidget* w : findChildren<QWidget*>()) {
        // The extra-field value list answers its own keys.
        if (w != EditMoreValue && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
            w->installEventFilter(this);
    }
    ImageCustomer->installEventFilter(this);
    ImageCustomerStaff->installEventFilter(this);

    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this);
    isbeEditMode = false;
    isCustomer = true;
}

TFormCustomer::~TFormCustomer()
{
    if (FormCustomer == this) FormCustomer = nullptr;
}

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
    GridMore = Named(new TStringGrid(p), QStringLiteral("GridMore"));
    GridMore->SetColCount(4);
    GridMore->SetRowCount(1);
    GridMore->SetFixedRows(0);
    GridMore->SetFixedCols(0);
    GridMore->SetOptions(GridMore->Options() | goEditing);
    GridMore->horizontalHeader()->setStretchLastSection(true);
    EditMoreValue = NewEditorCombo(p, "EditMoreValue");
    EditMoreValue->hide();
    BtnMore = NewEditorButton(p, "BtnMore", QStringLiteral("More..."));

    auto* g = new QGridLayout;
    int row = 0;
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
    g->setRowStretch(row, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(ImageCustomer, 2);
    right->addWidget(GridMore, 2);
    right->addWidget(BtnMore, 0, Qt::AlignRight);

    auto* page = new QHBoxLayout(p);
    page->addLayout(g, 3);
    page->addLayout(right, 2);
}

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
    LbliIndex = NewEditorLabel(p, "LbliIndex", QStringLiteral("-1"));
    LbliIndex->hide();
    ChkStaffChange = Named(new QCheckBox(QStringLiteral("Change"), p), QStringLiteral("ChkStaffChange"));
    ChkStaffChange->hide();
    ImageCustomerStaff = NewRecordImage(p, "ImageCustomerStaff");
    GridStaff = Named(new TStringGrid(p), QStringLiteral("GridStaff"));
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

int TFormCustomer::CodeRule() const
{
    return isCustomer ? TMyCode::Code_Customer : TMyCode::Code_Vendor;
}

void TFormCustomer::OpenCustomer(const QString& callForm, const QString& code, bool customerKind, QWidget* page)
{
    CallForm = callForm;
    isCustomer = customerKind;
    InputType = 0;
    if (page && PageControl1->indexOf(page) >= 0) {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(page);
    }
    UpdatePageButtons();
    EditCode->setText(code);
    InitScreen();
    if (PageControl1->currentWidget() == TabSheetStaff) {
        FillJobPositions();
        DrawGridStaff();
    }
    // A new row gets the next code of its rule; a typed code that names no row stays.
    if (PageControl1->currentWidget() == TabSheetCustomer && !isbeEditMode && EditCode->text().trimmed().isEmpty())
        NewCode();
    m_loaded = true;
}

void TFormCustomer::InitScreen()
{
    isbeEditMode = !EditCode->text().trimmed().isEmpty();
    if (My) {
        QString e;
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
    BtnChkDuplicate->setEnabled(!isbeEditMode);
    BtnSetCustomerCode->setEnabled(!isbeEditMode);
}

void TFormCustomer::ApplyEditStatus()
{
    EditCode->setReadOnly(isbeEditMode);
    QPalette pal = EditCode->palette();
    pal.setColor(QPalette::Base, isbeEditMode ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    EditCode->setPalette(pal);
    BtnChkDuplicate->setEnabled(!isbeEditMode);
    BtnSetCustomerCode->setEnabled(!isbeEditMode);
}

void TFormCustomer::ClearEdit()
{
    PanelTop->SetCaption(QString());
    for (QLineEdit* e : {EditName, EditCEO, EditBusinessNo, EditSubBusinessNo, EditBusinessType, EditBusinessItem,
                         EditPhone, EditFax, EditMobile, EditE_Mail, EditAddress, EditHiperlink, EditKeyword})
        e->clear();
    EditGroup1->setCurrentText(QString());
    EditGroup2->setCurrentText(QString());
    EditMemo->clear();
    ImageCustomer->ClearPicture();
    ImageCustomer->SetTag(-1);
    GridMore->SetRowCount(1);
    GridMore->ClearRow(0);
    isbeEditMode = false;
}

void TFormCustomer::FillEdit()
{
    const QString code = EditCode->text().trimmed();
    TCustomerRecord rec;
    bool found = false;
    QString e;
    if (!code.isEmpty() && !LoadCustomer(code, rec, found, &e)) ShowEditorFail(TEditorFail::Database, e, this);
    if (!found) {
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
        if (DM) DM->LoadBasicImage(ImageCustomer, QStringLiteral("CUSTOMER"), rec.code, &e);
        PanelTop->SetCaption(rec.code + QStringLiteral(" - ") + rec.name);
        isbeEditMode = true;
    }
    if (My && !My->DrawGridMoreItem(GridMore, 0, code, &e)) ShowEditorFail(TEditorFail::Database, e, this);
    ApplyEditStatus();
}

void TFormCustomer::DrawActivePage()
{
    FillEdit();
    if (PageControl1->currentWidget() == TabSheetStaff) {
        FillJobPositions();
        DrawGridStaff();
    }
}

void TFormCustomer::FillJobPositions()
{
    if (!My) return;
    QString e;
    RefillKeepingText(EditStaffJobPosition, [&] {
        My->FillComboBox(EditStaffJobPosition, QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("JOBPOSITION"),
                         QString(), QStringLiteral("JOBPOSITION <> ''"), &e);
    });
}

void TFormCustomer::DrawGridStaff()
{
    if (!My) return;
    QSqlQuery q;
    QString e;
    if (!SelectStaff(q, NormalCustomerCode(EditCode->text()), &e)) {
        ShowEditorFail(TEditorFail::Database, e, this);
        return;
    }
    GridFields.assign(std::size_t(q.record().count()), {});
    My->GridFieldsInit(GridStaff, GridFields);
    My->DrawGridNewTitle(this, GridStaff, q, GridFields, {QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("CUSTOMER")},
                         {QStringLiteral("IINDEX")}, {QStringLiteral("IINDEX")}, &e);
    My->ApplyGridData(GridStaff, GridFields, q, true, false);
    FillStaffEdit(GridStaff->Row());
}

int TFormCustomer::StaffGridIndex() const
{
    const int col = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("IINDEX"));
    const int row = GridStaff->Row();
    if (col < 0 || row < GridStaff->FixedRows() || row >= GridStaff->RowCount()) return -1;
    bool ok = false;
    const int key = GridStaff->Cells(col, row).trimmed().toInt(&ok);
    return ok ? key : -1;
}

void TFormCustomer::FillStaffEdit(int aRow)
{
    auto cell = [&](const char* field) {
        const int col = TMyGridConf::GetSeqColOfGrid(GridFields, QString::fromLatin1(field));
        if (col < 0 || aRow < GridStaff->FixedRows() || aRow >= GridStaff->RowCount()) return QString();
        return GridStaff->Cells(col, aRow);
    };
    bool ok = false;
    int index = cell("IINDEX").trimmed().toInt(&ok);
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
    ChkStaffChange->setChecked(false);
    if (index >= 0 && DM) {
        QString e;
        DM->LoadBasicImage(ImageCustomerStaff, QStringLiteral("CUSTOMERSTAFF"), QString::number(index), &e);
    } else {
        ImageCustomerStaff->ClearPicture();
        ImageCustomerStaff->SetTag(-1);
    }
}

bool TFormCustomer::SaveData()
{
    if (EditMoreValue->isVisible()) EditMoreValueExit();
    TCustomerSave in;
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
    in.newRow = !isbeEditMode;
    in.picture = ImageCustomer;
    in.gridMore = GridMore;
    TEditorFail fail = TEditorFail::None;
    QString e;
    if (!SaveCustomer(in, &fail, &e)) {
        ShowEditorFail(fail, e, this);
        if (fail == TEditorFail::BlankCode || fail == TEditorFail::DuplicateCode) EditCode->setFocus();
        return false;
    }
    EditCode->setText(in.rec.code);
    if (CallForm == BrowserFormName() && ApplyChangedGrid) ApplyChangedGrid(in.rec.code);
    isbeEditMode = true;
    InputType = 0;
    InitScreen();
    return true;
}

void TFormCustomer::asCopy(const QString& Code)
{
    InputType = 100;
    EditCode->clear();
    InitScreen();
    EditCode->setText(Code);
    FillEdit();
    // The copy takes over none of the source's stored rows: its picture and
    // extra values are stored as new rows under the new code.
    ImageCustomer->SetTag(-1);
    for (int r = 0; r < GridMore->RowCount(); ++r) GridMore->SetCells(0, r, QStringLiteral("-1"));
    isbeEditMode = false;
    QString code;
    if (My) My->GetCodeString(CodeRule(), QString(), code, TMyCode::Now().date());
    EditCode->setText(code);
    PanelTop->SetCaption(QString());
    ApplyEditStatus();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheetCustomer);
    }
    UpdatePageButtons();
    m_loaded = true;
    if (isMinimized()) showNormal();
    else show();
    raise();
}

void TFormCustomer::NewCode()
{
    if (isbeEditMode) EditCode->clear();
    InputType = 0;
    isbeEditMode = false;
    ClearEdit();
    // A new row has no extra values yet, but shows the fields to fill.
    QString e;
    if (My) My->DrawGridMoreItem(GridMore, 0, QString(), &e);
    QString code;
    if (My && !My->GetCodeString(CodeRule(), QString(), code, TMyCode::Now().date(), &e))
        ShowEditorFail(TEditorFail::Database, e, this);
    EditCode->setText(code);
    ApplyEditStatus();
    EditGroup1->setFocus();
}

void TFormCustomer::SetCustomerCode()
{
    QString code;
    if (My) My->OpenCodeSet(CodeRule(), true, code, this);
    EditCode->setText(code);
    EditCode->setFocus();
}

void TFormCustomer::CheckDuplicate()
{
    if (!My || isbeEditMode) return;
    My->CheckNewCode(CodeRule(), QStringLiteral("CUSTOMER"), NormalCustomerCode(EditCode->text()), EditCode, EditGroup1, this);
}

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
    const bool change = ChkStaffChange->isVisible() && ChkStaffChange->isChecked();
    TEditorFail fail = TEditorFail::None;
    QString e;
    if (!SaveStaff(rec, change, ImageCustomerStaff, &fail, &e)) {
        ShowEditorFail(fail, e, this);
        return;
    }
    LbliIndex->setText(QString::number(rec.iIndex));
    FillJobPositions();
    DrawGridStaff();
    TMyGrid::GridLocateValue(GridStaff, TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("IINDEX")),
                             QString::number(rec.iIndex));
    FillStaffEdit(GridStaff->Row());
}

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
    TMyGrid::GridDeleteRow(GridStaff, -1);
    FillJobPositions();
    FillStaffEdit(GridStaff->Row());
}

void TFormCustomer::BtnGoLinkClick()
{
    const QString link = EditHiperlink->text().trimmed();
    if (link.isEmpty()) return;
    // A stored link opens only as a web page, an e-mail or a file that is no program.
    if (!OpenRecordLink(link) && My)
        TMessages::Show(My->msgs[TSharedMsg::FailFileOpen], TMsgKind::Warning, this);
}

void TFormCustomer::BtnOpenFileClick()
{
    QString path;
    if (TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, windowTitle(), QString(), QStringLiteral("*.*"), path, this))
        EditHiperlink->setText(path);
}

void TFormCustomer::BtnHelpClick()
{
    if (!My) return;
    QString page = My->HomePage;
    if (page.isEmpty()) return;
    if (!page.endsWith(QLatin1Char('/'))) page += QLatin1Char('/');
    My->ShowMsgHelp(page + QStringLiteral("help/FormCustomer.html"));
}

void TFormCustomer::EditNameExit()
{
    if (isbeEditMode || !My) return;
    const QString name = EditName->text();
    if (name.trimmed().isEmpty()) return;
    QString e;
    if (CustomerNameExists(name, &e)) TMessages::Show(msgs[0], TMsgKind::Information, this);
}

void TFormCustomer::GridMoreSelectCell(int ACol, int ARow)
{
    m_extra->SelectCell(ACol, ARow);
}

void TFormCustomer::EditMoreValueExit()
{
    m_extra->StoreValue();
}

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
    // An opening loaded explicitly (or prepared by asCopy) is shown as loaded.
    if (m_loaded || InputType == 100) {
        m_loaded = false;
    } else {
        InitScreen();
        if (PageControl1->currentWidget() == TabSheetCustomer && !isbeEditMode
            && EditCode->text().trimmed().isEmpty())
            NewCode();
    }
    if (PageControl1->currentWidget() == TabSheetCustomer) {
        if (isbeEditMode) EditName->setFocus();
        else EditGroup1->setFocus();
    }
}

void TFormCustomer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormCustomer::done(int result)
{
    if (FDINI) FDINI->SetForm(this);
    InputType = 0;
    QDialog::done(result);
}

bool TFormCustomer::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ImageCustomer || watched == ImageCustomerStaff) && event->type() == QEvent::MouseButtonRelease) {
        if (!DM) return true;
        if (watched == ImageCustomer) {
            const QString code = NormalCustomerCode(EditCode->text());
            if (!isbeEditMode || code.isEmpty()) ShowEditorFail(TEditorFail::NotStored, QString(), this);
            else DM->ViewImage(QStringLiteral("CUSTOMER"), code, ImageCustomer);
        } else {
            const QString index = LbliIndex->text();
            if (index.toInt() < 0) ShowEditorFail(TEditorFail::NotStored, QString(), this);
            else DM->ViewImage(QStringLiteral("CUSTOMERSTAFF"), index, ImageCustomerStaff);
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
        if (k->modifiers() & Qt::ShiftModifier) focusNextPrevChild(false);
        else if (watched == EditCode) CheckDuplicate();
        else focusNextPrevChild(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
