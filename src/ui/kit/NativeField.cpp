#include "ui/kit/NativeField.h"

#include "ui/kit/OutlinedPlate.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"

#include <QEvent>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr qreal plateRadius = 8;

} // namespace

NativeField::NativeField(const QString& label, const QString& placeholder, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_edit(new QLineEdit(this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(ZorvikFont::system(11.5, QFont::DemiBold));

    // The plate behind the edit is painted here; the edit itself draws no frame and no background.
    m_edit->setFrame(false);
    m_edit->setTextMargins(11, 8, 11, 8);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(ZorvikFont::system(13));
    m_label->setVisible(!label.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_label, 0, Qt::AlignLeft);
    layout->addWidget(m_edit);

    // Screen readers announce the field by its visible label; the placeholder is only a hint. A
    // field without a label is known by its placeholder.
    m_label->setBuddy(m_edit);
    m_edit->setAccessibleName(label.isEmpty() ? placeholder : label);
    // Screen readers fall back to the placeholder as the description; a placeholder of mere bullets
    // or dots says nothing, so the label takes its place.
    const bool placeholderSpeaks =
        std::any_of(placeholder.begin(), placeholder.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!placeholderSpeaks)
        m_edit->setAccessibleDescription(label);
    applyColors();
}

QString NativeField::text() const
{
    return m_edit->text();
}

void NativeField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void NativeField::applyColors()
{
    const ZorvikTheme theme = widgetTheme(this);
    ZorvikPalette::setTextColour(m_label, theme.textSecondary());

    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    editPalette.setColor(QPalette::Text, theme.textPrimary());
    editPalette.setColor(QPalette::PlaceholderText, theme.textSecondary());
    editPalette.setColor(QPalette::Highlight, theme.accent());
    editPalette.setColor(QPalette::HighlightedText, Qt::white);
    m_edit->setPalette(editPalette);
}

void NativeField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ZorvikTheme theme = widgetTheme(this);
    paintOutlinedPlate(p, m_edit->geometry(), plateRadius, theme.bgSidebar(), theme.border());
}
