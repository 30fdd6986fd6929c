// The A/S history search on a small seeded history: finding the cases of a
// unit, a customer, a fault and a worker, the period and status filters, the
// totals, the order taken from a header checked against the list's own
// columns, and the window driven once: list, sort, record and request opened.
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "reports/AnalysisData.h"
#include "reports/UnitAnalysis.h"
#include "ServiceHistorySeed.h"
#include "support/TestEnv.h"

#include <QtTest>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>

#include <memory>

// Each test runs the search against a freshly seeded database. Most go through Everything() for
// the request and Codes() for the result, changing only the part of the request they are about;
// the later tests drive the window itself.
class TstAnalysis : public QObject
{
    Q_OBJECT

private:
    // Started and stopped around every test and every data row, so a test may change records,
    // rights or status names without undoing it.
    TServiceHistoryEnv m_history;

    // A request that leaves nothing out: the years 2023 to 2025 and no filter. The tests narrow it
    // down from here.
    static TAnalysisRequest Everything()
    {
        TAnalysisRequest r;
        SetPeriod(&r);
        // Copied in the order of the list, so the position of a name is its status number. A test
        // that renames a status must do so before this call.
        for (const QString& n : DM->EquStatusType) r.statusNames << n;
        return r;
    }

    // The repair codes the search lists, in its order, and its totals.
    static QStringList Codes(const TAnalysisRequest& r, TAnalysisTotals* totals = nullptr)
    {
        TReadRows q;
        QString error;
        // A failed search returns the one text "error" and not an empty list, which would pass
        // where no record is expected. The totals are left untouched then.
        if (!TAnalysisData::Open(DM->DBERP, r, &q, &error)) {
            qWarning("%s", qPrintable(error));
            return {QStringLiteral("error")};
        }
        QStringList out;
        const int col = q.record().indexOf(QStringLiteral("MAINTENANCECODE"));
        while (q.next()) out << TDatabase::Text(q.value(col)).trimmed();
        // Taken from the same read after the loop has passed the last row, so the totals must not
        // depend on where the loop left it.
        if (totals) *totals = TAnalysisData::Totals(q);
        return out;
    }

private slots:
    void init() { m_history.Start(); }

    void cleanup()
    {
        // The number of helpers and the TServices functions outlive a test, so both are put back
        // here for the next one.
        TParallelRead::SetHelpers(0);
        // The window goes before the database it reads from is taken down. Tests that never made
        // one are fine too, since deleting a null pointer does nothing.
        delete FormAnalysis;
        // windowDrive registers lambdas that hold references to its local variables; they must not
        // be called after it has ended.
        TServices::OpenMaintenance = nullptr;
        TServices::OpenReception = nullptr;
        TServices::GridPrint = nullptr;
        m_history.Stop();
    }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // An empty field with an empty text filters nothing. The order is by the day of the
        // repair, from M5 on 2025-01-05 back to M1 on 2023-12-31.
        QTest::newRow("every case, newest first") << "" << "" << QStringList{"M5", "M4", "M3", "M2", "M1"};
        // Typed in small letters, yet it finds SN1, the serial number of I1, on which M1 and M2
        // were done.
        QTest::newRow("one unit by its serial number") << "SERIALNO" << "sn1" << QStringList{"M2", "M1"};
        QTest::newRow("a customer by a word of the name") << "CUSTOMERNAME" << "beta" << QStringList{"M5", "M3"};
        // Copier is item E2, installed as I2 and I3: M3 and M5 belong to the first, M4 to the
        // second.
        QTest::newRow("an item by its name") << "ITEMNAME" << "copier" << QStringList{"M5", "M4", "M3"};
        QTest::newRow("a fault by its code") << "ERRORCODE" << "E3" << QStringList{"M3"};
        QTest::newRow("a worker") << "USERNAME" << "kim" << QStringList{"M5", "M3", "M1"};
        // Words are alternatives: "park" finds M4 and "lee" finds M2, though no record has both.
        QTest::newRow("any of the words in any column") << "" << "park lee" << QStringList{"M4", "M2"};
        // Status 0 belongs to installation I2, the unit of M3 and M5. The marker is replaced by
        // the real name in search().
        QTest::newRow("an installation status by its name") << "CURSTATUS" << "@status0"
                                                            << QStringList{"M5", "M3"};
        // Several prices contain a 1, so the empty list comes from the column being refused. It
        // must not fall back to searching every column either.
        QTest::newRow("a column that is not searched finds nothing") << "PRICE" << "1" << QStringList{};
        // Pasted into the statement, this text would end the quoted string and make the condition
        // true for every record. The empty list shows that it is only compared.
        QTest::newRow("a quote is a value") << "" << "x' OR ''='" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        TAnalysisRequest r = Everything();
        // The name of status 0 as the language file gives it.
        r.filter1.text = text == QLatin1String("@status0") ? DM->EquStatusType[0] : text;
        // Without a field the text is looked for in all searched columns.
        if (!field.isEmpty()) r.filter1.fields << field;
        QCOMPARE(Codes(r), codes);
    }

    // Each row gives a period, the greatest number of runs allowed and the number of runs
    // expected.
    void parts_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("dayOnly");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("count");
        QTest::newRow("a year in four") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << false << 4 << 4;
        // A run is at least one day long, so two days give two runs even where four are allowed.
        QTest::newRow("two days, one a day") << QDate(2024, 2, 28) << QDate(2024, 2, 29) << false << 4 << 2;
        // Only the start date counts here, whatever the end date says.
        QTest::newRow("the Day period is one") << QDate(2024, 2, 28) << QDate(2024, 12, 31) << true << 4 << 1;
        // An end before the start still gives one run, not none. With a single run the loop over
        // neighbouring runs in parts() has nothing to check.
        QTest::newRow("an empty period is one") << QDate(2024, 3, 1) << QDate(2024, 2, 1) << false << 4 << 1;
        QTest::newRow("one at most") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << false << 1 << 1;
    }

    void parts()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, dayOnly);
        QFETCH(int, most);
        QFETCH(int, count);
        // The period alone decides the split, so the status names and filters are left out.
        TAnalysisRequest r;
        r.startDate = start;
        r.endDate = end;
        r.dayOnly = dayOnly;
        const auto parts = TAnalysisData::Parts(r, most);
        QCOMPARE(int(parts.size()), count);
        // Newest first, each run the day before the one before it, the whole period covered.
        QCOMPARE(parts.front().second, r.LastDay());
        QCOMPARE(parts.back().first, start);
        for (size_t i = 1; i < parts.size(); ++i) {
            // For 2024-02-28 to 02-29 the newest run is the 29th and the next one the 28th: 28
            // plus one day is 29, with no gap and no overlap.
            QCOMPARE(parts[i].second.addDays(1), parts[i - 1].first);
            QVERIFY(parts[i].first <= parts[i].second);
        }
    }

    // The lists here must come out the same whether the period is read at once or in several parts
    // by helpers.
    void inPartsAsWhole_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("every case") << QDate(2023, 1, 1) << QDate(2025, 12, 31) << "" << "" << QStringList{"M5", "M4", "M3", "M2", "M1"};
        // Four days for four helpers, with M1 on the last day of 2023 and M2 on the first of 2024,
        // so the two can fall into different parts.
        QTest::newRow("a part a day at the turn of the year")
            << QDate(2023, 12, 30) << QDate(2024, 1, 2) << "" << "" << QStringList{"M2", "M1"};
        QTest::newRow("a word on every row") << QDate(2023, 1, 1) << QDate(2025, 12, 31) << "kim" << ""
                                             << QStringList{"M5", "M3", "M1"};
        // Parts are split by date, newest first, so setting them one after another would begin
        // with M5. The order by code must hold across the parts.
        QTest::newRow("in the order of a column") << QDate(2023, 1, 1) << QDate(2025, 12, 31) << "" << "MAINTENANCECODE"
                                                  << QStringList{"M1", "M2", "M3", "M4", "M5"};
    }

    void inPartsAsWhole()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, text);
        QFETCH(QString, sort);
        QFETCH(QStringList, codes);
        TAnalysisRequest r = Everything();
        SetPeriod(&r, start, end);
        r.filter1.text = text;
        r.sortText = sort;
        TAnalysisTotals whole;
        // The run with one helper gives the totals that the other runs are compared with.
        TParallelRead::SetHelpers(1);
        QCOMPARE(Codes(r, &whole), codes);
        // Four and three helpers split the same period at different days, so records change parts
        // between the runs.
        for (int helpers : {4, 3}) {
            TParallelRead::SetHelpers(helpers);
            TAnalysisTotals inParts;
            QCOMPARE(Codes(r, &inParts), codes);
            // A record counted twice or lost at the border of two parts would show in these
            // totals.
            QCOMPARE(inParts.count, whole.count);
            QCOMPARE(inParts.amount.Units(), whole.amount.Units());
            QCOMPARE(inParts.hours, whole.hours);
        }
    }

    void filters_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("dayOnly");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("jobType");
        QTest::addColumn<int>("mStatus");
        QTest::addColumn<int>("curStatus");
        QTest::addColumn<QStringList>("codes");
        // M3 starts on the last day of the period itself and must be listed, while M1 starts the
        // day before the first one.
        QTest::newRow("the last day of the period is whole") << QDate(2024, 1, 1) << QDate(2024, 2, 29) << false << ""
                                                             << "" << -1 << -1 << QStringList{"M3", "M2"};
        // The end date lies two years later, yet only M1, which starts on that one day, is listed.
        QTest::newRow("the Day period lists the start date's day only")
            << QDate(2023, 12, 31) << QDate(2025, 12, 31) << true << "" << "" << -1 << -1 << QStringList{"M1"};
        // CatA is the category of item E1, which only I1 has; its repairs are M1 and M2.
        QTest::newRow("category") << QDate(2023, 1, 1) << QDate(2025, 12, 31) << false << "CatA" << "" << -1 << -1
                                  << QStringList{"M2", "M1"};
        QTest::newRow("job type") << QDate(2023, 1, 1) << QDate(2025, 12, 31) << false << "" << "Check" << -1 << -1
                                  << QStringList{"M5", "M2"};
        // Status 0 is a real value, held by M4 alone; -1 is what leaves the status open.
        QTest::newRow("repair status") << QDate(2023, 1, 1) << QDate(2025, 12, 31) << false << "" << "" << 0 << -1
                                       << QStringList{"M4"};
        // This is the status of the unit, not of the repair: I2 has 0, while its repairs M3 and M5
        // have 1 and 2.
        QTest::newRow("installation status") << QDate(2023, 1, 1) << QDate(2025, 12, 31) << false << "" << "" << -1
                                             << 0 << QStringList{"M5", "M3"};
        QTest::newRow("an empty period") << QDate(2022, 1, 1) << QDate(2022, 12, 31) << false << "" << "" << -1 << -1
                                         << QStringList{};
    }

    void filters()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, dayOnly);
        QFETCH(QString, category);
        QFETCH(QString, jobType);
        QFETCH(int, mStatus);
        QFETCH(int, curStatus);
        QFETCH(QStringList, codes);
        TAnalysisRequest r = Everything();
        SetPeriod(&r, start, end, dayOnly);
        SetListFilters(&r, category, jobType, mStatus, curStatus);
        TAnalysisTotals t;
        QCOMPARE(Codes(r, &t), codes);
        // The totals must follow the same filters as the list.
        QCOMPARE(t.count, int(codes.size()));
    }

    void totals()
    {
        TAnalysisTotals t;
        Codes(Everything(), &t);
        QCOMPARE(t.count, 5);
        // Prices without tax: 100.1250 + 200.0001 + 0.3333 + 50.0000 + 1.1111 = 351.5695. All four
        // decimals have to survive the adding.
        QCOMPARE(t.amount.ToText(4), QStringLiteral("351.5695"));
        // In the order M1 to M5. M1 and M3 run from 09:00 to 18:00 of the next day, 24 + 9 = 33
        // hours; the others end the same day after 9.
        QCOMPARE(t.hours, 33.0 + 9 + 33 + 9 + 9);
        // A repair without an end shows no working time and adds nothing.
        QVERIFY(DM->DBERP.Exec(QStringLiteral("UPDATE MAINTENANCE SET ENDTIME = NULL WHERE CODE = 'M1'")));
        // Without the 33 hours of M1 the sum falls from 93 to 60.
        Codes(Everything(), &t);
        QCOMPARE(t.hours, 9.0 + 33 + 9 + 9);
        // An empty period.
        TAnalysisRequest none = Everything();
        none.startDate = none.endDate = QDate(2022, 6, 1);
        Codes(none, &t);
        // t still holds the sums of the search before, so zeros here show that the totals are set
        // anew and not added to.
        QCOMPARE(t.count, 0);
        QVERIFY(t.amount.IsZero());
        QCOMPARE(t.hours, 0.0);
    }

    void order_data()
    {
        QTest::addColumn<QString>("sortText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("newest first") << "" << true << QStringList{"M5", "M4", "M3", "M2", "M1"};
        // Ordered as numbers: 0.3333, 1.1111, 50, 100.1250, 200.0001. As text, 100.1250 would come
        // before 50.
        QTest::newRow("a column ascending") << "PRICE" << true << QStringList{"M3", "M5", "M4", "M1", "M2"};
        // Park, Lee, then Kim three times; records with the same name stay newest first among
        // themselves.
        QTest::newRow("a column descending") << "USERNAME DESC" << true << QStringList{"M4", "M2", "M5", "M3", "M1"};
        // A column of Firebird's own system tables: a valid name, but not one of the list's.
        QTest::newRow("a name not in the list is refused") << "RDB$RELATION_NAME" << false
                                                           << QStringList{"M5", "M4", "M3", "M2", "M1"};
        QTest::newRow("statement text is refused") << "1; DELETE FROM MAINTENANCE" << false
                                                   << QStringList{"M5", "M4", "M3", "M2", "M1"};
        // Only the bare column name is accepted; a table prefix is enough for a refusal.
        QTest::newRow("an expression is refused") << "M.PRICE DESC" << false << QStringList{"M5", "M4", "M3", "M2", "M1"};
    }

    void order()
    {
        QFETCH(QString, sortText);
        QFETCH(bool, accepted);
        QFETCH(QStringList, codes);
        QString orderBy;
        // The result tells whether the text was accepted. The order written must be usable either
        // way, since the search below runs with refused texts too.
        QCOMPARE(TAnalysisData::OrderBy(sortText, &orderBy), accepted);
        QVERIFY(!orderBy.contains(QLatin1Char(';')));
        TAnalysisRequest r = Everything();
        r.sortText = sortText;
        // A refused order does not stop the search: it lists every record newest first.
        QCOMPARE(Codes(r), codes);
    }

    // Records of one day go by their time, then by their code, the latest
    // first: a list of every record and a list through a filter (which sort
    // their rows differently) give the same order.
    void newestFirstWithinADay()
    {
        // Puts three records on one day: M4 at 11:00, M1 and M2 both at 10:00.
        QVERIFY(DM->DBERP.Exec(QStringLiteral("UPDATE MAINTENANCE SET OCCURDATE = DATE '2024-01-01', OCCURTIME = "
                                              "IIF(CODE = 'M4', TIME '11:00:00', TIME '10:00:00') "
                                              "WHERE CODE IN ('M1', 'M2', 'M4')")));
        // M5 and M3 keep their later days. On the shared day M4 leads by its time, and M2 comes
        // before M1 by its code.
        const QStringList newestFirst{"M5", "M3", "M4", "M2", "M1"};
        TAnalysisRequest every = Everything();
        QCOMPARE(Codes(every), newestFirst);
        TAnalysisRequest filtered = Everything();
        // Every record is a Repair or a Check, so this filter drops none but still sends the list
        // through the filtered way of reading.
        filtered.filter1.text = QStringLiteral("repair check");
        filtered.filter1.fields << QStringLiteral("JOBTYPE");
        QCOMPARE(Codes(filtered), newestFirst);
    }

    void statusWithApostrophe()
    {
        // Renamed before the request below copies the names, so the search and the window both
        // meet the apostrophe.
        DM->EquStatusType[0] = QStringLiteral("Fix'ing");
        TAnalysisRequest r = Everything();
        r.filter1.text = QStringLiteral("fix'");
        r.filter1.fields << QStringLiteral("CURSTATUS");
        QCOMPARE(Codes(r), (QStringList{"M5", "M3"}));
        TFormAnalysis form;
        // The period is set before the window is shown, so its first list already covers the whole
        // history.
        form.EditStartDate->setDate(QDate(2023, 1, 1));
        form.EditEndDate->setDate(QDate(2025, 12, 31));
        form.show();
        // The recorder keeps what the window would have told the user, so any text here is a
        // failure.
        QVERIFY2(m_history.messages->texts.isEmpty(), qPrintable(m_history.messages->texts.join('\n')));
        // Row 1 is the newest record, M5, on unit I2 with status 0.
        QCOMPARE(form.CellOf(QStringLiteral("CURSTATUS"), 1), QStringLiteral("Fix'ing"));
    }

    // The service desk's view: every past repair of one unit, opened from the list.
    void windowDrive()
    {
        // The starting value -9 is one the window is not expected to pass, so an opener that was
        // never called cannot be mistaken for one called with 0 or -1.
        struct TOpened { QString code, install; int editMode = -9, receptionNo = -9; bool modal = false; };
        TOpened opened;
        int reception = -9;
        QString printed;
        My->DecimalCurrencyPoint = 4;   // the amount total shown to its last decimal
        TFormAnalysis* form = TFormAnalysis::ShowAnalysis();
        QVERIFY(form);
        QCOMPARE(TFormAnalysis::ShowAnalysis(), form);   // created once
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->EditStartDate->setDate(QDate(2023, 1, 1));
        form->EditEndDate->setDate(QDate(2025, 12, 31));
        QTest::mouseClick(form->BtnRefresh, Qt::LeftButton);
        TStringGrid* g = form->GridMaintenance;
        // The grid helper gives the number of data rows, without the header.
        QCOMPARE(TMyGrid::GridHasRowData(g), 5);
        QCOMPARE(form->LblvalMaintenanceCNT->text(), QStringLiteral("5 건"));
        // The same 33 + 9 + 33 + 9 + 9 hours as in totals().
        QCOMPARE(form->LblWorkingTime->text(), QStringLiteral("93.00"));
        QCOMPARE(form->LblvalOutOrderTax->text(), QStringLiteral("351.5695"));

        // One unit by its serial number, Enter in the filter.
        form->EditSelFilter1->setCurrentIndex(form->EditSelFilter1->findData(QStringLiteral("SERIALNO")));
        // findData gives -1 for a field the box does not offer, so this makes sure that the serial
        // number was really chosen before the text is typed.
        QVERIFY(form->EditSelFilter1->currentIndex() > 0);
        QTest::keyClicks(form->EditFilter1, QStringLiteral("SN1"));
        QTest::keyClick(form->EditFilter1, Qt::Key_Return);
        QCOMPARE(TMyGrid::GridHasRowData(g), 2);
        QCOMPARE(form->CellOf(QStringLiteral("MAINTENANCECODE"), 1), QStringLiteral("M2"));
        QCOMPARE(form->CellOf(QStringLiteral("MAINTENANCECODE"), 2), QStringLiteral("M1"));

        // Unregistered openers do nothing.
        g->SetCurrent(2, 2);
        QTest::mouseClick(form->BtnBasedOccurred, Qt::LeftButton);
        QTest::mouseClick(form->BtnOpenReception, Qt::LeftButton);
        QVERIFY(m_history.messages->texts.isEmpty());

        // These openers only record what the window hands over; no other window is opened.
        TServices::OpenMaintenance = [&](const QString& code, const QString& install, int editMode, int receptionNo,
                                         const QString&, bool modal, QWidget*) {
            opened = {code, install, editMode, receptionNo, modal};
        };
        TServices::OpenReception = [&](int no, const QString&, QWidget*) { reception = no; };
        QTest::mouseClick(form->BtnBasedOccurred, Qt::LeftButton);
        // Row 2 was made current above. It holds M1, a repair of unit I1, and request 1 belongs to
        // it.
        QCOMPARE(opened.code, QStringLiteral("M1"));
        QCOMPARE(opened.install, QStringLiteral("I1"));
        QCOMPARE(opened.editMode, 0);
        QCOMPARE(opened.receptionNo, -1);
        QVERIFY(opened.modal);
        QTest::mouseClick(form->BtnOpenReception, Qt::LeftButton);
        QCOMPARE(reception, 1);
        // A record that answers no request opens none.
        reception = -9;
        // Row 1 is M2, for which the history has no request, so the opener must not be called and
        // the value stays -9.
        g->SetCurrent(2, 1);
        QTest::mouseClick(form->BtnOpenReception, Qt::LeftButton);
        QCOMPARE(reception, -9);

        // A header click sorts the list, and the next list keeps that order.
        form->EditFilter1->clear();
        // With the filter empty all five records return, so the sorting below is seen on the full
        // list.
        form->DrawGrid();
        // Looked up by its field name, so the test does not depend on the place of the column in
        // the grid.
        const int priceCol = TMyGridConf::GetSeqColOfGrid(form->GridFields, QStringLiteral("PRICE"));
        QVERIFY(priceCol >= 0);
        // Called directly with row 0, the header, as a click on the column's title would report
        // it.
        form->GridMaintenanceFixedCellClick(priceCol, 0);
        // M3 has the lowest price, 0.3333; newest first, M5 would stand here.
        QCOMPARE(form->CellOf(QStringLiteral("MAINTENANCECODE"), 1), QStringLiteral("M3"));
        // The order is kept in the request, from which the next list takes it.
        QCOMPARE(form->Request().sortText, QStringLiteral("PRICE"));
        form->DrawGrid();
        QCOMPARE(form->CellOf(QStringLiteral("MAINTENANCECODE"), 1), QStringLiteral("M3"));

        TServices::GridPrint = [&](TStringGrid*, const QString& header, const QString& footer, const QString& title,
                                   bool, bool) { printed = title + QLatin1Char('|') + header + QLatin1Char('|') + footer; };
        QTest::mouseClick(form->BtnPrintGridMaintenance, Qt::LeftButton);
        // The two bars side by side mean that the header text is empty; the number of records goes
        // into the footer.
        QVERIFY2(printed.startsWith(QStringLiteral("A/S 이력현황||")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("5 건")), qPrintable(printed));

        // Back one month from a month period gives the whole previous month.
        form->EditStartDate->setDate(QDate(2024, 3, 10));
        QTest::mouseClick(form->BtnDatePrior, Qt::LeftButton);
        // The month is counted from the start date: 2024-03-10 gives February 2024 as a whole, up
        // to the 29th in a leap year. The old end in 2025 plays no part.
        QCOMPARE(form->EditStartDate->date(), QDate(2024, 2, 1));
        QCOMPARE(form->EditEndDate->date(), QDate(2024, 2, 29));
        // The list is read again by the click itself; M3 is the only repair starting in that
        // month.
        QCOMPARE(TMyGrid::GridHasRowData(g), 1);
        QCOMPARE(form->CellOf(QStringLiteral("MAINTENANCECODE"), 1), QStringLiteral("M3"));
        QVERIFY2(m_history.messages->texts.isEmpty(), qPrintable(m_history.messages->texts.join('\n')));
    }

    void notShownWithoutTheRight()
    {
        // Start() gives every right the value 15, so only this one is lowered.
        My->curAuthorize[48] = 1;   // read only
        QVERIFY(!TFormAnalysis::ShowAnalysis());
        // The refusal comes before a window is made: nothing is left behind but the one message to
        // the user.
        QVERIFY(!FormAnalysis);
        QCOMPARE(m_history.messages->texts.size(), 1);
    }

    void amountsHiddenWithoutTheRight()
    {
        // The right to open the window is untouched, so the list still fills; only the amounts are
        // withheld.
        My->curAuthorize[1] = 0;
        TFormAnalysis form;
        form.EditStartDate->setDate(QDate(2023, 1, 1));
        form.EditEndDate->setDate(QDate(2025, 12, 31));
        form.show();
        // The total needs hiding as well as the cells, since with a single record listed it would
        // give the price away.
        QCOMPARE(form.LblvalOutOrderTax->text(), QStringLiteral("*"));
        QCOMPARE(form.CellOf(QStringLiteral("PRICE"), 1), QStringLiteral("*"));
    }
};

// The window tests need the full application object that this macro creates.
QTEST_MAIN(TstAnalysis)
#include "tst_analysis.moc"
