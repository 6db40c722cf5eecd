// The message stream with a busy channel, offscreen in a 1240 x 800 window (the stream gets the stage's
// width). Goals: scrolling frame by frame through 10,000 messages, each frame's paint (layout of newly
// visible rows included) at most 4 ms at the median and 12 ms at the worst, resident memory with that
// channel open at most 150 MB; applying "message_created" at 10,000 messages at most 1.2x the cost at 100;
// a first page of 60 messages painted within 16 ms of the store's new list. Run a RelWithDebInfo build.
#include "ProcessMeasures.h"
#include "ZorvikTestServer.h"
#include "core/LocalCache.h"
#include "core/ZorvikStore.h"
#include "ui/conversation/ChatStreamNativeView.h"
#include "ui/conversation/MessageListView.h"
#include "ui/kit/RemoteImageLoader.h"
#include "ui/style/WidgetTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

constexpr int pictureCount = 20;
constexpr int authorCount = 8;
const QString channel = QStringLiteral("bench-channel");

const char* const shortTexts[] = {"Guten Morgen!",       "Bin dabei 👍", "Klingt gut.",
                                  "Wer kommt noch mit?", "Danke dir!",  "Haha, genau so 😂"};
const char* const longText =
    "Ich habe gestern den neuen Siebträger ausprobiert und muss sagen, dass der Unterschied zum alten Gerät "
    "größer ist als erwartet: Die Crema hält länger, die Temperatur ist stabiler und das Aufschäumen der "
    "Milch "
    "geht deutlich schneller. Wer Lust hat, kann am Wochenende gern vorbeikommen und probieren. Bringt "
    "Kuchen "
    "mit, dann machen wir einen richtigen Kaffeeklatsch daraus.";

QJsonObject authorJson(int k)
{
    return {{QStringLiteral("id"), QStringLiteral("u%1").arg(k)},
            {QStringLiteral("username"), QStringLiteral("user%1").arg(k)},
            {QStringLiteral("display_name"), QStringLiteral("Person %1").arg(k)},
            {QStringLiteral("avatar_url"), QStringLiteral("/uploads/avatar-%1.png").arg(k)},
            {QStringLiteral("banner_color"), QStringLiteral("#3498DB")},
            {QStringLiteral("role_color"), k % 3 == 0 ? QStringLiteral("#E67E22") : QString()},
            {QStringLiteral("platform_role"), k == 1 ? QStringLiteral("admin") : QStringLiteral("user")}};
}

// A mixed message: short and long texts, replies, reactions, one picture in ten, now and then a poll.
QJsonObject messageJson(int i, const QString& id)
{
    QJsonObject m{{QStringLiteral("id"), id},
                  {QStringLiteral("channel_id"), channel},
                  {QStringLiteral("author"), authorJson(i % authorCount)},
                  {QStringLiteral("content"),
                   i % 5 == 0 ? QString::fromUtf8(longText) : QString::fromUtf8(shortTexts[i % 6])},
                  {QStringLiteral("created_at"), 1'700'000'000'000LL + qint64(i) * 60'000}};
    if (i % 7 == 3)
        m.insert(QStringLiteral("reply_to"),
                 QJsonObject{{QStringLiteral("id"), QStringLiteral("m%1").arg(i - 1)},
                             {QStringLiteral("author_name"), QStringLiteral("Person 2")},
                             {QStringLiteral("content"), QString::fromUtf8(longText)}});
    if (i % 3 == 0)
        m.insert(QStringLiteral("reactions"),
                 QJsonArray{QJsonObject{{QStringLiteral("emoji"), QStringLiteral("👍")},
                                        {QStringLiteral("count"), 2},
                                        {QStringLiteral("me"), i % 2 == 0}},
                            QJsonObject{{QStringLiteral("emoji"), QStringLiteral("❤️")},
                                        {QStringLiteral("count"), 1},
                                        {QStringLiteral("me"), false}}});
    if (i % 10 == 7)
        m.insert(QStringLiteral("attachments"),
                 QJsonArray{QJsonObject{
                     {QStringLiteral("id"), QStringLiteral("a%1").arg(i)},
                     {QStringLiteral("url"), QStringLiteral("/uploads/bench-%1.png").arg(i % pictureCount)},
                     {QStringLiteral("name"), QStringLiteral("bild.png")},
                     {QStringLiteral("kind"), QStringLiteral("image")}}});
    if (i % 50 == 25)
        m.insert(QStringLiteral("poll"),
                 QJsonObject{{QStringLiteral("question"), QStringLiteral("Welcher Kuchen?")},
                             {QStringLiteral("total_votes"), 3},
                             {QStringLiteral("options"),
                              QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                     {QStringLiteral("text"), QStringLiteral("Käsekuchen")},
                                                     {QStringLiteral("votes"), 2},
                                                     {QStringLiteral("voted"), true}},
                                         QJsonObject{{QStringLiteral("index"), 1},
                                                     {QStringLiteral("text"), QStringLiteral("Apfelstrudel")},
                                                     {QStringLiteral("votes"), 1},
                                                     {QStringLiteral("voted"), false}}}}});
    return m;
}

QList<ZorvikMessage> messages(int count, int offset = 0)
{
    QList<ZorvikMessage> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(*ZorvikMessage::fromJson(messageJson(offset + i, QStringLiteral("m%1").arg(offset + i))));
    return list;
}

ScriptedAnswer picture(const QColor& color, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter(&image).fillRect(QRect(QPoint(0, size.height() / 2), size), color.darker(150));
    ScriptedAnswer answer;
    QBuffer buffer(&answer.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    answer.contentType = "image/png";
    return answer;
}

// The server for the pictures and a picture cache of its own, shared by every benchmark.
struct Setting
{
    QTemporaryDir dir;
    ZorvikTestServer server;
    std::unique_ptr<LocalCache> cache;

    Setting()
    {
        server.start();
        for (int k = 0; k < pictureCount; ++k)
            server.script(QStringLiteral("GET"), QStringLiteral("/uploads/bench-%1.png").arg(k),
                          picture(QColor::fromHsv(k * 17 % 360, 120, 220), QSize(640, 420)));
        for (int k = 0; k < authorCount; ++k)
            server.script(QStringLiteral("GET"), QStringLiteral("/uploads/avatar-%1.png").arg(k),
                          picture(QColor::fromHsv(k * 45, 160, 200), QSize(128, 128)));
        cache = std::make_unique<LocalCache>(dir.filePath(QStringLiteral("Zorvik")), server.apiBase());
        RemoteImageLoader::setCache(cache.get());
    }
};

Setting& setting()
{
    static Setting s;
    return s;
}

std::unique_ptr<ZorvikStore> makeStore()
{
    // The store makes no requests here: the pictures load through the cache, read marks go nowhere.
    auto store = std::make_unique<ZorvikStore>(ZorvikEndpoints{setting().server.apiBase(), QString()},
                                               ZorvikStoreServices{});
    ZorvikDm conversation;
    conversation.id = channel;
    conversation.type = QStringLiteral("dm");
    conversation.name = QStringLiteral("Kaffeeklatsch");
    store->setDms({conversation});
    store->setActiveChannelId(channel);
    store->setMainArea(MainArea::chat);
    return store;
}

// The stream in the stage of a 1240 x 800 window with the right panel open (671 points wide).
std::unique_ptr<ChatStreamNativeView> showStream(ZorvikStore& store)
{
    auto view = std::make_unique<ChatStreamNativeView>(store);
    applyWidgetTheme(view.get(), ZorvikTheme::graphite);
    view->resize(671, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()) || !view->list()->isVisible())
        qFatal("the stream is not shown");
    return view;
}

void settle(MessageListView& list)
{
    for (int i = 0; i < 200 && (list.isScrollAnimating() || list.picturesLoading()); ++i)
        QTest::qWait(5);
}

using ProcessMeasures::residentMegabytes;
using ProcessMeasures::threadCpuMs;

// A screen reader attached: Qt's accessibility switched on, every event answered by reading the tree as
// a reader does (what changed, and the messages on screen), and the whole list walked once, as a reader
// that builds its own copy of the tree does.
class AttachedReader
{
public:
    AttachedReader() : m_previous(QAccessible::installUpdateHandler(read))
    {
        setActive(true);
        s_attached = true;
    }
    ~AttachedReader()
    {
        s_attached = false;
        setActive(false);
        QAccessible::installUpdateHandler(m_previous);
    }
    AttachedReader(const AttachedReader&) = delete;
    AttachedReader& operator=(const AttachedReader&) = delete;

    static bool attached() { return s_attached; }

    static void readWholeList(MessageListView& list)
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* item = iface->child(i);
            benchmark::DoNotOptimize(item->text(QAccessible::Name));
            benchmark::DoNotOptimize(item->text(QAccessible::Description));
        }
    }

private:
    static void setActive(bool active)
    {
        if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(active);
    }

    static void read(QAccessibleEvent* event)
    {
        QAccessibleInterface* iface = event->accessibleInterface();
        if (!iface)
            return;
        benchmark::DoNotOptimize(iface->text(QAccessible::Name));
        benchmark::DoNotOptimize(iface->state());
        if (iface->role() != QAccessible::List)
            return;
        // The rows on screen, found by position as a reader's review does.
        const QRect shown = iface->rect();
        QAccessibleInterface* last = nullptr;
        for (int y = shown.top(); y < shown.bottom(); y += 16) {
            QAccessibleInterface* item = iface->childAt(shown.left() + 40, y);
            if (!item || item == last)
                continue;
            last = item;
            benchmark::DoNotOptimize(item->text(QAccessible::Name));
            benchmark::DoNotOptimize(item->text(QAccessible::Description));
            benchmark::DoNotOptimize(item->rect());
        }
    }

    static inline bool s_attached = false;
    QAccessible::UpdateHandler m_previous;
};

// Scrolls from the top to the end in steps of 60 points, as a fast wheel or trackpad moves, and reports the
// frames' paint times.
void scrollTopToEnd(benchmark::State& state, MessageListView& list)
{
    QList<double> frames;
    QList<double> cpuFrames;
    for (auto _ : state) {
        frames.clear();
        cpuFrames.clear();
        list.scrollToPosition(0);
        qint64 y = 0;
        int frame = 0;
        while (true) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadCpuMs();
            list.scrollToPosition(y);
            list.viewport()->repaint();
            frames.append(double(timer.nsecsElapsed()) / 1e6);
            cpuFrames.append(threadCpuMs() - cpuStart);
            if (list.scrollPosition() < y)
                break;
            y += 60;
            // Pictures that finished loading arrive between frames, as they would while scrolling.
            if (++frame % 40 == 0) {
                state.PauseTiming();
                QCoreApplication::processEvents();
                state.ResumeTiming();
            }
        }
    }
    state.counters["worst_at"] = double(std::max_element(frames.cbegin(), frames.cend()) - frames.cbegin());
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = frames.at(frames.size() / 2);
    state.counters["p99_ms"] = frames.at(frames.size() * 99 / 100);
    state.counters["worst_ms"] = frames.constLast();
    std::sort(cpuFrames.begin(), cpuFrames.end());
    state.counters["cpu_median_ms"] = cpuFrames.at(cpuFrames.size() / 2);
    state.counters["cpu_p99_ms"] = cpuFrames.at(cpuFrames.size() * 99 / 100);
    state.counters["cpu_worst_ms"] = cpuFrames.constLast();
    state.counters["rss_MB"] = residentMegabytes();
}

void scrollThroughTenThousand(benchmark::State& state)
{
    auto store = makeStore();
    auto view = showStream(*store);
    MessageListView& list = *view->list();
    store->setMessages(messages(10'000));
    settle(list);
    if (AttachedReader::attached())
        AttachedReader::readWholeList(list);
    scrollTopToEnd(state, list);
    settle(list);
}

// One message in 500 is oversized, in turn: a text of 100,000 characters, a word of 20,000, a reaction of
// 1,500 characters, a display name and role of 5,000 and a poll question of 5,000 with an option as long.
// Goal: the worst frame at most 3x the worst of the ordinary channel above.
ZorvikMessage oversized(int i, ZorvikMessage m)
{
    const auto repeated = [](const QString& piece, qsizetype length) {
        QString text;
        while (text.size() < length)
            text += piece;
        return text.left(length);
    };
    switch (i / 500 % 5) {
    case 0:
        m.content = repeated(QString::fromUtf8(longText) + u' ', 100'000);
        break;
    case 1:
        m.content = QString(20'000, u'x');
        break;
    case 2:
        m.reactions = QList<ZorvikReaction>{
            ZorvikReaction{.emoji = repeated(QStringLiteral("😀"), 1'500), .count = 4, .me = true}};
        break;
    case 3:
        m.author.display_name = repeated(QStringLiteral("Bartholomäus "), 5'000);
        m.author.platform_role = m.author.display_name;
        break;
    default:
        m.poll = ZorvikPoll{.question = repeated(QStringLiteral("Welcher Kuchen "), 5'000),
                            .total_votes = 1,
                            .options = {ZorvikPollOption{
                                .index = 0, .text = repeated(QStringLiteral("Käse "), 5'000), .votes = 1}}};
        break;
    }
    return m;
}

void scrollThroughOversized(benchmark::State& state)
{
    auto store = makeStore();
    auto view = showStream(*store);
    MessageListView& list = *view->list();
    QList<ZorvikMessage> mixed = messages(10'000);
    for (int i = 250; i < mixed.size(); i += 500)
        mixed[i] = oversized(i, mixed.at(i));
    store->setMessages(mixed);
    settle(list);
    scrollTopToEnd(state, list);
    settle(list);
}

void applyMessageCreated(benchmark::State& state)
{
    const int held = int(state.range(0));
    auto store = makeStore();
    auto view = showStream(*store);
    MessageListView& list = *view->list();
    store->setMessages(messages(held));
    settle(list);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray event =
            QJsonDocument(
                QJsonObject{{QStringLiteral("type"), QStringLiteral("message_created")},
                            {QStringLiteral("message"), messageJson(n + 1, QStringLiteral("new-%1").arg(n))}})
                .toJson(QJsonDocument::Compact);
        ++n;
        state.ResumeTiming();
        // The row is appended and the list painted once; the scroll to it runs afterwards as an animation.
        store->handleWsEvent(event);
        list.viewport()->repaint();
        state.PauseTiming();
        list.scrollToPosition(list.scrollPosition() + 1'000'000);
        state.ResumeTiming();
    }
    if (list.rowCount() != held + n)
        state.SkipWithError("events were not applied");
    settle(list);
}

void openFirstPage(benchmark::State& state)
{
    auto store = makeStore();
    auto view = showStream(*store);
    MessageListView& list = *view->list();
    const QList<ZorvikMessage> first = messages(60, 500);
    const QList<ZorvikMessage> other = messages(60, 2000);
    bool flip = false;
    for (auto _ : state) {
        // Alternating between two channels' pages, so every round is a new list.
        store->setMessages(flip ? other : first);
        list.viewport()->repaint();
        flip = !flip;
        state.PauseTiming();
        settle(list);
        state.ResumeTiming();
    }
}

void scrollThroughTenThousandWithReader(benchmark::State& state)
{
    AttachedReader reader;
    scrollThroughTenThousand(state);
}

void applyMessageCreatedWithReader(benchmark::State& state)
{
    AttachedReader reader;
    applyMessageCreated(state);
}

void openFirstPageWithReader(benchmark::State& state)
{
    AttachedReader reader;
    openFirstPage(state);
}

} // namespace

BENCHMARK(scrollThroughTenThousand)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollThroughOversized)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(applyMessageCreated)->Arg(100)->Arg(10'000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(openFirstPage)->Iterations(100)->Unit(benchmark::kMillisecond);
// The same with a screen reader attached; run each set in its own process to compare memory.
BENCHMARK(scrollThroughTenThousandWithReader)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(applyMessageCreatedWithReader)
    ->Arg(100)
    ->Arg(10'000)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(openFirstPageWithReader)->Iterations(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setting().cache.reset();
    return 0;
}
