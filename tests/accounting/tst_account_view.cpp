// The collections view: per customer and kind over a period, the charges of
// one row with the carried-over balance, the list by charge and by payment,
// the customer box and the batch closing.
#include "accounting/AccountData.h"
#include "accounting/AccountKinds.h"
#include "accounting/UnitAccount.h"
#include "platform/StringGrid.h"
#include "AccountFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

// Checks the collections view against a small database that is seeded anew before each test, so
// every expected figure can be worked out from the amounts in Seed(). Most tests call TAccountData
// directly with a filter built by December() and compare rows, sums or closing flags. The last one
// goes through TFormAccount with clicks and hooks in place of dialogs. Its steps build on each
// other: selection, dates and edits made early decide what later grids show.
class TstAccountView : public QObject
{
    Q_OBJECT
    TAccountFixture m_fx;

    // C1 Alpha (North): receipt W1 330, installation I1 1,100 (paid 600 cash
    // + 500 bank), repair M1 550 (paid 100 bank), repair M0 of November 220
    // open (carried over); C2 Beta (South): repair M2 USD 10 + 1 at 1,200
    // (paid USD 5 + 0.5 in cash), installation I2 of amount 0.
    void Seed()
    {
        QVERIFY(m_fx.Customer("C1", "Alpha", "North"));
        QVERIFY(m_fx.Customer("C2", "Beta", "South"));
        // The rate row says 1,200 won for one dollar, the same rate that charge 5 is given below.
        QVERIFY(m_fx.Db().Exec("INSERT INTO EXCHANGERATE (IINDEX, CURRENCYNAME1, EXCHANGEAMOUNT1, CURRENCYNAME2, "
                               "EXCHANGEAMOUNT2) VALUES (1, 'KRW', 1200, 'USD', 1)"));
        QVERIFY(m_fx.Charge(1, "C1", 101, "W1", "300", "30", QDate(2026, 12, 5)) == 1);
        QVERIFY(m_fx.Charge(2, "C1", 102, "I1", "1000", "100", QDate(2026, 12, 6)) == 2);
        QVERIFY(m_fx.Charge(3, "C1", 103, "M1", "500", "50", QDate(2026, 12, 7)) == 3);
        QVERIFY(m_fx.Charge(4, "C1", 103, "M0", "200", "20", QDate(2026, 11, 20)) == 4);
        QVERIFY(m_fx.Charge(5, "C2", 103, "M2", "10", "1", QDate(2026, 12, 8), 1, "USD", 1200) == 5);
        QVERIFY(m_fx.Charge(6, "C2", 102, "I2", "0", "0", QDate(2026, 12, 8)) == 6);
        // The two payments of I1 are 600 and 500 split 10:1 into supply and tax. The rounded parts
        // still add up to exactly 1000.0000 and 100.0000, so batch closing can find the charge
        // paid in full.
        QVERIFY(m_fx.Payment(1, 2, "545.4545", "54.5455", QDate(2026, 12, 10), "Cash"));
        QVERIFY(m_fx.Payment(2, 2, "454.5455", "45.4545", QDate(2026, 12, 11), "Bank"));
        QVERIFY(m_fx.Payment(3, 3, "90.9091", "9.0909", QDate(2026, 12, 12), "Bank"));
        QVERIFY(m_fx.Payment(4, 5, "5", "0.5", QDate(2026, 12, 13), "Cash", "USD"));
        QVERIFY(m_fx.Payment(5, 4, "100", "10", QDate(2026, 12, 14), "Cash"));   // a November charge paid in December
    }
    // Status 2 takes all charges and 0 the open ones. The period switch keeps its default here;
    // byCustomer() sets it itself. Tests change the returned copy, so one test's filter never
    // affects another.
    static TAccountFilter December(int status = 2)
    {
        TAccountFilter f;
        f.receipt = f.installation = f.maintenance = true;
        f.startDay = QDate(2026, 12, 1);
        f.endDay = QDate(2026, 12, 31);
        f.status = status;
        return f;
    }
    // Turns each row into one text such as "C1/103 550.00 paid 100.00", with tax included on both
    // sides. Rows stay in loaded order, so a comparison checks the sorting as well as the amounts.
    static QStringList Rows(const TByCustomer& b)
    {
        QStringList out;
        for (const TCustomerRow& r : b.rows)
            out << QStringLiteral("%1/%2 %3 paid %4").arg(r.customerCode).arg(r.psType).arg(r.SubTotal().ToText(2), r.PaidTotal().ToText(2));
        return out;
    }

private slots:
    // Qt Test calls this before each test function and each data row. If a check fails here or in
    // Seed(), the test itself is not run.
    void init()
    {
        QVERIFY2(m_fx.Start(), qPrintable(m_fx.env->Error()));
        Seed();
    }
    void cleanup()
    {
        // Closing the window only hides it, so it has to be deleted here, while the fixture is
        // still running. Deleting a null pointer does nothing, which covers the tests that open no
        // window.
        delete FormAccount;
        // The hook is global and its lambda uses this test object. Clearing it here also covers a
        // test that returned early on a failed comparison.
        TAccountHooks::PaymentDialogHook = nullptr;
        m_fx.Stop();
    }

    void customerCodes_data();
    void customerCodes();
    void byCustomer_data();
    void byCustomer();
    void breakdownByPaymentType();
    void detailCarriesOver();
    void listByChargeAndByPayment();
    void batchClosing();
    void periods();
    void driveTheWindow();
};

// "codes" is what the parser must extract and "shown" the customers then listed. An empty "codes"
// means the text is no quoted list and is searched for inside names and codes instead, as "lph" is
// found in Alpha.
void TstAccountView::customerCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("picked codes") << "'C1','C2'" << QStringList{"C1", "C2"} << QStringList{"C1", "C2"};
    QTest::newRow("spaces around") << " 'C2' , " << QStringList{"C2"} << QStringList{"C2"};
    QTest::newRow("a name part") << "lph" << QStringList() << QStringList{"C1"};
    QTest::newRow("a code part") << "2" << QStringList() << QStringList{"C2"};
    // A doubled quote stands for one quote inside the code. No customer has the code O'Neil, so
    // the list stays empty rather than falling back to a search by part.
    QTest::newRow("a quote doubled in a code") << "'O''Neil'" << QStringList{"O'Neil"} << QStringList();
    // The whole text, quotes included, is expected back as one single code. No customer has it, so
    // nothing is listed.
    QTest::newRow("text that tries to be SQL stays a code") << "'C1') OR ('1'='1" << QStringList{"'C1') OR ('1'='1"}
                                                            << QStringList();
}

void TstAccountView::customerCodes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, shown);
    QCOMPARE(TAccountData::ParseCustomerCodes(text), codes);
    TAccountFilter f = December();
    f.customer = text;
    TByCustomer b;
    QString error;
    QVERIFY2(TAccountData::LoadByCustomer(m_fx.Db(), f, 0, &b, &error), qPrintable(error));
    QStringList got;
    for (const TCustomerRow& r : b.rows) got << r.customerCode;
    // A customer has one row per kind, C1 three of them, so the codes are reduced to one each
    // before the comparison.
    got.removeDuplicates();
    QCOMPARE(got, shown);
}

// The balance is the sum over the rows in won: 330 + 0 + 450 + 6,600 = 7,380 for December. The
// dollar charge enters as 11 x 1,200 = 13,200.
void TstAccountView::byCustomer_data()
{
    QTest::addColumn<bool>("period");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("receipts");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("balance");
    QTest::newRow("December, all")
        << true << 2 << true
        << QStringList{"C1/101 330.00 paid 0.00", "C1/102 1100.00 paid 1100.00", "C1/103 550.00 paid 100.00",
                       "C2/103 13200.00 paid 6600.00"}
        << "7380.0000";
    // I1 is listed as open although it is paid in full: status goes by the closing flag, which the
    // payments in Seed() do not clear, and not by the balance.
    QTest::newRow("December, open")
        << true << 0 << true
        << QStringList{"C1/101 330.00 paid 0.00", "C1/102 1100.00 paid 1100.00", "C1/103 550.00 paid 100.00",
                       "C2/103 13200.00 paid 6600.00"}
        << "7380.0000";
    // Without the period M0 joins M1: 550 + 220 = 770 charged and 100 + 110 = 210 paid. The
    // balance is 0 + 560 + 6,600 = 7,160, as the receipt's 330 is left out.
    QTest::newRow("no period: the November charge too, receipts left out")
        << false << 2 << false
        << QStringList{"C1/102 1100.00 paid 1100.00", "C1/103 770.00 paid 210.00", "C2/103 13200.00 paid 6600.00"}
        << "7160.0000";
}

void TstAccountView::byCustomer()
{
    QFETCH(bool, period);
    QFETCH(int, status);
    QFETCH(bool, receipts);
    QFETCH(QStringList, rows);
    QFETCH(QString, balance);
    TAccountFilter f = December(status);
    f.usePeriod = period;
    f.receipt = receipts;
    TByCustomer b;
    QString error;
    QVERIFY2(TAccountData::LoadByCustomer(m_fx.Db(), f, 0, &b, &error), qPrintable(error));
    QCOMPARE(Rows(b), rows);   // the amount-0 installation is never listed
    QCOMPARE(b.totals.Balance().ToSql(), balance);
}

// The argument 1 asks for paid sums per payment type. Each row's breakdown runs parallel to
// breakdownValues, whose order the test does not assume: it compares a sorted copy and looks the
// columns up by name. The sums hold the supply part only, so the 600 in cash for I1 appears as
// 545.4545.
void TstAccountView::breakdownByPaymentType()
{
    TByCustomer b;
    QString error;
    QVERIFY2(TAccountData::LoadByCustomer(m_fx.Db(), December(), 1, &b, &error), qPrintable(error));
    QStringList values = b.breakdownValues;
    values.sort();
    QCOMPARE(values, (QStringList{"Bank", "Cash"}));
    // indexOf would give -1 for a missing name, but the comparison above has already ended the
    // test in that case, so the index can be used on the vectors.
    const int cash = int(b.breakdownValues.indexOf("Cash"));
    const int bank = int(b.breakdownValues.indexOf("Bank"));
    for (const TCustomerRow& r : b.rows) {
        if (r.customerCode == "C2") QCOMPARE(r.breakdown[size_t(cash)], Won("6000"));   // USD 5 at 1,200, like the paid column
        if (r.customerCode == "C1" && r.psType == 102) {
            QCOMPARE(r.breakdown[size_t(cash)], Won("545.4545"));
            QCOMPARE(r.breakdown[size_t(bank)], Won("454.5455"));
        }
        // A row without payments still has an entry for the column, holding zero.
        if (r.customerCode == "C1" && r.psType == 101) QCOMPARE(r.breakdown[size_t(cash)], TMoney());
    }
    // Cash 545.4545 + 6,000 and bank 454.5455 + 90.9091 make 7,090.9091, which must equal the
    // total paid without tax.
    QCOMPARE(b.totals.breakdown[size_t(cash)] + b.totals.breakdown[size_t(bank)], b.totals.paid);
}

// An open charge from before the period is not a detail row but goes into the carried sums. M0
// brings 220 less the 110 paid on 14 December: a payment counts with its charge, even when it is
// dated inside the period.
void TstAccountView::detailCarriesOver()
{
    TDetailResult d;
    QString error;
    QVERIFY2(TAccountData::LoadDetail(m_fx.Db(), December(0), 103, "C1", &d, &error), qPrintable(error));
    QVERIFY(d.hasCarried);
    QCOMPARE(d.carried.TotalPrice(), Won("220"));
    QCOMPARE(d.carried.Balance(), Won("110"));
    QCOMPARE(int(d.rows.size()), 1);
    QCOMPARE(d.rows[0].sourceCode, QStringLiteral("M1"));
    // The dollar charge shows its own amounts; the sums convert it.
    QVERIFY(TAccountData::LoadDetail(m_fx.Db(), December(0), 103, "C2", &d, &error));
    QCOMPARE(d.rows[0].Balance(), Won("5.5"));
    // The same result object was filled for C1 before, so this also shows that loading resets the
    // carried sums: 5.5 x 1,200 is 6,600, while a leftover 110 would make it 6,710.
    TAccountSums s = d.carried;
    s.Add(d.rows[0]);
    QCOMPARE(s.Balance(), Won("6600"));
}

// The list by charge picks rows by the charge's date, the list by payment by the payment's date.
// That is why M0 is missing from the first while its payment appears in the second.
void TstAccountView::listByChargeAndByPayment()
{
    std::vector<TListCharge> charges;
    std::vector<TListPayment> payments;
    QString error;
    TAccountFilter f = December();
    QVERIFY2(TAccountData::LoadChargeList(m_fx.Db(), f, &charges, &error), qPrintable(error));
    QCOMPARE(int(charges.size()), 4);   // W1, I1, M1, M2: one row each, whatever their payments
    QCOMPARE(charges[1].PaidTotal(), Won("1100"));
    QVERIFY2(TAccountData::LoadPaymentList(m_fx.Db(), f, &payments, &error), qPrintable(error));
    QCOMPARE(int(payments.size()), 5);   // the payment of the November charge falls in December
    // Both rows are payments of I1 and each repeats the full price of the charge. Adding up this
    // column would count 1,000 twice.
    QCOMPARE(payments[0].price, Won("1000"));
    QCOMPARE(payments[1].price, Won("1000"));
    TListPayment p;
    bool found = false;
    QVERIFY(TAccountData::ReadPayment(m_fx.Db(), 4, &p, &found, &error));
    QVERIFY(found);
    // A single payment is read in its own currency: 5 + 0.5 dollars, not converted to won.
    QCOMPARE(p.deposit + p.paymentTax, Won("5.5"));
}

void TstAccountView::batchClosing()
{
    // 110 is owed and 109.99 paid. The charge must stay open, so closing allows no tolerance, not
    // even for a hundredth.
    QVERIFY(m_fx.Charge(7, "C2", 101, "W7", "100", "10") == 7);
    QVERIFY(m_fx.Payment(6, 7, "100", "9.99"));       // 0.01 short
    QVERIFY(m_fx.Charge(8, "C2", 101, "W8", "0", "0") == 8);   // nothing owed, nothing paid
    int closed = 0;
    QString error;
    QVERIFY2(TAccountData::BatchClosing(m_fx.Db(), &closed, &error), qPrintable(error));
    QCOMPARE(m_fx.Closing(2), 0);   // paid exactly
    QCOMPARE(m_fx.Closing(3), 1);
    QCOMPARE(m_fx.Closing(7), 1);
    QCOMPARE(m_fx.Closing(8), 0);
    QCOMPARE(m_fx.Closing(6), 0);
    // The count covers charges 2, 6 and 8. Charge 6 is the installation of amount 0, which the
    // view does not list but closing still settles.
    QCOMPARE(closed, 3);
}

// The first argument picks the length: 0 a day, 1 a week from Monday to Sunday, 2 a month, 3 a
// year. MovePeriod steps from the given day by that many periods and returns the whole period
// reached, so one year back from 1 March 2026 gives all of 2025.
void TstAccountView::periods()
{
    QDate s, e;
    TAccountData::PeriodOf(1, QDate(2026, 12, 24), &s, &e);   // a Thursday
    QCOMPARE(s, QDate(2026, 12, 21));
    QCOMPARE(e, QDate(2026, 12, 27));
    TAccountData::MovePeriod(2, QDate(2026, 12, 1), 1, &s, &e);
    QCOMPARE(s, QDate(2027, 1, 1));
    QCOMPARE(e, QDate(2027, 1, 31));
    TAccountData::MovePeriod(3, QDate(2026, 3, 1), -1, &s, &e);
    QCOMPARE(s, QDate(2025, 1, 1));
    QCOMPARE(e, QDate(2025, 12, 31));
    // One day before 1 March is 28 February, as 2026 is no leap year.
    TAccountData::MovePeriod(0, QDate(2026, 3, 1), -1, &s, &e);
    QCOMPARE(s, QDate(2026, 2, 28));
}

void TstAccountView::driveTheWindow()
{
    // The recorder must exist before the first message can appear, since the refused opening below
    // is checked by the number of texts it has collected.
    TMessageRecorder messages;
    My->curAuthorize[24] = 1;   // no write right on payments: the view does not open
    QVERIFY(!TFormAccount::ShowAccount());
    QVERIFY(!FormAccount);
    QCOMPARE(messages.texts.size(), 1);
    // 15 is 1 + 2 + 4 + 8, all four right bits, so the same call now opens the window.
    My->curAuthorize[24] = 15;
    TFormAccount* form = TFormAccount::ShowAccount();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    form->ChkPurchase->setChecked(true);
    form->EditStartDate->setDate(QDate(2026, 12, 1));
    form->EditEndDate->setDate(QDate(2026, 12, 31));
    form->ChkFilterPeriod->setChecked(true);
    form->EditStatus->setCurrentIndex(0);
    QTest::mouseClick(form->BtnRefresh, Qt::LeftButton);
    TStringGrid* grid = form->GridAccByComp;
    // Row 0 is the title, so data rows run from 1 to 4 and the totals are row 5. The totals belong
    // to no kind, hence GetPSType(5) gives -1.
    QCOMPARE(grid->RowCount(), 6);   // four rows and the totals
    QCOMPARE(TAccountGrid::Cell(grid, form->GridMainFields, 3, "CUSTOMERCODE"), QStringLiteral("C1"));
    QCOMPARE(form->GetPSType(3), 103);
    QCOMPARE(form->GetPSType(5), -1);
    QCOMPARE(form->EditBalance->text(), QStringLiteral("7,380.0000"));

    // The repairs of Alpha: the November charge carried over, then M1, then the totals dated by the period's end.
    grid->SetCurrent(1, 3);
    // Selecting a row in the main grid is enough to load its detail; no refresh is clicked. Four
    // rows are the title, the carried sum dated by the period's start, M1 and the totals, 110 +
    // 450 = 560.
    TStringGrid* detail = form->GridDetail;
    QCOMPARE(detail->RowCount(), 4);
    QCOMPARE(TAccountGrid::Cell(detail, form->GridDetailFields, 1, "ACCDATE"), QStringLiteral("2026-12-01"));
    QCOMPARE(TAccountGrid::Cell(detail, form->GridDetailFields, 1, "BALANCE"), QStringLiteral("110.0000"));
    QCOMPARE(TAccountGrid::Cell(detail, form->GridDetailFields, 2, "SOURCECODE"), QStringLiteral("M1"));
    QCOMPARE(TAccountGrid::Cell(detail, form->GridDetailFields, 3, "ACCDATE"), QStringLiteral("2026-12-31"));
    QCOMPARE(TAccountGrid::Cell(detail, form->GridDetailFields, 3, "BALANCE"), QStringLiteral("560.0000"));
    // Printing the detail hands its repairs to Report Print as repair invoices.
    {
        int printed = 0;
        QStringList printedCodes;
        const auto keep = TAccountHooks::ReportPrintHook;
        TAccountHooks::ReportPrintHook = [&](int type, const QStringList& codes, QWidget*) {
            printed = type;
            printedCodes = codes;
        };
        QTest::mouseClick(form->BtnReportPrint, Qt::LeftButton);
        // The lambda refers to variables of this block, so the former hook is put back before the
        // block ends. It is done ahead of the comparisons because a failing one returns at once.
        TAccountHooks::ReportPrintHook = keep;
        QCOMPARE(printed, 33);
        QVERIFY(printedCodes.contains(QStringLiteral("M1")));
    }
    // In day mode the totals are dated by the day itself.
    form->BtnDayClick(0);
    form->EditStartDate->setDate(QDate(2026, 12, 7));
    QTest::mouseClick(form->BtnRefresh, Qt::LeftButton);
    grid->SetCurrent(1, 1);
    QCOMPARE(TAccountGrid::Cell(detail, form->GridDetailFields, detail->RowCount() - 1, "ACCDATE"),
             QStringLiteral("2026-12-07"));
    // Back to month mode with the December dates, since the lists below expect the whole month and
    // not the single day set above.
    form->BtnDayClick(2);
    form->EditStartDate->setDate(QDate(2026, 12, 1));
    form->EditEndDate->setDate(QDate(2026, 12, 31));

    // The list by charge: the installation I1 with its customer, due date and paid sums.
    form->PageControl->setCurrentWidget(form->TabSheetList);
    // The list grid is read through the field layout of the main grid, so fields are found by name
    // and not by column number.
    const auto listCell = [&](int row, const char* field) {
        return TAccountGrid::Cell(form->GridAccList, form->GridMainFields, row, field);
    };
    QCOMPARE(listCell(2, "SOURCECODE"), QStringLiteral("I1"));
    QCOMPARE(listCell(2, "CUSTOMER"), QStringLiteral("Alpha"));
    QCOMPARE(listCell(2, "PSTYPECODE"), QStringLiteral("102"));
    QCOMPARE(listCell(2, "NEXTPAYDATE"), QStringLiteral("2026-12-06"));
    QCOMPARE(listCell(2, "PAYMENTTOTAL"), QStringLiteral("1,100.0000"));
    QCOMPARE(listCell(2, "BALANCE"), QStringLiteral("0.0000"));

    // The list by payment: an edit through the payment dialog changes the row and the totals at once.
    QTest::mouseClick(form->BtnByDepositDay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(form->GridAccList->Tag(), 2);
    QCOMPARE(form->GridAccList->RowCount(), 7);   // five payments and the totals
    // The first payment of I1 beside its charge's price and tax.
    QCOMPARE(listCell(1, "PRICE"), QStringLiteral("1,000.0000"));
    QCOMPARE(listCell(1, "TAX"), QStringLiteral("100.0000"));
    QCOMPARE(listCell(1, "DEPOSIT"), QStringLiteral("545.4545"));
    QCOMPARE(listCell(1, "PAYMENTTOTAL"), QStringLiteral("600.0000"));
    // The price total is left blank in this mode because the rows repeat their charge's price, for
    // I1 twice.
    QCOMPARE(form->EditPrice->text(), QString());
    form->GridAccList->SetCurrent(1, 1);
    const int payment = TAccountGrid::CellInt(form->GridAccList, form->GridMainFields, 1, "IINDEX");
    // Stands in for the payment dialog: it changes the stored payment directly and returns 1,
    // which makes the form reload. It returns 2, the result for no change, if the form passed no
    // charge key or no prefix.
    TAccountHooks::PaymentDialogHook = [&](int acc, int dep, const QString& bc, QWidget*) {
        m_fx.Db().Exec("UPDATE DEPOSIT SET DEPOSIT = DEPOSIT + 100 WHERE IINDEX = :I", {{":I", dep}});
        return acc > 0 && !bc.isEmpty() ? 1 : 2;
    };
    const TMoney before = form->ListPayments().front().deposit;
    QTest::mouseClick(form->BtnEdit, Qt::LeftButton);
    QCOMPARE(form->ListPayments().front().index, payment);
    QCOMPARE(form->ListPayments().front().deposit, before + Won("100"));
    // The expected total is summed from the reloaded rows, each converted to won first, because
    // the list holds a dollar payment. Tax is not part of it.
    TMoney paid;
    for (const TListPayment& p : form->ListPayments()) paid += TAccountKinds::ToDefault(p.deposit, p.currency);
    QCOMPARE(form->EditPayment->text(), My->MyCurrToStr(paid, 10));

    // Batch closing after the question settles the exactly paid charges.
    QVERIFY(m_fx.Db().Exec("UPDATE DEPOSIT SET DEPOSIT = DEPOSIT - 100 WHERE IINDEX = :I", {{":I", payment}}));
    // The answer has to be set before the click, as the question comes up during it. The 100 added
    // by the hook was taken back first; with it I1 would have 1,200 paid against 1,100 and not be
    // paid exactly.
    messages.Answer(QMessageBox::Yes);
    QTest::mouseClick(form->BtnApplyClosing, Qt::LeftButton);
    QCOMPARE(m_fx.Closing(2), 0);

    // Closing hides the window; the command shows the same one again.
    form->close();
    QVERIFY(!form->isVisible());
    // The same pointer comes back, so the window and its state outlive close().
    QCOMPARE(TFormAccount::ShowAccount(), form);
    QVERIFY(form->isVisible());
}

QTEST_MAIN(TstAccountView)
#include "tst_account_view.moc"
