#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The soft-deleted customers, equipment and items: listed, brought back, or
// removed for good with every row that refers to them by code.

// Kinds of the deleted-records dialog.
namespace TUndeleteKind {
constexpr int Customers = 0;   // customers and maintenance vendors
constexpr int Equipment = 1;
constexpr int Items = 2;
}

// The deleted rows of a kind (SEL, code, name, phone or description).
bool SelectDeletedRows(QSqlQuery& rows, int workType, QString* error);
// The label table and the code column of a kind's list.
QString UndeleteLabelTable(int workType);
QString UndeleteCodeField(int workType);

// STATUS 1 again for the codes, in one transaction.
bool RestoreDeleted(int workType, const QStringList& codes, QString* error);

// Removes the codes' master rows for good (administrator only; the own
// company never): the rows of every table of the database that has the
// kind's referencing column (CUSTOMERCODE or ITEMCODE) under the code, the
// payments of the customer's charges, the pictures of the record and of its
// contacts, its extra-field values, then the master row. One transaction;
// any failure leaves everything as it was.
bool PurgeDeleted(int workType, const QStringList& codes, QString* error);
