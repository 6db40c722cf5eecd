// The root view: splash, sign-in or workspace, and the call banner, toast, lightbox and sheets above them.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/RemoteImageView.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/ZorvikPrismLogo.h"
#include "ui/shell/app/SplashView.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/auth/NativeAuthScreen.h"
#include "ui/shell/overlays/IncomingCallBanner.h"
#include "ui/shell/overlays/PictureLightbox.h"
#include "ui/shell/overlays/ToastCapsule.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"

#include <QAccessible>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zorvik::test;

namespace {

// Window size for most tests. The lightbox test derives its expected picture size from it: 1240 −
// 2 × 36 = 1168 wide and 1168 / 2 = 584 high.
constexpr QSize windowSize(1240, 800);

// Collects the websocket messages the test server has recorded whose "type" field equals the given
// type, in the order they were recorded. Returns an empty list if none match. Callers clear the
// records first so that only messages sent after their own action are counted.
QList<QJsonObject> receivedOfType(const ZorvikTestServer& server, const QString& type)
{
    QList<QJsonObject> found;
    for (const QJsonObject& m : server.wsReceived()) {
        if (m.value(QStringLiteral("type")).toString() == type)
            found.append(m);
    }
    return found;
}

// Builds a 400 × 200 picture with one colour in the top 120 rows and another in the bottom 80, and
// serves it as a scripted answer. Its 2:1 aspect ratio is what lets the lightbox test predict a
// fitted height of half the fitted width.
ScriptedAnswer landscape()
{
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(QColor(0x5B9BD5));
    for (int y = 120; y < 200; ++y) {
        for (int x = 0; x < 400; ++x)
            image.setPixelColor(x, y, QColor(0x3B7A3B));
    }
    return pictureAnswer(image);
}

// The lightbox's picture rectangle in root view coordinates.
QRect pictureArea(ZorvikRootView& root)
{
    // pictureRect() is in the picture widget's own coordinates. Translating it by that widget's
    // offset inside the root puts it in the root coordinates that mouse clicks on the lightbox
    // use. toAlignedRect() rounds outwards to whole pixels.
    RemoteImageView* picture = root.lightbox()->picture();
    return picture->pictureRect().toAlignedRect().translated(picture->mapTo(&root, QPoint(0, 0)));
}

} // namespace

// QtTest calls init() before and cleanup() after every test slot. Each test therefore gets a fresh
// fixture, with its own server, keychain and cache, so nothing recorded or stored carries over
// into the next test.
class RootViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<ViewFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void splashWhileBootstrappingThenSignIn()
    {
        auto store = m_fixture->makeStore();
        // A newly made store is already bootstrapping before bootstrap() is called, which is why
        // the root starts on the splash.
        QVERIFY(store->isBootstrapping());
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        QCOMPARE(root.content(), ZorvikRootView::Content::splash);
        auto* logo = root.contentView()->findChild<ZorvikPrismLogo*>();
        QVERIFY(logo);
        QCOMPARE(logo->logoSize(), 56.0);
        QCOMPARE(logo->accent(), store->theme().accent());
        auto* spinner = root.contentView()->findChild<ActivitySpinner*>();
        QVERIFY(spinner && spinner->isSpinning());
        QVERIFY(root.contentView()->findChildren<QLabel*>().isEmpty()); // no text
        // Logo above the spinner, 14 apart, both centred.
        QCOMPARE(spinner->y() - (logo->y() + logo->height()), 14);
        // The integer centre of a QRect is (left + right) / 2, with right = left + width − 1. For
        // a width of 56 centred in 1240, left is 592 and right is 647, giving a centre of 619,
        // which is 1240 / 2 − 1. The width's parity term adjusts the expected value for odd
        // widths.
        QCOMPARE(logo->geometry().center().x(), root.width() / 2 - 1 + (logo->width() % 2));

        // Signed out: no session, so bootstrap ends on the sign-in screen.
        QCoro::waitFor(store->bootstrap());
        QCOMPARE(root.content(), ZorvikRootView::Content::signIn);
        QVERIFY(qobject_cast<NativeAuthScreen*>(root.contentView()));
        QVERIFY(root.contentView()->isVisible());
        // The splash is gone and its spinner no longer turns.
        QVERIFY(!spinner->isVisible() && !spinner->isSpinning());
        // The splash widget is only removed from the tree once the event loop gets to it, so the
        // test waits rather than checking at once.
        QVERIFY(QTest::qWaitFor([&] { return root.findChildren<SplashView*>().isEmpty(); }));
    }

    void signedInShowsTheWorkspaceAndKeepsIt()
    {
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        // Logging in with the test server's demo password authenticates the store, which switches
        // the root from the sign-in screen to the workspace.
        QCoro::waitFor(store->login(QStringLiteral("anna"), m_fixture->server.demoPassword()));
        QCOMPARE(root.content(), ZorvikRootView::Content::workspace);
        QWidget* workspace = root.contentView();
        QVERIFY(qobject_cast<NativeWorkspaceView*>(workspace));
        // Every assignment notifies; an unchanged state keeps the very same view.
        store->setIsAuthenticated(true);
        // Assigning values equal to the current ones still notifies the root; it must keep the
        // existing workspace view rather than rebuilding it.
        store->setIsBootstrapping(false);
        QCOMPARE(root.contentView(), workspace);
        // The splash wins over everything while bootstrapping.
        store->setIsBootstrapping(true);
        // A bootstrapping store takes precedence over an authenticated one.
        QCOMPARE(root.content(), ZorvikRootView::Content::splash);
    }

    void aCachedSnapshotShowsTheWorkspaceAtOnce()
    {
        // A session token issued by the test server, plus a cached workspace snapshot, is enough
        // for the root to choose the workspace right after construction, without bootstrap() being
        // awaited and without the root being shown.
        m_fixture->keychain.items.insert(QStringLiteral("session_token"),
                                         m_fixture->server.issueSessionFor(QStringLiteral("anna")));
        CachedWorkspace snapshot;
        snapshot.user.id = QStringLiteral("u1");
        snapshot.user.username = QStringLiteral("anna");
        snapshot.user.display_name = QStringLiteral("Anna");
        m_fixture->cache->saveWorkspace(snapshot);
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        QCOMPARE(root.content(), ZorvikRootView::Content::workspace);
    }

    void toastAppearsAboveTheBottomAndGoesAfter3400ms()
    {
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        QVERIFY(!root.toast()->isVisible());
        QElapsedTimer clock;
        clock.start();
        // Markup in the message checks that the toast shows the text literally: the label's text
        // format must be plain text, so the tags are displayed rather than interpreted.
        store->showToast(QStringLiteral("<b>Gespeichert.</b>"));
        QVERIFY(root.toast()->isVisible());
        QCOMPARE(root.toast()->text(), QStringLiteral("<b>Gespeichert.</b>"));
        auto* label = root.toast()->findChild<QLabel*>();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The card rectangle is in toast coordinates; adding the toast's position gives root
        // coordinates. The card's bottom must sit 16 px above the window's bottom and be centred
        // horizontally.
        const QRectF card = root.toast()->cardRect().translated(root.toast()->pos());
        QCOMPARE(qRound(root.height() - card.bottom()), 16);
        QCOMPARE(qRound(card.center().x()), root.width() / 2);

        QVERIFY(waitUntil([&] { return !root.toast()->isVisible(); }));
        // The clock started before showToast(), so this proves the toast stays up for at least
        // 3400 ms.
        QVERIFY2(clock.elapsed() >= 3400, qPrintable(QString::number(clock.elapsed())));
    }

    void bannerDeclineSendsOneCallDecline()
    {
        // Returns null if the stored session does not authenticate or the connection never comes
        // online; the QVERIFY stops the test in that case.
        auto store = signedInOnlineStore();
        QVERIFY(store);
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        // Remembered so the test can check that declining does not navigate anywhere.
        const MainArea before = store->mainArea();
        store->setIncomingCallTitle(QStringLiteral("Jonas ruft an"));
        store->setIncomingCallChannelId(QStringLiteral("dm-jonas"));
        IncomingCallBanner* banner = root.callBanner();
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->findChild<QLabel*>(QStringLiteral("incomingCallTitle"))->text(),
                 QStringLiteral("Jonas ruft an"));
        const QRectF card = banner->cardRect().translated(banner->pos());
        // The banner card sits 56 px above the bottom, leaving room for the toast's 16 px slot
        // below it.
        QCOMPARE(qRound(root.height() - card.bottom()), 56);

        // Clears the recorded messages so that only messages sent by the click below are counted.
        m_fixture->server.clearWsRecords();
        QTest::mouseClick(banner->findChild<QAbstractButton*>(QStringLiteral("declineCallButton")),
                          Qt::LeftButton);
        QVERIFY(!store->incomingCallChannelId());
        QVERIFY(!banner->isVisible());
        QCOMPARE(store->mainArea(), before);
        // Waits until realtime traffic has settled before counting, so a duplicate decline sent
        // late would still be caught.
        QVERIFY(m_fixture->realtimeSettled(*store));
        const QList<QJsonObject> declines = receivedOfType(m_fixture->server, u"call_decline"_qs);
        QCOMPARE(declines.size(), 1);
        // The payload must carry exactly the type and the channel id, with no other fields.
        QCOMPARE(declines.first(),
                 (QJsonObject{{u"type"_qs, u"call_decline"_qs}, {u"channel_id"_qs, u"dm-jonas"_qs}}));
    }

    void bannerAcceptJoinsAndOpensTheVoiceStage()
    {
        auto store = signedInOnlineStore();
        QVERIFY(store);
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        store->setIncomingCallTitle(QStringLiteral("Lena ruft an"));
        store->setIncomingCallChannelId(QStringLiteral("dm-lena"));
        m_fixture->server.clearWsRecords();
        QTest::mouseClick(root.callBanner()->findChild<QAbstractButton*>(QStringLiteral("acceptCallButton")),
                          Qt::LeftButton);
        // Accepting connects voice to the caller's channel, makes it the active channel, opens the
        // voice stage and clears the pending call, all before the click returns.
        QCOMPARE(store->connectedVoiceChannelId(), std::optional<QString>(u"dm-lena"_qs));
        QCOMPARE(store->mainArea(), MainArea::voiceStage);
        QCOMPARE(store->activeChannelId(), std::optional<QString>(u"dm-lena"_qs));
        QVERIFY(!store->incomingCallChannelId());
        QVERIFY(!root.callBanner()->isVisible());
        // The voice_join message is sent asynchronously, so the test waits for it.
        QVERIFY(waitUntil([&] { return !receivedOfType(m_fixture->server, u"voice_join"_qs).isEmpty(); }));
        // Accepting must not also send a decline.
        QVERIFY(receivedOfType(m_fixture->server, u"call_decline"_qs).isEmpty());
    }

    void lightboxClosesBesideThePictureAndOnTheButtonOnly()
    {
        // The test server answers this path with the 2:1 landscape picture.
        m_fixture->server.script(QStringLiteral("GET"), QStringLiteral("/uploads/see.png"), landscape());
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        store->setLightboxUrl(QStringLiteral("/uploads/see.png"));
        PictureLightbox* lightbox = root.lightbox();
        QVERIFY(lightbox->isVisible());
        // The lightbox covers the whole root view.
        QCOMPARE(lightbox->geometry(), root.rect());
        // The picture loads asynchronously; the geometry below is only meaningful once it has
        // arrived.
        QVERIFY(waitUntil([&] { return lightbox->picture()->hasPicture(); }));

        // Fitted inside the 36-point margin, aspect ratio kept.
        const QRect picture = pictureArea(root);
        // Fitted inside a 36 px margin on each side: 1240 − 72 = 1168 wide, and half of that, 584,
        // high. 584 is less than the 728 px left vertically, so the width is the limiting side.
        QCOMPARE(picture.width(), windowSize.width() - 72);
        QCOMPARE(picture.height(), (windowSize.width() - 72) / 2);
        QCOMPARE(picture.top(), 36);

        // A click inside the picture leaves the lightbox open. A click 40 px below the picture's
        // bottom closes it and clears the URL.
        QTest::mouseClick(lightbox, Qt::LeftButton, {}, picture.center());
        QVERIFY(store->lightboxUrl());
        QTest::mouseClick(lightbox, Qt::LeftButton, {}, QPoint(picture.center().x(), picture.bottom() + 40));
        QVERIFY(!store->lightboxUrl());
        QVERIFY(!lightbox->isVisible());

        store->setLightboxUrl(QStringLiteral("/uploads/see.png"));
        QVERIFY(lightbox->isVisible());
        QAbstractButton* close = lightbox->closeButton();
        // The close button sits flush in the top-right corner: its top-right pixel is (width − 1,
        // 0).
        QCOMPARE(close->geometry().topRight(), QPoint(root.width() - 1, 0));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!store->lightboxUrl());
    }

    void overlaysAreNamedForScreenReaders()
    {
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        store->setIncomingCallTitle(QStringLiteral("Jonas ruft an"));
        store->setIncomingCallChannelId(QStringLiteral("dm-jonas"));

        // Symbol-font glyphs live in the private-use planes; none of them may be read out.
        const auto privateUse = [](const QString& text) {
            return std::any_of(text.begin(), text.end(), [](QChar c) {
                // Any surrogate is flagged, so every character outside the Basic Multilingual
                // Plane counts, along with the BMP private-use range U+E000 to U+F8FF.
                return c.isSurrogate() || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF);
            });
        };
        QStringList names;
        // Held in a std::function so that the lambda can call itself. It walks the whole
        // accessible tree depth-first, collecting every node's name and description, including
        // empty ones.
        const std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* node) {
            names << node->text(QAccessible::Name) << node->text(QAccessible::Description);
            for (int i = 0; i < node->childCount(); ++i)
                collect(node->child(i));
        };
        // The banner was given a title and a channel above, so its tree holds the title label and
        // the buttons.
        collect(QAccessible::queryAccessibleInterface(root.callBanner()));
        QVERIFY(names.contains(QStringLiteral("Jonas ruft an")));
        QVERIFY(names.contains(QStringLiteral("Annehmen")));
        // Each collected name and description is checked, and the failing text is printed if one
        // contains a flagged character.
        for (const QString& name : std::as_const(names))
            QVERIFY2(!privateUse(name), qPrintable(name));

        QAccessibleInterface* close = QAccessible::queryAccessibleInterface(root.lightbox()->closeButton());
        QCOMPARE(close->role(), QAccessible::Button);
        // The close button is reported as a button and read out by its word, not by its glyph.
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Schließen"));
    }

    void overlaysTogetherAndTheLightboxOnTop()
    {
        m_fixture->server.script(QStringLiteral("GET"), QStringLiteral("/uploads/berg.png"), landscape());
        auto store = m_fixture->makeStore();
        // Bootstrapped before the root exists, so the root is built in the store's settled state.
        QCoro::waitFor(store->bootstrap());
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        store->setIncomingCallTitle(QStringLiteral("Mehmet ruft an"));
        store->setIncomingCallChannelId(QStringLiteral("dm-mehmet"));
        store->showToast(QStringLiteral("Einladungslink kopiert."));
        // The toast sits below the banner without touching it.
        QTRY_VERIFY(root.toast()->cardRect().translated(root.toast()->pos()).top() >
                    root.callBanner()->cardRect().translated(root.callBanner()->pos()).bottom());

        store->setLightboxUrl(QStringLiteral("/uploads/berg.png"));
        QVERIFY(waitUntil([&] { return root.lightbox()->picture()->hasPicture(); }));
        // The point 20 px above the bottom lies in the toast's 16 px slot. Hit-testing there must
        // land on the lightbox, proving it is stacked above the toast.
        QCOMPARE(root.childAt(root.width() / 2, root.height() - 20), root.lightbox());
    }

    void longTextsWrapInsideTheWindow()
    {
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        // A smaller window, so that both texts must wrap.
        root.resize(860, 560);
        root.show();
        const QString toast = QStringLiteral("Die Datei \u201EJahresbericht-2024-endg\u00FCltig.pdf\u201C "
                                             "ist gr\u00F6\u00DFer als das Limit des "
                                             "Servers und wurde deshalb nicht hochgeladen. Bitte verkleinere "
                                             "sie und versuche es noch einmal.");
        const QString title =
            QStringLiteral("Ein ausgesprochen langer Kanalname f\u00FCr die w\u00F6chentliche "
                           "Abstimmung aller Teams ruft an");
        store->setIncomingCallTitle(title);
        store->setIncomingCallChannelId(QStringLiteral("c-lang"));
        store->showToast(toast);
        // Placed once the banner's and the toast's layouts have settled.
        QTRY_VERIFY(root.toast()->cardRect().translated(root.toast()->pos()).top() >
                    root.callBanner()->cardRect().translated(root.callBanner()->pos()).bottom());

        // The window's width less 16 px on each side; both cards must fit inside it.
        const QRect window = root.rect().marginsRemoved(QMargins(16, 0, 16, 0));
        const QRectF toastCard = root.toast()->cardRect().translated(root.toast()->pos());
        const QRectF bannerCard = root.callBanner()->cardRect().translated(root.callBanner()->pos());
        QVERIFY(QRectF(window).contains(toastCard));
        QVERIFY(QRectF(window).contains(bannerCard));
        QVERIFY(toastCard.top() > bannerCard.bottom());
        // Even when wrapped onto several lines, the toast keeps its 16 px gap above the bottom.
        QCOMPARE(qRound(root.height() - toastCard.bottom()), 16);
        // Every word is there, on as many lines as it takes, none cut off.
        for (auto [label, text] :
             {std::pair{root.toast()->findChild<QLabel*>(), toast},
              std::pair{root.callBanner()->findChild<QLabel*>(u"incomingCallTitle"_qs), title}}) {
            QCOMPARE(label->text(), text);
            // At least two lines tall, so the text has wrapped. It must also be no shorter than
            // its height-for-width, so no line is cut off.
            QVERIFY(label->height() >= 2 * label->fontMetrics().height());
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        }
    }

    void paletteFollowsTheTheme()
    {
        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        store->setTheme(ZorvikTheme::paper);
        // The root's palette follows the store's theme: Window takes the theme's stage background,
        // and WindowText and Text take its primary text colour.
        QCOMPARE(root.palette().color(QPalette::Window), ZorvikTheme(ZorvikTheme::paper).bgStage());
        QCOMPARE(root.palette().color(QPalette::WindowText), ZorvikTheme(ZorvikTheme::paper).textPrimary());
        store->setTheme(ZorvikTheme::obsidian);
        QCOMPARE(root.palette().color(QPalette::Window), ZorvikTheme(ZorvikTheme::obsidian).bgStage());
        QCOMPARE(root.palette().color(QPalette::Text), ZorvikTheme(ZorvikTheme::obsidian).textPrimary());
    }

    void sheetsFollowTheirFlags_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flag");
        // The flag column is an index into the getter/setter table in the test body.
        QTest::newRow("settings") << QStringLiteral("settingsSheet") << 0;
        QTest::newRow("create server") << QStringLiteral("createServerSheet") << 1;
        QTest::newRow("create channel") << QStringLiteral("createChannelSheet") << 2;
        QTest::newRow("poll") << QStringLiteral("pollSheet") << 3;
    }
    void sheetsFollowTheirFlags()
    {
        QFETCH(QString, name);
        QFETCH(int, flag);
        using Getter = bool (ZorvikStore::*)() const;
        using Setter = void (ZorvikStore::*)(bool);
        // Pairs each sheet's getter and setter as member-function pointers, so one test body
        // covers all four sheets. at() throws if the index is out of range.
        const std::array<std::pair<Getter, Setter>, 4> flags{{
            {&ZorvikStore::showSettingsSheet, &ZorvikStore::setShowSettingsSheet},
            {&ZorvikStore::showCreateServerSheet, &ZorvikStore::setShowCreateServerSheet},
            {&ZorvikStore::showCreateChannelSheet, &ZorvikStore::setShowCreateChannelSheet},
            {&ZorvikStore::showPollSheet, &ZorvikStore::setShowPollSheet},
        }};
        const auto [get, set] = flags.at(size_t(flag));

        auto store = m_fixture->makeStore();
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        // The sheet the user sees; a closed one is only deleted once the event loop gets to it.
        const auto sheet = [&]() -> QDialog* {
            for (QDialog* dialog : root.findChildren<QDialog*>(name)) {
                if (dialog->isVisible())
                    return dialog;
            }
            return nullptr;
        };

        ((*store).*set)(true);
        QVERIFY(sheet() && sheet()->isVisible());
        // Sheets are window-modal to the root's window.
        QCOMPARE(sheet()->windowModality(), Qt::WindowModal);
        // Sheets take the window's colour scheme, also when it changes while they are open.
        QCOMPARE(sheet()->palette().color(QPalette::Window), store->theme().bgStage());
        // Changing the theme while the sheet is open must recolour it in place.
        store->setTheme(ZorvikTheme::paper);
        QCOMPARE(sheet()->palette().color(QPalette::Window), ZorvikTheme(ZorvikTheme::paper).bgStage());
        // A QPointer becomes null if the first sheet is deleted, so the comparison below remains
        // meaningful after it is gone.
        const QPointer<QDialog> first = sheet();
        ((*store).*set)(true); // telling an open sheet to open leaves it as it is
        QCOMPARE(sheet(), first.data());

        // Closed by the platform: the flag goes back to false.
        sheet()->close();
        // Closing the dialog directly must reset the store's flag. The sheet lookup finds nothing
        // because it only returns visible dialogs.
        QVERIFY(!((*store).*get)());
        QVERIFY(!sheet());

        // A new opening builds a new sheet; the flag turning false closes it.
        ((*store).*set)(true);
        QVERIFY(sheet() && sheet()->isVisible());
        // Reopening builds a new dialog rather than reviving the closed one.
        QVERIFY(sheet() != first.data());
        ((*store).*set)(false);
        QVERIFY(!sheet());
        QVERIFY(!((*store).*get)());
        // Closed sheets are deleted later by the event loop; eventually no dialog of that name
        // remains in the tree.
        QVERIFY(QTest::qWaitFor([&] { return root.findChildren<QDialog*>(name).isEmpty(); }));
    }

private:
    std::unique_ptr<ZorvikStore> signedInOnlineStore()
    {
        // Storing a token issued by the test server under "session_token" lets bootstrap() restore
        // a signed-in session for that user.
        m_fixture->keychain.items.insert(QStringLiteral("session_token"),
                                         m_fixture->server.issueSessionFor(QStringLiteral("anna")));
        auto store = m_fixture->makeStore();
        QCoro::waitFor(store->bootstrap());
        // Returns null either if bootstrap ends unauthenticated or if the connection never comes
        // online within waitUntil.
        if (!store->isAuthenticated() || !waitUntil([&] { return store->connectionOnline(); }))
            return nullptr;
        return store;
    }

    std::unique_ptr<ViewFixture> m_fixture;
};

QTEST_MAIN(RootViewTest)
#include "tst_rootview.moc"
