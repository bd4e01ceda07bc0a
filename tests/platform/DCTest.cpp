/*
 * Exercises the CDC drawing calls on small in-memory CSurface objects and checks the pixels they
 * leave. A typical test fills a surface with kBack, puts a CDC on it, sets pen, brush, mix, origin
 * or clip, draws, and then turns the surface into text with picture or compares it with another
 * through sameSurface. The tables keep the expected text beside the coordinates, and exclusive-or
 * cases draw twice to get the starting surface back. Where two calls must agree, such as
 * PolyPolyline with LineTo or FillRects with FillRect, they run on separate surfaces under the
 * same state. Drawing calls take logical coordinates, which the viewport origin shifts, while
 * Pixel and TouchedRect answer in device coordinates.
 */
#include "platform/DC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kBack = 0x203040; // what every test surface starts as
constexpr COLORREF kRed = RGB(255, 0, 0);
// Pixels read as 0xRRGGBB: RGB(1, 2, 3) is expected as 0x010203 further down. A COLORREF is
// therefore put through surfaceColor before it is compared with a pixel.
constexpr std::uint32_t kRedPixel = 0xFF0000;
constexpr std::uint32_t kBlackPixel = 0x000000;
constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

// The surface as rows of characters: '.' for the background, legend characters for known
// colours, '?' for anything else.
std::string picture(const CSurface& surface, const std::map<std::uint32_t, char>& legend) {
    std::string text;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            std::uint32_t pixel = surface.Pixel(x, y);
            auto found = legend.find(pixel);
            // The background is tested before the legend, so a legend entry for kBack would never
            // show. A pixel XORed twice is kBack again and prints as '.', just like one that was
            // never drawn, which is how a doubled outline pixel shows up as a gap.
            text += pixel == kBack ? '.' : found != legend.end() ? found->second : '?';
        }
        // The last row ends in a newline too, so the expected strings need one after their final
        // row.
        text += '\n';
    }
    return text;
}

bool sameSurface(const CSurface& a, const CSurface& b) {
    // Sizes are compared first, so the loops below read only coordinates that exist in both
    // surfaces.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

// The outline mark of the editor: a red pen in exclusive-or mix with the hollow brush.
struct XorOutline {
    // The DC is given this pen's address and hands the same address back at a later SelectObject,
    // so the struct has to live for as long as the DC draws with it.
    CPen pen{PS_SOLID, 1, kRed};
    void select(CDC& dc) {
        dc.SelectObject(&pen);
        // Without the hollow brush, Rectangle would also mix its brush into the inside, and the
        // pictures would show more than the outline.
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetROP2(R2_XORPEN);
    }
};

// 0x203040 ^ 0xFF0000 is 0xDF3040, the one colour shown as '#'. A second XOR gives 0x203040 again,
// so '#' stands for a pixel hit an odd number of times.
const std::map<std::uint32_t, char> kXorRed = {{kBack ^ kRedPixel, '#'}};

// --- Rectangle outlines ----------------------------------------------------------------------

struct OutlineCase {
    const char* name;
    // Right and bottom are excluded: 1, 1, 5, 4 marks columns 1 to 4 and rows 1 to 3.
    int left, top, right, bottom;
    const char* expected; // 8 x 5 surface, '#' = outline pixel XORed exactly once
};

// The thin shapes matter most under XOR: with width or height one, two opposite sides fall on the
// same pixels, and drawing both would wipe them out. Reversed corners must give the same picture
// as ordered ones, and left == right draws nothing. In the last case the right side is column 8
// and the bottom row 5, both off the 8 x 5 surface, so only the top and left sides remain.
const OutlineCase kOutlines[] = {
    {"plain", 1, 1, 5, 4,
     "........\n"
     ".####...\n"
     ".#..#...\n"
     ".####...\n"
     "........\n"},
    {"corners reversed", 5, 4, 1, 1,
     "........\n"
     ".####...\n"
     ".#..#...\n"
     ".####...\n"
     "........\n"},
    {"right and top swapped", 5, 1, 1, 4,
     "........\n"
     ".####...\n"
     ".#..#...\n"
     ".####...\n"
     "........\n"},
    {"width one", 2, 0, 3, 4,
     "..#.....\n"
     "..#.....\n"
     "..#.....\n"
     "..#.....\n"
     "........\n"},
    {"height one", 0, 2, 6, 3,
     "........\n"
     "........\n"
     "######..\n"
     "........\n"
     "........\n"},
    {"one pixel", 3, 3, 4, 4,
     "........\n"
     "........\n"
     "........\n"
     "...#....\n"
     "........\n"},
    {"two by two", 6, 0, 8, 2,
     "......##\n"
     "......##\n"
     "........\n"
     "........\n"
     "........\n"},
    {"width two", 0, 0, 2, 5,
     "##......\n"
     "##......\n"
     "##......\n"
     "##......\n"
     "##......\n"},
    {"empty", 3, 1, 3, 4,
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"},
    {"over the surface edge", 5, 2, 9, 6,
     "........\n"
     "........\n"
     ".....###\n"
     ".....#..\n"
     ".....#..\n"},
};

TEST(DCRectangle, OutlineIsDrawnOnceAndASecondXorRestores) {
    for (const OutlineCase& c : kOutlines) {
        SCOPED_TRACE(c.name);
        CSurface surface(8, 5, kBack);
        const CSurface before = surface;
        CDC dc(surface);
        XorOutline outline;
        outline.select(dc);

        dc.Rectangle(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(picture(surface, kXorRed), c.expected);
        // The second drawing goes through the CRect overload, so the surface comes back only if
        // both overloads cover the same pixels.
        dc.Rectangle(CRect(c.left, c.top, c.right, c.bottom));
        EXPECT_TRUE(sameSurface(surface, before));
    }
}

// Nothing is selected here, so the picture shows the state a new DC starts in: a black pen, a
// white brush and a mix that replaces the pixel. Under XOR a black pen would leave kBack as it
// was, and the outline would print as '.'.
TEST(DCRectangle, DefaultsDrawBlackOutlineAndWhiteInside) {
    CSurface surface(6, 5, kBack);
    CDC dc(surface);
    dc.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(picture(surface, {{kBlackPixel, 'P'}, {kWhitePixel, 'B'}}), "PPPPP.\n"
                                                                          "PBBBP.\n"
                                                                          "PBBBP.\n"
                                                                          "PBBBP.\n"
                                                                          "PPPPP.\n");
}

TEST(DCRectangle, NullPenLeavesTheOutlineAndXorFillsTheInside) {
    CSurface surface(6, 5, kBack);
    CDC dc(surface);
    CBrush brush(RGB(0, 0, 255));
    CPen none; // a pen is null until it is made
    dc.SelectObject(&brush);
    dc.SelectObject(&none);
    // The brush obeys the mix as well: 0x203040 ^ 0x0000FF gives 0x2030BF inside. The ring where
    // the pen would have drawn stays background; the fill does not widen to take its place.
    dc.SetROP2(R2_XORPEN);

    dc.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(picture(surface, {{kBack ^ 0x0000FF, 'B'}}), "......\n"
                                                           ".BBB..\n"
                                                           ".BBB..\n"
                                                           ".BBB..\n"
                                                           "......\n");
}

// --- Lines -------------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    CPoint from, to;
    const char* expected; // 8 x 5 surface, '#' = the line, end point excluded
};

// Direction counts, because the start is drawn and the end is not: (1, 1) to (5, 1) covers columns
// 1 to 4, the way back columns 2 to 5. A sloping line takes one pixel per step of its longer axis
// and rounds the other: from (0, 0) to (8, 2), y is x / 4, so x = 1 stays in row 0, x = 2 lies at
// 0.5 and goes to row 1, and x = 6 at 1.5 goes to row 2.
const LineCase kLines[] = {
    {"rightwards",
     {1, 1},
     {5, 1},
     "........\n"
     ".####...\n"
     "........\n"
     "........\n"
     "........\n"},
    {"leftwards keeps start, drops end",
     {5, 1},
     {1, 1},
     "........\n"
     "..####..\n"
     "........\n"
     "........\n"
     "........\n"},
    {"downwards",
     {2, 0},
     {2, 4},
     "..#.....\n"
     "..#.....\n"
     "..#.....\n"
     "..#.....\n"
     "........\n"},
    {"upwards",
     {2, 4},
     {2, 0},
     "........\n"
     "..#.....\n"
     "..#.....\n"
     "..#.....\n"
     "..#.....\n"},
    {"zero length",
     {3, 3},
     {3, 3},
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"},
    {"diagonal",
     {0, 0},
     {4, 4},
     "#.......\n"
     ".#......\n"
     "..#.....\n"
     "...#....\n"
     "........\n"},
    {"shallow",
     {0, 0},
     {8, 2},
     "##......\n"
     "..####..\n"
     "......##\n"
     "........\n"
     "........\n"},
    {"steep upwards",
     {1, 4},
     {2, 0}, // half a pixel over at step 2 of 4 rounds away from the start
     "........\n"
     "..#.....\n"
     "..#.....\n"
     ".#......\n"
     ".#......\n"},
    {"across the surface",
     {-4, 2},
     {12, 2},
     "........\n"
     "........\n"
     "########\n"
     "........\n"
     "........\n"},
};

TEST(DCLine, PixelsExcludeTheEndPointAndASecondXorRestores) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        CSurface surface(8, 5, kBack);
        const CSurface before = surface;
        CDC dc(surface);
        XorOutline outline;
        outline.select(dc);

        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(picture(surface, kXorRed), c.expected);
        // Returning to the start is needed for the restore as well. Drawing back from the end
        // would cover other pixels: for the rightwards case columns 2 to 5 instead of 1 to 4,
        // leaving columns 1 and 5 marked.
        EXPECT_EQ(dc.MoveTo(c.from.x, c.from.y), c.to); // the line moved the position
        dc.LineTo(c.to.x, c.to.y);
        EXPECT_TRUE(sameSurface(surface, before));
    }
}

TEST(DCLine, ClosedXorPolylineShowsEveryCorner) {
    CSurface surface(7, 5, kBack);
    CDC dc(surface);
    XorOutline outline;
    outline.select(dc);

    // MoveTo returns the position it replaces, which is (0, 0) on a new DC.
    EXPECT_EQ(dc.MoveTo(1, 1), CPoint(0, 0));
    // A segment leaves its end point to the next one, which draws it as its start, and the last
    // stops short of (1, 1), which the first has drawn. So a corner is XORed once; if LineTo drew
    // its end point, the corners would be hit twice and vanish.
    for (CPoint p : {CPoint(5, 1), CPoint(5, 4), CPoint(1, 4), CPoint(1, 1)})
        dc.LineTo(p.x, p.y);
    EXPECT_EQ(picture(surface, kXorRed), ".......\n"
                                         ".#####.\n"
                                         ".#...#.\n"
                                         ".#...#.\n"
                                         ".#####.\n");
}

TEST(DCLine, GridLinesStopBeforeTheLastRowAndColumn) {
    // A 3 x 2 grid of 2-pixel cells, drawn the way the editor draws its grid.
    CSurface surface(8, 6, kBack);
    CDC dc(surface);
    const int zoom = 2, width = 3, height = 2;
    // There is one line more than there are cells, to close the grid. The closing vertical is
    // column 6 and ends at row 3, the closing horizontal is row 4 and ends at column 5, so pixel
    // (6, 4) belongs to neither and stays background.
    for (int k = 0; k <= width; ++k) {
        dc.MoveTo(k * zoom, 0);
        dc.LineTo(k * zoom, height * zoom);
    }
    for (int k = 0; k <= height; ++k) {
        dc.MoveTo(0, k * zoom);
        dc.LineTo(width * zoom, k * zoom);
    }
    EXPECT_EQ(picture(surface, {{kBlackPixel, '#'}}), "#######.\n"
                                                      "#.#.#.#.\n"
                                                      "#######.\n"
                                                      "#.#.#.#.\n"
                                                      "######..\n"
                                                      "........\n");
}

// Whatever PolyPolyline draws together, the picture and the touched rectangle are those of
// MoveTo and LineTo through the same points, in either mix, scrolled and clipped, and the
// current position stays where it was.
TEST(DCLine, PolyPolylineDrawsWhatMoveToAndLineToDraw) {
    using Polyline = std::vector<CPoint>;
    // Makes 300 verticals that start at row 1 and end before row 5, 7 or 6 in turn, so neighbours
    // differ in length.
    std::vector<Polyline> beyondABatch; // every other column of a wide surface
    for (int x = 0; x < 600; x += 2)
        beyondABatch.push_back({{x, 1}, {x, 5 + x % 3}});
    // The overlapping verticals matter under XOR. In column 2 the first line covers rows 1 to 7
    // and the second, going up from row 4, rows 4 to 1, so rows 1 to 4 must return to the
    // background. Merging the two into one longer line would leave them red.
    const std::pair<const char*, std::vector<Polyline>> figures[] = {
        {"grid",
         {{{0, 0}, {0, 6}}, {{3, 0}, {3, 6}}, {{6, 0}, {6, 6}}, {{0, 0}, {6, 0}}, {{0, 3}, {6, 3}},
          {{0, 6}, {6, 6}}}},
        {"overlapping verticals of other lengths",
         {{{2, 1}, {2, 8}}, {{2, 4}, {2, 0}}, {{5, 7}, {5, 2}}, {{5, 3}, {5, 3}}, {{8, 0}, {8, 2}}}},
        {"closed, with a diagonal", {{{1, 1}, {8, 1}, {8, 6}, {1, 6}, {4, 3}, {1, 1}}}},
        {"off the surface", {{{-3, -2}, {-3, 20}}, {{9, -5}, {9, 50}}, {{11, 2}, {11, 5}}}},
        {"more verticals than one batch", beyondABatch},
    };
    for (const auto& [name, polylines] : figures) {
        for (int mode : {R2_COPYPEN, R2_XORPEN}) {
            SCOPED_TRACE(std::string(name) + (mode == R2_XORPEN ? ", xor" : ", copy"));
            CSurface lined(600, 8, kBack);
            CSurface batched = lined;
            CDC lineDC(lined);
            CDC batchDC(batched);
            CPen red(PS_SOLID, 1, kRed);
            for (CDC* dc : {&lineDC, &batchDC}) {
                // The origin has to be set before the clip, which is given in logical coordinates:
                // under (1, -1) the rectangle (0, 1, 599, 6) becomes (1, 0, 600, 5) on the
                // surface. In the other order it would stay at (0, 1, 599, 6).
                dc->SetViewportOrg(1, -1);
                dc->IntersectClipRect(CRect(0, 1, 599, 6));
                dc->SelectObject(&red);
                dc->SetROP2(mode);
            }
            std::vector<CPoint> points;
            // PolyPolyline takes the points of the polylines in one run, and counts tells where
            // one ends and the next begins: the grid gives 12 points and six counts of 2, the
            // closed figure 6 points and a single count of 6.
            std::vector<DWORD> counts;
            for (const Polyline& line : polylines) {
                lineDC.MoveTo(line.front().x, line.front().y);
                // The first LineTo goes to the point the DC already stands on. A line of zero
                // length draws nothing, so the loop need not skip that point, even under XOR.
                for (const CPoint& p : line)
                    lineDC.LineTo(p.x, p.y);
                points.insert(points.end(), line.begin(), line.end());
                counts.push_back(DWORD(line.size()));
            }
            // A position that PolyPolyline must neither start from nor change; the MoveTo at the
            // end of the loop reads it back.
            batchDC.MoveTo(4, 4);
            batchDC.PolyPolyline(points.data(), counts.data(), int(counts.size()));
            EXPECT_TRUE(sameSurface(batched, lined));
            EXPECT_EQ(batchDC.TouchedRect(), lineDC.TouchedRect());
            EXPECT_EQ(batchDC.MoveTo(0, 0), CPoint(4, 4));
        }
    }
}

// --- Focus rectangles ----------------------------------------------------------------------------

struct FocusCase {
    const char* name;
    CPoint origin;
    // In logical coordinates, with right and bottom excluded; the picture below is in device
    // coordinates.
    CRect rect;
    const char* expected; // 7 x 5 surface, '#' = inverted
};

// An outline pixel is inverted where its device x + y is even. With the corner at (1, 0) the sum
// is 1, so that pixel stays and (2, 0) and (1, 1) are inverted. The case with origin (1, 0) lands
// on the same device rectangle (1, 0, 7, 5) and must give the same picture; counting from the
// rectangle's own corner would shift the dots by one.
const FocusCase kFocusRects[] = {
    {"even corner",
     {0, 0},
     {0, 0, 7, 5},
     "#.#.#.#\n"
     ".......\n"
     "#.....#\n"
     ".......\n"
     "#.#.#.#\n"},
    {"odd corner",
     {0, 0},
     {1, 0, 7, 5},
     "..#.#.#\n"
     ".#.....\n"
     "......#\n"
     ".#.....\n"
     "..#.#.#\n"},
    {"reversed",
     {0, 0},
     {7, 5, 1, 0},
     "..#.#.#\n"
     ".#.....\n"
     "......#\n"
     ".#.....\n"
     "..#.#.#\n"},
    {"parity follows the device position",
     {1, 0},
     {0, 0, 6, 5},
     "..#.#.#\n"
     ".#.....\n"
     "......#\n"
     ".#.....\n"
     "..#.#.#\n"},
    {"one row",
     {0, 0},
     {0, 1, 7, 2},
     ".......\n"
     ".#.#.#.\n"
     ".......\n"
     ".......\n"
     ".......\n"},
};

TEST(DCFocusRect, InvertsEveryOtherOutlinePixelAndTwiceRestores) {
    for (const FocusCase& c : kFocusRects) {
        SCOPED_TRACE(c.name);
        CSurface surface(7, 5, kBack);
        const CSurface before = surface;
        CDC dc(surface);
        dc.SetViewportOrg(c.origin);

        dc.DrawFocusRect(c.rect);
        EXPECT_EQ(picture(surface, {{kBack ^ 0xFFFFFF, '#'}}), c.expected);
        // The choice of pixels depends on their position alone, so the second call inverts the
        // same ones: 0x203040 becomes 0xDFCFBF and then 0x203040 again.
        dc.DrawFocusRect(c.rect);
        EXPECT_TRUE(sameSurface(surface, before));
    }
}

// --- Fills and single pixels ---------------------------------------------------------------------

TEST(DCFillRect, FillsTheNormalisedRectangleWhateverTheMix) {
    CSurface surface(6, 4, kBack);
    CDC dc(surface);
    // If FillRect followed this mix, the blue would come out as 0x2030BF, not as the plain
    // 0x0000FF that the legend knows, and the picture would show '?'.
    dc.SetROP2(R2_XORPEN);
    CBrush blue(RGB(0, 0, 255));
    CBrush hollow;

    // The corners are reversed both ways and are put in order first, to (1, 1, 4, 3): columns 1 to
    // 3 and rows 1 to 2.
    dc.FillRect(CRect(4, 3, 1, 1), &blue);
    // A CBrush that was never given a colour fills nothing, so this call over the whole surface
    // must leave the picture as it was.
    dc.FillRect(CRect(0, 0, 6, 4), &hollow);
    EXPECT_EQ(picture(surface, {{0x0000FF, 'B'}}), "......\n"
                                                   ".BBB..\n"
                                                   ".BBB..\n"
                                                   "......\n");
}

// Rows of every width from 1 to 9 (more than one group of four pixels, and what is left over),
// corners in any order, parts off the surface and outside the clip, and the colour changing from
// one rectangle to the next and back, palette index or plain: each pixel as FillRect leaves it
// with a brush of the rectangle's colour, the last rectangle over a pixel winning.
TEST(DCFillRects, FillsEachRectangleWithItsColourAsFillRectWould) {
    LOGPALETTE log;
    log.palNumEntries = 2;
    log.palPalEntry[1] = {0xAA, 0xBB, 0xCC, 0};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&log));
    std::vector<SolidRect> rects;
    // The row for a width starts at that column and has that width, so width 4 fills columns 4 to
    // 7 of row 4. Widths 3, 6 and 9 have the plain colour and the others the palette's, which
    // makes the colour change and change back along the list.
    for (int width = 1; width <= 9; ++width)
        rects.push_back({CRect(width, width, 2 * width, width + 1),
                         width % 3 == 0 ? RGB(9, 8, 7) : PALETTEINDEX(1)});
    rects.push_back({CRect(7, 12, 1, 10), RGB(1, 2, 3)});
    rects.push_back({CRect(-3, -2, 2, 3), PALETTEINDEX(1)});
    rects.push_back({CRect(14, 8, 30, 9), RGB(4, 5, 6)}); // past the clip on the right
    // As the last in the list it covers parts of earlier rectangles, such as pixel (1, 1) of the
    // first row and (1, 10) of the reversed one, so a different drawing order would show.
    rects.push_back({CRect(0, 0, 3, 11), PALETTEINDEX(1)});

    // Draws the list on a new surface under the same clip, mix and palette, either in one
    // FillRects call or with one FillRect per rectangle, so that only the call differs between the
    // two results.
    const auto filled = [&](bool together) {
        CSurface surface(20, 14, kBack);
        CDC dc(surface);
        dc.IntersectClipRect(CRect(0, 0, 16, 14));
        dc.SetROP2(R2_XORPEN); // ignored, as FillRect ignores it
        dc.SelectPalette(&palette, false);
        if (together) {
            dc.FillRects(rects);
        } else {
            for (const SolidRect& r : rects) {
                CBrush brush(r.color);
                dc.FillRect(r.rect, &brush);
            }
        }
        return surface;
    };
    const CSurface together = filled(true);
    EXPECT_TRUE(sameSurface(together, filled(false)));
    // Checks the colours against literal values too, since two equally wrong surfaces would still
    // be the same. Columns 3 to 13 avoid the rectangle over columns 0 to 2 and the one that starts
    // at column 14 of row 8.
    for (int width = 1; width <= 9; ++width)
        for (int x = 3; x < 14; ++x) // clear of the rectangles over the rows' ends
            EXPECT_EQ(together.Pixel(x, width), x < width || x >= 2 * width ? kBack
                                                : width % 3 == 0            ? 0x090807u
                                                                            : 0xAABBCCu)
                << x << "," << width;
    // Both pixels lie inside a rectangle but to the right of the clip, whose last column is 15:
    // the row of width 9 runs to column 17, and the rectangle in row 8 runs to column 29.
    EXPECT_EQ(together.Pixel(17, 9), kBack);
    EXPECT_EQ(together.Pixel(17, 8), kBack);
}

TEST(DCPalette, PaletteIndexColoursComeFromTheSelectedPalette) {
    LOGPALETTE log;
    log.palNumEntries = 3;
    log.palPalEntry[0] = {10, 20, 30, 0};
    log.palPalEntry[2] = {0x12, 0x34, 0x56, 0};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&log));

    // The palette has three entries, so index 3 is the first one past them and falls back to entry
    // 0, whose {10, 20, 30} is 0x0A141E. Without a selected palette an index gives black, while a
    // plain RGB colour needs no palette.
    struct Case {
        const char* name;
        bool selected;
        COLORREF color;
        std::uint32_t pixel;
    } const cases[] = {
        {"entry 2", true, PALETTEINDEX(2), 0x123456},
        {"past the entries shows entry 0", true, PALETTEINDEX(3), 0x0A141E},
        {"far past the entries", true, PALETTEINDEX(0xFFFF), 0x0A141E},
        {"no palette shows black", false, PALETTEINDEX(2), 0x000000},
        {"plain colour", true, RGB(1, 2, 3), 0x010203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSurface surface(2, 1, kBack);
        CDC dc(surface);
        dc.SetROP2(R2_XORPEN); // SetPixel ignores it
        if (c.selected) {
            // No palette was selected before, so there is none to hand back. RealizePalette then
            // answers with the number of entries in the selected one.
            EXPECT_EQ(dc.SelectPalette(&palette, false), nullptr);
            EXPECT_EQ(dc.RealizePalette(), 3u);
        }
        COLORREF set = dc.SetPixel(1, 0, c.color);
        EXPECT_EQ(surface.Pixel(1, 0), c.pixel);
        // SetPixel returns the colour it really set. surfaceColor is given no palette, so the
        // result must already be the looked-up colour and not the index that was passed in.
        EXPECT_EQ(surfaceColor(set), c.pixel);
        EXPECT_EQ(surface.Pixel(0, 0), kBack);
    }
}

TEST(DCPalette, PaletteIndexBrushAndPenAndRestoringThePalette) {
    LOGPALETTE log;
    log.palNumEntries = 2;
    log.palPalEntry[1] = {0xAA, 0xBB, 0xCC, 0};
    CPalette palette;
    palette.CreatePalette(&log);
    CSurface surface(3, 3, kBack);
    CDC dc(surface);
    // Brush and pen are made before the palette is selected, so their index can only be looked up
    // at the time of drawing.
    CBrush brush(PALETTEINDEX(1));
    CPen pen(PS_SOLID, 1, PALETTEINDEX(1));

    CPalette* previous = dc.SelectPalette(&palette, false);
    dc.FillRect(CRect(0, 0, 3, 1), &brush);
    dc.SelectObject(&pen);
    dc.MoveTo(0, 1);
    dc.LineTo(3, 1);
    // previous is null here, and selecting it leaves the DC without a palette. The same brush,
    // which filled row 0 with 0xAABBCC, therefore fills row 2 with black.
    EXPECT_EQ(dc.SelectPalette(previous, false), &palette);
    EXPECT_EQ(dc.RealizePalette(), 0u);
    dc.FillRect(CRect(0, 2, 3, 3), &brush);
    EXPECT_EQ(picture(surface, {{0xAABBCC, 'P'}, {kBlackPixel, '0'}}), "PPP\n"
                                                                       "PPP\n"
                                                                       "000\n");
}

TEST(DCPalette, EntriesAreSetAndReadOnlyWithinThePalette) {
    LOGPALETTE log;
    log.palNumEntries = 300; // more than the record holds
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&log));
    // The count is cut to what the record holds; the calls below fit a size of 256.
    EXPECT_EQ(palette.GetEntryCount(), PALETTE_SIZE);

    const PALETTEENTRY red[4] = {{255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}};
    // Four entries are offered from 254 on, but only 254 and 255 exist, so two are set and the
    // return value says so.
    EXPECT_EQ(palette.SetPaletteEntries(254, 4, red), 2u);
    // A start of UINT_MAX plus 4 wraps round to 3, so a bounds check on the sum alone would let
    // this through. It must set nothing.
    EXPECT_EQ(palette.SetPaletteEntries(UINT_MAX, 4, red), 0u);
    PALETTEENTRY read[4] = {};
    // Reads entries 253 to 255. Entry 253 lies just before the first one set and must still be
    // zero, which shows that the write did not begin too early.
    EXPECT_EQ(palette.GetPaletteEntries(253, 4, read), 3u);
    EXPECT_EQ(read[0], PALETTEENTRY{});
    EXPECT_EQ(read[1], red[0]);
    EXPECT_EQ(read[2], red[0]);

    LOGPALETTE empty;
    EXPECT_FALSE(palette.CreatePalette(&empty));
}

// --- Selecting objects -----------------------------------------------------------------------

TEST(DCSelect, SelectReturnsWhatRestoresThePreviousObject) {
    CSurface surface(5, 7, kBack);
    CDC dc(surface);
    CPen red(PS_SOLID, 1, kRed);
    CBrush blue(RGB(0, 0, 255));
    // Draws columns 0 to 3 of one row with whatever pen is selected, so the rows of the picture
    // record the pens in turn.
    auto line = [&dc](int y) {
        dc.MoveTo(0, y);
        dc.LineTo(4, y);
    };

    // The DC's default pen comes back as an ordinary pointer that can be selected again later; row
    // 1 is black only if that works.
    CPen* defaultPen = dc.SelectObject(&red);
    line(0);
    EXPECT_EQ(dc.SelectObject(defaultPen), &red);
    line(1);
    CPen none;
    // The cast picks the overload for the base class, which still has to treat the object as a
    // pen: it returns the previous pen, not a brush, and the null pen leaves row 2 blank.
    CGdiObject* previousPen = dc.SelectObject(static_cast<CGdiObject*>(&none));
    EXPECT_EQ(previousPen, defaultPen);
    line(2);
    dc.SelectObject(previousPen);
    line(3);

    dc.SelectObject(&blue);
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    EXPECT_EQ(previousBrush, &blue);
    // Brings the blue brush back through a base pointer. The rectangle is 5 x 3, so its inside is
    // the three pixels in the middle of row 5, blue only if the brush was restored.
    dc.SelectObject(previousBrush);
    dc.Rectangle(0, 4, 5, 7);
    // A number that names no stock object gives null, not the object selected before.
    EXPECT_EQ(dc.SelectStockObject(-1), nullptr);

    EXPECT_EQ(picture(surface, {{kRedPixel, 'R'}, {kBlackPixel, 'K'}, {0x0000FF, 'B'}}), "RRRR.\n"
                                                                                         "KKKK.\n"
                                                                                         ".....\n"
                                                                                         "KKKK.\n"
                                                                                         "KKKKK\n"
                                                                                         "KBBBK\n"
                                                                                         "KKKKK\n");
}

// --- Viewport origin and clipping ---------------------------------------------------------------

TEST(DCClip, ClipBoxIsLogicalAndOnlyShrinks) {
    CSurface surface(20, 10, kBack);
    CDC dc(surface);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 20, 10));

    // SetViewportOrg returns the old origin. From here on a logical coordinate is the device one
    // plus (5, 3), so the unchanged clip reads as (5, 3, 25, 13).
    EXPECT_EQ(dc.SetViewportOrg(-5, -3), CPoint(0, 0)); // scrolled by (5, 3)
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(5, 3, 25, 13));
    // The right side asked for, 30, is beyond the current 25 and is cut to it: a clip can be
    // narrowed this way but not widened.
    EXPECT_EQ(dc.IntersectClipRect(CRect(10, 4, 30, 8)), SIMPLEREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 4, 25, 8));

    dc.SetViewportOrg(0, 0);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(5, 1, 20, 5)); // the clip stays where it is on the surface
    // The clip starts at column 5 and this rectangle ends before column 5, so they touch without
    // sharing a pixel, and the result is empty.
    EXPECT_EQ(dc.IntersectClipRect(CRect(0, 0, 5, 5)), NULLREGION);
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    EXPECT_TRUE(box.IsRectEmpty());
}

// Every drawing call, run once under a clip box and once without: inside the box the pictures
// agree, outside it the clipped surface is untouched.
TEST(DCClip, DrawingTouchesOnlyPixelsInsideTheClipBox) {
    const CRect clip(3, 2, 9, 6); // logical, under an origin of (-1, -1)
    CBrush blue(RGB(0, 0, 255));
    // The drawings reach outside the clip box, so there is something to cut. The two single pixels
    // sit on either side of its left edge: column 2 is just outside, column 3 the first one
    // inside.
    const std::pair<const char*, std::function<void(CDC&)>> drawings[] = {
        {"rectangle half outside", [](CDC& dc) { dc.Rectangle(6, 0, 14, 5); }},
        {"xor rectangle",
         [](CDC& dc) {
             dc.SetROP2(R2_XORPEN);
             dc.Rectangle(1, 1, 8, 9);
         }},
        {"diagonal line",
         [](CDC& dc) {
             dc.MoveTo(0, 0);
             dc.LineTo(12, 9);
         }},
        {"grid line",
         [](CDC& dc) {
             dc.MoveTo(0, 4);
             dc.LineTo(12, 4);
         }},
        {"focus rect", [](CDC& dc) { dc.DrawFocusRect(CRect(4, 2, 11, 7)); }},
        {"fill", [&](CDC& dc) { dc.FillRect(CRect(0, 0, 12, 9), &blue); }},
        {"pixels",
         [](CDC& dc) {
             dc.SetPixel(2, 2, kRed);
             dc.SetPixel(3, 2, kRed);
         }},
        {"magnified pixels", [](CDC& dc) { dc.DrawMagnified(1, 0, CSurface(4, 3, kRedPixel), 3); }},
    };
    for (const auto& [name, draw] : drawings) {
        SCOPED_TRACE(name);
        CSurface clipped(12, 8, kBack);
        CSurface whole = clipped;
        CDC clippedDC(clipped);
        CDC wholeDC(whole);
        for (CDC* dc : {&clippedDC, &wholeDC})
            dc->SetViewportOrg(-1, -1);
        clippedDC.IntersectClipRect(clip);
        draw(clippedDC);
        draw(wholeDC);

        bool changedInside = false;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                // x and y are device positions and clip is logical; under the origin (-1, -1) the
                // logical position is one more, hence the + 1.
                bool inside = x + 1 >= clip.left && x + 1 < clip.right && y + 1 >= clip.top &&
                              y + 1 < clip.bottom;
                EXPECT_EQ(clipped.Pixel(x, y), inside ? whole.Pixel(x, y) : kBack)
                    << "at " << x << ", " << y;
                // Notes that something was drawn inside the box. A call that draws nothing would
                // pass the comparison above on both surfaces and prove nothing.
                changedInside |= inside && clipped.Pixel(x, y) != kBack;
            }
        }
        EXPECT_TRUE(changedInside);
    }
}

// Each pixel becomes a zoom x zoom square; the squares at the surface's edges are cut.
TEST(DCMagnified, EachPixelBecomesASquareCutAtTheEdges) {
    CSurface pixels(3, 2);
    const std::uint32_t row0[] = {kRedPixel, kWhitePixel, 0x0000FF};
    const std::uint32_t row1[] = {0x0000FF, kRedPixel, kWhitePixel};
    std::copy(std::begin(row0), std::end(row0), pixels.Row(0));
    std::copy(std::begin(row1), std::end(row1), pixels.Row(1));
    const std::map<std::uint32_t, char> legend = {
        {kRedPixel, 'r'}, {kWhitePixel, 'w'}, {0x0000FF, 'b'}};
    struct Case {
        CPoint at;
        int zoom;
        const char* shown;
    };
    // At (-1, 1) with zoom 3 the first square loses its left column, so two of its three columns
    // show, and the second row of squares starts at row 4 and keeps one row of three. At (6, 3)
    // with zoom 1 the third pixel falls on column 8 and is lost.
    const Case cases[] = {
        {{-1, 1}, 3, "........\n"
                     "rrwwwbbb\n"
                     "rrwwwbbb\n"
                     "rrwwwbbb\n"
                     "bbrrrwww\n"},
        {{6, 3}, 1, "........\n"
                    "........\n"
                    "........\n"
                    "......rw\n"
                    "......br\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        CSurface surface(8, 5, kBack);
        CDC dc(surface);
        dc.SetViewportOrg(1, 0);
        // The origin adds 1 to x, so 1 is taken off here and the picture lands at the device
        // position named in the case.
        dc.DrawMagnified(c.at.x - 1, c.at.y, pixels, c.zoom);
        EXPECT_EQ(picture(surface, legend), c.shown);
    }
}

// The bitmap magnified with its grid is the magnified bitmap drawn 1:1 with the grid's lines
// drawn over it, wherever the origin and the clip cut the squares.
TEST(DCMagnified, DibWithLinesIsTheMagnifiedDibWithTheGridOverIt) {
    constexpr int W = 3, H = 4;
    const BYTE indices[H][W] = {{1, 2, 3}, {4, 4, 5}, {6, 1, 2}, {3, 3, 3}}; // top row first
    RGBQUAD colors[PALETTE_SIZE] = {};
    // The bytes wrap for high entries, but the bitmap uses only indices 1 to 6, whose colours are
    // within range and all different.
    for (int k = 0; k < PALETTE_SIZE; ++k)
        colors[k] = RGBQUAD{BYTE(k * 40), BYTE(255 - k * 30), BYTE(k * 7), 0};
    // Returns the bitmap with each index repeated zoom times both ways, one byte per pixel and no
    // padding between rows. Zoom 1 gives the plain 12 bytes; zoom 3 gives 9 x 12 pixels, starting
    // with row 11, which comes from indices[3].
    const auto storedRows = [&](int zoom) { // bottom-up, as DrawDib takes them
        std::vector<BYTE> bits;
        for (int y = H * zoom - 1; y >= 0; --y)
            for (int x = 0; x < W * zoom; ++x)
                bits.push_back(indices[y / zoom][x / zoom]);
        return bits;
    };
    struct Case {
        int zoom;
        bool lines;
        CPoint origin;
        CRect clip; // logical
    };
    // The clips are chosen to cut through squares. With zoom 4 the first square covers columns 1
    // to 4 and rows 2 to 5, and the clip (3, 5, 11, 14) starts at its third column and last row.
    const Case cases[] = {
        {1, false, {0, 0}, {0, 0, 40, 40}}, {3, false, {0, 0}, {0, 0, 40, 40}},
        {3, true, {0, 0}, {0, 0, 40, 40}},  {4, true, {-2, -3}, {3, 5, 11, 14}},
        {5, true, {1, 2}, {2, 7, 40, 40}},  {5, false, {-6, -1}, {6, 6, 12, 19}},
        {2, true, {-1, -1}, {1, 1, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << (c.lines ? " with lines" : ""));
        CSurface fused(24, 24, kBack);
        CSurface layered = fused;
        CDC fusedDC(fused);
        CDC layeredDC(layered);
        for (CDC* dc : {&fusedDC, &layeredDC}) {
            dc->SetViewportOrg(c.origin);
            dc->IntersectClipRect(c.clip);
        }
        fusedDC.DrawDibMagnified(1, 2, W, H, storedRows(1).data(), colors, c.zoom, c.lines);
        layeredDC.DrawDib(1, 2, W * c.zoom, H * c.zoom, storedRows(c.zoom).data(), colors);
        // Lines run along the left and top edge of each square only, with no closing line on the
        // right or at the bottom, unlike the editor's grid above. They end within the magnified
        // bitmap, so they do not enlarge the touched rectangle.
        for (int k = 0; c.lines && k < std::max(W, H); ++k) {
            if (k < W) {
                layeredDC.MoveTo(1 + k * c.zoom, 2);
                layeredDC.LineTo(1 + k * c.zoom, 2 + H * c.zoom);
            }
            if (k < H) {
                layeredDC.MoveTo(1, 2 + k * c.zoom);
                layeredDC.LineTo(1 + W * c.zoom, 2 + k * c.zoom);
            }
        }
        EXPECT_TRUE(sameSurface(fused, layered)) << picture(fused, {}) << picture(layered, {});
        EXPECT_EQ(fusedDC.TouchedRect(), layeredDC.TouchedRect());
    }
}

TEST(DCClip, CoordinatesFarOutsideTheSurfaceAreSafe) {
    CSurface surface(6, 4, kBack);
    CDC dc(surface);
    dc.SelectStockObject(NULL_BRUSH);
    // The width here is 2^32 - 1, more than an int holds, so a plain right - left would overflow.
    // The focus rectangle below has the same span with its corners reversed.
    dc.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); // outline far outside
    dc.DrawFocusRect(CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN));
    dc.MoveTo(INT_MIN, 3);
    dc.LineTo(INT_MIN, INT_MAX);
    dc.SetPixel(INT_MAX, INT_MIN, kRed);
    EXPECT_TRUE(sameSurface(surface, CSurface(6, 4, kBack)));

    // A diagonal through the whole range, quick however long it is.
    dc.MoveTo(INT_MIN, INT_MIN);
    // Both axes advance together for 2^32 - 1 steps, so the line passes through (0, 0), (1, 1) and
    // so on; only four of its pixels are on the 6 x 4 surface.
    dc.LineTo(INT_MAX, INT_MAX);
    EXPECT_EQ(picture(surface, {{kBlackPixel, '#'}}), "#.....\n"
                                                      ".#....\n"
                                                      "..#...\n"
                                                      "...#..\n");

    CBrush white(RGB(255, 255, 255));
    // Adding an origin at either end of the int range to logical coordinates goes past that range:
    // INT_MAX + 10 does not fit. No picture is expected here; the calls only have to get through,
    // including a Rectangle over the box that GetClipBox reports.
    for (CPoint origin : {CPoint(INT_MAX, INT_MAX), CPoint(INT_MIN, INT_MIN)}) {
        dc.SetViewportOrg(origin);
        dc.IntersectClipRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
        CRect box;
        dc.GetClipBox(&box);
        dc.SelectObject(&white);
        dc.Rectangle(box);
        dc.Rectangle(0, 0, 10, 10);
    }
}

TEST(DCClip, DrawingAfterTheSurfaceShrinksStaysInside) {
    CSurface surface(40, 30, kBack);
    CDC dc(surface);
    // The DC was made for 40 x 30 pixels and now draws on 5 x 4, so the limits it must keep to are
    // those of the surface at the time of drawing.
    surface.Resize(5, 4, kBack);
    dc.Rectangle(0, 0, 40, 30);
    dc.MoveTo(39, 0);
    dc.LineTo(0, 29);
    dc.DrawFocusRect(CRect(0, 0, 40, 30));
    // The last pixel of the shrunken surface lies inside the rectangle, away from the outline, the
    // line and the focus rectangle, so it must be white: the drawing was cut, not dropped.
    EXPECT_EQ(surface.Pixel(4, 3), kWhitePixel);
}

} // namespace

// What a DC reports it touched: every pixel it drew, in device coordinates, within the clip;
// a window's client DC shows just that.
TEST(DCTouched, HoldsExactlyWhatWasDrawnWithinTheClip) {
    struct Case {
        const char* what;
        std::function<void(CDC&)> draw;
        // The smallest rectangle round what was drawn, with right and bottom excluded, and empty
        // if nothing was: pixels (1, 1) and (6, 2) give (1, 1, 7, 3), which also holds pixels that
        // were not drawn.
        CRect touched;
    };
    const BYTE bits[4] = {1, 2, 3, 4};
    const RGBQUAD colors[PALETTE_SIZE] = {};
    // A line counts with its end point, although LineTo leaves that undrawn: (1, 1) to (5, 4)
    // gives (1, 1, 6, 5). Scrolling counts too: pixel (5, 4) under the origin (-2, -1) is device
    // pixel (3, 3). What goes over the edge is cut: a 2 x 2 bitmap at (7, 5) on the 8 x 6 surface
    // leaves (7, 5, 8, 6).
    const Case cases[] = {
        {"nothing", [](CDC&) {}, CRect()},
        {"a pixel, scrolled", [](CDC& dc) { dc.SetViewportOrg(-2, -1); dc.SetPixel(5, 4, kRed); },
         CRect(3, 3, 4, 4)},
        {"two pixels", [](CDC& dc) { dc.SetPixel(1, 1, kRed); dc.SetPixel(6, 2, kRed); },
         CRect(1, 1, 7, 3)},
        {"a diagonal line", [](CDC& dc) { dc.MoveTo(1, 1); dc.LineTo(5, 4); }, CRect(1, 1, 6, 5)},
        {"a rectangle cut by the clip",
         [](CDC& dc) { dc.IntersectClipRect(CRect(0, 0, 4, 4)); dc.Rectangle(2, 2, 9, 9); },
         CRect(2, 2, 4, 4)},
        {"outside the clip",
         [](CDC& dc) { dc.IntersectClipRect(CRect(0, 0, 2, 2)); dc.SetPixel(5, 5, kRed); },
         CRect()},
        {"a focus rectangle", [](CDC& dc) { dc.DrawFocusRect(CRect(1, 1, 4, 3)); },
         CRect(1, 1, 4, 3)},
        {"a bitmap over the edge", [&](CDC& dc) { dc.DrawDib(7, 5, 2, 2, bits, colors); },
         CRect(7, 5, 8, 6)},
        {"magnified pixels over the edge",
         [](CDC& dc) { dc.DrawMagnified(5, 4, CSurface(2, 2), 2); }, CRect(5, 4, 8, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSurface surface(8, 6, kBack);
        // A new DC for each case, so that nothing touched by an earlier case is counted.
        CDC dc(surface);
        c.draw(dc);
        EXPECT_EQ(dc.TouchedRect(), c.touched);
    }
}
