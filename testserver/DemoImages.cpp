/*
 * Produces the PNG bytes the demo server hands out. Avatars, server icons and landscape photos are
 * drawn with QPainter on a transparent image and encoded by Qt's PNG writer. The plain
 * single-colour image is instead assembled by hand as signature, header, data and end chunks, each
 * chunk with its own CRC.
 */
#include "DemoImages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <array>
#include <functional>

namespace {

// Draws on a transparent canvas with smooth edges and no outlines, and returns it as PNG.
QByteArray renderPng(int width, int height, const std::function<void(QPainter&)>& draw)
{
    // Filled with transparent pixels, so everything outside the drawn shapes, such as avatar
    // corners, stays transparent in the PNG.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting has ended before the image is saved.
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

// The standard CRC-32 that PNG chunks carry, starting from all ones and inverting the result. The
// lookup table is built once, on the first call, through the static local.
quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The length field counts only the data, while the CRC covers the type and the data. For example,
// the empty end chunk is 4 zero length bytes, the 4 type letters and 4 CRC bytes, 12 bytes in all.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

} // namespace

QByteArray DemoImages::avatar(const QColor& color)
{
    // The clip path is the same disc, so the body ellipse, which reaches from 86 to 158 in height,
    // is cut off at the circle's edge.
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
        // A rounded square with corner radius 32, a lighter disc of radius 30 and a darker one of
        // radius 14, both centred.
        painter.drawRoundedRect(QRectF(0, 0, 128, 128), 32, 32);
        painter.setBrush(color.lighter(160));
        painter.drawEllipse(QPointF(64, 64), 30, 30);
        painter.setBrush(color.darker(130));
        painter.drawEllipse(QPointF(64, 64), 14, 14);
    });
}

QByteArray DemoImages::photo(const QColor& sky, const QColor& ground, int width, int height)
{
    // Everything scales with the requested size. At 480 x 320 the sun sits at (374.4, 80) with
    // radius 32, and the hill outline closes along the bottom edge.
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

QByteArray DemoImages::plainPng(const QColor& color, int width, int height)
{
    // Written by hand, so that no image of that size is ever held: only its raw rows, once, to compress.
    const QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height)) +
                              QByteArray("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, no interlace
    // One filter byte, then 4 bytes per pixel, with the size computed in qsizetype. A width of
    // 1000 gives rows of 4001 bytes.
    QByteArray row(1 + qsizetype(width) * 4, Qt::Uninitialized);
    row[0] = 0; // no filter
    for (int x = 0; x < width; ++x) {
        row[1 + x * 4] = char(color.red());
        row[2 + x * 4] = char(color.green());
        row[3 + x * 4] = char(color.blue());
        row[4 + x * 4] = char(color.alpha());
    }
    // The raw rows take height times the row length, for example 1000 x 1000 pixels gives
    // 4,001,000 bytes before compression.
    const QByteArray rows = row.repeated(height);
    // qCompress puts the length in front of a zlib stream; the stream alone is what a PNG holds.
    const QByteArray stream = qCompress(rows).mid(4);
    // The PNG signature, then the header, the compressed data and the empty end chunk, in the
    // order a PNG requires.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", stream) +
           pngChunk("IEND", {});
}
