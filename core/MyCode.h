#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

// A code rule as CODESET holds it.
struct TCodeRule
{
    int digits = 0;
    QString pre;
    QString post;
    int autoInput = 0;
};

// Code numbering from the stored code rules (CODESET), the next integer key of
// a table, and the checks of typed codes.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My and work on My->DBTov.
//
// A rule (CODENAME = rule number) builds a code from a prefix template, a
// zero-padded serial of DIGITCODE digits and a suffix template. Templates may
// carry the tokens YYYY YY MM DD (from the work day the caller passes) and
// HH NN SS (from the clock), in any letter case; USERS_INPUT asks the user.
//
// A new code is taken inside the save that writes it and written with INSERT;
// InsertWithNewCode takes the next one when another workstation wrote the same
// code first:
//   QString code;
//   My->InsertWithNewCode(TMyCode::Code_Installation, QDate::currentDate(),
//       [&](const QString& c, QString* e) { return SaveInstallRow(c, e); }, code, &error);
class TMyCode
{
public:
    // The rule numbers callers pass as CodeType.
    enum : int {
        Code_Item = 1,
        Code_Customer = 2,
        Code_PurchaseRequest = 3,
        Code_PurchaseOrder = 4,
        Code_Purchase = 5,
        Code_Quotation = 6,
        Code_SalesOrder = 7,
        Code_Sales = 8,
        Code_WorkOrder = 9,
        Code_LocateTran = 10,
        Code_Work = 11,
        Code_Project = 12,
        Code_Journal = 21,
        Code_SerialNo = 30,
        Code_Equipment = 31,
        Code_Installation = 32,
        Code_Warehouse = 33,
        Code_Vendor = 34,
        Code_CustomerTable = 35,
        Code_Maintenance = 36,
    };

    // The template text that makes a rule ask the user for its prefix or suffix.
    static QString UsersInputText();   // "USERS_INPUT"

    // ---- the clock behind the time tokens, "today" and "now" of the windows.
    // Tests fix it; an empty function is the system clock.
    static void SetClock(std::function<QDateTime()> clock);
    static QDateTime Now();

    // The prompt of a USERS_INPUT template goes through TPrompts::AskText.

    // A template with its tokens replaced: date tokens from WorkDay, time
    // tokens from clockTime. Every token is as long as its replacement.
    static QString ExpandTokens(const QString& templ, const QDate& WorkDay, const QTime& clockTime);

    // Prefix + serial (NumberValue with at least DigitCode digits; none for
    // DigitCode 0) + suffix. Keeps the serial part in My->OldSerialNo.
    void MakeCode(const QString& PreStr, const QString& PostStr, QString& result, qint64 NumberValue,
                  const QDate& WorkDay, int DigitCode);
    QString MakeCode(const QString& PreStr, const QString& PostStr, qint64 NumberValue, const QDate& WorkDay,
                     int DigitCode);

    // The next code of a rule into code; empty when the rule is missing or
    // manual, or when the user typed USERS_INPUT at its prompt (a cancelled
    // prompt counts as an empty text). With LastCode the serial continues from
    // it instead of searching the table. False only on a database error.
    bool GetCodeString(int CodeType, const QString& LastCode, QString& code, const QDate& WorkDay,
                       QString* error = nullptr);

    // The highest serial in use under that prefix, suffix and width (0: none).
    // -1 on a database error.
    static int GetLastSerialNo(int CodeType, const QString& prefix, const QString& suffix, int DigitCode,
                               QString* error = nullptr);

    // The table and column searched for a rule's serials ("ITEM", "CODE");
    // empty for a number that is no rule.
    static bool RuleTable(int CodeType, QString& table, QString& column);

    // True when a typed code fits its rule (a missing or manual rule, or one
    // that asks the user, passes everything); otherwise shows the shared
    // message InCorrectCode and returns false. A database error returns false
    // with *error set and shows nothing; without error it is shown.
    bool CheckCorrectCode(int CodeType, const QString& SetCode, const QDate& WorkDay, QString* error = nullptr);

    // True when at least one row of TableName has CodeStr in CFldName.
    // The check button beside a new record's code: an empty code, one the rule
    // refuses (the rule check says why) or one in use in table's CODE is
    // reported and codeEdit gets the focus; a free one is confirmed and the
    // focus moves on to next. True when the code is free.
    bool CheckNewCode(int CodeType, const QString& table, const QString& code, QWidget* codeEdit, QWidget* next,
                      QWidget* parent);
    bool isSameCode(const QString& TableName, const QString& CodeStr, const QString& CFldName,
                    QString* error = nullptr);

    // The next integer key of a table: the column's maximum plus one, 1 for a
    // table without rows or with only NULLs; 0 on a database error (*error).
    int GetMaxSerialNo(const QString& objTable, const QString& objField, QString* error = nullptr);

    // The first table (catalogue order) whose column CodeName still holds
    // CodeValue (STOCK rows only with a quantity), or an empty text. CodeType 1
    // compares as an integer. False only on a database error.
    bool isBeUsesTableCode(const QString& CodeName, const QString& CodeValue, QString& TableName, int CodeType,
                           QString* error = nullptr);

    // ---- the rules as CODESET holds them (the code-rule setup reads and writes these)
    static bool ReadCodeRule(int CodeType, TCodeRule& rule, bool& found, QString* error = nullptr);
    static bool SaveCodeRule(int CodeType, const TCodeRule& rule, QString* error = nullptr);

    // Opens the setup dialog on its code page for the rule (fixed when FixCode);
    // after OK, code is the rule's next code for today. True after OK.
    bool OpenCodeSet(int CodeType, bool FixCode, QString& code, QWidget* parent = nullptr);

    // ---- new codes inside a save (the caller's transaction, when open, holds
    // every attempt; each attempt is a savepoint of its own). New integer keys
    // go through TMyTables::InsertWithNewKey.
    using TInsertWithCode = std::function<bool(const QString& code, QString* error)>;
    // Takes the rule's next code and calls insert with it; when the insert fails
    // on a duplicate key (another workstation saved that code first), continues
    // from the code that failed and tries again, up to attempts times. code is
    // the one written. An empty code (manual rule) is refused.
    bool InsertWithNewCode(int CodeType, const QDate& WorkDay, const TInsertWithCode& insert, QString& code,
                           QString* error = nullptr, int attempts = 10);
};
