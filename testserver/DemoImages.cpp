#include "DemoImages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Draws on a transparent canvas with smooth edges and no outlines, and returns it as PNG.
QByteArray renderPng(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        draw(painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

QByteArray DemoImages::avatar(const QColor& color)
{
    return renderPng(128, 128, [&color](QPainter& painter) {
        const QRectF disc(0, 0, 128, 128);
        painter.setBrush(color);
        painter.drawEllipse(disc);
        QPainterPath clip;
        clip.addEllipse(disc);
        painter.setClipPath(clip);
        painter.setBrush(QColor(255, 255, 255, 225));
        painter.drawEllipse(QPointF(64, 50), 22, 22);
        painter.drawEllipse(QPointF(64, 122), 42, 36);
    });
}

QByteArray DemoImages::serverIcon(const QColor& color)
{
    return renderPng(128, 128, [&color](QPainter& painter) {
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(0, 0, 128, 128), 32, 32);
        painter.setBrush(color.lighter(160));
        painter.drawEllipse(QPointF(64, 64), 30, 30);
        painter.setBrush(color.darker(130));
        painter.drawEllipse(QPointF(64, 64), 14, 14);
    });
}

QByteArray DemoImages::photo(const QColor& sky, const QColor& ground, int width, int height)
{
    return renderPng(width, height, [&](QPainter& painter) {
        QLinearGradient gradient(0, 0, 0, height);
        gradient.setColorAt(0, sky.lighter(130));
        gradient.setColorAt(1, sky);
        painter.fillRect(QRect(0, 0, width, height), gradient);
        painter.setBrush(QColor(255, 236, 160));
        painter.drawEllipse(QPointF(width * 0.78, height * 0.25), height * 0.1, height * 0.1);
        QPainterPath hills;
        hills.moveTo(0, height);
        hills.lineTo(0, height * 0.7);
        hills.lineTo(width * 0.3, height * 0.35);
        hills.lineTo(width * 0.55, height * 0.6);
        hills.lineTo(width * 0.75, height * 0.45);
        hills.lineTo(width, height * 0.65);
        hills.lineTo(width, height);
        hills.closeSubpath();
        painter.setBrush(ground);
        painter.drawPath(hills);
    });
}
