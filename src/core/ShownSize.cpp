#include "ShownSize.h"

#include <QImageReader>

namespace {

bool covers(Qt::AspectRatioMode mode)
{
    return mode == Qt::KeepAspectRatioByExpanding;
}

// The picture's size scaled to fit or cover the space, with its aspect ratio; never larger than it is.
QSize shrunk(QSize original, QSize space, Qt::AspectRatioMode mode)
{
    const double fx = double(space.width()) / original.width();
    const double fy = double(space.height()) / original.height();
    const double factor = covers(mode) ? qMax(fx, fy) : qMin(fx, fy);
    if (factor >= 1)
        return original;
    return {qMax(1, qRound(original.width() * factor)), qMax(1, qRound(original.height() * factor))};
}

// The middle part of a picture that a space of that size shows when the picture covers it.
QRect shownPart(QSize scaled, QSize space)
{
    const QSize part = scaled.boundedTo(space);
    return {QPoint((scaled.width() - part.width()) / 2, (scaled.height() - part.height()) / 2), part};
}

} // namespace

QImage ShownSize::decode(QIODevice& device) const
{
    QImageReader reader(&device);
    const QSize original = reader.size();
    if (pixels.isEmpty())
        return reader.read();
    if (original.isEmpty()) {
        // A format that tells its size only by decoding: made small afterwards.
        const QImage whole = reader.read();
        if (whole.isNull())
            return whole;
        const QSize scaled = shrunk(whole.size(), pixels, mode);
        const QImage small = scaled == whole.size()
                                 ? whole
                                 : whole.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return covers(mode) ? small.copy(shownPart(scaled, pixels)) : small;
    }
    const QSize scaled = shrunk(original, pixels, mode);
    if (scaled != original)
        reader.setScaledSize(scaled);
    if (covers(mode) && scaled.boundedTo(pixels) != scaled)
        reader.setScaledClipRect(shownPart(scaled, pixels));
    return reader.read();
}

QString ShownSize::memoryKey(const QString& url) const
{
    if (pixels.isEmpty())
        return url;
    return QStringLiteral("%1\n%2x%3%4")
        .arg(url)
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(covers(mode) ? u'c' : u'f');
}
