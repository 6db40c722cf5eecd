#pragma once

#include <QAccessibleWidget>

class ChoicePicker;

// A picker as a screen reader should hear it: named by its label, with the chosen entry as its value
// and as its (read-only) text, which is where readers on Linux look for a combo box's value. Qt's own
// combo box on Linux gives the chosen entry as the name, so the label is never read.
class ChoicePickerAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ChoicePickerAccessible(ChoicePicker* picker);

    // Installed once; answers for ChoicePicker only.
    static void installFactory();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ChoicePicker* picker() const;
};
