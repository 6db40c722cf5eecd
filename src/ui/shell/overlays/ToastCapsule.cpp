#include "ui/shell/overlays/ToastCapsule.h"

#include "core/ZorvikStore.h"
#include "ui/kit/WrappingLabel.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

// A screen reader knows the toast as an alert that reads its text.
QAccessibleInterface* toastFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ToastCapsule") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

ToastCapsule::ToastCapsule(ZorvikStore& store, QWidget* parent)
    : FloatingCard(toastLook(), parent), m_store(store), m_label(new WrappingLabel(this))
{
    QAccessible::installFactory(toastFactory); // Qt keeps one of each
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
    setAccessibleName(m_label->text());
    adjustSize();
    setVisible(message.has_value());
    // Every toast is told to a screen reader at once, wherever the keyboard is, also when the text
    // is the same as the last one's.
    if (message && QAccessible::isActive()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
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
