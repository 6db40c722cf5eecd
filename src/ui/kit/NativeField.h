#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// A labelled single-line text field on a rounded, outlined plate; an empty label leaves only the
// placeholder. The owner reads and writes the text through lineEdit(); Return does nothing unless the
// owner connects returnPressed.
class NativeField : public QWidget
{
    Q_OBJECT
public:
    NativeField(const QString& label, const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
    void applyColors();

    QLineEdit* m_edit;
};
