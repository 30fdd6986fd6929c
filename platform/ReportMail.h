#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Sends a report (its PDF) by e-mail over SMTP with libcurl. The server and
// the account come from the program's settings.
struct TMailSettings
{
    QString host;
    int port = 25;
    // "none": plain SMTP; "starttls": upgrade the connection, required;
    // "ssl": SMTP over TLS from the start (usually port 465).
    QString security = QStringLiteral("none");
    QString user;
    QString password;
    QString from; // the sender's address
    int timeoutSeconds = 60;
};

struct TMailMessage
{
    QStringList to;
    QString subject;
    QString body;
    QString attachmentName; // shown name of the attached file
    QByteArray attachment;
    QString attachmentType = QStringLiteral("application/pdf");
};

namespace TReportMail {
// Whether a text is one plain address (no names, no line breaks).
bool ValidAddress(const QString& address);
// The message as sent (MIME, UTF-8 headers encoded). Empty when an address is not valid.
QByteArray Compose(const TMailSettings& settings, const TMailMessage& message, QString* error);
// Sends the message; false with the server's or the network's reason.
bool Send(const TMailSettings& settings, const TMailMessage& message, QString* error);
}
