#include "ui/kit/NativeField.h"

#include "ui/kit/OutlinedPlate.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr qreal plateRadius = 8;

} // namespace

NativeField::NativeField(const QString& label, const QString& placeholder, ZorvikTheme theme, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_edit(new QLineEdit(this)), m_theme(theme)
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(ZorvikFont::system(11.5, QFont::DemiBold));

    // The plate behind the edit is painted here; the edit itself draws no frame and no background.
    m_edit->setFrame(false);
    m_edit->setTextMargins(11, 8, 11, 8);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(ZorvikFont::system(13));
    // A field without a label is known by its placeholder.
    m_edit->setAccessibleName(label.isEmpty() ? placeholder : label);
    m_label->setBuddy(m_edit);
    m_label->setVisible(!label.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_label, 0, Qt::AlignLeft);
    layout->addWidget(m_edit);

    setTheme(theme);
}

QString NativeField::text() const
{
    return m_edit->text();
}

void NativeField::setTheme(ZorvikTheme theme)
{
    m_theme = theme;
    ZorvikPalette::setTextColour(m_label, theme.textSecondary());

    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    editPalette.setColor(QPalette::Text, theme.textPrimary());
    editPalette.setColor(QPalette::PlaceholderText, theme.textSecondary());
    editPalette.setColor(QPalette::Highlight, theme.accent());
    editPalette.setColor(QPalette::HighlightedText, Qt::white);
    m_edit->setPalette(editPalette);
    update();
}

void NativeField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintOutlinedPlate(p, m_edit->geometry(), plateRadius, m_theme.bgSidebar(), m_theme.border());
}
