/*
 * Shows statistics in a grid and passes them on to a chart, a printout or a spreadsheet. The
 * controls are read into one request, the request is built into a table from the main database,
 * and the table is written as key columns, period columns, a sub-total column and a closing total
 * row. Drawing, sorting and charting all count on that layout. Changes of the choices end in
 * BtnRefreshClick, which replaces the kept table only when the build succeeds. The outputs take
 * their cells from the grid, so they carry what the user sees.
 */
#include "reports/UnitStatistics.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"
#include "reports/UnitChart.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// A plain pointer does not clear itself, so the destructor has to.
TFormStatistics* FormStatistics = nullptr;

namespace {

// The feature switch of prices and charges.
constexpr int kPriceFeature = 32;

// The id is more than a label: Request turns the checked id straight into an enum value, so ids
// must follow the order of the enums.
QToolButton* GroupButton(QWidget* parent, QButtonGroup* group, const QString& name, const QString& caption, int id)
{
    auto* b = Named(new QToolButton(parent), name);
    b->setText(caption);
    b->setCheckable(true);
    b->setAutoRaise(false);
    group->addButton(b, id);
    return b;
}

// Tests a single bit, so other options do not disturb it: 33 is 32 + 1 and counts as on, 31 has
// the bit clear and counts as off. Without My prices are off.
bool PricesOn()
{
    return My && (My->usesOption & kPriceFeature) != 0;
}

} // namespace

// The controls must exist before ConnectHandlers uses them and before FormCreate writes into them.
// No table is built here; that waits for FormShow.
TFormStatistics::TFormStatistics(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormStatistics"));
    setAttribute(Qt::WA_QuitOnClose, false);
    BuildControls();
    ConnectHandlers();
    FormCreate();
}

TFormStatistics::~TFormStatistics()
{
    // Clears the global only when it points at this very window, so destroying another instance
    // leaves the kept one reachable.
    if (FormStatistics == this) FormStatistics = nullptr;
}

TFormStatistics* TFormStatistics::ShowStatistics(QWidget* parent)
{
    return ShowKept(FormStatistics, parent);
}

// ================================================================ building

void TFormStatistics::BuildControls()
{
    // v holds the parts of the window from top to bottom; tv takes the three rows of controls in
    // the top panel.
    QVBoxLayout* tv = nullptr;
    auto* v = BuildFormLayout(this, &tv);

    auto* row1 = new QHBoxLayout;
    // Ids 0 to 3 are cast to TSubject in Request, so a new subject needs a button id and an enum
    // value that agree.
    m_subjects = new QButtonGroup(this);
    BtnStaInstall = GroupButton(PanelTop, m_subjects, QStringLiteral("BtnStaInstall"), QStringLiteral("장비설치"), 0);
    BtnStaMaintenance = GroupButton(PanelTop, m_subjects, QStringLiteral("BtnStaMaintenance"), QStringLiteral("A/S 이력"), 1);
    BtnStaReception = GroupButton(PanelTop, m_subjects, QStringLiteral("BtnStaReception"), QStringLiteral("접수"), 2);
    BtnStaAccount = GroupButton(PanelTop, m_subjects, QStringLiteral("BtnStaAccount"), QStringLiteral("수입"), 3);
    BtnStaMaintenance->setChecked(true);
    for (QToolButton* b : {BtnStaInstall, BtnStaMaintenance, BtnStaReception, BtnStaAccount}) row1->addWidget(b);
    row1->addSpacing(12);
    // Ids 0 to 2 are cast to TValue in the same way.
    m_values = new QButtonGroup(this);
    BtnQryEA = GroupButton(PanelTop, m_values, QStringLiteral("BtnQryEA"), QStringLiteral("건수기준"), 0);
    BtnQryCurr = GroupButton(PanelTop, m_values, QStringLiteral("BtnQryCurr"), QStringLiteral("금액기준"), 1);
    BtnQryTime = GroupButton(PanelTop, m_values, QStringLiteral("BtnQryTime"), QStringLiteral("수리시간"), 2);
    BtnQryEA->setChecked(true);
    for (QToolButton* b : {BtnQryEA, BtnQryCurr, BtnQryTime}) row1->addWidget(b);
    ChkWithTax = Named(new QCheckBox(QStringLiteral("세액포함"), PanelTop), QStringLiteral("ChkWithTax"));
    row1->addWidget(ChkWithTax);
    row1->addSpacing(12);
    EditSelectGroup = Named(new QComboBox(PanelTop), QStringLiteral("EditSelectGroup"));
    // The index of an entry becomes the TGroup value. Index 3, the worker, is also named by number
    // in ApplySubject, so moving entries means changing it there too.
    EditSelectGroup->addItems({QStringLiteral("사이트별"), QStringLiteral("장비별"), QStringLiteral("품목구분별"),
                               QStringLiteral("작업자별")});
    EditViewType = Named(new QComboBox(PanelTop), QStringLiteral("EditViewType"));
    // The index becomes the TView value, so the order of the entries must not change on its own.
    EditViewType->addItems({QStringLiteral("Time Year"), QStringLiteral("Time Month"), QStringLiteral("Sum Month"),
                            QStringLiteral("Time Week"), QStringLiteral("Sum Week"), QStringLiteral("Time Day")});
    EditViewType->setCurrentIndex(1);
    row1->addWidget(EditSelectGroup);
    row1->addWidget(EditViewType);
    EditAccountRag = Named(new QComboBox(PanelTop), QStringLiteral("EditAccountRag"));
    EditAccountRag->addItems({QStringLiteral("전체"), QStringLiteral("입금"), QStringLiteral("미수금")});
    LblPayorFree = Named(new QLabel(QStringLiteral("비용구분 "), PanelTop), QStringLiteral("LblPayorFree"));
    SelPayOrFree = Named(new QComboBox(PanelTop), QStringLiteral("SelPayOrFree"));
    SelPayOrFree->addItems({QStringLiteral("전체"), QStringLiteral("유상수리"), QStringLiteral("무상수리")});
    row1->addWidget(EditAccountRag);
    row1->addWidget(LblPayorFree);
    row1->addWidget(SelPayOrFree);
    row1->addStretch(1);
    BtnRefresh = Named(new QPushButton(QStringLiteral("새로고침"), PanelTop), QStringLiteral("BtnRefresh"));
    row1->addWidget(BtnRefresh);
    tv->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    BuildPeriodControls(PanelTop, row2);
    row2->addStretch(1);
    tv->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    BuildTextFilters(PanelTop, row3);
    row3->addStretch(1);
    BuildSearchBox(PanelTop, row3);
    tv->addLayout(row3);
    v->addWidget(PanelTop);

    GridSummary = Named(new TStringGrid(this), QStringLiteral("GridSummary"));
    GridSummary->SetDefaultRowHeight(20);
    // A small starting grid; FillGrid sets the real size with the first table.
    GridSummary->SetColCount(2);
    GridSummary->SetRowCount(2);
    // Only the title row is fixed. The key columns are ordinary cells, so the draw handler, which
    // skips fixed rows, paints them as well.
    GridSummary->SetFixedRows(1);
    GridSummary->SetFixedCols(0);
    GridSummary->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing
                            | goFixedRowClick | goFixedColClick);
    GridSummary->SetDefaultDrawing(true);
    v->addWidget(GridSummary, 1);

    PanelBottom = Named(new TPanel(this), QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(TPanel::TAlign::Bottom);
    auto* bh = new QHBoxLayout(PanelBottom);
    bh->setContentsMargins(2, 2, 2, 2);
    // Takes all the spare width, which keeps the buttons together at the right edge even while the
    // text is empty.
    LblNoData = Named(new QLabel(PanelBottom), QStringLiteral("LblNoData"));
    bh->addWidget(LblNoData, 1);
    BtnChart = Named(new QPushButton(QStringLiteral("Chart"), PanelBottom), QStringLiteral("BtnChart"));
    BtnPrint = Named(new QPushButton(QStringLiteral("인쇄"), PanelBottom), QStringLiteral("BtnPrint"));
    BtnToExcel = Named(new QPushButton(QStringLiteral("Excel"), PanelBottom), QStringLiteral("BtnToExcel"));
    BtnClose = Named(new QPushButton(QStringLiteral("닫기(&X)"), PanelBottom), QStringLiteral("BtnClose"));
    for (QPushButton* b : {BtnChart, BtnPrint, BtnToExcel, BtnClose}) bh->addWidget(b);
    v->addWidget(PanelBottom);
}

// The choices use idClicked, clicked and activated, which only user actions send. Code can
// therefore set buttons and combo boxes without starting a refresh and then run a single one
// itself.
void TFormStatistics::ConnectHandlers()
{
    connect(m_subjects, &QButtonGroup::idClicked, this, [this](int) {
        // Comes before the refresh because it may change the value and the grouping that the
        // request reads.
        ApplySubject();
        BtnRefreshClick();
    });
    connect(m_values, &QButtonGroup::idClicked, this, [this](int) { BtnRefreshClick(); });
    connect(ChkWithTax, &QCheckBox::clicked, this, [this] { BtnRefreshClick(); });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefreshClick(); });
    for (QComboBox* c : {EditViewType, EditSelectGroup, EditAccountRag, SelPayOrFree})
        connect(c, &QComboBox::activated, this, [this](int) { BtnRefreshClick(); });
    connect(m_periods, &QButtonGroup::idClicked, this, [this](int) { BtnDayClick(); });
    // Both arrows share one handler; the sign gives the direction.
    connect(BtnDatePrior, &QToolButton::clicked, this, [this] { BtnDatePriorClick(-1); });
    connect(BtnDateNext, &QToolButton::clicked, this, [this] { BtnDatePriorClick(1); });
    // A refresh runs a database query, so it waits for Enter and does not follow each keystroke.
    for (QLineEdit* e : {EditFilter1, EditFilter2})
        connect(e, &QLineEdit::returnPressed, this, [this] { BtnRefreshClick(); });
    connect(BtnChart, &QPushButton::clicked, this, [this] { BtnChartClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    connect(BtnToExcel, &QPushButton::clicked, this, [this] { BtnToExcelClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(GridSummary, &TStringGrid::FixedCellClick, this,
            [this](int ACol, int ARow) { GridSummaryFixedCellClick(ACol, ARow); });
    // The selection may have changed when the button is released, and an open chart follows it.
    connect(GridSummary, &TStringGrid::MouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&) { GridSummaryMouseUp(); });
    connect(GridSummary, &TStringGrid::DrawCell, this, [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
        // Title cells are left alone here; only data and total cells are painted.
        if (ARow < GridSummary->FixedRows()) return;
        // The sub-total column and the total row read in bold.
        const bool bold = ACol == GridSummary->ColCount() - 1 || ARow == GridSummary->RowCount() - 1;
        TMyGrid::GridDrawCellEx(GridSummary, ACol, ARow, rect, state, TMyGridConf::GetFieldTypeAsGrid(GridFields, ACol),
                                false, bold, false);
    });
    // A scroll area receives its wheel events on the viewport, so a filter on the grid itself
    // would miss them.
    GridSummary->viewport()->installEventFilter(this);
}

bool TFormStatistics::eventFilter(QObject* watched, QEvent* event)
{
    // When the first call handles the event the base class is not asked, and the returned true
    // keeps the event from the grid.
    return ShiftWheelScroll(GridSummary, watched, event) || QWidget::eventFilter(watched, event);
}

void TFormStatistics::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    // The entries are looked up by position through msgCaption, msgSum, msgTotal and msgNoData, so
    // this order has to stay in step with those indexes. The texts also serve as defaults where no
    // translation is put in.
    msgs = {QStringLiteral("Caption"), QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("Sum"),
            QStringLiteral("YearEstimate"), QStringLiteral("MonthEstimate"), QStringLiteral("DayEstimate"),
            QStringLiteral("MonthSum"), QStringLiteral("WeekSum"), QStringLiteral("CustomerVsEqu"),
            QStringLiteral("GraphTitle"), QStringLiteral("BaseDay"), QStringLiteral("TooWidth"),
            QStringLiteral("Total"), QStringLiteral("NoData")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    // A title that still reads "Caption" has not been translated, so the built-in one is used.
    setWindowTitle(msgs[msgCaption] == QLatin1String("Caption") ? QStringLiteral("통계") : msgs[msgCaption]);
    if (FDINI) FDINI->GetForm(this, true, nullptr, true);
    const QDate today = QDate::currentDate();
    // The period and the view type are set after GetForm, so the window opens with the year up to
    // today by month, whatever GetForm did to these controls.
    EditStartDate->setDate(QDate(today.year(), 1, 1));
    EditEndDate->setDate(today);
    EditViewType->setCurrentIndex(1);
}

void TFormStatistics::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window restored from the task bar is no new show.
    if (!e->spontaneous()) FormShow();
}

// Prepares the window at each show and ends in one refresh. The text filters start empty again,
// while the dates keep what they had.
void TFormStatistics::FormShow()
{
    ShowFilterLabels(this);
    if (My) BtnChart->setText(My->msgs[TSharedMsg::Chart]);
    EditFilter1->clear();
    EditFilter2->clear();
    FillFilterLists(this);
    const bool prices = PricesOn();
    BtnStaAccount->setVisible(prices);
    // The element type is spelled out because the list mixes several widget classes, from which no
    // common type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{EditAccountRag, SelPayOrFree, LblPayorFree, BtnQryCurr, ChkWithTax})
        w->setVisible(prices);
    // Hiding a control does not clear it, and Request reads hidden controls too, so their states
    // are reset here.
    if (!prices) {
        // Without prices there is neither income nor an amount to show.
        if (BtnStaAccount->isChecked()) BtnStaMaintenance->setChecked(true);
        if (BtnQryCurr->isChecked()) BtnQryEA->setChecked(true);
        ChkWithTax->setChecked(false);
    }
    // Must follow the block above, which may have changed the subject, and come before the
    // refresh, which reads the result.
    ApplySubject();
    ShowPeriodEnd();
    BtnRefreshClick();
}

// Switches off the choices that make no sense for the checked subject and moves the check or
// selection away from those just disabled, so that Request cannot pick them up.
void TFormStatistics::ApplySubject()
{
    const int subject = m_subjects->checkedId();
    // Installations have no job type, repair status or worker of their own.
    const bool install = subject == TStatisticsRequest::Install;
    EditJobType->setEnabled(!install);
    EditMStatus->setEnabled(!install);
    BtnQryTime->setEnabled(subject == TStatisticsRequest::Maintenance);
    // Repair time exists for maintenance only. Going from maintenance by time to reception falls
    // back to the count.
    if (!BtnQryTime->isEnabled() && BtnQryTime->isChecked()) BtnQryEA->setChecked(true);
    // A combo box can disable a single entry only through its item model. The cast and the item
    // are both tested, so another kind of model or a shorter list is simply left alone.
    if (auto* model = qobject_cast<QStandardItemModel*>(EditSelectGroup->model()); model && model->item(3))
        model->item(3)->setEnabled(!install);
    // Disabling an entry does not deselect it, so a chosen worker grouping has to be moved to the
    // first entry by hand.
    if (install && EditSelectGroup->currentIndex() == 3) EditSelectGroup->setCurrentIndex(0);
}

// Turns button ids and list indexes into enum values. Nothing checked or selected gives -1, which
// max raises to 0, the first choice, so no negative value reaches the casts.
TStatisticsRequest TFormStatistics::Request() const
{
    TStatisticsRequest r;
    r.subject = TStatisticsRequest::TSubject(std::max(0, m_subjects->checkedId()));
    r.value = TStatisticsRequest::TValue(std::max(0, m_values->checkedId()));
    r.withTax = ChkWithTax->isChecked();
    r.group = TStatisticsRequest::TGroup(std::max(0, EditSelectGroup->currentIndex()));
    r.view = TStatisticsRequest::TView(std::max(0, EditViewType->currentIndex()));
    // Adds the remaining filters to the same request.
    ReadFilter(&r);
    return r;
}

// ================================================================ the table

void TFormStatistics::BtnRefreshClick()
{
    // Drops a refresh that arrives while another is still running; the column sort checks the same
    // flag.
    if (m_filling) return;
    m_filling = true;
    TStringGrid::TWaitCursor wait;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    TStatisticsTable table;
    // Without a database Build is not called, and error still holds what MainDb reported.
    const bool ok = db && TStatisticsData::Build(*db, Request(), &table, &error);
    if (ok) {
        // The result is built aside and moved in only on success, so m_table and the grid keep
        // matching each other. FillGrid reads m_table, so the move has to come first.
        m_table = std::move(table);
        FillGrid();
    }
    // Cleared after success and failure alike; left set, it would block each later refresh and
    // column sort.
    m_filling = false;
    // The grid keeps what it showed before a failed statement.
    if (!ok) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

// Goes by the value kind stored in the table, not by the buttons, so the text fits the numbers
// that were really built.
QString TFormStatistics::CellText(const TStaNumber& n) const
{
    switch (m_table.value) {
    case TStatisticsRequest::Amount:
        // An amount the user may not see is not in the grid either, where a copy or export would carry it out.
        if (!TMyFormat::CanSeeMoney()) return QStringLiteral("*");
        return My ? My->MyCurrToStr(n.money, 10) : n.money.ToText(0);
    case TStatisticsRequest::Time:
        // Days are written with two decimals: 1.5 reads "1.50".
        return QString::number(n.days, 'f', 2);
    case TStatisticsRequest::Count:
        break;
    }
    // A count travels in the money field, in units multiplied by TMoney::Scale. Dividing brings it
    // back: 7 * Scale units read "7".
    return QString::number(n.money.Units() / TMoney::Scale);
}

// Works in three passes: describe the columns in GridFields, write the rows while noting the
// longest text of each column, then set the widths. GridFields must always describe the same
// columns as the grid, because drawing and sorting look up the type there.
void TFormStatistics::FillGrid()
{
    const TStatisticsTable& t = m_table;
    const int nKeys = t.keyFields.size();
    // The extra column is the sub-total: 2 keys and 12 periods make 15 columns.
    const int nCols = nKeys + int(t.periods.size()) + 1;
    const int valueKind = t.value == TStatisticsRequest::Amount ? TMyGridConf::dkMoney
                          : t.value == TStatisticsRequest::Time ? TMyGridConf::dkQuantity
                                                                : TMyGridConf::dkInteger;
    // Starts from empty descriptions each time, so nothing of a former table with other columns is
    // left over.
    GridFields.assign(size_t(nCols), {});
    for (int c = 0; c < nCols; ++c) {
        TMyGridTitle& f = GridFields[size_t(c)];
        f.iSequence = c;
        f.iSetUnit = TMyGridConf::DefaultUnit;
        if (c < nKeys) {
            f.sFieldName = t.keyFields.at(c);
            f.iDataType = TMyGridConf::dkText;
            f.isKeyField = true;
            QString error;
            // Each key field has its table at the same position in keyTables; both lists must be
            // equally long. Without My the bare field name serves as title.
            f.sFieldLabel = My ? My->GetDispFieldLabel(t.keyTables.at(c), f.sFieldName, &error) : f.sFieldName;
        } else if (c < nCols - 1) {
            f.sFieldName = t.periods[size_t(c - nKeys)].alias;
            f.sFieldLabel = t.periods[size_t(c - nKeys)].header;
            f.iDataType = valueKind;
        } else {
            f.sFieldName = QStringLiteral("SUBTOTAL");
            // "Sum" is the untranslated default, which is shown as "SubTotal" instead.
            f.sFieldLabel = msgs[msgSum] == QLatin1String("Sum") ? QStringLiteral("SubTotal") : msgs[msgSum];
            f.iDataType = valueKind;
        }
    }
    const QString totalLabel = DM && !DM->StrTotal.isEmpty() ? DM->StrTotal : msgs[msgTotal];
    GridSummary->BeginUpdate();
    GridSummary->SetColCount(nCols);
    // One title row, the data rows and one total row. An empty table still gets two rows, the
    // title and the total.
    GridSummary->SetRowCount(1 + int(t.rows.size()) + 1);
    for (int c = 0; c < nCols; ++c) {
        GridSummary->SetCells(c, 0, GridFields[size_t(c)].sFieldLabel);
        GridSummary->SetColAlignment(c, c < nKeys ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
    // Most cells of a long table are empty periods: they share one text.
    const QString zero = CellText(TStaNumber());
    // The widest text of each column is measured once, not every cell.
    std::vector<QString> widest(static_cast<size_t>(nCols));
    // Starts from the titles. Value columns also take the shared zero text into account here,
    // because writeRow does not measure it again.
    for (int c = 0; c < nCols; ++c) {
        widest[size_t(c)] = GridFields[size_t(c)].sFieldLabel;
        if (c >= nKeys && zero.size() > widest[size_t(c)].size()) widest[size_t(c)] = zero;
    }
    // Writes one row: the keys first, then the values in column order. It serves the data rows and
    // the total row alike, so both count towards the widths.
    auto writeRow = [&](int r, const TStatisticsRow& row) {
        std::vector<QString> cells;
        cells.reserve(size_t(nCols));
        cells.insert(cells.end(), row.keys.cbegin(), row.keys.cend());
        for (const TStaNumber& n : row.values) {
            // Both parts must be zero before the shared text is used, since either one may be the
            // part that is shown.
            if (n.money.IsZero() && n.days == 0) {
                cells.push_back(zero);
                continue;
            }
            cells.push_back(CellText(n));
            // The column is the position just filled. The test against widest.size() covers a row
            // with more values than there are columns.
            const size_t c = cells.size() - 1;
            if (c < widest.size() && cells.back().size() > widest[c].size()) widest[c] = cells.back();
        }
        for (int c = 0; c < nKeys && c < int(cells.size()); ++c)
            if (cells[size_t(c)].size() > widest[size_t(c)].size()) widest[size_t(c)] = cells[size_t(c)];
        // The texts are moved into the grid here, so they have to be measured before.
        GridSummary->TakeRow(r, std::move(cells));
    };
    for (size_t i = 0; i < t.rows.size(); ++i) writeRow(int(i) + 1, t.rows[i]);
    // A copy, because the label is written into its first key and the kept table stays as it was
    // built.
    TStatisticsRow total = t.total;
    if (!total.keys.isEmpty()) total.keys[0] = totalLabel;
    writeRow(GridSummary->RowCount() - 1, total);
    const QFontMetrics fm(GridSummary->font());
    // Upper limit for a column: the width of the parent but at least 100, or 1000 without a
    // parent. One long text cannot push all others out of view.
    const int most = std::max(100, GridSummary->parentWidget() ? GridSummary->parentWidget()->width() : 1000);
    // Adds 12 pixels to the text and keeps the result between 40 and the limit. A text of 20
    // pixels gives 32 and becomes 40; one of 300 gives 312.
    for (int c = 0; c < nCols; ++c)
        GridSummary->SetColWidths(c, std::min(most, std::max(40, 12 + fm.horizontalAdvance(widest[size_t(c)]))));
    GridSummary->EndUpdate();
    LblNoData->setText(t.rows.empty() ? msgs[msgNoData] : QString());
    // The columns can differ from table to table, so both field lists are filled again from the
    // new descriptions.
    TMyTables::SelFilter(EditSelFilter1, GridFields, {}, AllText());
    TMyTables::SelFilter(EditSelFilter2, GridFields, {}, AllText());
}

// Sorts by the clicked title. Clicks outside row 0, during a refresh or before a table was
// described are ignored. Only the grid is reordered; m_table keeps its order, so the next refresh
// undoes the sort.
void TFormStatistics::GridSummaryFixedCellClick(int ACol, int ARow)
{
    if (ARow != 0 || m_filling || GridFields.empty()) return;
    const int kind = TMyGridConf::GetFieldTypeAsGrid(GridFields, ACol);
    // The total row stays last.
    TMyGrid::GridSortByColumn(GridSummary, ACol, kind == 1 || kind == 2, 0, 1);
}

// Redraws a chart that is already open and never opens one.
void TFormStatistics::GridSummaryMouseUp()
{
    if (FormChart && FormChart->isVisible()) FormChart->DrawChart(GridSummary);
}

// ================================================================ periods

void TFormStatistics::BtnDayClick()
{
    SetPeriodAroundToday();
    BtnRefreshClick();
}

// Step is -1 for the earlier and 1 for the later period; the dates move first, then the table is
// built for them.
void TFormStatistics::BtnDatePriorClick(int step)
{
    StepPeriod(step);
    BtnRefreshClick();
}

// ================================================================ outputs

void TFormStatistics::BtnChartClick()
{
    // Equal edges mean one cell, which is too little to chart. A larger selection is taken as the
    // user's choice and left as it is.
    const TGridRect sel = GridSummary->Selection();
    // A single cell charts the totals of the period columns.
    if (sel.Left == sel.Right && sel.Top == sel.Bottom) {
        const int first = m_table.keyFields.size();
        // Leaves out the sub-total column, which would dwarf the periods. With 2 keys and 12
        // periods there are 15 columns, and columns 2 to 13 of the total row are selected.
        const int last = GridSummary->ColCount() - 2;
        const int row = GridSummary->RowCount() - 1;
        // Without period columns last falls below first, for example 1 against 2, and the
        // selection stays as it is.
        if (last >= first) GridSummary->SetSelection({first, row, last, row});
    }
    // Created at the first use and then kept, so GridSummaryMouseUp finds the same window.
    if (!FormChart) {
        FormChart = new TFormChart;
        FormChart->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (FormChart->isMinimized()) FormChart->showNormal();
    else FormChart->show();
    // Draws at each click, so a chart window that was already open takes on the current selection.
    FormChart->DrawChart(GridSummary);
}

void TFormStatistics::BtnPrintClick()
{
    const QString title = EditSelectGroup->currentText() + QLatin1Char(' ') + EditViewType->currentText();
    // In day mode the start date is the whole period, so the end field is not used.
    const QDate last = BtnDay->isChecked() ? EditStartDate->date() : EditEndDate->date();
    const QString header = EditStartDate->date().toString(QStringLiteral("(기간 : yyyy년 M월 d일"))
                           + last.toString(QStringLiteral(" ~ yyyy년 M월 d일)"));
    // Counts the rows of the table, so neither the title nor the total row is included.
    const QString footer = QStringLiteral("Total: ") + QString::number(m_table.rows.size()) + QStringLiteral("Lines");
    if (DM) DM->ReportPrint(GridSummary, header, footer, title, false);
}

void TFormStatistics::BtnToExcelClick()
{
    // Begins at row 0 so that the titles go along, and ends with the total row.
    if (DM)
        DM->ReportSendToExcel(GridSummary, 0, GridSummary->RowCount() - 1, 0, GridSummary->ColCount(), false, QString(),
                              true);
}

void TFormStatistics::closeEvent(QCloseEvent* e)
{
    // Saves while the window and its controls are still in their last state, before the base class
    // handles the close.
    FormClose();
    QWidget::closeEvent(e);
}

void TFormStatistics::FormClose()
{
    if (!FDINI) return;
    // One connection to the settings for the whole window state.
    const bool opened = !FDINI->DBReg.Connected() && FDINI->DBReg.Connect();
    // Runs inside the connection opened above, so each write does not have to connect on its own.
    FDINI->SetForm(this);
    FDINI->SetCheckBox(this, ChkWithTax);
    FDINI->WriteIniData(objectName(), EditSelectGroup->objectName(), EditSelectGroup->currentText());
    // Closes only a connection that was opened here; one that was already open is left for whoever
    // opened it.
    if (opened) FDINI->DBReg.Disconnect();
}
