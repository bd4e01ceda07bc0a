// The commands that change the set's order, without the editor: each on a first, middle and
// last sprite and on a selection of several, done, undone and redone, compared by the SPR bytes
// with a model of the set (a list of sprites the test reorders itself), with the current sprite,
// the selection, the previews' sequences, the stored sequences and the onion skin's neighbours
// following; the limit of the set and the delete of every sprite.

#include "MessageBoxRecorder.h"
#include "OpenedSet.h"
#include "TempDir.h"

#include "document/SprDoc.h"
#include "platform/Resource.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A sprite as the file holds it, with the place it had in the set the test started from (-1 for
// one a command made), and whether it is selected or current.
struct ModelSprite {
    int origin;
    SprRecord record;
    std::vector<BYTE> pixels;
    bool selected = false;
    bool current = false;
};
using Model = std::vector<ModelSprite>;

// Whether a command works on sprite: the selected ones, or the current one while none is.
bool chosen(const Model& model, const ModelSprite& sprite) {
    return std::ranges::any_of(model, &ModelSprite::selected) ? sprite.selected : sprite.current;
}

// What the commands do to the model.
void insertBlank(Model& m, int w, int h) {
    const auto at = std::ranges::find(m, true, &ModelSprite::current);
    at->current = false;
    const SprRecord record{1, std::uint16_t(w), std::uint16_t(h), 0, 0, {}};
    m.insert(at, {-1, record, std::vector<BYTE>(std::size_t(w * h)), false, true});
}

// A copy takes the selection and the current sprite from its original.
void duplicate(Model& m) {
    Model after;
    for (ModelSprite sprite : m) {
        const bool copied = chosen(m, sprite);
        ModelSprite copy = sprite;
        copy.origin = -1;
        if (copied)
            sprite.selected = sprite.current = false;
        after.push_back(sprite);
        if (copied)
            after.push_back(copy);
    }
    m = after;
}

// The sprite that followed the current one is current, or else the last one.
void deleteChosen(Model& m) {
    Model after;
    bool handOn = false;
    for (const ModelSprite& sprite : m) {
        if (chosen(m, sprite)) {
            handOn = handOn || sprite.current;
            continue;
        }
        after.push_back(sprite);
        after.back().current = after.back().current || std::exchange(handOn, false);
    }
    if (handOn && !after.empty())
        after.back().current = true;
    m = after;
}

void moveBy(Model& m, int by) {
    std::vector<bool> moving;
    for (const ModelSprite& sprite : m)
        moving.push_back(chosen(m, sprite));
    const auto exchange = [&](std::size_t a, std::size_t b) {
        std::swap(m[a], m[b]);
        std::vector<bool>::swap(moving[a], moving[b]);
    };
    if (by < 0) {
        for (std::size_t i = 1; i < m.size(); ++i)
            if (moving[i] && !moving[i - 1])
                exchange(i, i - 1);
    } else {
        for (std::size_t i = m.size() - 1; i-- > 0;)
            if (moving[i] && !moving[i + 1])
                exchange(i, i + 1);
    }
}

// The chosen sprites land together before the first unchosen one at or after place.
void moveTo(Model& m, int place) {
    Model moved;
    Model rest;
    std::size_t landing = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const bool taken = chosen(m, m[i]);
        (taken ? moved : rest).push_back(m[i]);
        if (int(i) < place && !taken)
            landing = rest.size();
    }
    rest.insert(rest.begin() + std::ptrdiff_t(landing), moved.begin(), moved.end());
    m = rest;
}

// Three rows of the sheet, each as tall as its tallest sprite.
constexpr int SPRITES = 14;

// Two previews, named by their addresses; the second changed last, so the onion skin follows it.
const char PREVIEWS[2] = {};
const void* const FIRST_PREVIEW = &PREVIEWS[0];
const void* const FOLLOWED_PREVIEW = &PREVIEWS[1];
const std::vector<int> FIRST_SEQUENCE = {13, 2};
const std::vector<int> FOLLOWED_SEQUENCE = {1, 7, 0, 12};
// Stored sequences; the second goes when its one sprite does.
const SprSequences STORED = {
    {"walk", SequenceMode::pingPong, {{1, 40}, {7, 50}, {1, 60}, {12, 70}}},
    {"one", SequenceMode::once, {{13, 90}}},
};

class Order : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < SPRITES; ++i) {
            const int w = 3 + i % 5;
            const int h = 9 - i % 4;
            ModelSprite sprite{i, {1, std::uint16_t(w), std::uint16_t(h), i, 10 - i, {}}, {}};
            for (int k = 0; k < w * h; ++k)
                sprite.pixels.push_back(BYTE(40 * i + k + 1));
            m_start.push_back(sprite);
        }
        openShown(m_doc, storeOf(m_start), 3);
        m_start[0].current = true;
        m_doc.setPreviewSequence(FIRST_PREVIEW, FIRST_SEQUENCE);
        m_doc.setPreviewSequence(FOLLOWED_PREVIEW, FOLLOWED_SEQUENCE);
        for (const SprSequence& sequence : STORED)
            m_doc.storeSequence(sequence);
    }

    static SprStore storeOf(const Model& model) {
        SprStore store;
        for (int i = 0; i < PALETTE_SIZE; ++i)
            store.filePalette[std::size_t(i)] = {BYTE(i), BYTE(i / 2), BYTE(255 - i), 0};
        store.records[0] = {1, 0, 0, 0, 0, {}}; // the empty set's
        for (std::size_t i = 0; i < model.size(); ++i) {
            store.records[i] = model[i].record;
            store.records[i].pixels.assign(model[i].pixels.begin(), model[i].pixels.end());
        }
        store.lastIndex = std::uint16_t(std::max<std::size_t>(model.size(), 1) - 1);
        return store;
    }

    Bytes bytesOf(const SprStore& store) const {
        const std::string path = m_dir.file("model.spr");
        store.Write(path);
        return readBytes(path);
    }

    // The file Save would write now.
    Bytes sprBytes() {
        const std::string path = m_dir.file("set.spr");
        const SpritePixels pixels = m_doc.PrepareStore();
        m_doc.m_store.Write(path, pixels);
        return readBytes(path);
    }

    // A sequence of the sprites of the start as the model has them now: each entry where its
    // sprite went, the ones the model no longer has left out.
    static std::vector<int> followed(const Model& model, const std::vector<int>& sequence) {
        std::vector<int> renumbered;
        for (int origin : sequence) {
            const auto at = std::ranges::find(model, origin, &ModelSprite::origin);
            if (at != model.end())
                renumbered.push_back(int(at - model.begin()));
        }
        return renumbered;
    }

    // The stored sequences as the model has them now: each frame where its sprite went, the
    // frames of sprites the model no longer has left out, and a sequence left without frames.
    static SprSequences followedStored(const Model& model) {
        SprSequences sequences;
        for (SprSequence sequence : STORED) {
            std::vector<SequenceFrame> frames;
            for (const SequenceFrame& frame : sequence.frames) {
                const auto at = std::ranges::find(model, frame.sprite, &ModelSprite::origin);
                if (at != model.end())
                    frames.push_back({int(at - model.begin()), frame.duration});
            }
            sequence.frames = frames;
            if (!frames.empty())
                sequences.push_back(sequence);
        }
        return sequences;
    }

    static std::vector<int> asVector(std::span<const int> sequence) {
        return {sequence.begin(), sequence.end()};
    }

    // The set is the model's, with its current sprite and its selection, and everything that
    // holds sprite numbers follows; the sheet canvas is what a fresh rebuild makes of the set.
    void expectSet(const Model& model) {
        EXPECT_EQ(sprBytes(), bytesOf(storeOf(model)));
        const auto current = std::ranges::find(model, true, &ModelSprite::current);
        EXPECT_EQ(m_doc.m_nCurSprite, current == model.end() ? 0 : current - model.begin());
        EXPECT_EQ(m_doc.m_nCurWidth, m_doc.currentRecord().width);
        for (std::size_t i = 0; i < model.size(); ++i)
            EXPECT_EQ(m_doc.isSelected(int(i)), model[i].selected) << "sprite " << i;
        EXPECT_EQ(m_doc.m_bHasSprites, model.empty() ? 0 : 1);
        EXPECT_EQ(asVector(m_doc.previewSequence(FIRST_PREVIEW)), followed(model, FIRST_SEQUENCE));
        const std::vector<int> sequence = followed(model, FOLLOWED_SEQUENCE);
        EXPECT_EQ(asVector(m_doc.previewSequence(FOLLOWED_PREVIEW)), sequence);
        EXPECT_EQ(m_doc.m_sequences, followedStored(model));
        if (sequence.size() >= 3) { // the onion skin shows the entries around one in the middle
            EXPECT_EQ(m_doc.onionNeighbours(sequence[1]),
                      (std::array<int, 2>{sequence[0], sequence[2]}));
        }
        const Bytes shown(m_doc.sheetCanvas().GetBits(),
                          m_doc.sheetCanvas().GetBits() + SHEET_CANVAS_SIZE * SHEET_CANVAS_SIZE);
        m_doc.rebuildSheetCanvas();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), m_doc.sheetCanvas().GetBits()));
    }

    TempDir m_dir;
    CSprDoc m_doc;
    Model m_start; // with sprite 0 current
};

} // namespace

TEST_F(Order, EachCommandOnTheFirstMiddleAndLastSpriteAndASelectionIsOneStepThatUndoesAndRedoes) {
    struct Case {
        const char* name;
        std::function<void(CSprDoc&)> command;
        std::function<void(Model&)> model; // what the command does to the model of the set
    };
    // clang-format off
    const Case cases[] = {
        {"insert",                 [](CSprDoc& d) { d.insertSprite(4, 6); },     [](Model& m) { insertBlank(m, 4, 6); }},
        {"duplicate",              [](CSprDoc& d) { d.duplicateSprites(); },     duplicate},
        {"delete",                 [](CSprDoc& d) { d.deleteSprites(); },        deleteChosen},
        {"move earlier",           [](CSprDoc& d) { d.moveSprites(-1); },        [](Model& m) { moveBy(m, -1); }},
        {"move later",             [](CSprDoc& d) { d.moveSprites(1); },         [](Model& m) { moveBy(m, 1); }},
        {"drag before the second", [](CSprDoc& d) { d.moveSpritesTo(1); },       [](Model& m) { moveTo(m, 1); }},
        {"drag after the last",    [](CSprDoc& d) { d.moveSpritesTo(SPRITES); }, [](Model& m) { moveTo(m, SPRITES); }},
    };
    // clang-format on
    struct Choice {
        const char* name;
        int current;
        std::vector<int> selected;
    };
    const Choice choices[] = {
        {"the first", 0, {}},
        {"the middle", SPRITES / 2, {}},
        {"the last", SPRITES - 1, {}},
        {"a selection of three in two rows", 4, {1, 4, 8}},
    };
    for (const Case& c : cases)
        for (const Choice& choice : choices) {
            SCOPED_TRACE(std::string(c.name) + " on " + choice.name);
            Model start = m_start;
            start[0].current = false;
            start[std::size_t(choice.current)].current = true;
            m_doc.selectSprite(choice.current);
            m_doc.m_selection.reset();
            for (int sprite : choice.selected) {
                start[std::size_t(sprite)].selected = true;
                m_doc.m_selection.set(std::size_t(sprite));
            }
            m_doc.m_history.Clear();
            Model model = start;
            c.model(model);
            const bool changes =
                !std::ranges::equal(model, start, {}, &ModelSprite::origin, &ModelSprite::origin);

            c.command(m_doc);
            ASSERT_EQ(m_doc.m_history.CanUndo(), changes); // one step, or none
            expectSet(model);
            if (!changes)
                continue;
            m_doc.undo();
            EXPECT_FALSE(m_doc.m_history.CanUndo());
            expectSet(start);
            m_doc.redo();
            expectSet(model);
            m_doc.undo(); // the next case starts from the same set
        }
}

// The empty set New makes, and everything back with one undo each.
TEST_F(Order, DeletingEverySpriteLeavesTheEmptySetOfNew) {
    for (int i = 0; i < SPRITES; ++i)
        ASSERT_TRUE(m_doc.deleteSprites());
    expectSet({});
    EXPECT_EQ(m_doc.m_nRedraw, REDRAW_EMPTY);
    EXPECT_FALSE(m_doc.deleteSprites());
    CSprDoc made;
    made.m_palEntries = m_doc.m_palEntries;
    made.OnFileNew();
    const std::string path = m_dir.file("new.spr");
    const SpritePixels pixels = made.PrepareStore();
    made.m_store.Write(path, pixels);
    EXPECT_EQ(sprBytes(), readBytes(path));

    ASSERT_TRUE(m_doc.insertSprite(8, 9)); // the empty set takes a sprite as Add gives one
    Model one = {{-1, {1, 8, 9, 0, 0, {}}, std::vector<BYTE>(72), false, true}};
    expectSet(one);
    m_doc.undo();
    for (int i = 0; i < SPRITES; ++i)
        m_doc.undo();
    expectSet(m_start);
}

// A set of SPR_MAX_SPRITES takes no more: the Add command's message, and nothing changes.
TEST_F(Order, AFullSetTakesNoInsertOrCopy) {
    while (m_doc.spriteCount() < SPR_MAX_SPRITES - 1)
        ASSERT_TRUE(m_doc.duplicateSprites());
    m_doc.toggleSelected(1); // with the current sprite: two copies for one place
    EXPECT_FALSE(m_doc.duplicateSprites());
    m_doc.chooseSprite(0);
    ASSERT_TRUE(m_doc.duplicateSprites());
    m_doc.m_history.Clear();
    const Bytes full = sprBytes();
    const MessageBoxRecorder messages;
    m_doc.OnDuplicateSprite();
    m_doc.OnInsertSprite(); // refused before its dialog would ask for a size
    EXPECT_EQ(messages.texts, std::vector<std::string>(2, AfxLoadString(IDS_TOO_MANY_SPRITES)));
    EXPECT_FALSE(m_doc.insertSprite(4, 4));
    EXPECT_FALSE(m_doc.duplicateSprites());
    EXPECT_EQ(sprBytes(), full);
    EXPECT_FALSE(m_doc.m_history.CanUndo());
}
