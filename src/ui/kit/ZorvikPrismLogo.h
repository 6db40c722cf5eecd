#pragma once

#include <QColor>
#include <QWidget>

// The product mark: two triangles meeting on the centre line, on a faint rounded square.
class ZorvikPrismLogo : public QWidget
{
    Q_OBJECT
public:
    ZorvikPrismLogo(qreal size, const QColor& accent, QWidget* parent = nullptr);

    qreal logoSize() const { return m_size; }
    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);

    // Paints the mark into a square of any size; also used for the about box picture.
    static void paintLogo(QPainter& painter, const QRectF& frame, const QColor& accent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    QColor m_accent;
};
