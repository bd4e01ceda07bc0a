// Memory that runs short in the middle of an editing operation or of opening a set: a message,
// the set as it was, and an editor that goes on. The allocator of this test program refuses any
// one block of more than 32 MiB, so that an image of 8000 x 8000 pixels cannot be made.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/MainFrm.h"

#include <filesystem>
#include <functional>
#include <string>

extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=32";
}

namespace {

class Memory : public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(startEditor()); }

    // The set as its file would hold it.
    std::vector<std::uint8_t> sprBytes() {
        const std::string path = m_dir.file("now.spr");
        const SpritePixels pixels = doc()->PrepareStore();
        doc()->m_store.Write(path, pixels);
        return readBytes(path);
    }

    // A set whose second sprite is 8000 x 8000, its pixels and the palette a hole of zeros.
    std::string writeSetWithAHugeSprite() {
        const std::string path = m_dir.file("huge.spr");
        const std::vector<std::uint8_t> blocks = {
            1, 0,                                           // last index
            1, 0, 0, 0, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 3 x 2
            1, 2, 3, 4, 5, 6,                               // its pixels
            1, 0, 0, 0, 0x40, 0x1F, 0x40, 0x1F,             // 8000 x 8000
            0, 0, 0, 0, 0, 0, 0, 0,                         // centre
        };
        writeBytes(path, blocks);
        std::filesystem::resize_file(path, blocks.size() + 8000u * 8000u + PALETTE_SIZE * 4);
        return path;
    }
};

} // namespace

TEST_F(Memory, AnOperationMemoryCannotHoldSaysSoAndChangesNothing) {
    appendSprite(40, 40, [](int x, int y) { return 1 + (x + y) % 200; });
    appendSprite(50, 30, [](int x, int) { return 1 + x; });
    doc()->m_nRedraw = REDRAW_REBUILD;
    doc()->UpdateAllViews(nullptr);
    flushPendingPaints();
    const std::string huge = writeSetWithAHugeSprite();
    const struct {
        const char* what;
        std::function<void()> operation;
    } cases[] = {
        {"resize", [this] { doc()->resizeSprite(8000, 8000); }},
        {"add", [this] { doc()->addSprite(8000, 8000); }},
        {"open", [this, &huge] { doc()->OnOpenDocument(huge.c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = sprBytes();
        const std::size_t messages = m_messages.texts.size();
        EXPECT_FALSE(runReportingFailures(c.operation));
        ASSERT_EQ(m_messages.texts.size(), messages + 1);
        EXPECT_EQ(m_messages.texts.back(), "메모리가 부족합니다.");
        EXPECT_EQ(sprBytes(), before);
        EXPECT_FALSE(doc()->m_history.CanUndo());
        flushPendingPaints();
    }
    // The editor goes on: the next step is done and undone as ever.
    frame()->OnCommand(ID_MIRROR);
    EXPECT_TRUE(doc()->m_history.CanUndo());
}
