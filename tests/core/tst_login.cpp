// The login, the single-user start, the re-confirmation before destructive
// actions, switching user, the password change, and the start-up's small rules
// (connection parameters, status lists, system language).
#include "core/DMStart.h"
#include "core/MyStart.h"
#include "core/forms/UnitChangePW.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/forms/UnitPassword.h"
#include "platform/Controls.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// One permission character for each of the 81 cells. singleUser() expects an F to come out as 15,
// so this text gives 15 in cells 1 to 81.
const QString Perm81F = QString(81, QLatin1Char('F'));

// Stores the MD5String digest in place of the password, so tests must type the plain text given
// here. The values are bound as parameters, and the result of Exec comes back so that callers can
// wrap the call in QVERIFY. Without the last argument the customer code is "0".
bool AddStaff(TDatabase& db, const QString& code, int regUser, const QString& name, const QString& password,
              const QString& permission, int status, const QString& comp = QStringLiteral("0"))
{
    return db.Exec(QStringLiteral("INSERT INTO STAFF (CODE, REGUSER, NAME, PASSWORD, CUSTOMERCODE, PERMISSION, STATUS) "
                                  "VALUES (:C, :R, :N, :P, :CC, :PERM, :S)"),
                   {{QStringLiteral(":C"), code},
                    {QStringLiteral(":R"), regUser},
                    {QStringLiteral(":N"), name},
                    {QStringLiteral(":P"), TMyRights::MD5String(password)},
                    {QStringLiteral(":CC"), comp},
                    {QStringLiteral(":PERM"), permission},
                    {QStringLiteral(":S"), status}});
}

// Fills the login dialog and presses OK.
TModalAnswerer::TAnswer Login(const QString& name, const QString& password)
{
    // The name and password are captured by value because the returned function runs later, when
    // the dialog is up and the arguments of Login() are gone.
    return [name, password](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("EditName"));
        // In the re-confirmation the name field is disabled and already filled, so only the
        // password is typed there. That is why reconfirm() and savedLogin() can pass an empty
        // name.
        if (edit->isEnabled()) {
            // The field may already hold text, from a refused try or a saved login, and typed keys
            // would be added to it.
            edit->clear();
            QTest::keyClicks(edit, name);
        }
        auto* pw = w->findChild<QLineEdit*>(QStringLiteral("EditPassword"));
        pw->clear();
        QTest::keyClicks(pw, password);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnOk")), Qt::LeftButton);
    };
}

TModalAnswerer::TAnswer Cancel()
{
    return [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::LeftButton); };
}

// A snapshot of the login state that is spread over My and DM. Tests take one before a try that
// must fail and compare it afterwards, so a partly applied login shows up in whichever field
// changed.
struct TUserState
{
    QString user, comp, code;
    bool admin = false;
    TMyRights::TAuthCells cells{};
    static TUserState Now()
    {
        // The values fill the members by position, so their order must follow the declarations:
        // user, comp, code, admin, cells. Three of them are strings, and a swap among those would
        // still compile.
        return {My->curUserID, DM->curUserComp, DM->curUserCode, My->isAdminUser, My->curAuthorize};
    }
    bool operator==(const TUserState& o) const
    {
        return user == o.user && comp == o.comp && code == o.code && admin == o.admin
               && cells == o.cells;
    }
};
}

// Qt Test runs the private slots in the order they are declared and pairs each one with the slot
// of the same name plus "_data". init() and cleanup() run around every data row, not just around
// every function, so no row sees the staff or the login left by the row before.
class TstLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connectionParams_data();
    void connectionParams();
    void applyTypeDefine_data();
    void applyTypeDefine();
    void languageOfLocale_data();
    void languageOfLocale();

    void login_data();
    void login();
    void singleUser_data();
    void singleUser();
    void switchUserFailedKeepsEverything();
    void tabOrderAndRetry();
    void reconfirm_data();
    void reconfirm();
    void changePassword_data();
    void changePassword();
    void alikeSameData();
    void savedLogin();

private:
    // Kept out of the private slots, as Qt Test would otherwise run it as a case of its own.
    void FillStaff();
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_msgs;
};

// One database for the program; every case starts from an empty STAFF and
// nobody logged in.
void TstLogin::initTestCase()
{
    // The schema is asked for because init() and the cases work on the STAFF table straight away.
    // If this check fails, Qt Test runs none of the cases.
    TTestEnv::TOptions o;
    o.schema = true;
    m_env = std::make_unique<TTestEnv>(o);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
}

void TstLogin::cleanupTestCase()
{
    m_env.reset();
}

void TstLogin::init()
{
    // Rows are deleted here and not in cleanup(), so a case starts clean whatever was in the table
    // before it.
    QVERIFY(DM->DBERP.Exec(QStringLiteral("DELETE FROM STAFF")));
    m_msgs = std::make_unique<TMessageRecorder>();
    // Every message slot gets a text of its own, so an unexpected message names its index in the
    // failure output. The two slots the tests look for are overwritten afterwards, so the loop has
    // to come first.
    for (int i = 0; i < 64; ++i) My->msgs[i] = QStringLiteral("msg%1").arg(i);
    My->msgs[7] = QStringLiteral("NoAuthorize");
    My->msgs[10] = QStringLiteral("InvalidPW");
    // This is the baseline that refused logins are measured against: the user stays "Admin",
    // without the admin flag and with all cells 0. The login rows for refused users expect exactly
    // these values.
    My->curUserID = QStringLiteral("Admin");
    My->isAdminUser = false;
    My->curAuthorize.fill(0);
    DM->curUserComp.clear();
    DM->curUserCode.clear();
}

void TstLogin::cleanup()
{
    // Ends the old recorder before init() builds the next. With the assignment in init() alone,
    // the new recorder would be constructed while the old one still existed.
    m_msgs.reset();
}

// Each row stands for one outcome of the login. Admin (code 0) gets in with REGUSER 0, while Park
// is refused with REGUSER 0 and status 1. Lee is registered but refused with status 2. Kim is
// ordinary staff with status 1, and Choi is a customer's guest with status 10.
void TstLogin::FillStaff()
{
    TDatabase& db = DM->DBERP;
    QVERIFY(AddStaff(db, QStringLiteral("0"), 0, QStringLiteral("Admin"), QStringLiteral("root pw"), Perm81F, 0));
    // The text is 1 + 79 + 1 = 81 characters long with different ends, so a shift by one cell
    // shows in cell 1 or cell 81.
    QVERIFY(AddStaff(db, QStringLiteral("U1"), 1, QStringLiteral("Kim"), QStringLiteral("kim1"),
                     QStringLiteral("7") + QString(79, QLatin1Char('1')) + QStringLiteral("8"), 1));
    QVERIFY(AddStaff(db, QStringLiteral("U2"), 1, QStringLiteral("Lee"), QStringLiteral("lee"), Perm81F, 2));
    QVERIFY(AddStaff(db, QStringLiteral("U3"), 0, QStringLiteral("Park"), QStringLiteral("park"), Perm81F, 1));
    // The permission text is short and holds a Z on purpose: login() uses it to check both an
    // unreadable character and cells beyond the end of the text. It is also the row with a
    // customer code other than "0".
    QVERIFY(AddStaff(db, QStringLiteral("G1"), 1, QStringLiteral("Choi"), QStringLiteral("guest"),
                     QStringLiteral("1Z3"), 10, QStringLiteral("C9")));
}

void TstLogin::connectionParams_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("params");
    // These two entries close every expected list, which puts the Database entry third from the
    // end whether or not there is a host. connectionParams() counts on that position.
    const QStringList tail = {QStringLiteral("User_Name=dazudezori"), QStringLiteral("Password=pw")};
    // Without a host there are no Protocol and Server entries, and the mixed separators of the
    // path all become slashes.
    QTest::newRow("local file") << QString() << QStringLiteral("/srv/tov/data\\TOVERP.FDB")
                                << (QStringList{QStringLiteral("CharacterSet=UTF8"), QStringLiteral("DriverID=FB"),
                                                QStringLiteral("Database=/srv/tov/data/TOVERP.FDB")}
                                    + tail);
    // A path with a drive letter keeps its backslashes, unlike the slash path for a server in the
    // last row.
    QTest::newRow("server host") << QStringLiteral("dbhost") << QStringLiteral("C:\\Tov\\data\\TOVERP.FDB")
                                 << (QStringList{QStringLiteral("CharacterSet=UTF8"), QStringLiteral("DriverID=FB"),
                                                 QStringLiteral("Protocol=TCPIP"), QStringLiteral("Server=dbhost"),
                                                 QStringLiteral("Database=C:\\Tov\\data\\TOVERP.FDB")}
                                     + tail);
    QTest::newRow("empty folder gives the bare file")
        << QString() << QStringLiteral("\\TOVERP.FDB")
        << (QStringList{QStringLiteral("CharacterSet=UTF8"), QStringLiteral("DriverID=FB"),
                        QStringLiteral("Database=TOVERP.FDB")}
            + tail);
    QTest::newRow("server path with slashes") << QStringLiteral("10.0.0.5") << QStringLiteral("/var/db\\sub\\TOVERP.FDB")
                                              << (QStringList{QStringLiteral("CharacterSet=UTF8"),
                                                              QStringLiteral("DriverID=FB"),
                                                              QStringLiteral("Protocol=TCPIP"),
                                                              QStringLiteral("Server=10.0.0.5"),
                                                              QStringLiteral("Database=/var/db/sub/TOVERP.FDB")}
                                                  + tail);
}

void TstLogin::connectionParams()
{
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(QStringList, params);
    QCOMPARE(TMyStart::SQLConnectionParams(host, database, QStringLiteral("dazudezori"), QStringLiteral("pw")), params);
    TDatabase db(QStringLiteral("tst_params"));
    // The same input goes through the second route, which sets up a TDatabase. The test only reads
    // the settings back and does not call Connect itself, so the hosts in the rows need not exist.
    TMyStart::SQLConnectionSetting(db, host, database, QStringLiteral("dazudezori"), QStringLiteral("pw"));
    QCOMPARE(db.Host(), host);
    // Third from the end is the Database entry: index 2 of 5 without a host, index 4 of 7 with
    // one. Both routes must agree on the converted path, not on the raw input.
    QCOMPARE(QStringLiteral("Database=") + db.DatabaseName(), params.at(params.size() - 3));
    QCOMPARE(db.User(), QStringLiteral("dazudezori"));
}

void TstLogin::applyTypeDefine_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");
    // The text after the last separator goes to the last place, and the names before it fill the
    // first two places in order. So "a;b" leaves the middle empty, and in "a;b;c;d" the c finds no
    // place and is dropped.
    QTest::newRow("three names") << QStringLiteral("a;b;c") << QStringList{"a", "b", "c"};
    QTest::newRow("no separator: only the last") << QStringLiteral("RptStatusType") << QStringList{"", "", "RptStatusType"};
    QTest::newRow("more names than places: the last place takes the rest after it")
        << QStringLiteral("a;b;c;d") << QStringList{"a", "b", "d"};
    QTest::newRow("fewer names") << QStringLiteral("a;b") << QStringList{"a", "", "b"};
}

void TstLogin::applyTypeDefine()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    // The three strings start empty, so a place that is not filled compares as "".
    std::array<QString, 3> out;
    TDMStart::ApplyTypeDefine(list, out);
    QCOMPARE(QStringList(out.begin(), out.end()), names);
}

void TstLogin::languageOfLocale_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("language");
    // Both Chinese locales share language 2. A locale without a language of its own, such as
    // German, gives 0, the same as US English.
    QTest::newRow("Korean") << 1042 << 1;
    QTest::newRow("Chinese traditional") << 1028 << 2;
    QTest::newRow("Chinese simplified") << 2052 << 2;
    QTest::newRow("Japanese") << 1041 << 3;
    QTest::newRow("English US") << 1033 << 0;
    QTest::newRow("German") << 1031 << 0;
}

void TstLogin::languageOfLocale()
{
    QFETCH(int, id);
    QFETCH(int, language);
    QCOMPARE(TDMStart::LanguageOfLocaleId(id), language);
}

void TstLogin::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("admin");
    // The name field takes the staff code as well as the name, and the user is then known by the
    // name: "0" becomes "Admin" and "U1" becomes "Kim".
    QTest::newRow("administrator by code") << "0" << "root pw" << true << "" << "Admin" << true;
    QTest::newRow("user by name") << "Kim" << "kim1" << true << "" << "Kim" << false;
    QTest::newRow("user by code") << "U1" << "kim1" << true << "" << "Kim" << false;
    QTest::newRow("guest of a customer") << "Choi" << "guest" << true << "" << "Choi" << false;
    QTest::newRow("wrong password") << "Kim" << "kim2" << false << "InvalidPW" << "Admin" << false;
    QTest::newRow("unknown name") << "Nobody" << "x" << false << "InvalidPW" << "Admin" << false;
    // Lee and Park give the right password, so the refusal comes from their status or
    // registration, and the message differs from that for a wrong password.
    QTest::newRow("retired user refused") << "Lee" << "lee" << false << "NoAuthorize" << "Admin" << false;
    QTest::newRow("unregistered user refused") << "Park" << "park" << false << "NoAuthorize" << "Admin" << false;
}

void TstLogin::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, user);
    QFETCH(bool, admin);
    FillStaff();
    TModalAnswerer answer(QStringLiteral("FormPassword"));
    answer.Add(Login(name, password));
    // A refused login shows the dialog again, and this second answer closes it. After an accepted
    // login it stays unused.
    answer.Add(Cancel());
    QCOMPARE(DM->CheckUserIDPW(0), accepted);
    // The whole list is compared, so a second or unexpected message fails the row too.
    QCOMPARE(m_msgs->texts, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(My->curUserID, user);
    // For the administrator the user name equals the baseline set in init(), so it is the admin
    // flag that proves the login took effect.
    QCOMPARE(My->isAdminUser, admin);
    QCOMPARE(TMyRights::IsAdmin(), admin);
    if (accepted && name == QLatin1String("Kim")) {
        // Cell 1 "7", cells 2..80 "1", cell 81 "8".
        QCOMPARE(My->curAuthorize[1], 7);
        QCOMPARE(My->curAuthorize[40], 1);
        QCOMPARE(My->curAuthorize[81], 8);
        QCOMPARE(DM->curUserCode, QStringLiteral("U1"));
    }
    if (accepted && name == QLatin1String("Choi")) {
        // "1Z3": a digit that is no hex digit gives 15, cells past the text keep 15.
        QCOMPARE(My->curAuthorize[1], 1);
        QCOMPARE(My->curAuthorize[2], 15);
        QCOMPARE(My->curAuthorize[3], 3);
        QCOMPARE(My->curAuthorize[4], 15);
        QCOMPARE(DM->curUserComp, QStringLiteral("C9"));
    }
    // init() set the cells to 0, while every staff row begins with a permission other than 0 (Kim
    // 7, Lee and Park F). A value other than 0 here would mean that a refused login had already
    // loaded its rights.
    if (!accepted) QCOMPARE(My->curAuthorize[1], 0);
}

void TstLogin::tabOrderAndRetry()
{
    // Both answers only collect what they see, and the comparisons follow after CheckUserIDPW has
    // returned. A failing QCOMPARE inside a lambda would leave just the lambda, with the dialog
    // still waiting. The locals are captured by reference and therefore have to outlive that call.
    FillStaff();
    TModalAnswerer answer(QStringLiteral("FormPassword"));
    QStringList focusPath;
    // Tab from the user code visits the password and then OK.
    answer.Add([&](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("EditName"));
        w->activateWindow();
        name->setFocus();
        focusPath << w->focusWidget()->objectName();
        // The focus widget is asked for anew on each round, since every Tab moves it. The starting
        // field and two steps give the three names compared below.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            focusPath << w->focusWidget()->objectName();
        }
        name->setText(QStringLiteral("Kim"));
        w->findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("wrong"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    // After the refusal the user code stays and the cursor waits in an empty password.
    QString keptName, keptPassword, focused;
    answer.Add([&](QWidget* w) {
        keptName = w->findChild<QLineEdit*>(QStringLiteral("EditName"))->text();
        keptPassword = w->findChild<QLineEdit*>(QStringLiteral("EditPassword"))->text();
        focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
        // The keys go to whatever has the focus, not to a field found by name. The login can only
        // succeed if the cursor really waits in the password field.
        QTest::keyClicks(w->focusWidget(), QStringLiteral("kim1"));
        // Return in the password field has to confirm the dialog without a click on OK.
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    QVERIFY(DM->CheckUserIDPW(0));
    QCOMPARE(focusPath, (QStringList{"EditName", "EditPassword", "BtnOk"}));
    QCOMPARE(keptName, QStringLiteral("Kim"));
    QCOMPARE(keptPassword, QString());
    QCOMPARE(focused, QStringLiteral("EditPassword"));
    QCOMPARE(My->curUserID, QStringLiteral("Kim"));
}

void TstLogin::singleUser_data()
{
    QTest::addColumn<bool>("defaultPassword");
    QTest::newRow("default password: no dialog") << true;
    QTest::newRow("changed password: the dialog asks") << false;
}

// STAFF holds only the administrator here, so FillStaff() is not used. With the default password
// the start must log in by itself; with any other password it must ask.
void TstLogin::singleUser()
{
    QFETCH(bool, defaultPassword);
    const QString pw = defaultPassword ? My->secrets.defaultAdminPassword : QStringLiteral("secret!");
    // The name differs from the "Admin" set in init(), so a login that took place can be told from
    // one that did not.
    QVERIFY(AddStaff(DM->DBERP, QStringLiteral("0"), 0, QStringLiteral("관리자"), pw, Perm81F, 0));
    TModalAnswerer answer(QStringLiteral("FormPassword"));
    // Answers are queued in both rows. With the default password none may be used, which Shown()
    // == 0 proves. With the changed one, the wrong password and the Cancel make two showings.
    answer.Add(Login(QStringLiteral("0"), QStringLiteral("wrong")));
    answer.Add(Cancel());
    const bool ok = DM->CheckUserIDPW(0);
    if (defaultPassword) {
        QVERIFY(ok);
        QCOMPARE(answer.Shown(), 0);
        QCOMPARE(My->curUserID, QStringLiteral("관리자"));
        QVERIFY(My->isAdminUser && TMyRights::IsAdmin());
        // Cells are numbered from 1, so the 81 permission characters land in 1 to 81, and index 0
        // is not part of the check.
        for (int i = 1; i <= 81; ++i) QCOMPARE(My->curAuthorize[i], 15);
    } else {
        QVERIFY(!ok);
        QCOMPARE(answer.Shown(), 2);
        QCOMPARE(m_msgs->texts, QStringList{QStringLiteral("InvalidPW")});
        QVERIFY(!My->isAdminUser);
        QCOMPARE(My->curUserID, QStringLiteral("Admin"));
    }
}

// Two failed tries and a Cancel while someone is logged in must leave that user's name, codes,
// flag and cells as they were.
void TstLogin::switchUserFailedKeepsEverything()
{
    FillStaff();
    {
        // The inner scope ends this answerer before a second one for the same form is made.
        TModalAnswerer answer(QStringLiteral("FormPassword"));
        // Choi's login changes the user, the customer code, the staff code and the cells from
        // their init() values. A state that was reset by mistake would therefore not pass as
        // unchanged.
        answer.Add(Login(QStringLiteral("Choi"), QStringLiteral("guest")));
        QVERIFY(DM->CheckUserIDPW(0));
    }
    const TUserState before = TUserState::Now();
    TModalAnswerer answer(QStringLiteral("FormPassword"));
    answer.Add(Login(QStringLiteral("0"), QStringLiteral("not the password")));
    // The right password of a retired user: the try gets past the password check and must still
    // not touch the current login.
    answer.Add(Login(QStringLiteral("Lee"), QStringLiteral("lee")));
    answer.Add(Cancel());
    QVERIFY(!DM->CheckUserIDPW(0));
    QCOMPARE(m_msgs->texts, (QStringList{QStringLiteral("InvalidPW"), QStringLiteral("NoAuthorize")}));
    QVERIFY(TUserState::Now() == before);
    QVERIFY(!My->isAdminUser);
}

void TstLogin::reconfirm_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("message");
    QTest::newRow("administrator") << "Admin" << "root pw" << true << "";
    QTest::newRow("guest (status 10)") << "Choi" << "guest" << true << "";
    // Kim's password is right, yet the re-confirmation is refused: status 1 is not enough for it,
    // although it is for the normal login.
    QTest::newRow("staff (status 1) refused") << "Kim" << "kim1" << false << "NoAuthorize";
    QTest::newRow("wrong password") << "Choi" << "nope" << false << "InvalidPW";
}

void TstLogin::reconfirm()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, confirmed);
    QFETCH(QString, message);
    FillStaff();
    // The user is set directly without a login, so the admin flag is still false and the other
    // values are those of init().
    My->curUserID = user;
    const TUserState before = TUserState::Now();
    TModalAnswerer answer(QStringLiteral("FormPassword"));
    bool locked = false;
    QString shownName;
    answer.Add([&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("EditName"));
        locked = !edit->isEnabled();
        shownName = edit->text();
        // The field's state has been read by now, so the helper can fill in the password and press
        // OK. Its empty name is never typed as long as the field is disabled.
        Login(QString(), password)(w);
    });
    answer.Add(Cancel());
    QCOMPARE(DM->CheckUserPW(My->curUserID), confirmed);
    QVERIFY(locked);
    QCOMPARE(shownName, user);
    QCOMPARE(m_msgs->texts, message.isEmpty() ? QStringList() : QStringList{message});
    // A refusal must change nothing. A confirmation may set the admin flag, true for Admin and
    // false for Choi, so the snapshot is not compared in that case.
    if (!confirmed) QVERIFY(TUserState::Now() == before);
    else QCOMPARE(My->isAdminUser, user == QLatin1String("Admin"));
}

void TstLogin::changePassword_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("message");
    // A change that worked is confirmed to the user.
    QTest::newRow("changed on the user's own row") << "kim4" << "n3w" << "n3w" << true << "The password was changed.";
    QTest::newRow("confirmation differs") << "kim4" << "n3w" << "n3x" << false << "notSameNewAndConfirm";
    // "kim1" is the password of the other Kim, code U1. Accepting it would mean that the row was
    // looked up by name and not by the code of the logged-in user.
    QTest::newRow("wrong current password") << "kim1" << "n3w" << "n3w" << false << "InvalidPW";
}

void TstLogin::changePassword()
{
    QFETCH(QString, current);
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(bool, changed);
    QFETCH(QString, message);
    FillStaff();
    // Two users of the same name: only the logged-in one's row may change.
    QVERIFY(AddStaff(DM->DBERP, QStringLiteral("U4"), 1, QStringLiteral("Kim"), QStringLiteral("kim4"), Perm81F, 0));
    // Name and code are set together because the name alone fits both U1 and U4.
    My->curUserID = QStringLiteral("Kim");
    DM->curUserCode = QStringLiteral("U4");

    TFormChangePW dlg;
    // exec() blocks, so the input is queued first and runs once the dialog's event loop has
    // started.
    QTimer::singleShot(0, &dlg, [&] {
        QTest::keyClicks(dlg.EditCurrentPW->Edit(), current);
        QTest::keyClicks(dlg.EditNewPW->Edit(), newPw);
        QTest::keyClicks(dlg.EditConfirm->Edit(), confirm);
        QTest::mouseClick(dlg.BtnOk, Qt::LeftButton);
        // After a refusal the dialog stays open, and without this click exec() would not return.
        // After a successful change it has already closed.
        if (dlg.isVisible()) QTest::mouseClick(dlg.BtnCancel, Qt::LeftButton);
    });
    // The result is 1 when OK closed the dialog and 2 when Cancel did, so it also tells whether OK
    // was accepted.
    QCOMPARE(dlg.exec(), changed ? 1 : 2);
    QCOMPARE(dlg.LblUser->Caption(), QStringLiteral("Kim"));
    QCOMPARE(m_msgs->texts, message.isEmpty() ? QStringList() : QStringList{message});
    // Reads the digest from the table by code, so the checks rest on what was stored and not on
    // what the dialog reports.
    const auto digest = [](const char* code) {
        return TDatabase::Text(DM->DBERP.Scalar(QStringLiteral("SELECT PASSWORD FROM STAFF WHERE CODE = :C"),
                                                {{QStringLiteral(":C"), QString::fromLatin1(code)}}));
    };
    // In the first row U4 goes from the digest of "kim4" to that of "n3w"; in the others it keeps
    // the old one. U1 must keep "kim1" in every row.
    QCOMPARE(digest("U4"), TMyRights::MD5String(changed ? newPw : QStringLiteral("kim4")));
    QCOMPARE(digest("U1"), TMyRights::MD5String(QStringLiteral("kim1")));
}

void TstLogin::alikeSameData()
{
    FillStaff();
    // The result is the number of matching rows: one Kim in FillStaff(), and none for a name with
    // an apostrophe.
    QCOMPARE(DM->GetAlikeSameData(QStringLiteral("STAFF"), QStringLiteral("NAME"), QStringLiteral("Kim")), 1);
    QCOMPARE(DM->GetAlikeSameData(QStringLiteral("STAFF"), QStringLiteral("NAME"), QStringLiteral("O'Neil")), 0);
    // Names that are no table or column of the schema never reach the statement.
    QCOMPARE(DM->GetAlikeSameData(QStringLiteral("STAFF WHERE 1=1 OR NAME"), QStringLiteral("NAME"), QStringLiteral("x")), 0);
    QCOMPARE(DM->GetAlikeSameData(QStringLiteral("STAFF"), QStringLiteral("NOCOLUMN"), QStringLiteral("x")), 0);
}

void TstLogin::savedLogin()
{
    FillStaff();
    QVERIFY(FDINI);
    // The last argument is the same 0 that CheckUserIDPW gets and that the query below uses as
    // IINDEX.
    QVERIFY(FDINI->UpdateTovDataBase(QStringLiteral("Main"), QString(), m_env->Home().File(QStringLiteral("data")), 0));
    {
        TModalAnswerer answer(QStringLiteral("FormPassword"));
        answer.Add([](QWidget* w) {
            // Both boxes have to be ticked before Login() runs, because its click on OK ends the
            // dialog.
            w->findChild<QCheckBox*>(QStringLiteral("ChkSaveName"))->setChecked(true);
            w->findChild<QCheckBox*>(QStringLiteral("ChkSavePassword"))->setChecked(true);
            Login(QStringLiteral("Kim"), QStringLiteral("kim1"))(w);
        });
        QVERIFY(DM->CheckUserIDPW(0));
    }
    // Kept sealed, never as typed.
    const QVariant stored = FDINI->DBReg.Connected() || FDINI->DBReg.Connect()
                                ? FDINI->DBReg.Scalar(QStringLiteral("SELECT PASSWORD FROM TOVDATABASE WHERE IINDEX = 0"))
                                : QVariant();
    // The value has already been read into stored, so the connection can be closed before the next
    // dialogs use the saved login.
    FDINI->DBReg.Disconnect();
    // If the connection or the query fails, stored is empty and the next check would pass without
    // proving anything. This one rules that out.
    QVERIFY(!TDatabase::Text(stored).isEmpty());
    QVERIFY(!TDatabase::Text(stored).contains(QStringLiteral("kim1")));

    // The re-confirmation of the logged-in user leaves the saved login alone.
    {
        TModalAnswerer answer(QStringLiteral("FormPassword"));
        // Kim has status 1, so even the right password is refused here, as in reconfirm_data().
        // The Cancel then closes the dialog. The result is not checked, as only the effect on the
        // saved login matters.
        answer.Add(Login(QString(), QStringLiteral("kim1")));
        answer.Add(Cancel());
        DM->CheckUserPW(My->curUserID);
    }
    // The next login offers it again.
    TModalAnswerer answer(QStringLiteral("FormPassword"));
    QString name, password;
    // Nothing is typed, only OK is pressed. The login can succeed only if the dialog filled in
    // both fields with usable text, so the sealed password must come back as "kim1".
    answer.Add([&](QWidget* w) {
        name = w->findChild<QLineEdit*>(QStringLiteral("EditName"))->text();
        password = w->findChild<QLineEdit*>(QStringLiteral("EditPassword"))->text();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    QVERIFY(DM->CheckUserIDPW(0));
    QCOMPARE(name, QStringLiteral("Kim"));
    QCOMPARE(password, QStringLiteral("kim1"));
}

// Supplies main() with the application object that the dialogs need. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
