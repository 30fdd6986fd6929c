#pragma once

#include "core/db/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the master-data browser reads and writes: the paged lists of
// customers (or maintenance vendors), equipment and items, their group
// filters, the soft deletion, the code change and the stock correction.
// Every routine takes plain values and runs in one transaction scope.

// The browser's pages, in the order of its page control.
enum class TBasicPage { Customer = 0, Equipment = 1, Item = 2 };

// The stock filters of the item page.
enum class TStockFilter { All = 0, LessZero, MoreZero, LessBase, MoreBase };

struct TBasicFilter
{
    TBasicPage page = TBasicPage::Customer;
    bool vendors = false;          // customer page: maintenance vendors instead of customers
    QString group1, group2;        // empty: the list shows "All"
    TStockFilter stock = TStockFilter::All;
    QString wordCondition;         // the search condition of the filter words (built by the grid layer), or empty
    TParams wordParams;            // values bound by wordCondition
};

// One page's statement pieces and how its grid is laid out.
struct TBasicQuery
{
    QString select;     // select list (aliases are the grid's field names)
    QString from;       // " FROM ..."
    QString countFrom;  // the count's from-clause when it can do with less (else from)
    QString where;      // " WHERE ..."
    TParams params;
    QStringList aliases;        // the select list's field names, in order
    QString keyField;           // the grid column that keys a row
    QString keyColumn;          // the SQL column of that key
    QString defaultOrder;       // the order without a sort mark
    QStringList labelTables, hidden, keys;
};

// The first answer of a word search: the rows whose code or name starts with
// one of the words, which the indexes find at once. It is always a part of
// what the search in every column finds (the complete answer that follows).
// fields are the grid fields the search looks in, sep splits the words.
// Empty when no searched column or no word allows it (a word with letters
// outside plain Latin ones, whose upper case the database may fold otherwise).
QString BasicFirstAnswerCondition(TBasicPage page, const QStringList& fields, const QString& text, const QString& sep,
                                  TParams& params);

// Default rows of one page.
constexpr int BasicDefaultPageSize = 1000;

// The statement of a page with its filters.
TBasicQuery BasicQuery(const TBasicFilter& filter);
// The page size a text asks for: a positive whole number, else the default
// (corrected then tells the caller to write the default back).
int BasicPageSize(const QString& text, bool* corrected = nullptr);
// Page tabs for a row count: at least one, and no empty page after an exact multiple.
int BasicPageCount(qint64 rows, int pageSize);
// Number of rows the page's filters match.
bool CountBasic(const TBasicQuery& q, qint64& count, QString* error);
// One page of rows: pageIndex counts from 0. sortField must be one of the
// query's own field names (anything else orders by the default); desc turns it.
bool SelectBasicPage(QSqlQuery& rows, const TBasicQuery& q, int pageSize, int pageIndex, const QString& sortField,
                     bool desc, QString* error);
// The one row of key (for the redraw after an editor's save).
bool SelectBasicRow(QSqlQuery& rows, const TBasicQuery& q, const QString& key, QString* error);
// The distinct values of the two group filters of a page (customers: GROUP1
// and GROUP2 of the chosen kind; equipment and items: CATEGORY and MAKER).
bool BasicGroupValues(TBasicPage page, bool vendors, QStringList& group1, QStringList& group2, QString* error);
// The contacts of a customer, for the browser's right-hand panel.
bool SelectCustomerContacts(QSqlQuery& rows, const QString& customerCode, QString* error);

// ---- soft deletion and restore ---------------------------------------------
// Sets STATUS 0 on the rows of the codes (customer page: CUSTOMER, else ITEM).
// Every row is checked first: the own company and, on the customer page, a
// row another user wrote refuse the whole run, and nothing is deleted then
// (*error says why). A code's "&&" reads as "&".
bool SoftDeleteMasters(TBasicPage page, const QStringList& codes, QString* error);
// Sets STATUS 1 again (customers: CUSTOMER, else ITEM).
bool RestoreMasters(TBasicPage page, const QStringList& codes, QString* error);

// ---- code change -------------------------------------------------------------
// Gives the record of oldCode the new code in every table that refers to it,
// its pictures, its extra-field values and (items) its parts-list rows, in one
// transaction. A new code already in use is refused (duplicate true).
bool ChangeMasterCode(TBasicPage page, const QString& oldCode, const QString& newCode, bool* duplicate,
                      QString* error);

// ---- stock correction --------------------------------------------------------
struct TStockEdit
{
    int iIndex = -1;         // STOCK.IINDEX of the item's row, -1 when there is none
    QString itemCode, unit;
    double loadedQty = 0;    // the quantity the grid was filled with
    double newQty = 0;       // the edited cell
};
// Writes the rows whose quantity changed: the stock row (a new one under the
// next free index for an item without one; iIndex then names it), a stock
// change record with the stored and the new quantity and its log line. All or
// nothing; progress (when given) is told after each row.
bool SaveStockEdits(std::vector<TStockEdit>& edits, const std::function<void()>& progress, QString* error);
