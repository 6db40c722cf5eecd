/*
 * Draws the submit button as an accent rounded plate with white text; while busy, a white spinner
 * child sits left of the text, and the spinner and text stay centred as one group. setBusy,
 * setTitle and resizeEvent each re-place the spinner, because its position depends on the text
 * width, the busy state and the button width.
 */
#include "ui/shell/auth/AuthSubmitButton.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padY = 9;
constexpr qreal radius = 8;
constexpr int spinnerGap = 8;

} // namespace

AuthSubmitButton::AuthSubmitButton(QWidget* parent)
    : QAbstractButton(parent), m_spinner(new ActivitySpinner(this))
{
    setCursor(Qt::PointingHandCursor);
    // Clicking keeps the focus in the field; Return in the password field submits from there.
    setFocusPolicy(Qt::NoFocus);
    setFont(ZorvikFont::system(13.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette spinnerPalette = m_spinner->palette();
    spinnerPalette.setColor(QPalette::WindowText, Qt::white);
    m_spinner->setPalette(spinnerPalette);
    m_spinner->hide();
}

void AuthSubmitButton::setBusy(bool busy)
{
    // Set before placeSpinner, since textRect reads the flag to reserve room for the spinner.
    m_busy = busy;
    m_spinner->setVisible(busy);
    placeSpinner();
    update();
}

void AuthSubmitButton::setTitle(const QString& title)
{
    setText(title);
    updateGeometry();
    placeSpinner();
}

QSize AuthSubmitButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize spinner = m_spinner->sizeHint();
    // Room for the spinner is always counted, so the button keeps its size when it turns busy.
    return {metrics.horizontalAdvance(text()) + spinner.width() + spinnerGap,
            std::max(metrics.height(), spinner.height()) + 2 * padY};
}

// The text, and the spinner before it while busy, sit centred as one group.
QRect AuthSubmitButton::textRect() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int lead = m_busy ? m_spinner->width() + spinnerGap : 0;
    // With width 200, text 80 and a busy 16 px spinner, lead is 24 and x = (200 - 80 - 24) / 2 +
    // 24 = 72, which puts the spinner at 48.
    const int x = (width() - textWidth - lead) / 2 + lead;
    return {x, 0, textWidth, height()};
}

void AuthSubmitButton::placeSpinner()
{
    const QRect text = textRect();
    m_spinner->move(text.left() - spinnerGap - m_spinner->width(), (height() - m_spinner->height()) / 2);
}

void AuthSubmitButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeSpinner();
}

void AuthSubmitButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Repaints when enabled or disabled, so the dimmed opacity in paintEvent is applied.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void AuthSubmitButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    p.fillPath(Shapes::continuousRoundedRect(QRectF(rect()), radius), widgetTheme(this).accent());
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(textRect(), Qt::AlignVCenter | Qt::AlignLeft, text());
}
