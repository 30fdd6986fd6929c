/*
 * Runs the bookkeeping routines of My and DM against a database with the program's schema: finding
 * charges, writing journal lines, linking records, marking bills and converting currencies. Each
 * case, and each row of a data-driven case, gets a new environment from init and loses it in
 * cleanup, so row counts and keys do not depend on earlier cases. A case usually plants rows with
 * plain SQL, calls the routine and reads the tables back.
 */
#include "support/MainSql.h"
#include "support/TestEnv.h"

#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QtTest>

#include <memory>

using namespace TMainSql;

// Charge rows of documents, journal lines and their links, bill marks, currencies.
class TstAccount : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void chargeFoundOnSecondSave();
    void orderChargeBecameASale();
    void journalLineAndItsSource_data();
    void journalLineAndItsSource();
    void linksReachEveryAncestor();
    void journalSettingAskedUntilSet();
    void billMarks();
    void exchangeRate_data();
    void exchangeRate();
    void toDefaultCurrency_data();
    void toDefaultCurrency();

private:
    TDatabase& Db() { return DM->DBERP; }
    int Count(const QString& table) { return TDatabase::Int(Value(QStringLiteral("SELECT COUNT(*) FROM ") + table)); }
    // Inserts a charge with a fixed price of 100 and tax of 10, which no case checks. A null
    // oldCode is stored as SQL NULL, so such a row cannot match a search by old code.
    void Charge(int key, int psType, const QString& code, const QString& oldCode = QString())
    {
        Sql(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, PSTYPE, SOURCECODE, OLDSRCCODE, PRICE, TAX, TAXNAME) "
                           "VALUES (:K, :T, :C, :O, 100, 10, 'VAT')"),
            {{":K", key}, {":T", psType}, {":C", code}, {":O", oldCode.isNull() ? QVariant() : QVariant(oldCode)}});
    }

    // A pointer, so that init can build a new environment for each case and cleanup can drop it.
    std::unique_ptr<TTestEnv> m_env;
};

void TstAccount::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    m_env = std::make_unique<TTestEnv>(options);
    // When a check fails in init, Qt Test skips the test function, so the cases need not test the
    // environment again.
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->curUserID = QStringLiteral("tester");
    // toDefaultCurrency relies on this value, as its rate row is stated in won; exchangeRate
    // replaces it with its own.
    My->DefaultCurr = QStringLiteral("원");
}

void TstAccount::cleanup()
{
    // The hook is shared by all cases, and journalSettingAskedUntilSet sets it to a lambda that
    // refers to its local counter. Clearing it here also covers a case that stopped early at a
    // failed check.
    TServices::ShowBasicSetup = nullptr;
    m_env.reset();
}

void TstAccount::chargeFoundOnSecondSave()
{
    // An installation's first save: no charge yet.
    QString e;
    QCOMPARE(My->GetAccountiIndex(102, "I-1", false, &e), -1);
    Charge(7, 101, "R-1");
    const int key = My->GetAccountiIndex(102, "I-1", true, &e);
    // With true, a search that finds nothing proposes a new key: the highest present is 7, though
    // of another type, so the answer is 8. The caller inserts the row itself; with false the
    // answer would be -1, as above.
    QCOMPARE(key, 8);
    Charge(key, 102, "I-1");
    // The second save finds that row again instead of adding one.
    QCOMPARE(My->GetAccountiIndex(102, "I-1", true, &e), key);
    // Type and code must both match: I-1 exists under 102, not under 103.
    QCOMPARE(My->GetAccountiIndex(103, "I-1", false, &e), -1);
    QVERIFY(e.isEmpty());
}

void TstAccount::orderChargeBecameASale()
{
    Charge(1, 5, "SO-1");
    Charge(2, 1, "SL-1", "SO-1");
    // Both rows could answer here: charge 1 is the order's own, and charge 2 carries SO-1 as its
    // old code. The sale's row wins. The last check shows that another type asking for the same
    // code finds neither.
    QCOMPARE(My->GetAccountiIndex(5, "SO-1", false), 2);
    QCOMPARE(My->GetAccountiIndex(5, "SO-2", false), -1);
    QCOMPARE(My->GetAccountiIndex(4, "SO-1", false), -1);
}

void TstAccount::journalLineAndItsSource_data()
{
    QTest::addColumn<bool>("isPurchase");
    QTest::addColumn<int>("lineType");
    QTest::addColumn<bool>("debit");
    // The kind alone does not decide the side: kinds 2 and 4 are credits on a purchase but debits
    // on a sale, and kind 0 is the reverse.
    QTest::newRow("purchase payment is a debit") << true << 0 << true;
    QTest::newRow("purchase, kind 5, debit") << true << 5 << true;
    QTest::newRow("purchase, kind 2, credit") << true << 2 << false;
    QTest::newRow("sale, kind 2, debit") << false << 2 << true;
    QTest::newRow("sale payment is a credit") << false << 0 << false;
    QTest::newRow("sale, kind 4, debit") << false << 4 << true;
    QTest::newRow("purchase, kind 4, credit") << true << 4 << false;
}

void TstAccount::journalLineAndItsSource()
{
    QFETCH(bool, isPurchase);
    QFETCH(int, lineType);
    QFETCH(bool, debit);
    // Payment 7 points to charge 1, whose code is M-1. The link checked at the end must find that
    // code along this path.
    Charge(1, 103, "M-1");
    Sql(QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (7, 1, 12.3456, 0)"));
    TMoney amount;
    QVERIFY(TMoney::FromText("12.3456", &amount));
    QString e;
    // Saved twice with the same arguments: the second save must find the first line, so one
    // journal line and one link remain.
    for (int save = 0; save < 2; ++save) {
        QVERIFY2(My->SetAccStatment("V-1", 7, 1, lineType, QDate(2024, 5, 2), isPurchase, "1010", "2020", amount, "C-1",
                                    "AS_M-1", 3, "first payment", &e),
                 qPrintable(e));
    }
    QCOMPARE(Count("ACCSTATEMENT"), 1);
    QSqlQuery q = Db().NewQuery();
    QVERIFY(Db().Exec(q, "SELECT IINDEX, DEBIT, CREDIT, INPUTTYPE, WRITER, AJCODE FROM ACCSTATEMENT"));
    QVERIFY(q.next());
    const int line = TDatabase::Int(q.value(0));
    // Column 1 is DEBIT and column 2 is CREDIT. The amount must be on the expected side and the
    // other side must be zero.
    QCOMPARE(TMoney::FromVariant(q.value(debit ? 1 : 2)), amount);
    QVERIFY(TMoney::FromVariant(q.value(debit ? 2 : 1)).IsZero());
    QCOMPARE(TDatabase::Int(q.value(3)), isPurchase ? 2 : 3);
    QCOMPARE(TDatabase::Text(q.value(4)), QStringLiteral("tester"));
    QCOMPARE(TDatabase::Int(q.value(5)), 3);

    // The payment's link to its line, with the charge's document code.
    QCOMPARE(Count("BASECODE"), 1);
    QVERIFY(Db().Exec(q, "SELECT SRCTABLE, SRCINDEX, OBJTABLE, OBJINDEX, SRCCODE FROM BASECODE"));
    QVERIFY(q.next());
    // Table number 13 with index 7 is the payment, and 14 with the line's own key is the journal
    // line.
    QCOMPARE(TDatabase::Int(q.value(0)), 13);
    QCOMPARE(TDatabase::Int(q.value(1)), 7);
    QCOMPARE(TDatabase::Int(q.value(2)), 14);
    QCOMPARE(TDatabase::Int(q.value(3)), line);
    QCOMPARE(TDatabase::Text(q.value(4)), QStringLiteral("M-1"));
}

void TstAccount::linksReachEveryAncestor()
{
    Charge(1, 1, "SL-1");
    Sql(QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (7, 1, 5, 0)"));
    QString e;
    // The payment was made from the charge; its journal line then from both.
    QVERIFY2(My->SetBaseCode("AC_", 1, "DP_", 7, "", &e), qPrintable(e));
    QVERIFY2(My->SetBaseCode("DP_", 7, "AS_", 3, "", &e), qPrintable(e));
    // Two calls give three rows: charge to payment, payment to line, and charge to line, which the
    // second call adds because the payment already has the charge as its source.
    QCOMPARE(Count("BASECODE"), 3);
    QCOMPARE(TDatabase::Int(Value("SELECT COUNT(*) FROM BASECODE WHERE SRCTABLE = 12 AND OBJTABLE = 14 AND OBJINDEX = 3")),
             1);
    // Written again: no second row.
    QVERIFY(My->SetBaseCode("DP_", 7, "AS_", 3, "", &e));
    QCOMPARE(Count("BASECODE"), 3);
    // Equipment documents are no document types: nothing is linked.
    QVERIFY(My->SetBaseCode("WH_", 1, "AS_", 3, "", &e));
    QCOMPARE(Count("BASECODE"), 3);
    QVERIFY(My->ClearBaseCode(14, "", 3, &e));
    QCOMPARE(Count("BASECODE"), 1);
}

void TstAccount::journalSettingAskedUntilSet()
{
    int asked = 0;
    // Stands in for the setup dialog. The first call returns 1 without storing anything, so the
    // routine must look again and ask again; the second stores the row. An unexpected page or work
    // type returns 2, which ends the asking and makes the check below fail.
    TServices::ShowBasicSetup = [&](int page, int workType) {
        ++asked;
        if (page != 6 || workType != 0) return 2;
        if (asked == 2) Db().Exec("INSERT INTO ACCSETJOURNAL (JOURNALCODE, STANDARDCODE) VALUES ('4', '1010')");
        return 1;
    };
    QCOMPARE(My->GetAccountJournal(4), QStringLiteral("1010"));
    QCOMPARE(asked, 2);

    // An answer of 2 stops the asking, and the missing setting comes back as an empty string.
    TServices::ShowBasicSetup = [&](int, int) { return 2; };
    QCOMPARE(My->GetAccountJournal(5), QString());
}

void TstAccount::billMarks()
{
    QString e;
    // Taking back a mark that was never set changes nothing.
    QVERIFY(My->SetIssueOfBill(QDate(2024, 1, 1), "T", 7, "SL-1", false, &e));
    QCOMPARE(Count("ISSUEOFBILL"), 0);
    QVERIFY(My->SetIssueOfBill(QDate(2024, 1, 1), "T", 7, "SL-1", true, &e));
    // Same mark through DM with a later date: the existing row takes the new date and no second
    // row appears.
    QVERIFY(DM->SetIssueOfBill(QDate(2024, 2, 1), "T", 7, "SL-1", true, &e));
    QCOMPARE(Count("ISSUEOFBILL"), 1);
    QCOMPARE(Value("SELECT DDAY FROM ISSUEOFBILL").toDate(), QDate(2024, 2, 1));
    QVERIFY(My->SetIssueOfBill(QDate(2024, 2, 1), "R", 7, "SL-1", true, &e));
    const QString marks = DM->GetIssuedTypes(7, "SL-1", &e);
    // Either order is accepted, since the order of the marks is not part of what is tested.
    QVERIFY2(marks == "[T] [R]" || marks == "[R] [T]", qPrintable(marks));
    // The T mark took key 1, so R received 2.
    QCOMPARE(My->GetIssueIndex("R", 7, "SL-1"), 2);
    // Taking a mark back works with a null date, so the date plays no part in finding it.
    QVERIFY(My->SetIssueOfBill(QDate(), "T", 7, "SL-1", false, &e));
    QCOMPARE(My->GetIssuedTypes(7, "SL-1"), QStringLiteral("[R]"));
    QCOMPARE(DM->GetIssueIndex("T", 7, "SL-1"), -1);
}

void TstAccount::exchangeRate_data()
{
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("amount1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<QString>("amount2");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("defaultCurr");
    QTest::newRow("default currency first") << "원" << "1200" << "USD" << "1" << "usd" << 1200.0 << "원";
    QTest::newRow("foreign currency first") << "USD" << "1" << "원" << "1200" << "USD" << 1200.0 << "원";
    // An asked currency that is not in the stored pair gives 1.0, which leaves amounts as they
    // are. The zero row below gives the same, as 1200 / 0 has no value.
    QTest::newRow("unknown currency passes unchanged") << "USD" << "1" << "원" << "1200" << "EUR" << 1.0 << "원";
    QTest::newRow("zero amount states no rate") << "USD" << "0" << "원" << "1200" << "USD" << 1.0 << "원";
    // The stored names differ from the default currency in letter case only:
    // the rate keeps its direction.
    QTest::newRow("stored default in lower case, first") << "krw" << "1200" << "USD" << "1" << "USD" << 1200.0 << "KRW";
    QTest::newRow("stored default in lower case, second") << "USD" << "1" << "krw" << "1200" << "USD" << 1200.0 << "KRW";
    QTest::newRow("default setting in lower case, first") << "KRW" << "1200" << "usd" << "1" << "Usd" << 1200.0 << "krw";
    QTest::newRow("default setting in lower case, second") << "usd" << "1" << "KRW" << "1200" << "usd" << 1200.0 << "krw";
}

void TstAccount::exchangeRate()
{
    QFETCH(QString, name1);
    QFETCH(QString, amount1);
    QFETCH(QString, name2);
    QFETCH(QString, amount2);
    QFETCH(QString, asked);
    QFETCH(double, rate);
    QFETCH(QString, defaultCurr);
    My->DefaultCurr = defaultCurr;
    Sql("INSERT INTO EXCHANGERATE (IINDEX, CURRENCYNAME1, EXCHANGEAMOUNT1, CURRENCYNAME2, EXCHANGEAMOUNT2) "
        "VALUES (1, :N1, :A1, :N2, :A2)",
        {{":N1", name1}, {":A1", amount1}, {":N2", name2}, {":A2", amount2}});
    // QCOMPARE allows a tiny relative difference between doubles, so the division need not be
    // exact to the last bit.
    QCOMPARE(DM->GetExchangeRate(asked, 1), rate);
}

void TstAccount::toDefaultCurrency_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("expected");
    // 0.0001 x 0.5 = 0.00005 lies midway between 0.0000 and 0.0001 and goes to the even 0.0000. In
    // the next row 0.00015 lies midway between 0.0001 and 0.0002 and goes up to 0.0002. Rounding
    // halves upward would fail the first row, and cutting off digits the second.
    QTest::newRow("half of the smallest unit rounds to even (down)") << "0.0001" << "0.5" << "0.0000";
    QTest::newRow("one and a half units round to even (up)") << "0.0003" << "0.5" << "0.0002";
    QTest::newRow("dollars to won") << "12.3456" << "1200" << "14814.7200";
}

void TstAccount::toDefaultCurrency()
{
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(QString, expected);
    // One unit of the foreign currency is worth `rate` won.
    Sql("INSERT INTO EXCHANGERATE (IINDEX, CURRENCYNAME1, EXCHANGEAMOUNT1, CURRENCYNAME2, EXCHANGEAMOUNT2) "
        "VALUES (1, 'USD', 1, '원', :R)",
        {{":R", rate}});
    TMoney m;
    QVERIFY(TMoney::FromText(amount, &m));
    // Compared as text, so all four decimals must agree exactly.
    QCOMPARE(DM->GetToDefaultCurr(m, "USD").ToSql(), expected);
}

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TstAccount)
#include "tst_account.moc"
