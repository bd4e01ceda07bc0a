// The document's editing operations and its undo history, without the editor: each kind of
// step done, undone and redone, compared by the SPR bytes the set would be saved as, each ending
// in the one exit that its listeners hear; the modified flag and Save; the history's memory
// budget.

#include "MessageBoxRecorder.h"
#include "OpenedSet.h"
#include "TempDir.h"

#include "document/SprDoc.h"
#include "platform/Resource.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Hears what the document's exit tells.
struct Heard : SprDocListener {
    void OnSetChanged(const SetChange& change) override { kinds.push_back(change.kind); }
    std::vector<ChangeKind> kinds;
};

// Three sprites of different sizes with centres, pixels that differ from their neighbours and a
// palette whose flags bytes are not 0, read in as Open does, with both canvases made.
class Edit : public ::testing::Test {
protected:
    void SetUp() override {
        SprStore set;
        for (int i = 0; i < PALETTE_SIZE; ++i)
            set.filePalette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i * 3),
                                               BYTE(i * 7 + 1)};
        const CSize sizes[] = {{40, 32}, {33, 50}, {64, 40}};
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            SprRecord& record = set.records[i];
            record = {1, std::uint16_t(sizes[i].cx), std::uint16_t(sizes[i].cy), int(i) + 3, 7, {}};
            record.pixels.resize(std::size_t(sizes[i].cx) * sizes[i].cy);
            std::iota(record.pixels.begin(), record.pixels.end(), BYTE(10 * i + 1));
        }
        set.lastIndex = std::uint16_t(std::size(sizes) - 1);
        openShown(m_doc, set, 4);
        showCurrent();
        m_doc.addListener(&m_heard);
    }

    void TearDown() override { m_doc.removeListener(&m_heard); }

    // Runs what and expects the exit to have told of at least one change of the set, ending in
    // one of kind.
    template <class What> void expectChange(ChangeKind kind, What what) {
        m_heard.kinds.clear();
        const std::uint64_t before = m_doc.changeCount();
        what();
        ASSERT_FALSE(m_heard.kinds.empty());
        EXPECT_EQ(m_heard.kinds.back(), kind);
        EXPECT_EQ(m_doc.changeCount() - before, m_heard.kinds.size());
    }

    // What the panes' repaint does after the set changed: the current sprite magnified into the
    // zoom canvas.
    void showCurrent() {
        const CDib& sprite = m_doc.currentImage();
        const int z = m_doc.zoom();
        clearPixels(m_doc.m_dibZoom);
        sprite.ScaleTo(m_doc.m_dibZoom, 0, 0, sprite.GetWidth() * z, sprite.GetHeight() * z, 0, 0,
                       sprite.GetWidth(), sprite.GetHeight(), BLIT_OPAQUE);
        m_doc.m_nRedraw = REDRAW_NORMAL;
    }

    // The file Save would write now.
    Bytes sprBytes() {
        const std::string path = m_dir.file("set.spr");
        const SpritePixels pixels = m_doc.PrepareStore();
        m_doc.m_store.Write(path, pixels);
        return readBytes(path);
    }

    // The sheet canvas holds every sprite where the layout puts it, and the zoom canvas the
    // current sprite magnified (unless the next repaint rebuilds it).
    void expectCanvasesInStep() {
        const CDib& sheet = m_doc.sheetCanvas();
        for (int i = 0; i <= m_doc.m_nLastSprite; ++i) {
            const CDib& sprite = m_doc.m_dibSprite[std::size_t(i)];
            const CPoint at = m_doc.GetSheetPos(i);
            for (int y = 0; y < sprite.GetHeight(); ++y)
                for (int x = 0; x < sprite.GetWidth(); ++x)
                    ASSERT_EQ(*sheet.GetPixelAddress(at.x + x, at.y + y),
                              *sprite.GetPixelAddress(x, y))
                        << "sheet, sprite " << i << " pixel " << x << "," << y;
        }
        if (m_doc.m_nRedraw == REDRAW_REBUILD)
            return; // the next repaint magnifies the current sprite afresh
        const CDib& sprite = m_doc.currentImage();
        const int z = m_doc.zoom();
        for (int y = 0; y < sprite.GetHeight() * z; ++y)
            for (int x = 0; x < sprite.GetWidth() * z; ++x)
                ASSERT_EQ(*m_doc.zoomCanvas().GetPixelAddress(x, y),
                          *sprite.GetPixelAddress(x / z, y / z))
                    << "zoom canvas " << x << "," << y;
    }

    TempDir m_dir;
    CSprDoc m_doc;
    Heard m_heard;
};

void stroke(CSprDoc& doc) {
    doc.beginStroke();
    doc.paintSquare({3, 4}, 1, 200);
    doc.paintSquare({4, 4}, 1, 200);
    doc.paintSquare({9, 20}, 1, 201);
    doc.endStroke();
}

} // namespace

TEST_F(Edit, EveryKindOfStepUndoesToTheBytesBeforeAndRedoesToTheBytesAfter) {
    using enum ChangeKind;
    struct Case {
        const char* name;
        int current;                        // the sprite current when the step is done
        std::function<void(CSprDoc&)> step; // one user gesture
        int changed;                        // the sprite the step changed
        ChangeKind kind;                    // what the step's exit tells
        ChangeKind redone = Layout;         // and its redo's, with the sprite current again:
                                            // a change of its pixels alone is an area
    };
    const Case cases[] = {
        {"stroke", 0, stroke, 0, Cells, Area},
        {"brush 8 at the corner", 1,
         [](CSprDoc& d) {
             d.beginStroke();
             d.paintSquare({32, 49}, 8, 77);
             d.endStroke();
         },
         1, Cells, Area},
        {"stamp", 0,
         [](CSprDoc& d) {
             d.m_dibBlock.Create(5, 3, d.m_palEntries.data());
             clearPixels(d.m_dibBlock);
             *d.m_dibBlock.GetPixelAddress(4, 2) = 99;
             d.stampBlock({38, 30}); // cut at the right and bottom edges
         },
         0, Area, Area},
        {"move up", 2, [](CSprDoc& d) { d.transformSprite(SpriteTransform::MoveUp); }, 2, Sprite,
         Area},
        {"move down", 2, [](CSprDoc& d) { d.transformSprite(SpriteTransform::MoveDown); }, 2,
         Sprite, Area},
        {"move right", 2, [](CSprDoc& d) { d.transformSprite(SpriteTransform::MoveRight); }, 2,
         Sprite, Area},
        {"move left", 2, [](CSprDoc& d) { d.transformSprite(SpriteTransform::MoveLeft); }, 2,
         Sprite, Area},
        {"flip", 1, [](CSprDoc& d) { d.transformSprite(SpriteTransform::Flip); }, 1, Sprite, Area},
        {"mirror", 1, [](CSprDoc& d) { d.transformSprite(SpriteTransform::Mirror); }, 1, Sprite,
         Area},
        {"resize larger", 0, [](CSprDoc& d) { d.resizeSprite(60, 40); }, 0, Layout},
        {"resize smaller", 2, [](CSprDoc& d) { d.resizeSprite(32, 33); }, 2, Layout},
        {"copy onto", 0, [](CSprDoc& d) { d.copySpriteOnto(2); }, 0, Layout},
        {"drop", 0,
         [](CSprDoc& d) {
             d.m_dibDrag.Create(33, 50, d.m_palEntries.data());
             d.m_dibSprite[1].CopyTo(d.m_dibDrag, 0, 0, 33, 50, 0, 0, BLIT_OPAQUE);
             d.dropSprite(2, {10, 0}, {33, 40});
         },
         2, Sprite, Area},
        {"add", 1, [](CSprDoc& d) { d.addSprite(50, 40); }, 3, Layout},
        {"centre", 1, [](CSprDoc& d) { d.setCenter(12, 80); }, 1, Sprite},
        {"centre to every sprite", 1, [](CSprDoc& d) { d.copyCenterToAll(); }, 1, Sprite},
        {"drag from off the sprite, out and back", 0,
         [](CSprDoc& d) {
             d.beginStroke(CPoint(45, 3));
             d.paintLineTo({20, 12}, 90);
             d.paintLineTo({2, 40}, 91);
             d.paintLineTo({30, 20}, 92);
             d.endStroke();
         },
         0, Cells, Area},
        {"stroke in symmetry across both centre lines", 0,
         [](CSprDoc& d) {
             d.m_bMirrorLeftRight = d.m_bMirrorTopBottom = 1;
             stroke(d);
             d.m_bMirrorLeftRight = d.m_bMirrorTopBottom = 0;
         },
         0, Cells, Area},
        {"pixel-perfect drag", 1,
         [](CSprDoc& d) {
             d.m_bPixelPerfect = 1;
             d.beginStroke();
             d.paintSquare({2, 2}, 1, 93);
             d.paintLineTo({3, 2}, 93);
             d.paintLineTo({3, 3}, 93);
             d.endStroke();
             d.m_bPixelPerfect = 0;
         },
         1, Cells, Area},
        {"fill", 2, [](CSprDoc& d) { d.floodFill({3, 3}, 250, false); }, 2, Area, Area},
        {"replace", 0,
         [](CSprDoc& d) {
             d.replaceColor({0, 0}, 250, false);
         },
         0, Sprite, Area},
        {"replace in every sprite", 1,
         [](CSprDoc& d) {
             d.replaceColor({5, 9}, 250, true);
         },
         1, Layout},
        {"turn clockwise", 2, [](CSprDoc& d) { d.rotateSprite(true); }, 2, Layout},
        {"turn counterclockwise", 1, [](CSprDoc& d) { d.rotateSprite(false); }, 1, Layout},
        {"palette", 0,
         [](CSprDoc& d) {
             auto entries = d.m_palEntries;
             entries[5] = {1, 2, 3, entries[5].peFlags};
             entries[200].peRed ^= 0xFF;
             d.setPalette(entries);
         },
         0, Palette},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.m_history.Clear();
        m_doc.selectSprite(c.current);
        showCurrent();
        const Bytes before = sprBytes();
        expectChange(c.kind, [&] { c.step(m_doc); });
        const Bytes after = sprBytes();
        ASSERT_NE(after, before);
        expectCanvasesInStep();
        ASSERT_TRUE(m_doc.m_history.CanUndo());

        m_doc.selectSprite(c.current == 0 ? 1 : 0); // the undo shows the sprite it changed
        showCurrent();
        expectChange(Layout, [&] { m_doc.undo(); });
        EXPECT_EQ(sprBytes(), before);
        EXPECT_EQ(m_doc.m_nCurSprite, c.name == std::string("add") ? c.current : c.changed);
        EXPECT_EQ(m_doc.m_nCurWidth, m_doc.currentRecord().width);
        expectCanvasesInStep();
        EXPECT_FALSE(m_doc.m_history.CanUndo());

        showCurrent();
        expectChange(c.redone, [&] { m_doc.redo(); });
        EXPECT_EQ(sprBytes(), after);
        EXPECT_EQ(m_doc.m_nCurSprite, c.changed);
        expectCanvasesInStep();
        EXPECT_FALSE(m_doc.m_history.CanRedo());
        m_doc.undo(); // the next case starts from the same set
    }
}

// Choosing a sprite or a zoom shows the set otherwise but changes nothing of it.
TEST_F(Edit, WhatOnlyChangesTheViewIsToldButNotCounted) {
    const std::uint64_t before = m_doc.changeCount();
    m_doc.m_bHasSprites = 1;
    m_doc.chooseSprite(2);
    m_doc.setZoom(3);
    EXPECT_EQ(m_heard.kinds, std::vector<ChangeKind>({ChangeKind::Current, ChangeKind::Shown}));
    EXPECT_EQ(m_doc.changeCount(), before);
    EXPECT_EQ(m_doc.m_nCurWidth, 64);
    EXPECT_EQ(m_doc.m_nRedraw, REDRAW_REBUILD);
}

// A sprite too large for the zoom canvas at the chosen zoom shows at the largest zoom step at
// which it fits: 16x for 100 x 100 chosen at 32x, where counting down by one would stop at 20x.
TEST(Zoom, ASpriteTooLargeForTheChosenStepShowsAtTheLargestStepThatFits) {
    struct Case {
        int width, height, chosen, shown;
    };
    const Case cases[] = {
        {60, 60, 32, 32}, {100, 100, 32, 16}, {100, 100, 11, 10}, {250, 10, 10, 8}, {2500, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SprStore set;
        set.records[0] = SprRecord{1, std::uint16_t(c.width), std::uint16_t(c.height), 0, 0,
                                   SprPixels(std::size_t(c.width) * std::size_t(c.height), 5)};
        CSprDoc doc;
        openShown(doc, set, 8);
        doc.setZoom(c.chosen);
        EXPECT_EQ(doc.zoom(), c.shown) << c.width << " x " << c.height << " at " << c.chosen;
    }
}

// Which sprites the onion skin shows under a sprite: its neighbours in the set, or in the sequence
// of the preview that changed last, which plays in a loop.
TEST_F(Edit, OnionNeighboursComeFromTheSetOrTheFollowedPreviewSequence) {
    const char previews[2] = {}; // two previews, named by their addresses
    const void* a = &previews[0];
    const void* b = &previews[1];
    struct Update {
        const void* preview;
        std::vector<int> sequence;
    };
    struct Case {
        const char* name;
        std::vector<Update> updates;
        int sprite;
        std::array<int, 2> expected; // before, after
    };
    const Case cases[] = {
        {"the set's first", {}, 0, {-1, 1}},
        {"the set's middle", {}, 1, {0, 2}},
        {"the set's last", {}, 2, {1, -1}},
        {"the sequence's first, looping", {{a, {2, 0, 1}}}, 2, {1, 0}},
        {"in the sequence", {{a, {2, 0, 1}}}, 0, {2, 1}},
        {"two entries: the other one once", {{a, {2, 0}}}, 0, {2, -1}},
        {"alone in the sequence", {{a, {1}}}, 1, {-1, -1}},
        {"not in the sequence: the set's", {{a, {2, 0}}}, 1, {0, 2}},
        {"an entry that left the set", {{a, {0, 7, 2}}}, 0, {2, -1}},
        {"the preview changed last", {{a, {2, 0, 1}}, {b, {1, 2}}}, 1, {2, -1}},
        {"another preview closing", {{a, {2, 0, 1}}, {b, {}}}, 0, {2, 1}},
        {"the followed preview closing", {{a, {2, 0, 1}}, {a, {}}}, 0, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.setPreviewSequence(a, {});
        m_doc.setPreviewSequence(b, {});
        for (const Update& update : c.updates)
            m_doc.setPreviewSequence(update.preview, update.sequence);
        EXPECT_EQ(m_doc.onionNeighbours(c.sprite), c.expected);
    }
}

TEST_F(Edit, AddToAnEmptySetIsUndoneToTheEmptySet) {
    m_doc.OnFileNew();
    const Bytes empty = sprBytes();
    m_doc.addSprite(32, 32);
    EXPECT_EQ(m_doc.m_bHasSprites, 1);
    m_doc.undo();
    EXPECT_EQ(sprBytes(), empty);
    EXPECT_EQ(m_doc.m_bHasSprites, 0);
    EXPECT_EQ(m_doc.m_nRedraw, REDRAW_EMPTY);
    m_doc.redo();
    EXPECT_EQ(m_doc.m_nLastSprite, 0);
    EXPECT_EQ(m_doc.m_store.records[0].width, 32);
}

TEST_F(Edit, AGestureThatChangesNothingIsNoStep) {
    const BYTE under = *m_doc.m_dibSprite[0].GetPixelAddress(3, 4);
    m_doc.beginStroke();
    m_doc.paintSquare({3, 4}, 1, under);
    m_doc.endStroke();
    m_doc.setCenter(m_doc.currentRecord().centerX, m_doc.currentRecord().centerY);
    for (SprRecord& record : m_doc.m_store.records)
        record.centerX = record.centerY = 9; // as a file may hold them
    m_doc.copyCenterToAll();
    m_doc.setPalette(m_doc.m_palEntries);
    m_doc.resizeSprite(m_doc.currentRecord().width, m_doc.currentRecord().height);
    EXPECT_FALSE(m_doc.m_history.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(Edit, TheModifiedFlagFollowsTheStepsAndTheSave) {
    EXPECT_FALSE(m_doc.IsModified()); // as opened
    stroke(m_doc);
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.undo();
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.redo();
    const std::string saved = m_dir.file("saved.spr");
    m_doc.saveTo(saved); // straight from the document, no view in between
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.m_strFileName, saved);
    EXPECT_EQ(readBytes(saved), sprBytes());
    m_doc.undo(); // past the save
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.redo();
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.undo();
    m_doc.transformSprite(SpriteTransform::Flip); // the saved state's branch goes
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.undo();
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.redo();
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(Edit, TheHistoryKeepsWhatFitsItsBudgetButAlwaysTheNewestStep) {
    m_doc.m_history.SetBudget(3000);
    for (int i = 0; i < 50; ++i)
        m_doc.transformSprite(SpriteTransform::MoveRight); // 40 x 32 = 1280 bytes each
    EXPECT_LE(m_doc.m_history.Bytes(), 3000u);
    int undone = 0;
    while (m_doc.m_history.CanUndo()) {
        m_doc.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 2);
    EXPECT_TRUE(m_doc.IsModified()); // the opened state is out of reach

    m_doc.m_history.SetBudget(1000);
    m_doc.resizeSprite(200, 200); // its 40 x 32 pixels are more than the budget on their own
    EXPECT_TRUE(m_doc.m_history.CanUndo());
    m_doc.undo();
    EXPECT_EQ(m_doc.currentRecord().width, 40);
    EXPECT_FALSE(m_doc.m_history.CanUndo());
}

// A resize's step holds the smaller picture while done and the larger one while undone; the
// budget counts it as it was added.
TEST_F(Edit, AStepThatGrowsWhenUndoneIsCountedAsItWasAdded) {
    m_doc.resizeSprite(200, 200);
    const std::size_t counted = m_doc.m_history.Bytes();
    m_doc.undo();
    m_doc.transformSprite(SpriteTransform::Flip); // drops the undone resize
    EXPECT_LT(m_doc.m_history.Bytes(), counted + 40 * 32);
    m_doc.undo();
    m_doc.redo();
    EXPECT_TRUE(m_doc.m_history.CanUndo());
}

TEST_F(Edit, UndoAndRedoWithNothingToDoChangeNothing) {
    const Bytes before = sprBytes();
    m_doc.undo();
    m_doc.redo();
    EXPECT_EQ(sprBytes(), before);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(Edit, AStrokeIsOneStepFromPressToReleaseAndUndoClosesAnOpenOne) {
    const Bytes before = sprBytes();
    m_doc.beginStroke();
    for (int x = 0; x < 40; ++x)
        m_doc.paintSquare({x, 10}, 1, 5);
    m_doc.undo(); // while the button is still down
    EXPECT_EQ(sprBytes(), before);
    EXPECT_FALSE(m_doc.m_history.CanUndo());
}

namespace {

// What each sprite and the captured block show: the colour of every pixel, each sprite through
// its own colour table, the block through the palette.
std::vector<std::vector<RGBQUAD>> shownColours(const CSprDoc& doc) {
    std::vector<std::vector<RGBQUAD>> shown;
    for (int i = 0; i <= doc.m_nLastSprite; ++i) {
        const CDib& image = doc.m_dibSprite[std::size_t(i)];
        auto& colours = shown.emplace_back();
        for (int k = 0; k < image.GetWidth() * image.GetHeight(); ++k)
            colours.push_back(image.GetColorTable()[image.GetBits()[k]]);
    }
    auto& block = shown.emplace_back();
    const CDib& image = doc.m_dibBlock;
    for (int k = 0; k < image.GetWidth() * image.GetHeight(); ++k) {
        const PALETTEENTRY& e = doc.m_palEntries[image.GetBits()[k]];
        block.push_back({e.peBlue, e.peGreen, e.peRed, 0});
    }
    return shown;
}

} // namespace

// Every palette operation leaves every picture as it was, the captured block's too, and is one
// step whose undo and redo give back the bytes before and after.
TEST_F(Edit, PaletteOperationsKeepEveryPictureAndAreOneStepEach) {
    auto entries = m_doc.m_palEntries;
    entries[20] = entries[40] = {entries[10].peRed, entries[10].peGreen, entries[10].peBlue, 3};
    entries[31] = entries[30];
    m_doc.m_palEntries = entries;
    m_doc.applyPaletteColors(entries.data());
    m_doc.m_dibBlock.Create(7, 3, entries.data());
    for (int k = 0; k < 21; ++k)
        m_doc.m_dibBlock.GetBits()[k] = BYTE(k * 13);
    struct Case {
        const char* name;
        std::function<void(CSprDoc&)> step;
    } const cases[] = {
        {"exchange of neighbours",
         [](CSprDoc& d) { EXPECT_TRUE(d.reorderPalette(PaletteOrder::exchange(10, 11))); }},
        {"exchange of the ends",
         [](CSprDoc& d) { EXPECT_TRUE(d.reorderPalette(PaletteOrder::exchange(255, 0))); }},
        {"move to a later place",
         [](CSprDoc& d) { EXPECT_TRUE(d.reorderPalette(PaletteOrder::move(3, 90))); }},
        {"move to an earlier place",
         [](CSprDoc& d) { EXPECT_TRUE(d.reorderPalette(PaletteOrder::move(90, 3))); }},
        {"merge",
         [](CSprDoc& d) {
             const ColorMerge merge = d.mergeDuplicateColors();
             const std::vector<std::pair<int, int>> merged{{20, 10}, {31, 30}, {40, 10}};
             EXPECT_EQ(merge.merged, merged);
             EXPECT_GT(merge.pixels, 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.m_history.Clear();
        showCurrent();
        const Bytes before = sprBytes();
        const auto shown = shownColours(m_doc);
        const Bytes block(m_doc.m_dibBlock.GetBits(), m_doc.m_dibBlock.GetBits() + 21);
        c.step(m_doc);
        const Bytes after = sprBytes();
        ASSERT_NE(after, before);
        EXPECT_EQ(shownColours(m_doc), shown);
        expectCanvasesInStep();

        m_doc.undo();
        EXPECT_EQ(sprBytes(), before);
        EXPECT_EQ(shownColours(m_doc), shown);
        EXPECT_EQ(Bytes(m_doc.m_dibBlock.GetBits(), m_doc.m_dibBlock.GetBits() + 21), block);
        expectCanvasesInStep();
        EXPECT_FALSE(m_doc.m_history.CanUndo());
        m_doc.redo();
        EXPECT_EQ(sprBytes(), after);
        EXPECT_EQ(shownColours(m_doc), shown);
        m_doc.undo(); // the next case starts from the same set
    }
    // Nothing to do is no step: an order that keeps every entry, a merge with no pixel to change.
    m_doc.m_history.Clear();
    EXPECT_FALSE(m_doc.reorderPalette(PaletteOrder::move(7, 7)));
    m_doc.mergeDuplicateColors();
    EXPECT_EQ(m_doc.mergeDuplicateColors().pixels, 0u);
    m_doc.undo();
    EXPECT_FALSE(m_doc.m_history.CanUndo());
}

// The transforms and the centre commands work on every selected sprite as one step, and leave
// the others as they were.
TEST_F(Edit, OnASelectionTransformsAndCentresAreOneStepEach) {
    struct Case {
        const char* name;
        std::function<void(CSprDoc&)> command;
        std::array<CPoint, 2> centers; // of sprites 0 and 2 after it; none for a transform
    };
    const Case cases[] = {
        {"flip", [](CSprDoc& d) { d.transformSprite(SpriteTransform::Flip); }, {}},
        {"move right", [](CSprDoc& d) { d.transformSprite(SpriteTransform::MoveRight); }, {}},
        {"centre to the middle", [](CSprDoc& d) { d.OnCenterToMiddle(); }, {{{20, 16}, {32, 20}}}},
        {"centre to the feet", [](CSprDoc& d) { d.OnCenterToFeet(); }, {{{20, 31}, {32, 39}}}},
        {"centre pasted", [](CSprDoc& d) { d.OnPasteCenter(); }, {{{4, 7}, {4, 7}}}},
    };
    m_doc.selectSprite(1);
    m_doc.OnCopyCenter(); // (4, 7)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.m_history.Clear();
        m_doc.chooseSprite(0);
        m_doc.toggleSelected(2);
        const SprRecord middle = m_doc.m_store.records[1];
        const std::vector<BYTE> middlePixels(m_doc.m_dibSprite[1].GetBits(),
                                             m_doc.m_dibSprite[1].GetBits() + 33 * 50);
        const CDib& first = m_doc.m_dibSprite[0];
        const std::vector<BYTE> firstPixels(first.GetBits(), first.GetBits() + 40 * 32);
        const Bytes before = sprBytes();

        c.command(m_doc);
        const Bytes after = sprBytes();
        ASSERT_NE(after, before);
        const SprRecord& record = m_doc.m_store.records[1];
        EXPECT_EQ(CPoint(record.centerX, record.centerY), CPoint(middle.centerX, middle.centerY));
        EXPECT_TRUE(
            std::equal(middlePixels.begin(), middlePixels.end(), m_doc.m_dibSprite[1].GetBits()));
        if (c.centers[0] != CPoint()) {
            for (int i : {0, 1}) {
                const SprRecord& changed = m_doc.m_store.records[std::size_t(2 * i)];
                EXPECT_EQ(CPoint(changed.centerX, changed.centerY), c.centers[std::size_t(i)]);
            }
        } else {
            EXPECT_FALSE(std::equal(firstPixels.begin(), firstPixels.end(), first.GetBits()));
        }
        expectCanvasesInStep();
        m_doc.undo();
        EXPECT_EQ(sprBytes(), before);
        EXPECT_FALSE(m_doc.m_history.CanUndo());
        m_doc.redo();
        EXPECT_EQ(sprBytes(), after);
        m_doc.undo();
    }
}

// A centre outside a sprite is legal: it is copied, and one message names the sprites it lies
// outside of.
TEST_F(Edit, ACopiedCentreOutsideSmallerSpritesIsCopiedAndNamesThem) {
    m_doc.selectSprite(1); // 33 x 50
    m_doc.setCenter(35, 45);
    const MessageBoxRecorder messages;
    m_doc.OnCopyCenterToAll();
    for (const SprRecord& record : m_doc.sprites())
        EXPECT_EQ(CPoint(record.centerX, record.centerY), CPoint(35, 45));
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{AfxFormatString(IDS_CENTER_OUTSIDE, {"35", "45", "0~2"})});
}

// A delete's step holds the sprite it took out of the set, which the budget counts: the history
// keeps no more deletes than fit it.
TEST_F(Edit, TheBudgetCountsTheSpritesADeleteHolds) {
    m_doc.m_history.SetBudget(3000);
    m_doc.selectSprite(2); // 64 x 40 = 2560 bytes
    m_doc.deleteSprites();
    EXPECT_GE(m_doc.m_history.Bytes(), 2560u);
    m_doc.deleteSprites(); // 33 x 50 = 1650 more bytes: the first delete goes
    m_doc.undo();
    EXPECT_FALSE(m_doc.m_history.CanUndo());
    EXPECT_EQ(m_doc.spriteCount(), 2);
}
