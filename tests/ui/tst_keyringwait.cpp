// Start-up while the keyring takes its time: the whole process talks to the session bus through a
// relay that can hold back the bus's answers, as a keyring waiting for its password would.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "core/KeychainStore.h"
#include "ui/shell/app/SplashView.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"

#include <QApplication>
#include <QCoroTask>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace zorvik::test;

namespace {

// Relays every connection to the real bus socket; while held, the bus's bytes wait in a buffer.
class BusRelay : public QObject
{
public:
    // Only stores the two socket paths; no socket opens until listen() runs, and main runs it on
    // the relay's own thread.
    BusRelay(QString busPath, QString listenPath)
        : m_busPath(std::move(busPath)), m_listenPath(std::move(listenPath))
    {}

    // The server is a child of the relay, so it lives on the relay's thread; the loop drains every
    // waiting client, since one newConnection signal can stand for several.
    void listen()
    {
        m_server = new QLocalServer(this);
        m_server->listen(m_listenPath);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = m_server->nextPendingConnection())
                relay(client);
        });
    }

    // May be called from any thread: the change is queued to the relay's thread, where the
    // readyRead handlers also read m_held. On release each client first gets the bytes held for
    // it, and std::exchange empties the buffer so none goes out twice; later bytes then flow
    // straight through.
    void setHeld(bool held)
    {
        QMetaObject::invokeMethod(this, [this, held] {
            m_held = held;
            if (!held) {
                for (const Pair& p : std::as_const(m_pairs)) {
                    if (p.client && p.pending)
                        p.client->write(std::exchange(*p.pending, {}));
                }
            }
        });
    }

private:
    // One relayed connection; the buffer is shared with that connection's readyRead handler, so
    // setHeld flushes exactly what the handler held back.
    struct Pair
    {
        QPointer<QLocalSocket> client;
        std::shared_ptr<QByteArray> pending;
    };

    // Pairs each client with its own socket to the real bus and copies bytes both ways; only the
    // bus-to-client direction is ever held, so requests still reach the bus while its answers
    // wait.
    void relay(QLocalSocket* client)
    {
        client->setParent(this);
        auto* bus = new QLocalSocket(this);
        bus->connectToServer(m_busPath);
        bus->waitForConnected(2000);
        const Pair pair{client, std::make_shared<QByteArray>()};
        m_pairs.append(pair);
        connect(client, &QLocalSocket::readyRead, bus, [client, bus] { bus->write(client->readAll()); });
        // Bus bytes go to the buffer while held and straight to the client otherwise.
        connect(bus, &QLocalSocket::readyRead, client, [this, client, bus, pending = pair.pending] {
            if (m_held)
                pending->append(bus->readAll());
            else
                client->write(bus->readAll());
        });
        // Either side closing closes the other, so the bus sees the client leave and the client
        // sees the bus go.
        connect(client, &QLocalSocket::disconnected, bus, &QLocalSocket::disconnectFromServer);
        connect(bus, &QLocalSocket::disconnected, client, &QLocalSocket::disconnectFromServer);
        // Bytes that arrived before the readyRead connection was made would not raise the signal
        // again, so they are forwarded here.
        if (client->bytesAvailable() > 0)
            bus->write(client->readAll());
    }

    QString m_busPath;
    QString m_listenPath;
    QLocalServer* m_server = nullptr;
    QList<Pair> m_pairs;
    bool m_held = false;
};

// Set in main before any test runs, so the tests can hold and release the bus's answers.
BusRelay* relay = nullptr;

// A secret as the Secret Service passes it: session, parameters, value, content type.
struct SecretValue
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// Writes the four fields as one D-Bus structure in the order the Secret Service uses; operator>>
// reads them back in the same order, and qDBusRegisterMetaType needs both.
QDBusArgument& operator<<(QDBusArgument& arg, const SecretValue& s)
{
    arg.beginStructure();
    arg << s.session << s.parameters << s.value << s.contentType;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SecretValue& s)
{
    arg.beginStructure();
    arg >> s.session >> s.parameters >> s.value >> s.contentType;
    arg.endStructure();
    return arg;
}

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");

// A collection of its own, holding one item, locked without a prompt through gnome-keyring's
// master-password calls; unlocking it needs a prompt, which this headless session cannot show.
struct LockedCollection
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString path;
    QString error;

    // Each call that fails stops the setup and leaves its message in error; once the collection
    // exists its path is set, so the destructor deletes it even when a later step failed.
    LockedCollection(const QString& service, const QString& key, const QByteArray& secret)
    {
        QDBusInterface service_(secretsName, secretsPath, QStringLiteral("org.freedesktop.Secret.Service"),
                                bus);
        // The plain algorithm opens a session with no key exchange, so secrets travel unencrypted;
        // the reply's second argument is the session's object path.
        QDBusMessage opened = service_.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                            QVariant::fromValue(QDBusVariant(QString())));
        if (opened.type() != QDBusMessage::ReplyMessage) {
            error = opened.errorMessage();
            return;
        }
        const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
        QDBusInterface internal(secretsName, secretsPath,
                                QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                                bus);
        const QVariantMap label{
            {QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("locked test")}};
        QDBusReply<QDBusObjectPath> created = internal.call(
            QStringLiteral("CreateWithMasterPassword"), label,
            QVariant::fromValue(SecretValue{session, {}, "master", QStringLiteral("text/plain")}));
        if (!created.isValid()) {
            error = created.error().message();
            return;
        }
        path = created.value().path();
        QDBusInterface collection(secretsName, path, QStringLiteral("org.freedesktop.Secret.Collection"),
                                  bus);
        const QMap<QString, QString> attributes{
            {QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")},
            {QStringLiteral("user"), key},
            {QStringLiteral("server"), service},
            {QStringLiteral("type"), QStringLiteral("plaintext")}};
        const QVariantMap properties{
            {QStringLiteral("org.freedesktop.Secret.Item.Label"), QStringLiteral("token")},
            {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)}};
        // The trailing true asks the service to replace an item with the same attributes instead
        // of adding a second one.
        QDBusMessage item = collection.call(
            QStringLiteral("CreateItem"), properties,
            QVariant::fromValue(SecretValue{session, {}, secret, QStringLiteral("text/plain")}), true);
        if (item.type() != QDBusMessage::ReplyMessage) {
            error = item.errorMessage();
            return;
        }
        QDBusMessage locked = service_.call(
            QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(path)}));
        if (locked.type() != QDBusMessage::ReplyMessage)
            error = locked.errorMessage();
    }

    // Deletes the collection whenever it was created, so a failed or finished test leaves no
    // locked collection behind.
    ~LockedCollection()
    {
        if (!path.isEmpty())
            QDBusInterface(secretsName, path, QStringLiteral("org.freedesktop.Secret.Collection"), bus)
                .call(QStringLiteral("Delete"));
    }
};

// Counts what the event loop gets done while the keyring is silent.
struct Liveness : QObject
{
    int ticks = 0;
    int paints = 0;
    // Returns false so each event still reaches the window; ticks is counted by the test's own
    // timer.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(SecretValue)

class tst_KeyringWait : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the types marshaled in D-Bus calls, the secret structure and the string map used
    // for the item attributes, before any test makes such a call.
    void initTestCase()
    {
        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
    }

    // The first store only signs in and is gone at the closing brace; the second reads its token
    // from a locked collection whose unlock prompt nobody answers here.
    void dismissedPromptIsNoValue()
    {
        ViewFixture f;
        {
            auto first = f.makeStore();
            QCoro::waitFor(first->login(QStringLiteral("anna"), f.server.demoPassword()));
        }
        const QString service = QStringLiteral("org.zorvik.tests.locked");
        LockedCollection locked(service, QStringLiteral("session_token"), "secret");
        QVERIFY2(locked.error.isEmpty(), qPrintable(locked.error));

        KeychainStore keychain(service);
        ZorvikStoreServices services;
        services.keychain = &keychain;
        services.cache = f.cache.get();
        services.userDefaults = f.userDefaults.get();
        services.voice = &f.voice;
        // A 10 ms timer counts ticks, so a nonzero count at the end shows the event loop ran while
        // the keyring was being asked.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(10);
        QElapsedTimer clock;
        clock.start();
        ZorvikStore store(f.endpoints(), services);
        bool restored = false;
        connect(&store, &ZorvikStore::sessionRestored, this, [&] { restored = true; });
        // Construction under 200 ms shows the store does not wait on the keyring in its
        // constructor.
        QVERIFY2(clock.elapsed() < 200, QByteArray::number(clock.elapsed()));
        QVERIFY(waitUntil([&] { return restored; }));
        // Unlocking would take the password the user was never asked for: no token, no snapshot.
        QCOMPARE(store.sessionTokenForTesting(), std::nullopt);
        QVERIFY(!store.isAuthenticated());
        QVERIFY(store.isBootstrapping());
        QVERIFY(ticks > 0);
    }

    void lateKeyringStartsSignedInFromTheSnapshot()
    {
        ViewFixture f;
        // A first run signs in and leaves its snapshot and tokens behind.
        {
            auto first = f.makeStore();
            QCoro::waitFor(first->login(QStringLiteral("anna"), f.server.demoPassword()));
            QVERIFY(first->isAuthenticated());
        }
        KeychainStore keychain(QStringLiteral("org.zorvik.tests.keyringwait"));
        // Copies the token the first run left in the fixture's keychain into the real keyring,
        // under a service name of this test's own.
        const QString session = f.keychain.items.value(QStringLiteral("session_token"));
        QCoro::waitFor(keychain.save(QStringLiteral("session_token"), session));
        QCoro::waitFor(keychain.save(QStringLiteral("csrf_token"), QStringLiteral("csrf-1")));
        // Cleared so the checks below see only requests from the second store.
        f.server.clearRequests();

        // Held before the store exists, so every keyring answer from its first read on waits in
        // the relay.
        relay->setHeld(true);
        ZorvikStoreServices services;
        services.keychain = &keychain;
        services.cache = f.cache.get();
        services.userDefaults = f.userDefaults.get();
        services.voice = &f.voice;
        ZorvikStore store(f.endpoints(), services);
        ZorvikRootView root(store);
        root.resize(1240, 800);
        root.show();
        // The filter counts the window's paints; the timer asks for a repaint every 20 ms, so a
        // running event loop produces both.
        Liveness alive;
        root.installEventFilter(&alive);
        QTimer tick;
        connect(&tick, &QTimer::timeout, &root, [&] {
            ++alive.ticks;
            root.update();
        });
        tick.start(20);
        // What the application's launch does right after creating the store.
        store.bootstrap();

        // The window keeps ticking and painting while the keyring takes its time. The keyring holds
        // its answer until it is let go below, so a busy machine's slow ticks prove just as much.
        QVERIFY2(waitUntil([&] { return alive.ticks >= 30 && alive.paints >= 10; }),
                 qPrintable(QStringLiteral("%1 ticks, %2 paints").arg(alive.ticks).arg(alive.paints)));
        // While held, the store is still bootstrapping and the splash stays up.
        QVERIFY(store.isBootstrapping());
        QVERIFY(!store.isAuthenticated());
        QVERIFY(!root.findChildren<SplashView*>().isEmpty());
        // No request goes out without the tokens the keyring is still holding.
        QVERIFY(f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/bootstrap")).isEmpty());

        // Releasing lets the held answers through, after which the store signs in from the saved
        // tokens.
        relay->setHeld(false);
        QVERIFY(waitUntil([&] { return store.isAuthenticated(); }));
        QVERIFY(store.me());
        QCOMPARE(store.me()->username, QStringLiteral("anna"));
        QVERIFY(waitUntil([&] {
            return !f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/bootstrap")).isEmpty();
        }));
        const RecordedRequest request =
            f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/bootstrap")).first();
        // Both headers carry the values saved in the keyring, so the request was built from what
        // the keyring returned.
        QCOMPARE(request.header("Authorization"), "Bearer " + session.toUtf8());
        QCOMPARE(request.header("X-CSRF-Token"), QByteArray("csrf-1"));
        QVERIFY(waitUntil([&] { return !root.findChildren<NativeWorkspaceView*>().isEmpty(); }));

        QCoro::waitFor(keychain.remove(QStringLiteral("session_token")));
        QCoro::waitFor(keychain.remove(QStringLiteral("csrf_token")));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Every D-Bus connection of this process goes through the relay, set up before the first one.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // Takes the value after path= up to the next comma, e.g. "unix:path=/run/bus,guid=1" gives
    // "/run/bus"; an address without path= gives an empty string and the run stops.
    const QString busPath = address.section(QStringLiteral("path="), 1).section(u',', 0, 0);
    if (busPath.isEmpty()) {
        qWarning("needs a session bus at a unix path");
        return 1;
    }
    QTemporaryDir dir;
    const QString listenPath = dir.filePath(QStringLiteral("bus"));
    // Left running until the process ends: GIO ends the process when its bus connection closes.
    auto* thread = new QThread;
    // The relay runs on its own thread, so it keeps copying bytes while the GUI thread blocks in
    // QCoro::waitFor or a synchronous D-Bus call.
    relay = new BusRelay(busPath, listenPath);
    relay->moveToThread(thread);
    thread->start();
    // Blocks until listen() has run, so the socket exists before the address below points at it.
    QMetaObject::invokeMethod(relay, &BusRelay::listen, Qt::BlockingQueuedConnection);
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + listenPath).toUtf8());

    tst_KeyringWait test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyringwait.moc"
