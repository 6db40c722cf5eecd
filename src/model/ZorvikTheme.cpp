/*
 * Maps each ZorvikTheme case to its name, title and colours. The palettes table is indexed
 * directly by the case value. The text and border colours depend only on isLight, so the three
 * non-light themes share them. qHash hashes the raw name, which keeps it consistent with equality.
 */
#include "ZorvikTheme.h"

#include "ZorvikColor.h"

#include <QHash>

namespace {

struct Palette
{
    quint32 rail, sidebar, stage, elevated, accent;
};

// Indexed by ZorvikTheme::Case.
constexpr Palette palettes[] = {
    {0x0B0C0F, 0x111318, 0x161920, 0x1E222B, 0xE09145},
    {0x070A0A, 0x0C1110, 0x111716, 0x17201E, 0x38B29A},
    {0x090D13, 0x0E141D, 0x131B26, 0x1A2433, 0x5B9BD5},
    {0xDFDBD2, 0xE8E4DC, 0xF3F0EA, 0xFFFFFF, 0xC26D27},
};

} // namespace

// Lists the cases in enum order; fromRawValue and any picker that walks this list see them in this
// order.
QList<ZorvikTheme> ZorvikTheme::allCases()
{
    return {graphite, obsidian, slate, paper};
}

// Linear search over the four names. The match is exact and case-sensitive, so "Paper" gives
// nullopt.
std::optional<ZorvikTheme> ZorvikTheme::fromRawValue(const QString& raw)
{
    for (const ZorvikTheme t : allCases()) {
        if (t.rawValue() == raw)
            return t;
    }
    return std::nullopt;
}

QString ZorvikTheme::rawValue() const
{
    switch (m_case) {
    case graphite:
        return QStringLiteral("graphite");
    case obsidian:
        return QStringLiteral("obsidian");
    case slate:
        return QStringLiteral("slate");
    case paper:
        return QStringLiteral("paper");
    }
    // Reached only by a value outside the enum; it gives an empty name that fromRawValue never
    // matches.
    return {};
}

QString ZorvikTheme::title() const
{
    switch (m_case) {
    case graphite:
        return QStringLiteral("Graphite");
    case obsidian:
        return QStringLiteral("Obsidian");
    case slate:
        return QStringLiteral("Slate");
    case paper:
        return QStringLiteral("Paper");
    }
    return {};
}

QColor ZorvikTheme::bgRail() const
{
    return ZorvikColor::fromHex(palettes[m_case].rail);
}
QColor ZorvikTheme::bgSidebar() const
{
    return ZorvikColor::fromHex(palettes[m_case].sidebar);
}
QColor ZorvikTheme::bgStage() const
{
    return ZorvikColor::fromHex(palettes[m_case].stage);
}
QColor ZorvikTheme::bgElevated() const
{
    return ZorvikColor::fromHex(palettes[m_case].elevated);
}
QColor ZorvikTheme::accent() const
{
    return ZorvikColor::fromHex(palettes[m_case].accent);
}

// Only two text colours exist: one for the light theme, one shared by every other theme.
QColor ZorvikTheme::textPrimary() const
{
    return ZorvikColor::fromHex(isLight() ? 0x18191C : 0xECEEF2);
}

QColor ZorvikTheme::textSecondary() const
{
    return ZorvikColor::fromHex(isLight() ? 0x575B66 : 0x949BA8);
}

QColor ZorvikTheme::border() const
{
    return isLight() ? ZorvikColor::fromHex(0x000000, 0.09) : ZorvikColor::fromHex(0xFFFFFF, 0.07);
}

// Equal themes have equal raw names, so equal themes hash alike, as QHash requires.
size_t qHash(ZorvikTheme theme, size_t seed) noexcept
{
    return qHash(theme.rawValue(), seed);
}
