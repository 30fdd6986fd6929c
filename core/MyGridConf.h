#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSqlField;
class QSqlQuery;
class QSqlRecord;
class QWidget;
class TDatabase;
class TReadRows;
class TStringGrid;

// One column of a configurable list grid: which query column it shows, where,
// under which title, of which kind and in which display unit.
struct TMyGridTitle
{
    // Grid column in which this query column is shown (0-based).
    qint32 iSequence = 0;
    // The query column's name as the query returns it (its alias), upper case.
    QString sFieldName;
    // The header title, without the unit suffix.
    QString sFieldLabel;
    // Data kind, one of TMyGridConf::TDataKind.
    qint32 iDataType = 0;
    // 0..4 decimals; -1..-8 divided by 10^1..10^8; 10 (above 4) the kind's default decimals.
    qint32 iSetUnit = 10;
    // Always filled, even while hidden (the codes that identify a row).
    bool isKeyField = false;
};

// A window's column set of one grid (GridFields, GridMainFields, ...): entry i
// describes query column i. The routines never change its length.
using TMyGridTitles = std::vector<TMyGridTitle>;

// Configurable grids: column sets laid out from their stored setup.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// A list window lays its grid out from the query that fills it:
//   QSqlQuery q = My->DBTov->NewQuery();
//   My->DBTov->Exec(q, sql, params);
//   GridFields.assign(q.record().count(), {});
//   My->GridFieldsInit(GridStock, GridFields);
//   My->DrawGridNewTitle(this, GridStock, q, GridFields, {"STOCK", "ITEM"}, {"ITEMCODE"}, {"ITEMCODE"});
//   My->ApplyGridData(GridStock, GridFields, q, true, true);
//   ... My->GetCol(GridFields, "ITEMCODE") finds the code of a row later.
//
// The setup a user stored for a grid is keyed by the window's name, the
// grid's name and its Tag (when not 0): GRIDCONF in REG.CFG keeps order,
// visibility and units per workstation, SETFIELD and FIELDSUB in the main
// database keep the titles for everyone. Stored columns are matched to the
// query's columns by name, so a changed query never shows values under
// another column's header.
class TMyGridConf
{
public:
    enum TDataKind {
        dkText = 0,
        dkQuantity = 1,
        dkMoney = 2,
        dkMemo = 3,
        dkBlob = 4,
        dkInteger = 5,
        dkOther = 6,
    };
    // The default display unit of a column.
    static constexpr int DefaultUnit = 10;
    static constexpr int SelColWidth = 20;
    static constexpr int DefaultColWidth = 100;

    // ---- laying out
    // One grid column per entry, each entry in its query position; every row
    // from the first data row down is blanked.
    void GridFieldsInit(TStringGrid* sGrid, TMyGridTitles& GridField);
    // Classifies every query column (name, data kind, "SEL" width) and, when
    // the grid has a header row, lays the titles out (DrawGridTitleOnly).
    // True when a stored setup was applied or the grid has no header row.
    // A database error gives false with *error set.
    bool DrawGridNewTitle(QWidget* objForm, TStringGrid* objGrid, QSqlQuery& objQry, TMyGridTitles& GridField,
                          const QStringList& srcTableName, const QStringList& HiddenField,
                          const QStringList& KeyField, QString* error = nullptr);
    // The same for the columns of a record (of rows read beforehand).
    bool DrawGridNewTitle(QWidget* objForm, TStringGrid* objGrid, const QSqlRecord& record, TMyGridTitles& GridField,
                          const QStringList& srcTableName, const QStringList& HiddenField,
                          const QStringList& KeyField, QString* error = nullptr);
    // Key flags, the stored setup, the hiding rules, widths, titles and unit
    // suffixes. True when a stored setup was applied, false for the default
    // layout (and on a database error, with *error set).
    bool DrawGridTitleOnly(QWidget* objForm, TStringGrid* objGrid, TMyGridTitles& GridField,
                           const QStringList& srcTableName, const QStringList& HiddenField,
                           const QStringList& KeyField, QString* error = nullptr);

    // ---- filling
    // Fills the data rows from srcQry (executed; on its first row or before
    // it) to its end, in one pass over the query and one bulk change of the
    // grid. GridPerform: the please-wait window for fills above 3000 cells.
    // maxRows > 0 stops after that many rows, the query on the last one
    // read (true is returned when it stopped so); append adds the rows after
    // the grid's data rows, reading on from the query's current row.
    bool ApplyGridData(TStringGrid* sGrid, const TMyGridTitles& GridField, QSqlQuery& srcQry, bool isDPoint,
                       bool GridPerform, int maxRows = -1, bool append = false);
    // The same from rows read beforehand.
    bool ApplyGridData(TStringGrid* sGrid, const TMyGridTitles& GridField, TReadRows& srcRows, bool isDPoint,
                       bool GridPerform, int maxRows = -1, bool append = false);
    // Writes the query's current row into grid row iRow (a refreshed row).
    void GridAddRowData(TStringGrid* sGrid, const TMyGridTitles& GridField, const QSqlQuery& srcQry, int iRow,
                        bool isDPoint);
    // The text a grid cell shows for one value of a column.
    QString GridCellText(const TMyGridTitle& GridTitle, const QVariant& value, bool hidden, bool isDPoint) const;

    // ---- finding columns
    // Grid column of a field; 0 for an empty set, -1 for a missing field.
    static int GetCol(const TMyGridTitles& GridFields, const QString& FieldName);
    // iSequence of the field (names compared without case); -1 when missing.
    static int GetSeqColOfGrid(const TMyGridTitles& GridField, const QString& srcFieldName);
    // iSetUnit of the field (names compared without case); -1 when missing.
    static int GetiSetUnitAsGrid(const TMyGridTitles& GridField, const QString& srcFieldName);
    // Array index of the field (upper-cased name); 0 when missing.
    static int GetIndexOfGrid(const TMyGridTitles& GridField, const QString& srcFieldName);
    // Title of the field (upper-cased name); the name itself when missing.
    static QString GetDispLabelOfGrid(const TMyGridTitles& GridField, const QString& srcFieldName);
    // Field shown in grid column seq; empty when none.
    static QString GetFieldName(const TMyGridTitles& GridFields, int seq);
    // For the common cell painter: 2 numbers, 1 integers (both right-aligned), 3 the rest.
    static int GetFieldTypeAsGrid(const TMyGridTitles& GridField, int srcCol);
    // The ORDER BY text the header's sort marks ask for: the leftmost marked
    // header's field ("▼" ascending, "▲" with " DESC"); SortField when none.
    static QString GetSetGridSortField(TStringGrid* sGrid, const TMyGridTitles& GridField, const QString& SortField);

    // ---- editable grids
    // The shared key handling of editable grids: while a cell is edited Enter
    // ends the edit and goes to the next row (ends editing on the last row),
    // Escape puts the old text back. Otherwise the key passes and the current
    // cell's text is kept in My->OldValue. True when the key was consumed.
    bool sGridKeyPress(TStringGrid* Sender, int Key);
    // Hooks sGridKeyPress on a grid (keys and the cell editor's Enter/Escape).
    void HookGridKeyPress(TStringGrid* Sender);

    // ---- the setup dialog
    // Opens the grid setup of Sender; true when something was saved or reset
    // (the window then lays its list out again).
    bool OpenGridSet(const QString& FormName, TStringGrid* Sender, TMyGridTitles& sGridField,
                     const QStringList& sTable, bool isEditForm, int FixRows);
    // Opens the input options of a window; true when something was saved.
    bool WindowOptionSet(const QString& FormName, const QList<QComboBox*>& ComboBoxs,
                         const QStringList& ComboCaptions, const QList<QCheckBox*>& CheckBoxs, QLabel* LblLocation);

    // ---- pieces the setup dialog shares
    // FormName + grid name + Tag (when not 0): the key of GRIDCONF.
    static QString GridKey(const QString& FormName, const TStringGrid* grid);
    // Grid name + Tag (when not 0): FIELDSUB.USESGRIDNAME.
    static QString GridTagName(const TStringGrid* grid);
    // The unit word of a display unit -1..-8 (ten .. hundred million) and 0 (one); empty otherwise.
    QString UnitWord(int iSetUnit) const;
    // The data kind of a query column as the Firebird driver describes it;
    // the blob kinds need the catalogue (textBlob: the column is a text blob).
    static int DataKindOf(const QSqlField& field, bool textBlob);
    // Is the column forced hidden (listed, rights, features)?
    bool IsForcedHidden(const TMyGridTitle& GridTitle, const QStringList& HiddenField) const;
    // "0" for quantities, money and integers (their unit can be set), "1" for the rest.
    static QString NumericFlag(int iDataType);

    // The stored setup and the titles of every grid laid out so far are kept
    // (they are read once per grid, not at every draw) until the setup
    // changes: the setup dialog's saves and resets forget them.
    void ForgetGridSetup();

private:
    // One stored column of GRIDCONF.
    struct TStoredColumn
    {
        QString name;
        int sequence = 0;
        int visible = 1;
        QVariant unit;
    };
    // What a grid's layout read from its stores, for one set of query
    // columns, source tables and language.
    struct TGridLayout
    {
        std::vector<TStoredColumn> stored;
        QStringList labels;   // the title of each query column, in query order
    };
    bool ReadStoredRows(const QString& gridKey, std::vector<TStoredColumn>& rows, QString* error);
    static void ApplyStoredRows(const std::vector<TStoredColumn>& rows, TMyGridTitles& GridField,
                                std::vector<int>& shown, bool& applied);
    std::map<QString, TGridLayout> m_layouts;

    std::vector<bool> TextBlobColumns(const QSqlRecord& record, const QStringList& srcTableName, QString* error);
    void ApplyFileLabels(TMyGridTitles& GridField, const QStringList& srcTableName);
    bool ApplyUserLabels(const QString& formName, const QString& gridName, TMyGridTitles& GridField,
                         QString* error);
    void WriteHeaderRow(TStringGrid* objGrid, const TMyGridTitles& GridField);

    // The source tables of the grid being laid out, upper case.
    QStringList m_sourceTables;
};

// ---- the stored setup that the grid-setup dialog edits: the columns of a grid
// in REG.CFG (GRIDCONF) and the titles of the main database (SETFIELD,
// FIELDSUB). Each routine runs in one transaction scope.
struct TGridSetupColumn
{
    QString name;
    int index = -1;         // IINDEX stored for the column
    bool visible = true;
    QString unit;           // null: the default unit
    int sequence = 0;       // the column's row in the setup
};
struct TGridTitleEdit
{
    QString table, field;   // upper case, without the language tag
    QString native, display;
    int sequence = 0;       // the column's place in the grid
};
struct TGridTitleRow
{
    int index = 0;
    QString table, field, native, display;
    bool hasNative = false;
};

// A title the grid's setup links to one of its columns.
struct TGridTitleLink
{
    QString table;
    QString field;     // without the language tag
    QString display;
};

namespace TGridSetupData {
// The titles linked to the grid, in column order.
bool TitleLinks(TDatabase& db, const QString& formName, const QString& gridName, const QString& tag,
                std::vector<TGridTitleLink>& links, QString* error);
// The fields a grid's saved titles link to a table ((field, table), in grid
// order) and the titles of the language tag for the given source tables.
bool ReadTitles(const QString& formName, const QString& gridName, const QString& tag, const QStringList& tables,
                std::vector<std::pair<QString, QString>>& linked, std::vector<TGridTitleRow>& rows, QString* error);
// Replaces the stored columns of a grid, whole or not at all.
bool SaveColumns(const QString& gridKey, const std::vector<TGridSetupColumn>& columns, QString* error);
// Stores the titles of the language tag and links them to the grid, in order.
bool SaveTitles(const QString& formName, const QString& gridName, const QString& tag,
                const std::vector<TGridTitleEdit>& titles, QString* error);
// Back to the program's layout: one grid (its columns, its window's settings,
// its titles), or every grid (with allTitles also every title of the tag,
// made anew from the database's columns).
bool ResetGrid(const QString& formName, const QString& gridKey, const QString& gridName, QString* error);
bool ResetAllGrids(const QString& tag, bool allTitles, QString* error);
}
