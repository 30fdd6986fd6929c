/*
 * Runs the print dialog: the user picks a template and a document or customer, and the dialog
 * builds a previewed report that can be printed, exported or saved. SetPrints must come first,
 * because FormShow lays everything out from its PrintTable. Choosing a row leads to
 * FillCustomerEdit, which counts the lines, loads the remark and memo, and calls PreviewReport
 * page by page until m_prepared is complete; output and saving work from m_prepared. While the
 * report engine runs, posBand and oldRecNo tell LineValue and BeforePrint which line set is being
 * printed. isDrawingState keeps grid and combo changes made by the code from starting this chain
 * again.
 */
#include "reports/UnitNewPrint.h"

#include "core/Messages.h"
#include "core/Services.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/ReportExport.h"
#include "platform/ReportPreview.h"
#include "platform/StringGrid.h"
#include "reports/ReportData.h"
#include "reports/ReportShow.h"
#include "reports/UnitNaming4Rpt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QSplitter>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

using namespace TNewPrintData;

namespace {
// These two names are the keys under which LoadRemark and SaveRemark keep the texts, so changing
// one would leave texts already stored under it unreachable.
const QString kRemark = QStringLiteral("EditInstantRemark");
const QString kMemo = QStringLiteral("EditInstantMemo");
const QString kHelpUrl = QStringLiteral("https://help.tovrix.example/report-print");
const QString kTemplatesUrl = QStringLiteral("https://forum.tovrix.example/templates");

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
// Sets the object name and hands the same pointer back, so a control can be created, named and
// assigned to its member in one expression.
template <class T> T* Named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QString ReportFolder() { return TReportData::ReportFolder(); }
// The default folder for saved reports: "Issued" below My's current directory, or below the
// process directory when My is missing or has none. The folder is not created here;
// RefreshSavedList shows an empty list while it does not exist.
QString IssuedFolder()
{
    const QString base = My && !My->currentDir.isEmpty() ? My->currentDir : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Issued"));
}
}

// BuildControls has to run before FormCreate, which sets texts, fonts and dates on the controls
// without checking their pointers.
TFormNewPrint::TFormNewPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewPrint"));
    setWindowTitle(QStringLiteral("Report Print"));
    BuildControls();
    FormCreate();
}

TFormNewPrint::~TFormNewPrint() = default;

// Creates the controls, places them in four areas (template header, left selection panel, preview
// and right output panel, memo boxes at the bottom) and then connects the handlers. The left grid
// counts its rows with row++, written on the last widget of a row, so a new widget must go before
// that one or it lands a row lower.
void TFormNewPrint::BuildControls()
{
    auto* lay = new QVBoxLayout(this);
    // Header: the template list of the print type.
    auto* head = new QHBoxLayout;
    LblReportType = Named(new QLabel(QStringLiteral("Report Print"), this), "LblReportType");
    EditSelectReportType = Named(new QComboBox(this), "EditSelectReportType");
    EditSelectReportType->setMinimumWidth(160);
    BtnNew = NewButton(this, "BtnNew", QStringLiteral("New"));
    BtnTitleSave = NewButton(this, "BtnTitleSave", QStringLiteral("Save"));
    BtnRemoveItem = NewButton(this, "BtnRemoveItem", QStringLiteral("Remove"));
    EditFilePath = Named(new QLineEdit(this), "EditFilePath");
    EditFilePath->setReadOnly(true);
    BtnOpenFile = NewButton(this, "BtnOpenFile", QStringLiteral("..."));
    BtnRptReload = NewButton(this, "BtnRptReload", QStringLiteral("Reload"));
    EditTargetTable = Named(new QLineEdit(this), "EditTargetTable");
    EditTargetTable->setReadOnly(true);
    EditTargetTable->setAlignment(Qt::AlignCenter);
    ImgLogo = Named(new QLabel(this), "ImgLogo");
    ImgLogo->setFixedSize(80, 32);
    ImgLogo->setScaledContents(true);
    for (QWidget* w : std::initializer_list<QWidget*>{LblReportType, EditSelectReportType, BtnNew, BtnTitleSave,
                                                      BtnRemoveItem, EditFilePath, BtnOpenFile, BtnRptReload,
                                                      EditTargetTable, ImgLogo})
        head->addWidget(w);
    head->setStretchFactor(EditFilePath, 1);
    lay->addLayout(head);

    auto* middle = new QHBoxLayout;
    // Left panel: documents and companies.
    auto* left = new QGridLayout;
    int row = 0;
    BtnforEachDocument = Named(new QRadioButton(QStringLiteral("Each Document"), this), "BtnforEachDocument");
    BtnforCustomer = Named(new QRadioButton(QStringLiteral("Grouping Customer"), this), "BtnforCustomer");
    BtnforEachDocument->setChecked(true);
    left->addWidget(BtnforEachDocument, row, 0);
    left->addWidget(BtnforCustomer, row++, 1, 1, 2);
    GridDocNo = Named(new TStringGrid(this), "GridDocNo");
    GridDocNo->SetColCount(3);
    GridDocNo->SetRowCount(2);
    GridDocNo->SetFixedRows(1);
    GridDocNo->SetFixedCols(1);
    GridDocNo->setMinimumHeight(140);
    left->addWidget(GridDocNo, row++, 0, 1, 3);
    LblToDay = Named(new QLabel(QStringLiteral("Issue Date"), this), "LblToDay");
    EditToDay = Named(new QDateTimeEdit(this), "EditToDay");
    EditToDay->setCalendarPopup(true);
    left->addWidget(LblToDay, row, 0);
    left->addWidget(EditToDay, row++, 1, 1, 2);
    BtnOurComponyInfo = NewButton(this, "BtnOurComponyInfo", QStringLiteral("Our Infomation"));
    BtnOurStaffInfo = NewButton(this, "BtnOurStaffInfo", QStringLiteral("..."));
    EditOurPIC = Named(new QComboBox(this), "EditOurPIC");
    left->addWidget(BtnOurComponyInfo, row, 0);
    left->addWidget(EditOurPIC, row, 1);
    left->addWidget(BtnOurStaffInfo, row++, 2);
    LblCustomerCode = Named(new QLabel(QStringLiteral("code"), this), "LblCustomerCode");
    EditCustomer = Named(new QLineEdit(this), "EditCustomer");
    EditCustomer->setReadOnly(true);
    BtnCustomerInfo = NewButton(this, "BtnCustomerInfo", QStringLiteral("..."));
    left->addWidget(LblCustomerCode, row, 0);
    left->addWidget(EditCustomer, row, 1);
    left->addWidget(BtnCustomerInfo, row++, 2);
    LblPIC = Named(new QLabel(QStringLiteral("PIC"), this), "LblPIC");
    // Never seen on screen: it holds the word for the contact person, which FormShow copies to the
    // customer and the sub customer label.
    LblPIC->hide();
    LblCustomerPIC = Named(new QLabel(QStringLiteral("PIC"), this), "LblCustomerPIC");
    EditCustomerPIC = Named(new QComboBox(this), "EditCustomerPIC");
    EditCustomerPIC->setEditable(true);
    BtnCustomerPIC = NewButton(this, "BtnCustomerPIC", QStringLiteral("..."));
    left->addWidget(LblCustomerPIC, row, 0);
    left->addWidget(EditCustomerPIC, row, 1);
    left->addWidget(BtnCustomerPIC, row++, 2);
    EditSubCustomer = Named(new QLineEdit(this), "EditSubCustomer");
    EditSubCustomer->setPlaceholderText(QStringLiteral("Code,Name,Phone,Keyword"));
    BtnSearchSubCustomer = NewButton(this, "BtnSearchSubCustomer", QStringLiteral("?"));
    LblSubCustomerCode = Named(new QLabel(this), "LblSubCustomerCode");
    BtnSubCustomerInfo = NewButton(this, "BtnSubCustomerInfo", QStringLiteral("..."));
    left->addWidget(LblSubCustomerCode, row, 0);
    auto* sub = new QHBoxLayout;
    sub->addWidget(EditSubCustomer);
    sub->addWidget(BtnSearchSubCustomer);
    left->addLayout(sub, row, 1);
    left->addWidget(BtnSubCustomerInfo, row++, 2);
    LblSubCustomerPIC = Named(new QLabel(QStringLiteral("PIC"), this), "LblSubCustomerPIC");
    EditSubCustomerPIC = Named(new QComboBox(this), "EditSubCustomerPIC");
    BtnSubCustomerPIC = NewButton(this, "BtnSubCustomerPIC", QStringLiteral("..."));
    left->addWidget(LblSubCustomerPIC, row, 0);
    left->addWidget(EditSubCustomerPIC, row, 1);
    left->addWidget(BtnSubCustomerPIC, row++, 2);
    EditInstantField1 = Named(new QLineEdit(this), "EditInstantField1");
    EditInstantField2 = Named(new QLineEdit(this), "EditInstantField2");
    left->addWidget(EditInstantField1, row++, 0, 1, 3);
    left->addWidget(EditInstantField2, row++, 0, 1, 3);
    ChkMergeItem = Named(new QCheckBox(QStringLiteral("Merge Item"), this), "ChkMergeItem");
    BtnRefresh = NewButton(this, "BtnRefresh", QStringLiteral("Refresh"));
    BtnHelpPrint = NewButton(this, "BtnHelpPrint", QStringLiteral("?"));
    left->addWidget(ChkMergeItem, row, 0);
    left->addWidget(BtnRefresh, row, 1);
    left->addWidget(BtnHelpPrint, row++, 2);
    // After the last row++ the counter points to an empty row; giving it the stretch pushes the
    // controls above it to the top of the panel.
    left->setRowStretch(row, 1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setMaximumWidth(360);
    middle->addWidget(leftBox);

    PanelPreview = Named(new QWidget(this), "PanelPreview");
    auto* pl = new QVBoxLayout(PanelPreview);
    pl->setContentsMargins(0, 0, 0, 0);
    Preview = Named(new TReportPreview(PanelPreview), "Preview");
    pl->addWidget(Preview);
    middle->addWidget(PanelPreview, 1);

    // Right panel: issue marks, output, saved reports.
    auto* right = new QVBoxLayout;
    GrpIssued = Named(new QGroupBox(QStringLiteral("Issued"), this), "GrpIssued");
    auto* gl = new QVBoxLayout(GrpIssued);
    ChkIssue1 = Named(new QCheckBox(QStringLiteral("Issue of bill"), GrpIssued), "ChkIssue1");
    ChkIssue2 = Named(new QCheckBox(QStringLiteral("Issue of bill"), GrpIssued), "ChkIssue2");
    ChkIssue3 = Named(new QCheckBox(QStringLiteral("Issue of bill"), GrpIssued), "ChkIssue3");
    gl->addWidget(ChkIssue1);
    gl->addWidget(ChkIssue2);
    gl->addWidget(ChkIssue3);
    right->addWidget(GrpIssued);
    CBSelPrintDevice = Named(new QComboBox(this), "CBSelPrintDevice");
    // The order of these entries is fixed by OutputReport, which works with the index: 0 and 5 go
    // to TReportShow::Output, and 1 to 4 select the extension, the filter and the export routine.
    CBSelPrintDevice->addItems({QStringLiteral("Printer"), QStringLiteral("PDF"), QStringLiteral("Excel"),
                                QStringLiteral("CSV"), QStringLiteral("JPEG"), QStringLiteral("e-Mail")});
    right->addWidget(CBSelPrintDevice);
    BtnReportPrint = NewButton(this, "BtnReportPrint", QStringLiteral("Print"));
    BtnDesignReport = NewButton(this, "BtnDesignReport", QStringLiteral("Design Report"));
    BtnNamingHelp = NewButton(this, "BtnNamingHelp", QStringLiteral("Label naming convention"));
    LblGoReportData = Named(new QLabel(QStringLiteral("☞ 양식자료실 가기"), this), "LblGoReportData");
    LblGoReportData->setCursor(Qt::PointingHandCursor);
    BtnSave = NewButton(this, "BtnSave", QStringLiteral("Save"));
    LblSavedFolder = Named(new QLabel(QStringLiteral("Saved report folder"), this), "LblSavedFolder");
    EditFPFilePath = Named(new QLineEdit(this), "EditFPFilePath");
    EditFPFilePath->setReadOnly(true);
    BtnFPFilePath = NewButton(this, "BtnFPFilePath", QStringLiteral("..."));
    ListSavedReport = Named(new QListWidget(this), "ListSavedReport");
    BtnFileOpen = NewButton(this, "BtnFileOpen", QStringLiteral("Open"));
    BtnDelete = NewButton(this, "BtnDelete", QStringLiteral("Delete"));
    BtnClose = NewButton(this, "BtnClose", QStringLiteral("Close"));
    for (QWidget* w : std::initializer_list<QWidget*>{BtnReportPrint, BtnDesignReport, BtnNamingHelp, LblGoReportData,
                                                      BtnSave, LblSavedFolder})
        right->addWidget(w);
    auto* fp = new QHBoxLayout;
    fp->addWidget(EditFPFilePath);
    fp->addWidget(BtnFPFilePath);
    right->addLayout(fp);
    right->addWidget(ListSavedReport, 1);
    auto* fb = new QHBoxLayout;
    fb->addWidget(BtnFileOpen);
    fb->addWidget(BtnDelete);
    right->addLayout(fb);
    right->addWidget(BtnClose);
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    rightBox->setMaximumWidth(220);
    middle->addWidget(rightBox);
    lay->addLayout(middle, 1);

    // Bottom: the remark and the memo kept per document.
    auto* bottom = new QHBoxLayout;
    // Builds one box with an editor and its three buttons. The pointers are taken by reference, so
    // the call fills the form's own members, which the connects below then use.
    const auto memoBox = [this, bottom](QPlainTextEdit*& edit, const char* name, const QString& title,
                                        QPushButton*& load, const char* ln, QPushButton*& ed, const char* en,
                                        QPushButton*& save, const char* sn) {
        auto* box = new QGroupBox(title, this);
        auto* bl = new QGridLayout(box);
        edit = Named(new QPlainTextEdit(box), name);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setMaximumHeight(70);
        load = NewButton(box, ln, QStringLiteral("Load"));
        ed = NewButton(box, en, QStringLiteral("Edit"));
        save = NewButton(box, sn, QStringLiteral("Save"));
        bl->addWidget(edit, 0, 0, 3, 1);
        bl->addWidget(load, 0, 1);
        bl->addWidget(ed, 1, 1);
        bl->addWidget(save, 2, 1);
        bottom->addWidget(box);
    };
    memoBox(EditInstantRemark, "EditInstantRemark", QStringLiteral("Remark (Instant Remark)"), BtnLoadRemark,
            "BtnLoadRemark", BtnEditRemark, "BtnEditRemark", BtnSaveRemark, "BtnSaveRemark");
    memoBox(EditInstantMemo, "EditInstantMemo", QStringLiteral("Memo (Instant Memo)"), BtnLoadMemo, "BtnLoadMemo",
            BtnEditMemo, "BtnEditMemo", BtnSaveMemo, "BtnSaveMemo");
    lay->addLayout(bottom);
    resize(1180, 760);

    // Handlers.
    connect(GridDocNo, &TStringGrid::SelectCell, this, [this](int, int row, bool&) {
        // Skips moves made by the code, header rows and a move within the current row, which would
        // rebuild the same report. The row from the signal is used instead of Row(), since the
        // comparison shows that Row() can still be the old one here.
        if (isDrawingState || row < GridDocNo->FixedRows() || row == GridDocNo->Row()) return;
        SelectOurStaffOfRow(row);
        FillCustomerEdit(row);
    });
    // A click in the fixed Col_Select column changes the tick that BtnReportPrintClick later reads
    // as "V"; it does not change the previewed document.
    connect(GridDocNo, &TStringGrid::FixedCellClick, this, [this](int col, int row) {
        if (isDrawingState) return;
        if (GridDocNo->FixedCols() > 0 && col == Col_Select) TMyGrid::GridCheckCellClick(GridDocNo, col, row, Col_Select);
    });
    connect(GridDocNo, &TStringGrid::MouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers shift, const QPoint&) {
        // Ctrl with the mouse ticks or unticks every selected row.
        if (!isDrawingState && shift.testFlag(Qt::ControlModifier)) TMyGrid::GridToggleCheckSel(GridDocNo, Col_Select);
    });
    // Issue marks are written for the code of a single document, so their box is disabled while
    // the list is grouped by customer. The list itself is then read again, because grouping
    // changes its query.
    const auto mode = [this] {
        GrpIssued->setEnabled(BtnforEachDocument->isChecked());
        if (!isDrawingState) DrawGridDocNo();
    };
    connect(BtnforEachDocument, &QRadioButton::clicked, this, mode);
    connect(BtnforCustomer, &QRadioButton::clicked, this, mode);
    connect(ChkMergeItem, &QCheckBox::clicked, this, [this] {
        if (!isDrawingState) FillCustomerEdit(GridDocNo->Row());
    });
    // Rebuilds the report for the current row. This is how changes to the contact, the instant
    // fields or the sub customer get into the preview, as editing those does not start a rebuild.
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { FillCustomerEdit(GridDocNo->Row()); });
    for (QPushButton* b : {BtnOurComponyInfo, BtnOurStaffInfo, BtnCustomerInfo, BtnCustomerPIC, BtnSubCustomerInfo,
                           BtnSubCustomerPIC})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnComponyClick(b); });
    connect(BtnSearchSubCustomer, &QPushButton::clicked, this, &TFormNewPrint::BtnSearchSubCustomerClick);
    // The activated signal is sent for a choice by the user but not for setCurrentIndex. Code that
    // changes the entry must therefore call EditSelectReportTypeSelect or the reload steps itself.
    connect(EditSelectReportType, qOverload<int>(&QComboBox::activated), this,
            &TFormNewPrint::EditSelectReportTypeSelect);
    for (QPushButton* b : {BtnNew, BtnTitleSave, BtnRemoveItem})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnNewClick(b); });
    for (QPushButton* b : {BtnOpenFile, BtnFPFilePath})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnOpenFileClick(b); });
    // The saved-report list follows the folder.
    connect(EditFPFilePath, &QLineEdit::textChanged, this, [this] { RefreshSavedList(); });
    connect(BtnRptReload, &QPushButton::clicked, this, &TFormNewPrint::BtnRptReloadClick);
    connect(BtnReportPrint, &QPushButton::clicked, this, &TFormNewPrint::BtnReportPrintClick);
    for (QPushButton* b : {BtnSave, BtnFileOpen, BtnDelete, BtnClose})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnSaveClick(b); });
    connect(ListSavedReport, &QListWidget::itemDoubleClicked, this, [this] { BtnSaveClick(BtnFileOpen); });
    for (QCheckBox* c : {ChkIssue1, ChkIssue2, ChkIssue3})
        connect(c, &QCheckBox::clicked, this, &TFormNewPrint::ChkIssue1Click);
    // The number selects the text throughout the form: 2 is the remark, and FillInstantMemo and
    // SaveMemo treat other values, here 3, as the memo.
    connect(BtnSaveRemark, &QPushButton::clicked, this, [this] { SaveMemo(2); });
    connect(BtnSaveMemo, &QPushButton::clicked, this, [this] { SaveMemo(3); });
    // The word STRFINDCODE stands in place of a document code and makes FillInstantMemo ask which
    // stored text to load.
    connect(BtnLoadRemark, &QPushButton::clicked, this, [this] { FillInstantMemo(2, QStringLiteral("STRFINDCODE")); });
    connect(BtnLoadMemo, &QPushButton::clicked, this, [this] { FillInstantMemo(3, QStringLiteral("STRFINDCODE")); });
    connect(BtnEditRemark, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditInstantRemark); });
    connect(BtnEditMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditInstantMemo); });
    connect(BtnDesignReport, &QPushButton::clicked, this, &TFormNewPrint::BtnDesignReportClick);
    connect(BtnNamingHelp, &QPushButton::clicked, this, &TFormNewPrint::BtnNamingHelpClick);
    connect(BtnHelpPrint, &QPushButton::clicked, this, [] {
        if (My) My->ShowMsgHelp(kHelpUrl);
    });
    connect(LblGoReportData, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(QUrl(kTemplatesUrl)); });
    // A QLabel sends linkActivated only for an anchor in its text, so the caption is wrapped in
    // one. The "#" is a mere placeholder; the handler above opens kTemplatesUrl whatever the link
    // says.
    LblGoReportData->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(LblGoReportData->text()));
}

// Prepares the state that does not depend on the print type: language, stored form settings,
// fonts, date and the callbacks of m_dsPrint. What depends on the print type waits for FormShow.
void TFormNewPrint::FormCreate()
{
    // The default word goes into ApplyLocalLanguage together with the form; whatever msgs holds
    // afterwards is passed to DocumentValues as currUnitWord.
    msgs = QStringList{QStringLiteral("CurrUnit")};
    isDrawingState = true;
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this, false);
    // Done after GetForm, so that merging starts unticked whatever the stored form settings
    // contained.
    ChkMergeItem->setChecked(false);
    QFont bold = EditTargetTable->font();
    bold.setBold(true);
    EditTargetTable->setFont(bold);
    EditToDay->setDateTime(QDateTime::currentDateTime());
    LblSubCustomerCode->clear();
    BtnTitleSave->setText(BtnSave->text());
    LblGoReportData->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    isDrawingState = false;

    // The frxDSPrint records: band 1 counts the selection's lines, band 2 the sub-detail rows.
    m_dsPrint.OnCount = [this] {
        // The second band asks for the count before its first record: it starts on the
        // sub-detail rows at once, so that a document without them prints no empty row there.
        if (m_secondBand && posBand == 1 && m_dsPrint.RecNo() < 0 && oldRecNo > 0) {
            // For example, three lines in the first band leave oldRecNo at 2. Setting it back to 0
            // matters as much as the new posBand: otherwise record 0 of the second band would be
            // below 2, LineValue would step to band 3, and no lines belong to that.
            posBand = 2;
            oldRecNo = 0;
        }
        // Band 1 is counted by RecordCNT and not by GridPrint1, because FillDetailRows may append
        // an empty line there that must not always print. A position past band 2 has no records.
        return posBand == 1 ? RecordCNT : (posBand == 2 ? int(GridPrint2.raw.size()) : 0);
    };
    // The record argument is ignored, since LineValue reads the current record from m_dsPrint
    // itself. The same function also answers the engine's own OnGetValue.
    m_dsPrint.OnValue = [this](int, const QString& field, QVariant* value) { return LineValue(field, value); };
}

// Takes over the print type and the trimmed, non-blank document codes. It returns false when no
// code is left, for instance for a list of blanks. The tables are set in both cases, and it has to
// be called before the dialog is shown, as FormShow reads them.
bool TFormNewPrint::SetPrints(unsigned pPrintType, const QStringList& pDocNo)
{
    PrintType = pPrintType;
    PrintTable = TablesOf(int(pPrintType));
    BtnforCustomer->setEnabled(true);
    PrintingCode.clear();
    for (const QString& c : pDocNo)
        if (!c.trimmed().isEmpty()) PrintingCode << c.trimmed();
    return !PrintingCode.isEmpty();
}

// Opens the dialog modally and returns when it is closed; with no usable code it does nothing.
void TFormNewPrint::ReadyForPrints(unsigned pPrintType, const QStringList& pDocNo)
{
    if (SetPrints(pPrintType, pDocNo)) exec();
}

void TFormNewPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events. The setup runs for the first one alone, as running
    // it again would reset the user's template and row and repeat the queries.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFormNewPrint::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

// Stores the saved-report folder of the chosen template and the form settings. Folders share the
// TovFilePath table with the templates but sit 100 above the print type, with the template's index
// as their name: for print type 4 and template 12 the key is type 104, name "12".
void TFormNewPrint::FormClose()
{
    if (FDINI) {
        FDINI->UpdateTovFilePath(int(PrintType) + 100, QString::number(ChosenIndex()), EditFPFilePath->text(),
                                 FDINI->GetMaxDBIndex(QStringLiteral("TovFilePath")));
        FDINI->SetForm(this, false);
    }
}

// An empty text means success, so callers may pass their error string on without testing it.
void TFormNewPrint::ShowError(const QString& error)
{
    if (!error.isEmpty()) TMessages::Show(error, TMsgKind::Warning, this);
}

// The index of the chosen template in TovFilePath, kept as the item's data. 0 means that there is
// no selection or no stored entry behind it; the callers test for that before they read, update or
// delete.
int TFormNewPrint::ChosenIndex() const
{
    const int i = EditSelectReportType->currentIndex();
    return i >= 0 ? EditSelectReportType->itemData(i).toInt() : 0;
}

// The code of the grid's current row, not of the row a running SelectCell handler is moving to.
// Remarks and issue marks are stored under it.
QString TFormNewPrint::CurrentCode() const { return GridDocNo->Cells(Col_Code, GridDocNo->Row()); }

// Refills the combo from the stored templates and copies their indexes, so that ReportFolderArr
// runs parallel to the combo's positions. Callers that must keep the selection choose it again
// afterwards. The remove button stays off for a single entry, so the last template cannot be
// removed.
void TFormNewPrint::FillTemplateList()
{
    if (!FDINI) return;
    TDataBaseArr arr;
    FDINI->FillKeyFilePath(int(PrintType), EditSelectReportType, EditTargetTable->text(), arr);
    ReportFolderArr.clear();
    for (int i = 0; i < EditSelectReportType->count(); ++i) ReportFolderArr << EditSelectReportType->itemData(i).toInt();
    BtnRemoveItem->setEnabled(EditSelectReportType->count() > 1);
}

// Finds the folder for saved reports of the chosen template: the stored one first, then the text
// already in the edit, then IssuedFolder. With storeWhenMissing the fallback is written back at
// once, unless the template has no entry of its own (key "0").
void TFormNewPrint::ReadSavedFolder(bool storeWhenMissing)
{
    QString folder = IssuedFolder();
    if (FDINI) {
        const QString key = QString::number(ChosenIndex());
        QString name = key, stored;
        FDINI->ReadTovFilePath(int(PrintType) + 100, name, stored, -1);
        if (!stored.isEmpty()) folder = stored;
        else if (storeWhenMissing && key != QLatin1String("0"))
            FDINI->UpdateTovFilePath(int(PrintType) + 100, key, EditFPFilePath->text().isEmpty() ? folder
                                                                                                : EditFPFilePath->text(),
                                     FDINI->GetMaxDBIndex(QStringLiteral("TovFilePath")));
        if (stored.isEmpty() && !EditFPFilePath->text().isEmpty()) folder = EditFPFilePath->text();
    }
    EditFPFilePath->setText(folder);
    // Setting the same text again sends no textChanged, so the list is also refreshed here; files
    // may have been added to an unchanged folder.
    RefreshSavedList();
}

void TFormNewPrint::RefreshSavedList()
{
    ListSavedReport->clear();
    const QDir dir(EditFPFilePath->text());
    if (!dir.exists()) return;
    for (const QString& f : dir.entryList({QStringLiteral("*.fp3")}, QDir::Files, QDir::Name)) ListSavedReport->addItem(f);
}

// Sets the dialog up for its print type. The order counts: the template list is needed for
// ChosenIndex, the template for the line count, and our contacts must be loaded before
// DrawGridDocNo, which selects the staff member of the first document among them.
void TFormNewPrint::FormShow()
{
    isDrawingState = true;
    EditTargetTable->setText(PrintTable.labelKey.isEmpty() || !My
                                 ? QString()
                                 : My->GetDispFieldLabel(QStringLiteral("REPORTNAME"), PrintTable.labelKey));
    BtnNew->setEnabled(false);
    LblCustomerPIC->setText(LblPIC->text());
    LblSubCustomerPIC->setText(LblPIC->text());
    // The starting value when no path is stored: the default template of the print type, or just
    // the report folder. A bare folder is not a file, so BtnRptReloadClick then loads no template.
    EditFilePath->setText(PrintTable.defaultTemplate.isEmpty() ? ReportFolder()
                                                               : QDir(ReportFolder()).filePath(PrintTable.defaultTemplate));
    FillTemplateList();
    if (FDINI) {
        // ReadTovFilePath receives name and file by reference; the path in the edit is replaced
        // only when a file comes back, so the default above stays otherwise.
        QString name = EditSelectReportType->currentText(), file = EditFilePath->text();
        FDINI->ReadTovFilePath(int(PrintType), name, file, ChosenIndex());
        if (!file.isEmpty()) EditFilePath->setText(file);
        FillTemplateList();
    }
    ReadSavedFolder(true);
    if (FDINI) {
        LogoPath = FDINI->ReadIniData(QStringLiteral("OurInfo"), QStringLiteral("PrintLogo"), QString());
        SignPath = FDINI->ReadIniData(QStringLiteral("OurInfo"), QStringLiteral("PrintSign"), QString());
        if (!LogoPath.isEmpty() && QFileInfo::exists(LogoPath)) ImgLogo->setPixmap(QPixmap(LogoPath));
    }
    // The boxes follow the number of issue types: none hides all three, and the third appears from
    // three types on.
    const bool issues = !PrintTable.issueTypes.isEmpty();
    ChkIssue1->setVisible(issues);
    ChkIssue2->setVisible(issues);
    ChkIssue3->setVisible(PrintTable.issueTypes.size() > 2);
    isDrawingState = false;
    // Must come before DrawGridDocNo, because that ends in FillCustomerEdit, which computes
    // PageCount from the LineCnt and isTwoInOneForm set here.
    BtnRptReloadClick();
    FillContacts(EditOurPIC, QStringLiteral("0"));
    DrawGridDocNo();
}

// Loads the contact names of a company and keeps the present choice if the new list has the same
// name. Otherwise the first name is taken, or none when the list is empty. An empty code gives an
// empty list without a query.
void TFormNewPrint::FillContacts(QComboBox* combo, const QString& code)
{
    const QString keep = combo->currentText();
    QString error;
    const QStringList names = code.isEmpty() ? QStringList() : ContactNames(code, &error);
    combo->clear();
    combo->addItems(names);
    const int at = combo->findText(keep);
    combo->setCurrentIndex(at >= 0 ? at : (names.isEmpty() ? -1 : 0));
}

void TFormNewPrint::SelectOurStaffOfRow(int row)
{
    QString error;
    const QString staff = DocumentField(PrintTable, GridDocNo->Cells(Col_Code, row), QStringLiteral("STAFFNAME"), &error);
    // findText gives -1 for a name that is not in the list, and that index clears the selection,
    // so the staff member of the previous document is not printed by mistake.
    EditOurPIC->setCurrentIndex(EditOurPIC->findText(staff));
}

// Moves to a document from code, as printing several ticked rows does, and rebuilds the report for
// it. Header rows, rows out of range and the current row are ignored.
void TFormNewPrint::SelectDocRow(int row)
{
    if (row < GridDocNo->FixedRows() || row >= GridDocNo->RowCount() || row == GridDocNo->Row()) return;
    const bool was = isDrawingState;
    // The flag keeps the SelectCell handler quiet during the move; otherwise the report would be
    // built once by the handler and again below. When the caller had already set the flag, just
    // the row moves and the rebuild is left to that caller.
    isDrawingState = true;
    GridDocNo->SetCurrent(Col_Code, row);
    isDrawingState = was;
    if (was) return;
    SelectOurStaffOfRow(row);
    FillCustomerEdit(row);
}

// Reads the document list again, by document or grouped by customer, and then shows the report of
// the first row. The flag is up while the grid changes, so the selection handler does not run on a
// half-filled list; the two calls at the end do its work once.
void TFormNewPrint::DrawGridDocNo()
{
    isDrawingState = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool byCustomer = BtnforCustomer->isChecked();
    // One header row and one empty row remain even without data, so row 1 can always be selected;
    // its empty code later gives a report without lines.
    GridDocNo->SetRowCount(2);
    GridDocNo->ClearRow(1);
    if (!PrintTable.HasTables() || !My) {
        // No document kind for this print type: an empty list and a plain word, no broken statement.
        GridDocNo->SetCells(Col_Select, 0, QStringLiteral("SEL"));
        GridDocNo->SetCells(Col_Code, 0, QStringLiteral("CODE"));
        GridDocNo->SetCells(Col_CustomerCode, 0, QStringLiteral("CUSTOMERCODE"));
        TMessages::Show(QStringLiteral("There is no document to print for this print type."), TMsgKind::Information,
                        this);
    } else {
        // Laid out by the shared grid routines: the labels of the document table and the
        // user's stored column setup of this list.
        QSqlQuery q;
        QString error;
        if (!DocumentListQuery(PrintTable, PrintingCode, byCustomer, &q, &error)) {
            TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        } else {
            // One title entry per column of the query is prepared first, because both the layout
            // and the filling below work through this array.
            GridDocNoFields.assign(size_t(q.record().count()), TMyGridTitle());
            My->GridFieldsInit(GridDocNo, GridDocNoFields);
            // The codes are read from the list, so they are filled even where the setup hides them.
            My->DrawGridNewTitle(this, GridDocNo, q, GridDocNoFields, {PrintTable.doc}, {},
                                 {QStringLiteral("CODE"), QStringLiteral("CUSTOMERCODE")}, &error);
            My->ApplyGridData(GridDocNo, GridDocNoFields, q, true, true);
            // The user's stored column setup can change the order, so the positions are looked up
            // again after each layout. A column that is not found gives a negative position, which
            // is raised to 0 to keep the later cell reads inside the grid.
            Col_Select = std::max(0, TMyGridConf::GetSeqColOfGrid(GridDocNoFields, QStringLiteral("SEL")));
            Col_Code = std::max(0, TMyGridConf::GetSeqColOfGrid(GridDocNoFields, QStringLiteral("CODE")));
            Col_CustomerCode = std::max(0, TMyGridConf::GetSeqColOfGrid(GridDocNoFields, QStringLiteral("CUSTOMERCODE")));
            if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        }
    }
    TMyGrid::GridAutoColWidths(GridDocNo, {Col_Select}, 0);
    if (GridDocNo->ColWidths(Col_Select) >= 0) GridDocNo->SetColWidths(Col_Select, 20);
    GridDocNo->SetCurrent(Col_Code, 1);
    isDrawingState = false;
    QApplication::restoreOverrideCursor();
    SelectOurStaffOfRow(1);
    FillCustomerEdit(1);
}

// Rebuilds everything that belongs to one row: customer, contacts, line count, template, remark
// and memo, and finally the report. The order matters, since PreviewReport reads the contacts and
// both texts from the controls and runs PageCount times.
void TFormNewPrint::FillCustomerEdit(int ARow)
{
    if (ARow < 1) ARow = 1;
    struct TGuard
    {
        // Lowers the flag on the way out, whichever way that is. It sets false and does not
        // restore the former value, so a caller cannot count on its own flag surviving this call.
        bool& flag;
        ~TGuard() { flag = false; }
    } guard{isDrawingState};
    isDrawingState = true;
    QString error;
    const bool byDoc = BtnforEachDocument->isChecked();
    const QString rowCode = GridDocNo->Cells(Col_Code, ARow);
    const QString customer = GridDocNo->Cells(Col_CustomerCode, ARow);
    LblCustomerCode->setText(customer);
    EditCustomer->setText(CustomerName(customer, &error));
    // The selection is the document itself, or in customer mode the customer, whose lines are then
    // limited by the PrintingCode list.
    const QString selCode = byDoc ? rowCode : customer;
    RecordCNT = PrintTable.HasTables() && !selCode.isEmpty()
                    ? CountLines(PrintTable, byDoc, selCode, PrintingCode, ChkMergeItem->isChecked(), &error)
                    : 0;
    // A form with numbered lines needs several passes. The count comes from RecordCNT, so it must
    // follow CountLines, which takes merging into account.
    PageCount = PageCountOf(RecordCNT, LineCnt, isTwoInOneForm);
    FillContacts(EditCustomerPIC, customer);
    // The contact named in the document takes precedence over the one FillContacts kept or chose,
    // so this has to come after it. The combo is editable, and a name that is not in the list is
    // still shown.
    if (PrintTable.staffFromDocument)
        EditCustomerPIC->setCurrentText(DocumentField(PrintTable, rowCode, QStringLiteral("CUSTOMERSTAFF"), &error));
    SetReportQuery(selCode);
    FillInstantMemo(2, rowCode);
    FillInstantMemo(3, rowCode);
    // curPage is a member because FillDetailRows derives its offset from it. With no pages the
    // loop does not run and the former preview stays.
    for (curPage = 0; curPage < PageCount; ++curPage) PreviewReport(ARow);
    // Opening a saved report switches this button off; a newly built report may be saved again.
    BtnSave->setEnabled(true);
    ShowError(error);
}

void TFormNewPrint::SetReportQuery(const QString&)
{
    // The template starts from its stored texts for every selection.
    if (QFileInfo(EditFilePath->text()).isFile()) TReportShow::LoadTemplate(&m_report, EditFilePath->text(), this, true);
}

// Puts a stored picture into the named object. The object is checked first, so a template without
// it, or with another kind of object under that name, costs no picture query.
void TFormNewPrint::SetItemImage(const QString& name, const QString& table, const QString& code)
{
    TRptObject* o = m_report.FindObject(name);
    if (!o || o->kind != TRptObjectKind::Picture) return;
    QString error;
    m_report.SetPicture(name, StoredPicture(table, code, &error));
}

// Builds one pass of the report. The first pass writes the company, document and logo values into
// the template; a further pass of a numbered-line form keeps those and changes just the lines. The
// preview receives m_prepared after the last pass, so a half-built report is not shown.
void TFormNewPrint::PreviewReport(int ARow)
{
    const bool byDoc = BtnforEachDocument->isChecked();
    const QString rowCode = GridDocNo->Cells(Col_Code, ARow);
    const QString code = byDoc ? rowCode : GridDocNo->Cells(Col_CustomerCode, ARow);
    QString error;
    const bool laterPass = isTwoInOneForm && curPage > 0;
    if (!laterPass) {
        TValues values;
        const struct
        {
            QString code, contact, prefix;
        } companies[] = {{QStringLiteral("0"), EditOurPIC->currentText(), QStringLiteral("Our")},
                         {LblCustomerCode->text(), EditCustomerPIC->currentText(), QString()},
                         {LblSubCustomerCode->text(), EditSubCustomerPIC->currentText(), QStringLiteral("Sub")}};
        // The prefix keeps the three companies apart in the template: ours (code "0") uses "Our",
        // the customer none and the sub customer "Sub". A company without a code is skipped, which
        // is the usual case for the sub customer.
        for (const auto& c : companies) {
            if (c.code.isEmpty()) continue;
            if (!CompanyValues(c.code, c.contact, c.prefix, &values, &error)) break;
            for (const auto& v : std::as_const(values)) SetReportValue(&m_report, v.first, v.second);
            // The list is reused for the next company and later for the document, so it is emptied
            // to keep old names from being written again.
            values.clear();
            SetItemImage(QStringLiteral("PictureCUSTOMER"), QStringLiteral("CUSTOMER"), c.code);
        }
        TDocRequest r;
        r.printType = int(PrintType);
        r.byDoc = byDoc;
        r.code = code;
        r.rowCode = rowCode;
        r.printList = PrintingCode;
        r.customerCode = LblCustomerCode->text();
        r.currUnitWord = msgs.value(0);
        r.instant = {EditInstantField1->text(), EditInstantField2->text(), EditInstantRemark->toPlainText(),
                     EditInstantMemo->toPlainText()};
        if (!code.isEmpty() && DocumentValues(r, &values, &error))
            for (const auto& v : std::as_const(values)) SetReportValue(&m_report, v.first, v.second);
        // In customer mode the code is a customer, which has no document picture, so the code is
        // taken from the row through FirstCode instead.
        if (PrintTable.HasTables())
            SetItemImage(QStringLiteral("Picture") + PrintTable.doc, PrintTable.doc, byDoc ? code : FirstCode(rowCode));
        // Loads one image file into either of two object names. A missing or unreadable file
        // leaves the bytes empty, and these are still set, so a picture from the template does not
        // stay in place of the logo or sign.
        const auto picture = [this](const char* a, const char* b, const QString& path) {
            QByteArray bytes;
            QFile f(path);
            if (!path.isEmpty() && f.open(QIODevice::ReadOnly)) bytes = f.readAll();
            for (const char* n : {a, b})
                if (TRptObject* o = m_report.FindObject(QLatin1String(n)); o && o->kind == TRptObjectKind::Picture)
                    m_report.SetPicture(QLatin1String(n), bytes);
        };
        picture("PictureLogo", "PicturecpLogo", LogoPath);
        picture("PictureSign", "PicturecpSign", SignPath);
        posBand = 1;
        oldRecNo = 0;
    }
    if (!code.isEmpty()) {
        FillDetailRows(byDoc, code);
        FillSubDetailRows(byDoc, code);
    } else {
        // Without a selection the line sets of the previous one must go, or LineValue would print
        // them.
        GridPrint1 = TLines();
        GridPrint2 = TLines();
    }
    // Template name, customer name and row code joined by hyphens. It becomes the proposed file
    // name, after CleanFileName has gone over it.
    m_reportName = EditSelectReportType->currentText() + QLatin1Char('-') + EditCustomer->text() + QLatin1Char('-') + rowCode;
    TReportEngine engine(&m_report);
    engine.AddDataSet(&m_dsPrint);
    engine.OnGetValue = [this](const QString& name, QVariant* value) { return LineValue(name, value); };
    engine.OnBeforePrint = [this](TRptObject& o) { BeforePrint(o); };
    // The band position must be back at the start before Prepare, because the callbacks move it
    // forward while the engine runs and leave it wherever the previous pass ended.
    posBand = 1;
    oldRecNo = 0;
    // laterPass tells Prepare that this pass continues the report of the previous one and does not
    // begin a new report.
    if (!engine.Prepare(&m_prepared, laterPass, &error)) ShowError(error);
    m_prepared.name = m_reportName;
    if (curPage >= PageCount - 1) Preview->SetReport(m_prepared);
    ShowError(error);
}

// Loads the detail lines in one of two ways. For an ordinary template they stay in GridPrint1 and
// the engine fetches them record by record through LineValue. For a form with numbered lines they
// are written straight into objects such as ITEMNAME1 and ITEMNAME2, one page of LineCnt lines per
// pass.
void TFormNewPrint::FillDetailRows(bool byDoc, const QString& code)
{
    QString error;
    const int first = isTwoInOneForm ? LineCnt : 0;
    // With 10 lines per form the third pass (curPage 2) skips 20 lines and begins with the 21st.
    // Ordinary templates pass 0 for both numbers and get their lines in a single call.
    const int skip = isTwoInOneForm && PageCount > 1 && curPage > 0 ? curPage * LineCnt : 0;
    TLines lines;
    if (!DetailLines(PrintTable, byDoc, code, PrintingCode, first, skip, &lines, &error)) {
        ShowError(error);
        return;
    }
    if (!isTwoInOneForm) {
        const bool second = m_report.FindBand(QStringLiteral("MasterData2")) || m_report.FindBand(QStringLiteral("frxMasterData2"));
        if (ChkMergeItem->isChecked()) MergeSameItems(&lines);
        // LineValue notices the second band by the record number falling back. One line gives 0
        // and then 0 again, which is no fall; with two records it goes 0, 1, 0 and the change is
        // seen. The next FillCustomerEdit counts RecordCNT afresh.
        if (RecordCNT == 1 && second) RecordCNT = 2;
        // One line: an empty line after it, so that a second band starts from its first record.
        if (lines.raw.size() == 1) lines.raw << QVariantList(lines.fields.size());
        // The band can have either of two names; the first one found is bound to m_dsPrint and the
        // search ends.
        for (const char* b : {"MasterData1", "frxMasterData1"})
            if (TRptBand* band = m_report.FindBand(QLatin1String(b))) {
                band->dataSet = m_dsPrint.Name();
                break;
            }
        GridPrint1 = lines;
        return;
    }
    GridPrint1 = lines;
    // Names that are made up from other columns and are therefore not covered by lines.fields when
    // unused line numbers are emptied below. A new derived name in the loop needs an entry here
    // too, or the text of the previous pass stays on the last page.
    static const QStringList derived{"MDay", "MMDay", "MM", "dd", "ITEMNAME", "NS", "ShortBaseCode", "UNITPRICE",
                                     "SALESPRICE", "STAX", "NO", "Stock"};
    int r = 0;
    // Rows count from 0 and the numbers in the template from 1, so row 0 fills the objects ending
    // in 1. The limit keeps the filling within the LineCnt lines the form has.
    for (; r < lines.raw.size() && r < LineCnt; ++r) {
        const QString n = QString::number(r + 1);
        for (int c = 0; c < lines.fields.size(); ++c) {
            const QString f = lines.fields.at(c);
            const QString t = CellText(lines.raw.at(r).at(c), lines.kinds.at(c), f);
            if (f == QLatin1String("DDAY")) {
                const QDate d = lines.raw.at(r).at(c).toDate();
                SetReportValue(&m_report, QStringLiteral("DDay") + n, QLocale().toString(d, QLocale::ShortFormat));
                SetReportValue(&m_report, QStringLiteral("MDay") + n, d.toString(QStringLiteral("M/d")));
                SetReportValue(&m_report, QStringLiteral("MMDay") + n, d.toString(QStringLiteral("MM/dd")));
                SetReportValue(&m_report, QStringLiteral("MM") + n, d.toString(QStringLiteral("MM")));
                SetReportValue(&m_report, QStringLiteral("dd") + n, d.toString(QStringLiteral("dd")));
            } else if (f == QLatin1String("NAME")) {
                SetReportValue(&m_report, QStringLiteral("ITEMNAME") + n, t);
                // Name and description in one text, such as "Bolt (M8)"; the brackets are written
                // even when the description is empty.
                SetReportValue(&m_report, QStringLiteral("NS") + n,
                               t + QStringLiteral(" (") + lines.Value(QStringLiteral("DESCRIPTION"), r + 1) + QLatin1Char(')'));
            } else if (f == QLatin1String("BASETYPE")) {
                SetReportValue(&m_report, QStringLiteral("ShortBaseCode") + n, GetBaseType(t, true));
                SetReportValue(&m_report, QStringLiteral("BASETYPE") + n, GetBaseType(t, false));
            } else if (f == QLatin1String("PRICE")) {
                SetReportValue(&m_report, QStringLiteral("UNITPRICE") + n, t);
            } else if (f == QLatin1String("SUMPRICE")) {
                SetReportValue(&m_report, QStringLiteral("SALESPRICE") + n, t);
            } else if (f == QLatin1String("SUMTAX")) {
                SetReportValue(&m_report, QStringLiteral("STAX") + n, t);
            } else if (f == QLatin1String("INO")) {
                SetReportValue(&m_report, QStringLiteral("NO") + n, t);
            } else if (f == QLatin1String("STATUS")) {
                SetReportValue(&m_report, QStringLiteral("StatusCode") + n, t);
                bool whole = false;
                // A status is translated only if it is a whole number of 0 or more. An empty cell
                // or a text such as "open" fails the conversion and is printed as it stands.
                const int st = t.toInt(&whole);
                SetReportValue(&m_report, QStringLiteral("Status") + n,
                               !whole || st < 0 ? t : StatusName(int(PrintType), st));
            }
            // These two columns already received their translated text under their own name, and
            // the raw code would overwrite it.
            if (f != QLatin1String("BASETYPE") && f != QLatin1String("STATUS")) SetReportValue(&m_report, f + n, t);
        }
        const QString item = lines.Value(QStringLiteral("ITEMCODE"), r + 1);
        SetItemImage(QStringLiteral("PictureItem") + n, QStringLiteral("ITEM"), item);
        if (My)
            SetReportValue(&m_report, QStringLiteral("Stock") + n,
                           My->MyFloatToStr(My->GetStock(QString(), QString(), item,
                                                         lines.Value(QStringLiteral("SUBCLASS"), r + 1),
                                                         lines.Value(QStringLiteral("UNIT"), r + 1), false, 0),
                                            99));
    }
    // The line numbers this pass does not fill are emptied.
    for (int e = r + 1; e <= LineCnt; ++e) {
        const QString n = QString::number(e);
        for (const QString& f : std::as_const(lines.fields)) SetReportValue(&m_report, f + n, QString());
        for (const QString& f : derived) SetReportValue(&m_report, f + n, QString());
    }
}

// Loads the rows of the second band into GridPrint2 and records in m_secondBand whether the
// template has such a band; the OnCount callback switches over to these rows only if it has.
void TFormNewPrint::FillSubDetailRows(bool byDoc, const QString& code)
{
    QString error;
    TLines lines;
    if (!SubDetailLines(PrintTable, byDoc, code, PrintingCode, &lines, &error)) {
        ShowError(error);
        return;
    }
    m_secondBand = false;
    for (const char* b : {"MasterData2", "frxMasterData2"})
        if (TRptBand* band = m_report.FindBand(QLatin1String(b))) {
            band->dataSet = m_dsPrint.Name();
            m_secondBand = true;
            break;
        }
    if (ChkMergeItem->isChecked()) MergeSameItems(&lines);
    GridPrint2 = lines;
}

// The line set of the band being printed. Null means that printing has gone past the second band,
// and callers must test for it.
const TLines* TFormNewPrint::BandLines() const
{
    return posBand == 1 ? &GridPrint1 : (posBand == 2 ? &GridPrint2 : nullptr);
}

// Answers a field of the current line, first the derived names and then any column of the line
// set. False means the name is not known here. It also follows the bands, so the calls must come
// in print order: a falling record number moves posBand on, while repeated calls for the same
// record change nothing.
bool TFormNewPrint::LineValue(const QString& name, QVariant* value)
{
    const int rec = m_dsPrint.RecNo();
    if (rec < 0) return false; // outside the bands
    // For example, records 0, 1, 2 and then 0: the last 0 is below 2, so posBand goes from 1 to 2.
    // oldRecNo is updated right after, so the next field of that record does not move it again.
    if (rec < oldRecNo) ++posBand; // the second band starts again from record 0
    oldRecNo = rec;
    const TLines* lines = BandLines();
    if (!lines) return false;
    const int line = rec + 1;
    // This is the empty line FillDetailRows adds after a single one. It must answer every name
    // with an empty text, or NO would print 2 and the day fields today's date.
    if (posBand == 1 && line == 2 && lines->raw.size() == 2 && lines->Value(QStringLiteral("INO"), 2).isEmpty() &&
        lines->Value(QStringLiteral("IINDEX"), 2).isEmpty()) {
        *value = QString();
        return true;
    }
    QDate day = QDate::fromString(lines->Value(QStringLiteral("DDAY"), line), QStringLiteral("yyyy-MM-dd"));
    // A line without a readable DDAY prints the day fields with today's date.
    if (!day.isValid()) day = QDate::currentDate();
    const QString up = name.toUpper();
    QString v;
    // This is the running number within the band, not the INO column, so it stays without gaps
    // after lines are merged.
    if (up == QLatin1String("NO")) v = QString::number(line);
    else if (up == QLatin1String("MDAY")) v = day.toString(QStringLiteral("M/d"));
    else if (up == QLatin1String("MMDAY")) v = day.toString(QStringLiteral("MM/dd"));
    else if (up == QLatin1String("MONTH")) v = day.toString(QStringLiteral("MM"));
    else if (up == QLatin1String("DAY")) v = day.toString(QStringLiteral("dd"));
    else if (up == QLatin1String("NS"))
        v = lines->Value(QStringLiteral("NAME"), line) + QStringLiteral(" (") +
            lines->Value(QStringLiteral("DESCRIPTION"), line) + QLatin1Char(')');
    else if (up == QLatin1String("SHORTBASECODE")) v = GetBaseType(lines->Value(QStringLiteral("BASETYPE"), line), true);
    else if (up == QLatin1String("BASETYPE")) v = GetBaseType(lines->Value(QStringLiteral("BASETYPE"), line), false);
    else if (up == QLatin1String("UNITPRICE")) v = lines->Value(QStringLiteral("PRICE"), line);
    else if (up == QLatin1String("SALESPRICE")) v = lines->Value(QStringLiteral("SUMPRICE"), line);
    else if (up == QLatin1String("STAX")) v = lines->Value(QStringLiteral("SUMTAX"), line);
    else if (up == QLatin1String("STOCK") && My)
        v = My->MyFloatToStr(My->GetStock(QString(), QString(), lines->Value(QStringLiteral("ITEMCODE"), line),
                                          lines->Value(QStringLiteral("SUBCLASS"), line),
                                          lines->Value(QStringLiteral("UNIT"), line), false, 0),
                             99);
    else if (up == QLatin1String("LOCATIONNAME") && My)
        v = My->GetFieldValue(lines->Value(QStringLiteral("LOCATIONCODE"), line), QStringLiteral("LOCATION"),
                              QStringLiteral("CODE"), QStringLiteral("NAME"), false);
    else if (up == QLatin1String("ITEMKEYWORD") && My && lines->Col(QStringLiteral("ITEMKEYWORD")) < 0)
        v = My->GetFieldValue(lines->Value(QStringLiteral("ITEMCODE"), line), QStringLiteral("ITEM"),
                              QStringLiteral("CODE"), QStringLiteral("KEYWORD"), false);
    else if (lines->Col(name) >= 0) v = lines->Value(name, line);
    else return false;
    *value = v;
    return true;
}

// Called by the engine for an object before it is printed; it gives item pictures and barcodes the
// value of the current line. Lines without an item code are left alone, and so are barcodes whose
// name is not recognised, which keep the text of the template.
void TFormNewPrint::BeforePrint(TRptObject& o)
{
    const int rec = m_dsPrint.RecNo();
    const TLines* lines = BandLines();
    if (rec < 0 || !lines) return;
    const int line = rec + 1;
    const QString item = lines->Value(QStringLiteral("ITEMCODE"), line);
    if (item.isEmpty()) return;
    if (o.kind == TRptObjectKind::Picture && o.name.compare(QStringLiteral("PictureItem"), Qt::CaseInsensitive) == 0) {
        QString error;
        o.picture = StoredPicture(QStringLiteral("ITEM"), item, &error);
        return;
    }
    if (o.kind != TRptObjectKind::Barcode) return;
    QDate day = QDate::fromString(lines->Value(QStringLiteral("DDAY"), line), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) day = QDate::currentDate();
    const QString n = o.name.toUpper();
    QString v;
    bool known = true;
    if (n == QLatin1String("NO")) v = QString::number(line);
    else if (n == QLatin1String("DDAY")) v = QLocale().toString(day, QLocale::ShortFormat);
    else if (n == QLatin1String("MDAY")) v = day.toString(QStringLiteral("M/d"));
    else if (n == QLatin1String("MMDAY")) v = day.toString(QStringLiteral("MM/dd"));
    else if (n == QLatin1String("MONTH")) v = day.toString(QStringLiteral("MM"));
    else if (n == QLatin1String("DAY")) v = day.toString(QStringLiteral("dd"));
    else if (n == QLatin1String("NS"))
        v = lines->Value(QStringLiteral("NAME"), line) + QStringLiteral(" (") +
            lines->Value(QStringLiteral("DESCRIPTION"), line) + QLatin1Char(')');
    else if (n == QLatin1String("SHORTBADECODE")) v = lines->Value(QStringLiteral("BASETYPE"), line);
    else if (n == QLatin1String("UNITPRICE")) v = lines->Value(QStringLiteral("PRICE"), line);
    else if (n == QLatin1String("SALESPRICE")) v = lines->Value(QStringLiteral("SUMPRICE"), line);
    else if (n == QLatin1String("STAX")) v = lines->Value(QStringLiteral("SUMTAX"), line);
    else if (n.startsWith(QLatin1String("BARCODE")) && lines->Col(n.mid(7)) >= 0) {
        // The name carries the column after its first seven letters: BARCODEITEMCODE reads the
        // column ITEMCODE.
        const int c = lines->Col(n.mid(7));
        const QVariant raw = line <= lines->raw.size() ? lines->raw.at(line - 1).at(c) : QVariant();
        // Numbers as plain digits, without separators.
        const bool numeric = lines->kinds.at(c) >= 1 && lines->kinds.at(c) <= 3;
        // 12.5 becomes "12.5000" and then "12.5"; 100 becomes "100.0000", then "100." and finally
        // "100". The zeros are cut only as far as the decimal point, so those of the whole number
        // remain.
        v = numeric ? QString::number(raw.toDouble(), 'f', 4) : lines->Value(n.mid(7), line);
        if (numeric) {
            while (v.endsWith(QLatin1Char('0'))) v.chop(1);
            if (v.endsWith(QLatin1Char('.'))) v.chop(1);
        }
    } else known = false;
    if (!known) return;
    o.text = v;
    // The text is now a plain value from the line and no longer a template text, so expressions
    // are turned off. An empty value hides the object, as there is nothing to encode.
    o.allowExpressions = false;
    o.visible = !v.isEmpty();
}

// Loads the chosen template and derives from it how lines are printed. It does not rebuild the
// report: callers that need a new preview follow it with FillCustomerEdit.
void TFormNewPrint::BtnRptReloadClick()
{
    if (!QFileInfo(EditFilePath->text()).isFile()) {
        isTwoInOneForm = false;
        LineCnt = 0;
        return;
    }
    TReportShow::LoadTemplate(&m_report, EditFilePath->text(), this);
    const int count = CountFormLines(m_report);
    // LineCnt is at least 1 once a template is loaded, while IsTwoInOne gets the true count and so
    // can still tell a template without numbered lines.
    LineCnt = count == 0 ? 1 : count;
    isTwoInOneForm = IsTwoInOne(m_report, count);
}

// Switches to the chosen template and builds the report with it. An entry with a stored index
// brings its path; one without is stored now with the path in the edit, and the list is read again
// so that it gets its index.
void TFormNewPrint::EditSelectReportTypeSelect()
{
    if (!isDrawingState && FDINI) {
        const int index = ChosenIndex();
        if (index > 0) {
            QString name = EditSelectReportType->currentText(), file;
            FDINI->ReadTovFilePath(int(PrintType), name, file, index);
            if (!file.isEmpty()) EditFilePath->setText(file);
        } else if (FDINI->UpdateTovFilePath(int(PrintType), EditSelectReportType->currentText(), EditFilePath->text(),
                                            FDINI->GetMaxDBIndex(QStringLiteral("TovFilePath")))) {
            isDrawingState = true;
            FillTemplateList();
            isDrawingState = false;
        }
    }
    // Emptied first, because ReadSavedFolder falls back on this text: the folder of the previous
    // template would otherwise be stored for the new one.
    EditFPFilePath->clear();
    ReadSavedFolder(true);
    BtnRptReloadClick();
    FillCustomerEdit(GridDocNo->Row());
}

void TFormNewPrint::BtnNewClick(QPushButton* button)
{
    if (!FDINI) return;
    // Asks for a template name, with the current path as the title. AskText, when set, takes the
    // place of the input dialog. A cancelled question leaves ok false, and the branches below then
    // change nothing.
    const auto ask = [this](const QString& def, bool* ok) {
        const QString prompt = My ? My->msgs[TSharedMsg::InputTitle] : QStringLiteral("InputTitle");
        if (AskText) return AskText(this, EditFilePath->text(), prompt, def, ok);
        return QInputDialog::getText(this, EditFilePath->text(), prompt, QLineEdit::Normal, def, ok);
    };
    if (button == BtnRemoveItem) {
        const int index = ChosenIndex();
        // An entry that was not stored has index 0 and is just taken out of the list. Selecting
        // entry 0 sends no activated signal, so the change of template is started by hand below.
        if (index > 0) FDINI->DeleteDatabase(index, QStringLiteral("TovFilePath"));
        EditSelectReportType->removeItem(EditSelectReportType->currentIndex());
        EditSelectReportType->setCurrentIndex(0);
        EditSelectReportTypeSelect();
    } else if (button == BtnNew) {
        bool ok = false;
        const QString name = ask(QString(), &ok).trimmed();
        if (ok && !name.isEmpty()) {
            // A name that is already in the list is selected and not stored a second time.
            const int at = EditSelectReportType->findText(name);
            if (at >= 0) {
                EditSelectReportType->setCurrentIndex(at);
            } else {
                const int index = FDINI->GetMaxDBIndex(QStringLiteral("TovFilePath"));
                if (FDINI->UpdateTovFilePath(int(PrintType), name, EditFilePath->text(), index)) {
                    QString n = name, f;
                    FDINI->ReadTovFilePath(int(PrintType), n, f, -1);
                    isDrawingState = true;
                    FillTemplateList();
                    EditSelectReportType->setCurrentIndex(EditSelectReportType->findText(name));
                    isDrawingState = false;
                }
            }
        }
    } else if (button == BtnTitleSave) {
        bool ok = false;
        const QString name = ask(EditSelectReportType->currentText(), &ok).trimmed();
        // Written under the index of the chosen entry, so that entry gets the new name and the
        // current path. The list shows the new name only when storing succeeded.
        if (ok && !name.isEmpty() && FDINI->UpdateTovFilePath(int(PrintType), name, EditFilePath->text(), ChosenIndex()))
            EditSelectReportType->setItemText(EditSelectReportType->currentIndex(), name);
    }
    BtnRemoveItem->setEnabled(EditSelectReportType->count() > 1);
}

// One handler for two buttons: the first chooses a template file and rebuilds the report, the
// other chooses the folder for saved reports and stores it for the current template.
void TFormNewPrint::BtnOpenFileClick(QPushButton* button)
{
    if (button == BtnOpenFile) {
        const QString folder = QFileInfo(EditFilePath->text()).isDir() ? EditFilePath->text()
                                                                        : QFileInfo(EditFilePath->text()).path();
        const QString filter = QApplication::applicationName() + QStringLiteral(" Report File (*.fr3)");
        const QString file = AskOpenFile ? AskOpenFile(this, folder, filter)
                                         : QFileDialog::getOpenFileName(this, QString(), folder, filter);
        if (file.isEmpty()) return;
        EditFilePath->setText(file);
        // If the file is already stored under a name, that entry is selected and there is nothing
        // to add. Otherwise "New" is enabled, so that the user can store the file under a name.
        const QString name = FDINI ? FDINI->GetDispName(int(PrintType), file) : QString();
        if (!name.isEmpty()) {
            isDrawingState = true;
            EditSelectReportType->setCurrentIndex(EditSelectReportType->findText(name));
            isDrawingState = false;
            BtnNew->setEnabled(false);
        } else {
            BtnNew->setEnabled(true);
        }
        BtnRptReloadClick();
        FillCustomerEdit(GridDocNo->Row());
    } else {
        QString folder = EditFPFilePath->text();
        QString chosen;
        if (AskFolder) chosen = AskFolder(this, folder);
        else if (My && My->MySelectDirectory(QStringLiteral("Select Report Foleder."), folder, this)) chosen = folder;
        if (chosen.isEmpty()) return;
        EditFPFilePath->setText(chosen);
        RefreshSavedList();
        if (FDINI && FDINI->UpdateTovFilePath(int(PrintType) + 100, QString::number(ChosenIndex()), chosen,
                                              FDINI->GetMaxDBIndex(QStringLiteral("TovFilePath")))) {
            isDrawingState = true;
            FillTemplateList();
            isDrawingState = false;
        }
        BtnRptReloadClick();
    }
}

// Sends m_prepared to the chosen device. Printer and e-mail are handled by TReportShow; the other
// four ask for a file, and a cancelled question ends the output without a message.
void TFormNewPrint::OutputReport()
{
    const int device = CBSelPrintDevice->currentIndex();
    if (device == 0 || device == 5) {
        TReportShow::Output(m_prepared, device, this);
        return;
    }
    // Both arrays are indexed by the device number, so the first entry stays empty for the printer
    // and their order must match the combo and the switch below.
    static const char* exts[] = {"", "pdf", "xlsx", "csv", "jpg"};
    static const char* filters[] = {"", "PDF (*.pdf)", "Excel (*.xlsx)", "CSV (*.csv)", "JPEG (*.jpg)"};
    const QString ext = QLatin1String(exts[device]);
    const QString suggested = QDir(PrintPath.isEmpty() ? QDir::currentPath() : PrintPath)
                                  .filePath(CleanFileName(m_prepared.name) + QLatin1Char('.') + ext);
    const QString filter = QLatin1String(filters[device]);
    // The form's own AskSaveFile comes first, then that of the preview, then the system dialog.
    // The two hooks take their arguments in a different order: the preview's expects the filter
    // before the suggested path.
    QString path = AskSaveFile ? AskSaveFile(this, suggested, filter)
               : (TReportPreview::AskSaveFile ? TReportPreview::AskSaveFile(this, filter, suggested)
                                              : QFileDialog::getSaveFileName(this, QString(), suggested, filter));
    if (path.isEmpty()) return;
    QString error;
    bool ok = false;
    {
        // The inner block ends the life of the wait notice before a warning can be shown.
        TReportShow::TPleaseWait wait;
        switch (device) {
        case 1: ok = TReportExport::ToPdf(m_prepared, path, &error); break;
        case 2: ok = TReportExport::ToXlsx(m_prepared, path, &error); break;
        case 3: ok = TReportExport::ToCsv(m_prepared, path, &error); break;
        case 4: ok = TReportExport::ToJpeg(m_prepared, path, 150, nullptr, &error); break;
        default: break;
        }
    }
    if (!ok) {
        TMessages::Show(error, TMsgKind::Warning, this);
        return;
    }
    // Remembered after a successful export only, so that the next one proposes the same folder.
    PrintPath = QFileInfo(path).path();
}

// Without ticks it outputs the report as it is shown. With ticks it goes through the rows marked
// "V", builds the report of each and outputs it, so a file format asks for a path once per
// document.
void TFormNewPrint::BtnReportPrintClick()
{
    if (TMyGrid::GridCountChecked(GridDocNo, Col_Select) == 0) {
        OutputReport();
        return;
    }
    for (int r = GridDocNo->FixedRows(); r < GridDocNo->RowCount(); ++r) {
        if (GridDocNo->Cells(Col_Select, r) != QLatin1String("V")) continue;
        if (GridDocNo->Row() != r) SelectDocRow(r);
        // The printer's spooler takes one document at a time.
        if (TickWaitMs > 0) QThread::msleep(TickWaitMs);
        OutputReport();
    }
}

// Handles saving, opening and deleting saved reports, and closing. A failed save or load shows its
// error and returns before the list or the preview is touched.
void TFormNewPrint::BtnSaveClick(QPushButton* button)
{
    QString error;
    if (button == BtnSave) {
        const QString suggested = QDir(EditFPFilePath->text()).filePath(CleanFileName(m_prepared.name));
        const QString filter = QStringLiteral("Tov-ERP Report File (*.fp3)");
        QString path = AskSaveFile ? AskSaveFile(this, suggested, filter)
                                   : QFileDialog::getSaveFileName(this, QString(), suggested, filter);
        if (path.isEmpty()) return;
        // RefreshSavedList looks for *.fp3 only, so a file without that extension would be saved
        // but not listed.
        if (!path.endsWith(QLatin1String(".fp3"), Qt::CaseInsensitive)) path += QStringLiteral(".fp3");
        QDir().mkpath(QFileInfo(path).path());
        if (!m_prepared.SaveToFile(path, &error)) {
            TMessages::Show(error, TMsgKind::Warning, this);
            return;
        }
        const QString folder = QFileInfo(path).path();
        // Compared as directories and not as texts, so another spelling of the same folder does
        // not replace the edit's text. The refresh below is still needed when the folder stays the
        // same.
        if (QDir(folder) != QDir(EditFPFilePath->text())) EditFPFilePath->setText(folder);
        RefreshSavedList();
    } else if (button == BtnFileOpen) {
        if (!ListSavedReport->currentItem()) return;
        const QString path = QDir(EditFPFilePath->text()).filePath(ListSavedReport->currentItem()->text());
        TPreparedReport saved;
        if (!saved.LoadFromFile(path, &error)) {
            TMessages::Show(error, TMsgKind::Warning, this);
            return;
        }
        m_prepared = saved;
        Preview->SetReport(m_prepared);
        // The report now shown comes from a file and need not belong to the selected row. Saving
        // is possible again after FillCustomerEdit has built a new one.
        BtnSave->setEnabled(false);
    } else if (button == BtnDelete) {
        if (!ListSavedReport->currentItem()) return;
        const QString path = QDir(EditFPFilePath->text()).filePath(ListSavedReport->currentItem()->text());
        // The file is removed only after the user agrees, and the list is read again only if the
        // removal worked.
        if (TMessages::AskYesNo(My ? My->msgs[TSharedMsg::AskDelete] : QStringLiteral("AskDelete"), this) &&
            QFile::remove(path))
            RefreshSavedList();
    } else if (button == BtnClose) {
        close();
    }
}

// Shows a stored remark or memo, either the one kept for a document code or, for STRFINDCODE, one
// the user picks. For a picked text the document code is emptied and the picked number identifies
// it. A cancelled choice (-1) returns early and leaves the present text.
void TFormNewPrint::FillInstantMemo(int isMemoType, const QString& code)
{
    const QString editName = isMemoType == 2 ? kRemark : kMemo;
    QPlainTextEdit* edit = isMemoType == 2 ? EditInstantRemark : EditInstantMemo;
    int picked = 0;
    QString formNo = code;
    if (code == QLatin1String("STRFINDCODE")) {
        if (!FormGetCode) return;
        picked = FormGetCode->GetCode4(QString::number(PrintType), editName);
        if (picked == -1) return;
        formNo.clear();
    }
    QString error;
    edit->setPlainText(LoadRemark(int(PrintType), editName, formNo, picked, &error));
}

// Stores the text under the code of the current row and returns whether that worked.
bool TFormNewPrint::SaveMemo(int isMemoType)
{
    QString error;
    // A remark that cannot be stored is dropped quietly, as before; nothing half-written stays.
    return SaveRemark(int(PrintType), isMemoType == 2 ? kRemark : kMemo, CurrentCode(),
                      (isMemoType == 2 ? EditInstantRemark : EditInstantMemo)->toPlainText(), &error);
}

// A click on one box writes the marks of all issue types for the current document, with the date
// from EditToDay. Box and issue type belong together by position, at most three, and the first
// failure ends the loop.
void TFormNewPrint::ChkIssue1Click()
{
    if (isDrawingState || PrintTable.issueTypes.isEmpty()) return;
    const QCheckBox* boxes[] = {ChkIssue1, ChkIssue2, ChkIssue3};
    for (int i = 0; i < PrintTable.issueTypes.size() && i < 3; ++i) {
        QString error;
        if (!SetIssueMark(PrintTable.issueTypes.at(i), PrintTable.srcTable, CurrentCode(), EditToDay->date(),
                          boxes[i]->isChecked(), &error)) {
            TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
            return;
        }
    }
}

void TFormNewPrint::BtnNamingHelpClick()
{
    TFormNaming4Rpt help(this);
    help.NamingHelp2({QStringLiteral("CUSTOMER"), QStringLiteral("STAFF"), PrintTable.doc, PrintTable.detail,
                      PrintTable.sub});
}

void TFormNewPrint::BtnDesignReportClick()
{
    // The designer opens the template file; "Reload" and "Refresh" pick up its changes.
    TReportShow::Design(QFileInfo(EditFilePath->text()).isFile() ? EditFilePath->text() : QString(), this);
}

// Opens the customer window for the company the button belongs to. The staff buttons open its
// staff page and then reload the contacts, where FillContacts keeps the chosen name if it still
// exists. The preview is not rebuilt here; "Refresh" does that.
void TFormNewPrint::BtnComponyClick(QPushButton* button)
{
    // The form's own hook goes first, then the shared service. Without either the code comes back
    // unchanged, so the sub customer branch keeps its present company.
    const auto OpenCustomer = [this](const QString& code, bool staffPage, QWidget* parent) {
        if (TFormNewPrint::OpenCustomer) return TFormNewPrint::OpenCustomer(code, staffPage, parent);
        if (TServices::OpenCustomer) return TServices::OpenCustomer(code, staffPage, objectName(), parent);
        return code;
    };
    if (button == BtnOurComponyInfo) {
        OpenCustomer(QStringLiteral("0"), false, this);
    } else if (button == BtnOurStaffInfo) {
        OpenCustomer(QStringLiteral("0"), true, this);
        FillContacts(EditOurPIC, QStringLiteral("0"));
    } else if (button == BtnCustomerInfo) {
        OpenCustomer(LblCustomerCode->text(), false, this);
    } else if (button == BtnCustomerPIC) {
        OpenCustomer(LblCustomerCode->text(), true, this);
        FillContacts(EditCustomerPIC, LblCustomerCode->text());
    } else if (button == BtnSubCustomerInfo) {
        // The code that comes back can be another company, so the label, the name and the contacts
        // all have to follow it.
        const QString code = OpenCustomer(LblSubCustomerCode->text(), false, this);
        LblSubCustomerCode->setText(code);
        QString error;
        EditSubCustomer->setText(CustomerName(code, &error));
        FillContacts(EditSubCustomerPIC, code);
    } else if (button == BtnSubCustomerPIC) {
        OpenCustomer(LblSubCustomerCode->text(), true, this);
        FillContacts(EditSubCustomerPIC, LblSubCustomerCode->text());
    }
}

void TFormNewPrint::BtnSearchSubCustomerClick()
{
    if (!FormGetCode) return;
    const QString code = FormGetCode->GetCode1(7, EditSubCustomer);
    // An empty result is set too: PreviewReport skips a company without a code, so the next report
    // is built without a sub customer.
    LblSubCustomerCode->setText(code);
    if (!code.isEmpty()) {
        QString error;
        EditSubCustomer->setText(CustomerName(code, &error));
        FillContacts(EditSubCustomerPIC, code);
    }
}
