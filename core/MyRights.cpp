#include "core/MyRights.h"

#include <QCryptographicHash>

QString TMyRights::MD5String(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
    return QString::fromLatin1(hex.left(29));
}
