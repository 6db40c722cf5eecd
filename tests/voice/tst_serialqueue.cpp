// The engine's serial queue: tasks run one at a time in order, even when a task spins a nested event
// loop as Qt's audio objects do while they close.
#include "TestSupport.h"
#include "voice/SerialQueue.h"

#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

using namespace zorvik::test;

namespace {

struct Log
{
    QMutex mutex;
    QStringList entries;

    void add(const QString& entry)
    {
        QMutexLocker lock(&mutex);
        entries << entry;
    }
    QStringList get()
    {
        QMutexLocker lock(&mutex);
        QStringList copy = entries;
        copy.detach(); // the copy never shares its array with the list the queue appends to
        return copy;
    }
};

} // namespace

class tst_SerialQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void taskPostedDuringANestedLoopWaitsForTheRunningOne()
    {
        SerialQueue queue(QStringLiteral("test.queue"), QThread::NormalPriority);
        Log log;
        QSemaphore firstRunning;
        queue.post([&] {
            log.add(QStringLiteral("first begins"));
            firstRunning.release();
            // The second task is posted while this nested loop runs.
            QEventLoop nested;
            QTimer::singleShot(300, &nested, &QEventLoop::quit);
            nested.exec();
            log.add(QStringLiteral("first ends"));
        });
        firstRunning.acquire();
        queue.post([&] { log.add(QStringLiteral("second")); });
        QVERIFY(waitUntil([&] { return log.get().size() == 3; }));
        QCOMPARE(log.get(), (QStringList{QStringLiteral("first begins"), QStringLiteral("first ends"),
                                         QStringLiteral("second")}));
    }

    void closeRunsItsTaskLastAndDropsLaterOnes()
    {
        Log log;
        {
            SerialQueue queue(QStringLiteral("test.queue"), QThread::NormalPriority);
            QThread* thread = nullptr;
            queue.post([&] { log.add(QStringLiteral("before")); });
            queue.close([&] {
                thread = QThread::currentThread();
                queue.post([&] { log.add(QStringLiteral("after")); });
                QEventLoop nested;
                QTimer::singleShot(50, &nested, &QEventLoop::quit);
                nested.exec();
                log.add(QStringLiteral("last"));
            });
            QVERIFY(thread != QThread::currentThread());
            queue.post([&] { log.add(QStringLiteral("after close")); });
        }
        QCOMPARE(log.get(), (QStringList{QStringLiteral("before"), QStringLiteral("last")}));
    }
};

QTEST_GUILESS_MAIN(tst_SerialQueue)
#include "tst_serialqueue.moc"
