// The private desktop services of the test command are reachable.
#include "AudioTestMain.h"

#include <QAudioDevice>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QTest>

class tst_Services : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sessionBusAndKeyring()
    {
        auto bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        // The secrets service must be registered on the session bus.
        QVERIFY(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")));
    }

    void audioDevices()
    {
        bool sink = false;
        // Devices are matched by id: the null sink among outputs and the loopback among inputs.
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            sink = sink || d.id() == "zorvik_null";
        bool loopback = false;
        for (const QAudioDevice& d : QMediaDevices::audioInputs())
            loopback = loopback || d.id() == "zorvik_loopback";
        QVERIFY(sink);
        QVERIFY(loopback);
    }

    void throwawayHomeAndOffscreen()
    {
        // Home must lie below a /tmp/zorvik-test. directory, and the GUI platform must be
        // offscreen.
        QVERIFY(QDir::homePath().startsWith(QStringLiteral("/tmp/zorvik-test.")));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    }
};

// The application type given is QGuiApplication, which the platform name check needs.
ZORVIK_AUDIO_TEST_MAIN(tst_Services, QGuiApplication)
#include "tst_services.moc"
