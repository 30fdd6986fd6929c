#pragma once

#include <QString>

#include <array>

// Password digest and the rights checks of the logged-in user.
// A part of the global utility object TMy (see UnitMy.h).
//
// A user's rights are 81 cells, one hexadecimal digit each in STAFF.PERMISSION:
// bit 1 read, 2 write, 4 delete, 8 output.
class TMyRights
{
public:
    static constexpr int AuthCellCount = 81;
    using TAuthCells = std::array<qint32, AuthCellCount + 1>; // index 0 unused

    // First 29 upper-case hex digits of the MD5 of the password, each character
    // taken as one byte (0..127 as itself, anything else as '?').
    static QString MD5String(const QString& text);

    // True when every bit of lwSetBit is set in Authorize (rights cells and the feature mask).
    static bool GetAuthorize(qint32 lwSetBit, qint32 Authorize);

    // Reads a PERMISSION text into cells 1..81: digit i is cell i; a digit that is
    // not hexadecimal gives 15; cells beyond the text keep their value; digits
    // beyond the 81st are ignored.
    static void ReadPermission(const QString& permission, TAuthCells& cells);

    // Rights of the logged-in user (My->curAuthorize). A missing right with
    // Msg_View shows the user's id, " : " and the shared refusal message.
    bool beAuthorizeRead(int Auth_Function) const;
    bool beAuthorizeWrite(int Auth_Function, bool Msg_View) const;
    bool beAuthorizeDelete(int Auth_Function, bool Msg_View) const;
    bool beAuthorizeOutput(int Auth_Function, bool Msg_View) const;

    // May the logged-in user change the row of TblName whose CODE (or, with
    // ByIndex, IINDEX) is Code: the administrator when AdminPasses, anyone while
    // feature bit 1 is on, otherwise only the row's writer (or anyone when the
    // row has no writer or does not exist). Only the program's own tables are
    // looked at; any other name is refused.
    bool isMyData(const QString& TblName, const QString& Code, bool ByIndex, bool AdminPasses, bool Msg_View) const;

private:
    static qint32 Cell(int Auth_Function);
    static void ShowRefusal(int msgIndex);
};
