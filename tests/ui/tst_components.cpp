// The shared pieces every view draws with: symbols, remote pictures, avatars, the logo.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/kit/CheckToggle.h"
#include "ui/kit/ChoicePicker.h"
#include "ui/kit/RemoteImageView.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TintedButton.h"
#include "ui/kit/UserAvatarView.h"
#include "ui/kit/ZorvikPrismLogo.h"
#include "ui/style/ZorvikIcons.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QRawFont>
#include <QTest>

using namespace zorvik::test;

namespace {

// Fills a 40×40 image with one colour and passes it to pictureAnswer together with delayMs. Each
// test can then tell which scripted picture reached a view by sampling a single pixel.
ScriptedAnswer picture(const QColor& color, int delayMs = 0)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(color);
    return pictureAnswer(image, delayMs);
}

QImage render(QWidget& widget)
{
    // The buffer starts fully transparent, and render gets only DrawChildren, not
    // DrawWindowBackground, so any pixel the widget leaves unpainted keeps alpha 0. Several tests
    // check that on corners and empty views. Converting back to plain ARGB32 makes pixelColor
    // return unpremultiplied channels that compare directly with theme colours.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Colours drawn with antialiasing and rounding land within a step or two of the exact value.
bool near(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    // All four channels, alpha included, must lie within the tolerance. With the default 3,
    // (224,145,69,255) matches (226,143,69,255) but not (228,145,69,255).
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance &&
           qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Gives a user with a fixed id and names. Banner colour and avatar URL stay nullopt unless passed.
// Passing an empty QString is not the same as nullopt, since the optional then holds a value.
ZorvikUser user(std::optional<QString> bannerColor = std::nullopt,
                std::optional<QString> avatarUrl = std::nullopt)
{
    ZorvikUser u;
    u.id = QStringLiteral("u1");
    u.username = QStringLiteral("lena");
    u.display_name = QStringLiteral("Lena Vogt");
    u.banner_color = std::move(bannerColor);
    u.avatar_url = std::move(avatarUrl);
    return u;
}

} // namespace

// QtTest runs init before and cleanup after every test function, so each test gets a fresh
// ViewFixture. Its server's request list then holds only what that test caused, and the "asks
// nobody" checks depend on this.
class ComponentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<ViewFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void theThemeReachesASubtreeWithColoursOfItsOwn_data()
    {
        // One row per theme in allCases, tagged with its rawValue.
        QTest::addColumn<ZorvikTheme>("theme");
        for (const ZorvikTheme& theme : ZorvikTheme::allCases())
            QTest::newRow(qPrintable(theme.rawValue())) << theme;
    }

    // A column that paints its own background must not lose the theme for everything inside it.
    void theThemeReachesASubtreeWithColoursOfItsOwn()
    {
        QFETCH(ZorvikTheme, theme);
        QWidget root;
        // Order matters here. The root gets graphite first, then the column gets its own Window
        // colour, and only once the leaf exists is the row's theme applied at the root. That
        // second application has to cross a widget whose palette was set on its own. The graphite
        // row reapplies the theme already in place.
        applyWidgetTheme(&root, ZorvikTheme::graphite);
        auto* column = new QWidget(&root);
        QPalette own = column->palette();
        own.setColor(QPalette::Window, QColor(0x123456));
        column->setPalette(own);
        auto* leaf = new QWidget(column);
        applyWidgetTheme(&root, theme);
        QCOMPARE(widgetTheme(leaf), theme);
        QCOMPARE(widgetTheme(column), theme);
    }

    void focusRingShowsForTheKeyboardOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("symbol") << QStringLiteral("symbol");
        QTest::newRow("tinted") << QStringLiteral("tinted");
        QTest::newRow("segment") << QStringLiteral("segment");
        QTest::newRow("check box") << QStringLiteral("check");
        QTest::newRow("picker") << QStringLiteral("picker");
    }

    // Every control draws the same ring, and only for focus that came from the keyboard: a click that
    // focuses it leaves no ring, even after the keyboard was used in the window.
    void focusRingShowsForTheKeyboardOnly()
    {
        QFETCH(QString, button);
        QWidget window;
        applyWidgetTheme(&window, ZorvikTheme::graphite);
        auto* row = new QHBoxLayout(&window);
        // Each row builds one control. For segments, the control itself goes into the layout and
        // the target is its "zwei" segment, which already has the control as parent, so the parent
        // check below does not add it a second time.
        QWidget* target = nullptr;
        if (button == QLatin1String("symbol")) {
            target = new SymbolButton(QStringLiteral("gearshape.fill"), 14, QStringLiteral("Einstellungen"));
        } else if (button == QLatin1String("tinted")) {
            target = new TintedButton(QStringLiteral("Prüfen"));
        } else if (button == QLatin1String("check")) {
            target = new CheckToggle(QStringLiteral("Öffentlich auffindbar"));
        } else if (button == QLatin1String("picker")) {
            auto* picker = new ChoicePicker;
            picker->addItem(QStringLiteral("Online"));
            target = picker;
        } else {
            auto* control = new SegmentedControl;
            control->addSegment(QStringLiteral("Eins"), QStringLiteral("eins"));
            control->addSegment(QStringLiteral("Zwei"), QStringLiteral("zwei"));
            row->addWidget(control);
            target = control->segment(QStringLiteral("zwei"));
        }
        if (!target->parentWidget())
            row->addWidget(target);
        // Set to StrongFocus so setFocus takes effect on every control, whatever focus policy the
        // control sets for itself.
        target->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setAttribute(Qt::WA_KeyboardFocusChange); // Tab was pressed in this window before

        const QColor accent = ZorvikTheme(ZorvikTheme::graphite).accent();
        // A pixel counts as ring if it is at least half opaque and, with its alpha raised to 255,
        // lies within 24 per channel of graphite's accent. The wide tolerance lets antialiased
        // ring edges of partial opacity still match.
        const auto ringDrawn = [&] {
            const QImage image = render(*target);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() < 128)
                        continue;
                    pixel.setAlpha(255); // a ring of any opacity
                    if (near(pixel, accent, 24))
                        return true;
                }
            }
            return false;
        };
        // Mouse focus comes first while the window already carries WA_KeyboardFocusChange, so only
        // the focus reason can keep the ring away. Focus is then cleared and given again with
        // TabFocusReason, and now the ring must appear.
        target->setFocus(Qt::MouseFocusReason);
        QVERIFY(target->hasFocus());
        QVERIFY(!ringDrawn());
        target->clearFocus();
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        QVERIFY(ringDrawn());
    }

    void everySymbolIsAGlyphOfTheEmbeddedFont()
    {
        // Checks both the name ZorvikIcons reports and the family QRawFont resolved from its font,
        // so the test fails if the resolved font is some other family.
        QCOMPARE(ZorvikIcons::family(), QStringLiteral("Material Design Icons"));
        const QRawFont font = QRawFont::fromFont(ZorvikIcons::font(20));
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), QStringLiteral("Material Design Icons"));
        QVERIFY(ZorvikIcons::symbolNames().size() >= 29);
        // Every listed name must map to exactly one character the font covers, and QVERIFY2
        // reports the failing name. An unknown name yields an empty string.
        for (const QString& name : ZorvikIcons::symbolNames()) {
            const QString glyph = ZorvikIcons::glyph(name);
            QCOMPARE(glyph.size(), 1);
            QVERIFY2(font.supportsCharacter(glyph.at(0)), qPrintable(name));
        }
        QVERIFY(ZorvikIcons::glyph(u"no.such.symbol").isEmpty());
        QVERIFY(!ZorvikIcons::icon(u"mic.slash.fill", Qt::red, 18).isNull());
    }

    void logoDrawsTheTwoTrianglesOnAFaintPlate()
    {
        const QColor accent(0xE0, 0x91, 0x45);
        ZorvikPrismLogo logo(100, accent);
        QCOMPARE(logo.size(), QSize(100, 100));
        const QImage image = render(logo);
        // For the 100×100 logo, (40,48) is opaque accent. At (60,48) the right triangle's 0.68
        // alpha, composited over the 0.16 plate, gives 0.68 + 0.16 × 0.32 = 0.7312, about 186 of
        // 255.
        QVERIFY(near(image.pixelColor(40, 48), accent)); // left triangle
        // The right triangle at 0.68 lies over the 0.16 plate.
        QVERIFY(near(image.pixelColor(60, 48), withAlpha(accent, 0.68 + 0.16 * (1 - 0.68))));
        QVERIFY(near(image.pixelColor(50, 10), withAlpha(accent, 0.16))); // the plate
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);                      // rounded corner (radius 26)
        // This alpha is compared exactly: 0.16 × 255 = 40.8, which qRound makes 41.
        QCOMPARE(image.pixelColor(50, 90).alpha(), qRound(0.16 * 255));   // below the tip: plate only
    }

    void statusDot_data()
    {
        // Offline rows expect gray whatever the status. Online rows map idle, dnd and online to
        // their own colours. A missing status gives the online green, and "Idle" with a capital
        // also gives green, so status matching is case-sensitive.
        QTest::addColumn<std::optional<bool>>("online");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QColor>("expected");
        const QColor gray = ZorvikSignalColors::offlineGray();
        QTest::newRow("offline idle")
            << std::optional<bool>(false) << std::optional<QString>(u"idle"_qs) << gray;
        QTest::newRow("offline dnd") << std::optional<bool>(false) << std::optional<QString>(u"dnd"_qs)
                                     << gray;
        QTest::newRow("online idle") << std::optional<bool>(true) << std::optional<QString>(u"idle"_qs)
                                     << QColor(0xE6A23C);
        QTest::newRow("online dnd") << std::optional<bool>(true) << std::optional<QString>(u"dnd"_qs)
                                    << QColor(0xE05252);
        QTest::newRow("online online")
            << std::optional<bool>(true) << std::optional<QString>(u"online"_qs) << QColor(0x3BA55D);
        QTest::newRow("online no status")
            << std::optional<bool>(true) << std::optional<QString>() << QColor(0x3BA55D);
        QTest::newRow("capital Idle")
            << std::optional<bool>(true) << std::optional<QString>(u"Idle"_qs) << QColor(0x3BA55D);
    }
    void statusDot()
    {
        QFETCH(std::optional<bool>, online);
        QFETCH(std::optional<QString>, status);
        QFETCH(QColor, expected);
        ZorvikUser u = user();
        u.online = online;
        u.status = status;
        // Each row is checked twice: first the static colour function, then the rendered 40-pixel
        // avatar. Using the 0.28 ratio that statusDotSize's rows fit, d is 11.2 for size 40, so
        // the dot centre is qRound(39 − 5.6) = 33 on both axes.
        QCOMPARE(UserAvatarView::statusDotColor(u), expected);

        // The dot sits in the bottom trailing corner, inside its ring.
        UserAvatarView avatar(u, 40, true);
        const qreal d = UserAvatarView::statusDotDiameter(40);
        const QImage image = render(avatar);
        const QPoint dotCentre(qRound(40 - 1 - d / 2), qRound(40 - 1 - d / 2));
        QVERIFY(near(image.pixelColor(dotCentre), expected));
    }

    void statusDotSize_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("diameter");
        // The rows fit a diameter of 0.28 × size with a floor of 9: 28 gives 7.84, raised to 9; 36
        // gives 10.08; 100 gives 28. qFuzzyCompare is used because 10.08 has no exact binary
        // value.
        QTest::newRow("28 is raised to 9") << 28.0 << 9.0;
        QTest::newRow("36") << 36.0 << 10.08;
        QTest::newRow("100") << 100.0 << 28.0;
    }
    void statusDotSize()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, diameter);
        QVERIFY(qFuzzyCompare(UserAvatarView::statusDotDiameter(size), diameter));
    }

    void avatarColour_data()
    {
        QTest::addColumn<std::optional<QString>>("bannerColor");
        QTest::addColumn<QColor>("expected");
        // A six-digit "#rrggbb" string is used as given. Both an absent value and the three-digit
        // "#ABC" fall back to 0xD98A3C.
        QTest::newRow("own colour") << std::optional<QString>(u"#3ba55d"_qs) << QColor(0x3BA55D);
        QTest::newRow("absent") << std::optional<QString>() << QColor(0xD98A3C);
        QTest::newRow("unreadable") << std::optional<QString>(u"#ABC"_qs) << QColor(0xD98A3C);
    }
    void avatarColour()
    {
        QFETCH(std::optional<QString>, bannerColor);
        QFETCH(QColor, expected);
        // The avatar URL is an empty string, not nullopt, so every row covers a URL that is set
        // but empty: initials are drawn and no request is sent.
        ZorvikUser u = user(bannerColor, QString());
        u.online = true;
        u.status = QStringLiteral("idle");
        UserAvatarView avatar(u, 48, true);
        avatar.show();
        // The file name comes from the data tag with spaces turned into hyphens, for example
        // "avatar-own-colour".
        saveScreenshot(avatar, QStringLiteral("avatar-") +
                                   QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        const QImage image = render(avatar);
        QVERIFY(near(image.pixelColor(24, 4), expected)); // inside the circle, above the initials
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);      // outside the circle
        QVERIFY(!avatar.hasPicture());
        QVERIFY(m_fixture->server.requests().isEmpty()); // an empty picture URL asks nobody
    }

    void avatarPictureCoversTheInitialsInsideTheCircle()
    {
        // Scripts a blue picture and gives the avatar no banner colour. The blue centre pixel
        // shows the picture is drawn over the initials, and the transparent corner at (1,1) shows
        // it stays inside the circle.
        m_fixture->server.script(QStringLiteral("GET"), QStringLiteral("/uploads/lena.png"),
                                 picture(Qt::blue));
        UserAvatarView avatar(user(std::nullopt, u"/uploads/lena.png"_qs), 48, true);
        avatar.show();
        QVERIFY(waitUntil([&] { return avatar.hasPicture(); }));
        const QImage image = render(avatar);
        QVERIFY(near(image.pixelColor(24, 24), QColor(Qt::blue)));
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
    }

    void remoteImageWithoutUrlShowsNothingAndAsksNobody()
    {
        RemoteImageView view(QString(), RemoteImageView::ContentMode::fit);
        view.resize(50, 50);
        view.show();
        // Waiting 50 ms lets any queued load run, so an empty request list means no request was
        // made at all, not merely none yet.
        QTest::qWait(50);
        QVERIFY(!view.hasPicture());
        QVERIFY(view.pictureRect().isEmpty());
        QCOMPARE(render(view).pixelColor(25, 25).alpha(), 0);
        QVERIFY(m_fixture->server.requests().isEmpty());
    }

    void remoteImageLoadsOnlyWhenShown()
    {
        m_fixture->server.script(QStringLiteral("GET"), QStringLiteral("/uploads/spaet.png"),
                                 picture(Qt::green));
        RemoteImageView view(u"/uploads/spaet.png"_qs, RemoteImageView::ContentMode::fill);
        // The view is sized but not shown. After 50 ms the server has still received nothing, and
        // the request appears only once show is called.
        view.resize(30, 60);
        QTest::qWait(50);
        QVERIFY(m_fixture->server.requests().isEmpty());
        view.show();
        QVERIFY(waitUntil([&] { return view.hasPicture(); }));
        // Fill: the square picture covers the whole tall view.
        QVERIFY(view.pictureRect().contains(QRectF(0, 0, 30, 60)));
        // The sample at (15,2), near the top edge, lands on the picture only if fill scaled the
        // 40-pixel square up to at least 60 pixels tall.
        QVERIFY(near(render(view).pixelColor(15, 2), QColor(Qt::green)));
    }

    void aNewUrlReplacesThePictureAndALateOldAnswerIsIgnored()
    {
        // "erst" and "schnell" answer at once; "langsam" answers after 400 ms.
        auto& server = m_fixture->server;
        server.script(QStringLiteral("GET"), QStringLiteral("/uploads/erst.png"), picture(Qt::red));
        server.script(QStringLiteral("GET"), QStringLiteral("/uploads/langsam.png"),
                      picture(Qt::yellow, 400));
        server.script(QStringLiteral("GET"), QStringLiteral("/uploads/schnell.png"), picture(Qt::cyan));

        RemoteImageView view(u"/uploads/erst.png"_qs);
        view.resize(40, 40);
        view.show();
        QVERIFY(waitUntil([&] { return view.hasPicture(); }));
        QVERIFY(near(render(view).pixelColor(20, 20), QColor(Qt::red)));

        // The slow URL is set and then, before its answer arrives, replaced by the fast one, so
        // the slow reply is still in flight after the view has moved on.
        view.setUrlString(u"/uploads/langsam.png"_qs);
        // The old picture stays until the new one arrives.
        QVERIFY(near(render(view).pixelColor(20, 20), QColor(Qt::red)));
        view.setUrlString(u"/uploads/schnell.png"_qs);
        QVERIFY(waitUntil([&] { return near(render(view).pixelColor(20, 20), QColor(Qt::cyan)); }));
        // The slow answer for the abandoned URL lands later and must not win.
        QVERIFY(
            waitUntil([&] { return server.requestsTo(u"GET"_qs, u"/uploads/langsam.png"_qs).size() == 1; }));
        // 600 ms is longer than the 400 ms delay, so the slow answer has been delivered by the
        // next check, and the view must still show cyan.
        QTest::qWait(600);
        QVERIFY(near(render(view).pixelColor(20, 20), QColor(Qt::cyan)));

        // Clearing the URL drops the picture at once, since hasPicture is checked without any
        // wait.
        view.setUrlString(QString());
        QVERIFY(!view.hasPicture());
    }

    void fitKeepsTheAspectRatioAndFollowsTheAlignment()
    {
        m_fixture->server.script(QStringLiteral("GET"), QStringLiteral("/uploads/quadrat.png"),
                                 picture(Qt::magenta));
        RemoteImageView view(u"/uploads/quadrat.png"_qs);
        view.resize(200, 100);
        view.setPictureAlignment(Qt::AlignTop | Qt::AlignRight);
        view.show();
        QVERIFY(waitUntil([&] { return view.hasPicture(); }));
        // The 40-pixel square is scaled by min(200/40, 100/40) = 2.5 to 100×100. Aligned top-right
        // in the 200×100 view, it starts at x = 200 − 100 = 100. The left half, sampled at
        // (50,50), stays transparent.
        QCOMPARE(view.pictureRect(), QRectF(100, 0, 100, 100));
        QCOMPARE(render(view).pixelColor(50, 50).alpha(), 0);
    }

private:
    std::unique_ptr<ViewFixture> m_fixture;
};

QTEST_MAIN(ComponentsTest)
#include "tst_components.moc"
