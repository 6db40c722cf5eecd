#include "SecretStore.h"

#include <QCoreApplication>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

namespace {

struct JobOutcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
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

    std::optional<JobOutcome> run(const std::function<QKeychain::Job*()>& makeJob,
                                  std::chrono::milliseconds bound)
    {
        bool idle = false;
        if (!m_busy.compare_exchange_strong(idle, true))
            return std::nullopt;
        auto promise = std::make_shared<std::promise<JobOutcome>>();
        std::future<JobOutcome> outcome = promise->get_future();
        std::atomic<bool>* busy = &m_busy;
        QMetaObject::invokeMethod(
            m_context,
            [makeJob, promise, busy] {
                QKeychain::Job* job = makeJob();
                QObject::connect(job, &QKeychain::Job::finished, job, [promise, busy](QKeychain::Job* done) {
                    JobOutcome result;
                    result.error = done->error();
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                        result.data = read->binaryData();
                    // Free before waking the caller, so its next call does not find the worker busy.
                    busy->store(false);
                    promise->set_value(std::move(result));
                });
                job->start();
            },
            Qt::QueuedConnection);
        if (outcome.wait_for(bound) != std::future_status::ready)
            return std::nullopt;
        return outcome.get();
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

    static void stop()
    {
        QThread* thread = instance().m_thread;
        thread->quit();
        thread->wait(2000);
    }

    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    std::atomic<bool> m_busy{false};
};

template <typename JobType>
std::optional<JobOutcome> runJob(const QString& service, const QString& key, std::chrono::milliseconds bound,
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

bool SecretStore::writeText(const QString& key, const QString& text)
{
    const auto outcome = runJob<QKeychain::WritePasswordJob>(
        m_service, key, m_bound, [text](QKeychain::WritePasswordJob* job) { job->setTextData(text); });
    return outcome && outcome->error == QKeychain::NoError;
}

std::optional<QByteArray> SecretStore::read(const QString& key)
{
    const auto outcome = runJob<QKeychain::ReadPasswordJob>(m_service, key, m_bound);
    if (!outcome || outcome->error != QKeychain::NoError)
        return std::nullopt;
    return outcome->data;
}

bool SecretStore::erase(const QString& key)
{
    const auto outcome = runJob<QKeychain::DeletePasswordJob>(m_service, key, m_bound);
    return outcome && (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound);
}
