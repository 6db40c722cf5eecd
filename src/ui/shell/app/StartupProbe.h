#pragma once

#include <QObject>

#include <functional>

// For the start-up benchmark only: prints the monotonic clock (ms) of the first painted frame and,
// when `ready` is given, of the first frame painted after it turned true, then quits.
class StartupProbe : public QObject
{
public:
    explicit StartupProbe(std::function<bool()> ready = {}, QObject* parent = nullptr);

    // Installs a probe on the application when ZORVIK_STARTUP_PROBE is set.
    static void installIfRequested(std::function<bool()> ready = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(const char* what);

    std::function<bool()> m_ready;
    bool m_firstFrameSeen = false;
    bool m_done = false;
};
