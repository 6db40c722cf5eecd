/*
 * Dims its parent with a translucent black fill over the parent's whole rectangle, lets mouse
 * input pass through to it, and follows the parent's size by filtering the parent's Resize events.
 */
#include "ui/shell/overlays/SheetScrim.h"

#include <QEvent>
#include <QPainter>

SheetScrim::SheetScrim(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetScrim"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

QColor SheetScrim::color()
{
    return QColor::fromRgbF(0, 0, 0, 0.45f);
}

bool SheetScrim::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SheetScrim::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color());
}
