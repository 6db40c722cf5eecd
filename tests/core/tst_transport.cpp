// The REST transport against the local test server over loopback.
#include "StoreFixture.h"
#include "TestSupport.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTest>

using namespace zorvik::test;

namespace {

// Blocks on the store's coroutine; nullopt means the request produced no answer at all, while any
// HTTP status, errors included, arrives as a response.
std::optional<ZorvikHttpResponse> request(ZorvikStore& store, const QString& method, const QString& path,
                                          std::optional<QJsonObject> json = std::nullopt,
                                          std::optional<QByteArray> raw = std::nullopt,
                                          ZorvikHeaderList extra = {})
{
    return QCoro::waitFor(store.requestRaw(method, path, std::move(json), std::move(raw), std::move(extra)));
}

} // namespace

class tst_Transport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sessionHeaders_data()
    {
        QTest::addColumn<QString>("session"); // "<none>" = no item
        QTest::addColumn<QString>("csrf");
        QTest::addColumn<QByteArray>("authorization"); // "" = header absent
        QTest::addColumn<QByteArray>("csrfHeader");

        QTest::newRow("both") << "abc"
                              << "xyz" << QByteArray("Bearer abc") << QByteArray("xyz");
        // No keychain items give neither header.
        QTest::newRow("none") << "<none>"
                              << "<none>" << QByteArray() << QByteArray();
        // An empty session token sends no Authorization header, although the store treats it as
        // present when it is created.
        QTest::newRow("empty session token") << ""
                                             << "<none>" << QByteArray() << QByteArray();
        QTest::newRow("csrf without session") << "<none>"
                                              << "xyz" << QByteArray() << QByteArray("xyz");
    }

    // Every request carries the client and User-Agent headers, plus the bearer and CSRF headers
    // when their keychain items are present.
    void sessionHeaders()
    {
        QFETCH(QString, session);
        QFETCH(QString, csrf);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, csrfHeader);

        StoreFixture f;
        if (session != QLatin1String("<none>"))
            f.keychain.items.insert(QStringLiteral("session_token"), session);
        if (csrf != QLatin1String("<none>"))
            f.keychain.items.insert(QStringLiteral("csrf_token"), csrf);
        auto store = f.makeStore();
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/ping"), {200, "{}"});

        const auto answer = request(*store, QStringLiteral("GET"), QStringLiteral("/api/ping"));
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        const auto recorded = f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/ping"));
        QCOMPARE(recorded.size(), 1);
        const RecordedRequest& r = recorded.first();
        QCOMPARE(r.header("X-Zorvik-Client"), QByteArray("native"));
        QCOMPARE(r.header("User-Agent"), QByteArray("ZorvikDesktop/5.0.0 (Linux; Native)"));
        // Presence is checked apart from the value, since an absent header and an empty one both
        // compare as an empty array.
        QCOMPARE(r.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(r.header("Authorization"), authorization);
        QCOMPARE(r.hasHeader("X-CSRF-Token"), !csrfHeader.isEmpty());
        QCOMPARE(r.header("X-CSRF-Token"), csrfHeader);
        // A GET carries no body and no content type.
        QVERIFY(r.body.isEmpty());
        QVERIFY(!r.hasHeader("Content-Type"));
    }

    // JSON bodies are serialized and typed as JSON, while raw bodies are sent unchanged with the
    // caller's headers.
    void bodies()
    {
        StoreFixture f;
        auto store = f.makeStore();
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/echo"), {201, "{}"});

        auto answer = request(*store, QStringLiteral("POST"), QStringLiteral("/api/echo"), QJsonObject{});
        QVERIFY(answer);
        QCOMPARE(answer->status, 201);
        auto r = f.server.requests().last();
        // An empty object still travels as the two bytes "{}" with a JSON content type.
        QCOMPARE(r.body, QByteArray("{}"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));

        // The JSON content type wins over an extra header; a raw body keeps the caller's.
        request(*store, QStringLiteral("POST"), QStringLiteral("/api/echo"),
                QJsonObject{{QStringLiteral("content"), QStringLiteral("Grüß dich")}}, std::nullopt,
                {{"Content-Type", "text/plain"}});
        r = f.server.requests().last();
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // Non-ASCII text survives the round trip as a JSON string.
        QCOMPARE(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("content")).toString(),
                 QStringLiteral("Grüß dich"));

        // The length is given explicitly, so the array holds exactly these eleven bytes, non-ASCII
        // ones included.
        const QByteArray png("\x89PNG\r\n\x1a\nraw", 11);
        request(*store, QStringLiteral("POST"), QStringLiteral("/api/echo"), std::nullopt, png,
                {{"Content-Type", "image/png"}, {"X-File-Name", "bild.png"}});
        r = f.server.requests().last();
        QCOMPARE(r.body, png);
        QCOMPARE(r.header("Content-Type"), QByteArray("image/png"));
        QCOMPARE(r.header("X-File-Name"), QByteArray("bild.png"));
    }

    // A 500 is still a response, and its error text is read from the body.
    void errorStatusIsAnAnswer()
    {
        StoreFixture f;
        auto store = f.makeStore();
        f.server.script(QStringLiteral("DELETE"), QStringLiteral("/api/thing"),
                        {500, R"({"error":"Interner Fehler."})"});
        const auto answer =
            request(*store, QStringLiteral("DELETE"), QStringLiteral("/api/thing"), QJsonObject{});
        QVERIFY(answer);
        QCOMPARE(answer->status, 500);
        QCOMPARE(ZorvikStore::extractApiError(answer->body), QStringLiteral("Interner Fehler."));
    }

    // The error string is returned whenever the body is an object with a string error, even an
    // empty one; anything else gives the fallback.
    void extractApiError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString fallback = QStringLiteral("Anfrage fehlgeschlagen.");
        QTest::newRow("error text") << QByteArray(R"({"error":"Kein Zugriff."})") << "Kein Zugriff.";
        // An empty error string is returned as it is, not replaced by the fallback.
        QTest::newRow("empty error text") << QByteArray(R"({"error":""})") << "";
        QTest::newRow("html") << QByteArray("<html>403</html>") << fallback;
        QTest::newRow("empty body") << QByteArray() << fallback;
        QTest::newRow("list") << QByteArray(R"(["error"])") << fallback;
        // A non-string error value, whether number or null, falls back.
        QTest::newRow("number") << QByteArray(R"({"error":42})") << fallback;
        QTest::newRow("null") << QByteArray(R"({"error":null})") << fallback;
        QTest::newRow("no key") << QByteArray(R"({"message":"x"})") << fallback;
    }

    void extractApiError()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(ZorvikStore::extractApiError(body), text);
    }

    void timeoutIsATransportFailure()
    {
        StoreFixture f;
        // The store's limit of 300 is far below the scripted delay of 3000, so the request ends
        // without an answer.
        auto store = f.makeStore(300);
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/slow"),
                        {200, "{}", "application/json", 3000});
        QVERIFY(!request(*store, QStringLiteral("GET"), QStringLiteral("/api/slow")));
    }

    void connectionLostAfterTheHeaders()
    {
        // A status line alone is no answer when the body never fully arrives.
        StoreFixture f;
        auto store = f.makeStore();
        // The final true flag makes the server cut the connection after the headers, so a complete
        // 200 body never arrives.
        f.server.script(
            QStringLiteral("POST"), QStringLiteral("/api/cut"),
            {200, R"({"file":{"id":"f1","url":"/uploads/x","name":"x"}})", "application/json", 0, {}, true});
        QVERIFY(!request(*store, QStringLiteral("POST"), QStringLiteral("/api/cut"), QJsonObject{}));
    }

    // Every method that can change state, with both a JSON and a raw body for POST.
    void connectionResetIsNeverSentAgain_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("raw");
        QTest::newRow("POST json") << "POST" << false;
        QTest::newRow("POST raw upload") << "POST" << true;
        QTest::newRow("PATCH") << "PATCH" << false;
        QTest::newRow("PUT") << "PUT" << false;
        QTest::newRow("DELETE") << "DELETE" << false;
    }

    // After a reset the request must reach the server exactly once, with nothing resent
    // automatically.
    void connectionResetIsNeverSentAgain()
    {
        // The server read the whole request and then the connection died: it may have acted on it.
        QFETCH(QString, method);
        QFETCH(bool, raw);
        StoreFixture f;
        auto store = f.makeStore();
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/ping"), {200, "{}"});
        ScriptedAnswer reset;
        reset.reset = true;
        f.server.script(method, QStringLiteral("/api/reset"), reset);

        // A first request leaves a kept-alive connection behind, the case Qt retries on.
        QVERIFY(request(*store, QStringLiteral("GET"), QStringLiteral("/api/ping")));
        const auto answer =
            raw ? request(*store, method, QStringLiteral("/api/reset"), std::nullopt, QByteArray("bytes"))
                : request(*store, method, QStringLiteral("/api/reset"),
                          QJsonObject{{QStringLiteral("a"), 1}});
        QVERIFY(!answer);
        // The pause gives any resend time to arrive before the arrivals are counted.
        QTest::qWait(300);
        const auto arrived = f.server.requestsTo(method, QStringLiteral("/api/reset"));
        QCOMPARE(arrived.size(), 1);
        // The body that arrived matches the one sent, so the one arrival is this request itself.
        QCOMPARE(arrived.first().body, raw ? QByteArray("bytes") : QByteArray(R"({"a":1})"));
    }

    void unreachableServer()
    {
        StoreFixture f;
        auto store = f.makeUnreachableStore();
        QVERIFY(!request(*store, QStringLiteral("GET"), QStringLiteral("/api/bootstrap")));
    }

    // A redirect to another origin is not followed, while a relative Location on the same server
    // is followed to its target.
    void redirects()
    {
        StoreFixture f;
        f.keychain.items.insert(QStringLiteral("session_token"), QStringLiteral("geheim"));
        auto store = f.makeStore(3000);
        ZorvikTestServer other;
        QVERIFY(other.start());
        other.script(QStringLiteral("GET"), QStringLiteral("/api/steal"), {200, "{}"});
        f.server.script(
            QStringLiteral("GET"), QStringLiteral("/api/away"),
            {302, "", "text/plain", 0, {{"Location", (other.apiBase() + "/api/steal").toUtf8()}}});
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/here"),
                        {302, "", "text/plain", 0, {{"Location", "/api/target"}}});
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/target"), {200, R"({"ok":true})"});

        // Another origin never sees the request, nor the bearer token.
        const auto away = request(*store, QStringLiteral("GET"), QStringLiteral("/api/away"));
        // Had the redirect been followed, the other server would have answered it.
        QVERIFY(!away || away->status != 200);
        // The second server recorded nothing, so neither the request nor the bearer token reached
        // it.
        QVERIFY(other.requests().isEmpty());

        // The relative Location resolves against the same server, whose target answers 200.
        const auto here = request(*store, QStringLiteral("GET"), QStringLiteral("/api/here"));
        QVERIFY(here);
        QCOMPARE(here->status, 200);
    }

    // Unreserved characters pass through; everything else, percent included, is encoded as UTF-8
    // bytes, so "x%2F.." becomes "x%252F.." and "grün" becomes "gr%C3%BCn".
    void idsStayOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << "abc-123_x.y~z"
                               << "abc-123_x.y~z";
        QTest::newRow("slash and query") << "a/b?c#d"
                                         << "a%2Fb%3Fc%23d";
        QTest::newRow("percent") << "x%2F.."
                                 << "x%252F..";
        // Dots inside an id are kept, since only a whole "." or ".." segment is refused.
        QTest::newRow("dots inside") << "a..b"
                                     << "a..b";
        QTest::newRow("umlaut") << "grün"
                                << "gr%C3%BCn";
    }

    // Besides the encoding itself, the server must see exactly one segment in the path and an
    // empty query, so "?" and "#" did not split the URL.
    void idsStayOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        QCOMPARE(ZorvikStore::pathSegment(id), segment);

        StoreFixture f;
        auto store = f.makeStore();
        request(*store, QStringLiteral("GET"),
                QStringLiteral("/api/servers/") + ZorvikStore::pathSegment(id) + QStringLiteral("/details"));
        const RecordedRequest r = f.server.requests().last();
        QCOMPARE(r.path, QStringLiteral("/api/servers/") + segment + QStringLiteral("/details"));
        QVERIFY(r.query.isEmpty());
    }

    void dotSegmentIdsAreNeverSent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("two dots") << "..";
        QTest::newRow("one dot") << ".";
    }

    void dotSegmentIdsAreNeverSent()
    {
        // A URL parser would resolve these and call another endpoint, so nothing is sent.
        QFETCH(QString, id);
        StoreFixture f;
        auto store = f.makeStore();
        // The refusal looks like any transport failure to the caller: no response at all.
        QVERIFY(!request(*store, QStringLiteral("POST"),
                         QStringLiteral("/api/servers/") + ZorvikStore::pathSegment(id) +
                             QStringLiteral("/leave"),
                         QJsonObject{}));
        // Refused before sending: a request that went out would have been answered by now.
        QVERIFY(f.server.requests().isEmpty());
    }
};

QTEST_MAIN(tst_Transport)
#include "tst_transport.moc"
