// The statistics tables on a small seeded history: every subject, value,
// grouping and period view across a turn of the year and a leap day, exact
// money sums, bound filters, the period buttons, and the window driven once
// with its chart, print and the amounts hidden from a user without the right.
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "reports/StatisticsData.h"
#include "reports/UnitChart.h"
#include "reports/UnitStatistics.h"
#include "ServiceHistorySeed.h"
#include "support/TestEnv.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using R = TStatisticsRequest;
// The test data tables carry these enums as columns, and QTest::addColumn and QFETCH need a type
// known to the meta-type system. The macro has to stand at global scope, so these lines stay
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(R::TSubject)
Q_DECLARE_METATYPE(R::TValue)
Q_DECLARE_METATYPE(R::TGroup)
Q_DECLARE_METATYPE(R::TView)

namespace {
// Turns one cell into text so that whole rows can be compared as strings. Days are floating point
// and get three decimals (0.75 gives "0.750"), money keeps its four decimals, and a count is held
// in the money field scaled by TMoney::Scale, so it is divided back to a plain number.
QString Number(const TStaNumber& n, R::TValue value)
{
    if (value == R::Time) return QString::number(n.days, 'f', 3);
    if (value == R::Amount) return n.money.ToText(4);
    return QString::number(n.money.Units() / TMoney::Scale);
}

// "key/key:v,v,...,subtotal" a row, the total row last as "TOTAL:...".
QStringList Rows(const TStatisticsTable& t)
{
    QStringList out;
    // The values of a row are one more than the period columns, because the sub-total comes last.
    // With two months, "C1/Alpha Co:1,1,2" reads as one, one, and two together.
    auto line = [&](const QString& head, const TStatisticsRow& r) {
        QStringList v;
        for (const TStaNumber& n : r.values) v << Number(n, t.value);
        out << head + QLatin1Char(':') + v.join(QLatin1Char(','));
    };
    // Rows are taken in the order the table holds them, so the comparisons also check the order of
    // the groups. Customers and equipment give two keys, workers and categories one key and so no
    // slash.
    for (const TStatisticsRow& r : t.rows) line(r.keys.join(QLatin1Char('/')), r);
    // The total is kept apart from the rows and is written even when no group was found, so an
    // expected list has at least this line.
    line(QStringLiteral("TOTAL"), t.total);
    return out;
}

QStringList Headers(const TStatisticsTable& t)
{
    QStringList out;
    for (const auto& c : t.periods) out << c.header;
    return out;
}
}

// QtTest pairs each slot with the slot of the same name ending in _data and runs it once for each
// row of that data. The expected figures in all tests rest on the same seeded history, so a change
// to the seed means working through them all again.
class TstStatistics : public QObject
{
    Q_OBJECT

private:
    TServiceHistoryEnv m_history;

    // A failed build ends up as a warning in the test log and the table is returned as it stands.
    // The test goes on, and the caller's comparison shows the difference.
    TStatisticsTable Build(const R& r)
    {
        TStatisticsTable t;
        QString error;
        const bool ok = TStatisticsData::Build(DM->DBERP, r, &t, &error);
        if (!ok) qWarning("%s", qPrintable(error));
        return t;
    }

private slots:
    // Runs before each data row as well as before each plain test, so no row sees what an earlier
    // one changed in the history.
    void init() { m_history.Start(); }

    // QtTest calls this after a failed test too, so windows left open by an early return are
    // removed here. They go before the history is stopped.
    void cleanup()
    {
        delete FormStatistics;
        delete FormChart;
        // Cleared because the next cleanup deletes it again, and deleting null does nothing.
        FormChart = nullptr;
        // The hook set by windowDrive refers to a local string of that test, so it must not
        // outlive it.
        TServices::GridPrint = nullptr;
        m_history.Stop();
    }

    // Taken together, the count rows place five repairs: C1 on 2023-12-31, 2024-01-01 and
    // 2024-12-30, C2 on 2024-02-29 and 2025-01-05. Most of the expected counts can be worked out
    // from these dates.
    void tables_data()
    {
        QTest::addColumn<R::TSubject>("subject");
        QTest::addColumn<R::TValue>("value");
        QTest::addColumn<bool>("withTax");
        QTest::addColumn<R::TGroup>("group");
        QTest::addColumn<R::TView>("view");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("dayOnly");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rows");
        QStringList months2024;
        for (int m = 1; m <= 12; ++m) months2024 << QStringLiteral("2024.%1").arg(m, 2, 10, QLatin1Char('0'));
        // Headers of the view that adds up the same month of different years, hence without a
        // year.
        QStringList months;
        for (int m = 1; m <= 12; ++m) months << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        const QDate y2024a(2024, 1, 1), y2024b(2024, 12, 31);

        // C2's repair of January 2025 lies outside the year, which leaves three of the five.
        QTest::newRow("repairs by customer and month of a year")
            << R::Maintenance << R::Count << false << R::ByCustomer << R::TimeMonth << y2024a << y2024b << false
            << months2024
            << QStringList{"C1/Alpha Co:1,0,0,0,0,0,0,0,0,0,0,1,2", "C2/Beta Ltd:0,1,0,0,0,0,0,0,0,0,0,0,1",
                           "TOTAL:1,1,0,0,0,0,0,0,0,0,0,1,3"};
        // The period starts and ends inside a month, yet each month touched gets one full column,
        // here two for 27 days.
        QTest::newRow("a month view over the turn of a year has a column for each month touched")
            << R::Maintenance << R::Count << false << R::ByCustomer << R::TimeMonth << QDate(2023, 12, 15)
            << QDate(2024, 1, 10) << false << QStringList{"2023.12", "2024.01"}
            << QStringList{"C1/Alpha Co:1,1,2", "TOTAL:1,1,2"};
        // The sums hold to the fourth decimal both ways: 110.1375 + 275.0001 = 385.1376 across,
        // and 385.1376 + 1.5888 = 386.7264 down.
        QTest::newRow("amounts with tax by year are exact sums")
            << R::Maintenance << R::Amount << true << R::ByCustomer << R::TimeYear << QDate(2023, 12, 1)
            << QDate(2025, 1, 31) << false << QStringList{"2023", "2024", "2025"}
            << QStringList{"C1/Alpha Co:110.1375,275.0001,0.0000,385.1376", "C2/Beta Ltd:0.0000,0.3666,1.2222,1.5888",
                           "TOTAL:110.1375,275.3667,1.2222,386.7264"};
        // 2024-12-30 is a Monday and opens week 1 of 2025, so the column is named after the week's
        // year and not the day's. It holds both that repair and the one of Sunday 2025-01-05.
        QTest::newRow("a week runs Monday to Sunday across the new year")
            << R::Maintenance << R::Count << false << R::ByCustomer << R::TimeWeek << QDate(2024, 12, 23)
            << QDate(2025, 1, 5) << false << QStringList{"2024W52", "2025W01"}
            << QStringList{"C1/Alpha Co:0,1,1", "C2/Beta Ltd:0,1,1", "TOTAL:0,2,2"};
        // 2023-12-31 is a Sunday, the last day of week 52, and the next day starts week 1. Two
        // days therefore give two columns.
        QTest::newRow("weeks of a period starting mid-week")
            << R::Maintenance << R::Count << false << R::ByCustomer << R::TimeWeek << QDate(2023, 12, 31)
            << QDate(2024, 1, 1) << false << QStringList{"2023W52", "2024W01"}
            << QStringList{"C1/Alpha Co:1,1,2", "TOTAL:1,1,2"};
        // The Sundays are 2023-12-31 and 2025-01-05, the Mondays 2024-01-01 and 2024-12-30, and
        // the leap day is a Thursday.
        QTest::newRow("weekdays Sunday first")
            << R::Maintenance << R::Count << false << R::ByCustomer << R::SumWeek << QDate(2023, 1, 1)
            << QDate(2025, 12, 31) << false << QStringList{"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}
            << QStringList{"C1/Alpha Co:1,2,0,0,0,0,0,3", "C2/Beta Ltd:1,0,0,0,1,0,0,2", "TOTAL:2,2,0,0,1,0,0,5"};
        // January joins the repairs of 2024 and 2025, December those of 2023 and 2024, so both
        // totals are 2.
        QTest::newRow("months of the year sum over the years")
            << R::Maintenance << R::Count << false << R::ByCategory << R::SumMonth << QDate(2023, 1, 1)
            << QDate(2025, 12, 31) << false << months
            << QStringList{"CatA:1,0,0,0,0,0,0,0,0,0,0,1,2", "CatB:1,1,0,0,0,0,0,0,0,0,0,1,3",
                           "TOTAL:2,1,0,0,0,0,0,0,0,0,0,2,5"};
        QTest::newRow("the leap day alone with the Day period, whatever the end date says")
            << R::Maintenance << R::Count << false << R::ByEquipment << R::TimeDay << QDate(2024, 2, 29)
            << QDate(2024, 12, 31) << true << QStringList{"2024.02.29"}
            << QStringList{"E2/Copier:1,1", "TOTAL:1,1"};
        // A group without a hit gets no row. The total still has a zero for the one year and a
        // zero for the sub-total.
        QTest::newRow("an empty period gives the columns and a zero total")
            << R::Maintenance << R::Count << false << R::ByCustomer << R::TimeYear << QDate(2022, 1, 1)
            << QDate(2022, 12, 31) << false << QStringList{"2022"} << QStringList{"TOTAL:0,0"};
        // Without any column only the sub-total is left, hence a single zero.
        QTest::newRow("an end before the start gives nothing and fails nothing")
            << R::Maintenance << R::Count << false << R::ByCustomer << R::TimeMonth << QDate(2024, 3, 1)
            << QDate(2024, 2, 1) << false << QStringList() << QStringList{"TOTAL:0"};
        QTest::newRow("repair time in days")
            << R::Maintenance << R::Time << false << R::ByCustomer << R::TimeYear << y2024a << y2024b << false
            << QStringList{"2024"} << QStringList{"C1/Alpha Co:0.750,0.750", "C2/Beta Ltd:1.375,1.375", "TOTAL:2.125,2.125"};
        QTest::newRow("repairs by worker")
            << R::Maintenance << R::Count << false << R::ByWorker << R::TimeYear << QDate(2023, 1, 1)
            << QDate(2025, 12, 31) << false << QStringList{"2023", "2024", "2025"}
            << QStringList{"Kim:1,1,1,3", "Lee:0,1,0,1", "Park:0,1,0,1", "TOTAL:1,3,1,5"};
        // January stays at zero although C1 has a repair on its first day: a repair without a
        // request is not counted here.
        QTest::newRow("requests count only with their repair record")
            << R::Reception << R::Count << false << R::ByCustomer << R::TimeMonth << QDate(2023, 12, 1)
            << QDate(2024, 2, 29) << false << QStringList{"2023.12", "2024.01", "2024.02"}
            << QStringList{"C1/Alpha Co:1,0,0,1", "C2/Beta Ltd:0,0,1,1", "TOTAL:1,0,1,2"};
        // The prices are those of the repairs with tax above. C1's 275.0001 of 2024 is missing, as
        // no request leads to it.
        QTest::newRow("requests priced by their repair")
            << R::Reception << R::Amount << true << R::ByCustomer << R::TimeYear << QDate(2023, 1, 1)
            << y2024b << false << QStringList{"2023", "2024"}
            << QStringList{"C1/Alpha Co:110.1375,0.0000,110.1375", "C2/Beta Ltd:0.0000,0.3666,0.3666",
                           "TOTAL:110.1375,0.3666,110.5041"};
        QTest::newRow("income: charges of installations and repairs, not of receipts")
            << R::Account << R::Amount << false << R::ByCustomer << R::TimeYear << QDate(2023, 1, 1) << y2024b
            << false << QStringList{"2023", "2024"}
            << QStringList{"C1/Alpha Co:100.1250,1000.0000,1100.1250", "C2/Beta Ltd:0.0000,0.3333,0.3333",
                           "TOTAL:100.1250,1000.3333,1100.4583"};
        QTest::newRow("income by equipment through the installation charged")
            << R::Account << R::Count << false << R::ByEquipment << R::TimeYear << QDate(2023, 1, 1) << y2024b
            << false << QStringList{"2023", "2024"}
            << QStringList{"E1/Printer:1,0,1", "E2/Copier:0,2,2", "TOTAL:1,2,3"};
        QTest::newRow("installations by equipment and month")
            << R::Install << R::Count << false << R::ByEquipment << R::TimeMonth << QDate(2023, 12, 1)
            << QDate(2024, 2, 29) << false << QStringList{"2023.12", "2024.01", "2024.02"}
            << QStringList{"E1/Printer:1,0,0,1", "E2/Copier:0,1,1,2", "TOTAL:1,1,1,3"};
    }

    // Headers are compared first, so a wrong set of columns is reported as such and not as a
    // puzzling difference in the rows.
    void tables()
    {
        QFETCH(R::TSubject, subject);
        QFETCH(R::TValue, value);
        QFETCH(bool, withTax);
        QFETCH(R::TGroup, group);
        QFETCH(R::TView, view);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, dayOnly);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, rows);
        R r;
        r.subject = subject;
        r.value = value;
        r.withTax = withTax;
        r.group = group;
        r.view = view;
        SetPeriod(&r, start, end, dayOnly);
        const TStatisticsTable t = Build(r);
        QCOMPARE(Headers(t), headers);
        QCOMPARE(Rows(t), rows);
    }

    // An empty text or a status of -1 leaves that filter off. Zero cannot serve for that, since it
    // is a real status, as the installation status row shows. Each expected line gives the
    // sub-total twice, the form filters() reduces its result to.
    void filters_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("jobType");
        QTest::addColumn<int>("mStatus");
        QTest::addColumn<int>("curStatus");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("category") << "CatB" << "" << -1 << -1 << "" << "" << QStringList{"C1/Alpha Co:1,1", "C2/Beta Ltd:2,2", "TOTAL:3,3"};
        QTest::newRow("job type") << "" << "Check" << -1 << -1 << "" << "" << QStringList{"C1/Alpha Co:1,1", "C2/Beta Ltd:1,1", "TOTAL:2,2"};
        QTest::newRow("repair status") << "" << "" << 2 << -1 << "" << "" << QStringList{"C1/Alpha Co:2,2", "C2/Beta Ltd:1,1", "TOTAL:3,3"};
        QTest::newRow("installation status") << "" << "" << -1 << 0 << "" << "" << QStringList{"C2/Beta Ltd:2,2", "TOTAL:2,2"};
        // "beta" finds "Beta Ltd", so case does not matter and part of the text is enough.
        QTest::newRow("text in any key column") << "" << "" << -1 << -1 << "" << "beta" << QStringList{"C2/Beta Ltd:2,2", "TOTAL:2,2"};
        // The same text limited to the code column finds nothing, because the code is C2 and only
        // the name holds the word.
        QTest::newRow("text in a chosen column") << "" << "" << -1 << -1 << "CUSTOMERCODE" << "beta" << QStringList{"TOTAL:0,0"};
        // Put into the statement as text, these values would break it or change its condition. As
        // bound values they match no record, so the total is zero.
        QTest::newRow("a quote in a filter is a value, not statement text")
            << "O'Neil" << "x' OR 1=1 --" << -1 << -1 << "" << "' OR ''='" << QStringList{"TOTAL:0,0"};
    }

    void filters()
    {
        QFETCH(QString, category);
        QFETCH(QString, jobType);
        QFETCH(int, mStatus);
        QFETCH(int, curStatus);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        // Every year of the history: the sub-totals are compared.
        R r;
        r.view = R::TimeYear;
        SetPeriod(&r);
        SetListFilters(&r, category, jobType, mStatus, curStatus);
        r.filter1.text = text;
        if (!field.isEmpty()) r.filter1.fields << field;
        TStatisticsTable t = Build(r);
        QStringList got;
        // Keeps only the key and the last value, so the expected lines do not depend on how the
        // repairs spread over the years. For example "C2/Beta Ltd:0,1,1,2" becomes "C2/Beta
        // Ltd:2,2".
        for (const QString& line : Rows(t)) {
            const QString head = line.section(QLatin1Char(':'), 0, 0);
            const QString sub = line.section(QLatin1Char(','), -1);
            got << head + QLatin1Char(':') + sub + QLatin1Char(',') + sub;
        }
        QCOMPARE(got, rows);
        TParams params;
        // The filter values must travel in the parameters and not appear in the statement. The
        // search ignores case to catch a converted copy too, so a new data row needs values that
        // are not part of a table or column name. Empty values are skipped, since every string
        // contains the empty one.
        const QString sql = TStatisticsData::Statement(r, &params);
        for (const QString& value : {category, jobType, text})
            if (!value.isEmpty()) QVERIFY2(!sql.contains(value, Qt::CaseInsensitive), qPrintable(sql));
    }

    // A step of 0 asks for the period around the start date, any other number for the period that
    // many steps away. The kind travels as int because its enum is not declared as a meta-type
    // here.
    void periods_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // 2025-01-01 is a Wednesday, so its week began on Monday in the old year.
        QTest::newRow("the week of new year's day runs Monday to Sunday") << int(TReportPeriod::Week) << QDate(2025, 1, 1) << 0
                                                                          << QDate(2024, 12, 30) << QDate(2025, 1, 5);
        // The result is the full calendar month, 1st to 29th, and not the 15th moved back by a
        // month.
        QTest::newRow("back from March gives the whole leap February") << int(TReportPeriod::Month) << QDate(2024, 3, 15) << -1
                                                                       << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // January 31 has no counterpart in February. The step must land in February and not spill
        // over into March.
        QTest::newRow("next month from the end of January") << int(TReportPeriod::Month) << QDate(2023, 1, 31) << 1
                                                            << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("next week over the new year") << int(TReportPeriod::Week) << QDate(2024, 12, 25) << 1
                                                     << QDate(2024, 12, 30) << QDate(2025, 1, 5);
        QTest::newRow("the day after the leap day") << int(TReportPeriod::Day) << QDate(2024, 2, 29) << 1
                                                    << QDate(2024, 3, 1) << QDate(2024, 3, 1);
        QTest::newRow("the year before") << int(TReportPeriod::Year) << QDate(2024, 6, 1) << -1 << QDate(2023, 1, 1)
                                         << QDate(2023, 12, 31);
    }

    void periods()
    {
        QFETCH(int, kind);
        QFETCH(QDate, start);
        QFETCH(int, step);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto k = TReportPeriod::TKind(kind);
        const auto p = step == 0 ? TReportPeriod::Around(k, start) : TReportPeriod::Step(k, start, step);
        QCOMPARE(p.first, from);
        QCOMPARE(p.second, to);
    }

    // The owner's view: this year's repairs by month as a table, charted, sorted and printed.
    void windowDrive()
    {
        QString printed;
        // Takes the place of real printing and keeps the texts for the check further down. A
        // QVERIFY in here leaves only the lambda, but it still marks the test as failed.
        TServices::GridPrint = [&](TStringGrid* grid, const QString& header, const QString& footer,
                                   const QString& title, bool, bool) {
            printed = title + QLatin1Char('|') + header + QLatin1Char('|') + footer;
            QVERIFY(grid);
        };
        TFormStatistics* form = TFormStatistics::ShowStatistics();
        QVERIFY(form);
        QCOMPARE(TFormStatistics::ShowStatistics(), form);   // created once
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->EditStartDate->setDate(QDate(2024, 1, 1));
        form->EditEndDate->setDate(QDate(2024, 12, 31));
        QTest::mouseClick(form->BtnRefresh, Qt::LeftButton);
        // Any message shown during the refresh would be an error, and its text is put into the
        // failure report.
        QVERIFY2(m_history.messages->texts.isEmpty(), qPrintable(m_history.messages->texts.join('\n')));
        TStringGrid* g = form->GridSummary;
        // Two key columns, twelve months and the sub-total: months are columns 2 to 13 and the
        // sub-total is column 14.
        QCOMPARE(g->ColCount(), 2 + 12 + 1);
        QCOMPARE(g->Cells(2, 0), QStringLiteral("2024.01"));
        QCOMPARE(g->Cells(13, 0), QStringLiteral("2024.12"));
        // One header row, two customers and the total, which puts the total in row 3.
        QCOMPARE(g->RowCount(), 4);
        QCOMPARE(g->Cells(0, 3), QStringLiteral("합계"));
        QCOMPARE(g->Cells(14, 3), QStringLiteral("3"));

        // A header click sorts the groups; the total row stays last.
        form->GridSummaryFixedCellClick(14, 0);
        // The second click turns the order round to descending, so C1 with 2 repairs comes before
        // C2 with 1. The total of 3 would move to the top if it were sorted along.
        form->GridSummaryFixedCellClick(14, 0);
        QCOMPARE(g->Cells(0, 1), QStringLiteral("C1"));
        QCOMPARE(g->Cells(0, 3), QStringLiteral("합계"));
        // A third click turns it back to ascending, and C2 leads.
        form->GridSummaryFixedCellClick(14, 0);
        QCOMPARE(g->Cells(0, 1), QStringLiteral("C2"));
        QCOMPARE(g->Cells(0, 3), QStringLiteral("합계"));

        // A single selected cell charts the totals of the months.
        g->SetCurrent(0, 1);
        QTest::mouseClick(form->BtnChart, Qt::LeftButton);
        QVERIFY(FormChart && FormChart->isVisible());
        QCOMPARE(FormChart->Series().size(), 1);
        // One point for each month. The sub-total column must not become a thirteenth.
        QCOMPARE(FormChart->Series().at(0).points.size(), 12);
        QCOMPARE(FormChart->Series().at(0).points.at(0).y(), 1.0);
        QCOMPARE(FormChart->Series().at(0).labels.at(11), QStringLiteral("2024.12"));

        // By technician.
        form->EditSelectGroup->setCurrentIndex(R::ByWorker);
        // Qt emits activated only when the user picks an entry, so setting the index alone would
        // not reach a handler of that signal. The entries must stand in the order of TGroup, since
        // its value is used as the index.
        emit form->EditSelectGroup->activated(R::ByWorker);
        QCOMPARE(g->Cells(0, 1), QStringLiteral("Kim"));
        QCOMPARE(g->Cells(0, 2), QStringLiteral("Lee"));
        QCOMPARE(g->Cells(0, 3), QStringLiteral("Park"));

        QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
        // The title is left out of the comparison. The line count covers the three workers and not
        // the total row.
        QVERIFY2(printed.endsWith(QStringLiteral("|(기간 : 2024년 1월 1일 ~ 2024년 12월 31일)|Total: 3Lines")),
                 qPrintable(printed));

        // The Day period: the start date's day only.
        form->EditStartDate->setDate(QDate(2024, 2, 29));
        form->BtnDay->setChecked(true);
        form->BtnRefreshClick();
        // One key column for the worker, one day and the sub-total. The end date is still December
        // 31, so more columns would mean it had been used.
        QCOMPARE(g->ColCount(), 1 + 1 + 1);
        QCOMPARE(g->Cells(0, 1), QStringLiteral("Kim"));

        // An empty period says so.
        form->BtnMonth->setChecked(true);
        form->EditStartDate->setDate(QDate(2022, 1, 1));
        form->EditEndDate->setDate(QDate(2022, 1, 31));
        form->BtnRefreshClick();
        // Only the header and the total are left. The empty result is told by the label, and the
        // check below makes sure no message box was raised as well.
        QCOMPARE(g->RowCount(), 2);
        QVERIFY(!form->LblNoData->text().isEmpty());
        QVERIFY2(m_history.messages->texts.isEmpty(), qPrintable(m_history.messages->texts.join('\n')));
    }

    // Refusal means three things together: no window returned, none left behind in the global
    // pointer, and exactly one message to the user.
    void notShownWithoutTheRight()
    {
        My->curAuthorize[48] = 1;   // read only
        QVERIFY(!TFormStatistics::ShowStatistics());
        QVERIFY(!FormStatistics);
        QCOMPARE(m_history.messages->texts.size(), 1);
    }

    void amountsHiddenWithoutTheRight()
    {
        My->curAuthorize[1] = 0;
        TFormStatistics form;
        form.show();
        form.EditStartDate->setDate(QDate(2024, 1, 1));
        form.EditEndDate->setDate(QDate(2024, 12, 31));
        form.BtnQryCurr->click();
        TStringGrid* g = form.GridSummary;
        // Header and total alone make two rows. Asking for more ensures that the loop below also
        // checks customer rows.
        QVERIFY(g->RowCount() > 2);
        // Starts after the header row and the two key columns, and runs through the total row and
        // the sub-total column, where a sum would give the amounts away.
        for (int r = 1; r < g->RowCount(); ++r)
            for (int c = 2; c < g->ColCount(); ++c) QCOMPARE(g->Cells(c, r), QStringLiteral("*"));
    }

    void noPricesNoIncome()
    {
        // Set before the window is constructed, so the form is built with these options already in
        // place.
        My->usesOption = 4 | 8;
        TFormStatistics form;
        form.show();
        // A child of a hidden window is never visible, so the checks below would pass for nothing
        // if the form were not shown first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.BtnStaAccount->isVisible());
        QVERIFY(!form.BtnQryCurr->isVisible());
        QVERIFY(!form.ChkWithTax->isVisible());
        // With the amount button gone, the choice must rest on a button that can still be seen and
        // used.
        QVERIFY(form.BtnQryEA->isChecked());
    }
};

// Supplies the main function with the application object that the widgets need. The include after
// it is required because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TstStatistics)
#include "tst_statistics.moc"
