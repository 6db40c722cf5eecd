#include "ui/kit/WrappingLabel.h"

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMinimumWidth(1);
}

QSize WrappingLabel::sizeHint() const
{
    // Measured as QLabel measures unwrapped text, so that exactly this width keeps it on one line.
    const QRect line = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                  int(alignment()) | Qt::TextExpandTabs, text());
    const QMargins margins = contentsMargins();
    const int width = line.width() + 2 * margin() + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}
