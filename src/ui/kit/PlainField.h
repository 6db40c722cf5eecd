#pragma once

#include <QMargins>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;

// A single-line text field without a frame on a rounded plate of the elevated colour. The owner works
// with lineEdit(); Return does nothing unless the owner connects returnPressed. Buttons that belong to
// the field (attach, send) go into its row beside the edit.
class PlainField : public QWidget
{
    Q_OBJECT
public:
    PlainField(const QString& placeholder, const QMargins& padding, qreal cornerRadius,
               QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    // The plate's row, which holds the edit.
    QHBoxLayout* row() const { return m_row; }
    // A hairline outline around the plate at all times instead of a ring while the edit has the focus.
    void setOutlined(bool outlined);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QHBoxLayout* m_row;
    qreal m_radius;
    bool m_outlined = false;
};
