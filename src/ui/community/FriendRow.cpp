/*
 * Shows one friends-list entry as a rounded row: avatar, name and user name, then trailing actions
 * chosen by the relationship. The constructor lays out the fixed part and then calls showEntry and
 * buildActions. setEntry refreshes the avatar and labels for a changed record and rebuilds the
 * actions only when the relationship string differs. The buttons read m_entry's id at click time,
 * so they stay correct after setEntry without being reconnected.
 */
#include "ui/community/FriendRow.h"
#include "model/ZorvikText.h"

#include "core/ZorvikStore.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/TintedButton.h"
#include "ui/kit/UserAvatarView.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Shared look for the trailing buttons, so accept, decline and message match in font and padding.
TintedButton* actionButton(const QString& title, TintedButton::Style style)
{
    auto* button = new TintedButton(title, style);
    button->setFont(ZorvikFont::system(12.5, QFont::Medium));
    button->setPadding(QMargins(10, 4, 10, 4));
    return button;
}

} // namespace

FriendRow::FriendRow(ZorvikStore& store, const ZorvikFriend& entry, QWidget* parent)
    : QWidget(parent), m_store(store), m_entry(entry), m_avatar(new UserAvatarView(entry.asUser(), 36, true)),
      m_name(new ElidedLabel(1)), m_username(new ElidedLabel(1)), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("friendRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_name->setFont(ZorvikFont::system(13.5, QFont::DemiBold));
    m_username->setFont(ZorvikFont::system(11.5));
    m_username->setForegroundRole(QPalette::PlaceholderText);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_username);
    m_row->setContentsMargins(14, 9, 14, 9);
    m_row->setSpacing(11);
    m_row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    m_row->addLayout(texts, 1);
    showEntry();
    buildActions();
}

void FriendRow::setEntry(const ZorvikFriend& entry)
{
    if (entry == m_entry)
        return;
    // Read before m_entry is overwritten; once it is overwritten the old relationship is gone.
    const bool relationshipChanged = entry.relationship != m_entry.relationship;
    m_entry = entry;
    m_avatar->setUser(entry.asUser());
    showEntry();
    if (relationshipChanged)
        buildActions();
}

void FriendRow::showEntry()
{
    // Both labels are set from the current m_entry, so this is the whole text refresh that
    // setEntry needs.
    m_name->setText(ZorvikText::oneLine(m_entry.display_name));
    m_username->setText(QStringLiteral("@") + ZorvikText::oneLine(m_entry.username));
}

void FriendRow::buildActions()
{
    // Old actions leave the layout and are hidden at once, so they vanish without waiting for
    // deletion. deleteLater frees them only after control returns to the event loop.
    for (QWidget* old : std::as_const(m_actions)) {
        m_row->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_actions.clear();

    // Each button acts on the entry the row shows when it is pressed.
    if (m_entry.relationship == QLatin1String("incoming")) {
        auto* accept = actionButton(QStringLiteral("Annehmen"), TintedButton::Style::prominent);
        // Accept is the prominent button and is tinted green; decline stays bordered.
        accept->setTint(ZorvikSignalColors::green());
        auto* decline = actionButton(QStringLiteral("Ablehnen"), TintedButton::Style::bordered);
        connect(accept, &QAbstractButton::clicked, this,
                [this] { m_store.respondFriendRequest(m_entry.id, QStringLiteral("accept")); });
        connect(decline, &QAbstractButton::clicked, this,
                [this] { m_store.respondFriendRequest(m_entry.id, QStringLiteral("decline")); });
        m_actions = {accept, decline};
    } else if (m_entry.relationship == QLatin1String("accepted")) {
        auto* message = actionButton(QStringLiteral("Nachricht"), TintedButton::Style::bordered);
        connect(message, &QAbstractButton::clicked, this, [this] { m_store.openOrCreateDm(m_entry.id); });
        m_actions = {message};
    } else {
        auto* pending = new QLabel(QStringLiteral("Ausstehend"));
        pending->setTextFormat(Qt::PlainText);
        pending->setFont(ZorvikFont::system(11.5));
        pending->setForegroundRole(QPalette::PlaceholderText);
        m_actions = {pending};
    }
    // Added after the stretching text column, so the actions sit at the row's trailing end in list
    // order.
    for (QWidget* action : std::as_const(m_actions))
        m_row->addWidget(action, 0, Qt::AlignVCenter);
}

void FriendRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The row's face is a rounded rectangle with radius 9 in the theme's elevated background.
    Shapes::fillContinuousRoundedRect(p, QRectF(rect()), 9, widgetTheme(this).bgElevated());
}
