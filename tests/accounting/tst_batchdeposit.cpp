// The batch payment: one amount spread over a customer's open charges, typed
// per row or allocated from the top, and stored as one payment per charge.
#include "accounting/AccountKinds.h"
#include "accounting/BatchDepositData.h"
#include "accounting/UnitBatchDeposit.h"
#include "platform/StringGrid.h"
#include "AccountFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Builds a charge in memory, so the allocation can be tested without stored rows. The paid amount
// is set as supply only; a paid value above price plus tax gives a negative balance. Tick and
// payment keep their defaults.
TBatchCharge Open(int index, const char* price, const char* tax, const char* paid = "0")
{
    TBatchCharge c;
    c.index = index;
    c.price = Won(price);
    c.tax = Won(tax);
    c.paid = Won(paid);
    c.currency = QStringLiteral("KRW");
    return c;
}
// Writes one mark and amount per row, V for ticked and - for unticked. "-0.0000" is therefore an
// unticked row with nothing in it, while "V-100.0000" is a ticked row with a negative payment.
QString Texts(const std::vector<TBatchCharge>& rows)
{
    QStringList out;
    for (const TBatchCharge& c : rows) out << (c.selected ? "V" : "-") + c.payment.ToText(4);
    return out.join(QLatin1Char(' '));
}
}

// Tests the batch payment in three layers: the arithmetic of Allocate, Excess and Split on charges
// built in memory, then Save against the fixture's database, then the window that joins them. The
// usual path is to load the open charges, spread a total over them and save the ticked rows with
// that total. Save needs both, because what the total has beyond the ticked payments goes to the
// last row. The checks read the stored payments and the closing flag of each charge, where 0 is
// settled and 1 open.
class TstBatchDeposit : public QObject
{
    Q_OBJECT
    TAccountFixture m_fx;

private:
    // Customer C1 with two open installation charges, 1,100 (key 1) and 550 (key 2), as the batch lists them.
    bool TwoOpenCharges(std::vector<TBatchCharge>* rows)
    {
        QString error;
        // The chain stops at the first step that fails, and the final size check makes sure that
        // callers may use rows[0] and rows[1].
        return m_fx.Customer("C1", "Alpha") && m_fx.Charge(1, "C1", 102, "I1", "1000", "100") == 1
               && m_fx.Charge(2, "C1", 102, "I2", "500", "50") == 2
               && TBatchDepositData::LoadOpenCharges(m_fx.Db(), 102, QString(), "C1", rows, &error)
               && rows->size() == 2;
    }

private slots:
    void init() { QVERIFY2(m_fx.Start(), qPrintable(m_fx.env->Error())); }
    void cleanup() { m_fx.Stop(); }

    void allocation_data();
    void allocation();
    void splitAtOddRates_data();
    void splitAtOddRates();
    void saveAddsTheExcessToTheLastRowOnly();
    void manualOverpaymentIsStoredOnce();
    void nothingTickedSavesNothing();
    void amountWithNothingOpenIsTold();
    void twoWorkstationsSaveAtOnce();
    void driveTheWindow();
};

// Each row gives a typed total and what must come of it: the ticks and payments in the form of
// Texts(), their sum split into supply and tax, and the excess no charge could take. The charges
// owe 1,100 and 550.
void TstBatchDeposit::allocation_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("overpaidFirst");
    QTest::addColumn<QString>("payments");
    QTest::addColumn<QString>("supply");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("excess");
    QTest::newRow("exact") << "1650" << false << "V1100.0000 V550.0000" << "1500.0000" << "150.0000" << "0.0000";
    // The first charge takes 1,100 and the second the remaining 100, split 90.9091 and 9.0909.
    // With 1,000 and 100 from the first, the sums are 1090.9091 and 109.0909.
    QTest::newRow("partial: the second charge stays open")
        << "1200" << false << "V1100.0000 V100.0000" << "1090.9091" << "109.0909" << "0.0000";
    QTest::newRow("excess stays over") << "2000" << false << "V1100.0000 V550.0000" << "1500.0000" << "150.0000"
                                       << "350.0000";
    // The overpaid charge contributes its 200 of credit, so 1,200 can be spread: 1,100 and 100.
    // Supply is -200 + 1,000 + 90.9091 = 890.9091.
    QTest::newRow("a negative balance first passes its credit on")
        << "1000" << true << "V-200.0000 V1100.0000 V100.0000" << "890.9091" << "109.0909" << "0.0000";
    // A negative total is not spread. The first row takes all of it, split 10:1 like any payment,
    // and the second stays unticked.
    QTest::newRow("a negative total goes to the first row") << "-100" << false << "V-100.0000 -0.0000" << "-90.9091"
                                                            << "-9.0909" << "0.0000";
    QTest::newRow("nothing typed unticks every row") << "0" << false << "-0.0000 -0.0000" << "0.0000" << "0.0000"
                                                     << "0.0000";
}

void TstBatchDeposit::allocation()
{
    QFETCH(QString, total);
    QFETCH(bool, overpaidFirst);
    QFETCH(QString, payments);
    QFETCH(QString, supply);
    QFETCH(QString, tax);
    QFETCH(QString, excess);
    std::vector<TBatchCharge> rows;
    // The overpaid charge has no tax of its own: its credit counts wholly as supply.
    if (overpaidFirst) rows.push_back(Open(1, "1000", "0", "1200"));
    rows.push_back(Open(2, "1000", "100"));
    rows.push_back(Open(3, "500", "50"));
    TBatchTotals t;
    TBatchDepositData::Allocate(rows, Won(total.toLatin1().constData()), &t);
    QCOMPARE(Texts(rows), payments);
    QCOMPARE(t.paySupply.ToSql(), supply);
    QCOMPARE(t.payTax.ToSql(), tax);
    QCOMPARE(TBatchDepositData::Excess(rows, Won(total.toLatin1().constData())).ToSql(), excess);

    // Unticking a row lowers the ticked sum without a new allocation.
    rows.back().selected = false;
    // Clearing the tick leaves the row's payment in place, so the sum must skip the row by its
    // tick and not by its amount. In the exact case 1,650 becomes 1,100.
    TBatchDepositData::SumSelected(rows, &t);
    TMoney sum;
    for (const TBatchCharge& c : rows)
        if (c.selected) sum += c.payment;
    QCOMPARE(t.PayTotal(), sum);
}

// Supply is the payment times price over price plus tax, rounded to four decimals, and the tax is
// the rest. For 7:3 a payment of 1 gives 0.7000.
void TstBatchDeposit::splitAtOddRates_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("supply");
    QTest::newRow("10:1") << "1000" << "100" << "100" << "90.9091";
    QTest::newRow("7:3") << "7" << "3" << "1" << "0.7000";
    QTest::newRow("a third, rounded down") << "1" << "2" << "1" << "0.3333";
    // Half of 0.0001 lies midway between 0.0000 and 0.0001 and goes to the even digit 0. Half of
    // 0.0003 lies between 0.0001 and 0.0002 and goes to 2.
    QTest::newRow("a half unit to the even neighbour below") << "1" << "1" << "0.0001" << "0.0000";
    QTest::newRow("a half unit to the even neighbour above") << "1" << "1" << "0.0003" << "0.0002";
    // Price and tax add up to zero, so there is no proportion to divide by, and the whole payment
    // becomes supply.
    QTest::newRow("no amount: all supply") << "0" << "0" << "55" << "55.0000";
    // Payment, price and tax are all negative; the signs cancel in the ratio and -550 gives -500
    // supply and -50 tax.
    QTest::newRow("a credit note keeps the proportion") << "-1000" << "-100" << "-550" << "-500.0000";
}

void TstBatchDeposit::splitAtOddRates()
{
    QFETCH(QString, price);
    QFETCH(QString, tax);
    QFETCH(QString, payment);
    QFETCH(QString, supply);
    TMoney s, t;
    const TMoney pay = Won(payment.toLatin1().constData());
    TAccountKinds::Split(pay, Won(price.toLatin1().constData()), Won(tax.toLatin1().constData()), &s, &t);
    QCOMPARE(s.ToSql(), supply);
    QCOMPARE(s + t, pay);   // nothing lost or made up by the rounding
}

void TstBatchDeposit::saveAddsTheExcessToTheLastRowOnly()
{
    QVERIFY(m_fx.Customer("C1", "Alpha"));
    QVERIFY(m_fx.Charge(1, "C1", 102, "I1", "1000", "100", QDate(2026, 12, 1)) == 1);
    QVERIFY(m_fx.Charge(2, "C1", 102, "I2", "500", "50", QDate(2026, 12, 2)) == 2);
    QVERIFY(m_fx.Charge(3, "C1", 103, "M1", "300", "30") == 3);   // another kind is not listed
    std::vector<TBatchCharge> rows;
    QString error;
    QVERIFY2(TBatchDepositData::LoadOpenCharges(m_fx.Db(), 102, QString(), "C1", &rows, &error), qPrintable(error));
    QCOMPARE(int(rows.size()), 2);
    TBatchTotals t;
    TBatchDepositData::Allocate(rows, Won("2000"), &t);
    // The total is 350 above the 1,650 the rows can take. Save gets it beside the rows and so can
    // work out the excess, which it adds to the last payment only.
    TBatchSave save{QDate(2026, 12, 20), QDate(2027, 1, 5), "Bank", "Sales", "tester", Won("2000")};
    std::vector<int> keys;
    QVERIFY2(TBatchDepositData::Save(m_fx.Db(), save, rows, &keys, &error), qPrintable(error));
    QCOMPARE(int(keys.size()), 2);
    QCOMPARE(m_fx.Payments(1), QStringList{"1000.0000/100.0000"});
    QCOMPARE(m_fx.Payments(2), QStringList{"818.1818/81.8182"});   // 550 + 350, split 10:1
    QCOMPARE(m_fx.Closing(1), 0);
    QCOMPARE(m_fx.Closing(2), 1);   // overpaid: stays open with a negative balance
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT WHERE DEPTYPE = 'Bank' AND SRCTYPE = 'Sales' "
                        "AND DEPOSITDAY = '2026-12-20'"),
             2);
    // The new due date must be stored on the charge that stays open. Only the first ten characters
    // are compared, the date without any time part.
    QCOMPARE(TDatabase::Text(m_fx.Db().Scalar("SELECT NEXTPAYDATE FROM ACCOUNT WHERE IINDEX = 2")).left(10),
             QStringLiteral("2027-01-05"));
}

void TstBatchDeposit::manualOverpaymentIsStoredOnce()
{
    std::vector<TBatchCharge> rows;
    QVERIFY(TwoOpenCharges(&rows));
    QString error;
    // Typed per row: 1,500 into the first (400 more than it owes), nothing into the second.
    rows[0].payment = Won("1500");
    rows[0].selected = true;
    TBatchTotals t;
    TBatchDepositData::SumSelected(rows, &t);
    QCOMPARE(t.PayTotal(), Won("1500"));
    // The total is the ticked sum itself, so nothing is left over for Save to add and the extra
    // 400 is stored just once, inside the first payment: 1,500 split 10:1 is 1363.6364 and
    // 136.3636.
    TBatchSave save{QDate(2026, 12, 20), QDate(2026, 12, 31), "Cash", "", "tester", t.PayTotal()};
    QVERIFY2(TBatchDepositData::Save(m_fx.Db(), save, rows, nullptr, &error), qPrintable(error));
    QCOMPARE(m_fx.Payments(1), QStringList{"1363.6364/136.3636"});
    QCOMPARE(m_fx.Payments(2), QStringList());
    // Paying more than is owed does not settle a charge; it stays open with its credit of 400.
    QCOMPARE(m_fx.Closing(1), 1);
}

void TstBatchDeposit::nothingTickedSavesNothing()
{
    // The charge is open but not ticked, and that alone must make Save return false without
    // storing anything.
    std::vector<TBatchCharge> rows{Open(1, "100", "10")};
    QString error;
    QVERIFY(!TBatchDepositData::Save(m_fx.Db(), TBatchSave{}, rows, nullptr, &error));
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT"), 0);
}

void TstBatchDeposit::amountWithNothingOpenIsTold()
{
    QVERIFY(m_fx.Customer("C1", "Alpha"));
    QVERIFY(m_fx.Charge(1, "C1", 102, "I1", "1000", "100", QDate(2026, 12, 1), 0) == 1);   // settled
    TMessageRecorder messages;
    TFormBatchDeposit form;
    QVERIFY(form.Load(102, QString(), "C1"));
    form.show();
    QTest::keyClicks(form.EditDepTotal, "500");
    QTest::mouseClick(form.BtnSaveClose, Qt::LeftButton);
    // With no charge listed there is no row to take the 500. The save is refused with a message,
    // and the window stays open although the button would close it after a save.
    QCOMPARE(messages.texts, QStringList{My->msgs[TSharedMsg::NoSelect]});
    QVERIFY(form.isVisible());
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT"), 0);
    // Closing without a save tells the caller nothing changed.
    QTest::mouseClick(form.BtnClose, Qt::LeftButton);
    QCOMPARE(form.result(), 2);
}

void TstBatchDeposit::twoWorkstationsSaveAtOnce()
{
    std::vector<TBatchCharge> rows;
    QVERIFY(TwoOpenCharges(&rows));
    QString error;
    TBatchTotals t;
    TBatchDepositData::Allocate(rows, Won("1650"), &t);

    // A second connection to the same database file under its own name, acting as another user's
    // program.
    TDatabase other(QStringLiteral("other workstation"));
    other.SetParams(QString(), m_fx.env->MainDatabasePath(), My->secrets.mainUser, My->secrets.mainPassword);
    QVERIFY(other.Connect());
    // This workstation's action has begun; meanwhile the other one stores payment 1.
    QVERIFY(m_fx.Db().StartTransaction());
    // This read takes place inside the open transaction before the other insert. A key worked out
    // from what it has seen would be 1 and clash with the row stored next.
    QVERIFY(m_fx.Db().Scalar("SELECT COUNT(*) FROM DEPOSIT").isValid());
    QVERIFY(other.Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, CURRENCY, DEPTYPE, SRCTYPE, SUMUP, WRITER) "
                       "VALUES (1, 1, 10, 1, 'KRW', 'Other', '', '', 'other')"));
    TBatchSave save{QDate(2026, 12, 20), QDate(2026, 12, 31), "Cash", "", "tester", Won("1650")};
    std::vector<int> keys;
    QVERIFY2(TBatchDepositData::Save(m_fx.Db(), save, rows, &keys, &error), qPrintable(error));
    QVERIFY(m_fx.Db().Commit());
    // Save must pass over the key taken meanwhile and hand out 2 and 3, even though it runs inside
    // a transaction that began earlier.
    QCOMPARE(keys, (std::vector<int>{2, 3}));
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT WHERE IINDEX = 1 AND WRITER = 'other'"), 1);
    QCOMPARE(m_fx.Payments(1), (QStringList{"10.0000/1.0000", "1000.0000/100.0000"}));
    QCOMPARE(m_fx.Closing(2), 0);
}

void TstBatchDeposit::driveTheWindow()
{
    QVERIFY(m_fx.Customer("C1", "Alpha"));
    QVERIFY(m_fx.Charge(1, "C1", 103, "M1", "1000", "100", QDate(2026, 12, 1)) == 1);
    QVERIFY(m_fx.Charge(2, "C1", 103, "M2", "500", "50", QDate(2026, 12, 2)) == 2);
    QVERIFY(m_fx.Payment(1, 2, "100", "10"));   // 440 still open on M2
    TMessageRecorder messages;
    TFormBatchDeposit form;
    QVERIFY(form.Load(103, QString(), "C1"));
    form.show();
    TStringGrid* grid = form.GridDeposit;
    QCOMPARE(grid->RowCount(), 4);   // title, two charges, totals
    // 1,100 for M1 and 550 - 110 = 440 for M2 make the proposed 1,540.
    QCOMPARE(form.PaymentTotal(), Won("1540"));   // the whole open balance is proposed and spread
    QCOMPARE(grid->Cells(form.Col_Payment, 2), QStringLiteral("440.0000"));

    // The customer pays 1,200 for both.
    form.EditDepTotal->selectAll();
    QTest::keyClicks(form.EditDepTotal, "1200");
    QCOMPARE(grid->Cells(form.Col_Payment, 1), QStringLiteral("1,100.0000"));
    QCOMPARE(grid->Cells(form.Col_Payment, 2), QStringLiteral("100.0000"));
    // The balance is what stays open after the typed amount: 1,540 - 1,200 = 340.
    QCOMPARE(form.EditBalance->text(), QStringLiteral("340.0000"));

    // A user who may not see amounts sees "*" but still stores the real ones.
    My->curAuthorize[1] = 0;
    // Setting the same total again redraws the field and the grid under the changed right, so both
    // now show "*".
    form.SetPaymentTotal(form.PaymentTotal());
    QCOMPARE(form.EditDepTotal->text(), QStringLiteral("*"));
    QCOMPARE(form.GridDeposit->Cells(form.Col_Payment, 1), QStringLiteral("*"));
    // The cells hold only "*" now, so the amounts saved must come from the form's row data and not
    // from the grid's text.
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    My->curAuthorize[1] = 15;
    QVERIFY(form.isChanged);
    QCOMPARE(m_fx.Payments(1), QStringList{"1000.0000/100.0000"});
    // The seeded payment of 110 stays beside the new one of 100, which is split 90.9091 and
    // 9.0909.
    QCOMPARE(m_fx.Payments(2), (QStringList{"100.0000/10.0000", "90.9091/9.0909"}));
    // The redraw lists what is still open and proposes it again.
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(form.PaymentTotal(), Won("340"));

    // Unticking the row leaves a typed total that nothing takes: the user is told.
    form.EditDepTotal->selectAll();
    QTest::keyClicks(form.EditDepTotal, "100");
    // The tick is drawn in a cell, not a widget of its own, so the test clicks the middle of that
    // cell on the grid's viewport.
    const QRect cell = grid->CellRect(form.Col_Select, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(form.Rows().front().selected, false);
    QCOMPARE(form.PaymentTotal(), TMoney());
    form.SetPaymentTotal(Won("0"));
    form.Recalculation(0);
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    // One seeded payment and the two saved above: the click on Save with nothing ticked has added
    // none.
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT"), 3);
    QTest::mouseClick(form.BtnClose, Qt::LeftButton);
    // The result is 1 because something was stored while the window was open, even though the last
    // attempt saved nothing. A window closed without any save gives 2.
    QCOMPARE(form.result(), 1);
}

QTEST_MAIN(TstBatchDeposit)
#include "tst_batchdeposit.moc"
