/*
 * Answers what the logged-in user may do, from the rights cells in My->curAuthorize and, for
 * single rows, from the writer stored in the database. The checks fetch one cell through Cell,
 * which turns a bad cell number into "no rights", and test its bits with GetAuthorize. Checks with
 * Msg_View show the refusal themselves, so a caller only has to stop. The static tests stay
 * silent.
 */
#include "core/MyRights.h"
#include "core/MyTables.h"

#include "core/db/Database.h"
#include "core/Messages.h"
#include "core/UnitMy.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {
// Shared messages of the refusals.

// The tables whose rows carry a WRITER that isMyData may look at.
const QStringList& WriterTables()
{
    // These names are upper case, so isMyData raises its table name to upper case before the
    // lookup.
    static const QStringList t = {QStringLiteral("CUSTOMER"),     QStringLiteral("ITEM"),
                                  QStringLiteral("INSTALLINF"),   QStringLiteral("ACCSTATEMENT"),
                                  QStringLiteral("ACCOUNT"),      QStringLiteral("WAREHOUSE"),
                                  QStringLiteral("MAINTENANCE"),  QStringLiteral("RECEPT")};
    return t;
}
}

QString TMyRights::MD5String(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
    return QString::fromLatin1(hex.left(29));
}

bool TMyRights::GetAuthorize(qint32 lwSetBit, qint32 Authorize)
{
    return (Authorize & lwSetBit) == lwSetBit;
}

void TMyRights::ReadPermission(const QString& permission, TAuthCells& cells)
{
    const int n = std::min<int>(permission.size(), AuthCellCount);
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const int v = QString(permission.at(i)).toInt(&ok, 16);
        // Digit 0 of the text goes to cell 1. The text "3F" gives cell 1 the value 3 (read and
        // write) and cell 2 the value 15 (all four bits).
        cells[i + 1] = ok ? v : 15;
    }
}

qint32 TMyRights::Cell(int Auth_Function)
{
    if (!My || Auth_Function < 1 || Auth_Function > AuthCellCount) return 0;
    return My->curAuthorize[Auth_Function];
}

bool TMyRights::HasRight(int Auth_Function, qint32 bits)
{
    return GetAuthorize(bits, Cell(Auth_Function));
}

bool TMyRights::HasAnyRight(qint32 bits, std::initializer_list<int> cells)
{
    for (int c : cells)
        if (HasRight(c, bits)) return true;
    return false;
}

bool TMyRights::IsAdmin()
{
    return My && My->isAdminUser;
}

void TMyRights::ShowRefusal(int msgIndex)
{
    TMessages::Show(My->curUserID + QStringLiteral(" : ") + My->msgs[msgIndex], TMsgKind::Warning);
}

bool TMyRights::beAuthorizeRead(int Auth_Function) const
{
    const qint32 c = Cell(Auth_Function);
    // Write or delete includes reading: a cell of 2 may read although bit 1 is off.
    return GetAuthorize(1, c) || GetAuthorize(2, c) || GetAuthorize(4, c);
}

bool TMyRights::beAuthorizeWrite(int Auth_Function, bool Msg_View) const
{
    const qint32 c = Cell(Auth_Function);
    // Delete includes writing, so a cell of 4 passes here too.
    if (GetAuthorize(2, c) || GetAuthorize(4, c)) return true;
    if (Msg_View) ShowRefusal(TSharedMsg::NoAuthWrite);
    return false;
}

bool TMyRights::beAuthorizeDelete(int Auth_Function, bool Msg_View) const
{
    if (GetAuthorize(4, Cell(Auth_Function))) return true;
    if (Msg_View) ShowRefusal(TSharedMsg::NoAuthDelete);
    return false;
}

bool TMyRights::beAuthorizeOutput(int Auth_Function, bool Msg_View) const
{
    // Output stands alone: a cell of 7 may read, write and delete, but not output.
    if (GetAuthorize(8, Cell(Auth_Function))) return true;
    if (Msg_View) ShowRefusal(TSharedMsg::NoAuthorize);
    return false;
}

bool TMyRights::isMyData(const QString& TblName, const QString& Code, bool ByIndex, bool AdminPasses,
                         bool Msg_View) const
{
    if (AdminPasses && IsAdmin()) return true;
    if (GetAuthorize(1, My->usesOption)) return true;
    const QString table = TblName.trimmed().toUpper();
    bool mine = false;
    QString error;
    // The table name becomes part of the statement text, so only a listed name gets a connection.
    // Without one, mine stays false and the row is refused.
    TDatabase* main = WriterTables().contains(table) ? TMyTables::MainDb(&error) : nullptr;
    if (main) {
        TDatabase& db = *main;
        {
            QSqlQuery q = db.NewQuery();
            bool ok = false;
            const int index = Code.trimmed().toInt(&ok);
            // A Code that is no number is looked up as index -1. A failed query leaves mine false,
            // so a database error refuses.
            const bool found =
                ByIndex ? db.Exec(q, QStringLiteral("SELECT WRITER FROM %1 WHERE IINDEX = :IINDEX").arg(table),
                                  {{QStringLiteral(":IINDEX"), ok ? index : -1}}, &error)
                        : db.Exec(q, QStringLiteral("SELECT WRITER FROM %1 WHERE CODE = :CODE").arg(table),
                                  {{QStringLiteral(":CODE"), Code}}, &error);
            if (found) {
                if (!q.next()) {
                    mine = true;
                } else {
                    const QString writer = TDatabase::Text(q.value(0));
                    mine = writer.isEmpty() || writer == My->curUserID;
                }
            }
        }
    }
    if (!mine && Msg_View) ShowRefusal(TSharedMsg::NoAuthDelete);
    return mine;
}
