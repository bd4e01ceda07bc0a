// The drawing tools' operations on the document, without the editor: the cells each shape, the
// fill, the colour replace, a pixel-perfect stroke and the move give a sprite, plain and in
// symmetry, each done, undone and redone as one step; the fill of a picture wider than the runs
// it scans at once, against a plain search of its region; the ellipses of every size up to
// 9 x 9, symmetric and touching their box on all four sides; and the quarter turns of sprites
// of odd sizes and of the block of paste mode.

#include "OpenedSet.h"

#include "document/Shapes.h"
#include "document/SprDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// Both sprites of the Draw fixture have this size, and the pictures in CASES are spelled out for
// it, as six strings of eight characters. show and shown walk by W and H and not by the strings'
// own lengths, so a change here means rewriting the pictures.
constexpr int W = 8;
constexpr int H = 6;
// Equals the index of '#' in indexOf, so what a tool draws appears as '#' in the expected
// pictures.
constexpr int COLOR = 1;

// '.' index 0, '#' index 1 (the drawing colour), 'o' index 2, 'x' index 3.
BYTE indexOf(char c) {
    // '.' has no branch of its own: a character that is not named here falls through to index 0.
    return c == '#' ? 1 : c == 'o' ? 2 : c == 'x' ? 3 : 0;
}
char charOf(BYTE index) {
    // Undoes indexOf for indices 0 to 3. Any other index would read as '.' too, so the cases keep
    // to these four.
    return index == 1 ? '#' : index == 2 ? 'o' : index == 3 ? 'x' : '.';
}

const Picture BLANK(H, std::string(W, '.'));

// Holds one document that a test's cases share. A test writes a picture straight into a sprite,
// runs an operation and reads the sprite back, so the history holds just what the operation
// recorded.
class Draw : public ::testing::Test {
protected:
    void SetUp() override {
        SprStore set;
        // Takes record 1 into the set as well; the replace that reaches beyond the current sprite
        // needs a second one.
        set.lastIndex = 1;
        for (const std::size_t i : {0, 1}) {
            set.records[i] = {1, W, H, 0, 0, {}};
            // resize fills with zeros, so both sprites open as BLANK.
            set.records[i].pixels.resize(std::size_t(W) * H);
        }
        openShown(m_doc, set, 4);
    }

    // Writes the pixels directly, past the history, so setting up a case adds no step that CanUndo
    // would report.
    void show(const Picture& picture, int sprite = 0) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                *m_doc.m_dibSprite[std::size_t(sprite)].GetPixelAddress(x, y) =
                    indexOf(picture[std::size_t(y)][x]);
    }
    Picture shown(int sprite = 0) const {
        Picture picture(H, std::string(W, '.'));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                picture[std::size_t(y)][x] =
                    charOf(*m_doc.m_dibSprite[std::size_t(sprite)].GetPixelAddress(x, y));
        return picture;
    }

    CSprDoc m_doc;
};

// One row of the table: draw must turn before into after in a single step. It takes the document
// as a parameter because the table is built before any fixture exists.
struct Case {
    const char* name;
    Picture before;
    std::function<void(CSprDoc&)> draw;
    Picture after;
};

// The lambda keeps its own copy of the cells, since the vector passed in is gone by the time the
// test calls it.
std::function<void(CSprDoc&)> cells(std::vector<CPoint> shape) {
    return [shape](CSprDoc& doc) { doc.drawCells(shape, COLOR); };
}

// From (0, 5) of DIAGONAL_WALL, false fills the triangle under the wall and stops; true also steps
// between cells that touch at a corner, and so reaches the other side.
std::function<void(CSprDoc&)> fill(CPoint cell, bool eightConnected) {
    return [=](CSprDoc& doc) { doc.floodFill(cell, COLOR, eightConnected); };
}

// The cell picks the index to replace, and false keeps the change to the current sprite. Pressing
// the 'o' at (2, 1) recolours the separate 'o' cells elsewhere too, unlike a fill.
std::function<void(CSprDoc&)> replace(CPoint cell) {
    return [=](CSprDoc& doc) { doc.replaceColor(cell, COLOR, false); };
}

// A one-cell stroke pressed at the first cell and dragged to each of the others in turn.
std::function<void(CSprDoc&)> pixelPerfectStroke(std::vector<CPoint> way) {
    // For the way (1, 1), (2, 1), (2, 2) the cell (2, 1) is the corner of an L. It must get back
    // the index it had before the stroke, which is why that case puts an 'o' there and not a blank
    // cell.
    return [way](CSprDoc& doc) {
        doc.m_bPixelPerfect = 1;
        // The press and the lines between beginStroke and endStroke must come back with one undo.
        doc.beginStroke();
        doc.paintSquare(way[0], 1, COLOR);
        // The way still includes the pressed cell, so the first line has no length and must add
        // nothing to the stroke.
        for (const CPoint cell : way)
            doc.paintLineTo(cell, COLOR);
        doc.endStroke();
        // The cases share one document, so a flag left on would carry over into the strokes of
        // later cases.
        doc.m_bPixelPerfect = 0;
    };
}

std::function<void(CSprDoc&)> brushPress(CPoint cell, int size) {
    return [=](CSprDoc& doc) {
        // The cell is the square's top-left one: size 2 at (1, 1) covers (1, 1) to (2, 2). With
        // the centre at (3, 3) and both mirrors, columns 1 and 2 also appear at 5 and 4, and the
        // rows likewise.
        doc.beginStroke();
        doc.paintSquare(cell, size, COLOR);
        doc.endStroke();
    };
}

// Stamps a block of one row of pixels.
std::function<void(CSprDoc&)> stamp(CPoint cell, std::string row) {
    return [=](CSprDoc& doc) {
        // The block gets one pixel for each character, so its width, and with it the place of the
        // stamp, follows the string.
        doc.m_dibBlock.Create(int(row.size()), 1, doc.m_palEntries.data());
        for (std::size_t x = 0; x < row.size(); ++x)
            *doc.m_dibBlock.GetPixelAddress(int(x), 0) = indexOf(row[x]);
        // The block is centred on the cell by whole division: two pixels stamped at (2, 1) start
        // at column 2 - 2 / 2 = 1 and cover columns 1 and 2.
        doc.stampBlock(cell);
    };
}

// Draws with the current sprite's centre at centre and symmetry across its column, its row or
// both; the sprite keeps its own centre.
std::function<void(CSprDoc&)> inSymmetry(CPoint centre, bool leftRight, bool topBottom,
                                         std::function<void(CSprDoc&)> draw) {
    // A cell at x is mirrored to 2 * centre - x. Across column 3, column 0 goes to 6 and 1 to 5.
    // Across column 4, 1 goes to 7 and 0 to 8, which is off the eight columns and is cut.
    return [=](CSprDoc& doc) {
        SprRecord& record = doc.currentRecord();
        const CPoint own(record.centerX, record.centerY);
        record.centerX = centre.x;
        record.centerY = centre.y;
        doc.m_bMirrorLeftRight = leftRight ? 1 : 0;
        doc.m_bMirrorTopBottom = topBottom ? 1 : 0;
        draw(doc);
        // Symmetry is off again before the test calls undo and redo, so the step itself has to
        // hold the mirrored cells; they cannot be worked out again from the flags.
        doc.m_bMirrorLeftRight = doc.m_bMirrorTopBottom = 0;
        record.centerX = own.x;
        record.centerY = own.y;
    };
}

// The part moved, (1, 1) to (3, 2), has an index 0 in it; the hole it leaves takes 'x'.
constexpr CRect MOVED(1, 1, 4, 3);
// An index that BEFORE_MOVE does not use, so the hole can be told from the part's index 0 and from
// the 'o' around it.
constexpr int HOLE = 3;

// The part is lifted, the hole filled, and then the part put down with its top-left cell at to.
// Moved to (2, 1), the part's index 0 lands on (3, 1), inside the hole: it shows '.' when opaque
// and the hole's 'x' when index 0 is transparent.
std::function<void(CSprDoc&)> move(CPoint to, bool keepZeroTransparent) {
    return [=](CSprDoc& doc) { doc.moveArea(MOVED, to, HOLE, keepZeroTransparent); };
}

// The single '.' inside the moved part is what tells the two modes apart: at (4, 3) it either
// covers the 'o' below it with index 0 or leaves that 'o' showing.
const Picture BEFORE_MOVE = {
    "oooooooo", //
    "o#.#oooo", //
    "o###oooo", //
    "oooooooo", //
    "oooooooo", //
    "oooooooo", //
};

// The 'o' cells meet only at their corners, from (0, 0) to (5, 5), so the wall holds against steps
// across sides and leaks to steps across corners.
const Picture DIAGONAL_WALL = {
    "o.......", //
    ".o......", //
    "..o.....", //
    "...o....", //
    "....o...", //
    ".....o..", //
};

// clang-format off
const Case CASES[] = {
    {"line along a row", BLANK, cells(lineCells({1, 1}, {6, 1}, 1)),
     {"........", ".######.", "........", "........", "........", "........"}},
    {"line, steep, upwards", BLANK, cells(lineCells({3, 5}, {1, 0}, 1)),
     {".#......", ".#......", "..#.....", "..#.....", "...#....", "...#...."}},
    {"line, shallow, leftwards", BLANK, cells(lineCells({6, 1}, {1, 3}, 1)),
     {"........", ".....##.", "...##...", ".##.....", "........", "........"}},
    {"line two cells wide", BLANK, cells(lineCells({1, 1}, {3, 3}, 2)),
     {"........", ".##.....", ".###....", "..###...", "...##...", "........"}},
    {"line three cells wide, up and leftwards", BLANK, cells(lineCells({5, 3}, {1, 1}, 3)),
     {"........", ".####...", ".######.", ".#######", "...#####", ".....###"}},
    {"line off the sprite's edge", BLANK, cells(lineCells({5, 2}, {12, 2}, 1)),
     {"........", "........", ".....###", "........", "........", "........"}},
    {"line with Shift: a row", BLANK, cells(lineCells({1, 1}, constrainLine({1, 1}, {6, 3}), 1)),
     {"........", ".######.", "........", "........", "........", "........"}},
    {"line with Shift: 45 degrees", BLANK, cells(lineCells({1, 1}, constrainLine({1, 1}, {5, 4}), 1)),
     {"........", ".#......", "..#.....", "...#....", "....#...", ".....#.."}},
    {"line with Shift: a column", BLANK, cells(lineCells({6, 4}, constrainLine({6, 4}, {5, 0}), 1)),
     {"......#.", "......#.", "......#.", "......#.", "......#.", "........"}},
    {"box", BLANK, cells(boxCells({1, 1}, {4, 3}, false)),
     {"........", ".####...", ".#..#...", ".####...", "........", "........"}},
    {"filled box, corners the other way", BLANK, cells(boxCells({4, 3}, {1, 1}, true)),
     {"........", ".####...", ".####...", ".####...", "........", "........"}},
    {"box of one cell", BLANK, cells(boxCells({2, 2}, {2, 2}, false)),
     {"........", "........", "..#.....", "........", "........", "........"}},
    {"box with Shift: a square", BLANK, cells(boxCells({6, 0}, constrainSquare({6, 0}, {3, 1}), false)),
     {"...####.", "...#..#.", "...#..#.", "...####.", "........", "........"}},
    {"box over the sprite's edge", BLANK, cells(boxCells({5, 3}, {9, 7}, false)),
     {"........", "........", "........", ".....###", ".....#..", ".....#.."}},
    {"ellipse, odd sizes", BLANK, cells(ellipseCells({0, 0}, {6, 4}, false)),
     {"..###...", ".#...#..", "#.....#.", ".#...#..", "..###...", "........"}},
    {"ellipse, even sizes", BLANK, cells(ellipseCells({1, 0}, {6, 5}, false)),
     {"..####..", ".#....#.", ".#....#.", ".#....#.", ".#....#.", "..####.."}},
    {"filled ellipse", BLANK, cells(ellipseCells({0, 0}, {3, 3}, true)),
     {".##.....", "####....", "####....", ".##.....", "........", "........"}},
    {"ellipse with Shift: a circle", BLANK, cells(ellipseCells({0, 0}, constrainSquare({0, 0}, {2, 5}), false)),
     {".####...", "#....#..", "#....#..", "#....#..", "#....#..", ".####..."}},
    {"fill stops at a diagonal wall", DIAGONAL_WALL, fill({0, 5}, false),
     {"o.......", "#o......", "##o.....", "###o....", "####o...", "#####o.."}},
    {"fill across corners leaks through it", DIAGONAL_WALL, fill({0, 5}, true),
     {"o#######", "#o######", "##o#####", "###o####", "####o###", "#####o##"}},
    {"fill of a region with holes", {"........", ".oooo...", ".o..o...", ".oooo...", "......o.", "........"}, fill({2, 2}, false),
     {"........", ".oooo...", ".o##o...", ".oooo...", "......o.", "........"}},
    {"fill around the holes", {"........", ".oooo...", ".o..o...", ".oooo...", "......o.", "........"}, fill({7, 0}, false),
     {"########", "#oooo###", "#o..o###", "#oooo###", "######o#", "########"}},
    {"replace in the sprite", {"o.......", "..o.#...", "........", ".....oo.", "........", ".......o"}, replace({2, 1}),
     {"#.......", "..#.#...", "........", ".....##.", "........", ".......#"}},
    {"pixel perfect: each L's corner goes back as it was", {"........", "..o.....", "........", "........", "........", "........"},
     pixelPerfectStroke({{1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}),
     {"........", ".#o.....", "..#.....", "...####.", "........", "........"}},
    {"pixel perfect: a corner the stroke painted before stays", BLANK,
     pixelPerfectStroke({{0, 2}, {4, 2}, {2, 4}, {2, 2}, {3, 2}}),
     {"........", "........", "#####...", "..##....", "..#.....", "........"}},
    {"pixel perfect: a diagonal turning into a column keeps its cells", BLANK,
     pixelPerfectStroke({{1, 0}, {4, 3}, {4, 5}}),
     {".#......", "..#.....", "...#....", "....#...", "....#...", "....#..."}},
    {"symmetry across an odd column", BLANK, inSymmetry({3, 0}, true, false, cells(lineCells({0, 1}, {1, 1}, 1))),
     {"........", "##...##.", "........", "........", "........", "........"}},
    {"symmetry across an even column and row, cut to the sprite", BLANK,
     inSymmetry({4, 2}, true, true, cells(boxCells({0, 0}, {1, 1}, true))),
     {"##.....#", "##.....#", "........", "##.....#", "##.....#", "........"}},
    {"symmetry of the brush's square", BLANK, inSymmetry({3, 3}, true, true, brushPress({1, 1}, 2)),
     {"........", ".##.##..", ".##.##..", "........", ".##.##..", ".##.##.."}},
    {"symmetry of a stamp: the block mirrored", BLANK, inSymmetry({4, 0}, true, false, stamp({2, 1}, "#o")),
     {"........", ".#o...o#", "........", "........", "........", "........"}},
    {"symmetry of a fill: the mirror cell's region too", DIAGONAL_WALL, inSymmetry({3, 0}, true, false, fill({0, 5}, false)),
     {"o#######", "#o######", "##o#####", "###o####", "####o###", "#####o##"}},
    {"move", BEFORE_MOVE, move({4, 3}, false),
     {"oooooooo", "oxxxoooo", "oxxxoooo", "oooo#.#o", "oooo###o", "oooooooo"}},
    {"move, index 0 transparent", BEFORE_MOVE, move({4, 3}, true),
     {"oooooooo", "oxxxoooo", "oxxxoooo", "oooo#o#o", "oooo###o", "oooooooo"}},
    {"move onto its own hole", BEFORE_MOVE, move({2, 1}, false),
     {"oooooooo", "ox#.#ooo", "ox###ooo", "oooooooo", "oooooooo", "oooooooo"}},
    {"move onto its own hole, index 0 transparent", BEFORE_MOVE, move({2, 1}, true),
     {"oooooooo", "ox#x#ooo", "ox###ooo", "oooooooo", "oooooooo", "oooooooo"}},
    {"move over the sprite's edge", BEFORE_MOVE, move({6, 4}, false),
     {"oooooooo", "oxxxoooo", "oxxxoooo", "oooooooo", "oooooo#.", "oooooo##"}},
};
// clang-format on

} // namespace

// One undo must restore the picture and leave CanUndo false, which proves that a symmetric drawing
// or a whole stroke is one step and not several. The redo then has to give this case's result,
// although the case before left a step of its own to redo.
TEST_F(Draw, EachToolsCellsAreOneStepDoneUndoneAndRedone) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        show(c.before);
        c.draw(m_doc);
        EXPECT_EQ(shown(), c.after);
        m_doc.undo();
        EXPECT_EQ(shown(), c.before);
        EXPECT_FALSE(m_doc.m_history.CanUndo());
        m_doc.redo();
        EXPECT_EQ(shown(), c.after);
        m_doc.undo(); // the next case starts with no step
    }
}

// Nothing changes, so there is nothing to undo.
TEST_F(Draw, AFillWithTheRegionsOwnIndexCellsOffTheSpriteOrAMoveByNothingMakeNoStep) {
    show(DIAGONAL_WALL);
    // The pressed cell already holds index 2, so the fill would change no pixel.
    m_doc.floodFill({0, 0}, 2, false);
    // Column W is the first one past the right edge.
    m_doc.floodFill({W, 0}, COLOR, false);
    // The line crosses the sprite's rows, but its columns run from -3 to -1, so no cell falls on
    // the sprite.
    m_doc.drawCells(lineCells({-3, -1}, {-1, 8}, 1), COLOR);
    // This has to be caught before the hole is filled: the area holds index 0 cells, and with
    // index 0 transparent they would end up as HOLE although the part did not move.
    m_doc.moveArea(MOVED, MOVED.TopLeft(), HOLE, true);
    EXPECT_EQ(shown(), DIAGONAL_WALL);
    EXPECT_FALSE(m_doc.m_history.CanUndo());
}

// Rows of 150 cells of index 0, runs longer than the fill scans at once, between scattered cells
// of index 1 and a wall of it down column 100 that only a step across corners gets through,
// filled from several cells across sides and across corners: the cells a search one cell at a
// time reaches from the pressed one, and only those, get the colour, and the undo gives the
// picture back.
TEST(Fill, AWidePictureGetsTheRegionAPlainSearchFinds) {
    constexpr int WIDE = 150;
    constexpr int TALL = 40;
    // The fixed seed repeats the same picture from run to run. Another standard library may
    // scatter the cells differently, which does no harm because the expected region is searched
    // for in the picture itself.
    std::mt19937 random(7);
    std::bernoulli_distribution scattered(0.03);
    SprStore set;
    set.records[0] = {1, WIDE, TALL, 0, 0, {}};
    for (int y = 0; y < TALL; ++y)
        for (int x = 0; x < WIDE; ++x) {
            // Column 100 is open at row 20 alone, and there (101, 20) closes the way straight on.
            // From (100, 20) the way to the right leads across a corner, to (101, 19) or (101,
            // 21).
            const bool wall = x == 100 ? y != 20 : x == 101 && y == 20;
            set.records[0].pixels.push_back(wall || scattered(random) ? 1 : 0);
        }
    CSprDoc doc;
    openShown(doc, set, 1);
    const auto at = [&](int x, int y) { return *doc.currentImage().GetPixelAddress(x, y); };
    // Kept for the whole test: it tells the search which cells belong together and is what each
    // undo must bring back.
    std::vector<BYTE> before;
    for (int y = 0; y < TALL; ++y)
        for (int x = 0; x < WIDE; ++x)
            before.push_back(at(x, y));

    // Two of the pressed cells lie left of the wall and one right of it, so the fill meets the
    // wall from both sides.
    for (const bool eight : {false, true})
        for (const CPoint pressed : {CPoint(0, 0), CPoint(75, 20), CPoint(149, 39)}) {
            SCOPED_TRACE(testing::Message() << pressed.x << "," << pressed.y << " " << eight);
            // The region is made of whatever index lies under the pressed cell, so the search also
            // holds if a scattered cell is hit.
            const BYTE region = before[std::size_t(pressed.y) * WIDE + pressed.x];
            std::vector<bool> reached(before.size());
            std::queue<CPoint> next;
            next.push(pressed);
            // A cell is marked when it is queued and not when it is taken out, so it enters the
            // queue once.
            reached[std::size_t(pressed.y) * WIDE + pressed.x] = true;
            while (!next.empty()) {
                const CPoint c = next.front();
                next.pop();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const CPoint n(c.x + dx, c.y + dy);
                        // For a neighbour off the picture this index is meaningless and may wrap
                        // round; the test below checks the bounds before it uses the index.
                        const std::size_t i = std::size_t(n.y) * WIDE + std::size_t(n.x);
                        // The order matters: the bounds come before reached[i] and before[i]. The
                        // cell itself, with dx and dy both 0, drops out as already reached.
                        if ((dx != 0 && dy != 0 && !eight) || n.x < 0 || n.x >= WIDE || n.y < 0 ||
                            n.y >= TALL || reached[i] || before[i] != region)
                            continue;
                        reached[i] = true;
                        next.push(n);
                    }
            }
            // Index 5 does not occur in the picture, so a filled cell cannot be mistaken for one
            // left alone.
            doc.floodFill(pressed, 5, eight);
            for (int y = 0; y < TALL; ++y)
                for (int x = 0; x < WIDE; ++x) {
                    const std::size_t i = std::size_t(y) * WIDE + x;
                    ASSERT_EQ(at(x, y), reached[i] ? 5 : before[i]) << x << "," << y;
                }
            // The next pressed cell starts from this picture again, so the undo is both checked
            // and needed.
            doc.undo();
            for (int y = 0; y < TALL; ++y)
                for (int x = 0; x < WIDE; ++x)
                    ASSERT_EQ(at(x, y), before[std::size_t(y) * WIDE + x]) << x << "," << y;
        }
}

// Checks properties instead of drawn pictures: the cells stay in the box, mirror onto each other
// and reach its four sides.
TEST(Ellipse, EverySizeToNineIsSymmetricAndTouchesEachSideOfItsBox) {
    for (int w = 1; w <= 9; ++w)
        for (int h = 1; h <= 9; ++h)
            for (const bool filled : {false, true}) {
                SCOPED_TRACE(testing::Message() << w << " x " << h << (filled ? " filled" : ""));
                std::set<std::pair<int, int>> set;
                // The corners are given bottom-right first, so the function has to order them
                // itself. Collecting into a set lets a cell be listed twice, as may happen where
                // the halves of a thin ellipse meet.
                for (const CPoint c : ellipseCells({w - 1, h - 1}, {0, 0}, filled)) {
                    ASSERT_TRUE(c.x >= 0 && c.x < w && c.y >= 0 && c.y < h);
                    set.insert({c.x, c.y});
                }
                std::set<int> columns, rows;
                for (const auto& [x, y] : set) {
                    // Column x mirrors to w - 1 - x: for w = 4, 0 pairs with 3 and 1 with 2; for w
                    // = 5, column 2 pairs with itself.
                    EXPECT_TRUE(set.contains({w - 1 - x, y}));
                    EXPECT_TRUE(set.contains({x, h - 1 - y}));
                    columns.insert(x);
                    rows.insert(y);
                }
                // This also catches an ellipse without cells, which the loop above would let pass.
                // For w = 1 both columns are 0.
                EXPECT_TRUE(columns.contains(0) && columns.contains(w - 1));
                EXPECT_TRUE(rows.contains(0) && rows.contains(h - 1));
            }
}

TEST_F(Draw, ReplaceWithShiftGivesTheColourInEverySpriteAsOneStep) {
    const Picture first = {"o.......", "..o.#...", "........", "........", "........", "......oo"};
    const Picture second = {"........", "oooo....", "........", "...#....", "........", "o......."};
    show(first, 0);
    show(second, 1);
    // The index to replace comes from the current sprite's (0, 0), an 'o'. The second sprite has
    // '.' at that place, so its 'o' cells change only if the index, and not the position, is
    // carried over.
    m_doc.replaceColor({0, 0}, COLOR, true);
    EXPECT_EQ(shown(0),
              Picture({"#.......", "..#.#...", "........", "........", "........", "......##"}));
    EXPECT_EQ(shown(1),
              Picture({"........", "####....", "........", "...#....", "........", "#......."}));
    // A single undo has to bring back both sprites.
    m_doc.undo();
    EXPECT_EQ(shown(0), first);
    EXPECT_EQ(shown(1), second);
    EXPECT_FALSE(m_doc.m_history.CanUndo());
    m_doc.redo();
    EXPECT_EQ(shown(1)[1], "####....");
}

namespace {

// Small pictures whose pixels hold the characters' codes.
using Rows = std::vector<std::string>;

// Goes past the history as Draw's show does. The rows must fit the image, because their lengths
// alone bound the writing.
void paint(CDib& image, const Rows& rows) {
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            *image.GetPixelAddress(int(x), int(y)) = BYTE(rows[y][x]);
}

// The size is read from the image, so comparing with expected rows checks width and height along
// with the pixels.
Rows rowsOf(const CDib& image) {
    Rows rows(std::size_t(image.GetHeight()), std::string(std::size_t(image.GetWidth()), ' '));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            rows[y][x] = char(*image.GetPixelAddress(int(x), int(y)));
    return rows;
}

// A set of the picture and a second sprite after it, whose place follows the first's size.
void openPicture(CSprDoc& doc, const Rows& rows, CPoint centre) {
    SprStore set;
    set.lastIndex = 1;
    // The first row gives the width, so all rows must be equally long.
    const auto w = std::uint16_t(rows[0].size());
    const auto h = std::uint16_t(rows.size());
    set.records[0] = {1, w, h, centre.x, centre.y, {}};
    set.records[0].pixels.resize(std::size_t(w) * h);
    set.records[1] = {1, 2, 2, 0, 0, {}};
    set.records[1].pixels.resize(4);
    openShown(doc, set, 4);
    // The set is opened with zeros, and the characters are then written into the sprite's image.
    paint(doc.currentImage(), rows);
}

// In a sprite of w x h, a clockwise turn takes (x, y) to (h - 1 - y, x) and a counterclockwise one
// to (y, w - 1 - x). For 3 x 2 the centre (2, 0), on the '3', goes to (1, 2) or (0, 0). The same
// sums hold off the sprite: in 1 x 3, (-2, 5) goes clockwise to (-3, -2).
struct TurnCase {
    const char* name;
    Rows before;
    CPoint centre;
    bool clockwise;
    Rows after;
    CPoint turnedCentre; // on the pixel the centre was on
};

// clang-format off
const TurnCase TURN_CASES[] = {
    {"3 x 2 clockwise",            {"123", "456"}, {2, 0}, true,  {"41", "52", "63"}, {1, 2}},
    {"3 x 2 counterclockwise",     {"123", "456"}, {2, 0}, false, {"36", "25", "14"}, {0, 0}},
    {"5 x 3 clockwise",            {"12345", "67890", "abcde"}, {2, 1}, true,
                                   {"a61", "b72", "c83", "d94", "e05"}, {1, 2}},
    {"5 x 3 counterclockwise",     {"12345", "67890", "abcde"}, {3, 1}, false,
                                   {"50e", "49d", "38c", "27b", "16a"}, {1, 1}},
    {"1 x 3 clockwise, centre off the sprite", {"1", "2", "3"}, {-2, 5}, true,
                                   {"321"}, {-3, -2}},
};
// clang-format on

} // namespace

TEST(Turn, ASpriteTurnsWithItsCentreAsOneStepAndTheSheetFollows) {
    for (const TurnCase& c : TURN_CASES) {
        SCOPED_TRACE(c.name);
        CSprDoc doc;
        openPicture(doc, c.before, c.centre);
        const CPoint secondBefore = doc.GetSheetPos(1);
        doc.rotateSprite(c.clockwise);
        EXPECT_EQ(rowsOf(doc.currentImage()), c.after);
        const SprRecord& turned = doc.currentRecord();
        // The record's width and height must swap together with the image's.
        EXPECT_EQ(CSize(turned.width, turned.height),
                  CSize(int(c.after[0].size()), int(c.after.size())));
        EXPECT_EQ(CPoint(turned.centerX, turned.centerY), c.turnedCentre);
        // No case is square, so a turn changes the first sprite's size and with it the second
        // one's place.
        EXPECT_NE(doc.GetSheetPos(1), secondBefore);
        const CPoint at = doc.GetSheetPos(0);
        // The sheet has to show the turned pixels too, not just make room for them.
        EXPECT_EQ(char(*doc.sheetCanvas().GetPixelAddress(at.x, at.y)), c.after[0][0]);
        doc.undo();
        EXPECT_EQ(rowsOf(doc.currentImage()), c.before);
        EXPECT_EQ(CPoint(doc.currentRecord().centerX, doc.currentRecord().centerY), c.centre);
        // The undo must lay out the sheet again as well, not merely restore the pixels and the
        // centre.
        EXPECT_EQ(doc.GetSheetPos(1), secondBefore);
        EXPECT_FALSE(doc.m_history.CanUndo());
        doc.redo();
        EXPECT_EQ(rowsOf(doc.currentImage()), c.after);
        EXPECT_EQ(CPoint(doc.currentRecord().centerX, doc.currentRecord().centerY), c.turnedCentre);
    }
}

// A turn and the turn back, or four turns the same way, give back every pixel and the centre.
TEST(Turn, A31By20SpriteTurnsBackExactly) {
    Rows picture(20, std::string(31, ' '));
    for (std::size_t y = 0; y < 20; ++y)
        for (std::size_t x = 0; x < 31; ++x)
            picture[y][x] = char(x * 7 + y * 13);
    CSprDoc doc;
    openPicture(doc, picture, {30, 4});
    for (const bool clockwise : {true, false}) {
        // Clockwise takes the centre (30, 4) to (20 - 1 - 4, 30) = (15, 30) in the 20 x 31 sprite,
        // and the turn back to (30, 20 - 1 - 15) = (30, 4).
        doc.rotateSprite(clockwise);
        EXPECT_EQ(CSize(doc.m_nCurWidth, doc.m_nCurHeight), CSize(20, 31));
        doc.rotateSprite(!clockwise);
        EXPECT_EQ(rowsOf(doc.currentImage()), picture);
        // After four turns the sides have swapped an even number of times, so the size, the pixels
        // and the centre must all be the first ones.
        for (int turn = 0; turn < 4; ++turn)
            doc.rotateSprite(clockwise);
        EXPECT_EQ(rowsOf(doc.currentImage()), picture);
        EXPECT_EQ(CPoint(doc.currentRecord().centerX, doc.currentRecord().centerY), CPoint(30, 4));
    }
}

// The block keeps its top-left cell and is magnified again; the set is not changed.
TEST(Turn, TheBlockOfPasteModeTurnsWithoutAStep) {
    CSprDoc doc;
    openPicture(doc, {"....", "....", "...."}, {0, 0});
    doc.m_bPasteMode = 1;
    doc.m_dibBlock.Create(3, 2, doc.m_palEntries.data());
    paint(doc.m_dibBlock, {"123", "456"});
    // Puts the block's top-left cell at (1, 1), the corner that the turn must keep.
    doc.magnifyBlock({1, 1});
    doc.rotateBlock(true);
    EXPECT_EQ(rowsOf(doc.m_dibBlock), Rows({"41", "52", "63"}));
    const int z = doc.zoom();
    // The rectangle is in magnified pixels: with z = 4 the turned block of 2 x 3 cells starts at
    // (4, 4) and measures 8 x 12.
    EXPECT_EQ(doc.m_rcBlock, CRect(CPoint(z, z), CSize(2 * z, 3 * z)));
    EXPECT_EQ(CSize(doc.m_dibBlockZoom.GetWidth(), doc.m_dibBlockZoom.GetHeight()),
              CSize(2 * z, 3 * z));
    // The last magnified pixel belongs to cell (1, 2), the '3' of "63", so the magnified copy must
    // have been made again after the turn.
    EXPECT_EQ(*doc.m_dibBlockZoom.GetPixelAddress(2 * z - 1, 3 * z - 1), BYTE('3'));
    doc.rotateBlock(false);
    EXPECT_EQ(rowsOf(doc.m_dibBlock), Rows({"123", "456"}));
    EXPECT_FALSE(doc.m_history.CanUndo());
}
