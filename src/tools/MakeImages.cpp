// vomra-make-images DIR: draws the toolbar bitmap and the program icon and writes them to
// DIR/toolbar128.bmp and DIR/icon128.bmp, the files committed in src/res, and the same icon as
// DIR/vomra.svg, the desktop icon committed in packaging, so that the window and the desktop
// show one picture.
//
// Every picture is pixel art written below, one letter per pixel (see COLOURS). The toolbar
// bitmap holds the 16 x 15 button images side by side in toolbar order on the light grey of a
// button face. The icon is a magnified 8 x 8 sprite on a pixel grid.

#include "WriteFile.h"
#include "imageio/BmpWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns letter art into two bitmaps and an SVG. A letter's position in COLOURS is its colour
// index, and that index is what a Picture stores, what the bitmaps' colour table is filled by and
// what the SVG looks colours up with. The art is checked while compiling, so the drawing code can
// turn letters into indices without error handling. drawToolbar and drawIcon fill Pictures,
// bitmapOf and svgOf turn those into bytes in memory, and main writes the bytes out once the three
// results exist.
struct Colour {
    // The key the art is written in. Letters must differ, because indexOf stops at the first match
    // and a second entry with the same letter would never be found.
    char letter;
    std::uint8_t red, green, blue;
};

// The order fixes the stored indices: '.' is 0, 'k' is 1, 'g' is 3, 'r' is 10. Reordering keeps
// the pictures' colours, since colourTable and svgOf read the same array, but changes the bytes of
// the bitmaps. A new entry needs the array size raised; removing a letter that some art uses stops
// the build at its static_assert.
constexpr std::array<Colour, 11> COLOURS = {{
    {'.', 192, 192, 192}, // button face
    {'k', 0, 0, 0},
    {'w', 255, 255, 255},
    {'g', 128, 128, 128},
    {'s', 224, 224, 224},
    {'y', 255, 255, 0},
    {'o', 128, 128, 0},
    {'n', 0, 0, 128},
    {'b', 0, 0, 255},
    {'e', 0, 128, 0},
    {'r', 255, 0, 0},
}};

// Being constexpr lets the same search serve the compile-time checks and the drawing at run time.
constexpr int indexOf(char letter) {
    for (int i = 0; i < int(COLOURS.size()); ++i)
        if (COLOURS[i].letter == letter)
            return i;
    // No colour has this letter. isWellFormed tests for the negative value; Picture::set does not,
    // and relies on that check having been made.
    return -1;
}

// The number of rows is part of the type, so art with too many rows does not compile. Too few rows
// do compile: the rest become empty strings, which isWellFormed then rejects by their length.
template <std::size_t Rows> using Art = std::array<std::string_view, Rows>;

// Checks art against the two things the drawing loops take for granted: they index each row up to
// the full width without a bounds check, and they store indexOf's result without looking at it.
template <std::size_t Rows> constexpr bool isWellFormed(const Art<Rows>& art, std::size_t width) {
    for (std::string_view row : art) {
        // This also catches a forgotten comma between two rows: the compiler joins the
        // neighbouring literals into one string of 32 letters, which is not 16.
        if (row.size() != width)
            return false;
        for (char letter : row)
            if (indexOf(letter) < 0)
                return false;
    }
    return true;
}

// Both the width each button row is checked against and the distance from one button to the next
// in the strip.
constexpr int BUTTON_WIDTH = 16;
// Sets the row count of ButtonArt as well as the height of the strip, so a change here needs every
// button image redrawn.
constexpr int BUTTON_HEIGHT = 15;
using ButtonArt = Art<BUTTON_HEIGHT>;

constexpr ButtonArt NEW_PAGE = {
    "................", //
    "...kkkkkkk......", //
    "...kwwwwwkk.....", //
    "...kwwwwwkwk....", //
    "...kwwwwwkkkk...", //
    "...kwwwwwwwwk...", //
    "...kwwwwwwwwk...", //
    "...kwwwwwwwwk...", //
    "...kwwwwwwwwk...", //
    "...kwwwwwwwwk...", //
    "...kwwwwwwwwk...", //
    "...kwwwwwwwwk...", //
    "...kwwwwwwwwk...", //
    "...kkkkkkkkkk...", //
    "................", //
};

constexpr ButtonArt OPEN_FOLDER = {
    "................", //
    "................", //
    "................", //
    ".kkkkk..........", //
    "koooook.........", //
    "kooooookkkkkk...", //
    "kooooooooooook..", //
    "koookkkkkkkkkkkk", //
    "kookyyyyyyyyyk..", //
    "kokyyyyyyyyyk...", //
    "kkyyyyyyyyyk....", //
    "kkkkkkkkkkk.....", //
    "................", //
    "................", //
    "................", //
};

constexpr ButtonArt FLOPPY_DISK = {
    "................", //
    ".kkkkkkkkkkkkkk.", //
    ".knwwwwwwwwwwnk.", //
    ".knwwwwwwwwwwnk.", //
    ".knwkkkkkkkkwnk.", //
    ".knwwwwwwwwwwnk.", //
    ".knwkkkkkkkkwnk.", //
    ".knwwwwwwwwwwnk.", //
    ".knnnnnnnnnnnnk.", //
    ".knnnnnnnnnnnnk.", //
    ".knnssssssssnnk.", //
    ".knnssnnssssnnk.", //
    ".knnssnnssssnnk.", //
    ".kkkkkkkkkkkkkk.", //
    "................", //
};

// A double arrow from corner to corner: the sprite grows or shrinks.
constexpr ButtonArt RESIZE_ARROWS = {
    "................", //
    ".........kkkkkk.", //
    ".........kkkkkk.", //
    "............kkk.", //
    "...........kkkk.", //
    "..........kk.kk.", //
    ".........kk..kk.", //
    "........kk......", //
    ".kk....kk.......", //
    ".kk...kk........", //
    ".kk..kk.........", //
    ".kk.kk..........", //
    ".kkkkkk.........", //
    ".kkkkkk.........", //
    "................", //
};

// The one image that uses 'e'; the green entry of COLOURS is there for it.
constexpr ButtonArt PLAY_TRIANGLE = {
    "................", //
    "................", //
    "..k.............", //
    "..kkk...........", //
    "..keekk.........", //
    "..keeeekk.......", //
    "..keeeeeekk.....", //
    "..keeeeeeeekk...", //
    "..keeeeeekk.....", //
    "..keeeekk.......", //
    "..keekk.........", //
    "..kkk...........", //
    "..k.............", //
    "................", //
    "................", //
};

constexpr ButtonArt PLUS_SIGN = {
    "................", //
    ".....kkkkk......", //
    ".....kbbbk......", //
    ".....kbbbk......", //
    ".....kbbbk......", //
    ".kkkkkbbbkkkkk..", //
    ".kbbbbbbbbbbbk..", //
    ".kbbbbbbbbbbbk..", //
    ".kbbbbbbbbbbbk..", //
    ".kkkkkbbbkkkkk..", //
    ".....kbbbk......", //
    ".....kbbbk......", //
    ".....kbbbk......", //
    ".....kkkkk......", //
    "................", //
};

// A shape above a dashed axis and its outline turned upside down below it.
constexpr ButtonArt VERTICAL_FLIP = {
    "................", //
    ".......bb.......", //
    "......bbbb......", //
    ".....bbbbbb.....", //
    "....bbbbbbbb....", //
    "...bbbbbbbbbb...", //
    "..bbbbbbbbbbbb..", //
    ".k.k.k.k.k.k.k..", //
    "..bbbbbbbbbbbb..", //
    "...bwwwwwwwwb...", //
    "....bwwwwwwb....", //
    ".....bwwwwb.....", //
    "......bwwb......", //
    ".......bb.......", //
    "................", //
};

// A shape left of a dashed axis and its outline mirrored to the right.
constexpr ButtonArt HORIZONTAL_MIRROR = {
    "................", //
    ".......k........", //
    "......b.b.......", //
    ".....bbkbb......", //
    "....bbb.bwb.....", //
    "...bbbbkbwwb....", //
    "..bbbbb.bwwwb...", //
    ".bbbbbbkbwwwwb..", //
    "..bbbbb.bwwwb...", //
    "...bbbbkbwwb....", //
    "....bbb.bwb.....", //
    ".....bbkbb......", //
    "......b.b.......", //
    ".......k........", //
    "................", //
};

// Drawn once for two buttons: drawToolbar places it as it is for left and mirrored for right, so
// an edit here changes both.
constexpr ButtonArt ARROW_LEFT = {
    "................", //
    ".......k........", //
    "......kk........", //
    ".....kkk........", //
    "....kkkk........", //
    "...kkkkkkkkkkkk.", //
    "..kkkkkkkkkkkkk.", //
    ".kkkkkkkkkkkkkk.", //
    "..kkkkkkkkkkkkk.", //
    "...kkkkkkkkkkkk.", //
    "....kkkk........", //
    ".....kkk........", //
    "......kk........", //
    ".......k........", //
    "................", //
};

// Also serves as the up arrow, turned upside down by drawButton.
constexpr ButtonArt ARROW_DOWN = {
    "................", //
    "......kkkk......", //
    "......kkkk......", //
    "......kkkk......", //
    "......kkkk......", //
    "......kkkk......", //
    "......kkkk......", //
    ".kkkkkkkkkkkkkk.", //
    "..kkkkkkkkkkkk..", //
    "...kkkkkkkkkk...", //
    "....kkkkkkkk....", //
    ".....kkkkkk.....", //
    "......kkkk......", //
    ".......kk.......", //
    "................", //
};

// The drawing tools: a brush, a line, a rectangle and an ellipse empty and filled, a paint
// bucket pouring and a dashed selection with the arrows of a move.
constexpr ButtonArt BRUSH = {
    "................", //
    "............kk..", //
    "...........kook.", //
    "..........kook..", //
    ".........kook...", //
    "........kook....", //
    ".......kook.....", //
    "......kssk......", //
    ".....kgsk.......", //
    "....kbbk........", //
    "...kbbbk........", //
    "..kbbbk.........", //
    "..kbbk..........", //
    ".kkk............", //
    "................", //
};

constexpr ButtonArt LINE = {
    "................", //
    "................", //
    "............kk..", //
    "...........kkk..", //
    "..........kkk...", //
    ".........kkk....", //
    "........kkk.....", //
    ".......kkk......", //
    "......kkk.......", //
    ".....kkk........", //
    "....kkk.........", //
    "...kkk..........", //
    "..kkk...........", //
    "..kk............", //
    "................", //
};

constexpr ButtonArt BOX = {
    "................", //
    "................", //
    ".kkkkkkkkkkkkkk.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".kkkkkkkkkkkkkk.", //
    "................", //
    "................", //
};

// The outline is that of BOX with the inside set to 'b'. Nothing checks that the two agree, so a
// change to one outline has to be made in the other to keep the pair alike.
constexpr ButtonArt FILLED_BOX = {
    "................", //
    "................", //
    ".kkkkkkkkkkkkkk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kkkkkkkkkkkkkk.", //
    "................", //
    "................", //
};

constexpr ButtonArt ELLIPSE = {
    "................", //
    "................", //
    ".....kkkkkk.....", //
    "...kk......kk...", //
    "..k..........k..", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    ".k............k.", //
    "..k..........k..", //
    "...kk......kk...", //
    ".....kkkkkk.....", //
    "................", //
    "................", //
};

// Has the same outline as ELLIPSE, and like the two boxes the pair must be edited together.
constexpr ButtonArt FILLED_ELLIPSE = {
    "................", //
    "................", //
    ".....kkkkkk.....", //
    "...kkbbbbbbkk...", //
    "..kbbbbbbbbbbk..", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    ".kbbbbbbbbbbbbk.", //
    "..kbbbbbbbbbbk..", //
    "...kkbbbbbbkk...", //
    ".....kkkkkk.....", //
    "................", //
    "................", //
};

constexpr ButtonArt PAINT_BUCKET = {
    "................", //
    "......k.........", //
    ".....kwk........", //
    "....kwwwk.......", //
    "...kwwwwwk......", //
    "..kwwwwwwwk.....", //
    ".kkkkkkkkkkkb...", //
    "..kwwwwwwwkbbb..", //
    "...kwwwwwkbbbbb.", //
    "....kwwwk..bbbb.", //
    ".....kwk....bbb.", //
    "......k......b..", //
    "................", //
    "................", //
    "................", //
};

// The one image that uses 'r'.
constexpr ButtonArt COLOUR_REPLACE = {
    "................", //
    "................", //
    ".kkkkk..........", //
    ".krrrk..........", //
    ".krrrk....k.....", //
    ".krrrk....kk....", //
    ".kkkkk.kkkkkk...", //
    "..........kk....", //
    "..........k.....", //
    ".........kkkkk..", //
    ".........kbbbk..", //
    ".........kbbbk..", //
    ".........kbbbk..", //
    ".........kkkkk..", //
    "................", //
};

constexpr ButtonArt MOVE_SELECTION = {
    "................", //
    ".k.k.k.k.k.k.k..", //
    "................", //
    ".k.....n.....k..", //
    "......nnn.......", //
    ".k.....n.....k..", //
    "....n..n..n.....", //
    ".k.nnnnnnnnn.k..", //
    "....n..n..n.....", //
    ".k.....n.....k..", //
    "......nnn.......", //
    ".k.....n.....k..", //
    "................", //
    ".k.k.k.k.k.k.k..", //
    "................", //
};

constexpr ButtonArt QUESTION_MARK = {
    "................", //
    "................", //
    "......nnnn......", //
    ".....nn..nn.....", //
    ".....nn..nn.....", //
    ".........nn.....", //
    "........nn......", //
    ".......nn.......", //
    ".......nn.......", //
    ".......nn.......", //
    "................", //
    ".......nn.......", //
    ".......nn.......", //
    "................", //
    "................", //
};

// One check per image, made by hand: a new ButtonArt needs its own line here, or a short row or
// unknown letter in it would go unnoticed until the drawing code reads it.
static_assert(isWellFormed(NEW_PAGE, BUTTON_WIDTH));
static_assert(isWellFormed(OPEN_FOLDER, BUTTON_WIDTH));
static_assert(isWellFormed(FLOPPY_DISK, BUTTON_WIDTH));
static_assert(isWellFormed(RESIZE_ARROWS, BUTTON_WIDTH));
static_assert(isWellFormed(PLAY_TRIANGLE, BUTTON_WIDTH));
static_assert(isWellFormed(PLUS_SIGN, BUTTON_WIDTH));
static_assert(isWellFormed(VERTICAL_FLIP, BUTTON_WIDTH));
static_assert(isWellFormed(HORIZONTAL_MIRROR, BUTTON_WIDTH));
static_assert(isWellFormed(ARROW_LEFT, BUTTON_WIDTH));
static_assert(isWellFormed(ARROW_DOWN, BUTTON_WIDTH));
static_assert(isWellFormed(QUESTION_MARK, BUTTON_WIDTH));
static_assert(isWellFormed(BRUSH, BUTTON_WIDTH));
static_assert(isWellFormed(LINE, BUTTON_WIDTH));
static_assert(isWellFormed(BOX, BUTTON_WIDTH));
static_assert(isWellFormed(FILLED_BOX, BUTTON_WIDTH));
static_assert(isWellFormed(ELLIPSE, BUTTON_WIDTH));
static_assert(isWellFormed(FILLED_ELLIPSE, BUTTON_WIDTH));
static_assert(isWellFormed(PAINT_BUCKET, BUTTON_WIDTH));
static_assert(isWellFormed(COLOUR_REPLACE, BUTTON_WIDTH));
static_assert(isWellFormed(MOVE_SELECTION, BUTTON_WIDTH));

// The sprite the icon magnifies: a smiling face.
constexpr Art<8> ICON_SPRITE = {
    "wwkkkkww", //
    "wkyyyykw", //
    "kykyykyk", //
    "kyyyyyyk", //
    "kykyykyk", //
    "kyykkyyk", //
    "wkyyyykw", //
    "wwkkkkww", //
};
// Passing the number of rows as the width makes the sprite square. drawIcon depends on that, as it
// uses ICON_SIDE for both directions.
static_assert(isWellFormed(ICON_SPRITE, ICON_SPRITE.size()));

constexpr int ICON_CELL = 4; // icon pixels per sprite pixel, the last row and column of grid
// 8 sprite pixels of 4 icon pixels each give 32. A larger sprite enlarges the icon with it.
constexpr int ICON_SIDE = int(ICON_SPRITE.size()) * ICON_CELL;

// An 8-bit picture: one colour index per pixel, rows top-down.
class Picture {
public:
    // The pixels start as index 0, which is the button face colour.
    Picture(int width, int height) : m_width(width), m_height(height), m_pixels(width * height) {}
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Neither at nor set checks its range. An x past the width does not fail but lands in a later
    // row: in a picture 352 wide, (352, 0) is the same element as (0, 1).
    std::uint8_t at(int x, int y) const { return m_pixels[std::size_t(y * m_width + x)]; }
    void set(int x, int y, std::uint8_t index) { m_pixels[std::size_t(y * m_width + x)] = index; }
    // The letter must be in COLOURS. indexOf's -1 would become index 255, which is past the end of
    // COLOURS when svgOf looks it up. The overload is picked by the argument's type, char for a
    // letter and uint8_t for an index; a plain int fits both equally and does not compile.
    void set(int x, int y, char letter) { set(x, y, std::uint8_t(indexOf(letter))); }
    // Row after row from the top with no padding. The reference is good only as long as the
    // Picture lives.
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

// How a button image is placed into its column of the strip.
enum class Placement { AsDrawn, Mirrored, UpsideDown };

// Walks the pixels of the target column and asks for each which art pixel belongs there, so the
// whole 16 x 15 area is overwritten whatever the placement.
void drawButton(Picture& strip, int button, const ButtonArt& art, Placement placement) {
    for (int y = 0; y < BUTTON_HEIGHT; ++y)
        for (int x = 0; x < BUTTON_WIDTH; ++x) {
            // Mirrored, target column 14 reads art column 1, so the tip of ARROW_LEFT at column 1
            // ends up near the right edge.
            const int sourceX = placement == Placement::Mirrored ? BUTTON_WIDTH - 1 - x : x;
            // Upside down, target row 1 reads art row 13, so the tip of ARROW_DOWN comes out at
            // the top.
            const int sourceY = placement == Placement::UpsideDown ? BUTTON_HEIGHT - 1 - y : y;
            // The row is picked first, then the letter in it. Button 2 starts at strip column 32.
            strip.set(button * BUTTON_WIDTH + x, y, art[sourceY][sourceX]);
        }
}

// Refers to the art instead of copying it, so the art must outlive the Button; the images are
// constants that last for the whole run.
struct Button {
    const ButtonArt& art;
    Placement placement;
};

Picture drawToolbar() {
    // Toolbar order: new, open, save, resize, play, add, flip, mirror, left, right, down, up,
    // the drawing tools, about. The right and up arrows are the left and down arrows turned
    // over.
    const Button buttons[] = {
        {NEW_PAGE, Placement::AsDrawn},      {OPEN_FOLDER, Placement::AsDrawn},
        {FLOPPY_DISK, Placement::AsDrawn},   {RESIZE_ARROWS, Placement::AsDrawn},
        {PLAY_TRIANGLE, Placement::AsDrawn}, {PLUS_SIGN, Placement::AsDrawn},
        {VERTICAL_FLIP, Placement::AsDrawn}, {HORIZONTAL_MIRROR, Placement::AsDrawn},
        {ARROW_LEFT, Placement::AsDrawn},    {ARROW_LEFT, Placement::Mirrored},
        {ARROW_DOWN, Placement::AsDrawn},    {ARROW_DOWN, Placement::UpsideDown},
        {BRUSH, Placement::AsDrawn},         {LINE, Placement::AsDrawn},
        {BOX, Placement::AsDrawn},           {FILLED_BOX, Placement::AsDrawn},
        {ELLIPSE, Placement::AsDrawn},       {FILLED_ELLIPSE, Placement::AsDrawn},
        {PAINT_BUCKET, Placement::AsDrawn},  {COLOUR_REPLACE, Placement::AsDrawn},
        {MOVE_SELECTION, Placement::AsDrawn}, {QUESTION_MARK, Placement::AsDrawn},
    };
    // The width follows from the list: 22 entries of 16 pixels make a strip of 352 x 15. Adding a
    // button needs no other number changed, but its place in the list decides its place in the
    // strip.
    Picture strip(int(std::size(buttons)) * BUTTON_WIDTH, BUTTON_HEIGHT);
    for (int i = 0; i < int(std::size(buttons)); ++i)
        drawButton(strip, i, buttons[i].art, buttons[i].placement);
    return strip;
}

// Each sprite pixel becomes a cell whose last row and column are a grey grid line; the frame
// closes the grid on the top and left.
Picture drawIcon() {
    // The loops below set each of the 32 x 32 pixels, so none keeps its starting value.
    Picture icon(ICON_SIDE, ICON_SIDE);
    for (int y = 0; y < ICON_SIDE; ++y)
        for (int x = 0; x < ICON_SIDE; ++x) {
            // True for columns and rows 3, 7, 11 and so on up to 31, so the last grid line also
            // closes the icon on the right and at the bottom.
            const bool onGrid = x % ICON_CELL == ICON_CELL - 1 || y % ICON_CELL == ICON_CELL - 1;
            // The frame takes its pixels from the first cells: these show 2 pixels of colour
            // across, at 1 and 2, where the other cells show 3.
            const bool onFrame = x == 0 || y == 0;
            // Integer division finds the sprite pixel: (9, 1) lies on no line and reads row 0,
            // column 2, which is 'k'.
            icon.set(x, y, onGrid || onFrame ? 'g' : ICON_SPRITE[y / ICON_CELL][x / ICON_CELL]);
        }
    return icon;
}

// The colour table: the letters' colours, then black.
std::array<PALETTEENTRY, PALETTE_SIZE> colourTable() {
    // The empty braces zero the whole table, which is what makes the entries after the letters'
    // colours black.
    std::array<PALETTEENTRY, PALETTE_SIZE> table{};
    // Entry i must be the colour of COLOURS[i], since the pixels hold positions in that array. The
    // last value is the entry's flags, which stay 0.
    for (std::size_t i = 0; i < COLOURS.size(); ++i)
        table[i] = {COLOURS[i].red, COLOURS[i].green, COLOURS[i].blue, 0};
    return table;
}

std::vector<std::uint8_t> bitmapOf(const Picture& picture) {
    return encodeBitmap(picture.width(), picture.height(), colourTable(), picture.pixels());
}

// The picture as SVG at twice its size, each run of one colour in a row one rectangle.
std::vector<std::uint8_t> svgOf(const Picture& picture) {
    // Makes the 32 x 32 icon 64 x 64. The factor is applied to positions and sizes alike, so the
    // rectangles still meet without gaps.
    constexpr int SCALE = 2;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- The Vomra icon: a magnified 8 x 8 sprite on a pixel grid. -->\n";
    const std::string width = std::to_string(picture.width() * SCALE);
    const std::string height = std::to_string(picture.height() * SCALE);
    // The viewBox equals the width and height, so one unit is one pixel at the nominal size. The
    // crispEdges setting asks the renderer not to smooth edges, which could otherwise show as
    // faint seams between touching rectangles.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\" viewBox=\"0 0 " + width + " " + height + "\" shape-rendering=\"crispEdges\">\n";
    // The inner loop has no step of its own; x moves on at the end of its body, to the first pixel
    // after the run.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width();) {
            const std::uint8_t index = picture.at(x, y);
            int end = x;
            // The width is tested before the pixel is read, so a run stops at the row's end and
            // does not go on into the next row. The first pixel always matches itself, so end
            // moves at least one past x and the loop cannot stall.
            while (end < picture.width() && picture.at(end, y) == index)
                ++end;
            // Reads COLOURS directly, so the index must come from a letter.
            const Colour& colour = COLOURS[index];
            // Exactly enough for '#', six hex digits and the closing zero.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x%02x", colour.red, colour.green,
                          colour.blue);
            // In row 1 of the icon the two white pixels at x = 1 and 2 give end = 3, and so a
            // rectangle at x 2, y 2, 4 wide and 2 high, filled with #ffffff.
            svg += "  <rect x=\"" + std::to_string(x * SCALE) + "\" y=\"" +
                   std::to_string(y * SCALE) + "\" width=\"" + std::to_string((end - x) * SCALE) +
                   "\" height=\"" + std::to_string(SCALE) + "\" fill=\"" + fill + "\"/>\n";
            x = end;
        }
    svg += "</svg>\n";
    // Copies the characters as bytes. The braces take the two iterators as a range, because
    // iterators cannot be converted to byte elements of a list.
    return {svg.begin(), svg.end()};
}

} // namespace

int main(int argc, char** argv) {
    // Exit status 2 means a wrong call and 1 a failed write, so a build script can tell them
    // apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The pictures are drawn and encoded here, before the first file is touched. The icon is drawn
    // twice, and as drawIcon takes no input both files get the same pixels.
    const std::pair<std::string, std::vector<std::uint8_t>> outputs[] = {
        {dir + "/toolbar128.bmp", bitmapOf(drawToolbar())},
        {dir + "/icon128.bmp", bitmapOf(drawIcon())},
        {dir + "/vomra.svg", svgOf(drawIcon())},
    };
    // Writes in the order listed and stops at the first failure. Files written before it stay in
    // place, so after status 1 the directory may hold a mix of new and old outputs.
    for (const auto& [path, bytes] : outputs)
        if (!writeFile(path, bytes)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    return 0;
}
