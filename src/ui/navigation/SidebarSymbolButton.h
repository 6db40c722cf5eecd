#pragma once

#include "ui/navigation/PlainButton.h"

#include <QColor>
#include <optional>

// A borderless button that shows one symbol. Its help text is also its accessible name, since the
// symbol is all a screen reader would otherwise find.
class SidebarSymbolButton : public PlainButton
{
    Q_OBJECT
public:
    // The colour the symbol is drawn in: a theme role, or a fixed colour.
    enum class Tone
    {
        primary,
        secondary,
        fixed
    };

    SidebarSymbolButton(const QString& symbol, const QString& help, qreal points, QWidget* parent = nullptr);

    static constexpr int side = 26;

    void setSymbol(const QString& symbol, Tone tone, QColor fixedColor = {});
    const QString& symbol() const { return m_symbol; }
    QColor symbolColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_points;
    Tone m_tone = Tone::primary;
    QColor m_fixedColor;
};
