/*
 * Reads and writes zip archives through minizip, holding entry contents in memory. The reading
 * functions open the archive, let Walk check the entry count and every name, and only then unpack,
 * with a limit on the bytes that really come out. Writing applies the same name rule and builds a
 * side file that takes the target's place at the end. Failures return false or an empty list, with
 * a message in error when the caller gave one.
 */
#include "platform/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <memory>

namespace {
bool Fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

// Messages show the file's name without its folders.
QString Named(const QString& path) { return QFileInfo(path).fileName(); }

// Closes the archive on every return path of the reading functions, early refusals included.
struct TUnzipCloser {
    void operator()(void* z) const
    {
        if (z) unzClose(z);
    }
};
using TUnzip = std::unique_ptr<void, TUnzipCloser>;

TUnzip Open(const QString& path, QString* error)
{
    TUnzip z(unzOpen64(QFile::encodeName(path).constData()));
    if (!z) Fail(error, QStringLiteral("%1 is not a zip archive or cannot be read.").arg(Named(path)));
    return z;
}

// The current entry's name and uncompressed size.
bool CurrentInfo(unzFile z, QString* name, quint64* size)
{
    unz_file_info64 info{};
    char buf[1024];
    // minizip adds no terminator when the name fills the buffer, so the length below is bounded by
    // the buffer's size.
    if (unzGetCurrentFileInfo64(z, &info, buf, sizeof buf, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    *name = QString::fromUtf8(buf, int(qstrnlen(buf, sizeof buf)));
    *size = info.uncompressed_size;
    return true;
}

// Reads the current entry whole; the size in its header is not trusted: the
// reading stops once more than limit bytes came out.
bool ReadCurrent(unzFile z, QByteArray* bytes, qint64 limit, bool* tooLarge)
{
    *tooLarge = false;
    if (unzOpenCurrentFile(z) != UNZ_OK) return false;
    bytes->clear();
    char buf[65536];
    int n = 0;
    // A positive result is a number of bytes, 0 the end of the entry and a negative one an error,
    // which the last line turns into a failure.
    while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) {
        // Tested before appending, so bytes never grows past limit. With a limit of 100000, a
        // first full block of 65536 is kept and a second one is refused, as it would make 131072.
        // An entry of exactly limit bytes passes.
        if (bytes->size() + n > limit) {
            *tooLarge = true;
            unzCloseCurrentFile(z);
            return false;
        }
        bytes->append(buf, n);
    }
    // A damaged entry reports its checksum error on closing.
    const int closed = unzCloseCurrentFile(z);
    return n == 0 && closed == UNZ_OK;
}

// Walks every entry's name, refusing an archive with a name that leaves it.
bool Walk(unzFile z, const QString& path, QStringList* names, QString* error)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(z, &global) != UNZ_OK)
        return Fail(error, QStringLiteral("%1 is not a zip archive or cannot be read.").arg(Named(path)));
    // Refused before the walk, so a huge directory is not read name by name.
    if (global.number_entry > quint64(TZip::MaxEntries))
        return Fail(error, QStringLiteral("%1 holds too many entries.").arg(Named(path)));
    int rc = unzGoToFirstFile(z);
    while (rc == UNZ_OK) {
        QString name;
        quint64 size = 0;
        if (!CurrentInfo(z, &name, &size))
            return Fail(error, QStringLiteral("%1 is damaged.").arg(Named(path)));
        if (!TZip::SafeEntryName(name))
            return Fail(error, QStringLiteral("%1 holds an entry outside the archive (%2).").arg(Named(path), name));
        // Names keep the archive's order and any duplicates; ReadEntries relies on this to match
        // names to entries by position.
        names->append(name);
        rc = unzGoToNextFile(z);
    }
    // The end of the list is the one normal way out of the loop; any other code means the
    // directory could not be followed.
    if (rc != UNZ_END_OF_LIST_OF_FILE) return Fail(error, QStringLiteral("%1 is damaged.").arg(Named(path)));
    return true;
}
}

bool TZip::SafeEntryName(const QString& name)
{
    // Turns away "/etc/x", "a\b" and "C:x", whatever platform the program runs on.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" is allowed.
    for (const QString& p : parts)
        if (p == QLatin1String("..")) return false;
    return true;
}

QStringList TZip::EntryNames(const QString& path, QString* error)
{
    TUnzip z = Open(path, error);
    QStringList names;
    // A refused archive gives an empty list even if some names were already collected.
    if (!z || !Walk(z.get(), path, &names, error)) return {};
    return names;
}

bool TZip::ReadEntries(const QString& path, TEntries* entries, QString* error, qint64 maxBytes)
{
    entries->clear();
    TUnzip z = Open(path, error);
    QStringList names;
    if (!z || !Walk(z.get(), path, &names, error)) return false;
    // Collected here first, so the caller's list stays empty when a later entry fails.
    TEntries read;
    qint64 total = 0;
    int rc = unzGoToFirstFile(z.get());
    for (int i = 0; rc == UNZ_OK && i < names.size(); ++i, rc = unzGoToNextFile(z.get())) {
        QByteArray bytes;
        bool tooLarge = false;
        // Each entry gets what the earlier ones left of the budget: with maxBytes 100 and a first
        // entry of 60 bytes, the second may have 40.
        if (!ReadCurrent(z.get(), &bytes, maxBytes - total, &tooLarge))
            return Fail(error, tooLarge ? QStringLiteral("%1 is too large.").arg(Named(path))
                                        : QStringLiteral("%1 is damaged (%2).").arg(Named(path), names.at(i)));
        total += bytes.size();
        read.append({names.at(i), bytes});
    }
    *entries = read;
    return true;
}

bool TZip::ReadEntry(const QString& path, const QString& name, QByteArray* bytes, QString* error, qint64 maxBytes)
{
    bytes->clear();
    TUnzip z = Open(path, error);
    QStringList names;
    if (!z || !Walk(z.get(), path, &names, error)) return false;
    if (!names.contains(name)) return Fail(error, QStringLiteral("%1 has no %2.").arg(Named(path), name));
    // Makes the entry the current one for ReadCurrent; the 1 asks for a case-sensitive match.
    if (unzLocateFile(z.get(), name.toUtf8().constData(), 1) != UNZ_OK)
        return Fail(error, QStringLiteral("%1 has no %2.").arg(Named(path), name));
    bool tooLarge = false;
    if (!ReadCurrent(z.get(), bytes, maxBytes, &tooLarge)) {
        // ReadCurrent may have stored part of the entry before it failed.
        bytes->clear();
        return Fail(error, tooLarge ? QStringLiteral("%1 is too large.").arg(Named(path))
                                    : QStringLiteral("%1 is damaged (%2).").arg(Named(path), name));
    }
    return true;
}

bool TZip::WriteEntries(const QString& path, const TEntries& entries, QString* error)
{
    // Written beside the target and renamed when complete, so a failed write
    // never leaves half an archive under the real name.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    zipFile z = zipOpen64(QFile::encodeName(part).constData(), APPEND_STATUS_CREATE);
    if (!z) return Fail(error, QStringLiteral("%1 cannot be written.").arg(Named(path)));
    // Errors in the loop set this and break instead of returning, so that the archive is still
    // closed and the side file removed.
    bool ok = true;
    for (const auto& e : entries) {
        if (!SafeEntryName(e.first)) {
            ok = Fail(error, QStringLiteral("%1 is not a name inside an archive.").arg(e.first));
            break;
        }
        zip_fileinfo info{};
        const QByteArray name = e.first.toUtf8();
        // Bit 11: the entry's name is UTF-8.
        if (zipOpenNewFileInZip4_64(z, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11,
                                    e.second.size() > 0xffffffffLL ? 1 : 0)
                != ZIP_OK
            || zipWriteInFileInZip(z, e.second.constData(), unsigned(e.second.size())) != ZIP_OK
            || zipCloseFileInZip(z) != ZIP_OK) {
            ok = Fail(error, QStringLiteral("%1 could not be written (%2).").arg(Named(path), e.first));
            break;
        }
    }
    // zipClose stands first in the condition so that it runs after a failed entry too. It writes
    // the archive's directory, so its own failure counts, but it doesn't overwrite an earlier
    // message.
    if (zipClose(z, nullptr) != ZIP_OK && ok) ok = Fail(error, QStringLiteral("%1 could not be completed.").arg(Named(path)));
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename won't replace an existing file, so the target is removed first, once the new
    // archive is complete.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return Fail(error, QStringLiteral("%1 cannot be written.").arg(Named(path)));
    }
    return true;
}
