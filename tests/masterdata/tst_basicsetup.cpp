// The basic setup: locations with their staff, job types and the users of
// the program, saved through the window's routines and driven as a user does.
#include "MasterFixture.h"
#include "support/ModalAnswer.h"

#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/BasicSetupData.h"
#include "masterdata/MasterServices.h"
#include "masterdata/UnitBasicSetup.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// Qt Test calls init() and cleanup() around every test function and every data row. The tests
// reuse keys such as 'U1' and 'W2', so they depend on StartEnv() giving them a fresh start. They
// share one pattern: put rows in with Sql(), open the window, change its lists through the
// handlers the buttons use, save, then read the tables back. A change in a list is a draft until
// one of the save routines runs.
class TstBasicSetup : public QObject, protected TMasterFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void removeLocation_data();
    void removeLocation();
    void defaultLocationStays();
    void typeTextNotInListKeepsStoredType();
    void staffRowsNotDoubled();
    void jobTypesOfEachKind_data();
    void jobTypesOfEachKind();
    void reservedPageAndCloseGiveCancel();

    void adminCreatesUsers();
    void writeRightOnlyCannotEscalate();
    void savesOnlyChangedRows();
    void nameOfAnotherUserRefused_data();
    void nameOfAnotherUserRefused();
    void statusTexts();
    void unknownStatusKept();

    void outputNeedsTheRight();
    void driveWindow();

private:
    // Returns the first row whose cell under the given field equals the value exactly, or -1. The
    // column is looked up by field name, so a changed column order does not disturb the tests. The
    // search starts at FixedRows(), so a heading can never be taken for a match.
    static int RowOf(TFormBasicSetup& form, TStringGrid* grid, const char* field, const QString& value)
    {
        const int c = TMyGridConf::GetCol(form.GridFields, QString::fromLatin1(field));
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            if (grid->Cells(c, r) == value) return r;
        return -1;
    }
    // Reads a cell by field name instead of column number. The row is used as given, so it has to
    // come from a successful RowOf().
    static QString CellOf(TFormBasicSetup& form, TStringGrid* grid, const char* field, int row)
    {
        return grid->Cells(TMyGridConf::GetCol(form.GridFields, QString::fromLatin1(field)), row);
    }
    // Opens the window on a page without its event loop.
    void Open(TFormBasicSetup& form, int page, int kind = 0)
    {
        // The page must be prepared before the window is shown. The kind matters to the job type
        // page and stays 0 for the others. A failed QVERIFY returns from Open() alone, so the
        // calling test still runs on to its next line.
        QVERIFY(form.PrepareBasicSetup(page, kind));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // Fills the user boxes and presses Add, which changes the list and not the STAFF table.
    // Company "0" is the own company and ticks its box; another code such as "C1" leaves the box
    // unticked and goes in as the customer. setText() also fills a disabled box, so the password
    // reaches the window even for a user who may not type one.
    void AddUser(TFormBasicSetup& form, const QString& code, const QString& name, const QString& password,
                 const QString& company = QStringLiteral("0"))
    {
        form.EditStaffCode->setText(code);
        form.EditStaffName->setText(name);
        form.EditStaffPassword->setText(password);
        form.ChkOurCompony->setChecked(company == QLatin1String("0"));
        form.EditSearchVendor->setText(company);
        form.BtnAddClick(form.BtnAddUser);
    }
    // Turns the administrator of init() into an ordinary user. The user code is kept in both DM
    // and My, and the two have to agree. Must be called before the window is opened, so that its
    // buttons and boxes follow the new rights.
    void BecomeUser(const QString& code, bool write)
    {
        My->isAdminUser = false;
        DM->curUserCode = code;
        My->curUserID = code;
        My->curAuthorize.fill(0);
        // Entry 4 holds the rights on the users page as bits: 1 reads, 2 writes. With write the
        // value is 1 | 2 = 3, otherwise 1; the remaining entries stay 0 from the fill above.
        My->curAuthorize[4] = write ? 1 | 2 : 1;
    }

    // Collects the texts of the messages shown, so that a test can compare them. It is made anew
    // in init(), therefore texts.size() counts from zero in each test.
    std::unique_ptr<TMessageRecorder> m_msgs;
};

// Starts each test as the administrator with user code "0". Tests that need fewer rights lower
// them afterwards, with BecomeUser() or by writing to curAuthorize.
void TstBasicSetup::init()
{
    StartEnv(QStringLiteral("admin"));
    // A check that fails inside StartEnv() returns only from StartEnv(). Without this test the
    // lines below would go on to use My and DM after a failed start.
    if (QTest::currentTestFailed()) return;
    My->usesOption = -1;
    My->isAdminUser = true;
    DM->curUserCode = QStringLiteral("0");
    m_msgs = std::make_unique<TMessageRecorder>();
    // The rights editor is a static hook shared by all windows of this type, so a value set by one
    // test would otherwise reach the next.
    TFormBasicSetup::SetRightsEditor(nullptr);
}

// Also runs after a failed test. The hook goes first, because the one set in
// writeRightOnlyCannotEscalate() refers to a local counter that no longer exists here. The
// recorder is released before the environment it was created in.
void TstBasicSetup::cleanup()
{
    TFormBasicSetup::SetRightsEditor(nullptr);
    m_msgs.reset();
    StopEnv();
}

// The first word of "use" names the table that gets a row pointing to the location; for STOCK the
// quantity follows. An empty text means that nothing points to it. "kept" tells whether the
// LOCATION row must survive the removal.
void TstBasicSetup::removeLocation_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<bool>("kept");
    QTest::newRow("named by a receipt: kept as deleted") << "WAREHOUSE" << true;
    QTest::newRow("stock with a quantity: kept as deleted") << "STOCK 5" << true;
    QTest::newRow("stock gone to zero: deleted") << "STOCK 0" << false;
    QTest::newRow("only staff assigned: deleted with its staff") << "LOCATIONSTAFF" << false;
    QTest::newRow("unused: deleted") << "" << false;
}

// Removes location W2 through the window and checks which of two ways the save took: the row is
// deleted, or it stays and is marked with type -1 because other records still need it.
void TstBasicSetup::removeLocation()
{
    QFETCH(QString, use);
    QFETCH(bool, kept);
    Sql("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('W2', 0, 'Second')");
    // At most one of these rows is inserted. For stock the quantity is cut out of the text: "STOCK
    // 5" without its first six characters leaves "5", and "STOCK 0" leaves "0", a stock row that
    // must not hold the location back.
    if (use == "WAREHOUSE")
        Sql("INSERT INTO WAREHOUSE (CODE, DDAY, WHDATE, WHTYPE, CUSTOMERCODE, LOCATIONCODE, ITEMCODE, QTY, WRITER) "
            "VALUES ('R1', CURRENT_DATE, CURRENT_DATE, 0, '0', 'W2', 'I1', 1, 'x')");
    else if (use.startsWith("STOCK"))
        Sql("INSERT INTO STOCK (IINDEX, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES (1, '0', 'W2', 'I1', :Q, 'EA')", {{":Q", use.mid(6).toInt()}});
    else if (use == "LOCATIONSTAFF")
        Sql("INSERT INTO LOCATIONSTAFF (IINDEX, LOCATIONCODE, STAFFCODE) VALUES (1, 'W2', '0')");

    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageLocation);
    const int row = RowOf(form, form.GridLocation, "CODE", "W2");
    QVERIFY(row > 0);
    // Removal works on the selected row, so W2 has to be current before the handler runs.
    form.GridLocation->SetCurrent(0, row);
    form.BtnSubtractClick(form.BtnRemoveLocation);
    QString error;
    QVERIFY2(form.SaveLocationData(&error), qPrintable(error));
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM LOCATION WHERE CODE = 'W2'"), kept ? 1 : 0);
    // The row went in with type 0. A type of -1 shows that the save marked it instead of leaving
    // it untouched.
    if (kept) QCOMPARE(CheckedInt("SELECT LOCATIONTYPE FROM LOCATION WHERE CODE = 'W2'"), -1);
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM LOCATIONSTAFF WHERE LOCATIONCODE = 'W2'"), 0);
    // The list is drawn again after the save. W2 must be missing even where its row is still in
    // the table, so rows of type -1 are not listed.
    form.DrawGrid();
    QCOMPARE(RowOf(form, form.GridLocation, "CODE", "W2"), -1);
}

// Location "0" is protected twice: the window refuses to take it off the list, and the save
// routine ignores it in a removal list. Both are tested, since a caller can reach the save without
// the window.
void TstBasicSetup::defaultLocationStays()
{
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageLocation);
    const int row = RowOf(form, form.GridLocation, "CODE", "0");
    QVERIFY(row > 0);
    form.GridLocation->SetCurrent(0, row);
    form.BtnSubtractClick(form.BtnRemoveLocation);
    QCOMPARE(m_msgs->texts, QStringList{My->msgs[TSharedMsg::notDeleteable]});
    QVERIFY(RowOf(form, form.GridLocation, "CODE", "0") > 0);
    // Codes waiting for removal are collected here until the save. An empty list shows that the
    // refusal came before anything was noted.
    QVERIFY(form.DeleteiIndexNo.isEmpty());
    // Even a removal list that names it does not remove it.
    TLocationSave save;
    save.removedCodes << "0";
    QString error;
    QVERIFY2(SaveLocationData(Db(), save, nullptr, &error), qPrintable(error));
    // Asking for type 0 as well as the code matters: a location marked as deleted would still have
    // its row, but with type -1.
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM LOCATION WHERE CODE = '0' AND LOCATIONTYPE = 0"), 1);
}

// The window knows four location types, so a stored type 7 has no text and its cell is blank. A
// save must not turn that blank into some valid type, even when the save was caused by another
// row.
void TstBasicSetup::typeTextNotInListKeepsStoredType()
{
    Sql("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('W7', 7, 'Odd')");
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageLocation);
    const int row = RowOf(form, form.GridLocation, "CODE", "W7");
    QVERIFY(row > 0);
    QCOMPARE(CellOf(form, form.GridLocation, "LOCATIONTYPE", row), QString());
    // Another location changed and the page saved: the odd type stays.
    form.EditLocationCode->setText("W3");
    // The position in the type box is the number that gets stored: position 1 is read back below
    // as LOCATIONTYPE 1.
    form.EditLocationType->setCurrentIndex(1);
    form.EditLocationName->setText("Factory");
    form.BtnAddClick(form.BtnAddLocation);
    QString error;
    QVERIFY2(form.SaveLocationData(&error), qPrintable(error));
    QCOMPARE(CheckedInt("SELECT LOCATIONTYPE FROM LOCATION WHERE CODE = 'W7'"), 7);
    QCOMPARE(CheckedInt("SELECT LOCATIONTYPE FROM LOCATION WHERE CODE = 'W3'"), 1);
}

// An assignment is one pair of location and staff member. Three places could double it and are
// tried in turn: adding the same person twice in the window, a row another workstation stored
// meanwhile, and a second save of the same list.
void TstBasicSetup::staffRowsNotDoubled()
{
    Sql("INSERT INTO STAFF (CODE, NAME, PERMISSION) VALUES ('S1', 'Lee', :P)", {{":P", DefaultPermission(true)}});
    Sql("INSERT INTO STAFF (CODE, NAME, PERMISSION) VALUES ('S2', 'Park', :P)", {{":P", DefaultPermission(true)}});
    Sql("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('W2', 0, 'Second')");
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageLocation);
    const int row = RowOf(form, form.GridLocation, "CODE", "W2");
    form.GridLocation->SetCurrent(0, row);
    // Makes W2 the location whose staff the second list shows; the people added below are assigned
    // to it.
    form.GridLocationSelect(row);
    for (const QString& s : {QStringLiteral("S1"), QStringLiteral("S1"), QStringLiteral("S2")}) {
        // The person is identified by the code in the label; the box beside it holds just the
        // name. A real choice of a user fills both, so the test does too.
        form.LblLocationStaffCode->setText(s);
        form.EditLocationStaff->setText(s == "S1" ? "Lee" : "Park");
        form.BtnAddClick(form.BtnAddLocationStaff);
    }
    // S1, S1 and S2 were added, and the repeated S1 must not get a second row.
    QCOMPARE(TMyGrid::GridHasRowData(form.GridLocationStaff), 2);
    // Meanwhile another workstation assigned S2 here.
    Sql("INSERT INTO LOCATIONSTAFF (IINDEX, LOCATIONCODE, STAFFCODE) VALUES (9, 'W2', 'S2')");
    QString error;
    QVERIFY2(form.SaveLocationData(&error), qPrintable(error));
    // The list holds S1 and S2, and S2 is already stored with index 9. The save has to add S1
    // alone, which gives 2 rows and not 3.
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM LOCATIONSTAFF WHERE LOCATIONCODE = 'W2'"), 2);
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM LOCATIONSTAFF WHERE STAFFCODE = 'S2'"), 1);
    // Saved twice: still one row each.
    QVERIFY2(form.SaveLocationData(&error), qPrintable(error));
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM LOCATIONSTAFF"), 2);

    // Adding a location moves the selection: the staff list follows it.
    form.EditLocationCode->setText("W5");
    form.BtnAddClick(form.BtnAddLocation);
    // The new location W5 has nobody assigned. If the list still showed the two people of W2, they
    // would appear to belong to W5.
    QCOMPARE(TMyGrid::GridHasRowData(form.GridLocationStaff), 0);
    // A staff member without a chosen user is refused, not silently dropped.
    form.LblLocationStaffCode->clear();
    form.EditLocationStaff->setText("typed only");
    form.BtnAddClick(form.BtnAddLocationStaff);
    // One message in the whole test: the refusal just above. It also proves that skipping the
    // repeated S1 earlier was silent.
    QCOMPARE(m_msgs->texts.size(), 1);
}

void TstBasicSetup::jobTypesOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("from the main window") << 0;
    QTest::newRow("from the maintenance window") << 1;
}

// Job types of both kinds share the FIELDITEMS table and are told apart by WHATKINDOF. A page
// opened for one kind must list, add and remove rows of that kind and leave the other alone.
void TstBasicSetup::jobTypesOfEachKind()
{
    QFETCH(int, kind);
    // 1 - kind is the other kind: for kind 0 the old row gets 1, for kind 1 it gets 0. Its index 4
    // is the highest in use when the window saves.
    Sql("INSERT INTO FIELDITEMS (IINDEX, WHATKINDOF, TYPENAME) VALUES (4, :K, 'Old')", {{":K", 1 - kind}});
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageJobType, kind);
    QCOMPARE(form.WorkType, kind);
    QCOMPARE(TMyGrid::GridHasRowData(form.GridJobType), 0);   // the other kind's row is not listed
    for (const QString& name : {QStringLiteral("Repair"), QStringLiteral("Check"), QStringLiteral("Repair")}) {
        form.EditJobType->setText(name);
        form.BtnAddClick(form.BtnAddJobType);
    }
    // The second "Repair" is not added again, so three attempts leave two rows.
    QCOMPARE(TMyGrid::GridHasRowData(form.GridJobType), 2);
    QString error;
    QVERIFY2(form.SaveFieldItems(&error), qPrintable(error));
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM FIELDITEMS WHERE WHATKINDOF = :K", {{":K", kind}}), 2);
    // New indexes continue after the highest of both kinds: 4 is taken by the row of the other
    // kind, so "Repair" gets 5 and "Check" 6 in the order they were added.
    QCOMPARE(CheckedInt("SELECT IINDEX FROM FIELDITEMS WHERE TYPENAME = 'Repair'"), 5);
    QCOMPARE(CheckedInt("SELECT IINDEX FROM FIELDITEMS WHERE TYPENAME = 'Check'"), 6);
    // Removing one removes only that row of this kind.
    form.DrawGrid();
    form.GridJobType->SetCurrent(0, RowOf(form, form.GridJobType, "TYPENAME", "Check"));
    form.BtnSubtractClick(form.BtnRemoveJobType);
    QVERIFY2(form.SaveFieldItems(&error), qPrintable(error));
    // Counted over both kinds: "Old", "Repair" and "Check" made three rows, and taking "Check"
    // away leaves two.
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM FIELDITEMS"), 2);
}

// A result of 2 means cancelled. It is returned for a page number without a page, for a window
// closed by its button, and for a page the user may not read.
void TstBasicSetup::reservedPageAndCloseGiveCancel()
{
    // Nothing is set up to close a window here, so these calls must return by themselves. A number
    // that came to open a real page would leave the test waiting in its event loop.
    for (int page : {1, 2, 3, 4, 6, 8}) {
        TFormBasicSetup form;
        QCOMPARE(form.ShowBasicSetup(page, 0), 2);
    }
    TFormBasicSetup form;
    // ShowBasicSetup() blocks until the window closes, so the click has to be queued first. The
    // timer fires as soon as the window's own event loop runs.
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.BtnClose, Qt::LeftButton); });
    QCOMPARE(form.ShowBasicSetup(TFormBasicSetup::PageJobType, 1), 2);
    // The users page without the read right is not shown at all.
    My->curAuthorize[4] = 0;
    TFormBasicSetup users;
    // isAdminUser is still true at this point; the missing read bit alone is enough to keep the
    // page shut.
    QCOMPARE(users.ShowBasicSetup(TFormBasicSetup::PageStaff, 0), 2);
}

// Follows new users from entry to storage. U1 belongs to the own company, U2 has no password and
// U3 belongs to customer C1. Later the same window changes two of them, to show which values an
// update may touch.
void TstBasicSetup::adminCreatesUsers()
{

    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C1', 102, 'Client', 1, 'x')");
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageStaff);
    AddUser(form, "U1", "Kim", "secret1");
    AddUser(form, "U2", "Choi", "");
    AddUser(form, "U3", "Guest of C1", "pw3", "C1");
    QString error;
    QVERIFY2(form.SaveStaffData(&error), qPrintable(error));
    QCOMPARE(CheckedValue("SELECT PASSWORD FROM STAFF WHERE CODE = 'U1'").toString(), TMy::MD5String("secret1"));
    // A blank password stays blank and is not replaced by the digest of an empty text.
    QCOMPARE(CheckedValue("SELECT PASSWORD FROM STAFF WHERE CODE = 'U2'").toString(), QString());
    // Users of the own company start with 81 times 'F'. trimmed() keeps padding from the column
    // out of the comparison.
    QCOMPARE(CheckedValue("SELECT PERMISSION FROM STAFF WHERE CODE = 'U1'").toString().trimmed(), QString(81, 'F'));
    const QString guest = CheckedValue("SELECT PERMISSION FROM STAFF WHERE CODE = 'U3'").toString().trimmed();
    QCOMPARE(guest, DefaultPermission(false));
    // Seven rights in all for a user of another company: one at position 0, three at positions 13
    // to 15, and so three more elsewhere.
    QCOMPARE(guest.count('1'), 7);
    QCOMPARE(guest.left(1), QString("1"));
    QCOMPARE(guest.mid(13, 3), QString("111"));
    QCOMPARE(CheckedValue("SELECT CUSTOMERCODE FROM STAFF WHERE CODE = 'U3'").toString(), QString("C1"));
    QCOMPARE(CheckedInt("SELECT REGUSER FROM STAFF WHERE CODE = 'U1'"), 0);   // no login mark until given

    // The login mark is toggled in the grid; "0" always keeps it.
    form.DrawGrid();
    const int u1 = RowOf(form, form.GridStaff, "STAFFCODE", "U1");
    // A click on the login column, as the user does it.
    const QRect cell = form.GridStaff->CellRect(TMyGridConf::GetCol(form.GridFields, "REGUSER"), u1);
    // The click goes to the viewport because a scrolling view receives the mouse there, and
    // CellRect() gives its coordinates for that area.
    QTest::mouseClick(form.GridStaff->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(CellOf(form, form.GridStaff, "REGUSER", u1), QString("V"));
    // The same click on user "0" would take away the login mark of the administrator. It must have
    // no effect, which is checked after the save.
    form.GridStaffCellClick(TMyGridConf::GetCol(form.GridFields, "REGUSER"), RowOf(form, form.GridStaff, "STAFFCODE", "0"));
    // Company changed to the own company: the stored rights stay.
    form.GridStaff->SetCurrent(2, RowOf(form, form.GridStaff, "STAFFCODE", "U3"));
    // Selecting loads U3 into the boxes. Add then finds the code in the list and updates that row
    // instead of adding one.
    form.GridStaffSelect(RowOf(form, form.GridStaff, "STAFFCODE", "U3"));
    form.ChkOurCompony->click();
    form.BtnAddClick(form.BtnAddUser);
    QVERIFY2(form.SaveStaffData(&error), qPrintable(error));
    QCOMPARE(CheckedInt("SELECT REGUSER FROM STAFF WHERE CODE = 'U1'"), 1);
    QCOMPARE(CellOf(form, form.GridStaff, "REGUSER", RowOf(form, form.GridStaff, "STAFFCODE", "0")), QString("V"));
    QCOMPARE(CheckedValue("SELECT CUSTOMERCODE FROM STAFF WHERE CODE = 'U3'").toString(), QString("0"));
    // The starting rights depend on the company only when a user is created. Had the move to
    // company "0" applied them again, U3 would have gone from seven rights to full rights.
    QCOMPARE(CheckedValue("SELECT PERMISSION FROM STAFF WHERE CODE = 'U3'").toString().trimmed(), DefaultPermission(false));
    // The password column holds no digest anywhere in the grid.
    for (int r = 0; r < form.GridStaff->RowCount(); ++r)
        for (int c = 0; c < form.GridStaff->ColCount(); ++c)
            QVERIFY(!form.GridStaff->Cells(c, r).contains(TMy::MD5String("secret1")));
    QCOMPARE(form.EditStaffPassword->echoMode(), QLineEdit::Password);
}

// A user with the write right on this page may change plain data but gains nothing by it: no new
// users, login marks, rights or passwords. The first half tries this through the window, the
// second half calls the save routine directly, because each must refuse without help from the
// other.
void TstBasicSetup::writeRightOnlyCannotEscalate()
{
    Sql("INSERT INTO STAFF (CODE, NAME, PASSWORD, PERMISSION, REGUSER, STATUS) VALUES ('U1', 'Kim', :PW, :P, 1, 1)",
        {{":PW", TMy::MD5String("mine")}, {":P", QString(81, '0')}});
    Sql("INSERT INTO STAFF (CODE, NAME, PERMISSION, REGUSER, STATUS) VALUES ('U2', 'Retired', :P, 0, 2)",
        {{":P", QString(81, '0')}});
    BecomeUser("U1", true);
    int editorOpened = 0;
    // Stands in for the rights editor. The comma expression counts the call and then returns 1, so
    // an opening that should not happen shows up in editorOpened.
    TFormBasicSetup::SetRightsEditor([&](const QString&, QWidget*) { return ++editorOpened, 1; });
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageStaff);
    QVERIFY(form.BtnAddUser->isEnabled());
    QVERIFY(!form.EditStaffPassword->isEnabled());
    const QString refused = "U1 : " + My->msgs[TSharedMsg::NoAuthorize];

    AddUser(form, "U9", "New", "");                        // a new user
    // value() returns an empty text when the message is missing, so the comparison fails cleanly
    // instead of reading past the end of the list.
    QCOMPARE(m_msgs->texts.value(0), refused);
    QCOMPARE(RowOf(form, form.GridStaff, "STAFFCODE", "U9"), -1);
    const int u2 = RowOf(form, form.GridStaff, "STAFFCODE", "U2");
    form.GridStaffCellClick(TMyGridConf::GetCol(form.GridFields, "REGUSER"), u2);      // the login mark
    QCOMPARE(m_msgs->texts.value(1), refused);
    QCOMPARE(CellOf(form, form.GridStaff, "REGUSER", u2), QString());
    form.GridStaffCellClick(TMyGridConf::GetCol(form.GridFields, "PERMISSION"),
                            RowOf(form, form.GridStaff, "STAFFCODE", "U1"));            // his own rights
    QCOMPARE(editorOpened, 0);
    QCOMPARE(m_msgs->texts.size(), 3);

    // His own name and department he may change; his password stays.
    form.GridStaffSelect(RowOf(form, form.GridStaff, "STAFFCODE", "U1"));
    form.EditPartName->setText("Service");
    form.EditStaffPassword->setText("forced");             // disabled box, set by code
    form.BtnAddClick(form.BtnAddUser);
    // The text reached the disabled box through code, so the box being disabled is not enough: the
    // Add handler has to refuse it as well. The fourth message is that refusal.
    QCOMPARE(m_msgs->texts.size(), 4);
    form.EditStaffPassword->clear();
    form.BtnAddClick(form.BtnAddUser);
    QString error;
    QVERIFY2(form.SaveStaffData(&error), qPrintable(error));
    QCOMPARE(CheckedValue("SELECT PARTNAME FROM STAFF WHERE CODE = 'U1'").toString(), QString("Service"));
    // The row of U1 was written because its department changed, yet the digest stays as it was.
    QCOMPARE(CheckedValue("SELECT PASSWORD FROM STAFF WHERE CODE = 'U1'").toString(), TMy::MD5String("mine"));

    // The save itself refuses what the window would not let through.
    TStaffActor actor{false, "U1"};
    TStaffRec raise;
    raise.code = "U2";
    raise.name = "Retired";
    raise.status = User_Staff;
    raise.regUser = true;
    QVERIFY(!SaveStaffData(Db(), {}, {raise}, actor, &error));
    // The status is now the retired one, so the login mark is what has to be refused. Below, the
    // mark is cleared again and the password takes its turn, followed by an unknown code.
    raise.status = User_Retire;
    QVERIFY(!SaveStaffData(Db(), {}, {raise}, actor, &error));
    raise.regUser = false;
    raise.passwordChanged = true;
    raise.passwordDigest = TMy::MD5String("x");
    QVERIFY(!SaveStaffData(Db(), {}, {raise}, actor, &error));
    TStaffRec created;
    created.code = "U8";
    QVERIFY(!SaveStaffData(Db(), {}, {created}, actor, &error));
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM STAFF WHERE CODE = 'U8' OR (CODE = 'U2' AND (REGUSER = 1 OR STATUS <> 2))"), 0);
}

// The window holds a copy of the list as it was on opening. Writing back every row would undo what
// others changed meanwhile, so a save must touch just the rows edited here.
void TstBasicSetup::savesOnlyChangedRows()
{
    Sql("INSERT INTO STAFF (CODE, NAME, PASSWORD, PERMISSION, REGUSER) VALUES ('U1', 'Kim', :PW, :P, 1)",
        {{":PW", TMy::MD5String("old")}, {":P", QString(81, 'F')}});
    Sql("INSERT INTO STAFF (CODE, NAME, PERMISSION) VALUES ('U2', 'Lee', :P)", {{":P", QString(81, 'F')}});
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageStaff);
    form.GridStaffSelect(RowOf(form, form.GridStaff, "STAFFCODE", "U2"));
    form.EditStaffName->setText("Lee Jun");
    form.BtnAddClick(form.BtnAddUser);
    // Meanwhile Kim changed his password through the password change.
    Sql("UPDATE STAFF SET PASSWORD = :PW WHERE CODE = 'U1'", {{":PW", TMy::MD5String("new")}});
    QString error;
    QVERIFY2(form.SaveStaffData(&error), qPrintable(error));
    QCOMPARE(CheckedValue("SELECT PASSWORD FROM STAFF WHERE CODE = 'U1'").toString(), TMy::MD5String("new"));
    QCOMPARE(CheckedValue("SELECT NAME FROM STAFF WHERE CODE = 'U2'").toString(), QString("Lee Jun"));
    // "********" in the box keeps the digest too.
    form.GridStaffSelect(RowOf(form, form.GridStaff, "STAFFCODE", "U1"));
    // Eight asterisks stand for a password that is not to be changed. This time the row of U1 is
    // itself edited and saved, so the digest is kept by this rule and not by skipping the row.
    form.EditStaffPassword->setText("********");
    form.BtnAddClick(form.BtnAddUser);
    QVERIFY2(form.SaveStaffData(&error), qPrintable(error));
    QCOMPARE(CheckedValue("SELECT PASSWORD FROM STAFF WHERE CODE = 'U1'").toString(), TMy::MD5String("new"));
}

// "U1" is a stored user named "Kim". A new user may take neither his name nor his code as a name,
// while entering the same code with the same name counts as an update.
void TstBasicSetup::nameOfAnotherUserRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("another user's name") << "U5" << "Kim" << true;
    QTest::newRow("another user's code") << "U5" << "U1" << true;
    QTest::newRow("same code, same name: an update") << "U1" << "Kim" << false;
}

void TstBasicSetup::nameOfAnotherUserRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    Sql("INSERT INTO STAFF (CODE, NAME, PERMISSION) VALUES ('U1', 'Kim', :P)", {{":P", QString(81, 'F')}});
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageStaff);
    AddUser(form, code, name, "");
    QCOMPARE(m_msgs->texts.size(), refused ? 1 : 0);
    // Holds for all three rows: twice U5 is refused, and the third row works on U1 and never
    // mentions U5.
    QCOMPARE(RowOf(form, form.GridStaff, "STAFFCODE", "U5") > 0, false);
    if (refused) QCOMPARE(m_msgs->texts.first(), form.msgs[1]);
}

// Checks the texts for status and location type without showing a window. The status texts come as
// one string divided by semicolons, and a built-in text fills every gap.
void TstBasicSetup::statusTexts()
{
    // When a text is not translated, its key "UserType" comes back in its place. That must give
    // the complete built-in set and not a first entry called "UserType".
    const auto fallback = TFormBasicSetup::UserTypeTexts("UserType");
    QCOMPARE(fallback[0], QString("Administrator"));
    QCOMPARE(fallback[4], QString("Guest"));
    // Splits into "A", "", "C", "" and "". The empty entries 1 and 3 take the built-in "Staff" and
    // "On leave", while 0 and 2 keep the given texts.
    const auto partial = TFormBasicSetup::UserTypeTexts("A;;C;;");
    QCOMPARE(partial[0], QString("A"));
    QCOMPARE(partial[2], QString("C"));
    QCOMPARE(partial[1], QString("Staff"));
    QCOMPARE(partial[3], QString("On leave"));
    TFormBasicSetup form;
    QCOMPARE(form.StatusOfText(form.UserType[4]), User_Guest);
    // Customer and guest share text 4. Going back from that text always gives User_Guest, so a
    // stored customer status cannot be recovered from the text alone.
    QCOMPARE(form.TextOfStatus(User_Customer), form.UserType[4]);
    QCOMPARE(form.StatusOfText("no such"), -1);
    QCOMPARE(TFormBasicSetup::LocationTypeTexts().size(), 4);
}

// A stored status of 7 has no text. The cell is blank and the box shows no choice, and saving
// another field of this user must leave the 7 in place.
void TstBasicSetup::unknownStatusKept()
{
    Sql("INSERT INTO STAFF (CODE, NAME, PERMISSION, STATUS) VALUES ('U1', 'Kim', :P, 7)", {{":P", QString(81, 'F')}});
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageStaff);
    const int row = RowOf(form, form.GridStaff, "STAFFCODE", "U1");
    QCOMPARE(CellOf(form, form.GridStaff, "STATUS", row), QString());
    form.GridStaffSelect(row);
    QCOMPARE(form.EditStaffStatus->currentIndex(), -1);
    form.EditStaffRemark->setText("kept");
    form.BtnAddClick(form.BtnAddUser);
    QString error;
    QVERIFY2(form.SaveStaffData(&error), qPrintable(error));
    QCOMPARE(CheckedInt("SELECT STATUS FROM STAFF WHERE CODE = 'U1'"), 7);
    QCOMPARE(CheckedValue("SELECT REMARK FROM STAFF WHERE CODE = 'U1'").toString(), QString("kept"));
}

// Printing and exporting need a right of their own. With read and write alone, 1 | 2 = 3, each of
// the four buttons ends in a message. The export rows are then built directly to see what an
// allowed export would contain.
void TstBasicSetup::outputNeedsTheRight()
{
    My->curAuthorize[3] = 1 | 2;
    My->curAuthorize[4] = 1 | 2;
    TFormBasicSetup form;
    Open(form, TFormBasicSetup::PageLocation);
    form.BtnPrintLocationClick(form.BtnPrintLocation);
    form.BtnToExcelLocationClick(form.BtnToExcelLocation);
    form.PageControl->setCurrentWidget(form.TabSheetStaff);
    // One handler serves both pages; the button passed to it tells which list is meant.
    form.BtnPrintLocationClick(form.BtnPrintUser);
    form.BtnToExcelLocationClick(form.BtnToExcelUser);
    QCOMPARE(m_msgs->texts.size(), 4);
    // What an export of the users list writes holds neither the password
    // column nor any digest: the hidden password and company-code columns stay out.
    const TGridExportRows rows = TMyGrid::GridExportRows(form.GridStaff, 0, form.GridStaff->RowCount() - 1, 0,
                                                          form.GridStaff->ColCount());
    QCOMPARE(rows.size(), form.GridStaff->RowCount());
    // Two columns fewer than the grid has: the password and the company code.
    QCOMPARE(rows.front().size(), form.GridStaff->ColCount() - 2);
    const QString digest = DM->DBERP.Scalar("SELECT PASSWORD FROM STAFF WHERE CODE = '0'").toString().trimmed();
    // The search below needs a real digest to look for, so user "0" must have a password.
    QVERIFY(!digest.isEmpty());
    for (const auto& row : rows)
        for (const QString& cell : row) QVERIFY(cell != digest);
}

// Goes through the window with keys and clicks instead of calling handlers. BtnSave stores the
// current page and leaves the window open; BtnSaveClose ends it with result 1.
void TstBasicSetup::driveWindow()
{
    // The administrator sets up a warehouse, a user and a job type from the
    // main window's opening, saving each page with its buttons.
    TFormBasicSetup* seen = nullptr;
    // The answer has to be in place before the window opens, since the opening call blocks until
    // it is closed. The window is picked by its object name.
    TModalAnswerer answer(QStringLiteral("FormBasicSetup"));
    answer.Add([&](QWidget* w) {
        auto* form = static_cast<TFormBasicSetup*>(w);
        seen = form;
        QCOMPARE(form->PageControl->currentWidget(), form->TabSheetStaff);
        QTest::keyClicks(form->EditStaffCode, "U7");
        QTest::keyClicks(form->EditStaffName, "Yoon");
        QTest::keyClicks(form->EditStaffPassword, "pw7");
        QTest::keyClicks(form->EditStaffRemark, "night shift");
        QTest::keyClick(form->EditStaffRemark, Qt::Key_Return);   // Enter adds the user
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);

        form->PageControl->setCurrentWidget(form->TabSheetLocation);
        QTest::keyClicks(form->EditLocationCode, "W2");
        form->EditLocationType->setCurrentIndex(0);
        QTest::keyClicks(form->EditLocationName, "North");
        QTest::mouseClick(form->BtnAddLocation, Qt::LeftButton);
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);

        form->PageControl->setCurrentWidget(form->TabSheetJobType);
        QTest::keyClicks(form->EditJobType, "Cleaning");
        QTest::mouseClick(form->BtnAddJobType, Qt::LeftButton);
        QTest::mouseClick(form->BtnSaveClose, Qt::LeftButton);
    });
    QCOMPARE(ShowBasicSetupFromMain("Basic setup", nullptr), 1);
    // Tested only for null, to prove that the answer ran. The window behind the pointer may be
    // gone by now.
    QVERIFY(seen);
    QVERIFY2(m_msgs->texts.isEmpty(), qPrintable(m_msgs->texts.join('\n')));
    QCOMPARE(CheckedValue("SELECT PASSWORD FROM STAFF WHERE CODE = 'U7'").toString(), TMy::MD5String("pw7"));
    QCOMPARE(CheckedValue("SELECT REMARK FROM STAFF WHERE CODE = 'U7'").toString(), QString("night shift"));
    QCOMPARE(CheckedValue("SELECT NAME FROM LOCATION WHERE CODE = 'W2'").toString(), QString("North"));
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM FIELDITEMS WHERE WHATKINDOF = 0 AND TYPENAME = 'Cleaning'"), 1);

    // The maintenance window's opening works on kind 1 through the service.
    RegisterMasterServices();
    TModalAnswerer jobs(QStringLiteral("FormBasicSetup"));
    jobs.Add([&](QWidget* w) {
        auto* form = static_cast<TFormBasicSetup*>(w);
        // Opened for job types from there, the window must not offer the users page.
        QVERIFY(!form->PageControl->isTabVisible(form->PageControl->indexOf(form->TabSheetStaff)));
        QTest::keyClicks(form->EditJobType, "Overhaul");
        QTest::mouseClick(form->BtnAddJobType, Qt::LeftButton);
        QTest::mouseClick(form->BtnSaveClose, Qt::LeftButton);
    });
    QCOMPARE(TServices::ShowBasicSetup(7, 1), 1);
    QCOMPARE(CheckedInt("SELECT COUNT(*) FROM FIELDITEMS WHERE WHATKINDOF = 1 AND TYPENAME = 'Overhaul'"), 1);
}

// Makes the main() of this test program. The moc file is included below because a class with
// Q_OBJECT is declared in this source file.
QTEST_MAIN(TstBasicSetup)
#include "tst_basicsetup.moc"
