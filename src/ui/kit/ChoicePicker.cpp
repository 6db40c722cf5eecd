/*
 * Shows a combo box as a rounded plate with the current entry and a chevron, and gives its popup
 * list the picker's palette and taller rows. The constructor installs the accessibility factory,
 * sets the roomy delegate and applies the palette; changeEvent applies it again after every
 * palette change, so the list follows the theme. The focus handlers keep m_keyboardFocus up to
 * date, and the focus ring is painted only while that flag and focus are both set.
 */
#include "ui/kit/ChoicePicker.h"

#include "ui/kit/ChoicePickerAccessible.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/OutlinedPlate.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int rowPadding = 8;
constexpr qreal plateRadius = 8;
constexpr int textInset = 11;
constexpr int chevronWidth = 10;
constexpr int textIndent = 6;

// Rows drawn with the list's own palette, a little taller than a menu's.
class RoomyItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        // Rows are 8 px taller and 6 px wider than the default, so the indented text still fits.
        return {natural.width() + textIndent, natural.height() + rowPadding};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row's background spans the list; only its text moves in from the edge.
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        // With the text cleared, this pass paints only the row's background, such as hover or
        // selection, across the full width; the text is then painted 6 px in.
        row.text.clear();
        const QWidget* list = option.widget;
        QStyle* style = list ? list->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, list);
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(textIndent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

} // namespace

ChoicePicker::ChoicePicker(QWidget* parent) : QComboBox(parent)
{
    ChoicePickerAccessible::installFactory();
    setFont(ZorvikFont::system(13));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setItemDelegate(new RoomyItemDelegate(this));
    applyPalette();
}

void ChoicePicker::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void ChoicePicker::paintEvent(QPaintEvent*)
{
    const ZorvikTheme theme = widgetTheme(this);
    QPainter p(this);
    const bool hovered = isEnabled() && underMouse();
    paintOutlinedPlate(p, rect(), plateRadius, hovered ? theme.bgSidebar().lighter(112) : theme.bgSidebar(),
                       theme.border());
    // The ring path is inset 1 px with a radius 1 px smaller, so it follows the plate's edge
    // inside the widget.
    if (m_keyboardFocus && hasFocus())
        FocusRing::paint(
            p, this, Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), plateRadius - 1));

    // The chevron sits in a 10 px box ending 11 px from the right edge, as an open V 8 px wide and
    // 4 px tall around the box's centre.
    const QRect chevronBox(width() - textInset - chevronWidth, 0, chevronWidth, height());
    const QPointF mid = QRectF(chevronBox).center();
    QPainterPath chevron;
    chevron.moveTo(mid.x() - 4, mid.y() - 2);
    chevron.lineTo(mid.x(), mid.y() + 2);
    chevron.lineTo(mid.x() + 4, mid.y() - 2);
    p.setPen(QPen(theme.textSecondary(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);

    p.setPen(theme.textPrimary());
    p.setFont(font());
    // The label runs from 11 px in to 6 px short of the chevron, and a longer entry is cut at its
    // end with an ellipsis.
    const QRect label = rect().adjusted(textInset, 0, -(textInset + chevronWidth + 6), 0);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(currentText(), Qt::ElideRight, label.width()));
}

void ChoicePicker::applyPalette()
{
    // The list lives in a popup window of its own, which palettes do not reach by inheritance.
    view()->window()->setPalette(palette());
}

void ChoicePicker::focusInEvent(QFocusEvent* event)
{
    FocusRing::follow(m_keyboardFocus, event);
    QComboBox::focusInEvent(event);
}

void ChoicePicker::focusOutEvent(QFocusEvent* event)
{
    FocusRing::follow(m_keyboardFocus, event);
    QComboBox::focusOutEvent(event);
}
