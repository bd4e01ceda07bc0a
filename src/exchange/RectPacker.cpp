#include "exchange/RectPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <numeric>
#include <span>
#include <thread>

namespace {

// How many sheet widths are tried between the narrowest that holds the widest rectangle and
// twice the side of the square of the rectangles' area.
constexpr int WIDTHS_TRIED = 24;

int powerOfTwoAtLeast(int value) {
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

bool contains(const CRect& outer, const CRect& inner) {
    // Without branches: the free space's hottest loop runs this over every free rectangle.
    return (inner.left >= outer.left) & (inner.top >= outer.top) & (inner.right <= outer.right) &
           (inner.bottom <= outer.bottom);
}

bool overlaps(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The free space of a strip of one width and unbounded height, as its maximal empty rectangles.
class FreeSpace {
public:
    explicit FreeSpace(int width) : m_free{CRect(0, 0, width, INT32_MAX / 2)} {}

    // The lowest, then leftmost, place for a rectangle of size; every strip holds one that is
    // no wider than the strip.
    CPoint place(CSize size) const {
        CPoint best;
        std::int64_t bestBottom = INT64_MAX;
        for (const CRect& free : m_free) {
            if (free.Width() < size.cx || free.Height() < size.cy)
                continue;
            const std::int64_t bottom = std::int64_t(free.top) + size.cy;
            if (bottom < bestBottom || (bottom == bestBottom && free.left < best.x)) {
                bestBottom = bottom;
                best = free.TopLeft();
            }
        }
        return best;
    }

    // Takes used out of the free space: every free rectangle it overlaps is split into the
    // parts around it, and a part that lies inside another free rectangle is dropped. A free
    // rectangle it misses cannot lie inside a part, which lies inside a free rectangle already.
    void take(const CRect& used) {
        m_parts.clear();
        std::size_t kept = 0;
        for (const CRect& free : m_free) {
            if (!overlaps(free, used)) {
                m_free[kept++] = free;
                continue;
            }
            if (used.left > free.left)
                m_parts.emplace_back(free.left, free.top, used.left, free.bottom);
            if (used.right < free.right)
                m_parts.emplace_back(used.right, free.top, free.right, free.bottom);
            if (used.top > free.top)
                m_parts.emplace_back(free.left, free.top, free.right, used.top);
            if (used.bottom < free.bottom)
                m_parts.emplace_back(free.left, used.bottom, free.right, free.bottom);
        }
        m_free.resize(kept);
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            if (!coveredByAnotherPart(i) && !insideAny(std::span(m_free).first(kept), m_parts[i]))
                m_free.push_back(m_parts[i]);
    }

private:
    // Whether another part holds part i; of equal parts, the first is kept.
    bool coveredByAnotherPart(std::size_t i) const {
        for (std::size_t j = 0; j < m_parts.size(); ++j)
            if (j != i && contains(m_parts[j], m_parts[i]) && (j < i || m_parts[j] != m_parts[i]))
                return true;
        return false;
    }

    // Every rectangle is tested, without an early end, so that the loop runs on vectors.
    static bool insideAny(std::span<const CRect> rects, const CRect& inner) {
        int holding = 0;
        for (const CRect& rect : rects)
            holding += contains(rect, inner);
        return holding != 0;
    }

    std::vector<CRect> m_free;
    std::vector<CRect> m_parts; // of the free rectangles that the last rectangle taken split
};

// The rectangles, each grown by padding to its right and below, packed into a strip of width
// (which takes the padding of the rightmost ones too); the sheet's size leaves out the padding
// past the last column and row.
RectPacking packIntoWidth(std::span<const CSize> sizes, std::span<const std::size_t> order,
                          int width, int padding) {
    RectPacking packing{CSize(1, 1), std::vector<CPoint>(sizes.size())};
    FreeSpace space(width + padding);
    for (std::size_t i : order) {
        const CSize grown(sizes[i].cx + padding, sizes[i].cy + padding);
        const CPoint corner = space.place(grown);
        space.take(CRect(corner, grown));
        packing.places[i] = corner;
        packing.sheet.cx = std::max(packing.sheet.cx, corner.x + sizes[i].cx);
        packing.sheet.cy = std::max(packing.sheet.cy, corner.y + sizes[i].cy);
    }
    return packing;
}

std::vector<int> widthsToTry(std::span<const CSize> sizes, std::span<const std::size_t> order,
                             int padding, bool powerOfTwo) {
    int widest = 1;
    std::int64_t area = 0;
    for (std::size_t i : order) {
        widest = std::max(widest, sizes[i].cx);
        area += std::int64_t(sizes[i].cx + padding) * (sizes[i].cy + padding);
    }
    const int square = int(std::ceil(std::sqrt(double(area))));
    const int widestTried = std::max(widest, 2 * square);
    std::vector<int> widths;
    if (powerOfTwo) {
        for (int width = powerOfTwoAtLeast(widest); width <= powerOfTwoAtLeast(widestTried);
             width *= 2)
            widths.push_back(width);
        return widths;
    }
    const int narrowest = std::max(widest, square / 2);
    for (int step = 0; step <= WIDTHS_TRIED; ++step)
        widths.push_back(narrowest +
                         int(std::int64_t(widestTried - narrowest) * step / WIDTHS_TRIED));
    return widths;
}

// Threads for the widths: one for each core up to four, past which starting them costs more
// than they save, and none besides the caller's for so few rectangles that all the widths take
// less time than starting a thread.
std::size_t workerCount(std::size_t rectangles, std::size_t widths) {
    constexpr std::size_t RECTANGLES_FOR_THREADS = 32;
    constexpr unsigned MAX_WORKERS = 4;
    if (rectangles < RECTANGLES_FOR_THREADS)
        return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min<std::size_t>(std::min(cores, MAX_WORKERS), widths);
}

std::int64_t areaOf(CSize size) {
    return std::int64_t(size.cx) * size.cy;
}

} // namespace

RectPacking packRectangles(std::span<const CSize> sizes, int padding, bool powerOfTwo) {
    // The tallest first, then the widest: the lowest-bottom rule then fills rows evenly.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].cx > 0 && sizes[i].cy > 0)
            order.push_back(i);
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
        return std::pair(sizes[a].cy, sizes[a].cx) > std::pair(sizes[b].cy, sizes[b].cx);
    });
    const std::vector<int> widths = widthsToTry(sizes, order, padding, powerOfTwo);
    std::vector<RectPacking> packings(widths.size());
    const auto packEvery = [&](std::size_t first, std::size_t step) {
        for (std::size_t k = first; k < widths.size(); k += step)
            packings[k] = packIntoWidth(sizes, order, widths[k], padding);
    };
    // The widths are shared among threads (each taking every workers-th, the calling thread one
    // share, a share with no thread to be had when it is waited for), and the best is taken in
    // the order of the widths, so that the result does not depend on the threads.
    const std::size_t workers = workerCount(order.size(), widths.size());
    std::vector<std::future<void>> shares;
    for (std::size_t first = 1; first < workers; ++first)
        shares.push_back(
            std::async(std::launch::async | std::launch::deferred, packEvery, first, workers));
    packEvery(0, workers);
    for (std::future<void>& share : shares)
        share.get();
    RectPacking best{CSize(1, 1), std::vector<CPoint>(sizes.size())};
    std::int64_t bestArea = INT64_MAX;
    for (RectPacking& packing : packings) {
        if (powerOfTwo)
            packing.sheet = {powerOfTwoAtLeast(packing.sheet.cx),
                             powerOfTwoAtLeast(packing.sheet.cy)};
        if (areaOf(packing.sheet) < bestArea) {
            bestArea = areaOf(packing.sheet);
            best = std::move(packing);
        }
    }
    return best;
}
