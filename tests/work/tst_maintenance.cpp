// Repair records: the save writes the record, its parts with their stock
// moves, the unit's and the request's status, the repair charge and the
// payment taken on the spot, all or nothing; and the window driven once.
#include "accounting/DepositData.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "support/MainSql.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"
#include "work/MaintenanceData.h"
#include "accounting/UnitDeposit.h"
#include "core/forms/UnitGetCode.h"
#include "core/Services.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"
#include "support/ModalAnswer.h"
#include "work/UnitMaintenance.h"
#include "work/WorkServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {
// A payment dialog answered by the test: what it pays, or that it fails.
class TFakeDeposit : public IDepositDialog
{
public:
    // PayAll and PayPart write a real payment through TDepositData. Cancel and Fail return before
    // the database is touched. DatabaseError takes the same amounts as PayPart but spoils the row,
    // so that the refusal comes from the database and not from the dialog.
    enum TMode { PayAll, PayPart, Cancel, DatabaseError, Fail };
    explicit TFakeDeposit(TMode mode) : m_mode(mode) {}
    TResult Deposit(int accIndex, const QString& bcType, const QString& pic, const QString& sumup,
                    QString* error) override
    {
        // Counted and recorded before the mode decides, so a cancelled or refused payment can
        // still be checked for how it was called.
        ++calls;
        seenPic = pic;
        seenSumup = sumup;
        // Read at the moment of the call: payment() uses it to prove that the dialog runs before
        // the record is committed.
        seenInTransaction = My->DBTov->InTransaction();
        // Closing the dialog is not a failure. No error text is set, and the tests expect the
        // record and its charge to be kept.
        if (m_mode == Cancel) return TResult::Closed;
        if (m_mode == Fail) {
            *error = QStringLiteral("payment refused");
            // Unlike Closed, this result makes the save give up, and payment() then expects no
            // trace of the record.
            return TResult::Failed;
        }
        // The charge is read back by its key, so the amounts paid come from the row the save has
        // just written and not from figures repeated here. A load error and a missing charge both
        // end as NotShown.
        TDepositCharge c;
        bool found = false;
        if (!TDepositData::LoadCharge(accIndex, &c, &found, error) || !found) return TResult::NotShown;
        TDepositSave s;
        s.accIndex = accIndex;
        s.bcType = TDepositData::PrefixOfKind(c.psType, bcType);
        s.sourceCode = c.sourceCode;
        s.depositDay = QDate(2024, 5, 2);
        s.nextPayDate = QDate(2024, 6, 1);
        s.currency = c.currency;
        s.writer = QStringLiteral("tester");
        // Pays what is still open. With a charge of 10,000 + 1,000 and nothing paid before, this
        // gives 10,000 and 1,000, and the charge is marked as settled.
        if (m_mode == PayAll) {
            s.deposit = c.price - c.paidDeposit;
            s.tax = c.tax - c.paidTax;
            s.closing = true;
        } else {
            // FromUnits takes scaled units, hence the multiplication. 5,000 + 500 is half of the
            // 10,000 + 1,000 that NewRecord charges, so the charge must stay open.
            s.deposit = TMoney::FromUnits(5000 * TMoney::Scale);
            s.tax = TMoney::FromUnits(500 * TMoney::Scale);
            s.closing = false;
        }
        // A payment account longer than its column: the database refuses the row.
        if (m_mode == DatabaseError) s.depType = QString(60, QLatin1Char('X'));
        int key = -1;
        // The error text is handed on through the caller's pointer. To the save, a row refused by
        // the database looks the same as a dialog that failed.
        if (!TDepositData::SaveDeposit(s, &key, error)) return TResult::Failed;
        return TResult::Saved;
    }
    // Read by the tests after the save. The counter keeps rising over several saves with the same
    // object, which is how a second, unwanted payment would be noticed.
    int calls = 0;
    bool seenInTransaction = false;
    QString seenPic, seenSumup;

private:
    TMode m_mode;
};
}

// Drives TMaintenanceData::SaveMaintenance directly through the Save helper, and then the window
// on top of it. QTest calls init and cleanup around each test and each data row, so every case
// starts from the same seeded database and no case depends on another. Results are checked with
// plain SQL, not through the classes under test.
class TstMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newRecordWithAPart();
    void completionNextDay();
    void quantityChangedAndPartRemoved();
    void endedInstallationStaysEnded_data();
    void endedInstallationStaysEnded();
    void paidRequestLeftAlone();
    void storedRecordKeepsItsRequest();
    void payment_data();
    void payment();
    void chargeClosingOnResave();
    void refusals_data();
    void refusals();
    void userRecordsARepairAndIsPaidInTwoParts();
    void handOverAndMaskedAmounts();
    void taxButtons_data();
    void taxButtons();

private:
    TDatabase& Db() { return DM->DBERP; }
    static QVariant Value(const QString& sql, const TParams& params = {}) { return TMainSql::Value(sql, params); }
    // The argument continues the statement after FROM, so it is a table name with or without a
    // WHERE. Putting the expected values in the WHERE lets a count of 1 check a whole row at once.
    int Count(const QString& sqlFromWhere, const TParams& params = {})
    {
        return TDatabase::Int(Value(QStringLiteral("SELECT COUNT(*) FROM ") + sqlFromWhere, params));
    }
    // Adds up the item's rows outside internal stock, so a test need not know how the quantity is
    // spread over them.
    double Stock(const QString& item)
    {
        return TDatabase::Float(Value(QStringLiteral("SELECT SUM(QTY) FROM STOCK WHERE ITEMCODE = :I AND ISINTERNAL = 0"),
                                      {{QStringLiteral(":I"), item}}));
    }
    // The -1 keeps a unit that is not found apart from status 0, which is a real value: the unit
    // is under repair.
    int InstallStatus(const QString& code)
    {
        return TDatabase::Int(Value(QStringLiteral("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = :C"),
                                    {{QStringLiteral(":C"), code}}), -1);
    }
    // The common starting point: a new repair of unit I1 for request 7, with two P1 and a charge
    // of 10,000 + 1,000. Tests change single fields of it. The status is left at its default,
    // which newRecordWithAPart expects to be stored as 0.
    TMaintenanceRecord NewRecord(const QString& install = QStringLiteral("I1"), int reception = 7)
    {
        TMaintenanceRecord r;
        r.editMode = 1;
        r.installCode = install;
        r.receptionNo = reception;
        r.occurDate = QDate(2024, 5, 1);
        r.occurTime = QTime(9, 30);
        // The end is filled in although the repair is not completed. The save has to leave it out
        // while the status is 0 and store it once the status is 2.
        r.endDate = QDate(2024, 5, 2);
        r.endTime = QTime(17, 0);
        r.jobType = QStringLiteral("Repair");
        r.userName = QStringLiteral("Kim");
        r.jobTitle = QStringLiteral("Paper jam");
        r.price = TMoney::FromUnits(10000 * TMoney::Scale);
        r.tax = TMoney::FromUnits(1000 * TMoney::Scale);
        r.writer = QStringLiteral("tester");
        // An iIndex of -1 marks a part that has no row yet. The save returns the real key, and the
        // Save helper puts it in here.
        r.parts.push_back({-1, QStringLiteral("P1"), QStringLiteral("EA"), 2});
        return r;
    }
    // Does what the window does around a save: runs it, then carries the new keys back into the
    // record so that the same object can be saved again as an edit. The pointers are optional, and
    // a test passes only those it wants to look at.
    bool Save(TMaintenanceRecord& r, TMaintenanceSaved* out = nullptr, IDepositDialog* deposit = nullptr,
              TMaintenanceRefusal* refusal = nullptr, QString* error = nullptr)
    {
        TMaintenanceHooks hooks;
        // Without a dialog no payment can be asked for. newRecordWithAPart checks that the save
        // then reports NotShown.
        hooks.deposit = deposit;
        TMaintenanceSaved saved;
        QString e;
        TMaintenanceRefusal why = TMaintenanceRefusal::None;
        const bool ok = TMaintenanceData::SaveMaintenance(r, hooks, &saved, &why, &e);
        if (refusal) *refusal = why;
        if (error) *error = e;
        if (ok) {
            // The window takes the saved keys only after the commit.
            r.editMode = 0;
            // Without the code and the part keys the next save would present the same record and
            // parts as new ones, and the repeated saves in these tests would prove nothing.
            r.code = saved.code;
            r.removedParts.clear();
            // Relies on partKeys having the same order and length as r.parts: key i belongs to
            // part i.
            for (size_t i = 0; i < r.parts.size(); ++i) r.parts[i].iIndex = saved.partKeys[i];
            // The save may know the request better than the caller. A stored record saved with -1
            // keeps its request 7, so the number is taken from the result.
            r.receptionNo = saved.receptionNo;
        } else if (!error && why == TMaintenanceRefusal::None) {
            // Printed only when the caller did not ask for the error and no refusal names the
            // reason. Expected failures stay quiet, while an unexpected one leaves its text in the
            // test log.
            qWarning("%s", qPrintable(e));
        }
        if (out) *out = saved;
        return ok;
    }

    // Owns the test database and settings. init replaces it for each case and cleanup drops it.
    std::unique_ptr<TTestEnv> m_env;
};

// Builds a fresh database, sets the user and the currency, fixes the clock, then seeds one
// customer, three items, five units, two requests and the opening stock. The figures expected by
// the tests are counted from here.
void TstMaintenance::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->InitVarAsLanguage(0);
    My->LoadStatusLists();
    My->DefaultUnit = QStringLiteral("EA");
    My->DefaultCurr = QStringLiteral("KRW");
    My->curUserID = QStringLiteral("tester");
    // Gives the user full rights in each cell. Tests that need a missing right lower a single cell
    // afterwards.
    My->curAuthorize.fill(15);
    // With no decimals, amounts are whole units. That is why the tax tests expect figures such as
    // 9,091 and 910 without a fraction.
    My->DecimalCurrencyPoint = 0;
    My->DecimalTaxPoint = 0;
    My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;
    // Fixes "today" at 1 May 2024, in line with the dates in NewRecord. With the real clock,
    // proposed codes and corrected dates would change from day to day.
    TMyCode::SetClock([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 0)); });
    TWorkSeed seed(Db());
    QVERIFY2(seed.Begin(), qPrintable(seed.Error()));
    QVERIFY(seed.Customer(QStringLiteral("C1"), QStringLiteral("Hanbit Office")));
    QVERIFY(seed.Item(QStringLiteral("EQ-1"), QStringLiteral("Copier"), QStringLiteral("Office")));
    QVERIFY(seed.Item(QStringLiteral("P1"), QStringLiteral("Roller"), QStringLiteral("Parts"), 0));
    QVERIFY(seed.Item(QStringLiteral("P2"), QStringLiteral("Toner"), QStringLiteral("Parts"), 0));
    // I1 starts with status 1, in use. A repair moves it to 0 and completion brings it back to 1.
    QVERIFY(seed.Install(QStringLiteral("I1"), QStringLiteral("C1"), QStringLiteral("EQ-1"), 1, QStringLiteral("SN1")));
    // The number in the name is the unit's status: IE2 has status 2, and so on to IE5.
    // endedInstallationStaysEnded relies on this.
    for (int s = 2; s <= 5; ++s)
        QVERIFY(seed.Install(QStringLiteral("IE%1").arg(s), QStringLiteral("C1"), QStringLiteral("EQ-1"), s));
    // Request 7 is open (status 0) and has no repair record yet.
    QVERIFY(seed.Recept(7, QStringLiteral("I1"), QStringLiteral("C1"), QStringLiteral("EQ-1"), QString(""), 0));
    // Request 8 is already paid (status 3) and belongs to the repair OLD. paidRequestLeftAlone
    // checks that neither value changes.
    QVERIFY(seed.Recept(8, QStringLiteral("I1"), QStringLiteral("C1"), QStringLiteral("EQ-1"), QStringLiteral("OLD"), 3));
    QVERIFY2(seed.Commit(), qPrintable(seed.Error()));
    QString e;
    // The opening stock is 10 of P1 and 5 of P2. A record with two P1 must therefore leave 8, and
    // one that is rolled back must leave 10.
    QVERIFY2(My->SetStock("0", "0", "P1", "", "EA", 10, "WH_R0", 0, "", "", "", 0, &e), qPrintable(e));
    QVERIFY2(My->SetStock("0", "0", "P2", "", "EA", 5, "WH_R0", 0, "", "", "", 0, &e), qPrintable(e));
}

void TstMaintenance::cleanup()
{
    // The clock is set on the class and not on the environment, so dropping the environment would
    // leave it fixed for whatever runs next.
    TMyCode::SetClock({});
    m_env.reset();
}

void TstMaintenance::newRecordWithAPart()
{
    // Compared as a difference, so log entries already there after the seeding do not matter.
    const int logBefore = Count(QStringLiteral("STCGLOG"));
    TMaintenanceRecord r = NewRecord();
    r.code = QStringLiteral("TYPED");   // a new record's code comes from its rule at the save
    TMaintenanceSaved saved;
    QVERIFY(Save(r, &saved));
    // The typed code must be gone, replaced by one that starts with the day, 2024-05-01.
    QVERIFY(saved.code.startsWith(QStringLiteral("20240501")));
    const TParams code = {{QStringLiteral(":C"), saved.code}};
    // ENDDATE must be NULL although NewRecord filled it in: a repair still under way has no end.
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE CODE = :C AND STATUS = 0 AND ENDDATE IS NULL AND RECEPTIONNO = 7"), code), 1);
    QCOMPARE(Count(QStringLiteral("MTUSESMODULE WHERE MTCODE = :C AND ITEMCODE = 'P1' AND QTY = 2"), code), 1);
    QCOMPARE(Stock(QStringLiteral("P1")), 8.0);
    // One entry per part line and not per piece: two P1 in one line give one move.
    QCOMPARE(Count(QStringLiteral("STCGLOG")) - logBefore, 1);
    // The move carries "AS_" and the record's code as its base, which ties the stock log to this
    // repair.
    QCOMPARE(Count(QStringLiteral("STCGLOG WHERE BASETYPE = :B"), {{QStringLiteral(":B"), "AS_" + saved.code}}), 1);
    QCOMPARE(InstallStatus(QStringLiteral("I1")), 0);
    // The save also takes over the request: it gets status 1, the new record's code, the worker
    // and the day of the occurrence.
    QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 7 AND STATUS = 1 AND MAINTENANCECODE = :C AND WORKER = 'Kim' "
                                  "AND ORDERDATE = '2024-05-01'"), code),
             1);
    // In ACCOUNT, CLOSING = 1 means still open and 0 means settled. The charge takes its customer
    // from the unit, its remark from the job title and, while the repair is under way, its date
    // from the occurrence.
    QCOMPARE(Count(QStringLiteral("ACCOUNT WHERE PSTYPE = 103 AND SOURCECODE = :C AND CUSTOMERCODE = 'C1' AND CLOSING = 1 "
                                  "AND CURRENCY = 'KRW' AND EXCHANGERATE = 1 AND PRICE = 10000 AND TAX = 1000 "
                                  "AND ACCDATE = '2024-05-01' AND REMARK = 'Paper jam'"), code),
             1);
    QCOMPARE(saved.payment, IDepositDialog::TResult::NotShown);

    // The same record saved again changes nothing in stock and writes no second row.
    QVERIFY(Save(r));
    QCOMPARE(Stock(QStringLiteral("P1")), 8.0);
    QCOMPARE(Count(QStringLiteral("MAINTENANCE")), 1);
    QCOMPARE(Count(QStringLiteral("MTUSESMODULE")), 1);
    QCOMPARE(Count(QStringLiteral("ACCOUNT")), 1);
}

// Follows one record through completion and back. Each step has to move the unit, the request and
// the charge along with the record, without booking the parts again.
void TstMaintenance::completionNextDay()
{
    TMaintenanceRecord r = NewRecord();
    QVERIFY(Save(r));
    // No WHERE is needed because the record just saved has the only charge.
    const int accIndex = TDatabase::Int(Value(QStringLiteral("SELECT IINDEX FROM ACCOUNT")));
    r.status = Mgt_CompleteRepair;
    QVERIFY(Save(r));
    const TParams code = {{QStringLiteral(":C"), r.code}};
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE CODE = :C AND STATUS = 2 AND ENDDATE = '2024-05-02' "
                                  "AND ENDTIME = '17:00:00'"), code),
             1);
    // Completion puts the unit back in use, from 0 to 1, and the request moves on from 1 to 2.
    QCOMPARE(InstallStatus(QStringLiteral("I1")), 1);
    QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 7 AND STATUS = 2")), 1);
    QCOMPARE(Count(QStringLiteral("ACCOUNT")), 1);
    // The charge moves from 1 May to the completion day and keeps its key. Payments refer to a
    // charge by that key, so deleting and writing it anew would cut them off.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT IINDEX FROM ACCOUNT WHERE ACCDATE = '2024-05-02'"))), accIndex);
    QCOMPARE(Stock(QStringLiteral("P1")), 8.0);

    // Back under repair: the end is cleared and the unit under repair again.
    r.status = Mgt_RequestRepair;
    QVERIFY(Save(r));
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE CODE = :C AND ENDDATE IS NULL AND ENDTIME IS NULL"), code), 1);
    QCOMPARE(InstallStatus(QStringLiteral("I1")), 0);
    QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 7 AND STATUS = 1")), 1);
}

// Checks that a save books the difference to what is stored and not the full quantity, that a
// removed part is given back once, and that a failing save books nothing.
void TstMaintenance::quantityChangedAndPartRemoved()
{
    TMaintenanceRecord r = NewRecord();
    r.parts[0].qty = 3;
    r.parts.push_back({-1, QStringLiteral("P2"), QStringLiteral("EA"), 1});
    QVERIFY(Save(r));
    // 10 - 3 = 7 for P1, and 5 - 1 = 4 for P2.
    QCOMPARE(Stock(QStringLiteral("P1")), 7.0);
    QCOMPARE(Stock(QStringLiteral("P2")), 4.0);

    r.parts[0].qty = 1;   // 3 -> 1 gives 2 back
    QVERIFY(Save(r));
    // 7 + 2 = 9. Booking the new quantity in full would have given 6.
    QCOMPARE(Stock(QStringLiteral("P1")), 9.0);

    // P2 taken out of the record: its quantity comes back once, however often it is saved.
    const int p2 = r.parts[1].iIndex;
    // The key must have come back from the first save, since the removal list names stored part
    // rows by key.
    QVERIFY(p2 > 0);
    r.parts.pop_back();
    // Removing a part takes two steps: it leaves the list, and its key goes to removedParts. The
    // record no longer holds the part, so the key is what leads the save to the row.
    r.removedParts << p2;
    // Copied before the save because the Save helper empties r.removedParts on success. The copy
    // still names the deleted row.
    TMaintenanceRecord again = r;
    QVERIFY(Save(r));
    QCOMPARE(Stock(QStringLiteral("P2")), 5.0);
    QCOMPARE(Count(QStringLiteral("MTUSESMODULE")), 1);
    QVERIFY(Save(again));   // a stale removal list saved a second time
    // Still 5 and not 6: the part row is already gone, so the second removal has nothing to give
    // back.
    QCOMPARE(Stock(QStringLiteral("P2")), 5.0);
    QVERIFY(Save(r));
    QCOMPARE(Stock(QStringLiteral("P2")), 5.0);
    QCOMPARE(Stock(QStringLiteral("P1")), 9.0);

    // A save that fails leaves stock and the part rows as they were, and takes no key.
    r.parts.push_back({-1, QStringLiteral("P2"), QStringLiteral("EA"), 2});
    r.errorCode = QString(80, QLatin1Char('E'));   // longer than its column
    QString e;
    // Asking for the error keeps the helper from printing this expected failure and lets the text
    // be checked.
    QVERIFY(!Save(r, nullptr, nullptr, nullptr, &e));
    QVERIFY(!e.isEmpty());
    // The helper copies keys after a successful save only, so the new part must still count as
    // unsaved.
    QCOMPARE(r.parts.back().iIndex, -1);
    // 5 and not 3: if the two P2 were booked before the failure, they must be rolled back with it.
    QCOMPARE(Stock(QStringLiteral("P2")), 5.0);
    QCOMPARE(Count(QStringLiteral("MTUSESMODULE")), 1);
}

// These statuses say that the unit is no longer in normal use. A repair may be recorded for such a
// unit but must not put it back to 0 or 1.
void TstMaintenance::endedInstallationStaysEnded_data()
{
    QTest::addColumn<QString>("install");
    QTest::addColumn<int>("status");
    QTest::newRow("moved") << "IE2" << 2;
    QTest::newRow("paused") << "IE3" << 3;
    QTest::newRow("disposed") << "IE4" << 4;
    QTest::newRow("returned") << "IE5" << 5;
}

// Saves once under repair and once completed, the two moments at which I1 would change its status.
void TstMaintenance::endedInstallationStaysEnded()
{
    QFETCH(QString, install);
    QFETCH(int, status);
    // No request is given, because the seeded ones belong to I1.
    TMaintenanceRecord r = NewRecord(install, -1);
    QVERIFY(Save(r));
    QCOMPARE(InstallStatus(install), status);
    r.status = Mgt_CompleteRepair;
    QVERIFY(Save(r));
    QCOMPARE(InstallStatus(install), status);
}

// The repair is saved as completed, which would turn an unpaid request into status 2 with the new
// record's code. Request 8 must keep status 3 and the code OLD.
void TstMaintenance::paidRequestLeftAlone()
{
    TMaintenanceRecord r = NewRecord(QStringLiteral("I1"), 8);
    r.status = Mgt_CompleteRepair;
    QVERIFY(Save(r));
    QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 8 AND STATUS = 3 AND MAINTENANCECODE = 'OLD'")), 1);
}

// A record opened from elsewhere may arrive without its request number. Saving it must neither
// clear the stored link nor leave the request behind when the repair is completed.
void TstMaintenance::storedRecordKeepsItsRequest()
{
    TMaintenanceRecord r = NewRecord();
    QVERIFY(Save(r));
    // Opened later from a list that names no request.
    TMaintenanceRecord stored;
    bool found = false;
    QString e;
    QVERIFY2(TMaintenanceData::LoadMaintenance(r.code, &stored, &found, &e), qPrintable(e));
    QVERIFY(found);
    // Shows that the number was loaded, so the -1 set next is a real loss of information that the
    // save has to make up for.
    QCOMPARE(stored.receptionNo, 7);
    stored.receptionNo = -1;
    stored.status = Mgt_CompleteRepair;
    stored.writer = QStringLiteral("tester");
    QVERIFY(Save(stored));
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE RECEPTIONNO = 7")), 1);
    // The request moved to completed although the saved record did not name it.
    QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 7 AND STATUS = 2")), 1);
}

// In the closing column 0 is settled and 1 is open. -1 is a filler for rows that are rolled back,
// where no charge is left to look at. The stock column tells the same story: 8 if the save held,
// 10 if it was undone.
void TstMaintenance::payment_data()
{
    // The mode travels as an int and is cast back to the enum in payment().
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("payments");
    QTest::addColumn<int>("closing");
    QTest::addColumn<double>("stockAfter");
    QTest::newRow("paid in full settles the charge") << int(TFakeDeposit::PayAll) << true << 1 << 0 << 8.0;
    QTest::newRow("partial payment leaves it open") << int(TFakeDeposit::PayPart) << true << 1 << 1 << 8.0;
    QTest::newRow("cancelled keeps the record, no payment") << int(TFakeDeposit::Cancel) << true << 0 << 1 << 8.0;
    QTest::newRow("database error in the payment rolls everything back")
        << int(TFakeDeposit::DatabaseError) << false << 0 << -1 << 10.0;
    QTest::newRow("failed payment rolls everything back") << int(TFakeDeposit::Fail) << false << 0 << -1 << 10.0;
}

// Saves a new record that asks for payment and lets the fake dialog answer. Rows that hold are
// then saved a second time with the same dialog, to show that nobody is asked to pay twice.
void TstMaintenance::payment()
{
    QFETCH(int, mode);
    QFETCH(bool, saved);
    QFETCH(int, payments);
    QFETCH(int, closing);
    QFETCH(double, stockAfter);
    TFakeDeposit dialog(static_cast<TFakeDeposit::TMode>(mode));
    TMaintenanceRecord r = NewRecord();
    // The record has to ask for the payment. Passing a dialog alone is not the request.
    r.deposit = true;
    QString e;
    QCOMPARE(Save(r, nullptr, &dialog, nullptr, &e), saved);
    // The dialog must be reached in the failing rows too. Otherwise an earlier error could make
    // them pass for the wrong reason.
    QCOMPARE(dialog.calls, 1);
    // The payment has to share the save's transaction, or a failure in it could not undo the
    // record, the parts and the charge.
    QVERIFY(dialog.seenInTransaction);
    // The dialog receives the record's user as the person in charge and the job title as the
    // summary.
    QCOMPARE(dialog.seenPic, QStringLiteral("Kim"));
    QCOMPARE(dialog.seenSumup, QStringLiteral("Paper jam"));
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), payments);
    QCOMPARE(Stock(QStringLiteral("P1")), stockAfter);
    if (!saved) {
        QVERIFY(!e.isEmpty());
        QCOMPARE(Count(QStringLiteral("MAINTENANCE")), 0);
        QCOMPARE(Count(QStringLiteral("MTUSESMODULE")), 0);
        QCOMPARE(Count(QStringLiteral("ACCOUNT")), 0);
        // Request 7 and unit I1 must stand where init left them, at 0 and 1, not where the save
        // had moved them.
        QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 7 AND STATUS = 0")), 1);
        QCOMPARE(InstallStatus(QStringLiteral("I1")), 1);
        // What follows saves again and reads the charge, which makes sense only for a record that
        // was kept.
        return;
    }
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT"))), closing);
    // The payment is asked for only when a new record is first saved.
    QVERIFY(Save(r, nullptr, &dialog));
    // r.deposit is still true here. The count stays at 1 because the helper has turned the record
    // into an edit.
    QCOMPARE(dialog.calls, 1);
    QCOMPARE(Count(QStringLiteral("DEPOSIT")), payments);
    // ... and the re-save leaves the charge as the payment set it.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT"))), closing);
}

// A settled charge must survive a change of text but not a change of amount.
void TstMaintenance::chargeClosingOnResave()
{
    TFakeDeposit dialog(TFakeDeposit::PayAll);
    TMaintenanceRecord r = NewRecord();
    r.deposit = true;
    QVERIFY(Save(r, nullptr, &dialog));
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT"))), 0);
    r.jobTitle = QStringLiteral("Paper jam, roller changed");
    QVERIFY(Save(r));
    // Still settled: the title changed, while 10,000 + 1,000 is owed and paid as before.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT"))), 0);
    r.price = TMoney::FromUnits(12000 * TMoney::Scale);   // the charge grew: open again
    QVERIFY(Save(r));
    // 12,000 is owed and 10,000 is paid, so 2,000 is missing and the charge counts as open.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CLOSING FROM ACCOUNT"))), 1);
    QCOMPARE(Count(QStringLiteral("ACCOUNT")), 1);
}

// Each row breaks one condition and leaves the others valid, so the refusal named can have one
// cause only.
void TstMaintenance::refusals_data()
{
    QTest::addColumn<QString>("install");
    QTest::addColumn<bool>("manualRule");
    QTest::addColumn<bool>("writeRight");
    QTest::addColumn<int>("refusal");
    QTest::newRow("no installation") << "" << false << true << int(TMaintenanceRefusal::NoInstallation);
    QTest::newRow("unknown installation") << "NOPE" << false << true << int(TMaintenanceRefusal::NoInstallation);
    QTest::newRow("manual code rule and no code") << "I1" << true << true << int(TMaintenanceRefusal::NoCode);
    QTest::newRow("no write right on maintenance") << "I1" << false << false << int(TMaintenanceRefusal::NoRight);
}

// A refusal differs from a database failure: the save names its reason, and nothing may have been
// written or booked when it returns.
void TstMaintenance::refusals()
{
    QFETCH(QString, install);
    QFETCH(bool, manualRule);
    QFETCH(bool, writeRight);
    QFETCH(int, refusal);
    // Turns off automatic numbering for the code. NewRecord leaves the code empty, so the save has
    // none to use and must refuse with NoCode.
    if (manualRule) QVERIFY(Db().Exec(QStringLiteral("UPDATE CODESET SET AUTOINPUT = 0 WHERE CODENAME = 36")));
    // Lowers the maintenance cell from 15 to 1, which leaves out the right to write. The other
    // cells keep theirs.
    if (!writeRight) My->curAuthorize[TMaintenanceData::RightsCell] = 1;
    TMaintenanceRecord r = NewRecord(install);
    TMaintenanceRefusal why = TMaintenanceRefusal::None;
    QString e;
    QVERIFY(!Save(r, nullptr, nullptr, &why, &e));
    QCOMPARE(int(why), refusal);
    QCOMPARE(Count(QStringLiteral("MAINTENANCE")), 0);
    QCOMPARE(Count(QStringLiteral("ACCOUNT")), 0);
    // Stock is still the opening 10, so the two P1 were not booked before the refusal.
    QCOMPARE(Stock(QStringLiteral("P1")), 10.0);
}

// One repair from start to end through the real windows: recorded with two parts, half paid on the
// spot, completed the next day and then paid off. It covers what the direct saves above cannot,
// such as formatting, lookups and the window being used again.
void TstMaintenance::userRecordsARepairAndIsPaidInTwoParts()
{
    // Collects message texts that would otherwise wait for a click. An unexpected message shows up
    // in the list instead of stopping the test.
    TMessageRecorder messages;
    // The part search uses this shared lookup window, so it has to exist before the search button
    // is pressed.
    FormGetCode = new TFormGetCode;
    // Sets TServices::OpenMaintenance, through which the window is opened below. The test clears
    // it again at the end.
    RegisterWorkServices();
    // A part picked in the lookup as the user picks it: the first listed row.
    const auto pickPart = [](QWidget*) {
        FormGetCode->GridGetCode->SetRow(1);
        FormGetCode->BtnOk->click();
    };

    // The main window opens the installed unit for a new record.
    QString proposed;
    QVERIFY(My->GetCodeString(TMyCode::Code_Maintenance, QString(), proposed, QDate(2024, 5, 1)));
    // Mode 1 opens a new record under the proposed code, and 7 is the request it answers.
    TServices::OpenMaintenance(proposed, QStringLiteral("I1"), 1, 7, QStringLiteral("FormMain"), false, nullptr);
    TFormMaintenance* form = FormMaintenance;
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->EditcCoName->text(), QStringLiteral("Hanbit Office"));
    QCOMPARE(form->EditeeName->text(), QStringLiteral("Copier"));
    // New stays disabled until the record on screen is saved. It is checked again as enabled after
    // the save.
    QVERIFY(!form->BtnNew->isEnabled());
    QVERIFY(form->PanelAccount->isVisible());

    QTest::keyClicks(form->EditUserName, QStringLiteral("Kim"));
    QTest::keyClicks(form->EditJobTitle, QStringLiteral("Paper jam"));
    // Selects the old content first so that the typed digits replace it.
    form->EditPrice->selectAll();
    QTest::keyClicks(form->EditPrice, QStringLiteral("11000"));
    // Takes the tax out of the typed total: 11,000 becomes 10,000 plus 1,000.
    QTest::mouseClick(form->BtnCalcTax, Qt::LeftButton);
    QCOMPARE(form->EditPrice->text(), QStringLiteral("10,000"));
    QCOMPARE(form->EditTax->text(), QStringLiteral("1,000"));
    {
        // Must be in place before the clicks. A modal window keeps click() from returning, so the
        // answer has to be queued beforehand.
        TModalAnswerer lookup(QStringLiteral("FormGetCode"));
        // One answer for each of the two searches.
        lookup.Add(pickPart);
        lookup.Add(pickPart);
        QTest::keyClicks(form->EditUseModule, QStringLiteral("Roller"));
        form->BtnSearchEquipment->click();
        form->EditUseModule->clear();
        QTest::keyClicks(form->EditUseModule, QStringLiteral("Toner"));
        form->BtnSearchEquipment->click();
        QCOMPARE(lookup.Shown(), 2);
    }
    TStringGrid* grid = form->GridMTUsesModule;
    // The rows keep the order of picking, P1 then P2. Joining both cells checks codes and order
    // together.
    QCOMPARE(grid->Cells(form->Col_ItemCode, 1) + grid->Cells(form->Col_ItemCode, 2), QStringLiteral("P1P2"));
    // A picked part starts with a quantity of 1.
    QCOMPARE(grid->Cells(form->Col_Qty, 1), QStringLiteral("1"));
    grid->SetCells(form->Col_Qty, 2, QStringLiteral("2"));   // two toners

    // Saved with a partial payment of 5,500 taken on the spot.
    form->ChkDeposit->setChecked(true);
    {
        TModalAnswerer pay(QStringLiteral("FormDeposit"));
        pay.Add([](QWidget* w) {
            auto* d = static_cast<TFormDeposit*>(w);
            // The dialog offers the whole open amount, price and tax together: 10,000 + 1,000.
            QCOMPARE(d->EditDepTotal->text(), QStringLiteral("11,000"));
            d->EditDepTotal->selectAll();
            QTest::keyClicks(d->EditDepTotal, QStringLiteral("5500"));
            QTest::keyClicks(d->EditAccount, QStringLiteral("Cash"));
            QTest::mouseClick(d->BtnSaveClose, Qt::LeftButton);
        });
        // Returns after the payment dialog is closed, so record and payment are both finished on
        // the next line.
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        QCOMPARE(pay.Shown(), 1);
    }
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('\n'))));
    // Read from the window after the save, since the code finally used is the one given then.
    const QString code = form->EditCode->text();
    const TParams c = {{QStringLiteral(":C"), code}};
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE CODE = :C AND STATUS = 0 AND PRICE = 10000 AND TAX = 1000"), c), 1);
    QCOMPARE(Stock(QStringLiteral("P1")), 9.0);
    // 5 - 2 = 3, so the quantity typed into the grid was saved and not the proposed 1.
    QCOMPARE(Stock(QStringLiteral("P2")), 3.0);
    QCOMPARE(InstallStatus(QStringLiteral("I1")), 0);
    QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 7 AND STATUS = 1 AND MAINTENANCECODE = :C"), c), 1);
    // The dialog splits the typed total into amount and tax, so the two are compared as a sum.
    QCOMPARE(Count(QStringLiteral("DEPOSIT WHERE DEPOSIT + TAX = 5500 AND DEPTYPE = 'Cash'")), 1);
    // 5,500 of 11,000 is still owed, so the charge stays open.
    QCOMPARE(Count(QStringLiteral("ACCOUNT WHERE SOURCECODE = :C AND CLOSING = 1"), c), 1);
    QVERIFY(form->BtnNew->isEnabled());
    form->BtnClose->click();
    QVERIFY(!form->isVisible());

    // The next day the job is completed, opened from a list that names no request.
    TMyCode::SetClock([] { return QDateTime(QDate(2024, 5, 2), QTime(16, 0)); });
    TServices::OpenMaintenance(code, QStringLiteral("I1"), 0, -1, QStringLiteral("FormMain"), false, nullptr);
    // The window is used again, not created anew, so the form and grid pointers taken earlier
    // remain valid.
    QCOMPARE(FormMaintenance, form);
    QCOMPARE(form->EditJobTitle->text(), QStringLiteral("Paper jam"));
    QCOMPARE(grid->Cells(form->Col_Qty, 2), QStringLiteral("2"));
    form->EditEndDate->setDate(QDate(2024, 2, 1));   // before the occurrence: moved to now
    // Changing the index in code does not emit activated, which Qt sends for a user's choice. The
    // signal is therefore sent by hand on the next line.
    form->EditIsFixing->setCurrentIndex(2);
    emit form->EditIsFixing->activated(2);
    QVERIFY(form->EditEndDate->isVisible());
    // 1 February lies before the occurrence on 1 May, so the window put in the day of the clock,
    // which now stands at 2 May.
    QCOMPARE(form->EditEndDate->date(), QDate(2024, 5, 2));
    QTest::mouseClick(form->BtnSaveClose, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE CODE = :C AND STATUS = 2 AND ENDDATE = '2024-05-02' "
                                  "AND RECEPTIONNO = 7"), c),
             1);
    QCOMPARE(InstallStatus(QStringLiteral("I1")), 1);
    QCOMPARE(Count(QStringLiteral("RECEPT WHERE IINDEX = 7 AND STATUS = 2")), 1);
    // The parts were booked on the first day. Completing the repair must not take them out again.
    QCOMPARE(Stock(QStringLiteral("P1")), 9.0);
    QCOMPARE(Stock(QStringLiteral("P2")), 3.0);
    // The charge moved to the completion day and is still open, because the payment of the first
    // day covers half of it.
    QCOMPARE(Count(QStringLiteral("ACCOUNT WHERE SOURCECODE = :C AND ACCDATE = '2024-05-02' AND CLOSING = 1"), c), 1);

    // ... and the rest is paid.
    const int accIndex = TDatabase::Int(Value(QStringLiteral("SELECT IINDEX FROM ACCOUNT WHERE SOURCECODE = :C"), c));
    {
        TModalAnswerer pay(QStringLiteral("FormDeposit"));
        pay.Add([](QWidget* w) {
            auto* d = static_cast<TFormDeposit*>(w);
            // The rest is 11,000 - 5,500 = 5,500. As this would pay everything, the dialog has
            // already ticked the closing box.
            QCOMPARE(d->EditDepTotal->text(), QStringLiteral("5,500"));
            QVERIFY(d->ChkClosing->isChecked());
            QTest::mouseClick(d->BtnSaveClose, Qt::LeftButton);
        });
        // This time the dialog is opened on its own, as a later payment for an existing charge,
        // with no repair save around it.
        TFormDeposit rest;
        QCOMPARE(rest.Deposit(accIndex, QStringLiteral("AS_"), QString(), QString()), IDepositDialog::TResult::Saved);
    }
    QCOMPARE(Count(QStringLiteral("ACCOUNT WHERE SOURCECODE = :C AND CLOSING = 0"), c), 1);
    // 5,500 + 5,500: both payments are kept as rows of their own and add up to the charge.
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT SUM(DEPOSIT + TAX) FROM DEPOSIT"))), 11000);
    QVERIFY(messages.texts.isEmpty());

    // These windows belong to globals and not to the environment, so they are deleted here, before
    // cleanup drops the database under them.
    delete FormMaintenance;
    delete FormGetCode;
    FormGetCode = nullptr;
    TServices::OpenMaintenance = nullptr;
}

// Uses one window for four cases in a row: taking over a request, editing with hidden amounts,
// saving without the right, and an unknown unit. Each step builds on the record saved first.
void TstMaintenance::handOverAndMaskedAmounts()
{
    TMessageRecorder messages;
    RegisterWorkServices();
    // Gives the request a title and the free-of-charge flag, two things the window has to carry
    // over.
    QVERIFY(Db().Exec(QStringLiteral("UPDATE RECEPT SET JOBTITLE = 'No power', FREEFEE = 1 WHERE IINDEX = 7")));
    // The request list hands request 7 over for a new record.
    TServices::OpenMaintenance(QString(), QStringLiteral("I1"), 1, 7, QStringLiteral("FormReception"), false, nullptr);
    TFormMaintenance* form = FormMaintenance;
    QVERIFY(form);
    QCOMPARE(form->EditJobTitle->text(), QStringLiteral("No power"));
    // The day comes from the request. The clock stands at 1 May and would have given another date.
    QCOMPARE(form->EditOccurDate->date(), QDate(2024, 3, 1));
    // The message holds several texts separated by semicolons, and the second one is expected at
    // the head of the memo.
    QVERIFY(form->EditMemo->toPlainText().startsWith(form->msgs[4].split(QLatin1Char(';')).value(1)));
    form->EditPrice->selectAll();
    QTest::keyClicks(form->EditPrice, QStringLiteral("5000"));
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('\n'))));
    const QString code = form->EditCode->text();
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE CODE = :C AND JOBTITLE = 'No power' AND PRICE = 5000 "
                                  "AND RECEPTIONNO = 7"), {{QStringLiteral(":C"), code}}),
             1);
    // No picture was attached, so the save must not leave an empty picture row.
    QCOMPARE(Count(QStringLiteral("PICTURE")), 0);
    form->BtnClose->click();

    // A user who may not see amounts edits the record: the "*" in the boxes is not saved as 0.
    My->curAuthorize[1] = 0;
    TServices::OpenMaintenance(code, QStringLiteral("I1"), 0, -1, QStringLiteral("FormMain"), false, nullptr);
    // The box shows a mask and not a number. Saving what the box shows would destroy the stored
    // price.
    QCOMPARE(form->EditPrice->text(), QStringLiteral("*"));
    // Changes something harmless, so that the next check can tell a save that kept the price from
    // one that did not happen.
    QTest::keyClicks(form->EditWorkerName, QStringLiteral("Lee"));
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE CODE = :C AND PRICE = 5000 AND WORKERNAME = 'Lee'"),
                   {{QStringLiteral(":C"), code}}),
             1);
    // The charge is written from the same record and must keep its amount as well.
    QCOMPARE(Count(QStringLiteral("ACCOUNT WHERE PRICE = 5000")), 1);

    // Without the write right the window refuses and writes nothing.
    My->curAuthorize[TMaintenanceData::RightsCell] = 1;
    form->EditWorkerName->setText(QStringLiteral("Park"));
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    QCOMPARE(messages.texts.size(), 1);
    // The stored worker is still Lee, so the name Park typed into the window did not get through.
    QCOMPARE(Count(QStringLiteral("MAINTENANCE WHERE WORKERNAME = 'Lee'")), 1);

    // An installation that cannot be found empties the window: it is not saved.
    My->curAuthorize.fill(15);
    TServices::OpenMaintenance(QString(), QStringLiteral("NOPE"), 1, -1, QStringLiteral("FormMain"), false, nullptr);
    QVERIFY(form->EditInstallCode->text().isEmpty());
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    // The count goes from 1 to 2: one message for the missing right and one for the missing unit.
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.texts.last(), form->msgs[3]);
    // The single row is the record saved at the start, so neither refused save added another.
    QCOMPARE(Count(QStringLiteral("MAINTENANCE")), 1);

    delete FormMaintenance;
    TServices::OpenMaintenance = nullptr;
}

// The rows cover both directions. Taken out of the price: 11,000 / 11 = 1,000, and 10,001 / 11 =
// 909.18, which goes up to 910 and leaves 9,091. Added on top: 10 % of 10,001 is 1,000.1, which
// goes up to 1,001.
void TstMaintenance::taxButtons_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taxOutOfPrice");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("tax");
    QTest::newRow("11,000 holds 1,000 tax") << "11000" << true << "10,000" << "1,000";
    QTest::newRow("10,001 holds 910 tax") << "10001" << true << "9,091" << "910";
    QTest::newRow("10 % on top of 10,001 rounds up") << "10001" << false << "10,001" << "1,001";
    QTest::newRow("10 % on top of 10,000") << "10000" << false << "10,000" << "1,000";
}

void TstMaintenance::taxButtons()
{
    QFETCH(QString, typed);
    QFETCH(bool, taxOutOfPrice);
    QFETCH(QString, price);
    QFETCH(QString, tax);
    TFormMaintenance form;
    // Opens a new record for I1 without a code or a request. Nothing is saved in this test, so the
    // window alone is enough.
    form.Load(QStringLiteral("I1"), QString(), 1, -1);
    form.show();
    form.EditPrice->selectAll();
    QTest::keyClicks(form.EditPrice, typed);
    // BtnCalcTax treats the typed price as including tax and lowers it. BtnAppendTax leaves the
    // price as it is and computes the tax on top.
    QTest::mouseClick(taxOutOfPrice ? form.BtnCalcTax : form.BtnAppendTax, Qt::LeftButton);
    QCOMPARE(form.EditPrice->text(), price);
    QCOMPARE(form.EditTax->text(), tax);
}

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the test class is declared in this source file.
QTEST_MAIN(TstMaintenance)
#include "tst_maintenance.moc"
