// Applying "message_created" and "message_updated" events to an open conversation: the cost per event must
// not grow with the list (at 50,000 messages at most 1.3x the cost at 5,000).
#include "core/ZorvikStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

QJsonObject messageJson(const QString& id, qint64 createdAt)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("channel_id"), QStringLiteral("open")},
        {QStringLiteral("author"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u2")},
                                               {QStringLiteral("username"), QStringLiteral("jonas")},
                                               {QStringLiteral("display_name"), QStringLiteral("Jonas")}}},
        {QStringLiteral("content"), QStringLiteral("Wer kommt heute Abend mit zum Stammtisch?")},
        {QStringLiteral("reactions"), QJsonArray{QJsonObject{{QStringLiteral("emoji"), QStringLiteral("👍")},
                                                             {QStringLiteral("count"), 2},
                                                             {QStringLiteral("me"), false}}}},
        {QStringLiteral("created_at"), createdAt}};
}

// An unshared copy with room for a batch, so that neither a detach nor a reallocation lands in the timing.
QList<ZorvikMessage> freshCopy(const QList<ZorvikMessage>& original, qsizetype room)
{
    QList<ZorvikMessage> copy;
    copy.reserve(original.size() + room);
    copy.append(original);
    return copy;
}

void applyMessageCreated(benchmark::State& state)
{
    // No server address: the read mark fails at once, so only the dispatch is measured.
    ZorvikStore store(ZorvikEndpoints{QString(), QString()}, ZorvikStoreServices{});
    const int held = int(state.range(0));
    // The list goes back to its size whenever it has grown by 2 %, so each case measures the length it
    // names. Resetting copies the whole list, which drives the caches cold; a batch in proportion to the
    // list keeps that share of the timing the same for every length.
    const int batch = std::max(1, held / 50);
    QList<ZorvikMessage> original;
    original.reserve(held);
    for (int i = 0; i < held; ++i)
        original.append(*ZorvikMessage::fromJson(messageJson(QStringLiteral("old-%1").arg(i), i)));
    store.setActiveChannelId(QStringLiteral("open"));
    store.setMessages(freshCopy(original, batch));

    qint64 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n > 0 && n % batch == 0) {
            // Every event of the batch must really have been applied, or nothing was measured.
            if (store.messages().size() != held + batch) {
                state.SkipWithError("events were not applied");
                break;
            }
            store.setMessages(freshCopy(original, batch));
        }
        const QByteArray event =
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message_created")},
                                      {QStringLiteral("message"),
                                       messageJson(QStringLiteral("new-%1").arg(n), held + n)}})
                .toJson(QJsonDocument::Compact);
        ++n;
        state.ResumeTiming();
        store.handleWsEvent(event);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["held"] = held;
}

void applyMessageUpdated(benchmark::State& state)
{
    ZorvikStore store(ZorvikEndpoints{QString(), QString()}, ZorvikStoreServices{});
    const int held = int(state.range(0));
    QList<ZorvikMessage> messages;
    messages.reserve(held);
    for (int i = 0; i < held; ++i)
        messages.append(*ZorvikMessage::fromJson(messageJson(QStringLiteral("old-%1").arg(i), i)));
    store.setActiveChannelId(QStringLiteral("open"));
    store.setMessages(messages);
    // A message in the middle of the list, edited again and again.
    const int edited = held / 2;
    qint64 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QJsonObject message = messageJson(QStringLiteral("old-%1").arg(edited), edited);
        message.insert(QStringLiteral("content"), QStringLiteral("Bearbeitet %1").arg(++n));
        const QByteArray event =
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message_updated")},
                                      {QStringLiteral("message"), message}})
                .toJson(QJsonDocument::Compact);
        state.ResumeTiming();
        store.handleWsEvent(event);
    }
    if (!store.messages().at(edited).content.endsWith(QString::number(n)))
        state.SkipWithError("events were not applied");
    state.SetItemsProcessed(state.iterations());
    state.counters["held"] = held;
}

} // namespace

BENCHMARK(applyMessageCreated)->Arg(5000)->Arg(50000)->Iterations(20000);
BENCHMARK(applyMessageUpdated)->Arg(5000)->Arg(50000)->Iterations(20000);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
