// The chart window over a grid selection: one series per selected row or
// column, the series types of the list, redrawing the other way round from the
// kept grid, and the stay-on-top choice kept in the settings.
#include "core/Services.h"
#include "core/UnitFDINI.h"
#include "platform/StringGrid.h"
#include "reports/ReportServices.h"
#include "reports/UnitChart.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QtTest>

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QRadioButton>
#include <QScatterSeries>
#include <QToolButton>

using TPoints = QList<QPointF>;

// QtTest calls init before and cleanup after each test function, and for the functions with a
// _data partner around each data row, so every case starts from a new environment and grid. The
// tests mostly select a block of cells, draw it, and compare two views of the result: Series(),
// the form's own list of what it drew, and the Qt Charts objects that Chart1 shows.
class TstChart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void seriesFromSelection_data();
    void seriesFromSelection();
    void seriesTypes_data();
    void seriesTypes();
    void orientationRedrawsFromTheKeptGrid();
    void stayOnTopIsKept();
    void gridMenuOpensTheChart();
    void legendNamesEverySeries();

private:
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TStringGrid> m_grid;
    void ChooseType(TFormChart& form, int index);
};

void TstChart::init()
{
    TTestEnv::TOptions options;
    // The charts take their values from the grid alone, so the environment is set up without the
    // main database.
    options.mainDatabase = false;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    // Sales by city and month; "-" and names chart as 0.
    m_grid = std::make_unique<TStringGrid>();
    // Row 0 and column 0 are fixed and hold the names, which leaves columns 1 to 3 and rows 1 to 3
    // as values. "1,200.5" has a thousands separator and must chart as 1200.5.
    m_grid->SetColCount(4);
    m_grid->SetRowCount(4);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetRows(0, {"City", "Jan", "Feb", "Mar"});
    m_grid->SetRows(1, {"Seoul", "10", "1,200.5", "-"});
    m_grid->SetRows(2, {"Busan", "20", "30", "Kim"});
    m_grid->SetRows(3, {"Incheon", "5", "6", "7"});
}

void TstChart::cleanup()
{
    // Deleting null does nothing, so this also suits tests that leave FormChart unset. The pointer
    // is cleared next because it is global and would otherwise dangle into the following test.
    delete FormChart;
    FormChart = nullptr;
    // The hook is static and keeps its value between tests, so it is emptied to give the next test
    // the same start.
    TServices::GridSelectionChart = nullptr;
    m_grid.reset();
    m_env.reset();
}

// Home goes to entry 0 and each Down moves one further, so index 3 is Home and three Downs. A
// failed QCOMPARE returns from this helper only; the failure is recorded, but the calling test
// runs on.
void TstChart::ChooseType(TFormChart& form, int index)
{
    // As a person does it: the list takes the keys and reports the choice.
    form.EditSeriesType->setFocus();
    QTest::keyClick(form.EditSeriesType, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(form.EditSeriesType, Qt::Key_Down);
    QCOMPARE(form.EditSeriesType->currentIndex(), index);
}

void TstChart::legendNamesEverySeries()
{
    // A sorted column's title carries its mark; an unnamed row has no title at all.
    m_grid->SetCells(1, 0, QString(QChar(0x25BC)) + QStringLiteral("Jan"));
    // Row 2 loses its name, so its series has to fall back on the series name "A2" for its legend
    // label.
    m_grid->SetCells(0, 2, QString());
    TFormChart form;
    form.show();
    QVERIFY(!form.Chk3DBox->isVisible());
    form.RadioYX->setChecked(true);
    // The rectangle reads left, top, right, bottom: columns 1 to 2 and rows 1 to 2. With a series
    // per column, bar set 0 is column 1, whose title must come out as "Jan" without the mark.
    m_grid->SetSelection(TGridRect{1, 1, 2, 2});
    form.DrawChart(m_grid.get());
    auto* bars = qobject_cast<QBarSeries*>(form.Chart1->chart()->series().first());
    QVERIFY(bars);
    QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("Jan"));
    QVERIFY(form.Chart1->chart()->legend()->isVisible());
    form.RadioXY->setChecked(true);
    form.DrawChart(m_grid.get());
    // The series is fetched again after the second draw, because the earlier pointer may no longer
    // belong to the chart. Bar set 1 is now row 2, the unnamed one.
    bars = qobject_cast<QBarSeries*>(form.Chart1->chart()->series().first());
    QCOMPARE(bars->barSets().at(1)->label(), QStringLiteral("A2"));
    QCOMPARE(bars->labelsPosition(), QAbstractBarSeries::LabelsOutsideEnd);
}

// A row's series is named "A" and its row number, a column's "B" and its column number. The x of a
// point is the cell's grid index along the other axis, not its place within the selection, and the
// label is the fixed cell at that index.
void TstChart::seriesFromSelection_data()
{
    QTest::addColumn<bool>("byRows");
    QTest::addColumn<TGridRect>("selection");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<TPoints>("firstPoints");
    QTest::addColumn<QStringList>("firstLabels");
    QTest::newRow("Col x Row: a series per row")
        << true << TGridRect{1, 1, 3, 2} << QStringList{"A1", "A2"} << QStringList{"Seoul", "Busan"}
        << TPoints{{1, 10}, {2, 1200.5}, {3, 0}} << QStringList{"Jan", "Feb", "Mar"};
    QTest::newRow("Row x Col: a series per column")
        << false << TGridRect{1, 1, 3, 2} << QStringList{"B1", "B2", "B3"} << QStringList{"Jan", "Feb", "Mar"}
        << TPoints{{1, 10}, {2, 20}} << QStringList{"Seoul", "Busan"};
    // Column 2 of row 3 holds 6, so the point is (2, 6); x stays 2 although it is the only cell
    // selected.
    QTest::newRow("one cell gives one point") << true << TGridRect{2, 3, 2, 3} << QStringList{"A3"}
                                              << QStringList{"Incheon"} << TPoints{{2, 6}} << QStringList{"Feb"};
    // Column 3 of row 2 holds text, which gives y = 0 at x = 2, the row index.
    QTest::newRow("names chart as 0") << false << TGridRect{3, 2, 3, 2} << QStringList{"B3"}
                                      << QStringList{"Mar"} << TPoints{{2, 0}} << QStringList{"Busan"};
}

void TstChart::seriesFromSelection()
{
    QFETCH(bool, byRows);
    QFETCH(TGridRect, selection);
    QFETCH(QStringList, names);
    QFETCH(QStringList, titles);
    QFETCH(TPoints, firstPoints);
    QFETCH(QStringList, firstLabels);
    TFormChart form;
    form.show();
    (byRows ? form.RadioXY : form.RadioYX)->setChecked(true);
    m_grid->SetSelection(selection);
    form.DrawChart(m_grid.get());

    // The sizes are compared first because a failed QCOMPARE leaves the test, so the loop below
    // cannot index past the end of the list.
    QCOMPARE(form.Series().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(form.Series().at(i).name, names.at(i));
        QCOMPARE(form.Series().at(i).title, titles.at(i));
    }
    QCOMPARE(form.Series().first().points, firstPoints);
    QCOMPARE(form.Series().first().labels, firstLabels);
    QCOMPARE(form.Chart1->chart()->title(), QStringLiteral("Title"));

    // Drawn as bars at start: one bar set per series, titled and valued as drawn.
    const auto all = form.Chart1->chart()->series();
    QCOMPARE(all.size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(all.first());
    QVERIFY(bars);
    QCOMPARE(bars->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(bars->barSets().at(i)->objectName(), names.at(i));
        QCOMPARE(bars->barSets().at(i)->label(), titles.at(i));
    }
    // A bar set holds values by position and no x, so only the y of each point can be compared.
    for (int k = 0; k < firstPoints.size(); ++k) QCOMPARE(bars->barSets().first()->at(k), firstPoints.at(k).y());
}

// The first column is both the list index and the value cast to TSeriesType. The two bar types put
// all three drawn series as sets into one chart object, while the others make one object per drawn
// series.
void TstChart::seriesTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("chartSeries");   // series objects on the chart for three drawn series
    QTest::newRow("Line") << 0 << 3;
    QTest::newRow("FastLine") << 1 << 3;
    QTest::newRow("Bar") << 2 << 1;
    QTest::newRow("HorizBar") << 3 << 1;
    QTest::newRow("Area") << 4 << 3;
    QTest::newRow("Point") << 5 << 3;
    QTest::newRow("Pie") << 6 << 3;
}

void TstChart::seriesTypes()
{
    QFETCH(int, type);
    QFETCH(int, chartSeries);
    TFormChart form;
    form.show();
    // Three by three cells give three series in either orientation, so the expected counts do not
    // depend on the radio buttons.
    m_grid->SetSelection(TGridRect{1, 1, 3, 3});
    form.DrawChart(m_grid.get());
    // A copy is taken before the type changes, to serve as the reference for the redrawn series.
    const QList<TFormChart::TSeries> drawn = form.Series();
    QCOMPARE(drawn.size(), 3);

    ChooseType(form, type);
    QCOMPARE(form.SeriesType(), TFormChart::TSeriesType(type));
    const auto all = form.Chart1->chart()->series();
    QCOMPARE(all.size(), chartSeries);
    // The points stay what they were whatever the type.
    QCOMPARE(form.Series().size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i) QCOMPARE(form.Series().at(i).points, drawn.at(i).points);

    // Gives the y values of drawn series i from the copy made before the type was changed.
    const auto values = [&](int i) {
        QList<double> out;
        for (const QPointF& p : drawn.at(i).points) out << p.y();
        return out;
    };
    for (int i = 0; i < chartSeries; ++i) {
        QAbstractSeries* s = all.at(i);
        QList<double> shown;
        switch (type) {
        case 0: case 1:
            QVERIFY(qobject_cast<QLineSeries*>(s));
            for (const QPointF& p : qobject_cast<QLineSeries*>(s)->points()) shown << p.y();
            break;
        case 4:
            QVERIFY(qobject_cast<QAreaSeries*>(s));
            // The values of an area lie on its upper line.
            for (const QPointF& p : qobject_cast<QAreaSeries*>(s)->upperSeries()->points()) shown << p.y();
            break;
        case 5:
            QVERIFY(qobject_cast<QScatterSeries*>(s));
            for (const QPointF& p : qobject_cast<QScatterSeries*>(s)->points()) shown << p.y();
            break;
        case 6:
            QVERIFY(qobject_cast<QPieSeries*>(s));
            for (QPieSlice* slice : qobject_cast<QPieSeries*>(s)->slices()) shown << slice->value();
            break;
        default: {
            auto* bars = qobject_cast<QAbstractBarSeries*>(s);
            QVERIFY(bars);
            // Both bar classes derive from QAbstractBarSeries, so the cast above accepts either.
            // This check tells them apart: type 3 must be horizontal and type 2 must not be.
            QCOMPARE(type == 3, qobject_cast<QHorizontalBarSeries*>(s) != nullptr);
            QCOMPARE(bars->count(), 3);
            for (int k = 0; k < 3; ++k) {
                QList<double> set;
                for (int j = 0; j < bars->barSets().at(k)->count(); ++j) set << bars->barSets().at(k)->at(j);
                QCOMPARE(set, values(k));
            }
            // This continues the for loop, not the switch, and so skips the checks below: the one
            // bar series stands for all three drawn series and has no single name or value list to
            // compare.
            continue;
        }
        }
        QCOMPARE(s->objectName(), drawn.at(i).name);
        QCOMPARE(s->name(), drawn.at(i).title);
        QCOMPARE(shown, values(i));
    }
}

void TstChart::orientationRedrawsFromTheKeptGrid()
{
    TFormChart form;
    form.show();
    // Two columns by three rows: the unequal sides let the number of series tell which orientation
    // was drawn.
    m_grid->SetSelection(TGridRect{1, 1, 2, 3});
    form.DrawChart(m_grid.get());
    QCOMPARE(form.Series().size(), 3);   // three rows

    QTest::mouseClick(form.RadioYX, Qt::LeftButton);
    QCOMPARE(form.Series().size(), 2);   // two columns, from the same selection
    QCOMPARE(form.Series().first().name, QStringLiteral("B1"));
    QTest::mouseClick(form.RadioXY, Qt::LeftButton);
    QCOMPARE(form.Series().size(), 3);

    // The grid's window closed meanwhile: the chart is drawn empty, nothing breaks.
    m_grid.reset();
    QTest::mouseClick(form.RadioYX, Qt::LeftButton);
    QVERIFY(form.Series().isEmpty());
    QVERIFY(form.Chart1->chart()->series().isEmpty());
}

void TstChart::stayOnTopIsKept()
{
    {
        // The inner block destroys the first form before the second is built, so the second starts
        // as a new window.
        TFormChart form;
        form.show();
        QVERIFY(!form.BtnStayOnTop->isChecked());
        QTest::mouseClick(form.BtnStayOnTop, Qt::LeftButton);
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt hides a window when its flags are changed, so the form has to show itself again after
        // the click.
        QVERIFY(form.isVisible());
        form.close();
    }
    TFormChart again;
    again.show();
    QVERIFY(again.BtnStayOnTop->isChecked());
    QVERIFY(again.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTest::mouseClick(again.BtnStayOnTop, Qt::LeftButton);
    QVERIFY(!(again.windowFlags() & Qt::WindowStaysOnTopHint));
    again.close();
    // The default passed is true, so a missing key would fail here; only a stored false passes.
    QCOMPARE(FDINI->ReadIniBool(QStringLiteral("FormChart"), QStringLiteral("BtnStayOnTop"), true), false);
}

void TstChart::gridMenuOpensTheChart()
{
    RegisterReportServices();
    // One selected row gives one series; the wider selection further down gives three, which
    // proves that the reused window was drawn again.
    m_grid->SetSelection(TGridRect{1, 1, 3, 1});
    FDINI->GridSelectionChart(m_grid.get());
    QVERIFY(FormChart);
    QVERIFY(FormChart->isVisible());
    QCOMPARE(FormChart->Series().size(), 1);
    TFormChart* first = FormChart;

    // Used again: the same window, drawn anew, restored when minimised.
    FormChart->showMinimized();
    m_grid->SetSelection(TGridRect{1, 1, 3, 3});
    FDINI->GridSelectionChart(m_grid.get());
    QCOMPARE(FormChart, first);
    QVERIFY(!FormChart->isMinimized());
    QCOMPARE(FormChart->Series().size(), 3);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TstChart)
#include "tst_chart.moc"
