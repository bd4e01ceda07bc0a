// The pixel transfer routines of CDib: rectangle copy, nearest-neighbour rescale and its x2
// path. They move raw indices and never allocate; the callers keep both rectangles inside
// their bitmaps.

#include "core/Dib.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The byte of pixel (x, y), which the caller keeps inside the bitmap.
const BYTE* pixelAt(const CDib& dib, int x, int y) {
    std::size_t storedRow = std::size_t(dib.GetHeight() - 1 - y);
    return dib.GetBits() + storedRow * std::size_t(dib.GetWidth()) + std::size_t(x);
}

BYTE* pixelAt(CDib& dib, int x, int y) {
    return const_cast<BYTE*>(pixelAt(std::as_const(dib), x, y));
}

// floor(k * numerator / denominator) for k = 0, 1, 2, ..., kept as a running quotient and
// remainder so that no step multiplies or divides.
class FloorRatio {
public:
    FloorRatio(int numerator, int denominator)
        : m_step(numerator / denominator), m_stepRemainder(numerator % denominator),
          m_denominator(denominator) {}

    // ceil(k * numerator / denominator)
    int ceiling() const { return m_quotient + (m_remainder != 0); }
    void advance() {
        m_quotient += m_step;
        m_remainder += m_stepRemainder;
        if (m_remainder >= m_denominator) {
            m_remainder -= m_denominator;
            ++m_quotient;
        }
    }

private:
    int m_step;
    int m_stepRemainder;
    int m_denominator;
    int m_quotient = 0;
    int m_remainder = 0;
};

// A key pixel's destination is written back unchanged rather than skipped, so that the loop
// compiles to vector selects.
void copyKeyedRow(BYTE* dst, const BYTE* src, int width, BYTE key) {
    for (int i = 0; i < width; ++i)
        dst[i] = src[i] == key ? dst[i] : src[i];
}

// Destination pixel i takes source pixel floor(i * srcWidth / dstWidth). Walked source pixel by
// source pixel: pixel q fills the run of destination pixels from ceil(q * dstWidth / srcWidth)
// up to ceil((q + 1) * dstWidth / srcWidth), exactly the i whose floor is q, so each pixel of
// the row is written once and each source pixel is tested against the key once.
template <bool Keyed>
void scaleRow(BYTE* dst, int dstWidth, const BYTE* src, int srcWidth, BYTE key) {
    FloorRatio runStart(dstWidth, srcWidth);
    int begin = 0;
    for (int q = 0; q < srcWidth; ++q) {
        runStart.advance();
        int end = runStart.ceiling();
        if (!Keyed || src[q] != key)
            std::fill(dst + begin, dst + end, src[q]);
        begin = end;
    }
}

// Each source pixel fills two neighbouring destination pixels; under a key pixel they are
// written back unchanged, as in copyKeyedRow.
template <bool Keyed> void doubleRow(BYTE* dst, const BYTE* src, int srcWidth, BYTE key) {
    for (int i = 0; i < srcWidth; ++i, dst += 2) {
        BYTE value = src[i];
        bool showsThrough = Keyed && value == key;
        dst[0] = showsThrough ? dst[0] : value;
        dst[1] = showsThrough ? dst[1] : value;
    }
}

// An opaque row magnified by a whole number z: each source pixel becomes z bytes, written with
// 8-byte stores. A store that reaches past its pixel's run is overwritten by the next run; the
// runs near the row's end, whose stores would pass it, are filled exactly. Z is known at compile
// time for the zooms the editor uses, so that the stores of a run unroll.
template <int Z> void magnifyRow(BYTE* dst, const BYTE* src, int srcWidth, int z) {
    const std::size_t run = Z > 0 ? std::size_t(Z) : std::size_t(z);
    const std::size_t reach = (run + 7) / 8 * 8;
    const std::size_t end = std::size_t(srcWidth) * run;
    std::size_t at = 0;
    int q = 0;
    for (; q < srcWidth && at + reach <= end; ++q, at += run) {
        const std::uint64_t word = 0x0101010101010101ULL * src[q];
        for (std::size_t k = 0; k < run; k += 8)
            std::memcpy(dst + at + k, &word, 8);
    }
    for (; q < srcWidth; ++q, at += run)
        std::memset(dst + at, src[q], run);
}

// At zoom 1 the row is copied as it is.
void magnifyRow(BYTE* dst, const BYTE* src, int srcWidth, int z) {
    if (z == 1)
        return (void)std::memcpy(dst, src, std::size_t(srcWidth));
    using Magnify = void (*)(BYTE*, const BYTE*, int, int);
    static constexpr Magnify byZoom[] = {magnifyRow<0>, magnifyRow<1>, magnifyRow<2>, magnifyRow<3>,
                                         magnifyRow<4>, magnifyRow<5>, magnifyRow<6>, magnifyRow<7>,
                                         magnifyRow<8>, magnifyRow<9>, magnifyRow<10>};
    byZoom[z < int(std::size(byZoom)) ? z : 0](dst, src, srcWidth, z);
}

void scaleRow(BYTE* dst, int dstWidth, const BYTE* src, int srcWidth, int key) {
    if (key == BLIT_OPAQUE && dstWidth % srcWidth == 0)
        magnifyRow(dst, src, srcWidth, dstWidth / srcWidth);
    else if (key == BLIT_OPAQUE)
        scaleRow<false>(dst, dstWidth, src, srcWidth, 0);
    else
        scaleRow<true>(dst, dstWidth, src, srcWidth, BYTE(key));
}

void doubleRow(BYTE* dst, const BYTE* src, int srcWidth, int key) {
    if (key == BLIT_OPAQUE)
        doubleRow<false>(dst, src, srcWidth, 0);
    else
        doubleRow<true>(dst, src, srcWidth, BYTE(key));
}

} // namespace

void CDib::CopyTo(CDib& dst, int dstX, int dstY, int width, int height, int srcX, int srcY,
                  int key) const {
    if (width <= 0 || height <= 0)
        return;
    // Bottom row first: ascending storage order.
    for (int j = height - 1; j >= 0; --j) {
        const BYTE* from = pixelAt(*this, srcX, srcY + j);
        BYTE* to = pixelAt(dst, dstX, dstY + j);
        if (key == BLIT_OPAQUE)
            std::memcpy(to, from, std::size_t(width));
        else
            copyKeyedRow(to, from, width, BYTE(key));
    }
}

void CDib::ScaleTo(CDib& dst, int dstX, int dstY, int dstWidth, int dstHeight, int srcX, int srcY,
                   int srcWidth, int srcHeight, int key) const {
    if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    if (dstWidth == 2 * srcWidth && dstHeight == 2 * srcHeight) {
        Scale2xTo(dst, dstX, dstY, srcX, srcY, srcWidth, srcHeight, key);
        return;
    }
    // Bottom row first. An opaque row that repeats the source row of the one below it is a copy
    // of that finished row; a keyed row also holds what showed through, so it is always computed.
    const BYTE* below = nullptr;
    int belowSourceRow = -1;
    for (int j = dstHeight - 1; j >= 0; --j) {
        int sourceRow = srcY + int(std::int64_t(j) * srcHeight / dstHeight);
        BYTE* row = pixelAt(dst, dstX, dstY + j);
        if (key == BLIT_OPAQUE && below && sourceRow == belowSourceRow)
            std::memcpy(row, below, std::size_t(dstWidth));
        else
            scaleRow(row, dstWidth, pixelAt(*this, srcX, sourceRow), srcWidth, key);
        below = row;
        belowSourceRow = sourceRow;
    }
}

void CDib::Scale2xTo(CDib& dst, int dstX, int dstY, int srcX, int srcY, int srcWidth, int srcHeight,
                     int key) const {
    if (srcWidth <= 0 || srcHeight <= 0)
        return;
    // Bottom source row first; each fills the lower, then the upper row of its pair. An opaque
    // upper row is the finished lower row again; a keyed one also holds what showed through.
    for (int k = srcHeight - 1; k >= 0; --k) {
        const BYTE* from = pixelAt(*this, srcX, srcY + k);
        BYTE* lower = pixelAt(dst, dstX, dstY + 2 * k + 1);
        BYTE* upper = pixelAt(dst, dstX, dstY + 2 * k);
        doubleRow(lower, from, srcWidth, key);
        if (key == BLIT_OPAQUE)
            std::memcpy(upper, lower, 2 * std::size_t(srcWidth));
        else
            doubleRow(upper, from, srcWidth, key);
    }
}
