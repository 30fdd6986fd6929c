/*
 * Checks what My reports after asking the tax-invoice service over HTTP: membership, points,
 * certificate expiry and issue cost, plus the way to its settings page. Before each test init()
 * builds a new environment, starts a local server and writes its address into FDINI, so that the
 * calls made through My arrive there. A test fills in the replies, calls My and compares the
 * result, the recorded messages and the requests kept. The server lives in the same thread as the
 * tests, so it can answer only while events are processed during the client's wait.
 */
#include "core/DMStart.h"
#include "core/MyData.h"
#include "core/Services.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "FirebirdLocks.h"
#include "platform/ETaxClient.h"
#include "support/TestEnv.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {
// A small stand-in for the tax-invoice service on 127.0.0.1: canned answers by
// request target ("/api/Join?CorpNum=..."), every request kept.
class TFakeTaxService : public QObject
{
public:
    struct TReply
    {
        int status = 200;
        QByteArray body;
    };
    // Keyed by the whole request target, query included, and matched exactly. A target without an
    // entry gets status 404 with code -404.
    QHash<QString, TReply> replies;
    // Holds the request line and headers up to, but without, the closing blank line, so the last
    // header has no line end after it.
    QList<QByteArray> requests;
    bool silent = false;   // takes the connection and never answers

    // Port 0 lets the system pick a free port. Url() reads that port, so it is of use only after
    // this has succeeded.
    bool Listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &TFakeTaxService::Accept);
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }

private:
    void Accept()
    {
        // One newConnection signal may stand for several waiting connections, hence the loop until
        // none is left.
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }
    // TCP may deliver a request in pieces, so the bytes are gathered per socket and nothing is
    // answered until the blank line that ends the headers has arrived. A request body is not
    // looked at.
    void Read(QTcpSocket* s)
    {
        QByteArray& buf = m_buffers[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        requests << buf.left(end);
        // "GET /api/Point HTTP/1.1" split at the spaces gives "/api/Point" as part 1. A malformed
        // line gives an empty target and so the 404 answer.
        const QByteArray target = buf.left(buf.indexOf("\r\n")).split(' ').value(1);
        buf.clear();
        // The request is already recorded here, and the connection stays open, so the client has
        // to run into its own time limit rather than see a closed connection.
        if (silent) return;
        const TReply r = replies.value(QString::fromUtf8(target), TReply{404, "{\"code\":-404,\"message\":\"no such call\"}"});
        // The length is counted in bytes, not characters: a Korean syllable takes three bytes in
        // UTF-8, and a shorter count would cut the JSON.
        s->write("HTTP/1.1 " + QByteArray::number(r.status) + (r.status < 400 ? " OK" : " Error") +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(r.body.size()) +
                 "\r\nConnection: close\r\n\r\n" + r.body);
        // Qt closes the connection only after the pending bytes are written; the disconnected
        // signal then deletes the socket.
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// The number goes in as bare digits, because the reply is found only if the request carries it in
// exactly this form.
QString JoinTarget(const QString& number)
{
    return QStringLiteral("/api/Join?CorpNum=%1&LID=TOVERP").arg(number);
}

// A port on which nobody listens.
quint16 ClosedPort()
{
    // Listening for a moment yields a port number that was free; once closed, a connection to it
    // is refused at once instead of timing out.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
}

class TstETax : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TFakeTaxService> m_service;

    void UseAddress(const QString& url) { QVERIFY(FDINI->WriteIniData("LINKHUB", "ServiceURL", url)); }

private slots:
    void initTestCase() { UsePrivateFirebirdLocks(); }

    void init()
    {
        TTestEnv::TOptions options;
        options.mainDatabase = false;
        m_env = std::make_unique<TTestEnv>(options);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        My->LoadSharedMessages();
        m_service = std::make_unique<TFakeTaxService>();
        QVERIFY(m_service->Listen());
        // Needs the environment for FDINI and the listening server for the port, so it comes after
        // both.
        UseAddress(m_service->Url());
        // Written anew for each test, so the shorter limit set by the silent case does not carry
        // over.
        FDINI->WriteIniInteger("LINKHUB", "TimeoutSec", 2);
    }
    void cleanup()
    {
        m_service.reset();
        m_env.reset();
    }

    void membership_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("shown");   // the one message, empty for none
        QTest::newRow("member") << "member" << true << QStringLiteral("가입되어 있습니다.");
        QTest::newRow("not a member") << "other" << false << QStringLiteral("가입되어 있지 않습니다.");
        // The expected text joins the message and the code of the service's JSON error reply.
        QTest::newRow("service error") << "refused" << false << QStringLiteral("연동인증 실패 (-99999999) ");
        QTest::newRow("unreachable port") << "closed" << false << QStringLiteral("cannot be reached");
        // The number in the text is the TimeoutSec of 1 that the silent case writes, not the 2
        // from init().
        QTest::newRow("no answer in time") << "silent" << false << QStringLiteral("no answer within 1 seconds");
        QTest::newRow("no address set") << "unset" << false << QStringLiteral("LINKHUB/ServiceURL");
        QTest::newRow("not ten digits: not asked") << "short" << false << QString();
    }
    void membership()
    {
        QFETCH(QString, case_);
        QFETCH(bool, member);
        QFETCH(QString, shown);
        // Hyphenated on purpose: the reply is stored under 1234567890, so the member case passes
        // only if the hyphens are removed before asking.
        QString number = QStringLiteral("123-45-67890");
        auto& r = m_service->replies;
        // The default answer; "other" and "refused" overwrite it, while "closed", "silent" and
        // "unset" never get as far as reading it.
        r[JoinTarget("1234567890")] = {200, "{\"code\":1,\"message\":\"가입되어 있습니다.\"}"};
        if (case_ == "other") r[JoinTarget("1234567890")] = {200, "{\"code\":0,\"message\":\"가입되어 있지 않습니다.\"}"};
        if (case_ == "refused") r[JoinTarget("1234567890")] = {500, "{\"code\":-99999999,\"message\":\"연동인증 실패\"}"};
        if (case_ == "closed") UseAddress(QStringLiteral("http://127.0.0.1:%1/api").arg(ClosedPort()));
        if (case_ == "silent") {
            m_service->silent = true;
            FDINI->WriteIniInteger("LINKHUB", "TimeoutSec", 1);
        }
        if (case_ == "unset") UseAddress(QString(""));
        // 3 + 2 + 4 digits make nine, one too few.
        if (case_ == "short") number = QStringLiteral("123-45-6789");

        TMessageRecorder rec;
        QCOMPARE(My->isLinkHubMember(number, true), member);
        QCOMPARE(rec.texts.size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) QVERIFY2(rec.texts.first().contains(shown), qPrintable(rec.texts.first()));
        // The fitting reply is absent for nine digits, so the empty request list is what shows
        // that the length was checked before any connection.
        if (case_ == "short") QVERIFY(m_service->requests.isEmpty());
        if (case_ == "member") {
            // value(0) gives an empty array if nothing was asked, so the checks below fail instead
            // of reading past the list. The leading line break ties each match to the start of a
            // header line.
            const QByteArray head = m_service->requests.value(0);
            QVERIFY(head.contains("\r\nX-CorpNum: 1234567890"));
            QVERIFY(head.contains("\r\nX-LinkID: TOVERP"));
        }
        // Without messages the same answer, told nothing.
        TMessageRecorder quiet;
        QCOMPARE(My->isLinkHubMember(number, false), member);
        QVERIFY(quiet.texts.isEmpty());
    }

    void balanceAndCertificate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("point");
        QTest::addColumn<QByteArray>("cert");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("expiry");
        // Only the date part of the expiry is kept: 20231231235959 becomes 2023-12-31.
        QTest::newRow("answered") << 200 << QByteArray("{\"remainPoint\":12345.5}")
                                  << QByteArray("{\"certificateExpiration\":\"20231231235959\"}") << 12345.5
                                  << "2023-12-31";
        QTest::newRow("service error") << 500 << QByteArray("{\"code\":-1,\"message\":\"x\"}")
                                       << QByteArray("{\"code\":-1,\"message\":\"x\"}") << 0.0 << QStringLiteral("가져오기실패");
        // Status 200 alone is not success: a body that cannot be read must end in the same results
        // as a service error, 0 and the failure text.
        QTest::newRow("answer that does not read") << 200 << QByteArray("not json") << QByteArray("{\"certificateExpiration\":\"soon\"}")
                                                   << 0.0 << QStringLiteral("가져오기실패");
    }
    void balanceAndCertificate()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, point);
        QFETCH(QByteArray, cert);
        QFETCH(double, balance);
        QFETCH(QString, expiry);
        m_service->replies["/api/Point"] = {status, point};
        m_service->replies["/api/Taxinvoice?cfg=CERT"] = {status, cert};
        TMessageRecorder rec;
        QCOMPARE(My->GetRemainingPoint("1234567890"), balance);
        // Given with hyphens, unlike the call above.
        QCOMPARE(My->GetCertificateExpireDate("123-45-67890"), expiry);
        // Failures of these two calls show no message; the reason is left in ETaxLastError()
        // instead.
        QVERIFY(rec.texts.isEmpty());
        // Empty is expected for the first row only: the second fails on status 500, the third has
        // status 200 but the failure text as its expiry.
        QCOMPARE(TMyData::ETaxLastError().isEmpty(), status == 200 && expiry != QStringLiteral("가져오기실패"));
    }

    void unitCost_data()
    {
        QTest::addColumn<int>("issueType");
        QTest::addColumn<int>("status");
        QTest::addColumn<float>("cost");
        QTest::addColumn<bool>("asked");
        // Rows sit on both sides of the limits: 10 and 13 ask, 14 is free without asking, 9 and 15
        // are refused without asking. Since -1 means both a service error and an unknown type, the
        // asked column tells them apart.
        QTest::newRow("type 10 asks the service") << 10 << 200 << 11.5f << true;
        QTest::newRow("type 13 asks the service") << 13 << 200 << 11.5f << true;
        QTest::newRow("service error") << 11 << 500 << -1.0f << true;
        QTest::newRow("type 14 costs nothing") << 14 << 200 << 0.0f << false;
        QTest::newRow("type 9 is no type") << 9 << 200 << -1.0f << false;
        QTest::newRow("type 15 is no type") << 15 << 200 << -1.0f << false;
    }
    void unitCost()
    {
        QFETCH(int, issueType);
        QFETCH(int, status);
        QFETCH(float, cost);
        QFETCH(bool, asked);
        // The cost comes as a JSON string, "11.5", whereas the remaining points come as a JSON
        // number.
        m_service->replies["/api/Taxinvoice?cfg=UNITCOST"] = {status, status == 200 ? "{\"unitCost\":\"11.5\"}"
                                                                                    : "{\"code\":-5,\"message\":\"no\"}"};
        QCOMPARE(My->GetIssueCode(issueType, "1234567890"), cost);
        QCOMPARE(!m_service->requests.isEmpty(), asked);
    }

    void preferencesOnTheServicePage_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("startOk");
        QTest::newRow("OK keeps the start") << 1 << true;
        QTest::newRow("Cancel clears the start flag") << 2 << false;
    }
    void preferencesOnTheServicePage()
    {
        QFETCH(int, result);
        QFETCH(bool, startOk);
        isStartOK = true;
        // Starts with a value other than the expected one, so the check below passes only if the
        // handler really ran.
        TServices::TPreferenceCall called = TServices::TPreferenceCall::FromMain;
        TServices::ShowPreference = [&](TServices::TPreferenceCall call, const QString&, QWidget*) {
            called = call;
            return result;
        };
        My->SetLinkHub();
        // The handler refers to local variables of this test, so it is removed before the checks,
        // which may leave the function early.
        TServices::ShowPreference = nullptr;
        QVERIFY(called == TServices::TPreferenceCall::LinkHub);
        QCOMPARE(isStartOK, startOk);
        isStartOK = true;
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TstETax)
#include "tst_etax.moc"
