// The editor pane's marks over the current sprite, drawn on the screen only, never into the
// sprite or the canvases: the crosshair over its centre, and the onion skin, which shows the
// sprites before and after it faintly where it shows background (index 0), placed so that their
// centres meet its centre.

#include "views/View2.h"

#include "document/SprDoc.h"
#include "views/HotSpotMark.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// How far a cell of the onion skin goes from the background colour towards its neighbours'
// colour, in eighths: faint, yet plain on the background.
constexpr int ONION_EIGHTHS = 3;
// Farther off than this a mark or an offset cannot reach any canvas.
constexpr std::int64_t FARTHEST = std::int64_t(1) << 24;

// The surface pixel of an entry.
std::uint32_t surfacePixel(const PALETTEENTRY& e) {
    return (std::uint32_t(e.peRed) << 16) | (std::uint32_t(e.peGreen) << 8) | e.peBlue;
}

// The surface pixel a part of the way from one to another, channel by channel.
std::uint32_t toward(std::uint32_t from, std::uint32_t to) {
    std::uint32_t mixed = 0;
    for (int shift : {0, 8, 16}) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        mixed |= std::uint32_t(a + (b - a) * ONION_EIGHTHS / 8) << shift;
    }
    return mixed;
}

// The mean of two surface pixels, channel by channel.
std::uint32_t mean(std::uint32_t a, std::uint32_t b) {
    return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F) + (a & b & 0x010101);
}

// The current sprite over its neighbours, cell by cell, in the colours the zoom canvas shows.
class OnionLayer {
public:
    explicit OnionLayer(const CSprDoc& doc) : m_sprite(doc.currentImage()) {
        if (doc.m_bOnionSkin != 1 || doc.m_bHasSprites != 1)
            return;
        std::array<PALETTEENTRY, PALETTE_SIZE> entries;
        doc.m_dibZoom.GetColors(0, PALETTE_SIZE, entries.data());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            m_colors[i] = surfacePixel(entries[i]);
            m_faint[i] = toward(surfacePixel(entries[0]), m_colors[i]);
        }
        const SprRecord& current = doc.currentRecord();
        for (int index : doc.onionNeighbours(doc.m_nCurSprite)) {
            if (index < 0)
                continue;
            const SprRecord& record = doc.m_store.records[std::size_t(index)];
            const std::int64_t dx = std::int64_t(record.centerX) - current.centerX;
            const std::int64_t dy = std::int64_t(record.centerY) - current.centerY;
            if (std::max(std::abs(dx), std::abs(dy)) >= FARTHEST)
                continue;
            const CDib& image = doc.m_dibSprite[std::size_t(index)];
            m_neighbours[m_nNeighbours++] = {&image, int(dx), int(dy)};
            m_cells.UnionRect(m_cells, CRect(CPoint(-int(dx), -int(dy)),
                                             CSize(image.GetWidth(), image.GetHeight())));
        }
    }

    // The cells of the current sprite's grid that a neighbour lands on; none while the onion
    // skin is off or the current sprite has no neighbour.
    const CRect& cells() const { return m_cells; }
    COLORREF backgroundColor() const {
        const std::uint32_t pixel = m_colors[0];
        return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
    }

    // What count cells from (x, y) on along a row of the current sprite's grid show: each its
    // own colour, or where it holds background (as the cells past the sprite do), that
    // background moved towards the mean colour of the neighbours' pixels that land there, if
    // any.
    void fillRow(std::uint32_t* row, int x, int y, int count) const {
        const Row own = rowOf(m_sprite, 0, y);
        Row under[2];
        const std::size_t neighbours = m_nNeighbours;
        for (std::size_t k = 0; k < neighbours; ++k)
            under[k] = rowOf(*m_neighbours[k].image, m_neighbours[k].dx, y + m_neighbours[k].dy);
        for (int cell = x; cell < x + count; ++cell, ++row) {
            if (const BYTE index = own.at(cell); index != 0) {
                *row = m_colors[index];
                continue;
            }
            BYTE shown[2];
            std::size_t found = 0;
            for (std::size_t k = 0; k < neighbours; ++k)
                if (const BYTE index = under[k].at(cell); index != 0)
                    shown[found++] = index;
            *row = found == 0   ? m_colors[0]
                   : found == 1 ? m_faint[shown[0]]
                                : mean(m_faint[shown[0]], m_faint[shown[1]]);
        }
    }

private:
    // A neighbour's pixel (x + dx, y + dy) lands on cell (x, y) of the current sprite.
    struct Placed {
        const CDib* image = nullptr;
        int dx = 0;
        int dy = 0;
    };
    // One row of an image as the cells of the current sprite's row see it: the pixel that lands
    // on cell c, background off the image.
    struct Row {
        const BYTE* pixels = nullptr;
        int dx = 0;    // pixel cell + dx lands on cell
        int first = 0; // the cells the image covers
        int end = 0;
        BYTE at(int cell) const { return cell >= first && cell < end ? pixels[cell + dx] : 0; }
    };
    // Row y of image, whose pixel x + dx lands on cell x.
    static Row rowOf(const CDib& image, int dx, int y) {
        const BYTE* pixels = image.GetPixelAddress(0, y);
        if (!pixels)
            return {};
        return {pixels, dx, -dx, image.GetWidth() - dx};
    }
    const CDib& m_sprite;
    std::array<Placed, 2> m_neighbours{};
    std::size_t m_nNeighbours = 0;
    CRect m_cells;
    std::array<std::uint32_t, PALETTE_SIZE> m_colors{}; // of each index
    std::array<std::uint32_t, PALETTE_SIZE> m_faint{};  // of each index over background
};

// The crosshair over the current sprite's centre cell, in canvas pixels; none while the centres
// are hidden, or for a centre too far off to show.
struct CrossMark {
    CPoint at;
    HotSpotMarkSize size;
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
    return CrossMark{CPoint(int(x), int(y)), editorCrossSize(z)};
}

} // namespace

// Every pixel of area within the zoom canvas is drawn once: the cells of the current sprite as
// the onion skin shows them, the rest in the background colour,
// which is what the zoom canvas holds past the current sprite.
bool CView2::DrawOnionSkin(CDC* dc, const CRect& area) {
    const CSprDoc* doc = GetDocument();
    const OnionLayer onion(*doc);
    if (onion.cells().IsRectEmpty())
        return false;
    const int z = doc->zoom();
    const CDib& canvas = doc->m_dibZoom;
    CRect within;
    within.IntersectRect(area, CRect(0, 0, canvas.GetWidth(), canvas.GetHeight()));
    CRect cells(within.left / z, within.top / z, (within.right + z - 1) / z,
                (within.bottom + z - 1) / z);
    // The neighbours show only where the current sprite is: past it the pane shows background.
    CRect layered;
    layered.IntersectRect(CRect(0, 0, doc->m_nCurWidth, doc->m_nCurHeight),
                          CRect(0, 0, canvas.GetWidth() / z, canvas.GetHeight() / z));
    cells.IntersectRect(cells, layered);
    const CRect drawn(cells.left * z, cells.top * z, cells.right * z, cells.bottom * z);
    CBrush background(onion.backgroundColor());
    FillOutside(dc, within, drawn, &background);
    if (cells.IsRectEmpty())
        return true;
    m_onionCells.Resize(cells.Width(), cells.Height());
    for (int y = 0; y < cells.Height(); ++y)
        onion.fillRow(m_onionCells.Row(y), cells.left, cells.top + y, cells.Width());
    dc->DrawMagnified(drawn.left, drawn.top, m_onionCells, z);
    return true;
}

// The onion skin's layer is made only while the onion skin is on: its colour tables take longer
// to set up than a cell takes to draw.
COLORREF CView2::ShownColor(CPoint cell, int index) const {
    if (index != 0 || GetDocument()->m_bOnionSkin != 1)
        return PALETTEINDEX(WORD(index));
    const OnionLayer onion(*GetDocument());
    if (onion.cells().IsRectEmpty())
        return PALETTEINDEX(WORD(index));
    std::uint32_t pixel = 0;
    onion.fillRow(&pixel, cell.x, cell.y, 1);
    return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
}

void CView2::DrawCenterMark(CDC* dc) {
    if (const std::optional<CrossMark> mark = centerMark(*GetDocument()))
        drawHotSpotMark(dc, mark->at, mark->size);
}

void CView2::RepaintCenterMarkOver(const CRect& cells) {
    const int z = GetDocument()->zoom();
    if (const std::optional<CrossMark> mark = centerMark(*GetDocument()))
        repaintHotSpotMarkOver(
            this, mark->at, mark->size,
            CRect(cells.left * z, cells.top * z, cells.right * z, cells.bottom * z));
}
