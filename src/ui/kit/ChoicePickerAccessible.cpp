/*
 * Supplies the accessibility object for ChoicePicker through a factory registered with
 * QAccessible. The picker is reported as a combo box whose value and read-only text are the
 * current entry, with the popup list as its one child. Both the show-menu and press actions open
 * or close the popup. The text interface serves only the current entry, with no selection, caret
 * or attributes.
 */
#include "ui/kit/ChoicePickerAccessible.h"

#include "ui/kit/ChoicePicker.h"

#include <QAbstractItemView>

namespace {

QAccessibleInterface* choicePickerFactory(const QString& className, QObject* object)
{
    // The static_cast happens only after the class name and the widget type both match; any other
    // object gets nullptr.
    if (className == QLatin1String("ChoicePicker") && object && object->isWidgetType())
        return new ChoicePickerAccessible(static_cast<ChoicePicker*>(object));
    return nullptr;
}

} // namespace

ChoicePickerAccessible::ChoicePickerAccessible(ChoicePicker* picker)
    : QAccessibleWidget(picker, QAccessible::ComboBox)
{}

void ChoicePickerAccessible::installFactory()
{
    QAccessible::installFactory(choicePickerFactory); // Qt keeps one of each
}

ChoicePicker* ChoicePickerAccessible::picker() const
{
    return static_cast<ChoicePicker*>(widget());
}

QString ChoicePickerAccessible::text(QAccessible::Text t) const
{
    // The name is the widget's accessible name or, without one, its label's text (the label's buddy).
    if (t == QAccessible::Value)
        return picker()->currentText();
    return QAccessibleWidget::text(t);
}

int ChoicePickerAccessible::childCount() const
{
    return 1;
}

QAccessibleInterface* ChoicePickerAccessible::child(int index) const
{
    // The list of entries, as Qt's combo box gives it.
    return index == 0 ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
}

int ChoicePickerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child && child->object() == picker()->view() ? 0 : -1;
}

QAccessible::State ChoicePickerAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Expanded while the popup list is shown; editable follows the combo box's own setting.
    s.expanded = picker()->view()->isVisible();
    s.editable = picker()->isEditable();
    return s;
}

QStringList ChoicePickerAccessible::actionNames() const
{
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

void ChoicePickerAccessible::doAction(const QString& actionName)
{
    // Both actions toggle, so pressing an open picker closes its list.
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (picker()->view()->isVisible())
            picker()->hidePopup();
        else
            picker()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

void* ChoicePickerAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Reports an empty selection at offset 0, in line with selectionCount returning 0.
void ChoicePickerAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ChoicePickerAccessible::text(int startOffset, int endOffset) const
{
    const QString chosen = picker()->currentText();
    // A negative or too large end means the end of the text, and the start is clamped to between 0
    // and that end; with "Medium", text(2, -1) gives "dium" and text(9, 3) gives "".
    if (endOffset < 0 || endOffset > chosen.size())
        endOffset = int(chosen.size());
    startOffset = qBound(0, startOffset, endOffset);
    return chosen.mid(startOffset, endOffset - startOffset);
}

int ChoicePickerAccessible::characterCount() const
{
    return int(picker()->currentText().size());
}

// Reports one run covering the whole entry, with no attributes, whatever offset is asked.
QString ChoicePickerAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
