/*
 * Reads an Excel or CSV file into a grid, lets the user choose which column feeds which table
 * field, and hands the chosen rows to TImportData::Save. Grid row 0 shows the mapping, row 1 holds
 * the file's first line as titles, data starts at row 2, and column 0 holds the check marks. The
 * mapping that counts is FieldCols in m_fields, a grid column or -1; the text in row 0 only
 * displays it. A Prepare call must load the fields before a file is opened, because titles are
 * matched against them while the grid is filled.
 */
#include "masterdata/UnitImportData.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/SheetReader.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Indexes into msgs, so the order must match the key list in the constructor: msgCaption is 2 and
// the third key is "ImportCaption". A new entry needs its key at the same place.
enum TMsg { msgInputColume, msgSelectTargetItem, msgCaption, msgNoFileCaption, msgCellError, msgRowError, msgHelpLine };

// Names a widget inside the expression that creates it; the concrete type is kept, so the result
// can go straight into a typed member.
template <class T>
T* Named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = Named(new QPushButton(caption, parent), name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an input
    // field would then press one of them.
    b->setAutoDefault(false);
    return b;
}

// The check mark of column 0. RowsWorkedOn and GridDrawCell compare with it exactly, so a cell
// holding any other text does not count as checked.
const QString kV = QStringLiteral("V");

} // namespace

// Builds the widgets first, then the layout and the connections. Translation and the stored form
// state come last because both are handed the finished dialog.
TFormImportData::TFormImportData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormImportData"));
    resize(900, 600);
    // The entries start out as their own keys. Where a text still equals its key after
    // ApplyLocalLanguage, there was no translation, and the code that uses it falls back to a
    // built-in text.
    msgs = {QStringLiteral("InputColume"),  QStringLiteral("SelectTargetItem"), QStringLiteral("ImportCaption"),
            QStringLiteral("ImportNoFile"), QStringLiteral("ImportCellError"),  QStringLiteral("ImportRowError"),
            QStringLiteral("ImportHelpLine")};

    BtnFileOpen = NewButton(this, "BtnFileOpen", QStringLiteral("Open"));
    BtnFileClose = NewButton(this, "BtnFileClose", QStringLiteral("Close"));
    BtnFileClose->setEnabled(false);
    LblSelSheet = Named(new QLabel(QStringLiteral("Sheet"), this), "LblSelSheet");
    EditSelSheet = Named(new QComboBox(this), "EditSelSheet");
    EditSelSheet->setMinimumWidth(140);
    ChkopenCSVFile = Named(new QCheckBox(QStringLiteral("from CSV File"), this), "ChkopenCSVFile");
    ChkUserEdit = Named(new QCheckBox(QStringLiteral("Can edit content directly"), this), "ChkUserEdit");
    RBtnCustomerCode = Named(new QRadioButton(QStringLiteral("Customer code"), this), "RBtnCustomerCode");
    RBtnItemCode = Named(new QRadioButton(QStringLiteral("Item code"), this), "RBtnItemCode");
    RBtnGenerateCode = Named(new QRadioButton(QStringLiteral("Generate code"), this), "RBtnGenerateCode");
    // Checked before the toggled signals are connected further down; otherwise CodeOptionChange
    // would run now and use GridOpenExcel before it exists.
    RBtnGenerateCode->setChecked(true);
    EditFindSrc = Named(new QComboBox(this), "EditFindSrc");
    EditFindSrc->setToolTip(QStringLiteral("찿을 컬럼"));
    EditFindObj = Named(new QComboBox(this), "EditFindObj");
    EditFindObj->setToolTip(QStringLiteral("찿은 코드를 넣을 컬럼"));
    BtnSearchExcute = NewButton(this, "BtnSearchExcute", QStringLiteral("Excute"));
    BtnSetCode = NewButton(this, "BtnSetCode", QStringLiteral("..."));
    BtnSetCode->setToolTip(QStringLiteral("Setup Order no."));
    BtnAddColume = NewButton(this, "BtnAddColume", QStringLiteral("Add Colume"));
    BtnDeleteColume = NewButton(this, "BtnDeleteColume", QStringLiteral("Delete Colume"));
    BtnAddLine = NewButton(this, "BtnAddLine", QStringLiteral("Add Line"));
    BtnDeleteLine = NewButton(this, "BtnDeleteLine", QStringLiteral("Delete Line"));
    BtnToExcel = NewButton(this, "BtnToExcel", QStringLiteral("Export"));
    BtnHelp = NewButton(this, "BtnHelp", QStringLiteral("Help"));
    MemoHelp = Named(new QPlainTextEdit(this), "MemoHelp");
    MemoHelp->setReadOnly(true);
    MemoHelp->setPlainText(QStringLiteral("Cell Select : Ctrl + Click or Drag"));
    MemoHelp->setMaximumHeight(70);
    EditRequiredItems = Named(new QLineEdit(this), "EditRequiredItems");
    EditRequiredItems->setReadOnly(true);
    LblRequiredItems = Named(new QLabel(QStringLiteral("<-  Required Items"), this), "LblRequiredItems");
    BtnImport = NewButton(this, "BtnImport", QStringLiteral("&Import"));
    // Stays disabled until FillGrid has put a file into the grid; closing the file disables it
    // again.
    BtnImport->setEnabled(false);
    BtnCancel = NewButton(this, "BtnCancel", QStringLiteral("&Cancel"));
    ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->hide();
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(150);
        // The panel numbers are the modes of DrawStatusBar. Panel 3 shows the file path and takes
        // all the spare width.
        StatusBar1->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }

    GridOpenExcel = Named(new TStringGrid(this), "GridOpenExcel");
    GridOpenExcel->SetColCount(10);
    // Three rows are the smallest grid used here: the mapping row, the title row and one data row.
    GridOpenExcel->SetRowCount(3);
    // The code that walks the data starts at FixedRows, so this number is also the index of the
    // first data row.
    GridOpenExcel->SetFixedRows(2);
    GridOpenExcel->SetFixedCols(1);
    GridOpenExcel->SetDefaultColWidth(100);
    GridOpenExcel->SetDefaultRowHeight(20);
    GridOpenExcel->SetColWidths(0, 22);
    GridOpenExcel->SetOptions(GridOpenExcel->Options() | goRangeSelect | goColSizing | goFixedColClick
                              | goFixedRowClick);

    // The parent is the grid that holds the viewport, not the viewport itself. The combo has to
    // lie over the header, and a child of the viewport would be clipped at its edge.
    EditSetField = Named(new QComboBox(GridOpenExcel->viewport()->parentWidget()), "EditSetField");
    EditSetField->hide();

    // Layout: file row, code tools, grid tools, help; the grid; the buttons.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(BtnFileOpen);
    fileRow->addWidget(BtnFileClose);
    fileRow->addWidget(LblSelSheet);
    fileRow->addWidget(EditSelSheet);
    fileRow->addWidget(ChkopenCSVFile);
    fileRow->addStretch(1);
    fileRow->addWidget(ChkUserEdit);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(RBtnCustomerCode);
    codeRow->addWidget(RBtnItemCode);
    codeRow->addWidget(RBtnGenerateCode);
    codeRow->addWidget(EditFindSrc, 1);
    codeRow->addWidget(EditFindObj, 1);
    codeRow->addWidget(BtnSetCode);
    codeRow->addWidget(BtnSearchExcute);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(BtnAddColume);
    gridRow->addWidget(BtnDeleteColume);
    gridRow->addWidget(BtnAddLine);
    gridRow->addWidget(BtnDeleteLine);
    gridRow->addStretch(1);
    gridRow->addWidget(BtnToExcel);
    gridRow->addWidget(BtnHelp);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(EditRequiredItems, 1);
    bottom->addWidget(LblRequiredItems);
    bottom->addWidget(ProgressBar1, 1);
    bottom->addWidget(BtnImport);
    bottom->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(fileRow);
    layout->addLayout(codeRow);
    layout->addLayout(gridRow);
    layout->addWidget(MemoHelp);
    layout->addWidget(GridOpenExcel, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    connect(BtnFileOpen, &QPushButton::clicked, this, &TFormImportData::BtnFileOpenClick);
    connect(BtnFileClose, &QPushButton::clicked, this, &TFormImportData::BtnFileCloseClick);
    connect(BtnImport, &QPushButton::clicked, this, &TFormImportData::BtnImportClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAddColume, &QPushButton::clicked, this, &TFormImportData::BtnAddColumeClick);
    connect(BtnDeleteColume, &QPushButton::clicked, this, &TFormImportData::BtnDeleteColumeClick);
    connect(BtnAddLine, &QPushButton::clicked, this, &TFormImportData::BtnAddLineClick);
    connect(BtnDeleteLine, &QPushButton::clicked, this, &TFormImportData::BtnDeleteLineClick);
    connect(BtnToExcel, &QPushButton::clicked, this, &TFormImportData::BtnToExcelClick);
    connect(BtnHelp, &QPushButton::clicked, this, &TFormImportData::BtnHelpClick);
    connect(BtnSetCode, &QPushButton::clicked, this, &TFormImportData::BtnSetCodeClick);
    connect(BtnSearchExcute, &QPushButton::clicked, this, &TFormImportData::BtnSearchExcuteClick);
    connect(EditSelSheet, &QComboBox::currentIndexChanged, this, &TFormImportData::EditSelSheetChange);
    // A CSV file has no sheets to choose from.
    connect(ChkopenCSVFile, &QCheckBox::toggled, this, [this](bool on) { EditSelSheet->setEnabled(!on); });
    connect(ChkUserEdit, &QCheckBox::toggled, this, &TFormImportData::ChkUserEditClick);
    for (QRadioButton* b : {RBtnCustomerCode, RBtnItemCode, RBtnGenerateCode})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on; reacting only to the
            // one going on refreshes the lists once.
            if (on) CodeOptionChange();
        });
    // The activated signal comes only from a choice by the user, so setting the current index in
    // GridFixedCellClick does not rewrite a mapping.
    connect(EditSetField, &QComboBox::activated, this, &TFormImportData::EditSetFieldSelect);
    connect(GridOpenExcel, &TStringGrid::FixedCellClick, this, [this](int ACol, int ARow) {
        // Clicks on the two header rows come through the header's own filter.
        if (ACol == 0 && ARow >= GridOpenExcel->FixedRows()) GridFixedCellClick(ACol, ARow);
    });
    connect(GridOpenExcel, &TStringGrid::DrawCell, this,
            [this](int ACol, int ARow, const QRect& rect, TGridDrawState) { GridDrawCell(ACol, ARow, rect); });
    connect(GridOpenExcel, &TStringGrid::MouseDown, this, [this](Qt::MouseButton, Qt::KeyboardModifiers shift,
                                                                 const QPoint&) {
        if (shift.testFlag(Qt::ControlModifier)) m_selecting = true;
    });
    connect(GridOpenExcel, &TStringGrid::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint&) { GridMouseUp(button, shift); });
    // Plain Down on the last row appends a row and moves to it, so data can be typed on past the
    // end. With a cell editor open the key is left alone.
    GridOpenExcel->SetKeyHook(QStringLiteral("FormImportData"), [this](TStringGrid* grid, QKeyEvent* e) {
        if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && grid->Row() == grid->RowCount() - 1
            && !grid->EditorMode()) {
            grid->SetRowCount(grid->RowCount() + 1);
            grid->SetRow(grid->RowCount() - 1);
            DrawStatusBar(0);
            return true;
        }
        return false;
    });
    // Mouse presses on a header arrive at its viewport, so the filter has to sit there and not on
    // the header itself.
    GridOpenExcel->horizontalHeader()->viewport()->installEventFilter(this);
    EditSetField->installEventFilter(this);

    if (My) {
        My->ApplyLocalLanguage(this, msgs);
        My->HookGridKeyPress(GridOpenExcel);
    }
    setWindowTitle(msgs[msgCaption] == QLatin1String("ImportCaption") ? QStringLiteral("Import Excel")
                                                                       : msgs[msgCaption]);
    if (msgs[msgHelpLine] != QLatin1String("ImportHelpLine")) MemoHelp->setPlainText(msgs[msgHelpLine]);
    if (FDINI) FDINI->GetForm(this);
    DrawStatusBar(-1);
}

TFormImportData::~TFormImportData() = default;

// The text for a column without a field. It is item 0 of EditSetField and also what FillGrid
// writes into row 0, and GridDrawCell tells mapped columns by comparing with it, so all of them
// must take it from here.
QString TFormImportData::NoSelectText() const
{
    return My ? My->msgs[TSharedMsg::NoSelect] : QStringLiteral("NoSelect");
}

void TFormImportData::ShowError(const QString& text)
{
    TMessages::Show(text, TMsgKind::Error, this);
}

// ---- entries ------------------------------------------------------------------

void TFormImportData::RixImportExcel(const QStringList& pWorkTable, const QString& pDefaultType,
                                     const QString& pDefaultValue, const QStringList& RequiredItems,
                                     const QStringList& Excludingitems, const QString& msghelp, bool)
{
    // When preparing fails, Prepare has already told the user and the dialog is not shown. After a
    // run, isInsertData says whether rows were stored.
    if (PrepareImportExcel(pWorkTable, pDefaultType, pDefaultValue, RequiredItems, Excludingitems, msghelp)) exec();
}

void TFormImportData::RixWarehouseImport(const QStringList& pWorkTable, const QStringList& RequiredItems,
                                         const QStringList& Excludingitems, const QString& msghelp, bool)
{
    if (PrepareWarehouseImport(pWorkTable, RequiredItems, Excludingitems, msghelp)) exec();
}

// Sets up a plain table import without showing the dialog. Table and mode must be set before
// Prepare, which loads the fields by them.
bool TFormImportData::PrepareImportExcel(const QStringList& pWorkTable, const QString& pDefaultType,
                                         const QString& pDefaultValue, const QStringList& RequiredItems,
                                         const QStringList& Excludingitems, const QString& msghelp)
{
    isSaveMode = Import_Table;
    Code = MatchingField = QStringLiteral("CODE");
    DefaultType = pDefaultType;
    DefaultValue = pDefaultValue;
    // An empty list gives an empty name here, not an index error. The upper case matters because
    // WorkTable is compared case-sensitively from here on.
    WorkTable = pWorkTable.value(0).toUpper();
    // Equipment rows live in ITEM.
    if (WorkTable == QLatin1String("EQUIPMENT")) WorkTable = QStringLiteral("ITEM");
    // Looking up codes by name is offered here only for the table that is itself imported;
    // generating codes is always offered.
    RBtnCustomerCode->setVisible(WorkTable == QLatin1String("CUSTOMER"));
    RBtnItemCode->setVisible(WorkTable == QLatin1String("ITEM"));
    RBtnGenerateCode->setVisible(true);
    return Prepare(pWorkTable, RequiredItems, Excludingitems, msghelp);
}

bool TFormImportData::PrepareWarehouseImport(const QStringList& pWorkTable, const QStringList& RequiredItems,
                                             const QStringList& Excludingitems, const QString& msghelp)
{
    WorkTable = pWorkTable.value(0).toUpper();
    // The mode follows from the table name, already in upper case: "installinf" becomes INSTALLINF
    // and gives Import_InstallInf. A name outside the three gives -1.
    isSaveMode = WorkTable == QLatin1String("WAREHOUSE")    ? Import_Warehouse
                 : WorkTable == QLatin1String("INSTALLINF") ? Import_InstallInf
                 : WorkTable == QLatin1String("MAINTENANCE") ? Import_Maintenance
                                                              : -1;
    Code = MatchingField = QStringLiteral("CODE");
    // Defaults left by an earlier PrepareImportExcel on the same dialog would otherwise travel
    // into this import's job.
    DefaultType.clear();
    DefaultValue.clear();
    RBtnCustomerCode->setVisible(true);
    RBtnItemCode->setVisible(true);
    RBtnGenerateCode->setVisible(true);
    return Prepare(pWorkTable, RequiredItems, Excludingitems, msghelp);
}

// The common part of both preparations: loads the fields, gives them their labels and fills the
// lists made from them. Returns false after showing the error, and the field list of the combo is
// then left unfilled.
bool TFormImportData::Prepare(const QStringList& pWorkTable, const QStringList& RequiredItems,
                              const QStringList& Excludingitems, const QString& msghelp)
{
    MemoHelp->setPlainText(MemoHelp->toPlainText() + QLatin1Char('\n') + msghelp);
    if (RBtnGenerateCode->isHidden()) {
        if (!RBtnCustomerCode->isHidden()) RBtnCustomerCode->setChecked(true);
        else if (!RBtnItemCode->isHidden()) RBtnItemCode->setChecked(true);
    }
    QString error;
    // Labels are applied only once the fields are loaded. The real table joins the list of label
    // tables if it is not there yet: for EQUIPMENT the work table is ITEM, so the labels are
    // looked up in EQUIPMENT and ITEM.
    if (!TImportData::LoadFields(pWorkTable.value(0), WorkTable, isSaveMode, Excludingitems, &m_fields,
                                 &isWriterField, &error)
        || !TImportData::ApplyLabels(pWorkTable.contains(WorkTable, Qt::CaseInsensitive) ? pWorkTable
                                                                                         : pWorkTable + QStringList{WorkTable},
                                     &m_fields, &error)) {
        ShowError(error);
        return false;
    }
    // Item 0 means no field, and field i becomes item i + 1. MatchTitles and EditSetFieldSelect
    // subtract 1 from the item index to reach m_fields, so both lists must keep the same order.
    EditSetField->clear();
    EditSetField->addItem(NoSelectText());
    for (const TColFields& f : m_fields) EditSetField->addItem(f.sDisplay);
    EditSetField->setCurrentIndex(0);
    QString required = EditRequiredItems->text();
    for (const TColFields& f : m_fields)
        if (RequiredItems.contains(f.sFields, Qt::CaseInsensitive)) required += QStringLiteral(" [") + f.sDisplay + QLatin1Char(']');
    EditRequiredItems->setText(required);
    FillEditFindSrc();
    return true;
}

void TFormImportData::showEvent(QShowEvent* event)
{
    if (My) {
        RBtnCustomerCode->setText(My->GetDispFieldLabel(QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMERCODE")));
        RBtnItemCode->setText(My->GetDispFieldLabel(QStringLiteral("ITEM"), QStringLiteral("ITEMCODE")));
    }
    // With a file open the CSV choice stays as the user left it; the configured default applies
    // only before a file is read.
    if (!isOpenFile) {
        ChkopenCSVFile->setChecked(DM && DM->ExcelOrCSV != 0);
        // Set here as well as in the toggled handler, because setChecked sends no signal when the
        // state does not change.
        EditSelSheet->setEnabled(!ChkopenCSVFile->isChecked());
    }
    QDialog::showEvent(event);
}

void TFormImportData::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this);
    QDialog::closeEvent(event);
}

// ---- files ----------------------------------------------------------------------

void TFormImportData::BtnFileOpenClick()
{
    const QString filter = ChkopenCSVFile->isChecked() ? QStringLiteral("CSV Files (*.csv *.CSV)")
                                                       : QStringLiteral("Excel Files (*.xls *.xlsx *.XLS *.XLSX)");
    const QString path = QFileDialog::getOpenFileName(this, windowTitle(), QString(), filter);
    if (!path.isEmpty()) OpenFile(path);
}

// Reads a file by its path, without asking the user, so it can also be called directly. The result
// is isOpenFile, which FillGrid sets once the grid is filled.
bool TFormImportData::OpenFile(const QString& path)
{
    m_filePath = path;
    DrawStatusBar(3);
    setWindowTitle(path);
    // Either sign is enough: a ticked box reads a file of any name as CSV, and a csv suffix in any
    // case wins over an unticked box.
    const bool csv = ChkopenCSVFile->isChecked() || QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    if (csv) {
        CSVFileOpen(path);
        // Open stays available until a file was read.
        BtnFileOpen->setEnabled(!isOpenFile);
        EditSelSheet->setEnabled(true);
        return isOpenFile;
    }
    QString error;
    // Opened into a local first, so that after a failure the previous reader and the grid contents
    // are still in place.
    std::unique_ptr<TSheetReader> reader;
    {
        // The inner block ends the wait cursor before an error box can come up.
        TStringGrid::TWaitCursor wait;
        reader = TSheetReader::Open(path, TSheetReader::TKind::Auto, My ? My->useLanguage : 0, &error);
    }
    if (!reader) {
        ShowError(error);
        return false;
    }
    m_reader = std::move(reader);
    // Clearing and filling the combo sends currentIndexChanged, and each signal would load a
    // sheet. The flag holds EditSelSheetChange back, and ExcelFileOpen then runs once below.
    m_filling = true;
    EditSelSheet->clear();
    EditSelSheet->addItems(m_reader->SheetNames());
    EditSelSheet->setCurrentIndex(0);
    m_filling = false;
    EditSelSheet->setEnabled(true);
    ExcelFileOpen();
    BtnFileOpen->setEnabled(!isOpenFile);
    FillEditFindSrc();
    return isOpenFile;
}

void TFormImportData::EditSelSheetChange()
{
    if (!m_filling && m_reader) ExcelFileOpen();
}

void TFormImportData::ExcelFileOpen()
{
    // A workbook without a sheet name leaves the combo empty, and there is nothing to load.
    if (!m_reader || EditSelSheet->currentText().isEmpty()) return;
    QString error;
    bool ok = false;
    {
        TStringGrid::TWaitCursor wait;
        ok = m_reader->OpenSheet(EditSelSheet->currentText(), &error);
    }
    // If the sheet cannot be opened, the grid and its mappings stay as they were.
    if (!ok) {
        ShowError(error);
        return;
    }
    FillGrid(false);
}

// Opens the reader with the kind fixed to CSV, whatever the file is called, and fills the grid at
// once because there is no sheet to select first.
void TFormImportData::CSVFileOpen(const QString& sCsvFile)
{
    if (!QFileInfo(sCsvFile).isFile()) return;
    QString error;
    {
        TStringGrid::TWaitCursor wait;
        m_reader = TSheetReader::Open(sCsvFile, TSheetReader::TKind::Csv, My ? My->useLanguage : 0, &error);
    }
    if (!m_reader) {
        ShowError(error);
        return;
    }
    FillGrid(true);
    FillEditFindSrc();
}

// Moves the whole content of the reader into the grid, then resets the mapping and matches the
// titles anew. Only at the end is the dialog marked as having a file.
void TFormImportData::FillGrid(bool csv)
{
    TStringGrid* g = GridOpenExcel;
    // R counts the title line too. A file of 5 lines gives 6 grid rows: the mapping row, the
    // titles in row 1 and the data in rows 2 to 5.
    const int R = m_reader->RowCount();
    // A CSV file's first line decides its columns (at least two, as the grid
    // always had); a sheet has the columns of its used range.
    const int C = csv ? std::max(2, m_reader->ColCount()) : std::max(1, m_reader->ColCount());
    g->BeginUpdate();
    g->SetRowCount(3);
    // A file with fewer than two lines does not overwrite all of these rows: with R = 0 the loop
    // below writes neither row 1 nor row 2, and old cells would show.
    for (int r = 0; r < 3; ++r) g->ClearRow(r);
    g->SetRowCount(std::max(3, R + 1));
    // One more than the file has, for the check marks in column 0.
    g->SetColCount(C + 1);
    // Mappings of an earlier file or sheet would feed fields from columns
    // that now hold something else.
    ClearMappings();
    // Column 0 stays empty, and each file column starts without a field.
    QStringList mapRow{QString()};
    for (int c = 1; c <= C; ++c) mapRow << NoSelectText();
    g->SetRows(0, mapRow);
    const bool progress = !csv && R > 500;
    if (progress) {
        ProgressBar1->setMaximum(g->RowCount());
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    }
    // File row r goes to grid row r + 1 and file column c to grid column c + 1, so the first line
    // of the file lands in title row 1.
    for (int r = 0; r < R; ++r) {
        QStringList cells;
        cells.reserve(C + 1);
        cells << QString();
        for (int c = 0; c < C; ++c) cells << m_reader->Cell(r, c);
        g->SetRows(r + 1, cells);
        if (progress && (r % 500) == 0) {
            ProgressBar1->setValue(r);
            // Lets the bar repaint at rows 0, 500, 1000 and so on, while clicks and keys wait, so
            // the user cannot change a half-filled grid.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    g->EndUpdate();
    ProgressBar1->hide();
    // Mapping by click and ImportData both refuse to work while this is false, so it is set only
    // when the rows are in place.
    isOpenFile = true;
    BtnFileClose->setEnabled(true);
    BtnImport->setEnabled(true);
    DrawStatusBar(-1);
    // Needs the titles in row 1 and the old mappings cleared, so it must follow both steps.
    MatchTitles();
    FillEditFindSrc();
    g->InvalidateGrid();
}

// Resets only the fields. The texts in row 0 are not touched, so the caller has to rewrite or
// clear them.
void TFormImportData::ClearMappings()
{
    for (TColFields& f : m_fields) f.FieldCols = -1;
}

// Maps columns by themselves where the title equals a field's label, ignoring case and surrounding
// blanks. A title " name " in column 4 that matches item 3 sets row 0 to that label and
// m_fields[2].FieldCols to 4.
void TFormImportData::MatchTitles()
{
    for (int c = 1; c < GridOpenExcel->ColCount(); ++c) {
        const QString title = GridOpenExcel->Cells(c, 1).trimmed();
        if (title.isEmpty()) continue;
        for (int i = 0; i < EditSetField->count(); ++i) {
            if (EditSetField->itemText(i).compare(title, Qt::CaseInsensitive) != 0) continue;
            // Item 0 is the text for no field; a column that happens to carry it as its title
            // stays unmapped.
            if (i > 0) {
                GridOpenExcel->SetCells(c, 0, EditSetField->itemText(i));
                m_fields[size_t(i - 1)].FieldCols = c;
            }
            // The first item with this label is taken, even if a later field has the same one.
            break;
        }
    }
}

// Takes the dialog back to the state before a file. The loaded fields and their labels are kept,
// so another file can be opened without preparing again.
void TFormImportData::BtnFileCloseClick()
{
    m_reader.reset();
    isOpenFile = false;
    GridOpenExcel->BeginUpdate();
    for (int r = 0; r < GridOpenExcel->RowCount(); ++r) GridOpenExcel->ClearRow(r);
    GridOpenExcel->SetRowCount(3);
    GridOpenExcel->EndUpdate();
    // The cells are gone, so a field must not go on pointing at a column.
    ClearMappings();
    BtnFileOpen->setEnabled(true);
    BtnFileClose->setEnabled(false);
    // Nothing to import until a file is read again.
    BtnImport->setEnabled(false);
    m_filling = true;
    EditSelSheet->clear();
    m_filling = false;
    m_filePath.clear();
    setWindowTitle(msgs[msgNoFileCaption] == QLatin1String("ImportNoFile") ? QStringLiteral("Import excel file")
                                                                            : msgs[msgNoFileCaption]);
    DrawStatusBar(-1);
    FillEditFindSrc();
}

// ---- mapping --------------------------------------------------------------------

bool TFormImportData::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = GridOpenExcel->horizontalHeader();
    if (watched == header->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const QPoint pos = me->position().toPoint();
            const int col = header->logicalIndexAt(pos.x());
            const int rows = std::max(1, GridOpenExcel->FixedRows());
            // The header is one widget that shows all the fixed rows, so the row is worked out
            // from the height. In a header 40 pixels high with 2 rows, y = 25 gives 25 * 2 / 40 =
            // 1, the title row; min keeps the bottom edge inside the last row.
            const int row = std::min(rows - 1, pos.y() * rows / std::max(1, header->height()));
            // Beyond the last column logicalIndexAt gives -1, and the press goes on to the base
            // class.
            if (col >= 0) {
                GridFixedCellClick(col, row);
                return true;
            }
        }
    }
    if (watched == EditSetField && event->type() == QEvent::FocusOut) {
        // The combo also loses focus to its own drop-down list; hiding it then would take the list
        // away before the user could choose.
        if (!EditSetField->view()->isVisible()) EditSetField->hide();
    }
    return QDialog::eventFilter(watched, event);
}

// Column 0 handles the check marks, with or without a file. In other columns a click on the title
// row opens the field list, and one on the mapping row sorts the data.
void TFormImportData::GridFixedCellClick(int ACol, int ARow)
{
    TStringGrid* g = GridOpenExcel;
    if (ACol == 0) {
        EditSetField->hide();
        TMyGrid::GridCheckCellClick(g, ACol, ARow, 0);
        DrawStatusBar(-1);
        g->InvalidateGrid();
        return;
    }
    if (!isOpenFile) return;
    if (ARow == 1) {
        const QRect cell = g->CellRect(ACol, ARow);
        QHeaderView* header = g->horizontalHeader();
        const int rows = std::max(1, g->FixedRows());
        // The combo is laid over the title row, which begins one row height down. With a header of
        // 40 pixels and 2 rows, h is 20, so the combo starts at 21 and is 18 high.
        const int h = header->height() / rows;
        const QPoint topLeft = header->mapTo(EditSetField->parentWidget(),
                                             QPoint(header->sectionViewportPosition(ACol), h));
        // Falls back to the width of the header section when the cell rectangle has none.
        const int width = cell.width() > 0 ? cell.width() : header->sectionSize(ACol);
        EditSetField->setGeometry(topLeft.x() + 1, topLeft.y() + 1, std::max(60, width - 2), std::max(18, h - 2));
        // A text that is not in the list gives -1, and the combo opens with nothing selected.
        EditSetField->setCurrentIndex(EditSetField->findText(g->Cells(ACol, 0)));
        // The activated signal brings only the item index, so the column is remembered here for
        // EditSetFieldSelect.
        WorkCol = ACol;
        EditSetField->show();
        EditSetField->raise();
        // Without the focus there would be no FocusOut, and the event filter could not hide the
        // combo when the user goes elsewhere.
        EditSetField->setFocus();
        return;
    }
    EditSetField->hide();
    if (ARow == 0) {
        // Sorting keeps the header rows; the sort mark goes into the mapping row.
        TMyGrid::GridSortByColumn(g, ACol, false, ACol, 0, -1);
        g->InvalidateGrid();
    }
}

void TFormImportData::EditSetFieldSelect(int index)
{
    // Column 0 holds the check marks and cannot be mapped. The remembered column is tested against
    // the present column count before it is written to.
    if (WorkCol < 1 || WorkCol >= GridOpenExcel->ColCount() || index < 0 || index >= EditSetField->count()) return;
    GridOpenExcel->SetCells(WorkCol, 0, EditSetField->itemText(index));
    if (index == 0) {
        for (TColFields& f : m_fields) {
            if (f.FieldCols != WorkCol) continue;
            f.FieldCols = -1;
            break;
        }
    } else {
        m_fields[size_t(index - 1)].FieldCols = WorkCol;
    }
    EditSetField->hide();
    GridOpenExcel->InvalidateGrid();
}

// Check marks are toggled only if Ctrl was down at the press and is still down at the release. An
// ordinary drag just selects, and any release ends the state.
void TFormImportData::GridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift)
{
    if (m_selecting && shift.testFlag(Qt::ControlModifier)) {
        TMyGrid::GridToggleCheckSel(GridOpenExcel, 0);
        DrawStatusBar(1);
        GridOpenExcel->InvalidateGrid();
    }
    m_selecting = false;
}

void TFormImportData::GridDrawCell(int ACol, int ARow, const QRect& rect)
{
    QPainter* canvas = GridOpenExcel->Canvas();
    if (!canvas) return;
    if (ACol == 0 && ARow >= GridOpenExcel->FixedRows() && GridOpenExcel->Cells(0, ARow) == kV) {
        canvas->fillRect(rect, QColor(Qt::yellow));
        canvas->setPen(Qt::black);
        canvas->drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, kV);
        return;
    }
    if (ARow < 2 && ACol > 0) {
        // Both header cells look at row 0, so the title is drawn in red together with the mapping
        // above it.
        const QString map = GridOpenExcel->Cells(ACol, 0);
        if (map != NoSelectText() || map == GridOpenExcel->Cells(ACol, 1)) {
            // A mapped column stands out: its two header cells drawn again in red.
            canvas->fillRect(rect.adjusted(1, 1, -1, -1), GridOpenExcel->FixedColor());
            canvas->setPen(Qt::red);
            canvas->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             GridOpenExcel->Cells(ACol, ARow));
        }
    }
}

// ---- grid tools -----------------------------------------------------------------

void TFormImportData::ChkUserEditClick()
{
    TGridOptions o = GridOpenExcel->Options();
    // Changes this one flag and writes the rest back, so range selection and column sizing from
    // the constructor survive.
    o.setFlag(goEditing, ChkUserEdit->isChecked());
    GridOpenExcel->SetOptions(o);
}

void TFormImportData::BtnAddLineClick()
{
    // The max keeps a new line out of the two header rows when the current row is one of them.
    TMyGrid::GridInsertRow(GridOpenExcel, false, std::max(GridOpenExcel->FixedRows(), GridOpenExcel->Row()));
    DrawStatusBar(-1);
}

void TFormImportData::BtnDeleteLineClick()
{
    // The mapping and title rows cannot be deleted.
    if (GridOpenExcel->Row() < GridOpenExcel->FixedRows()) return;
    TMyGrid::GridDeleteRow(GridOpenExcel, GridOpenExcel->Row());
    DrawStatusBar(-1);
}

void TFormImportData::BtnAddColumeClick()
{
    // Proposes the label of the code field that goes with the chosen radio button; it is empty if
    // the table has no such field. The new column can then be picked as the target for codes.
    QString proposed;
    if (RBtnGenerateCode->isChecked()) proposed = FieldLabel(QStringLiteral("CODE"));
    else if (RBtnCustomerCode->isChecked()) proposed = FieldLabel(QStringLiteral("CUSTOMERCODE"));
    else proposed = FieldLabel(QStringLiteral("ITEMCODE"));
    bool ok = false;
    const QString title = QInputDialog::getText(this, msgs[msgInputColume], msgs[msgInputColume], QLineEdit::Normal,
                                                proposed, &ok);
    if (!ok) return;
    // Column 0 must remain the column of the check marks, so the insertion starts at 1 or later.
    const int at = std::max(1, GridOpenExcel->Col());
    const int col = TMyGrid::GridInsertCol(GridOpenExcel, false, at);
    GridOpenExcel->SetCells(col, 1, title);
    // The new column begins without a field even if its title equals a label, because titles are
    // matched only when a file is loaded.
    GridOpenExcel->SetCells(col, 0, NoSelectText());
    // Columns from the new one on have moved right by one. After inserting column 3, a field fed
    // by 3 is now fed by 4, and one fed by 2 stays.
    for (TColFields& f : m_fields)
        if (f.FieldCols >= col) ++f.FieldCols;
    FillEditFindSrc();
}

void TFormImportData::BtnDeleteColumeClick()
{
    const int col = GridOpenExcel->Col();
    // Deleting column 0 would take away the check marks and shift every mapping.
    if (col < 1) return;
    TMyGrid::GridDeleteCol(GridOpenExcel, col);
    // Fields to the right follow their column: after deleting column 3, a field fed by 5 is fed by
    // 4.
    for (TColFields& f : m_fields) {
        // A field fed by the deleted column is fed by nothing now.
        if (f.FieldCols == col) f.FieldCols = -1;
        else if (f.FieldCols > col) --f.FieldCols;
    }
    FillEditFindSrc();
}

void TFormImportData::BtnToExcelClick()
{
    if (My)
        My->ReportSendToExcel(GridOpenExcel, 0, GridOpenExcel->RowCount() - 1, 0, GridOpenExcel->ColCount() - 1, true,
                              QString(), true);
}

void TFormImportData::BtnHelpClick()
{
    // The program's web help (the home-page setting).
    if (My && !My->HomePage.trimmed().isEmpty()) My->ShowMsgHelp(My->HomePage.trimmed());
}

// ---- code tools -----------------------------------------------------------------

int TFormImportData::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].sFields.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString TFormImportData::FieldLabel(const QString& name) const
{
    const int i = FieldIndex(name);
    return i >= 0 ? m_fields[size_t(i)].sDisplay : QString();
}

// Gives -1 both for a field the table does not have and for one without a column, so callers need
// only one test.
int TFormImportData::MappedCol(const QString& name) const
{
    const int i = FieldIndex(name);
    return i >= 0 ? m_fields[size_t(i)].FieldCols : -1;
}

void TFormImportData::CodeOptionChange()
{
    FillEditFindSrc();
}

// Rebuilds both column lists with a prompt as item 0, so that item c is grid column c;
// BtnSearchExcuteClick uses the index directly as a column. It must therefore run again after each
// change of columns or titles, and it drops the user's selection.
void TFormImportData::FillEditFindSrc()
{
    EditFindSrc->clear();
    EditFindObj->clear();
    const QString select = My ? My->msgs[TSharedMsg::Select] : QStringLiteral("Select");
    auto label = [](const QString& field) {
        if (!My) return field;
        QString text = My->GetDispFieldLabel(QStringLiteral("EXTRAFIELD"), field);
        if (text == field) {
            // Names no list shows carry the import's own labels.
            QStringList own{field};
            My->SetTableFieldLabel(QStringLiteral("IMPORTFIELD"), own);
            text = own.value(0, field);
        }
        return text;
    };
    if (RBtnCustomerCode->isChecked()) {
        EditFindSrc->addItem(select + QStringLiteral(" (") + label(QStringLiteral("COMPNAME")) + QLatin1Char(')'));
        EditFindObj->addItem(select + QStringLiteral(" (") + label(QStringLiteral("CUSTOMERCODE")) + QLatin1Char(')'));
    } else if (RBtnItemCode->isChecked()) {
        EditFindSrc->addItem(select + QStringLiteral(" (") + label(QStringLiteral("ITEMNAME")) + QLatin1Char(')'));
        EditFindObj->addItem(select + QStringLiteral(" (") + label(QStringLiteral("ITEMCODE")) + QLatin1Char(')'));
    } else {
        // This list is hidden when codes are generated, but it keeps an item 0 so that its indexes
        // still equal the columns.
        EditFindSrc->addItem(QString());
        const QString code = My ? My->GetDispFieldLabel(WorkTable, QStringLiteral("CODE")) : QStringLiteral("CODE");
        EditFindObj->addItem(select + QStringLiteral(" (") + code + QLatin1Char(')'));
    }
    for (int c = 1; c < GridOpenExcel->ColCount(); ++c) {
        EditFindSrc->addItem(GridOpenExcel->Cells(c, 1));
        EditFindObj->addItem(GridOpenExcel->Cells(c, 1));
    }
    EditFindSrc->setCurrentIndex(0);
    EditFindObj->setCurrentIndex(0);
    // Generating codes needs no column of names to search, and the code rule button serves only
    // that choice.
    EditFindSrc->setVisible(!RBtnGenerateCode->isChecked());
    BtnSetCode->setVisible(RBtnGenerateCode->isChecked());
}

// Checked rows limit the work, and without a check mark it covers all the data. With data in rows
// 2 to 6 and marks on 3 and 5 the result is 3 and 5; with no marks it is 2 to 6. The import and
// the code tools share this rule.
QList<int> TFormImportData::RowsWorkedOn() const
{
    QList<int> checked, all;
    for (int r = GridOpenExcel->FixedRows(); r < GridOpenExcel->RowCount(); ++r) {
        all << r;
        if (GridOpenExcel->Cells(0, r) == kV) checked << r;
    }
    return checked.isEmpty() ? all : checked;
}

// Fills the target column with codes in one of three ways: looked up by name, grouped for
// warehouse receipts, or drawn from the code rule of the table. In each case codes come back in
// row order and are written only if the whole call succeeded.
void TFormImportData::BtnSearchExcuteClick()
{
    const bool generate = RBtnGenerateCode->isChecked();
    const int target = EditFindObj->currentIndex();
    const int source = EditFindSrc->currentIndex();
    // Index 0 is the prompt, not a column. The source matters only for a lookup by name.
    if (target < 1 || (!generate && source < 1)) {
        TMessages::Show(msgs[msgSelectTargetItem], TMsgKind::Warning, this);
        return;
    }
    TStringGrid* g = GridOpenExcel;
    const QList<int> rows = RowsWorkedOn();
    // RowsWorkedOn gives the same list for no marks as for all rows marked, so the marks are
    // tested separately; drawing codes below depends on the difference.
    bool anyChecked = false;
    for (int r = g->FixedRows(); r < g->RowCount() && !anyChecked; ++r) anyChecked = g->Cells(0, r) == kV;
    ProgressBar1->setMaximum(std::max(1, int(rows.size())));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    QString error;
    bool ok = true;
    if (!generate) {
        QStringList names, codes;
        // names, rows and the returned codes run in parallel: entry i belongs to grid row rows[i].
        for (int r : rows) names << g->Cells(source, r);
        const QString table = RBtnCustomerCode->isChecked() ? QStringLiteral("CUSTOMER") : QStringLiteral("ITEM");
        ok = TImportData::LookupCodesByName(table, names, &codes, &error);
        // A name without a code leaves the cell as it is.
        for (int i = 0; ok && i < rows.size(); ++i)
            if (!codes.value(i).isEmpty()) g->SetCells(target, rows.at(i), codes.at(i));
    } else if (isSaveMode == Import_Warehouse) {
        std::vector<TImportData::TReceiptKey> keys;
        // The columns are found through the mapping, so these fields must be mapped for their
        // values to take part in the grouping.
        const int day = MappedCol(QStringLiteral("DDAY")), customer = MappedCol(QStringLiteral("CUSTOMERCODE")),
                  location = MappedCol(QStringLiteral("LOCATIONCODE")), item = MappedCol(QStringLiteral("ITEMCODE"));
        // An unmapped field has column -1 and gives an empty string.
        auto cell = [g](int col, int row) { return col > 0 ? g->Cells(col, row) : QString(); };
        for (int r : rows) keys.push_back({cell(day, r), cell(customer, r), cell(location, r), cell(item, r)});
        QStringList codes;
        ok = TImportData::GroupReceiptCodes(
            keys,
            [](const QString& previous, const QDate& d, QString* code, QString* e) {
                return My->GetCodeString(TMyCode::Code_Warehouse, previous, *code, d, e);
            },
            &codes, &error);
        // A rule that gives no code (set to manual input) leaves the rows as they are.
        for (int i = 0; ok && i < rows.size(); ++i)
            if (!codes.value(i).isEmpty()) g->SetCells(target, rows.at(i), codes.at(i));
    } else {
        const int rule = TImportData::CodeRuleOfTable(WorkTable, isSaveMode);
        QList<int> todo;
        // Without check marks only rows with an empty code are filled, so a second run does not
        // renumber: of 10 rows with 4 codes, 6 are drawn. A checked row gets a new code even if it
        // has one.
        for (int r : rows)
            if (anyChecked || g->Cells(target, r).trimmed().isEmpty()) todo << r;
        QStringList codes;
        ok = TImportData::DrawCodes(rule, int(todo.size()), TMyCode::Now().date(), &codes, &error);
        for (int i = 0; ok && i < todo.size(); ++i)
            if (!codes.value(i).isEmpty()) g->SetCells(target, todo.at(i), codes.at(i));
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar1->hide();
    if (!ok) ShowError(error);
    g->InvalidateGrid();
}

void TFormImportData::BtnSetCodeClick()
{
    int rule = 0;
    if (WorkTable == QLatin1String("CUSTOMER")) rule = TMyCode::Code_Customer;
    else if (WorkTable == QLatin1String("ITEM")) rule = TMyCode::Code_Item;
    else if (WorkTable == QLatin1String("WAREHOUSE")) rule = TMyCode::Code_Warehouse;
    else if (WorkTable == QLatin1String("INSTALLINF")) rule = TMyCode::Code_Installation;
    else if (WorkTable == QLatin1String("MAINTENANCE")) rule = TMyCode::Code_Maintenance;
    // Tables outside these five have no code rule to edit, and the button does nothing.
    if (rule == 0 || !My) return;
    QString code;
    My->OpenCodeSet(rule, true, code, this);
}

// ---- status bar and import ------------------------------------------------------

int TFormImportData::DataRowCount() const
{
    return TMyGrid::GridHasRowData(GridOpenExcel);
}

// Mode is the number of the panel to refresh, or -1 for all of them: 0 rows, 1 checked rows, 2
// sheet, 3 file path. Callers that change one thing, such as the Ctrl selection, refresh just that
// panel.
void TFormImportData::DrawStatusBar(int Mode)
{
    if (Mode == -1 || Mode == 0) m_panels[0]->setText(QStringLiteral("Rows : %1").arg(DataRowCount()));
    if (Mode == -1 || Mode == 1)
        m_panels[1]->setText(QStringLiteral("Select : %1").arg(TMyGrid::GridCountChecked(GridOpenExcel, 0)));
    if (Mode == -1 || Mode == 2) m_panels[2]->setText(QStringLiteral("Sheet  : ") + EditSelSheet->currentText());
    if (Mode == -1 || Mode == 3) m_panels[3]->setText(QStringLiteral("File path : ") + m_filePath);
}

void TFormImportData::BtnImportClick()
{
    // The dialog closes only after a successful save; otherwise the grid stays, so the rows can be
    // corrected and imported again.
    if (ImportData()) accept();
}

// Packs the settings, the mapping and the chosen rows into a job and saves it without asking the
// user anything. Returns false when no file is open or the save fails, and in the second case the
// error has been shown.
bool TFormImportData::ImportData()
{
    if (!isOpenFile) return false;
    TImportJob job;
    job.isSaveMode = isSaveMode;
    job.WorkTable = WorkTable;
    job.Code = Code;
    job.MatchingField = MatchingField;
    job.DefaultType = DefaultType;
    job.DefaultValue = DefaultValue;
    job.isWriterField = isWriterField;
    job.Fields = m_fields;
    job.Titles = GridOpenExcel->Rows(1);
    // Without a translation the job keeps the message it was created with, so a bare key does not
    // reach the user.
    if (msgs[msgCellError] != QLatin1String("ImportCellError")) job.CellMessage = msgs[msgCellError];
    if (msgs[msgRowError] != QLatin1String("ImportRowError")) job.RowMessage = msgs[msgRowError];
    const QList<int> rows = RowsWorkedOn();
    job.Rows.reserve(size_t(rows.size()));
    job.RowNumbers.reserve(size_t(rows.size()));
    for (int r : rows) {
        // Each row goes over with column 0 included, so FieldCols keeps its meaning as an index
        // into the row.
        job.Rows.push_back(GridOpenExcel->Rows(r));
        // Checked rows can leave gaps, so the grid row is kept beside each entry: for rows 3 and
        // 5, entry 1 carries number 5.
        job.RowNumbers.push_back(r);
    }
    ProgressBar1->setMaximum(std::max(1, int(rows.size())));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The bar moves while the save runs; no other event is handled meanwhile.
    job.Progress = [this](int done) {
        ProgressBar1->setValue(done);
        // Paints at once; an ordinary update would wait for the event loop, which does not run
        // during the save.
        ProgressBar1->repaint();
    };
    TImportResult result;
    {
        TStringGrid::TWaitCursor wait;
        result = TImportData::Save(job);
    }
    ProgressBar1->hide();
    if (!result.ok) {
        ShowError(result.error);
        return false;
    }
    // Set only after a successful save and not reset here, so it stays true for the life of the
    // dialog as far as this method is concerned.
    isInsertData = true;
    return true;
}
