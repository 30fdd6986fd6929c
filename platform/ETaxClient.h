#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

// What the electronic tax-invoice service answered to one request.
struct TETaxAnswer
{
    enum class TKind {
        Answered,       // the service answered; code, message and body hold the answer
        ServiceError,   // the service refused the request: its code and message
        Unreachable,    // no answer (no connection, timed out, no such host): message says why
        NotConfigured,  // no service address is set
        BadAnswer       // an answer that is not what the service sends
    };
    TKind kind = TKind::NotConfigured;
    qint64 code = 0;
    QString message;
    QJsonObject body;

    bool Ok() const { return kind == TKind::Answered; }
};

// The company's data a new membership is requested with.
struct TETaxJoinForm
{
    QString LinkID, CorpNum, CEOName, CorpName, Addr, BizType, BizClass;
    QString ID, PWD, ContactName, ContactTEL, ContactHP, ContactFAX, ContactEmail;
};

// The electronic tax-invoice service: membership, point balance, the
// company's certificate and the price of one invoice. Business numbers are
// passed as their 10 digits.
class TETaxClient
{
public:
    virtual ~TETaxClient() = default;
    // Is the company a member under the partner link? Answer code 1: yes.
    virtual TETaxAnswer CheckIsMember(const QString& corpNum, const QString& linkId) = 0;
    // The company's point balance: body "remainPoint".
    virtual TETaxAnswer GetBalance(const QString& corpNum) = 0;
    // The expiry of the company's certificate: body "certificateExpiration" (yyyyMMdd...).
    virtual TETaxAnswer GetCertificateExpireDate(const QString& corpNum) = 0;
    // The price of one tax invoice: body "unitCost".
    virtual TETaxAnswer GetUnitCost(const QString& corpNum) = 0;
    // Is a user id still free? Code and message.
    virtual TETaxAnswer CheckID(const QString& id) = 0;
    // Requests a membership. Code and message.
    virtual TETaxAnswer JoinMember(const TETaxJoinForm& form) = 0;
    // The address of one of the service's own pages for the company
    // ("CHRG" charging points, "CERT" registering the certificate): body "url".
    virtual TETaxAnswer GetAccessURL(const QString& corpNum, const QString& togo)
    {
        Q_UNUSED(corpNum);
        Q_UNUSED(togo);
        return TETaxAnswer();
    }
};

// The service over HTTP(S) at a configured address. Every request waits at
// most timeoutMs; the answers are JSON objects, and a refused request answers
// with an HTTP error status and {"code": n, "message": "..."}. The business
// number goes in the header X-CorpNum and the partner link in X-LinkID.
class TETaxHttpClient : public TETaxClient
{
public:
    TETaxHttpClient(const QUrl& serviceUrl, const QString& linkId, int timeoutMs);

    TETaxAnswer CheckIsMember(const QString& corpNum, const QString& linkId) override;
    TETaxAnswer GetBalance(const QString& corpNum) override;
    TETaxAnswer GetCertificateExpireDate(const QString& corpNum) override;
    TETaxAnswer GetUnitCost(const QString& corpNum) override;
    TETaxAnswer CheckID(const QString& id) override;
    // The join carries the new password: it is sent only to an https address.
    TETaxAnswer JoinMember(const TETaxJoinForm& form) override;
    TETaxAnswer GetAccessURL(const QString& corpNum, const QString& togo) override;

    // The request URL of a path ("/Join") with its query under the address.
    QUrl RequestUrl(const QString& path, const QUrlQuery& query) const;

private:
    TETaxAnswer Send(const QString& path, const QUrlQuery& query, const QString& corpNum,
                     const QByteArray* postBody);

    QUrl m_url;
    QString m_linkId;
    int m_timeoutMs;
};
