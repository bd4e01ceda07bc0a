// Copy and Paste through the platform's clipboard, between two documents of one process as
// between two running editors: what each copies, that indices travel exactly, how another
// program's image takes the set's colours, and that whatever a sprite cannot take is refused
// with one message and changes nothing.

#include "MessageBoxRecorder.h"
#include "OpenedSet.h"

#include "document/BlockEntry.h"
#include "document/SprDoc.h"
#include "platform/Ids.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Palette = std::array<PALETTEENTRY, PALETTE_SIZE>;

Palette rampPalette(int shift) {
    Palette entries;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        entries[std::size_t(i)] = {BYTE(i + shift), BYTE(255 - i), BYTE(i * 3), 0};
    return entries;
}

int pattern(int x, int y) {
    return 1 + (x * 7 + y * 13) % 251;
}

BYTE pixel(const CDib& dib, int x, int y) {
    return *dib.GetPixelAddress(x, y);
}

// One sprite of w x h with the pattern, the palette given, shown at the zoom given.
void makeSet(CSprDoc& doc, const Palette& palette, CSize size, int zoom) {
    SprStore set;
    set.filePalette = palette;
    SprRecord& record = set.records[0];
    record = {1, std::uint16_t(size.cx), std::uint16_t(size.cy), 0, 0, {}};
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            record.pixels.push_back(BYTE(pattern(x, y)));
    openShown(doc, set, zoom);
    doc.rebuildZoomCanvas();
    doc.m_nRedraw = REDRAW_NORMAL;
}

// A block of the sprite's cells in area, as a capture leaves it in paste mode.
void captureBlock(CSprDoc& doc, const CRect& area) {
    doc.m_dibBlock.Create(area.Width(), area.Height(), doc.m_palEntries.data());
    doc.currentImage().CopyTo(doc.m_dibBlock, 0, 0, area.Width(), area.Height(), area.left,
                              area.top, BLIT_OPAQUE);
    doc.magnifyBlock(area.TopLeft());
    doc.m_bPasteMode = 1;
}

QByteArray fileOf(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray pngOf(const QImage& image) {
    return fileOf(image, "PNG");
}

void putOnClipboard(const QString& type, const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray entryBytes(const std::vector<BYTE>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

bool enabled(CSprDoc& doc, UINT id) {
    CCmdUI state(id);
    if (id == ID_EDIT_COPY)
        doc.OnUpdateEditCopy(&state);
    else
        doc.OnUpdateEditPaste(&state);
    return state.m_bEnabled;
}

// A 1-bit image of index 0 everywhere, whose PNG is small however large the image.
QImage blankMono(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    return image;
}

// The headers of a 24-bit BMP of width x height without its pixels, which another program's
// large image on the clipboard starts with.
QByteArray bmpHeader(int width, int height) {
    QByteArray bytes(54, '\0');
    const auto put32 = [&bytes](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, 54 + std::uint32_t(width) * 3 * std::uint32_t(height));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits a pixel
    return bytes;
}

// The PNG that Copy left for other programs.
QImage clipboardPng() {
    return QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "PNG");
}

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        QGuiApplication::clipboard()->clear();
        makeSet(m_from, rampPalette(0), {40, 30}, 8);
        makeSet(m_to, rampPalette(1), {50, 50}, 4);
    }

    static void expectBlock(const CSprDoc& doc, CSize size,
                            const std::function<int(int, int)>& at) {
        ASSERT_EQ(doc.m_dibBlock.GetWidth(), size.cx);
        ASSERT_EQ(doc.m_dibBlock.GetHeight(), size.cy);
        const int z = doc.zoom();
        EXPECT_EQ(doc.m_rcBlock, CRect(0, 0, size.cx * z, size.cy * z));
        ASSERT_EQ(doc.m_dibBlockZoom.GetWidth(), size.cx * z);
        ASSERT_EQ(doc.m_dibBlockZoom.GetHeight(), size.cy * z);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                ASSERT_EQ(pixel(doc.m_dibBlock, x, y), at(x, y)) << x << "," << y;
                ASSERT_EQ(pixel(doc.m_dibBlockZoom, x * z + z - 1, y * z), at(x, y));
            }
    }

    MessageBoxRecorder m_messages;
    CSprDoc m_from;
    CSprDoc m_to;
};

} // namespace

// Copy takes the block while paste mode shows it, else the whole current sprite; the other
// document pastes exactly those indices, though its palette differs, and stamps them as one step.
// Other programs get the same picture in the copying set's colours.
TEST_F(Clipboard, CopyAndPasteBetweenTwoDocumentsKeepsTheIndices) {
    struct Case {
        const char* name;
        bool captured; // a block was captured
        bool pasteMode;
        CRect copied; // the sprite cells that travel
    };
    const Case cases[] = {
        {"a block in paste mode", true, true, {3, 4, 9, 7}},
        {"paste mode left", true, false, {0, 0, 40, 30}},
        {"no block", false, false, {0, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprDoc from;
        CSprDoc to;
        makeSet(from, rampPalette(0), {40, 30}, 8);
        makeSet(to, rampPalette(1), {50, 50}, 4);
        if (c.captured)
            captureBlock(from, {3, 4, 9, 7});
        from.m_bPasteMode = c.pasteMode ? 1 : 0;

        ASSERT_TRUE(enabled(from, ID_EDIT_COPY));
        from.OnEditCopy();
        ASSERT_TRUE(enabled(to, ID_EDIT_PASTE));
        to.OnEditPaste();
        EXPECT_EQ(to.m_bPasteMode, 1);
        const CPoint o = c.copied.TopLeft();
        const auto copiedAt = [o](int x, int y) { return pattern(o.x + x, o.y + y); };
        expectBlock(to, c.copied.Size(), copiedAt);

        const QImage png = clipboardPng();
        ASSERT_EQ(png.size(), QSize(c.copied.Width(), c.copied.Height()));
        EXPECT_EQ(png.pixelIndex(1, 2), copiedAt(1, 2));
        const PALETTEENTRY& e = from.m_palEntries[std::size_t(copiedAt(1, 2))];
        EXPECT_EQ(png.pixel(1, 2), qRgb(e.peRed, e.peGreen, e.peBlue));

        to.stampBlock({20, 20});
        const CPoint at(20 - c.copied.Width() / 2, 20 - c.copied.Height() / 2);
        EXPECT_EQ(pixel(to.currentImage(), at.x, at.y), copiedAt(0, 0));
        EXPECT_EQ(pixel(to.currentImage(), at.x + 1, at.y + 2), copiedAt(1, 2));
        to.undo();
        EXPECT_EQ(pixel(to.currentImage(), at.x, at.y), pattern(at.x, at.y));
        EXPECT_FALSE(to.m_history.CanUndo());
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

// Each colour takes the nearest entry in red, green and blue, the lower index on a tie; alpha
// plays no part. A palette image whose colours are the set's keeps its indices, even where two
// entries share a colour.
TEST_F(Clipboard, AnotherProgramsImageTakesTheNearestEntries) {
    Palette palette;
    palette.fill({255, 255, 255, 0}); // entries 5 to 255
    palette[0] = {0, 0, 0, 0};
    palette[1] = {10, 0, 0, 0};
    palette[2] = {20, 0, 0, 0};
    palette[3] = {20, 0, 0, 0};
    palette[4] = {0, 0, 100, 0};
    makeSet(m_to, palette, {50, 50}, 4);
    struct Pixel {
        QRgb colour;
        int index;
    };
    const Pixel row[] = {
        {qRgb(0, 0, 0), 0},       // exact
        {qRgb(5, 0, 0), 0},       // as near to 0 as to 1
        {qRgb(15, 0, 0), 1},      // as near to 1 as to 2
        {qRgb(20, 0, 0), 2},      // the colour of 2 and 3
        {qRgb(0, 0, 60), 4},      // nearer 4 than 0
        {qRgb(250, 250, 250), 5}, // the first of the whites
        {qRgba(10, 0, 0, 40), 1}, // translucent
        {qRgba(0, 0, 100, 0), 4}, // transparent
    };
    QImage rgb(int(std::size(row)), 1, QImage::Format_ARGB32);
    for (int x = 0; x < rgb.width(); ++x)
        rgb.setPixel(x, 0, row[x].colour);
    QImage indexed(4, 1, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const PALETTEENTRY& e : palette)
        table.push_back(qRgb(e.peRed, e.peGreen, e.peBlue));
    indexed.setColorTable(table);
    const int indices[] = {3, 2, 1, 200};
    for (int x = 0; x < 4; ++x)
        indexed.setPixel(x, 0, uint(indices[x]));

    const struct {
        const char* name;
        std::function<void()> put;
        std::function<int(int)> expected;
        int width;
    } cases[] = {
        {"an image", [&] { QGuiApplication::clipboard()->setImage(rgb); },
         [&](int x) { return row[x].index; }, rgb.width()},
        {"PNG bytes", [&] { putOnClipboard("image/png", pngOf(rgb)); },
         [&](int x) { return row[x].index; }, rgb.width()},
        {"BMP bytes", [&] { putOnClipboard("image/bmp", fileOf(rgb, "BMP")); },
         [&](int x) { return row[x].index; }, rgb.width()},
        {"a palette PNG in the set's colours", [&] { putOnClipboard("image/png", pngOf(indexed)); },
         [&](int x) { return indices[x]; }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        ASSERT_TRUE(enabled(m_to, ID_EDIT_PASTE));
        m_to.OnEditPaste();
        EXPECT_EQ(m_to.m_bPasteMode, 1);
        expectBlock(m_to, {c.width, 1}, [&](int x, int) { return c.expected(x); });
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(Clipboard, WhatASpriteCannotTakeIsRefusedWithOneMessageAndChangesNothing) {
    m_to.m_dibBlock.Create(40, 30, m_to.m_palEntries.data());
    m_to.currentImage().CopyTo(m_to.m_dibBlock, 0, 0, 40, 30, 0, 0, BLIT_OPAQUE);
    const std::vector<BYTE> good = writeBlockEntry(m_to.m_dibBlock, m_to.m_palEntries);
    const auto changed = [&good](std::size_t offset, BYTE value) {
        std::vector<BYTE> bytes = good;
        bytes[offset] = value;
        return entryBytes(bytes);
    };
    // Offsets of the entry: version 8, width 10, height 12; 1038 bytes before the pixels.
    std::vector<BYTE> huge(good.begin(), good.begin() + 1038);
    huge[10] = huge[11] = 0xFF;       // 65535 wide
    huge[12] = 0x01, huge[13] = 0x01; // 257 high: more than 4096 x 4096 pixels
    huge.resize(1038 + std::size_t(65535) * 257, 7);

    const struct {
        const char* name;
        QString type;
        QByteArray bytes;
        const char* said; // what the message says
    } cases[] = {
        {"no signature", BLOCK_ENTRY_TYPE, changed(0, 'X'), "손상되어"},
        {"a byte short", BLOCK_ENTRY_TYPE, entryBytes(good).chopped(1), "손상되어"},
        {"a byte over", BLOCK_ENTRY_TYPE, entryBytes(good) + '\0', "손상되어"},
        {"no columns", BLOCK_ENTRY_TYPE, changed(10, 0), "손상되어"},
        {"version 0", BLOCK_ENTRY_TYPE, changed(8, 0), "손상되어"},
        {"a later version", BLOCK_ENTRY_TYPE, changed(8, 2), "새 버전"},
        {"too many pixels", BLOCK_ENTRY_TYPE, entryBytes(huge), "(65535 x 257)이 너무 커서"},
        {"a side too long", "image/png", pngOf(blankMono(70000, 1)), "(70000 x 1)이 너무 커서"},
        {"an image too large", "image/png", pngOf(blankMono(4097, 4096)),
         "(4097 x 4096)이 너무 커서"},
        {"a BMP too large to convert", "image/bmp", bmpHeader(8000, 8000),
         "(8000 x 8000)이 너무 커서"},
        {"a damaged PNG", "image/png", pngOf(QImage(8, 8, QImage::Format_RGB32)).chopped(20),
         "손상되었거나"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.texts.clear();
        putOnClipboard(c.type, c.bytes);
        m_to.OnEditPaste();
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_NE(m_messages.texts[0].find(c.said), std::string::npos) << m_messages.texts[0];
        EXPECT_EQ(m_to.m_bPasteMode, 0);
        ASSERT_EQ(m_to.m_dibBlock.GetWidth(), 40);
        EXPECT_EQ(pixel(m_to.m_dibBlock, 39, 29), pattern(39, 29));
        EXPECT_FALSE(m_to.m_history.CanUndo());
    }
}

// Paste asks for a sprite and an image on the clipboard; Copy for a sprite.
TEST_F(Clipboard, CopyNeedsASpriteAndPasteAnImageToo) {
    const struct {
        const char* name;
        std::function<void()> put;
        bool image;
    } held[] = {
        {"nothing", [] { QGuiApplication::clipboard()->clear(); }, false},
        {"text", [] { QGuiApplication::clipboard()->setText("40 x 30"); }, false},
        {"an entry", [this] { m_from.OnEditCopy(); }, true},
        {"an image",
         [] { QGuiApplication::clipboard()->setImage(QImage(2, 2, QImage::Format_RGB32)); }, true},
    };
    for (const auto& h : held)
        for (int sprites : {0, 1}) {
            SCOPED_TRACE(testing::Message() << h.name << ", sprites " << sprites);
            h.put();
            m_to.m_bHasSprites = sprites;
            EXPECT_EQ(enabled(m_to, ID_EDIT_COPY), sprites == 1);
            EXPECT_EQ(enabled(m_to, ID_EDIT_PASTE), sprites == 1 && h.image);
        }
}
