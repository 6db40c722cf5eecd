#include "ui/shell/overlays/ToastCapsule.h"

#include "core/ZorvikStore.h"
#include "ui/kit/WrappingLabel.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QVBoxLayout>

namespace {

QFont toastFont()
{
    return ZorvikFont::system(12.5, QFont::DemiBold);
}

FloatingCard::Look toastLook()
{
    FloatingCard::Look look;
    look.capsule = true;
    look.shadowOpacity = 0.28;
    look.shadowBlur = 10;
    look.shadowOffsetY = 4;
    look.padding = QMargins(16, 9, 16, 9);
    // A wrapped toast keeps the rounding of a one-line capsule, so its corner lines stay inside.
    look.cornerRadius =
        (look.padding.top() + QFontMetrics(toastFont()).height() + look.padding.bottom()) / 2.0;
    return look;
}

} // namespace

ToastCapsule::ToastCapsule(ZorvikStore& store, QWidget* parent)
    : FloatingCard(toastLook(), parent), m_store(store), m_label(new WrappingLabel(this))
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents); // not tappable
    m_label->setFont(toastFont());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_label);

    connect(&m_store, &ZorvikStore::toastMessageChanged, this, &ToastCapsule::refresh);
    applyColors();
    refresh();
}

QString ToastCapsule::text() const
{
    return m_label->text();
}

void ToastCapsule::refresh()
{
    const std::optional<QString>& message = m_store.toastMessage();
    m_label->setText(message.value_or(QString()));
    adjustSize();
    setVisible(message.has_value());
}

void ToastCapsule::changeEvent(QEvent* event)
{
    FloatingCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ToastCapsule::applyColors()
{
    ZorvikPalette::setTextColour(m_label, widgetTheme(this).textPrimary());
}
