/*
 * Shows one attachment as a rounded chip: a paperclip, the middle-elided name with the full name
 * as tool tip, and a remove button that emits the attachment's id. Colours are set from the
 * widget's theme at construction and again on every palette change, while the background is
 * painted by hand.
 */
#include "ui/conversation/AttachmentChipItem.h"

#include "ui/kit/SymbolView.h"

#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"
#include "ui/style/PlainToolTip.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"
#include "ui/style/ZorvikPalette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int maxNameWidth = 220;

} // namespace

// The id is copied so that the remove signal can name the attachment without keeping the
// attachment itself.
AttachmentChipItem::AttachmentChipItem(const ZorvikAttachment& attachment, QWidget* parent)
    : QWidget(parent), m_id(attachment.id),
      m_clip(new SymbolView(QStringLiteral("paperclip"), QColor(), 11, this)), m_name(new QLabel(this)),
      m_remove(new SymbolButton(QString(), 11, QString(), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 5, 9, 5);
    row->setSpacing(6);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(ZorvikFont::system(11.5));
    // Middle elision keeps the start and the extension. A name wider than 220 pixels loses
    // characters from its middle, which are replaced by an ellipsis.
    m_name->setText(QFontMetrics(m_name->font()).elidedText(attachment.name, Qt::ElideMiddle, maxNameWidth));
    m_name->setToolTip(plainToolTip(attachment.name));
    m_remove->setGlyphText(QStringLiteral("✕"), 11);
    m_remove->setAccessibleName(QStringLiteral("Anhang entfernen"));
    row->addWidget(m_clip);
    row->addWidget(m_name);
    row->addWidget(m_remove);
    connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_id); });
    recolor();
}

QString AttachmentChipItem::nameText() const
{
    return m_name->text();
}

void AttachmentChipItem::recolor()
{
    const ZorvikTheme theme = widgetTheme(this);
    m_clip->setColor(theme.textSecondary());
    ZorvikPalette::setTextColour(m_name, theme.textPrimary());
    m_remove->setSymbolColor(theme.textSecondary());
}

void AttachmentChipItem::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolor();
}

void AttachmentChipItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fills the widget's whole rect with corners of radius 7 on the elevated background.
    Shapes::fillContinuousRoundedRect(painter, QRectF(rect()), 7, widgetTheme(this).bgElevated());
}
