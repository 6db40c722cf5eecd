#pragma once

#include <QMargins>
#include <QWidget>

class QLineEdit;

// A single-line text field without a frame on a rounded plate of the elevated colour. The owner works
// with lineEdit(); Return does nothing unless the owner connects returnPressed.
class PlainField : public QWidget
{
    Q_OBJECT
public:
    PlainField(const QString& placeholder, const QMargins& padding, qreal cornerRadius,
               QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    qreal m_radius;
};
