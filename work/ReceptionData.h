#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The A/S requests (RECEPT rows): loading one with its installation, saving
// it (with the customer, contact, equipment model and installation of an
// emergency request), deleting it, the request list's statements and the
// hand-over of a request to its maintenance record. Every write is one
// transaction on the main connection; the windows only gather the values.
namespace TReceptionData {

// Request statuses (RECEPT.STATUS).
enum : int { Rpt_Recept = 0, Rpt_Repair = 1, Rpt_Complete = 2, Rpt_Deposit = 3 };

// One request as the dialog shows and saves it. index < 0: a new request.
struct TRequest
{
    int index = -1;
    QString installCode;
    QString customerCode;
    QString itemCode;
    QString maintenanceCode;
    QDate rDate;
    QString rName;
    int status = Rpt_Recept;
    QString jobTitle;
    int freeFee = 0;
    QByteArray memoRtf;
};

// The installation a request concerns, with its customer, its equipment and
// the customer's open balance.
struct TInstallView
{
    bool found = false;
    QString installCode, serialNo, clientSN, setupLC;
    QByteArray installMemoRtf;
    QString customerCode, customerName, ceo, phone, email, address;
    QString itemCode, category, itemName, description, preField, maker;
    TMoney balance;
};

// What an emergency request (equipment not registered yet) brings with it.
struct TEmergency
{
    bool on = false;
    QString customerName, contactName, phone, email, address;
    QString itemName, category, description, preField, maker;
    QString serialNo, clientSN, setupLC;
    QByteArray installMemoRtf;
};

// What a save wrote: the request's key and the codes it refers to.
struct TSaved
{
    int index = -1;
    QString installCode, customerCode, itemCode;
};

// The messages the routines return for the window to show.
struct TTexts
{
    QString requiredItem = QStringLiteral("InRequiredItem");
    QString saveFail = QStringLiteral("Save fail!");
    QString missing = QStringLiteral("The request no longer exists.");
};

bool LoadRequest(TDatabase& db, int index, TRequest* request, bool* found, QString* error);
bool LoadInstall(TDatabase& db, const QString& installCode, TInstallView* view, QString* error);
// PRICE + TAX of the customer's charges less their payments (DEPOSIT + TAX).
bool CustomerBalance(TDatabase& db, const QString& customerCode, TMoney* balance, QString* error);

// Saves a request in one transaction. For an emergency request the customer
// (found by name or made by code rule 2), its contact, the equipment model
// (by name or code rule 1) and the installation (of that customer and model,
// or code rule 32) are written first, and the request refers to them. A new
// request's key is taken inside the transaction. False with *error (and
// nothing written) on any failure; *nothingToSave when the request names no
// installation (nothing is written and nothing needs saying).
bool SaveRequest(TDatabase& db, const TRequest& request, const TEmergency& emergency, const QString& user,
                 const QDate& today, const TTexts& texts, TSaved* saved, bool* nothingToSave, QString* error);

// Deletes a request; a maintenance record that answered it no longer names it
// (a later request taking the same key must not own that record).
bool DeleteRequest(TDatabase& db, int index, QString* error);

// ---- the request list

struct TListFilter
{
    QString customerName, equipmentName, worker, text;
    // Ticked statuses 0..3; none or all four: no status condition.
    QList<int> statuses;
};

// The list's columns (aliases as the grid names them), in select order.
QStringList ListColumns();
// The statement parts of the list for a filter.
struct TListQuery
{
    QString select, from, where;
    TParams params;
};
TListQuery ListQuery(const TListFilter& filter);
// ORDER BY of the list: a column of the list's own (by its alias, any case)
// or the request key.
QString ListOrder(const QString& alias, bool descending);
bool CountRequests(TDatabase& db, const TListQuery& q, int* count, QString* error);
// Number of page tabs for a count: an exact multiple has no empty last page,
// and an empty list still has its one page.
int PageCount(int count, int pageSize);
// The statement of one page of the list.
QString PageSql(const TListQuery& q, int pageSize, qint64 skip, const QString& order);
// The select of one request's row, for a row refreshed in place.
QString OneRowSql();

// ---- the hand-over to the maintenance record

struct THandOver
{
    bool found = false;
    int receptionNo = -1;
    QString installCode;
    QString maintenanceCode;
    // 0 a stored maintenance record, 1 a new one (the maintenance window
    // then copies the request's date, subject and memo in).
    int editMode = 1;
};

// The fee line's texts by RECEPT.FreeFee (0 paid, 1 free, 2 undecided).
using TFeeTexts = QList<QString>;
bool PrepareHandOver(TDatabase& db, int index, const QDateTime& now, THandOver* out, QString* error);
// A request's memo with a first paragraph holding its fee text, as a repair
// record starts from it (no fee line for an unknown flag).
QByteArray MemoWithFeeLine(const QByteArray& memoRtf, int freeFee, const TFeeTexts& feeTexts);
}
