/*
 * Decides whether a stored link may be opened and passes it to the desktop. The check and the
 * opening both trim the text, try it as a web address first and then as a local target, so the two
 * agree on what passes. A refused link never reaches the desktop.
 */
#include "core/MyPicture.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
// The local file or folder a link names; empty when it names none.
QString LocalTarget(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    QString path = url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0 ? url.toLocalFile() : link;
    // The link must name its place in full: a "file" address is turned into a path first, while a
    // relative path such as docs/a.png is refused because it would depend on the working folder.
    if (path.isEmpty() || QFileInfo(path).isRelative()) return QString();
    const QFileInfo info(path);
    if (!info.exists()) return QString();
    // Opening a program or a desktop launcher would run it.
    if (info.isFile() && (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0))
        return QString();
    return info.absoluteFilePath();
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
}

bool TMyPicture::IsOpenableLink(const QString& link)
{
    const QString target = link.trimmed();
    if (target.isEmpty()) return false;
    return IsWebAddress(QUrl(target, QUrl::StrictMode)) || !LocalTarget(target).isEmpty();
}

bool TMyPicture::OpenPictureLink(const QString& link)
{
    const QString target = link.trimmed();
    // StrictMode leaves a malformed address invalid instead of repairing it.
    const QUrl url(target, QUrl::StrictMode);
    if (IsWebAddress(url)) return QDesktopServices::openUrl(url);
    const QString local = LocalTarget(target);
    if (local.isEmpty()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(local));
}

QString TMyPicture::PictureFileFilter()
{
    return QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff);;All files (*)");
}
