// Open and Save of a file that a save writing it in place was killed part way through: the
// question that offers the copy of its old contents, and what each answer does.

#include "EditorFixture.h"
#include "FileDialogResponder.h"
#include "KilledSave.h"
#include "LargeSet.h"

#include "document/SprDoc.h"
#include "document/SprStore.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "shell/MainFrm.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// set.spr, with a second link, torn by a save in place killed while it wrote the file.
class KeptCopy : public EditorFixture {
protected:
    void SetUp() override {
        m_old = largeSetBytes(m_dir, 1);
        writeBytes(m_path, m_old);
        fs::create_hard_link(m_path, m_dir.file("link.spr"));
        // Two writes each: the new contents aside, the old ones copied, the file.
        ASSERT_TRUE(killSaveAt(m_path, largeSetBytes(m_dir, 2), 6));
        m_torn = readBytes(m_path);
        m_copy = keptCopyOf(m_path);
        ASSERT_NE(m_copy, "");
        ASSERT_TRUE(startEditor());
    }

    void open() {
        answerNextFileDialog(m_path);
        frame()->OnCommand(ID_OPEN_SPR);
    }

    // The question names the file and the copy.
    void expectAsked() {
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_NE(m_questions[0].find("'" + m_path + "'"), std::string::npos) << m_questions[0];
        EXPECT_NE(m_questions[0].find("'" + m_copy + "'"), std::string::npos) << m_questions[0];
        m_questions.clear();
    }

    const std::string m_path = m_dir.file("set.spr");
    std::vector<std::uint8_t> m_old, m_torn;
    std::string m_copy;
};

} // namespace

// Open: Yes puts the old contents back in place of the file, on every link, and opens them; No
// opens the file as it is and keeps the copy, to be offered again.
TEST_F(KeptCopy, OpenOffersTheOldContents) {
    m_answers = {IDNO};
    open();
    expectAsked();
    EXPECT_EQ(doc()->m_strFileName, m_path);
    EXPECT_EQ(readBytes(m_path), m_torn);
    EXPECT_TRUE(fs::exists(m_copy));

    m_answers = {IDYES};
    open();
    expectAsked();
    EXPECT_EQ(readBytes(m_dir.file("link.spr")), m_old);
    EXPECT_FALSE(fs::exists(m_copy));
    EXPECT_FALSE(doc()->IsModified());
    EXPECT_EQ(doc()->m_store.records[0].width, 1100);
}

// Save: Yes puts the old contents back instead of saving, and the set stays unsaved; No saves
// the set over the file and removes the copy.
TEST_F(KeptCopy, SaveOffersToPutTheOldContentsBackInstead) {
    m_answers = {IDNO};
    open();
    expectAsked();
    doc()->setCenter(5, 5);

    m_answers = {IDYES};
    frame()->OnCommand(ID_SAVE_SPR);
    expectAsked();
    EXPECT_EQ(readBytes(m_path), m_old);
    EXPECT_FALSE(fs::exists(m_copy));
    EXPECT_TRUE(doc()->IsModified());

    ASSERT_TRUE(killSaveAt(m_path, largeSetBytes(m_dir, 2), 6));
    m_copy = keptCopyOf(m_path);
    m_answers = {IDNO};
    frame()->OnCommand(ID_SAVE_SPR);
    expectAsked();
    EXPECT_FALSE(doc()->IsModified());
    EXPECT_FALSE(fs::exists(m_copy));
    SprStore saved;
    saved.Read(m_dir.file("link.spr"));
    EXPECT_EQ(saved.records[0].centerX, 5);
}
