// The picture lightbox for the keyboard and a screen reader: Escape closes it, and the picture is named
// by its file name.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/kit/RemoteImageView.h"
#include "ui/kit/SymbolButton.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/overlays/PictureLightbox.h"

#include <QAccessible>
#include <QTest>

using namespace zorvik::test;

namespace {

// Builds one message with a single image attachment whose url and name are set apart, so a test
// can tell the stored file name from the one it was sent with.
ZorvikMessage withPicture(const QString& url, const QString& name)
{
    ZorvikAttachment picture;
    picture.id = QStringLiteral("file_1");
    picture.url = url;
    picture.name = name;
    picture.kind = QStringLiteral("image");
    ZorvikMessage message;
    message.id = QStringLiteral("m1");
    message.channel_id = QStringLiteral("ch_kaffeeklatsch_allgemein");
    message.author.id = QStringLiteral("u_lena");
    message.author.username = QStringLiteral("lena");
    message.content = QStringLiteral("Vom Wochenende");
    message.created_at = 1'700'000'000'000;
    message.attachments = QList<ZorvikAttachment>{picture};
    return message;
}

} // namespace

class tst_Lightbox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test row gets a fresh fixture, released in cleanup before the next.
    void init() { m_fixture = std::make_unique<ViewFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void escapeClosesIt_data()
    {
        QTest::addColumn<bool>("onTheButton");
        QTest::newRow("the close button has the keyboard") << true;
        QTest::newRow("the lightbox itself") << false;
    }
    // Escape must close the lightbox whether the close button or the lightbox itself has focus;
    // closing clears the store's url as well as hiding the widget.
    void escapeClosesIt()
    {
        QFETCH(bool, onTheButton);
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        root.resize(1240, 800);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        // Setting a url in the store is what opens the lightbox; the root view shows it for that
        // url.
        store->setLightboxUrl(QStringLiteral("/uploads/see.png"));
        PictureLightbox* lightbox = root.lightbox();
        QVERIFY(lightbox->isVisible());
        // The cast gives both arms of the conditional one type.
        QTest::keyClick(onTheButton ? static_cast<QWidget*>(lightbox->closeButton()) : lightbox,
                        Qt::Key_Escape);
        QVERIFY(!store->lightboxUrl());
        QVERIFY(!lightbox->isVisible());
    }

    void thePictureIsNamedByItsFileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        // An upload is stored under a name of the server's; the reader hears the name it was sent with.
        QTest::newRow("uploaded") << QStringLiteral("/uploads/file_q1w2e3r4.jpg")
                                  << QStringLiteral("Urlaub am See.jpg");
        // This url matches no attachment of the loaded message, so the name expected is the url's
        // file name.
        QTest::newRow("not in the conversation")
            << QStringLiteral("/uploads/see.png") << QStringLiteral("see.png");
    }
    void thePictureIsNamedByItsFileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        auto store = m_fixture->makeStore();
        store->setMessages(
            {withPicture(QStringLiteral("/uploads/file_q1w2e3r4.jpg"), QStringLiteral("Urlaub am See.jpg"))});
        ZorvikRootView root(*store);
        root.resize(1240, 800);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        store->setLightboxUrl(url);

        // The lightbox is all a reader finds in the view; the picture is in it, by name.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&root);
        // While it is open, the lightbox is the root's only accessible child.
        QCOMPARE(view->childCount(), 1);
        QAccessibleInterface* lightbox = view->child(0);
        QCOMPARE(lightbox->object(), root.lightbox());
        QStringList names;
        for (int i = 0; i < lightbox->childCount(); ++i)
            names << lightbox->child(i)->text(QAccessible::Name);
        // On failure the message lists every name found.
        QVERIFY2(names.contains(name), qPrintable(names.join(u", ")));
        // The picture's own interface carries the name too, not just some child of the lightbox.
        QCOMPARE(QAccessible::queryAccessibleInterface(root.lightbox()->picture())->text(QAccessible::Name),
                 name);
    }

private:
    std::unique_ptr<ViewFixture> m_fixture;
};

QTEST_MAIN(tst_Lightbox)
#include "tst_lightbox.moc"
