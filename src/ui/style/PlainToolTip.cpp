#include "ui/style/PlainToolTip.h"

#include <QTextDocument>

QString plainToolTip(const QString& text)
{
    // An empty tooltip stays empty, so none is shown.
    if (text.isEmpty())
        return {};
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
