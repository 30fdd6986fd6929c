#pragma once

// A small service history across a turn of the year and a leap day, for the
// statistics and the history search:
//   customers C1 "Alpha Co", C2 "Beta Ltd"; items E1 Printer (CatA), E2 Copier (CatB)
//   installations I1 C1/E1 SN1 2023-12-30 (normal), I2 C2/E2 SN2 2024-02-29 (under repair),
//                 I3 C1/E2 SN3 2024-01-01 (normal)
//   repairs (09:00 to 18:00 of their end day)            price     tax      user   status job
//     M1 I1 2023-12-31 (Sun) .. 2024-01-01  E1           100.1250  10.0125  Kim    2      Repair
//     M2 I1 2024-01-01 (Mon) .. same day    E2           200.0001  20.0000  Lee    2      Check
//     M3 I2 2024-02-29 (Thu) .. 2024-03-01  E3           0.3333    0.0333   Kim    1      Repair
//     M4 I3 2024-12-30 (Mon, week 2025W01) .. same day    50.0000   5.0000   Park   0      Repair
//     M5 I2 2025-01-05 (Sun, week 2025W01) .. same day    1.1111    0.1111   Kim    2      Check
//   requests R1 for M1 (2023-12-31), R2 for M3 (2024-02-29), R3 without a repair record (2024-02-29)
//   charges A1 repair M1 2023-12-31 C1 100.1250+10.0125 (paid), A2 repair M3 2024-02-29 C2 0.3333+0.0333,
//           A3 installation I3 2024-01-01 C1 1000+100, A4 a receipt 2024-03-01 C1 999 (no income)
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "reports/StatisticsData.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"

#include <QtTest>

#include <memory>

inline void SeedServiceHistory()
{
    TDatabase& db = DM->DBERP;
    TWorkSeed s(db);
    QVERIFY2(s.Begin(), qPrintable(s.Error()));
    bool ok = s.Customer("C1", "Alpha Co", "North") && s.Customer("C2", "Beta Ltd", "South")
              && s.Item("E1", "Printer", "CatA") && s.Item("E2", "Copier", "CatB")
              && s.Install("I1", "C1", "E1", 1, "SN1", QDate(2023, 12, 30))
              && s.Install("I2", "C2", "E2", 0, "SN2", QDate(2024, 2, 29))
              && s.Install("I3", "C1", "E2", 1, "SN3", QDate(2024, 1, 1));
    ok = ok && s.Maintenance("M1", "I1", 2, QDate(2023, 12, 31), QDate(2024, 1, 1), "Repair", "u", 1, "E1")
         && s.Maintenance("M2", "I1", 2, QDate(2024, 1, 1), QDate(2024, 1, 1), "Check", "u", -1, "E2")
         && s.Maintenance("M3", "I2", 1, QDate(2024, 2, 29), QDate(2024, 3, 1), "Repair", "u", 2, "E3")
         && s.Maintenance("M4", "I3", 0, QDate(2024, 12, 30), QDate(2024, 12, 30), "Repair", "u", -1, "E4")
         && s.Maintenance("M5", "I2", 2, QDate(2025, 1, 5), QDate(2025, 1, 5), "Check", "u", -1, "E5");
    ok = ok && s.Recept(1, "I1", "C1", "E1", "M1") && s.Recept(2, "I2", "C2", "E2", "M3")
         && s.Recept(3, "I2", "C2", "E2", "MX");
    QVERIFY2(ok, qPrintable(s.Error()));
    QVERIFY2(s.Commit(), qPrintable(s.Error()));

    QString error;
    const struct { const char* code; const char* price; const char* tax; const char* worker; } repairs[] = {
        {"M1", "100.1250", "10.0125", "Kim"}, {"M2", "200.0001", "20.0000", "Lee"}, {"M3", "0.3333", "0.0333", "Kim"},
        {"M4", "50.0000", "5.0000", "Park"},  {"M5", "1.1111", "0.1111", "Kim"},
    };
    for (const auto& r : repairs)
        QVERIFY2(db.Exec(QStringLiteral("UPDATE MAINTENANCE SET PRICE = :P, TAX = :T, USERNAME = :W WHERE CODE = :C"),
                         {{":P", QString::fromLatin1(r.price)}, {":T", QString::fromLatin1(r.tax)},
                          {":W", QString::fromLatin1(r.worker)}, {":C", QString::fromLatin1(r.code)}},
                         &error),
                 qPrintable(error));
    const struct { int no; QDate day; } requests[] = {{1, {2023, 12, 31}}, {2, {2024, 2, 29}}, {3, {2024, 2, 29}}};
    for (const auto& r : requests)
        QVERIFY2(db.Exec(QStringLiteral("UPDATE RECEPT SET RDATE = :D WHERE IINDEX = :I"), {{":D", r.day}, {":I", r.no}},
                         &error),
                 qPrintable(error));
    const struct { int key; QDate day; int kind; const char* source; const char* customer; const char* price; const char* tax; } charges[] = {
        {1, {2023, 12, 31}, 103, "M1", "C1", "100.1250", "10.0125"},
        {2, {2024, 2, 29}, 103, "M3", "C2", "0.3333", "0.0333"},
        {3, {2024, 1, 1}, 102, "I3", "C1", "1000", "100"},
        {4, {2024, 3, 1}, 101, "W1", "C1", "999", "0"},
    };
    for (const auto& c : charges)
        QVERIFY2(db.Exec(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, "
                                        "TAXNAME, CLOSING) VALUES (:K, :D, :T, :S, :C, :P, :X, 'VAT', 1)"),
                         {{":K", c.key}, {":D", c.day}, {":T", c.kind}, {":S", QString::fromLatin1(c.source)},
                          {":C", QString::fromLatin1(c.customer)}, {":P", QString::fromLatin1(c.price)},
                          {":X", QString::fromLatin1(c.tax)}},
                         &error),
                 qPrintable(error));
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX) "
                                    "VALUES (1, 1, DATE '2024-01-02', 100.1250, 10.0125)"),
                     {}, &error),
             qPrintable(error));
    QVERIFY2(db.Exec(QStringLiteral("UPDATE ACCOUNT SET CLOSING = 0 WHERE IINDEX = 1"), {}, &error), qPrintable(error));
}

// One test's database: the schema, the texts of language 1 with the status
// lists, every right, the customer, vendor, price and receivable features,
// the history above, and the messages the windows show recorded.
struct TServiceHistoryEnv
{
    std::unique_ptr<TTestEnv> env;
    std::unique_ptr<TMessageRecorder> messages;

    void Start()
    {
        TTestEnv::TOptions o;
        o.schema = true;
        env = std::make_unique<TTestEnv>(o);
        QVERIFY2(env->Ok(), qPrintable(env->Error()));
        My->InitVarAsLanguage(1);
        My->LoadSharedMessages();
        My->LoadStatusLists();
        My->curAuthorize.fill(15);
        My->usesOption = 4 | 8 | 32 | 64;
        My->curUserID = QStringLiteral("tester");
        SeedServiceHistory();
        messages = std::make_unique<TMessageRecorder>();
    }

    void Stop()
    {
        messages.reset();
        env.reset();
    }
};

// The period of a request; without dates, every year of the history above.
inline void SetPeriod(TServiceFilter* f, const QDate& start = QDate(2023, 1, 1), const QDate& end = QDate(2025, 12, 31),
                      bool dayOnly = false)
{
    f->startDate = start;
    f->endDate = end;
    f->dayOnly = dayOnly;
}

// The list filters of a request (empty texts and -1: every value).
inline void SetListFilters(TServiceFilter* f, const QString& category, const QString& jobType, int mStatus, int curStatus)
{
    f->category = category;
    f->jobType = jobType;
    f->mStatus = mStatus;
    f->curStatus = curStatus;
}
