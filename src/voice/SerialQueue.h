#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <deque>
#include <functional>
#include <memory>

// A thread with an event loop that runs posted tasks one at a time, in the order posted. Qt's audio
// objects spin nested event loops while they close; a task arriving during one waits for the running
// task to finish instead of cutting into it.
class SerialQueue : public QObject
{
    Q_OBJECT

public:
    SerialQueue(const QString& name, QThread::Priority priority);
    // Runs no further task and ends the thread; call close() first to clean up on the thread.
    ~SerialQueue() override;

    // From any thread.
    void post(std::function<void()> task);
    // Runs `last` after everything posted before it, waits for it, and drops every task after it.
    // Not from the queue's own thread.
    void close(std::function<void()> last);

Q_SIGNALS:
    // Wakes the thread; the tasks themselves go through the mutex, not through the event.
    void posted(QPrivateSignal);

private:
    void drain();

    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives on m_thread
    QMutex m_mutex;
    std::deque<std::function<void()>> m_waiting; // under m_mutex
    bool m_closed = false;                       // under m_mutex
    bool m_draining = false;                     // the queue's thread only
};
