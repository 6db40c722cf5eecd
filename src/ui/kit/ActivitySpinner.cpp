/*
 * Draws a 16×16 indeterminate spinner of 8 spokes. A timer runs from show to hide and advances
 * m_step every 90 ms. paintEvent derives each spoke's opacity from how many steps it lags behind
 * m_step.
 */
#include "ui/kit/ActivitySpinner.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int side = 16;
constexpr int spokes = 8;
constexpr int frameMs = 90;

} // namespace

ActivitySpinner::ActivitySpinner(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(frameMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // m_step wraps within 0 to 7.
        m_step = (m_step + 1) % spokes;
        update();
    });
}

QSize ActivitySpinner::sizeHint() const
{
    return {side, side};
}

bool ActivitySpinner::isSpinning() const
{
    return m_timer->isActive();
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    // Stopping the timer before the base handler means no frames are scheduled for a hidden
    // widget.
    m_timer->stop();
    QWidget::hideEvent(event);
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor base = palette().color(QPalette::WindowText);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is the brightest; the others fade behind it.
        const int age = (m_step - i + spokes) % spokes;
        QColor color = base;
        // Age 0 gives alpha 1 and age 7 gives 0.2. For example, step 2 and spoke 5 give age 5 and
        // alpha of about 0.43.
        color.setAlphaF(1.0 - 0.8 * age / (spokes - 1));
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(360.0 * i / spokes);
        // Each spoke runs from radius 6.5 in to radius 4, pointing up before rotation.
        painter.drawLine(QPointF(0, -side / 2.0 + 1.5), QPointF(0, -side / 4.0));
        painter.restore();
    }
}
