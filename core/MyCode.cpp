/*
 * Builds record codes from the rules stored in CODESET and checks codes that a user typed. A new
 * code takes one path: ResolveRule reads the rule and settles prefix and suffix, NextCode finds
 * the serial to follow, and MakeCode joins the three parts. InsertWithNewCode puts that path into
 * a retry loop around the caller's insert, while GetCodeString only proposes a code. A missing or
 * manual rule is a normal outcome on this path, kept apart from a database error, which comes back
 * as false. Today and the time of day come from Now(), so a clock set through SetClock governs
 * them together.
 */
#include "core/MyCode.h"
#include <QWidget>
#include "core/Prompts.h"

#include "core/db/Database.h"
#include "core/Messages.h"
#include "core/MyTables.h"
#include "core/UnitMy.h"
#include "core/Services.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <limits>

namespace {

// The clock lives in a function-local static, built on first use; the reference lets SetClock
// replace it and Now call it.
std::function<QDateTime()>& ClockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}


// Stands for one character of minutes or seconds while a typed code is checked:
// it survives the token replacement and can be told from any text of a template.
const QChar kAnyChar(0xE000);

TDatabase* MainDb(QString* error)
{
    return TMyTables::MainDb(error);
}

// Declared ahead because ReadCodeRule stands before the definition. The unnamed namespace blocks
// of one source file are the same namespace, so this is the ReadRule defined below.
bool ReadRule(int CodeType, TCodeRule& rule, bool& found, QString* error);
}

bool TMyCode::ReadCodeRule(int CodeType, TCodeRule& rule, bool& found, QString* error)
{
    return ReadRule(CodeType, rule, found, error);
}

bool TMyCode::SaveCodeRule(int CodeType, const TCodeRule& rule, QString* error)
{
    TDatabase* db = MainDb(error);
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // Turns a null QString into an empty, non-null one, so an unset prefix or suffix is handed
    // over as empty text and not as a null string.
    const auto text = [](const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    // MATCHING (CODENAME) updates the rule's row when it exists and inserts it otherwise. The &&
    // lets Commit run only after the statement succeeded.
    return db->Exec(QStringLiteral("UPDATE OR INSERT INTO CODESET (CODENAME, DIGITCODE, PRESTRING, POSTSTRING, "
                                   "AUTOINPUT) VALUES (:CODENAME, :DIGITCODE, :PRESTRING, :POSTSTRING, :AUTOINPUT) "
                                   "MATCHING (CODENAME)"),
                    {{QStringLiteral(":CODENAME"), CodeType},
                     {QStringLiteral(":DIGITCODE"), rule.digits},
                     {QStringLiteral(":PRESTRING"), text(rule.pre)},
                     {QStringLiteral(":POSTSTRING"), text(rule.post)},
                     {QStringLiteral(":AUTOINPUT"), rule.autoInput}},
                    error)
           && tx.Commit(error);
}

namespace {
// False on a database error; found says whether the rule exists.
bool ReadRule(int CodeType, TCodeRule& rule, bool& found, QString* error)
{
    found = false;
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  QStringLiteral("SELECT DIGITCODE, PRESTRING, POSTSTRING, AUTOINPUT FROM CODESET "
                                 "WHERE CODENAME = :CODENAME"),
                  {{QStringLiteral(":CODENAME"), CodeType}}, error))
        return false;
    // A missing rule is no error: found stays false and rule keeps whatever the caller had in it,
    // so found must be tested before rule is used.
    if (!q.next()) return true;
    found = true;
    rule.digits = TDatabase::Int(q.value(0));
    rule.pre = TDatabase::Text(q.value(1));
    rule.post = TDatabase::Text(q.value(2));
    rule.autoInput = TDatabase::Int(q.value(3));
    return true;
}

// The serial part of a code read as a number: decimal digits only, so that a
// sign, blanks or letters in the serial position never count as a serial.
qint64 SerialValue(const QString& text, qint64 def)
{
    if (text.isEmpty()) return def;
    // toLongLong alone would accept a sign or surrounding blanks, so each character is tested
    // first. Comparing with '0' and '9' also shuts out digits of other scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return def;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // A digit string too long for 64 bits fails the conversion and gives def, the same as text
    // that is no number.
    return ok ? v : def;
}

// Pads to at least digits places and never cuts: 7 with 4 digits gives "0007", 12345 gives
// "12345". A minus sign stands outside the width, so -7 gives "-0007".
QString SerialPart(qint64 value, int digits)
{
    if (digits <= 0) return QString();
    if (value < 0) return QLatin1Char('-') + QString::number(-value).rightJustified(digits, QLatin1Char('0'));
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

// A template of USERS_INPUT asks the user; the answer counts in upper case.
QString ResolveTemplate(const QString& templ, const QDate& WorkDay)
{
    // The comparison is exact and case-sensitive, so a template with any text beside USERS_INPUT
    // is expanded as an ordinary one.
    if (templ == TMyCode::UsersInputText()) {
        QString answer;
        const QString caption = QStringLiteral("msgStr");
        const QString prompt = QStringLiteral("User code");
        const bool ok = TPrompts::AskText(caption, prompt, answer);
        return ok ? answer.toUpper() : QString();
    }
    return TMyCode::ExpandTokens(templ, WorkDay, TMyCode::Now().time());
}

// The prefix and suffix of one new code, asked or expanded once.
struct TResolvedRule
{
    bool usable = false;   // automatic, and nobody typed USERS_INPUT
    int codeType = 0;
    int digits = 0;
    QString prefix;
    QString suffix;
};

// Settles a rule for one new code. True with usable false means that there is nothing to number
// by; only a failed read returns false. The caller keeps the result, so a retry does not ask the
// user again.
bool ResolveRule(int CodeType, const QDate& WorkDay, TResolvedRule& out, QString* error)
{
    out = TResolvedRule();
    out.codeType = CodeType;
    TCodeRule rule;
    bool found = false;
    if (!ReadRule(CodeType, rule, found, error)) return false;
    // Only the value 1 counts as automatic. Leaving before the templates are resolved keeps a
    // manual rule from opening a prompt.
    if (!found || rule.autoInput != 1) return true;
    out.digits = rule.digits;
    out.prefix = ResolveTemplate(rule.pre, WorkDay);
    out.suffix = ResolveTemplate(rule.post, WorkDay);
    // ResolveTemplate puts the answer in upper case, so the user may type this word in any letter
    // case to turn the rule off for this code.
    out.usable = out.prefix != TMyCode::UsersInputText() && out.suffix != TMyCode::UsersInputText();
    return true;
}

// The serial a code carries between its prefix and suffix (0 when none).
qint64 SerialOf(const QString& code, int prefixLength, int suffixLength)
{
    // Only lengths count here; the prefix and suffix texts are not compared. "AB240007XY" with
    // lengths 4 and 2 leaves n = 4 and "0007", hence 7. Whatever lies between is read, so a serial
    // wider than the rule's digits is still read whole.
    const int n = code.size() - prefixLength - suffixLength;
    return n > 0 ? SerialValue(code.mid(prefixLength, n), 0) : 0;
}

// The next code after LastCode, or after the highest one in the table.
bool NextCode(const TResolvedRule& rule, const QString& LastCode, const QDate& WorkDay, QString& code,
              QString* error)
{
    qint64 serial = 0;
    if (!LastCode.isEmpty()) {
        serial = SerialOf(LastCode, int(rule.prefix.size()), int(rule.suffix.size()));
    } else {
        // GetLastSerialNo uses -1 for a database error and 0 for no serial yet, so the first code
        // of a new prefix gets serial 1.
        const int last = TMyCode::GetLastSerialNo(rule.codeType, rule.prefix, rule.suffix, rule.digits, error);
        if (last < 0) return false;
        serial = last;
    }
    // MakeCode expands tokens once more. A template already expanded has digits in their place, so
    // the second pass leaves it unchanged.
    code = My->MakeCode(rule.prefix, rule.suffix, serial + 1, WorkDay, rule.digits);
    return true;
}

// Makes a quoted SQL identifier and doubles inner quotes: a"b becomes "a""b". A quoted name is
// case-sensitive, so it must be passed as the catalogue stores it.
QString QuotedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A database error of a routine whose caller gave no place for it.
bool Report(QString* error, const QString& text)
{
    if (error) *error = text;
    else TMessages::ShowError(QStringLiteral("EDatabaseError"), text);
    // The constant false lets a caller report and fail in one return statement.
    return false;
}

} // namespace

QString TMyCode::UsersInputText()
{
    return QStringLiteral("USERS_INPUT");
}

void TMyCode::SetClock(std::function<QDateTime()> clock)
{
    ClockFunction() = std::move(clock);
}

QDateTime TMyCode::Now()
{
    // Calling an empty std::function would throw, so it is tested first.
    return ClockFunction() ? ClockFunction()() : QDateTime::currentDateTime();
}


QString TMyCode::ExpandTokens(const QString& templ, const QDate& WorkDay, const QTime& clockTime)
{
    // An invalid date or time falls back to the clock. Without this its toString would give an
    // empty text, and the result would be shorter than the template, which CheckCorrectCode's
    // length test relies on not happening.
    const QDate day = WorkDay.isValid() ? WorkDay : Now().date();
    const QTime time = clockTime.isValid() ? clockTime : Now().time();
    QString s = templ;
    // YYYY has to go before YY, or 2024 would come out as "2424". The replacements are digits, so
    // no step creates a token for a later one. Ordinary text is not spared: "COMM-" in May becomes
    // "CO05-".
    s.replace(QLatin1String("YYYY"), day.toString(QStringLiteral("yyyy")), Qt::CaseInsensitive);
    s.replace(QLatin1String("YY"), day.toString(QStringLiteral("yy")), Qt::CaseInsensitive);
    s.replace(QLatin1String("MM"), day.toString(QStringLiteral("MM")), Qt::CaseInsensitive);
    s.replace(QLatin1String("DD"), day.toString(QStringLiteral("dd")), Qt::CaseInsensitive);
    s.replace(QLatin1String("HH"), time.toString(QStringLiteral("HH")), Qt::CaseInsensitive);
    // NN stands for minutes because MM is already the month; in Qt's format strings the same
    // difference is "mm" against "MM".
    s.replace(QLatin1String("NN"), time.toString(QStringLiteral("mm")), Qt::CaseInsensitive);
    s.replace(QLatin1String("SS"), time.toString(QStringLiteral("ss")), Qt::CaseInsensitive);
    return s;
}

void TMyCode::MakeCode(const QString& PreStr, const QString& PostStr, QString& result, qint64 NumberValue,
                       const QDate& WorkDay, int DigitCode)
{
    // The clock is read once, so prefix and suffix cannot fall on different seconds.
    const QTime now = Now().time();
    const QString prefix = ExpandTokens(PreStr, WorkDay, now);
    const QString suffix = ExpandTokens(PostStr, WorkDay, now);
    const QString serial = SerialPart(NumberValue, DigitCode);
    // A side effect on the global object: OldSerialNo takes the padded text of the latest call,
    // and that includes the calls CheckCorrectCode makes to build its expected code.
    if (My) My->OldSerialNo = serial;
    result = prefix + serial + suffix;
}

QString TMyCode::MakeCode(const QString& PreStr, const QString& PostStr, qint64 NumberValue, const QDate& WorkDay,
                          int DigitCode)
{
    QString result;
    MakeCode(PreStr, PostStr, result, NumberValue, WorkDay, DigitCode);
    return result;
}

bool TMyCode::GetCodeString(int CodeType, const QString& LastCode, QString& code, const QDate& WorkDay,
                            QString* error)
{
    // Cleared first, so an error, a missing rule and a manual rule all leave an empty code and no
    // stale one.
    code.clear();
    TResolvedRule rule;
    if (!ResolveRule(CodeType, WorkDay, rule, error)) return false;
    if (!rule.usable) return true;
    return NextCode(rule, LastCode, WorkDay, code, error);
}

bool TMyCode::RuleTable(int CodeType, QString& table, QString& column)
{
    // Several rules share a table: items and equipment use ITEM, and customers, vendors and the
    // customer table use CUSTOMER. Their serials are kept apart only by prefix, suffix and width.
    // GetLastSerialNo puts these names into its SQL text, so they must stay fixed names from this
    // list.
    static const std::vector<std::pair<int, const char*>> tables{
        {Code_Item, "ITEM"},
        {Code_Customer, "CUSTOMER"},
        {Code_PurchaseRequest, "PURCHASEREQUEST"},
        {Code_PurchaseOrder, "PURCHASEORDER"},
        {Code_Purchase, "PURCHASE"},
        {Code_Quotation, "QUOTATION"},
        {Code_SalesOrder, "SALESORDER"},
        {Code_Sales, "SALES"},
        {Code_WorkOrder, "WORKORDER"},
        {Code_LocateTran, "LOCATETRAN"},
        {Code_Work, "WORK"},
        {Code_Project, "PROJECT"},
        {Code_Journal, "ACCSTATEMENT"},
        {Code_SerialNo, "SERIALINFO"},
        {Code_Equipment, "ITEM"},
        {Code_Installation, "INSTALLINF"},
        {Code_Warehouse, "WAREHOUSE"},
        {Code_Vendor, "CUSTOMER"},
        {Code_CustomerTable, "CUSTOMER"},
        {Code_Maintenance, "MAINTENANCE"},
    };
    for (const auto& t : tables) {
        if (t.first != CodeType) continue;
        table = QString::fromLatin1(t.second);
        column = CodeType == Code_SerialNo ? QStringLiteral("SERIALNO") : QStringLiteral("CODE");
        return true;
    }
    table.clear();
    column.clear();
    return false;
}

int TMyCode::GetLastSerialNo(int CodeType, const QString& prefix, const QString& suffix, int DigitCode,
                             QString* error)
{
    QString table, column;
    // A number without a table counts as having no serial yet, and the database is not touched.
    if (!RuleTable(CodeType, table, column)) return 0;
    TDatabase* db = MainDb(error);
    if (!db) return -1;
    const int p = int(prefix.size());
    const int s = int(suffix.size());
    const int d = std::max(DigitCode, 0);
    // Lengths and positions are the program's own numbers; the texts are bound.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE CHAR_LENGTH(%1) = %3").arg(column, table).arg(d + p + s);
    TParams params;
    if (p > 0) {
        sql += QStringLiteral(" AND SUBSTRING(%1 FROM 1 FOR %2) = :PRE").arg(column).arg(p);
        params.emplace_back(QStringLiteral(":PRE"), prefix);
    }
    if (s > 0) {
        // SUBSTRING counts from 1: with p = 5 and d = 4 the suffix starts at position 10.
        sql += QStringLiteral(" AND SUBSTRING(%1 FROM %2 FOR %3) = :POST").arg(column).arg(d + p + 1).arg(s);
        params.emplace_back(QStringLiteral(":POST"), suffix);
    }
    // The rows found agree in length, prefix and suffix, so for serials of plain digits the
    // descending text order is also the descending number order.
    sql += QStringLiteral(" ORDER BY %1 DESC").arg(column);
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, params, error)) return -1;
    // Rows whose serial place holds letters, or only zeros, give 0 and are passed over; the first
    // positive value is the highest. With d = 0 the serial text is empty for each row, so the
    // result is 0.
    while (q.next()) {
        const qint64 v = SerialValue(TDatabase::Text(q.value(0)).mid(p, d), 0);
        // The limit keeps the value within int and leaves room for the next serial after it.
        if (v > 0) return int(std::min<qint64>(v, std::numeric_limits<int>::max() - 1));
    }
    return 0;
}

bool TMyCode::CheckCorrectCode(int CodeType, const QString& SetCode, const QDate& WorkDay, QString* error)
{
    bool passed = false;
    if (!SetCode.trimmed().isEmpty()) {
        TCodeRule rule;
        bool found = false;
        QString e;
        // The error goes into a local text first, so Report can decide between handing it to the
        // caller and showing it.
        if (!ReadRule(CodeType, rule, found, &e)) return Report(error, e);
        if (!found || rule.autoInput != 1 || rule.pre == UsersInputText() || rule.post == UsersInputText())
            return true;
        const int d = std::max(rule.digits, 0);
        // The raw templates can be measured because each token is as long as its replacement. The
        // serial must fill exactly d places.
        if (SetCode.size() == rule.pre.size() + rule.post.size() + d) {
            // Minutes and seconds of the code may differ from the clock's.
            const QString anyTwo = QString(2, kAnyChar);
            QString pre = rule.pre, post = rule.post;
            // Each NN or SS becomes two placeholders, so the length stays the same. HH is left
            // alone, so a code with an hour must carry the clock's current hour.
            for (QString* t : {&pre, &post}) {
                t->replace(QLatin1String("NN"), anyTwo, Qt::CaseInsensitive);
                t->replace(QLatin1String("SS"), anyTwo, Qt::CaseInsensitive);
            }
            // A serial that is not plain digits is taken as 1. "00A7" then leads to the expected
            // "0001", which does not match, so the code is refused without a test of its own.
            const qint64 serial = SerialValue(SetCode.mid(rule.pre.size(), d), 1);
            // The rule's own text is literal: only the minute and second places are open.
            auto matches = [&](const QDate& day) {
                const QString expected = MakeCode(pre, post, serial, day, d);
                QString pattern = QRegularExpression::escape(expected);
                // escape may put a backslash before the placeholder. The escaped form is replaced
                // first; otherwise the backslash would stay and turn the dot into a literal one.
                pattern.replace(QRegularExpression::escape(QString(kAnyChar)), QStringLiteral("."));
                pattern.replace(kAnyChar, QLatin1Char('.'));
                // Anchored, so the whole code has to match and not just a part of it.
                const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
                return re.match(SetCode).hasMatch();
            };
            passed = matches(WorkDay);
            const QDate today = Now().date();
            // A code made for today is accepted too when the work day is another date; for equal
            // dates a second test would give the same answer.
            if (!passed && WorkDay != today) passed = matches(today);
        }
    }
    // An empty code, a wrong length and a failed comparison all end here with the same message.
    if (!passed) TMessages::Show(My->msgs[TSharedMsg::InCorrectCode], TMsgKind::Warning);
    return passed;
}

bool TMyCode::isSameCode(const QString& TableName, const QString& CodeStr, const QString& CFldName, QString* error)
{
    // Names cannot be bound as parameters and go into the SQL text, so both must pass IsSqlName.
    // The code itself is bound.
    if (!TMyTables::IsSqlName(TableName) || !TMyTables::IsSqlName(CFldName))
        return TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1.%2").arg(TableName, CFldName));
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QString e;
    const QVariant n = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CODE").arg(TableName, CFldName),
                                  {{QStringLiteral(":CODE"), CodeStr}}, &e);
    // False stands for "not found" and for "failed" alike, so a caller must look at *error to tell
    // them apart, as CheckNewCode does.
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    return TDatabase::Int(n) > 0;
}

int TMyCode::GetMaxSerialNo(const QString& objTable, const QString& objField, QString* error)
{
    if (!TMyTables::IsSqlName(objTable) || !TMyTables::IsSqlName(objField)) {
        TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1.%2").arg(objTable, objField));
        return 0;
    }
    TDatabase* db = MainDb(error);
    if (!db) return 0;
    QString e;
    // The number is read and not reserved: a second caller gets the same one until a row with it
    // is written.
    const QVariant max = db->Scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(objField, objTable), {}, &e);
    if (!e.isEmpty()) {
        TDatabase::Fail(error, e);
        return 0;
    }
    return max.isNull() ? 1 : TDatabase::Int(max) + 1;
}

bool TMyCode::isBeUsesTableCode(const QString& CodeName, const QString& CodeValue, QString& TableName, int CodeType,
                                QString* error)
{
    TableName.clear();
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QStringList tables;
    {
        // The block ends the catalogue query before the counting starts; the names it found live
        // on in the list. TRIM removes the blanks that pad Firebird's catalogue names.
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q,
                      QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS "
                                     "WHERE RDB$FIELD_NAME = :FIELD"),
                      {{QStringLiteral(":FIELD"), CodeName.toUpper()}}, error))
            return false;
        while (q.next()) tables << TDatabase::Text(q.value(0));
    }
    QVariant value = CodeValue;
    // Text that is not plain digits is looked up as -1.
    if (CodeType == 1) value = int(SerialValue(CodeValue.trimmed(), -1));
    const QString column = QuotedName(CodeName.toUpper());
    for (const QString& table : tables) {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CODE").arg(QuotedName(table), column);
        // Stock that has gone to zero no longer holds the code.
        if (table == QLatin1String("STOCK")) sql += QStringLiteral(" AND QTY <> 0");
        QString e;
        const QVariant n = db->Scalar(sql, {{QStringLiteral(":CODE"), value}}, &e);
        // A failure on one table ends the search, since "not used" could no longer be told for
        // certain.
        if (!e.isEmpty()) return TDatabase::Fail(error, e);
        if (TDatabase::Int(n) > 0) {
            TableName = table;
            return true;
        }
    }
    // True with an empty TableName: the value is in use nowhere.
    return true;
}

bool TMyCode::OpenCodeSet(int CodeType, bool FixCode, QString& code, QWidget* parent)
{
    code.clear();
    // With no dialog registered the result is the same as a cancelled one.
    if (!TServices::OpenCodeRule || !TServices::OpenCodeRule(CodeType, FixCode, parent)) return false;
    QString error;
    // The rule was confirmed in the dialog, so a failure to number by it is shown and the method
    // still returns true, with code left empty.
    if (!GetCodeString(CodeType, QString(), code, Now().date(), &error)) Report(nullptr, error);
    return true;
}

bool TMyCode::InsertWithNewCode(int CodeType, const QDate& WorkDay, const TInsertWithCode& insert, QString& code,
                                QString* error, int attempts)
{
    code.clear();
    TResolvedRule rule;
    // Done once before the loop: the retries keep the same prefix and suffix, and the user is
    // asked at most once for each.
    if (!ResolveRule(CodeType, WorkDay, rule, error)) return false;
    if (!rule.usable)
        return TDatabase::Fail(error, QStringLiteral("The code rule %1 makes no codes by itself.").arg(CodeType));
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QString candidate;
    if (!NextCode(rule, QString(), WorkDay, candidate, error)) return false;
    QString e;
    for (int attempt = 0; attempt < std::max(attempts, 1); ++attempt) {
        TDatabase::TTransaction step(*db);
        if (!step.Started()) return TDatabase::Fail(error, step.Error());
        e.clear();
        // insert must work on the main database, because its failure is judged below by that
        // connection's last error kind.
        if (insert(candidate, &e)) {
            if (!step.Commit(&e)) return TDatabase::Fail(error, e);
            // Set only after the commit, so a caller never sees a code that was not saved.
            code = candidate;
            return true;
        }
        // Read before the rollback, which works on the same connection and could change it.
        const TDbErrorKind kind = db->LastErrorKind();
        step.Rollback();
        if (kind != TDbErrorKind::DuplicateKey) return TDatabase::Fail(error, e);
        // Another workstation saved this code first. The table may not show its
        // row to this transaction yet, so go on from the code that failed, or
        // from the table's highest when that is further.
        QString fromFailed, fromTable;
        // Suppose serial 7 failed. If the table still shows 5, it offers 6 and the failed code
        // offers 8, so 8 is taken. If the table shows 12, then 13 is taken. The serial therefore
        // rises with each attempt.
        if (!NextCode(rule, candidate, WorkDay, fromFailed, error)) return false;
        if (!NextCode(rule, QString(), WorkDay, fromTable, error)) return false;
        const int p = int(rule.prefix.size()), s = int(rule.suffix.size());
        candidate = SerialOf(fromTable, p, s) > SerialOf(fromFailed, p, s) ? fromTable : fromFailed;
    }
    // The attempts are used up; e still holds the last duplicate-key error.
    return TDatabase::Fail(error, e);
}

bool TMyCode::CheckNewCode(int CodeType, const QString& table, const QString& code, QWidget* codeEdit, QWidget* next,
                           QWidget* parent)
{
    auto focus = [](QWidget* w) {
        if (w) w->setFocus();
    };
    if (code.isEmpty()) {
        TMessages::Show(My->msgs[TSharedMsg::InRequiredItem], TMsgKind::Warning, parent);
        focus(codeEdit);
        return false;
    }
    // No error pointer is passed, so CheckCorrectCode itself shows a refusal as well as a database
    // error, and nothing is added here.
    if (!CheckCorrectCode(CodeType, code, Now().date())) return false;
    QString error;
    const bool same = isSameCode(table, code, QStringLiteral("CODE"), &error);
    // Tested before same, because a failed query also returns false and would pass for a free
    // code.
    if (!error.isEmpty()) {
        TMessages::Show(error, TMsgKind::Error, parent);
        return false;
    }
    if (same) {
        TMessages::Show(My->msgs[TSharedMsg::DuplicateCode], TMsgKind::Warning, parent);
        focus(codeEdit);
        return false;
    }
    TMessages::Show(My->msgs[TSharedMsg::CorrectCode], TMsgKind::Information, parent);
    focus(next);
    return true;
}
