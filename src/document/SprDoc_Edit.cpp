// The editing operations of the document, the one writer of the set, the steps of the undo
// history they record, and the one exit they all end in. Every operation changes the sprites,
// records one step and ends in the exit with what it changed, which notes what the zoom and
// sheet canvases are to show again and tells the views and the listeners; undo and redo swap a
// step back and show the sprite it changed through the same exit.

#include "document/SprDoc.h"

#include "document/EditSteps.h"
#include "document/Shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::size_t areaBytes(const CRect& area) { return std::size_t(area.Width()) * area.Height(); }

// The pixels of area of image, rows top-down.
std::unique_ptr<BYTE[]> copyArea(const CDib& image, const CRect& area) {
    auto pixels = std::make_unique<BYTE[]>(areaBytes(area));
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(&pixels[std::size_t(y - area.top) * area.Width()],
                    image.GetPixelAddress(area.left, y), std::size_t(area.Width()));
    return pixels;
}

bool areaHolds(const CDib& image, const CRect& area, const BYTE* pixels) {
    for (int y = area.top; y < area.bottom; ++y)
        if (std::memcmp(pixels + std::size_t(y - area.top) * area.Width(),
                        image.GetPixelAddress(area.left, y), std::size_t(area.Width())) != 0)
            return false;
    return true;
}

// The first of size cells along an axis of length cells that holds the cell at pos: moved back
// so that the run ends at the last cell, but never before the first.
int runStart(int pos, int size, int length) { return std::max(0, std::min(pos, length - size)); }

void fillArea(CDib& canvas, const CRect& area, BYTE index) {
    if (area.IsRectEmpty() || !fitsInside(canvas, area))
        return;
    for (int r = area.top; r < area.bottom; ++r)
        std::memset(canvas.GetPixelAddress(area.left, r), index, std::size_t(area.Width()));
}

int placeAxis(int cell, int blockCells, int spriteCells, int& shown) {
    const int at = std::max(cell - blockCells / 2, 0);
    shown = blockCells - std::max(at + blockCells - spriteCells, 0);
    return at;
}

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ULL;

// The 8 bytes at p as one word, each byte xor value: zero when all of them are value.
std::uint64_t wordDiffers(const BYTE* p, BYTE value) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word ^ (EVERY_BYTE * value);
}

#if defined(__SSE2__)
// Whether the 64 bytes at p are all value: four 16-byte compares and one mask.
bool blockIs(const BYTE* p, __m128i value) {
    const auto equal = [&](int at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), value);
    };
    const __m128i all =
        _mm_and_si128(_mm_and_si128(equal(0), equal(16)), _mm_and_si128(equal(32), equal(48)));
    return _mm_movemask_epi8(all) == 0xFFFF;
}
#endif

// The first byte of [from, end) that is not value, or end: 64 bytes a test while they match
// where the processor compares 16 at once, then 8 a word, then byte by byte within the last
// eight.
const BYTE* runEnd(const BYTE* from, const BYTE* end, BYTE value) {
#if defined(__SSE2__)
    const __m128i every = _mm_set1_epi8(char(value));
    while (end - from >= 64 && blockIs(from, every))
        from += 64;
#endif
    while (end - from >= 8 && wordDiffers(from, value) == 0)
        from += 8;
    while (from < end && *from == value)
        ++from;
    return from;
}

// The first byte of the bytes before `from`, down to first, back to which every byte is value.
const BYTE* runStartBack(const BYTE* first, const BYTE* from, BYTE value) {
    while (from - first >= 8 && wordDiffers(from - 8, value) == 0)
        from -= 8;
    while (from > first && from[-1] == value)
        --from;
    return from;
}

// Where pixel (x, y) of a w x h picture comes from, for each transform.
CPoint transformSource(SpriteTransform transform, int x, int y, int w, int h) {
    switch (transform) {
    case SpriteTransform::MoveUp:
        return {x, (y + 1) % h};
    case SpriteTransform::MoveDown:
        return {x, (y - 1 + h) % h};
    case SpriteTransform::MoveRight:
        return {(x - 1 + w) % w, y};
    case SpriteTransform::MoveLeft:
        return {(x + 1) % w, y};
    case SpriteTransform::Flip:
        return {x, h - 1 - y};
    case SpriteTransform::Mirror:
        return {w - 1 - x, y};
    }
    return {x, y};
}

// Whether the way from a through b to c turns a corner: a and c touch at a corner, b at a side
// of each.
bool makesL(CPoint a, CPoint b, CPoint c) {
    return std::abs(a.x - c.x) == 1 && std::abs(a.y - c.y) == 1 &&
           (b == CPoint(a.x, c.y) || b == CPoint(c.x, a.y));
}

// What the one exit does with the canvases for a kind of change.
enum class CanvasWork {
    None,
    Area,   // the area of the sprite noted for the sheet canvas, and for the zoom canvas when
            // current
    Sprite, // the whole sprite, likewise
    Zoom,   // the zoom canvas cleared, for the next paint to magnify the current sprite at
            // another zoom
    Sheet,  // the sheet laid out again from the first sprite moved; the next paint magnifies
            // the current sprite again
};

constexpr int KEEP_REDRAW = -1;
// The views are not told: nothing they show changed.
constexpr std::intptr_t NOT_SHOWN = 0;

struct ExitRow {
    ChangeKind kind;
    CanvasWork canvases;
    bool colours;       // the colour tables of the logical palette, the canvases and the sprites,
                        // when the palette has changed
    int redraw;         // REDRAW_REBUILD stands for REDRAW_EMPTY while the set has no sprites
    std::intptr_t hint; // of UpdateAllViews
    bool counts;        // a change of the set, counted by changeCount()
};

// clang-format off
constexpr ExitRow EXIT_ROWS[] = {
    {ChangeKind::Cells,   CanvasWork::Area,   false, KEEP_REDRAW,    HINT_CELLS_PAINTED,   true},
    {ChangeKind::Area,    CanvasWork::Area,   false, KEEP_REDRAW,    HINT_AREA_CHANGED,    true},
    {ChangeKind::Sprite,  CanvasWork::Sprite, false, REDRAW_REBUILD, HINT_SPRITE_CHANGED,  true},
    {ChangeKind::Palette, CanvasWork::None,   true,  REDRAW_PALETTE, HINT_SPRITE_CHANGED,  true},
    {ChangeKind::Layout,  CanvasWork::Sheet,  true,  REDRAW_REBUILD, HINT_SPRITE_SHOWN,    true},
    {ChangeKind::Set,     CanvasWork::Sheet,  true,  REDRAW_REBUILD, HINT_SET_OPENED,      true},
    {ChangeKind::Current, CanvasWork::None,   false, REDRAW_REBUILD, HINT_SPRITE_SELECTED, false},
    {ChangeKind::Shown,   CanvasWork::Zoom,   false, REDRAW_REBUILD, HINT_SPRITE_CHANGED,  false},
    {ChangeKind::Sequences, CanvasWork::None, false, KEEP_REDRAW,    NOT_SHOWN,            true},
};
// clang-format on

constexpr bool rowsInKindOrder() {
    for (std::size_t i = 0; i < std::size(EXIT_ROWS); ++i)
        if (EXIT_ROWS[i].kind != ChangeKind(i))
            return false;
    return std::size(EXIT_ROWS) == std::size_t(ChangeKind::Sequences) + 1;
}
static_assert(rowsInKindOrder());

} // namespace

CRect brushSquare(CPoint cell, int size, CSize sprite) {
    const int left = runStart(cell.x, size, sprite.cx);
    const int top = runStart(cell.y, size, sprite.cy);
    return {left, top, std::min(left + size, int(sprite.cx)), std::min(top + size, int(sprite.cy))};
}

BlockPlacement placeBlock(CSize block, CPoint cell, CSize sprite) {
    BlockPlacement p;
    p.at.x = placeAxis(cell.x, block.cx, sprite.cx, p.cells.cx);
    p.at.y = placeAxis(cell.y, block.cy, sprite.cy, p.cells.cy);
    return p;
}

// The runs of cells of one row each that a fill gave its colour in place of the region's
// index: each swap gives them the other of the two, so the step holds a few bytes a run where
// the pixels of its rectangle would take one a cell.
class FillStep final : public EditStep {
public:
    FillStep(int sprite, BYTE region, BYTE color)
        : EditStep(sprite), m_nNext(region), m_nOther(color) {}

    void Add(int y, int left, int right) {
        m_runs.push_back({std::uint16_t(y), std::uint16_t(left), std::uint16_t(right)});
        m_area.UnionRect(m_area, CRect(left, y, right, y + 1));
    }

    void Swap(CSprDoc& doc) override {
        CDib& image = doc.m_dibSprite[std::size_t(Sprite())];
        for (const Run& run : m_runs)
            std::memset(image.GetPixelAddress(run.left, run.y), m_nNext,
                        std::size_t(run.right - run.left));
        std::swap(m_nNext, m_nOther);
    }
    std::size_t Bytes() const override { return sizeof *this + m_runs.capacity() * sizeof(Run); }
    CRect PixelArea() const override { return m_area; }

private:
    struct Run {
        std::uint16_t y, left, right; // the cells left to right - 1 of row y
    };
    std::vector<Run> m_runs;
    CRect m_area;
    BYTE m_nNext;  // the index the next swap gives the runs
    BYTE m_nOther; // the one they hold now
};

// The centres of some sprites.
class CentersStep final : public EditStep {
public:
    using Centers = std::vector<std::pair<int, CPoint>>; // sprite, centre

    CentersStep(int sprite, Centers centers) : EditStep(sprite), m_centers(std::move(centers)) {}

    void Swap(CSprDoc& doc) override {
        for (auto& [sprite, center] : m_centers) {
            SprRecord& record = doc.m_store.records[std::size_t(sprite)];
            std::swap(record.centerX, center.x);
            std::swap(record.centerY, center.y);
        }
    }
    std::size_t Bytes() const override {
        return sizeof *this + m_centers.capacity() * sizeof(m_centers[0]);
    }

private:
    Centers m_centers;
};

// The set's palette.
class PaletteStep final : public EditStep {
public:
    PaletteStep(int sprite, const std::array<PALETTEENTRY, PALETTE_SIZE>& entries)
        : EditStep(sprite), m_entries(entries) {}

    void Swap(CSprDoc& doc) override { std::swap(doc.m_palEntries, m_entries); }
    std::size_t Bytes() const override { return sizeof *this; }

private:
    std::array<PALETTEENTRY, PALETTE_SIZE> m_entries;
};

// The history takes the step first: when it has no room for it, the set stays as it was.
void CSprDoc::commit(std::unique_ptr<EditStep> step) {
    EditStep& done = *step;
    m_history.Push(std::move(step));
    done.Swap(*this);
    m_history.CountNewestAgain();
}

void CSprDoc::createOrThrow(CDib& image, int width, int height) const {
    if (!image.Create(width, height, m_palEntries.data()))
        throw std::bad_alloc();
}

void CSprDoc::changed(const SetChange& change) {
    const ExitRow& row = EXIT_ROWS[std::size_t(change.kind)];
    selectSprite(m_nCurSprite); // the size copies follow whatever the change did
    if (row.colours && coloursShownDiffer())
        applyPaletteColors(m_palEntries.data());
    const SprRecord& changedRecord = m_store.records[std::size_t(change.sprite)];
    switch (row.canvases) {
    case CanvasWork::None:
        break;
    case CanvasWork::Area:
        refreshCanvases(change.sprite, change.area);
        break;
    case CanvasWork::Sprite:
        refreshCanvases(change.sprite, CRect(0, 0, changedRecord.width, changedRecord.height));
        break;
    case CanvasWork::Zoom:
        clearZoomCanvas();
        break;
    case CanvasWork::Sheet:
        rebuildSheetCanvas(change.firstMoved);
        break;
    }
    if (row.redraw != KEEP_REDRAW)
        m_nRedraw = row.redraw == REDRAW_REBUILD && m_bHasSprites == 0 ? REDRAW_EMPTY : row.redraw;
    if (row.counts)
        ++m_nChangeCount;
    SpriteArea where(change.sprite, change.area);
    if (row.hint != NOT_SHOWN)
        UpdateAllViews(nullptr, row.hint, &where);
    for (SprDocListener* listener : m_listeners)
        listener->OnSetChanged(change);
}

SetChange CSprDoc::layoutFrom(int first) const {
    SetChange change(ChangeKind::Layout, m_nCurSprite);
    change.firstMoved = first;
    return change;
}

void CSprDoc::addListener(SprDocListener* listener) {
    m_listeners.push_back(listener);
}

void CSprDoc::removeListener(SprDocListener* listener) {
    std::erase(m_listeners, listener);
}

void CSprDoc::selectSprite(int index) {
    m_nCurSprite = index;
    m_nCurWidth = currentRecord().width;
    m_nCurHeight = currentRecord().height;
}

bool CSprDoc::commitArea(int index, const CRect& area, std::unique_ptr<BYTE[]> pixels) {
    const CDib& image = m_dibSprite[std::size_t(index)];
    if (area.IsRectEmpty() || !fitsInside(image, area) || areaHolds(image, area, pixels.get()))
        return false;
    endStroke();
    commit(std::make_unique<AreaStep>(index, area, std::move(pixels)));
    return true;
}

void CSprDoc::refreshCanvases(int index, const CRect& area) {
    CRect& sheet = m_sheetNoted[std::size_t(index)];
    sheet.UnionRect(sheet, area);
    if (index != m_nCurSprite || m_bZoomCanvasDeferred)
        return;
    if (m_nZoomNotedSprite != index)
        m_zoomNoted = CRect(); // noted while another sprite was current
    m_zoomNoted.UnionRect(m_zoomNoted, area);
    m_nZoomNotedSprite = index;
}

// The zoom canvas

// What was noted for the zoom canvas is magnified with the rest when the canvas is rebuilt.
void CSprDoc::clearZoomCanvas() {
    m_zoomNoted = CRect();
    clearZoomOutside(CRect());
}

void CSprDoc::clearZoomOutside(const CRect& kept) {
    const CRect& d = m_rcZoomDrawn;
    fillArea(m_dibZoom, CRect(std::max(d.left, kept.right), d.top, d.right, d.bottom), 0);
    fillArea(m_dibZoom,
             CRect(d.left, std::max(d.top, kept.bottom), std::min(d.right, kept.right), d.bottom),
             0);
    m_rcZoomDrawn = kept;
}

// The magnified sprite covers its part of the canvas, so only what lay beyond it is cleared.
void CSprDoc::rebuildZoomCanvas() {
    growZoomCanvas();
    m_bZoomCanvasDeferred = false;
    m_zoomNoted = CRect();
    const SprRecord& rec = currentRecord();
    const int z = zoom();
    const CRect scaled(0, 0, rec.width * z, rec.height * z);
    const bool fits = fitsInside(m_dibZoom, scaled);
    clearZoomOutside(fits ? scaled : CRect());
    if (fits)
        currentImage().ScaleTo(m_dibZoom, 0, 0, scaled.Width(), scaled.Height(), 0, 0, rec.width,
                               rec.height, BLIT_OPAQUE);
}

void CSprDoc::deferZoomCanvas() {
    growZoomCanvas();
    m_bZoomCanvasDeferred = true;
}

void CSprDoc::growZoomCanvas() {
    const SprRecord& rec = currentRecord();
    if (growCanvas(m_dibZoom, CSize(rec.width, rec.height)))
        m_rcZoomDrawn = CRect(); // a grown canvas is clear
}

const CDib& CSprDoc::zoomCanvas() {
    if (m_bZoomCanvasDeferred)
        rebuildZoomCanvas();
    else if (!m_zoomNoted.IsRectEmpty())
        magnifyNoted();
    return m_dibZoom;
}

void CSprDoc::magnifyNoted() {
    const CRect area = std::exchange(m_zoomNoted, CRect());
    const int z = zoom();
    const CRect zoomed(area.left * z, area.top * z, area.right * z, area.bottom * z);
    if (m_nZoomNotedSprite != m_nCurSprite || !fitsInside(currentImage(), area) ||
        !fitsInside(m_dibZoom, zoomed))
        return;
    currentImage().ScaleTo(m_dibZoom, zoomed.left, zoomed.top, zoomed.Width(), zoomed.Height(),
                           area.left, area.top, area.Width(), area.Height(), BLIT_OPAQUE);
    m_rcZoomDrawn.UnionRect(m_rcZoomDrawn, zoomed);
}

// Strokes

void CSprDoc::beginStroke(std::optional<CPoint> at) {
    endStroke();
    m_stroke = Stroke{m_nCurSprite, CRect(), {}, at, {}};
}

void CSprDoc::paintSquare(CPoint cell, int size, int color) {
    if (!m_stroke || m_stroke->sprite != m_nCurSprite)
        beginStroke();
    const SprRecord& rec = currentRecord();
    paintMirrored(brushSquare(cell, size, CSize(rec.width, rec.height)), BYTE(color));
    m_stroke->last = cell;
    m_stroke->way.assign(size == 1 ? 1 : 0, {cell, true});
}

void CSprDoc::paintLineTo(CPoint cell, int color) {
    if (!m_stroke || m_stroke->sprite != m_nCurSprite)
        beginStroke();
    forEachCellOnLine(m_stroke->last.value_or(cell), cell,
                      [&](CPoint on) { paintWayCell(on, BYTE(color)); });
    m_stroke->last = cell;
}

void CSprDoc::paintMirrored(const CRect& area, BYTE color) {
    const CRect sprite(0, 0, currentRecord().width, currentRecord().height);
    for (const CRect& mirrored : symmetry().areas(area)) {
        CRect onSprite;
        if (onSprite.IntersectRect(mirrored, sprite))
            paintArea(onSprite, color);
    }
}

// The line of each move starts at the cell the last one ended at, which is on the way already.
void CSprDoc::paintWayCell(CPoint cell, BYTE color) {
    const std::size_t offset = std::size_t(cell.y) * currentRecord().width + cell.x;
    const bool first = !m_stroke->before.contains(offset);
    paintMirrored(CRect(cell, CSize(1, 1)), color);
    std::vector<WayCell>& way = m_stroke->way;
    if (!way.empty() && way.back().cell == cell)
        return;
    if (m_bPixelPerfect == 1 && way.size() == 2 && way[1].first &&
        makesL(way[0].cell, way[1].cell, cell)) {
        putBackStrokeCell(way[1].cell);
        way.back() = {cell, first};
        return;
    }
    if (way.size() == 2)
        way.erase(way.begin());
    way.push_back({cell, first});
}

void CSprDoc::putBackStrokeCell(CPoint cell) {
    const int w = currentRecord().width;
    const CRect sprite(0, 0, w, currentRecord().height);
    for (const CRect& mirrored : symmetry().areas(CRect(cell, CSize(1, 1)))) {
        CRect onSprite;
        if (!onSprite.IntersectRect(mirrored, sprite))
            continue;
        const auto before = m_stroke->before.find(std::size_t(onSprite.top) * w + onSprite.left);
        if (before == m_stroke->before.end())
            continue;
        *currentImage().GetPixelAddress(onSprite.left, onSprite.top) = before->second;
        changed({ChangeKind::Cells, m_nCurSprite, onSprite});
    }
}

void CSprDoc::paintArea(const CRect& area, BYTE color) {
    const SprRecord& rec = currentRecord();
    CDib& sprite = currentImage();
    if (area.IsRectEmpty() || !fitsInside(sprite, area))
        return;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            BYTE* pixel = sprite.GetPixelAddress(x, y);
            m_stroke->before.try_emplace(std::size_t(y) * rec.width + std::size_t(x), *pixel);
            *pixel = color;
        }
    m_stroke->area.UnionRect(m_stroke->area, area);
    changed({ChangeKind::Cells, m_nCurSprite, area});
}

// The stroke's step holds the pixels of the rectangle it painted as they were before it. When
// memory cannot hold the step, the stroke stays open and the next operation tries again.
void CSprDoc::endStroke() {
    if (!m_stroke)
        return;
    const Stroke& stroke = *m_stroke;
    const CRect& area = stroke.area;
    if (!area.IsRectEmpty()) {
        const CDib& sprite = m_dibSprite[std::size_t(stroke.sprite)];
        std::unique_ptr<BYTE[]> before = copyArea(sprite, area);
        bool changed = false;
        const std::size_t width = std::size_t(sprite.GetWidth());
        for (const auto& [offset, value] : stroke.before) {
            const std::size_t x = offset % width;
            const std::size_t y = offset / width;
            BYTE& old = before[(y - std::size_t(area.top)) * std::size_t(area.Width()) +
                               (x - std::size_t(area.left))];
            changed = changed || old != value;
            old = value;
        }
        if (changed)
            m_history.Push(std::make_unique<AreaStep>(stroke.sprite, area, std::move(before)));
    }
    m_stroke.reset();
}

// Block and whole-sprite operations

// In symmetry each pixel of the block is stamped at its mirror images too.
void CSprDoc::stampBlock(CPoint cell) {
    const SprRecord& rec = currentRecord();
    const CSize size(rec.width, rec.height);
    const CSize block(m_dibBlock.GetWidth(), m_dibBlock.GetHeight());
    const BlockPlacement p = placeBlock(block, cell, size);
    const CRect area(p.at, p.cells);
    if (!fitsInside(m_dibBlock, CRect(CPoint(0, 0), p.cells)))
        return;
    const Symmetry mirror = symmetry();
    if (mirror.leftRight || mirror.topBottom) {
        std::vector<CPoint> cells;
        std::vector<BYTE> indices;
        for (int y = 0; y < p.cells.cy; ++y)
            for (int x = 0; x < p.cells.cx; ++x) {
                const CPoint at = p.at + CPoint(x, y);
                const std::vector<CPoint> mirrored = mirror.cells({&at, 1});
                cells.insert(cells.end(), mirrored.begin(), mirrored.end());
                indices.insert(indices.end(), mirrored.size(), *m_dibBlock.GetPixelAddress(x, y));
            }
        return drawPixels(cells, indices);
    }
    if (commitArea(m_nCurSprite, area, copyArea(m_dibBlock, CRect(CPoint(0, 0), p.cells))))
        changed({ChangeKind::Area, m_nCurSprite, area});
}

void CSprDoc::drawCells(std::span<const CPoint> drawn, int color) {
    const std::vector<CPoint> cells = symmetry().cells(drawn);
    drawPixels(cells, std::vector<BYTE>(cells.size(), BYTE(color)));
}

void CSprDoc::drawPixels(std::span<const CPoint> cells, std::span<const BYTE> indices) {
    const SprRecord& rec = currentRecord();
    const auto onSprite = [&](CPoint c) {
        return c.x >= 0 && c.x < rec.width && c.y >= 0 && c.y < rec.height;
    };
    CRect area;
    for (const CPoint c : cells)
        if (onSprite(c))
            area.UnionRect(area, CRect(c, CSize(1, 1)));
    if (area.IsRectEmpty() || !fitsInside(currentImage(), area))
        return;
    std::unique_ptr<BYTE[]> pixels = copyArea(currentImage(), area);
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (const CPoint c = cells[i]; onSprite(c))
            pixels[std::size_t(c.y - area.top) * area.Width() + std::size_t(c.x - area.left)] =
                indices[i];
    if (commitArea(m_nCurSprite, area, std::move(pixels)))
        changed({ChangeKind::Area, m_nCurSprite, area});
}

// Fills row by row in the sprite itself: each run of the region's index is filled whole as soon
// as it is found, then each run of it on the rows above and below that touches the filled run is
// found and filled in turn; the run it was found from is filled and need not be looked at again.
// In symmetry the fill starts from the mirror images of cell too, where they hold the region's
// index. The step is in the history before the first pixel changes, as every step is, and
// learns the runs as they are filled.
void CSprDoc::floodFill(CPoint cell, int color, bool eightConnected) {
    const int w = currentRecord().width;
    const int h = currentRecord().height;
    CDib& image = currentImage();
    const auto onSprite = [&](CPoint c) { return c.x >= 0 && c.x < w && c.y >= 0 && c.y < h; };
    if (!onSprite(cell) || !fitsInside(image, CRect(0, 0, w, h)))
        return;
    // The rows are stored bottom-up, exactly w bytes apart.
    BYTE* const top = image.GetPixelAddress(0, 0);
    const auto row = [&](int y) { return top - std::ptrdiff_t(y) * w; };
    const BYTE region = row(cell.y)[cell.x];
    if (region == BYTE(color))
        return;
    endStroke();
    auto step = std::make_unique<FillStep>(m_nCurSprite, region, BYTE(color));
    FillStep& fill = *step;
    m_history.Push(std::move(step));

    struct Run {
        int y, left, right;             // cells left to right - 1 of row y, filled
        int fromY, fromLeft, fromRight; // the run it was found from
    };
    std::vector<Run> toLookAround;
    // Fills the run that holds cell (x, y) of the region's index, found from run `from`, and
    // returns the cell after it.
    const auto fillRunAt = [&](int y, int x, const Run& from) {
        BYTE* line = row(y);
        const int left = int(runStartBack(line, line + x, region) - line);
        const int right = int(runEnd(line + x, line + w, region) - line);
        std::memset(line + left, color, std::size_t(right - left));
        fill.Add(y, left, right);
        toLookAround.push_back({y, left, right, from.y, from.left, from.right});
        return right;
    };
    // Fills every run of the region's index with a cell in [from, to) of row y. A region goes
    // on into the next row at the first cell more often than not, which needs no search.
    const auto fillRunsIn = [&](int y, int from, int to, const Run& run) {
        const BYTE* line = row(y);
        for (int x = from; x < to;) {
            const void* at =
                line[x] == region ? line + x : std::memchr(line + x, region, std::size_t(to - x));
            if (!at)
                return;
            x = fillRunAt(y, int(static_cast<const BYTE*>(at) - line), run);
        }
    };
    for (const CPoint seed : symmetry().cells({&cell, 1}))
        if (onSprite(seed) && row(seed.y)[seed.x] == region)
            fillRunAt(seed.y, seed.x, Run{-1, 0, 0, -1, 0, 0});
    const int reach = eightConnected ? 1 : 0;
    while (!toLookAround.empty()) {
        const Run run = toLookAround.back();
        toLookAround.pop_back();
        const int from = std::max(run.left - reach, 0);
        const int to = std::min(run.right + reach, w);
        for (const int y : {run.y - 1, run.y + 1}) {
            if (y < 0 || y >= h)
                continue;
            if (y != run.fromY) {
                fillRunsIn(y, from, to, run);
            } else {
                fillRunsIn(y, from, std::min(run.fromLeft, to), run);
                fillRunsIn(y, std::max(run.fromRight, from), to, run);
            }
        }
    }
    m_history.CountNewestAgain();
    changed({ChangeKind::Area, m_nCurSprite, fill.PixelArea()});
}

// One step over the rectangle that holds both the area and the part of the sprite it lands on.
void CSprDoc::moveArea(const CRect& area, CPoint to, int holeColor, bool keepZeroTransparent) {
    const CRect whole(0, 0, currentRecord().width, currentRecord().height);
    CRect source;
    if (to == area.TopLeft() || !source.IntersectRect(area, whole) ||
        !fitsInside(currentImage(), whole))
        return;
    const CPoint by = to - area.TopLeft();
    CRect landed;
    landed.IntersectRect(CRect(source.TopLeft() + by, source.Size()), whole);
    CRect touched;
    touched.UnionRect(source, landed);
    std::unique_ptr<BYTE[]> pixels = copyArea(currentImage(), touched);
    const auto at = [&](int x, int y) -> BYTE& {
        return pixels[std::size_t(y - touched.top) * touched.Width() +
                      std::size_t(x - touched.left)];
    };
    for (int y = source.top; y < source.bottom; ++y)
        for (int x = source.left; x < source.right; ++x)
            at(x, y) = BYTE(holeColor);
    for (int y = landed.top; y < landed.bottom; ++y)
        for (int x = landed.left; x < landed.right; ++x) {
            const BYTE value = *currentImage().GetPixelAddress(x - by.x, y - by.y);
            if (value != 0 || !keepZeroTransparent)
                at(x, y) = value;
        }
    if (commitArea(m_nCurSprite, touched, std::move(pixels)))
        changed({ChangeKind::Area, m_nCurSprite, touched});
}

// The step of one sprite's pixels as transform leaves them, or none when it leaves them as
// they are.
std::unique_ptr<EditStep> CSprDoc::transformed(int sprite, SpriteTransform transform) const {
    const CDib& image = m_dibSprite[std::size_t(sprite)];
    const SprRecord& record = m_store.records[std::size_t(sprite)];
    const int w = record.width;
    const int h = record.height;
    const CRect whole(0, 0, w, h);
    if (w == 0 || h == 0 || !fitsInside(image, whole))
        return nullptr;
    auto after = std::make_unique<BYTE[]>(areaBytes(whole));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const CPoint from = transformSource(transform, x, y, w, h);
            after[std::size_t(y) * w + x] = *image.GetPixelAddress(from.x, from.y);
        }
    if (areaHolds(image, whole, after.get()))
        return nullptr;
    return std::make_unique<AreaStep>(sprite, whole, std::move(after));
}

void CSprDoc::transformSprite(SpriteTransform transform) {
    std::vector<std::unique_ptr<EditStep>> steps;
    for (int sprite : chosenSprites())
        if (std::unique_ptr<EditStep> step = transformed(sprite, transform))
            steps.push_back(std::move(step));
    commitSprites(std::move(steps));
}

// Several sprites changed show on a sheet laid out again.
void CSprDoc::commitSprites(std::vector<std::unique_ptr<EditStep>> steps) {
    if (steps.empty())
        return;
    endStroke();
    if (steps.size() == 1) {
        const int sprite = steps[0]->Sprite();
        commit(std::move(steps[0]));
        return changed({ChangeKind::Sprite, sprite});
    }
    commit(std::make_unique<StepGroup>(m_nCurSprite, std::move(steps)));
    changed({ChangeKind::Layout, m_nCurSprite});
}

void CSprDoc::resizeSprite(int width, int height) {
    if (width == currentRecord().width && height == currentRecord().height)
        return;
    endStroke();
    const int index = m_nCurSprite;
    const CDib& image = m_dibSprite[std::size_t(index)];
    auto step = std::make_unique<SpriteStep>(*this, index, true);
    step->Record().width = std::uint16_t(width);
    step->Record().height = std::uint16_t(height);
    CDib& resized = step->Image();
    createOrThrow(resized, width, height);
    // The picture stays anchored at its top-left corner.
    const CRect kept(0, 0, std::min(image.GetWidth(), width), std::min(image.GetHeight(), height));
    if (fitsInside(image, kept) && fitsInside(resized, kept))
        image.CopyTo(resized, 0, 0, kept.Width(), kept.Height(), 0, 0, BLIT_OPAQUE);
    commit(std::move(step));
    changed(layoutFrom(index));
}

// The current sprite's size, and with it the places of the sprites after it, may change.
void CSprDoc::copySpriteOnto(int source) {
    const int c = m_nCurSprite;
    const SprRecord& from = m_store.records[std::size_t(source)];
    const SprRecord& current = currentRecord();
    if (source == c && from.width == current.width && from.height == current.height)
        return;
    endStroke();
    auto step = std::make_unique<SpriteStep>(*this, c, source != c);
    step->Record().width = from.width;
    step->Record().height = from.height;
    if (source != c) {
        const CDib& image = m_dibSprite[std::size_t(source)];
        createOrThrow(step->Image(), from.width, from.height);
        if (fitsInside(image, CRect(0, 0, from.width, from.height)))
            image.CopyTo(step->Image(), 0, 0, from.width, from.height, 0, 0, BLIT_OPAQUE);
    }
    commit(std::move(step));
    changed(layoutFrom(c));
}

// The sheet pane takes its drag image off the screen itself, whether the drop changed anything
// or not.
void CSprDoc::dropSprite(int target, CPoint offset, CSize size) {
    const CRect area(offset, size);
    if (fitsInside(m_dibDrag, CRect(CPoint(0, 0), size)) &&
        commitArea(target, area, copyArea(m_dibDrag, CRect(CPoint(0, 0), size))))
        changed({ChangeKind::Sprite, target});
}

void CSprDoc::addSprite(int width, int height) {
    endStroke();
    const SprRecord& first = m_store.records[0];
    const bool hasSprites = first.width != 0 && first.height != 0;
    const int index = hasSprites ? m_nLastSprite + 1 : m_nLastSprite;
    if (index >= SPR_MAX_SPRITES)
        return;
    auto step = std::make_unique<SpriteStep>(*this, index, true);
    step->Record() = SprRecord{1, std::uint16_t(width), std::uint16_t(height), 0, 0, {}};
    createOrThrow(step->Image(), width, height);
    step->LastSprite() = index;
    step->HasSprites() = 1;
    step->CurSprite() = index;
    commit(std::move(step));
    m_selection.reset(); // the selection was of the sprites before the new one
    changed(layoutFrom(index));
}

// A selection that goes takes its marks off the whole sheet.
void CSprDoc::chooseSprite(int index, bool keepSelection) {
    const int previous = m_nCurSprite;
    const bool deselects = !keepSelection && m_selection.any();
    if (!keepSelection)
        m_selection.reset();
    m_nCurSprite = index;
    changed(deselects ? SetChange(ChangeKind::Shown, index)
                      : SetChange(ChangeKind::Current, previous));
}

void CSprDoc::toggleSelected(int index) {
    if (m_selection.none())
        m_selection.set(std::size_t(m_nCurSprite));
    m_selection.flip(std::size_t(index));
    changed({ChangeKind::Current, index});
}

void CSprDoc::selectRun(int index) {
    m_selection.reset();
    for (int i = std::min(index, m_nCurSprite); i <= std::max(index, m_nCurSprite); ++i)
        m_selection.set(std::size_t(i));
    changed({ChangeKind::Shown, m_nCurSprite});
}

std::vector<int> CSprDoc::chosenSprites() const {
    std::vector<int> chosen;
    const int count = spriteCount();
    for (int sprite = 0; sprite < count; ++sprite)
        if (m_selection.test(std::size_t(sprite)))
            chosen.push_back(sprite);
    if (chosen.empty() && count > 0)
        chosen.push_back(m_nCurSprite);
    return chosen;
}

// The panes show the centres (and align the onion skin on them).
void CSprDoc::setCenter(int x, int y) {
    setCenters({m_nCurSprite}, [x, y](const SprRecord&) { return CPoint(x, y); });
}

// A sprite that has its centre already is left out of the step; the step is none when every
// one has.
void CSprDoc::setCenters(const std::vector<int>& sprites,
                         const std::function<CPoint(const SprRecord&)>& centreOf) {
    CentersStep::Centers centers;
    for (int sprite : sprites) {
        const SprRecord& record = m_store.records[std::size_t(sprite)];
        const CPoint center = centreOf(record);
        if (center != CPoint(record.centerX, record.centerY))
            centers.emplace_back(sprite, center);
    }
    if (centers.empty())
        return;
    endStroke();
    commit(std::make_unique<CentersStep>(m_nCurSprite, std::move(centers)));
    changed({ChangeKind::Sprite, m_nCurSprite});
}

void CSprDoc::copyCenterToAll() {
    const CPoint center(currentRecord().centerX, currentRecord().centerY);
    std::vector<int> every(std::size_t(m_nLastSprite) + 1);
    std::iota(every.begin(), every.end(), 0);
    setCenters(every, [center](const SprRecord&) { return center; });
}

// A joined change is applied without a step of its own: the newest step keeps the palette from
// before the first of the changes it joins, so one undo takes them all back.
bool CSprDoc::setPalette(const std::array<PALETTEENTRY, PALETTE_SIZE>& entries,
                         bool joinLastStep) {
    if (entries == m_palEntries)
        return false;
    endStroke();
    auto step = std::make_unique<PaletteStep>(m_nCurSprite, entries);
    const bool joined = joinLastStep && m_history.CanUndo() && !m_history.CanRedo();
    if (joined)
        step->Swap(*this);
    else
        commit(std::move(step));
    changed({ChangeKind::Palette, m_nCurSprite});
    return !joined;
}

// Undo and redo

void CSprDoc::undo() {
    endStroke();
    if (EditStep* step = m_history.Undo()) {
        step->Swap(*this);
        showStep(*step);
    }
}

void CSprDoc::redo() {
    endStroke();
    if (EditStep* step = m_history.Redo()) {
        step->Swap(*this);
        showStep(*step);
    }
}

// A change of the current sprite's pixels alone is an area, one of the sequences alone shows
// nothing on the panes; anything else shows the step's sprite from scratch, as selecting it
// does, on a sheet laid out again.
void CSprDoc::showStep(const EditStep& step) {
    if (step.ChangesSequencesOnly())
        return changed({ChangeKind::Sequences, m_nCurSprite});
    const CRect area = step.PixelArea();
    if (!area.IsRectEmpty() && step.Sprite() == m_nCurSprite && m_nRedraw != REDRAW_EMPTY)
        return changed({ChangeKind::Area, m_nCurSprite, area});
    // An undone Add has put back the sprite that was current before it, a step that renumbers
    // the one of its other side.
    if (!step.Renumbers() && step.Sprite() <= m_nLastSprite)
        m_nCurSprite = step.Sprite();
    SetChange change(ChangeKind::Layout, m_nCurSprite);
    change.renumbered = step.Renumbers();
    change.firstMoved = step.FirstMoved();
    changed(change);
}

void CSprDoc::OnEditUndo() { undo(); }

void CSprDoc::OnEditRedo() { redo(); }

void CSprDoc::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_history.CanUndo()); }

void CSprDoc::OnUpdateEditRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_history.CanRedo()); }

bool CSprDoc::IsModified() const { return m_stroke.has_value() || !m_history.IsAtSaved(); }

void CSprDoc::markSaved() {
    endStroke();
    m_history.MarkSaved();
    for (SprDocListener* listener : m_listeners)
        listener->OnSetSaved();
}
