#include "ui/kit/ChoicePicker.h"

#include "ui/style/ZorvikFont.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QStyledItemDelegate>

namespace {

constexpr int rowPadding = 8;

// Rows drawn with the list's own palette, a little taller than a menu's.
class RoomyItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return {natural.width(), natural.height() + rowPadding};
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
