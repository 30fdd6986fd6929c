// Times the collections view on a year of charges: 100,000 charges of three
// kinds for 2,000 customers and 150,000 payments, one in ten charges in a
// foreign currency. Measured (median of three runs): the per-customer view
// over the year (the query, then the window's whole redraw with the detail of
// its first row), over other periods and read from the records, with the
// breakdown, one customer's detail, a payment's save, and the view after many
// charges were saved. Run: build/benchbin/bench_account
// [charges] (default 100000; offscreen is fine).
#include "accounting/AccountData.h"
#include "accounting/UnitAccount.h"
#include "BenchSupport.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

namespace {
// The median of three runs.
double Median(const std::function<void()>& run)
{
    // Of three times the middle one counts, so one slow run cannot set the figure: 900, 300 and
    // 310 ms give 310.
    return TBench::MedianOf(3, run);
}

// Returns false with the driver's text in error, so that the chain of || in Seed stops at the
// first statement that does not prepare. error is written unchecked and must not be null.
bool Prepare(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.prepare(sql)) return true;
    *error = q.lastError().text();
    return false;
}

// Writes customers, charges and payments in one transaction through three statements, prepared
// once and bound anew for each row. The values are worked out from the row numbers, so two runs
// with the same count seed the same data.
bool Seed(TDatabase& db, int charges, QString* error)
{
    if (!db.StartTransaction(error)) return false;
    const int customers = 2000;
    QSqlQuery c(db.Db()), a(db.Db()), d(db.Db());
    if (!Prepare(c, "INSERT INTO CUSTOMER (CODE, COMPTYPE, GROUP1, NAME, PHONE, STATUS, WRITER) VALUES (?, 102, ?, ?, '010', 1, 'seed')", error)
        || !Prepare(a, "INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, EXCHANGERATE, PRICE, TAX, "
                       "CURRENCY, TAXNAME, CLOSING, NEXTPAYDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'VAT', 1, ?)",
                    error)
        || !Prepare(d, "INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, CURRENCY, DEPTYPE, SRCTYPE) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'Sales')",
                    error))
        return false;
    for (int i = 1; i <= customers; ++i) {
        // Five digits, as in the charges below: both places must build the same code, or a charge
        // would name a customer that was not seeded.
        c.bindValue(0, QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')));
        c.bindValue(1, QStringLiteral("G%1").arg(i % 7));
        c.bindValue(2, QStringLiteral("Customer %1").arg(i, 5, 10, QLatin1Char('0')));
        if (!c.exec()) return TDatabase::Fail(error, c.lastError().text());
    }
    // 2026 has 365 days, so i % 365 spreads the charges from 1 January to 31 December and none
    // falls outside the year measured later.
    const QDate jan1(2026, 1, 1);
    int payment = 0;
    for (int i = 1; i <= charges; ++i) {
        const bool foreign = i % 10 == 0;
        const QDate day = jan1.addDays(i % 365);
        // Prices run from 10,000 to 106,000 in steps of 1,000, so the divisions by 10, 4 and 40
        // below leave no remainder: 11,000 gives 1,100, 2,750 and 275.
        const qint64 price = 10000 + (i % 97) * 1000;
        a.bindValue(0, i);
        a.bindValue(1, day);
        a.bindValue(2, 101 + i % 3);
        a.bindValue(3, QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0')));
        // Deals the charges out in turn: charge 41 goes to C00042 and charge 2000 to C00001. With
        // 100,000 charges each customer gets 50.
        a.bindValue(4, QStringLiteral("C%1").arg(1 + i % customers, 5, 10, QLatin1Char('0')));
        a.bindValue(5, foreign ? 1200.0 : 1.0);
        a.bindValue(6, QString::number(price));
        a.bindValue(7, QString::number(price / 10));
        a.bindValue(8, foreign ? QStringLiteral("USD") : QStringLiteral("KRW"));
        a.bindValue(9, day.addDays(30));
        if (!a.exec()) return TDatabase::Fail(error, a.lastError().text());
        // Three payments for every two charges.
        const int n = i % 2 == 0 ? 2 : 1;
        for (int k = 0; k < n; ++k) {
            // Counts on across all charges, because the payments need their own keys: 100,000
            // charges use 1 to 150,000.
            d.bindValue(0, ++payment);
            d.bindValue(1, i);
            // Payments come five and six days after the charge, so those for the last days of
            // December lie in January 2027, past the measured period.
            d.bindValue(2, day.addDays(5 + k));
            // A quarter of the price per payment: an odd charge ends a quarter paid, an even one
            // half paid, and none is settled in full.
            d.bindValue(3, QString::number(price / 4));
            d.bindValue(4, QString::number(price / 40));
            d.bindValue(5, foreign ? QStringLiteral("USD") : QStringLiteral("KRW"));
            d.bindValue(6, k == 0 ? QStringLiteral("Cash") : QStringLiteral("Bank"));
            if (!d.exec()) return TDatabase::Fail(error, d.lastError().text());
        }
    }
    std::printf("%d charges, %d payments, %d customers\n", charges, payment, customers);
    return db.Commit(error);
}
}

int main(int argc, char* argv[])
{
    // Stands before QApplication because Qt chooses its platform plugin while that object is
    // constructed.
    TBenchEnvironment environment;
    QApplication app(argc, argv);
    const int charges = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    TBenchProgram program;
    QString error;
    // TOV_BENCH_DB=file measures a database seeded before (kept with TOV_BENCH_KEEP);
    // the start-up upgrade brings an older copy up to the current indexes.
    QString reuse = TBench::SeededCopy();
    // A name that leads to no file counts as none given, and a new database is seeded.
    if (!QFile::exists(reuse)) reuse.clear();
    bool ok = program.Start(&error) && program.OpenMainDatabase(reuse, true, &error);
    program.LoadTexts(true);
    My->curAuthorize.fill(15);
    My->DefaultCurr = QStringLiteral("KRW");
    QElapsedTimer t;
    // Started after the database was opened, so the seconds printed below leave out making the
    // file and its schema.
    t.start();
    if (!reuse.isEmpty()) {
        if (ok) std::printf("measuring the database %s\n", qPrintable(reuse));
    } else {
        // 1,200 KRW to 1 USD is the rate the foreign charges carry. The row belongs to the
        // seeding, so a kept copy already has it.
        ok = ok && Seed(DM->DBERP, charges, &error)
         && DM->DBERP.Exec("INSERT INTO EXCHANGERATE (IINDEX, CURRENCYNAME1, EXCHANGEAMOUNT1, CURRENCYNAME2, "
                           "EXCHANGEAMOUNT2) VALUES (1, 'KRW', 1200, 'USD', 1)", {}, &error);
    }
    if (!ok) {
        TBench::Failed("set-up", error);
        return 1;
    }
    std::printf("seeded in %.1f s\n", t.nsecsElapsed() / 1e9);
    // The file is copied while this connection is closed; the timings then start on a new
    // connection.
    DM->DBERP.Disconnect();
    TBench::KeepSeeded(program.MainFile());
    DM->DBERP.Connect(&error);

    TAccountFilter f;
    f.receipt = f.installation = f.maintenance = true;
    // Exactly the days Seed gives its charges, so the year's view has to take in the whole table.
    f.startDay = QDate(2026, 1, 1);
    f.endDay = QDate(2026, 12, 31);
    f.status = 2;
    TByCustomer b;
    const double perCustomer = Median([&] { TAccountData::LoadByCustomer(DM->DBERP, f, 0, &b, &error); });
    std::printf("  %-52s %8.1f ms (%d rows)\n", "per-customer view, the year, query", perCustomer, int(b.rows.size()));
    // Works on a copy of the filter, so f keeps the whole year for the steps after it. The rows
    // land in the shared b, which each load fills again.
    const auto period = [&](const char* what, const QDate& start, const QDate& end) {
        TAccountFilter p = f;
        p.startDay = start;
        p.endDay = end;
        const double ms = Median([&] { TAccountData::LoadByCustomer(DM->DBERP, p, 0, &b, &error); });
        std::printf("  %-52s %8.1f ms (%d rows)\n", what, ms, int(b.rows.size()));
    };
    period("per-customer view, one month (June), query", QDate(2026, 6, 1), QDate(2026, 6, 30));
    // Begins and ends inside a month, unlike the June period, which is one whole month.
    period("per-customer view, 15 Feb to 20 Nov, query", QDate(2026, 2, 15), QDate(2026, 11, 20));
    // The charges begin on 1 January 2026, so this longer period covers the same ones as the year.
    period("per-customer view, 1 Jul 2025 to 2026, query", QDate(2025, 7, 1), QDate(2026, 12, 31));
    const double records = Median([&] { TAccountData::LoadByCustomer(DM->DBERP, f, 0, &b, &error, true); });
    std::printf("  %-52s %8.1f ms\n", "the same year read from the records (no kept sums)", records);
    const double breakdown = Median([&] { TAccountData::LoadByCustomer(DM->DBERP, f, 1, &b, &error); });
    std::printf("  %-52s %8.1f ms\n", "per-customer view with breakdown by account", breakdown);
    TDetailResult d;
    // 102 is the COMPTYPE that Seed gives its customers; type and code together name the customer.
    const double detail = Median([&] { TAccountData::LoadDetail(DM->DBERP, f, 102, QStringLiteral("C00042"), &d, &error); });
    std::printf("  %-52s %8.1f ms (%d charges)\n", "one customer's detail, the year, query", detail, int(d.rows.size()));
    {
        TFormAccount form;
        form.show();
        form.ChkPurchase->setChecked(true);
        form.EditStartDate->setDate(f.startDay);
        form.EditEndDate->setDate(f.endDay);
        // Works off the events that showing the window and setting its fields left queued, so that
        // they do not fall into the first timed redraw.
        QCoreApplication::processEvents();
        const double window = Median([&] { form.DrawGridAccByComp(); });
        std::printf("  %-52s %8.1f ms (%d grid rows)\n", "per-customer view, the window's redraw", window,
                    form.GridAccByComp->RowCount());
        const double windowDetail = Median([&] { form.DrawGridDetail(2, 102, QStringLiteral("C00042")); });
        std::printf("  %-52s %8.1f ms\n", "one customer's detail, the window's redraw", windowDetail);
    }
    {
        // A payment saved with its charge, as the payment windows do: the
        // triggers mark and rewrite only that charge's kept rows.
        int key = 900000;
        // The commit lies inside the timed run, so its cost counts. ++key gives each of the three
        // runs a new IINDEX, 900001 to 900003, above the 150,000 seeded by default.
        const double save = Median([&] {
            DM->DBERP.StartTransaction();
            DM->DBERP.Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, DEPTYPE) VALUES (:K, 42, 1, 0.1, 'Cash')",
                           {{":K", ++key}}, &error);
            DM->DBERP.Exec("UPDATE ACCOUNT SET NEXTPAYDATE = CURRENT_DATE WHERE IINDEX = 42", {}, &error);
            DM->DBERP.Commit(&error);
        });
        std::printf("  %-52s %8.1f ms\n", "one payment saved with its charge", save);
        // Charges saved since the sums per year were made are read as
        // changes; beyond 10,000 the next view sums them anew once. The first
        // read after many saves also pays the engine's cleanup of the rows
        // they replaced.
        const auto once = [&](const char* what) {
            // One run and no median, because the view after a batch of saves may do work that the
            // next view no longer has to do.
            QElapsedTimer t;
            t.start();
            TAccountData::LoadByCustomer(DM->DBERP, f, 0, &b, &error);
            std::printf("  %-52s %8.1f ms\n", what, t.nsecsElapsed() / 1e6);
        };
        // WRITER = WRITER changes no value, but it is still an update, so the update triggers run
        // for 4,990 charges. The printed 9,986 fits two changes for each of them and 6 from the
        // three payment saves.
        DM->DBERP.Exec("UPDATE ACCOUNT SET WRITER = WRITER WHERE IINDEX <= 4990", {}, &error);
        once("the year, first view after 4,990 charge saves");
        const double changed = Median([&] { TAccountData::LoadByCustomer(DM->DBERP, f, 0, &b, &error); });
        std::printf("  %-52s %8.1f ms\n", "the year with 9,986 changes since the sums", changed);
        // Another 110 charges, or 220 changes at two each: 9,986 + 220 = 10,206, which passes the
        // limit of 10,000.
        DM->DBERP.Exec("UPDATE ACCOUNT SET WRITER = WRITER WHERE IINDEX BETWEEN 4991 AND 5100", {}, &error);
        // The order matters: this view bears the new summing, and the ones after it show the time
        // without it.
        once("the year, 10,206 changes summed anew first (once)");
        once("the year, the view after that");
        const double after = Median([&] { TAccountData::LoadByCustomer(DM->DBERP, f, 0, &b, &error); });
        std::printf("  %-52s %8.1f ms\n", "the year, then", after);
    }
    // The timed steps share this one string and do not stop on a failure, so what they left in it
    // is shown here.
    if (!error.isEmpty()) std::fprintf(stderr, "error: %s\n", qPrintable(error));
    DM->DBERP.Disconnect();
    return 0;
}
