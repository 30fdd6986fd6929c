/*
 * Runs receipts, installations, repairs and deletions against a test database and reads the tables
 * back with SQL to see what they left. init builds a fresh environment and seeds it before each
 * test run; most tests then call ReceiveAndInstall, which leaves S1 installed at C1 as II-1 and S2
 * in stock. theWholeRoad takes II-1 on through a request, a repair saved twice by Repair, and the
 * repair's deletion. The other tests start from a known state, try a status change or a deletion,
 * and check that a refusal leaves the rows as they were. The steps share one database through
 * Db(), so their order matters.
 */
#include "accounting/DepositData.h"
#include "accounting/DepositDialog.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "support/WorkSeed.h"
#include "work/InstallInfData.h"
#include "work/MainCommandsData.h"
#include "work/MaintenanceData.h"
#include "work/ReceptionData.h"
#include "work/WarehouseData.h"
#include "WorkTestEnv.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace TWorkTest;

namespace {
// A payment taken in the payment dialog: the amount as the user types it.
class TPaymentAnswer : public IDepositDialog
{
public:
    // An amount of zero stands for a user who closes the dialog without paying, so a test sets it
    // before handing the object to Repair.
    TMoney amount;
    // Stands in for the dialog during a save: it books the amount against the charge the save
    // passes in as accIndex and reports the outcome as one of three results. Closed means nothing
    // was written, Failed leaves the reason in error, and Saved means that SaveDeposit succeeded.
    TResult Deposit(int accIndex, const QString& bcType, const QString&, const QString& sumup, QString* error) override
    {
        if (amount.IsZero()) return TResult::Closed;
        TDepositSave s;
        s.accIndex = accIndex;
        s.bcType = bcType;
        s.depositDay = QDate(2026, 12, 2);
        s.deposit = amount;
        s.currency = QStringLiteral("KRW");
        s.sumup = sumup;
        s.writer = QStringLiteral("tester");
        s.closing = false;
        int dep = -1;
        return TDepositData::SaveDeposit(s, &dep, error) ? TResult::Saved : TResult::Failed;
    }
};

// Sums the quantity over the STOCK rows with ISINTERNAL = 0. COALESCE turns the NULL of an empty
// sum into 0, so an item without stock rows compares as 0.0.
double CompanyStock(const QString& item)
{
    return Qty("SELECT COALESCE(SUM(QTY), 0) FROM STOCK WHERE ISINTERNAL = 0 AND ITEMCODE = :I", {{":I", item}});
}
}

// The life of a unit of equipment through the program's saves, each step
// checked against the rows it must leave.
class TstServiceRoad : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;

    // Runs from init, so the tests can rely on these codes. The master rows are committed before
    // SetStock books stock for P1.
    void Seed()
    {
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        QVERIFY(s.Customer("V1", "Vendor One", "", 101));
        QVERIFY(s.Customer("C1", "Alpha Foods"));
        QVERIFY(s.Customer("C2", "Beta Steel"));
        QVERIFY(s.Item("EQ1", "Chiller 500", "Cooling"));
        QVERIFY(s.Item("P1", "Fan motor", "Parts", 0));
        QVERIFY(s.Commit());
        // Five fan motors on the shelf.
        QString error;
        // The later checks on P1 count from these five: 4 after the repair uses one, and 5 again
        // once the repair is deleted.
        QVERIFY2(My->SetStock("0", "0", "P1", QString(""), "EA", 5, "WH_P", 0, "0", "0", "EA", 0, &error), qPrintable(error));
    }

    // Receipt R1 of S1 and S2, installation II-1 of S1 at C1.
    void ReceiveAndInstall()
    {
        // The quantity of 2 matches the two serials added below, and the stock check after the
        // save expects the same 2.
        TWarehouseData::TReceipt r;
        r.code = QStringLiteral("R1");
        r.dDay = QDate(2026, 12, 1);
        r.customerCode = QStringLiteral("V1");
        r.itemCode = QStringLiteral("EQ1");
        r.itemName = QStringLiteral("Chiller 500");
        r.price = M(20000);
        r.qty = 2;
        for (const char* s : {"S1", "S2"}) {
            TWarehouseData::TSerialRow row;
            row.serialNo = QString::fromLatin1(s);
            r.serials << row;
        }
        TWarehouseData::TSaveOptions o;
        o.user = QStringLiteral("tester");
        o.defaultUnit = QStringLiteral("EA");
        o.defaultCurrency = QStringLiteral("KRW");
        o.today = QDate(2026, 12, 1);
        QString error;
        TWarehouseData::TSaved saved;
        QVERIFY2(TWarehouseData::Save(Db(), r, o, TWarehouseData::TTexts(), &saved, &error), qPrintable(error));
        QCOMPARE(CompanyStock("EQ1"), 2.0);
        // Takes S1 out of the receipt just saved, so the receipt has to come first. The price
        // gives the installation a charge with PSTYPE 102, which anInstallationWithPaymentsStays
        // needs to attach a payment.
        TInstallInfData::TInstall in;
        in.code = QStringLiteral("II-1");
        in.customerCode = QStringLiteral("C1");
        in.itemCode = QStringLiteral("EQ1");
        in.itemName = QStringLiteral("Chiller 500");
        in.serialNo = QStringLiteral("S1");
        in.installDate = QDate(2026, 12, 1);
        in.price = M(100000);
        TInstallInfData::TSaveOptions io;
        io.user = QStringLiteral("tester");
        io.defaultCurrency = QStringLiteral("KRW");
        io.today = QDate(2026, 12, 1);
        TInstallInfData::TSaved isaved;
        QVERIFY2(TInstallInfData::Save(Db(), in, io, TInstallInfData::TTexts(), &isaved, &error), qPrintable(error));
        // A serial's CURSTATUS is 1 while installed and 0 while in stock. The status and deletion
        // tests start from this pair: S1 at 1, S2 at 0.
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), 1);
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S2'"), 0);
    }

    // A repair of II-1 answering request 1, with one fan motor and a payment.
    QString Repair(TPaymentAnswer* pay, int receptionNo, bool complete, const QString& code = QString())
    {
        TMaintenanceRecord rec;
        // Edit mode 1 is a new record and 0 a stored one. PrepareHandOver proposes the same 1 for
        // a request that has no repair yet.
        rec.editMode = code.isEmpty() ? 1 : 0;
        rec.code = code.isEmpty() ? QStringLiteral("MT-1") : code;
        rec.installCode = QStringLiteral("II-1");
        rec.receptionNo = receptionNo;
        rec.jobType = QStringLiteral("Repair");
        rec.userName = QStringLiteral("tester");
        rec.workerName = QStringLiteral("Kim");
        rec.jobTitle = QStringLiteral("Fan replaced");
        rec.occurDate = QDate(2026, 12, 2);
        rec.occurTime = QTime(9, 0);
        rec.status = complete ? Mgt_CompleteRepair : Mgt_UnderRepair;
        // The end date and time go with the completed status; a repair still under way is saved
        // without them.
        if (complete) {
            rec.endDate = QDate(2026, 12, 3);
            rec.endTime = QTime(17, 0);
        }
        rec.price = M(50000);
        rec.tax = M(5000);
        rec.deposit = pay != nullptr;
        TMaintenancePart part;
        part.itemCode = QStringLiteral("P1");
        part.unit = QStringLiteral("EA");
        part.qty = 1;
        // On a second save the part carries the index of its stored row, so it refers to the
        // existing line and not to another fan motor. theWholeRoad checks the result: stock stays
        // at 4 and does not drop to 3.
        if (!code.isEmpty()) {
            QSqlQuery q = Db().NewQuery();
            Db().Exec(q, "SELECT IINDEX FROM MTUSESMODULE WHERE MTCODE = :C", {{":C", code}});
            if (q.next()) part.iIndex = q.value(0).toInt();
        }
        rec.parts.push_back(part);
        rec.writer = QStringLiteral("tester");
        TMaintenanceHooks hooks;
        hooks.deposit = pay;
        TMaintenanceSaved saved;
        TMaintenanceRefusal refusal = TMaintenanceRefusal::None;
        QString error;
        // The reason is printed here because the caller gets just an empty string and could not
        // show it.
        if (!TMaintenanceData::SaveMaintenance(rec, hooks, &saved, &refusal, &error)) {
            qWarning("%s", qPrintable(error));
            return QString();
        }
        return saved.code;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows such as
    // those of statusButtons do not see one another's changes.
    void init()
    {
        m_env = NewEnv();
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        Seed();
    }
    // Qt Test calls this after a failed test too, so the environment is released before init
    // builds the next one.
    void cleanup() { m_env.reset(); }

    // The order is fixed: the request needs the installation, the repair needs the request's
    // index, and the deletion checks need the repair with its payment. The same rows are read
    // after each stage, so the status numbers can be followed: II-1 goes 1, 0, 1 and the request
    // goes 1, 2.
    void theWholeRoad()
    {
        ReceiveAndInstall();
        // The customer calls: a request for the installed unit.
        TReceptionData::TRequest req;
        req.installCode = QStringLiteral("II-1");
        req.rDate = QDate(2026, 12, 2);
        req.jobTitle = QStringLiteral("No cooling");
        TReceptionData::TSaved rsaved;
        bool nothing = false;
        QString error;
        QVERIFY2(TReceptionData::SaveRequest(Db(), req, {}, "tester", QDate(2026, 12, 2), TReceptionData::TTexts(), &rsaved,
                                             &nothing, &error),
                 qPrintable(error));
        // The hand-over proposes a new repair record.
        TReceptionData::THandOver h;
        // Preparing the hand-over comes before the repair is saved; at that point the request has
        // no repair, so a new record is proposed.
        QVERIFY2(TReceptionData::PrepareHandOver(Db(), rsaved.index, QDateTime(QDate(2026, 12, 2), QTime(9, 0)), &h, &error),
                 qPrintable(error));
        QCOMPARE(h.editMode, 1);
        // The repair with a part and a partial payment.
        TPaymentAnswer pay;
        // The repair costs 50000 plus 5000 tax, so 20000 leaves 35000 open. Even this part payment
        // is enough to block the deletion further down.
        pay.amount = M(20000);
        const QString code = Repair(&pay, rsaved.index, false);
        QVERIFY(!code.isEmpty());
        QCOMPARE(Qty("SELECT QTY FROM STOCK WHERE ITEMCODE = 'P1' AND ISINTERNAL = 0"), 4.0);
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'II-1'"), 0);   // under repair
        // The request follows the repair: status 1 while it is under way, and 2 after the
        // completed save below.
        QCOMPARE(Count("SELECT STATUS FROM RECEPT WHERE IINDEX = :I", {{":I", rsaved.index}}), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM DEPOSIT"), 1);
        // The charge of a repair has PSTYPE 103 and is tied to it by SOURCECODE, which holds the
        // repair's code.
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT WHERE PSTYPE = 103 AND SOURCECODE = :C", {{":C", code}}), 1);
        // Completed a day later: the unit is in use again, the request repaired.
        QVERIFY(!Repair(nullptr, rsaved.index, true, code).isEmpty());
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'II-1'"), 1);
        QCOMPARE(Count("SELECT STATUS FROM RECEPT WHERE IINDEX = :I", {{":I", rsaved.index}}), 2);
        QCOMPARE(Qty("SELECT QTY FROM STOCK WHERE ITEMCODE = 'P1' AND ISINTERNAL = 0"), 4.0);   // the part once

        // The deletion guards: a repair with a payment stays.
        TMainCommands::TTexts texts;
        // The refusal must give the payment text in particular; a deletion that failed for another
        // reason would not pass the next check.
        QVERIFY(!TMainCommands::DeleteMaintenance(Db(), code, texts, &error));
        QCOMPARE(error, texts.hasPayments);
        QCOMPARE(Count("SELECT COUNT(*) FROM MAINTENANCE"), 1);
        // Without its payment it goes, and its part comes back.
        QVERIFY(Db().Exec("DELETE FROM DEPOSIT"));
        QVERIFY2(TMainCommands::DeleteMaintenance(Db(), code, texts, &error), qPrintable(error));
        QCOMPARE(Count("SELECT COUNT(*) FROM MAINTENANCE"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM MTUSESMODULE"), 0);
        QCOMPARE(Qty("SELECT QTY FROM STOCK WHERE ITEMCODE = 'P1' AND ISINTERNAL = 0"), 5.0);
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT WHERE PSTYPE = 103"), 0);
        // The repair was already complete, so deleting it leaves the installation in use.
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'II-1'"), 1);
        // The request must not go on naming a repair that no longer exists.
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT WHERE MAINTENANCECODE = :C", {{":C", code}}), 0);
    }

    // Installation states by number: 1 normal, 2 moved, 3 out of use, 4 disposed, 5 returned.
    // serialState is what S1 must show afterwards; it starts at 1 and changes to 2 in the disposal
    // row alone.
    void statusButtons_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("serialState");
        QTest::newRow("normal to out of use") << 1 << 3 << true << 1;
        QTest::newRow("out of use to normal") << 3 << 1 << true << 1;
        QTest::newRow("disposal disposes the serial") << 1 << 4 << true << 2;
        QTest::newRow("a moved one stays moved") << 2 << 1 << false << 1;
        QTest::newRow("a returned one stays returned") << 5 << 4 << false << 1;
        QTest::newRow("normal is already normal") << 1 << 1 << false << 1;
    }
    void statusButtons()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, allowed);
        QFETCH(int, serialState);
        ReceiveAndInstall();
        // Writes the starting state straight into INSTALLINF, so states such as moved or returned
        // need no real move or return. S1's own record is not touched and stays at 1.
        QVERIFY(Db().Exec("UPDATE INSTALLINF SET CURSTATUS = :S WHERE CODE = 'II-1'", {{":S", from}}));
        QString error;
        QCOMPARE(TMainCommands::SetInstallStatus(Db(), "II-1", to, TMainCommands::TTexts(), &error), allowed);
        // A refused change must leave the starting state. From 2 to 1 is refused, so 2 is
        // expected; from 1 to 4 is allowed, so 4 is expected and the serial turns to 2.
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'II-1'"), allowed ? to : from);
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), serialState);
    }

    // Uses both units of R1: S1 is installed and must be refused, S2 is in stock and can go. The
    // refusal comes first, so the counts after the deletion also show that it took nothing.
    void deletingStockSerials()
    {
        ReceiveAndInstall();
        TMainCommands::TTexts texts;
        QString error;
        // An installed unit is not deleted from the stock list.
        QVERIFY(!TMainCommands::DeleteStockSerial(Db(), "R1", "S1", texts, &error));
        QCOMPARE(error, texts.notInStock);
        // A unit in stock goes, with one unit of stock and of the receipt.
        QVERIFY2(TMainCommands::DeleteStockSerial(Db(), "R1", "S2", texts, &error), qPrintable(error));
        // The receipt brought in 2. Installing S1 and deleting S2 together lower this sum by one,
        // not two.
        QCOMPARE(CompanyStock("EQ1"), 1.0);
        QCOMPARE(Qty("SELECT QTY FROM WAREHOUSE WHERE CODE = 'R1'"), 1.0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO = 'S2'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM STCGLOG WHERE BASETYPE = 'WH_R1'"), 2);   // the receipt and this deletion
    }

    void deletingTheLastSerialOfAReceipt_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::newRow("the receipt and its charge go") << false;
        QTest::newRow("refused while its charge has payments") << true;
    }
    // Deleting the one serial of a receipt empties it, so the receipt and its charge go too,
    // unless the charge has payments. The four outcomes must agree: either everything is gone or
    // everything is still there.
    void deletingTheLastSerialOfAReceipt()
    {
        QFETCH(bool, paid);
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        QVERIFY(s.Receipt("R9", "EQ1", "V1", 0, {"X1"}));
        QVERIFY(s.Commit());
        // The charge gets the fixed index 7 so that the payment below can point to it through
        // ACCIINDEX. SOURCECODE ties it to receipt R9.
        QVERIFY(Db().Exec("INSERT INTO ACCOUNT (IINDEX, PSTYPE, SOURCECODE, PRICE, TAX, TAXNAME, CLOSING) VALUES "
                          "(7, 101, 'R9', 1000, 100, '', 1)"));
        // A payment of 100 against 1000 plus 100 tax is far from full, yet it is enough for the
        // refusal.
        if (paid) QVERIFY(Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (1, 7, 100, 0)"));
        QString error;
        QCOMPARE(TMainCommands::DeleteStockSerial(Db(), "R9", "X1", TMainCommands::TTexts(), &error), !paid);
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE WHERE CODE = 'R9'"), paid ? 1 : 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT"), paid ? 1 : 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO = 'X1'"), paid ? 1 : 0);
    }

    // The -1 in the last row is a filler: no serial record is left to read a state from, and the
    // test skips that check when serialRows is 0.
    void deletingAnInstallation_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("serialState");
        QTest::addColumn<int>("serialRows");
        QTest::newRow("a received unit goes back to stock") << "received" << 0 << 1;
        QTest::newRow("moved on: it stays installed at the new site") << "moved" << 1 << 1;
        QTest::newRow("known only to the installation: removed") << "new" << -1 << 0;
    }
    // What happens to the serial depends on its history, so the test first builds that history and
    // then deletes the installation named by victim. The "received" row needs no extra step, as
    // ReceiveAndInstall has already made it.
    void deletingAnInstallation()
    {
        QFETCH(QString, history);
        QFETCH(int, serialState);
        QFETCH(int, serialRows);
        ReceiveAndInstall();
        QString error;
        QString victim = QStringLiteral("II-1");
        // II-1 stays the one to delete, although S1 now stands at C2 under MV-1. Deleting the old
        // installation must therefore leave S1 installed and not send it back to stock.
        if (history == "moved") {
            TInstallInfData::TMove m;
            m.oldCode = QStringLiteral("II-1");
            m.newCode = QStringLiteral("MV-1");
            m.customerCode = QStringLiteral("C2");
            QVERIFY2(TInstallInfData::Move(Db(), m, "tester", "KRW", QDate(2026, 12, 5), TInstallInfData::TTexts(), &error),
                     qPrintable(error));
        } else if (history == "new") {
            TInstallInfData::TInstall in;
            in.code = QStringLiteral("II-9");
            in.customerCode = QStringLiteral("C2");
            in.itemCode = QStringLiteral("EQ1");
            in.serialNo = QStringLiteral("NEW-1");
            TInstallInfData::TSaveOptions io;
            // NEW-1 came in with no receipt, so the save must not look for it in stock. Its record
            // comes from this installation and disappears with it.
            io.fromStock = false;
            io.today = QDate(2026, 12, 1);
            TInstallInfData::TSaved saved;
            QVERIFY2(TInstallInfData::Save(Db(), in, io, TInstallInfData::TTexts(), &saved, &error), qPrintable(error));
            victim = QStringLiteral("II-9");
        }
        const QString serial = history == "new" ? QStringLiteral("NEW-1") : QStringLiteral("S1");
        TMainCommands::TTexts texts;
        QVERIFY2(TMainCommands::DeleteInstallation(Db(), victim, texts, &error), qPrintable(error));
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = :C", {{":C", victim}}), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT WHERE PSTYPE = 102 AND SOURCECODE = :C", {{":C", victim}}), 0);
        // The serial link is keyed by "II_" plus the installation code, so II-1 is looked up as
        // II_II-1.
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = :B", {{":B", "II_" + victim}}), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO = :S", {{":S", serial}}), serialRows);
        if (serialRows > 0)
            QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = :S", {{":S", serial}}), serialState);
    }

    void anInstallationWithPaymentsStays()
    {
        ReceiveAndInstall();
        // Takes the charge's index from ACCOUNT with a SELECT, since the save assigned it. If the
        // installation had no charge, nothing would be inserted and the refusal below would not
        // come.
        QVERIFY(Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) SELECT 1, IINDEX, 100, 0 FROM ACCOUNT WHERE "
                          "PSTYPE = 102"));
        QString error;
        TMainCommands::TTexts texts;
        QVERIFY(!TMainCommands::DeleteInstallation(Db(), "II-1", texts, &error));
        QCOMPARE(error, texts.hasPayments);
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'II-1'"), 1);
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), 1);
    }
};

QTEST_MAIN(TstServiceRoad)
#include "tst_serviceroad.moc"
