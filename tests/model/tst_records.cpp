// Strict reading of the wire records, the snapshot round trip and the derived display values.
#include "model/ZorvikRecords.h"

#include <QJsonDocument>
#include <QTest>
#include <functional>

// These optional types are data columns in effectiveName_data and isOnline_data, so they must be
// registered as metatypes for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

using Reader = std::function<bool(const QJsonValue&)>;

// Turns a record's reader into a yes/no answer that keeps only whether a value came back; the
// tables care only whether a document is accepted.
template <class T> Reader readerFor()
{
    return [](const QJsonValue& v) { return ZorvikJson::fromJson<T>(v).has_value(); };
}

// Maps the record names used in reading_data to their readers and is built once, on first call.
// Every record name in the table must be a key here: value() on a missing key gives an empty
// std::function, and calling that throws std::bad_function_call.
const QMap<QString, Reader>& readers()
{
    static const QMap<QString, Reader> map{
        {QStringLiteral("user"), readerFor<ZorvikUser>()},
        {QStringLiteral("server"), readerFor<ZorvikServer>()},
        {QStringLiteral("dm"), readerFor<ZorvikDm>()},
        {QStringLiteral("friend"), readerFor<ZorvikFriend>()},
        {QStringLiteral("participant"), readerFor<ZorvikVoiceParticipant>()},
        {QStringLiteral("discover"), readerFor<ZorvikDiscoverServer>()},
        {QStringLiteral("bootstrap"), readerFor<BootstrapResponse>()},
        {QStringLiteral("workspace"), readerFor<CachedWorkspace>()},
        {QStringLiteral("message"), readerFor<ZorvikMessage>()},
        {QStringLiteral("messages"), readerFor<QList<ZorvikMessage>>()},
        {QStringLiteral("attachment"), readerFor<ZorvikAttachment>()},
    };
    return map;
}

// Single quotes stand for double quotes so that the documents stay legible in the tables.
QJsonValue doc(const char* text)
{
    // Every single quote becomes a double quote, so a test document cannot hold a literal
    // apostrophe.
    const QByteArray json = QByteArray(text).replace('\'', '"');
    const std::optional<QJsonValue> value = ZorvikJson::parse(json);
    // A document that does not parse is a mistake in the test itself, so the run ends with qFatal
    // instead of counting it as a rejected record.
    if (!value)
        qFatal("test document does not parse: %s", text);
    return *value;
}

// Builds a minimal valid message with the given created_at. extra is appended after it and must
// start with a comma, for example ",\"poll\":null".
QByteArray messageJson(const QByteArray& extra, const QByteArray& createdAt = "1700000000000")
{
    return "{\"id\":\"m1\",\"channel_id\":\"c1\",\"content\":\"hi\","
           "\"author\":{\"id\":\"u1\",\"username\":\"anna\",\"display_name\":\"Anna\"},"
           "\"created_at\":" +
           createdAt + extra + "}";
}

// A user with only the three required fields, with every optional left absent.
ZorvikUser anna()
{
    return {.id = QStringLiteral("u1"),
            .username = QStringLiteral("anna"),
            .display_name = QStringLiteral("Anna")};
}

// A snapshot is never written with null: absent optionals are left out.
bool containsNull(const QJsonValue& v)
{
    // Walks arrays and object values recursively and returns true at the first null; any other
    // scalar ends its branch with false.
    if (v.isNull())
        return true;
    if (v.isArray()) {
        for (const QJsonValue e : v.toArray()) {
            if (containsNull(e))
                return true;
        }
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (containsNull(it.value()))
                return true;
        }
    }
    return false;
}

} // namespace

class tst_Records : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row names a record, a document written with single quotes, and whether the reader must
    // accept it. The rows show the reading rules: unknown keys are ignored, and null counts as
    // absent for optional fields but not for required ones. Every value must have the exact JSON
    // type, so 1 is not true and "2" is not 2. A nested record or list that fails makes the whole
    // record fail.
    void reading_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");

        const QByteArray user = "'id':'u1','username':'anna','display_name':'Anna'";
        auto row = [](const char* name, const char* record, const QByteArray& json, bool readable) {
            QTest::newRow(name) << QString::fromLatin1(record) << json << readable;
        };
        row("user minimal", "user", "{" + user + "}", true);
        row("user extra key ignored", "user", "{" + user + ",'shoe_size':44}", true);
        row("user optional null", "user", "{" + user + ",'email':null,'online':null,'badges':null}", true);
        // An empty string is a value, not an absent one, and is accepted.
        row("user empty status", "user", "{" + user + ",'status':''}", true);
        row("user display_name missing", "user", "{'id':'u1','username':'anna'}", false);
        row("user display_name null", "user", "{'id':'u1','username':'anna','display_name':null}", false);
        row("user id is a number", "user", "{'id':1,'username':'anna','display_name':'Anna'}", false);
        row("user online 1", "user", "{" + user + ",'online':1}", false);
        row("user online 'true'", "user", "{" + user + ",'online':'true'}", false);
        row("user email wrong type", "user", "{" + user + ",'email':false}", false);
        row("user badge not text", "user", "{" + user + ",'badges':['a',1]}", false);
        row("user badges not a list", "user", "{" + user + ",'badges':'a'}", false);
        // A record must be an object; the same object inside an array is refused.
        row("user is an array", "user", "[{" + user + "}]", false);

        const QByteArray server = "'id':'s1','name':'Gaming Hub'";
        row("server minimal", "server", "{" + server + ",'categories':[],'channels':[]}", true);
        row("server roles null", "server", "{" + server + ",'categories':[],'channels':[],'roles':null}",
            true);
        // categories and channels are required even when empty.
        row("server without categories", "server", "{" + server + ",'channels':[]}", false);
        row("server channel without type", "server",
            "{" + server + ",'categories':[],'channels':[{'id':'c1','name':'x'}]}", false);
        // Counters must be whole numbers, so 2.5 is refused.
        row("server unread not integral", "server",
            "{" + server + ",'categories':[],'channels':[],'unread_by_channel':{'c1':2.5}}", false);
        row("server mentions as text", "server",
            "{" + server + ",'categories':[],'channels':[],'mentions_by_channel':{'c1':'2'}}", false);
        row("server role without name", "server",
            "{" + server + ",'categories':[],'channels':[],'roles':[{'id':'r'}]}", false);

        row("dm recipient incomplete", "dm", "{'id':'d1','type':'dm','name':'x','recipient':{'id':'u2'}}",
            false);
        row("friend without relationship", "friend", "{" + user + "}", false);
        row("participant without speaking", "participant",
            "{'user_id':'u1','username':'a','display_name':'A','muted':false,'deafened':false}", false);

        // These rows pin the integer rule: a number is accepted if it is integral and within
        // qint64. So 12 and 12.0 pass, while 12.5, a string, 2^63, 1e30 and a boolean fail; 2^63 -
        // 1 and -2^63 are the exact bounds.
        const QByteArray discover = "'id':'s1','name':'x','member_count':";
        row("member_count 12", "discover", "{" + discover + "12}", true);
        row("member_count 12.0", "discover", "{" + discover + "12.0}", true);
        row("member_count 12.5", "discover", "{" + discover + "12.5}", false);
        row("member_count '12'", "discover", "{" + discover + "'12'}", false);
        row("member_count 2^63 - 1", "discover", "{" + discover + "9223372036854775807}", true);
        row("member_count -2^63", "discover", "{" + discover + "-9223372036854775808}", true);
        row("member_count 2^63", "discover", "{" + discover + "9223372036854775808}", false);
        row("member_count 1e30", "discover", "{" + discover + "1e30}", false);
        row("member_count true", "discover", "{" + discover + "true}", false);

        // Only authenticated is required, and it must be a real boolean, not 0 or null.
        row("bootstrap only authenticated", "bootstrap", "{'authenticated':false}", true);
        row("bootstrap authenticated 0", "bootstrap", "{'authenticated':0}", false);
        row("bootstrap authenticated null", "bootstrap", "{'authenticated':null}", false);
        row("bootstrap server channel without type", "bootstrap",
            "{'authenticated':true,'servers':[{" + server +
                ",'categories':[],'channels':[{'id':'c1','name':'x'}]}]}",
            false);
        // A failure deep inside the nested map of lists still rejects the whole bootstrap.
        row("bootstrap voice room participant incomplete", "bootstrap",
            "{'authenticated':true,'voice_rooms':{'c1':[{'user_id':'u1'}]}}", false);
        row("bootstrap voice rooms not lists", "bootstrap", "{'authenticated':true,'voice_rooms':{'c1':{}}}",
            false);

        // dms is required in a cached workspace; the row holds user, servers and friends but not
        // dms.
        row("workspace without dms", "workspace", "{'user':{" + user + "},'servers':[],'friends':[]}", false);

        const QByteArray author = "'author':{'id':'u1','username':'anna','display_name':'Anna'}";
        const QByteArray msg = "'id':'m1','channel_id':'c1','content':''," + author;
        row("message minimal, empty content", "message", "{" + msg + ",'created_at':1}", true);
        // 1.0 is integral and is taken as 1.
        row("message created_at 1.0", "message", "{" + msg + ",'created_at':1.0}", true);
        row("message created_at missing", "message", "{" + msg + "}", false);
        row("message created_at null", "message", "{" + msg + ",'created_at':null}", false);
        row("message created_at fractional", "message", "{" + msg + ",'created_at':1.5}", false);
        row("message optionals null", "message",
            "{" + msg +
                ",'created_at':1,'attachments':null,'poll':null,'reactions':null,'pinned':null,'edited_at':"
                "null,"
                "'reply_to':null}",
            true);
        row("message author without username", "message",
            "{'id':'m1','channel_id':'c1','content':'','created_at':1,'author':{'id':'u1','display_name':'A'}"
            "}",
            false);
        row("message reply_to without id", "message",
            "{" + msg + ",'created_at':1,'reply_to':{'content':'x'}}", false);
        // multi may be absent, but each poll option needs voted.
        row("message poll without multi", "message",
            "{" + msg + ",'created_at':1,'poll':{'question':'q','total_votes':0,'options':[]}}", true);
        row("message poll option without voted", "message",
            "{" + msg +
                ",'created_at':1,'poll':{'question':'q','total_votes':0,'options':[{'index':0,'text':'a','"
                "votes':0}]}}",
            false);
        row("message reaction count '2'", "message",
            "{" + msg + ",'created_at':1,'reactions':[{'emoji':'x','count':'2','me':false}]}", false);
        row("message attachment without url", "message",
            "{" + msg + ",'created_at':1,'attachments':[{'id':'a','name':'n'}]}", false);
        row("message pinned 'yes'", "message", "{" + msg + ",'created_at':1,'pinned':'yes'}", false);
        row("messages not a list", "messages", "{" + msg + ",'created_at':1}", false);
        // The shape of the server's answer to an upload: id, url and name.
        row("attachment upload answer", "attachment", "{'id':'a1','url':'/uploads/a.png','name':'a.png'}",
            true);
    }

    void reading()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        // Only acceptance is compared here; what a record holds is checked in readsEveryKey.
        QCOMPARE(readers().value(record)(doc(json.constData())), readable);
    }

    void readsEveryKey()
    {
        // Every field filled and distinct, so a mistyped key shows up as a difference.
        const QJsonValue json = doc(
            "{'id':'m9','channel_id':'c3','content':'hallo','created_at':1700000000123,'edited_at':"
            "1700000000999,"
            "'pinned':true,"
            "'author':{'id':'u1','username':'anna','display_name':'Anna','email':'a@x','avatar_url':'/a.png',"
            "'banner_color':'#112233','bio':'b','pronouns':'sie','status':'dnd','status_emoji':'E',"
            "'custom_status':'cs','platform_role':'user','badges':['x','y'],'online':false,'nickname':'Anni',"
            "'role_color':'#445566','role_name':'Mod'},"
            "'reply_to':{'id':'m1','content':'vorher','author_name':'Berg'},"
            "'attachments':[{'id':'a1','url':'/uploads/a.png','name':'a.png','size':42,'mime':'image/png',"
            "'kind':'image'}],"
            "'poll':{'question':'Q','multi':true,'total_votes':3,'options':[{'index':0,'text':'A','votes':2,"
            "'voted':true},{'index':1,'text':'B','votes':1,'voted':false}]},"
            "'reactions':[{'emoji':'👍','count':2,'me':true,'users':['u1','u2']}]}");
        // Built positionally, so the values must follow the declaration order of each struct's
        // fields; a field added or moved in a struct changes what each position means here.
        const ZorvikMessage expected{
            QStringLiteral("m9"),
            QStringLiteral("c3"),
            ZorvikUser{QStringLiteral("u1"), QStringLiteral("anna"), QStringLiteral("Anna"),
                       QStringLiteral("a@x"), QStringLiteral("/a.png"), QStringLiteral("#112233"),
                       QStringLiteral("b"), QStringLiteral("sie"), QStringLiteral("dnd"), QStringLiteral("E"),
                       QStringLiteral("cs"), QStringLiteral("user"),
                       QList<QString>{QStringLiteral("x"), QStringLiteral("y")}, false,
                       QStringLiteral("Anni"), QStringLiteral("#445566"), QStringLiteral("Mod")},
            ZorvikReplyRef{QStringLiteral("m1"), QStringLiteral("vorher"), QStringLiteral("Berg")},
            QStringLiteral("hallo"),
            QList<ZorvikAttachment>{{QStringLiteral("a1"), QStringLiteral("/uploads/a.png"),
                                     QStringLiteral("a.png"), 42, QStringLiteral("image/png"),
                                     QStringLiteral("image")}},
            ZorvikPoll{QStringLiteral("Q"),
                       true,
                       3,
                       {{0, QStringLiteral("A"), 2, true}, {1, QStringLiteral("B"), 1, false}}},
            QList<ZorvikReaction>{
                {QStringLiteral("👍"), 2, true, QList<QString>{QStringLiteral("u1"), QStringLiteral("u2")}}},
            true,
            1700000000999,
            1700000000123,
        };
        // Equality of the whole optional shows that every key was read into its own field.
        QCOMPARE(ZorvikMessage::fromJson(json), std::optional(expected));

        const QJsonValue bootstrap =
            doc("{'authenticated':true,'registration_open':false,'csrf_token':'t','user':{'id':'u1','"
                "username':'anna',"
                "'display_name':'Anna'},'servers':[],'dms':[{'id':'d1','type':'dm','name':'Berg','unread_"
                "count':1,"
                "'last_message_preview':'p','last_activity_at':5,'participants':[]}],'friends':[{'id':'u2','"
                "username':"
                "'berg','display_name':'Berg','relationship':'incoming','online':true,'status':'idle',"
                "'custom_status':'c','platform_role':'user','avatar_url':'/b.png','banner_color':'#000000'}],"
                "'voice_rooms':{'c7':[{'user_id':'u2','username':'berg','display_name':'Berg','muted':true,"
                "'deafened':false,'speaking':true,'video':false,'screen':true,'native_audio':true,"
                "'avatar_url':'/b.png','banner_color':'#000000','platform_role':'user'}]}}");
        // The user object holds only the three required keys, so it equals anna(). The dm's
        // recipient is absent (std::nullopt) and its participants list is empty, as in the
        // document.
        const BootstrapResponse expectedBootstrap{
            true,
            false,
            QStringLiteral("t"),
            anna(),
            QList<ZorvikServer>{},
            QList<ZorvikDm>{{QStringLiteral("d1"), QStringLiteral("dm"), QStringLiteral("Berg"), std::nullopt,
                             QList<ZorvikUser>{}, 1, QStringLiteral("p"), 5}},
            QList<ZorvikFriend>{{QStringLiteral("u2"), QStringLiteral("berg"), QStringLiteral("Berg"),
                                 QStringLiteral("/b.png"), QStringLiteral("#000000"), QStringLiteral("idle"),
                                 QStringLiteral("c"), QStringLiteral("user"), true,
                                 QStringLiteral("incoming")}},
            QMap<QString, QList<ZorvikVoiceParticipant>>{
                {QStringLiteral("c7"),
                 {{QStringLiteral("u2"), QStringLiteral("berg"), QStringLiteral("Berg"),
                   QStringLiteral("/b.png"), QStringLiteral("#000000"), QStringLiteral("user"), true, false,
                   false, true, true, true}}}},
        };
        QCOMPARE(BootstrapResponse::fromJson(bootstrap), std::optional(expectedBootstrap));
    }

    // Absent and null both read as an absent optional, while [] reads as a present, empty list, so
    // the two compare unequal.
    void absentIsNotEmpty()
    {
        const auto bare = ZorvikMessage::fromJson(doc(messageJson("").constData()));
        const auto nulls =
            ZorvikMessage::fromJson(doc(messageJson(",\"attachments\":null,\"poll\":null").constData()));
        const auto empty = ZorvikMessage::fromJson(doc(messageJson(",\"attachments\":[]").constData()));
        QVERIFY(bare && nulls && empty);
        QVERIFY(!bare->attachments && !bare->poll && !bare->reactions && !bare->pinned && !bare->edited_at);
        QVERIFY(!bare->reply_to);
        QCOMPARE(*bare, *nulls);
        QCOMPARE(empty->attachments, std::optional(QList<ZorvikAttachment>{}));
        QVERIFY(*bare != *empty);

        // An explicit null email equals no email. A present but empty email is a value, so that
        // user differs from anna().
        const auto user =
            ZorvikUser::fromJson(doc("{'id':'u1','username':'anna','display_name':'Anna','email':null}"));
        QCOMPARE(user, std::optional(anna()));
        ZorvikUser emptyEmail = anna();
        emptyEmail.email = QString();
        QVERIFY(anna() != emptyEmail);
    }

    void pageFailsAsAWhole()
    {
        QByteArray page = "[";
        // Builds an array of 60 messages with created_at from 1700000000000 to 1700000000059; the
        // last one ends in 059.
        for (int i = 0; i < 60; ++i) {
            if (i > 0)
                page += ',';
            page += messageJson("", QByteArray::number(1700000000000LL + i));
        }
        page += ']';
        const std::optional<QList<ZorvikMessage>> good = zorvikDecode<QList<ZorvikMessage>>(page);
        QVERIFY(good);
        QCOMPARE(good->size(), 60);
        QCOMPARE(good->last().created_at, 1700000000059LL);
        // Decoding the bytes and reading the parsed value with listFromJson give the same list.
        QCOMPARE(ZorvikJson::listFromJson<ZorvikMessage>(*ZorvikJson::parse(page)), good);

        QByteArray spoiled = page;
        // Removing the username key from every author makes every element unreadable.
        spoiled.replace("\"username\":\"anna\",", ""); // every author loses it
        QVERIFY(!zorvikDecode<QList<ZorvikMessage>>(spoiled));
        QByteArray oneBad = page;
        // Only the element at i = 31 gets a null created_at, yet the whole page is refused: one
        // bad message fails the list, and no partial page comes back.
        oneBad.replace("\"created_at\":1700000000031", "\"created_at\":null");
        QVERIFY(!zorvikDecode<QList<ZorvikMessage>>(oneBad));
    }

    // Bytes that are not exactly one JSON object: nothing at all, a cut-off document, a document
    // followed by other text, text that is not JSON, or an array around the object.
    void decodeRejectsBrokenBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray("{\"authenticated\":true");
        QTest::newRow("trailing garbage") << QByteArray("{\"authenticated\":true} x");
        QTest::newRow("html error page") << QByteArray("<html>502</html>");
        QTest::newRow("array for record") << QByteArray("[{\"authenticated\":true}]");
    }

    void decodeRejectsBrokenBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!zorvikDecode<BootstrapResponse>(bytes));
        // The valid document is decoded in every row too, so a refusal cannot come from a decoder
        // that refuses everything.
        QVERIFY(zorvikDecode<BootstrapResponse>("{\"authenticated\":true}"));
    }

    void snapshotRoundTrip()
    {
        // Present values that look empty, such as an empty badge list and false, must survive the
        // trip, while unset optionals must be left out.
        ZorvikUser user = anna();
        user.status = QStringLiteral("online");
        user.badges = QList<QString>{};
        user.online = false;
        // The server mixes values that are easy to lose: a count beyond double precision, a
        // negative my_permissions, a read-only voice channel with a bitrate, and an unread map
        // with a zero entry.
        const ZorvikServer server{
            .id = QStringLiteral("s1"),
            .name = QStringLiteral("Gaming Hub"),
            .is_public = false,
            .member_count = (Q_INT64_C(1) << 62) + 1, // beyond a double's exact range
            .my_permissions = -1,
            .categories = {{.id = QStringLiteral("k1"), .name = QStringLiteral("Allgemein"), .position = 0}},
            .channels = {{.id = QStringLiteral("c1"),
                          .category_id = QStringLiteral("k1"),
                          .type = QStringLiteral("voice"),
                          .name = QStringLiteral("Lounge"),
                          .bitrate_kbps = 64,
                          .read_only = true}},
            .roles = QList<ZorvikRole>{{.id = QStringLiteral("r1"),
                                        .name = QStringLiteral("Mod"),
                                        .color = QStringLiteral("#ff0000"),
                                        .permissions = 8}},
            .unread_by_channel = QMap<QString, qint64>{{QStringLiteral("c1"), 2}, {QStringLiteral("c2"), 0}},
        };
        // The recipient has an empty display_name. display_name is required when reading, so the
        // round trip succeeds only if the empty string is written rather than left out.
        const ZorvikDm dm{.id = QStringLiteral("d1"),
                          .type = QStringLiteral("dm"),
                          .name = QStringLiteral("Berg"),
                          .recipient = ZorvikUser{.id = QStringLiteral("u2"),
                                                  .username = QStringLiteral("berg"),
                                                  .display_name = QString()},
                          .participants = QList<ZorvikUser>{anna()},
                          .last_activity_at = 0};
        const ZorvikFriend friendEntry{.id = QStringLiteral("u2"),
                                       .username = QStringLiteral("berg"),
                                       .display_name = QStringLiteral("Berg"),
                                       .online = true,
                                       .relationship = QStringLiteral("accepted")};
        // Built positionally as user, servers, dms and friends.
        const CachedWorkspace workspace{user, {server}, {dm}, {friendEntry}};

        // No null may appear anywhere in the written object. Absent optionals such as bio and
        // nickname are left out as keys, while present values that look empty, [] and false, are
        // written.
        const QJsonObject written = workspace.toJson();
        QVERIFY(!containsNull(written));
        const QJsonObject writtenUser = written.value(QStringLiteral("user")).toObject();
        QVERIFY(!writtenUser.contains(QStringLiteral("bio")));
        QVERIFY(!writtenUser.contains(QStringLiteral("nickname")));
        QCOMPARE(writtenUser.value(QStringLiteral("badges")), QJsonValue(QJsonArray()));
        QCOMPARE(writtenUser.value(QStringLiteral("online")), QJsonValue(false));
        QCOMPARE(writtenUser.value(QStringLiteral("display_name")), QJsonValue(QStringLiteral("Anna")));

        // The indented output goes through the same decoder, so layout does not matter when
        // reading back.
        const QByteArray file = QJsonDocument(written).toJson(QJsonDocument::Indented);
        const std::optional<CachedWorkspace> back = zorvikDecode<CachedWorkspace>(file);
        QVERIFY(back);
        // Each part is compared on its own, so a failure names the part that changed.
        QCOMPARE(back->user, workspace.user);
        QCOMPARE(back->servers, workspace.servers);
        QCOMPARE(back->dms, workspace.dms);
        QCOMPARE(back->friends, workspace.friends);
    }

    void equality()
    {
        const ZorvikUser a = anna();
        ZorvikUser b = a;
        QCOMPARE(a, b);
        // An absent badge list and a list holding "x" differ; optional lists compare by presence
        // and content.
        b.badges = QList<QString>{QStringLiteral("x")};
        QVERIFY(a != b);

        ZorvikMessage m{
            .id = QStringLiteral("m1"), .channel_id = QStringLiteral("c1"), .author = a, .created_at = 1};
        ZorvikMessage n = m;
        QCOMPARE(m, n);
        n.author.nickname = QStringLiteral("Anni");
        QVERIFY(m != n); // nested records compare by their own fields
        n = m;
        n.reactions = QList<ZorvikReaction>{{QStringLiteral("x"), 1, false}, {QStringLiteral("y"), 1, false}};
        m.reactions = QList<ZorvikReaction>{{QStringLiteral("y"), 1, false}, {QStringLiteral("x"), 1, false}};
        QVERIFY(m != n); // order matters

        ZorvikServer s{.id = QStringLiteral("s"), .name = QStringLiteral("n")};
        ZorvikServer t = s;
        s.unread_by_channel = QMap<QString, qint64>{};
        QVERIFY(s != t); // an empty map is not an absent one
        t.unread_by_channel = QMap<QString, qint64>{};
        QCOMPARE(s, t);
    }

    // id() of a participant is its user_id; of a reaction, its emoji alone, so two reactions with
    // the same emoji share an id while differing as values; of a poll option, its index.
    void identities()
    {
        const ZorvikVoiceParticipant p{.user_id = QStringLiteral("u7"), .username = QStringLiteral("x")};
        QCOMPARE(p.id(), QStringLiteral("u7"));
        const ZorvikReaction r1{QStringLiteral("👍"), 1, false};
        const ZorvikReaction r2{QStringLiteral("👍"), 3, true};
        QCOMPARE(r1.id(), r2.id());
        QVERIFY(r1 != r2);
        const ZorvikPollOption o{4, QStringLiteral("A"), 0, false};
        QCOMPARE(o.id(), Q_INT64_C(4));
    }

    // The rows pin the fallback: a non-empty nickname wins, otherwise a non-empty display_name,
    // otherwise the username. A nickname of one space counts as non-empty and gives the initials "
    // ".
    void effectiveName_data()
    {
        QTest::addColumn<std::optional<QString>>("nickname");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("initials");
        const std::optional<QString> none;
        QTest::newRow("nickname wins") << std::optional(QStringLiteral("anni")) << QStringLiteral("Anna")
                                       << QStringLiteral("anni") << QStringLiteral("AN");
        QTest::newRow("empty nickname") << std::optional(QString()) << QStringLiteral("anna maria berg")
                                        << QStringLiteral("anna maria berg") << QStringLiteral("AM");
        QTest::newRow("no nickname") << none << QStringLiteral("Anna") << QStringLiteral("Anna")
                                     << QStringLiteral("AN");
        // With both names empty, the username "userx" is used, and its initials are "US".
        QTest::newRow("both empty") << std::optional(QString()) << QString() << QStringLiteral("userx")
                                    << QStringLiteral("US");
        QTest::newRow("space nickname") << std::optional(QStringLiteral(" ")) << QStringLiteral("Anna")
                                        << QStringLiteral(" ") << QStringLiteral(" ");
    }

    void effectiveName()
    {
        QFETCH(std::optional<QString>, nickname);
        QFETCH(QString, displayName);
        QFETCH(QString, expected);
        QFETCH(QString, initials);
        const ZorvikUser user{.id = QStringLiteral("u"),
                              .username = QStringLiteral("userx"),
                              .display_name = displayName,
                              .nickname = nickname};
        // initials are taken from the effective name, so each row checks both.
        QCOMPARE(user.effectiveName(), expected);
        QCOMPARE(user.initials(), initials);
    }

    // The rows give the rule. When the name holds at least two words split on spaces, with runs of
    // spaces skipped, the initials are the upper-cased first characters of the first two words:
    // "anna maria berg" gives "AM". Otherwise they are the first two characters of the whole name,
    // upper-cased, so " anna" gives " A" and "anna\tberg" gives "AN".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three words") << QStringLiteral("anna maria berg") << QStringLiteral("AM");
        QTest::newRow("space runs") << QStringLiteral("  anna   berg ") << QStringLiteral("AB");
        QTest::newRow("one word") << QStringLiteral("anna") << QStringLiteral("AN");
        QTest::newRow("one letter") << QStringLiteral("a") << QStringLiteral("A");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("leading space") << QStringLiteral(" anna") << QStringLiteral(" A");
        QTest::newRow("accent") << QStringLiteral("émile zola") << QStringLiteral("ÉZ");
        // A letter with a combining accent counts as one character, and so does the joined family
        // emoji in a later row.
        QTest::newRow("combining mark") << QStringLiteral("e\u0301mile zola") << QStringLiteral("E\u0301Z");
        QTest::newRow("tab does not split") << QStringLiteral("anna\tberg") << QStringLiteral("AN");
        // Upper-casing ß yields "SS", so the two characters "ßa" become three: "SSA".
        QTest::newRow("sharp s") << QStringLiteral("ßa") << QStringLiteral("SSA");
        QTest::newRow("family emoji")
            << QStringLiteral("👨‍👩‍👧 club") << QStringLiteral("👨‍👩‍👧C");
        QTest::newRow("server") << QStringLiteral("Gaming Hub") << QStringLiteral("GH");
        QTest::newRow("server x") << QStringLiteral("x") << QStringLiteral("X");
    }

    // The same name is checked as a server name and as a user's nickname. The user check is
    // skipped for the empty name, because an empty nickname falls back to the username.
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const ZorvikServer server{.id = QStringLiteral("s"), .name = name};
        QCOMPARE(server.initials(), expected);
        const ZorvikUser user{.id = QStringLiteral("u"),
                              .username = QStringLiteral("zz"),
                              .display_name = QString(),
                              .nickname = name};
        if (!name.isEmpty())
            QCOMPARE(user.initials(), expected);
    }

    // The rows pin the rule: a present online flag decides alone. Otherwise no status, "offline"
    // and "invisible" mean offline, and any other status, even "" or "Offline" with a capital
    // letter, counts as online.
    void isOnline_data()
    {
        QTest::addColumn<std::optional<bool>>("online");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<bool>("expected");
        const std::optional<bool> none;
        const std::optional<QString> noStatus;
        QTest::newRow("online false beats status")
            << std::optional(false) << std::optional(QStringLiteral("online")) << false;
        QTest::newRow("online true beats offline")
            << std::optional(true) << std::optional(QStringLiteral("offline")) << true;
        QTest::newRow("idle") << none << std::optional(QStringLiteral("idle")) << true;
        QTest::newRow("dnd") << none << std::optional(QStringLiteral("dnd")) << true;
        QTest::newRow("both absent") << none << noStatus << false;
        QTest::newRow("invisible") << none << std::optional(QStringLiteral("invisible")) << false;
        QTest::newRow("offline") << none << std::optional(QStringLiteral("offline")) << false;
        QTest::newRow("Offline other case") << none << std::optional(QStringLiteral("Offline")) << true;
        QTest::newRow("empty status") << none << std::optional(QString()) << true;
    }

    void isOnline()
    {
        QFETCH(std::optional<bool>, online);
        QFETCH(std::optional<QString>, status);
        QFETCH(bool, expected);
        const ZorvikUser user{.id = QStringLiteral("u"),
                              .username = QStringLiteral("u"),
                              .display_name = QStringLiteral("U"),
                              .status = status,
                              .online = online};
        QCOMPARE(user.isOnline(), expected);
        // A friend's presence survives the trip through asUser.
        const ZorvikFriend friendEntry{.id = QStringLiteral("u"),
                                       .username = QStringLiteral("u"),
                                       .display_name = QStringLiteral("U"),
                                       .status = status,
                                       .online = online,
                                       .relationship = QStringLiteral("accepted")};
        QCOMPARE(friendEntry.asUser().isOnline(), expected);
    }

    void totals()
    {
        // Totals sum the per-channel maps; absent and empty maps both give 0.
        ZorvikServer server{.id = QStringLiteral("s"), .name = QStringLiteral("n")};
        QCOMPARE(server.totalUnread(), 0);
        QCOMPARE(server.totalMentions(), 0);
        server.unread_by_channel = QMap<QString, qint64>{{QStringLiteral("a"), 2}, {QStringLiteral("b"), 3}};
        server.mentions_by_channel = QMap<QString, qint64>{};
        QCOMPARE(server.totalUnread(), 5);
        QCOMPARE(server.totalMentions(), 0);
        server.mentions_by_channel =
            QMap<QString, qint64>{{QStringLiteral("a"), 1}, {QStringLiteral("b"), -1}};
        QCOMPARE(server.totalMentions(), 0); // values are added as they come
    }

    void asUser()
    {
        // Built positionally; the ninth field, online, is std::nullopt.
        const ZorvikFriend f{QStringLiteral("u2"),      QStringLiteral("berg"),    QStringLiteral("Berg"),
                             QStringLiteral("/b.png"),  QStringLiteral("#123456"), QStringLiteral("idle"),
                             QStringLiteral("cs"),      QStringLiteral("admin"),   std::nullopt,
                             QStringLiteral("incoming")};
        // relationship has no place in a user, and online stays absent; presence then comes from
        // the status "idle", so the user counts as online.
        const ZorvikUser expected{.id = QStringLiteral("u2"),
                                  .username = QStringLiteral("berg"),
                                  .display_name = QStringLiteral("Berg"),
                                  .avatar_url = QStringLiteral("/b.png"),
                                  .banner_color = QStringLiteral("#123456"),
                                  .status = QStringLiteral("idle"),
                                  .custom_status = QStringLiteral("cs"),
                                  .platform_role = QStringLiteral("admin")};
        QCOMPARE(f.asUser(), expected);
        QVERIFY(f.asUser().isOnline());
    }

    // An absolute http or https address is kept as it is. Anything else is appended to the base as
    // text, with no slash added, and the joined text must then form a valid URL, otherwise the
    // result is absent.
    void fullUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected"); // empty: absent
        const QString base = QStringLiteral("https://zorvik.example");
        QTest::newRow("https") << QStringLiteral("https://cdn.example/a.png")
                               << QStringLiteral("https://cdn.example/a.png");
        QTest::newRow("http") << QStringLiteral("http://cdn.example/a.png")
                              << QStringLiteral("http://cdn.example/a.png");
        QTest::newRow("path") << QStringLiteral("/uploads/a.png") << base + QStringLiteral("/uploads/a.png");
        // "uploads/a.png" runs straight onto the host name.
        QTest::newRow("no slash runs on")
            << QStringLiteral("uploads/a.png") << QStringLiteral("https://zorvik.exampleuploads/a.png");
        QTest::newRow("upper-case scheme is a path")
            << QStringLiteral("HTTPS://cdn.example/a.png")
            << QStringLiteral("https://zorvik.examplehttps//cdn.example/a.png");
        // A raw space makes the joined text invalid, as does the bad escape below; nothing is
        // escaped on the caller's behalf.
        QTest::newRow("space") << QStringLiteral("/uploads/a b.png") << QString();
        QTest::newRow("bad escape") << QStringLiteral("/uploads/%zz") << QString();
        // Joined, this ends the host with port 99999, which is above 65535, so no URL results.
        QTest::newRow("bad port") << QStringLiteral(":99999/x") << QString();
        // Taken as absolute, yet it names no host, so it is refused.
        QTest::newRow("no host") << QStringLiteral("https://") << QString();
    }

    void fullUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        const ZorvikAttachment attachment{QStringLiteral("a1"), url, QStringLiteral("a.png")};
        const std::optional<QUrl> full = attachment.fullUrl(QStringLiteral("https://zorvik.example"));
        if (expected.isEmpty()) {
            QVERIFY(!full);
        } else {
            QVERIFY(full);
            QCOMPARE(full->toString(), expected);
        }
    }

    void fullUrlDefaultsToBuildBase()
    {
        const ZorvikAttachment attachment{QStringLiteral("a1"), QStringLiteral("/uploads/a.png"),
                                          QStringLiteral("a")};
        // Without an argument, the base is taken from the ZORVIK_API_BASE macro.
        QCOMPARE(attachment.fullUrl(), std::optional(QUrl(QStringLiteral(ZORVIK_API_BASE "/uploads/a.png"))));
    }
};

QTEST_GUILESS_MAIN(tst_Records)
#include "tst_records.moc"
