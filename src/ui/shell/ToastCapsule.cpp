/*
 * Shows the store's toast text as a plain-text label inside a shadowed capsule card, visible only
 * while the store holds a message. refresh and applyTheme run once at construction and then on the
 * store's toast and theme signals.
 */
#include "ToastCapsule.h"

#include "ZorvikFont.h"
#include "core/ZorvikStore.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

FloatingCard::Look toastLook()
{
    FloatingCard::Look look;
    look.capsule = true;
    look.shadowOpacity = 0.28;
    look.shadowBlur = 10;
    look.shadowOffsetY = 4;
    look.padding = QMargins(16, 9, 16, 9);
    return look;
}

} // namespace

ToastCapsule::ToastCapsule(ZorvikStore& store, QWidget* parent)
    : FloatingCard(toastLook(), store.theme(), parent), m_store(store), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("toast"));
    // Clicks pass through to whatever lies underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents); // not tappable
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(ZorvikFont::system(12.5, QFont::DemiBold));
    m_label->setMinimumWidth(1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_label);

    connect(&m_store, &ZorvikStore::toastMessageChanged, this, &ToastCapsule::refresh);
    connect(&m_store, &ZorvikStore::themeChanged, this, &ToastCapsule::applyTheme);
    applyTheme();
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
    // Resized to the new text before it is shown, so whoever places the card afterwards reads the
    // new size; an empty optional hides it with an empty label.
    adjustSize();
    setVisible(message.has_value());
}

void ToastCapsule::applyTheme()
{
    const ZorvikTheme theme = m_store.theme();
    setTheme(theme);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, theme.textPrimary());
    m_label->setPalette(palette);
}
