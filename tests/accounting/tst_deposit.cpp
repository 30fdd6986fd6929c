// The payment dialog: the split of a total into supply and tax, the proposal
// of the open rest, the closing state, the payment key, and its save alone or
// inside another window's save.
#include "accounting/DepositData.h"
#include "accounting/UnitDeposit.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "support/MainSql.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Drives the payment form against a fresh database for each test, then checks both what its
// widgets show and what rows it leaves. init() builds the environment, sets the fields of the
// global My and seeds two charges, and cleanup() takes it all down. A test loads the form for a
// charge, acts by mouse, keys or direct calls, and reads the result back through Value(), Count()
// and Money(). Typed texts and expected texts both depend on the whole-unit setting made in
// init(). The metatype lets TMoney be a column of the data table behind split().
Q_DECLARE_METATYPE(TMoney)

namespace {
// For literals in this file: the outcome of the parse is not looked at, so the text has to be a
// plain number with a point, such as "90.91".
TMoney M(const char* text)
{
    TMoney m;
    TMoney::FromText(QString::fromLatin1(text), &m);
    return m;
}
}

class TstDeposit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test pairs the two by name: split() runs once for each row that split_data() adds.
    void split_data();
    void split();
    void proposalAndFullPayment();
    void partialPaymentByTypedTotal();
    void secondSaveUpdatesTheSameRow();
    void editStoredPayment();
    void twoWorkstationsTakeAKey();
    void insideACallersSave();
    void maskedAmountsAreNotSavedAsZero();
    void nothingToShow();

private:
    // The connection a caller's save is opened on in insideACallersSave(), where the form's own
    // save becomes a part of it.
    TDatabase& Db() { return DM->DBERP; }
    static QVariant Value(const QString& sql, const TParams& params = {}) { return TMainSql::Value(sql, params); }
    // The text is put behind "SELECT COUNT(*) FROM ", so it starts with a table name and may go on
    // with a condition. In "DEPOSIT WHERE DEPOSIT = 500" the first word is the table and the
    // second a column.
    int Count(const QString& fromWhere)
    {
        return TDatabase::Int(Value(QStringLiteral("SELECT COUNT(*) FROM ") + fromWhere));
    }
    TMoney Money(const QString& sql) { return TMoney::FromVariant(Value(sql)); }

    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_messages;
};

// Runs before each test, so a test may change My or the rows without touching the next one. A
// QVERIFY that fails here keeps the test itself from running.
void TstDeposit::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    // Collects message texts; insideACallersSave() reads them to prove that the dialog stayed
    // silent.
    m_messages = std::make_unique<TMessageRecorder>();
    My->InitVarAsLanguage(0);
    // proposalAndFullPayment() looks for this name in the WRITER column of the saved payment.
    My->curUserID = QStringLiteral("tester");
    My->curAuthorize.fill(15);
    // Whole units for amounts and tax: the expected field texts "1,000" and "100" have no decimals
    // because of these two lines.
    My->DecimalCurrencyPoint = 0;
    My->DecimalTaxPoint = 0;
    TWorkSeed seed(Db());
    QVERIFY(seed.Begin());
    QVERIFY(seed.Customer(QStringLiteral("C1"), QStringLiteral("Hanbit Office")));
    QVERIFY2(seed.Commit(), qPrintable(seed.Error()));
    // Both charges below name this rate in TAXNAME. It is the 10 % at which a typed 550 becomes
    // 500 and 50.
    QVERIFY(Db().Exec(QStringLiteral("INSERT INTO TAXRATE (TAXNAME, TAXRATE) VALUES ('VAT', 0.1)")));
    // A repair charge of 1,100 (tax 100) at 10 %, and one whose customer is gone.
    QVERIFY(Db().Exec(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, "
                                     "CURRENCY, TAXNAME, CLOSING, REMARK) VALUES (1, '2024-05-01', 103, 'M0012', 'C1', "
                                     "1000, 100, 'KRW', 'VAT', 1, 'Paper jam')")));
    // No customer GONE is seeded. nothingToShow() needs this row to tell a charge without its
    // customer from a charge that does not exist.
    QVERIFY(Db().Exec(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, "
                                     "CURRENCY, TAXNAME, CLOSING) VALUES (2, '2024-05-01', 103, 'M0013', 'GONE', "
                                     "1000, 100, 'KRW', 'VAT', 1)")));
}

// Undoes init() in reverse, so the recorder never outlives the environment it was made in.
void TstDeposit::cleanup()
{
    m_messages.reset();
    m_env.reset();
}

// The expected tax is total × rate / (1 + rate), rounded to the given decimals with a half going
// to the even digit; the supply is whatever is left. For 1,000 at 10 % that is 90.909…, so 91 in
// whole units and a supply of 909.
void TstDeposit::split_data()
{
    QTest::addColumn<TMoney>("total");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<TMoney>("tax");
    QTest::newRow("1,100 at 10 %") << M("1100") << 0.1 << 0 << M("100");
    QTest::newRow("550 at 10 %") << M("550") << 0.1 << 0 << M("50");
    QTest::newRow("1,000 at 10 % in whole units") << M("1000") << 0.1 << 0 << M("91");
    QTest::newRow("1,000 at 10 % to two decimals") << M("1000") << 0.1 << 2 << M("90.91");
    QTest::newRow("1,000 at 10 % to four decimals") << M("1000") << 0.1 << 4 << M("90.9091");
    QTest::newRow("10,001 at 10 %") << M("10001") << 0.1 << 0 << M("909");
    // The exact tax is 0.0005, halfway between 0.000 and 0.001, and the even last digit is 0. The
    // next row has 0.0015, between 0.001 and 0.002, where the even one lies above.
    QTest::newRow("a half goes to the even neighbour") << M("0.0055") << 0.1 << 3 << M("0");
    QTest::newRow("a half goes up to the even neighbour") << M("0.0165") << 0.1 << 3 << M("0.002");
    QTest::newRow("no rate") << M("1234.5") << 0.0 << 0 << M("0");
    // 1 + rate would be zero here and the division impossible, so the whole total has to stay
    // supply.
    QTest::newRow("rate of -1 counts as none") << M("1100") << -1.0 << 0 << M("0");
    // Put into the formula, -2.5 would give 1100 × -2.5 / -1.5, a tax of about 1,833 that is
    // larger than the total.
    QTest::newRow("rate below -1 counts as none") << M("1100") << -2.5 << 0 << M("0");
    // The sign goes through to both parts: -1,000 and -100.
    QTest::newRow("negative total") << M("-1100") << 0.1 << 0 << M("-100");
}

void TstDeposit::split()
{
    QFETCH(TMoney, total);
    QFETCH(double, rate);
    QFETCH(int, decimals);
    QFETCH(TMoney, tax);
    const TDepositSplit s = TDepositData::SplitTotal(total, rate, decimals);
    QCOMPARE(s.tax.ToSql(), tax.ToSql());
    // No unit may be lost or gained by rounding, so the parts must add up to the very total: 909 +
    // 91 = 1,000.
    QCOMPARE((s.supply + s.tax).ToSql(), total.ToSql());
}

void TstDeposit::proposalAndFullPayment()
{
    TFormDeposit form;
    QString e;
    QVERIFY2(form.LoadNew(1, QStringLiteral("SL_"), QStringLiteral("Kim"), QStringLiteral("preset"), &e), qPrintable(e));
    // A child widget counts as visible only when its window is shown, so the isVisible() checks
    // below need this call.
    form.show();
    QCOMPARE(form.EditCustomer->text(), QStringLiteral("Hanbit Office"));
    QCOMPARE(form.LblCustomerCode->text(), QStringLiteral("C1"));
    QCOMPARE(form.EditStaff->text(), QStringLiteral("Kim"));
    // The charge has a remark of its own, which wins over the "preset" handed to LoadNew().
    QCOMPARE(form.EditRemark->text(), QStringLiteral("Paper jam"));
    QCOMPARE(form.EditDeposit->text(), QStringLiteral("1,000"));
    QCOMPARE(form.EditDepTax->text(), QStringLiteral("100"));
    QCOMPARE(form.EditDepTotal->text(), QStringLiteral("1,100"));
    QCOMPARE(form.EditBalance->text(), QStringLiteral("1,100"));
    QCOMPARE(form.EditAfterBalance->text(), QStringLiteral("0"));
    // The proposal pays the whole rest, 1,100 - 1,100 = 0, so closing is ticked and no next
    // payment date is asked for.
    QVERIFY(form.ChkClosing->isChecked());
    QVERIFY(form.ChkClosing->isVisible());
    QVERIFY(!form.EditNextPayDate->isVisible());
    // A repair charge files its payments under its own prefix.
    QCOMPARE(form.BCType, QStringLiteral("AS_"));
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    QCOMPARE(Count(QStringLiteral("DEPOSIT WHERE ACCIINDEX = 1 AND DEPOSIT = 1000 AND TAX = 100 AND WRITER = 'tester'")), 1);
    // CLOSING was seeded as 1 and turns 0 once nothing is open. The other tests read the column
    // the same way.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT WHERE IINDEX = 1"))), 0);
}

void TstDeposit::partialPaymentByTypedTotal()
{
    TFormDeposit form;
    QVERIFY(form.LoadNew(1, QStringLiteral("SL_"), QString(), QString()));
    form.show();
    // The field already holds the proposed 1,100; with it selected, the first key replaces it
    // instead of adding to it.
    form.EditDepTotal->selectAll();
    QTest::keyClicks(form.EditDepTotal, QStringLiteral("550"));
    // 550 × 0.1 / 1.1 = 50 is tax and 500 is left as supply. Both fields follow the typed total
    // without leaving it.
    QCOMPARE(form.EditDeposit->text(), QStringLiteral("500"));
    QCOMPARE(form.EditDepTax->text(), QStringLiteral("50"));
    QCOMPARE(form.EditAfterBalance->text(), QStringLiteral("550"));
    // With 550 of 1,100 still open there is nothing to close, so the box gives way to the next
    // payment date.
    QVERIFY(!form.ChkClosing->isVisible());
    QVERIFY(form.EditNextPayDate->isVisible());
    form.EditNextPayDate->setDate(QDate(2024, 6, 30));
    QTest::mouseClick(form.BtnSaveClose, Qt::LeftButton);
    QCOMPARE(form.result(), 1);
    QCOMPARE(Count(QStringLiteral("DEPOSIT WHERE DEPOSIT = 500 AND TAX = 50")), 1);
    // A part payment leaves the charge open and stores the date on the charge, not on the payment.
    QCOMPARE(Count(QStringLiteral("ACCOUNT WHERE IINDEX = 1 AND CLOSING = 1 AND NEXTPAYDATE = '2024-06-30'")), 1);

    // The rest later, in a second dialog: the proposal is what is still open.
    TFormDeposit rest;
    QVERIFY(rest.LoadNew(1, QStringLiteral("SL_"), QString(), QString()));
    // 1,100 less the 550 stored by the first dialog. The supply of this rest is 500 again.
    QCOMPARE(rest.EditPayTotal->text(), QStringLiteral("550"));
    QCOMPARE(rest.EditDepTotal->text(), QStringLiteral("550"));
    QCOMPARE(rest.DepositAmount().ToSql(), M("500").ToSql());
    QVERIFY(rest.SaveData());
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), 2);
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT WHERE IINDEX = 1"))), 0);
}

void TstDeposit::secondSaveUpdatesTheSameRow()
{
    // A journal line filed under this payment's key, and one of another payment.
    const auto journal = [this](int index, const QString& key) {
        QVERIFY(Db().Exec(QStringLiteral("INSERT INTO ACCSTATEMENT (IINDEX, SUBINDEX, CODE, INPUTTYPE, STANDARDCODE, "
                                         "CONTRACODE, DEBIT, CREDIT, BASETYPE, AJCODE) VALUES (:I, 1, 'J', 0, 'S', 'C', "
                                         "0, 0, :B, 0)"),
                          {{QStringLiteral(":I"), index}, {QStringLiteral(":B"), key}}));
    };
    TFormDeposit form;
    QVERIFY(form.LoadNew(1, QStringLiteral("SL_"), QString(), QString()));
    QVERIFY(form.SaveData());
    // The first save has to leave the new row's key in the form; that is how the second save knows
    // to update instead of insert.
    const int key = form.depiIndex;
    QVERIFY(key > 0);
    journal(1, TDepositData::PaymentKey(QStringLiteral("AS_"), QStringLiteral("M0012"), key));
    // Same prefix and source code with another number behind the point, so a match on the start of
    // the key alone would wrongly take this line too.
    journal(2, QStringLiteral("AS_M0012.999"));
    form.SetDepositTotal(M("770"));
    QVERIFY(form.SaveData());
    QCOMPARE(form.depiIndex, key);
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), 1);
    QCOMPARE(Money(QStringLiteral("SELECT DEPOSIT + TAX FROM DEPOSIT")).ToSql(), M("770").ToSql());
    // Saving again removes the line under this payment's key. Which of the two is left is checked
    // next.
    QCOMPARE(Count(QStringLiteral("ACCSTATEMENT")), 1);
    // trimmed() takes off the blanks that a fixed-width column would add.
    QCOMPARE(TDatabase::Text(Value(QStringLiteral("SELECT BASETYPE FROM ACCSTATEMENT"))).trimmed(),
             QStringLiteral("AS_M0012.999"));
    // The first save paid all 1,100 and closed the charge. Now 330 is open again, so the second
    // save has to reopen it.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT WHERE IINDEX = 1"))), 1);
}

void TstDeposit::editStoredPayment()
{
    // Payment 5 is the one edited and 6 stands beside it: 300 + 600 of 1,100 leaves 200 open.
    QVERIFY(Db().Exec(QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, DEPTYPE, SRCTYPE, "
                                     "SUMUP) VALUES (5, 1, '2024-05-03', 300, 0, 'Cash', 'Sales', 'first')")));
    QVERIFY(Db().Exec(QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX) "
                                     "VALUES (6, 1, '2024-05-04', 600, 0)")));
    TFormDeposit form;
    QVERIFY(form.LoadEdit(QStringLiteral("SL_"), 1, 5));
    form.show();
    // The balance counts the stored 300 of the edited payment as paid; without it 500 would be
    // open.
    QCOMPARE(form.EditBalance->text(), QStringLiteral("200"));
    QCOMPARE(form.EditDepTotal->text(), QStringLiteral("300"));
    QCOMPARE(form.EditAccount->text(), QStringLiteral("Cash"));
    QCOMPARE(form.EditSumup->text(), QStringLiteral("first"));
    QCOMPARE(form.EditDepDate->date(), QDate(2024, 5, 3));
    form.EditDepTotal->selectAll();
    QTest::keyClicks(form.EditDepTotal, QStringLiteral("500"));
    // The old 300 must be replaced, not added to: 1,100 - 600 - 500 = 0.
    QCOMPARE(form.EditAfterBalance->text(), QStringLiteral("0"));
    QVERIFY(form.ChkClosing->isChecked());
    QVERIFY(form.SaveData());
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), 2);
    QCOMPARE(Money(QStringLiteral("SELECT DEPOSIT + TAX FROM DEPOSIT WHERE IINDEX = 5")).ToSql(), M("500").ToSql());
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT WHERE IINDEX = 1"))), 0);
}

void TstDeposit::twoWorkstationsTakeAKey()
{
    // The other workstation: a second connection to the same database.
    TDatabase other(QStringLiteral("otherWorkstation"));
    // The same database and login under another connection name, which gives it transactions of
    // its own.
    other.SetParams(Db().Host(), Db().DatabaseName(), Db().User(), Db().Password());
    QString e;
    QVERIFY2(other.Connect(&e), qPrintable(e));
    QVERIFY(Db().StartTransaction(&e));
    // This workstation's save has begun; the other one stores payment 1 meanwhile.
    QVERIFY(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOSIT")).isValid());
    QVERIFY2(other.StartTransaction(&e), qPrintable(e));
    QVERIFY2(other.Exec(QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, SUMUP) "
                                       "VALUES (1, 1, 100, 0, 'other workstation')"),
                        {}, &e),
             qPrintable(e));
    // Committed before the form saves, so key 1 is taken for good and the form cannot get it by
    // waiting.
    QVERIFY2(other.Commit(&e), qPrintable(e));
    TFormDeposit form;
    QVERIFY(form.LoadNew(1, QStringLiteral("SL_"), QString(), QString()));
    QVERIFY2(form.SaveData(&e), qPrintable(e));
    // The form's save ran inside the transaction opened above, so its row is final only with this
    // commit.
    QVERIFY(Db().Commit(&e));
    other.Disconnect();
    // Key 1 belongs to the other workstation. The form has to move on to 2 and leave that row as
    // it was.
    QCOMPARE(form.depiIndex, 2);
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), 2);
    QCOMPARE(Count(QStringLiteral("DEPOSIT WHERE IINDEX = 1 AND SUMUP = 'other workstation'")), 1);
}

void TstDeposit::insideACallersSave()
{
    // The caller's save is open; the dialog's save is a part of it.
    QString e;
    {
        // Left without a commit, this object rolls back at the end of its block. The checks behind
        // the block rely on that.
        TDatabase::TTransaction callerSave(Db());
        QVERIFY(callerSave.Started());
        QVERIFY(Db().Exec(QStringLiteral("UPDATE ACCOUNT SET REMARK = 'caller' WHERE IINDEX = 1")));
        // Must be set up before Deposit(), which does not return until the dialog is closed; the
        // function added here runs while it is open.
        TModalAnswerer answer(QStringLiteral("FormDeposit"));
        answer.Add([](QWidget* w) {
            auto* f = static_cast<TFormDeposit*>(w);
            QTest::mouseClick(f->BtnSaveClose, Qt::LeftButton);
        });
        TDepositDialogWindow dialog(nullptr);
        QCOMPARE(dialog.Deposit(1, QStringLiteral("SL_"), QString(), QString(), &e), IDepositDialog::TResult::Saved);
        QVERIFY(Db().InTransaction());
        // The dialog has ended its own level and left the caller's open, neither committed nor
        // rolled back.
        QCOMPARE(Db().TransactionDepth(), 1);
        // The caller fails afterwards: nothing of either stays.
    }
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), 0);
    // The dialog's save had closed the charge; the caller's rollback takes that back together with
    // the payment.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT WHERE IINDEX = 1"))), 1);

    // A database error in the dialog ends it and hands the error to the caller.
    {
        TDatabase::TTransaction callerSave(Db());
        TModalAnswerer answer(QStringLiteral("FormDeposit"));
        answer.Add([](QWidget* w) {
            auto* f = static_cast<TFormDeposit*>(w);
            // A line edit cuts text at its maximum length, so the limit is raised first to let all
            // 400 characters reach the database.
            f->EditSumup->setMaxLength(1000);
            f->EditSumup->setText(QString(400, QLatin1Char('s')));   // longer than its column
            QTest::mouseClick(f->BtnSave, Qt::LeftButton);
        });
        TDepositDialogWindow dialog(nullptr);
        // Cleared so that only text written by this call can satisfy the isEmpty() check below.
        e.clear();
        QCOMPARE(dialog.Deposit(1, QStringLiteral("SL_"), QString(), QString(), &e), IDepositDialog::TResult::Failed);
        QVERIFY(!e.isEmpty());
        QCOMPARE(Db().TransactionDepth(), 1);
        QVERIFY(m_messages->texts.isEmpty());   // the caller reports it
    }
    // Closed without saving: nothing written.
    {
        TDatabase::TTransaction callerSave(Db());
        TModalAnswerer answer(QStringLiteral("FormDeposit"));
        answer.Add([](QWidget* w) { QTest::mouseClick(static_cast<TFormDeposit*>(w)->BtnClose, Qt::LeftButton); });
        TDepositDialogWindow dialog(nullptr);
        QCOMPARE(dialog.Deposit(1, QStringLiteral("SL_"), QString(), QString(), &e), IDepositDialog::TResult::Closed);
        // The commit goes through, so the count of 0 below comes from the dialog writing nothing
        // and not from a rollback.
        QVERIFY(callerSave.Commit(&e));
    }
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), 0);
}

void TstDeposit::maskedAmountsAreNotSavedAsZero()
{
    My->curAuthorize[1] = 0;   // no right to see amounts
    TFormDeposit form;
    QVERIFY(form.LoadNew(1, QStringLiteral("SL_"), QString(), QString()));
    form.show();
    // The fields hold only a star, so the save has to take its amounts from the form's own values
    // and not from the texts.
    QCOMPARE(form.EditDepTotal->text(), QStringLiteral("*"));
    QCOMPARE(form.EditBalance->text(), QStringLiteral("*"));
    // Closing is still worked out from the real balance of 0, hidden or not.
    QVERIFY(form.ChkClosing->isChecked());
    QVERIFY(form.SaveData());
    QCOMPARE(Count(QStringLiteral("DEPOSIT WHERE DEPOSIT = 1000 AND TAX = 100")), 1);
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT WHERE IINDEX = 1"))), 0);
}

// No TModalAnswerer is set up here, so each call has to return by itself before any dialog opens.
void TstDeposit::nothingToShow()
{
    TFormDeposit form;
    QCOMPARE(form.Deposit(99, QStringLiteral("SL_"), QString(), QString()), IDepositDialog::TResult::NotShown);
    QCOMPARE(form.Deposit(2, QStringLiteral("SL_"), QString(), QString()), IDepositDialog::TResult::NotShown);
    QCOMPARE(form.DepositEdit(QStringLiteral("SL_"), -1, 5), IDepositDialog::TResult::NotShown);
    QCOMPARE(form.DepositEdit(QStringLiteral("SL_"), 1, -1), IDepositDialog::TResult::NotShown);
    // Charge 1 exists but payment 77 does not, so a valid charge alone is not enough to edit.
    QCOMPARE(form.DepositEdit(QStringLiteral("SL_"), 1, 77), IDepositDialog::TResult::NotShown);
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), 0);
}

// The class with Q_OBJECT is defined in this source, so its moc output has to be included at the
// end.
QTEST_MAIN(TstDeposit)
#include "tst_deposit.moc"
