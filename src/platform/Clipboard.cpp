#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void copyTextToClipboard(const QString& text)
{
    // QGuiApplication::clipboard() needs a GUI application; a console one has no clipboard.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
