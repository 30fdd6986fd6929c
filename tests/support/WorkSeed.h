/*
 * Turns short calls into inserts on a TDatabase that the caller owns and that must outlive the
 * seeder. Each row method passes its SQL text and a list of values to one shared runner, which
 * keeps the prepared statement under that text and records the database's message when a step
 * fails. The methods return false on failure, so calls chained with && stop at the first one and
 * Error() tells about it. Begin comes before a large batch and Commit after it; single rows are
 * also written without either.
 */
#pragma once

#include "core/db/Database.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

// Rows of the equipment work written straight into a main database: customers,
// equipment, receipts with their serial numbers, installations, A/S requests
// and maintenance records. Every kind of row has one prepared statement that
// is reused, and everything goes into one transaction, so that hundreds of
// thousands of rows take seconds (the main-window benchmark seeds that way).
// Header only: the benchmark programs use it without the test library.
class TWorkSeed
{
public:
    explicit TWorkSeed(TDatabase& db) : m_db(db) {}

    bool Begin() { return m_db.StartTransaction(&m_error); }
    bool Commit() { return m_db.Commit(&m_error); }
    QString Error() const { return m_error; }

    // COMPTYPE 102 is a customer, 101 a maintenance vendor.
    bool Customer(const QString& code, const QString& name, const QString& group1 = QString(), int compType = 102,
                  const QString& group2 = QString())
    {
        // The address is made from the name, so a search for a customer's name can match the
        // address as well.
        return Run(QStringLiteral("INSERT INTO CUSTOMER (CODE, COMPTYPE, GROUP1, GROUP2, NAME, ADDRESS, STATUS, WRITER) "
                                  "VALUES (:CODE, :COMPTYPE, :GROUP1, :GROUP2, :NAME, :ADDRESS, 1, 'seed')"),
                   {code, compType, Text(group1), Text(group2), name, QStringLiteral("Address of ") + name});
    }

    // TYPE 50 is equipment.
    bool Item(const QString& code, const QString& name, const QString& category, int type = 50)
    {
        return Run(QStringLiteral("INSERT INTO ITEM (CODE, CATEGORY, TYPE, NAME, UNIT, STATUS) "
                                  "VALUES (:CODE, :CATEGORY, :TYPE, :NAME, 'EA', 1)"),
                   {code, category, type, name});
    }

    // A receipt of one item with its serial numbers, each in the given serial state.
    bool Receipt(const QString& code, const QString& itemCode, const QString& customerCode, int whType,
                 const QStringList& serials, int serialState = 0, const QDate& day = QDate(2024, 1, 2))
    {
        // The quantity comes from the serial list, so two serials give a QTY of 2. The receipt row
        // goes in first; if a later insert fails, this method undoes nothing and leaves the
        // transaction to the caller.
        if (!Run(QStringLiteral("INSERT INTO WAREHOUSE (CODE, DDAY, WHDATE, WHTYPE, STAFFNAME, CUSTOMERCODE, "
                                "LOCATIONCODE, ITEMCODE, QTY, WRITER) VALUES (:CODE, :DDAY, :WHDATE, :WHTYPE, 'staff', "
                                ":CUSTOMERCODE, '0', :ITEMCODE, :QTY, 'seed')"),
                 {code, day, day, whType, customerCode, itemCode, double(serials.size())}))
            return false;
        for (const QString& s : serials) {
            // The link to the receipt is its code behind "WH_": receipt R1 is stored as WH_R1.
            if (!Run(QStringLiteral("INSERT INTO SERIALJOIN (IINDEX, BCCODE, SERIALNO) VALUES (:IINDEX, :BCCODE, :SERIALNO)"),
                     {++m_serialJoinKey, QStringLiteral("WH_") + code, s}))
                return false;
            if (!Run(QStringLiteral("INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE, REMARK) "
                                    "VALUES (:SERIALNO, :CURSTATUS, :ITEMCODE, :REMARK)"),
                     {s, serialState, itemCode, QStringLiteral("remark ") + s}))
                return false;
        }
        return true;
    }

    bool Install(const QString& code, const QString& customerCode, const QString& itemCode, int status,
                 const QString& serialNo = QString(), const QDate& day = QDate(2024, 2, 1))
    {
        return Run(QStringLiteral("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, ITYPE, SERIALNO, CLIENTSN, "
                                  "INAME, SETUPLC, SALEDATE, INSTALLDATE, CURSTATUS, WRITER) VALUES (:CODE, "
                                  ":CUSTOMERCODE, :ITEMCODE, 'T', :SERIALNO, :CLIENTSN, 'name', 'place', :SALEDATE, "
                                  ":INSTALLDATE, :CURSTATUS, 'seed')"),
                   {code, customerCode, itemCode, Text(serialNo), Text(QString()), day, day, status});
    }

    bool Recept(int index, const QString& installCode, const QString& customerCode, const QString& itemCode,
                const QString& maintenanceCode, int status = 1)
    {
        // The list puts maintenanceCode before itemCode, unlike the parameters, because binding
        // goes by the position in VALUES.
        return Run(QStringLiteral("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, "
                                  "RDATE, RNAME, STATUS) VALUES (:IINDEX, :INSTALLCODE, :CUSTOMERCODE, "
                                  ":MAINTENANCECODE, :ITEMCODE, :RDATE, 'caller', :STATUS)"),
                   {index, installCode, customerCode, maintenanceCode, itemCode, QDate(2024, 3, 1), status});
    }

    bool Maintenance(const QString& code, const QString& installCode, int status, const QDate& occur,
                     const QDate& end, const QString& jobType = QStringLiteral("Repair"),
                     const QString& userName = QStringLiteral("Kim"), int receptionNo = -1,
                     const QString& errorCode = QStringLiteral("E1"), const QByteArray& memo = QByteArray())
    {
        // A null memo is bound as an invalid QVariant and so stored as NULL, while a null error
        // code becomes an empty text.
        return Run(QStringLiteral("INSERT INTO MAINTENANCE (CODE, INSTALLCODE, JOBTYPE, JOBTITLE, IMPTDEGREE, "
                                  "ERRORCODE, ITEMCODE, OCCURDATE, OCCURTIME, ENDDATE, ENDTIME, PRICE, MEMO, USERNAME, "
                                  "WORKERNAME, RECEPTIONNO, STATUS, WRITER) VALUES (:CODE, :INSTALLCODE, :JOBTYPE, "
                                  ":JOBTITLE, 1, :ERRORCODE, 'PART', :OCCURDATE, '09:00:00', :ENDDATE, '18:00:00', "
                                  "1000, :MEMO, :USERNAME, 'worker', :RECEPTIONNO, :STATUS, 'seed')"),
                   {code, installCode, jobType, QStringLiteral("Job of ") + code, Text(errorCode), occur, end,
                    memo.isNull() ? QVariant() : QVariant(memo), userName, receptionNo, status});
    }

    bool JobType(int index, const QString& name)
    {
        return Run(QStringLiteral("INSERT INTO FIELDITEMS (IINDEX, WHATKINDOF, TYPENAME) VALUES (:IINDEX, 1, :TYPENAME)"),
                   {index, name});
    }

private:
    // Optional texts left out by the caller arrive as null strings; they are stored as '' so that
    // these columns do not become NULL.
    static QVariant Text(const QString& s) { return s.isNull() ? QVariant(QString("")) : QVariant(s); }

    // Binds the values by position and runs the statement prepared for this text.
    bool Run(const QString& sql, const QVariantList& values)
    {
        // operator[] adds an empty pointer for a new text, which is how the first use is told from
        // the later ones. The text itself is the key, so SQL with values pasted in would prepare a
        // new statement for each row.
        auto& q = m_prepared[sql];
        if (!q) {
            q = std::make_shared<QSqlQuery>(m_db.Db());
            if (!q->prepare(sql)) return Fail(q->lastError().text() + QStringLiteral("\nin: ") + sql);
        }
        // Position 0 is the first placeholder in the text. Each run binds the whole list again, so
        // nothing is left from the row before.
        for (int i = 0; i < values.size(); ++i) q->bindValue(i, values.at(i));
        if (!q->exec()) return Fail(q->lastError().text() + QStringLiteral("\nin: ") + sql);
        return true;
    }
    bool Fail(const QString& e)
    {
        m_error = e;
        return false;
    }

    TDatabase& m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    // Counts on over all receipts of one seeder and starts at 0 in each new one, so the receipts
    // of one database should come from a single seeder, or the link keys repeat.
    int m_serialJoinKey = 0;
    QString m_error;
};
