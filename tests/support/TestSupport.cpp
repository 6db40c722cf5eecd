/*
 * Polls a predicate while running the event loop, so tests can wait for signals, replies and
 * timers without a fixed sleep.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace zorvik::test {

// The predicate is checked before the deadline is, so a predicate that already holds returns true
// even with a timeout of 0. Once the deadline has passed, the result is false without a further
// check.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        // Each round handles events for at most 20 ms and then sleeps 1 ms, so an idle loop does
        // not spin a core at full speed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace zorvik::test
