/*
 * Runs the saving, moving and returning of installations, and the two windows that drive them,
 * against a small seeded database. Before each test init builds an environment, seeds customers,
 * an item, two received units and one stored installation, and starts recording messages; cleanup
 * takes all of it down again. The tests fill a record and its options through the helpers, call
 * Save, Move, Return or SaleComplete, then read the tables with SQL to see what was written and
 * what was left alone. They share the database behind Db(), so the environment has to exist before
 * anything else is touched, and expected counts include the seeded rows.
 */
#include "core/MyGrid.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/ReportPrepare.h"
#include "support/WorkSeed.h"
#include "work/InstallInfData.h"
#include "work/UnitChangeStatus.h"
#include "work/UnitInstallInf.h"
#include "WorkTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace TInstallInfData;
using namespace TWorkTest;

namespace {
// Customer c1 and item EQ1 must match the codes seeded in init. The tax is a tenth of the price,
// so 50000 carries 5000, and the default price gives no tax.
TInstall Install(const QString& code, const QString& serial, TMoney price = TMoney())
{
    TInstall in;
    in.code = code;
    in.customerCode = QStringLiteral("c1");
    in.itemCode = QStringLiteral("EQ1");
    in.itemName = QStringLiteral("Chiller 500");
    in.serialNo = serial;
    in.installDate = QDate(2026, 12, 1);
    in.saleDate = QDate(2026, 11, 28);
    in.price = price;
    in.tax = TMoney::FromUnits(price.Units() / 10);
    return in;
}

// The payment fields stay as TSaveOptions sets them; a test that wants a payment sets payNow and
// the payment callback itself. The fixed day keeps results independent of the clock.
TSaveOptions Options(bool isNew, bool fromStock = true)
{
    TSaveOptions o;
    o.isNew = isNew;
    o.fromStock = fromStock;
    o.user = QStringLiteral("tester");
    o.defaultCurrency = QStringLiteral("KRW");
    o.today = QDate(2026, 12, 1);
    return o;
}

// Lets a test leave out the TSaved result: without one, the output goes to a local that is
// dropped. The call is qualified to reach the function under test, and it passes default texts, so
// a test that compares an error with a particular text calls that function directly.
bool Save(const TInstall& in, const TSaveOptions& o, QString* error, TSaved* saved = nullptr)
{
    TSaved s;
    return TInstallInfData::Save(Db(), in, o, TTexts(), saved ? saved : &s, error);
}
}

class TstInstallInf : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;
    // Its texts tell a window test whether a message came up, and how many so far.
    std::unique_ptr<TMessageRecorder> m_messages;

private slots:
    void init()
    {
        m_env = NewEnv();
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        // The seed is written between Begin and Commit, so the statements after Commit work on
        // rows that are already stored.
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        QVERIFY(s.Customer("c1", "Alpha Foods"));   // a code in lower case keeps its case
        QVERIFY(s.Customer("C2", "Beta Steel"));
        QVERIFY(s.Item("EQ1", "Chiller 500", "Cooling"));
        // S1 and S2 are the units the tests take from stock. Their serial rows start at CURSTATUS
        // 0, which refusedSaves relies on when it checks that S1 was not taken.
        QVERIFY(s.Receipt("R1", "EQ1", "V1", 0, {"S1", "S2"}));
        // The one installation present at the start. Tests that save or move it insert a
        // SERIALINFO row for S9 themselves, each with the status it needs.
        QVERIFY(s.Install("I9", "C2", "EQ1", 1, "S9"));
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
        // The company holds the two received units.
        QVERIFY(Db().Exec("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) "
                          "VALUES (1, 0, '0', '0', 'EQ1', 2, 'EA')"));
        // Gives S1 a value that no installation writes, so a save that overwrote the whole serial
        // row would be noticed.
        QVERIFY(Db().Exec("UPDATE SERIALINFO SET STATUS = 'boxed' WHERE SERIALNO = 'S1'"));
        m_messages = std::make_unique<TMessageRecorder>();
    }

    void cleanup()
    {
        // The window goes first, while the message recorder and the database environment still
        // exist. Deleting a null pointer does nothing.
        delete FormInstallInf;
        m_messages.reset();
        m_env.reset();
    }

    void installationFromStock()
    {
        int payments = 0;
        TSaveOptions o = Options(true);
        o.payNow = true;
        // Counts its calls and reports success, so payments shows exactly how often a save asked
        // for a payment.
        o.payment = [&](int, QString*) { return ++payments > 0; };
        QString error;
        TSaved saved;
        // The blanks and lower case are deliberate: the save stores " ii-1 " as II-1 and s1 as S1,
        // while customer code c1 must stay as it is.
        QVERIFY2(Save(Install(" ii-1 ", "s1"), o, &error, &saved), qPrintable(error));
        QCOMPARE(saved.code, QStringLiteral("II-1"));
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'II-1' AND CUSTOMERCODE = 'c1' AND SERIALNO = 'S1' "
                       "AND CURSTATUS = 1"),
                 1);
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), 1);
        QCOMPARE(Text("SELECT REMARK FROM SERIALINFO WHERE SERIALNO = 'S1'"), QStringLiteral("remark S1"));   // kept
        QCOMPARE(Text("SELECT STATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), QStringLiteral("boxed"));
        // The link's code is II_ followed by the installation's code, hence the doubled look of
        // II_II-1.
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'II_II-1' AND SERIALNO = 'S1'"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM STOCK WHERE ISINTERNAL = 1 AND LOCATIONCODE = 'c1'"), 1);
        QCOMPARE(Qty("SELECT QTY FROM STOCK WHERE ISINTERNAL = 0"), 2.0);   // the company's stock as it was
        // The sale charge is written even at price 0; no payment is asked for nothing.
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT WHERE PSTYPE = 102 AND SOURCECODE = 'II-1' AND CLOSING = 1 AND "
                       "CURRENCY = 'KRW'"),
                 1);
        QCOMPARE(payments, 0);
        // Edited later with a price and the payment box still ticked: no payment for a stored one.
        TInstall again = Install("II-1", "S1", M(100000));
        TSaveOptions edit = o;
        edit.isNew = false;
        QVERIFY2(Save(again, edit, &error), qPrintable(error));
        QCOMPARE(payments, 0);
        // The second save rewrites the charge first written at price 0 instead of adding another,
        // so one row remains and its price is now 100000.
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT"), 1);
        QCOMPARE(TMoney::FromVariant(Db().Scalar("SELECT PRICE FROM ACCOUNT")), M(100000));
        QCOMPARE(Count("SELECT COUNT(*) FROM STOCK WHERE ISINTERNAL = 1 AND LOCATIONCODE = 'c1'"), 1);   // once
    }

    void paymentForANewPricedInstallation()
    {
        int charge = -1;
        TSaveOptions o = Options(true);
        o.payNow = true;
        // The callback receives the index of the charge the save has just written, the same one
        // handed back in saved.chargeIndex. Starting charge at -1 keeps a callback that never ran
        // from looking like a match.
        o.payment = [&](int c, QString*) {
            charge = c;
            return true;
        };
        QString error;
        TSaved saved;
        QVERIFY2(Save(Install("II-2", "S2", M(50000)), o, &error, &saved), qPrintable(error));
        QVERIFY(saved.paid);
        QCOMPARE(charge, saved.chargeIndex);
    }

    void asNewEquipment()
    {
        QString error;
        // With fromStock false the serial number need not be known: the save creates the row for
        // NEW-9 itself and links it to the installation.
        QVERIFY2(Save(Install("II-3", "new-9"), Options(true, false), &error), qPrintable(error));
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'NEW-9'"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'II_II-3'"), 1);
    }

    void aUnitTakenMeanwhileIsNotInstalledTwice()
    {
        // Another workstation installed S1 a moment ago.
        QVERIFY(Db().Exec("UPDATE SERIALINFO SET CURSTATUS = 1 WHERE SERIALNO = 'S1'"));
        QString error;
        TTexts texts;
        TSaved saved;
        // Calls the function directly to keep hold of the texts, so the error can be compared with
        // the very text that was passed in.
        QVERIFY(!TInstallInfData::Save(Db(), Install("II-4", "S1"), Options(true), texts, &saved, &error));
        QCOMPARE(error, texts.duplicateCode);
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'II-4'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT"), 0);
        // In LIKE the underscore stands for any one character, so the pattern covers every link
        // code starting with II. The receipt's links start with WH and are not counted.
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE LIKE 'II_%'"), 0);
    }

    void anEndedInstallationStaysEnded_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("moved") << int(Equ_Trans);
        QTest::newRow("disposed") << int(Equ_Exhaust);
        QTest::newRow("returned") << int(Equ_Return);
    }
    void anEndedInstallationStaysEnded()
    {
        QFETCH(int, status);
        QVERIFY(Db().Exec("UPDATE INSTALLINF SET CURSTATUS = :S WHERE CODE = 'I9'", {{":S", status}}));
        // The serial row starts at 0, so a save that wrongly treated the unit as installed would
        // turn it to 1 and be caught below.
        QVERIFY(Db().Exec("INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE) VALUES ('S9', 0, 'EQ1')"));
        TInstall in = Install("I9", "S9", M(1000));
        in.customerCode = QStringLiteral("C2");
        // The record asks for the normal status although the stored one has ended. The save must
        // keep the stored status and still write the other columns, such as the new place.
        in.curStatus = Equ_Normal;
        in.setupLC = QStringLiteral("new place");
        QString error;
        QVERIFY2(Save(in, Options(false, false), &error), qPrintable(error));
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'I9'"), status);
        QCOMPARE(Text("SELECT SETUPLC FROM INSTALLINF WHERE CODE = 'I9'"), QStringLiteral("new place"));
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S9'"), 0);   // no serial row changed
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'II_I9'"), 0);
    }

    void refusedSaves_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("no customer") << "II-5" << "" << true;
        QTest::newRow("a code in use") << "I9" << "c1" << true;
        // An edit of a record that no longer exists must fail rather than insert it anew.
        QTest::newRow("a stored one that is gone") << "GONE" << "c1" << false;
    }
    void refusedSaves()
    {
        QFETCH(QString, code);
        QFETCH(QString, customer);
        QFETCH(bool, isNew);
        TInstall in = Install(code, "S1");
        in.customerCode = customer;
        QString error;
        QVERIFY(!Save(in, Options(isNew), &error));
        // The one row is the seeded I9. Its customer, checked next, must still be C2, which shows
        // that a new record with the same code did not overwrite it.
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF"), 1);
        QCOMPARE(Text("SELECT CUSTOMERCODE FROM INSTALLINF WHERE CODE = 'I9'"), QStringLiteral("C2"));
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), 0);
    }

    // Follows S1 through its whole course: installed as II-1, moved to C2 as MV-1, then returned
    // as receipt RT-1. Each step needs the state left by the one before, so the order cannot be
    // changed.
    void moveAndReturn()
    {
        QString error;
        QVERIFY2(Save(Install("II-1", "S1"), Options(true), &error), qPrintable(error));
        TMove m;
        m.oldCode = QStringLiteral("II-1");
        m.newCode = QStringLiteral("mv-1");
        m.customerCode = QStringLiteral("C2");
        m.price = M(5000);
        m.installDate = QDate(2026, 12, 20);
        TTexts texts;
        QVERIFY2(Move(Db(), m, "tester", "KRW", QDate(2026, 12, 20), texts, &error), qPrintable(error));
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'II-1'"), int(Equ_Trans));
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'MV-1' AND CUSTOMERCODE = 'C2' AND SERIALNO = 'S1' "
                       "AND CURSTATUS = 1"),
                 1);
        // The unit stays at status 1 through the move, since it is still installed, only at
        // another customer.
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'II_MV-1'"), 1);
        QCOMPARE(Text("SELECT REMARK FROM SERIALINFO WHERE SERIALNO = 'S1'"), QStringLiteral("remark S1"));
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT WHERE PSTYPE = 102 AND SOURCECODE = 'MV-1' AND CLOSING = 1 AND "
                       "CURRENCY = 'KRW' AND EXCHANGERATE = 1"),
                 1);
        // Saved again at price 0, the move's charge goes.
        m.price = TMoney();
        // II-1 already has status Equ_Trans here, yet the repeat goes through because it names the
        // same new code. The call with MV-2 below is refused.
        QVERIFY2(Move(Db(), m, "tester", "KRW", QDate(2026, 12, 20), texts, &error), qPrintable(error));
        // Unlike a sale, whose charge is written even at price 0, a move at price 0 leaves no
        // charge. The installation itself remains.
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT WHERE SOURCECODE = 'MV-1'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'MV-1'"), 1);
        // The moved installation cannot be moved or returned again.
        m.newCode = QStringLiteral("MV-2");
        QVERIFY(!Move(Db(), m, "tester", "KRW", QDate(2026, 12, 20), texts, &error));
        QCOMPARE(error, texts.ended);
        TReturn r;
        r.oldCode = QStringLiteral("II-1");
        r.receiptCode = QStringLiteral("RT-0");
        QVERIFY(!Return(Db(), r, "tester", texts, &error));
        QCOMPARE(error, texts.ended);
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'MV-2'"), 0);

        // The unit comes back from the new site.
        r.oldCode = QStringLiteral("MV-1");
        r.receiptCode = QStringLiteral("RT-1");
        r.day = QDate(2026, 12, 24);
        QVERIFY2(Return(Db(), r, "tester", texts, &error), qPrintable(error));
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'MV-1'"), int(Equ_Return));
        // The return is booked as a receipt of one unit from customer C2 into location 0, with
        // WHTYPE 2, and the serial goes back to status 0.
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE WHERE CODE = 'RT-1' AND WHTYPE = 2 AND QTY = 1 AND "
                       "CUSTOMERCODE = 'C2' AND LOCATIONCODE = '0'"),
                 1);
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'WH_RT-1'"), 1);
        QCOMPARE(Text("SELECT REMARK FROM SERIALINFO WHERE SERIALNO = 'S1'"), QStringLiteral("remark S1"));
        // Saved again, the same return is written again, not refused.
        QVERIFY2(Return(Db(), r, "tester", texts, &error), qPrintable(error));
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE WHERE CODE = 'RT-1'"), 1);
        r.receiptCode = QStringLiteral("RT-2");
        // MV-1 has already come back as RT-1, so a second receipt for it is refused; otherwise one
        // unit would be received twice.
        QVERIFY(!Return(Db(), r, "tester", texts, &error));
    }

    void aMoveChargeWithPaymentsStays()
    {
        QString error;
        TMove m;
        m.oldCode = QStringLiteral("I9");
        m.newCode = QStringLiteral("MV-9");
        m.customerCode = QStringLiteral("c1");
        m.price = M(5000);
        QVERIFY(Db().Exec("INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE) VALUES ('S9', 1, 'EQ1')"));
        QVERIFY2(Move(Db(), m, "tester", "KRW", QDate(2026, 12, 20), TTexts(), &error), qPrintable(error));
        // ACCOUNT holds just the charge the move wrote, so this SELECT adds a single deposit of
        // 100 against it.
        QVERIFY(Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) SELECT 1, IINDEX, 100, 0 FROM ACCOUNT"));
        m.price = TMoney();
        // Price 0 would remove the charge, but a deposit now depends on it, so the whole move is
        // refused. The installation's price must also still be 5000, which shows that nothing was
        // half written.
        QVERIFY(!Move(Db(), m, "tester", "KRW", QDate(2026, 12, 20), TTexts(), &error));
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT WHERE SOURCECODE = 'MV-9'"), 1);
        QCOMPARE(TMoney::FromVariant(Db().Scalar("SELECT PRICE FROM INSTALLINF WHERE CODE = 'MV-9'")), M(5000));
    }

    void saleCompleteFigures()
    {
        QString error;
        TSaved saved;
        QVERIFY2(Save(Install("II-1", "S1", M(1000000)), Options(true), &error, &saved), qPrintable(error));
        QVERIFY(Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, SRCTYPE, DEPTYPE) VALUES "
                          "(1, :A, '2026-12-02', 300000, 30000, '0', '1')",
                          {{":A", saved.chargeIndex}}));
        QVERIFY(Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, SRCTYPE, DEPTYPE) VALUES "
                          "(2, :A, '2026-12-05', 200000, 20000, '1', '0')",
                          {{":A", saved.chargeIndex}}));
        TSaleComplete sale;
        QVERIFY2(SaleComplete(Db(), "ii-1", M(1000000), &sale, &error), qPrintable(error));
        // Deposits count with their tax: 300000 + 30000 + 200000 + 20000 gives 550000, which
        // leaves 450000 of the 1000000.
        QCOMPARE(sale.paid, M(550000));
        QCOMPARE(sale.balance, M(450000));
        QCOMPARE(sale.payments.size(), 2);
        // The two deposits differ in DEPTYPE, so this also shows that the one of 2 December comes
        // first.
        QCOMPARE(sale.payments.first().depType, 1);
    }

    void windowInstallsAUnitFromTheStockList()
    {
        // Sets the company's own record whether or not code 0 exists already; its name is expected
        // on the printed statement below.
        QVERIFY(Db().Exec("UPDATE OR INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, ADDRESS, PHONE, CEO, STATUS, WRITER) VALUES "
                          "('0', 30, 'Our Service Co', 'Main St 1', '02-000', 'Boss', 1, 'x') MATCHING (CODE)"));
        // An empty code with a serial number opens the window for a new installation: it proposes
        // a code and fills in the item from S1, and the serial number cannot be edited.
        TFormInstallInf* form = TFormInstallInf::ShowInstallInf(QString(), 1, QStringLiteral("S1"), "FormMain", nullptr);
        QVERIFY(form);
        QVERIFY(!form->EditCode->text().isEmpty());
        QCOMPARE(form->LblEquipmentCode->text(), QStringLiteral("EQ1"));
        QCOMPARE(form->EditEquipment->text(), QStringLiteral("Chiller 500"));
        QVERIFY(form->EditiSerialNo->isReadOnly());
        form->FillCustomerEdit(QStringLiteral("c1"));   // the customer lookup's answer
        QCOMPARE(form->EditcCustomer->text(), QStringLiteral("Alpha Foods"));
        QTest::keyClicks(form->EditSetupLC, QStringLiteral("Kitchen"));
        form->EditDDay->setDate(QDate(2026, 12, 1));
        form->ChkContinue->setChecked(false);
        // Read before the click and brought to the trimmed upper-case form in which Save stores
        // codes, so the query below finds the row.
        const QString code = form->EditCode->text().trimmed().toUpper();
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join("\n")));
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = :C AND SETUPLC = 'Kitchen'", {{":C", code}}), 1);
        QCOMPARE(Count("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = 'S1'"), 1);
        QVERIFY(form->isbeEditMode);
        // The delivery statement and the sale-completion report, as prepared from the shipped templates.
        My->currentDir = QStringLiteral(TOV_BIN_DIR);
        TFormInstallInf::TPrintout printout = form->InstallReport();
        QCOMPARE(printout.memos.value("MemoInstallDate"), QStringLiteral("2026년 12월 1일"));
        TPreparedReport report;
        QString error;
        QVERIFY2(TFormInstallInf::PreparePrintout(printout, &report, &error), qPrintable(error));
        QString texts = report.PageTexts(0).join('\n');
        for (const char* expected : {"설치(납품) 내역서", "Alpha Foods", "Our Service Co", "Kitchen", "2026년 12월 1일", "Chiller 500"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        printout = form->SaleCompleteReport();
        // The same date is printed in two forms: in full on the delivery statement, as two-digit
        // year, month and day here.
        QCOMPARE(printout.memos.value("MemoInstallDate"), QStringLiteral("26.12.01"));
        // No deposit was stored for this installation, so a payment is put into the printout by
        // hand. The memo must agree with it: 300000 + 30000 is 330,000.
        printout.payments = {{0, 1, QDate(2026, 12, 2), M(300000), M(30000)}};
        printout.memos["MemoDeposit"] = QStringLiteral("330,000");
        QVERIFY2(TFormInstallInf::PreparePrintout(printout, &report, &error), qPrintable(error));
        texts = report.PageTexts(0).join('\n');
        for (const char* expected : {"판 매 완 료 보 고 서", "계약금", "계좌이체", "330,000", "S1"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    }

    void moveDialogAsAUserDrivesIt()
    {
        TFormChangeStatus d;
        d.Load(0, QStringLiteral("I9"));
        QCOMPARE(d.EditiSerialNo->text(), QStringLiteral("S9"));
        QVERIFY(!d.EditCode->text().isEmpty());
        QVERIFY(Db().Exec("INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE) VALUES ('S9', 1, 'EQ1')"));
        d.show();
        // Without a customer the save stops with one message. The second click must add no other,
        // so the count stays at 1.
        QTest::mouseClick(d.BtnSave, Qt::LeftButton);   // no customer chosen yet
        QCOMPARE(m_messages->texts.size(), 1);
        d.FillCustomerEdit(QStringLiteral("c1"));
        QTest::mouseClick(d.BtnSave, Qt::LeftButton);
        QCOMPARE(m_messages->texts.size(), 1);
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'I9'"), int(Equ_Trans));
        // The window chose the new code itself, so the new installation is found by customer,
        // serial number and status instead.
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CUSTOMERCODE = 'c1' AND SERIALNO = 'S9' AND CURSTATUS = 1"), 1);
        QVERIFY(d.isbeEditMode);
        d.close();
    }
};

// The windows need a QApplication, which QTEST_MAIN creates before it runs the tests.
QTEST_MAIN(TstInstallInf)
#include "tst_installinf.moc"
