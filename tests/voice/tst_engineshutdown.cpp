// The shared engine lets the application quit: its thread is closed while the event loop still runs.
#include "platform/ProcessEnd.h"
#include "voice/NativeVoiceEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

class tst_EngineShutdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void applicationQuitsWithTheSharedEngine()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-with-engine")});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForFinished(15000), "the application did not end after quitting");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char* argv[])
{
    // The client's own quit: the application goes, then the process ends as main() ends it.
    if (argc > 1 && qstrcmp(argv[1], "--quit-with-engine") == 0) {
        int status = 0;
        {
            QGuiApplication app(argc, argv);
            NativeVoiceEngine& engine = NativeVoiceEngine::shared();
            engine.playStudioTone({440.0}, 50);
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
            status = app.exec();
        }
        ProcessEnd::endProcess(status);
    }
    QCoreApplication app(argc, argv);
    tst_EngineShutdown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_engineshutdown.moc"
