// The whole road of a unit of equipment and its money on a fresh database,
// through the save routines of every area, each step checked against the rows
// it must leave; and every command of the main window opening its window.
#include "accounting/AccountData.h"
#include "accounting/AccountDetailData.h"
#include "accounting/AccountingServices.h"
#include "accounting/BatchDepositData.h"
#include "accounting/UnitAccount.h"
#include "core/MyGrid.h"
#include "core/MyRights.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/BasicData.h"
#include "masterdata/BasicSetupData.h"
#include "masterdata/CustomerData.h"
#include "masterdata/ItemData.h"
#include "masterdata/MasterServices.h"
#include "masterdata/MoreItemsServices.h"
#include "masterdata/UnitBasic.h"
#include "masterdata/UnitCustomer.h"
#include "masterdata/UnitItem.h"
#include "platform/ReportPrepare.h"
#include "platform/StringGrid.h"
#include "reports/NewPrintData.h"
#include "reports/ReportData.h"
#include "reports/ReportServices.h"
#include "reports/StatisticsData.h"
#include "reports/UnitAnalysis.h"
#include "reports/UnitChart.h"
#include "reports/UnitReport.h"
#include "reports/UnitStatistics.h"
#include "support/ModalAnswer.h"
#include "support/ReportFiles.h"
#include "support/RoadSeed.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"
#include "work/InstallInfData.h"
#include "work/MainCommandsData.h"
#include "work/MaintenanceData.h"
#include "work/ReceptionData.h"
#include "work/UnitInstallInf.h"
#include "work/UnitMain.h"
#include "work/UnitMaintenance.h"
#include "work/UnitReception.h"
#include "work/UnitWarehouse.h"
#include "work/WarehouseData.h"
#include "work/WorkServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// Hands out a reference to the data module's own connection. The same object is passed to the save
// routines that take a database, so the checks below read over the connection those routines wrote
// with.
TDatabase& Db()
{
    return DM->DBERP;
}
// Meant for queries that yield a single value, mostly COUNT or a status column. A COUNT gives one
// row even when nothing matches, so a missing record shows up as 0 in the comparison and not as an
// empty result.
int Int(const QString& sql, const TParams& params = {})
{
    return TDatabase::Int(Db().Scalar(sql, params));
}
double Qty(const QString& sql, const TParams& params = {})
{
    return TDatabase::Float(Db().Scalar(sql, params));
}
// Reads sums as TMoney and not as a floating number, so the comparisons with Won() are exact and
// no rounding tolerance is needed.
TMoney Amount(const QString& sql, const TParams& params = {})
{
    return TMoney::FromVariant(Db().Scalar(sql, params));
}
// Turns whole won into the units TMoney counts in, by multiplying with TMoney::Scale. Won(1) is
// therefore the same value as the TMoney::FromUnits(TMoney::Scale) that the statistics step
// expects for a count of one.
TMoney Won(qint64 whole)
{
    return TMoney::FromUnits(whole * TMoney::Scale);
}
// Trims both ends of the text, so blanks that pad a fixed-width column do not break a comparison.
// It follows that a check made through this helper cannot notice leading or trailing blanks in the
// stored value.
QString Text(const QString& sql, const TParams& params = {})
{
    return TDatabase::Text(Db().Scalar(sql, params)).trimmed();
}

// The dates of the road: everything happens in December 2026.
QDate Day(int d)
{
    // d has to be 1 to 31; any other number gives an invalid QDate. The road's records are dated
    // through this helper, so its result does not depend on the day the test runs.
    return QDate(2026, 12, d);
}

// Searches the whole list without stopping at the first match, so the last pair of a repeated name
// wins. An unknown name gives a null string, which fails a comparison with the expected text.
QString ValueOf(const TNewPrintData::TValues& values, const QString& name)
{
    QString v;
    for (const auto& p : values)
        if (p.first == name) v = p.second;
    return v;
}

// Adds up the stock rows marked ISINTERNAL = 0 over all locations; units standing at a customer
// carry 1 and are left out. COALESCE turns the NULL sum of an item without such rows into 0. Three
// units received and one installed leave 2.
double CompanyStock(const QString& item)
{
    return Qty("SELECT COALESCE(SUM(QTY), 0) FROM STOCK WHERE ISINTERNAL = 0 AND ITEMCODE = :I", {{":I", item}});
}
// In the steps below a serial reads 0 after its receipt and again after a return, 1 while it is
// installed, and 2 once its installation is disposed of.
int SerialState(const QString& serial)
{
    return Int("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = :S", {{":S", serial}});
}
// Where a serial's stock link puts the unit: "0:<location>" in the company's hands, "1:<customer>" at a site.
QString SerialPlace(const QString& serial)
{
    // The path runs from the serial's link row through STOCKINDEX to the stock row. The location
    // code is trimmed inside the SQL, because padding in the middle of the joined text would be
    // out of reach of the trim in Text(). SN-1 gives "1:C-01" once it is installed at C-01.
    return Text("SELECT S.ISINTERNAL || ':' || TRIM(S.LOCATIONCODE) FROM SERIALSTOCK L JOIN STOCK S ON S.IINDEX = "
                "L.STOCKINDEX WHERE L.SERIALNO = :S",
                {{":S", serial}});
}
// Returns the raw number, so callers cast the TInstallInfData constants to int: QCOMPARE wants the
// same type on both sides.
int InstallStatus(const QString& code)
{
    return Int("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = :C", {{":C", code}});
}
// What a customer still owes on its charges of one kind.
TMoney Owed(const QString& customer, int kind)
{
    // Payments are summed in a subquery of their own, not joined to the charges, so a charge with
    // two payments is still counted once. Both COALESCE calls make a customer without charges or
    // without payments count as 0. For C-01 and kind 102 after the installation: 1,000,000 +
    // 100,000 - 400,000 = 700,000.
    return Amount(
        "SELECT COALESCE(SUM(A.PRICE + A.TAX), 0) - COALESCE((SELECT SUM(D.DEPOSIT + D.TAX) FROM DEPOSIT D JOIN "
        "ACCOUNT B ON B.IINDEX = D.ACCIINDEX WHERE B.CUSTOMERCODE = :C AND B.PSTYPE = :K), 0) FROM ACCOUNT A "
        "WHERE A.CUSTOMERCODE = :C AND A.PSTYPE = :K",
        {{":C", customer}, {":K", kind}});
}
}

// The test functions share the two members below and the program's globals (DM, My, FDINI and the
// form pointers). init() builds fresh ones before each function and each data row, and cleanup()
// takes them down, so no test relies on the rows of another. The private helpers use QVERIFY and
// QCOMPARE, whose failure returns from the helper alone; a test that must not go on then asks
// QTest::currentTestFailed().
class TstWholeRoad : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;
    // Collects the texts of the messages the program raises. Tests compare its list, or print it
    // when an expected window did not appear. It is created after the environment and released
    // before it.
    std::unique_ptr<TMessageRecorder> m_messages;

    // Saves a new company through the editor's routine and reads its kind back. The flag decides
    // both what is asked for and what is expected, so one helper covers customers and vendors.
    void SaveCompany(const QString& code, const QString& name, bool customer)
    {
        TCustomerSave s;
        s.rec.code = code;
        s.rec.name = name;
        s.rec.address = QStringLiteral("Address of ") + name;
        s.rec.phone = QStringLiteral("02-555-0101");
        s.isCustomer = customer;
        s.newRow = true;
        TEditorFail fail = TEditorFail::None;
        QString error;
        QVERIFY2(SaveCustomer(s, &fail, &error), qPrintable(error));
        // STATUS = 1 is part of the check: a row marked as deleted carries 0 and would not be
        // found here.
        QCOMPARE(Int("SELECT COMPTYPE FROM CUSTOMER WHERE CODE = :C AND STATUS = 1", {{":C", code}}),
                 customer ? TCompType::Customer : TCompType::Vendor);
    }

    // The equipment flag sets the category, the save mode and the expected TYPE together. The road
    // needs one of each: EQ-500 is received by serial number and installed, PT-1 is kept by
    // quantity and used up in the repair.
    void SaveModel(const QString& code, const QString& name, bool equipment)
    {
        TItemSave s;
        s.rec.code = code;
        s.rec.name = name;
        s.rec.category = equipment ? QStringLiteral("Cooling") : QStringLiteral("Parts");
        s.rec.unit = QStringLiteral("EA");
        s.rec.maker = QStringLiteral("Maker");
        s.equipmentMode = equipment;
        s.newRow = true;
        TEditorFail fail = TEditorFail::None;
        QString error;
        QVERIFY2(SaveItem(s, &fail, &error), qPrintable(error));
        QCOMPARE(Int("SELECT TYPE FROM ITEM WHERE CODE = :C AND STATUS = 1", {{":C", code}}),
                 equipment ? TItemType::Equipment : TItemType::Item);
    }

    // A null pay means that nothing is paid on the spot: payNow stays false and no payment
    // function is set. With a payment, its amount and day are filled in by the caller before this
    // is called.
    TInstallInfData::TSaveOptions InstallOptions(TRoadPayment* pay)
    {
        TInstallInfData::TSaveOptions o;
        o.user = QStringLiteral("tester");
        o.defaultCurrency = QStringLiteral("KRW");
        o.today = Day(3);
        o.payNow = pay != nullptr;
        if (pay) o.payment = pay->AsFunction();
        return o;
    }

    // Installs a serial in stock at a customer; returns nothing, checks the rows.
    void Install(const QString& code, const QString& customer, const QString& serial, TMoney price, TMoney tax,
                 TRoadPayment* pay)
    {
        // The model is fixed to EQ-500, so the serial handed in has to be one of its units that
        // lie in stock. Code, customer, serial and money vary between the two calls.
        TInstallInfData::TInstall in;
        in.code = code;
        in.customerCode = customer;
        in.itemCode = QStringLiteral("EQ-500");
        in.itemName = QStringLiteral("Chiller 500");
        in.serialNo = serial;
        in.saleDate = Day(3);
        in.installDate = Day(3);
        in.setupLC = QStringLiteral("Roof");
        in.price = price;
        in.tax = tax;
        TInstallInfData::TSaved saved;
        QString error;
        // One save has to leave four traces, checked in turn: the installation in normal
        // operation, the serial marked as installed, one link between the two, and one charge.
        QVERIFY2(TInstallInfData::Save(Db(), in, InstallOptions(pay), TInstallInfData::TTexts(), &saved, &error),
                 qPrintable(error));
        QCOMPARE(InstallStatus(code), int(TInstallInfData::Equ_Normal));
        QCOMPARE(SerialState(serial), 1);
        // The link's key is the record's code behind a prefix for its kind: installation II-01 is
        // stored as "II_II-01", as receipt R-01 is stored as "WH_R-01". A code alone would not
        // match here.
        QCOMPARE(Int("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = :B AND SERIALNO = :S",
                     {{":B", "II_" + code}, {":S", serial}}),
                 1);
        // Exactly one charge of kind 102 is expected even when price and tax are zero, as for
        // II-03: an installation without money still gets its row in ACCOUNT.
        QCOMPARE(Int("SELECT COUNT(*) FROM ACCOUNT WHERE PSTYPE = 102 AND SOURCECODE = :C AND CUSTOMERCODE = :K",
                     {{":C", code}, {":K", customer}}),
                 1);
    }

    // A customer, a vendor, a model with two units in stock, an installation with
    // a repair under way that answers request 1, and the installation's open
    // charge, all of today; the shipped report templates in the Report folder.
    void SeedLists()
    {
        // The print commands among the tested ones need the templates in place, so they are copied
        // before a window is opened.
        QVERIFY(CopyReports(QDir(My->currentDir).filePath(QStringLiteral("Report"))));
        // These rows carry the current day, unlike the road's, which are fixed in December 2026.
        const QDate today = QDate::currentDate();
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        // The && chain stops at the first step that fails, so s.Error() is read right after that
        // step. The order follows the references: the customer, vendor and model come before the
        // receipt and the installation that name them, and repair M1 comes before the request that
        // it answers.
        const bool ok = s.Customer("C1", "Alpha Foods") && s.Customer("V1", "Vendor One", "", 101)
                        && s.Item("E1", "Chiller 500", "Cooling") && s.JobType(1, "Repair")
                        && s.Receipt("R1", "E1", "V1", 0, {"S1", "S2"}) && s.Install("I01", "C1", "E1", 1, "S9", today)
                        && s.Maintenance("M1", "I01", 0, today, today, "Repair", "Kim", 1)
                        && s.Recept(1, "I01", "C1", "E1", "M1");
        QVERIFY2(ok, qPrintable(s.Error()));
        // The seed is committed before the charge is inserted and before the tests create the main
        // window.
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
        QVERIFY(
            Db().Exec("INSERT INTO ACCOUNT (IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, ACCDATE, PRICE, TAX, TAXNAME, "
                      "CURRENCY, CLOSING) VALUES (1, 102, 'I01', 'C1', :D, 1000, 100, '', 'KRW', 1)",
                      {{":D", today}}));
    }

    // The main window shown with its first list and its count drawn.
    static void ShowMain(TFormMain& form)
    {
        // The form lives on the caller's stack, so the global pointer is valid only while that
        // test function runs; the tests set it back to null at their end. A failed check in here
        // returns to the caller, which then asks QTest::currentTestFailed().
        FormMain = &form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Waits while the event loop runs until no count is pending, so the tests start from a
        // settled window and not from a half-loaded list.
        QTRY_VERIFY(!form.CountPending());
    }

    // The visible top-level window of that name.
    static QWidget* Window(const QString& name)
    {
        // Windows that exist but are hidden or closed do not count. Null means not there yet,
        // which lets callers repeat the call inside QTRY_VERIFY until the window shows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible()) return w;
        return nullptr;
    }

private slots:
    // Runs once, before the first test. The registrations last for the whole run, while init()
    // renews the database and the settings for each test.
    void initTestCase()
    {
        RegisterAccountingServices();
        RegisterMasterServices();
        RegisterMoreItemsServices();
        RegisterReportServices();
        RegisterWorkServices();
    }

    // Runs before each test function and before each data row, so every row of a table starts on a
    // fresh database with full rights. A test that lowers a right, or marks the user as no
    // administrator, need not restore it.
    void init()
    {
        TTestEnv::TOptions o;
        o.schema = true;
        m_env = std::make_unique<TTestEnv>(o);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        m_messages = std::make_unique<TMessageRecorder>();
        // The language is set first and the texts are loaded after it. The messages loaded here,
        // such as My->msgs[TSharedMsg::NoAuthorize], are the ones the refusal tests compare with.
        My->InitVarAsLanguage(1);
        My->LoadSharedMessages();
        My->LoadStatusLists();
        // Every cell of the rights table gets 15. The refusal tests lower a single cell, or refill
        // the whole table, starting from this state.
        My->curAuthorize.fill(15);
        My->isAdminUser = true;
        // The powers of two from 2 to 2048 together, which is 4094. Bit 1 is left unset.
        My->usesOption = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512 | 1024 | 2048;
        My->curUserID = QStringLiteral("0");
        My->DefaultUnit = QStringLiteral("EA");
        My->DefaultCurr = QStringLiteral("KRW");
    }

    // The windows go first, while the messages and the database they may still use exist. Most
    // tests leave several of these pointers null, and deleting a null pointer does nothing.
    // FormMain is not in the list, because it points to an object on a test's stack.
    void cleanup()
    {
        for (QWidget* w : std::initializer_list<QWidget*>{FormBasic, FormCustomer, FormItem, FormAccount, FormAnalysis,
                                                          FormStatistics, FormReport.data(), FormMaintenance,
                                                          FormReception, FormWarehouse, FormInstallInf})
            delete w;
        // The pointers are global and outlive the test. Left as they are, they would point to
        // freed windows and the next cleanup would delete those a second time.
        FormBasic = nullptr;
        FormCustomer = nullptr;
        FormItem = nullptr;
        FormAccount = nullptr;
        FormAnalysis = nullptr;
        FormStatistics = nullptr;
        FormReport = nullptr;
        FormMaintenance = nullptr;
        FormReception = nullptr;
        FormWarehouse = nullptr;
        FormInstallInf = nullptr;
        m_messages.reset();
        m_env.reset();
    }

    // One long scenario in which each block builds on the rows of the blocks before it, so the
    // order cannot be changed freely. SN-1 goes through receipt R-01, installation II-01, the move
    // to II-02 and return R-02; SN-2 is installed and disposed of; SN-3 stays unused until it is
    // deleted. The money comes to 660,000 paid for the receipt and 1,155,000 for the charges of
    // C-01.
    void theWholeRoad()
    {
        QString error;

        // ---- set-up: users, a location with its staff, the job types
        {
            // The record carries the digest and not the password itself, and the check after the
            // save expects exactly that digest in the table. No permission is given, so the row
            // has to receive the default one of a registered user.
            TStaffRec kim;
            kim.code = QStringLiteral("U1");
            kim.name = QStringLiteral("Kim");
            kim.status = User_Staff;
            kim.regUser = true;
            kim.isNew = true;
            kim.passwordChanged = true;
            kim.passwordDigest = TMyRights::MD5String(QStringLiteral("secret"));
            TStaffActor admin;
            admin.isAdmin = true;
            admin.userCode = QStringLiteral("0");
            QVERIFY2(SaveStaffData(Db(), {}, {kim}, admin, &error), qPrintable(error));
            QCOMPARE(Text("SELECT PASSWORD FROM STAFF WHERE CODE = 'U1'"), kim.passwordDigest);
            QCOMPARE(Text("SELECT PERMISSION FROM STAFF WHERE CODE = 'U1'"), DefaultPermission(true));

            // W1 gets a member of staff and later the receipt; W2 stays unused. This difference is
            // what the deletion step at the end relies on: W1 is kept as deleted and W2 is
            // removed.
            TLocationSave loc;
            loc.locations.push_back({QStringLiteral("W1"), 0, QStringLiteral("Main store"), QString("")});
            loc.locations.push_back({QStringLiteral("W2"), 0, QStringLiteral("Spare store"), QString("")});
            loc.staffLocation = QStringLiteral("W1");
            loc.staff.push_back({-1, QStringLiteral("U1"), QString("")});
            TLocationSaveResult result;
            QVERIFY2(SaveLocationData(Db(), loc, &result, &error), qPrintable(error));
            QCOMPARE(Int("SELECT COUNT(*) FROM LOCATION WHERE CODE IN ('W1', 'W2')"), 2);
            QCOMPARE(Int("SELECT COUNT(*) FROM LOCATIONSTAFF WHERE LOCATIONCODE = 'W1'"), 1);

            // The key -1 stands for an entry that is not stored yet, here as in the location's
            // staff list above. Both entries are expected as rows of kind 1.
            std::vector<int> keys;
            QVERIFY2(SaveFieldItems(Db(), 1, {}, {{-1, QStringLiteral("Repair")}, {-1, QStringLiteral("Check")}}, &keys,
                                    &error),
                     qPrintable(error));
            QCOMPARE(Int("SELECT COUNT(*) FROM FIELDITEMS WHERE WHATKINDOF = 1"), 2);
        }

        // ---- master data through the editors' routines: a vendor, two customers, a model and a part
        SaveCompany(QStringLiteral("V-01"), QStringLiteral("Cold Parts Ltd"), false);
        // Two customers are needed because the unit moves from the first to the second later, and
        // their debts are checked apart.
        SaveCompany(QStringLiteral("C-01"), QStringLiteral("Alpha Foods"), true);
        SaveCompany(QStringLiteral("C-02"), QStringLiteral("Beta Steel"), true);
        SaveModel(QStringLiteral("EQ-500"), QStringLiteral("Chiller 500"), true);
        SaveModel(QStringLiteral("PT-1"), QStringLiteral("Fan motor"), false);
        // Ten fan motors counted onto the shelf (the browser's stock correction).
        {
            // Without this stock the repair would have no parts to take: it uses two of the ten,
            // and the later checks expect 8.
            std::vector<TStockEdit> edits(1);
            edits[0].itemCode = QStringLiteral("PT-1");
            edits[0].unit = QStringLiteral("EA");
            edits[0].newQty = 10;
            QVERIFY2(SaveStockEdits(edits, {}, &error), qPrintable(error));
            QCOMPARE(CompanyStock("PT-1"), 10.0);
        }

        // ---- a receipt of three units from the vendor, paid in full on the spot
        TRoadPayment pay;
        {
            // Price and tax are for the whole receipt and not for one unit: 600,000 + 60,000 =
            // 660,000 settles it, although the quantity is 3.
            TWarehouseData::TReceipt r;
            r.code = QStringLiteral("R-01");
            r.dDay = Day(1);
            r.whDate = Day(1);
            r.customerCode = QStringLiteral("V-01");
            r.locationCode = QStringLiteral("W1");
            r.itemCode = QStringLiteral("EQ-500");
            r.itemName = QStringLiteral("Chiller 500");
            r.price = Won(600000);
            r.tax = Won(60000);
            r.qty = 3;
            // One serial row for each unit, so the number of rows agrees with r.qty. The checks
            // then expect three serials in stock and three links to the receipt.
            for (const char* s : {"SN-1", "SN-2", "SN-3"}) {
                TWarehouseData::TSerialRow row;
                row.serialNo = QString::fromLatin1(s);
                r.serials << row;
            }
            TWarehouseData::TSaveOptions o;
            o.user = QStringLiteral("tester");
            o.defaultUnit = QStringLiteral("EA");
            o.defaultCurrency = QStringLiteral("KRW");
            o.today = Day(1);
            o.payNow = true;
            // The amount is set before the payment function is taken. It equals price plus tax, so
            // the charge is settled at once.
            pay.amount = Won(660000);
            o.payment = pay.AsFunction();
            TWarehouseData::TSaved saved;
            QVERIFY2(TWarehouseData::Save(Db(), r, o, TWarehouseData::TTexts(), &saved, &error), qPrintable(error));
            QCOMPARE(CompanyStock("EQ-500"), 3.0);
            for (const char* s : {"SN-1", "SN-2", "SN-3"}) QCOMPARE(SerialState(QString::fromLatin1(s)), 0);
            QCOMPARE(Int("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'WH_R-01'"), 3);
            QCOMPARE(Int("SELECT COUNT(*) FROM ACCOUNT WHERE PSTYPE = 101 AND SOURCECODE = 'R-01' AND CUSTOMERCODE = "
                         "'V-01'"),
                     1);
            // A default TMoney is zero. With nothing owed the charge has to be closed as well:
            // CLOSING reads 0 for a settled charge and 1 for one that is still open, as the
            // part-paid installation shows further on.
            QCOMPARE(Owed("V-01", 101), TMoney());
            QCOMPARE(Int("SELECT CLOSING FROM ACCOUNT WHERE PSTYPE = 101 AND SOURCECODE = 'R-01'"), 0);
        }

        // ---- the installation of SN-1 at Alpha Foods, 400,000 paid of 1,100,000
        pay.amount = Won(400000);
        // The same payment object is used again with a new amount and day; Install() takes its
        // function anew, after both are set.
        pay.day = Day(3);
        Install(QStringLiteral("II-01"), QStringLiteral("C-01"), QStringLiteral("SN-1"), Won(1000000), Won(100000), &pay);
        QCOMPARE(SerialPlace("SN-1"), QStringLiteral("1:C-01"));
        // 1,000,000 + 100,000 - 400,000 leaves 700,000, so the charge of II-01 must still be open.
        QCOMPARE(Owed("C-01", 102), Won(700000));
        QCOMPARE(Int("SELECT CLOSING FROM ACCOUNT WHERE PSTYPE = 102 AND SOURCECODE = 'II-01'"), 1);
        // Its delivery statement: the history card's row, the sale-completion figures and our company's header.
        {
            // HistoryCard gives the statement for one installation and Run fills the table from
            // it. The values are trimmed before they are compared, so column padding does not
            // matter.
            const TReportData::TStatement card = TReportData::HistoryCard(QStringLiteral("II-01"));
            TTableDataSet rows(QStringLiteral("DSQryReport"));
            QVERIFY2(TReportData::Run(card, &rows, &error), qPrintable(error));
            QCOMPARE(rows.RecordCount(), 1);
            QVariant v;
            QVERIFY(rows.Value(0, QStringLiteral("SERIALNO"), &v));
            QCOMPARE(v.toString().trimmed(), QStringLiteral("SN-1"));
            QVERIFY(rows.Value(0, QStringLiteral("CUSTOMERNAME"), &v));
            QCOMPARE(v.toString().trimmed(), QStringLiteral("Alpha Foods"));
            TInstallInfData::TSaleComplete sale;
            // The total of 1,100,000 is handed in by the caller, while the paid part is found from
            // the stored payments: one payment of 400,000, which leaves a balance of 700,000.
            QVERIFY2(TInstallInfData::SaleComplete(Db(), QStringLiteral("II-01"), Won(1100000), &sale, &error),
                     qPrintable(error));
            QCOMPARE(sale.paid, Won(400000));
            QCOMPARE(sale.balance, Won(700000));
            QCOMPARE(sale.payments.size(), 1);
            QMap<QString, QString> own;
            QVERIFY2(TInstallInfData::OwnCompany(Db(), &own, &error), qPrintable(error));
            QVERIFY(!own.isEmpty());
            // The installation window on II-01 prints both documents through the shipped templates.
            QVERIFY(CopyReports(QDir(My->currentDir).filePath(QStringLiteral("Report"))));
            // The window is opened on the saved installation, so what it prints comes from the
            // database and not from the record built in this test. The memo values are checked
            // first, then the laid-out page, which shows that the customer's name gets through the
            // template.
            TFormInstallInf* window = TFormInstallInf::ShowInstallInf("II-01", 0, QString(), "FormMain", nullptr);
            QVERIFY(window);
            const TFormInstallInf::TPrintout statement = window->InstallReport();
            QCOMPARE(statement.memos.value("MemocCoName2"), QStringLiteral("Alpha Foods"));
            QCOMPARE(statement.memos.value("MemoeName"), QStringLiteral("Chiller 500"));
            TPreparedReport report;
            QVERIFY2(TFormInstallInf::PreparePrintout(statement, &report, &error), qPrintable(error));
            QVERIFY(report.PageCount() >= 1);
            QVERIFY(report.PageTexts(0).join(' ').contains(QStringLiteral("Alpha Foods")));
            const TFormInstallInf::TPrintout completed = window->SaleCompleteReport();
            QCOMPARE(completed.payments.size(), 1);
            QVERIFY2(TFormInstallInf::PreparePrintout(completed, &report, &error), qPrintable(error));
            window->close();
        }

        // ---- the customer calls: an A/S request for the installed unit
        TReceptionData::TSaved request;
        {
            // The request names the installation but no customer. The customer code that comes
            // back, C-01, has to be found through the installation.
            TReceptionData::TRequest req;
            req.installCode = QStringLiteral("II-01");
            req.rDate = Day(5);
            req.rName = QStringLiteral("Mr. Park");
            req.jobTitle = QStringLiteral("No cooling");
            bool nothing = false;
            QVERIFY2(TReceptionData::SaveRequest(Db(), req, {}, "tester", Day(5), TReceptionData::TTexts(), &request,
                                                 &nothing, &error),
                     qPrintable(error));
            QCOMPARE(request.customerCode, QStringLiteral("C-01"));
            QCOMPARE(Int("SELECT STATUS FROM RECEPT WHERE IINDEX = :I", {{":I", request.index}}),
                     int(TReceptionData::Rpt_Recept));
            TMoney balance;
            // The balance is the open rest of II-01 alone; the repair is not saved yet, so its
            // 55,000 are not part of it.
            QVERIFY2(TReceptionData::CustomerBalance(Db(), QStringLiteral("C-01"), &balance, &error), qPrintable(error));
            QCOMPARE(balance, Won(700000));
        }

        // ---- the hand-over and the repair with two fan motors, finished the next day, not paid yet
        QString repair;
        {
            // The hand-over turns the request into the starting values of a new repair: edit mode
            // 1 and the installation's code. The record below is filled from it by hand.
            TReceptionData::THandOver h;
            QVERIFY2(TReceptionData::PrepareHandOver(Db(), request.index, QDateTime(Day(5), QTime(9, 0)), &h, &error),
                     qPrintable(error));
            QCOMPARE(h.editMode, 1);
            QCOMPARE(h.installCode, QStringLiteral("II-01"));
            TMaintenanceRecord rec;
            rec.editMode = 1;
            rec.code = QStringLiteral("MT-01");
            rec.installCode = h.installCode;
            // This number ties the repair to the request. Through it the save marks the request as
            // complete and writes the repair's code into it, which the checks below confirm.
            rec.receptionNo = request.index;
            rec.jobType = QStringLiteral("Repair");
            rec.userName = QStringLiteral("Kim");
            rec.workerName = QStringLiteral("Kim");
            rec.jobTitle = QStringLiteral("Fan motors replaced");
            rec.occurDate = Day(5);
            rec.occurTime = QTime(10, 0);
            // The repair is saved in one go as finished, with its end date and time. The
            // installation is therefore expected in normal operation afterwards, and not as under
            // repair.
            rec.status = Mgt_CompleteRepair;
            rec.endDate = Day(6);
            rec.endTime = QTime(16, 0);
            rec.price = Won(50000);
            rec.tax = Won(5000);
            TMaintenancePart part;
            part.itemCode = QStringLiteral("PT-1");
            part.unit = QStringLiteral("EA");
            part.qty = 2;
            rec.parts.push_back(part);
            rec.writer = QStringLiteral("tester");
            TMaintenanceHooks hooks;
            TMaintenanceSaved saved;
            TMaintenanceRefusal refusal = TMaintenanceRefusal::None;
            QVERIFY2(TMaintenanceData::SaveMaintenance(rec, hooks, &saved, &refusal, &error), qPrintable(error));
            // The code returned by the save is kept, not the one typed into the record, and the
            // later steps use it to find this repair.
            repair = saved.code;
            // 10 - 2 = 8: the parts leave the company's stock at the save.
            QCOMPARE(CompanyStock("PT-1"), 8.0);
            QCOMPARE(Int("SELECT COUNT(*) FROM MTUSESMODULE WHERE MTCODE = :C", {{":C", repair}}), 1);
            QCOMPARE(InstallStatus("II-01"), int(TInstallInfData::Equ_Normal)); // repaired: in operation
            QCOMPARE(Int("SELECT STATUS FROM RECEPT WHERE IINDEX = :I", {{":I", request.index}}),
                     int(TReceptionData::Rpt_Complete));
            QCOMPARE(Text("SELECT MAINTENANCECODE FROM RECEPT WHERE IINDEX = :I", {{":I", request.index}}), repair);
            // 50,000 + 5,000 = 55,000. The two motors add nothing, since the part line carries no
            // price.
            QCOMPARE(Owed("C-01", 103), Won(55000));
        }

        // ---- receivables and collections before the batch payment
        TAccountFilter all;
        // The three kinds of charge are taken together and without a period. With this status the
        // view holds settled charges too: the totals below include the vendor's receipt, which was
        // paid at once.
        all.receipt = all.installation = all.maintenance = true;
        all.usePeriod = false;
        all.status = 2;
        {
            TByCustomer by;
            QVERIFY2(TAccountData::LoadByCustomer(Db(), all, 0, &by, &error), qPrintable(error));
            TMoney charged, paid;
            // The rows of one customer are added up, so the check does not depend on how many rows
            // the view uses for it.
            for (const TCustomerRow& row : by.rows) {
                if (row.customerCode != QLatin1String("C-01")) continue;
                charged += row.SubTotal();
                paid += row.PaidTotal();
            }
            // 1,100,000 for the installation and 55,000 for the repair. The paid side is still
            // only the 400,000 of the first day.
            QCOMPARE(charged, Won(1155000));
            QCOMPARE(paid, Won(400000));
            // The whole view: the vendor's receipt and the customer's charges.
            QCOMPARE(by.totals.SubTotal(), Won(660000 + 1155000));
            // The totals cover both directions, what the company pays and what it receives:
            // 660,000 + 400,000 = 1,060,000.
            QCOMPARE(by.totals.PaidTotal(), Won(660000 + 400000));
            std::vector<TDetailCharge> charges;
            QVERIFY2(TAccountDetailData::LoadCharges(Db(), 102, QString(), "C-01", 0, &charges, &error),
                     qPrintable(error));
            // Kind 102 leaves out the repair, so one charge remains and its balance is 700,000,
            // not 755,000.
            QCOMPARE(int(charges.size()), 1);
            QCOMPARE(TAccountDetailData::Sum(charges).Balance(), Won(700000));
        }

        // ---- a batch payment of what the customer still owes, kind by kind
        for (int kind : {102, 103}) {
            // Each kind is paid in a run of its own. ListTotals finds the open sum, 700,000 for
            // kind 102 and 55,000 for kind 103, and Allocate spreads that sum over the rows. It
            // has to run before the save, which writes the rows as they were allocated.
            std::vector<TBatchCharge> rows;
            QVERIFY2(TBatchDepositData::LoadOpenCharges(Db(), kind, QString(), "C-01", &rows, &error), qPrintable(error));
            QCOMPARE(int(rows.size()), 1);
            TBatchTotals totals;
            TBatchDepositData::ListTotals(rows, &totals);
            TBatchDepositData::Allocate(rows, totals.openOwn, &totals);
            TBatchSave save;
            save.depositDay = Day(10);
            save.account = QStringLiteral("Bank");
            save.contra = QStringLiteral("Sales");
            save.writer = QStringLiteral("tester");
            // The typed total is the same sum that was allocated. A single open charge then gives
            // a single written payment, and the charge closes.
            save.typedTotal = totals.openOwn;
            std::vector<int> written;
            QVERIFY2(TBatchDepositData::Save(Db(), save, rows, &written, &error), qPrintable(error));
            QCOMPARE(int(written.size()), 1);
            QCOMPARE(Owed("C-01", kind), TMoney());
            QCOMPARE(Int("SELECT CLOSING FROM ACCOUNT WHERE PSTYPE = :K AND CUSTOMERCODE = 'C-01'", {{":K", kind}}), 0);
        }

        // ---- receivables and collections agree to the won with what was charged and paid
        {
            TByCustomer by;
            QVERIFY2(TAccountData::LoadByCustomer(Db(), all, 0, &by, &error), qPrintable(error));
            TMoney charged, paid, owed;
            for (const TCustomerRow& row : by.rows) {
                if (row.customerCode != QLatin1String("C-01")) continue;
                charged += row.SubTotal();
                paid += row.PaidTotal();
                owed += row.Balance();
            }
            // The view is compared with plain sums over the tables, so an error in the view's own
            // query cannot hide behind a figure taken from the view.
            QCOMPARE(charged, Amount("SELECT SUM(PRICE + TAX) FROM ACCOUNT WHERE CUSTOMERCODE = 'C-01'"));
            QCOMPARE(paid,
                     Amount("SELECT SUM(D.DEPOSIT + D.TAX) FROM DEPOSIT D JOIN ACCOUNT A ON A.IINDEX = D.ACCIINDEX "
                            "WHERE A.CUSTOMERCODE = 'C-01'"));
            // 400,000 + 700,000 + 55,000 = 1,155,000, the full amount charged.
            QCOMPARE(paid, Won(1155000));
            QCOMPARE(owed, TMoney());
            // The collections view's period: the payments of December, by payment day.
            TAccountFilter december = all;
            // A copy of the filter is narrowed, so the one without a period stays as it was. Both
            // ends of the month are given, and the list has to hold the payments of the receipt,
            // the installation and the two batch runs: 1,815,000 together.
            december.usePeriod = true;
            december.startDay = Day(1);
            december.endDay = Day(31);
            std::vector<TListPayment> payments;
            QVERIFY2(TAccountData::LoadPaymentList(Db(), december, &payments, &error), qPrintable(error));
            TMoney listed;
            for (const TListPayment& p : payments) listed += p.deposit + p.paymentTax;
            QCOMPARE(listed, Won(660000 + 1155000));
            // Nothing left to close by the batch closing.
            int closed = -1;
            // The counter starts at -1, so a 0 shows that the routine really set it. There is
            // nothing to close, because each charge was closed when its last payment was saved.
            QVERIFY2(TAccountData::BatchClosing(Db(), &closed, &error), qPrintable(error));
            QCOMPARE(closed, 0);
        }

        // ---- the repair's invoice through Report Print, after the batch payment settled it
        {
            // The print type selects the tables, and the same number has to be set in the request
            // below. 33 is used for the repair and 15 for the sales statement.
            const TNewPrintData::TPrintTables t = TNewPrintData::TablesOf(33);
            QList<TNewPrintData::TDocRow> docs;
            QVERIFY2(TNewPrintData::DocumentList(t, {repair}, false, &docs, &error), qPrintable(error));
            QCOMPARE(docs.size(), 1);
            QCOMPARE(docs.first().customerCode, QStringLiteral("C-01"));
            TNewPrintData::TDocRequest r;
            r.printType = 33;
            r.code = r.rowCode = repair;
            r.printList = QStringList{repair};
            r.customerCode = QStringLiteral("C-01");
            TNewPrintData::TValues values;
            QVERIFY2(TNewPrintData::DocumentValues(r, &values, &error), qPrintable(error));
            QCOMPARE(ValueOf(values, "DocNo"), repair);
            QCOMPARE(ValueOf(values, "JOBTITLE"), QStringLiteral("Fan motors replaced"));
            // The document values are finished texts with thousands separators, so they are
            // compared as strings. Paid equals the total here because the batch payment came
            // first; before it the balance would have been 55,000.
            QCOMPARE(ValueOf(values, "Total"), QStringLiteral("55,000"));
            QCOMPARE(ValueOf(values, "ChargePaid"), QStringLiteral("55,000"));
            QCOMPARE(ValueOf(values, "ChargeBalance"), QStringLiteral("0"));
            TNewPrintData::TLines lines;
            QVERIFY2(TNewPrintData::DetailLines(t, true, repair, {repair}, 0, 0, &lines, &error), qPrintable(error));
            QCOMPARE(lines.raw.size(), 1);
            // The rows of Value() count from 1: the first of the raw lines is row 1.
            QCOMPARE(lines.Value("ITEMCODE", 1), QStringLiteral("PT-1"));
        }

        // ---- an invoice through Report Print: a sales statement of the customer, with its receivables
        {
            // The statement and its line are put in with plain SQL; printing is what is tested
            // here, not the saving of a sale.
            QVERIFY(Db().Exec("INSERT INTO SALES (TAXNAME, WRITER, CODE, DDAY, CUSTOMERCODE, STAFFNAME, STATUS) VALUES "
                              "('VAT', 'tester', 'SL-01', '2026-12-10', 'C-01', 'Kim', 1)"));
            QVERIFY(
                Db().Exec("INSERT INTO SALESDETAIL (UNIT, IINDEX, SALESCODE, LINENO, ITEMCODE, QTY, PRICE, TAX) VALUES "
                          "('EA', 1, 'SL-01', 1, 'EQ-500', 1, 1000000, 100000)"));
            const TNewPrintData::TPrintTables t = TNewPrintData::TablesOf(15);
            QList<TNewPrintData::TDocRow> docs;
            QVERIFY2(TNewPrintData::DocumentList(t, {"SL-01"}, false, &docs, &error), qPrintable(error));
            QCOMPARE(docs.size(), 1);
            QCOMPARE(docs.first().customerCode, QStringLiteral("C-01"));
            TNewPrintData::TDocRequest r;
            r.printType = 15;
            r.code = r.rowCode = QStringLiteral("SL-01");
            r.printList = QStringList{QStringLiteral("SL-01")};
            r.customerCode = QStringLiteral("C-01");
            TNewPrintData::TValues values;
            QVERIFY2(TNewPrintData::DocumentValues(r, &values, &error), qPrintable(error));
            QCOMPARE(ValueOf(values, "DocNo"), QStringLiteral("SL-01"));
            // The separators are removed before the comparison, and only the beginning is checked,
            // so decimals or a currency after the number do no harm: 1,000,000 + 100,000 gives
            // 1100000.
            QVERIFY(ValueOf(values, "Total").remove(',').startsWith(QStringLiteral("1100000")));
            QVERIFY(ValueOf(values, "SumToText").remove(QLatin1Char(',')).contains(QStringLiteral("1100000")));
            TNewPrintData::TLines lines;
            QVERIFY2(TNewPrintData::DetailLines(t, true, "SL-01", {"SL-01"}, 0, 0, &lines, &error), qPrintable(error));
            QCOMPARE(lines.raw.size(), 1);
            QCOMPARE(lines.Value("NAME", 1), QStringLiteral("Chiller 500"));
            TNewPrintData::TValues company;
            QVERIFY2(TNewPrintData::CompanyValues("C-01", QString(), QString(), &company, &error), qPrintable(error));
            QCOMPARE(ValueOf(company, "NAME"), QStringLiteral("Alpha Foods"));
            // The open receivables the statement prints: nothing is left open, as the collections view says.
            for (int kind : {102, 103}) {
                TNewPrintData::TReceivable sums;
                QVERIFY2(TNewPrintData::ReceivableSums("C-01", kind, nullptr, &sums, &error), qPrintable(error));
                // Both kinds were settled by the batch payment, so the printed receivables have to
                // be zero. Had the statement been printed before it, kind 102 alone would have
                // shown 700,000.
                QCOMPARE(sums.price + sums.tax, TMoney());
            }
        }

        // ---- the statistics of December
        {
            // A failed build is reported as a warning, because QVERIFY2 contains a bare return and
            // cannot stand in a lambda that returns a table. The comparisons after each call then
            // decide.
            const auto build = [&](TStatisticsRequest::TSubject subject, TStatisticsRequest::TValue value) {
                TStatisticsRequest r;
                r.subject = subject;
                r.value = value;
                r.withTax = true;
                r.group = TStatisticsRequest::ByCustomer;
                r.view = TStatisticsRequest::TimeMonth;
                r.startDate = Day(1);
                r.endDate = Day(31);
                TStatisticsTable table;
                QString e;
                if (!TStatisticsData::Build(Db(), r, &table, &e)) qWarning("%s", qPrintable(e));
                return table;
            };
            const TStatisticsTable installs = build(TStatisticsRequest::Install, TStatisticsRequest::Count);
            // The statistics run before the move and before II-03, so December holds a single
            // installation at this point. Run later, the step would meet further installations.
            QCOMPARE(int(installs.rows.size()), 1);
            // Counts are carried in the same TMoney cells as amounts, so one installation reads as
            // TMoney::Scale units.
            QCOMPARE(installs.total.values.back().money, TMoney::FromUnits(TMoney::Scale));
            const TStatisticsTable repairs = build(TStatisticsRequest::Maintenance, TStatisticsRequest::Count);
            QCOMPARE(repairs.total.values.back().money, TMoney::FromUnits(TMoney::Scale));
            const TStatisticsTable income = build(TStatisticsRequest::Account, TStatisticsRequest::Amount);
            // The amount is the customer's 1,155,000 alone; the 660,000 of the vendor's receipt
            // are not income and must not appear.
            QCOMPARE(income.total.values.back().money, Won(1155000));
        }

        // ---- a move of the unit to Beta Steel
        {
            // A move keeps the unit and changes the installation: II-01 ends as moved and II-02
            // starts with the same serial at C-02. The serial stays marked as installed
            // throughout; only its place changes. The move has a price of its own and no tax, so
            // C-02 owes 100,000.
            TInstallInfData::TMove m;
            m.oldCode = QStringLiteral("II-01");
            m.newCode = QStringLiteral("II-02");
            m.customerCode = QStringLiteral("C-02");
            m.saleDate = m.installDate = Day(15);
            m.price = Won(100000);
            QVERIFY2(TInstallInfData::Move(Db(), m, "tester", "KRW", Day(15), TInstallInfData::TTexts(), &error),
                     qPrintable(error));
            QCOMPARE(InstallStatus("II-01"), int(TInstallInfData::Equ_Trans));
            QCOMPARE(InstallStatus("II-02"), int(TInstallInfData::Equ_Normal));
            QCOMPARE(Text("SELECT SERIALNO FROM INSTALLINF WHERE CODE = 'II-02'"), QStringLiteral("SN-1"));
            QCOMPARE(SerialPlace("SN-1"), QStringLiteral("1:C-02"));
            QCOMPARE(SerialState("SN-1"), 1);
            QCOMPARE(Int("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = 'II_II-02'"), 1);
            QCOMPARE(Owed("C-02", 102), Won(100000));
            // A moved installation moves no more.
            m.newCode = QStringLiteral("II-09");
            // The old code is still II-01, which now has the moved status, so the second move has
            // to be refused. The check after it makes sure that the refusal left no installation
            // behind.
            QVERIFY(!TInstallInfData::Move(Db(), m, "tester", "KRW", Day(15), TInstallInfData::TTexts(), &error));
            QCOMPARE(Int("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'II-09'"), 0);
        }

        // ---- Beta Steel returns it: the unit is in stock again through a return receipt
        {
            // No location is named for the return. The unit therefore comes back to location "0"
            // and not to W1, where it was first received, and the place is expected as "0:0".
            TInstallInfData::TReturn ret;
            ret.oldCode = QStringLiteral("II-02");
            ret.receiptCode = QStringLiteral("R-02");
            ret.day = Day(20);
            ret.staffName = QStringLiteral("Kim");
            QVERIFY2(TInstallInfData::Return(Db(), ret, "tester", TInstallInfData::TTexts(), &error), qPrintable(error));
            QCOMPARE(InstallStatus("II-02"), int(TInstallInfData::Equ_Return));
            QCOMPARE(SerialState("SN-1"), 0);
            // The return receipt names the customer who gives the unit back, C-02, where the first
            // receipt named a vendor.
            QCOMPARE(Int("SELECT WHTYPE FROM WAREHOUSE WHERE CODE = 'R-02' AND CUSTOMERCODE = 'C-02'"),
                     int(TWarehouseData::WH_Return));
            QCOMPARE(SerialPlace("SN-1"), QStringLiteral("0:0"));
        }

        // ---- SN-2 installed at Alpha Foods and later disposed of there
        Install(QStringLiteral("II-03"), QStringLiteral("C-01"), QStringLiteral("SN-2"), TMoney(), TMoney(), nullptr);
        QCOMPARE(SerialPlace("SN-2"), QStringLiteral("1:C-01"));
        {
            // Disposal acts on the unit as well as on the installation: the serial goes to state
            // 2, and the later attempt to set the installation back to normal must leave it there.
            TMainCommands::TTexts texts;
            QVERIFY2(TMainCommands::SetInstallStatus(Db(), "II-03", TInstallInfData::Equ_Exhaust, texts, &error),
                     qPrintable(error));
            QCOMPARE(InstallStatus("II-03"), int(TInstallInfData::Equ_Exhaust));
            QCOMPARE(SerialState("SN-2"), 2);
            // Disposed stays disposed.
            QVERIFY(!TMainCommands::SetInstallStatus(Db(), "II-03", TInstallInfData::Equ_Normal, texts, &error));
            QCOMPARE(SerialState("SN-2"), 2);
        }

        // ---- the deletion guards
        {
            TMainCommands::TTexts texts;
            // Records whose charges have payments stay.
            QVERIFY(!TMainCommands::DeleteInstallation(Db(), "II-01", texts, &error));
            // The error text is compared with the one for existing payments, so a refusal for
            // another reason would fail the test. II-01 is protected by its payments even though
            // it has been moved on.
            QCOMPARE(error, texts.hasPayments);
            QVERIFY(!TMainCommands::DeleteMaintenance(Db(), repair, texts, &error));
            QCOMPARE(error, texts.hasPayments);
            QCOMPARE(Int("SELECT COUNT(*) FROM MAINTENANCE WHERE CODE = :C", {{":C", repair}}), 1);
            // The refused deletion must not have given the parts back: the stock stays at 8 and
            // does not return to 10.
            QCOMPARE(CompanyStock("PT-1"), 8.0);
            // A unit with a history is not deleted from the stock list.
            QVERIFY(!TMainCommands::DeleteStockSerial(Db(), "R-01", "SN-1", texts, &error));
            // SN-1 lies in stock again, with state 0, yet it is refused: its state alone does not
            // allow the deletion. SN-3, from the same receipt, was never installed and can go.
            QCOMPARE(error, texts.notInStock);
            QCOMPARE(SerialState("SN-1"), 0);
            // A unit never used goes, with one unit of stock and of its receipt.
            const double stock = CompanyStock("EQ-500");
            QVERIFY2(TMainCommands::DeleteStockSerial(Db(), "R-01", "SN-3", texts, &error), qPrintable(error));
            // Compared with the stock read just before, so the check holds on the difference. The
            // stock is 2 at that point, SN-1 and SN-3, and becomes 1.
            QCOMPARE(CompanyStock("EQ-500"), stock - 1);
            QCOMPARE(Int("SELECT COUNT(*) FROM SERIALINFO WHERE SERIALNO = 'SN-3'"), 0);
            // The receipt itself shrinks from 3 to 2, so its quantity still agrees with the
            // serials left on it.
            QCOMPARE(Qty("SELECT QTY FROM WAREHOUSE WHERE CODE = 'R-01'"), 2.0);
            // The installation without payments goes; its unit comes back to stock through its receipt.
            QVERIFY2(TMainCommands::DeleteInstallation(Db(), "II-03", texts, &error), qPrintable(error));
            // The installation takes its charge with it, and the disposed unit goes from state 2
            // back to 0.
            QCOMPARE(Int("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'II-03'"), 0);
            QCOMPARE(Int("SELECT COUNT(*) FROM ACCOUNT WHERE SOURCECODE = 'II-03'"), 0);
            QCOMPARE(SerialState("SN-2"), 0);
            // The own company is never deleted; a customer is only marked deleted.
            QVERIFY(!SoftDeleteMasters(TBasicPage::Customer, {"0"}, &error));
            QCOMPARE(Int("SELECT STATUS FROM CUSTOMER WHERE CODE = '0'"), 1);
            QVERIFY2(SoftDeleteMasters(TBasicPage::Customer, {"C-02"}, &error), qPrintable(error));
            QCOMPARE(Int("SELECT STATUS FROM CUSTOMER WHERE CODE = 'C-02'"), 0);
            // The installation that names C-02 stays, which is why the customer's row is marked
            // and not removed.
            QCOMPARE(Int("SELECT COUNT(*) FROM INSTALLINF WHERE CUSTOMERCODE = 'C-02'"), 1);
            // A location a receipt names is kept as deleted; an unused one goes.
            TLocationSave loc;
            // Three codes are asked for and each fares differently: W1 is marked with type -1, W2
            // is removed, and "0" stays as it is. The save still succeeds, and only W1 is reported
            // as kept.
            loc.removedCodes = QStringList{QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("0")};
            TLocationSaveResult result;
            QVERIFY2(SaveLocationData(Db(), loc, &result, &error), qPrintable(error));
            QCOMPARE(result.keptAsDeleted, QStringList{QStringLiteral("W1")});
            QCOMPARE(Int("SELECT LOCATIONTYPE FROM LOCATION WHERE CODE = 'W1'"), -1);
            QCOMPARE(Int("SELECT COUNT(*) FROM LOCATION WHERE CODE = 'W2'"), 0);
            QCOMPARE(Int("SELECT COUNT(*) FROM LOCATION WHERE CODE = '0'"), 1);
        }
        // Every payment of the road is still there, and the books balance.
        QCOMPARE(Amount("SELECT SUM(DEPOSIT + TAX) FROM DEPOSIT"), Won(660000 + 1155000));
        // The refusals above came back through the error text, so no message may have been raised
        // on the whole way.
        QCOMPARE(m_messages->texts, QStringList());
    }

    // Every command of the main window opens its window, on the page and row it works on.
    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("window");
        // The page is part of the row's name because the same command appears on several pages:
        // ActionNew opens another window depending on the page in front.
        const auto row = [](const char* command, const char* page, const char* window) {
            QTest::newRow(qPrintable(QStringLiteral("%1 on %2").arg(QLatin1String(command), QLatin1String(page))))
                << QString::fromLatin1(command) << QString::fromLatin1(page) << QString::fromLatin1(window);
        };
        row("ActionBasicSetup", "TabSheetInstallInf", "FormBasicSetup");
        row("ActionBasic", "TabSheetInstallInf", "FormBasic");
        row("ActionPreference", "TabSheetInstallInf", "FormPreference");
        row("ToolBtnWHouse", "TabSheetInstallInf", "FormWarehouse");
        row("SubMenuWhouse", "TabSheetInstallInf", "FormWarehouse");
        row("ActionNew", "TabSheetWarehouse", "FormWarehouse");
        row("ActionEdit", "TabSheetWarehouse", "FormWarehouse");
        row("ToolBtnInstallInf", "TabSheetWarehouse", "FormInstallInf");
        row("SubMenuInstallInf", "TabSheetInstallInf", "FormInstallInf");
        row("ActionNew", "TabSheetInstallInf", "FormInstallInf");
        row("ActionEdit", "TabSheetInstallInf", "FormInstallInf");
        row("ToolBtnReception", "TabSheetInstallInf", "FormReception");
        row("ActionReception", "TabSheetInstallInf", "FormReception");
        row("ActionNew", "TabSheetCurAS", "FormReception");
        row("ActionMaintenance", "TabSheetInstallInf", "FormMaintenance");
        row("ToolBtnMaintenance", "TabSheetInstallInf", "FormMaintenance");
        row("ActionEditMaintenance", "TabSheetInstallInf", "FormMaintenance");
        // Editing on this page expects the repair's window and not the request's, because the one
        // seeded request is already answered by repair M1.
        row("ActionEdit", "TabSheetCurAS", "FormMaintenance");
        row("BtnEditRecept", "TabSheetCurAS", "FormAddReception");
        row("BtnMoveInstall", "TabSheetInstallInf", "FormChangeStatus");
        row("ActionMoveInstall", "TabSheetInstallInf", "FormChangeStatus");
        row("BtnReturn", "TabSheetInstallInf", "FormChangeStatus");
        row("ActionReturn", "TabSheetInstallInf", "FormChangeStatus");
        row("BtnFromExcel", "TabSheetInstallInf", "FormImportData");
        row("BtnPrintGridInstallInf", "TabSheetInstallInf", "FormGridPrint");
        row("BtnPrintGridMaintenance", "TabSheetInstallInf", "FormGridPrint");
        row("ActionPrintEHC", "TabSheetInstallInf", "FormReportPreview");
        row("ActionReport", "TabSheetInstallInf", "FormReport");
        row("ActionStatistics", "TabSheetInstallInf", "FormStatistics");
        row("ActionAnalysis", "TabSheetInstallInf", "FormAnalysis");
        row("ActionAccount", "TabSheetInstallInf", "FormAccount");
        row("MenuCustInfo", "TabSheetInstallInf", "FormCustomer");
        row("MenuItemInfo", "TabSheetWarehouse", "FormItem");
    }
    // The rows are seeded before the form is created, so its first load finds them. After that the
    // page is brought to the front, its first row is selected and the command is run, in that
    // order, because the commands work on the current page and row.
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, page);
        QFETCH(QString, window);
        SeedLists();
        TFormMain form;
        ShowMain(form);
        // A failed check in ShowMain has only left ShowMain, so the test has to stop itself here.
        if (QTest::currentTestFailed()) return;
        auto* sheet = form.findChild<QWidget*>(page);
        QVERIFY(sheet);
        form.PageControl->setCurrentWidget(sheet);
        QTRY_VERIFY(!form.CountPending());
        // A page that is neither the warehouse nor the installations falls through to the A/S
        // list, the third page the table uses.
        TStringGrid* grid = sheet == form.TabSheetWarehouse    ? form.GridWarehouse
                            : sheet == form.TabSheetInstallInf ? form.GridInstallInf
                                                               : form.GridCurAS;
        QTRY_VERIFY(TMyGrid::GridHasRowData(grid) > 0);
        // The first row below the fixed header rows, so the commands get a data row.
        grid->SetRow(grid->FixedRows());
        // On this page the second list shows the repairs of the selected installation and fills
        // after the selection. Commands such as ActionEditMaintenance and BtnPrintGridMaintenance
        // work on it, so they must not be run before it has rows.
        if (sheet == form.TabSheetInstallInf) QTRY_VERIFY(TMyGrid::GridHasRowData(form.GridMaintenance) > 0);

        // It has to exist before the command is run: a modal window holds the call until it is
        // closed, so code after the call would be too late to answer it.
        TModalAnswerer answer(window);
        if (command == QLatin1String("MenuCustInfo") || command == QLatin1String("MenuItemInfo")) {
            // The shared grid menu on the page's list: the customer or item of the selected row.
            FDINI->GridPopup = grid;
            FDINI->MenuCopyClick(command == QLatin1String("MenuCustInfo") ? FDINI->MenuCustInfo : FDINI->MenuItemInfo);
        } else if (auto* action = form.findChild<QAction*>(command)) {
            // A disabled action ignores trigger() without a word. Checking it first gives a clear
            // failure instead of a wait for a window that cannot come.
            QVERIFY2(action->isEnabled(), qPrintable(command));
            action->trigger();
        } else {
            auto* button = form.findChild<QAbstractButton*>(command);
            QVERIFY2(button, qPrintable(command));
            QVERIFY2(button->isEnabled(), qPrintable(command));
            button->click();
        }
        // On failure the recorded messages are printed, since a refusal would have raised its
        // reason there.
        QTRY_VERIFY2(answer.Shown() >= 1, qPrintable(m_messages->texts.join('|')));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        FormMain = nullptr;
    }

    // The commands of the windows the main window opens (browser, collections,
    // statistics, A/S history) open theirs.
    void windowCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        // The row's name is made of the window and the command, because commands such as BtnPrint
        // repeat from window to window.
        const auto row = [](const char* opener, const char* host, const char* grid, const char* command,
                            const char* window) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(host), QLatin1String(command))))
                << QString::fromLatin1(opener) << QString::fromLatin1(host) << QString::fromLatin1(grid)
                << QString::fromLatin1(command) << QString::fromLatin1(window);
        };
        row("ActionBasic", "FormBasic", "GridCustomer", "BtnNew", "FormCustomer");
        row("ActionBasic", "FormBasic", "GridCustomer", "BtnEdit", "FormCustomer");
        row("ActionBasic", "FormBasic", "GridCustomer", "BtnOurCompany", "FormCustomer");
        row("ActionBasic", "FormBasic", "GridCustomer", "BtnUndelete", "FormUndelete");
        row("ActionBasic", "FormBasic", "GridCustomer", "BtnFromExcel", "FormImportData");
        row("ActionBasic", "FormBasic", "GridCustomer", "BtnPrint", "FormGridPrint");
        row("ActionAccount", "FormAccount", "GridAccByComp", "BtnAccountDetail", "FormAccountDetail");
        row("ActionAccount", "FormAccount", "GridAccByComp", "BtnPrint", "FormGridPrint");
        row("ActionAccount", "FormAccount", "GridAccByComp", "BtnReportPrint", "FormNewPrint");
        // The report window has no list to choose from; its empty grid name makes the test skip
        // the selection.
        row("ActionReport", "FormReport", "", "BtnPreview", "FormReportPreview");
        row("ActionStatistics", "FormStatistics", "GridSummary", "BtnPrint", "FormGridPrint");
        row("ActionStatistics", "FormStatistics", "GridSummary", "BtnChart", "FormChart");
        row("ActionAnalysis", "FormAnalysis", "GridMaintenance", "BtnBasedOccurred", "FormMaintenance");
        row("ActionAnalysis", "FormAnalysis", "GridMaintenance", "BtnOpenReception", "FormAddReception");
        row("ActionAnalysis", "FormAnalysis", "GridMaintenance", "BtnPrintGridMaintenance", "FormGridPrint");
    }
    // Two steps: an action of the main window opens the host window, then a button of the host
    // opens the window that is tested. The answerer is made only for the second, so the host stays
    // open while its button is pressed.
    void windowCommandsOpenTheirWindows()
    {
        QFETCH(QString, opener);
        QFETCH(QString, host);
        QFETCH(QString, grid);
        QFETCH(QString, command);
        QFETCH(QString, window);
        SeedLists();
        TFormMain form;
        ShowMain(form);
        if (QTest::currentTestFailed()) return;
        auto* action = form.findChild<QAction*>(opener);
        QVERIFY(action && action->isEnabled());
        action->trigger();
        QWidget* hostWindow = nullptr;
        // The assignment stands inside the condition on purpose: QTRY_VERIFY evaluates it again
        // and again, so the search is repeated until the host is visible, and its pointer is kept.
        QTRY_VERIFY((hostWindow = Window(host)) != nullptr);
        if (!grid.isEmpty()) {
            auto* list = hostWindow->findChild<TStringGrid*>(grid);
            QVERIFY(list);
            QTRY_VERIFY2(TMyGrid::GridHasRowData(list) > 0, qPrintable(m_messages->texts.join('|')));
            list->SetRow(list->FixedRows());
        }
        auto* button = hostWindow->findChild<QAbstractButton*>(command);
        QVERIFY(button);
        QVERIFY2(button->isEnabled(), qPrintable(command));
        TModalAnswerer answer(window);
        button->click();
        QTRY_VERIFY2(answer.Shown() >= 1, qPrintable(m_messages->texts.join('|')));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The chart window is not among those that cleanup() deletes, so it is removed here. In
        // the rows that open no chart the pointer is null and the deletion does nothing.
        delete FormChart;
        FormChart = nullptr;
        FormMain = nullptr;
    }

    // The receivables of a customer (from the collections view) open the payment,
    // the batch payment and the charge's source document.
    void receivablesCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("payment") << "BtnPayment"
                                 << "FormDeposit";
        QTest::newRow("batch payment") << "BtnBatchPayment"
                                       << "FormBatchDeposit";
        QTest::newRow("source document") << "BtnOpenConnection"
                                         << "FormInstallInf";
    }
    // Two windows are nested here: the detail window's answer presses the command, the window that
    // this opens is answered by the other answerer, and then the detail window closes itself. Both
    // answerers therefore exist before the button that starts it is pressed.
    void receivablesCommandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        SeedLists();
        TFormMain form;
        ShowMain(form);
        if (QTest::currentTestFailed()) return;
        form.ActionAccount->trigger();
        QWidget* view = nullptr;
        QTRY_VERIFY((view = Window("FormAccount")) != nullptr);
        auto* list = view->findChild<TStringGrid*>("GridAccByComp");
        QTRY_VERIFY(TMyGrid::GridHasRowData(list) > 0);
        list->SetRow(list->FixedRows());
        TModalAnswerer target(window);
        TModalAnswerer detail(QStringLiteral("FormAccountDetail"));
        // The outcome is noted in a flag and checked after the windows are gone, since a failed
        // QVERIFY inside the answer would leave only the lambda and not the test.
        bool clicked = false;
        detail.Add([&](QWidget* w) {
            auto* charges = w->findChild<TStringGrid*>("GridAccount");
            // The first charge is selected, so that commands working on a single charge, such as
            // opening its source document, have one.
            if (charges && TMyGrid::GridHasRowData(charges) > 0) charges->SetRow(charges->FixedRows());
            if (auto* b = w->findChild<QAbstractButton*>(command); b && b->isEnabled()) {
                clicked = true;
                b->click();
            }
            // The window is closed whether or not the command could be pressed; otherwise a
            // disabled button would leave it open and hold up the test.
            w->close();
        });
        view->findChild<QAbstractButton*>("BtnAccountDetail")->click();
        QTRY_VERIFY(detail.Shown() >= 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Checked before the target window, so that a disabled or missing button is told apart
        // from a command that opened nothing.
        QVERIFY2(clicked, qPrintable(command));
        QTRY_VERIFY2(target.Shown() >= 1, qPrintable(m_messages->texts.join('|')));
        FormMain = nullptr;
    }

    // An output command without the write right of its cell says so twice and opens nothing.
    void outputCommandsRefuseWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("window");
        // The number is the index into My->curAuthorize that the test lowers. Statistics and A/S
        // history share cell 48.
        QTest::newRow("reports") << "ActionReport" << 47 << "FormReport";
        QTest::newRow("statistics") << "ActionStatistics" << 48 << "FormStatistics";
        QTest::newRow("A/S history") << "ActionAnalysis" << 48 << "FormAnalysis";
        QTest::newRow("collections") << "ActionAccount" << 24 << "FormAccount";
        QTest::newRow("history card") << "ActionPrintEHC" << 46 << "FormReportPreview";
    }
    void outputCommandsRefuseWithoutTheirRight()
    {
        QFETCH(QString, command);
        QFETCH(int, cell);
        QFETCH(QString, window);
        SeedLists();
        TFormMain form;
        ShowMain(form);
        if (QTest::currentTestFailed()) return;
        form.PageControl->setCurrentWidget(form.TabSheetInstallInf);
        QTRY_VERIFY(!form.CountPending());
        QTRY_VERIFY(TMyGrid::GridHasRowData(form.GridInstallInf) > 0);
        // The history card works on the selected installation, so a row is chosen first; without
        // one, the missing choice and not the missing right might stop the command.
        form.GridInstallInf->SetRow(1);
        // Lowered after the window is shown with full rights, so the refusal has to come from a
        // check made when the command runs.
        My->curAuthorize[size_t(cell)] = 1; // reading only
        TModalAnswerer answer(window);
        // Messages from the start of the window are dropped, so the count of two belongs to the
        // command alone.
        m_messages->texts.clear();
        form.findChild<QAction*>(command)->trigger();
        // Gives a window that opens by way of the event loop the time to appear; without it the
        // count of 0 could be read too early.
        QTest::qWait(50);
        QCOMPARE(answer.Shown(), 0);
        QCOMPARE(m_messages->texts.size(), 2);
        QVERIFY(m_messages->texts.last().endsWith(My->msgs[TSharedMsg::NoAuthorize]));
        FormMain = nullptr;
    }

    // The basic setup opens for whoever its tool button shows to, not only the administrator.
    void basicSetupFollowsItsButton_data()
    {
        QTest::addColumn<int>("locationsRight");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a user who writes locations") << 3 << true;
        QTest::newRow("a user who only reads") << 1 << false;
    }
    void basicSetupFollowsItsButton()
    {
        QFETCH(int, locationsRight);
        QFETCH(bool, opens);
        // The rights are set before the form is created, so the window is built for this user. All
        // cells get 1 and only the one for locations varies, so nothing else can decide the
        // result.
        My->isAdminUser = false;
        My->curUserID = QStringLiteral("U1");
        My->curAuthorize.fill(1);
        My->curAuthorize[TAuthCell::Locations] = locationsRight;
        TFormMain form;
        ShowMain(form);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(form.ToolBtnBasicSetup->isVisible(), opens);
        TModalAnswerer answer(QStringLiteral("FormBasicSetup"));
        m_messages->texts.clear();
        // The action is triggered directly, so it is also tried when its button is hidden. It then
        // has to refuse by itself, with one message and no window.
        form.ActionBasicSetup->trigger();
        QTest::qWait(50);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(answer.Shown(), opens ? 1 : 0);
        QCOMPARE(m_messages->texts.size(), opens ? 0 : 1);
        FormMain = nullptr;
    }

    // The data-management actions run the data module's; the barcode command has nothing to run.
    void dataActionsAreTheDataModules()
    {
        // The form is never shown here; the actions can be checked and triggered without it.
        TFormMain form;
        FormMain = &form;
        for (QAction* a : {form.ActionBackup, form.ActionDataClear, form.ActionRestore})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        // The optimization asks first (answered No here) and changes nothing.
        QSignalSpy optimize(DM->ActionOptimization, &QAction::triggered);
        // The form's action has to pass the call on to the data module's. The spy sits on the data
        // module's action, so one signal there proves the link, and the single message is the
        // question asked before any work.
        form.ActionDataClear->trigger();
        QCOMPARE(optimize.count(), 1);
        QCOMPARE(m_messages->texts.size(), 1);
        QVERIFY(!form.ActionExeBarcode->isEnabled());
        FormMain = nullptr;
    }
};

// Creates the QApplication the windows need, then runs the tests. The generated file included
// after it is required because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TstWholeRoad)
#include "tst_wholeroad.moc"
