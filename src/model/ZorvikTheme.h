/*
 * A value type over the four theme cases, converting to and from a stored name and producing the
 * colours each theme draws with. It is cheap to copy, and equality compares only the case.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The four colour themes; "paper" is the only light one.
class ZorvikTheme
{
public:
    enum Case
    {
        graphite,
        obsidian,
        slate,
        paper
    };

    // Not explicit, so a bare Case such as ZorvikTheme::paper converts to a theme wherever one is
    // expected. A default-built theme is graphite.
    constexpr ZorvikTheme(Case c = graphite) : m_case(c) {}

    static QList<ZorvikTheme> allCases();
    static std::optional<ZorvikTheme> fromRawValue(const QString& raw);

    Case value() const { return m_case; }
    QString rawValue() const;
    // The same string as rawValue, so identity and the stored name cannot disagree.
    QString id() const { return rawValue(); }
    QString title() const;
    bool isLight() const { return m_case == paper; }

    QColor bgRail() const;
    QColor bgSidebar() const;
    QColor bgStage() const;
    QColor bgElevated() const;
    QColor accent() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor border() const;

    bool operator==(const ZorvikTheme&) const = default;

private:
    Case m_case;
};

size_t qHash(ZorvikTheme theme, size_t seed = 0) noexcept;
