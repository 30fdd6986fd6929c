#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Zip archives (workbooks read by the import, prepared reports) read and
// written with minizip. Archives come from outside: an entry whose name would
// leave the archive's own names ("..", an absolute path, a backslash), more
// entries than any of our files hold, or more bytes than the caller allows
// are refused with a message, and nothing of such an archive is handed back.
namespace TZip {
using TEntries = QList<QPair<QString, QByteArray>>;

// The most entries an archive may hold.
constexpr int MaxEntries = 100000;

// Every entry's name in the archive's order.
QStringList EntryNames(const QString& path, QString* error);
// Every entry (name, uncompressed bytes); false when the archive is refused
// or the entries together exceed maxBytes.
bool ReadEntries(const QString& path, TEntries* entries, QString* error, qint64 maxBytes);
// One entry by its name (compared exactly); false when it is missing or
// larger than maxBytes.
bool ReadEntry(const QString& path, const QString& name, QByteArray* bytes, QString* error, qint64 maxBytes);
// Writes a new archive of the entries (deflated), replacing the file only
// when the whole archive was written.
bool WriteEntries(const QString& path, const TEntries& entries, QString* error);
// Whether an entry name stays inside the archive.
bool SafeEntryName(const QString& name);
}
