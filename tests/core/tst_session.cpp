// Sign-in, registration, bootstrap, sign-out and invites against the local test server.
#include "StoreFixture.h"
#include "TestSupport.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTest>

using namespace zorvik::test;

namespace {

const QString bootstrapPath = QStringLiteral("/api/bootstrap");

// Builds an authenticated bootstrap body for user u9. The extra argument is spliced in as raw JSON
// members after "user", so it must be complete key:value pairs with no leading comma. For example,
// extra `"registration_open":false` gives
// `{"authenticated":true,"user":{...},"registration_open":false}`.
QByteArray signedInBootstrap(const QByteArray& extra = {})
{
    QByteArray json = R"({"authenticated":true,"user":{"id":"u9","username":"mara","display_name":"Mara"})";
    // An empty extra adds no comma, so the closing brace on the next line still yields valid JSON.
    if (!extra.isEmpty())
        json += "," + extra;
    return json + "}";
}

// Builds a server with one text channel whose id is the server id plus "-c". For example, "s1"
// gives channel "s1-c", which is the id that putAccountState and bootstrapOptionalFields select.
ZorvikServer server(const QString& id, const QString& name)
{
    ZorvikServer s{.id = id, .name = name};
    s.channels.append(ZorvikChannel{.id = id + QStringLiteral("-c"),
                                    .type = QStringLiteral("text"),
                                    .name = QStringLiteral("allgemein")});
    return s;
}

// Fills every piece of account state that verifyAccountStateCleared checks. It also sets a theme
// and a pending invite, which are expected to survive sign-out.
void putAccountState(ZorvikStore& store)
{
    store.setMe(ZorvikUser{.id = QStringLiteral("u1"),
                           .username = QStringLiteral("anna"),
                           .display_name = QStringLiteral("Anna")});
    store.setServers({server(QStringLiteral("s1"), QStringLiteral("Alt"))});
    store.setActiveServerId(QStringLiteral("s1"));
    store.setActiveChannelId(QStringLiteral("s1-c"));
    store.setComposerText(QStringLiteral("halb geschrieben"));
    store.setTypingUsers({{QStringLiteral("u2"), QStringLiteral("Jonas")}});
    store.setLightboxUrl(QStringLiteral("/uploads/x.png"));
    store.setIncomingCallChannelId(QStringLiteral("d1"));
    store.setTheme(ZorvikTheme::slate);
    store.setPendingInviteCode(QStringLiteral("spaeter"));
}

// A failing QVERIFY here returns only from this helper. QTest still records the failure against
// the calling test.
void verifyAccountStateCleared(const ZorvikStore& store)
{
    QVERIFY(!store.isAuthenticated());
    QVERIFY(!store.me());
    QVERIFY(store.servers().isEmpty());
    QVERIFY(!store.activeServerId());
    QVERIFY(!store.activeChannelId());
    QVERIFY(store.composerText().isEmpty());
    QVERIFY(store.typingUsers().isEmpty());
    QVERIFY(!store.lightboxUrl());
    QVERIFY(!store.incomingCallChannelId());
    // What is not the account's stays.
    QCOMPARE(store.theme(), ZorvikTheme(ZorvikTheme::slate));
    QCOMPARE(store.pendingInviteCode(), QStringLiteral("spaeter"));
}

} // namespace

class tst_Session : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The user name is padded with blanks and a newline, while the password comes from the test
    // server. This shows the trimming applies only to the name.
    void loginWithDemoAccount()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // QCoro::waitFor runs an event loop until the whole login task, including the bootstrap it
        // triggers, has finished.
        QCoro::waitFor(store->login(QStringLiteral("  anna \n"), f.server.demoPassword()));

        QVERIFY(!store->authError());
        QVERIFY(store->isAuthenticated());
        QVERIFY(!store->isBootstrapping());
        QCOMPARE(store->me()->username, QStringLiteral("anna"));
        QVERIFY(!store->servers().isEmpty());
        // Login stores both tokens in the keychain under these exact keys, and bootstrap and
        // logout later read them from there.
        QVERIFY(f.keychain.items.contains(QStringLiteral("session_token")));
        QVERIFY(f.keychain.items.contains(QStringLiteral("csrf_token")));
        // The user name went out trimmed, the password as typed.
        const auto login = f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/login"));
        QCOMPARE(QJsonDocument::fromJson(login.first().body)["username"].toString(), QStringLiteral("anna"));
        // Bootstrap presented the new session and wrote the snapshot.
        const auto boot = f.server.requestsTo(QStringLiteral("GET"), bootstrapPath);
        // Exactly one bootstrap follows a successful login, with no retry and no second fetch.
        QCOMPARE(boot.size(), 1);
        // The bearer value equals the token now in the keychain. This means login stored the
        // session token before bootstrap built its request.
        QCOMPARE(boot.first().header("Authorization"),
                 "Bearer " + f.keychain.items.value(QStringLiteral("session_token")).toUtf8());
        // The snapshot written by bootstrap must match the live user and server list field for
        // field.
        const auto snapshot = f.cache->loadWorkspace();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->user, *store->me());
        QVERIFY(snapshot->servers == store->servers());
    }

    // Name, display name and e-mail are sent trimmed, while the password keeps its blanks,
    // mirroring the login rule.
    void registerNewAccount()
    {
        StoreFixture f;
        auto store = f.makeStore();
        QCoro::waitFor(store->registerAccount(QStringLiteral(" neu "), QStringLiteral(" Neue Person "),
                                              QStringLiteral(" neu@example.org "), QStringLiteral(" pw ")));
        QVERIFY(!store->authError());
        QVERIFY(store->isAuthenticated());
        const auto r = f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/register"));
        const QJsonObject body = QJsonDocument::fromJson(r.first().body).object();
        QCOMPARE(body[QStringLiteral("username")].toString(), QStringLiteral("neu"));
        QCOMPARE(body[QStringLiteral("display_name")].toString(), QStringLiteral("Neue Person"));
        QCOMPARE(body[QStringLiteral("email")].toString(), QStringLiteral("neu@example.org"));
        QCOMPARE(body[QStringLiteral("password")].toString(), QStringLiteral(" pw "));
    }

    // The error text comes from the body's "error" string when there is one, otherwise from the
    // generic message. A 2xx still counts as refused when session_token is not a string or the
    // body is not an object, and the "Gesperrt." row shows that the error text then wins over the
    // generic one.
    void refusedSignIn_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        QTest::newRow("refused with text")
            << 401 << QByteArray(R"({"error":"Falsches Passwort."})") << "Falsches Passwort.";
        QTest::newRow("refused without text") << 403 << QByteArray("{}") << "Anfrage fehlgeschlagen.";
        QTest::newRow("2xx with numeric token")
            << 200 << QByteArray(R"({"session_token":5})") << "Anfrage fehlgeschlagen.";
        QTest::newRow("2xx without token but text")
            << 200 << QByteArray(R"({"error":"Gesperrt."})") << "Gesperrt.";
        QTest::newRow("2xx not an object") << 200 << QByteArray("[]") << "Anfrage fehlgeschlagen.";
    }

    void refusedSignIn()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);

        StoreFixture f;
        auto store = f.makeStore();
        // Replaces the test server's login answer with the row's status and body for this store's
        // request.
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/auth/login"), {status, body});
        QCoro::waitFor(store->login(QStringLiteral("anna"), QStringLiteral("x")));
        QCOMPARE(store->authError(), std::optional(error));
        QVERIFY(!store->isAuthenticated());
        // The keychain must be entirely empty: a refused sign-in stores neither token.
        QVERIFY(f.keychain.items.isEmpty());
        // No bootstrap is attempted after a refused sign-in.
        QVERIFY(f.server.requestsTo(QStringLiteral("GET"), bootstrapPath).isEmpty());
    }

    void signInServerUnreachable()
    {
        StoreFixture f;
        auto unreachable = f.makeUnreachableStore();
        ZorvikStore& store = *unreachable;
        // The stale error "alt" is set first to show that an unreachable login overwrites the
        // previous error rather than keeping it.
        store.setAuthError(QStringLiteral("alt"));
        QCoro::waitFor(store.login(QStringLiteral("anna"), QStringLiteral("x")));
        QCOMPARE(store.authError(), std::optional(QStringLiteral("Server nicht erreichbar.")));
    }

    void signInWhoseBootstrapFindsSessionGone()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // Login itself succeeds and hands out tokens t1 and c1, but the bootstrap that follows
        // reports the session as gone.
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                        {200, R"({"session_token":"t1","csrf_token":"c1"})"});
        f.server.script(QStringLiteral("GET"), bootstrapPath, {200, R"({"authenticated":false})"});
        QCoro::waitFor(store->login(QStringLiteral("anna"), QStringLiteral("x")));
        // A session lost during bootstrap is not an auth error, so the sign-in form shows no
        // message.
        QVERIFY(!store->authError());
        QVERIFY(!store->isAuthenticated());
        // Only the session token is dropped; the CSRF token c1 from the login answer stays in the
        // keychain.
        QVERIFY(!f.keychain.items.contains(QStringLiteral("session_token")));
        QCOMPARE(f.keychain.items.value(QStringLiteral("csrf_token")), QStringLiteral("c1"));
    }

    // The rows separate three outcomes. A 401 or 500 keeps the cached session and leaves the store
    // online. An unreadable 200 (authenticated not a bool, or a user without display_name) also
    // keeps the session but marks the store offline. Only a readable 200 that is unauthenticated
    // or lacks a user signs out.
    void bootstrapFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("staysSignedIn");
        QTest::addColumn<bool>("offline");

        QTest::newRow("401 does not sign out") << 401 << QByteArray(R"({"error":"x"})") << true << false;
        QTest::newRow("500") << 500 << QByteArray() << true << false;
        QTest::newRow("unreadable 200") << 200 << QByteArray(R"({"authenticated":"yes"})") << true << true;
        QTest::newRow("user without display_name")
            << 200 << QByteArray(R"({"authenticated":true,"user":{"id":"u","username":"x"}})") << true
            << true;
        QTest::newRow("session gone") << 200 << QByteArray(R"({"authenticated":false})") << false << false;
        QTest::newRow("authenticated without user")
            << 200 << QByteArray(R"({"authenticated":true})") << false << false;
    }

    void bootstrapFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, staysSignedIn);
        QFETCH(bool, offline);

        StoreFixture f;
        // Seeds a session token, a CSRF token and a cached workspace before the store is built, so
        // the store starts out signed in.
        f.keychain.items.insert(QStringLiteral("session_token"), QStringLiteral("tok"));
        f.keychain.items.insert(QStringLiteral("csrf_token"), QStringLiteral("csrf"));
        f.cache->saveWorkspace(CachedWorkspace{ZorvikUser{.id = QStringLiteral("u1"),
                                                          .username = QStringLiteral("anna"),
                                                          .display_name = QStringLiteral("Anna")},
                                               {server(QStringLiteral("s1"), QStringLiteral("Alt"))},
                                               {},
                                               {}});
        auto store = f.makeStore();
        // The store reports signed in before any request, with the seeded tokens and snapshot in
        // place.
        QVERIFY(store->isAuthenticated());
        // Starting online lets the offline rows show the switch to offline.
        store->setConnectionOnline(true);
        // The parked invite must survive every row, because none of these bootstraps signs in.
        store->setPendingInviteCode(QStringLiteral("spaeter"));
        f.server.script(QStringLiteral("GET"), bootstrapPath, {status, body});

        QCoro::waitFor(store->bootstrap());
        QVERIFY(!store->isBootstrapping());
        QCOMPARE(store->isAuthenticated(), staysSignedIn);
        QCOMPARE(store->connectionOnline(), !offline);
        // A parked invite waits for a bootstrap that signs in.
        QCOMPARE(store->pendingInviteCode(), QStringLiteral("spaeter"));
        // Only the bootstrap goes out: there is no retry, no invite join and no logout call, even
        // on the rows that sign out.
        QVERIFY(f.server.requests().size() == 1);
        if (staysSignedIn) {
            // A kept session keeps the cached server list, the snapshot and the session token
            // untouched.
            QCOMPARE(store->servers().size(), 1);
            QVERIFY(f.cache->loadWorkspace());
            QVERIFY(f.keychain.items.contains(QStringLiteral("session_token")));
        } else {
            // Signing out drops the session token, the snapshot, the user and the servers. The
            // CSRF token "csrf" stays.
            QVERIFY(!f.keychain.items.contains(QStringLiteral("session_token")));
            QCOMPARE(f.keychain.items.value(QStringLiteral("csrf_token")), QStringLiteral("csrf"));
            QVERIFY(!f.cache->loadWorkspace());
            QVERIFY(!store->me());
            QVERIFY(store->servers().isEmpty());
        }
    }

    void bootstrapServerUnreachable()
    {
        // This fixture seeds no tokens, so the store is signed out from the start and stays so.
        StoreFixture f;
        auto unreachable = f.makeUnreachableStore();
        ZorvikStore& store = *unreachable;
        store.setConnectionOnline(true);
        QCoro::waitFor(store.bootstrap());
        QVERIFY(!store.isBootstrapping());
        // An unreachable server flips the connection to offline, and the bootstrapping flag is
        // cleared even on this path.
        QVERIFY(!store.connectionOnline());
        QVERIFY(!store.isAuthenticated());
    }

    void bootstrapOptionalFields()
    {
        StoreFixture f;
        f.keychain.items.insert(QStringLiteral("session_token"), QStringLiteral("tok"));
        f.keychain.items.insert(QStringLiteral("csrf_token"), QStringLiteral("alt"));
        auto store = f.makeStore();
        // Servers, voice rooms and an active channel are set by hand so the test can see what a
        // bootstrap that omits them does.
        store->setServers({server(QStringLiteral("s1"), QStringLiteral("Alt"))});
        store->setVoiceRooms({{QStringLiteral("v1"), {}}});
        store->setActiveChannelId(QStringLiteral("s1-c"));

        // The answer carries a user and "registration_open":false but no servers, dms, friends,
        // voice rooms or CSRF token.
        f.server.script(QStringLiteral("GET"), bootstrapPath,
                        {200, signedInBootstrap(R"("registration_open":false)")});
        QCoro::waitFor(store->bootstrap());
        QVERIFY(store->isAuthenticated());
        QCOMPARE(store->registrationOpen(), false);
        // Lists the answer leaves out are emptied, not kept from before.
        QVERIFY(store->servers().isEmpty());
        QVERIFY(store->dms().isEmpty() && store->friends().isEmpty() && store->voiceRooms().isEmpty());
        // Without a new CSRF token the old one stays; bootstrap selects nothing.
        QCOMPARE(f.keychain.items.value(QStringLiteral("csrf_token")), QStringLiteral("alt"));
        QCOMPARE(store->activeChannelId(), std::optional(QStringLiteral("s1-c")));

        // The second answer is unauthenticated and carries CSRF token "neu".
        f.server.script(QStringLiteral("GET"), bootstrapPath,
                        {200, R"({"authenticated":false,"csrf_token":"neu"})"});
        QCoro::waitFor(store->bootstrap());
        // registration_open is missing this time, and the flag reads true.
        QCOMPARE(store->registrationOpen(), true);
        // The CSRF token in an unauthenticated answer is not stored, so "alt" remains.
        QCOMPARE(f.keychain.items.value(QStringLiteral("csrf_token")), QStringLiteral("alt"));
    }

    void parkedInviteJoinedAfterBootstrap()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // The invite is parked as a full deep link; the join request below uses only its last
        // segment, "kaffee".
        const QString invite = QStringLiteral("zorvik://invite/kaffee");
        store->setPendingInviteCode(invite);
        // Uses the jonas account with the test server's password. The join is expected to come
        // from the bootstrap that this login triggers.
        QCoro::waitFor(store->login(QStringLiteral("jonas"), f.server.demoPassword()));
        QVERIFY(store->isAuthenticated());
        // A successful join consumes the parked code and leaves it empty.
        QCOMPARE(store->pendingInviteCode(), QString());
        QCOMPARE(
            f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/invites/kaffee/join")).size(),
            1);
        QVERIFY(store->activeServerId());
        // The toast reads "Server <name> beigetreten." for the joined server; only its frame is
        // checked, since the name comes from the test server.
        QVERIFY(store->toastMessage()->startsWith(QStringLiteral("Server ")));
        QVERIFY(store->toastMessage()->endsWith(QStringLiteral(" beigetreten.")));
    }

    void answersAfterSignOutAreDropped()
    {
        // What the last account asked for must not land in the next one's (empty) workspace.
        StoreFixture f;
        auto store = f.makeStore();
        QCoro::waitFor(store->login(QStringLiteral("anna"), f.server.demoPassword()));
        // The friends answer is held back 400 ms, so it reaches the store only after logout has
        // finished.
        ScriptedAnswer late{200, R"({"friends":[{"id":"u2","username":"jonas","display_name":"Jonas",)"
                                 R"("relationship":"accepted"}]})"};
        late.delayMs = 400;
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/friends"), late);
        // The refresh task is started but not awaited, leaving it in flight while logout runs.
        auto refresh = store->refreshFriends();
        QCoro::waitFor(store->logout());
        QCoro::waitFor(std::move(refresh)); // the late answer has come and gone
        QVERIFY(store->friends().isEmpty());
    }

    void sessionGoneLeavesTheVoiceRoom()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // Joining the voice room is not awaited; the store only needs a connected voice channel
        // before the bootstrap runs.
        store->joinVoiceRoom(QStringLiteral("v1"));
        f.server.script(QStringLiteral("GET"), bootstrapPath, {200, R"({"authenticated":false})"});
        QCoro::waitFor(store->bootstrap());
        QVERIFY(!store->connectedVoiceChannelId());
        // Losing the session stops the voice engine exactly once.
        QCOMPARE(f.voice.stops, 1);
    }

    void logoutWithServerUnreachable()
    {
        StoreFixture f;
        // Tokens and a snapshot are seeded so that an unreachable store still starts signed in and
        // has something to clear.
        f.keychain.items.insert(QStringLiteral("session_token"), QStringLiteral("tok"));
        f.keychain.items.insert(QStringLiteral("csrf_token"), QStringLiteral("csrf"));
        f.cache->saveWorkspace(CachedWorkspace{ZorvikUser{.id = QStringLiteral("u1"),
                                                          .username = QStringLiteral("anna"),
                                                          .display_name = QStringLiteral("Anna")},
                                               {},
                                               {},
                                               {}});
        auto unreachable = f.makeUnreachableStore();
        ZorvikStore& store = *unreachable;
        QVERIFY(store.isAuthenticated());
        putAccountState(store);
        // Logout finishes its local clean-up even though the server call cannot reach anything.
        QCoro::waitFor(store.logout());
        QVERIFY(f.keychain.items.isEmpty());
        QVERIFY(!f.cache->loadWorkspace());
        // Checking the file as well as loadWorkspace proves the snapshot file was deleted, not
        // merely unreadable.
        QVERIFY(!QFile::exists(f.cache->directory() + QStringLiteral("/workspace_v5.json")));
        verifyAccountStateCleared(store);
    }

    void logoutSendsBothTokens()
    {
        StoreFixture f;
        auto store = f.makeStore();
        QCoro::waitFor(store->login(QStringLiteral("anna"), f.server.demoPassword()));
        // The token is read before logout because logout empties the keychain.
        const QString token = f.keychain.items.value(QStringLiteral("session_token"));
        putAccountState(*store);
        QCoro::waitFor(store->logout());
        const auto r = f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"));
        QCOMPARE(r.size(), 1);
        // The logout request presents the same bearer token as the session and carries a CSRF
        // header.
        QCOMPARE(r.first().header("Authorization"), "Bearer " + token.toUtf8());
        QVERIFY(r.first().hasHeader("X-CSRF-Token"));
        // The logout body is an empty JSON object.
        QCOMPARE(r.first().body, QByteArray("{}"));
        verifyAccountStateCleared(*store);
    }

    // The expected codes show the rules. Surrounding blanks and slashes go: "/ /code/ /" gives
    // "code". The deep-link and web-link prefixes are removed. "/invite/" is removed wherever it
    // occurs, so "a/invite/b" gives "ab". An inner tab is kept. A bare code passes through
    // unchanged.
    void inviteNormalisation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("deep link between blanks") << "  zorvik://invite/abc/ \n"
                                                  << "abc";
        QTest::newRow("web link") << "<base>/invite/XYZ"
                                  << "XYZ";
        QTest::newRow("only the prefix") << "/invite/"
                                         << "";
        QTest::newRow("prefix inside") << "a/invite/b"
                                       << "ab";
        QTest::newRow("tab stays") << "ab\tc"
                                   << "ab\tc";
        QTest::newRow("slashes and blanks") << "/ /code/ /"
                                            << "code";
        QTest::newRow("bare code") << "kaffee"
                                   << "kaffee";
    }

    void inviteNormalisation()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        const QString base = QStringLiteral("https://zorvik.example");
        // "<base>" is filled with the same base that normalizeInviteCode receives, so the web-link
        // row has a prefix it can strip.
        text.replace(QStringLiteral("<base>"), base);
        QCOMPARE(ZorvikStore::normalizeInviteCode(text, base), code);
    }

    void inviteCodeIsOneSegment()
    {
        StoreFixture f;
        auto store = f.makeStore();
        QCoro::waitFor(store->login(QStringLiteral("anna"), f.server.demoPassword()));
        // The code contains percent-encoded slashes and dot segments; it must still reach the
        // server as one path segment.
        QCoro::waitFor(
            store->joinInvite(QStringLiteral("zorvik://invite/x%2F..%2F..%2Fservers%2FID%2Fleave")));
        // requestsTo finds the join under the once-encoded path. The raw recorded path below shows
        // each "%" sent as "%25", so the encoded slashes never become path separators.
        QCOMPARE(f.server
                     .requestsTo(QStringLiteral("POST"),
                                 QStringLiteral("/api/invites/x%2F..%2F..%2Fservers%2FID%2Fleave/join"))
                     .size(),
                 1);
        const auto all = f.server.requests();
        const auto join = std::find_if(all.begin(), all.end(), [](const RecordedRequest& r) {
            return r.path.startsWith("/api/invites/");
        });
        QVERIFY(join != all.end());
        QCOMPARE(join->path,
                 QStringLiteral("/api/invites/x%252F..%252F..%252Fservers%252FID%252Fleave/join"));
        // The test server treats the whole odd code as an unknown invite and answers with the
        // invalid-or-expired text.
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Einladung ungültig oder abgelaufen.")));

        f.server.clearRequests();
        // " /invite/ " normalises to an empty code, so no request is sent at all.
        QCoro::waitFor(store->joinInvite(QStringLiteral(" /invite/ ")));
        QVERIFY(f.server.requests().isEmpty());
    }

    void inviteJoinReplacesInPlace()
    {
        StoreFixture f;
        auto store = f.makeStore();
        ZorvikServer joined = server(QStringLiteral("s2"), QStringLiteral("Neu"));
        // s2 sits in the middle of the list, so an append rather than a replacement would show up
        // as a fourth entry or a changed order.
        store->setServers({server(QStringLiteral("s1"), QStringLiteral("Eins")),
                           server(QStringLiteral("s2"), QStringLiteral("Alt")),
                           server(QStringLiteral("s3"), QStringLiteral("Drei"))});
        // The join answer wraps the server's own JSON under "server", the shape joinInvite reads.
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("server"), joined.toJson()}})
                                    .toJson(QJsonDocument::Compact);
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/invites/abc/join"), {200, body});
        QCoro::waitFor(store->joinInvite(QStringLiteral("abc")));
        QCOMPARE(store->servers().size(), 3);
        // The joined server replaces the old "Alt" entry at its index 1, the other two stay in
        // place, and the joined server becomes active.
        QCOMPARE(store->servers().at(1).name, QStringLiteral("Neu"));
        QCOMPARE(store->activeServerId(), std::optional(QStringLiteral("s2")));
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Server Neu beigetreten.")));

        // A 2xx that cannot be read is refused like any other answer.
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/invites/abc/join"),
                        {200, R"({"server":{}})"});
        QCoro::waitFor(store->joinInvite(QStringLiteral("abc")));
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Anfrage fehlgeschlagen.")));
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(tst_Session)
#include "tst_session.moc"
