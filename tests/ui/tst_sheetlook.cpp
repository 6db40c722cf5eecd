// Every sheet is presented alike: the window behind dimmed, the sheet framed in the theme's border
// colour, and the keyboard in the sheet.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/overlays/SheetScrim.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <memory>

using namespace zorvik::test;

namespace {

// The same window size is used for every row; the corner pixel at (3, 3) is sampled for the
// dimming check.
constexpr QSize windowSize(1240, 800);

using Setter = void (ZorvikStore::*)(bool);

double luminance(const QColor& c)
{
    // Rec. 709 weights applied to the raw 0..1 channel values: white gives 1.0 and pure green
    // 0.7152; the result is only compared as a ratio.
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

} // namespace

// Lets pointers to the store's bool setters travel through test data columns.
Q_DECLARE_METATYPE(Setter)

class SheetLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh fixture for every row, so no store or saved setting carries over from one row to the
    // next.
    void init() { m_fixture = std::make_unique<ViewFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Eight rows in all, four sheets times two themes, each named by the theme's raw value and the
    // sheet.
    void sheetsAreFramedOverADimmedWindow_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Setter>("open");
        for (const ZorvikTheme& theme :
             {ZorvikTheme(ZorvikTheme::graphite), ZorvikTheme(ZorvikTheme::paper)}) {
            const QByteArray t = theme.rawValue().toUtf8();
            QTest::newRow(t + " settings")
                << theme << u"settingsSheet"_qs << &ZorvikStore::setShowSettingsSheet;
            QTest::newRow(t + " server")
                << theme << u"createServerSheet"_qs << &ZorvikStore::setShowCreateServerSheet;
            QTest::newRow(t + " channel")
                << theme << u"createChannelSheet"_qs << &ZorvikStore::setShowCreateChannelSheet;
            QTest::newRow(t + " poll") << theme << u"pollSheet"_qs << &ZorvikStore::setShowPollSheet;
        }
    }
    void sheetsAreFramedOverADimmedWindow()
    {
        QFETCH(ZorvikTheme, theme);
        QFETCH(QString, name);
        QFETCH(Setter, open);
        auto store = m_fixture->makeStore();
        store->setTheme(theme);
        ZorvikRootView root(*store);
        root.resize(windowSize);
        root.show();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        // The corner colour before any sheet opens is the baseline for the dimming check.
        const QColor undimmed = root.grab().toImage().pixelColor(3, 3);

        ((*store).*open)(true);
        auto* sheet = root.findChild<QDialog*>(name);
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(sheet));

        // The window behind is dimmed, over everything else in it.
        auto* scrim = root.findChild<SheetScrim*>();
        QVERIFY(scrim && scrim->isVisible());
        // The scrim covers the whole root and is its last child, so it stacks above every other
        // child.
        QCOMPARE(scrim->geometry(), root.rect());
        QCOMPARE(root.children().last(), scrim);
        const QImage window = root.grab().toImage();
        // Dimmed means the corner's luminance drops below three quarters of the baseline: a corner
        // at 0.8 must end below 0.6. On failure the pixel's colour name is printed.
        QVERIFY2(luminance(window.pixelColor(3, 3)) < 0.75 * luminance(undimmed),
                 qPrintable(window.pixelColor(3, 3).name()));

        // The sheet is framed in the border colour (laid over its background) on every side.
        QImage framed(1, 1, QImage::Format_ARGB32);
        // The expected frame colour is the border painted over the sheet's window colour on a
        // single pixel, so a translucent border blends as it would on screen.
        framed.fill(sheet->palette().color(QPalette::Window));
        QPainter(&framed).fillRect(framed.rect(), theme.border());
        const QImage drawn = sheet->grab().toImage();
        // Samples the middle pixel of each of the four outer edges.
        for (const QPoint edge :
             {QPoint(0, drawn.height() / 2), QPoint(drawn.width() - 1, drawn.height() / 2),
              QPoint(drawn.width() / 2, 0), QPoint(drawn.width() / 2, drawn.height() - 1)}) {
            const QColor line = drawn.pixelColor(edge);
            // A tolerance of 3 per 0..255 channel absorbs rounding from the blend.
            QVERIFY2(near(line, framed.pixelColor(0, 0), 3), qPrintable(line.name()));
        }
        saveComposite(root, *sheet, u"sheet-"_qs + name + u'-' + theme.rawValue());

        // The keyboard is in the sheet.
        QTRY_VERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        // Nothing behind the sheet is in a screen reader's reach; the sheet is a window of its own.
        QAccessibleInterface* behind = QAccessible::queryAccessibleInterface(&root);
        // While the sheet is open, the root exposes no accessible children.
        QCOMPARE(behind->childCount(), 0);

        ((*store).*open)(false);
        QTRY_VERIFY(!scrim || !scrim->isVisible());
        // After closing, the scrim hides and the root's accessible children return, both once the
        // event loop has run.
        QTRY_VERIFY(behind->childCount() > 0);
    }

private:
    static bool near(const QColor& a, const QColor& b, int tolerance)
    {
        // Alpha is ignored; only the three colour channels are compared.
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
               qAbs(a.blue() - b.blue()) <= tolerance;
    }
    // The window with the sheet over it where it stands, for looking at.
    static void saveComposite(QWidget& root, QWidget& sheet, const QString& name)
    {
        QPixmap picture = root.grab();
        QPainter painter(&picture);
        // The sheet is a window of its own, so its origin is mapped through global coordinates
        // into the root before being drawn there.
        painter.drawPixmap(root.mapFromGlobal(sheet.mapToGlobal(QPoint(0, 0))), sheet.grab());
        painter.end();
        QLabel shown;
        shown.setPixmap(picture);
        shown.resize(picture.size());
        saveScreenshot(shown, name);
    }

    std::unique_ptr<ViewFixture> m_fixture;
};

QTEST_MAIN(SheetLookTest)
#include "tst_sheetlook.moc"
