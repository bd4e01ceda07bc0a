// The named sequences beside a set, on a document without the editor: Open reads them with the
// set, Save writes them in the same save (and only while there are any), a file of them that
// cannot be read leaves the set open without them and makes the next Save ask, and storing or
// deleting one is a step of its own.

#include "MessageBoxRecorder.h"
#include "TempDir.h"

#include "document/SprDoc.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const SprSequences WALK_AND_RUN = {
    {"walk", SequenceMode::loop, {{0, 100}, {1, 80}, {2, 120}}},
    {"run", SequenceMode::pingPong, {{2, 30}, {0, 40}}},
};

class SequencesFile : public ::testing::Test {
protected:
    void SetUp() override {
        SprStore set;
        for (int i = 0; i < 3; ++i) {
            set.records[std::size_t(i)] = {1, 4, 3, i, 2, {}};
            set.records[std::size_t(i)].pixels.assign(12, BYTE(i + 1));
        }
        set.lastIndex = 2;
        set.Write(m_set);
        m_setBytes = readBytes(m_set);
    }

    bool sidecarExists() const { return std::filesystem::exists(m_sidecar); }

    TempDir m_dir;
    const std::string m_set = m_dir.file("walk.spr");
    const std::string m_sidecar = m_dir.file("walk.spr.json");
    Bytes m_setBytes;
    CSprDoc m_doc;
};

} // namespace

// The set's bytes are the file format's alone; the sequences live in their own file and come
// back with the set, and the file goes when the last sequence does.
TEST_F(SequencesFile, SaveWritesThemBesideTheSetAndOpenReadsThemBack) {
    m_doc.OnOpenDocument(m_set.c_str());
    EXPECT_TRUE(m_doc.m_sequences.empty());
    m_doc.saveTo(m_set);
    EXPECT_FALSE(sidecarExists()) << "a set without sequences saves as the format alone";

    for (const SprSequence& sequence : WALK_AND_RUN)
        ASSERT_TRUE(m_doc.storeSequence(sequence));
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.saveTo(m_set);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(readBytes(m_set), m_setBytes);
    EXPECT_EQ(readBytes(m_sidecar), sequencesFileBytes(WALK_AND_RUN));

    CSprDoc opened;
    opened.OnOpenDocument(m_set.c_str());
    EXPECT_EQ(opened.m_sequences, WALK_AND_RUN);
    EXPECT_FALSE(opened.IsModified());

    ASSERT_TRUE(opened.deleteSequence("walk"));
    ASSERT_TRUE(opened.deleteSequence("run"));
    opened.saveTo(m_set);
    EXPECT_FALSE(sidecarExists());
    EXPECT_EQ(readBytes(m_set), m_setBytes);
    EXPECT_EQ(namesIn(m_dir.path()), std::vector<std::string>{"walk.spr"});
}

// The sequences take the place of their file only once the set has taken its own.
TEST_F(SequencesFile, ASaveThatFailsLeavesBothFilesAsTheyWere) {
    m_doc.OnOpenDocument(m_set.c_str());
    m_doc.storeSequence(WALK_AND_RUN[0]);
    m_doc.saveTo(m_set);
    const Bytes sidecarBytes = readBytes(m_sidecar);
    m_doc.storeSequence(WALK_AND_RUN[1]);
    m_doc.moveSprites(1); // the set's bytes change too
    {
        const ScopedFileFaults faults({.failRename = true});
        EXPECT_THROW(m_doc.saveTo(m_set), CFileException);
    }
    EXPECT_EQ(readBytes(m_set), m_setBytes);
    EXPECT_EQ(readBytes(m_sidecar), sidecarBytes);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(namesIn(m_dir.path()), (std::vector<std::string>{"walk.spr", "walk.spr.json"}));
}

// Whatever is wrong with the file, the message names it, the set opens without sequences, and
// a Save that would replace the file asks first: No writes nothing, Yes writes both.
TEST_F(SequencesFile, OneThatCannotBeReadIsNamedAndTheNextSaveAsksBeforeReplacingIt) {
    struct Case {
        const char* name;
        std::string text;
        const char* said; // part of the message
    };
    const Case cases[] = {
        {"damaged JSON", R"({"sequences": [)", "damaged JSON"},
        {"a sprite the set lacks",
         R"({"sequences": [{"name": "a", "mode": "loop", "frames": [{"sprite": 3, "duration": 9}]}]})",
         "sprite"},
        {"an unknown mode",
         R"({"sequences": [{"name": "a", "mode": "twice", "frames": [{"sprite": 0, "duration": 9}]}]})",
         "mode"},
    };
    setTextLanguage(TextLanguage::english);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(m_sidecar, Bytes(c.text.begin(), c.text.end()));
        {
            MessageBoxRecorder boxes;
            m_doc.OnOpenDocument(m_set.c_str());
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find(m_sidecar), std::string::npos) << boxes.texts[0];
            EXPECT_NE(boxes.texts[0].find(c.said), std::string::npos) << boxes.texts[0];
        }
        EXPECT_EQ(m_doc.spriteCount(), 3);
        EXPECT_TRUE(m_doc.m_sequences.empty());
        {
            MessageBoxRecorder none;
            m_doc.saveTo(m_set); // nothing would replace the file: no question
            EXPECT_TRUE(none.texts.empty());
        }
        m_doc.storeSequence(WALK_AND_RUN[0]);
        {
            MessageBoxRecorder no(IDNO);
            m_doc.saveTo(m_set);
            ASSERT_EQ(no.texts.size(), 1u);
            EXPECT_NE(no.texts[0].find(m_sidecar), std::string::npos);
        }
        EXPECT_EQ(readBytes(m_sidecar), Bytes(c.text.begin(), c.text.end()));
        EXPECT_TRUE(m_doc.IsModified());
        {
            MessageBoxRecorder yes(IDYES);
            m_doc.saveTo(m_set);
            EXPECT_EQ(yes.texts.size(), 1u);
        }
        EXPECT_EQ(readBytes(m_sidecar), sequencesFileBytes({WALK_AND_RUN[0]}));
        EXPECT_FALSE(m_doc.IsModified());
        MessageBoxRecorder after;
        m_doc.storeSequence(WALK_AND_RUN[1]);
        m_doc.saveTo(m_set);
        EXPECT_TRUE(after.texts.empty()) << "the file replaced is the set's own";
    }

    // A folder in the file's place cannot be read as a file: named as the file layer names it.
    std::filesystem::remove(m_sidecar);
    std::filesystem::create_directory(m_sidecar);
    MessageBoxRecorder boxes;
    m_doc.OnOpenDocument(m_set.c_str());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(m_sidecar), std::string::npos) << boxes.texts[0];
    EXPECT_TRUE(m_doc.m_sequences.empty());
    EXPECT_EQ(m_doc.spriteCount(), 3);
    setTextLanguage(TextLanguage::korean);
}

// Each store and delete is one step; storing what is stored already, or an empty list, none.
// The exit tells each, and its undo, as a change of the sequences alone.
TEST_F(SequencesFile, StoringAndDeletingAreStepsThatUndoAndRedo) {
    struct Heard : SprDocListener {
        void OnSetChanged(const SetChange& change) override { kinds.push_back(change.kind); }
        std::vector<ChangeKind> kinds;
    } heard;
    m_doc.OnOpenDocument(m_set.c_str());
    m_doc.addListener(&heard);
    const std::uint64_t changes = m_doc.changeCount();
    EXPECT_TRUE(m_doc.storeSequence(WALK_AND_RUN[0]));
    m_doc.undo();
    m_doc.redo();
    EXPECT_EQ(heard.kinds, std::vector<ChangeKind>(3, ChangeKind::Sequences));
    EXPECT_EQ(m_doc.changeCount(), changes + 3);
    m_doc.removeListener(&heard);
    EXPECT_FALSE(m_doc.storeSequence(WALK_AND_RUN[0]));
    EXPECT_FALSE(m_doc.storeSequence({"empty", SequenceMode::loop, {}}));
    EXPECT_TRUE(m_doc.storeSequence(WALK_AND_RUN[1]));
    SprSequence slower = WALK_AND_RUN[0];
    slower.frames[1].duration = 500;
    EXPECT_TRUE(m_doc.storeSequence(slower)); // replaces the one of its name, in its place
    EXPECT_EQ(m_doc.m_sequences, (SprSequences{slower, WALK_AND_RUN[1]}));
    EXPECT_TRUE(m_doc.deleteSequence("walk"));
    EXPECT_FALSE(m_doc.deleteSequence("walk"));
    EXPECT_EQ(m_doc.m_sequences, (SprSequences{WALK_AND_RUN[1]}));

    m_doc.undo();
    EXPECT_EQ(m_doc.m_sequences, (SprSequences{slower, WALK_AND_RUN[1]}));
    m_doc.undo();
    EXPECT_EQ(m_doc.m_sequences, WALK_AND_RUN);
    m_doc.undo();
    m_doc.undo();
    EXPECT_TRUE(m_doc.m_sequences.empty());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.m_history.CanUndo());
    m_doc.redo();
    m_doc.redo();
    m_doc.redo();
    m_doc.redo();
    EXPECT_EQ(m_doc.m_sequences, (SprSequences{WALK_AND_RUN[1]}));
}
