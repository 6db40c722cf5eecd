// Pictures inside the message list: a row drawn before its picture has arrived shows it once it is there.
#include "StreamTestKit.h"

#include <QJsonArray>

using namespace zorvik::test;

namespace {

// Builds the message by parsing JSON, with one image attachment at url. The result of fromJson is
// dereferenced, so this object must parse.
ZorvikMessage pictureMessage(const QString& id, const QString& url)
{
    const QJsonObject json{
        {QStringLiteral("id"), id},
        {QStringLiteral("channel_id"), allgemein},
        {QStringLiteral("author"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u2")},
                                               {QStringLiteral("username"), QStringLiteral("jonas")},
                                               {QStringLiteral("display_name"), QStringLiteral("Jonas")}}},
        {QStringLiteral("content"), QStringLiteral("Schaut mal")},
        {QStringLiteral("attachments"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-a")},
                                {QStringLiteral("url"), url},
                                {QStringLiteral("name"), QStringLiteral("bild.png")},
                                {QStringLiteral("kind"), QStringLiteral("image")}}}},
        {QStringLiteral("created_at"), 1'700'000'000'000LL}};
    return *ZorvikMessage::fromJson(json);
}

// Grabs the whole viewport on each call. The point is rounded to whole pixels by toPoint.
QColor shownAt(MessageListView& list, QPointF point)
{
    return list.viewport()->grab().toImage().pixelColor(point.toPoint());
}

} // namespace

class StreamPicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRowShowsItsPictureOnceItArrives()
    {
        ViewFixture f;
        QImage magenta(200, 120, QImage::Format_RGB32);
        magenta.fill(Qt::magenta);
        // The server answers the picture's URL with a plain magenta image, so a shown picture can
        // be recognised by a single pixel.
        f.server.script(QStringLiteral("GET"), QStringLiteral("/uploads/bild.png"), pictureAnswer(magenta));
        auto store = f.makeStore();
        store->setActiveServerId(kaffeeklatsch);
        store->setActiveChannelId(allgemein);
        store->setMessages({pictureMessage(QStringLiteral("m1"), QStringLiteral("/uploads/bild.png"))});
        ListPtr list(new MessageListView(*store));
        applyWidgetTheme(list.get(), store->theme());
        list->resize(640, 400);
        list->show();
        // Drawn at once, before the picture can have arrived: the row asks for it and goes without.
        const QPointF centre = list->partRect(0, RowHit::Kind::image).center();
        QVERIFY(shownAt(*list, centre) != QColor(Qt::magenta));
        // The row has requested the picture and is still waiting for it.
        QVERIFY(list->picturesLoading());
        // Passes only once the arrived picture has been drawn into the row's image area.
        QVERIFY(waitUntil([&] { return shownAt(*list, centre) == QColor(Qt::magenta); }));
    }
};

QTEST_MAIN(StreamPicturesTest)
#include "tst_streampictures.moc"
