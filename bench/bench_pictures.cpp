// Pictures from a careless or hostile server. Goals: a body far larger than any picture (46.7 MB) costs the
// main thread at most 5 ms of CPU and never holds it longer than a frame (16 ms); five 5000 x 5000 pictures
// shown as 40 x 40 avatars leave at most 10 MB more resident memory behind. Run a RelWithDebInfo build.
#include "DemoImages.h"
#include "ProcessMeasures.h"
#include "ZorvikTestServer.h"
#include "core/LocalCache.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>

namespace {

using ProcessMeasures::residentMegabytes;
using ProcessMeasures::threadCpuMs;

QCoro::Task<> fetchInto(LocalCache& cache, QString url, ShownSize shown, std::optional<QImage>* out,
                        bool* done)
{
    *out = co_await cache.fetchImage(std::move(url), shown);
    *done = true;
}

// The server on a thread of its own, so that its sending does not count against the client's main thread.
class ServerThread
{
public:
    explicit ServerThread(const std::function<void(ZorvikTestServer&)>& setUp)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_server = new ZorvikTestServer;
                m_server->start();
                setUp(*m_server);
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    QString apiBase() const { return m_server->apiBase(); }

private:
    QThread m_thread;
    QObject m_context;
    ZorvikTestServer* m_server = nullptr;
};

// Runs the main thread's event loop until the fetch ends; returns the longest time between two turns of it.
double longestStallMs(const bool& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    tick.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return double(longest) / 1e6;
}

void oversizedBody(benchmark::State& state)
{
    const ServerThread server([](ZorvikTestServer& s) {
        ScriptedAnswer answer;
        answer.contentType = "image/png";
        answer.body = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(46'700'000, '\0');
        s.script(QStringLiteral("GET"), QStringLiteral("/uploads/riesig.png"), answer);
    });
    double cpu = 0;
    double stall = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        LocalCache cache(dir.filePath(QStringLiteral("Zorvik")), server.apiBase());
        std::optional<QImage> image;
        bool done = false;
        const double start = threadCpuMs();
        fetchInto(cache, QStringLiteral("/uploads/riesig.png"), {QSize(380, 260), Qt::KeepAspectRatio},
                  &image, &done);
        stall = qMax(stall, longestStallMs(done));
        cpu = qMax(cpu, threadCpuMs() - start);
    }
    state.counters["main_cpu_ms"] = cpu;
    state.counters["longest_stall_ms"] = stall;
}

void hugePicturesAsAvatars(benchmark::State& state)
{
    const ServerThread server([](ZorvikTestServer& s) {
        ScriptedAnswer answer;
        answer.contentType = "image/png";
        answer.body = DemoImages::plainPng(QColor(0x3B, 0xA5, 0x5D), 5000, 5000);
        for (int i = 0; i < 5; ++i)
            s.script(QStringLiteral("GET"), QStringLiteral("/uploads/gross-%1.png").arg(i), answer);
    });
    QTemporaryDir dir;
    LocalCache cache(dir.filePath(QStringLiteral("Zorvik")), server.apiBase());
    QList<QImage> shown; // held as the avatars would hold them
    const double before = residentMegabytes();
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            std::optional<QImage> image;
            bool done = false;
            fetchInto(cache, QStringLiteral("/uploads/gross-%1.png").arg(i),
                      {QSize(40, 40), Qt::KeepAspectRatioByExpanding}, &image, &done);
            longestStallMs(done);
            if (!image) {
                state.SkipWithError("no picture");
                return;
            }
            shown.append(*image);
        }
    }
    state.counters["rss_growth_MB"] = residentMegabytes() - before;
}

} // namespace

BENCHMARK(oversizedBody)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(hugePicturesAsAvatars)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
