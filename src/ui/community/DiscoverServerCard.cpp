/*
 * Builds and paints a card for one public server. The constructor lays out the name and member
 * count beside a fixed 40-pixel icon slot, with the description and the join button below it, and
 * showEntry fills those widgets from m_entry. setEntry swaps in a newer record and refreshes the
 * same widgets, so one card can be kept for the same server across updates. The monogram is not a
 * child widget: paintEvent draws it over the geometry the layout gave m_icon.
 */
#include "ui/community/DiscoverServerCard.h"

#include "core/ZorvikStore.h"
#include "model/ZorvikText.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/TintedButton.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The store is held by reference, so it must outlive the card. The join button starts with no
// title because showEntry sets it from the membership flag.
DiscoverServerCard::DiscoverServerCard(ZorvikStore& store, const ZorvikDiscoverServer& entry, QWidget* parent)
    : QWidget(parent), m_store(store), m_entry(entry), m_icon(new QWidget(this)), m_name(new ElidedLabel(1)),
      m_count(new QLabel), m_description(new ElidedLabel(2)),
      m_join(new TintedButton(QString(), TintedButton::Style::prominent))
{
    setObjectName(QStringLiteral("discoverServerCard"));
    // The icon's place in the layout; the card paints the monogram there.
    m_icon->setFixedSize(40, 40);
    m_name->setFont(ZorvikFont::system(14, QFont::Bold));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(ZorvikFont::system(11.5));
    m_count->setForegroundRole(QPalette::PlaceholderText);
    m_description->setFont(ZorvikFont::system(12));
    m_description->setForegroundRole(QPalette::PlaceholderText);
    m_join->setObjectName(QStringLiteral("joinPublicServer"));
    m_join->setFont(ZorvikFont::system(13, QFont::Medium));
    m_join->setPadding(QMargins(12, 5, 12, 5));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_count);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(10);
    top->addWidget(m_icon, 0, Qt::AlignVCenter);
    top->addLayout(texts, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addLayout(top);
    column->addWidget(m_description);
    column->addWidget(m_join, 0, Qt::AlignLeft);

    // Either label joins through the store; for a server the user is in, that opens it.
    connect(m_join, &QAbstractButton::clicked, this, [this] { m_store.joinPublicServer(m_entry.id); });
    // Called last, so every label and the button already exist and are styled before the entry's
    // text goes in.
    showEntry();
}

void DiscoverServerCard::setEntry(const ZorvikDiscoverServer& entry)
{
    // An equal record changes nothing, so the labels, the geometry pass and the repaint are all
    // skipped.
    if (entry == m_entry)
        return;
    m_entry = entry;
    showEntry();
}

QString DiscoverServerCard::monogram() const
{
    // Two characters as the reader sees them: an emoji or an accented letter is never cut in half.
    return ZorvikText::upperFull(ZorvikText::graphemes(m_entry.name, 2).join(QString()));
}

void DiscoverServerCard::showEntry()
{
    m_name->setText(m_entry.name);
    // A missing count reads as one: an unset member_count gives "1 Mitglieder".
    m_count->setText(QString::number(m_entry.member_count.value_or(1)) + QStringLiteral(" Mitglieder"));
    const QString description = m_entry.description.value_or(QString());
    m_description->setText(description);
    // An empty or missing description hides its label, so the join button moves up under the
    // header row instead of leaving a gap.
    m_description->setVisible(!description.isEmpty());
    // Unknown membership counts as not a member, so the button offers to join.
    m_join->setText(m_entry.is_member.value_or(false) ? QStringLiteral("Geöffnet")
                                                      : QStringLiteral("Beitreten"));
    // The button's width changes between the two titles, so its size hint and the card's are
    // refreshed. update() repaints the monogram for a new name or colour.
    m_join->updateGeometry();
    update();
    updateGeometry();
}

void DiscoverServerCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Shapes::fillContinuousRoundedRect(p, QRectF(rect()), 12, widgetTheme(this).bgElevated());

    // The server's colour with the first two letters of its name on it.
    const QRectF icon = QRectF(m_icon->geometry());
    // m_icon is a direct child, so its geometry is already in the card's coordinates and the
    // coloured square lands exactly on the slot the layout reserved.
    Shapes::fillContinuousRoundedRect(p, icon, 11, ZorvikSignalColors::ownColor(m_entry.banner_color));
    p.setPen(Qt::white);
    p.setFont(ZorvikFont::system(13, QFont::Bold));
    p.drawText(icon, Qt::AlignCenter, monogram());
}
