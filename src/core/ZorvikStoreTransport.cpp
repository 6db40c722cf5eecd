#include "ZorvikStore.h"

#include "OneShotBody.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace {

QByteArray userAgent()
{
#if defined(Q_OS_MACOS)
    constexpr const char* platform = "macOS";
#else
    constexpr const char* platform = "Linux";
#endif
    return QByteArray("ZorvikDesktop/") + ZORVIK_VERSION + " (" + platform + "; Native)";
}

struct ReplyDeleter
{
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

QString ZorvikStore::pathSegment(const QString& id)
{
    // Percent-encodes everything but unreserved characters, so "/", "?", "#" and "%" stay inside the segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

namespace {

// URL parsers resolve "." and ".." segments, also percent-encoded ones, which would change the endpoint.
bool hasDotSegment(const QString& path)
{
    const QString pathOnly = path.section(u'?', 0, 0);
    for (const QString& segment : pathOnly.split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toLatin1());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return true;
    }
    return false;
}

} // namespace

QString ZorvikStore::queryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<std::optional<ZorvikHttpResponse>> ZorvikStore::requestRaw(QString method, QString path,
                                                                       std::optional<QJsonObject> jsonBody,
                                                                       std::optional<QByteArray> rawData,
                                                                       ZorvikHeaderList extraHeaders)
{
    if (!m_sessionRestored) {
        // Every request carries the tokens of the keychain, however long the keyring takes.
        QPointer<ZorvikStore> self(this);
        co_await qCoro(this, &ZorvikStore::sessionRestored);
        if (!self)
            co_return std::nullopt;
    }

    const QUrl url(m_endpoints.apiBase + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty() || hasDotSegment(path))
        co_return std::nullopt;

    QNetworkRequest request(url);
    request.setTransferTimeout(m_services.requestTimeoutMs);
    // The bearer and CSRF headers must never reach another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    request.setRawHeader("X-Zorvik-Client", "native");
    request.setRawHeader("User-Agent", userAgent());
    if (m_sessionToken && !m_sessionToken->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_sessionToken->toUtf8());
    if (m_csrfToken && !m_csrfToken->isEmpty())
        request.setRawHeader("X-CSRF-Token", m_csrfToken->toUtf8());
    for (const auto& [name, value] : extraHeaders)
        request.setRawHeader(name, value);

    QByteArray body;
    bool hasBody = false;
    if (jsonBody) {
        request.setRawHeader("Content-Type", "application/json");
        body = QJsonDocument(*jsonBody).toJson(QJsonDocument::Compact);
        hasBody = true;
    } else if (rawData) {
        body = *rawData;
        hasBody = true;
    }

    const QByteArray verb = method.toLatin1();
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    // Only a read may be sent again after a lost connection; anything else could act twice.
    const bool idempotentRead = verb == "GET" || verb == "HEAD" || verb == "OPTIONS";
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (!idempotentRead) {
        auto* once = new OneShotBody(body);
        reply.reset(network->sendCustomRequest(request, verb, once));
        once->setParent(reply.get());
    } else {
        reply.reset(hasBody ? network->sendCustomRequest(request, verb, body)
                            : network->sendCustomRequest(request, verb));
    }

    const quint64 generation = m_sessionGeneration;
    QPointer<ZorvikStore> self(this);
    co_await reply.get();
    if (!self)
        co_return std::nullopt;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No HTTP answer at all; an HTTP error status is still an answer.
        co_return std::nullopt;
    }
    // A connection lost or timed out after the headers is no answer either. Qt numbers network and
    // proxy failures below its HTTP-derived errors.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
        co_return std::nullopt;
    // An answer to a request of an account that has signed out since must not reach the next one.
    if (m_sessionGeneration != generation)
        co_return std::nullopt;
    co_return ZorvikHttpResponse{reply->readAll(), status.toInt()};
}

QString ZorvikStore::extractApiError(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        const QJsonValue error = doc.object().value(QStringLiteral("error"));
        if (error.isString())
            return error.toString();
    }
    return QStringLiteral("Anfrage fehlgeschlagen.");
}
