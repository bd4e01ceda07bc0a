// The commands that change the set's order, without the editor: each on a first, middle and
// last sprite, done, undone and redone, compared by the SPR bytes with a model of the set (a list
// of sprites the test reorders itself), with the previews' sequences and the onion skin's
// neighbours following; the limit of the set and the delete of every sprite.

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
// one a command made).
struct ModelSprite {
    int origin;
    SprRecord record;
    std::vector<BYTE> pixels;
};
using Model = std::vector<ModelSprite>;

constexpr int SPRITES = 5;

// Two previews, named by their addresses; the second changed last, so the onion skin follows it.
const char PREVIEWS[2] = {};
const void* const FIRST_PREVIEW = &PREVIEWS[0];
const void* const FOLLOWED_PREVIEW = &PREVIEWS[1];
const std::vector<int> FIRST_SEQUENCE = {4, 2};
const std::vector<int> FOLLOWED_SEQUENCE = {1, 3, 0, 4};

class Order : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < SPRITES; ++i) {
            const int w = 3 + i;
            const int h = 7 - i;
            ModelSprite sprite{i, {1, std::uint16_t(w), std::uint16_t(h), i, 10 - i, {}}, {}};
            for (int k = 0; k < w * h; ++k)
                sprite.pixels.push_back(BYTE(40 * i + k + 1));
            m_start.push_back(sprite);
        }
        const SprStore set = storeOf(m_start);
        openShown(m_doc, set, 3);
        m_doc.setPreviewSequence(FIRST_PREVIEW, FIRST_SEQUENCE);
        m_doc.setPreviewSequence(FOLLOWED_PREVIEW, FOLLOWED_SEQUENCE);
    }

    SprStore storeOf(const Model& model) const {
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
        m_doc.withStore([&](const SprStore& store) { store.Write(path); });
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

    static std::vector<int> asVector(std::span<const int> sequence) {
        return {sequence.begin(), sequence.end()};
    }

    // The set is the model's, with current sprite current, and everything that holds sprite
    // numbers follows; the sheet canvas is what a fresh rebuild makes of the set.
    void expectSet(const Model& model, int current) {
        EXPECT_EQ(sprBytes(), bytesOf(storeOf(model)));
        EXPECT_EQ(m_doc.m_nCurSprite, current);
        EXPECT_EQ(m_doc.m_nCurWidth, m_doc.currentRecord().width);
        EXPECT_EQ(m_doc.m_bHasSprites, model.empty() ? 0 : 1);
        EXPECT_EQ(asVector(m_doc.previewSequence(FIRST_PREVIEW)), followed(model, FIRST_SEQUENCE));
        const std::vector<int> sequence = followed(model, FOLLOWED_SEQUENCE);
        EXPECT_EQ(asVector(m_doc.previewSequence(FOLLOWED_PREVIEW)), sequence);
        if (sequence.size() >= 3) { // the onion skin shows the entries around one in the middle
            EXPECT_EQ(m_doc.onionNeighbours(sequence[1]),
                      (std::array<int, 2>{sequence[0], sequence[2]}));
        }
        const Bytes shown(m_doc.m_dibSheet.GetBits(),
                          m_doc.m_dibSheet.GetBits() + SHEET_CANVAS_SIZE * SHEET_CANVAS_SIZE);
        m_doc.rebuildSheetCanvas();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), m_doc.m_dibSheet.GetBits()));
    }

    TempDir m_dir;
    CSprDoc m_doc;
    Model m_start;
};

// A blank sprite and a copy, as the model holds them.
ModelSprite blank(int w, int h) {
    return {-1,
            {1, std::uint16_t(w), std::uint16_t(h), 0, 0, {}},
            std::vector<BYTE>(std::size_t(w * h))};
}

ModelSprite copyOf(const ModelSprite& sprite) {
    ModelSprite copy = sprite;
    copy.origin = -1;
    return copy;
}

} // namespace

TEST_F(Order, EachCommandOnTheFirstMiddleAndLastSpriteIsOneStepThatUndoesAndRedoes) {
    struct Case {
        const char* name;
        std::function<void(CSprDoc&)> command;
        // What the command does to the model of the set with current the current sprite there;
        // it sets current to the one current after it.
        std::function<void(Model&, int& current)> model;
    };
    const Case cases[] = {
        {"insert", [](CSprDoc& d) { d.insertSprite(4, 6); },
         [](Model& m, int& c) { m.insert(m.begin() + c, blank(4, 6)); }},
        {"duplicate", [](CSprDoc& d) { d.duplicateSprites(); },
         [](Model& m, int& c) {
             m.insert(m.begin() + c + 1, copyOf(m[std::size_t(c)]));
             ++c;
         }},
        {"delete", [](CSprDoc& d) { d.deleteSprites(); },
         [](Model& m, int& c) {
             m.erase(m.begin() + c);
             c = std::min(c, int(m.size()) - 1);
         }},
        {"move earlier", [](CSprDoc& d) { d.moveSprites(-1); },
         [](Model& m, int& c) {
             if (c > 0) {
                 std::swap(m[std::size_t(c)], m[std::size_t(c - 1)]);
                 --c;
             }
         }},
        {"move later", [](CSprDoc& d) { d.moveSprites(1); },
         [](Model& m, int& c) {
             if (c + 1 < int(m.size())) {
                 std::swap(m[std::size_t(c)], m[std::size_t(c + 1)]);
                 ++c;
             }
         }},
        {"drag before the second", [](CSprDoc& d) { d.moveSpritesTo(1); },
         [](Model& m, int& c) {
             const ModelSprite moved = m[std::size_t(c)];
             m.erase(m.begin() + c);
             c = c < 1 ? 0 : 1;
             m.insert(m.begin() + c, moved);
         }},
        {"drag after the last", [](CSprDoc& d) { d.moveSpritesTo(SPRITES); },
         [](Model& m, int& c) {
             const ModelSprite moved = m[std::size_t(c)];
             m.erase(m.begin() + c);
             m.push_back(moved);
             c = int(m.size()) - 1;
         }},
    };
    for (const Case& c : cases)
        for (int current : {0, SPRITES / 2, SPRITES - 1}) {
            SCOPED_TRACE(std::string(c.name) + " on sprite " + std::to_string(current));
            m_doc.selectSprite(current);
            m_doc.m_history.Clear();
            Model model = m_start;
            int after = current;
            c.model(model, after);
            const bool changes =
                after != current || model.size() != m_start.size() ||
                !std::ranges::equal(model, m_start, {}, &ModelSprite::origin, &ModelSprite::origin);

            c.command(m_doc);
            ASSERT_EQ(m_doc.m_history.CanUndo(), changes); // one step, or none
            expectSet(model, after);
            if (!changes)
                continue;
            m_doc.undo();
            EXPECT_FALSE(m_doc.m_history.CanUndo());
            expectSet(m_start, current);
            m_doc.redo();
            expectSet(model, after);
            m_doc.undo(); // the next case starts from the same set
        }
}

// The empty set New makes, and everything back with one undo.
TEST_F(Order, DeletingEverySpriteLeavesTheEmptySetOfNew) {
    for (int i = 0; i < SPRITES; ++i)
        ASSERT_TRUE(m_doc.deleteSprites());
    expectSet({}, 0);
    EXPECT_EQ(m_doc.m_nRedraw, REDRAW_EMPTY);
    EXPECT_FALSE(m_doc.deleteSprites());
    CSprDoc made;
    made.m_palEntries = m_doc.m_palEntries;
    made.OnFileNew();
    const std::string path = m_dir.file("new.spr");
    made.withStore([&](const SprStore& store) { store.Write(path); });
    EXPECT_EQ(sprBytes(), readBytes(path));

    ASSERT_TRUE(m_doc.insertSprite(8, 9)); // the empty set takes a sprite as Add gives one
    expectSet({blank(8, 9)}, 0);
    m_doc.undo();
    for (int i = 0; i < SPRITES; ++i)
        m_doc.undo();
    expectSet(m_start, 0);
}

// A set of SPR_MAX_SPRITES takes no more: the Add command's message, and nothing changes.
TEST_F(Order, AFullSetTakesNoInsertOrCopy) {
    while (m_doc.spriteCount() < SPR_MAX_SPRITES)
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
