#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <vector>

// One target field of the import: the table column (or a value that is no
// column, SERIALNO and REMARK of a receipt), its label, the grid column that
// feeds it (-1 none) and its value kind:
// 0 text, 1 single float, 2 amount, 3 text memo, 4 binary, 5 integer, 6 date/time.
struct TColFields
{
    QString sFields;
    QString sDisplay;
    int FieldCols = -1;
    int sFieldType = 0;
    int MaxLength = 0;   // characters a text column holds (0: no limit known)
};

// Save modes of the import.
enum TImportMode : int { Import_Table = 0, Import_Warehouse = 6, Import_InstallInf = 7, Import_Maintenance = 8 };

// What one press of Import saves: the target, its fields and the grid rows
// worked on. Rows[i] holds the texts of grid columns 0.. of grid row
// RowNumbers[i]; Titles holds the title row (for the messages).
struct TImportJob
{
    int isSaveMode = Import_Table;
    QString WorkTable;
    QString Code = QStringLiteral("CODE");
    QString MatchingField = QStringLiteral("CODE");
    QString DefaultType;
    QString DefaultValue;
    bool isWriterField = false;
    std::vector<TColFields> Fields;
    std::vector<QStringList> Rows;
    std::vector<int> RowNumbers;
    QStringList Titles;
    // Where a message points at a cell: %1 the grid row, %2 the column's
    // title, %3 the message.
    QString CellMessage = QStringLiteral("Row %1, column \"%2\": %3");
    // A message about a whole row: %1 the grid row, %2 the message.
    QString RowMessage = QStringLiteral("Row %1: %2");
    // Moves the progress bar (rows done); may be empty.
    std::function<void(int done)> Progress;
};

struct TImportResult
{
    bool ok = false;
    QString error;
    int written = 0;   // document or table rows written
    int serials = 0;   // serial numbers registered
    int charges = 0;   // charge rows written
};

// Reading of the target table and the save of the import dialog. Everything
// runs on the main connection; a save is one transaction that commits every
// row or nothing.
namespace TImportData {
// The value kind of a column from the catalogue's type, sub-type and scale.
int ValueKind(int fieldType, int subType, int scale);

// The field list of table (columns in table order, those named in excluding
// and binary columns left out) with their display keys, and whether the table
// has a WRITER column. passedTable is the table the caller named (EQUIPMENT
// for the equipment rows of ITEM). Receipts add SERIALNO and REMARK.
bool LoadFields(const QString& passedTable, const QString& workTable, int mode, const QStringList& excluding,
                std::vector<TColFields>* fields, bool* isWriterField, QString* error);
// Replaces each field's key by its label: the language file's section of
// every table in tables, then EXTRAFIELD, then the users' labels (SETFIELD) of
// the current language.
bool ApplyLabels(const QStringList& tables, std::vector<TColFields>* fields, QString* error);

// Reads a date or time as the program's forms write them (2024-03-01,
// 2024/03/01, 2024.03.01, 20240301, the system's short form, with or
// without a time); false when the text is none.
bool ReadDate(const QString& text, QDate* date);
bool ReadDateTime(const QString& text, QDateTime* value);
bool ReadTime(const QString& text, QTime* time);

// CODE of the row of table (CUSTOMER or ITEM) whose upper-cased NAME equals
// each name upper-cased; an empty text where none is found.
bool LookupCodesByName(const QString& table, const QStringList& names, QStringList* codes, QString* error);
// The code rule new codes of a table are drawn from (0 none).
int CodeRuleOfTable(const QString& table, int mode);
// count new codes of a rule, each following the previous one; an empty text
// when the rule gives none (missing or manual).
bool DrawCodes(int rule, int count, const QDate& day, QStringList* codes, QString* error);

// One receipt row's grouping values: rows with equal values share a code.
struct TReceiptKey
{
    QString day, customer, location, item;
    bool operator==(const TReceiptKey& o) const
    {
        return day == o.day && customer == o.customer && location == o.location && item == o.item;
    }
};
// Receipt codes for rows in grid order: a new code (draw(previous, date))
// for every group of equal values; a group met again keeps the code it was
// given. codes receives one code per row, empty where the rule gave none.
bool GroupReceiptCodes(const std::vector<TReceiptKey>& keys,
                       const std::function<bool(const QString& previous, const QDate& day, QString* code,
                                                QString* error)>& draw,
                       QStringList* codes, QString* error);

// The save of the mode; ok false with the message when nothing was saved.
TImportResult Save(const TImportJob& job);
}
