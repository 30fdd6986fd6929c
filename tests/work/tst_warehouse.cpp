/*
 * Checks the saving of goods receipts in two ways: through TWarehouseData directly and through the
 * receipt window. Receipt, Options and Save build and store a receipt, and Stored loads it back so
 * that a test can change it and save it again in edit mode. The tests then count rows in the
 * receipt, stock, log, serial, charge and payment tables, for refused saves as well as successful
 * ones. Separate tests cover the running serial number and the tax arithmetic, and the last two
 * work the window's own fields and buttons.
 */
#include "core/DocumentCharge.h"
#include "core/MyGrid.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "support/WorkSeed.h"
#include "work/UnitWarehouse.h"
#include "work/WarehouseData.h"
#include "work/WorkTax.h"
#include "WorkTestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace TWarehouseData;
using namespace TWorkTest;

namespace {
// Reads the quantity over the STOCK rows with ISINTERNAL = 0. The COALESCE makes this 0 for an
// item without rows, as with EQ2 after its refused save.
double Stock(const QString& item)
{
    return TDatabase::Float(Db().Scalar("SELECT COALESCE(SUM(QTY), 0) FROM STOCK WHERE ISINTERNAL = 0 AND ITEMCODE = :I",
                                        {{":I", item}}));
}

// Builds a receipt of EQ1 from vendor V1 with one row per serial. The serials are passed on as
// given, blanks, duplicates and lower case included, because the tests want the save itself to
// deal with them.
TReceipt Receipt(const QString& code, const QStringList& serials, TMoney price = TMoney(), int type = WH_Purchase)
{
    TReceipt r;
    r.code = code;
    r.dDay = QDate(2026, 12, 1);
    r.whDate = QDate(2026, 11, 30);
    r.whType = type;
    r.customerCode = QStringLiteral("V1");
    r.itemCode = QStringLiteral("EQ1");
    r.itemName = QStringLiteral("Chiller 500");
    r.price = price;
    // The tax is a tenth of the price: 10000 gives the 1000 that purchaseOfThreeUnits finds on the
    // charge. The default price of zero gives zero tax.
    r.tax = TMoney::FromUnits(price.Units() / 10);
    for (const QString& s : serials) {
        TSerialRow row;
        row.serialNo = s;
        r.serials << row;
    }
    // The quantity follows the number of serials; a test that later adds or removes serials has to
    // set it again.
    r.qty = serials.size();
    return r;
}

TSaveOptions Options(bool isNew, int type = WH_Purchase)
{
    TSaveOptions o;
    o.isNew = isNew;
    // Purchases and returns need a customer and production does not. chargesByTypeAndPrice relies
    // on this for its production row.
    o.needsCustomer = type == WH_Purchase || type == WH_Return;
    o.user = QStringLiteral("tester");
    o.defaultUnit = QStringLiteral("EA");
    o.defaultCurrency = QStringLiteral("KRW");
    o.today = QDate(2026, 12, 1);
    return o;
}

// Saves with the default texts. A caller that doesn't need the result leaves saved null, and a
// local one takes its place.
bool Save(const TReceipt& r, const TSaveOptions& o, QString* error, TSaved* saved = nullptr)
{
    TSaved s;
    return TWarehouseData::Save(Db(), r, o, TTexts(), saved ? saved : &s, error);
}

// The stored receipt, as the window hands it back for a re-save.
TReceipt Stored(const QString& code)
{
    TLoaded l;
    QString error;
    // A receipt that is absent or can't be loaded comes back empty, with no code and no serials.
    if (!Load(Db(), code, &l, &error) || !l.found) return {};
    // Takes the quantity from the loaded serial rows, so the two agree when the receipt is saved
    // again unchanged.
    l.receipt.qty = l.receipt.serials.size();
    return l.receipt;
}
}

class TstWarehouse : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;
    // Collects the messages the window would show. An empty list after a save means that the
    // window had nothing to object to.
    std::unique_ptr<TMessageRecorder> m_messages;

private slots:
    // Gives each test and each data row its own database with vendor V1 and two items. EQ2 is
    // there for the test that tries to change a stored receipt's equipment.
    void init()
    {
        m_env = NewEnv();
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        QVERIFY(s.Customer("V1", "Vendor One", "", 101));
        QVERIFY(s.Item("EQ1", "Chiller 500", "Cooling"));
        QVERIFY(s.Item("EQ2", "Boiler 20", "Heating"));
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
        m_messages = std::make_unique<TMessageRecorder>();
    }

    void cleanup()
    {
        // The window goes first, while the message recorder and the database still exist. Deleting
        // a null pointer does nothing, so tests without a window can share this cleanup.
        delete FormWarehouse;
        m_messages.reset();
        m_env.reset();
    }

    void purchaseOfThreeUnits()
    {
        QString error;
        TSaved saved;
        // The second serial has lower case and a trailing space on purpose: "a008 " must be stored
        // as A008.
        QVERIFY2(Save(Receipt("R1", {"A007", "a008 ", "A009"}, M(10000)), Options(true), &error, &saved), qPrintable(error));
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE WHERE CODE = 'R1' AND QTY = 3 AND CUSTOMERCODE = 'V1' AND WHTYPE = 0"), 1);
        QCOMPARE(Stock("EQ1"), 3.0);
        // One save of three units writes one log row, not one per serial.
        QCOMPARE(Count("SELECT COUNT(*) FROM STCGLOG"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE CURSTATUS = 0 AND ITEMCODE = 'EQ1'"), 3);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO = 'A008'"), 1);   // one form, upper case
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'WH_R1'"), 3);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALSTOCK"), 3);
        QSqlQuery q = Db().NewQuery();
        QVERIFY(Db().Exec(q, "SELECT IINDEX, PSTYPE, CUSTOMERCODE, PRICE, TAX, CLOSING, CURRENCY, EXCHANGERATE, REMARK "
                             "FROM ACCOUNT WHERE SOURCECODE = 'R1'"));
        QVERIFY(q.next());
        // The index reported by the save is that of the ACCOUNT row, so a caller can attach a
        // payment to it without looking it up.
        QCOMPARE(q.value(0).toInt(), saved.chargeIndex);
        QCOMPARE(q.value(1).toInt(), 101);
        QCOMPARE(TDatabase::Text(q.value(2)).trimmed(), QStringLiteral("V1"));
        QCOMPARE(TMoney::FromVariant(q.value(3)), M(10000));
        QCOMPARE(TMoney::FromVariant(q.value(4)), M(1000));
        // CLOSING is 1 while a charge is open and 0 once it is settled.
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(TDatabase::Text(q.value(6)).trimmed(), QStringLiteral("KRW"));
        QCOMPARE(q.value(7).toDouble(), 1.0);
        QCOMPARE(TDatabase::Text(q.value(8)).trimmed(), QStringLiteral("Chiller 500"));
    }

    void resavingAndAddingSerials()
    {
        QString error;
        QVERIFY2(Save(Receipt("R1", {"S1", "S2"}, M(10000)), Options(true), &error), qPrintable(error));
        // A charge paid in full is settled; a re-save without change keeps that.
        QVERIFY(Db().Exec("UPDATE ACCOUNT SET CLOSING = 0 WHERE SOURCECODE = 'R1'"));
        QVERIFY2(Save(Stored("R1"), Options(false), &error), qPrintable(error));
        QCOMPARE(Stock("EQ1"), 2.0);
        QCOMPARE(Count("SELECT COUNT(*) FROM STCGLOG"), 1);   // nothing changed, nothing logged
        QCOMPARE(Count("SELECT CLOSING FROM ACCOUNT WHERE SOURCECODE = 'R1'"), 0);
        // A third unit in edit mode.
        TReceipt r = Stored("R1");
        TSerialRow s3;
        s3.serialNo = QStringLiteral("S3");
        r.serials << s3;
        r.qty = 3;
        // The price goes from 10000 to 15000 together with the third serial. The new amount opens
        // the settled charge again, and the same charge row is updated, so the count stays at one.
        r.price = M(15000);
        QVERIFY2(Save(r, Options(false), &error), qPrintable(error));
        QCOMPARE(Stock("EQ1"), 3.0);
        // The first save logged one row, the unchanged one none and this one another, which makes
        // 2.
        QCOMPARE(Count("SELECT COUNT(*) FROM STCGLOG"), 2);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'WH_R1'"), 3);
        QCOMPARE(Count("SELECT CLOSING FROM ACCOUNT WHERE SOURCECODE = 'R1'"), 1);   // the amount changed: open again
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT"), 1);
    }

    // Removing a serial from a receipt takes back its stock and its link to the receipt. Its own
    // record goes just when no other document refers to it: S1 disappears, while S2 is kept for
    // its link to II_X1.
    void removingSerials()
    {
        QString error;
        QVERIFY2(Save(Receipt("R1", {"S1", "S2", "S3"}), Options(true), &error), qPrintable(error));
        // S2 went on to an installation and came back: it has a later history.
        QVERIFY(Db().Exec("INSERT INTO SERIALJOIN (IINDEX, BCCODE, SERIALNO) VALUES (100, 'II_X1', 'S2')"));
        TReceipt r = Stored("R1");
        // A removed serial has to leave the rows and also be named in removedSerials below.
        // Erasing needs both steps: remove_if moves the kept rows to the front, and erase cuts off
        // the rest.
        r.serials.erase(std::remove_if(r.serials.begin(), r.serials.end(),
                                       [](const TSerialRow& s) { return s.serialNo != "S3"; }),
                        r.serials.end());
        r.removedSerials = {"S1", "S2"};
        r.qty = 1;
        QVERIFY2(Save(r, Options(false), &error), qPrintable(error));
        // Three received less two removed leaves 1. S2 counts as removed here although its record
        // is kept.
        QCOMPARE(Stock("EQ1"), 1.0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'WH_R1'"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO = 'S1'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALSTOCK WHERE SERIALNO = 'S1'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO = 'S2'"), 1);   // its history stays
        // Of S2's two links the one to WH_R1 is gone and the one to II_X1 is left.
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN WHERE SERIALNO = 'S2'"), 1);
        QCOMPARE(Count("SELECT QTY FROM WAREHOUSE WHERE CODE = 'R1'"), 1);
    }

    // The serials are compared in their stored form, trimmed and in upper case. So "x1" repeats
    // "X1", and " old-2" meets the stored OLD-2. The message column holds the text the error must
    // contain, for the first three rows the serial at fault.
    void refusedReceiptsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<QString>("message");
        QTest::newRow("twice in the grid") << QStringList{"X1", "X2", "x1"} << "X1";
        QTest::newRow("linked to another document") << QStringList{"OLD-1", "N1"} << "OLD-1";
        QTest::newRow("a serial record of its own") << QStringList{" old-2"} << "OLD-2";
        QTest::newRow("a blank serial") << QStringList{"N1", " "} << "InRequiredItem";
    }
    // Two of the rows pair the bad serial with the usable N1. The counts show that one bad serial
    // stops the whole receipt and that N1 is not saved alone.
    void refusedReceiptsWriteNothing()
    {
        QFETCH(QStringList, serials);
        QFETCH(QString, message);
        // Both older records are inserted for every row, so the one SERIALJOIN row counted at the
        // end is this one.
        QVERIFY(Db().Exec("INSERT INTO SERIALJOIN (IINDEX, BCCODE, SERIALNO) VALUES (50, 'WH_OLD', 'OLD-1')"));
        QVERIFY(Db().Exec("INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE) VALUES ('OLD-2', 2, 'EQ1')"));
        QString error;
        QVERIFY(!Save(Receipt("R1", serials, M(1000)), Options(true), &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM STOCK"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALJOIN"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT"), 0);
    }

    void chargesByTypeAndPrice_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<int>("charges");
        // Qt Test needs each value to have exactly the type of its column, hence the casts to int
        // and qint64.
        QTest::newRow("priced purchase") << int(WH_Purchase) << qint64(5000) << 1;
        QTest::newRow("purchase at price 0") << int(WH_Purchase) << qint64(0) << 0;
        QTest::newRow("production with a price") << int(WH_Product) << qint64(5000) << 0;
        QTest::newRow("return") << int(WH_Return) << qint64(5000) << 0;
    }
    // A charge arises from a purchase with a price above zero; the other three rows save the
    // receipt without one. The customer column is checked as well: production stores "0" in it
    // even though Receipt fills in V1.
    void chargesByTypeAndPrice()
    {
        QFETCH(int, type);
        QFETCH(qint64, price);
        QFETCH(int, charges);
        QString error;
        QVERIFY2(Save(Receipt("R1", {"S1"}, M(price), type), Options(true, type), &error), qPrintable(error));
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT"), charges);
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE WHERE CUSTOMERCODE = :C",
                       {{":C", type == WH_Product ? QStringLiteral("0") : QStringLiteral("V1")}}),
                 1);
    }

    void aPurchaseTurnedIntoPriceZero_data()
    {
        QTest::addColumn<bool>("withPayment");
        QTest::newRow("without payments: the charge goes") << false;
        QTest::newRow("with a payment: refused") << true;
    }
    // Saves a purchase at 5000 and then again at price 0. The charge has no reason to stay after
    // that, but it can go just when nothing has been paid on it.
    void aPurchaseTurnedIntoPriceZero()
    {
        QFETCH(bool, withPayment);
        QString error;
        TSaved saved;
        QVERIFY2(Save(Receipt("R1", {"S1"}, M(5000)), Options(true), &error, &saved), qPrintable(error));
        // Books a payment on the charge of the first save, through the index that the save
        // reported.
        if (withPayment)
            QVERIFY(Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (1, :A, 1000, 0)",
                              {{":A", saved.chargeIndex}}));
        TReceipt r = Stored("R1");
        r.price = TMoney();
        r.tax = TMoney();
        TTexts texts;
        TSaved again;
        // Calls the full save and not the short helper because the error is compared with a member
        // of this same texts object.
        const bool ok = TWarehouseData::Save(Db(), r, Options(false), texts, &again, &error);
        QCOMPARE(ok, !withPayment);
        QCOMPARE(Count("SELECT COUNT(*) FROM ACCOUNT"), withPayment ? 1 : 0);
        // After a refusal the receipt must still show 5000: the new price may not be stored while
        // the charge keeps the old one.
        QCOMPARE(TMoney::FromVariant(Db().Scalar("SELECT PRICE FROM WAREHOUSE WHERE CODE = 'R1'")),
                 withPayment ? M(5000) : TMoney());
        if (withPayment) QCOMPARE(error, texts.hasPayments);
    }

    void theEquipmentOfAStoredReceiptStays()
    {
        QString error;
        QVERIFY2(Save(Receipt("R1", {"S1"}), Options(true), &error), qPrintable(error));
        TReceipt r = Stored("R1");
        // EQ2 is a seeded item, so the refusal comes from the lock on the equipment and not from
        // an unknown code.
        r.itemCode = QStringLiteral("EQ2");
        QVERIFY(!Save(r, Options(false), &error));
        QCOMPARE(error, TTexts().itemLocked);
        QCOMPARE(Stock("EQ2"), 0.0);
        QCOMPARE(Stock("EQ1"), 1.0);
    }

    void paymentInsideTheSave_data()
    {
        QTest::addColumn<bool>("paymentFails");
        QTest::newRow("paid in full") << false;
        QTest::newRow("a failing payment rolls everything back") << true;
    }
    // The payment runs inside the save's own transaction. When it fails, the receipt, the serial,
    // the stock and the payment's own row must all be gone, although some were written before the
    // failure.
    void paymentInsideTheSave()
    {
        QFETCH(bool, paymentFails);
        TSaveOptions o = Options(true);
        o.payNow = true;
        int seenCharge = -1;
        // Gets the index of the charge that the save has just made and writes a payment for it. In
        // the failing row it returns false after its insert, so there is a written row to roll
        // back.
        o.payment = [&](int charge, QString* e) {
            seenCharge = charge;
            if (!Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (1, :A, 5000, 500)",
                           {{":A", charge}}, e))
                return false;
            if (paymentFails) return TDatabase::Fail(e, QStringLiteral("the payment failed"));
            return true;
        };
        QString error;
        TSaved saved;
        const bool ok = TWarehouseData::Save(Db(), Receipt("R1", {"S1"}, M(5000)), o, TTexts(), &saved, &error);
        QCOMPARE(ok, !paymentFails);
        // Shows that the save got as far as a real charge in both rows. Without this check, a save
        // refused earlier would leave the same empty tables as a rollback.
        QVERIFY(seenCharge > 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM DEPOSIT"), paymentFails ? 0 : 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE"), paymentFails ? 0 : 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO"), paymentFails ? 0 : 1);
        QCOMPARE(Stock("EQ1"), paymentFails ? 0.0 : 1.0);
        // Success and failure alike must close the transaction; a depth above 0 would leave the
        // connection inside an open one.
        QCOMPARE(Db().TransactionDepth(), 0);
    }

    // The example gives the pattern, and prefix and suffix say how many characters at each end are
    // fixed. For "K00-X" with 1 and 2, the two characters between are the number: K05-X gives 5
    // and K09-X gives 9, while K07-Y has another suffix. So the last number is 9.
    void lastRunningNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("example");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("suffix");
        QTest::addColumn<int>("last");
        QTest::newRow("a letter in the number is passed over") << QStringList{"A012", "A0X9", "B999"} << "A000" << 1 << 0 << 12;
        QTest::newRow("none of the rule") << QStringList{"B001"} << "A000" << 1 << 0 << 0;
        QTest::newRow("with a suffix") << QStringList{"K05-X", "K07-Y", "K09-X"} << "K00-X" << 1 << 2 << 9;
        QTest::newRow("other lengths do not count") << QStringList{"A0120", "A05"} << "A000" << 1 << 0 << 0;
    }
    void lastRunningNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, example);
        QFETCH(int, prefix);
        QFETCH(int, suffix);
        QFETCH(int, last);
        for (const QString& s : stored)
            QVERIFY(Db().Exec("INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE) VALUES (:S, 0, 'EQ1')", {{":S", s}}));
        // Starts at -1 so that an expected 0, meaning no stored number fits, has to be written by
        // the call.
        int found = -1;
        QString error;
        // The width of the number is what remains of the example: for "A000" it is 4 - 1 - 0 = 3.
        // That is why A0120 and A05 don't count.
        QVERIFY2(LastRunningNumber(Db(), prefix, int(example.size()) - prefix - suffix, suffix, example, &found, &error),
                 qPrintable(error));
        QCOMPARE(found, last);
    }

    // supply and tax split an amount that already includes 10 percent tax; added is the tax put on
    // top of it. For 1,000 the supply is 1000 / 1.1 = 909.09, so 909, and the tax is the remaining
    // 91. Added to 909, the tax is 90.9, rounded to 91.
    void taxButtons_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("supply");
        QTest::addColumn<qint64>("tax");
        QTest::addColumn<qint64>("added");
        QTest::newRow("11,000") << qint64(11000) << qint64(10000) << qint64(1000) << qint64(1100);
        QTest::newRow("1,000") << qint64(1000) << qint64(909) << qint64(91) << qint64(100);
        QTest::newRow("909") << qint64(909) << qint64(826) << qint64(83) << qint64(91);
        QTest::newRow("0") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    }
    void taxButtons()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, supply);
        QFETCH(qint64, tax);
        QFETCH(qint64, added);
        TMoney s, t;
        // The two parts add up to the amount again in every row, for example 826 + 83 = 909, so
        // rounding loses nothing.
        TWorkTax::SplitIncluded(M(amount), &s, &t);
        QCOMPARE(s, M(supply));
        QCOMPARE(t, M(tax));
        QCOMPARE(TWorkTax::AddedTax(M(amount)), M(added));
    }

    // Goes through the window as a user would: new receipt, equipment and vendor, generated
    // serials, tax, payment, save. It then checks the tables and what the window shows afterwards.
    void windowReceivesGeneratedSerialsAndPays()
    {
        // The payment as a user takes it in the dialog.
        struct TPay : IDepositDialog
        {
            int charge = -1;
            TResult Deposit(int accIndex, const QString& bcType, const QString&, const QString& sumup, QString* e) override
            {
                charge = accIndex;
                // The window must open the dialog with the prefix "SL_". Another one fails the
                // payment, and the counts below would show it.
                if (bcType != QLatin1String("SL_")) return TResult::Failed;
                return Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, SUMUP) VALUES (1, :A, 33000, 3300, :S)",
                                 {{":A", accIndex}, {":S", sumup}}, e)
                           ? TResult::Saved
                           : TResult::Failed;
            }
        } pay;
        TFormWarehouse* form = TFormWarehouse::ShowWarehouse(QString(), QStringLiteral("FormMain"), nullptr);
        QVERIFY(form);
        // The dialog has to be set before the save button is clicked, since the window asks for
        // the payment during the save.
        form->SetDepositDialog(&pay);
        form->BtnNewClick();
        const QString code = form->EditCode->text();
        QVERIFY(!code.isEmpty());
        QVERIFY(!form->isbeEditMode);
        // The lookups' answers, as the user picks them.
        form->LblEquipmentCode->setText(QStringLiteral("EQ1"));
        form->EditEquipment->setText(QStringLiteral("Chiller 500"));
        form->LblCustomerCode->setText(QStringLiteral("V1"));
        form->EditCustomer->setText(QStringLiteral("Vendor One"));
        // Automatic numbering is switched on before the prefix and the number are typed. The
        // serials in the grid come from these fields and the quantity.
        QTest::mouseClick(form->ChkAutoWrite, Qt::LeftButton);
        QTest::keyClicks(form->EditPrefix, QStringLiteral("A"));
        QTest::keyClicks(form->EditNextNumber, QStringLiteral("007"));
        form->EditQty->setText(QStringLiteral("3"));
        QCOMPARE(form->LblSerialNoEx->text(), QStringLiteral("A007"));
        // The grid has its heading in row 0, so row 3 is the third unit: starting at 007 with a
        // quantity of 3 gives A007, A008 and A009.
        QCOMPARE(form->GridSerials->Cells(form->Col_SerialNo, 3), QStringLiteral("A009"));
        // Typed with a thousands separator, which the window has to read as 33000 for the tax
        // button to arrive at 3300.
        form->EditPrice->setText(QStringLiteral("33,000"));
        QTest::mouseClick(form->BtnAppendTax, Qt::LeftButton);
        QCOMPARE(TMyGrid::StrToCurrLocal(form->EditTax->text(), TMoney()), M(3300));
        form->ChkDeposit->setChecked(true);
        // With this box off, the window shows the saved receipt again after the save; the edit
        // mode checks below depend on it.
        form->ChkContinue->setChecked(false);
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        // Comes before the row counts so that a refused save reports the window's own message and
        // not just a wrong count.
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join("\n")));
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE WHERE CODE = :C AND QTY = 3", {{":C", code}}), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO IN ('A007', 'A008', 'A009') AND CURSTATUS = 0"), 3);
        QCOMPARE(Stock("EQ1"), 3.0);
        QVERIFY(pay.charge > 0);
        // The payment's summary is the equipment's name, handed on from the window to the dialog.
        QCOMPARE(Count("SELECT COUNT(*) FROM DEPOSIT WHERE SUMUP = 'Chiller 500'"), 1);
        // The saved receipt is shown again, its equipment fixed.
        QVERIFY(form->isbeEditMode);
        QVERIFY(!form->EditEquipment->isEnabled());
        QCOMPARE(TMyGrid::GridHasRowData(form->GridSerials), 3);
        // The next number continues after the stored ones.
        form->ChkAutoWrite->setChecked(true);
        QTest::mouseClick(form->BtnGetLastNo, Qt::LeftButton);
        // The highest stored number is 009, so the next is 10, filled up with a zero to the three
        // digits in use.
        QCOMPARE(form->EditNextNumber->text(), QStringLiteral("010"));
    }

    // Equipment and quantity are filled in, but the vendor and the serial are missing. One message
    // is expected, not one per missing field, and no receipt is written.
    void windowRefusesWithoutSerialOrVendor()
    {
        TFormWarehouse* form = TFormWarehouse::ShowWarehouse(QString(), QString(), nullptr);
        QVERIFY(form);
        form->BtnNewClick();
        form->LblEquipmentCode->setText(QStringLiteral("EQ1"));
        form->EditQty->setText(QStringLiteral("1"));
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        QCOMPARE(m_messages->texts.size(), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM WAREHOUSE"), 0);
    }
};

// The window tests need an application object for their widgets, and QTEST_MAIN creates it. The
// moc include below is needed because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(TstWarehouse)
#include "tst_warehouse.moc"
