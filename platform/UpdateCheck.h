#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// The program's own update check. The update server holds a control file
// (tov_rix.INF under /update/) of "key=value" lines:
//     Version=1.0.1.0
//     File=Tov_Rix-1.0.1.0.run        (a name beside the control file, or an http(s) address)
//     SHA256=<64 hexadecimal digits of the file's SHA-256>
// A newer version is downloaded beside nothing else, and kept only when its
// SHA-256 matches the control file. Running it is the caller's decision.
struct TUpdateInfo
{
    QString version;   // as the control file gives it
    QUrl file;         // where the update is downloaded from
    QString fileName;  // the local file name (no folders)
    QString sha256;    // lower-case hexadecimal
};

class TUpdateCheck
{
public:
    enum class TFail {
        None,
        NoAddress,      // no update server address is set
        Unreachable,    // no answer, or an HTTP error: detail says why
        BadControl,     // the control file is not one we can read: detail says what is wrong
        BadChecksum,    // the download does not match the control file's SHA-256
        CannotWrite     // the download could not be stored: detail names the file
    };

    // The control file's address on a server ("http://host:port" or with a
    // folder of its own); empty when the address is empty or not http(s).
    static QUrl ControlFileUrl(const QString& server);

    // Negative, 0 or positive as version a is older, the same or newer than
    // b; parts are numbers separated by points, missing parts count as 0.
    // A version that is not such a list is older than every other.
    static int CompareVersions(const QString& a, const QString& b);
    static bool IsVersion(const QString& v);

    // Reads a control file's text; base is its own address (a file name is
    // taken beside it).
    static TFail ParseControl(const QByteArray& text, const QUrl& base, TUpdateInfo& info, QString* detail = nullptr);

    // Fetches and reads the control file.
    static TFail ReadControl(const QUrl& url, TUpdateInfo& info, QString* detail = nullptr);

    // Downloads the update into folder (made when missing) as its file name.
    // The file appears under that name only when its SHA-256 matches; a
    // mismatch leaves nothing behind. progress gets bytes received and total
    // (-1 when unknown) and may return false to stop.
    using TProgress = std::function<bool(qint64 received, qint64 total)>;
    static TFail Download(const TUpdateInfo& info, const QString& folder, QString& path, QString* detail = nullptr,
                          const TProgress& progress = {});

    // How long one request may go without an answer.
    static int TimeoutMs();
    static void SetTimeoutMs(int ms);
};
