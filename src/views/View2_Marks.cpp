// The editor pane's marks over the current sprite, drawn on the screen only, never into the
// sprite or the canvases: the crosshair over its centre.

#include "views/View2.h"

#include "document/SprDoc.h"
#include "views/HotSpotMark.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The crosshair's arms reach a cell's width past the centre cell's middle, and never less.
constexpr int LEAST_CROSS_ARM = 3;
// Farther off than this a mark or an offset cannot reach any canvas.
constexpr std::int64_t FARTHEST = std::int64_t(1) << 24;

// The crosshair over the current sprite's centre cell, in canvas pixels; none while the centres
// are hidden, or for a centre too far off to show.
struct CrossMark {
    CPoint at;
    int arm;
};

std::optional<CrossMark> centerMark(const CSprDoc& doc) {
    if (doc.m_bShowCenter != 1 || doc.m_bHasSprites != 1)
        return std::nullopt;
    const SprRecord& record = doc.currentRecord();
    const int z = doc.zoom();
    const std::int64_t x = std::int64_t(record.centerX) * z + z / 2;
    const std::int64_t y = std::int64_t(record.centerY) * z + z / 2;
    if (std::max(std::abs(x), std::abs(y)) >= FARTHEST)
        return std::nullopt;
    return CrossMark{CPoint(int(x), int(y)), std::max(z, LEAST_CROSS_ARM)};
}

} // namespace

void CView2::DrawCenterMark(CDC* dc) {
    if (const std::optional<CrossMark> mark = centerMark(*GetDocument()))
        drawHotSpotMark(dc, mark->at, mark->arm);
}

void CView2::RepaintCenterMarkOver(const CRect& cells) {
    const int z = GetDocument()->zoom();
    if (const std::optional<CrossMark> mark = centerMark(*GetDocument()))
        repaintHotSpotMarkOver(this, mark->at, mark->arm,
                               CRect(cells.left * z, cells.top * z, cells.right * z,
                                     cells.bottom * z));
}
