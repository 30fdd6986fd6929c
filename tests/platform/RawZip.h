#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <minizip/zip.h>

// Entries of an archive: name and bytes.
using TRawEntries = QList<QPair<QByteArray, QByteArray>>;

// An archive written straight through minizip, so that names our own writer
// refuses can be put into it.
inline bool RawArchive(const QString& path, const TRawEntries& entries)
{
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    for (const auto& e : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(z, e.first.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0) != ZIP_OK
            || zipWriteInFileInZip(z, e.second.constData(), unsigned(e.second.size())) != ZIP_OK
            || zipCloseFileInZip(z) != ZIP_OK)
            return false;
    }
    return zipClose(z, nullptr) == ZIP_OK;
}
