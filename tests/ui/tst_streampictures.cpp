// Pictures inside the message list: a row drawn before its picture has arrived shows it once it is there.
#include "StreamTestKit.h"

#include <QJsonArray>

using namespace zorvik::test;

namespace {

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
        QImage cyan(200, 120, QImage::Format_RGB32);
        cyan.fill(Qt::cyan);
        f.server.script(QStringLiteral("GET"), QStringLiteral("/uploads/frueh.png"), pictureAnswer(cyan));
        f.server.script(QStringLiteral("GET"), QStringLiteral("/uploads/spaet.png"),
                        pictureAnswer(magenta, 400));
        auto store = f.makeStore();
        store->setActiveServerId(kaffeeklatsch);
        store->setActiveChannelId(allgemein);
        store->setMessages({pictureMessage(QStringLiteral("m1"), QStringLiteral("/uploads/frueh.png")),
                            pictureMessage(QStringLiteral("m2"), QStringLiteral("/uploads/spaet.png"))});
        ListPtr list(new MessageListView(*store));
        list->setPalette(ZorvikPalette::forTheme(store->theme()));
        list->resize(640, 800);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        const QPointF early = list->partRect(0, RowHit::Kind::image).center();
        const QPointF late = list->partRect(1, RowHit::Kind::image).center();

        // The first picture is there and drawn while the second is still on its way.
        QVERIFY(waitUntil([&] { return shownAt(*list, early) == QColor(Qt::cyan); }));
        QVERIFY(shownAt(*list, late) != QColor(Qt::magenta));
        QVERIFY(list->picturesLoading());
        QVERIFY(waitUntil([&] { return shownAt(*list, late) == QColor(Qt::magenta); }));
        QCOMPARE(shownAt(*list, early), QColor(Qt::cyan));
    }
};

QTEST_MAIN(StreamPicturesTest)
#include "tst_streampictures.moc"
