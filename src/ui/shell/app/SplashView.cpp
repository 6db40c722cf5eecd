/*
 * Stacks the logo above the spinner, both centred horizontally, between two equal stretches that
 * hold the pair in the vertical middle of the view.
 */
#include "ui/shell/app/SplashView.h"

#include "core/ZorvikStore.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/ZorvikPrismLogo.h"
#include "ui/style/WidgetTheme.h"

#include <QEvent>

#include <QVBoxLayout>

SplashView::SplashView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_logo(new ZorvikPrismLogo(56, widgetTheme(this).accent(), this)),
      m_spinner(new ActivitySpinner(this))
{
    m_logo->setObjectName(QStringLiteral("splashLogo"));
    m_spinner->setObjectName(QStringLiteral("splashSpinner"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    column->addStretch(1);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void SplashView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The logo's accent is read once at construction, so it is refreshed here after the base class
    // has applied the new palette.
    if (event->type() == QEvent::PaletteChange)
        m_logo->setAccent(widgetTheme(this).accent());
}
