#pragma once

#include <QString>

#include <array>
#include <cstddef>

// The start flag: cleared when a start-up preferences window is cancelled;
// the program block reads it once, after the data module's start.
extern bool isStartOK;
// Set with isStartOK cleared when the start could not use its files (the
// settings store or the main database): the program ends with a failure code.
extern bool isStartFailed;

// The login at start (database entry 0).
bool LoginAtStart();

// The database start, the login and the re-confirmation of a password.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDatabase;

class TDMStart
{
public:
    // STAFF.CODE of the logged-in user (empty after a skipped login of a
    // database without users): the row the password change writes.
    QString curUserCode;

    // How long one statement of the start may wait for a lock another
    // program or workstation holds before the start gives up and says so.
    static inline int StartLockTimeoutMs = 20000;

    // The whole start: settings, language, the main database and its schema,
    // and the preferences window when the database does not open or on first
    // setup. Sets isStartOK.
    void DataModuleCreate();

    // The login for database entry DBIndex; true when a user is logged in.
    // Until a user is accepted the current user, administrator flag, company
    // and rights stay as they were.
    bool CheckUserIDPW(int DBIndex);
    // Asks curUser's password again before a destructive action; true when confirmed.
    bool CheckUserPW(const QString& curUser, int DBIndex = 0);

    // Number of rows of table whose column equals value. Table and column must
    // be a table and column of the main database (program code passes fixed names).
    int GetAlikeSameData(const QString& table, const QString& column, const QString& value);

    // Splits a ";"-separated list into names[0..high]: each position takes the
    // text before the next ";" (empty when there is none), the last one the rest.
    static void ApplyTypeDefine(const QString& list, QString* names, int high);
    template <std::size_t N>
    static void ApplyTypeDefine(const QString& list, std::array<QString, N>& names)
    {
        ApplyTypeDefine(list, names.data(), int(N) - 1);
    }

    // Program language from a system language identifier: 1042 Korean (1),
    // 1028 and 2052 Chinese (2), 1041 Japanese (3), anything else English (0).
    static int LanguageOfLocaleId(int localeId);
    // The system language as such an identifier.
    static int SystemLocaleId();

    // Connects the main connection (as SQLConnectionSetting left it) and brings
    // its schema up to date; false when the database cannot be used. With
    // mayCreate a local folder without a database gets a new empty one.
    // The connection is closed on return.
    bool OpenMainDatabase(bool mayCreate, QString* error = nullptr);
    // A new local main database, made whole under another name first.
    bool MakeMainDatabase(QString* error = nullptr);

    // Pages of the main database the engine keeps in memory: enough for the
    // lists of a large database (the setting "PageBuffers" of "Config").
    static constexpr int DefaultPageBuffers = 4096;
    int pageBuffers = DefaultPageBuffers;
    // Connects db and, for a local database whose cache is not of that many
    // pages, stores the number in its header and connects again (once per database).
    static bool ConnectWithPageBuffers(TDatabase& db, int buffers, QString* error = nullptr);

    // Why a database could not be used, in the program's language, from the
    // engine's text: in use by another program, damaged, no permission, a
    // folder that cannot be written, not there, the server, the login.
    static QString OpenFailureReason(const QString& engineText);
    // head, the reason and the engine's text, for the message box.
    static QString OpenFailureText(const QString& head, const QString& engineText);

    // The saved login of a database entry (the password kept sealed by the settings store).
    void ReadSavedLogin(int DBIndex, QString& id, QString& password);
    void WriteSavedLogin(int DBIndex, const QString& id, const QString& password);

    // One STAFF row as the logins read it.
    struct TStaffRow
    {
        QString code, name, permission, password, customerCode;
        int regUser = 0;
        int status = 0;
    };

private:
    // The login itself, without the start's bookkeeping.
    bool AskUserIDPW(int DBIndex);
    void ReadStartSettings(int systemLanguage, bool newSettingsStore);
    // Every shared text in My->useLanguage: the language constants, shared
    // messages, status names, the grids' menu and Qt's own texts.
    void ApplyLanguage();
    bool FindStaff(const QString& nameOrCode, TStaffRow& row, QString* error);
    bool ConnectMain(QString* error);
    void AcceptUser(const TStaffRow& row, bool resetRights, const QString& userId);
};
