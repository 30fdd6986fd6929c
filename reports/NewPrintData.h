#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class TReportTemplate;

// What the report print window reads and writes: the tables of each print
// type, the document list, the values of the companies and of a document, the
// receivables, the detail lines, the remarks and the issue marks. Every code is
// bound; table and column names come only from the fixed lists here. No window.
namespace TNewPrintData {
// The extra fields of a record kind (subject, print name), as templates name them.
bool ExtraFieldNames(TDatabase& db, int workType, QList<QPair<QString, QString>>* fields, QString* error);
// The columns a template can name for a table: its own, or for a document
// read through a select (a repair record) the columns of that select.
QStringList PrintedColumns(TDatabase& db, const QString& table);


// The tables one print type reads: [0] sub-detail, [1] document, [2] detail.
struct TPrintTables
{
    QString sub = QStringLiteral("STOCKBYBOM");
    QString doc;
    QString detail;
    QString key; // detail column holding the document code
    // The rows the statements read as the documents (alias S): the document
    // table itself, or a select over it that adds what the table keeps
    // elsewhere (a repair's customer is its installation's).
    QString docFrom;
    int workType = 0; // extra fields of the document; -1 none
    int chargeType = -1; // ACCOUNT.PSTYPE of the currency and of the "This" sums; -1 none
    int receivableType = 1; // ACCOUNT.PSTYPE of the Re values
    // The amounts come from the documents' charges (and their payments), not from the lines.
    bool amountsFromCharge = false;
    // Rich-text memos of the document print as their plain text.
    bool memoAsText = false;
    int srcTable = -1; // ISSUEOFBILL.SRCTABLE; -1: no issue marks
    QStringList issueTypes; // letters of the three issue boxes (empty: no box)
    QString defaultTemplate; // file in the Report folder
    QString labelKey; // REPORTNAME key of the print type's label
    bool staffFromDocument = false; // the customer contact comes from the document's CUSTOMERSTAFF
    bool HasTables() const { return !doc.isEmpty(); }
    QString DocSource() const { return docFrom.isEmpty() ? doc : docFrom; }
};
TPrintTables TablesOf(int printType);

// Values given to a template by name, in the order given (a later one wins).
using TValues = QList<QPair<QString, QString>>;

// The document list: one row per document, or per customer.
struct TDocRow
{
    QString code; // the code, or "smallest (count)" per customer
    QString customerCode;
};
bool DocumentList(const TPrintTables& t, const QStringList& codes, bool byCustomer, QList<TDocRow>* rows,
                  QString* error);
// The same list as an executed statement of the columns SEL (empty), CODE and
// CUSTOMERCODE, for the shared grid layout. False (nothing run) without document tables.
bool DocumentListQuery(const TPrintTables& t, const QStringList& codes, bool byCustomer, QSqlQuery* q,
                       QString* error);

// The condition "column IN (...)" over codes, one placeholder per code, in
// chunks of at most 1500 joined by OR; "1 = 0" for no code.
QString InList(const QString& column, const QStringList& codes, const QString& prefix, TParams* params);

// The code of a by-customer row: its text up to " (".
QString FirstCode(const QString& rowCode);

// Company values: our company (prefix "Our"), the customer (none), the related one ("Sub").
bool CompanyValues(const QString& code, const QString& contact, const QString& prefix, TValues* values,
                   QString* error);
// Contact names of a company, sorted, distinct, not blank.
QStringList ContactNames(const QString& customerCode, QString* error);
QString CustomerName(const QString& code, QString* error);
// The STAFFNAME (or another column) of a document row.
QString DocumentField(const TPrintTables& t, const QString& code, const QString& field, QString* error);

// The four receivable sums of one customer and charge kind (codes: none for all).
struct TReceivable
{
    TMoney price, tax, deposit, depositTax;
};
bool ReceivableSums(const QString& customerCode, int chargeType, const QStringList* codes, TReceivable* sums,
                    QString* error);
// The charges of the selected documents (open or settled) and their payments.
bool ChargeSums(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList,
                TReceivable* sums, QString* error);

// Header, currency, totals, amounts in words and receivables of a document
// (byDoc: code is the document; otherwise the customer's listed documents).
struct TDocRequest
{
    int printType = 0;
    bool byDoc = true;
    QString code; // document code, or customer code
    QString rowCode; // the CODE cell of the selected row
    QStringList printList;
    QString customerCode; // LblCustomerCode
    QString currUnitWord = QStringLiteral("CurrUnit");
    QStringList instant; // InstantField1, InstantField2, InstantRemark, InstantMemo
};
bool DocumentValues(const TDocRequest& r, TValues* values, QString* error);

// Lines of a band: field names, kinds (0 text, 1 integer, 2 float, 3 money,
// 4 date) and the rows as texts.
struct TLines
{
    QStringList fields;
    QList<int> kinds;
    QList<QVariantList> raw; // values as read
    int Col(const QString& field) const;
    QString Value(const QString& field, int line) const; // line from 1
};
// Band 1 (detail) and band 2 (sub-detail) of a selection; first/skip limit
// the lines read (first 0: all).
bool DetailLines(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList, int first,
                 int skip, TLines* lines, QString* error);
bool SubDetailLines(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList,
                    TLines* lines, QString* error);
// Number of detail lines of a selection (merged: number of distinct items).
int CountLines(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList, bool merged,
               QString* error);
// Rows of the same item become one: quantities and amounts summed; the unit
// price stays the common price, or amount / quantity when the prices differ.
void MergeSameItems(TLines* lines);
// A text as the grid shows it (money with the configured decimals).
QString CellText(const QVariant& v, int kind, const QString& field);

// A source-line reference "SO_15": the document code (short) or "SO_SO-2001.15".
QString GetBaseType(const QString& reference, bool shortForm, QString* error = nullptr);
// The status text of a print type's status number.
QString StatusName(int printType, int status);

// Gives value V under the naming rule of N: memos "Memo"/"MemoCp" + N (+1..3),
// barcodes "Barcode"/"BarcodeCp" + N (+1..3), hidden for an empty V.
void SetReportValue(TReportTemplate* report, const QString& name, const QString& value);
// The picture of a stored row (PICTURE.OBJTABLE, CODE), empty when none.
QByteArray StoredPicture(const QString& table, const QString& code, QString* error);

// Line memos of a 2-in-1 template: 0 when it has none (or 51 and more).
int CountFormLines(const TReportTemplate& report);
bool IsTwoInOne(const TReportTemplate& report, int lineCount);
// (records - 1) / lines + 1, never dividing by zero.
int PageCountOf(int records, int lines, bool twoInOne);

// A file name proposed from a report name: no path separators or control characters.
QString CleanFileName(const QString& name);

// Remarks ("EditInstantRemark", "EditInstantMemo") per print type and document.
QString LoadRemark(int printType, const QString& editName, const QString& formNo, int pickedIndex, QString* error);
bool SaveRemark(int printType, const QString& editName, const QString& formNo, const QString& text, QString* error);
// Writes or removes the issue mark of one box.
bool SetIssueMark(const QString& issueType, int srcTable, const QString& code, const QDate& day, bool ticked,
                  QString* error);
}
