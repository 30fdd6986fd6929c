#pragma once

#include "core/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The lists of the lookup dialog as data: one definition a lookup mode and
// kind (its columns, tables, key, searched columns, order and fixed
// conditions), and the one routine that makes a definition into a statement
// with every value bound. The dialog holds no SQL of its own.
struct TLookupDef
{
    // Which lists a filter combo of the dialog narrows, and by which column.
    enum class TCombos { None, Customer, Item };
    // The column of a status number shown by its name from a list of texts.
    enum class TNames { None, LocationType, ProjectStatus, DocumentStatus };
    // When the searched columns take part: always, only when a text was
    // typed, or never (lists without a search).
    enum class TSearch { Always, WhenTyped, Never };
    // Conditions a kind adds from its caller's arguments.
    enum class TExtra {
        None,
        LocationTypes,    // kind 2: the caller's location types, else every type
        ProjectFilter,    // kind 5: the caller's own condition (program text)
        Vendor,           // kind 9: one vendor's items
        PartList,         // several items of one part list
        DepositCustomer,  // deposit pairs: one customer's, search only for some charge types
        OftenWork,        // the user's often-used entries of a work type
        ReportText,       // texts typed into one field of a print form
        StockLocation     // items with stock: one location's stock, the vendor's items
    };

    int mode = -1;             // the dialog's CallFunc
    int kind = -1;             // its CodeType (-1 for a mode without kinds)
    QString variant;           // the follow-up lines table of an open-documents kind ("" the default)
    QString select;            // "SELECT ... FROM ..." with its joins
    QString where;             // fixed conditions, program text only
    QString barcodeWhere;      // replaces where and the search for a typed barcode
    QStringList search;        // columns compared with the typed text
    bool searchUpper = true;   // compared upper-cased (else as stored)
    TSearch searchWhen = TSearch::Always;
    QString group;             // " GROUP BY ..."
    QString order;             // the list's own order
    QString pageOrder;         // keeps pages in a stable order when the list has none
    QStringList srcTables;     // tables that label the columns
    QString resultField;       // the column whose cell the entry method returns
    QString hintTable;         // table that names the chosen codes (several codes into an edit)
    QString gatherField;       // the column several chosen rows are gathered by
    TCombos combos = TCombos::None;
    TNames names = TNames::None;
    QString namesColumn;
    TExtra extra = TExtra::None;
    int rowLimit = 0;          // most rows the list shows (0 none)
};

// What a lookup's caller and the dialog's boxes give a statement.
struct TLookupArgs
{
    QString searchText;
    bool barcode = false;            // a typed barcode looked up exactly
    bool searchFromDialog = false;   // a search started inside the dialog drops the caller's filter
    QList<int> locationTypes;
    QString projectFilter;
    QString vendor;
    int partList = 0;
    QString code;                    // the customer (deposit pairs, contact persons)
    int workType = -1;
    QString writer;
    QString printType, editName;
    QString stockLocation;
    QString category;                // the first filter combo's entry ("" all)
    QString group1;                  // the customer list's second filter combo ("" all)
};

// A definition made into the parts of one statement for the arguments at hand.
struct TLookupParts
{
    QString select, where1, where2, group, order, pageOrder;
    TParams fixed;             // values bound besides the search and the filter combos
    bool barcodeForm = false;  // the typed text is a barcode, matched exactly
};

namespace TGetCodeLists {
// The definition of a lookup mode and kind; variant picks among an
// open-documents kind's follow-up tables (unknown ones take the default).
// nullptr for a kind the mode does not have.
const TLookupDef* Find(int mode, int kind, const QString& variant = QString(), bool itemClasses = false);
// Every definition (for the tests and the checks of the lists).
const std::vector<TLookupDef>& All();
// The parts of a definition's statement for the caller's arguments.
TLookupParts Parts(const TLookupDef& def, const TLookupArgs& args);
// The whole statement, without its page step, and its values: the parts,
// the filter combos' conditions and the search, code, work type and vendor.
void Statement(const TLookupDef& def, const TLookupParts& parts, const TLookupArgs& args, QString& sql,
               TParams& params);
// The page step of a list statement: FIRST/SKIP right after its SELECT.
QString Paged(const QString& sql, int skip, int first);
// The pattern of a typed search (see TSearchCondition::LikePattern).
QString LikePattern(const QString& typed);

// Ranks the accounts for a journal input type: SORTFIELD 10 everywhere, then
// 1, 2, ... for the accounts of the given account types in order. Each rank
// is written by itself: an error midway only changes the order of later lists.
void RankAccountTypes(const QList<int>& types);
// "code - name" of the rows of table whose code is one of codes, by code.
bool CodeNames(const QString& table, const QStringList& codes, QList<QPair<QString, QString>>& names,
               QString* error = nullptr);
}
