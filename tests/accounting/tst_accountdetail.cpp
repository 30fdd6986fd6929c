// The receivables of one customer: the charges with what is paid and owed,
// the payments of the selected charge, and the deletion of a payment.
#include "accounting/AccountDetailData.h"
#include "accounting/AccountKinds.h"
#include "accounting/UnitAccountDetail.h"
#include "accounting/UnitBatchDeposit.h"
#include "core/Services.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"
#include "support/ModalAnswer.h"
#include "AccountFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TstAccountDetail : public QObject
{
    Q_OBJECT
    TAccountFixture m_fx;

    // C1: M1 1,100 open with two payments (300 + 200), M2 550 settled and
    // paid, M3 USD 10 + 1 open (1,200 won a dollar), I1 an installation;
    // C2: M9 of another customer.
    void Seed()
    {
        QVERIFY(m_fx.Customer("C1", "Alpha"));
        QVERIFY(m_fx.Customer("C2", "Beta"));
        QVERIFY(m_fx.Db().Exec("INSERT INTO EXCHANGERATE (IINDEX, CURRENCYNAME1, EXCHANGEAMOUNT1, CURRENCYNAME2, "
                               "EXCHANGEAMOUNT2) VALUES (1, 'KRW', 1200, 'USD', 1)"));
        QVERIFY(m_fx.Charge(1, "C1", 103, "M1", "1000", "100", QDate(2026, 12, 1)) == 1);
        QVERIFY(m_fx.Charge(2, "C1", 103, "M2", "500", "50", QDate(2026, 12, 2), 0) == 2);
        QVERIFY(m_fx.Charge(3, "C1", 103, "M3", "10", "1", QDate(2026, 12, 3), 1, "USD", 1200) == 3);
        QVERIFY(m_fx.Charge(4, "C1", 102, "I1", "700", "70") == 4);
        QVERIFY(m_fx.Charge(5, "C2", 103, "M9", "100", "10") == 5);
        QVERIFY(m_fx.Payment(1, 1, "272.7273", "27.2727"));
        QVERIFY(m_fx.Payment(2, 1, "181.8182", "18.1818"));
        QVERIFY(m_fx.Payment(3, 2, "500", "50"));
    }

private slots:
    void init()
    {
        QVERIFY2(m_fx.Start(), qPrintable(m_fx.env->Error()));
        Seed();
    }
    void cleanup()
    {
        TAccountHooks::PaymentDialogHook = nullptr;
        TServices::OpenMaintenance = nullptr;
        m_fx.Stop();
    }

    void sumsByStatus_data();
    void sumsByStatus();
    void deletePayment();
    void deleteNothing();
    void driveTheWindow();
};

void TstAccountDetail::sumsByStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("balance");
    // The dollar charge counts 1,200 times its amounts in the sums.
    QTest::newRow("open") << 0 << QStringList{"M1", "M3"} << "13000.0000" << "454.5455" << "13800.0000";
    QTest::newRow("closed") << 1 << QStringList{"M2"} << "500.0000" << "500.0000" << "0.0000";
    QTest::newRow("all") << 2 << QStringList{"M1", "M2", "M3"} << "13500.0000" << "954.5455" << "13800.0000";
}

void TstAccountDetail::sumsByStatus()
{
    QFETCH(int, status);
    QFETCH(QStringList, sources);
    QFETCH(QString, price);
    QFETCH(QString, paid);
    QFETCH(QString, balance);
    std::vector<TDetailCharge> rows;
    QString error;
    QVERIFY2(TAccountDetailData::LoadCharges(m_fx.Db(), 103, QString(), "C1", status, &rows, &error), qPrintable(error));
    QStringList got;
    for (const TDetailCharge& c : rows) got << c.sourceCode;
    QCOMPARE(got, sources);
    const TAccountSums s = TAccountDetailData::Sum(rows);
    QCOMPARE(s.price.ToSql(), price);
    QCOMPARE(s.paid.ToSql(), paid);
    QCOMPARE(s.Balance().ToSql(), balance);
    // A charge's own row keeps its own currency.
    for (const TDetailCharge& c : rows)
        if (c.sourceCode == "M3") QCOMPARE(c.Balance(), Won("11"));
}

void TstAccountDetail::deletePayment()
{
    // Journal lines of payment 2 under its key, one of payment 1, and the link.
    for (const auto& line : {std::pair<int, QString>{1, "AS_M1.2"}, {2, "AS_M1.2"}, {3, "AS_M1.1"}})
        QVERIFY(m_fx.Db().Exec("INSERT INTO ACCSTATEMENT (IINDEX, SUBINDEX, CODE, DDAY, INPUTTYPE, STANDARDCODE, "
                               "CONTRACODE, DEBIT, CREDIT, BASETYPE, AJCODE, WRITER) VALUES (:I, 1, 'J1', CURRENT_DATE, 0, "
                               "'101', '401', 200, 0, :B, 0, 'tester')",
                               {{":I", line.first}, {":B", line.second}}));
    QVERIFY(m_fx.Db().Exec("INSERT INTO BASECODE (IINDEX, SRCTABLE, SRCINDEX, OBJTABLE, OBJINDEX, SRCCODE, OBJCODE) "
                           "VALUES (1, 12, 1, 13, 2, 'M1', 'AS_M1')"));
    QVERIFY(m_fx.Db().Exec("UPDATE ACCOUNT SET CLOSING = 0 WHERE IINDEX = 1"));
    QString error;
    QVERIFY2(TAccountDetailData::DeletePayment(m_fx.Db(), 1, 2, &error), qPrintable(error));
    QCOMPARE(m_fx.Payments(1), QStringList{"272.7273/27.2727"});
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM ACCSTATEMENT WHERE BASETYPE = 'AS_M1.2'"), 0);
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM ACCSTATEMENT WHERE BASETYPE = 'AS_M1.1'"), 1);
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM BASECODE"), 0);
    QCOMPARE(m_fx.Closing(1), 1);   // open again until a batch closing settles it
}

void TstAccountDetail::deleteNothing()
{
    QString error;
    QVERIFY(!TAccountDetailData::DeletePayment(m_fx.Db(), 1, -1, &error));   // no payment selected
    QVERIFY(!TAccountDetailData::DeletePayment(m_fx.Db(), 2, 1, &error));    // payment of another charge
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT"), 3);
    QCOMPARE(m_fx.Closing(2), 0);
}

void TstAccountDetail::driveTheWindow()
{
    TMessageRecorder messages;
    TFormAccountDetail form;
    QVERIFY(!form.Load(103, QString(), "NOBODY", 2));   // no such customer: nothing to show
    QVERIFY(form.Load(103, QString(), "C1", 0));
    form.show();
    QCOMPARE(form.LblvarCustomerName->text(), QStringLiteral("Alpha"));
    TStringGrid* grid = form.GridAccount;
    QCOMPARE(grid->RowCount(), 3);   // M1 and M3, open
    QCOMPARE(TAccountGrid::Cell(grid, form.GridAccountFields, 1, "SOURCECODE"), QStringLiteral("M1"));
    QCOMPARE(form.EditBalance->text(), QStringLiteral("13,800.0000"));
    QCOMPARE(form.GridPayment->RowCount(), 3);   // the two payments of M1
    QCOMPARE(form.EditdBalance->text(), QStringLiteral("600.0000"));
    QVERIFY(form.BtnDelete->isEnabled());

    // A new payment through the payment dialog, which stores a due date.
    int hookCharge = -2, hookPayment = -2;
    QString hookPrefix;
    TAccountHooks::PaymentDialogHook = [&](int acc, int dep, const QString& bc, QWidget*) {
        hookCharge = acc;
        hookPayment = dep;
        hookPrefix = bc;
        m_fx.Db().Exec("UPDATE ACCOUNT SET NEXTPAYDATE = '2027-02-01' WHERE IINDEX = 1");
        m_fx.Payment(10, 1, "90.9091", "9.0909");
        return 1;
    };
    QTest::mouseClick(form.BtnPayment, Qt::LeftButton);
    QCOMPARE(hookCharge, 1);
    QCOMPARE(hookPayment, -1);
    QCOMPARE(hookPrefix, QStringLiteral("AS_"));
    QCOMPARE(TAccountGrid::Cell(grid, form.GridAccountFields, 1, "NEXTPAYDATE"), QStringLiteral("2027-02-01"));
    QCOMPARE(form.GridPayment->RowCount(), 4);

    // Editing the second payment opens it by its key.
    form.GridPayment->SetRow(2);
    TAccountHooks::PaymentDialogHook = [&](int acc, int dep, const QString&, QWidget*) {
        hookCharge = acc;
        hookPayment = dep;
        return 2;
    };
    QTest::mouseClick(form.BtnEdit, Qt::LeftButton);
    QCOMPARE(hookPayment, 2);

    // Deleting it after the question.
    messages.Answer(QMessageBox::Yes);
    QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT WHERE IINDEX = 2"), 0);
    QCOMPARE(form.GridPayment->RowCount(), 3);
    // Without the delete right nothing goes.
    My->curAuthorize[24] = 1 | 2 | 8;
    messages.Answer(QMessageBox::Yes);
    QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM DEPOSIT WHERE ACCIINDEX = 1"), 2);
    QVERIFY(messages.texts.last().contains("tester"));
    My->curAuthorize[24] = 15;

    // The repair record opens on its code with its installation.
    QVERIFY(m_fx.Db().Exec("INSERT INTO MAINTENANCE (CODE, INSTALLCODE, JOBTYPE, STATUS) VALUES ('M1', 'INST1', 'Repair', 1)"));
    QString opened;
    TServices::OpenMaintenance = [&](const QString& code, const QString& install, int mode, int, const QString& caller,
                                     bool modal, QWidget*) {
        opened = code + "/" + install + "/" + QString::number(mode) + "/" + caller + (modal ? "/modal" : "");
    };
    QTest::mouseClick(form.BtnOpenConnection, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("M1/INST1/0/FormAccountDetail"));

    // The batch payment settles both open charges; the list is drawn again.
    TModalAnswerer batch("FormBatchDeposit");
    batch.Add([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("BtnSaveClose"), Qt::LeftButton); });
    QTest::mouseClick(form.BtnBatchPayment, Qt::LeftButton);
    QCOMPARE(batch.Shown(), 1);
    QCOMPARE(m_fx.Closing(1), 0);
    QCOMPARE(m_fx.Closing(3), 0);
    QCOMPARE(grid->RowCount(), 2);   // nothing open: one blank row
    QCOMPARE(form.EditBalance->text(), QStringLiteral("0.0000"));
    QVERIFY(!form.BtnDelete->isEnabled());
}

QTEST_MAIN(TstAccountDetail)
#include "tst_accountdetail.moc"
