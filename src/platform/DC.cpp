#include "platform/DC.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Device coordinates are held to this distance from the origin: far beyond any surface, so
// nothing visible changes, and near enough that the line arithmetic below cannot overflow.
constexpr std::int64_t kFarAway = std::int64_t(1) << 29;

int clampFar(std::int64_t value) {
    return int(std::clamp(value, -kFarAway, kFarAway));
}

int clampInt(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

constexpr std::uint32_t kInvert = 0xFFFFFF;

// How many one-pixel vertical lines PolyPolyline draws together.
constexpr std::size_t kColumnBatch = 256;

COLORREF colorRefOf(std::uint32_t rgb) {
    return RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb));
}

std::uint32_t entryColor(const PALETTEENTRY& entry) {
    return surfaceColor(RGB(entry.peRed, entry.peGreen, entry.peBlue));
}

bool isPaletteIndex(COLORREF color) {
    return (color >> 24) == 0x01;
}

CPen* blackPen() {
    static CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    return &pen;
}

CBrush* whiteBrush() {
    static CBrush brush(RGB(255, 255, 255));
    return &brush;
}

CBrush* nullBrush() {
    static CBrush brush; // hollow
    return &brush;
}

CRect normalized(CRect rect) {
    rect.NormalizeRect();
    return rect;
}

// The one-pixel outline of a non-empty rectangle (right and bottom excluded) as four disjoint
// strips, so that every outline pixel lies in exactly one of them; a missing side is empty.
std::array<CRect, 4> outlineSides(const CRect& r) {
    CRect top(r.left, r.top, r.right, r.top + 1);
    CRect bottom = r.Height() > 1 ? CRect(r.left, r.bottom - 1, r.right, r.bottom) : CRect();
    CRect left(r.left, r.top + 1, r.left + 1, r.bottom - 1);
    CRect right = r.Width() > 1 ? CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1) : CRect();
    return {top, bottom, left, right};
}

// Sets pixels [left, right) of row to rgb, four at a time: the few pixels of a cell's row are
// written in less time than std::fill's vector loop takes to set up.
void fillRow(std::uint32_t* row, int left, int right, std::uint32_t rgb) {
    const std::array<std::uint32_t, 4> four{rgb, rgb, rgb, rgb};
    int x = left;
    for (; x + 4 <= right; x += 4)
        std::memcpy(row + x, four.data(), sizeof four);
    for (; x < right; ++x)
        row[x] = rgb;
}

void mix(std::uint32_t& pixel, std::uint32_t rgb, int mode) {
    pixel = mode == R2_XORPEN ? pixel ^ rgb : rgb;
}

// The strip of pixels an axis-aligned line covers, from one device point towards another with
// the end point excluded; empty when the points are the same.
CRect axisLine(CPoint from, CPoint to) {
    if (from == to)
        return {};
    auto span = [](int a, int b) {
        if (a == b)
            return std::pair(a, a + 1);
        return a < b ? std::pair(a, b) : std::pair(b + 1, a + 1);
    };
    auto [left, right] = span(from.x, to.x);
    auto [top, bottom] = span(from.y, to.y);
    return {left, top, right, bottom};
}

// One axis of a line: where it starts and ends, and the drawable range [low, high) on it.
struct LineAxis {
    std::int64_t start;
    std::int64_t end;
    std::int64_t low;
    std::int64_t high;

    std::int64_t length() const { return std::abs(end - start); }
    int step() const { return end > start ? 1 : -1; }
    std::int64_t at(std::int64_t i) const { return start + step() * i; }
    bool inside(std::int64_t v) const { return v >= low && v < high; }
    // The steps i in [0, count) at which at(i) is inside, as [first, last).
    std::pair<std::int64_t, std::int64_t> stepsInside(std::int64_t count) const {
        std::int64_t first = step() > 0 ? low - start : start - high + 1;
        std::int64_t last = step() > 0 ? high - start : start - low + 1;
        return {std::max<std::int64_t>(first, 0), std::min(last, count)};
    }
};

} // namespace

CDC::CDC(CSurface& surface)
    : m_surface(surface), m_rcClip(surface.Bounds()), m_pPen(blackPen()), m_pBrush(whiteBrush()) {}

CPoint CDC::SetViewportOrg(int x, int y) {
    return std::exchange(m_ptViewportOrg, CPoint(x, y));
}

CPoint CDC::toDevice(int x, int y) const {
    return {clampFar(std::int64_t(x) + m_ptViewportOrg.x),
            clampFar(std::int64_t(y) + m_ptViewportOrg.y)};
}

CRect CDC::toDevice(const CRect& logical) const {
    CPoint topLeft = toDevice(logical.left, logical.top);
    CPoint bottomRight = toDevice(logical.right, logical.bottom);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

CRect CDC::drawable() const {
    CRect area;
    area.IntersectRect(m_rcClip, m_surface.Bounds());
    return area;
}

int CDC::IntersectClipRect(const CRect& logical) {
    m_rcClip.IntersectRect(m_rcClip, toDevice(logical));
    return m_rcClip.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(CRect* logical) const {
    if (m_rcClip.IsRectEmpty()) {
        *logical = CRect();
        return NULLREGION;
    }
    CPoint org = m_ptViewportOrg;
    *logical = CRect(clampInt(std::int64_t(m_rcClip.left) - org.x),
                     clampInt(std::int64_t(m_rcClip.top) - org.y),
                     clampInt(std::int64_t(m_rcClip.right) - org.x),
                     clampInt(std::int64_t(m_rcClip.bottom) - org.y));
    return SIMPLEREGION;
}

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen)
        return nullptr;
    return std::exchange(m_pPen, pen);
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush)
        return nullptr;
    return std::exchange(m_pBrush, brush);
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (auto* pen = dynamic_cast<CPen*>(object))
        return SelectObject(pen);
    if (auto* brush = dynamic_cast<CBrush*>(object))
        return SelectObject(brush);
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    return index == NULL_BRUSH ? SelectObject(nullBrush()) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, bool /*forceBackground*/) {
    return std::exchange(m_pPalette, palette);
}

UINT CDC::RealizePalette() {
    return m_pPalette ? UINT(m_pPalette->GetEntryCount()) : 0;
}

int CDC::SetROP2(int mode) {
    return std::exchange(m_nROP2, mode);
}

std::uint32_t CDC::resolve(COLORREF color) const {
    if (!isPaletteIndex(color))
        return surfaceColor(color);
    if (!m_pPalette || m_pPalette->GetEntryCount() == 0)
        return 0;
    // An index past the palette's entries shows its first entry.
    UINT index = color & 0xFFFF;
    if (int(index) >= m_pPalette->GetEntryCount())
        index = 0;
    PALETTEENTRY entry;
    m_pPalette->GetPaletteEntries(index, 1, &entry);
    return entryColor(entry);
}

void CDC::fillDevice(const CRect& device, std::uint32_t rgb, int mode) {
    CRect area;
    if (!area.IntersectRect(device, drawable()))
        return;
    touch(area);
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = m_surface.Row(y);
        if (mode == R2_XORPEN) {
            for (int x = area.left; x < area.right; ++x)
                row[x] ^= rgb;
        } else {
            fillRow(row, area.left, area.right, rgb);
        }
    }
}

// Draws from one device point towards another, the end point excluded. Axis-aligned lines are
// strips; any other line takes, at each step along its longer axis, the pixel nearest the ideal
// line (halves rounded away from the start), as Bresenham's error term chooses. Only the steps
// that land inside the drawable area on the longer axis are visited.
void CDC::lineDevice(CPoint from, CPoint to, std::uint32_t rgb, int mode) {
    if (from.x == to.x || from.y == to.y) {
        fillDevice(axisLine(from, to), rgb, mode);
        return;
    }
    CRect area = drawable();
    LineAxis ax{from.x, to.x, area.left, area.right};
    LineAxis ay{from.y, to.y, area.top, area.bottom};
    bool xMajor = ax.length() >= ay.length();
    const LineAxis& major = xMajor ? ax : ay;
    const LineAxis& minor = xMajor ? ay : ax;
    std::int64_t count = major.length();
    std::int64_t rise = minor.length();
    auto [first, last] = major.stepsInside(count);
    CRect span(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
               std::max(from.y, to.y) + 1);
    if (span.IntersectRect(span, area))
        touch(span);
    for (std::int64_t i = first; i < last; ++i) {
        std::int64_t m = minor.at((2 * i * rise + count) / (2 * count));
        if (!minor.inside(m))
            continue;
        std::int64_t n = major.at(i);
        mix(m_surface.Row(int(xMajor ? m : n))[xMajor ? n : m], rgb, mode);
    }
}

// The rows go in runs that the same columns cover, so that each row of a run only sets its
// pixels.
void CDC::columnsDevice(std::span<const CRect> columns, std::uint32_t rgb, int mode) {
    CRect rows;
    for (const CRect& column : columns)
        rows.UnionRect(rows, column);
    touch(rows);
    std::array<int, kColumnBatch> xs;
    for (int y = rows.top; y < rows.bottom;) {
        int runEnd = rows.bottom;
        std::size_t count = 0;
        for (const CRect& column : columns) {
            if (column.top > y) {
                runEnd = std::min(runEnd, column.top);
            } else if (column.bottom > y) {
                runEnd = std::min(runEnd, column.bottom);
                xs[count++] = column.left;
            }
        }
        for (; y < runEnd; ++y) {
            std::uint32_t* row = m_surface.Row(y);
            if (mode == R2_XORPEN)
                for (std::size_t i = 0; i < count; ++i)
                    row[xs[i]] ^= rgb;
            else
                for (std::size_t i = 0; i < count; ++i)
                    row[xs[i]] = rgb;
        }
    }
}

bool CDC::PolyPolyline(const CPoint* points, const DWORD* counts, int polylines) {
    if (m_pPen->IsNull())
        return true;
    const std::uint32_t rgb = resolve(m_pPen->GetColor());
    const CRect area = drawable();
    std::array<CRect, kColumnBatch> columns;
    std::size_t held = 0;
    for (int i = 0; i < polylines; points += counts[i++]) {
        for (DWORD k = 1; k < counts[i]; ++k) {
            const CPoint from = toDevice(points[k - 1].x, points[k - 1].y);
            const CPoint to = toDevice(points[k].x, points[k].y);
            CRect column;
            if (from.x != to.x || from.y == to.y)
                lineDevice(from, to, rgb, m_nROP2);
            else if (column.IntersectRect(axisLine(from, to), area))
                columns[held++] = column;
            if (held == columns.size())
                columnsDevice(std::span(columns).first(std::exchange(held, 0)), rgb, m_nROP2);
        }
    }
    columnsDevice(std::span(columns).first(held), rgb, m_nROP2);
    return true;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    std::uint32_t rgb = resolve(color);
    CPoint device = toDevice(x, y);
    fillDevice(CRect(device.x, device.y, device.x + 1, device.y + 1), rgb, R2_COPYPEN);
    return colorRefOf(rgb);
}

CPoint CDC::MoveTo(int x, int y) {
    return std::exchange(m_ptCurrent, CPoint(x, y));
}

bool CDC::LineTo(int x, int y) {
    if (!m_pPen->IsNull())
        lineDevice(toDevice(m_ptCurrent.x, m_ptCurrent.y), toDevice(x, y),
                   resolve(m_pPen->GetColor()), m_nROP2);
    m_ptCurrent = CPoint(x, y);
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
    CRect device = toDevice(normalized(CRect(left, top, right, bottom)));
    if (device.IsRectEmpty())
        return true;
    if (!m_pBrush->IsHollow()) {
        CRect inside(device.left + 1, device.top + 1, device.right - 1, device.bottom - 1);
        fillDevice(inside, resolve(m_pBrush->GetColor()), m_nROP2);
    }
    if (!m_pPen->IsNull()) {
        std::uint32_t rgb = resolve(m_pPen->GetColor());
        for (const CRect& side : outlineSides(device))
            fillDevice(side, rgb, m_nROP2);
    }
    return true;
}

void CDC::FillRect(const CRect& rect, CBrush* brush) {
    if (!brush->IsHollow())
        fillDevice(toDevice(normalized(rect)), resolve(brush->GetColor()), R2_COPYPEN);
}

// A colour is looked up again only where it differs from the one before.
void CDC::FillRects(std::span<const SolidRect> rects) {
    std::uint32_t rgb = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i == 0 || rects[i].color != rects[i - 1].color)
            rgb = resolve(rects[i].color);
        fillDevice(toDevice(normalized(rects[i].rect)), rgb, R2_COPYPEN);
    }
}

void CDC::DrawFocusRect(const CRect& rect) {
    CRect device = toDevice(normalized(rect));
    if (device.IsRectEmpty())
        return;
    CRect area = drawable();
    for (const CRect& side : outlineSides(device)) {
        CRect part;
        if (!part.IntersectRect(side, area))
            continue;
        touch(part);
        for (int y = part.top; y < part.bottom; ++y) {
            std::uint32_t* row = m_surface.Row(y);
            // The first x of the strip at which x + y is even, then every other one.
            for (int x = part.left + ((part.left + y) & 1); x < part.right; x += 2)
                row[x] ^= kInvert;
        }
    }
}
