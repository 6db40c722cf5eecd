#pragma once

#include <QAccessibleWidget>

class ChoicePicker;

// A picker as a screen reader should hear it: named by its label, with the chosen entry as its value.
// Qt's own combo box on Linux gives the chosen entry as the name, so the label is never read.
class ChoicePickerAccessible : public QAccessibleWidget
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

private:
    ChoicePicker* picker() const;
};
