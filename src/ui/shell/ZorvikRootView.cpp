/*
 * Holds the app's top-level content and the overlays above it. updateContent swaps between a
 * splash, sign-in and workspace view as the store's bootstrapping and sign-in state change,
 * keeping the current view lowest; the call banner and toast are centred near the bottom edge, and
 * the lightbox covers the whole view. The theme reaches the subtree through a palette built here,
 * and four sheet presenters are created as children, each tied to one of the store's show flags.
 */
#include "ZorvikRootView.h"

#include "IncomingCallBanner.h"
#include "NativeAuthScreen.h"
#include "NativeWorkspaceView.h"
#include "PictureLightbox.h"
#include "SheetPresenter.h"
#include "SplashView.h"
#include "ToastCapsule.h"
#include "core/ZorvikStore.h"

#include <QPainter>

namespace {

constexpr int bannerBottomGap = 56;
constexpr int toastBottomGap = 16;

// Places a floating card so that the card itself (not its shadow) sits `gap` above the bottom edge,
// centred, no wider than the window.
void placeAtBottom(FloatingCard* card, const QRect& area, int gap)
{
    // Example: in a 600-pixel-tall area with gap 16, a card 60 high whose shadow takes 14 at the
    // bottom gets y = 600 − 16 − 46 = 538, so its body ends 16 above the edge.
    const QMargins shadow = card->shadowMargins();
    // The shadow margins are added to the cap, so only the card body, not its shadow, is held to
    // the area's width.
    const int width = qMin(card->sizeHint().width(), area.width() + shadow.left() + shadow.right());
    const int height = card->sizeHint().height();
    const int x = area.left() + (area.width() - width) / 2;
    const int y = area.bottom() + 1 - gap - (height - shadow.bottom());
    card->setGeometry(x, y, width, height);
}

QPalette paletteFor(const ZorvikTheme& theme)
{
    QPalette palette;
    const QColor text = theme.textPrimary();
    const QColor secondary = theme.textSecondary();
    // Active and Inactive share one set of colours, so widgets look the same whether or not the
    // window has focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, theme.bgStage());
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, theme.bgElevated());
        palette.setColor(group, QPalette::AlternateBase, theme.bgSidebar());
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, theme.bgElevated());
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::ToolTipBase, theme.bgElevated());
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Highlight, theme.accent());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, theme.accent());
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light,
                         theme.isLight() ? Qt::white : theme.bgElevated().lighter(140));
        palette.setColor(group, QPalette::Midlight, theme.bgElevated().lighter(120));
        palette.setColor(group, QPalette::Mid, theme.bgSidebar());
        palette.setColor(group, QPalette::Dark, theme.bgRail());
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Disabled text takes the secondary colour while the backgrounds stay as in the other groups.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, secondary);
    palette.setColor(QPalette::Disabled, QPalette::Window, theme.bgStage());
    palette.setColor(QPalette::Disabled, QPalette::Base, theme.bgElevated());
    palette.setColor(QPalette::Disabled, QPalette::Button, theme.bgElevated());
    return palette;
}

} // namespace

ZorvikRootView::ZorvikRootView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_banner(new IncomingCallBanner(store, this)),
      m_toast(new ToastCapsule(store, this)), m_lightbox(new PictureLightbox(store, this))
{
    setObjectName(QStringLiteral("rootView"));
    updateContent();
    applyTheme();

    // Back to front: content, banner, toast, lightbox.
    m_banner->raise();
    m_toast->raise();
    m_lightbox->raise();

    connect(&m_store, &ZorvikStore::isBootstrappingChanged, this, &ZorvikRootView::updateContent);
    connect(&m_store, &ZorvikStore::isAuthenticatedChanged, this, &ZorvikRootView::updateContent);
    connect(&m_store, &ZorvikStore::themeChanged, this, &ZorvikRootView::applyTheme);
    // Banner and toast sizes follow these signals; the toast connected to the toast signal in its
    // own constructor, before this, so it has resized to its new text by the time it is placed.
    for (const auto changed : {&ZorvikStore::incomingCallChannelIdChanged,
                               &ZorvikStore::incomingCallTitleChanged, &ZorvikStore::toastMessageChanged})
        connect(&m_store, changed, this, &ZorvikRootView::placeOverlays);

    // Sheets whose content is not built yet open empty.
    new SheetPresenter(store, &ZorvikStore::showSettingsSheet, &ZorvikStore::setShowSettingsSheet,
                       &ZorvikStore::showSettingsSheetChanged, QStringLiteral("settingsSheet"), {}, this);
    new SheetPresenter(store, &ZorvikStore::showCreateServerSheet, &ZorvikStore::setShowCreateServerSheet,
                       &ZorvikStore::showCreateServerSheetChanged, QStringLiteral("createServerSheet"), {},
                       this);
    new SheetPresenter(store, &ZorvikStore::showCreateChannelSheet, &ZorvikStore::setShowCreateChannelSheet,
                       &ZorvikStore::showCreateChannelSheetChanged, QStringLiteral("createChannelSheet"), {},
                       this);
    new SheetPresenter(store, &ZorvikStore::showPollSheet, &ZorvikStore::setShowPollSheet,
                       &ZorvikStore::showPollSheetChanged, QStringLiteral("pollSheet"), {}, this);
}

void ZorvikRootView::updateContent()
{
    const Content wanted = m_store.isBootstrapping()   ? Content::splash
                           : m_store.isAuthenticated() ? Content::workspace
                                                       : Content::signIn;
    // m_main is null on the first call, so a view is always built then, whatever m_content starts
    // as.
    if (wanted == m_content && m_main)
        return;
    m_content = wanted;
    if (m_main) {
        // The old view may be the one whose action led here; it goes once that action has returned.
        m_main->hide();
        m_main->deleteLater();
    }
    switch (wanted) {
    case Content::splash:
        m_main = new SplashView(m_store, this);
        break;
    case Content::signIn:
        m_main = new NativeAuthScreen(m_store, this);
        break;
    case Content::workspace:
        m_main = new NativeWorkspaceView(m_store, this);
        break;
    }
    m_main->setGeometry(rect());
    // Lowered so the banner, toast and lightbox raised in the constructor stay on top of the new
    // view.
    m_main->lower();
    m_main->show();
}

void ZorvikRootView::applyTheme()
{
    // Each widget under the root takes its colours from this palette unless it sets its own.
    setPalette(paletteFor(m_store.theme()));
    update();
}

void ZorvikRootView::placeOverlays()
{
    placeAtBottom(m_banner, rect(), bannerBottomGap);
    placeAtBottom(m_toast, rect(), toastBottomGap);
}

void ZorvikRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_main)
        m_main->setGeometry(rect());
    // The lightbox always spans the whole root view; the bottom overlays are placed again against
    // the new size.
    m_lightbox->setGeometry(rect());
    placeOverlays();
}

void ZorvikRootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The stage colour is painted behind everything, covering any area the content view leaves
    // uncovered.
    painter.fillRect(rect(), m_store.theme().bgStage());
}
