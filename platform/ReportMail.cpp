/*
 * Builds a MIME mail with an optional attachment and hands it to an SMTP server through libcurl.
 * Send checks the server settings, lets Compose make the complete message in memory, and then
 * libcurl fetches it piece by piece through ReadPart. Compose also checks the addresses, which is
 * why Send uses them for the envelope only after it succeeded. Failures come back as a false or
 * empty result, with the reason in error when the caller passed one.
 */
#include "platform/ReportMail.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace TReportMail {

namespace {

// Printable ASCII goes out as it is. One character outside it, control characters and line breaks
// included, turns the whole text into Base64 of its UTF-8 bytes: "Ü" becomes "=?UTF-8?B?w5w=?=".
QByteArray EncodedWord(const QString& text)
{
    bool ascii = true;
    for (QChar c : text) ascii &= c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Mail limits Base64 lines to 76 characters: 100 characters become lines of 76 and 24. Empty input
// gives no line at all.
QByteArray Wrapped(const QByteArray& base64)
{
    QByteArray out;
    for (int i = 0; i < base64.size(); i += 76) out += base64.mid(i, 76) + "\r\n";
    return out;
}

// Reading position in a message that is only borrowed: the byte array must outlive the transfer.
struct TUpload
{
    const QByteArray* data;
    qsizetype pos = 0;
};

// Copies the next piece and returns its length; 0 tells libcurl that the message is complete. A
// 20000-byte message read with a 16384-byte buffer goes out as 16384, 3616 and 0.
size_t ReadPart(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<TUpload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, up->data->size() - up->pos);
    if (n <= 0) return 0;
    std::memcpy(buffer, up->data->constData() + up->pos, size_t(n));
    up->pos += n;
    return size_t(n);
}

} // namespace

// The domain may be a single label, as in "user@localhost". Accepted characters all exist in
// Latin-1, so the later toLatin1 calls lose nothing.
bool ValidAddress(const QString& address)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$"));
    return address.size() <= 254 && re.match(address).hasMatch();
}

QByteArray Compose(const TMailSettings& settings, const TMailMessage& message, QString* error)
{
    if (!ValidAddress(settings.from)) {
        if (error) *error = QStringLiteral("The sender's address \"%1\" is not valid.").arg(settings.from);
        return QByteArray();
    }
    if (message.to.isEmpty()) {
        if (error) *error = QStringLiteral("No recipient is given.");
        return QByteArray();
    }
    for (const QString& to : message.to)
        if (!ValidAddress(to)) {
            if (error) *error = QStringLiteral("The address \"%1\" is not valid.").arg(to);
            return QByteArray();
        }
    // Both parts are Base64, which has no underscore, so no content line can be mistaken for this
    // boundary.
    const QByteArray boundary = "=_report_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray m;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: <" + settings.from.toLatin1() + ">\r\n";
    m += "To: ";
    QStringList quoted;
    for (const QString& to : message.to) quoted << QLatin1Char('<') + to + QLatin1Char('>');
    m += quoted.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    m += "Subject: " + EncodedWord(message.subject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@tovrix>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += Wrapped(message.body.toUtf8().toBase64());
    if (!message.attachment.isEmpty()) {
        QString name = message.attachmentName;
        // The name ends up inside a quoted header parameter, which a quote or line break would end
        // early.
        name.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (name.isEmpty()) name = QStringLiteral("report.pdf");
        const QByteArray type = message.attachmentType.toLatin1().replace('\r', "").replace('\n', "");
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + type + "; name=\"" + EncodedWord(name) + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + EncodedWord(name) + "\"\r\n\r\n";
        m += Wrapped(message.attachment.toBase64());
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

bool Send(const TMailSettings& settings, const TMailMessage& message, QString* error)
{
    if (settings.host.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("No mail server is set.");
        return false;
    }
    static const QRegularExpression hostRe(QStringLiteral("^[A-Za-z0-9.-]+$|^\\[[0-9A-Fa-f:.]+\\]$"));
    if (!hostRe.match(settings.host.trimmed()).hasMatch() || settings.port < 1 || settings.port > 65535) {
        if (error) *error = QStringLiteral("The mail server \"%1\" is not valid.").arg(settings.host);
        return false;
    }
    const QByteArray payload = Compose(settings, message, error);
    if (payload.isEmpty()) return false;
    static std::once_flag once;
    // libcurl's global set-up must run once per process, even when several threads send mail.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        if (error) *error = QStringLiteral("The mail could not be prepared.");
        return false;
    }
    const bool ssl = settings.security == QLatin1String("ssl");
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"), settings.host.trimmed())
                               .arg(settings.port)
                               .toLatin1();
    const QByteArray from = "<" + settings.from.toLatin1() + ">";
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    curl_slist* rcpt = nullptr;
    // The list keeps its own copy of each string, so the temporary may go.
    for (const QString& to : message.to) rcpt = curl_slist_append(rcpt, ("<" + to.toLatin1() + ">").constData());
    TUpload up{&payload};
    char errbuf[CURL_ERROR_SIZE] = {0};
    // libcurl copies the option strings, but up, errbuf and the recipient list are used in place
    // and must live until the transfer is over.
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPart);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qBound(1, settings.timeoutSeconds, 600)));
    // The whole transfer gets twice the connection's time: 60 seconds give 60 and 120, a setting
    // of 0 gives 1 and 2.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(qBound(1, settings.timeoutSeconds, 600)) * 2);
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of going on in
    // plain text.
    if (settings.security == QLatin1String("starttls")) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        // errbuf stays empty when libcurl has no details; the general text for the code is used
        // then.
        if (error)
            *error = QStringLiteral("The mail was not sent: %1")
                         .arg(QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc)));
        return false;
    }
    return true;
}

} // namespace TReportMail
