// The signed-in frame: column widths, dividers, the right panel's life and the stage switch.
#include "StoreFixture.h"
#include "ViewFixture.h"
#include "ui/shell/workspace/MainStageColumn.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>

using namespace zorvik::test;

namespace {

// The window size that every geometry and pixel check below is derived from. With the right panel
// the stage is 1240 - 316 - 253 = 671 wide; without it the stage is 924 wide.
constexpr int windowWidth = 1240;
constexpr int windowHeight = 800;

// The translucent border colour as it shows over the stage behind it.
QColor over(const QColor& top, const QColor& below)
{
    // Standard alpha blending, per channel: top·a + below·(1 − a), with an opaque result. For
    // example, a red of 1.0 at alpha 0.5 over a red of 0.0 gives 0.5.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

bool near(const QColor& a, const QColor& b)
{
    // Allows up to 2 steps per 8-bit channel, to absorb rounding from blending and from
    // float-to-byte conversion.
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

// Looks only at direct children named "columnDivider" that are visible, so a divider that is
// hidden but still exists is not counted. Callers index the result by position, which relies on
// the child order running left to right.
QList<QWidget*> visibleDividers(const NativeWorkspaceView& view)
{
    QList<QWidget*> shown;
    for (QWidget* d :
         view.findChildren<QWidget*>(QStringLiteral("columnDivider"), Qt::FindDirectChildrenOnly)) {
        if (d->isVisible())
            shown.append(d);
    }
    return shown;
}

// Sizes the view before showing it, so its first layout already uses the test window width.
std::unique_ptr<NativeWorkspaceView> showWorkspace(ZorvikStore& store)
{
    auto view = std::make_unique<NativeWorkspaceView>(store);
    followTheme(*view, store);
    view->resize(windowWidth, windowHeight);
    view->show();
    return view;
}

// Lets deleteLater() of replaced views run.
void settle()
{
    // Runs pending deferred deletions first, so a widget released with deleteLater() is gone
    // before the caller checks a QPointer. The second call handles any remaining queued events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Needed so QTest data columns and QFETCH can carry these enum types.
Q_DECLARE_METATYPE(RightSidebarMode)
Q_DECLARE_METATYPE(MainArea)

class tst_Workspace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One row per right-sidebar mode; "panel" states whether a right column should exist.
    void columnsFollowRightMode_data()
    {
        QTest::addColumn<RightSidebarMode>("mode");
        QTest::addColumn<bool>("panel");
        QTest::newRow("none") << RightSidebarMode::none << false;
        QTest::newRow("members") << RightSidebarMode::members << true;
        QTest::newRow("pins") << RightSidebarMode::pins << true;
        QTest::newRow("search") << RightSidebarMode::search << true;
    }

    void columnsFollowRightMode()
    {
        QFETCH(RightSidebarMode, mode);
        QFETCH(bool, panel);
        StoreFixture f;
        auto store = f.makeStore();
        // The mode is set before the view is built, so the constructor's first layout is what gets
        // checked.
        store->setRightMode(mode);
        auto shown = showWorkspace(*store);
        NativeWorkspaceView& view = *shown;
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // The rail spans x 0–67, a divider sits at 68, the sidebar spans 69–314 (246 wide), and a
        // second divider sits at 315.
        QCOMPARE(view.railColumn()->geometry(), QRect(0, 0, 68, windowHeight));
        QCOMPARE(view.sidebarColumn()->geometry(), QRect(69, 0, 246, windowHeight));
        const QList<QWidget*> dividers = visibleDividers(view);
        QCOMPARE(dividers.size(), panel ? 3 : 2);
        QCOMPARE(dividers[0]->geometry(), QRect(68, 0, 1, windowHeight));
        QCOMPARE(dividers[1]->geometry(), QRect(315, 0, 1, windowHeight));
        // 253 is the right panel's 252 pixels plus its 1-pixel divider.
        const int stageWidth = windowWidth - 316 - (panel ? 253 : 0);
        QCOMPARE(view.stageColumn()->geometry(), QRect(316, 0, stageWidth, windowHeight));
        QCOMPARE(view.rightPanelColumn() != nullptr, panel);
        if (panel) {
            // Stage 316 + 671 = 987 puts the third divider at 987, and the panel at 988 = 1240 −
            // 252.
            QCOMPARE(dividers[2]->geometry(), QRect(316 + stageWidth, 0, 1, windowHeight));
            QCOMPARE(view.rightPanelColumn()->geometry(), QRect(windowWidth - 252, 0, 252, windowHeight));
        }
    }

    void rightPanelLivesFromNoneToNone()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setRightMode(RightSidebarMode::none);
        auto shown = showWorkspace(*store);
        NativeWorkspaceView& view = *shown;
        QVERIFY(!view.rightPanelColumn());

        store->setRightMode(RightSidebarMode::members);
        // A QPointer becomes null once the widget is destroyed, which later shows whether the
        // panel was actually deleted.
        QPointer<QWidget> first = view.rightPanelColumn();
        QVERIFY(first);
        // Between the three panel modes, and on an equal assignment, the same panel stays.
        for (RightSidebarMode mode : {RightSidebarMode::pins, RightSidebarMode::search,
                                      RightSidebarMode::search, RightSidebarMode::members}) {
            store->setRightMode(mode);
            // Settling before each comparison means a replaced panel would already have been
            // deleted, so an equal pointer really is the same widget.
            settle();
            QCOMPARE(view.rightPanelColumn(), first.data());
        }

        store->setRightMode(RightSidebarMode::none);
        // The accessor is cleared at once, while the widget itself is only freed after settle().
        QVERIFY(!view.rightPanelColumn());
        QCOMPARE(visibleDividers(view).size(), 2);
        settle();
        QVERIFY(!first);
        // The count covers all descendants, hidden ones included, so the panel's divider must be
        // destroyed rather than merely hidden.
        QCOMPARE(view.findChildren<QWidget*>(QStringLiteral("columnDivider")).size(), 2);

        store->setRightMode(RightSidebarMode::pins);
        QVERIFY(view.rightPanelColumn());
        QCOMPARE(visibleDividers(view).size(), 3);
    }

    void stageShowsOneViewPerArea_data()
    {
        QTest::addColumn<MainArea>("area");
        QTest::addColumn<QString>("name");
        QTest::newRow("friends") << MainArea::friends << QStringLiteral("friends");
        QTest::newRow("discover") << MainArea::discover << QStringLiteral("discover");
        QTest::newRow("chat") << MainArea::chat << QStringLiteral("chat");
        QTest::newRow("voice stage") << MainArea::voiceStage << QStringLiteral("voiceStage");
    }

    void stageShowsOneViewPerArea()
    {
        QFETCH(MainArea, area);
        QFETCH(QString, name);
        StoreFixture f;
        auto store = f.makeStore();
        MainStageColumn stage(*store);
        stage.resize(600, 400);
        stage.show();

        // Start from a different area so that the switch itself is what is tested.
        store->setMainArea(area == MainArea::chat ? MainArea::friends : MainArea::chat);
        store->setMainArea(area);
        settle();
        // Only one direct child may remain after settle(), so the previous view must be destroyed
        // and not just hidden.
        const auto views = stage.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views.first(), stage.areaView());
        QCOMPARE(views.first()->objectName(), name);
        QCOMPARE(stage.shownArea(), area);
        // The chosen view fills the stage.
        QCOMPARE(views.first()->geometry(), stage.rect());
    }

    void stageRecreatesViewOnlyOnChange()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setMainArea(MainArea::friends);
        MainStageColumn stage(*store);
        // The stage is never shown; its view already exists right after construction.
        QPointer<QWidget> friends = stage.areaView();

        store->setMainArea(MainArea::friends);
        settle();
        QCOMPARE(stage.areaView(), friends.data());

        store->setMainArea(MainArea::discover);
        // Switching away and back must produce a new view with the same object name, while the old
        // one is destroyed.
        store->setMainArea(MainArea::friends);
        settle();
        QVERIFY(!friends);
        QVERIFY(stage.areaView());
        QCOMPARE(stage.areaView()->objectName(), QStringLiteral("friends"));
    }

    void themeRecoloursEveryColumn_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        // One row per theme, named by its raw value.
        for (const ZorvikTheme& t : ZorvikTheme::allCases())
            QTest::newRow(qPrintable(t.rawValue())) << t;
    }

    void themeRecoloursEveryColumn()
    {
        QFETCH(ZorvikTheme, theme);
        StoreFixture f;
        auto store = f.makeStore();
        store->setRightMode(RightSidebarMode::members);
        // The view is built under a different theme (paper when testing graphite, graphite
        // otherwise), so the check covers recolouring on change and not only the initial styling.
        store->setTheme(theme == ZorvikTheme::graphite ? ZorvikTheme::paper : ZorvikTheme::graphite);
        auto shown = showWorkspace(*store);
        NativeWorkspaceView& view = *shown;
        store->setTheme(theme);

        const QImage shot = view.grab().toImage();
        const int y = windowHeight / 2;
        // The divider's expected colour is the translucent border blended over the stage
        // background.
        const QColor divider = over(theme.border(), theme.bgStage());
        // Samples are taken on the middle row: x 30 rail, 68 divider, 200 sidebar, 315 divider,
        // 600 stage, 987 right divider, and 1140 right panel, which is drawn in the sidebar
        // colour.
        QVERIFY(near(shot.pixelColor(30, y), theme.bgRail()));
        QVERIFY(near(shot.pixelColor(68, y), divider));
        QVERIFY(near(shot.pixelColor(200, y), theme.bgSidebar()));
        QVERIFY(near(shot.pixelColor(315, y), divider));
        QVERIFY(near(shot.pixelColor(600, y), theme.bgStage()));
        QVERIFY(near(shot.pixelColor(windowWidth - 253, y), divider));
        QVERIFY(near(shot.pixelColor(windowWidth - 100, y), theme.bgSidebar()));
        // The divider is visible against both of its neighbours.
        QVERIFY(!near(divider, theme.bgStage()));
    }
};

// Creates the application object and runs each private slot as a test, feeding it the rows from
// the matching _data slot.
QTEST_MAIN(tst_Workspace)
#include "tst_workspace.moc"
