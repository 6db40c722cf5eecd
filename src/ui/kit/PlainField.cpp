#include "ui/kit/PlainField.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

PlainField::PlainField(const QString& placeholder, const QMargins& padding, qreal cornerRadius,
                       QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_row(new QHBoxLayout(this)), m_radius(cornerRadius)
{
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setAccessibleName(placeholder);
    // The plate is the field's background; the edit itself stays clear over it. Only that one role is
    // set, so text and placeholder colours still come from the theme.
    QPalette clear;
    clear.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(clear);
    m_edit->installEventFilter(this);
    // No focus proxy: the plate would then report the edit's focus as its own to a screen reader,
    // a second, unnamed focused object beside the edit.
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_row->setContentsMargins(padding);
    m_row->setSpacing(0);
    m_row->addWidget(m_edit, 1);
}

void PlainField::setOutlined(bool outlined)
{
    m_outlined = outlined;
    update();
}

bool PlainField::eventFilter(QObject* watched, QEvent* event)
{
    // The plate shows a thin accent ring while the field has the focus.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void PlainField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZorvikTheme theme = widgetTheme(this);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(plate, m_radius);
    p.fillPath(shape, theme.bgElevated());
    if (m_outlined) {
        p.setPen(QPen(theme.border(), 1));
        p.drawPath(shape);
    } else if (m_edit->hasFocus()) {
        p.setPen(QPen(withAlpha(theme.accent(), 0.7), 1));
        p.drawPath(shape);
    }
}
