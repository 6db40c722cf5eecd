#include "ui/shell/overlays/SheetWindow.h"

#include "ui/style/WidgetTheme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

SheetWindow::SheetWindow(QWidget* parent) : QDialog(parent), m_focusBefore(QApplication::focusWidget())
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

void SheetWindow::setVisible(bool visible)
{
    // Asked before hiding, which takes the activation away; a sheet that no longer had the keyboard
    // leaves it where it is.
    const bool hadKeyboard = !visible && isVisible() && isActiveWindow();
    QDialog::setVisible(visible);
    if (hadKeyboard)
        handBackKeyboard();
    // The dialog selects the text of the field it opens on; a filled-in value would be replaced by
    // the first key typed.
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget()); visible && field)
        field->setCursorPosition(0);
}

void SheetWindow::handBackKeyboard()
{
    // Without a window manager nothing activates the window behind when this one goes, and what is
    // typed next would go nowhere.
    QWidget* focus = m_focusBefore;
    if (focus && (!focus->isVisible() || !focus->isEnabled()))
        focus = nullptr;
    QWidget* behind = focus ? focus->window() : parentWidget()->window();
    if (!behind->isVisible())
        return;
    behind->activateWindow();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}
