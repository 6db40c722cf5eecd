#pragma once

#include <QString>

// A tooltip that shows the text as written. Qt draws a tooltip as rich text as soon as it looks like
// markup, so a file or server name such as "<b>x</b>" would be rendered; this escapes it instead.
// Every tooltip that carries server or file text is set through it.
QString plainToolTip(const QString& text);
