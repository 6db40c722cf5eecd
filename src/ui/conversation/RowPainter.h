#pragma once

#include "model/ZorvikMessage.h"
#include "model/ZorvikTheme.h"
#include "ui/conversation/RowLayout.h"

#include <optional>

class QPainter;
class RowImageCache;

// Draws one laid-out message row in a theme. Stateless; what differs between frames (hover, selection)
// comes in with each call.
class RowPainter
{
public:
    struct State
    {
        RowHit hover;
        bool pressed = false;
        std::optional<std::pair<int, int>> selection; // text positions, start before end
    };

    RowPainter(const ZorvikTheme& theme, RowImageCache& images, qreal ratio);

    // Paints the row with its top left at the painter's origin.
    void paint(QPainter& painter, const ZorvikMessage& msg, const RowLayout& layout,
               const State& state) const;

private:
    void paintAvatar(QPainter& painter, const ZorvikUser& author, const QRectF& box) const;
    void paintNameLine(QPainter& painter, const ZorvikMessage& msg, const RowLayout& layout) const;
    void paintAttachments(QPainter& painter, const RowLayout& layout, const State& state) const;
    void paintPoll(QPainter& painter, const RowLayout& layout, const State& state) const;
    void paintChips(QPainter& painter, const RowLayout& layout, const State& state) const;

    ZorvikTheme m_theme;
    RowImageCache& m_images;
    qreal m_ratio;
};
