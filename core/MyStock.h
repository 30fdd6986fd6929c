#pragma once

#include "core/db/Database.h"

#include <QDate>
#include <QString>

class QComboBox;
class QSqlQuery;
class TStringGrid;

// Stock, serial-number and extra-field routines.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// Stock rows are keyed by (ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE,
// SUBCLASS, UNIT): ISINTERNAL 0 for stock in the company's hands, 1 for
// equipment at a customer's site. Every change of a quantity goes through
// SetStock and leaves one STCGLOG line per changed row. The routines run inside
// the caller's save (a savepoint of its transaction) and never commit it.
class QPlainTextEdit;

class TMyStock
{
public:
    // Edits a memo's text in the shared memo editor; the text goes back on OK.
    static void WorkByEditer(QPlainTextEdit* srcMemo);
    // Number of rows a statement built by the program yields.
    int GetRecordCount(const QString& StrQry, const TParams& params = {}, QString* error = nullptr) const;
    // The query has a field of that name (any case).
    static bool isbeField(const QSqlQuery& sQry, const QString& sFieldName);
    // DefCode when objTable has that code; otherwise "-1" (customers; locations
    // with several warehouses) or "0" (the default row).
    QString GetCollectCode(const QString& objTable, const QString& DefCode, QString* error = nullptr) const;
    // The quantity of a document row as stored (less what was cancelled, where
    // the table keeps that).
    double GetOldQtyOfTable(const QString& TableName, int iIndex, QString* error = nullptr) const;
    // The keys of the matching stock rows, comma-separated; empty texts of
    // project, location and unit do not filter.
    QString GetStockIndex(const QString& pItemCode, const QString& pSubClass, const QString& pProjectCode,
                          const QString& pLocationCode, const QString& pUnit, bool WithSubClass,
                          QString* error = nullptr) const;
    // Records a manual correction; its key, or -1 when it could not be written.
    int SetStockChange(const QDate& WorkDate, int IsInternal, int StockIndex, double OldQty, double NewQty,
                       const QString& ChangeReason, const QString& QtyUnit, int iIndex) const;
    // Sum of the stock rows of an item (without a unit: counted in the base
    // unit); disused locations only WithDisuse.
    double GetStock(const QString& ProjectCode, const QString& LocationCode, const QString& ItemCode,
                    const QString& SubClass, const QString& QtyUnit, bool WithDisuse, int IsInternal,
                    QString* error = nullptr) const;
    // Sum of the company's stock of an item in locations of the given types
    // ("0,1,2").
    double GetStockOfType(const QString& sLocationType, const QString& ItemCode, const QString& SubClass,
                          bool MustApply, QString* error = nullptr) const;
    // Books a document's quantity: Qty at the new place in place of OldQty at
    // the old place (empty old place: the same place). Items that keep no
    // stock (type 99 and above, unknown codes) are left alone.
    bool SetStock(const QString& ProjectCode, const QString& LocationCode, const QString& ItemCode,
                  const QString& SubClass, const QString& QtyUnit, double Qty, const QString& BaseType,
                  int IsInternal, const QString& OldProjectCode, const QString& OldLocationCode,
                  const QString& OldUnit, double OldQty, QString* error = nullptr) const;

    // ---- extra fields -----------------------------------------------------------
    // Opens the extra-field window for the record and returns its fields as text.
    QString MoreItems(int WorkType, const QString& Code) const;
    // "subject:value,subject:value" of the record's extra fields.
    QString GetMoreItems(int WorkType, const QString& WorkCode, QString* error = nullptr) const;
    bool DeleteMoreItems(int WorkType, const QString& Code, QString* error = nullptr) const;
    // The extra-field grid of an editor: no title row; columns 0 value key
    // ("-1" when none), 1 field key (both hidden), 2 subject, 3 value.
    bool DrawGridMoreItem(TStringGrid* GridMore, int WorkType, const QString& WorkCode,
                          QString* error = nullptr) const;
    // Writes the grid's values of the record (false for a blank code); keys of
    // new value rows are written back into column 0, so a second save updates them.
    bool SaveMoreItem(TStringGrid* GridMore, const QString& WorkCode, QString* error = nullptr) const;
    // Lays EditMore over the value cell of row ARow with the values already used
    // for that field (not when there are more than 30).
    bool FillMoreItems(TStringGrid* GridMore, QComboBox* EditMore, int WorkType, int ARow,
                       QString* error = nullptr) const;

    // ---- document-type maps of the document tables -------------------------
    static QString GetDisplayBC_Type(const QString& BC_Type);
    static int GetBTTypeAsTblName(const QString& sTblName);
    static QString GetTblNameAsBTType(int BT_Code);
    static QString GetMTblNameAsBTType(int BT_Code);
    static QString GetCodeNameAsBTType(int BT_Code);

private:
    bool BookStock(TDatabase& db, int IsInternal, const QString& ProjectCode, const QString& LocationCode,
                   const QString& ItemCode, const QString& SubClass, const QString& Unit, double change,
                   const QString& BaseType, QString* error) const;
};
