// The rail and the sidebar under realtime load: "message_created" events for other channels go
// through the store's dispatcher and change unread counts; the views follow, including their
// repaint. The views' share is the difference to the same events without views, and it must not
// grow with the number of servers.
#include "core/ZorvikStore.h"
#include "ui/navigation/NavigationSidebarColumn.h"
#include "ui/navigation/ServerRailColumn.h"
#include "ui/style/WidgetTheme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each server has 50 channels in 5 categories; there are 500 DMs, and 4,096 prepared events are
// cycled through.
constexpr int channelsPerServer = 50;
constexpr int categoriesPerServer = 5;
constexpr int conversations = 500;
constexpr int preparedEvents = 4096;

// For example, channelId(3, 9) gives "c3-9". The servers, the events and the voice channel all
// build their ids here, so events always name existing channels.
QString channelId(int server, int channel)
{
    return QStringLiteral("c%1-%2").arg(server).arg(channel);
}

// Channel c goes to category c % 5 of its server, and channels 9, 19, 29, 39 and 49 are voice.
// Each server has exactly one mention entry, on channel 3.
QList<ZorvikServer> makeServers(int count)
{
    QList<ZorvikServer> servers;
    for (int s = 0; s < count; ++s) {
        ZorvikServer server{.id = QStringLiteral("s%1").arg(s), .name = QStringLiteral("Server %1").arg(s)};
        server.banner_color = QStringLiteral("#8E44AD");
        for (int c = 0; c < categoriesPerServer; ++c)
            server.categories.append({.id = QStringLiteral("k%1-%2").arg(s).arg(c),
                                      .name = QStringLiteral("Kategorie %1").arg(c)});
        QMap<QString, qint64> unread;
        for (int c = 0; c < channelsPerServer; ++c) {
            server.channels.append(
                {.id = channelId(s, c),
                 .server_id = server.id,
                 .category_id = QStringLiteral("k%1-%2").arg(s).arg(c % categoriesPerServer),
                 .type = c % 10 == 9 ? QStringLiteral("voice") : QStringLiteral("text"),
                 .name = QStringLiteral("kanal-%1").arg(c)});
            // Only every third channel gets an unread entry, with a count of c % 7: c = 3 gets 3,
            // while c = 0, 21 and 42 get entries of 0.
            if (c % 3 == 0)
                unread.insert(channelId(s, c), c % 7);
        }
        server.unread_by_channel = unread;
        server.mentions_by_channel = QMap<QString, qint64>{{channelId(s, 3), 1}};
        servers.append(server);
    }
    return servers;
}

// Unread counts cycle 0 to 3 over the 500 conversations.
QList<ZorvikDm> makeDms()
{
    QList<ZorvikDm> dms;
    for (int i = 0; i < conversations; ++i) {
        dms.append({.id = QStringLiteral("dm%1").arg(i),
                    .type = QStringLiteral("dm"),
                    .name = QStringLiteral("Person %1").arg(i),
                    .recipient = ZorvikUser{.id = QStringLiteral("u%1").arg(i),
                                            .username = QStringLiteral("person%1").arg(i),
                                            .display_name = QStringLiteral("Person %1").arg(i)},
                    .unread_count = i % 4,
                    .last_message_preview = QStringLiteral("Bis später!")});
    }
    return dms;
}

// Events spread over all servers; every tenth is for the open server (never its open channel), so
// that the sidebar's share is the same whatever the number of servers.
QList<QByteArray> makeEvents(int servers)
{
    QList<QByteArray> events;
    for (int i = 0; i < preparedEvents; ++i) {
        // Every tenth event goes to server 0; the rest go to 1 + (i * 7) % (servers - 1), which
        // spreads them over servers 1 to servers - 1. With 20 servers, i = 3 gives 1 + 21 % 19 =
        // 3. This needs at least 2 servers.
        const int server = i % 10 == 0 ? 0 : 1 + (i * 7) % (servers - 1);
        // The channel runs from 1 to 49 and is never 0, so no event targets the open channel c0-0;
        // i = 49 gives 1 + 49 % 49 = 1.
        const int channel = 1 + i % (channelsPerServer - 1);
        const QJsonObject author{{QStringLiteral("id"), QStringLiteral("u1")},
                                 {QStringLiteral("username"), QStringLiteral("jonas")},
                                 {QStringLiteral("display_name"), QStringLiteral("Jonas")}};
        const QJsonObject message{{QStringLiteral("id"), QStringLiteral("m%1").arg(i)},
                                  {QStringLiteral("channel_id"), channelId(server, channel)},
                                  {QStringLiteral("author"), author},
                                  {QStringLiteral("content"), QStringLiteral("Wer kommt heute mit?")},
                                  {QStringLiteral("created_at"), qint64(1700000000000) + i}};
        events.append(
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message_created")},
                                      {QStringLiteral("server_id"), QStringLiteral("s%1").arg(server)},
                                      {QStringLiteral("message"), message}})
                .toJson(QJsonDocument::Compact));
    }
    return events;
}

// Makes server 0 and its channel 0 the open ones, with the chat showing, after servers and DMs are
// set.
std::unique_ptr<ZorvikStore> makeStore(int servers)
{
    // No server address: nothing goes out, only the dispatch and the views are measured.
    auto store = std::make_unique<ZorvikStore>(ZorvikEndpoints{QString(), QString()}, ZorvikStoreServices{});
    store->setMe(ZorvikUser{.id = QStringLiteral("me"),
                            .username = QStringLiteral("anna"),
                            .display_name = QStringLiteral("Anna")});
    store->setServers(makeServers(servers));
    store->setDms(makeDms());
    store->setActiveServerId(QStringLiteral("s0"));
    store->setActiveChannelId(channelId(0, 0));
    store->setMainArea(MainArea::chat);
    return store;
}

// Each iteration dispatches one event and then flushes posted events, so any layout and repaint
// the event caused is timed with it.
void run(benchmark::State& state, bool withViews, bool inVoiceRoom = false)
{
    const int servers = int(state.range(0));
    auto store = makeStore(servers);
    // In a room of the last server, so that the voice panel's place is looked up through all of them.
    if (inVoiceRoom)
        store->setConnectedVoiceChannelId(channelId(servers - 1, 9));
    const QList<QByteArray> events = makeEvents(servers);

    // Declared after the store, so the views, which hold a reference to the store, are destroyed
    // before it.
    std::unique_ptr<QWidget> columns;
    if (withViews) {
        columns = std::make_unique<QWidget>();
        applyWidgetTheme(columns.get(), store->theme());
        auto* row = new QHBoxLayout(columns.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* rail = new ServerRailColumn(*store, columns.get());
        // 68 plus 246 equals the 314-point width given to the row.
        rail->setFixedWidth(68);
        auto* sidebar = new NavigationSidebarColumn(*store, columns.get());
        sidebar->setFixedWidth(246);
        row->addWidget(rail);
        row->addWidget(sidebar);
        columns->resize(314, 800);
        columns->show();
        // The first show, layout and paint run here, before timing starts.
        QCoreApplication::processEvents();
    }

    qsizetype next = 0;
    for (auto _ : state) {
        store->handleWsEvent(events[next]);
        // After the 4,096th event it starts over with the same bytes.
        next = (next + 1) % events.size();
        // Lays out and repaints whatever the event touched.
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (store->servers().first().totalUnread() == 0)
        state.SkipWithError("events were not applied");
}

// The run without views; subtracting it from the next case gives the views' share.
void dispatchOnly(benchmark::State& state)
{
    run(state, false);
}

void dispatchWithColumns(benchmark::State& state)
{
    run(state, true);
}

// The same as with the views, while connected to a voice room of the last server.
void dispatchWithColumnsInVoiceRoom(benchmark::State& state)
{
    run(state, true, true);
}

} // namespace

// 20 and 200 servers, to show whether the cost grows with their number; each case runs for at
// least one second.
BENCHMARK(dispatchOnly)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(dispatchWithColumns)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(dispatchWithColumnsInVoiceRoom)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so that it runs without a display, unless the caller has
    // already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
