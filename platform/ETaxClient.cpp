/*
 * Sends requests to the e-document service over HTTP and turns the outcome into a TETaxAnswer. The
 * request methods assemble a path, a query and, for a join, a JSON body; Send does the transfer,
 * waits in a local event loop until the reply finishes, and sorts the result by kind. Callers
 * therefore get a finished value and have to look at its kind first.
 */
#include "platform/ETaxClient.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

// A zero or negative timeout becomes 10000 ms.
TETaxHttpClient::TETaxHttpClient(const QUrl& serviceUrl, const QString& linkId, int timeoutMs)
    : m_url(serviceUrl), m_linkId(linkId), m_timeoutMs(timeoutMs > 0 ? timeoutMs : 10000)
{
}

// Paths begin with a slash, so trailing ones are cut from the base: "/api/" and "/Join" give
// "/api/Join". A query in the configured address is replaced.
QUrl TETaxHttpClient::RequestUrl(const QString& path, const QUrlQuery& query) const
{
    QUrl url = m_url;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    url.setPath(base + path);
    url.setQuery(query);
    return url;
}

TETaxAnswer TETaxHttpClient::CheckIsMember(const QString& corpNum, const QString& linkId)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("CorpNum"), corpNum);
    q.addQueryItem(QStringLiteral("LID"), linkId);
    return Send(QStringLiteral("/Join"), q, corpNum, nullptr);
}

TETaxAnswer TETaxHttpClient::GetBalance(const QString& corpNum)
{
    return Send(QStringLiteral("/Point"), QUrlQuery(), corpNum, nullptr);
}

TETaxAnswer TETaxHttpClient::GetCertificateExpireDate(const QString& corpNum)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("cfg"), QStringLiteral("CERT"));
    return Send(QStringLiteral("/Taxinvoice"), q, corpNum, nullptr);
}

TETaxAnswer TETaxHttpClient::GetUnitCost(const QString& corpNum)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("cfg"), QStringLiteral("UNITCOST"));
    return Send(QStringLiteral("/Taxinvoice"), q, corpNum, nullptr);
}

TETaxAnswer TETaxHttpClient::CheckID(const QString& id)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("ID"), id);
    // The empty company number makes Send leave out the X-CorpNum header.
    return Send(QStringLiteral("/IDCheck"), q, QString(), nullptr);
}

TETaxAnswer TETaxHttpClient::JoinMember(const TETaxJoinForm& f)
{
    const QJsonObject o{{QStringLiteral("LinkID"), f.LinkID},         {QStringLiteral("CorpNum"), f.CorpNum},
                        {QStringLiteral("CEOName"), f.CEOName},       {QStringLiteral("CorpName"), f.CorpName},
                        {QStringLiteral("Addr"), f.Addr},             {QStringLiteral("BizType"), f.BizType},
                        {QStringLiteral("BizClass"), f.BizClass},     {QStringLiteral("ID"), f.ID},
                        {QStringLiteral("PWD"), f.PWD},               {QStringLiteral("ContactName"), f.ContactName},
                        {QStringLiteral("ContactTEL"), f.ContactTEL}, {QStringLiteral("ContactHP"), f.ContactHP},
                        {QStringLiteral("ContactFAX"), f.ContactFAX}, {QStringLiteral("ContactEmail"), f.ContactEmail}};
    // The form carries a password, so this call insists on https, while Send also accepts http.
    // The message names the required scheme.
    if (m_url.scheme() != QLatin1String("https")) {
        TETaxAnswer a;
        a.kind = TETaxAnswer::TKind::NotConfigured;
        a.message = QStringLiteral("https");
        return a;
    }
    const QByteArray body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // Same path as CheckIsMember; the body is what makes Send post. It is passed by pointer and
    // outlives the call, since Send returns only when the reply is done.
    return Send(QStringLiteral("/Join"), QUrlQuery(), f.CorpNum, &body);
}

TETaxAnswer TETaxHttpClient::GetAccessURL(const QString& corpNum, const QString& togo)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("TG"), togo);
    return Send(QStringLiteral("/"), q, corpNum, nullptr);
}

// A null postBody means GET. The call blocks its caller, at most for about the timeout plus one
// second.
TETaxAnswer TETaxHttpClient::Send(const QString& path, const QUrlQuery& query, const QString& corpNum,
                                  const QByteArray* postBody)
{
    TETaxAnswer a;
    if (!m_url.isValid() || m_url.host().isEmpty()
        || (m_url.scheme() != QLatin1String("http") && m_url.scheme() != QLatin1String("https"))) {
        a.kind = TETaxAnswer::TKind::NotConfigured;
        return a;
    }
    QNetworkRequest request(RequestUrl(path, query));
    request.setTransferTimeout(m_timeoutMs);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-LinkID", m_linkId.toUtf8());
    if (!corpNum.isEmpty()) request.setRawHeader("X-CorpNum", corpNum.toUtf8());
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    // Owns the reply, so both end with this call and the results are copied out below.
    QNetworkAccessManager manager;
    QNetworkReply* reply = nullptr;
    if (postBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = manager.post(request, *postBody);
    } else {
        reply = manager.get(request);
    }
    // The user waits for the answer; the window only repaints meanwhile.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A guard beyond the transfer timeout, for a connection that never starts.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    // With a timeout of 10000 ms the guard aborts at 11000 ms, and abort also emits finished,
    // which ends the loop.
    guard.start(m_timeoutMs + 1000);
    // A reply that has already finished would never quit the loop, hence the test. Holding back
    // user input keeps a second click from starting another request meanwhile.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    guard.stop();

    // A missing attribute converts to 0, which marks a request that got no HTTP status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed and cannot be read.
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError netError = reply->error();
    const QString netText = reply->errorString();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();

    if (status == 0) {
        // No HTTP answer at all.
        a.kind = TETaxAnswer::TKind::Unreachable;
        // Seconds are rounded up: 1500 ms reads as 2, 10000 ms as 10.
        a.message = netError == QNetworkReply::OperationCanceledError || netError == QNetworkReply::TimeoutError
                        ? QStringLiteral("no answer within %1 seconds").arg((m_timeoutMs + 999) / 1000)
                        : netText;
        return a;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    const bool isObject = parse.error == QJsonParseError::NoError && doc.isObject();
    if (status >= 400) {
        a.kind = TETaxAnswer::TKind::ServiceError;
        if (isObject) {
            a.body = doc.object();
            // Without a numeric code in the body the negated HTTP status stands in, so a 404 gives
            // -404, as it does for a body that is not JSON.
            a.code = qint64(a.body.value(QStringLiteral("code")).toDouble(-status));
            a.message = a.body.value(QStringLiteral("message")).toString();
        } else {
            a.code = -status;
        }
        if (a.message.isEmpty()) a.message = reason;
        return a;
    }
    // Catches statuses below 400 whose body is something else, such as an HTML page sent with 200.
    if (!isObject) {
        a.kind = TETaxAnswer::TKind::BadAnswer;
        a.message = QStringLiteral("HTTP %1: the answer is not a JSON object").arg(status);
        return a;
    }
    a.kind = TETaxAnswer::TKind::Answered;
    a.body = doc.object();
    // A missing code counts as 0. The kind stays Answered whatever the code is, so the caller has
    // to check both.
    a.code = qint64(a.body.value(QStringLiteral("code")).toDouble(0));
    a.message = a.body.value(QStringLiteral("message")).toString();
    return a;
}
