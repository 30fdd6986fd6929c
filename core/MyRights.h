#pragma once

#include <QString>

#include <array>
#include <initializer_list>

// The rights cells the windows check, by what they guard (the rights editor
// offers the ones it edits; every other cell is F after it saved a user).
namespace TAuthCell {
constexpr int ViewAmounts = 1;    // bit 1: amounts shown ("View Currency")
constexpr int NewRecords = 2;     // write: new master records, new equipment, basic setup
constexpr int Locations = 3;      // basic setup, locations page
constexpr int Users = 4;          // basic setup, users page; removing lines
constexpr int SetConfig = 6;      // read: master rights of the grid and code setup ("Set Config")
constexpr int Backup = 7;         // bit 1: backups ("Data Backup")
constexpr int GridConfig = 8;     // bit 1: changing a grid's columns ("Set Grid config")
constexpr int Customers = 11;
constexpr int Modules = 12;       // required modules, chart-of-accounts import
constexpr int Items = 13;
constexpr int MaintenanceTool = 14;
constexpr int Payments = 24;
constexpr int Collections = 26;
constexpr int Pictures = 27;
constexpr int RequestTool = 28;
constexpr int Equipment = 41;
constexpr int Receipts = 42;
constexpr int Installations = 43;
constexpr int Maintenance = 44;
constexpr int Requests = 45;
constexpr int HistoryCard = 46;   // write: printing the equipment history card ("Print EHC")
constexpr int Reports = 47;
constexpr int Statistics = 48;
}

// The bits of a rights cell.
namespace TAuthBit {
constexpr int Read = 1;
constexpr int Write = 2;
constexpr int Delete = 4;
constexpr int Output = 8;
}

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
    // The logged-in user's cell has every bit of bits, without a message.
    static bool HasRight(int Auth_Function, qint32 bits);
    // Any of the cells has every bit of bits.
    static bool HasAnyRight(qint32 bits, std::initializer_list<int> cells);
    // The one administrator flag of the logged-in user (user code '0').
    static bool IsAdmin();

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
