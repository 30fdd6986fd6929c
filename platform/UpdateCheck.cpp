/*
 * Finds, reads and downloads a program update over http or https. The server address becomes a
 * control file address, ReadControl fetches that file and passes it to ParseControl, and the
 * resulting TUpdateInfo drives Download, which stores the file only after its SHA-256 matches.
 * Both network calls wait in a local event loop, so they return a finished result while other
 * events of the thread still run, and a caller must be ready for re-entry. Failures come back as a
 * TFail with an optional detail text, and the requests share one timeout setting.
 */
#include "platform/UpdateCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {
int g_timeoutMs = 20000;
// A control file is a few lines; anything larger is not one.
constexpr qint64 kMaxControlSize = 64 * 1024;

bool IsWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkRequest Request(const QUrl& url)
{
    QNetworkRequest r(url);
    // Redirects only to addresses as safe as the one asked.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Counts time without any bytes moving, not the whole transfer, so a slow download that keeps
    // going is not cut off.
    r.setTransferTimeout(g_timeoutMs);
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tov_Rix update"));
    return r;
}

// The reason a finished reply failed, empty when it succeeded.
QString ReplyFailure(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) return reply->errorString();
    // The attribute is missing when no HTTP answer was recorded, and toInt then gives 0, which is
    // not taken as a failure here. Other success codes such as 204 or 206 are refused, as they
    // don't stand for a whole file.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200)
        return QStringLiteral("HTTP %1 %2")
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    return QString();
}

// Lets a failing path set the detail and return in one statement; detail may be null.
TUpdateCheck::TFail Fail(TUpdateCheck::TFail fail, QString* detail, const QString& text)
{
    if (detail) *detail = text;
    return fail;
}
}

int TUpdateCheck::TimeoutMs()
{
    return g_timeoutMs;
}

void TUpdateCheck::SetTimeoutMs(int ms)
{
    // Zero or a negative value brings back the default of 20 seconds.
    g_timeoutMs = ms > 0 ? ms : 20000;
}

QUrl TUpdateCheck::ControlFileUrl(const QString& server)
{
    QString address = server.trimmed();
    if (address.isEmpty()) return QUrl();
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    const QUrl url(address + QStringLiteral("/update/tov_rix.INF"), QUrl::StrictMode);
    return IsWebUrl(url) ? url : QUrl();
}

bool TUpdateCheck::IsVersion(const QString& v)
{
    // At most nine digits a part, so toLongLong in CompareVersions can't overflow. "1.0.12"
    // passes; "1.", "v1" and an empty text don't.
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    return re.match(v.trimmed()).hasMatch();
}

int TUpdateCheck::CompareVersions(const QString& a, const QString& b)
{
    const bool va = IsVersion(a), vb = IsVersion(b);
    // A valid version against an invalid one gives 1, the reverse -1, and two invalid ones count
    // as equal.
    if (!va || !vb) return int(va) - int(vb);
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // Parts compare as numbers, so "1.10" is newer than "1.9", and "1.2" equals "1.2.0"
        // because the missing part reads as 0.
        const qint64 x = i < pa.size() ? pa.at(i).toLongLong() : 0;
        const qint64 y = i < pb.size() ? pb.at(i).toLongLong() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

TUpdateCheck::TFail TUpdateCheck::ParseControl(const QByteArray& text, const QUrl& base, TUpdateInfo& info,
                                               QString* detail)
{
    // Clears what an earlier call left. After a failure info may hold some of the fields, so use
    // it only when the result is None.
    info = TUpdateInfo();
    QString file;
    for (const QString& raw : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips a line without "=" (-1) and one with nothing before it (0).
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Unknown keys are ignored, and a key given twice keeps its last value.
        if (key == QLatin1String("version")) info.version = value;
        else if (key == QLatin1String("file")) file = value;
        else if (key == QLatin1String("sha256")) info.sha256 = value.toLower();
    }
    if (!IsVersion(info.version)) return Fail(TFail::BadControl, detail, QStringLiteral("Version"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!hex.match(info.sha256).hasMatch()) return Fail(TFail::BadControl, detail, QStringLiteral("SHA256"));
    if (file.isEmpty()) return Fail(TFail::BadControl, detail, QStringLiteral("File"));
    info.file = base.resolved(QUrl(file));
    if (!IsWebUrl(info.file)) return Fail(TFail::BadControl, detail, QStringLiteral("File"));
    // Only the last part of the address names the file here: no folders.
    info.fileName = QFileInfo(info.file.path()).fileName();
    if (info.fileName.isEmpty() || info.fileName == QLatin1String(".") || info.fileName == QLatin1String("..")
        || info.fileName.startsWith(QLatin1Char('.')))
        return Fail(TFail::BadControl, detail, QStringLiteral("File"));
    return TFail::None;
}

TUpdateCheck::TFail TUpdateCheck::ReadControl(const QUrl& url, TUpdateInfo& info, QString* detail)
{
    info = TUpdateInfo();
    if (url.isEmpty()) return Fail(TFail::NoAddress, detail, QString());
    if (!IsWebUrl(url)) return Fail(TFail::Unreachable, detail, url.toString());
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(Request(url));
    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // Tested on the bytes that arrived, so the limit holds whatever length the server
        // announces.
        if (body.size() > kMaxControlSize) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished won't signal again, and waiting for it would never end.
    if (!reply->isFinished()) loop.exec();
    if (!tooLarge) body += reply->readAll();
    // The abort above leaves a cancellation error on the reply; the size is the real reason, so
    // that error is not asked for.
    const QString failure = tooLarge ? QString() : ReplyFailure(reply);
    // The address after any redirects, so a relative File is looked for beside the control file
    // actually served.
    const QUrl finalUrl = reply->url();
    reply->deleteLater();
    if (tooLarge) return Fail(TFail::BadControl, detail, QStringLiteral("size"));
    if (!failure.isEmpty()) return Fail(TFail::Unreachable, detail, failure);
    return ParseControl(body, finalUrl, info, detail);
}

TUpdateCheck::TFail TUpdateCheck::Download(const TUpdateInfo& info, const QString& folder, QString& path,
                                           QString* detail, const TProgress& progress)
{
    path.clear();
    if (!IsWebUrl(info.file) || info.fileName.isEmpty())
        return Fail(TFail::BadControl, detail, QStringLiteral("File"));
    if (!QDir().mkpath(folder)) return Fail(TFail::CannotWrite, detail, QDir::toNativeSeparators(folder));
    const QString target = QDir(folder).absoluteFilePath(info.fileName);
    const QString partPath = target + QStringLiteral(".part");
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(TFail::CannotWrite, detail, QDir::toNativeSeparators(partPath));

    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(Request(info.file));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool writeFailed = false, stopped = false;
    QEventLoop loop;
    // Hashes and stores the same bytes, so the checksum covers what was handed to the file. A
    // failed write aborts the reply, which finishes it and ends the wait.
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || writeFailed) return;
        hash.addData(chunk);
        if (part.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // Once stopped, progress is not called again, even if the abort brings further signals.
        if (progress && !stopped && !progress(received, total)) {
            stopped = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    // Picks up bytes still buffered when the reply finished; without them the checksum could fail
    // on a good file.
    if (!writeFailed && !stopped) take();
    const QString failure = ReplyFailure(reply);
    reply->deleteLater();
    // Closed before the file is renamed or removed by its path, which Windows refuses while it is
    // open.
    part.close();

    auto dropPart = [&](TFail fail, const QString& text) {
        QFile::remove(partPath);
        return Fail(fail, detail, text);
    };
    // Our own aborts are tested before the reply's error, which would otherwise report them as
    // cancelled requests. A stop by the caller returns Unreachable with an empty detail.
    if (writeFailed) return dropPart(TFail::CannotWrite, QDir::toNativeSeparators(partPath));
    if (stopped) return dropPart(TFail::Unreachable, QString());
    if (!failure.isEmpty()) return dropPart(TFail::Unreachable, failure);
    if (QString::fromLatin1(hash.result().toHex()) != info.sha256)
        return dropPart(TFail::BadChecksum, QDir::toNativeSeparators(target));
    // QFile::rename does not replace an existing file, so the old one has to go first. It is left
    // alone until the new download has passed its checksum.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return dropPart(TFail::CannotWrite, QDir::toNativeSeparators(target));
    if (!QFile::rename(partPath, target)) return dropPart(TFail::CannotWrite, QDir::toNativeSeparators(target));
    path = target;
    return TFail::None;
}
