// Cost of the strict bootstrap read against a bare parse of the same bytes. Goal: strict <= 2x bare.
// Both loops include freeing what they produced. Run a Release or RelWithDebInfo build.
#include "model/ZorvikRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <string>

namespace {

// Joins a prefix and a number into an id, so "u" and 7 give "u7"; every cross-reference in the
// payload (owner_id, server_id, category_id, voice room keys) is rebuilt from the same prefix and
// number, which is what keeps those references pointing at objects that exist.
QString id(const char* prefix, qsizetype n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// The fields vary with n so that the objects are not all alike: status is "idle" only for
// multiples of 3, custom_status is null except for multiples of 5 (n = 10 gets the text, n = 7
// gets null), and online holds for even n.
QJsonObject user(qsizetype n)
{
    return QJsonObject{
        {QStringLiteral("id"), id("u", n)},
        {QStringLiteral("username"), id("user", n)},
        {QStringLiteral("display_name"), QStringLiteral("Benutzerin Nummer %1").arg(n)},
        {QStringLiteral("avatar_url"), QStringLiteral("/uploads/avatars/%1.png").arg(n)},
        {QStringLiteral("banner_color"), QStringLiteral("#3ba55d")},
        {QStringLiteral("status"), n % 3 ? QStringLiteral("online") : QStringLiteral("idle")},
        {QStringLiteral("custom_status"), n % 5 ? QJsonValue() : QJsonValue(QStringLiteral("im Urlaub"))},
        {QStringLiteral("platform_role"), QStringLiteral("user")},
        {QStringLiteral("bio"),
         QStringLiteral("Mag Brettspiele, lange Spaziergänge und gut dokumentierte Schnittstellen.")},
        {QStringLiteral("online"), n % 2 == 0},
    };
}

// Ids are numbered across all servers by s times the count per server plus the index, so they
// never repeat between servers: for s = 3 the categories are k15 to k19 and the channels c150 to
// c199.
QJsonObject server(qsizetype s)
{
    QJsonArray categories;
    QJsonArray channels;
    QJsonObject unread;
    QJsonObject mentions;
    for (qsizetype c = 0; c < 5; ++c)
        categories.append(QJsonObject{{QStringLiteral("id"), id("k", s * 5 + c)},
                                      {QStringLiteral("server_id"), id("s", s)},
                                      {QStringLiteral("name"), QStringLiteral("Kategorie %1").arg(c)},
                                      {QStringLiteral("position"), c}});
    // Channel c falls into category c / 10 of its server, ten channels to a category; for s = 3
    // and c = 27 that is k17 (3 * 5 + 2). Channels 9, 19, 29, 39 and 49 are voice.
    for (qsizetype c = 0; c < 50; ++c) {
        const QString channelId = id("c", s * 50 + c);
        const bool voice = c % 10 == 9;
        QJsonObject channel{
            {QStringLiteral("id"), channelId},
            {QStringLiteral("server_id"), id("s", s)},
            {QStringLiteral("category_id"), id("k", s * 5 + c / 10)},
            {QStringLiteral("type"), voice ? QStringLiteral("voice") : QStringLiteral("text")},
            {QStringLiteral("name"), QStringLiteral("kanal-%1").arg(c)},
            {QStringLiteral("topic"),
             QStringLiteral("Worüber hier gesprochen wird, Nummer %1. Bitte freundlich bleiben.").arg(c)},
            {QStringLiteral("read_only"), c == 0},
            {QStringLiteral("position"), c}};
        // Only voice channels carry these two keys, so the strict read meets objects both with and
        // without them.
        if (voice) {
            channel.insert(QStringLiteral("bitrate_kbps"), 64);
            channel.insert(QStringLiteral("user_limit"), 25);
        }
        channels.append(channel);
        // Both maps get an entry for every channel: unread counts cycle 0 to 6, and mentions is 1
        // only for channels 0, 13, 26 and 39.
        unread.insert(channelId, c % 7);
        mentions.insert(channelId, c % 13 == 0 ? 1 : 0);
    }
    QJsonArray roles;
    // Each role holds a single permission bit, three places above the previous one: role 0 gets 1,
    // role 9 gets 1 << 27.
    for (qsizetype r = 0; r < 10; ++r)
        roles.append(QJsonObject{{QStringLiteral("id"), id("r", s * 10 + r)},
                                 {QStringLiteral("name"), QStringLiteral("Rolle %1").arg(r)},
                                 {QStringLiteral("color"), QStringLiteral("#e09145")},
                                 {QStringLiteral("position"), r},
                                 {QStringLiteral("permissions"), qint64(1) << (r * 3)}});
    return QJsonObject{
        {QStringLiteral("id"), id("s", s)},
        {QStringLiteral("name"), QStringLiteral("Server Nummer %1").arg(s)},
        {QStringLiteral("description"), QStringLiteral("Eine Gemeinschaft für alles Mögliche.")},
        {QStringLiteral("icon_url"), QStringLiteral("/uploads/icons/%1.png").arg(s)},
        {QStringLiteral("banner_color"), QStringLiteral("#5b9bd5")},
        {QStringLiteral("owner_id"), id("u", s)},
        {QStringLiteral("is_public"), s % 2 == 0},
        {QStringLiteral("member_count"), 1000 + s},
        {QStringLiteral("my_permissions"), 8},
        {QStringLiteral("categories"), categories},
        {QStringLiteral("channels"), channels},
        {QStringLiteral("roles"), roles},
        {QStringLiteral("unread_by_channel"), unread},
        {QStringLiteral("mentions_by_channel"), mentions},
    };
}

// The whole payload is 200 servers, 2,000 DMs, 1,000 friends and 100 voice rooms, built once and
// serialized so that both benchmarks read the very same bytes.
QByteArray bootstrapJson()
{
    QJsonArray servers;
    for (qsizetype s = 0; s < 200; ++s)
        servers.append(server(s));
    QJsonArray dms;
    // Each DM nests two full user objects: the recipient, user d + 1, and the participants user 0
    // and that same recipient.
    for (qsizetype d = 0; d < 2000; ++d)
        dms.append(QJsonObject{{QStringLiteral("id"), id("d", d)},
                               {QStringLiteral("type"), QStringLiteral("dm")},
                               {QStringLiteral("name"), QStringLiteral("Benutzerin Nummer %1").arg(d + 1)},
                               {QStringLiteral("recipient"), user(d + 1)},
                               {QStringLiteral("participants"), QJsonArray{user(0), user(d + 1)}},
                               {QStringLiteral("unread_count"), d % 4},
                               {QStringLiteral("last_message_preview"),
                                QStringLiteral("Bis morgen dann! Ich bringe die Unterlagen mit.")},
                               {QStringLiteral("last_activity_at"), 1700000000000 + d}});
    QJsonArray friends;
    // Friends are users 1 to 1,000; one in ten (f = 0, 10, 20 and so on) is "incoming", the rest
    // "accepted".
    for (qsizetype f = 0; f < 1000; ++f) {
        QJsonObject entry = user(f + 1);
        entry.insert(QStringLiteral("relationship"),
                     f % 10 ? QStringLiteral("accepted") : QStringLiteral("incoming"));
        friends.append(entry);
    }
    QJsonObject voiceRooms;
    for (qsizetype room = 0; room < 100; ++room) {
        QJsonArray members;
        for (qsizetype m = 0; m < 5; ++m)
            members.append(
                QJsonObject{{QStringLiteral("user_id"), id("u", room * 5 + m)},
                            {QStringLiteral("username"), id("user", room * 5 + m)},
                            {QStringLiteral("display_name"), QStringLiteral("Sprecherin %1").arg(m)},
                            {QStringLiteral("avatar_url"), QStringLiteral("/uploads/avatars/%1.png").arg(m)},
                            {QStringLiteral("muted"), m == 1},
                            {QStringLiteral("deafened"), false},
                            {QStringLiteral("speaking"), m == 0},
                            {QStringLiteral("native_audio"), true}});
        // The key is the id of channel 9 of server room, the first voice channel of servers 0 to
        // 99; room 2 gives "c109". Its members are users room * 5 to room * 5 + 4.
        voiceRooms.insert(id("c", room * 50 + 9), members);
    }
    const QJsonObject root{
        {QStringLiteral("authenticated"), true},
        {QStringLiteral("registration_open"), false},
        {QStringLiteral("csrf_token"), QStringLiteral("0123456789abcdef0123456789abcdef")},
        {QStringLiteral("user"), user(0)},
        {QStringLiteral("servers"), servers},
        {QStringLiteral("dms"), dms},
        {QStringLiteral("friends"), friends},
        {QStringLiteral("voice_rooms"), voiceRooms},
    };
    // Compact output, so the measured bytes hold no indentation whitespace.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The function-local static builds the payload on the first call only; every benchmark calls this
// before its timing loop, so the build never lands in a measurement.
const QByteArray& payload()
{
    static const QByteArray bytes = bootstrapJson();
    return bytes;
}

// The baseline: a parse alone. The document is destroyed at the end of each iteration, so freeing
// it is timed as well, and DoNotOptimize keeps the parse from being dropped.
void BM_BareParse(benchmark::State& state)
{
    const QByteArray& bytes = payload();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    // Throughput is iterations times payload size; the label rounds down to whole KiB, so
    // 3,500,000 bytes show as "3417 KiB".
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB");
}

// A first decode outside the loop checks that the payload reads at all; if it does not, the case
// is reported as an error instead of timing a read that fails.
void BM_StrictDecode(benchmark::State& state)
{
    const QByteArray& bytes = payload();
    if (!zorvikDecode<BootstrapResponse>(bytes)) {
        state.SkipWithError("payload does not read");
        return;
    }
    // Each iteration parses the bytes and reads them into a BootstrapResponse, and the optional is
    // destroyed at the end of the iteration.
    for (auto _ : state) {
        std::optional<BootstrapResponse> response = zorvikDecode<BootstrapResponse>(bytes);
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The strict read alone, from an already parsed document: where the difference between the two goes.
void BM_StrictReadOfParsed(benchmark::State& state)
{
    // The parse happens once, outside the loop, so only BootstrapResponse::fromJson is timed.
    const QJsonValue root = QJsonDocument::fromJson(payload()).object();
    for (auto _ : state) {
        std::optional<BootstrapResponse> response = BootstrapResponse::fromJson(root);
        benchmark::DoNotOptimize(response);
    }
}

} // namespace

// No iteration count is given, so the library chooses how many iterations to run.
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictReadOfParsed)->Unit(benchmark::kMillisecond);
// The library's own main is used here, and no Qt application object is created.
BENCHMARK_MAIN();
