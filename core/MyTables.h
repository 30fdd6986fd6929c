#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The hidden codes of a key combo, owned by the caller: entry i is the code of
// item i (each item also carries its code as item data).
using TComboBoxArr = QStringList;

// One statement's share of a long list of values: the placeholder text to put
// inside IN (...) and the values bound to it.
struct TInList
{
    QString placeholders;
    TParams params;
};

// Table maps, combo fillers and search conditions.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyTables
{
public:
    // At most this many values go into one IN list.
    static constexpr int MaxInList = 1500;

    // ---- SQL text helpers -------------------------------------------------
    // The one place where a value becomes SQL text: between single quotes, every
    // single quote doubled. Everything else is bound.
    static QString QuotedStr(const QString& value);
    // Splits values into IN lists of at most chunkSize bound placeholders
    // (:<prefix>0, :<prefix>1, ...); no values give no chunk.
    static std::vector<TInList> InListChunks(const QStringList& values, const QString& prefix = QStringLiteral("INV"),
                                             int chunkSize = MaxInList);
    // The given columns (a list of the program's own column names) of the rows
    // of a table whose CODE is one of codes, keyed by the trimmed code, each
    // value trimmed: asked for in short IN lists up to 2,000 codes, read in one
    // pass over the table for more. A code without a row has no entry.
    static bool ReadByCode(TDatabase& db, const QString& table, const QString& columns, const QStringList& codes,
                           QHash<QString, QStringList>* rows, QString* error);
    // A text value for binding: an empty text stays an empty text (the driver
    // binds a null QString as NULL).
    static QVariant TextParam(const QString& text);
    // True for a plain SQL name (table or column) the program may paste into a statement.
    static bool IsSqlName(const QString& name);
    // Inserts a row under a new integer key (the column's maximum plus one),
    // taking the next key when another workstation took that one meanwhile.
    // sql names the key as :KEY; *key receives the key written.
    static bool InsertWithNewKey(TDatabase& db, const QString& table, const QString& keyColumn, const QString& sql,
                                 const TParams& params, int* key, QString* error);
    // The one accessor of the main connection (the data module's, bound by
    // TMyStart::CreateCommon), opened when it is closed unless connect is
    // false; nullptr with *error set when it is not set or cannot be opened.
    static TDatabase* MainDb(QString* error = nullptr, bool connect = true);
    // The column's maximum plus one (1 for an empty table), inside the caller's transaction.
    static int NextKey(TDatabase& db, const QString& table, const QString& keyColumn, QString* error = nullptr);

    // a * b / den rounded to the nearest whole number, halves to even, without
    // overflow on the way (den > 0).
    static qint64 MulDivHalfEven(qint64 a, qint64 b, qint64 den);
    // A rate kept in a FLOAT column as a fraction of millionths (0.1 -> 100000),
    // so that the single-precision digits beyond the sixth decimal do not count.
    static qint64 RateMillionths(double rate);

    // ---- maps of document prefixes, type numbers, tables, work codes -------
    static QString GetMainCodeAsTbl_Name(const QString& SrcTable);
    static QString BC_TypeToTbl_Name(const QString& BC_Type, QString& SubTable);
    static int BC_TypeToBT_Type(const QString& BC_Type);
    static QString BT_TypeToBC_Type(int BT_Type);
    static int Tbl_NameToWorkCode(const QString& sTbl_Name);

    // ---- taxes and small lookups --------------------------------------------
    double GetTaxRate(const QString& TaxName, double DefRate, QString* error = nullptr) const;
    // Tax of Price at the rate of TaxName; with IncludeTax the price holds the
    // tax and becomes the net amount.
    TMoney GetTax(const QString& TaxName, TMoney& Price, bool IncludeTax, QString* error = nullptr) const;
    // The own company's staff entry that carries the logged-in user's name.
    QString GetPIC(QString* error = nullptr) const;
    // Asks for a name and remembers Code under it for the user; false when
    // cancelled or not saved.
    bool SetOftenWork(int CodeType, const QString& Code, const QString& msg) const;
    bool SaveOftenWork(int CodeType, const QString& Code, const QString& Name) const;
    // Removes the logged-in user's often-used entry of a work type by its name,
    // or (report texts, work types 13 and 14) a report text by its key; the
    // main connection is left as it was found.
    static bool DeleteLookupEntry(int WorkType, const QString& name, int reportIndex, QString* error = nullptr);
    QString GetFundamentalUnit(const QString& ItemCode, const QString& DefUnit, QString* error = nullptr) const;
    bool SetItemClass(const QString& ItemCode, const QString& SubClass) const;
    QString GetFieldValue(const QString& KeyValue, const QString& SrcTable, const QString& SrcField,
                          const QString& GetField, bool isIntKey, QString* error = nullptr) const;

    // ---- combos ---------------------------------------------------------------
    bool FillCurrencyCombo(QComboBox* objComboBox, const QString& boolAll, QString* error = nullptr) const;
    static void FillTypeCombo(QComboBox* objComboBox, const QStringList& TypeArray, const QString& boolAll,
                              int DefaultIndex);
    bool FillComboBox(QComboBox* objComboBox, const QString& objDB, const QString& objFieldName,
                      const QString& boolAll, const QString& pFilter, QString* error = nullptr) const;
    bool FillCustomerBox(QComboBox* objComboBox, const QString& objTable, TComboBoxArr& objArr, bool isApplyPeriod,
                         const QDate& StartDay, const QDate& EndDay, const QString& BoolAll,
                         QString* error = nullptr) const;
    // ListOwnCompany is the data module's variant: the own company is listed.
    bool FillKeyComboBox(QComboBox* objComboBox, const QString& objDB, const QString& KeyField,
                         const QStringList& DispField, TComboBoxArr& objArr, const QString& boolAll,
                         int CustomerFilter, QString* error = nullptr, bool ListOwnCompany = false) const;
    bool FillAuthLocation(QComboBox* objComboBox, TComboBoxArr& objArr, bool OnlyAuth, const QString& boolAll,
                          const QString& pLocationType, QString* error = nullptr) const;
    // The hidden code of the selected entry of a key combo ("" when none).
    static QString ComboKey(const QComboBox* objComboBox);

    // ---- WHERE texts and search conditions ---------------------------------
    static void SetQryWhere(QString& QryStr, const QString& AddStr, const QString& LogOp);
    // strmode: "a,b" -> "'a','b'" (quotes in a piece doubled); otherwise "150" -> "1,5,0".
    static QString InputCommaInStr(const QString& SrcStr, bool strmode);
    static bool isCommaStr(const QString& SrcStr);

    // Search-column combo: entry 0 msgsAll, then the label of every text or
    // memo column (iDataType 0 or 3) not named in HiddenField, its field name as
    // the entry's data. TFields is a list of the grid's column descriptors.
    template <class TFields>
    static void SelFilter(QComboBox* objEdit, const TFields& GridFields, const QStringList& HiddenField,
                          const QString& msgsAll)
    {
        std::vector<std::pair<QString, QString>> entries;
        for (const auto& f : GridFields) {
            if ((f.iDataType == 0 || f.iDataType == 3) && !IsHiddenField(f.sFieldName, HiddenField))
                entries.emplace_back(f.sFieldLabel, f.sFieldName);
        }
        FillSearchColumns(objEdit, entries, msgsAll);
    }
    // The OR of "(UPPER(column) LIKE '%word%')" over the chosen search columns
    // of the list's select text and the words of FilterStr; empty when none applies.
    static QString GetFilterStr(const QString& QrySelect, const QComboBox* objComboBox, const QString& FilterStr);
    // The same over explicit field names (the combo's entries).
    static QString GetFilterStr(const QString& QrySelect, const QStringList& FieldNames, const QString& FilterStr);

    // Parts of the search condition, open for the list windows.
    static QString RemoveParenItems(const QString& text);
    static QString RemoveCaseItems(const QString& text);
    static QString FindColumnExpr(const QString& reduced, const QString& fieldName);

private:
    static bool IsHiddenField(const QString& fieldName, const QStringList& HiddenField);
    static void FillSearchColumns(QComboBox* objEdit, const std::vector<std::pair<QString, QString>>& entries,
                                  const QString& msgsAll);

public:
    // Selects the entry whose text equals oldText (any case), else entry fallback.
    static void Reselect(QComboBox* combo, const QString& oldText, int fallback = 0);
    // Adds an item that carries its hidden code, keeping objArr in step.
    static void AddKeyItem(QComboBox* combo, TComboBoxArr& objArr, const QString& text, const QString& key);
    // Refills a key combo from a query of (code, name) rows, skipping empty
    // names, with a first entry allText (code "0") when given; the old choice stays.
    static void FillKeyItems(QComboBox* combo, TComboBoxArr& objArr, QSqlQuery& q, const QString& allText);
    // Refills a plain combo from a query's first column, skipping empty values.
    static void FillItems(QComboBox* combo, QSqlQuery& q, const QString& allText);
};
