#include "ui/shell/app/ZorvikRootView.h"

#include "core/ZorvikStore.h"
#include "ui/community/CreateChannelSheet.h"
#include "ui/community/CreateOrJoinServerSheet.h"
#include "ui/community/CreatePollSheet.h"
#include "ui/community/SettingsSheetView.h"
#include "ui/shell/app/RootViewAccessible.h"
#include "ui/shell/app/SplashView.h"
#include "ui/shell/auth/NativeAuthScreen.h"
#include "ui/shell/overlays/IncomingCallBanner.h"
#include "ui/shell/overlays/PictureLightbox.h"
#include "ui/shell/overlays/SheetPresenter.h"
#include "ui/shell/overlays/ToastCapsule.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"
#include "ui/style/WidgetTheme.h"

#include <QLayout>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int bannerBottomGap = 56;
constexpr int toastBottomGap = 16;
constexpr int cardSideGap = 16;
constexpr int toastBelowBannerGap = 4; // a one-line toast leaves the banner where it is

// Places a floating card so that the card itself (not its shadow) sits `gap` above the bottom edge,
// centred, at least `cardSideGap` from either side; a card given less than its width wraps its text.
void placeAtBottom(FloatingCard* card, const QRect& area, int gap)
{
    const QMargins shadow = card->shadowMargins();
    const int widest = area.width() - 2 * cardSideGap + shadow.left() + shadow.right();
    const int width = qMax(qMin(card->sizeHint().width(), widest), 1);
    const int height = card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
    const int x = area.left() + (area.width() - width) / 2;
    const int y = area.bottom() + 1 - gap - (height - shadow.bottom());
    card->setGeometry(x, y, width, height);
}

// A sheet of fixed size: the dialog it is presented in is exactly as large as the sheet.
template <typename Sheet> QWidget* sheetContent(ZorvikStore& store, QWidget* dialog)
{
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    return new Sheet(store, dialog);
}

} // namespace

ZorvikRootView::ZorvikRootView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_banner(new IncomingCallBanner(store, this)),
      m_toast(new ToastCapsule(store, this)), m_lightbox(new PictureLightbox(store, this))
{
    RootViewAccessible::install(this);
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
    for (const auto changed : {&ZorvikStore::incomingCallChannelIdChanged,
                               &ZorvikStore::incomingCallTitleChanged, &ZorvikStore::toastMessageChanged})
        connect(&m_store, changed, this, &ZorvikRootView::placeOverlays);

    // Sheets whose content is not built yet open empty.
    new SheetPresenter(
        store, &ZorvikStore::showSettingsSheet, &ZorvikStore::setShowSettingsSheet,
        &ZorvikStore::showSettingsSheetChanged, QStringLiteral("settingsSheet"),
        [](ZorvikStore& s, QWidget* parent) { return new SettingsSheetView(s, parent); }, this);
    new SheetPresenter(store, &ZorvikStore::showCreateServerSheet, &ZorvikStore::setShowCreateServerSheet,
                       &ZorvikStore::showCreateServerSheetChanged, QStringLiteral("createServerSheet"),
                       sheetContent<CreateOrJoinServerSheet>, this);
    new SheetPresenter(store, &ZorvikStore::showCreateChannelSheet, &ZorvikStore::setShowCreateChannelSheet,
                       &ZorvikStore::showCreateChannelSheetChanged, QStringLiteral("createChannelSheet"),
                       sheetContent<CreateChannelSheet>, this);
    new SheetPresenter(store, &ZorvikStore::showPollSheet, &ZorvikStore::setShowPollSheet,
                       &ZorvikStore::showPollSheetChanged, QStringLiteral("pollSheet"),
                       sheetContent<CreatePollSheet>, this);
}

void ZorvikRootView::updateContent()
{
    const Content wanted = m_store.isBootstrapping()   ? Content::splash
                           : m_store.isAuthenticated() ? Content::workspace
                                                       : Content::signIn;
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
    m_main->lower();
    m_main->show();
}

// The store's theme enters the widget tree here: the palette propagates to every view below, which
// reads it back with widgetTheme(), so no view follows the store's theme on its own.
void ZorvikRootView::applyTheme()
{
    applyWidgetTheme(this, m_store.theme());
    update();
}

void ZorvikRootView::placeOverlays()
{
    placeAtBottom(m_toast, rect(), toastBottomGap);
    // A wrapped toast is taller; the banner moves up so that the toast stays below it.
    int bannerGap = bannerBottomGap;
    if (!m_toast->isHidden())
        bannerGap =
            qMax(bannerGap, toastBottomGap + qCeil(m_toast->cardRect().height()) + toastBelowBannerGap);
    placeAtBottom(m_banner, rect(), bannerGap);
}

void ZorvikRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_main)
        m_main->setGeometry(rect());
    m_lightbox->setGeometry(rect());
    placeOverlays();
}

void ZorvikRootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_store.theme().bgStage());
}
