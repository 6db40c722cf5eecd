/*
 * Fills a DemoWorkspace with fixed German demo content: eight users with avatars, four servers
 * with categories, channels, roles, members, unread counts, messages and invite codes, then direct
 * conversations and friend relations. Ids are built from usernames and server slugs with fixed
 * prefixes, so members, authors and conversations refer to users and channels only by these
 * strings. Every message time is an offset in minutes before the one nowMs given to fill, so the
 * content always looks recent. A single Poster carries that time through all the server functions.
 */
#include "DemoSeed.h"

#include "DemoImages.h"
#include "DemoWorkspace.h"

#include <QColor>

namespace {

// The literals are UTF-8 and carry umlauts and emoji, so every C string goes through this function
// before it becomes a QString.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// For example "anna" gives "usr_anna". Members, authors, reactions, conversations and relations
// all reach the ids that addPeople creates only through this function.
QString userId(const char* username)
{
    return QStringLiteral("usr_") + text(username);
}

// An empty string in the optional fields means the key is left out of the user object.
struct Person
{
    const char* username;
    const char* displayName;
    const char* color;
    const char* status;
    const char* statusEmoji;
    const char* customStatus;
    const char* bio;
    const char* pronouns;
};

// The colour string serves both as the profile's banner colour and as the fill colour of the
// generated avatar.
const Person kPeople[] = {
    {"anna", "Anna Schneider", "#E67E22", "online", "☕", "Erst Kaffee, dann alles andere",
     "Backt am Wochenende Zimtschnecken und organisiert den Kaffeeklatsch.", "sie/ihr"},
    {"jonas", "Jonas Weber", "#3498DB", "idle", "🎲", "Plane den nächsten Spieleabend",
     "Brettspiel-Sammler mit über 200 Spielen im Regal.", "er/ihm"},
    {"lena", "Lena Fischer", "#1ABC9C", "dnd", "⛰️", "Unterwegs im Oberallgäu",
     "Wanderführerin und Hobbyfotografin.", "sie/ihr"},
    {"mehmet", "Mehmet Yılmaz", "#9B59B6", "online", "📚", "Lerne für die Klausur",
     "Studiert Informatik in Kempten.", "er/ihm"},
    {"sophie", "Sophie Wagner", "#E91E63", "offline", "", "", "Fotografiert am liebsten Sonnenaufgänge.", ""},
    {"lukas", "Lukas Becker", "#2ECC71", "online", "🍕", "Bringt die Pizza", "", "er/ihm"},
    {"emma", "Emma Hoffmann", "#F1C40F", "invisible", "", "", "Neu in der Gegend.", "sie/ihr"},
    {"felix", "Felix Braun", "#95A5A6", "offline", "", "", "", ""},
};

// "online" is false for "offline" and "invisible", so Emma, who is invisible, appears offline. The
// avatar is stored under the same name its URL points at below "/uploads/", and the upload route
// serves it from there.
void addPeople(DemoWorkspace& workspace)
{
    for (const Person& p : kPeople) {
        const QString status = text(p.status);
        const QString avatar = QStringLiteral("avatar-%1.png").arg(text(p.username));
        QJsonObject user{{QStringLiteral("id"), userId(p.username)},
                         {QStringLiteral("username"), text(p.username)},
                         {QStringLiteral("display_name"), text(p.displayName)},
                         {QStringLiteral("email"), text(p.username) + QStringLiteral("@example.org")},
                         {QStringLiteral("avatar_url"), QStringLiteral("/uploads/") + avatar},
                         {QStringLiteral("banner_color"), text(p.color)},
                         {QStringLiteral("status"), status},
                         {QStringLiteral("platform_role"), QStringLiteral("user")},
                         {QStringLiteral("badges"), QJsonArray()},
                         {QStringLiteral("online"),
                          status != QStringLiteral("offline") && status != QStringLiteral("invisible")}};
        const std::pair<const char*, const char*> optional[] = {{"status_emoji", p.statusEmoji},
                                                                {"custom_status", p.customStatus},
                                                                {"bio", p.bio},
                                                                {"pronouns", p.pronouns}};
        for (const auto& [key, value] : optional) {
            // Only the first character is checked, so Sophie gets a bio but no emoji, custom
            // status or pronouns, and Felix gets none of the four.
            if (*value)
                user.insert(text(key), text(value));
        }
        workspace.addDemoUser(user);
        workspace.addFile(avatar, {DemoImages::avatar(QColor(text(p.color))), "image/png"});
    }
}

// Builds one server; channels and roles are added in the order the client shows them.
class ServerBuilder
{
public:
    // Sets up the server's info and registers its icon file. It then creates the "allgemein" and
    // "sprache" categories, which get positions 0 and 1. Text channels always go into the first
    // category and voice channels into the second.
    ServerBuilder(DemoWorkspace& workspace, const char* slug, const char* name, const char* description,
                  const char* color, const char* owner, bool isPublic)
        : m_workspace(workspace), m_slug(text(slug))
    {
        const QString icon = QStringLiteral("server-%1.png").arg(m_slug);
        m_server.info = QJsonObject{{QStringLiteral("id"), QStringLiteral("srv_") + m_slug},
                                    {QStringLiteral("name"), text(name)},
                                    {QStringLiteral("description"), text(description)},
                                    {QStringLiteral("icon_url"), QStringLiteral("/uploads/") + icon},
                                    {QStringLiteral("banner_color"), text(color)},
                                    {QStringLiteral("owner_id"), userId(owner)},
                                    {QStringLiteral("is_public"), isPublic}};
        workspace.addFile(icon, {DemoImages::serverIcon(QColor(text(color))), "image/png"});
        category("allgemein", "Allgemein");
        category("sprache", "Sprachkanäle");
    }

    QString serverId() const { return m_server.id(); }
    // For example "ch_kaffeeklatsch_allgemein". Keys are written without umlauts even where the
    // shown name has them, as with "ausruestung" for "ausrüstung".
    QString channelId(const char* key) const { return QStringLiteral("ch_%1_%2").arg(m_slug, text(key)); }

    // An empty topic leaves the key out, while "read_only" is always written.
    void textChannel(const char* key, const char* name, const char* topic, bool readOnly = false)
    {
        QJsonObject channel = channelBase(key, "allgemein", "text", name);
        if (*topic)
            channel.insert(QStringLiteral("topic"), text(topic));
        channel.insert(QStringLiteral("read_only"), readOnly);
        m_server.channels.append(channel);
    }

    void voiceChannel(const char* key, const char* name, int bitrateKbps, int userLimit)
    {
        QJsonObject channel = channelBase(key, "sprache", "voice", name);
        channel.insert(QStringLiteral("bitrate_kbps"), bitrateKbps);
        channel.insert(QStringLiteral("user_limit"), userLimit);
        m_server.channels.append(channel);
    }

    // The position falls as roles are added: 10 for the first, 9 for the second, 8 for the third.
    // Roles added earlier therefore get the higher position.
    void role(const char* key, const char* name, const char* color, int permissions)
    {
        m_server.roles.append(QJsonObject{{QStringLiteral("id"), roleId(key)},
                                          {QStringLiteral("name"), text(name)},
                                          {QStringLiteral("color"), text(color)},
                                          {QStringLiteral("position"), 10 - m_server.roles.size()},
                                          {QStringLiteral("permissions"), permissions}});
    }

    // Without a nickname an empty string is stored.
    void member(const char* username, const char* roleKey, const char* nickname = "")
    {
        m_server.members.append({userId(username), roleId(roleKey), text(nickname)});
    }

    // The mention count is only recorded when it is above zero.
    void unread(const char* channelKey, int count, int mentions = 0)
    {
        m_server.unreadByChannel.insert(channelId(channelKey), count);
        if (mentions > 0)
            m_server.mentionsByChannel.insert(channelId(channelKey), mentions);
    }

    // Each server function calls this last, after all channels, roles, members and unread counts.
    // It adds the server to the workspace and registers the invite code for the server's id.
    void finish(const char* inviteCode)
    {
        m_workspace.addServer(m_server);
        m_workspace.addInvite(text(inviteCode), serverId());
    }

private:
    QString roleId(const char* key) const { return QStringLiteral("role_%1_%2").arg(m_slug, text(key)); }

    // The position is the count before appending, so the two categories get 0 and 1.
    void category(const char* key, const char* name)
    {
        m_server.categories.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("cat_%1_%2").arg(m_slug, text(key))},
                        {QStringLiteral("server_id"), serverId()},
                        {QStringLiteral("name"), text(name)},
                        {QStringLiteral("position"), m_server.categories.size()}});
    }

    // Text and voice channels share one running position. In Kaffeeklatsch that gives willkommen
    // 0, allgemein 1, rezepte 2, plauderecke 3 and kaffeepause 4.
    QJsonObject channelBase(const char* key, const char* categoryKey, const char* type,
                            const char* name) const
    {
        return QJsonObject{
            {QStringLiteral("id"), channelId(key)},
            {QStringLiteral("server_id"), serverId()},
            {QStringLiteral("category_id"), QStringLiteral("cat_%1_%2").arg(m_slug, text(categoryKey))},
            {QStringLiteral("type"), text(type)},
            {QStringLiteral("name"), text(name)},
            {QStringLiteral("position"), m_server.channels.size()}};
    }

    DemoWorkspace& m_workspace;
    QString m_slug;
    DemoWorkspace::Server m_server;
};

// Posts messages dated minutes before now.
class Poster
{
public:
    Poster(DemoWorkspace& workspace, qint64 nowMs) : m_workspace(workspace), m_nowMs(nowMs) {}

    DemoWorkspace::Message draft(const QString& channelId, const char* author, int minutesAgo,
                                 const char* content) const
    {
        DemoWorkspace::Message m;
        m.channelId = channelId;
        m.authorId = userId(author);
        m.content = text(content);
        // The cast comes before the multiplication because, for example, 43200 minutes (30 days)
        // times 60000 is 2,592,000,000 ms, which is above the int range.
        m.createdAt = m_nowMs - qint64(minutesAgo) * 60'000;
        return m;
    }

    QString post(const QString& channelId, const char* author, int minutesAgo, const char* content)
    {
        // Returns the id the workspace assigns, which callers use for replies.
        return m_workspace.addMessage(draft(channelId, author, minutesAgo, content));
    }

    // For drafts whose extra fields, such as pinned, reactions, polls or attachments, were set
    // before posting.
    QString post(const DemoWorkspace::Message& message) { return m_workspace.addMessage(message); }

    // An uploaded file and the attachment record that points to it.
    QJsonObject attach(const char* name, const QByteArray& bytes, const char* mime, const char* kind)
    {
        // The file is stored under its plain name, so the URL below resolves through the upload
        // route.
        m_workspace.addFile(text(name), {bytes, QByteArray(mime)});
        // The id is the name before the first dot, so "latte.png" gives "file_latte". The size is
        // the byte count of the stored data.
        return QJsonObject{
            {QStringLiteral("id"), QStringLiteral("file_") + text(name).section(QLatin1Char('.'), 0, 0)},
            {QStringLiteral("url"), QStringLiteral("/uploads/") + text(name)},
            {QStringLiteral("name"), text(name)},
            {QStringLiteral("size"), bytes.size()},
            {QStringLiteral("mime"), text(mime)},
            {QStringLiteral("kind"), text(kind)}};
    }

private:
    DemoWorkspace& m_workspace;
    qint64 m_nowMs;
};

// Turns usernames into user ids, for reaction lists, poll votes and conversation participants.
QStringList users(std::initializer_list<const char*> usernames)
{
    QStringList ids;
    for (const char* name : usernames)
        ids.append(userId(name));
    return ids;
}

// Builds the public server owned by Anna. All eight users are members, and one message in
// allgemein carries a mention count.
void kaffeeklatsch(DemoWorkspace& workspace, Poster& poster)
{
    ServerBuilder s(workspace, "kaffeeklatsch", "Kaffeeklatsch",
                    "Gemütliche Runde für Kaffee, Kuchen und alles dazwischen.", "#C0803A", "anna", true);
    s.textChannel("willkommen", "willkommen", "Schön, dass du da bist! Stell dich kurz in #allgemein vor.",
                  true);
    s.textChannel("allgemein", "allgemein", "Alles rund um Kaffee, Kuchen und den Alltag");
    s.textChannel("rezepte", "rezepte", "Backrezepte und Brühmethoden");
    s.voiceChannel("plauderecke", "Plauderecke", 64, 10);
    s.voiceChannel("kaffeepause", "Kaffeepause", 96, 4);
    s.role("gastgeberin", "Gastgeberin", "#E67E22", 1023);
    s.role("stammgast", "Stammgast", "#3498DB", 63);
    s.role("mitglied", "Mitglied", "#99AAB5", 15);
    s.member("anna", "gastgeberin");
    s.member("jonas", "stammgast");
    s.member("lena", "stammgast", "Lenchen");
    for (const char* name : {"mehmet", "sophie", "lukas", "emma", "felix"})
        s.member(name, "mitglied");
    s.unread("allgemein", 3, 1);
    s.unread("rezepte", 1);

    auto welcome =
        poster.draft(s.channelId("willkommen"), "anna", 60 * 24 * 30,
                     "Herzlich willkommen im Kaffeeklatsch! ☕ Stellt euch gern in #allgemein kurz vor.");
    welcome.pinned = true;
    poster.post(welcome);

    // Three weeks of small talk, so that the channel has more than one page.
    const char* chatter[] = {"Guten Morgen zusammen! ☀️",
                             "Hat jemand einen Tipp für eine gute Siebträgermaschine?",
                             "Ich schwöre ja auf die French Press.",
                             "Heute gibt's bei mir Apfelkuchen 🍎",
                             "Wer war schon im neuen Café am Marktplatz?",
                             "Die haben super Zimtschnecken!",
                             "Mein Wasserkocher hat gestern den Geist aufgegeben 😩",
                             "Schönes Wochenende euch allen!",
                             "Hat jemand Lust auf einen Spaziergang am Sonntag?",
                             "Ich hab neue Bohnen aus Äthiopien probiert – sehr fruchtig.",
                             "Filterkaffee wird echt unterschätzt.",
                             "Bei dem Wetter brauche ich einen Kakao."};
    const char* chatters[] = {"anna", "jonas", "lena", "mehmet", "sophie", "lukas", "emma"};
    const QString general = s.channelId("allgemein");
    // Sixty messages 480 minutes (8 hours) apart, starting 30240 minutes (21 days) ago. The last
    // one, i = 59, lands 1920 minutes (32 hours) ago. Authors repeat every 7 messages and texts
    // every 12. With the seven posts below, allgemein holds 67 messages, more than the default
    // page of 50.
    for (int i = 0; i < 60; ++i)
        poster.post(general, chatters[i % 7], 60 * 24 * 21 - i * 480, chatter[i % 12]);

    const QString market =
        poster.post(general, "jonas", 300, "Hat jemand Lust, am Samstag auf den Wochenmarkt zu gehen?");
    auto reply = poster.draft(general, "lena", 290, "Bin dabei, wenn es nicht regnet!");
    // The reply points at the id the workspace returned for the market question.
    reply.replyToId = market;
    poster.post(reply);
    poster.post(general, "mehmet", 200, "@anna hast du das Rezept für den Käsekuchen noch?");
    auto answer = poster.draft(general, "anna", 195, "Klar, ich stell es gleich in #rezepte.");
    // Each reaction maps an emoji to the ids of the users who gave it.
    answer.reactions = {{QStringLiteral("👍"), users({"jonas", "mehmet"})},
                        {QStringLiteral("❤️"), users({"lena"})}};
    poster.post(answer);
    // A poll with an empty text body, whose options carry the ids of their voters.
    auto poll = poster.draft(general, "sophie", 120, "");
    poll.pollQuestion = text("Welcher Kuchen zum nächsten Treffen?");
    poll.pollOptions = {{text("Käsekuchen"), users({"anna", "mehmet"})},
                        {text("Apfelstrudel"), users({"lena"})},
                        {text("Schwarzwälder Kirschtorte"), users({"jonas", "lukas"})}};
    poster.post(poll);
    auto latte = poster.draft(general, "lukas", 45, "Schaut mal, mein erster Latte-Art-Versuch 😅");
    latte.attachments.append(poster.attach(
        "latte.png", DemoImages::photo(QColor(0xC8, 0x9F, 0x7A), QColor(0x6F, 0x4E, 0x37), 480, 320),
        "image/png", "image"));
    poster.post(latte);
    auto pretzels = poster.draft(general, "emma", 20, "Ich bringe nächstes Mal Brezeln mit.");
    // Marked as edited 90 seconds after it was written.
    pretzels.editedAt = pretzels.createdAt + 90'000;
    poster.post(pretzels);

    const QString recipes = s.channelId("rezepte");
    auto cheesecake = poster.draft(recipes, "anna", 180,
                                   "Käsekuchen nach Omas Art: 1 kg Quark, 200 g Zucker, 4 Eier, 1 Päckchen "
                                   "Vanillepudding, Saft einer Zitrone. 60 Minuten bei 170 °C.");
    cheesecake.pinned = true;
    cheesecake.attachments.append(poster.attach(
        "kaesekuchen.png", DemoImages::photo(QColor(0xF5, 0xE6, 0xC8), QColor(0xD9, 0xA4, 0x41), 400, 300),
        "image/png", "image"));
    poster.post(cheesecake);
    poster.post(recipes, "jonas", 170, "Danke! Probier ich am Wochenende aus.");
    poster.post(recipes, "lena", 90, "Tipp: Über Nacht im Kühlschrank ruhen lassen, dann reißt er nicht.");

    s.finish("kaffee");
    // Called after finish, with the id of one of the voice channels built above, so Lukas shows up
    // in Kaffeepause.
    workspace.setVoiceRoom(s.channelId("kaffeepause"), {{userId("lukas"), false, false, false}});
}

// A private server owned by Jonas, with five of the eight users as members.
void spieleabend(DemoWorkspace& workspace, Poster& poster)
{
    ServerBuilder s(workspace, "spieleabend", "Spieleabend",
                    "Jeden Freitag ab 19 Uhr: Brettspiele, Kartenspiele und Pizza.", "#8E44AD", "jonas",
                    false);
    s.textChannel("ankuendigungen", "ankündigungen", "Termine und Neuigkeiten", true);
    s.textChannel("termine", "termine", "Wer ist wann dabei?");
    s.textChannel("brettspiele", "brettspiele", "");
    s.voiceChannel("spieltisch", "Spieltisch", 64, 6);
    s.voiceChannel("lobby", "Lobby", 64, 0);
    s.role("spielleitung", "Spielleitung", "#9B59B6", 255);
    s.role("mitspieler", "Mitspieler", "#2ECC71", 15);
    s.member("jonas", "spielleitung");
    for (const char* name : {"anna", "mehmet", "lukas", "lena"})
        s.member(name, "mitspieler");
    s.unread("termine", 2, 1);
    s.unread("brettspiele", 5);

    auto news = poster.draft(s.channelId("ankuendigungen"), "jonas", 60 * 24 * 2,
                             "Nächster Spieleabend: Freitag, 19 Uhr bei mir. Bringt gute Laune mit! 🎲");
    news.pinned = true;
    poster.post(news);
    const QString dates = s.channelId("termine");
    poster.post(dates, "jonas", 600, "Wer ist am Freitag dabei?");
    poster.post(dates, "anna", 580, "Ich komme und bringe Kuchen mit.");
    poster.post(dates, "mehmet", 400, "Bin ab 20 Uhr da.");
    poster.post(dates, "lukas", 35, "@jonas soll ich Catan mitbringen?");
    const QString games = s.channelId("brettspiele");
    poster.post(games, "lukas", 900, "Hat schon jemand Flügelschlag gespielt?");
    poster.post(games, "lena", 880, "Ja, wunderschönes Spiel! Die Erweiterung lohnt sich aber erst später.");
    poster.post(games, "jonas", 860, "Steht bei mir im Regal, ich bring's mit.");
    poster.post(games, "mehmet", 300, "Können wir auch mal wieder Doppelkopf spielen?");
    poster.post(games, "anna", 280, "Unbedingt, aber nur mit Hausregeln 😄");

    s.finish("spieleabend");
    // Two users in the Spieltisch voice room, each with its own set of flags.
    workspace.setVoiceRoom(s.channelId("spieltisch"),
                           {{userId("jonas"), false, false, true}, {userId("mehmet"), true, false, false}});
}

// A public server owned by Lena. It has no one in a voice room and is the only one with a
// non-image attachment.
void bergwandern(DemoWorkspace& workspace, Poster& poster)
{
    ServerBuilder s(workspace, "bergwandern", "Bergwandern Allgäu",
                    "Touren, Hütten und Gipfelglück zwischen Oberstdorf und Füssen.", "#27AE60", "lena",
                    true);
    s.textChannel("touren", "touren", "Tourenvorschläge und Mitfahrgelegenheiten");
    s.textChannel("ausruestung", "ausrüstung", "");
    s.textChannel("fotos", "fotos", "Eure schönsten Gipfelbilder");
    s.voiceChannel("gipfelfunk", "Gipfelfunk", 48, 0);
    s.role("bergfuehrerin", "Bergführerin", "#1ABC9C", 255);
    s.role("wanderer", "Wanderer", "#F1C40F", 15);
    s.member("lena", "bergfuehrerin");
    for (const char* name : {"anna", "sophie", "emma", "felix"})
        s.member(name, "wanderer");
    s.unread("fotos", 4);

    const QString tours = s.channelId("touren");
    auto plan = poster.draft(tours, "lena", 60 * 24,
                             "Samstag: Nebelhorn über den Gaisalpsee, ca. 6 Stunden. Treffpunkt 7:30 Uhr am "
                             "Bahnhof Oberstdorf.");
    plan.pinned = true;
    poster.post(plan);
    poster.post(tours, "sophie", 60 * 23, "Ich bin dabei!");
    poster.post(tours, "felix", 60 * 20, "Wie sieht es mit dem Wetter aus?");
    poster.post(tours, "lena", 60 * 19, "Laut Bergwetter sonnig, ab 15 Uhr Gewittergefahr – also früh los.");
    const QString gear = s.channelId("ausruestung");
    poster.post(gear, "emma", 60 * 30, "Welche Wanderschuhe könnt ihr empfehlen?");
    poster.post(gear, "lena", 60 * 29,
                "Knöchelhoch und mit guter Profilsohle. Und unbedingt vorher einlaufen!");
    auto list = poster.draft(gear, "lena", 60 * 28, "Meine Packliste für Tagestouren:");
    // The text is stored as UTF-8 bytes with MIME type "text/plain" and kind "file", and its
    // record gets the id "file_packliste".
    list.attachments.append(
        poster.attach("packliste.txt",
                      text("Packliste Tagestour\n- Regenjacke\n- 1,5 l Wasser\n- Brotzeit\n"
                           "- Erste-Hilfe-Set\n- Sonnencreme\n- Wanderkarte\n")
                          .toUtf8(),
                      "text/plain", "file"));
    poster.post(list);
    const QString photos = s.channelId("fotos");
    auto sunrise = poster.draft(photos, "sophie", 60 * 5, "Sonnenaufgang am Hochgrat 🌄");
    sunrise.attachments.append(poster.attach(
        "hochgrat.png", DemoImages::photo(QColor(0xF3, 0x9C, 0x6B), QColor(0x2E, 0x4A, 0x3B), 640, 400),
        "image/png", "image"));
    poster.post(sunrise);
    poster.post(photos, "anna", 60 * 4, "Wow, traumhaft!");

    s.finish("gipfel");
}

// A private server with three members, and the only one with no unread counts set.
void lerngruppe(DemoWorkspace& workspace, Poster& poster)
{
    ServerBuilder s(workspace, "lerngruppe", "Lerngruppe Informatik",
                    "Zusammen durch Algorithmen, Datenbanken und Klausuren.", "#2C3E50", "mehmet", false);
    s.textChannel("allgemein", "allgemein", "");
    s.textChannel("hausaufgaben", "hausaufgaben", "Fragen zu den Übungsblättern");
    s.voiceChannel("lernraum", "Lernraum", 64, 8);
    s.role("tutor", "Tutor", "#E74C3C", 255);
    s.role("studierende", "Studierende", "#7F8C8D", 15);
    s.member("mehmet", "tutor");
    s.member("lukas", "studierende");
    s.member("jonas", "studierende");

    auto exam = poster.draft(s.channelId("allgemein"), "mehmet", 60 * 48,
                             "Die Klausur Algorithmen und Datenstrukturen ist am 14. Juli.");
    exam.pinned = true;
    poster.post(exam);
    poster.post(s.channelId("allgemein"), "lukas", 60 * 40, "Wer lernt am Dienstag mit?");
    poster.post(s.channelId("hausaufgaben"), "jonas", 60 * 6,
                "Kann jemand Aufgabe 3 erklären? Ich hänge beim Dijkstra-Algorithmus.");
    poster.post(s.channelId("hausaufgaben"), "mehmet", 60 * 5, "Klar, heute Abend im Lernraum?");

    s.finish("lernen");
}

void conversations(DemoWorkspace& workspace, Poster& poster)
{
    // Each conversation takes an id, its two participants and pairs of a user id with a count; the
    // Anna–Lena conversation has no such pair.
    workspace.addDm({QStringLiteral("dm_anna_jonas"), users({"anna", "jonas"}), {{userId("anna"), 2}}});
    workspace.addDm({QStringLiteral("dm_anna_lena"), users({"anna", "lena"}), {}});
    workspace.addDm({QStringLiteral("dm_anna_mehmet"), users({"anna", "mehmet"}), {{userId("anna"), 1}}});
    workspace.addDm({QStringLiteral("dm_jonas_lukas"), users({"jonas", "lukas"}), {{userId("jonas"), 1}}});

    // The conversation ids double as channel ids, so messages are posted to them the same way, and
    // the message route finds them as conversations.
    const QString jonas = QStringLiteral("dm_anna_jonas");
    poster.post(jonas, "jonas", 240, "Hey Anna, kommst du Freitag?");
    poster.post(jonas, "anna", 235, "Na klar! Soll ich was mitbringen?");
    poster.post(jonas, "jonas", 30, "Vielleicht deinen berühmten Käsekuchen? 😄");
    poster.post(jonas, "jonas", 29, "Und sag Lena Bescheid, falls du sie siehst.");
    const QString lena = QStringLiteral("dm_anna_lena");
    poster.post(lena, "lena", 60 * 26, "Danke nochmal für die Tour-Tipps!");
    poster.post(lena, "anna", 60 * 25, "Gern! Schickst du mir nachher die Fotos?");
    poster.post(lena, "lena", 60 * 24, "Mach ich, sobald ich wieder Netz habe.");
    const QString mehmet = QStringLiteral("dm_anna_mehmet");
    poster.post(mehmet, "anna", 60 * 3, "Wie läuft's mit dem Lernen?");
    poster.post(mehmet, "mehmet", 60 * 2, "Geht so. Kannst du mir morgen beim Lebenslauf helfen?");
    poster.post(QStringLiteral("dm_jonas_lukas"), "lukas", 50, "Ich bring die Pizza mit.");

    // Eleven relations stored as from, to and accepted: seven accepted and four not. The direction
    // is kept as written, for example Felix to Anna.
    const std::tuple<const char*, const char*, bool> relations[] = {
        {"anna", "jonas", true},   {"anna", "lena", true},     {"mehmet", "anna", true},
        {"anna", "sophie", true},  {"felix", "anna", false},   {"anna", "emma", false},
        {"lukas", "jonas", true},  {"jonas", "sophie", false}, {"lena", "sophie", true},
        {"mehmet", "lukas", true}, {"emma", "lena", false},
    };
    for (const auto& [from, to, accepted] : relations)
        workspace.addRelation({userId(from), userId(to), accepted});
}

} // namespace

// Users come first, then the four servers in a fixed order, then conversations and relations. All
// of them share one Poster and therefore one base time.
void DemoSeed::fill(DemoWorkspace& workspace, qint64 nowMs)
{
    Poster poster(workspace, nowMs);
    addPeople(workspace);
    kaffeeklatsch(workspace, poster);
    spieleabend(workspace, poster);
    bergwandern(workspace, poster);
    lerngruppe(workspace, poster);
    conversations(workspace, poster);
}
