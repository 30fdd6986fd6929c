#pragma once

#include "core/Database.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// Gives this test program (and the gbak it starts) Firebird lock files of its
// own, so that a stuck process of another program on this machine cannot hold
// it up. Call before the first database is touched.
inline void UsePrivateFirebirdLocks()
{
    static QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.path()));
}

// The tables the data-management, picture and memo routines touch, laid out as
// the program's database keeps them, for tests that need no more.
inline const QStringList& DataTableStatements()
{
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE CUSTOMER ( CODE VARCHAR(30) NOT NULL PRIMARY KEY, COMPTYPE INTEGER DEFAULT 0 NOT NULL, GROUP1 VARCHAR(30), GROUP2 VARCHAR(30), NAME VARCHAR(100), CEO VARCHAR(40), BUSINESSNO VARCHAR(30), SUBBUSINESSNO VARCHAR(30), BUSINESSTYPE VARCHAR(100), BUSINESSITEM VARCHAR(100), PHONE VARCHAR(30), FAX VARCHAR(30), MOBILE VARCHAR(30), E_MAIL VARCHAR(150), ADDRESS VARCHAR(150), KEYWORD VARCHAR(100), HIPERLINK VARCHAR(255), STATUS INTEGER DEFAULT 1 NOT NULL, WRITER VARCHAR(40) NOT NULL, MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384 )"),
        QStringLiteral("CREATE TABLE CUSTOMERSTAFF ( IINDEX INTEGER NOT NULL PRIMARY KEY, CUSTOMERCODE VARCHAR(30) NOT NULL, PARTNAME VARCHAR(100), NAME VARCHAR(100), JOBPOSITION VARCHAR(40), PHONE VARCHAR(30), FAX VARCHAR(30), MOBILE VARCHAR(30), E_MAIL VARCHAR(150), KEYWORD VARCHAR(100), MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384 )"),
        QStringLiteral("CREATE TABLE ITEM ( CODE VARCHAR(30) NOT NULL PRIMARY KEY, CATEGORY VARCHAR(30), TYPE INTEGER DEFAULT 0, NAME VARCHAR(100), DESCRIPTION VARCHAR(150), BARCODE VARCHAR(40), MAKER VARCHAR(100), VENDOR VARCHAR(100), UNIT VARCHAR(20) NOT NULL, PURCHASEPRICE DECIMAL(18,4) DEFAULT 0 NOT NULL, PRICE DECIMAL(18,4) DEFAULT 0 NOT NULL, STATUS INTEGER DEFAULT 1 NOT NULL, MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384 )"),
        QStringLiteral("CREATE TABLE ACCOUNT ( IINDEX INTEGER NOT NULL PRIMARY KEY, ACCDATE DATE DEFAULT CURRENT_DATE, PSTYPE INTEGER DEFAULT 0, SOURCECODE VARCHAR(30), CUSTOMERCODE VARCHAR(30), PRICE DECIMAL(18,4) NOT NULL, TAX DECIMAL(18,4) NOT NULL, TAXNAME VARCHAR(40) NOT NULL, WRITER VARCHAR(40) )"),
        QStringLiteral("CREATE TABLE DEPOSIT ( IINDEX INTEGER NOT NULL PRIMARY KEY, ACCIINDEX INTEGER NOT NULL, DEPOSITDAY DATE DEFAULT CURRENT_DATE, DEPOSIT DECIMAL(18,4) NOT NULL, TAX DECIMAL(18,4) NOT NULL, CURRENCY VARCHAR(20), WRITER VARCHAR(40) )"),
        QStringLiteral("CREATE TABLE PICTURE ( IINDEX INTEGER NOT NULL PRIMARY KEY, OBJTABLE VARCHAR(30) NOT NULL, CODE VARCHAR(30) NOT NULL, SUBJECT VARCHAR(40), HIPERLINK VARCHAR(255), MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384, PICTURE BLOB SUB_TYPE 0 SEGMENT SIZE 80 )"),
        QStringLiteral("CREATE TABLE WAREHOUSE ( CODE VARCHAR(30) NOT NULL PRIMARY KEY, DDAY DATE DEFAULT CURRENT_DATE, WHDATE DATE, WHTYPE INTEGER DEFAULT 0, STAFFNAME VARCHAR(40), CUSTOMERCODE VARCHAR(30), LOCATIONCODE VARCHAR(30), ITEMCODE VARCHAR(30), QTY DOUBLE PRECISION DEFAULT 0.0 NOT NULL, PRICE DECIMAL(18,4) DEFAULT 0, TAX DECIMAL(18,4) DEFAULT 0, KEYWORD VARCHAR(100), WRITER VARCHAR(40) NOT NULL, WRDATE DATE DEFAULT CURRENT_DATE, MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384 )"),
        QStringLiteral("CREATE TABLE INSTALLINF ( CODE VARCHAR(30) NOT NULL PRIMARY KEY, CUSTOMERCODE VARCHAR(30) NOT NULL, ITEMCODE VARCHAR(30) NOT NULL, ITYPE VARCHAR(30), SERIALNO VARCHAR(40), CLIENTSN VARCHAR(40), INAME VARCHAR(40), SETUPLC VARCHAR(100), SETUPLC2 VARCHAR(100), SALEDATE DATE, INSTALLDATE DATE, CURSTATUS INTEGER DEFAULT 1, INSSTATUS INTEGER DEFAULT 0, PRICE DECIMAL(18,4) DEFAULT 0, TAX DECIMAL(18,4) DEFAULT 0, MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384, WRITER VARCHAR(40), WRDATE DATE DEFAULT CURRENT_DATE )"),
        QStringLiteral("CREATE TABLE MAINTENANCE ( CODE VARCHAR(30) NOT NULL PRIMARY KEY, InstallCode VARCHAR(30) NOT NULL, JobType VARCHAR(30), JobTitle VARCHAR(150), ImptDegree INTEGER DEFAULT 1 NOT NULL, ErrorCode VARCHAR(30), ItemCode VARCHAR(30), OccurDate DATE DEFAULT CURRENT_DATE, OccurTime TIME DEFAULT CURRENT_TIME, EndDate DATE DEFAULT CURRENT_DATE, EndTime TIME DEFAULT CURRENT_TIME, Price DECIMAL(18,4) DEFAULT 0, TAX DECIMAL(18,4) DEFAULT 0, MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384, userName VARCHAR(40), WorkerName VARCHAR(40), ConfirmName VARCHAR(40), ReceptionNo INTEGER DEFAULT -1, STATUS INTEGER DEFAULT 0 NOT NULL, WRITER VARCHAR(40), WRDATE DATE DEFAULT CURRENT_DATE )"),
        QStringLiteral("CREATE TABLE RECEPT ( iIndex INTEGER NOT NULL PRIMARY KEY, InstallCode VARCHAR(30) NOT NULL, CustomerCode VARCHAR(30) NOT NULL, MaintenanceCode VARCHAR(30) NOT NULL, ItemCode VARCHAR(30) NOT NULL, RDate DATE, RName VARCHAR(40), Status INTEGER DEFAULT 0, JobTitle VARCHAR(150), FreeFee INTEGER DEFAULT 0, Worker VARCHAR(40), OrderDate DATE, MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 16384, Writer VARCHAR(40), WRDATE DATE DEFAULT CURRENT_DATE )"),
        QStringLiteral("CREATE TABLE SETFIELD ( IINDEX INTEGER NOT NULL PRIMARY KEY, ATABLENAME VARCHAR(20) NOT NULL, AFIELDNAME VARCHAR(20) NOT NULL, AFIELDLABEL VARCHAR(30), ADISPLABEL VARCHAR(30) )"),
    };
    return statements;
}

// Builds those tables once into a template file and copies it into each case's
// program folder, so that every case starts from the same empty tables.
class TDataDatabase
{
public:
    // Puts the tables into the connected main database of the current
    // environment: from the template when there is one, else by creating them
    // (and keeping the result as the template). The connection is left open.
    bool Prepare(TDatabase& db, const QString& databasePath, QString* error)
    {
        if (QFile::exists(Template())) {
            db.Disconnect();
            QFile::remove(databasePath);
            if (!QFile::copy(Template(), databasePath)) return TDatabase::Fail(error, "template copy failed");
            QFile::setPermissions(databasePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return db.Connect(error);
        }
        for (const QString& sql : DataTableStatements())
            if (!db.Exec(sql, {}, error)) return false;
        db.Disconnect();
        const bool copied = QFile::copy(databasePath, Template());
        if (!db.Connect(error)) return false;
        return copied || TDatabase::Fail(error, "template not kept");
    }

private:
    QString Template() const { return m_dir.filePath("DATATABLES.FDB"); }
    QTemporaryDir m_dir;
};
