#pragma once

#include <QLabel>

// A plain-text label limited to a number of lines (0: no limit). It wraps at word boundaries, breaks
// words that are too long for a line, and ends the last allowed line with "…" when text is left over.
// text() and the accessible name keep the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(int maxLines = 1, QWidget* parent = nullptr);

    int maxLines() const { return m_maxLines; }
    // Whether the text as drawn at the current width was cut.
    bool isElided() const;
    // The lines drawn at that width, the last one with its "…".
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return m_maxLines != 1; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout
    {
        QStringList lines;
        bool elided = false;
    };
    Layout layoutFor(int width) const;

    int m_maxLines;
};
