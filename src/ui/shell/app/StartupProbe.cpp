/*
 * An application-wide event filter watches widget paints. After each paint, a zero-delay timer
 * reports the first frame once, and it reports ready and quits if the ready check held at that
 * paint. The filter never consumes an event.
 */
#include "ui/shell/app/StartupProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

StartupProbe::StartupProbe(std::function<bool()> ready, QObject* parent)
    : QObject(parent), m_ready(std::move(ready))
{}

void StartupProbe::installIfRequested(std::function<bool()> ready)
{
    if (!qEnvironmentVariableIsSet("ZORVIK_STARTUP_PROBE"))
        return;
    qApp->installEventFilter(new StartupProbe(std::move(ready), qApp));
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event)
{
    // Once done, every event passes through untouched.
    if (m_done || event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    // The frame is on screen once this paint has been flushed, which happens before the next event.
    const bool ready = !m_ready || m_ready();
    QTimer::singleShot(0, this, [this, ready] {
        if (m_done)
            return;
        if (!m_firstFrameSeen) {
            m_firstFrameSeen = true;
            report("first-frame");
        }
        // "ready" is printed only when a check was given.
        if (ready && m_ready)
            report("ready");
        if (ready) {
            m_done = true;
            QCoreApplication::quit();
        }
    });
    return false;
}

void StartupProbe::report(const char* what)
{
    QElapsedTimer now;
    now.start();
    // Flushed at once so a reading process gets each line before the quit.
    std::printf("%s %lld\n", what, static_cast<long long>(now.msecsSinceReference()));
    std::fflush(stdout);
}
