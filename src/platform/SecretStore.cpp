#include "SecretStore.h"

#include "SessionBusProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

struct JobOutcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// The jobs not yet answered, so that the end of the process can wait for them.
class OpenJobs
{
public:
    void add()
    {
        QMutexLocker lock(&m_mutex);
        ++m_count;
    }
    void remove()
    {
        QMutexLocker lock(&m_mutex);
        if (--m_count == 0)
            m_none.wakeAll();
    }
    // True when none is left; false when `deadline` came first.
    bool waitForNone(QDeadlineTimer deadline)
    {
        QMutexLocker lock(&m_mutex);
        while (m_count > 0) {
            if (!m_none.wait(&m_mutex, deadline))
                return m_count == 0;
        }
        return true;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_none;
    int m_count = 0;
};

// One job's promise; whoever settles it first (the job or the bus watchdog) wins.
struct PendingJob
{
    explicit PendingJob(OpenJobs& open) : open(open) { open.add(); }

    QPromise<JobOutcome> promise;
    std::atomic<bool> settled{false};
    OpenJobs& open;

    void settle(JobOutcome outcome)
    {
        bool expected = false;
        if (!settled.compare_exchange_strong(expected, true))
            return;
        promise.addResult(std::move(outcome));
        promise.finish();
        open.remove();
    }
};

class SecretWorker
{
public:
    static SecretWorker& instance()
    {
        // Never destroyed: a job may still be outstanding at exit; the post routine stops the thread.
        static SecretWorker* worker = new SecretWorker;
        return *worker;
    }

    QFuture<JobOutcome> run(std::function<QKeychain::Job*()> makeJob, std::chrono::milliseconds bound)
    {
        auto pending = std::make_shared<PendingJob>(m_open);
        pending->promise.start();
        QFuture<JobOutcome> outcome = pending->promise.future();
        if (m_broken.load()) {
            pending->settle({});
            return outcome;
        }
        if (!m_busReached.load() && QCoreApplication::instance()) {
            // Only the connection to the bus is bounded, never a prompt the user is answering.
            QTimer::singleShot(bound, QCoreApplication::instance(), [this, pending] {
                if (m_busReached.load() || pending->settled.load())
                    return;
                m_broken.store(true);
                pending->settle({});
            });
        }
        QMetaObject::invokeMethod(
            m_context,
            [this, makeJob = std::move(makeJob), pending] {
                if (m_broken.load() || !reachBus()) {
                    pending->settle({});
                    return;
                }
                QKeychain::Job* job = makeJob();
                QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job* done) {
                    JobOutcome result;
                    result.error = done->error();
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                        result.data = read->binaryData();
                    pending->settle(std::move(result));
                });
                job->start();
            },
            Qt::QueuedConnection);
        return outcome;
    }

private:
    SecretWorker()
    {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("SecretStore"));
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread->start();
        qAddPostRoutine(&SecretWorker::stop);
    }

    // Connecting to a hung bus blocks this thread; the watchdog on the caller's side covers that.
    bool reachBus()
    {
        if (m_busReached.load())
            return true;
        if (!sessionBusReachable())
            return false;
        m_busReached.store(true);
        return true;
    }

    // A write or removal asked for right before the quit still reaches the keyring: the thread's
    // loop runs until every job is answered, bounded as reaching the bus is.
    static void stop()
    {
        SecretWorker& worker = instance();
        worker.m_open.waitForNone(QDeadlineTimer(quitBound));
        worker.m_thread->quit();
        worker.m_thread->wait(2000);
    }

    static constexpr std::chrono::seconds quitBound{5};

    OpenJobs m_open;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    std::atomic<bool> m_busReached{false};
    std::atomic<bool> m_broken{false};
};

template <typename JobType>
QFuture<JobOutcome> runJob(const QString& service, const QString& key, std::chrono::milliseconds bound,
                           std::function<void(JobType*)> configure = {})
{
    return SecretWorker::instance().run(
        [service, key, configure]() -> QKeychain::Job* {
            auto* job = new JobType(service);
            job->setInsecureFallback(false);
            job->setKey(key);
            if (configure)
                configure(job);
            return job;
        },
        bound);
}

} // namespace

SecretStore::SecretStore(QString service, std::chrono::milliseconds bound)
    : m_service(std::move(service)), m_bound(bound)
{}

QFuture<bool> SecretStore::writeText(const QString& key, const QString& text)
{
    return runJob<QKeychain::WritePasswordJob>(
               m_service, key, m_bound, [text](QKeychain::WritePasswordJob* job) { job->setTextData(text); })
        .then(QtFuture::Launch::Sync,
              [](const JobOutcome& outcome) { return outcome.error == QKeychain::NoError; });
}

QFuture<std::optional<QByteArray>> SecretStore::read(const QString& key)
{
    return runJob<QKeychain::ReadPasswordJob>(m_service, key, m_bound)
        .then(QtFuture::Launch::Sync, [](const JobOutcome& outcome) -> std::optional<QByteArray> {
            if (outcome.error != QKeychain::NoError)
                return std::nullopt;
            return outcome.data;
        });
}

QFuture<bool> SecretStore::erase(const QString& key)
{
    return runJob<QKeychain::DeletePasswordJob>(m_service, key, m_bound)
        .then(QtFuture::Launch::Sync, [](const JobOutcome& outcome) {
            return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
        });
}
