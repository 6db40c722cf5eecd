#include "ui/shell/overlays/SheetWindow.h"

#include "ui/style/WidgetTheme.h"

#include <QPainter>

SheetWindow::SheetWindow(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_WindowPropagation); // follows the window's light or dark palette
    setWindowModality(Qt::WindowModal);
}

void SheetWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(widgetTheme(this).border(), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SheetWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a window manager to hand it over, the keyboard would stay in the window behind.
    activateWindow();
    raise();
    QWidget* focus = focusWidget();
    if (!focus || !isAncestorOf(focus))
        focusNextChild();
}
