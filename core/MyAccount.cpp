/*
 * Finds charges in ACCOUNT, writes payment lines to ACCSTATEMENT, keeps the links between document
 * rows in BASECODE and the issue marks in ISSUEOFBILL. SetAccStatment finds an earlier line of the
 * same payment through its BASECODE link and writes that link with SetBaseCode after a first
 * insert. SetBaseCode asks GetBaseSourceCode for the source's document code, then copies the
 * source's own links to the object. The mark methods of TMyAccount fetch the main connection and
 * pass the work to TBillMarks, which takes the connection as an argument. Several writes may
 * belong to one call, so a caller that gets false has to roll back.
 */
#include "core/MyAccount.h"
#include "core/Prompts.h"

#include "core/db/Database.h"
#include "core/MyTables.h"
#include "core/Services.h"
#include "core/UnitMy.h"

#include <vector>

namespace {

// The statements for InsertWithNewKey name :KEY but their parameters leave it out, as the helper
// supplies the new key. Statements that rewrite a known row add it themselves.
const QString kKey = QStringLiteral(":KEY");


// The source side of a BASECODE row. Objects are built from brace lists in field order, and the
// first two fields are both int, so swapping them would still compile and would mix up table and
// row.
struct TLink
{
    // Numbered like the cases of GetBaseSourceCode, for example 6 for a SODETAIL row.
    int srcTable;
    int srcIndex;
    QString srcCode;
};

// One BASECODE row: the object row was made from the source row.
bool WriteLink(TDatabase& db, const TLink& src, int objTable, int objIndex, const QString& objCode, QString* error)
{
    // The four values that identify a link. They stand apart from the two codes because the lookup
    // has no placeholders for those.
    const TParams keyParams = {{QStringLiteral(":SRCTABLE"), src.srcTable},
                               {QStringLiteral(":SRCINDEX"), src.srcIndex},
                               {QStringLiteral(":OBJTABLE"), objTable},
                               {QStringLiteral(":OBJINDEX"), objIndex}};
    // Looking first keeps one row per source and object pair: linking the same two rows again
    // refreshes the codes instead of adding a duplicate.
    const int key = TDatabase::IntOrNone(db,
                              QStringLiteral("SELECT FIRST 1 IINDEX FROM BASECODE WHERE SRCTABLE = :SRCTABLE "
                                             "AND SRCINDEX = :SRCINDEX AND OBJTABLE = :OBJTABLE AND OBJINDEX = :OBJINDEX"),
                              keyParams, error);
    // IntOrNone gives -2 for a failed statement and another negative number for no row. Treating
    // both alike would insert a second link after a failed lookup.
    if (key == -2) return false;
    TParams params = keyParams;
    params.emplace_back(QStringLiteral(":SRCCODE"), TMyTables::TextParam(src.srcCode));
    params.emplace_back(QStringLiteral(":OBJCODE"), TMyTables::TextParam(objCode));
    if (key >= 0) {
        params.emplace_back(kKey, key);
        // MATCHING (IINDEX) updates the row found above, or puts it back under the same key if it
        // has gone in the meantime.
        return db.Exec(QStringLiteral("UPDATE OR INSERT INTO BASECODE (IINDEX, SRCTABLE, SRCINDEX, OBJTABLE, OBJINDEX, "
                                      "SRCCODE, OBJCODE) VALUES (:KEY, :SRCTABLE, :SRCINDEX, :OBJTABLE, :OBJINDEX, "
                                      ":SRCCODE, :OBJCODE) MATCHING (IINDEX)"),
                       params, error);
    }
    return TMyTables::InsertWithNewKey(db, QStringLiteral("BASECODE"), QStringLiteral("IINDEX"),
                                       QStringLiteral("INSERT INTO BASECODE (IINDEX, SRCTABLE, SRCINDEX, OBJTABLE, "
                                                      "OBJINDEX, SRCCODE, OBJCODE) VALUES (:KEY, :SRCTABLE, :SRCINDEX, "
                                                      ":OBJTABLE, :OBJINDEX, :SRCCODE, :OBJCODE)"),
                                       params, nullptr, error);
}

} // namespace

// Searches in up to three steps, and the first hit wins: the converted charge of an order, the
// charge stored under the document itself, then a fresh key if asked for. The result does not tell
// a found key from a fresh one.
int TMyAccount::GetAccountiIndex(int PSType, const QString& SourceCode, bool isRetMax, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return -1;
    // An order's charge may already have become the charge of its purchase or sale.
    if (PSType == 4 || PSType == 5) {
        // Type 4 is looked up as 0 and type 5 as 1, with the order's code expected in OLDSRCCODE.
        // For order X of type 4 the search is PSTYPE 0 and OLDSRCCODE X; without a hit, the next
        // query tries PSTYPE 4 and SOURCECODE X.
        const int k = TDatabase::IntOrNone(*db,
                                QStringLiteral("SELECT FIRST 1 IINDEX FROM ACCOUNT WHERE PSTYPE = :PSTYPE "
                                               "AND OLDSRCCODE = :SOURCECODE"),
                                {{QStringLiteral(":PSTYPE"), PSType == 4 ? 0 : 1},
                                 {QStringLiteral(":SOURCECODE"), TMyTables::TextParam(SourceCode)}},
                                error);
        if (k == -2) return -1;
        if (k >= 0) return k;
    }
    const int k = TDatabase::IntOrNone(*db,
                            QStringLiteral("SELECT FIRST 1 IINDEX FROM ACCOUNT WHERE PSTYPE = :PSTYPE "
                                           "AND SOURCECODE = :SOURCECODE"),
                            {{QStringLiteral(":PSTYPE"), PSType},
                             {QStringLiteral(":SOURCECODE"), TMyTables::TextParam(SourceCode)}},
                            error);
    // A failed lookup must not go on to NextKey, or a document that has a charge could be given a
    // second one.
    if (k == -2) return -1;
    if (k >= 0) return k;
    if (!isRetMax) return -1;
    // No row is written here; the key is merely handed to the caller.
    return TMyTables::NextKey(*db, QStringLiteral("ACCOUNT"), QStringLiteral("IINDEX"), error);
}

// Reads the setting again after each visit to the setup window, until there is a code, the user
// cancels or the database fails. An empty result with no error text means that no account was set.
QString TMyAccount::GetAccountJournal(int JournalCode, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return QString();
    for (;;) {
        // The caller's error may be null, so failure is detected through a local string.
        QString e;
        const QVariant v = db->Scalar(QStringLiteral("SELECT STANDARDCODE FROM ACCSETJOURNAL WHERE JOURNALCODE = :CODE"),
                                      {{QStringLiteral(":CODE"), QString::number(JournalCode)}}, &e);
        // A failed read also yields no code. Without this test it would look like a missing
        // setting and open the setup window.
        if (!e.isEmpty()) {
            TDatabase::Fail(error, e);
            return QString();
        }
        const QString code = TDatabase::Text(v).trimmed();
        if (!code.isEmpty()) return code;
        // Without the setup window nobody can set the account: give up as Cancel does.
        if (!TServices::ShowBasicSetup) return QString();
        // Any result but mrCancel leads to another read, so leaving the window without entering a
        // code brings it up again.
        if (TServices::ShowBasicSetup(6, 0) == mrCancel) return QString();
    }
}

// Writes one line with the amount on either the debit or the credit side. The first call for a
// payment inserts the line and links it; a later call for the same depiIndex rewrites the linked
// line under its old key.
bool TMyAccount::SetAccStatment(const QString& AccCode, int depiIndex, int iLineNo, int LineType, const QDate& DDay,
                                bool isPurchase, const QString& pStandardCode, const QString& pContraCode,
                                TMoney Amount, const QString& CustomerCode, const QString& pBaseType, int AJ_Code,
                                const QString& Sumup, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    // Types 0, 1 and 5 are debit for a purchase and credit for a sale; types 2 and 4 are the
    // reverse. With LineType 1 and an amount of 100, a purchase puts 100 in DEBIT and a sale puts
    // 100 in CREDIT, the other column getting a default TMoney.
    const bool debit = isPurchase ? (LineType == 0 || LineType == 1 || LineType == 5) : (LineType == 2 || LineType == 4);
    // 13 stands for DEPOSIT and 14 for ACCSTATEMENT, as in GetBaseSourceCode. The codes DP_ and
    // AS_ used for the link below have to map to these same numbers, or the line would not be
    // found on the next save.
    const int linked = TDatabase::IntOrNone(*db,
                                 QStringLiteral("SELECT FIRST 1 OBJINDEX FROM BASECODE WHERE SRCTABLE = 13 "
                                                "AND SRCINDEX = :SRCINDEX AND OBJTABLE = 14"),
                                 {{QStringLiteral(":SRCINDEX"), depiIndex}}, error);
    if (linked == -2) return false;

    const TParams params = {{QStringLiteral(":CODE"), TMyTables::TextParam(AccCode)},
                            {QStringLiteral(":DDAY"), DDay},
                            {QStringLiteral(":INPUTTYPE"), isPurchase ? int(AW_Purchase) : int(AW_Sales)},
                            {QStringLiteral(":LINENO"), iLineNo},
                            {QStringLiteral(":STANDARDCODE"), TMyTables::TextParam(pStandardCode)},
                            {QStringLiteral(":CONTRACODE"), TMyTables::TextParam(pContraCode)},
                            {QStringLiteral(":DEBIT"), (debit ? Amount : TMoney()).ToVariant()},
                            {QStringLiteral(":CREDIT"), (debit ? TMoney() : Amount).ToVariant()},
                            {QStringLiteral(":CUSTOMERCODE"), TMyTables::TextParam(CustomerCode)},
                            {QStringLiteral(":SUMUP"), TMyTables::TextParam(Sumup)},
                            {QStringLiteral(":BASETYPE"), TMyTables::TextParam(pBaseType)},
                            {QStringLiteral(":STAFFNAME"), TMyTables::TextParam(My->curUserID)},
                            {QStringLiteral(":PROJECTCODE"), TMyTables::TextParam(My->curProjectCode)},
                            {QStringLiteral(":AJCODE"), AJ_Code},
                            {QStringLiteral(":WRITER"), TMyTables::TextParam(My->curUserID)}};
    // Shared by the insert and the rewrite so that both fill the same columns. A column added here
    // needs its value in params too.
    const QString columns = QStringLiteral("(IINDEX, SUBINDEX, CODE, DDAY, INPUTTYPE, LINENO, STANDARDCODE, CONTRACODE, "
                                           "DEBIT, CREDIT, CUSTOMERCODE, SUMUP, BASETYPE, STAFFNAME, PROJECTCODE, "
                                           "AJCODE, WRITER) VALUES (:KEY, 0, :CODE, :DDAY, :INPUTTYPE, :LINENO, "
                                           ":STANDARDCODE, :CONTRACODE, :DEBIT, :CREDIT, :CUSTOMERCODE, :SUMUP, "
                                           ":BASETYPE, :STAFFNAME, :PROJECTCODE, :AJCODE, :WRITER)");
    // The link already names this key, so it is not written again. Should the line itself be gone,
    // the statement inserts it under the linked key and the link still holds.
    if (linked >= 0) {
        TParams p = params;
        p.emplace_back(kKey, linked);
        return db->Exec(QStringLiteral("UPDATE OR INSERT INTO ACCSTATEMENT ") + columns + QStringLiteral(" MATCHING (IINDEX)"),
                        p, error);
    }
    int key = -1;
    if (!TMyTables::InsertWithNewKey(*db, QStringLiteral("ACCSTATEMENT"), QStringLiteral("IINDEX"),
                                     QStringLiteral("INSERT INTO ACCSTATEMENT ") + columns, params, &key, error))
        return false;
    // The line is already inserted at this point. If the link fails, the caller must undo both,
    // since an unlinked line would not be found next time and a second one would be inserted.
    return SetBaseCode(QStringLiteral("DP_"), depiIndex, QStringLiteral("AS_"), key, QString(""), error);
}

bool TMyAccount::SetIntoAccStatment(int, const QString&, const QDateTime&, int, TMoney, TMoney, TMoney,
                                    const QString&, const QString&, const QString&) const
{
    // A batch payment is posted by the collections; no journal line is written here.
    return true;
}

// Takes the line with the lowest IINDEX when several match. No match and a failed statement both
// give an empty text; the error text tells them apart.
QString TMyAccount::GetOrgAccountCode(const QString& BaseType, int AJCode, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return QString();
    return TDatabase::Text(db->Scalar(QStringLiteral("SELECT FIRST 1 STANDARDCODE FROM ACCSTATEMENT "
                                                     "WHERE BASETYPE = :BASETYPE AND AJCODE = :AJCODE ORDER BY IINDEX"),
                                      {{QStringLiteral(":BASETYPE"), TMyTables::TextParam(BaseType)},
                                       {QStringLiteral(":AJCODE"), AJCode}},
                                      error));
}

// Picks the detail table by document type and reads the code of the document that owns the row.
// The type numbers are stored in BASECODE and must agree with BC_TypeToBT_Type, so they cannot be
// renumbered freely.
QString TMyAccount::GetBaseSourceCode(int BT_Type, int SrcIndex, QString* error) const
{
    QString sql;
    switch (BT_Type) {
    case 2: sql = QStringLiteral("SELECT PRCODE FROM PRDETAIL WHERE IINDEX = :I"); break;
    case 3: sql = QStringLiteral("SELECT POCODE FROM PODETAIL WHERE IINDEX = :I"); break;
    case 4: sql = QStringLiteral("SELECT PURCHASECODE FROM PURCHASEDETAIL WHERE IINDEX = :I"); break;
    case 5: sql = QStringLiteral("SELECT QUOTATIONCODE FROM QUOTATIONDETAIL WHERE IINDEX = :I"); break;
    case 6: sql = QStringLiteral("SELECT SOCODE FROM SODETAIL WHERE IINDEX = :I"); break;
    case 7: sql = QStringLiteral("SELECT SALESCODE FROM SALESDETAIL WHERE IINDEX = :I"); break;
    case 8: sql = QStringLiteral("SELECT WOCODE FROM WODETAIL WHERE IINDEX = :I"); break;
    case 9: sql = QStringLiteral("SELECT WORKCODE FROM PRODUCTS WHERE IINDEX = :I"); break;
    case 10: sql = QStringLiteral("SELECT WORKCODE FROM MATERIALS WHERE IINDEX = :I"); break;
    case 11: sql = QStringLiteral("SELECT LOCATETRANCODE FROM LOCATETRANDETAIL WHERE IINDEX = :I"); break;
    case 12: sql = QStringLiteral("SELECT SOURCECODE FROM ACCOUNT WHERE IINDEX = :I"); break;
    // A payment carries no document code here; it is reached through the charge that ACCIINDEX
    // points to. A payment without a matching charge yields no row.
    case 13:
        sql = QStringLiteral("SELECT A.SOURCECODE FROM DEPOSIT D JOIN ACCOUNT A ON A.IINDEX = D.ACCIINDEX "
                             "WHERE D.IINDEX = :I");
        break;
    case 14: sql = QStringLiteral("SELECT BASETYPE FROM ACCSTATEMENT WHERE IINDEX = :I"); break;
    // An unlisted type gives an empty text and leaves the error untouched, so SetBaseCode still
    // writes its link, with an empty source code.
    default: return QString();
    }
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return QString();
    return TDatabase::Text(db->Scalar(sql, {{QStringLiteral(":I"), SrcIndex}}, error));
}

// Links the object to its source, then to the source's own sources. If quotation row 10 led to
// order row 20, linking order row 20 to sales row 30 writes 20 to 30 and also 10 to 30. The
// source's links must therefore exist before this call; ones added to it later do not reach the
// object.
bool TMyAccount::SetBaseCode(const QString& SrcBCCode, int SrcIndex, const QString& ObjBCCode, int ObjIndex,
                             const QString& ObjCode, QString* error) const
{
    const int srcType = TMyTables::BC_TypeToBT_Type(SrcBCCode);
    const int objType = TMyTables::BC_TypeToBT_Type(ObjBCCode);
    // A prefix without a type number counts as nothing to link, not as a failure.
    if (srcType < 0 || objType < 0) return true;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QString e;
    const QString srcCode = GetBaseSourceCode(srcType, SrcIndex, &e);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    if (!WriteLink(*db, {srcType, SrcIndex, srcCode}, objType, ObjIndex, ObjCode, error)) return false;

    // The object is linked directly to every row its source was made from.
    std::vector<TLink> ancestors;
    {
        // The rows are collected first and the query ends with this block, because the loop below
        // writes to the same table that is being read.
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q,
                      QStringLiteral("SELECT SRCTABLE, SRCINDEX, SRCCODE FROM BASECODE "
                                     "WHERE OBJTABLE = :OBJTABLE AND OBJINDEX = :OBJINDEX"),
                      {{QStringLiteral(":OBJTABLE"), srcType}, {QStringLiteral(":OBJINDEX"), SrcIndex}}, error))
            return false;
        while (q.next())
            ancestors.push_back({TDatabase::Int(q.value(0)), TDatabase::Int(q.value(1)), TDatabase::Text(q.value(2))});
    }
    // One level is enough: a source linked by this method already has direct links to its earlier
    // ancestors.
    for (const TLink& a : ancestors)
        if (!WriteLink(*db, a, objType, ObjIndex, ObjCode, error)) return false;
    return true;
}

// With a code, removes the links of all rows stored under that document code and ignores ObjIndex;
// without one, removes those of the single row ObjIndex. Links in which the row is the source
// stay.
bool TMyAccount::ClearBaseCode(int objBTTbl, const QString& objCode, int ObjIndex, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    if (!objCode.isEmpty())
        return db->Exec(QStringLiteral("DELETE FROM BASECODE WHERE OBJTABLE = :OBJTABLE AND OBJCODE = :OBJCODE"),
                        {{QStringLiteral(":OBJTABLE"), objBTTbl}, {QStringLiteral(":OBJCODE"), objCode}}, error);
    return db->Exec(QStringLiteral("DELETE FROM BASECODE WHERE OBJTABLE = :OBJTABLE AND OBJINDEX = :OBJINDEX"),
                    {{QStringLiteral(":OBJTABLE"), objBTTbl}, {QStringLiteral(":OBJINDEX"), ObjIndex}}, error);
}

int TMyAccount::GetIssueIndex(const QString& IssueType, int SrcTable, const QString& SrcCode, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    return db ? TBillMarks::GetIssueIndex(*db, IssueType, SrcTable, SrcCode, error) : -1;
}

bool TMyAccount::SetIssueOfBill(const QDate& DDay, const QString& IssueType, int SrcTable, const QString& SrcCode,
                                bool doIssued, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    return db && TBillMarks::SetIssueOfBill(*db, DDay, IssueType, SrcTable, SrcCode, doIssued, error);
}

QString TMyAccount::GetIssuedTypes(int srcTable, const QString& srcCode, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    return db ? TBillMarks::GetIssuedTypes(*db, srcTable, srcCode, error) : QString();
}

// ---- bill marks on a given connection ---------------------------------------------

int TBillMarks::GetIssueIndex(TDatabase& db, const QString& IssueType, int SrcTable, const QString& SrcCode,
                              QString* error)
{
    const int k = TDatabase::IntOrNone(db,
                            QStringLiteral("SELECT FIRST 1 IINDEX FROM ISSUEOFBILL WHERE ISSUETYPE = :ISSUETYPE "
                                           "AND SRCTABLE = :SRCTABLE AND SRCCODE = :SRCCODE"),
                            {{QStringLiteral(":ISSUETYPE"), TMyTables::TextParam(IssueType)},
                             {QStringLiteral(":SRCTABLE"), SrcTable},
                             {QStringLiteral(":SRCCODE"), TMyTables::TextParam(SrcCode)}},
                            error);
    // Folds failure and no row into -1, so a caller that must tell them apart has to check the
    // error text.
    return k < 0 ? -1 : k;
}

// Sets or removes one mark, identified by issue type, source table and document code. Marking
// again keeps the row and its key and replaces the date.
bool TBillMarks::SetIssueOfBill(TDatabase& db, const QDate& DDay, const QString& IssueType, int SrcTable,
                                const QString& SrcCode, bool doIssued, QString* error)
{
    QString e;
    const int key = GetIssueIndex(db, IssueType, SrcTable, SrcCode, &e);
    // Without this check a failed lookup would pass for a missing mark: removal would report
    // success and marking would insert a duplicate.
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    if (!doIssued) {
        // Removing a mark that does not exist succeeds.
        if (key < 0) return true;
        return db.Exec(QStringLiteral("DELETE FROM ISSUEOFBILL WHERE IINDEX = :KEY"), {{kKey, key}}, error);
    }
    const TParams params = {{QStringLiteral(":DDAY"), DDay},
                            {QStringLiteral(":ISSUETYPE"), TMyTables::TextParam(IssueType)},
                            {QStringLiteral(":SRCTABLE"), SrcTable},
                            {QStringLiteral(":SRCCODE"), TMyTables::TextParam(SrcCode)}};
    if (key >= 0) {
        TParams p = params;
        p.emplace_back(kKey, key);
        return db.Exec(QStringLiteral("UPDATE OR INSERT INTO ISSUEOFBILL (IINDEX, DDAY, ISSUETYPE, SRCTABLE, SRCCODE) "
                                      "VALUES (:KEY, :DDAY, :ISSUETYPE, :SRCTABLE, :SRCCODE) MATCHING (IINDEX)"),
                       p, error);
    }
    return TMyTables::InsertWithNewKey(db, QStringLiteral("ISSUEOFBILL"), QStringLiteral("IINDEX"),
                                       QStringLiteral("INSERT INTO ISSUEOFBILL (IINDEX, DDAY, ISSUETYPE, SRCTABLE, "
                                                      "SRCCODE) VALUES (:KEY, :DDAY, :ISSUETYPE, :SRCTABLE, :SRCCODE)"),
                                       params, nullptr, error);
}

QString TBillMarks::GetIssuedTypes(TDatabase& db, int srcTable, const QString& srcCode, QString* error)
{
    // TRIM drops padding blanks inside the brackets. LIST gives NULL when no row matches, which
    // becomes an empty text, and the statement sets no order for the marks.
    return TDatabase::Text(db.Scalar(QStringLiteral("SELECT LIST('[' || TRIM(ISSUETYPE) || ']', ' ') FROM ISSUEOFBILL "
                                                    "WHERE SRCTABLE = :SRCTABLE AND SRCCODE = :SRCCODE"),
                                     {{QStringLiteral(":SRCTABLE"), srcTable},
                                      {QStringLiteral(":SRCCODE"), TMyTables::TextParam(srcCode)}},
                                     error));
}
