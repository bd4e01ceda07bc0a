#include "core/Dib.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace {

struct Rect {
    int x, y, width, height;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ") " << r.width << "x" << r.height;
}

// Pixels that run through a few indices, the keys 0 and 255 among them, so that opaque and
// transparent pixels occur in every row and column and neighbouring rows differ.
void fillPattern(CDib& dib, int width, int height, int seed) {
    static constexpr BYTE values[] = {0, 255, 1, 7, 0, 200, 255, 3, 9};
    ASSERT_TRUE(dib.Create(width, height, std::array<PALETTEENTRY, PALETTE_SIZE>{}.data()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *dib.GetPixelAddress(x, y) = values[(x * 5 + y * 3 + seed) % std::size(values)];
}

std::vector<BYTE> pixels(const CDib& dib) {
    return {dib.GetBits(), dib.GetBits() + dib.GetWidth() * dib.GetHeight()};
}

// The transfer rule written out plainly: each destination pixel read straight from its source
// pixel by floor division, in no particular order.
void referenceScale(const CDib& src, CDib& dst, Rect to, Rect from, int key) {
    if (to.width == 0 || to.height == 0 || from.width == 0 || from.height == 0)
        return;
    for (int j = 0; j < to.height; ++j) {
        for (int i = 0; i < to.width; ++i) {
            BYTE value = *src.GetPixelAddress(from.x + i * from.width / to.width,
                                              from.y + j * from.height / to.height);
            if (key == BLIT_OPAQUE || value != BYTE(key))
                *dst.GetPixelAddress(to.x + i, to.y + j) = value;
        }
    }
}

enum class Routine { Copy, Scale, Scale2x };

// Runs one routine from a patterned source onto a patterned destination, with a margin around
// both rectangles, and compares the whole destination with the plain rule.
void expectSameAsReference(Routine routine, Rect to, Rect from, int key) {
    SCOPED_TRACE(testing::Message() << "to " << to << " from " << from << " key " << key);
    CDib src, dst, expected;
    fillPattern(src, from.x + from.width + 2, from.y + from.height + 3, 1);
    fillPattern(dst, to.x + to.width + 4, to.y + to.height + 2, 2);
    fillPattern(expected, to.x + to.width + 4, to.y + to.height + 2, 2);
    referenceScale(src, expected, to, from, key);
    switch (routine) {
    case Routine::Copy:
        src.CopyTo(dst, to.x, to.y, to.width, to.height, from.x, from.y, key);
        break;
    case Routine::Scale:
        src.ScaleTo(dst, to.x, to.y, to.width, to.height, from.x, from.y, from.width, from.height,
                    key);
        break;
    case Routine::Scale2x:
        src.Scale2xTo(dst, to.x, to.y, from.x, from.y, from.width, from.height, key);
        break;
    }
    EXPECT_EQ(pixels(dst), pixels(expected));
}

const int keys[] = {BLIT_OPAQUE, 0, 255};

TEST(DibTransfer, CopyToMovesTheRectangleSkippingOnlyTheKey) {
    struct Case {
        Rect to;
        int srcX, srcY;
    };
    const Case cases[] = {
        {{0, 0, 0, 4}, 1, 1}, // width 0: nothing changes
        {{2, 1, 5, 0}, 0, 0}, // height 0: nothing changes
        {{3, 2, 6, 5}, 1, 4}, {{0, 0, 12, 10}, 0, 0}, {{7, 0, 1, 9}, 3, 2},
    };
    for (const Case& c : cases) {
        for (int key : keys) {
            Rect from{c.srcX, c.srcY, c.to.width, c.to.height};
            expectSameAsReference(Routine::Copy, c.to, from, key);
        }
    }
}

TEST(DibTransfer, ScaleToMapsThreeByTwoOntoSevenByFive) {
    CDib src, dst;
    fillPattern(src, 3, 2, 0);
    fillPattern(dst, 7, 5, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *src.GetPixelAddress(x, y) = BYTE(10 * y + x + 1);
    src.ScaleTo(dst, 0, 0, 7, 5, 0, 0, 3, 2, BLIT_OPAQUE);

    const int sourceColumn[] = {0, 0, 0, 1, 1, 2, 2};
    const int sourceRow[] = {0, 0, 0, 1, 1};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(*dst.GetPixelAddress(i, j), 10 * sourceRow[j] + sourceColumn[i] + 1)
                << i << ", " << j;
}

// Whole factors 1 to 10 (the zoom; 2 takes the x2 path), where every repeated row of an opaque
// scale is a copy of the row below it.
TEST(DibTransfer, ScaleToByWholeFactorsMatchesThePlainRule) {
    const Rect sources[] = {{0, 0, 1, 1}, {2, 1, 3, 2}, {1, 3, 5, 7}, {4, 0, 13, 4}};
    for (int zoom = 1; zoom <= 16; ++zoom) {
        for (Rect from : sources) {
            for (int key : keys) {
                Rect to{3, 5, from.width * zoom, from.height * zoom};
                expectSameAsReference(Routine::Scale, to, from, key);
            }
        }
    }
}

// Sizes whose ratios leave remainders: the running quotient must equal floor division.
TEST(DibTransfer, ScaleToBetweenAnySizesMatchesThePlainRule) {
    struct Case {
        Rect to, from;
    };
    const Case cases[] = {
        {{0, 0, 7, 5}, {0, 0, 3, 2}},      {{1, 2, 3, 2}, {2, 1, 5, 3}},
        {{2, 0, 20, 9}, {0, 3, 7, 7}},     {{0, 1, 9, 4}, {1, 1, 1, 1}},
        {{5, 5, 33, 17}, {2, 2, 10, 3}},   {{0, 0, 8, 5}, {0, 0, 4, 3}},
        {{0, 0, 9, 6}, {1, 0, 4, 3}},      {{1, 1, 2000, 3}, {0, 0, 199, 2}},
        {{0, 2, 1999, 5}, {3, 0, 200, 2}}, {{0, 0, 1000, 2}, {0, 0, 37, 1}},
        {{2, 3, 6, 4}, {1, 1, 6, 4}},      {{0, 0, 0, 4}, {0, 0, 2, 2}},
        {{0, 0, 4, 0}, {0, 0, 2, 2}},      {{0, 0, 4, 4}, {0, 0, 0, 2}},
    };
    for (const Case& c : cases)
        for (int key : keys)
            expectSameAsReference(Routine::Scale, c.to, c.from, key);
}

TEST(DibTransfer, Scale2xToMakesEachPixelATwoByTwoBlock) {
    const Rect sources[] = {{0, 0, 1, 1}, {3, 2, 5, 4}, {1, 0, 33, 3}, {0, 0, 0, 3}};
    for (Rect from : sources)
        for (int key : keys)
            expectSameAsReference(Routine::Scale2x, {4, 1, from.width * 2, from.height * 2}, from,
                                  key);
}

} // namespace
