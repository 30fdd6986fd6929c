// Code numbering: building codes from rules, the next code of a rule, typed
// codes checked against their rule, next integer keys, codes still in use, the
// code page of the setup dialog, its input options, and new codes taken by two
// workstations at once.

#include "core/db/Database.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/Prompts.h"
#include "core/forms/UnitSetCode.h"
#include "platform/Controls.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Month and day have one digit each, so results show the zero padding: YYYYMMDD gives 20240305 and
// yymmdd gives 240305.
const QDate kWorkDay(2024, 3, 5);
// Hour, minute and second all differ, and the minutes 07 differ from the month 03, so a mix-up of
// NN and MM would show in a code.
const QTime kClock(13, 7, 9);

// Asked from My on each call instead of being kept, since defaultRulesOfNewDatabase replaces the
// environment in the middle of the run.
TDatabase& Db()
{
    return *My->DBTov;
}

// Prints the database's message on failure, because the QVERIFY around a call shows only the
// failed expression.
bool Exec(const QString& sql, const TParams& params = {})
{
    QString error;
    const bool ok = Db().Exec(sql, params, &error);
    if (!ok) qWarning("%s", qPrintable(error));
    return ok;
}

// A rule; a null post writes NULL, as the default rules do.
void SetRule(int rule, const QString& pre, const QVariant& post, int digits, int autoInput = 1)
{
    // Removes an earlier row of the rule first, so a case may set the same rule twice, as
    // otherErrorsAreNotRetried does, and still leave one row.
    QVERIFY(Exec(QStringLiteral("DELETE FROM CODESET WHERE CODENAME = :C"), {{QStringLiteral(":C"), rule}}));
    QVERIFY(Exec(QStringLiteral("INSERT INTO CODESET (CODENAME, DIGITCODE, PRESTRING, POSTSTRING, AUTOINPUT) "
                                "VALUES (:C, :D, :PRE, :POST, :A)"),
                 {{QStringLiteral(":C"), rule},
                  {QStringLiteral(":D"), digits},
                  {QStringLiteral(":PRE"), pre},
                  {QStringLiteral(":POST"), post},
                  {QStringLiteral(":A"), autoInput}}));
}

// Rows of a numbered table holding only their codes (and what the table requires).
void FillCodes(const QString& table, const QStringList& codes)
{
    // A second call replaces the codes of the first instead of adding to them.
    QVERIFY(Exec(QStringLiteral("DELETE FROM %1").arg(table)));
    QString columns = QStringLiteral("CODE"), values = QStringLiteral(":C");
    // A further table with required columns needs a branch of its own here, or the inserts below
    // fail.
    if (table == QLatin1String("ITEM")) {
        columns += QStringLiteral(", UNIT");
        values += QStringLiteral(", 'EA'");
    } else if (table == QLatin1String("CUSTOMER")) {
        columns += QStringLiteral(", WRITER");
        values += QStringLiteral(", ''");
    } else if (table == QLatin1String("INSTALLINF")) {
        columns += QStringLiteral(", CUSTOMERCODE, ITEMCODE");
        values += QStringLiteral(", '', ''");
    }
    // Table and column names go into the SQL as text, since a statement cannot take them as
    // parameters; the code itself is bound.
    for (const QString& c : codes)
        QVERIFY(Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values),
                     {{QStringLiteral(":C"), c}}));
}

// The -1 values mean that no row was read. 0 would not do for that, because it is a real width and
// also the mark of a manual rule.
struct TRuleRow
{
    int digits = -1;
    QString pre, post;
    int autoInput = -1;
};

// A failed query and a missing rule both return the untouched defaults, so a compare with the
// expected values fails in either case.
TRuleRow ReadRuleRow(int rule)
{
    TRuleRow r;
    QSqlQuery q = Db().NewQuery();
    if (Db().Exec(q, QStringLiteral("SELECT DIGITCODE, PRESTRING, POSTSTRING, AUTOINPUT FROM CODESET WHERE CODENAME = :C"),
                  {{QStringLiteral(":C"), rule}})
        && q.next()) {
        r.digits = TDatabase::Int(q.value(0));
        r.pre = TDatabase::Text(q.value(1));
        r.post = TDatabase::Text(q.value(2));
        r.autoInput = TDatabase::Int(q.value(3));
    }
    return r;
}

// The code-rule page alone, on the rule of one kind of code, shown.
bool ShowRulePage(TFormSetCode& form, int rule)
{
    // Page and rule are set before the window is shown. The wait returns false if the window does
    // not appear in time, and the callers stop there because their clicks and keys need it on
    // screen.
    form.ShowOnlyPage(form.TabSheetSetCode);
    form.SelectCodeType(rule);
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}

// With an empty last code the number continues from the codes in the rule's table, otherwise from
// the code given. A failure prints a warning and the code is returned as it stands, so the compare
// in the case decides.
QString NextCode(int rule, const QString& last = QString(), const QDate& day = kWorkDay)
{
    QString code, error;
    if (!My->GetCodeString(rule, last, code, day, &error)) qWarning("%s", qPrintable(error));
    return code;
}

} // namespace

// One environment serves all the cases, unlike a fresh one per case, so init empties the tables
// they fill. Qt Test runs the slots in the order declared here, which puts
// defaultRulesOfNewDatabase, the one that replaces the environment, at the end.
class TstCode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void makeCode_data();
    void makeCode();
    void getCodeString_data();
    void getCodeString();
    void checkCorrectCode_data();
    void checkCorrectCode();
    void getMaxSerialNo_data();
    void getMaxSerialNo();
    void sameAndUsedCodes();
    void setupPageSavesRule();
    void setupPageShowsSelectedRule();
    void setupPageKeepsRuleOnFailedSave();
    void openCodeSet();
    void duplicateCodeTakesNext();
    void otherErrorsAreNotRetried();
    void inputOptionsStored();
    void defaultRulesOfNewDatabase();

private:
    // Shared by the cases; reset only in cleanupTestCase and in defaultRulesOfNewDatabase.
    std::unique_ptr<TTestEnv> m_env;
};

std::unique_ptr<TTestEnv> NewEnv()
{
    TTestEnv::TOptions options;
    options.schema = true;
    auto env = std::make_unique<TTestEnv>(options);
    // My is touched only if the environment came up. The caller still gets a failed one back and
    // must check Ok itself to see its error.
    if (env->Ok()) {
        // The language is set before the messages are loaded; later cases compare wording such as
        // "Manual" and "Code rule of ".
        My->InitVarAsLanguage(0);
        My->LoadSharedMessages();
    }
    return env;
}

// One program folder and database of a new installation for the whole
// program; every case starts from empty tables.
void TstCode::initTestCase()
{
    m_env = NewEnv();
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
}

void TstCode::cleanupTestCase()
{
    m_env.reset();
}

void TstCode::init()
{
    QVERIFY(Db().Connected() || Db().Connect());
    // CODESET is emptied with the rest, so a case has only the rules it sets itself, and one that
    // sets none finds no rule at all.
    for (const char* table : {"CODESET", "ITEM", "CUSTOMER", "INSTALLINF", "STOCK", "WAREHOUSE"})
        QVERIFY(Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))));
    // Set for each case, because cleanup takes the clock away after each one.
    TMyCode::SetClock([] { return QDateTime(kWorkDay, kClock); });
}

void TstCode::cleanup()
{
    TMyCode::SetClock(nullptr);
    TPrompts::SetTextHandler(nullptr);
    // A failing check leaves its case at once, possibly inside a transaction. Without the rollback
    // the next case would run within it on the same connection.
    if (Db().InTransaction()) Db().Rollback();
}

void TstCode::makeCode_data()
{
    QTest::addColumn<QString>("pre");
    QTest::addColumn<QString>("post");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");
    // The text expected in My->OldSerialNo, which is the padded number without prefix and suffix.
    QTest::addColumn<QString>("serial");
    QTest::newRow("prefix and zero-padded serial") << "PT" << "" << qint64(7) << 5 << "PT00007" << "00007";
    QTest::newRow("no tokens, with suffix") << "ABC" << "XYZ" << qint64(1) << 3 << "ABC001XYZ" << "001";
    // The width is a minimum: 1000 at width 3 stays 1000 and is not cut to three digits.
    QTest::newRow("number longer than the width keeps its digits") << "A" << "" << qint64(1000) << 3 << "A1000"
                                                                   << "1000";
    // The number 8 is dropped altogether, which leaves prefix and suffix joined as PT-X.
    QTest::newRow("width 0 has no serial") << "PT" << "-X" << qint64(8) << 0 << "PT-X" << "";
    QTest::newRow("full date") << "YYYYMMDD" << "" << qint64(1) << 5 << "2024030500001" << "00001";
    QTest::newRow("short date in lower case") << "yymmdd" << "" << qint64(12) << 4 << "2403050012" << "0012";
    // DD is replaced even inside a longer run of letters: A, then 05 for the day, then serial 01.
    QTest::newRow("ADD is A and the day") << "ADD" << "" << qint64(1) << 2 << "A0501" << "01";
    // The first two Y become 24, the third stays a letter, and the serial 1 follows: 24Y1.
    QTest::newRow("three Y are a short year and a Y") << "YYY" << "" << qint64(1) << 1 << "24Y1" << "1";
    // 13:07:09 gives 130709, with NN standing for the minutes, and the serial 03 comes after it.
    QTest::newRow("time tokens from the clock") << "HHNNSS" << "" << qint64(3) << 2 << "13070903" << "03";
    // The order is prefix, serial, suffix: C, 00012 and -0305.
    QTest::newRow("date tokens in the suffix") << "C" << "-MMDD" << qint64(12) << 5 << "C00012-0305" << "00012";
}

void TstCode::makeCode()
{
    QFETCH(QString, pre);
    QFETCH(QString, post);
    QFETCH(qint64, number);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QFETCH(QString, serial);
    QString result;
    // The day for the date tokens is passed in, while the time tokens have no argument and come
    // from the fixed clock.
    My->MakeCode(pre, post, result, number, kWorkDay, digits);
    QCOMPARE(result, expected);
    QCOMPARE(My->OldSerialNo, serial);
    // Every token is as long as its replacement.
    QCOMPARE(result.size(), pre.size() + post.size() + serial.size());
}

void TstCode::getCodeString_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("pre");
    QTest::addColumn<QVariant>("post");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("autoInput");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("lastCode");
    QTest::addColumn<QVariant>("answer");   // the user's answer to a USERS_INPUT prompt; null: cancel
    QTest::addColumn<QString>("expected");
    const QVariant none;
    const QString noLast;
    // PTA0001 also has PT and five more characters, but A0001 is not a number. The highest serial
    // that counts is 7, so the next is 8.
    QTest::newRow("serial after a letter is skipped") << 1 << "PT" << none << 5 << 1
                                                      << QStringList{"PT00007", "PTA0001"} << noLast << none
                                                      << "PT00008";
    QTest::newRow("empty table starts at 1") << 1 << "PT" << none << 5 << 1 << QStringList{} << noLast << none
                                             << "PT00001";
    // With prefix C and width 5 only six characters starting with C count. C0099 has five, C000099
    // has seven and D00050 another letter, so C00003 leads to C00004.
    QTest::newRow("other widths and prefixes do not count")
        << 2 << "C" << none << 5 << 1 << QStringList{"C0099", "C000099", "D00050", "C00003"} << noLast << none
        << "C00004";
    // The prefix turns into 20240305, which the code of the day before does not start with, so
    // numbering begins again.
    QTest::newRow("first code of a new day is serial 1")
        << 32 << "YYYYMMDD" << none << 5 << 1 << QStringList{"2024030400009"} << noLast << none << "2024030500001";
    // The highest serial of the day is 12, whatever the order of the rows. The 90 belongs to the
    // day before and is ignored.
    QTest::newRow("same day goes on") << 32 << "YYYYMMDD" << none << 5 << 1
                                      << QStringList{"2024030500003", "2024030500012", "2024030400090"} << noLast
                                      << none << "2024030500013";
    // C005-Y ends differently and C009 has no suffix, so only C001-X counts and 2 follows.
    QTest::newRow("suffix must match") << 2 << "C" << QVariant("-X") << 3 << 1
                                       << QStringList{"C001-X", "C005-Y", "C009"} << noLast << none << "C002-X";
    // Without a serial there is nothing to count up, so the result is the bare prefix even though
    // that code is already taken.
    QTest::newRow("width 0 repeats the last code") << 2 << "C" << none << 0 << 1 << QStringList{"C"} << noLast
                                                   << none << "C";
    // 999 plus 1 needs a fourth digit, and the width does not cut it off.
    QTest::newRow("width 3 after 999") << 1 << "A" << none << 3 << 1 << QStringList{"A999"} << noLast << none
                                       << "A1000";
    QTest::newRow("width 3 after 1000 searches three digits again")
        << 1 << "A" << none << 3 << 1 << QStringList{"A999", "A1000"} << noLast << none << "A1000";
    // The code handed in takes precedence over the table: 41 plus 1, although the table ends at 7.
    QTest::newRow("last code given continues from it")
        << 1 << "PT" << none << 5 << 1 << QStringList{"PT00007"} << "PT00041" << none << "PT00042";
    // XXXXX cannot be read as a number. The serial starts at 1 and does not fall back on the 7 in
    // the table.
    QTest::newRow("last code without a number starts at 1")
        << 1 << "PT" << none << 5 << 1 << QStringList{"PT00007"} << "PTXXXXX" << none << "PT00001";
    QTest::newRow("manual rule gives no code") << 1 << "PT" << none << 5 << 0 << QStringList{"PT00007"} << noLast
                                               << none << "";
    // getCodeString stores a rule only for numbers above 0, so here CODESET has no row to find.
    QTest::newRow("missing rule gives no code") << 0 << "" << none << 0 << 0 << QStringList{} << noLast << none
                                                << "";
    // The answer ab is raised to AB before the search, so AB004 counts, AC009 does not, and 5 is
    // next.
    QTest::newRow("prefix asked from the user, upper case")
        << 2 << "USERS_INPUT" << none << 3 << 1 << QStringList{"AB004", "AC009"} << noLast << QVariant("ab")
        << "AB005";
    // The typed text becomes the marker itself once it is raised to upper case; it is refused and
    // not used as a prefix.
    QTest::newRow("user typing USERS_INPUT gives no code")
        << 2 << "USERS_INPUT" << none << 3 << 1 << QStringList{} << noLast << QVariant("users_input") << "";
    // With no prefix only three-character codes count, so 007 leads to 008 and C001 is too long to
    // matter.
    QTest::newRow("cancelled prompt is an empty prefix")
        << 2 << "USERS_INPUT" << none << 3 << 1 << QStringList{"007", "C001"} << noLast << QVariant() << "008";
}

void TstCode::getCodeString()
{
    QFETCH(int, rule);
    QFETCH(QString, pre);
    QFETCH(QVariant, post);
    QFETCH(int, digits);
    QFETCH(int, autoInput);
    QFETCH(QStringList, codes);
    QFETCH(QString, lastCode);
    QFETCH(QVariant, answer);
    QFETCH(QString, expected);
    // A row's empty QVariant is turned into a null of string type, so a typed NULL is bound for
    // the suffix.
    if (rule > 0) SetRule(rule, pre, post.isNull() ? QVariant(QMetaType(QMetaType::QString)) : post, digits, autoInput);
    QString table, column;
    // RuleTable tells which table a rule numbers. When it knows none there is nothing to fill, and
    // the codes of the row are not used.
    if (TMyCode::RuleTable(rule, table, column)) FillCodes(table, codes);
    QStringList asked;
    // Records each prompt and plays the user: a null answer returns false, as a cancelled dialog
    // does, and leaves the text empty.
    TPrompts::SetTextHandler([&](const QString& caption, const QString& prompt, QString& text) {
        asked << caption + QLatin1Char('/') + prompt;
        text = answer.toString();
        return !answer.isNull();
    });
    QCOMPARE(NextCode(rule, lastCode), expected);
    // A rule with the marker must ask exactly once, also when the answer is refused or cancelled;
    // any other rule must not ask at all.
    if (pre == QLatin1String("USERS_INPUT")) QCOMPARE(asked, QStringList{QStringLiteral("msgStr/User code")});
    else QVERIFY(asked.isEmpty());
}

void TstCode::checkCorrectCode_data()
{
    QTest::addColumn<QString>("pre");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("autoInput");
    QTest::addColumn<QDate>("workDay");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("passes");
    // 2024-03-04 as the work day while the clock stays on 2024-03-05, so the rows can tell the two
    // accepted dates apart.
    const QDate yesterday = kWorkDay.addDays(-1);
    QTest::newRow("fits the rule") << "C" << 5 << 1 << kWorkDay << "C00012" << true;
    QTest::newRow("too short") << "C" << 5 << 1 << kWorkDay << "C0012" << false;
    QTest::newRow("other prefix") << "C" << 5 << 1 << kWorkDay << "D00012" << false;
    QTest::newRow("serial not a number") << "C" << 5 << 1 << kWorkDay << "C0A012" << false;
    QTest::newRow("empty code") << "C" << 5 << 1 << kWorkDay << "" << false;
    // Six blanks have the length of a fitting code such as C00012, so this row fails on its
    // content and not on its size.
    QTest::newRow("blank code") << "C" << 5 << 1 << kWorkDay << "      " << false;
    QTest::newRow("work day's date") << "YYYYMMDD" << 3 << 1 << yesterday << "20240304001" << true;
    QTest::newRow("today's date when the work day is another") << "YYYYMMDD" << 3 << 1 << yesterday
                                                               << "20240305001" << true;
    // 20240303 is neither the work day, the 4th, nor the clock's day, the 5th.
    QTest::newRow("a third day fails") << "YYYYMMDD" << 3 << 1 << yesterday << "20240303001" << false;
    // The clock says 13:07:09. The typed 59 and 59 are accepted as minutes and seconds, 04 is the
    // serial, and only the hour 13 has to agree.
    QTest::newRow("minutes and seconds may differ") << "HHNNSS" << 2 << 1 << kWorkDay << "13595904" << true;
    QTest::newRow("the hour may not") << "HHNNSS" << 2 << 1 << kWorkDay << "14595904" << false;
    QTest::newRow("manual rule passes anything") << "C" << 5 << 0 << kWorkDay << "anything" << true;
    // The prefix is not known until the user is asked, so there is nothing to hold the typed code
    // against.
    QTest::newRow("asked prefix passes anything") << "USERS_INPUT" << 5 << 1 << kWorkDay << "X1" << true;
    // If the prefix were read as a pattern, its dot would match the X and this code would pass.
    QTest::newRow("a dot in the prefix is a dot") << "C." << 3 << 1 << kWorkDay << "CX001" << false;
    QTest::newRow("prefix with a dot fits") << "C." << 3 << 1 << kWorkDay << "C.001" << true;
    // Read as a pattern, the open bracket alone would be a syntax error; as plain text it simply
    // has to be there.
    QTest::newRow("unbalanced bracket is plain text") << "A(" << 3 << 1 << kWorkDay << "A(001" << true;
}

void TstCode::checkCorrectCode()
{
    QFETCH(QString, pre);
    QFETCH(int, digits);
    QFETCH(int, autoInput);
    QFETCH(QDate, workDay);
    QFETCH(QString, code);
    QFETCH(bool, passes);
    SetRule(2, pre, QVariant(QMetaType(QMetaType::QString)), digits, autoInput);
    TMessageRecorder rec;
    QString error;
    // A refused code returns false and shows msgs[23] but leaves error empty, which keeps error
    // for failures of the check itself.
    QCOMPARE(My->CheckCorrectCode(2, code, workDay, &error), passes);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rec.texts, passes ? QStringList() : QStringList{My->msgs[23]});
    // Makes the compare above meaningful: msgs[23] must be a loaded text, neither empty nor just
    // its own name.
    QVERIFY(!My->msgs[23].isEmpty() && My->msgs[23] != QLatin1String("InCorrectCode"));
}

void TstCode::getMaxSerialNo_data()
{
    QTest::addColumn<QVariantList>("keys");
    QTest::addColumn<int>("expected");
    // The result is the highest key plus 1, so 3, 7 and 5 give 8. An empty table and one with only
    // NULL keys have no highest key and give 1.
    QTest::newRow("empty table") << QVariantList{} << 1;
    QTest::newRow("filled") << QVariantList{3, 7, 5} << 8;
    QTest::newRow("only NULLs") << QVariantList{QVariant(QMetaType(QMetaType::Int)),
                                                QVariant(QMetaType(QMetaType::Int))}
                                << 1;
}

void TstCode::getMaxSerialNo()
{
    QFETCH(QVariantList, keys);
    QFETCH(int, expected);
    // The shared database keeps KEYS_T from one row to the next, so it is created once. It is not
    // among the tables init empties, hence the delete that follows.
    if (!Db().TableExists(QStringLiteral("KEYS_T")))
        QVERIFY(Exec(QStringLiteral("CREATE TABLE KEYS_T (N INTEGER, K INTEGER)")));
    QVERIFY(Exec(QStringLiteral("DELETE FROM KEYS_T")));
    int no = 0;
    // N merely numbers the rows, so NULL keys can be inserted as rows of their own; K is the
    // column under test.
    for (const QVariant& k : keys)
        QVERIFY(Exec(QStringLiteral("INSERT INTO KEYS_T (N, K) VALUES (:N, :K)"),
                     {{QStringLiteral(":N"), ++no}, {QStringLiteral(":K"), k}}));
    QString error;
    QCOMPARE(My->GetMaxSerialNo(QStringLiteral("KEYS_T"), QStringLiteral("K"), &error), expected);
    QVERIFY(error.isEmpty());
    // A name that is not the program's own is refused before it reaches SQL.
    QCOMPARE(My->GetMaxSerialNo(QStringLiteral("KEYS_T; DROP TABLE ITEM"), QStringLiteral("K"), &error), 0);
    // The refusal also returns 0, which cannot be mistaken for a key because the smallest real
    // result is 1.
    QVERIFY(!error.isEmpty());
}

void TstCode::sameAndUsedCodes()
{
    FillCodes(QStringLiteral("ITEM"), {"PT00001", "PT00002"});
    QVERIFY(My->isSameCode(QStringLiteral("ITEM"), QStringLiteral("PT00002"), QStringLiteral("CODE")));
    // isSameCode answers whether the code already stands in the given column, so a code not yet
    // used gives false.
    QVERIFY(!My->isSameCode(QStringLiteral("ITEM"), QStringLiteral("PT00003"), QStringLiteral("CODE")));

    // A location that only empty stock rows still name is no longer used.
    const QString stock = QStringLiteral("INSERT INTO STOCK (IINDEX, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) "
                                         "VALUES (:K, '0', 'L1', :ITEM, :QTY, 'EA')");
    QVERIFY(Exec(stock, {{":K", 1}, {":ITEM", "PT00001"}, {":QTY", 0}}));
    QString table, error;
    // The return value only says that the search worked; what it found is in table. The stock row
    // names L1 with quantity 0, so the name stays empty.
    QVERIFY(My->isBeUsesTableCode(QStringLiteral("LOCATIONCODE"), QStringLiteral("L1"), table, 0, &error));
    QCOMPARE(table, QString());
    QVERIFY(Exec(stock, {{":K", 2}, {":ITEM", "PT00002"}, {":QTY", 2.5}}));
    QVERIFY(My->isBeUsesTableCode(QStringLiteral("LOCATIONCODE"), QStringLiteral("L1"), table, 0, &error));
    QCOMPARE(table, QStringLiteral("STOCK"));
    QVERIFY(Exec(QStringLiteral("INSERT INTO WAREHOUSE (CODE, LOCATIONCODE, WRITER) VALUES ('W1', 'L2', '')")));
    // The column is given in mixed case here and is found all the same.
    QVERIFY(My->isBeUsesTableCode(QStringLiteral("LocationCode"), QStringLiteral("L2"), table, 0, &error));
    QCOMPARE(table, QStringLiteral("WAREHOUSE"));
    QVERIFY(error.isEmpty());
}

void TstCode::setupPageSavesRule()
{
    TMessageRecorder rec;
    TFormSetCode form;
    QVERIFY(ShowRulePage(form, TMyCode::Code_Item));
    // No rule yet: the page shows its design values.
    QCOMPARE(form.EditSeriesCode->text(), QStringLiteral("YYYYMMDD"));
    // The design values put together: 20240305 for YYYYMMDD, the serial 1 at width 5, and the
    // suffix P.
    QCOMPARE(form.EditExample->Caption(), QStringLiteral("2024030500001P"));

    // Selecting first makes the typed keys replace the old text instead of adding to it.
    form.EditSeriesCode->selectAll();
    QTest::keyClicks(form.EditSeriesCode, QStringLiteral("ITYY"));
    form.EditLength->selectAll();
    QTest::keyClicks(form.EditLength, QStringLiteral("3"));
    form.EditSubSeriesCode->clear();
    // IT, then 24 for the year, then 001. The example follows the edits at once, before anything
    // is saved.
    QCOMPARE(form.EditExample->Caption(), QStringLiteral("IT24001"));
    QTest::mouseClick(form.BtnApply, Qt::LeftButton);
    QVERIFY(rec.texts.isEmpty());
    // Apply saves and keeps the window open, with isChange telling that something was stored;
    // BtnOk further down also closes it.
    QVERIFY(form.isVisible());
    QVERIFY(form.isChange);
    const TRuleRow r = ReadRuleRow(TMyCode::Code_Item);
    QCOMPARE(r.pre, QStringLiteral("ITYY"));
    QCOMPARE(r.digits, 3);
    QCOMPARE(r.post, QString());
    QCOMPARE(r.autoInput, 1);
    // IT23007 carries last year's prefix, so this year's highest serial is 1 and the next code is
    // IT24002.
    FillCodes(QStringLiteral("ITEM"), {"IT24001", "IT23007"});
    QCOMPARE(NextCode(TMyCode::Code_Item), QStringLiteral("IT24002"));

    // The user's own prefix: the edit is off and the rule asks.
    QTest::mouseClick(form.ChkUsersInputSeries, Qt::LeftButton, {},
                      QPoint(8, form.ChkUsersInputSeries->height() / 2));
    // The prefix now comes from the user at the time of numbering, so there is nothing to type in
    // the edit.
    QVERIFY(!form.EditSeriesCode->isEnabled());
    // Index 0 is the manual choice and is stored as AUTOINPUT 0, which is why the rule yields an
    // empty code at the end.
    form.EditAutogeneration->setCurrentIndex(0);
    QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(ReadRuleRow(TMyCode::Code_Item).pre, QStringLiteral("USERS_INPUT"));
    QCOMPARE(ReadRuleRow(TMyCode::Code_Item).autoInput, 0);
    QCOMPARE(NextCode(TMyCode::Code_Item), QString());
}

void TstCode::setupPageShowsSelectedRule()
{
    SetRule(TMyCode::Code_Customer, QStringLiteral("C"), QVariant(QMetaType(QMetaType::QString)), 5);
    // Differs from the customer rule in prefix, suffix, width and input mode, so a value left over
    // from the other rule would show in the page.
    SetRule(TMyCode::Code_Vendor, QStringLiteral("USERS_INPUT"), QStringLiteral("-V"), 4, 0);
    TFormSetCode form;
    form.ShowOnlyPage(form.TabSheetSetCode);
    QVERIFY(form.PageControl->isTabVisible(form.PageControl->indexOf(form.TabSheetSetCode)));
    QVERIFY(!form.PageControl->isTabVisible(form.PageControl->indexOf(form.TabSheetGridConf)));
    QVERIFY(!form.PageControl->isTabVisible(form.PageControl->indexOf(form.TabSheetSetOption)));
    form.SelectCodeType(TMyCode::Code_Customer);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.EditSeriesCode->text(), QStringLiteral("C"));
    QCOMPARE(form.EditSubSeriesCode->text(), QString());
    QCOMPARE(form.EditLength->value(), 5);
    QCOMPARE(form.EditExample->Caption(), QStringLiteral("C00001"));
    const QString customerLabel = form.EditCode->currentText();
    // The title takes the label of the selected kind of code, so it is compared with the combo box
    // and not with a fixed word.
    QCOMPARE(form.lblTitle->text(), QStringLiteral("Code rule of ") + customerLabel);

    // Picking another rule shows that rule, so a save cannot overwrite it with the first one's values.
    form.SelectCodeType(TMyCode::Code_Vendor);
    QVERIFY(form.ChkUsersInputSeries->isChecked());
    QVERIFY(!form.EditSeriesCode->isEnabled());
    // The stored marker is shown as a ticked box and an empty edit, never as text. The save below
    // has to turn that back into USERS_INPUT.
    QCOMPARE(form.EditSeriesCode->text(), QString());
    QCOMPARE(form.EditSubSeriesCode->text(), QStringLiteral("-V"));
    QCOMPARE(form.EditLength->value(), 4);
    QCOMPARE(form.EditAutogeneration->currentIndex(), 0);
    QCOMPARE(form.EditAutogeneration->currentText(), QStringLiteral("Manual"));
    QCOMPARE(form.LblDescription->text(), QStringLiteral("Example of ") + form.EditCode->currentText());
    // Applied without any edit: what was loaded must go back unchanged, and into the vendor's row
    // only.
    QTest::mouseClick(form.BtnApply, Qt::LeftButton);
    const TRuleRow r = ReadRuleRow(TMyCode::Code_Vendor);
    QCOMPARE(r.pre, QStringLiteral("USERS_INPUT"));
    QCOMPARE(r.post, QStringLiteral("-V"));
    QCOMPARE(ReadRuleRow(TMyCode::Code_Customer).pre, QStringLiteral("C"));
}

void TstCode::setupPageKeepsRuleOnFailedSave()
{
    SetRule(TMyCode::Code_Item, QStringLiteral("PT"), QVariant(QMetaType(QMetaType::QString)), 5);
    TMessageRecorder rec;
    TFormSetCode form;
    QVERIFY(ShowRulePage(form, TMyCode::Code_Item));
    // The edit takes all 31 characters, as the later compare shows, so the refusal comes from the
    // save and not from the input field.
    const QString tooLong(31, QLatin1Char('X'));
    form.EditSeriesCode->selectAll();
    QTest::keyClicks(form.EditSeriesCode, tooLong);
    QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    QCOMPARE(rec.texts.size(), 1);
    QVERIFY(form.isVisible());
    // After a failed save the window stays open with the user's text in it, and isChange must not
    // report a change.
    QVERIFY(!form.isChange);
    QCOMPARE(form.EditSeriesCode->text(), tooLong);
    QCOMPARE(ReadRuleRow(TMyCode::Code_Item).pre, QStringLiteral("PT"));
    // A failed save has to end its transaction, or later work on this shared connection would
    // become part of it.
    QVERIFY(!Db().InTransaction());
}

void TstCode::openCodeSet()
{
    SetRule(TMyCode::Code_Installation, QStringLiteral("YYYYMMDD"), QVariant(QMetaType(QMetaType::QString)), 5);
    FillCodes(QStringLiteral("INSTALLINF"), {"2024030500004"});
    // OpenCodeSet returns only after its dialog is closed, so the answers are queued beforehand
    // and run while the call is waiting.
    TModalAnswerer answer(QStringLiteral("FormSetCode"));
    // The lambda only notes the result: a failing QVERIFY inside it would leave the lambda, not
    // the case.
    bool fixed = false;
    answer.Add([&](QWidget* w) {
        auto* form = static_cast<TFormSetCode*>(w);
        // The second argument true of OpenCodeSet is expected to lock the choice of the kind of
        // code.
        fixed = !form->EditCode->isEnabled() && form->SelectedCodeType() == TMyCode::Code_Installation;
        form->EditSeriesCode->selectAll();
        QTest::keyClicks(form->EditSeriesCode, QStringLiteral("IN"));
        QTest::mouseClick(form->BtnOk, Qt::LeftButton);
    });
    QString code;
    QVERIFY(My->OpenCodeSet(TMyCode::Code_Installation, true, code));
    QVERIFY(fixed);
    // The code comes from the rule just saved: prefix IN with the unchanged width 5. The existing
    // 2024030500004 does not fit it, so the serial is 1.
    QCOMPARE(code, QStringLiteral("IN00001"));

    answer.Add(nullptr);   // closed without saving
    // A closed dialog returns false and empties code, which still held IN00001 from the call
    // before.
    QVERIFY(!My->OpenCodeSet(TMyCode::Code_Installation, false, code));
    QCOMPARE(code, QString());
}

void TstCode::duplicateCodeTakesNext()
{
    SetRule(TMyCode::Code_Item, QStringLiteral("PT"), QVariant(QMetaType(QMetaType::QString)), 5);
    FillCodes(QStringLiteral("ITEM"), {"PT00001"});
    // The other workstation: its own connection to the same database.
    TDatabase other(QStringLiteral("other workstation"));
    // The same file and login as the program's, but a connection with transactions of its own.
    other.SetParams(QString(), m_env->MainDatabasePath(), My->secrets.mainUser, My->secrets.mainPassword);
    QVERIFY(other.Connect());

    // This workstation's save has begun; meanwhile the other one saves PT00002 and PT00003.
    QVERIFY(Db().StartTransaction());
    // The transaction does its first work before the other connection's inserts and does not see
    // them: the first code worked out below is still PT00002.
    QVERIFY(Db().Exec(QStringLiteral("UPDATE ITEM SET NAME = 'touched' WHERE CODE = 'PT00001'")));
    for (const char* c : {"PT00002", "PT00003"})
        QVERIFY(other.Exec(QStringLiteral("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES (:C, 'other', 'EA')"),
                           {{QStringLiteral(":C"), QString::fromLatin1(c)}}));
    QStringList tried;
    QString code, error;
    // InsertWithNewCode hands the function one candidate at a time. The function reports failure
    // by its return value and passes the database's error on in e; a duplicate leads to the next
    // candidate, here from 2 to 3 to 4.
    const bool ok = My->InsertWithNewCode(
        TMyCode::Code_Item, kWorkDay,
        [&](const QString& c, QString* e) {
            tried << c;
            return Db().Exec(QStringLiteral("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES (:C, 'mine', 'EA')"),
                             {{QStringLiteral(":C"), c}}, e);
        },
        code, &error);
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(code, QStringLiteral("PT00004"));
    QCOMPARE(tried, (QStringList{"PT00002", "PT00003", "PT00004"}));
    // The retries undo only their own failed attempts. The caller's transaction, with its update
    // of PT00001, goes on and is the caller's to commit.
    QCOMPARE(Db().TransactionDepth(), 1);   // the caller's save is still open
    QVERIFY(Db().Commit());

    // Read through the other connection, which shows what was really committed; "touched" proves
    // that the retries did not cost the earlier update.
    QSqlQuery q = other.NewQuery();
    QVERIFY(other.Exec(q, QStringLiteral("SELECT CODE, NAME FROM ITEM ORDER BY CODE")));
    QStringList rows;
    while (q.next()) rows << TDatabase::Text(q.value(0)) + QLatin1Char('=') + TDatabase::Text(q.value(1));
    QCOMPARE(rows, (QStringList{"PT00001=touched", "PT00002=other", "PT00003=other", "PT00004=mine"}));

    // A save that gives up after its attempts writes nothing.
    QVERIFY(other.Exec(QStringLiteral("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES ('PT00005', 'other', 'EA')")));
    QVERIFY(Db().StartTransaction());
    tried.clear();
    // This function ignores the candidate as a code and inserts the taken PT00005 each time, so
    // every attempt is a duplicate. The last argument limits the attempts to 3.
    QVERIFY(!My->InsertWithNewCode(
        TMyCode::Code_Item, kWorkDay,
        [&](const QString& c, QString* e) {
            tried << c;
            return Db().Exec(QStringLiteral("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES ('PT00005', :C, 'EA')"),
                             {{QStringLiteral(":C"), c}}, e);
        },
        code, &error, 3));
    QCOMPARE(tried.size(), 3);
    QVERIFY(!error.isEmpty());
    // Giving up does not end the caller's transaction either, so the case rolls it back itself.
    QVERIFY(Db().Rollback());
}

void TstCode::otherErrorsAreNotRetried()
{
    SetRule(TMyCode::Code_Item, QStringLiteral("PT"), QVariant(QMetaType(QMetaType::QString)), 5);
    int calls = 0;
    QString code, error;
    QVERIFY(!My->InsertWithNewCode(
        TMyCode::Code_Item, kWorkDay,
        [&](const QString& c, QString* e) {
            // The first insert succeeds and the second breaks the NOT NULL rule of CODE. That is
            // no duplicate, so another number would not help and the function must not be called
            // again.
            ++calls;
            // The first statement of the attempt is undone with it.
            return Db().Exec(QStringLiteral("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES (:C, 'x', 'EA')"),
                             {{QStringLiteral(":C"), c}}, e)
                   && Db().Exec(QStringLiteral("INSERT INTO ITEM (CODE, UNIT) VALUES (NULL, 'EA')"), {}, e);
        },
        code, &error));
    QCOMPARE(calls, 1);
    QVERIFY(!error.isEmpty());
    // No code is handed out after a failure, so a caller cannot use one that was never stored.
    QCOMPARE(code, QString());
    // Zero rows although the first insert went through: a failed attempt is undone as a whole.
    QCOMPARE(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 0);

    // A manual rule makes no code to insert with.
    SetRule(TMyCode::Code_Item, QStringLiteral("PT"), QVariant(QMetaType(QMetaType::QString)), 5, 0);
    calls = 0;
    // The function would return true if it were called; the call still fails, because a rule
    // without a code stops it before the first attempt.
    QVERIFY(!My->InsertWithNewCode(TMyCode::Code_Item, kWorkDay,
                                   [&](const QString&, QString*) { return ++calls > 0; }, code, &error));
    QCOMPARE(calls, 0);
}

void TstCode::inputOptionsStored()
{
    QVERIFY(FDINI);
    const QString form = QStringLiteral("FormWarehouse");
    // The three stored values show what the dialog does with an old entry: ChkDeposit must be left
    // alone, EditSetConditions removed and LOCATIONCODE replaced.
    QVERIFY(FDINI->WriteIniData(form, QStringLiteral("ChkDeposit"), QStringLiteral("True")));
    QVERIFY(FDINI->WriteIniData(form, QStringLiteral("EditSetConditions"), QStringLiteral("old")));
    QVERIFY(FDINI->WriteIniData(form, QStringLiteral("LOCATIONCODE"), QStringLiteral("L9")));

    TFormSetCode dlg;
    dlg.FormName = form;
    dlg.ShowOnlyPage(dlg.TabSheetSetOption);
    // Index 0 stands for no fixed choice and stores nothing, index 1 is stored as False and index
    // 2 as True.
    const QStringList choice{QStringLiteral("FinalValue"), QStringLiteral("No"), QStringLiteral("Yes")};
    // Fills a box and shows it. The showing matters, because the save passes over boxes that the
    // window does not offer.
    auto offer = [&](QComboBox* c, const QStringList& items, int index) {
        c->addItems(items);
        c->setCurrentIndex(index);
        c->show();
    };
    offer(dlg.EditTaxRate1, {QStringLiteral("FinalValue"), QStringLiteral("10%"), QStringLiteral("0%")}, 1);
    offer(dlg.ChkUseBarcode1, choice, 2);
    offer(dlg.ChkAddNow1, choice, 1);
    offer(dlg.ChkSavePrice1, choice, 0);
    offer(dlg.EditSetConditions1, {}, -1);
    // An empty text counts as no choice, so the stored "old" has to disappear.
    dlg.EditSetConditions1->setEditText(QString());
    dlg.ChkDeposit1->addItems(choice);   // hidden: the window does not offer it
    // No would be stored as False. The True that is still there afterwards proves that a hidden
    // box is not saved.
    dlg.ChkDeposit1->setCurrentIndex(1);
    offer(dlg.EditLocation1, {QStringLiteral("NoSelect"), QStringLiteral("Main"), QStringLiteral("Van")}, 2);
    // Runs parallel to the items of EditLocation1: index 2, Van, means L2, and -1 in the first
    // place stands for no location.
    dlg.LocationArr = QStringList{QStringLiteral("-1"), QStringLiteral("L1"), QStringLiteral("L2")};
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    TMessageRecorder rec;
    QTest::mouseClick(dlg.BtnOk, Qt::LeftButton);
    QVERIFY(rec.texts.isEmpty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.isChange);

    // The default "-" is not among the stored values, so reading it back means that the key is
    // absent.
    auto read = [&](const char* key) { return FDINI->ReadIniData(form, QString::fromLatin1(key), QStringLiteral("-")); };
    QCOMPARE(read("EditTaxRate"), QStringLiteral("10%"));
    QCOMPARE(read("ChkUseBarcode"), QStringLiteral("True"));
    QCOMPARE(read("ChkAddNow"), QStringLiteral("False"));
    QCOMPARE(read("ChkSavePrice"), QStringLiteral("-"));
    QCOMPARE(read("EditSetConditions"), QStringLiteral("-"));
    QCOMPARE(read("ChkDeposit"), QStringLiteral("True"));
    QCOMPARE(read("LOCATIONCODE"), QStringLiteral("L2"));
    // The connection to the settings is closed again once saving and reading are done.
    QVERIFY(!FDINI->DBReg.Connected());

    dlg.show();
    // Going back to NoSelect removes the L2 stored a moment ago; the -1 of LocationArr must not
    // end up in the settings.
    dlg.EditLocation1->setCurrentIndex(0);
    QTest::mouseClick(dlg.BtnApply, Qt::LeftButton);
    QCOMPARE(read("LOCATIONCODE"), QStringLiteral("-"));
}

void TstCode::defaultRulesOfNewDatabase()
{
    // The rules exactly as a new installation writes them.
    m_env.reset();
    // init has emptied CODESET in the shared database, so only a newly made one still has the
    // rules an installation writes.
    m_env = NewEnv();
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    TMyCode::SetClock([] { return QDateTime(kWorkDay, kClock); });
    // Counts all the rules of a new database; the list below looks at eleven of them.
    QCOMPARE(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CODESET")).toInt(), 19);
    // First codes for the fixed day, which show prefix and width together: 24030500001 is yymmdd
    // with five digits, 202403050001 is YYYYMMDD with four. The empty text marks a rule that gives
    // no code by itself.
    const std::vector<std::pair<int, QString>> expected{
        {TMyCode::Code_Item, "PT00001"},
        {TMyCode::Code_Customer, "C00001"},
        {TMyCode::Code_PurchaseOrder, "24030500001"},
        {TMyCode::Code_Project, ""},
        {TMyCode::Code_Journal, "202403050001"},
        {TMyCode::Code_SerialNo, "2024030500001"},
        {TMyCode::Code_Equipment, "EQ00001"},
        {TMyCode::Code_Installation, "2024030500001"},
        {TMyCode::Code_Warehouse, "2024030500001"},
        {TMyCode::Code_Vendor, "V00001"},
        {TMyCode::Code_Maintenance, "2024030500001"},
    };
    for (const auto& e : expected) QCOMPARE(NextCode(e.first), e.second);

    // The highest serial of the work day is 41, so 42 comes next; the 77 belongs to the day
    // before.
    FillCodes(QStringLiteral("INSTALLINF"), {"2024030500041", "2024030400077"});
    QString code, error;
    QVERIFY2(My->InsertWithNewCode(
                 TMyCode::Code_Installation, kWorkDay,
                 [&](const QString& c, QString* e) {
                     return Db().Exec(QStringLiteral("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE) "
                                                     "VALUES (:C, '0', 'EQ00001')"),
                                      {{QStringLiteral(":C"), c}}, e);
                 },
                 code, &error),
             qPrintable(error));
    QCOMPARE(code, QStringLiteral("2024030500042"));
    // A code the program makes must also pass its own check for typed codes.
    QCOMPARE(My->CheckCorrectCode(TMyCode::Code_Installation, code, kWorkDay), true);
}

QTEST_MAIN(TstCode)
#include "tst_code.moc"
