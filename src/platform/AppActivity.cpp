#include "AppActivity.h"

#include <QGuiApplication>

bool AppActivity::isActive()
{
    // Without a GUI application there is no window to be in front.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}
