/*
 * Shows one message as a card with the author's effective name above its content, sized and spaced
 * by the Look passed in. setMessage refreshes both labels only when the record differs, so one
 * card can be kept across updates of the same message.
 */
#include "ui/community/MessageCard.h"

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QPainter>
#include <QVBoxLayout>

MessageCard::MessageCard(const ZorvikMessage& message, const Look& look, QWidget* parent)
    : QWidget(parent), m_message(message), m_name(new ElidedLabel(0)), m_content(new ElidedLabel(0))
{
    setObjectName(QStringLiteral("messageCard"));
    // Only the name's size comes from the Look; the content is 12 in both looks.
    m_name->setFont(ZorvikFont::system(look.nameSize, QFont::Bold));
    m_content->setFont(ZorvikFont::system(12));
    m_content->setForegroundRole(QPalette::PlaceholderText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    column->setSpacing(look.spacing);
    column->addWidget(m_name);
    column->addWidget(m_content);
    showMessage();
}

void MessageCard::setMessage(const ZorvikMessage& message)
{
    if (message == m_message)
        return;
    m_message = message;
    showMessage();
}

void MessageCard::showMessage()
{
    m_name->setText(m_message.author.effectiveName());
    m_content->setText(m_message.content);
}

void MessageCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The card's face is a rounded rectangle with radius 8 in the theme's elevated background.
    Shapes::fillContinuousRoundedRect(p, QRectF(rect()), 8, widgetTheme(this).bgElevated());
}
