#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// The space a picture is shown in, in device pixels, and how it is fitted there. Pictures are decoded at
// that size rather than their own, so a picture of any dimensions costs the memory of the space it fills.
struct ShownSize
{
    QSize pixels; // empty: the picture's own size
    // Fit: the whole picture inside the space. KeepAspectRatioByExpanding: the picture covers the space and
    // is cut to it around its middle. Neither ever makes a picture larger than it is.
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;

    // Decodes the picture the device holds to this size; a null image when it is none.
    QImage decode(QIODevice& device) const;
    // Where decoded pictures of one URL are kept apart by the size they were decoded for.
    QString memoryKey(const QString& url) const;
};
