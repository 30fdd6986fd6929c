/*
 * Shows service records of a chosen period in a grid, with totals below and commands that act on
 * the selected row. Construction builds the controls, connects them and sets the starting dates;
 * each real show then resets the filters and loads the list. DrawGrid is the centre: it turns the
 * controls into a request, runs the query, rebuilds the columns in GridFields, fills the grid and
 * updates the totals. GridFields maps field names to grid columns, so the row commands find their
 * codes through it by name. The window is kept between uses and stores its form settings when it
 * closes.
 */
#include "reports/UnitAnalysis.h"

#include "core/Messages.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/forms/UnitViewImage.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFormAnalysis* FormAnalysis = nullptr;

namespace {


// Built once at the first call and returned by reference. TitleTables extends this list for the
// headers, while the column settings dialog gets just these four tables.
const QStringList& LabelTables()
{
    static const QStringList t{QStringLiteral("MAINTENANCE"), QStringLiteral("INSTALLINF"), QStringLiteral("CUSTOMER"),
                               QStringLiteral("ITEM")};
    return t;
}

// The label tables of the list: the tables above and the labels of the list's own columns.
const QStringList& TitleTables()
{
    static const QStringList t = LabelTables() + QStringList{QStringLiteral("ASHISTORY")};
    return t;
}

// The row commands read these fields by name through CellOf, so they must stay in the query and in
// the grid even though the user is not meant to see or filter by them.
const QStringList& HiddenFields()
{
    static const QStringList h{QStringLiteral("INSTALLCODE"), QStringLiteral("MAINTENANCECODE"), QStringLiteral("ITEMCODE"),
                               QStringLiteral("RECEPTIONNO")};
    return h;
}

// Without a layout of the user's, each shown column is as wide as its header
// and the texts of the first rows (a long list is not measured cell by cell).
void FitColumns(TStringGrid* grid, int rows)
{
    const QFontMetrics fm(grid->font());
    // Row 0 is the header, so with 500 records the loop below measures the header and rows 1 to
    // 200; with 30 records it stops at row 30.
    const int last = std::min(rows, 200);
    for (int c = 0; c < grid->ColCount(); ++c) {
        // A width of 0 or less marks a column that is not shown; measuring it would give it a
        // width and bring it into view. The selection column keeps its own fixed width.
        if (grid->ColWidths(c) <= 0 || grid->ColWidths(c) == TMyGridConf::SelColWidth) continue;
        int widest = 40;
        for (int r = 0; r <= last && r < grid->RowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(grid->Cells(c, r)));
        // The 12 pixels are room beside the text. A widest text of 100 gives 112, a column of very
        // short texts gets 40 + 12 = 52, and long texts stop at 400.
        grid->SetColWidths(c, std::min(widest + 12, 400));
    }
}

// Draws the grid as long as it lives: the flag is cleared also after an error.
class TDrawingFlag
{
public:
    // Keeps a reference to the caller's flag, so the flag must outlive this object. It does not
    // count nesting: an inner instance would clear the flag while the outer one still runs, which
    // DrawGrid rules out by returning early when the flag is set.
    explicit TDrawingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TDrawingFlag() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

// The order matters: ConnectHandlers needs the widgets from BuildControls, and FormCreate sets
// texts, dates and stored settings on them. With WA_QuitOnClose off, an open history window does
// not keep the program running after the other windows are closed.
TFormAnalysis::TFormAnalysis(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormAnalysis"));
    setAttribute(Qt::WA_QuitOnClose, false);
    BuildControls();
    ConnectHandlers();
    FormCreate();
}

// The window can also go with its parent. Clearing the global pointer then makes ShowKept create a
// new window at the next call instead of using a deleted one.
TFormAnalysis::~TFormAnalysis()
{
    if (FormAnalysis == this) FormAnalysis = nullptr;
}

TFormAnalysis* TFormAnalysis::ShowAnalysis(QWidget* parent)
{
    return ShowKept(FormAnalysis, parent);
}

// ================================================================ building

void TFormAnalysis::BuildControls()
{
    // BuildFormLayout has to run first, since the rows below take PanelTop as their parent and are
    // added to the panel's own layout, which it returns through tv.
    QVBoxLayout* tv = nullptr;
    auto* v = BuildFormLayout(this, &tv);

    auto* row1 = new QHBoxLayout;
    BuildPeriodControls(PanelTop, row1);
    row1->addStretch(1);
    tv->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    BuildTextFilters(PanelTop, row2);
    BtnRefresh = Named(new QPushButton(QStringLiteral("새로고침"), PanelTop), QStringLiteral("BtnRefresh"));
    row2->addWidget(BtnRefresh);
    row2->addStretch(1);
    BuildSearchBox(PanelTop, row2);
    tv->addLayout(row2);
    v->addWidget(PanelTop);

    GridMaintenance = Named(new TStringGrid(this), QStringLiteral("GridMaintenance"));
    GridMaintenance->SetDefaultRowHeight(20);
    GridMaintenance->SetColCount(2);
    GridMaintenance->SetRowCount(2);
    // Row 0 holds the headers and records start at row 1, which the loops in DrawGrid and
    // FitColumns rely on. Without fixed columns, column 0 is an ordinary data column.
    GridMaintenance->SetFixedRows(1);
    GridMaintenance->SetFixedCols(0);
    GridMaintenance->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect
                                | goColSizing | goFixedRowClick | goFixedColClick);
    GridMaintenance->SetDefaultDrawing(true);
    v->addWidget(GridMaintenance, 1);

    PanelBottom = Named(new TPanel(this), QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(TPanel::TAlign::Bottom);
    auto* bh = new QHBoxLayout(PanelBottom);
    bh->setContentsMargins(2, 2, 2, 2);
    LblMaintenanceCNT = Named(new QLabel(QStringLiteral("총 발생건수"), PanelBottom), QStringLiteral("LblMaintenanceCNT"));
    LblvalMaintenanceCNT = Named(new QLabel(PanelBottom), QStringLiteral("LblvalMaintenanceCNT"));
    LblOutOrderTax = Named(new QLabel(QStringLiteral("총 금액 :"), PanelBottom), QStringLiteral("LblOutOrderTax"));
    LblvalOutOrderTax = Named(new QLabel(PanelBottom), QStringLiteral("LblvalOutOrderTax"));
    LblWorkingTimeCaption = Named(new QLabel(QStringLiteral("총 작업시간 :"), PanelBottom),
                                  QStringLiteral("LblWorkingTimeCaption"));
    LblWorkingTime = Named(new QLabel(PanelBottom), QStringLiteral("LblWorkingTime"));
    for (QLabel* l : {LblMaintenanceCNT, LblvalMaintenanceCNT, LblOutOrderTax, LblvalOutOrderTax, LblWorkingTimeCaption,
                      LblWorkingTime})
        bh->addWidget(l);
    bh->addStretch(1);
    BtnGridOrderConf = Named(new QToolButton(PanelBottom), QStringLiteral("BtnGridOrderConf"));
    BtnGridOrderConf->setText(QStringLiteral("..."));
    BtnGridOrderConf->setToolTip(QStringLiteral("리스트의 순서를 설정합니다."));
    BtnGridOrderImg = Named(new QToolButton(PanelBottom), QStringLiteral("BtnGridOrderImg"));
    BtnGridOrderImg->setText(QStringLiteral("그림"));
    BtnBasedOccurred = Named(new QPushButton(QStringLiteral("발생근거"), PanelBottom), QStringLiteral("BtnBasedOccurred"));
    BtnOpenReception = Named(new QPushButton(QStringLiteral("접수"), PanelBottom), QStringLiteral("BtnOpenReception"));
    BtnGridMaintenanceToExcel = Named(new QPushButton(QStringLiteral("Excel"), PanelBottom),
                                      QStringLiteral("BtnGridMaintenanceToExcel"));
    BtnPrintGridMaintenance = Named(new QPushButton(QStringLiteral("인쇄"), PanelBottom),
                                    QStringLiteral("BtnPrintGridMaintenance"));
    BtnClose = Named(new QPushButton(QStringLiteral("닫기(&X)"), PanelBottom), QStringLiteral("BtnClose"));
    bh->addWidget(BtnGridOrderConf);
    bh->addWidget(BtnGridOrderImg);
    for (QPushButton* b : {BtnBasedOccurred, BtnOpenReception, BtnGridMaintenanceToExcel, BtnPrintGridMaintenance, BtnClose})
        bh->addWidget(b);
    v->addWidget(PanelBottom);
}

// The period buttons, the step buttons, Refresh and Return in a text filter all end in DrawGrid
// and read the database again. The search box works on the rows already in the grid. The button
// group's idClicked comes from user clicks, so checking a period button from code starts no query.
void TFormAnalysis::ConnectHandlers()
{
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { DrawGrid(); });
    connect(m_periods, &QButtonGroup::idClicked, this, [this](int) { BtnDayClick(); });
    connect(BtnDatePrior, &QToolButton::clicked, this, [this] { BtnDatePriorClick(-1); });
    connect(BtnDateNext, &QToolButton::clicked, this, [this] { BtnDatePriorClick(1); });
    for (QLineEdit* e : {EditFilter1, EditFilter2}) connect(e, &QLineEdit::returnPressed, this, [this] { DrawGrid(); });
    connect(EditSearch, &QLineEdit::returnPressed, this, [this] { BtnSearchClick(); });
    connect(BtnSearch, &QToolButton::clicked, this, [this] { BtnSearchClick(); });
    connect(BtnBasedOccurred, &QPushButton::clicked, this, [this] { BtnBasedOccurredClick(); });
    connect(BtnOpenReception, &QPushButton::clicked, this, [this] { BtnOpenReceptionClick(); });
    connect(GridMaintenance, &TStringGrid::DblClick, this, [this] { BtnBasedOccurredClick(); });
    connect(BtnGridOrderConf, &QToolButton::clicked, this, [this] { BtnGridOrderConfClick(); });
    connect(BtnGridOrderImg, &QToolButton::clicked, this, [this] { BtnGridOrderImgClick(); });
    connect(BtnGridMaintenanceToExcel, &QPushButton::clicked, this, [this] { BtnGridMaintenanceToExcelClick(); });
    connect(BtnPrintGridMaintenance, &QPushButton::clicked, this, [this] { BtnPrintGridMaintenanceClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(GridMaintenance, &TStringGrid::FixedCellClick, this,
            [this](int ACol, int ARow) { GridMaintenanceFixedCellClick(ACol, ARow); });
    // Filling the grid may move the selection too, so rows selected while isDrawingGrid is set are
    // ignored; otherwise the viewer would load pictures for a half-built list.
    connect(GridMaintenance, &TStringGrid::SelectCell, this, [this](int, int ARow, bool&) {
        // An open picture viewer follows the selected row's item.
        if (!isDrawingGrid && FormViewImage && FormViewImage->isVisible() && DM)
            DM->ViewImage(QStringLiteral("ITEM"), CellOf(QStringLiteral("ITEMCODE"), ARow), nullptr);
    });
    connect(GridMaintenance, &TStringGrid::DrawCell, this,
            [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
                // The header row is left to the grid's default drawing; record cells are painted
                // according to the field type that GridFields holds for their column.
                if (ARow < GridMaintenance->FixedRows()) return;
                TMyGrid::GridDrawCellEx(GridMaintenance, ACol, ARow, rect, state,
                                        TMyGridConf::GetFieldTypeAsGrid(GridFields, ACol), false, false, false);
            });
    // Wheel events arrive at the viewport and not at the grid itself, so the filter has to sit
    // there for eventFilter to see them.
    GridMaintenance->viewport()->installEventFilter(this);
}

bool TFormAnalysis::eventFilter(QObject* watched, QEvent* event)
{
    return ShiftWheelScroll(GridMaintenance, watched, event) || QWidget::eventFilter(watched, event);
}

void TFormAnalysis::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    // The entries start as their own keys. If the caption still reads "Caption" after the language
    // step, no translation was applied and the built-in title is used.
    msgs = {QStringLiteral("Caption"), QStringLiteral("BaseDay")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    setWindowTitle(msgs[msgCaption] == QLatin1String("Caption") ? QStringLiteral("A/S 이력 조회") : msgs[msgCaption]);
    const QDate today = QDate::currentDate();
    // The first period runs from the first of the month to today, so on 15 March it covers 1 to 15
    // March. The dates are set here and not in FormShow, so a later show keeps the period last
    // chosen.
    EditStartDate->setDate(QDate(today.year(), today.month(), 1));
    EditEndDate->setDate(today);
    if (FDINI) FDINI->GetForm(this, true, nullptr, true);
}

void TFormAnalysis::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window restored from the task bar is no new show.
    if (!e->spontaneous()) FormShow();
}

// Runs at each show that the program causes. DrawGrid comes last because it reads the filters that
// the steps before it have just cleared and refilled.
void TFormAnalysis::FormShow()
{
    ShowFilterLabels(this);
    EditFilter1->clear();
    EditFilter2->clear();
    FillFilterLists(this);
    ShowPeriodEnd();
    DrawGrid();
}

// Takes a snapshot of the controls for one query. The status names are added in the order of their
// numbers, so a status number can serve as an index into them. The sort text comes from the header
// of the grid as it stands, so this must run before the header is rebuilt.
TAnalysisRequest TFormAnalysis::Request() const
{
    TAnalysisRequest r;
    ReadFilter(&r);
    if (DM)
        for (const QString& n : DM->EquStatusType) r.statusNames << n;
    r.sortText = TMyGridConf::GetSetGridSortField(GridMaintenance, GridFields, QString());
    return r;
}

QString TFormAnalysis::CellOf(const QString& field, int row) const
{
    // The column is looked up at each call because a new layout can move it. A negative row means
    // the selected one, and a field without a column gives an empty text.
    const int col = TMyGridConf::GetSeqColOfGrid(GridFields, field);
    if (col < 0) return QString();
    return GridMaintenance->Cells(col, row < 0 ? GridMaintenance->Row() : row);
}

// ================================================================ the list

void TFormAnalysis::DrawGrid()
{
    // A second call during a running load returns at once, since both would rebuild GridFields and
    // the grid. My does the column and cell work below, so nothing is loaded without it.
    if (isDrawingGrid || !My) return;
    TStringGrid::TWaitCursor wait;
    TDrawingFlag drawing(isDrawingGrid);
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    TReadRows list;
    // Must stay ahead of the reset of GridFields further down, which the sort text is read from.
    // If the query fails, the method leaves before that reset, and the previous list stays usable.
    const TAnalysisRequest r = Request();
    if (!db || !TAnalysisData::Open(*db, r, &list, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    // One fresh entry for each column of the result, so nothing from the previous list's columns
    // carries over.
    GridFields.assign(size_t(list.record().count()), {});
    My->GridFieldsInit(GridMaintenance, GridFields);
    // True when the user has a stored column layout; FitColumns is then skipped at the end so that
    // it does not overwrite the user's widths.
    const bool storedLayout =
        My->DrawGridNewTitle(this, GridMaintenance, list.record(), GridFields, TitleTables(), HiddenFields(), HiddenFields(), &error);
    // The status is read as its number and shown as its name.
    const int statusIndex = TMyGridConf::GetIndexOfGrid(GridFields, QStringLiteral("CURSTATUS"));
    // The field name is compared before the type is changed, so that another column's type is not
    // altered if CURSTATUS is missing from the result. As text, the column can take the names
    // written below.
    if (GridFields[size_t(statusIndex)].sFieldName == QLatin1String("CURSTATUS"))
        GridFields[size_t(statusIndex)].iDataType = TMyGridConf::dkText;
    // The list came in the order of the header mark; the new header shows that mark again.
    if (!r.sortText.isEmpty()) {
        QString orderBy;
        // OrderBy serves here as a check that the sort text is usable; its clause is not needed.
        // For "RECEPTIONNO DESC" the part before the first space, RECEPTIONNO, gives the column to
        // mark. A column that is not in the grid gets no mark.
        if (TAnalysisData::OrderBy(r.sortText, &orderBy)) {
            const bool descending = r.sortText.endsWith(QStringLiteral(" DESC"));
            const int col = TMyGridConf::GetSeqColOfGrid(GridFields, r.sortText.section(QLatin1Char(' '), 0, 0));
            if (col >= 0)
                GridMaintenance->SetCells(col, 0, (descending ? QString(QChar(0x25B2)) : QString(QChar(0x25BC)))
                                                      + GridMaintenance->Cells(col, 0));
        }
    }
    My->ApplyGridData(GridMaintenance, GridFields, list, true, true);
    const int statusCol = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("CURSTATUS"));
    const int rows = TMyGrid::GridHasRowData(GridMaintenance);
    if (statusCol >= 0) {
        GridMaintenance->BeginUpdate();
        // With the names New, Open and Done, a cell "2" becomes "Done". A cell that is not a
        // number, or whose number lies outside the list, keeps its text. The names come from the
        // same request as the query.
        for (int row = 1; row <= rows; ++row) {
            bool ok = false;
            const int n = GridMaintenance->Cells(statusCol, row).toInt(&ok);
            if (ok && n >= 0 && n < r.statusNames.size()) GridMaintenance->SetCells(statusCol, row, r.statusNames.at(n));
        }
        GridMaintenance->EndUpdate();
    }
    // Measured after the status names and the sort mark are in place, because both change the text
    // widths.
    if (!storedLayout) FitColumns(GridMaintenance, rows);
    TMyTables::SelFilter(EditSelFilter1, GridFields, HiddenFields(), AllText());
    TMyTables::SelFilter(EditSelFilter2, GridFields, HiddenFields(), AllText());
    // The totals are computed from the records read, not from the cells, so hidden columns and
    // formatted amounts do not affect them. RecCNT then decides which row commands are enabled.
    m_totals = TAnalysisData::Totals(list);
    RecCNT = m_totals.count;
    LblvalMaintenanceCNT->setText(QString::number(rows) + QStringLiteral(" 건"));
    LblvalOutOrderTax->setText(My->MyCurrToStr(m_totals.amount, 10, false));
    LblWorkingTime->setText(QString::number(m_totals.hours, 'f', 2));
    ApplyRowCommands();
}

void TFormAnalysis::ApplyRowCommands()
{
    const bool any = RecCNT > 0;
    BtnBasedOccurred->setEnabled(any);
    BtnOpenReception->setEnabled(any);
    BtnGridOrderImg->setEnabled(any);
}

void TFormAnalysis::GridMaintenanceFixedCellClick(int ACol, int ARow)
{
    // Clicks in the header row sort the loaded rows in the grid without a new query. During a
    // load, or before the first one, there are no complete columns to sort by.
    if (ARow != 0 || isDrawingGrid || GridFields.empty()) return;
    const int kind = TMyGridConf::GetFieldTypeAsGrid(GridFields, ACol);
    // The record code's column is passed along as the key column. If it is not in the grid the
    // lookup is negative, and column 0 is used instead.
    const int keyCol = std::max(0, TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("MAINTENANCECODE")));
    TMyGrid::GridSortByColumn(GridMaintenance, ACol, kind == 1 || kind == 2, keyCol);
}

// ================================================================ periods

void TFormAnalysis::BtnDayClick()
{
    SetPeriodAroundToday();
    DrawGrid();
}

void TFormAnalysis::BtnDatePriorClick(int step)
{
    StepPeriod(step);
    DrawGrid();
}

// ================================================================ commands

void TFormAnalysis::BtnSearchClick()
{
    if (DM) DM->SearchToGrid(GridMaintenance, EditSearch->text(), false);
}

void TFormAnalysis::BtnBasedOccurredClick()
{
    const QString code = CellOf(QStringLiteral("MAINTENANCECODE"));
    const QString install = CellOf(QStringLiteral("INSTALLCODE"));
    // A double click on the grid also arrives here, and it is not blocked by the disabled button,
    // so an empty list has to be caught by the empty code.
    if (code.isEmpty() || !TServices::OpenMaintenance) return;
    // A stored record, not opened from a request; the repair window loads it itself.
    TServices::OpenMaintenance(code, install, 0, -1, objectName(), true, this);
}

void TFormAnalysis::BtnOpenReceptionClick()
{
    bool ok = false;
    const int no = CellOf(QStringLiteral("RECEPTIONNO")).toInt(&ok);
    // An empty cell, as in a record without a request, fails the number conversion and opens
    // nothing.
    if (!ok || no < 0 || !TServices::OpenReception) return;
    TServices::OpenReception(no, objectName(), this);
}

void TFormAnalysis::BtnGridOrderConfClick()
{
    // The list is loaded again just when the dialog reports a change, because the column layout is
    // applied while DrawGrid builds the header.
    if (My && My->OpenGridSet(objectName(), GridMaintenance, GridFields, LabelTables(), false, 1)) DrawGrid();
}

void TFormAnalysis::BtnGridOrderImgClick()
{
    if (DM) DM->ViewImage(QStringLiteral("ITEM"), CellOf(QStringLiteral("ITEMCODE")), nullptr);
}

void TFormAnalysis::BtnGridMaintenanceToExcelClick()
{
    if (DM)
        DM->ReportSendToExcel(GridMaintenance, 0, GridMaintenance->RowCount() - 1, 0, GridMaintenance->ColCount(), true,
                              QString(), true);
}

void TFormAnalysis::BtnPrintGridMaintenanceClick()
{
    QString header;
    // Entry 0 of the job type list is "All" and is left out of the heading. Job type Repair with
    // the first filter kim gives "Repair, Filter : kim".
    if (EditJobType->currentIndex() > 0) header = EditJobType->currentText();
    for (QLineEdit* e : {EditFilter1, EditFilter2})
        if (!e->text().isEmpty()) header += QStringLiteral(", Filter : ") + e->text();
    const QString footer = LblMaintenanceCNT->text() + QLatin1Char(' ') + LblvalMaintenanceCNT->text()
                           + LblOutOrderTax->text() + QLatin1Char(' ') + LblvalOutOrderTax->text();
    if (DM) DM->ReportPrint(GridMaintenance, header, footer, QStringLiteral("A/S 이력현황"), false);
}

void TFormAnalysis::closeEvent(QCloseEvent* e)
{
    // Closing hides the window but does not delete it, so the settings are stored at each close
    // and not in the destructor.
    FormClose();
    QWidget::closeEvent(e);
}

void TFormAnalysis::FormClose()
{
    if (FDINI) FDINI->SetForm(this);
}
