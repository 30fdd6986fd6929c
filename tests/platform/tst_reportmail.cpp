// Sending a report by e-mail over SMTP, against a small fake server on 127.0.0.1.
#include "platform/ReportMail.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Speaks just enough SMTP for one message and records what it was told.
class TFakeSmtp : public QObject
{
public:
    TFakeSmtp()
    {
        // Port 0 lets the system pick a free port. Port() reads it back for the mail settings, so
        // no fixed number can clash.
        m_server.listen(QHostAddress::LocalHost, 0);
        // Both lambdas run in the event loop of the thread that owns this object, so nothing is
        // accepted or answered while that loop stands still.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            s->write("220 fake ESMTP\r\n");
            connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    // Takes each line received outside the message body, so the credentials line that follows a
    // bare AUTH PLAIN lands here too.
    QStringList commands;
    // The message lines as received, each with its CRLF put back; the closing dot is not kept.
    QByteArray data;
    QByteArray refuseRcpt; // a recipient answered with 550
    QByteArray credentials; // what AUTH PLAIN carried

private:
    void Read(QTcpSocket* s)
    {
        // One readyRead may bring half a line or several. Bytes collect here and leave only as
        // whole CRLF lines; a remainder waits for the next call.
        m_buffer += s->readAll();
        int end;
        while ((end = m_buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            // Tested before the commands, because a body line may look like one and must be
            // neither recorded nor answered. The single reply comes after the lone dot.
            if (m_inData) {
                if (line == ".") {
                    m_inData = false;
                    s->write("250 queued\r\n");
                } else {
                    data += line + "\r\n";
                }
                continue;
            }
            commands << QString::fromLatin1(line);
            const QByteArray up = line.toUpper();
            if (m_inAuth) {
                m_inAuth = false;
                credentials = QByteArray::fromBase64(line);
                s->write("235 ok\r\n");
            } else if (up == "AUTH PLAIN") {
                // The client sends the credentials alone on its next line, which must then be read
                // as Base64 and not as a command.
                m_inAuth = true;
                s->write("334 \r\n");
            } else if (up.startsWith("EHLO")) s->write("250-fake\r\n250 AUTH PLAIN\r\n");
            else if (up.startsWith("AUTH PLAIN ")) {
                // Skips the 11 characters of "AUTH PLAIN ". It cuts from line and not from up,
                // because Base64 depends on letter case.
                credentials = QByteArray::fromBase64(line.mid(11));
                s->write("235 ok\r\n");
            }
            else if (up.startsWith("RCPT") && !refuseRcpt.isEmpty() && line.contains(refuseRcpt))
                s->write("550 no such user\r\n");
            else if (up.startsWith("DATA")) {
                m_inData = true;
                s->write("354 go ahead\r\n");
            } else if (up.startsWith("QUIT")) s->write("221 bye\r\n");
            else s->write("250 ok\r\n");
        }
    }
    QTcpServer m_server;
    QByteArray m_buffer;
    bool m_inData = false;
    bool m_inAuth = false;
};

// Runs Send on a second thread while qWaitFor keeps this thread's event loop going, since the fake
// server answers from that loop. After 20 seconds it only warns; join still waits for Send to end.
// Reading ok and error is sound because join comes first.
bool SendInThread(const TMailSettings& settings, const TMailMessage& message, QString* error)
{
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread t([&] {
        ok = TReportMail::Send(settings, message, error);
        done = true;
    });
    if (!QTest::qWaitFor([&done] { return done.load(); }, 20000)) qWarning("the mail took too long");
    t.join();
    return ok;
}

} // namespace

class TstReportMail : public QObject
{
    Q_OBJECT
private slots:
    void sendsThePdfToTheServer()
    {
        TFakeSmtp server;
        TMailSettings settings;
        settings.host = "127.0.0.1";
        settings.port = server.Port();
        settings.user = "sender";
        settings.password = "secret";
        settings.from = "office@example.com";
        settings.timeoutSeconds = 10;
        TMailMessage message;
        message.to = {"kim@example.com", "lee@example.com"};
        message.subject = "설치 현황 3월";
        message.body = "첨부를 확인하세요.";
        message.attachmentName = "설치현황.pdf";
        // 14 + 5000 bytes become 6688 Base64 characters, and the 0x07 bytes would not pass through
        // mail as plain text.
        message.attachment = QByteArray("%PDF-1.4 fake\n") + QByteArray(5000, '\x07');
        QString error;
        QVERIFY2(SendInThread(settings, message, &error), qPrintable(error));
        QVERIFY(server.commands.contains("MAIL FROM:<office@example.com>"));
        QVERIFY(server.commands.contains("RCPT TO:<kim@example.com>"));
        QVERIFY(server.commands.contains("RCPT TO:<lee@example.com>"));
        // The length 14 is 1 + 6 + 1 + 6. It has to be given, because the literal starts with a
        // zero byte and would otherwise count as empty.
        QCOMPARE(server.credentials, QByteArray("\0sender\0secret", 14));
        const QByteArray& d = server.data;
        QVERIFY(d.contains("Subject: =?UTF-8?B?" + QString("설치 현황 3월").toUtf8().toBase64() + "?="));
        QVERIFY(d.contains("Content-Type: application/pdf"));
        // The attachment comes back byte for byte.
        const int start = d.indexOf("Content-Disposition: attachment");
        QVERIFY(start > 0);
        const int body = d.indexOf("\r\n\r\n", start) + 4;
        // Base64 has no hyphen, so the first line starting with "--" is the boundary after the
        // attachment.
        const int end = d.indexOf("\r\n--", body);
        QCOMPARE(QByteArray::fromBase64(d.mid(body, end - body).replace("\r\n", "")), message.attachment);
    }

    void refusalsAndBadAddresses()
    {
        TFakeSmtp server;
        server.refuseRcpt = "nobody@";
        TMailSettings settings;
        settings.host = "127.0.0.1";
        settings.port = server.Port();
        settings.from = "office@example.com";
        settings.timeoutSeconds = 10;
        TMailMessage message;
        message.to = {"nobody@example.com"};
        message.attachment = "x";
        QString error;
        QVERIFY(!SendInThread(settings, message, &error));
        QVERIFY2(error.contains("not sent"), qPrintable(error));
        // A header cannot be smuggled in through an address; nothing is sent.
        const int before = server.commands.size();
        message.to = {"kim@example.com\r\nBcc: all@example.com"};
        QVERIFY(!TReportMail::Send(settings, message, &error));
        QVERIFY(error.contains("not valid"));
        settings.host = "mail.example.com/../x";
        message.to = {"kim@example.com"};
        QVERIFY(!TReportMail::Send(settings, message, &error));
        settings.host.clear();
        QVERIFY(!TReportMail::Send(settings, message, &error));
        // The count was taken after the refused recipient, so the three calls since then must have
        // added no command.
        QCOMPARE(server.commands.size(), before);
        // Nobody listening.
        QTcpServer closed;
        // Listening and closing again yields a port number that was free a moment ago, so a
        // connection to it should be refused.
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        settings.host = "127.0.0.1";
        settings.port = port;
        QVERIFY(!SendInThread(settings, message, &error));
    }
};

QTEST_MAIN(TstReportMail)
#include "tst_reportmail.moc"
