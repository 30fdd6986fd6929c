// Rights strings read into cells, the rights checks, the writer check, and the
// rights editor (administrator only; what it stores).
#include "core/forms/UnitAuthority.h"
#include "core/StaffData.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

// One database serves the whole class, while user, rights and message texts are reset by init
// before each test. Tests that need a known STAFF table therefore delete rows first. A cell holds
// a sum of 1 read, 2 write, 4 delete and 8 output.
class TstRights : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readPermission_data();
    void readPermission();
    void checks_data();
    void checks();
    void isMyData_data();
    void isMyData();
    void editorForAdministratorOnly();
    void editorLoadsAndSaves();
    void editorUserTypes();
    void staffWritesOfAVanishedUserFail();

private:
    // Cells are addressed from 1 to 81, so the character at string position 0 belongs to cell 1.
    // The array outlives a single test and is not touched by init.
    TMyRights::TAuthCells m_cells{};
    std::unique_ptr<TTestEnv> m_env;
    // Recreated for each test and data row, so the list of texts holds messages of the current one
    // alone.
    std::unique_ptr<TMessageRecorder> m_msgs;
};

void TstRights::initTestCase()
{
    TTestEnv::TOptions o;
    o.schema = true;
    m_env = std::make_unique<TTestEnv>(o);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    TDatabase& db = DM->DBERP;
    // These rows feed isMyData: C1 and charge 1 were written by Kim, C2 has no writer.
    QVERIFY(db.Exec(QStringLiteral("INSERT INTO CUSTOMER (CODE, NAME, WRITER) VALUES ('C1', 'One', 'Kim')")));
    QVERIFY(db.Exec(QStringLiteral("INSERT INTO CUSTOMER (CODE, NAME, WRITER) VALUES ('C2', 'Two', '')")));
    QVERIFY(db.Exec(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, PRICE, TAX, TAXNAME, WRITER) VALUES (1, 0, 0, '', 'Kim')")));
}

void TstRights::cleanupTestCase()
{
    m_env.reset();
}

void TstRights::init()
{
    m_msgs = std::make_unique<TMessageRecorder>();
    // Fixed texts replace the real messages, so expected strings can be spelled out, for example
    // "Kim : NoAuthorize".
    My->msgs[7] = QStringLiteral("NoAuthorize");
    My->msgs[13] = QStringLiteral("NoAuthDelete");
    My->msgs[14] = QStringLiteral("NoAuthWrite");
    My->curUserID = QStringLiteral("Kim");
    My->isAdminUser = false;
    My->usesOption = 0;
    // Starts from no rights and no administrator, so whatever a test is allowed to do comes from
    // what it sets itself.
    My->curAuthorize.fill(0);
}

void TstRights::cleanup()
{
    m_msgs.reset();
}

void TstRights::readPermission_data()
{
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QList<int>>("first");  // cells 1..4
    QTest::addColumn<int>("cell81");
    // Lower and upper case digits both count: 7, a = 10, 0, F = 15. The string ends after four
    // characters, so cell 81 keeps its preset 15.
    QTest::newRow("hex digits") << "7a0F" << QList<int>{7, 10, 0, 15} << 15;
    // Both G and the blank at the end are read as 15, full rights, and the digit 2 between them is
    // still read normally.
    QTest::newRow("not a hex digit gives 15") << "1G2 " << QList<int>{1, 15, 2, 15} << 15;
    QTest::newRow("shorter keeps the rest") << "12" << QList<int>{1, 2, 15, 15} << 15;
    // 83 characters: the 81 threes fill the cells and the two nines have no cell to go to, so cell
    // 81 stays 3.
    QTest::newRow("longer: extra digits ignored") << QString(81, QLatin1Char('3')) + QStringLiteral("99")
                                                  << QList<int>{3, 3, 3, 3} << 3;
    QTest::newRow("empty: all rights") << "" << QList<int>{15, 15, 15, 15} << 15;
}

void TstRights::readPermission()
{
    QFETCH(QString, permission);
    QFETCH(QList<int>, first);
    QFETCH(int, cell81);
    // Preset before the call because cells beyond the end of the string are left alone and would
    // otherwise show values from the previous data row.
    m_cells.fill(15);
    TMyRights::ReadPermission(permission, m_cells);
    for (int i = 0; i < 4; ++i) QCOMPARE(m_cells[i + 1], first.at(i));
    QCOMPARE(m_cells[81], cell81);
}

// Rights build on each other: delete (4) brings write and read, write (2) brings read. Output (8)
// stands apart, so 8 alone does not even allow reading.
void TstRights::checks_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("del");
    QTest::addColumn<bool>("output");
    QTest::newRow("7: all but output") << 7 << true << true << true << false;
    QTest::newRow("8: output only") << 8 << false << false << false << true;
    QTest::newRow("4: delete implies write and read") << 4 << true << true << true << false;
    QTest::newRow("2: write implies read") << 2 << true << true << false << false;
    QTest::newRow("1: read") << 1 << true << false << false << false;
    QTest::newRow("0: nothing") << 0 << false << false << false << false;
}

void TstRights::checks()
{
    QFETCH(int, cell);
    QFETCH(bool, read);
    QFETCH(bool, write);
    QFETCH(bool, del);
    QFETCH(bool, output);
    My->curAuthorize[11] = cell;
    QCOMPARE(My->beAuthorizeRead(11), read);
    // With true as second argument a refusal is also reported to the user. The read check takes no
    // such argument and adds no message.
    QCOMPARE(My->beAuthorizeWrite(11, true), write);
    QCOMPARE(My->beAuthorizeDelete(11, true), del);
    QCOMPARE(My->beAuthorizeOutput(11, true), output);
    // The order follows the calls above: write, delete, output. For cell value 8 the first two are
    // refused, giving two messages; for 7 it is the output message alone.
    QStringList expected;
    if (!write) expected << QStringLiteral("Kim : NoAuthWrite");
    if (!del) expected << QStringLiteral("Kim : NoAuthDelete");
    if (!output) expected << QStringLiteral("Kim : NoAuthorize");
    QCOMPARE(m_msgs->texts, expected);
    // 0 and 82 lie just outside the cells 1 to 81 and must be refused, not read past the rights in
    // use.
    QVERIFY(!My->beAuthorizeWrite(0, false) && !My->beAuthorizeRead(82));
    // The first value is what is needed, the second what is held, and every needed bit must be
    // there: 6 against 15 leaves 6 and passes, 6 against 4 leaves only 4 and fails.
    QVERIFY(TMyRights::GetAuthorize(6, 6) && TMyRights::GetAuthorize(6, 15) && !TMyRights::GetAuthorize(6, 4));
}

void TstRights::isMyData_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    // Chooses the key column: true looks the row up by its number, as for ACCOUNT, false by its
    // CODE.
    QTest::addColumn<bool>("byIndex");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("mine");
    QTest::newRow("own row") << "CUSTOMER" << "C1" << false << "Kim" << false << 0 << true;
    QTest::newRow("another's row") << "CUSTOMER" << "C1" << false << "Lee" << false << 0 << false;
    QTest::newRow("another's charge by index") << "ACCOUNT" << "1" << true << "Lee" << false << 0 << false;
    QTest::newRow("own charge by index") << "ACCOUNT" << "1" << true << "Kim" << false << 0 << true;
    QTest::newRow("no writer: anyone") << "CUSTOMER" << "C2" << false << "Lee" << false << 0 << true;
    // A missing row is treated like one without a writer, so the check lets the user through.
    QTest::newRow("no such row") << "CUSTOMER" << "C9" << false << "Lee" << false << 0 << true;
    QTest::newRow("administrator passes") << "CUSTOMER" << "C1" << false << "Lee" << true << 0 << true;
    QTest::newRow("feature bit 1 lets anyone") << "CUSTOMER" << "C1" << false << "Lee" << false << 1 << true;
    // C2 has no writer and would pass under the plain name CUSTOMER, so this refusal can come from
    // the table name alone.
    QTest::newRow("a name outside the program's tables") << "CUSTOMER--" << "C2" << false << "Lee" << false << 0
                                                         << false;
}

void TstRights::isMyData()
{
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(bool, byIndex);
    QFETCH(QString, user);
    QFETCH(bool, admin);
    QFETCH(int, option);
    QFETCH(bool, mine);
    My->curUserID = user;
    My->isAdminUser = admin;
    My->usesOption = option;
    QCOMPARE(My->isMyData(table, code, byIndex, true, true), mine);
    // A refusal names the current user and uses the delete text; a pass must stay silent.
    QCOMPARE(m_msgs->texts, mine ? QStringList() : QStringList{user + QStringLiteral(" : NoAuthDelete")});
}

void TstRights::editorForAdministratorOnly()
{
    TFormAuthority form;
    bool shown = false;
    // The timer can fire only when an event loop runs. If the editor wrongly opened its window,
    // this would note it and close it, so the test fails instead of hanging.
    QTimer::singleShot(0, &form, [&] {
        shown = form.isVisible();
        form.reject();
    });
    // 2 means that the editor ended without Ok; saving through Ok gives 1.
    QCOMPARE(form.SettinStaffAuthority(QStringLiteral("U1")), 2);
    QVERIFY(!shown);
    QCOMPARE(m_msgs->texts, QStringList{QStringLiteral("Kim : NoAuthorize")});
    My->isAdminUser = true;
    // Being administrator is not enough: without a user code there is nobody to edit, and the
    // window stays closed.
    QCOMPARE(form.SettinStaffAuthority(QString()), 2);
    QVERIFY(!shown);
}

// Loads a rights string into the check boxes, changes some by click, saves, and compares the
// stored string cell by cell. Changed cells must follow the clicks, and the other cells tied to
// boxes must come back as loaded.
void TstRights::editorLoadsAndSaves()
{
    TDatabase& db = DM->DBERP;
    QVERIFY(db.Exec(QStringLiteral("DELETE FROM STAFF")));
    // Customers (cell 11) "3", items (13) "1", payments (24) "9", config (6) "1", view currency (1) "0".
    QString perm(81, QLatin1Char('0'));
    perm[0] = QLatin1Char('0');
    perm[5] = QLatin1Char('1');
    perm[10] = QLatin1Char('3');
    perm[12] = QLatin1Char('1');
    perm[23] = QLatin1Char('9');
    QVERIFY(db.Exec(QStringLiteral("INSERT INTO STAFF (CODE, REGUSER, NAME, PERMISSION, STATUS) VALUES ('U1', 1, 'Kim', :P, 1)"),
                    {{QStringLiteral(":P"), perm}}));
    My->isAdminUser = true;
    TFormAuthority form;
    QString saved;
    // Queued before the call below, which blocks in the window's own event loop; the checks and
    // clicks run from there.
    QTimer::singleShot(0, &form, [&] {
        QCOMPARE(form.EditUserType->currentIndex(), 1);
        // GridBox takes row and column, with columns 1 to 4 for read, write, delete and output.
        // Customers hold 3 = 1 + 2, so the first two are ticked and delete is not.
        QVERIFY(form.GridBox(1, 1)->isChecked() && form.GridBox(1, 2)->isChecked() && !form.GridBox(1, 3)->isChecked());
        // Payments hold 9 = 1 + 8: read and output are ticked, write is not.
        QVERIFY(form.GridBox(8, 1)->isChecked() && form.GridBox(8, 4)->isChecked() && !form.GridBox(8, 2)->isChecked());
        QVERIFY(form.ChkAuthConfig->isChecked() && !form.ChkAuthViewCurr->isChecked());
        // Ticking delete of equipment ticks its write and read; unticking read of
        // customers unticks the rest of the row.
        form.GridBox(2, 3)->click();
        form.GridBox(1, 1)->click();
        form.ChkAuthPrtEHC->setChecked(false);
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    });
    QCOMPARE(form.SettinStaffAuthority(QStringLiteral("U1")), 1);
    saved = TDatabase::Text(db.Scalar(QStringLiteral("SELECT PERMISSION FROM STAFF WHERE CODE = 'U1'")));
    QCOMPARE(saved.size(), 81);
    QCOMPARE(saved.at(11 - 1), QLatin1Char('0'));   // customers: nothing left
    QCOMPARE(saved.at(41 - 1), QLatin1Char('7'));   // equipment: read, write, delete
    QCOMPARE(saved.at(13 - 1), QLatin1Char('1'));
    QCOMPARE(saved.at(24 - 1), QLatin1Char('9'));
    QCOMPARE(saved.at(6 - 1), QLatin1Char('1'));
    QCOMPARE(saved.at(1 - 1), QLatin1Char('0'));
    QCOMPARE(saved.at(46 - 1), QLatin1Char('0'));   // history-card print taken away
    // These cells were loaded as 0 yet are stored as F, so the editor writes full rights there
    // whatever the old string said.
    for (int cell : {2, 3, 4, 12, 14, 26, 27, 28, 47, 48, 81}) QCOMPARE(saved.at(cell - 1), QLatin1Char('F'));
    QCOMPARE(TDatabase::Int(db.Scalar(QStringLiteral("SELECT STATUS FROM STAFF WHERE CODE = 'U1'"))), 1);
}

// Covers the choice of user type, which replaces the ticked rights by a preset, and the Apply
// button, which stores without closing.
void TstRights::editorUserTypes()
{
    TDatabase& db = DM->DBERP;
    QVERIFY(db.Exec(QStringLiteral("DELETE FROM STAFF")));
    // STATUS is 0 here, so it is the filled CUSTOMERCODE that makes the user open as type 2.
    QVERIFY(db.Exec(QStringLiteral("INSERT INTO STAFF (CODE, REGUSER, NAME, PERMISSION, STATUS, CUSTOMERCODE) "
                                   "VALUES ('G1', 1, 'Choi', '', 0, 'C9')")));
    My->isAdminUser = true;
    TFormAuthority form;
    QTimer::singleShot(0, &form, [&] {
        // A user of a customer opens as a guest; an empty PERMISSION shows every right.
        QCOMPARE(form.EditUserType->currentIndex(), 2);
        QVERIFY(form.GridBox(5, 4)->isChecked() && form.ChkAuthBackup->isChecked());
        // The preset for type 2 leaves items readable but not writable and takes customers and
        // configuration away, although all were ticked a moment ago.
        form.EditUserTypeSelect(2);
        QVERIFY(form.GridBox(3, 1)->isChecked() && !form.GridBox(3, 2)->isChecked() && !form.GridBox(1, 1)->isChecked());
        QVERIFY(!form.ChkAuthConfig->isChecked());
        QTest::mouseClick(form.BtnApply, Qt::LeftButton);
        QVERIFY(form.isVisible());
        QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    });
    // Cancel ends the window, so the result is 2 even though Apply has already stored the changes,
    // as the next queries show.
    QCOMPARE(form.SettinStaffAuthority(QStringLiteral("G1")), 2);
    // Type 2 is stored as STATUS 10, not as its list index; type 1 in the test above is stored as
    // 1.
    QCOMPARE(TDatabase::Int(db.Scalar(QStringLiteral("SELECT STATUS FROM STAFF WHERE CODE = 'G1'"))), 10);
    const QString saved = TDatabase::Text(db.Scalar(QStringLiteral("SELECT PERMISSION FROM STAFF WHERE CODE = 'G1'")));
    QCOMPARE(saved.at(13 - 1), QLatin1Char('1'));
    QCOMPARE(saved.at(11 - 1), QLatin1Char('0'));
}


// A user deleted by another workstation meanwhile: neither the rights nor a
// new password are reported as stored.
void TstRights::staffWritesOfAVanishedUserFail()
{
    TDatabase& db = DM->DBERP;
    // Makes sure the user is absent in the shared database, whatever ran before.
    QVERIFY(db.Exec(QStringLiteral("DELETE FROM STAFF WHERE CODE = 'GONE'")));
    QString error;
    // Updating a missing row is no SQL error, so the save has to notice that nothing was changed
    // and name the user in its message.
    QVERIFY(!TStaffData::SaveRights(QStringLiteral("GONE"), QString(81, QLatin1Char('F')), 1, &error));
    QVERIFY(error.contains(QLatin1String("GONE")));
    bool wrong = false;
    error.clear();
    QVERIFY(!TStaffData::ChangePassword(QStringLiteral("GONE"), QStringLiteral("a"), QStringLiteral("b"), &wrong, &error));
    QVERIFY(wrong);   // no stored password to match
    // A failed write must also end its transaction, or later work on this shared connection would
    // land inside it.
    QVERIFY(!db.InTransaction());
}
QTEST_MAIN(TstRights)
#include "tst_rights.moc"
