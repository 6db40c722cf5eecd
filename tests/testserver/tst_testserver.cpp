// The local test server itself: recording, scripted answers, the WebSocket endpoint and the demo API.
#include "TestSupport.h"
#include "ZorvikTestServer.h"

#include "model/BootstrapResponse.h"
#include "model/ZorvikMessage.h"
#include "model/ZorvikServer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QWebSocket>
#include <memory>

using zorvik::test::waitUntil;

namespace {

// One reply's outcome. status stays 0 when no HTTP status arrived, for example after a timed-out
// wait or a cancelled transfer.
struct Answer
{
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Owning the reply lets tests read its raw headers after await returns; the reply is deleted
    // together with the Answer.
    std::unique_ptr<QNetworkReply> reply;

    // A body that is not a JSON object gives an empty object, so errorText is then empty instead
    // of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString errorText() const { return json().value(QStringLiteral("error")).toString(); }
};

} // namespace

class tst_TestServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ZorvikTestServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_network;

    // Builds a request against the server's API base with manual redirects, so a scripted 302
    // reaches the test as it was sent. Extra headers go on in the given order, then Authorization
    // when a token is given. A JSON content type is set only when there is a body. The caller owns
    // the returned reply.
    QNetworkReply* send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                        const QString& token = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        QNetworkRequest request(QUrl(m_server->apiBase() + pathAndQuery));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // sendCustomRequest takes the verb as given, so one path serves GET, POST and any other
        // method.
        return m_network->sendCustomRequest(request, method, body);
    }

    Answer await(QNetworkReply* raw, int timeoutMs = 5000)
    {
        Answer answer;
        // Ownership is taken before waiting, so the reply is freed even when the wait times out.
        // In that case status 0, an empty body and NoError come back.
        answer.reply.reset(raw);
        if (!waitUntil([raw] { return raw->isFinished(); }, timeoutMs))
            return answer;
        answer.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (raw->isOpen())
            answer.body = raw->readAll();
        answer.error = raw->error();
        return answer;
    }

    Answer call(const QByteArray& method, const QString& pathAndQuery, const QJsonObject& body = {},
                const QString& token = {})
    {
        // GET sends no body, and so no content type. Other methods always send compact JSON, which
        // is "{}" for an empty object.
        const QByteArray bytes =
            method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return await(send(method, pathAndQuery, bytes, token));
    }

    QString login(const QString& username, const QString& password)
    {
        const Answer answer =
            call("POST", QStringLiteral("/api/auth/login"),
                 {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}});
        // The result is empty when sign-in fails, because the error answer has no session_token.
        return answer.json().value(QStringLiteral("session_token")).toString();
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets its own server and network manager from init, so recorded requests,
        // scripts, sessions and registrations never carry over between tests.
        m_server = std::make_unique<ZorvikTestServer>();
        QVERIFY(m_server->start());
        m_network = std::make_unique<QNetworkAccessManager>();
    }

    void cleanup()
    {
        // The network manager is released before the server it talks to.
        m_network.reset();
        m_server.reset();
    }

    void recordsRequestsAsSent()
    {
        // An unknown route with an encoded slash in the path, an encoded space in the query, and
        // two headers in non-alphabetical order and mixed case.
        const Answer answer = await(send("POST", QStringLiteral("/api/unknown/a%2Fb?x=%20y&z=1"), "{\"k\":1}",
                                         {}, {{"X-Second", "2"}, {"x-first", "1"}}));
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.errorText(), QStringLiteral("Nicht gefunden."));

        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest r = m_server->requests().first();
        QCOMPARE(r.method, QStringLiteral("POST"));
        // The recorded path keeps its percent-encoding, and the query is stored without the
        // question mark.
        QCOMPARE(r.path, QStringLiteral("/api/unknown/a%2Fb"));
        QCOMPARE(r.query, QStringLiteral("x=%20y&z=1"));
        QCOMPARE(r.body, QByteArray("{\"k\":1}"));
        // Header lookup ignores case: "X-FIRST" finds the header sent as "x-first".
        QCOMPARE(r.header("X-FIRST"), QByteArray("1"));
        QVERIFY(!r.hasHeader("Authorization"));
        qsizetype second = -1, first = -1;
        for (qsizetype i = 0; i < r.headers.size(); ++i) {
            if (r.headers.at(i).first == "X-Second")
                second = i;
            if (r.headers.at(i).first == "x-first")
                first = i;
        }
        // The recorded header list keeps the spelling and the order in which the headers were
        // sent.
        QVERIFY2(second >= 0 && first > second, "headers keep their names and order");
        // requestsTo matches the decoded path, so "a%2Fb" counts as "a/b".
        QCOMPARE(m_server->requestsTo(QStringLiteral("POST"), QStringLiteral("/api/unknown/a/b")).size(), 1);

        m_server->clearRequests();
        QVERIFY(m_server->requests().isEmpty());
    }

    void scriptedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("headerName");
        QTest::addColumn<QByteArray>("headerValue");
        // The rows cover a JSON error, a body that is not JSON, a redirect with an empty body, and
        // an unusual 2xx status with an extra header.
        QTest::newRow("server error with text")
            << 500 << QByteArray("{\"error\":\"Kaputt.\"}") << QByteArray("application/json") << QByteArray()
            << QByteArray();
        QTest::newRow("html refusal") << 403 << QByteArray("<html>nein</html>") << QByteArray("text/html")
                                      << QByteArray() << QByteArray();
        QTest::newRow("redirect") << 302 << QByteArray() << QByteArray() << QByteArray("Location")
                                  << QByteArray("http://127.0.0.1:1/elsewhere");
        QTest::newRow("unusual status") << 299 << QByteArray("{}") << QByteArray("application/json")
                                        << QByteArray("X-Extra") << QByteArray("ja");
    }

    void scriptedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, headerName);
        QFETCH(QByteArray, headerValue);
        // The fields are status, body, content type, delay in milliseconds and extra headers; here
        // the answer has no delay.
        ScriptedAnswer scripted{status, body, contentType, 0, {}};
        if (!headerName.isEmpty())
            scripted.headers.append({headerName, headerValue});
        // The script wins over the built-in route.
        m_server->script(QStringLiteral("GET"), QStringLiteral("/api/bootstrap"), scripted);

        const Answer answer = await(send("GET", QStringLiteral("/api/bootstrap")));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.body, body);
        // The content type is compared raw, so the redirect row expects no Content-Type header at
        // all.
        QCOMPARE(answer.reply->rawHeader("Content-Type"), contentType);
        if (!headerName.isEmpty())
            QCOMPARE(answer.reply->rawHeader(headerName), headerValue);

        // With the scripts cleared, the built-in route answers again, and an anonymous bootstrap
        // reports not authenticated.
        m_server->clearScripts();
        QCOMPARE(call("GET", QStringLiteral("/api/bootstrap")).json().value(QStringLiteral("authenticated")),
                 QJsonValue(false));
    }

    void customRouteSeesTheRequest()
    {
        // Routes match the decoded path.
        m_server->route(
            QStringLiteral("POST"), QStringLiteral("/api/echo/a b"), [](const RecordedRequest& r) {
                // The handler receives the recorded request and answers 201 with the parsed
                // request body echoed under "got".
                return ScriptedAnswer::json(201, QJsonObject{{QStringLiteral("got"), r.jsonBody()}});
            });
        // The request uses "a%20b" while the route was registered as "a b"; they match only
        // because routes compare decoded paths.
        const Answer answer = call("POST", QStringLiteral("/api/echo/a%20b"), {{QStringLiteral("a"), 1}});
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.json().value(QStringLiteral("got")).toObject().value(QStringLiteral("a")).toInt(), 1);
    }

    void delayedAnswerKeepsServerResponsive()
    {
        // The fourth field delays this answer by 1000 ms.
        m_server->script(QStringLiteral("GET"), QStringLiteral("/api/slow"),
                         {200, "{}", "application/json", 1000, {}});
        QElapsedTimer clock;
        clock.start();
        // The slow request is only sent, not awaited. The bootstrap call must finish while the
        // slow answer is still pending, which shows that a delay does not block other requests.
        std::unique_ptr<QNetworkReply> slow(send("GET", QStringLiteral("/api/slow")));
        const Answer quick = call("GET", QStringLiteral("/api/bootstrap"));
        QCOMPARE(quick.status, 200);
        QVERIFY(!slow->isFinished());
        // release hands the reply to await, whose Answer then owns and deletes it.
        const Answer late = await(slow.release());
        QCOMPARE(late.status, 200);
        // The clock started before the send, so the elapsed time must cover at least the scripted
        // delay.
        QVERIFY(clock.elapsed() >= 1000);

        // A client that gives up first leaves the server unharmed when the late answer is due.
        m_server->script(QStringLiteral("GET"), QStringLiteral("/api/slow"),
                         {200, "{}", "application/json", 300, {}});
        QNetworkRequest request(QUrl(m_server->apiBase() + QStringLiteral("/api/slow")));
        // A 50 ms transfer timeout is shorter than the 300 ms delay, so Qt abandons the reply with
        // OperationCanceledError.
        request.setTransferTimeout(50);
        const Answer abandoned = await(m_network->get(request));
        QCOMPARE(abandoned.error, QNetworkReply::OperationCanceledError);
        // Waiting beyond 300 ms makes the server send its late answer to a client that has gone.
        // The next call checks that the server still answers.
        QTest::qWait(400);
        QCOMPARE(call("GET", QStringLiteral("/api/bootstrap")).status, 200);
    }

    void webSocketHandshakeMessagesAndBroadcast()
    {
        // Gets a session token for anna without going through login.
        const QString token = m_server->issueSessionFor(QStringLiteral("anna"));
        QVERIFY(!token.isEmpty());
        QWebSocket client;
        QList<QJsonObject> events;
        // Each text frame is parsed into a JSON object and appended in arrival order.
        connect(&client, &QWebSocket::textMessageReceived, this, [&events](const QString& text) {
            events.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QNetworkRequest handshake{QUrl(m_server->wsUrl())};
        handshake.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        handshake.setRawHeader("Origin", m_server->apiBase().toUtf8());
        client.open(handshake);
        // The first event is the server's hello, and its arrival also means the handshake has
        // completed.
        QVERIFY(waitUntil([&] { return !events.isEmpty(); }));

        QCOMPARE(m_server->wsClientCount(), 1);
        QCOMPARE(m_server->wsHandshakes().size(), 1);
        const RecordedRequest recorded = m_server->wsHandshakes().first();
        // The lowercase lookup finds the header that was sent as "Authorization".
        QCOMPARE(recorded.header("authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(recorded.header("Origin"), m_server->apiBase().toUtf8());
        // The upgrade request is also recorded among normal requests as GET /ws.
        QCOMPARE(m_server->requestsTo(QStringLiteral("GET"), QStringLiteral("/ws")).size(), 1);

        const QJsonObject hello = events.first();
        QCOMPARE(hello.value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
        // The hello's voice_rooms are wrapped in a minimal bootstrap object, so the client's own
        // reader checks their shape.
        const auto rooms = BootstrapResponse::fromJson(
            QJsonObject{{QStringLiteral("authenticated"), true},
                        {QStringLiteral("voice_rooms"), hello.value(QStringLiteral("voice_rooms"))}});
        QVERIFY(rooms && rooms->voice_rooms);
        // The demo voice channel is expected to have two entries.
        QCOMPARE(rooms->voice_rooms->value(QStringLiteral("ch_spieleabend_spieltisch")).size(), 2);

        client.sendTextMessage(QStringLiteral("{\"type\":\"ping\"}"));
        QVERIFY(waitUntil([&] { return !m_server->wsReceived().isEmpty(); }));
        QCOMPARE(m_server->wsReceived().first().value(QStringLiteral("type")).toString(),
                 QStringLiteral("ping"));

        m_server->wsBroadcast({{QStringLiteral("type"), QStringLiteral("typing")},
                               {QStringLiteral("channel_id"), QStringLiteral("c1")}});
        // The broadcast is the second event, after the hello.
        QVERIFY(waitUntil([&] { return events.size() == 2; }));
        QCOMPARE(events.last().value(QStringLiteral("channel_id")).toString(), QStringLiteral("c1"));

        // Both sides are checked, because client and server each notice the close on their own.
        m_server->wsCloseAll();
        QVERIFY(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
        QVERIFY(waitUntil([&] { return m_server->wsClientCount() == 0; }));
    }

    void scriptedHandshakeRefusal()
    {
        // A scripted answer on /ws replaces the upgrade, so the handshake fails and the client
        // disconnects.
        m_server->script(QStringLiteral("GET"), QStringLiteral("/ws"),
                         ScriptedAnswer::error(401, QStringLiteral("Nicht angemeldet.")));
        QWebSocket client;
        bool failed = false;
        connect(&client, &QWebSocket::disconnected, this, [&failed] { failed = true; });
        client.open(QUrl(m_server->wsUrl()));
        QVERIFY(waitUntil([&] { return failed; }));
        QCOMPARE(m_server->wsClientCount(), 0);
        // The refused handshake is still recorded, exactly once.
        QCOMPARE(m_server->requestsTo(QStringLiteral("GET"), QStringLiteral("/ws")).size(), 1);
    }

    void signInBootstrapAndSignOut()
    {
        const Answer wrong = call("POST", QStringLiteral("/api/auth/login"),
                                  {{QStringLiteral("username"), QStringLiteral("anna")},
                                   {QStringLiteral("password"), QStringLiteral("falsch")}});
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.errorText(), QStringLiteral("Benutzername oder Passwort falsch."));

        const Answer anonymous = call("GET", QStringLiteral("/api/bootstrap"));
        // An anonymous bootstrap contains exactly these two keys and nothing else.
        QCOMPARE(anonymous.json(), QJsonObject({{QStringLiteral("authenticated"), false},
                                                {QStringLiteral("registration_open"), true}}));

        const Answer signedIn = call("POST", QStringLiteral("/api/auth/login"),
                                     {{QStringLiteral("username"), QStringLiteral("anna")},
                                      {QStringLiteral("password"), m_server->demoPassword()}});
        QCOMPARE(signedIn.status, 200);
        const QString token = signedIn.json().value(QStringLiteral("session_token")).toString();
        const QString csrf = signedIn.json().value(QStringLiteral("csrf_token")).toString();
        QVERIFY(!token.isEmpty() && !csrf.isEmpty());

        const Answer boot = call("GET", QStringLiteral("/api/bootstrap"), {}, token);
        QCOMPARE(boot.status, 200);
        // fromJson returns nullopt when any part does not fit the model, so success means the
        // whole demo workspace parsed.
        const std::optional<BootstrapResponse> workspace = BootstrapResponse::fromJson(boot.json());
        QVERIFY2(workspace, "the strict reader accepts the demo workspace");
        QVERIFY(workspace->authenticated);
        QCOMPARE(workspace->csrf_token, std::optional<QString>(csrf));
        QCOMPARE(workspace->user->username, QStringLiteral("anna"));
        // The demo has three servers; the invites test expects four after a join.
        QCOMPARE(workspace->servers->size(), 3);
        QVERIFY(!workspace->dms->isEmpty());
        QSet<QString> relationships;
        // The relationship kinds are collected, and the demo must contain all three.
        for (const ZorvikFriend& f : *workspace->friends)
            relationships.insert(f.relationship);
        QCOMPARE(relationships, QSet<QString>({QStringLiteral("incoming"), QStringLiteral("outgoing"),
                                               QStringLiteral("accepted")}));
        QVERIFY(!workspace->voice_rooms->isEmpty());

        // After logout the same token no longer authenticates.
        QCOMPARE(call("POST", QStringLiteral("/api/auth/logout"), {}, token).status, 200);
        QCOMPARE(call("GET", QStringLiteral("/api/bootstrap"), {}, token)
                     .json()
                     .value(QStringLiteral("authenticated")),
                 QJsonValue(false));
    }

    void registration_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // The rows show that "Anna" is taken regardless of case, that the e-mail may be empty,
        // that an empty name gives 400, and that closed registration gives 403.
        QTest::newRow("new account") << "neu"
                                     << "neu@example.org" << true << 200 << "";
        QTest::newRow("name taken, other case")
            << "Anna"
            << "a@example.org" << true << 409 << "Benutzername ist bereits vergeben.";
        QTest::newRow("without e-mail") << "neu"
                                        << "" << true << 200 << "";
        QTest::newRow("missing name")
            << ""
            << "neu@example.org" << true << 400 << "Bitte Benutzername, Anzeigename und Passwort angeben.";
        QTest::newRow("closed") << "neu"
                                << "neu@example.org" << false << 403
                                << "Die Registrierung ist derzeit geschlossen.";
    }

    void registration()
    {
        QFETCH(QString, username);
        QFETCH(QString, email);
        QFETCH(bool, open);
        QFETCH(int, status);
        QFETCH(QString, error);
        m_server->setRegistrationOpen(open);
        const Answer answer = call("POST", QStringLiteral("/api/auth/register"),
                                   {{QStringLiteral("username"), username},
                                    {QStringLiteral("display_name"), QStringLiteral("Neue Person")},
                                    {QStringLiteral("email"), email},
                                    {QStringLiteral("password"), QStringLiteral("geheim123")}});
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.errorText(), error);
        // Failing rows end after checking the status and the error text.
        if (status != 200)
            return;
        const QString token = answer.json().value(QStringLiteral("session_token")).toString();
        const auto workspace =
            BootstrapResponse::fromJson(call("GET", QStringLiteral("/api/bootstrap"), {}, token).json());
        QVERIFY(workspace && workspace->user);
        QCOMPARE(workspace->user->display_name, QStringLiteral("Neue Person"));
        // The new password signs in, while the demo password does not work for the new account.
        QCOMPARE(login(username, QStringLiteral("geheim123")).isEmpty(), false);
        QCOMPARE(login(username, m_server->demoPassword()).isEmpty(), true);
        // avatar_url is a path on the same server (send prefixes the API base), and the server
        // serves it.
        QCOMPARE(await(send("GET", *workspace->user->avatar_url)).status, 200);
    }

    void invites()
    {
        const QString anna = m_server->issueSessionFor(QStringLiteral("anna"));
        // Without a token the join is refused with 401, even for a valid code.
        QCOMPARE(call("POST", QStringLiteral("/api/invites/lernen/join"), {}).status, 401);

        // "a%2Fb" decodes to "a/b", which names no invite, so the answer is 404 with that error
        // text.
        const Answer unknown = call("POST", QStringLiteral("/api/invites/a%2Fb/join"), {}, anna);
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.errorText(), QStringLiteral("Einladung ungültig oder abgelaufen."));

        const Answer joined = call("POST", QStringLiteral("/api/invites/lernen/join"), {}, anna);
        QCOMPARE(joined.status, 200);
        const auto server = ZorvikServer::fromJson(joined.json().value(QStringLiteral("server")));
        QVERIFY(server);
        QCOMPARE(server->name, QStringLiteral("Lerngruppe Informatik"));
        // Member count and server count rise with anna's join: four members, and her servers go
        // from three to four.
        QCOMPARE(server->member_count, std::optional<qint64>(4));
        QCOMPARE(BootstrapResponse::fromJson(call("GET", QStringLiteral("/api/bootstrap"), {}, anna).json())
                     ->servers->size(),
                 4);

        // A code made later (here one containing an escaped slash) works for someone else.
        m_server->workspace().addInvite(QStringLiteral("x/y"), server->id);
        const QString lena = m_server->issueSessionFor(QStringLiteral("lena"));
        QCOMPARE(call("POST", QStringLiteral("/api/invites/x%2Fy/join"), {}, lena).status, 200);
        // lena, now a member, creates an invite, and the new code comes back under invite.code.
        const Answer created =
            call("POST", QStringLiteral("/api/servers/%1/invites").arg(server->id), {}, lena);
        const QString code = created.json()
                                 .value(QStringLiteral("invite"))
                                 .toObject()
                                 .value(QStringLiteral("code"))
                                 .toString();
        QVERIFY(!code.isEmpty());
        const QString sophie = m_server->issueSessionFor(QStringLiteral("sophie"));
        // sophie joins with the generated code, so codes made by the server work too.
        QCOMPARE(call("POST", QStringLiteral("/api/invites/%1/join").arg(code), {}, sophie).status, 200);
    }

    void messagePages()
    {
        const QString anna = m_server->issueSessionFor(QStringLiteral("anna"));
        const QString path = QStringLiteral("/api/channels/ch_kaffeeklatsch_allgemein/messages?limit=60");
        const Answer first = call("GET", path, {}, anna);
        QCOMPARE(first.status, 200);
        // has_more is true, so the channel holds more than the 60 messages of this page.
        QCOMPARE(first.json().value(QStringLiteral("has_more")), QJsonValue(true));
        const QJsonArray page = first.json().value(QStringLiteral("messages")).toArray();
        QCOMPARE(page.size(), 60);
        qint64 previous = 0;
        // Messages arrive oldest first, with created_at never decreasing.
        for (const QJsonValue m : page) {
            const auto message = ZorvikMessage::fromJson(m);
            QVERIFY2(message, "every demo message is readable");
            QVERIFY(message->created_at >= previous);
            previous = message->created_at;
        }

        // The first entry is the oldest, and its created_at becomes the before cursor for the next
        // page.
        const qint64 oldest = page.first().toObject().value(QStringLiteral("created_at")).toInteger();
        const Answer older = call("GET", path + QStringLiteral("&before=%1").arg(oldest), {}, anna);
        // The older page is not empty but reaches the start of the history, so has_more is false.
        QCOMPARE(older.json().value(QStringLiteral("has_more")), QJsonValue(false));
        QVERIFY(!older.json().value(QStringLiteral("messages")).toArray().isEmpty());

        const QString sophie = m_server->issueSessionFor(QStringLiteral("sophie"));
        // sophie is not a member of that channel and gets 403; an unknown channel gives 404, and
        // no token gives 401.
        QCOMPARE(
            call("GET", QStringLiteral("/api/channels/ch_lerngruppe_allgemein/messages?limit=60"), {}, sophie)
                .status,
            403);
        QCOMPARE(call("GET", QStringLiteral("/api/channels/gibtsnicht/messages?limit=60"), {}, anna).status,
                 404);
        QCOMPARE(call("GET", path).status, 401);
    }

    void imagesWithoutSignIn()
    {
        // Uploads are served without a token, as PNG bytes that decode into an image.
        const Answer avatar = await(send("GET", QStringLiteral("/uploads/avatar-anna.png")));
        QCOMPARE(avatar.status, 200);
        QCOMPARE(avatar.reply->rawHeader("Content-Type"), QByteArray("image/png"));
        QVERIFY(!QImage::fromData(avatar.body).isNull());
        const Answer missing = await(send("GET", QStringLiteral("/uploads/nichts.png")));
        QCOMPARE(missing.status, 404);
        // A missing upload answers 404 with a JSON error text.
        QVERIFY(!missing.errorText().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(tst_TestServer)
#include "tst_testserver.moc"
