#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Charges, journal lines and bill routines.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// None of them opens a transaction: they run inside the caller's save.
class TMyAccount
{
public:
    // Kinds of a journal line (ACCSTATEMENT.INPUTTYPE).
    enum TACCWRType { AW_Deposit, AW_Withdrawal, AW_Purchase, AW_Sales, AW_Balance, AW_Debit, AW_Credit };

    // IINDEX of the charge row of a document; when it has none, the next free
    // key with isRetMax (a new row is then written with INSERT), else -1.
    // -1 with *error set when the database fails.
    int GetAccountiIndex(int PSType, const QString& SourceCode, bool isRetMax, QString* error = nullptr) const;
    // The account code of a journal setting; while it is missing the user is
    // asked to set it in the basic setup; empty when the user gives up.
    QString GetAccountJournal(int JournalCode, QString* error = nullptr) const;
    // One journal line of a payment (depiIndex = DEPOSIT.IINDEX), linked to
    // the payment on its first writing.
    bool SetAccStatment(const QString& AccCode, int depiIndex, int iLineNo, int LineType, const QDate& DDay,
                        bool isPurchase, const QString& pStandardCode, const QString& pContraCode, TMoney Amount,
                        const QString& CustomerCode, const QString& pBaseType, int AJ_Code, const QString& Sumup,
                        QString* error = nullptr) const;
    // A batch payment's posting: writes no journal line.
    bool SetIntoAccStatment(int PSType, const QString& Code, const QDateTime& DDay, int depiIndex, TMoney Amount,
                            TMoney Tax, TMoney AdvancePayment, const QString& AccountCode, const QString& ContraACCode,
                            const QString& CustomerCode) const;
    QString GetOrgAccountCode(const QString& BaseType, int AJCode, QString* error = nullptr) const;
    // Records that the object row was made from the source row (and from
    // every row the source was made from).
    bool SetBaseCode(const QString& SrcBCCode, int SrcIndex, const QString& ObjBCCode, int ObjIndex,
                     const QString& ObjCode, QString* error = nullptr) const;
    bool ClearBaseCode(int objBTTbl, const QString& objCode, int ObjIndex, QString* error = nullptr) const;
    // The document code of a row of a document type (BASECODE.SRCCODE).
    QString GetBaseSourceCode(int BT_Type, int SrcIndex, QString* error = nullptr) const;

    int GetIssueIndex(const QString& IssueType, int SrcTable, const QString& SrcCode, QString* error = nullptr) const;
    bool SetIssueOfBill(const QDate& DDay, const QString& IssueType, int SrcTable, const QString& SrcCode,
                        bool doIssued, QString* error = nullptr) const;
    // "[A] [B]": the issue marks of a document.
    QString GetIssuedTypes(int srcTable, const QString& srcCode, QString* error = nullptr) const;
};

class TDatabase;

// Shared by TMy's and TDM's bill routines: the same statements on a given connection.
namespace TBillMarks {
int GetIssueIndex(TDatabase& db, const QString& IssueType, int SrcTable, const QString& SrcCode, QString* error);
bool SetIssueOfBill(TDatabase& db, const QDate& DDay, const QString& IssueType, int SrcTable, const QString& SrcCode,
                    bool doIssued, QString* error);
QString GetIssuedTypes(TDatabase& db, int srcTable, const QString& srcCode, QString* error);
}
