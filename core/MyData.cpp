/*
 * Looks after the program's data: backup and restore through Firebird's gbak, export of grids and
 * query rows, a text search in a grid, and questions to the electronic tax-invoice service. Backup
 * and local restore share one pattern: refuse while a transaction is open, disconnect, let RunGbak
 * write a side file, check it, then put it in the target's place. The service queries share
 * another: CreateETaxClient supplies the client, and Remember stores the reason of a failure,
 * which ETaxLastError gives out until a later query changes it. Settings come from FDINI, with
 * defaults when it does not exist, and paths and logins come from the global My.
 */
#include "core/MyData.h"
#include "core/Prompts.h"

#include "core/DMStart.h"
#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/MyRights.h"
#include "core/MySchema.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/ETaxClient.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QLocale>

#include <sys/stat.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

QString TMyData::DataMsg(TDataMsg m)
{
    struct TText
    {
        const char* key;
        const char* english;
    };
    // Indexed by the TDataMsg value, so the rows must stand in the order of that enum and a new
    // message needs its row at the same place.
    static const TText texts[dmCount] = {
        {"OptimizeCaption", "Tov-Rix Data optimization"},
        {"Optimizing", "Tov-Rix data is being optimized. Wait a moment"},
        {"OptimizeReady", "Ready..."},
        {"OptimizeFinishing", "Finishing data optimization..."},
        {"BackupFilter", "Tov-ERP Backup Files"},
        {"RestoreDone", "The backup was restored into %1. The working database was not changed; choose the restored "
                        "database in the preferences to work with it."},
        {"RestoreFail", "The backup could not be restored:"},
        {"DataBusy", "A save is still open. Try again when it has finished."},
        {"NoFolder", "The folder %1 does not exist."},
        {"NotDatabase", "The restored file does not open as a database; nothing was replaced:"},
        {"CannotReplace", "The file %1 could not be replaced."},
        {"QueryExportFailed", "The rows could not be exported:"},
        {"QueryExportTitle", "Export the rows"},
        {"OverwriteFile", "The file %1 exists. Replace it?"},
        {"ETaxUnreachable", "The electronic tax-invoice service cannot be reached (%1). Check the service address "
                            "in the preferences and the network connection."},
        {"ETaxNotConfigured", "The address of the electronic tax-invoice service is not set (setting "
                              "LINKHUB/ServiceURL)."},
        {"ETaxBadAnswer", "The electronic tax-invoice service gave an answer that cannot be read (%1)."},
        {"NoBackupFile", "The backup file %1 does not exist."},
        {"GbakMissing", "The database backup tool was not found at %1. Set its folder in the setting "
                        "Config/FBToolsDir."},
        {"OptimizeAsk", "The optimization deletes the rows left without their record (charges, serial links, "
                        "pictures) and the customers and items without a code. Take a backup first. Go on?"},
    };
    QStringList keys;
    for (const TText& t : texts) keys << QString::fromLatin1(t.key);
    QStringList translated = keys;
    // A QWidget can only be made under a QApplication. In a console program, or before My exists,
    // the translation is left out and the English text is used.
    if (My && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QWidget holder;
        holder.setObjectName(QStringLiteral("DataManage"));
        My->ApplyLocalLanguage(&holder, translated);
    }
    const QString t = translated.value(int(m));
    // A text that still equals its key was not translated, so the English one takes its place.
    return t != keys.value(int(m)) ? t : QString::fromUtf8(texts[m].english);
}

namespace {


TMyData::TETaxFactory& ETaxFactory()
{
    static TMyData::TETaxFactory f;
    return f;
}

// One text for the whole program. A later query replaces or clears it, so it must be read right
// after the call it belongs to.
QString& ETaxError()
{
    static QString e;
    return e;
}

QString Config()
{
    return QStringLiteral("Config");
}

QString ReadSetting(const QString& section, const QString& key, const QString& def)
{
    return FDINI ? FDINI->ReadIniData(section, key, def) : def;
}

// What gbak said, without the lines that only repeat that it stopped.
QString GbakMessage(const QString& output)
{
    QStringList lines;
    // Lines are trimmed and only blank ones drop out; the others keep their order.
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (!l.isEmpty()) lines << l;
    }
    QString text = lines.join(QLatin1Char('\n'));
    if (text.size() > 2000) text = text.left(2000) + QStringLiteral(" ...");
    return text;
}

// Backup and restore disconnect DBERP, which would break into a save in progress, so they ask here
// first. Without DM there is nothing to wait for.
bool Busy(QString* error)
{
    if (DM && DM->DBERP.InTransaction()) {
        if (error) *error = TMyData::DataMsg(TMyData::dmBusy);
        return true;
    }
    return false;
}

// Numbers as the user reads them: six decimals at most, no trailing zeros, no grouping.
QString PlainDecimal(QString text)
{
    // Zeros are cut only behind a decimal point: "12.500" becomes "12.5" and "3.000" becomes "3",
    // but "100" stays.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // A tiny negative number rounds to "-0.000000" and is cut to "-0"; the sign is dropped here.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString RoundedDecimalText(const QString& exact)
{
    // An exact decimal from the database ("12345.6700"): at most six decimals,
    // rounded half away from zero on the digits themselves.
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = re.match(exact.trimmed());
    // Text in another form, such as one with an exponent, is passed through unchanged.
    if (!m.hasMatch()) return exact;
    QString frac = m.captured(3);
    // Up to six decimals the text never becomes a double, so long amounts keep all their digits.
    if (frac.size() <= 6) return PlainDecimal(exact.trimmed());
    const double v = exact.toDouble();
    // The sign is set aside so that halves go away from zero on both sides. 0.12345678 becomes
    // 123456.78, then 123457, and ends as "0.123457".
    const double r = std::round(std::fabs(v) * 1e6) / 1e6;
    return PlainDecimal((v < 0 ? QStringLiteral("-") : QString()) + QString::number(r, 'f', 6));
}
}

// ================================================================ names and folders

QString TMyData::ManualBackupPrefix()
{
    return QStringLiteral("Tov_ERP");
}

QString TMyData::AutoBackupPrefix()
{
    return QStringLiteral("Tov_Rix");
}

// The day forms the file suffix, as in "Tov_Rix.240507", and RestoreTargetName builds its name
// from that suffix. There is one name per prefix and day.
QString TMyData::BackupFileName(const QString& prefix, const QDate& day)
{
    return prefix + QLatin1Char('.') + day.toString(QStringLiteral("yyMMdd"));
}

QString TMyData::BackupFolder()
{
    const QString programFolder = My ? My->currentDir : TMy::ProgramFolder();
    return ReadSetting(Config(), QStringLiteral("BackupDir"), QDir(programFolder).filePath(QStringLiteral("Backup")));
}

QString TMyData::RestoreTargetName(const QString& backupFile)
{
    // "Tov_Rix.240507" has the suffix "240507", which gives "TOVERP.240507", then "TOVERP_240507"
    // and last "TOVERP_240507.FDB". A file without a suffix gets the fixed name.
    const QString suffix = QFileInfo(backupFile).suffix();
    if (suffix.isEmpty()) return QStringLiteral("TOVERP_RESTORE.FDB");
    QString name = QStringLiteral("TOVERP.") + suffix;
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name + QStringLiteral(".FDB");
}

QString TMyData::ToolsFolder()
{
    // The setting wins; the gbak found on the search path only supplies the default, and /usr/bin
    // stands in when none is found.
    QString def = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    def = def.isEmpty() ? QStringLiteral("/usr/bin") : QFileInfo(def).absolutePath();
    return ReadSetting(Config(), QStringLiteral("FBToolsDir"), def);
}

QString TMyData::GbakPath()
{
    return QDir(ToolsFolder()).filePath(QStringLiteral("gbak"));
}

QString TMyData::MainDatabaseTarget()
{
    const QString file = TMySchema::MainDatabaseFile(My ? My->DBPath : QString());
    const QString host = My ? My->HostName.trimmed() : QString();
    // A local path is made absolute because RunGbak may start gbak in another working folder. With
    // a host the path belongs to the server and must not be resolved on this machine.
    return host.isEmpty() ? QFileInfo(file).absoluteFilePath() : host + QLatin1Char(':') + file;
}

bool TMyData::HasBackupRight()
{
    return TMyRights::HasRight(TAuthCell::Backup, TAuthBit::Read);
}

// ================================================================ gbak

bool TMyData::RunGbak(const QStringList& arguments, const QString& user, const QString& password, QString* output)
{
    // Runs gbak to its end and blocks the caller meanwhile, as both waits have no time limit.
    // output gets gbak's text on success as well, so the return value alone tells how it went.
    const QString program = GbakPath();
    if (!QFileInfo(program).isExecutable()) {
        if (output) *output = DataMsg(dmGbakMissing).arg(program);
        return false;
    }
    QProcess process;
    // The login reaches gbak through its environment: a command line is
    // visible to every user of the machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    process.setProcessEnvironment(env);
    // Normal and error output come through one channel, so readAll below collects both in the
    // order they were written.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // What gbak writes (a backup holds the users' password digests, a restore
    // is a database) is its owner's only from the first byte.
    process.setChildProcessModifier([]() { ::umask(077); });
    // Set only when the folder exists, since a missing working folder would keep the process from
    // starting.
    if (My && QFileInfo(My->currentDir).isDir()) process.setWorkingDirectory(My->currentDir);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        if (output) *output = process.errorString();
        return false;
    }
    // gbak then meets the end of its input instead of waiting for an answer nobody can type.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const QString text = GbakMessage(QString::fromLocal8Bit(process.readAll()));
    // Both tests are needed: the exit code means nothing after a crash.
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output) {
        *output = text;
        // A failure without any output still gets a text, so the caller has something to show.
        if (!ok && text.isEmpty())
            *output = process.exitStatus() == QProcess::NormalExit
                          ? QStringLiteral("gbak ended with exit code %1.").arg(process.exitCode())
                          : process.errorString();
    }
    return ok;
}

// ================================================================ backup and restore

bool TMyData::DataBackup(const QString& bkDir, QString* error)
{
    // bkDir is the path of the backup file itself, and its folder must exist already. The
    // connection is closed on the way, and nothing in this method opens it again.
    if (Busy(error)) return false;
    const QFileInfo target(bkDir);
    const QString finalPath = target.absoluteFilePath();
    if (!target.absoluteDir().exists())
        return TDatabase::Fail(error, DataMsg(dmNoFolder).arg(QDir::toNativeSeparators(target.absolutePath())));
    // The new backup is made beside the old one and takes its place only once
    // gbak has written it whole.
    const QString partPath = finalPath + QStringLiteral(".part");
    // A .part file left by an earlier run could pass for the new backup in the check below.
    QFile::remove(partPath);
    // The embedded engine holds the database file while it is open.
    if (DM) DM->DBERP.Disconnect();
    QString output;
    const TDbSecrets& s = My->secrets;
    const bool ran = RunGbak({QStringLiteral("-b"), MainDatabaseTarget(), partPath}, s.adminUser, s.adminPassword,
                             &output);
    const QFileInfo written(partPath);
    // A good exit code is not enough: the file must also exist and hold something before it may
    // replace the old backup.
    if (!ran || !written.isFile() || written.size() == 0) {
        QFile::remove(partPath);
        return TDatabase::Fail(error, output.isEmpty() ? DataMsg(dmNoBackupFile).arg(partPath) : output);
    }
    // QFile::rename does not overwrite, so the old file has to go first. If it cannot be removed,
    // it stays and the new one is dropped.
    if (QFileInfo::exists(finalPath) && !QFile::remove(finalPath)) {
        QFile::remove(partPath);
        return TDatabase::Fail(error, DataMsg(dmCannotReplace).arg(QDir::toNativeSeparators(finalPath)));
    }
    if (!QFile::rename(partPath, finalPath)) {
        QFile::remove(partPath);
        return TDatabase::Fail(error, DataMsg(dmCannotReplace).arg(QDir::toNativeSeparators(finalPath)));
    }
    QFile::setPermissions(finalPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// True also when no backup was due, because the right is missing or the setting is off; backupFile
// is then left untouched. Only a failed backup gives false, after a warning.
bool TMyData::AutoBackupAtClose(QString* backupFile)
{
    if (!HasBackupRight()) return true;
    // Without FDINI, or without the setting, the backup is made.
    if (FDINI && !FDINI->ReadIniBool(Config(), QStringLiteral("AutoBackup"), true)) return true;
    const QString folder = BackupFolder();
    // The access rights are set only on a folder created here; an existing one keeps its own.
    if (!QFileInfo::exists(folder)) {
        // The program's own backup folder is its owner's only, like the database.
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A second run on the same day gets the same name, so it replaces the earlier backup.
    const QString file = QDir(folder).filePath(BackupFileName(AutoBackupPrefix(), TMyCode::Now().date()));
    // Filled in before the backup runs, so the name is known after a failure too.
    if (backupFile) *backupFile = file;
    QString error;
    if (DataBackup(file, &error)) return true;
    TMessages::Show(My->msgs[TSharedMsg::BackupFail] + QStringLiteral("\n\n") + error, TMsgKind::Warning);
    return false;
}

bool TMyData::DataRestore(const QString& backupFile, QString* restoredFile, QString* error)
{
    if (!QFileInfo(backupFile).isFile())
        return TDatabase::Fail(error, DataMsg(dmNoBackupFile).arg(QDir::toNativeSeparators(backupFile)));
    if (Busy(error)) return false;
    // Made absolute for gbak, whose working folder may differ from the program's.
    const QString source = QFileInfo(backupFile).absoluteFilePath();
    const QString name = RestoreTargetName(source);
    const QString host = My->HostName.trimmed();
    const TDbSecrets& s = My->secrets;
    if (DM) DM->DBERP.Disconnect();
    QString output;

    if (!host.isEmpty()) {
        // On a server gbak creates the file there; it refuses a name that exists.
        const QString path = QDir(My->DBPath).filePath(name);
        if (!RunGbak({QStringLiteral("-c"), source, host + QLatin1Char(':') + path}, s.adminUser, s.adminPassword,
                     &output))
            return TDatabase::Fail(error, output);
        // The check uses a connection with its own name and the program's normal login, so it
        // shows that the program itself can open the result.
        TDatabase probe(QStringLiteral("TovRestoreCheck"));
        probe.SetParams(host, path, s.mainUser, s.mainPassword);
        QString why;
        if (!probe.Connect(&why)) return TDatabase::Fail(error, DataMsg(dmNotDatabase) + QLatin1Char('\n') + why);
        probe.Disconnect();
        if (restoredFile) *restoredFile = host + QLatin1Char(':') + path;
        return true;
    }

    const QString finalPath = QFileInfo(QDir(My->DBPath).filePath(name)).absoluteFilePath();
    if (!QFileInfo(finalPath).absoluteDir().exists())
        return TDatabase::Fail(error, DataMsg(dmNoFolder).arg(QDir::toNativeSeparators(My->DBPath)));
    // Locally the restore goes into a side file, so an earlier restored file of the same name
    // stays in place until the new one has passed the check.
    const QString newPath = finalPath + QStringLiteral(".new");
    QFile::remove(newPath);
    // Restored by the program's own user, the database's owner as the working
    // one is, so that its schema can still be upgraded.
    if (!RunGbak({QStringLiteral("-c"), source, newPath}, s.mainUser, s.mainPassword, &output)) {
        QFile::remove(newPath);
        return TDatabase::Fail(error, output);
    }
    {
        TDatabase probe(QStringLiteral("TovRestoreCheck"));
        probe.SetParams(QString(), newPath, s.mainUser, s.mainPassword);
        QString why;
        bool ok = probe.Connect(&why);
        // Connecting alone proves little, so a system table is read as well. A COUNT always yields
        // a number, so null can only mean that the query failed.
        if (ok) ok = !probe.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"), {}, &why).isNull();
        // The file must be released before it is removed or renamed below.
        probe.Disconnect();
        if (!ok) {
            QFile::remove(newPath);
            return TDatabase::Fail(error, DataMsg(dmNotDatabase) + QLatin1Char('\n') + why);
        }
    }
    if (QFileInfo::exists(finalPath) && !QFile::remove(finalPath)) {
        QFile::remove(newPath);
        return TDatabase::Fail(error, DataMsg(dmCannotReplace).arg(QDir::toNativeSeparators(finalPath)));
    }
    if (!QFile::rename(newPath, finalPath)) {
        QFile::remove(newPath);
        return TDatabase::Fail(error, DataMsg(dmCannotReplace).arg(QDir::toNativeSeparators(finalPath)));
    }
    if (restoredFile) *restoredFile = finalPath;
    return true;
}

// ================================================================ folders and files

bool TMyData::MySelectDirectory(const QString& pTitle, QString& DefaultDir, QWidget* parent)
{
    // DefaultDir is both the starting folder and the result; it changes only when an existing
    // folder was chosen.
    QString answer;
    if (!TPrompts::ChooseFile(TPrompts::TFileChoice::Folder, pTitle, DefaultDir, QString(), answer, parent) || answer.isEmpty())
        return false;
    if (!QFileInfo(answer).isDir()) return false;
    DefaultDir = answer;
    return true;
}

// ================================================================ print and export

void TMyData::ReportPrint(TStringGrid* srcGrid, const QString& srcHeader, const QString& srcFooter,
                          const QString& srcTitle, bool UserMode)
{
    // Without a grid, or while no print service is registered, nothing happens.
    if (srcGrid && TServices::GridPrint) TServices::GridPrint(srcGrid, srcHeader, srcFooter, srcTitle, UserMode, false);
}

bool TMyData::ReportSendToExcel(TStringGrid* sGrid, int s_Row, int e_Row, int s_Col, int e_Col, bool OnlyString,
                                const QString& FileName, bool isSaveAs)
{
    return TMyGrid::GridToExcel(sGrid, s_Row, e_Row, s_Col, e_Col, OnlyString, FileName, isSaveAs);
}

QString TMyData::QueryExportFileName()
{
    return QStringLiteral("BOM") + TMyCode::Now().date().toString(QStringLiteral("yyMMdd"));
}

QString TMyData::ExportText(const QVariant& value)
{
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // Infinity and not-a-number cannot be rounded and keep Qt's own text for them.
        if (!std::isfinite(v)) return QString::number(v);
        // The same rounding as in RoundedDecimalText: 2.5000004 becomes 2500000.4, then 2500000,
        // and is written as "2.5".
        const double r = std::round(std::fabs(v) * 1e6) / 1e6;
        return PlainDecimal((v < 0 ? QStringLiteral("-") : QString()) + QString::number(r, 'f', 6));
    }
    // Dates follow the user's locale, while times keep a fixed 24-hour form without milliseconds.
    case QMetaType::QDate: return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return QLocale().toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ')
               + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return TDatabase::Text(value);
    }
}

TGridExportRows TMyData::QueryExportRows(QSqlQuery& Qry, bool withLabels)
{
    TGridExportRows rows;
    // Names and types are taken from the record before the first row is read, so a query without
    // rows still gives its labels.
    const QSqlRecord rec = Qry.record();
    if (withLabels) {
        QStringList labels;
        for (int i = 0; i < rec.count(); ++i)
            labels << (My ? My->GetDispFieldLabel(QStringLiteral("PARTLIST"), rec.fieldName(i)) : rec.fieldName(i));
        rows << labels;
    }
    // Exact decimals come as text; they are numbers all the same.
    std::vector<bool> numeric(size_t(rec.count()), false);
    for (int i = 0; i < rec.count(); ++i) {
        // A column declared as a number may deliver its values as text. The flag sends those to
        // RoundedDecimalText, while a real text column that happens to hold digits stays as it is.
        const int t = rec.field(i).metaType().id();
        numeric[size_t(i)] = t == QMetaType::Double || t == QMetaType::Float;
    }
    // Reads on from where the query stands, so a caller that has already fetched rows loses them
    // from the export.
    while (Qry.next()) {
        QStringList row;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = Qry.value(i);
            row << (numeric[size_t(i)] && v.typeId() == QMetaType::QString ? RoundedDecimalText(v.toString())
                                                                           : ExportText(v));
        }
        rows << row;
        // Lets the windows repaint during a long read. User input is held back, so nobody can
        // start another action in the middle of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return rows;
}

bool TMyData::FBQueryToExcel(QSqlQuery& Qry, const QString& FileName, bool isSaveAs, QString* error)
{
    TStringGrid::TWaitCursor wait;
    // Any value but 0 selects CSV; without DM a workbook is written.
    const bool csv = DM && DM->ExcelOrCSV != 0;
    // One way out for failures: it shows the reason, closes the query and returns false with the
    // text in *error. A user who cancels takes another way, with false but no message and no error
    // text.
    auto fail = [&](const QString& why) {
        TMessages::Show(DataMsg(dmExportFailed) + QLatin1Char('\n') + why, TMsgKind::Warning);
        Qry.finish();
        return TDatabase::Fail(error, why);
    };
    // A query already running is not executed again; its remaining rows are exported.
    if (!Qry.isActive() && !Qry.exec()) return fail(Qry.lastError().text());

    TCsvGridWriter csvWriter;
    TXlsxGridWriter xlsxWriter(false);
    TGridExportWriter& writer = csv ? static_cast<TGridExportWriter&>(csvWriter) : xlsxWriter;
    QString path = FileName;
    if (path.isEmpty()) {
        const QString filter = csv ? QStringLiteral("ExecFiles(CSV) (*.csv *.CSV)") : QStringLiteral("Excel (*.xlsx)");
        const QString proposed = QDir::current().filePath(QueryExportFileName() + QLatin1Char('.') + writer.Extension());
        if (!TPrompts::ChooseFile(TPrompts::TFileChoice::SaveFile, DataMsg(dmExportTitle), proposed, filter, path)) {
            Qry.finish();
            return false;
        }
        // Only a name chosen in the dialog gets the missing extension; a name passed by the caller
        // is used as given. This comes before the test for an existing file, which needs the final
        // name.
        if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + writer.Extension();
    }
    // Without isSaveAs an existing file is replaced without a question.
    if (isSaveAs && QFileInfo::exists(path)
        && !TMessages::AskYesNo(DataMsg(dmOverwrite).arg(QDir::toNativeSeparators(path)))) {
        Qry.finish();
        return false;
    }

    // Only the workbook gets the row of labels; a CSV file starts with the data.
    const TGridExportRows rows = QueryExportRows(Qry, !csv);
    // The rows are in memory now, so the query can end before the file is written.
    Qry.finish();
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failure
    // leaves an existing file as it was.
    QSaveFile file(path);
    QString why;
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    if (!writer.Write(rows, file, &why)) {
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit()) return fail(file.errorString());
    // A workbook the user named here opens for them, as the spreadsheet used to.
    if (!csv && FileName.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

bool TMyData::SearchToGrid(TStringGrid* objGrid, const QString& SearchStr, bool noMsg)
{
    if (!objGrid || SearchStr.isEmpty()) return false;
    // Both sides are put in upper case, so the search ignores letter case and finds the text
    // anywhere in a cell.
    const QString wanted = SearchStr.toUpper();
    // Goes down one column after the other, from the first cell each time and not from the current
    // one. Row 0 is left out.
    for (int col = 0; col < objGrid->ColCount(); ++col) {
        for (int row = 1; row < objGrid->RowCount(); ++row) {
            if (!objGrid->Cells(col, row).toUpper().contains(wanted)) continue;
            // The cell is selected before the question, so the user can see the match being asked
            // about.
            objGrid->SetCurrent(col, row);
            if (noMsg) {
                objGrid->setFocus();
                return true;
            }
            // Yes stops on this cell, No looks further, Escape ends the search where it is.
            const int answer = TMessages::AskYesNoCancel(
                My->msgs[TSharedMsg::rightFind] + QStringLiteral("\r\r") + My->msgs[TSharedMsg::FindYesNo], objGrid);
            if (answer == QMessageBox::No) continue;
            objGrid->setFocus();
            // Leaving with Escape returns false although the matching cell stays selected.
            return answer == QMessageBox::Yes;
        }
    }
    if (!noMsg) TMessages::Show(My->msgs[TSharedMsg::FinishSearch], TMsgKind::Information, objGrid);
    return false;
}

// ================================================================ e-tax service

QString TMyData::LinkHubLinkID()
{
    return QStringLiteral("TOVERP");
}

std::unique_ptr<TETaxClient> TMyData::CreateETaxClient()
{
    // A factory that was set replaces the HTTP client completely, and the settings are then not
    // read.
    if (ETaxFactory()) return ETaxFactory()();
    const QString section = QStringLiteral("LINKHUB");
    const QString url = ReadSetting(section, QStringLiteral("ServiceURL"), QString()).trimmed();
    const int seconds = FDINI ? FDINI->ReadIniInteger(section, QStringLiteral("TimeoutSec"), 10) : 10;
    // The time limit is held between 1 and 300 seconds and passed on in milliseconds: a setting of
    // 0 gives 1000, one of 900 gives 300000.
    return std::make_unique<TETaxHttpClient>(QUrl(url), LinkHubLinkID(), qBound(1, seconds, 300) * 1000);
}

void TMyData::SetETaxFactory(TETaxFactory factory)
{
    ETaxFactory() = std::move(factory);
}

QString TMyData::ETaxProblemText(const TETaxAnswer& answer)
{
    switch (answer.kind) {
    case TETaxAnswer::TKind::Answered:
    // An error reported by the service has a message of its own, which Remember uses, so no text
    // is made for it here.
    case TETaxAnswer::TKind::ServiceError: return QString();
    case TETaxAnswer::TKind::Unreachable: return DataMsg(dmETaxUnreachable).arg(answer.message);
    case TETaxAnswer::TKind::NotConfigured: return DataMsg(dmETaxNotConfigured);
    case TETaxAnswer::TKind::BadAnswer: return DataMsg(dmETaxBadAnswer).arg(answer.message);
    }
    return QString();
}

QString TMyData::ETaxLastError()
{
    return ETaxError();
}

namespace {
// Keeps why an answer was no success for ETaxLastError; true on success.
bool Remember(const TETaxAnswer& a)
{
    if (a.Ok()) {
        ETaxError().clear();
        return true;
    }
    // A service error keeps the service's message with its code in brackets; the other kinds get
    // the program's own wording.
    ETaxError() = a.kind == TETaxAnswer::TKind::ServiceError
                      ? a.message + QStringLiteral(" (") + QString::number(a.code) + QStringLiteral(") ")
                      : TMyData::ETaxProblemText(a);
    return false;
}
}

bool TMyData::isLinkHubMember(const QString& CompNo, bool msgView)
{
    const QString number = TMyGrid::DigitsOnly(CompNo);
    // "123-45-67890" is reduced to ten digits and passes. Another length is refused without asking
    // the service and without a message, and ETaxLastError keeps its earlier text.
    if (number.size() != 10) return false;
    const TETaxAnswer a = CreateETaxClient()->CheckIsMember(number, LinkHubLinkID());
    if (Remember(a)) {
        if (msgView && !a.message.isEmpty()) TMessages::Show(a.message);
        // The query can succeed and still answer "no member" with another code. ETaxLastError is
        // then empty, which tells this case from a failure.
        return a.code == 1;
    }
    if (msgView) TMessages::Show(ETaxError(), TMsgKind::Warning);
    return false;
}

double TMyData::GetRemainingPoint(const QString& CompNo)
{
    const TETaxAnswer a = CreateETaxClient()->GetBalance(TMyGrid::DigitsOnly(CompNo));
    // 0 can mean an empty balance or a failed query; ETaxLastError tells which.
    if (!Remember(a)) return 0;
    return a.body.value(QStringLiteral("remainPoint")).toDouble(0);
}

QString TMyData::GetCertificateExpireDate(const QString& CompNo)
{
    // This text is returned in place of a date, so a caller must not parse the result without
    // checking it.
    static const QString failed = QStringLiteral("가져오기실패");
    const TETaxAnswer a = CreateETaxClient()->GetCertificateExpireDate(TMyGrid::DigitsOnly(CompNo));
    if (!Remember(a)) return failed;
    const QString text = a.body.value(QStringLiteral("certificateExpiration")).toString();
    // Only the day part is used: "20250131235959" gives "2025-01-31".
    const QDate day = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    if (!day.isValid()) {
        // Remember cleared the error because the query itself succeeded, so the unreadable date
        // has to be recorded here.
        ETaxError() = DataMsg(dmETaxBadAnswer).arg(text);
        return failed;
    }
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

float TMyData::GetIssueCode(int IssueType, const QString& CompNo)
{
    // Type 14 costs nothing and types outside 10 to 13 give -1, in both cases without asking the
    // service. Failure is -1 because 0 is a valid cost.
    if (IssueType == 14) return 0;
    if (IssueType < 10 || IssueType > 13) return -1;
    const TETaxAnswer a = CreateETaxClient()->GetUnitCost(TMyGrid::DigitsOnly(CompNo));
    if (!Remember(a)) return -1;
    const QJsonValue v = a.body.value(QStringLiteral("unitCost"));
    // The cost may come as a JSON number or as a text such as "100". A missing field is neither,
    // so ok stays false and the answer counts as unreadable.
    bool ok = v.isDouble();
    double cost = v.toDouble();
    if (!ok && v.isString()) cost = v.toString().toDouble(&ok);
    if (!ok) {
        ETaxError() = DataMsg(dmETaxBadAnswer).arg(QStringLiteral("unitCost"));
        return -1;
    }
    return float(cost);
}

void TMyData::SetLinkHub()
{
    if (!TServices::ShowPreference) return;
    // Only Cancel changes isStartOK. Any other result leaves it as it was, so this method never
    // sets it back to true.
    if (TServices::ShowPreference(TServices::TPreferenceCall::LinkHub, QString(), nullptr) == mrCancel) isStartOK = false;
}
