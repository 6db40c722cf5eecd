#include "ui/kit/ChoicePicker.h"

#include "ui/style/ZorvikFont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int rowPadding = 8;
constexpr int textIndent = 6;

// Rows drawn with the list's own palette, a little taller than a menu's.
class RoomyItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return {natural.width() + textIndent, natural.height() + rowPadding};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row's background spans the list; only its text moves in from the edge.
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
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
    setFont(ZorvikFont::system(13));
    setCursor(Qt::PointingHandCursor);
    setItemDelegate(new RoomyItemDelegate(this));
    applyPalette();
}

void ChoicePicker::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void ChoicePicker::applyPalette()
{
    // The list lives in a popup window of its own, which palettes do not reach by inheritance.
    view()->window()->setPalette(palette());
}
