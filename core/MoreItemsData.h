#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TDatabase;

// One extra field of a record kind and, for one record, its value.
// A key of -1 is one not stored yet.
struct TMoreItemRow
{
    int field = -1;      // MOREITEMS.IINDEX
    int valueKey = -1;   // ITEMVALUE.IINDEX of the record's value
    QString subject;
    QString value;
    QString printName;
};

// The extra fields (MOREITEMS) and their values (ITEMVALUE): the one owner of
// both tables. Every routine works in one transaction scope of the main
// connection (a savepoint inside a caller's save); the rows' keys change only
// after the commit.
namespace TMoreItemsData {
// The fields of workType with the values of workCode, in field order.
bool Load(int workType, const QString& workCode, std::vector<TMoreItemRow>& rows, QString* error);
// Saves the values of workCode, and with saveFields the fields' subjects and
// print names first (rows without a subject are left out). One rule for the
// values: a cleared value is deleted, a value without a key is looked up
// (another save may have stored it since) before it is inserted under a new key.
bool Save(int workType, const QString& workCode, std::vector<TMoreItemRow>& rows, bool saveFields,
          QString* error);
// A text of "subject:value" pairs of workCode, for lists.
QString ValuesText(int workType, const QString& workCode, QString* error);
// Every value of workCode for the fields of workType goes.
bool DeleteRecordValues(int workType, const QString& workCode, QString* error);
// Does the field have values (with nonBlankOnly, values that are not blank)?
// False with *error set when the statement failed.
bool FieldHasValues(int field, bool nonBlankOnly, QString* error);
// The field and every value of it, for every record.
bool DeleteField(int field, QString* error);
// One record's value (valueKey > 0); the field goes with it when no other
// record has a value that is not blank. *fieldRemoved tells which happened.
bool DeleteValue(int field, int valueKey, bool* fieldRemoved, QString* error);
// The different values stored for a field, blank ones left out: of the field
// key (field >= 0), or of every field of workType with that subject; with
// typed, only values containing it. More than limit rows (limit > 0) give
// no values and *overLimit.
bool UsedValues(int workType, int field, const QString& subject, const QString& typed, int limit,
                QStringList& values, bool* overLimit, QString* error);
}
