#include "SerialQueue.h"

#include <future>

SerialQueue::SerialQueue(const QString& name, QThread::Priority priority)
    : m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(name);
    m_context->moveToThread(&m_thread);
    connect(
        this, &SerialQueue::posted, m_context.get(), [this] { drain(); }, Qt::QueuedConnection);
    m_thread.start(priority);
}

SerialQueue::~SerialQueue()
{
    m_thread.quit();
    m_thread.wait();
    // The thread's last work ends under the mutex; taking it here makes that ordering visible to
    // race checkers, which cannot see inside QThread::wait().
    QMutexLocker lock(&m_mutex);
}

void SerialQueue::post(std::function<void()> task)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        m_waiting.push_back(std::move(task));
    }
    Q_EMIT posted(QPrivateSignal());
}

void SerialQueue::close(std::function<void()> last)
{
    std::promise<void> done;
    post([this, &done, &last] {
        last();
        QMutexLocker lock(&m_mutex);
        m_closed = true;
        m_waiting.clear();
        done.set_value();
    });
    done.get_future().wait();
}

void SerialQueue::drain()
{
    // Inside a nested event loop of the running task: that task's loop below picks the new one up.
    if (m_draining)
        return;
    m_draining = true;
    QMutexLocker lock(&m_mutex);
    while (!m_waiting.empty()) {
        std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        next();
        next = nullptr; // its captures go before the lock is taken again
        lock.relock();
    }
    m_draining = false;
}
