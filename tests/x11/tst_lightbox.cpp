// The lightbox and the keyboard on a real X server: a click that closes it over a text field leaves the
// keyboard there, and hiding it, for whatever reason, never leaves the keyboard on its hidden button.
#include "../ui/ShellFixture.h"
#include "../ui/ViewFixture.h"
#include "TestSupport.h"
#include "X11TestKit.h"
#include "ui/conversation/ChatStreamNativeView.h"
#include "ui/conversation/ComposerZoneView.h"
#include "ui/conversation/MessageListView.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/RemoteImageView.h"
#include "ui/kit/SymbolButton.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/auth/NativeAuthScreen.h"
#include "ui/shell/overlays/PictureLightbox.h"

#include <QApplication>
#include <QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace zorvik::test;

// Private inheritance from ShellFixture supplies m_store, m_fixture and m_delegate, and
// setUpShell/tearDownShell run around each test.
class X11LightboxTest : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Every test here relies on real X focus handling, so the run fails at once under any other
    // platform plugin.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init() { setUpShell(); }
    void cleanup() { tearDownShell(); }

    // Each row names where below the picture the closing click lands: on the field, on the send
    // button, or on the composer between its children.
    void aClickClosingThePictureOverTheComposerLeavesItTheKeyboard_data()
    {
        QTest::addColumn<QString>("over");
        QTest::newRow("the text field") << QStringLiteral("field");
        QTest::newRow("the send button on the field's plate") << QStringLiteral("send");
        QTest::newRow("the composer's margin around the plate") << QStringLiteral("margin");
    }
    void aClickClosingThePictureOverTheComposerLeavesItTheKeyboard()
    {
        QFETCH(QString, over);
        ChatStreamNativeView* stream = launchInChannel();
        QVERIFY(stream);
        MessageListView* list = stream->list();
        ComposerZoneView* composer = stream->composer();
        ZorvikRootView* root = m_delegate->rootView();
        PictureLightbox* lightbox = root->lightbox();

        // The picture is opened with a click in the list, which takes the keyboard.
        const qsizetype row = pictureRow(*list);
        QVERIFY(row >= 0);
        // The image's rect stays empty until the row is laid out, so a click made earlier would
        // miss the image.
        QVERIFY(waitUntil([&] { return !list->partRect(row, RowHit::Kind::image).isEmpty(); }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->partRect(row, RowHit::Kind::image).center().toPoint());
        QVERIFY(lightbox->isVisible());
        QVERIFY(waitUntil([&] { return lightbox->picture()->hasPicture(); }));

        // Below the picture, the lightbox lies over the composer's row.
        const QRect picture = lightbox->picture()->pictureRect().toAlignedRect().translated(
            lightbox->picture()->mapTo(root, QPoint(0, 0)));
        // A full-width strip of the root, from one pixel below the picture to the bottom: a click
        // there closes the lightbox without touching the picture.
        const QRect below(0, picture.bottom() + 1, root->width(), root->height() - picture.bottom() - 1);
        QRect spot;
        if (over == u"margin"_qs) {
            // Below the plate, inside the composer.
            const QPoint point = composer->mapTo(root, QPoint(composer->width() / 2, composer->height() - 3));
            // Confirms that the point hits the composer itself and no child, so this row tests the
            // margin and not a control.
            QVERIFY(composer->childAt(composer->mapFrom(root, point)) == nullptr);
            // The intersection keeps only the part that the picture does not cover; an empty
            // result fails the check that follows.
            spot = QRect(point, QSize(1, 1)) & below;
        } else {
            QWidget* target =
                over == u"field"_qs ? static_cast<QWidget*>(composer->field()) : composer->sendButton();
            spot = QRect(target->mapTo(root, QPoint(0, 0)), target->size()) & below;
        }
        QVERIFY(!spot.isEmpty());
        // The click goes to the lightbox, which covers the composer, at the point mapped from root
        // into lightbox coordinates.
        QTest::mouseClick(lightbox, Qt::LeftButton, {}, lightbox->mapFrom(root, spot.center()));
        QVERIFY(!lightbox->isVisible());
        // Polled, because the keyboard may reach the field only after the lightbox hides.
        QTRY_COMPARE(QApplication::focusWidget(), composer->field());

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hallo welt"));
        QCOMPARE(composer->field()->text(), QStringLiteral("hallo welt"));
        // The store's copy of the composer text follows the field.
        QCOMPARE(m_store->composerText(), QStringLiteral("hallo welt"));
        // Closing by a click also clears the store's lightbox URL.
        QVERIFY(!m_store->lightboxUrl());
    }

    void signOutGivesTheKeyboardToTheSignInCard_data()
    {
        QTest::addColumn<bool>("pictureOpen");
        QTest::newRow("typing in the composer") << false;
        QTest::newRow("a picture open") << true;
    }
    void signOutGivesTheKeyboardToTheSignInCard()
    {
        QFETCH(bool, pictureOpen);
        ChatStreamNativeView* stream = launchInChannel();
        QVERIFY(stream);
        stream->composer()->field()->setFocus();
        QTRY_VERIFY(stream->composer()->field()->hasFocus());
        PictureLightbox* lightbox = m_delegate->rootView()->lightbox();
        if (pictureOpen) {
            // Opening through the store moves the keyboard to the lightbox's close button, which
            // the next check waits for.
            m_store->setLightboxUrl(QStringLiteral("/uploads/kaesekuchen.png"));
            QTRY_COMPARE(QApplication::focusWidget(), lightbox->closeButton());
        }

        // The server ends the session.
        QVERIFY(waitUntil([&] { return m_store->connectionOnline(); }));
        m_fixture->server.wsBroadcast({{QStringLiteral("type"), QStringLiteral("session_revoked")}});
        QVERIFY(
            waitUntil([&] { return m_delegate->rootView()->content() == ZorvikRootView::Content::signIn; }));
        QVERIFY(!lightbox->isVisible());
        auto* screen = m_delegate->rootView()->findChild<NativeAuthScreen*>();
        QVERIFY(screen);
        QLineEdit* username = screen->findChild<NativeField*>(QStringLiteral("usernameField"))->lineEdit();
        QTRY_COMPARE(QApplication::focusWidget(), username);

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("anna"));
        QCOMPARE(username->text(), QStringLiteral("anna"));
        // Tab must reach a different visible control inside the sign-in screen, which shows the
        // keyboard is in a live focus chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next && next != username && next->isVisible() && isInside(next, screen));
    }

    void hidingThePictureLetsGoOfTheKeyboard()
    {
        // The keyboard came from the composer, which is gone when the picture closes.
        ChatStreamNativeView* stream = launchInChannel();
        QVERIFY(stream);
        stream->composer()->field()->setFocus();
        QTRY_VERIFY(stream->composer()->field()->hasFocus());
        PictureLightbox* lightbox = m_delegate->rootView()->lightbox();
        m_store->setLightboxUrl(QStringLiteral("/uploads/kaesekuchen.png"));
        QTRY_COMPARE(QApplication::focusWidget(), lightbox->closeButton());
        // The QPointer becomes null if leaving the chat area deletes the stream, so the wait
        // accepts either deletion or hiding.
        QPointer<ChatStreamNativeView> gone(stream);
        m_store->setMainArea(MainArea::friends);
        QVERIFY(waitUntil([&] { return !gone || !gone->isVisible(); }));

        // Closes the lightbox after the widget that had the keyboard before it is no longer shown.
        m_store->setLightboxUrl(std::nullopt);
        QVERIFY(!lightbox->isVisible());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(!isInside(focus, lightbox));
        QVERIFY(!focus || focus->isVisible());
        // Tab reaches the controls of the window again.
        QTest::keyClick(focus ? focus : m_delegate->window(), Qt::Key_Tab);
        focus = QApplication::focusWidget();
        QVERIFY(focus && focus->isVisible() && !isInside(focus, lightbox));
    }

private:
    // Signed in, in the main window with the recipes channel open, whose first message has a picture.
    ChatStreamNativeView* launchInChannel()
    {
        // A fresh store for each test, signed in against the fixture's server with its demo
        // password before the window is built.
        m_store = m_fixture->makeStore();
        QCoro::waitFor(m_store->login(QStringLiteral("anna"), m_fixture->server.demoPassword()));
        startDelegate();
        // Returning nullptr lets the calling test fail on QVERIFY(stream) instead of failing
        // inside this helper.
        if (!QTest::qWaitForWindowActive(m_delegate->window()))
            return nullptr;
        if (!waitUntil(
                [&] { return m_delegate->rootView()->content() == ZorvikRootView::Content::workspace; }))
            return nullptr;
        m_store->setActiveServerId(kaffeeklatsch);
        m_store->setActiveChannelId(rezepte);
        m_store->setMainArea(MainArea::chat);
        QCoro::waitFor(m_store->loadMessages(rezepte, false));
        ChatStreamNativeView* stream = nullptr;
        // The wait's result is not checked here: the last stream found is returned, and the caller
        // verifies it.
        waitUntil([&] {
            stream = m_delegate->rootView()->findChild<ChatStreamNativeView*>();
            return stream && stream->isVisible() && stream->list()->rowCount() > 0;
        });
        return stream;
    }
    // Scans the rows in order and returns the first whose message has a non-empty attachment list.
    // A missing list counts as empty, and -1 means no such row.
    static qsizetype pictureRow(MessageListView& list)
    {
        for (qsizetype i = 0; i < list.rowCount(); ++i) {
            if (!list.messageAt(i).attachments.value_or(QList<ZorvikAttachment>()).isEmpty())
                return i;
        }
        return -1;
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets and focus handling need.
QTEST_MAIN(X11LightboxTest)
#include "tst_lightbox.moc"
