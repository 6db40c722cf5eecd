/*
 * Lays out and paints the signed-in user's panel: an avatar widget on the left, three symbol
 * buttons aligned right, and the display name and @handle painted between them. The buttons only
 * send toggles and the settings request to the store; syncUser and syncAudio read the store back
 * and run once here, then whenever the owner calls them. Both compare with what is shown first, so
 * a repeated call changes nothing and repaints nothing. Painting reads the microphone button's x,
 * so the text width follows the layout done in resizeEvent.
 */
#include "ui/navigation/UserPanelView.h"

#include "model/ZorvikText.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/UserAvatarView.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int padX = 10;
constexpr int padY = 9;
constexpr int spacing = 9;
constexpr int buttonSpacing = 2;
constexpr int buttonWidth = 23; // narrower than the usual symbol button, for the name's sake
constexpr qreal avatarSize = 32;
constexpr qreal symbolPoints = 15; // the default size of a button's symbol
constexpr qreal backgroundOpacity = 0.55;

QFont nameFont()
{
    return ZorvikFont::system(12.5, QFont::DemiBold);
}

QFont handleFont()
{
    return ZorvikFont::system(10.5);
}

} // namespace

UserPanelView::UserPanelView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_avatar(new UserAvatarView(ZorvikUser{}, avatarSize, true, this)),
      m_microphoneButton(
          new SymbolButton(QStringLiteral("mic.fill"), symbolPoints, QStringLiteral("Mikrofon"), this)),
      m_soundButton(
          new SymbolButton(QStringLiteral("headphones"), symbolPoints, QStringLiteral("Ton aus"), this)),
      m_settingsButton(new SymbolButton(QStringLiteral("gearshape.fill"), symbolPoints,
                                        QStringLiteral("Einstellungen"), this))
{
    setObjectName(QStringLiteral("userPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The settings symbol gets the secondary tone here; the other two get theirs in syncAudio.
    m_settingsButton->setSymbol(QStringLiteral("gearshape.fill"), SymbolButton::Tone::secondary);
    for (SymbolButton* button : {m_microphoneButton, m_soundButton, m_settingsButton})
        button->setFixedSize(buttonWidth, SymbolButton::rowSide);

    connect(m_microphoneButton, &QAbstractButton::clicked, this, [this] { m_store.toggleMute(); });
    connect(m_soundButton, &QAbstractButton::clicked, this, [this] { m_store.toggleDeafen(); });
    connect(m_settingsButton, &QAbstractButton::clicked, this,
            [this] { m_store.setShowSettingsSheet(true); });
    syncUser();
    syncAudio();
}

void UserPanelView::syncUser()
{
    const std::optional<ZorvikUser>& me = m_store.me();
    // Without a signed-in user the panel keeps whatever it showed last.
    if (!me)
        return;
    if (me != m_avatar->user())
        m_avatar->setUser(*me);
    const QString name = me->effectiveName();
    const QString handle = QStringLiteral("@") + me->username;
    // An avatar change alone stops here, after setUser, without touching the accessible name or
    // repainting the text.
    if (name == m_name && handle == m_handle)
        return;
    m_name = name;
    m_handle = handle;
    // Name and handle are painted; a screen reader finds them on the panel.
    setAccessibleName(me->spokenName() + QStringLiteral(", ") + handle);
    update();
}

void UserPanelView::syncAudio()
{
    const QColor red = ZorvikSignalColors::red();
    if (m_store.isMuted())
        m_microphoneButton->setSymbol(QStringLiteral("mic.slash.fill"), SymbolButton::Tone::fixed, red);
    else
        m_microphoneButton->setSymbol(QStringLiteral("mic.fill"), SymbolButton::Tone::secondary);
    if (m_store.isDeafened())
        m_soundButton->setSymbol(QStringLiteral("speaker.slash.fill"), SymbolButton::Tone::fixed, red);
    else
        m_soundButton->setSymbol(QStringLiteral("headphones"), SymbolButton::Tone::secondary);
    // The symbols show the state; a reader hears it in the names, the words of the stage's controls.
    // The tooltips stay as they are and are read as the buttons' help.
    const QString microphone = m_store.isMuted() ? QStringLiteral("Stumm") : QStringLiteral("Mikrofon");
    // Compared first, like the symbols, so an unchanged state sets nothing.
    if (m_microphoneButton->accessibleName() != microphone)
        m_microphoneButton->setAccessibleName(microphone);
    const QString sound = m_store.isDeafened() ? QStringLiteral("Ton aus") : QStringLiteral("Ton aktiv");
    if (m_soundButton->accessibleName() != sound)
        m_soundButton->setAccessibleName(sound);
}

QSize UserPanelView::sizeHint() const
{
    // Example: a 16-pixel name line and a 13-pixel handle line give 30, below the 32-pixel avatar,
    // so the height is 32 + 2 × 9 = 50.
    const qreal text = QFontMetricsF(nameFont()).height() + 1 + QFontMetricsF(handleFont()).height();
    return {246, qCeil(qMax(avatarSize, text) + 2 * padY)};
}

QSize UserPanelView::minimumSizeHint() const
{
    // Width 0 lets the panel shrink to any width; the name then elides down to nothing rather than
    // pushing the buttons out.
    return {0, sizeHint().height()};
}

void UserPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_avatar->move(padX, (height() - m_avatar->height()) / 2);
    const int y = (height() - SymbolButton::rowSide) / 2;
    int x = width() - padX - buttonWidth;
    // Placed right to left from the edge, 25 apart: at width 246 settings sits at x 213, sound at
    // 188 and microphone at 163.
    for (SymbolButton* button : {m_settingsButton, m_soundButton, m_microphoneButton}) {
        button->move(x, y);
        x -= buttonWidth + buttonSpacing;
    }
}

void UserPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ZorvikTheme theme = widgetTheme(this);
    QColor background = theme.bgRail();
    background.setAlphaF(float(backgroundOpacity));
    painter.fillRect(rect(), background);

    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF handleMetrics(handleFont());
    const qreal left = padX + avatarSize + spacing;
    // Text runs from x 51 (10 + 32 + 9) to 9 pixels before the microphone button; at width 246
    // that is 103 pixels, clamped at 0 when the panel is narrower.
    const qreal textWidth = qMax<qreal>(0, m_microphoneButton->x() - spacing - left);
    // The two lines and the 1-pixel gap between them are centred as one block.
    qreal y = (height() - nameMetrics.height() - 1 - handleMetrics.height()) / 2;
    painter.setFont(nameFont());
    painter.setPen(theme.textPrimary());
    painter.drawText(QRectF(left, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(ZorvikText::oneLine(m_name), Qt::ElideRight, textWidth));
    y += nameMetrics.height() + 1;
    painter.setFont(handleFont());
    painter.setPen(theme.textSecondary());
    painter.drawText(QRectF(left, y, textWidth, handleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     handleMetrics.elidedText(ZorvikText::oneLine(m_handle), Qt::ElideRight, textWidth));
}
