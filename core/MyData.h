#pragma once

#include "platform/GridExport.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlQuery;
class QWidget;
class TETaxClient;
class TStringGrid;
struct TETaxAnswer;

// Data management: backup, restore, optimisation, export, e-tax service.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// Backups and restores run Firebird's gbak as a child process with an
// argument list; the database login reaches it through its environment
// (ISC_USER, ISC_PASSWORD), never its command line. A backup is written under
// a passing name first and takes the place of an earlier one only when gbak
// reported success; a restore writes a new database file and keeps it only
// when it opens as a database. The working database is never replaced.
class TMyData
{
public:
    // The texts of the data-management routines, from the language file's
    // section [DataManage]; English when the file has none.
    enum TDataMsg {
        dmOptimizeCaption,
        dmOptimizing,
        dmReady,
        dmFinishing,
        dmBackupFilter,
        dmRestoreDone,
        dmRestoreFail,
        dmBusy,
        dmNoFolder,
        dmNotDatabase,
        dmCannotReplace,
        dmExportFailed,
        dmExportTitle,
        dmOverwrite,
        dmETaxUnreachable,
        dmETaxNotConfigured,
        dmETaxBadAnswer,
        dmNoBackupFile,
        dmGbakMissing,
        dmOptimizeAsk,
        dmCount
    };
    static QString DataMsg(TDataMsg m);

    // ---- backup files
    // "Tov_ERP": backups taken from the data management menu.
    static QString ManualBackupPrefix();
    // "Tov_Rix": backups taken when the main window closes.
    static QString AutoBackupPrefix();
    // prefix + "." + day as yymmdd, e.g. Tov_ERP.200709.
    static QString BackupFileName(const QString& prefix, const QDate& day);
    // The setting Config/BackupDir, default <program folder>/Backup.
    static QString BackupFolder();
    // The database file a backup restores into: "TOVERP" + the backup's
    // extension with "." as "_" + ".FDB" (Tov_Rix.200709: TOVERP_200709.FDB).
    // A backup without an extension restores into TOVERP_RESTORE.FDB, so the
    // working database is never the target.
    static QString RestoreTargetName(const QString& backupFile);

    // ---- the database server's tools
    // The setting Config/FBToolsDir; default the folder of gbak on PATH.
    static QString ToolsFolder();
    // <tools folder>/gbak
    static QString GbakPath();
    // Runs gbak with the arguments; user and password go into its environment.
    // True when it ran and ended with exit code 0. output gets what gbak wrote
    // (its own messages), or why it could not be started.
    static bool RunGbak(const QStringList& arguments, const QString& user, const QString& password,
                        QString* output);
    // The database as gbak names it: host:path on a server, else the local path.
    static QString MainDatabaseTarget();

    // ---- backup and restore
    // Backs the main database up into the file bkDir (a full path). The main
    // connection is closed first (the embedded engine holds the file); the next
    // database use opens it again. False with gbak's message in error when the
    // backup failed; an earlier file of that name is then left as it was.
    bool DataBackup(const QString& bkDir, QString* error = nullptr);
    // The backup when the main window closes: with the backup right and
    // Config/AutoBackup on, into <backup folder>/Tov_Rix.yymmdd (the folder is
    // made when missing). Tells the user when it failed. True when nothing
    // failed (also when no backup was due); backupFile gets the file written.
    bool AutoBackupAtClose(QString* backupFile = nullptr);
    // Restores a backup into a new database file beside the working one
    // (RestoreTargetName). The file is first written under a passing name and
    // opened as a database; only then does it take the target's name (a file of
    // that name from an earlier restore is replaced). restoredFile gets the
    // database written. False with the reason (gbak's own message) in error.
    bool DataRestore(const QString& backupFile, QString* restoredFile = nullptr, QString* error = nullptr);
    // The backup right: bit 1 of rights cell 7.
    static bool HasBackupRight();

    // ---- folders and files are chosen through TPrompts::ChooseFile
    // A folder chosen by the user, starting at DefaultDir; the choice is
    // written to DefaultDir. False when cancelled.
    bool MySelectDirectory(const QString& pTitle, QString& DefaultDir, QWidget* parent = nullptr);

    // ---- grids and queries to the printer, a workbook or a CSV file
    // Opens the grid-print window on the grid (the user-template page when UserMode).
    void ReportPrint(TStringGrid* srcGrid, const QString& srcHeader, const QString& srcFooter,
                     const QString& srcTitle, bool UserMode);
    // The grid export of the list routines (TMyGrid::GridToExcel).
    bool ReportSendToExcel(TStringGrid* sGrid, int s_Row, int e_Row, int s_Col, int e_Col, bool OnlyString,
                           const QString& FileName, bool isSaveAs);
    // Every row of a query (executed here when it is not active yet) to a
    // workbook (export switch 0) or a CSV file (1). Without FileName the user
    // chooses the file; a workbook then opens for the user. With isSaveAs an
    // existing file is replaced only after the user agreed. False when nothing
    // was written (cancelled or failed; failures are shown, and given in error).
    bool FBQueryToExcel(QSqlQuery& Qry, const QString& FileName, bool isSaveAs, QString* error = nullptr);
    // The rows an export of the query writes: for a workbook a first row of
    // column labels (of table PARTLIST), then one row per record.
    TGridExportRows QueryExportRows(QSqlQuery& Qry, bool withLabels);
    // One value as an export writes it: numbers rounded to six decimals in
    // plain form, dates and times in the user's short form, blobs as text.
    static QString ExportText(const QVariant& value);
    // The default file name of a query export: "BOM" + today as yymmdd.
    static QString QueryExportFileName();

    // Finds a text in a grid: column by column, and in each column row by row
    // from row 1, the first cell containing SearchStr (any case) becomes
    // current. Unless noMsg the user confirms each find (No looks further) and
    // is told when nothing (more) was found. True when a cell was chosen.
    bool SearchToGrid(TStringGrid* objGrid, const QString& SearchStr, bool noMsg);

    // ---- the electronic tax-invoice service
    // The partner link identifier: "TOVERP".
    static QString LinkHubLinkID();
    // The service client as the settings give it: LINKHUB/ServiceURL (the
    // service's address; empty: not configured) and LINKHUB/TimeoutSec (10).
    static std::unique_ptr<TETaxClient> CreateETaxClient();
    // Tests and the preferences may put a client of their own in place (null:
    // the configured one again).
    using TETaxFactory = std::function<std::unique_ptr<TETaxClient>()>;
    static void SetETaxFactory(TETaxFactory factory);
    // The user's message for an answer that is no answer (unreachable, not
    // configured, malformed); empty for an answer of the service.
    static QString ETaxProblemText(const TETaxAnswer& answer);
    // Why the last e-tax operation failed (empty after success).
    static QString ETaxLastError();

    // A business number of exactly 10 digits is asked whether it is a member
    // (LinkHubLinkID); msgView shows the service's answer, its refusal as
    // message + " (" + code + ") ", or why it could not be asked.
    bool isLinkHubMember(const QString& CompNo, bool msgView);
    // The company's point balance; 0 on any failure.
    double GetRemainingPoint(const QString& CompNo);
    // The expiry of the company's certificate as yyyy-MM-dd; "가져오기실패" on any failure.
    QString GetCertificateExpireDate(const QString& CompNo);
    // Unit cost of one tax invoice for IssueType 10..13 (−1 on any failure);
    // 0 for 14 without asking; −1 for any other type.
    float GetIssueCode(int IssueType, const QString& CompNo);
    // Opens the preferences on the e-tax service page; Cancel clears isStartOK.
    void SetLinkHub();
};
