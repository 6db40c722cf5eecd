// Applying "message_created" events to an open conversation: the cost per event must not grow with the list.
#include "core/ZorvikStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

QJsonObject messageJson(const QString& id, qint64 createdAt)
{
    return {{QStringLiteral("id"), id},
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

void applyMessageCreated(benchmark::State& state)
{
    // No server address: the read mark fails at once, so only the dispatch is measured.
    ZorvikStore store(ZorvikEndpoints{QString(), QString()}, ZorvikStoreServices{});
    const int held = int(state.range(0));
    QList<ZorvikMessage> messages;
    messages.reserve(held);
    for (int i = 0; i < held; ++i)
        messages.append(*ZorvikMessage::fromJson(messageJson(QStringLiteral("old-%1").arg(i), i)));
    store.setActiveChannelId(QStringLiteral("open"));
    store.setMessages(std::move(messages));

    qint64 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray event = QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message_created")},
                                                           {QStringLiteral("message"),
                                                            messageJson(QStringLiteral("new-%1").arg(n), held + n)}})
                                     .toJson(QJsonDocument::Compact);
        ++n;
        state.ResumeTiming();
        store.handleWsEvent(event);
    }
    state.SetItemsProcessed(state.iterations());
    // The list must really have grown, or nothing was measured.
    if (store.messages().size() != held + n)
        state.SkipWithError("events were not applied");
}

} // namespace

BENCHMARK(applyMessageCreated)->Arg(5000)->Arg(50000)->Iterations(20000);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
