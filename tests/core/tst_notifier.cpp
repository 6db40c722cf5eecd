// NativeNotifier against a fake notification server on the test command's session bus.
#include "core/NativeNotifier.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTest>

namespace {

// Tests NativeNotifier by exporting FakeNotifications on a second session-bus connection under the
// freedesktop notification service name, so the notifier's calls pass through the bus daemon and
// land in the fake's calls list. initTestCase registers the object and the name, then waits until
// the default session-bus connection sees the name. init empties the recorded calls before each
// test function. Each test builds a notifier whose callback reports whether the application is
// active, posts, waits for the fake to record calls and checks the recorded Notify arguments.
struct NotifyCall
{
    QString appName;
    // Zero asks the server for a new notification rather than replacing an earlier one.
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    // In the notification spec, -1 leaves the display time to the server.
    int expireTimeout = 0;
};

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");

} // namespace

// Records every Notify call it receives.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Filled by Notify in arrival order and emptied by init, so each test function sees only its
    // own calls.
    QList<NotifyCall> calls;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        calls.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        // The returned id is the running count, so the first call gets 1 and the second gets 2;
        // ids stay distinct and non-zero.
        return uint(calls.size());
    }
};

class tst_Notifier : public QObject
{
    Q_OBJECT

    FakeNotifications m_fake;
    // Its own connection, so the notifier's calls really travel through the bus daemon.
    QDBusConnection m_serverBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications"));

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_serverBus.isConnected());
        QVERIFY(m_serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_fake,
                                           QDBusConnection::ExportAllSlots));
        // The name is claimed only after the object is exported, so a Notify that arrives as soon
        // as the name appears finds the interface in place.
        QVERIFY(m_serverBus.registerService(notificationsService));
        // Registration goes through a separate connection, so the test waits until the default
        // session bus reports the name before any post relies on it.
        QVERIFY(zorvik::test::waitUntil([] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(notificationsService)
                .value();
        }));
    }

    void init() { m_fake.calls.clear(); }

    void postInBackgroundSendsOnePlainTextNotify()
    {
        // The callback reports the application as inactive, which is the case in which a post must
        // reach the server.
        NativeNotifier notifier([] { return false; });
        notifier.requestAuthorization();
        QElapsedTimer clock;
        clock.start();
        notifier.post(QStringLiteral("Anna <Team> & Co"),
                      QStringLiteral("<b>Hallo</b> & \"tschüss\" 'bis <morgen>'"));
        // The fake answers on this thread: a blocking call would sit out the D-Bus time-out.
        QVERIFY2(clock.elapsed() < 5000, "post waited for the notification server");
        QVERIFY(zorvik::test::waitUntil([this] { return m_fake.calls.size() == 1; }));

        const NotifyCall& call = m_fake.calls.first();
        QCOMPARE(call.appName, QStringLiteral("Zorvik"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("Anna <Team> & Co"));
        // Only <, > and & in the body become entities. Quotes stay as they are, and the summary is
        // passed on raw.
        QCOMPARE(call.body,
                 QStringLiteral("&lt;b&gt;Hallo&lt;/b&gt; &amp; \"tschüss\" 'bis &lt;morgen&gt;'"));
        QVERIFY(call.actions.isEmpty());
        QCOMPARE(call.hints.value(QStringLiteral("sound-name")).toString(),
                 QStringLiteral("message-new-instant"));
        QCOMPARE(call.expireTimeout, -1);
    }

    void postWhileActiveSendsNothing()
    {
        bool active = true;
        // Active is captured by reference, so changing it between posts changes what the notifier
        // sees at each post.
        NativeNotifier notifier([&active] { return active; });
        notifier.post(QStringLiteral("Verpasst"), QStringLiteral("im Vordergrund"));
        active = false;
        notifier.post(QStringLiteral("Erste"), QStringLiteral("eins"));
        notifier.post(QStringLiteral("Zweite"), QStringLiteral("zwei"));
        // Calls of one connection arrive in order, so the first post would have come first.
        QVERIFY(zorvik::test::waitUntil([this] { return m_fake.calls.size() >= 2; }));
        // The extra 200 ms gives a stray third call time to arrive before the count is checked.
        QTest::qWait(200);
        QCOMPARE(m_fake.calls.size(), 2);
        QCOMPARE(m_fake.calls.at(0).summary, QStringLiteral("Erste"));
        QCOMPARE(m_fake.calls.at(1).summary, QStringLiteral("Zweite"));
        // Two separate notifications: neither replaces the other.
        QCOMPARE(m_fake.calls.at(1).replacesId, 0u);
    }
};

QTEST_MAIN(tst_Notifier)
#include "tst_notifier.moc"
