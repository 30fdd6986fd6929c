/*
 * Draws a chart from the selected cells of a string grid, or from a cell range that a caller
 * supplies. DrawChart turns the selection into a range, DrawChartRange copies the cells into
 * m_series, and BuildChart makes the Qt series and axes from that copy. Changing the chart type
 * therefore just rebuilds from m_series, while swapping rows and columns reads the grid again. The
 * window also prints the chart, copies it as a picture, and stores its form settings and
 * stay-on-top choice when closed.
 */
#include "reports/UnitChart.h"

#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

TFormChart* FormChart = nullptr;

namespace {

// Axis labels must differ from one another; a label met again, or an empty
// one, shows the point's position instead.
QStringList UniqueLabels(const QStringList& labels, const QList<QPointF>& points)
{
    // The result has one entry for each label, in the same order, so callers can index it like the
    // points. Labels "A", "A" and "" at x 1, 2 and 3 become "A", "2" and "3". If the number is
    // itself already taken, spaces are added until it differs.
    QStringList out;
    QSet<QString> seen;
    for (int i = 0; i < labels.size(); ++i) {
        QString label = labels.at(i).trimmed();
        if (label.isEmpty() || seen.contains(label)) label = QString::number(points.value(i).x());
        while (seen.contains(label)) label += QLatin1Char(' ');
        seen.insert(label);
        out << label;
    }
    return out;
}

// The value axis always shows 0 and leaves room above the largest value.
QValueAxis* ValueAxis(const QList<TFormChart::TSeries>& series)
{
    // Both limits start at 0, which keeps the zero line in view: values 3 to 8 give 0 to 8, and -4
    // to -1 give -4 to 0. If all values are 0 the range becomes 0 to 1, since an axis needs some
    // length. Rounding to nice numbers then widens the ends. The chart takes ownership when the
    // caller adds the axis.
    double lo = 0;
    double hi = 0;
    for (const auto& s : series)
        for (const QPointF& p : s.points) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    if (lo == hi) hi = lo + 1;
    auto* axis = new QValueAxis;
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
    return axis;
}

}

TFormChart::TFormChart(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormChart"));
    setWindowTitle(QStringLiteral("Chart"));
    BuildControls();
    FormCreate();
}

TFormChart::~TFormChart() = default;

void TFormChart::BuildControls()
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    PanelTop = new TPanel(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->SetAlign(TPanel::TAlign::Top);
    auto* top = new QHBoxLayout(PanelTop);
    BtnStayOnTop = new QToolButton(PanelTop);
    BtnStayOnTop->setObjectName(QStringLiteral("BtnStayOnTop"));
    BtnStayOnTop->setCheckable(true);
    BtnStayOnTop->setText(QStringLiteral("▲"));
    BtnStayOnTop->setToolTip(QStringLiteral("To Stay on Top"));
    top->addWidget(BtnStayOnTop);
    EditSeriesType = new QComboBox(PanelTop);
    EditSeriesType->setObjectName(QStringLiteral("EditSeriesType"));
    EditSeriesType->addItems({QStringLiteral("Line"), QStringLiteral("FastLine"), QStringLiteral("Bar"),
                              QStringLiteral("HorizBar"), QStringLiteral("Areai"), QStringLiteral("Point"),
                              QStringLiteral("Pie")});
    // The entries stand in the order of TSeriesType, because SeriesType casts the index straight
    // to it; a new entry has to be added at the same place in both. Setting the index here draws
    // nothing, as the activated signal comes from the user's choice.
    EditSeriesType->setCurrentIndex(stBar);
    top->addWidget(EditSeriesType);
    RadioXY = new QRadioButton(QStringLiteral("Col x Row"), PanelTop);
    RadioXY->setObjectName(QStringLiteral("RadioXY"));
    // The two radio buttons share PanelTop as parent, so Qt keeps exactly one of them checked, and
    // DrawChartRange needs to ask just this one.
    RadioXY->setChecked(true);
    top->addWidget(RadioXY);
    RadioYX = new QRadioButton(QStringLiteral("Row x Col"), PanelTop);
    RadioYX->setObjectName(QStringLiteral("RadioYX"));
    top->addWidget(RadioYX);
    Chk3DBox = new QCheckBox(QStringLiteral("3 D"), PanelTop);
    Chk3DBox->setObjectName(QStringLiteral("Chk3DBox"));
    // Qt Charts draws no raised 3 D chart: the box is kept for callers but not offered.
    Chk3DBox->setChecked(false);
    Chk3DBox->hide();
    top->addWidget(Chk3DBox);
    top->addStretch(1);
    BtnClose = new QPushButton(QStringLiteral("Close"), PanelTop);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    top->addWidget(BtnClose);
    lay->addWidget(PanelTop);

    // The view takes ownership of the chart, so the chart goes with the window.
    Chart1 = new QChartView(new QChart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->chart()->setTitle(QStringLiteral("Title"));
    lay->addWidget(Chart1, 1);

    PanelBottom = new TPanel(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(TPanel::TAlign::Bottom);
    auto* bottom = new QHBoxLayout(PanelBottom);
    BtnCopy = new QPushButton(QStringLiteral("&Copy"), PanelBottom);
    BtnCopy->setObjectName(QStringLiteral("BtnCopy"));
    BtnCopy->setToolTip(QStringLiteral("Copy to Clipboard"));
    bottom->addWidget(BtnCopy);
    BtnReportPrint = new QPushButton(QStringLiteral("Print"), PanelBottom);
    BtnReportPrint->setObjectName(QStringLiteral("BtnReportPrint"));
    bottom->addWidget(BtnReportPrint);
    EditTitle = new QLineEdit(QStringLiteral("Title"), PanelBottom);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    bottom->addWidget(EditTitle, 1);
    BtnRefresh = new QPushButton(QStringLiteral("Refresh"), PanelBottom);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    BtnRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    bottom->addWidget(BtnRefresh);
    lay->addWidget(PanelBottom);

    // These clicked and activated signals come from user actions. Code that sets a control's state
    // has to call the handler itself, as FormShow does for the stay-on-top button.
    connect(BtnStayOnTop, &QToolButton::clicked, this, &TFormChart::BtnStayOnTopClick);
    connect(EditSeriesType, &QComboBox::activated, this, &TFormChart::EditSeriesTypeSelect);
    connect(RadioXY, &QRadioButton::clicked, this, &TFormChart::RadioXYClick);
    connect(RadioYX, &QRadioButton::clicked, this, &TFormChart::RadioXYClick);
    connect(Chk3DBox, &QCheckBox::clicked, this, &TFormChart::Chk3DBoxClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TFormChart::BtnRefreshClick);
    connect(BtnCopy, &QPushButton::clicked, this, &TFormChart::BtnCopyClick);
    connect(BtnReportPrint, &QPushButton::clicked, this, &TFormChart::BtnReportPrintClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFormChart::BtnCloseClick);
    // A default size, set before FormCreate asks FDINI for the stored form settings.
    resize(760, 520);
}

void TFormChart::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    if (My) My->ApplyLocalLanguage(this);
    if (FDINI) FDINI->GetForm(this);
    Chk3DBoxClick();
}

void TFormChart::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A spontaneous show is the window coming back from the task bar, and m_reshowing marks the
    // show made by BtnStayOnTopClick. Neither is a new opening, so the stored state is not read
    // again.
    if (!e->spontaneous() && !m_reshowing) FormShow();
}

void TFormChart::FormShow()
{
    if (My) My->SetCommonLabelCaption(this);
    // Cleared after the captions are applied, so that the button shows just its reload icon.
    BtnRefresh->setText(QString());
    if (FDINI) FDINI->GetSpeedButton(this, BtnStayOnTop);
    const bool onTop = BtnStayOnTop->isChecked();
    // The flag is changed just when the stored choice differs from the window's present state,
    // because each change hides the window and shows it again. This runs inside showEvent, so the
    // handler calls show() again, and m_reshowing keeps that from leading back here.
    if (onTop != bool(windowFlags() & Qt::WindowStaysOnTopHint)) BtnStayOnTopClick();
}

void TFormChart::closeEvent(QCloseEvent* e)
{
    FormClose();
    QWidget::closeEvent(e);
}

void TFormChart::FormClose()
{
    if (!FDINI) return;
    FDINI->SetSpeedButton(this, BtnStayOnTop);
    FDINI->SetForm(this);
}

void TFormChart::BtnStayOnTopClick()
{
    // Has to be read before the flag changes, because setWindowFlag hides the window and isVisible
    // would then be false. A window that was hidden stays hidden.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, BtnStayOnTop->isChecked());
    // Changing a window flag hides the window; it comes back where it was,
    // without reading the stored choice again over the one just made.
    if (visible) {
        m_reshowing = true;
        show();
        m_reshowing = false;
    }
}

TFormChart::TSeriesType TFormChart::SeriesType() const
{
    const int i = EditSeriesType->currentIndex();
    // An index outside the list, such as -1 when nothing is selected, falls back to the line
    // chart.
    return i >= stLine && i <= stPie ? static_cast<TSeriesType>(i) : stLine;
}

void TFormChart::DrawChart(TStringGrid* pGrid)
{
    // A null pGrid means the grid used last, which is how RadioXYClick draws again. If there is no
    // grid at all, the range keeps an empty cell function and DrawChartRange leaves the chart
    // blank.
    if (pGrid) sGrid = pGrid;
    TRange range;
    if (TStringGrid* grid = sGrid.data()) {
        const TGridRect sel = grid->Selection();
        range.left = sel.Left;
        range.top = sel.Top;
        range.right = sel.Right;
        range.bottom = sel.Bottom;
        // The function holds a plain pointer to the grid, which is enough because the cells are
        // read during the call below and m_series keeps their values, not the function.
        range.cell = [grid](int col, int row) { return grid->Cells(col, row); };
    }
    DrawChartRange(range);
}

void TFormChart::DrawChartRange(const TRange& range)
{
    // Old data goes first, so an empty or reversed range gives an empty chart and not the previous
    // one. The title also returns to its default here, and text from the title box appears again
    // after Refresh.
    m_series.clear();
    Chart1->chart()->setTitle(QStringLiteral("Title"));
    if (range.cell && range.right >= range.left && range.bottom >= range.top) {
        const auto number = [](const QString& text) { return TMy::StrToFloatLocal(text, 0); };
        // Each row is a series, named from column 0, with labels from header row 0, even when
        // these lie outside the selection. Columns 2 to 4 of rows 1 and 2 give the series A1 and
        // A2 with points at x = 2, 3 and 4.
        if (RadioXY->isChecked()) {
            for (int r = range.top; r <= range.bottom; ++r) {
                TSeries s{QStringLiteral("A%1").arg(r), range.cell(0, r), {}, {}};
                for (int c = range.left; c <= range.right; ++c) {
                    s.points << QPointF(c, number(range.cell(c, r)));
                    s.labels << range.cell(c, 0);
                }
                m_series << s;
            }
        } else {
            // The same cells the other way round: each column is a series, named from the header
            // row, with labels from column 0. Columns 2 to 4 of rows 1 and 2 give B2, B3 and B4
            // with points at x = 1 and 2.
            for (int c = range.left; c <= range.right; ++c) {
                TSeries s{QStringLiteral("B%1").arg(c), range.cell(c, 0), {}, {}};
                for (int r = range.top; r <= range.bottom; ++r) {
                    s.points << QPointF(r, number(range.cell(c, r)));
                    s.labels << range.cell(0, r);
                }
                m_series << s;
            }
        }
    }
    BuildChart();
}

void TFormChart::BuildChart()
{
    QChart* chart = Chart1->chart();
    // Removing the series deletes them, but removeAxis hands each axis back to the caller, so it
    // is deleted here. Otherwise each redraw would leave its old axes behind.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // The builders take the first series without asking, so they must not be reached with an empty
    // list.
    if (m_series.isEmpty()) return;
    switch (SeriesType()) {
    case stBar: BuildBarChart(false); break;
    case stHorizBar: BuildBarChart(true); break;
    case stPie: BuildPieChart(); break;
    default: BuildXYChart(SeriesType()); break;
    }
}

// Draws the line, fast line, area and point types, which differ just in the Qt series used. All
// series share one category axis and one value axis.
void TFormChart::BuildXYChart(TSeriesType type)
{
    QChart* chart = Chart1->chart();
    auto* xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    double lo = m_series.first().points.value(0).x();
    double hi = lo;
    QSet<double> placed;
    for (const TSeries& s : m_series) {
        const QStringList labels = UniqueLabels(s.labels, s.points);
        for (int i = 0; i < s.points.size(); ++i) {
            const double x = s.points.at(i).x();
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            // The first label for a position wins, so further series with the same x values add
            // nothing. A text already on the axis is skipped as well, since its category labels
            // must be unique. Comparing x exactly works because the positions are whole column or
            // row numbers.
            if (placed.contains(x) || xAxis->categoriesLabels().contains(labels.at(i))) continue;
            placed.insert(x);
            xAxis->append(labels.at(i), x);
        }
    }
    // A single position would give a range without length. One point at x = 3 is shown on an axis
    // from 2 to 4.
    if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
    xAxis->setRange(lo, hi);
    QValueAxis* yAxis = ValueAxis(m_series);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    for (const TSeries& s : m_series) {
        QAbstractSeries* added = nullptr;
        QXYSeries* xy = nullptr;
        if (type == stArea) {
            auto* area = new QAreaSeries;
            // The upper line is a child of the area series, so it is deleted together with it when
            // the chart is cleared.
            auto* upper = new QLineSeries(area);
            upper->append(s.points);
            area->setUpperSeries(upper);
            area->setPointLabelsVisible(true);
            area->setPointLabelsFormat(QStringLiteral("@yPoint"));
            area->setPointLabelsClipping(false);
            area->setPointLabelsColor(Chart1->palette().color(QPalette::WindowText));
            added = area;
        } else {
            xy = type == stPoint ? static_cast<QXYSeries*>(new QScatterSeries) : new QLineSeries;
            xy->append(s.points);
            xy->setPointLabelsVisible(true);
            xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
            // Labels in the text colour and not cut at the plot's edge stay readable.
            xy->setPointLabelsClipping(false);
            xy->setPointLabelsColor(Chart1->palette().color(QPalette::WindowText));
            // The fast line is the same line series drawn with a pen one unit wide, in the colour
            // the series already has.
            if (type == stFastLine) xy->setPen(QPen(xy->pen().color(), 1));
            added = xy;
        }
        added->setObjectName(s.name);
        added->setName(LegendName(s));
        // The series must be in the chart before its axes can be attached, and both axes were
        // added above for the same reason.
        chart->addSeries(added);
        added->attachAxis(xAxis);
        added->attachAxis(yAxis);
    }
}

QString TFormChart::LegendName(const TSeries& s)
{
    // The legend names each series by its title, without the grid's sort marks.
    QString title = s.title;
    title.remove(QChar(0x25BC));
    title.remove(QChar(0x25B2));
    title = title.trimmed();
    return title.isEmpty() ? s.name : title;
}

void TFormChart::BuildBarChart(bool horizontal)
{
    QChart* chart = Chart1->chart();
    QAbstractBarSeries* bars = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                          : new QBarSeries;
    // Each series becomes one bar set. Values are placed by their order and not by x, which fits
    // because DrawChartRange gives each series the same positions.
    for (const TSeries& s : m_series) {
        auto* set = new QBarSet(LegendName(s));
        set->setLabelColor(Chart1->palette().color(QPalette::WindowText));
        set->setObjectName(s.name);
        for (const QPointF& p : s.points) set->append(p.y());
        bars->append(set);
    }
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis;
    // The labels of the first series serve for all. They must be unique, because the category axis
    // drops repeated ones, and the later bars would then stand over the wrong labels.
    categories->append(UniqueLabels(m_series.first().labels, m_series.first().points));
    QValueAxis* values = ValueAxis(m_series);
    // Horizontal bars swap the sides of the two axes: categories go to the left and values to the
    // bottom.
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(values);
}

void TFormChart::BuildPieChart()
{
    // Every series gets a pie of its own, side by side.
    QChart* chart = Chart1->chart();
    const int n = m_series.size();
    for (int i = 0; i < n; ++i) {
        const TSeries& s = m_series.at(i);
        auto* pie = new QPieSeries;
        pie->setObjectName(s.name);
        pie->setName(LegendName(s));
        for (int k = 0; k < s.points.size(); ++k) {
            // A slice has no negative size, so the absolute value is both drawn and written: -5 at
            // the label North appears as "North: 5".
            const double v = std::abs(s.points.at(k).y());
            QPieSlice* slice = pie->append(QStringLiteral("%1: %2").arg(s.labels.value(k)).arg(v), v);
            slice->setLabelVisible(true);
        }
        // The plot is split into n equal strips with one pie centred in each. Three series give
        // centres at 1/6, 1/2 and 5/6 and a size of 0.3; a single pie sits at 0.5 and is held to
        // 0.7.
        pie->setHorizontalPosition((i + 0.5) / n);
        pie->setPieSize(std::min(0.7, 0.9 / n));
        chart->addSeries(pie);
    }
}

void TFormChart::EditSeriesTypeSelect()
{
    // The values in m_series stay valid for each type, so the grid is not read again, and the
    // chart title is kept.
    BuildChart();
}

void TFormChart::RadioXYClick()
{
    // Rows and columns change roles, so the series must be read again. The selection is taken as
    // it is now, which may differ from the one first drawn.
    DrawChart(nullptr);
}

void TFormChart::Chk3DBoxClick()
{
    // The same fixed look is set whatever the box says; FormCreate calls this once to apply it at
    // the start.
    Chart1->chart()->setDropShadowEnabled(false);
    Chart1->setRenderHint(QPainter::Antialiasing, true);
}

void TFormChart::BtnRefreshClick()
{
    // Takes over the text of the title box and repaints. The grid is not read, and the title holds
    // until the next DrawChartRange.
    Chart1->chart()->setTitle(EditTitle->text());
    Chart1->update();
}

void TFormChart::BtnCopyClick()
{
    // Copies the view as it appears on screen, so the picture has the window's present size.
    QApplication::clipboard()->setImage(Chart1->grab().toImage());
}

void TFormChart::BtnReportPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    // The preview asks for the page each time it needs one, for example after a change of paper or
    // orientation, so the size is worked out from the printer passed in.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        QPainter painter(p);
        const QRect page = p->pageLayout().paintRectPixels(p->resolution());
        // The chart is scaled to fit the printable area without distortion, starting at its top
        // left corner. An 800 x 400 chart on a 4000 x 6000 area becomes 4000 x 2000.
        QRect target(QPoint(0, 0), Chart1->size().scaled(page.size(), Qt::KeepAspectRatio));
        Chart1->render(&painter, target);
    });
    dialog.exec();
    Chart1->update();
}
