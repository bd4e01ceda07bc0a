// vomra-spr where its outputs need care: a file that an unfinished save left torn, links that
// go round or further than the system follows, and files in folders that take no new file.

#include "cli/Commands.h"
#include "document/SprStore.h"
#include "platform/File.h"

#include "InProcess.h"
#include "KilledSave.h"
#include "LargeSet.h"
#include "PermissionChecks.h"
#include "ProgramRun.h"
#include "StderrCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class SaveTargetCli : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(file("set.spr"), largeSetBytes(m_dir, 3));
        ASSERT_EQ(run({"palette", "set.spr", "-o", "p.gpl"}).status, 0);
    }

    std::string file(const std::string& name) const { return m_dir.file(name); }

    ProgramRun run(const std::vector<std::string>& words) const {
        return runProgram(VOMRA_SPR_TOOL, words, m_dir.path());
    }

    TempDir m_dir;
};

} // namespace

// A set that a save writing it in place was killed part way through still reads as a set. As
// an input it is read with a warning that names the copy of its old contents, quiet or not; as
// an output it is not written, --force or not, and the copy stays. Once the copy is put back as
// the message says, the output is written in place again.
TEST_F(SaveTargetCli, ATornSetIsToldWithItsKeptCopyAndNeverWrittenOver) {
    const std::vector<std::uint8_t> oldBytes = largeSetBytes(m_dir, 1);
    writeBytes(file("o.spr"), oldBytes);
    fs::create_hard_link(file("o.spr"), file("link.spr"));
    // Two writes each: the new contents aside, the old ones copied, the file.
    ASSERT_TRUE(killSaveAt(file("o.spr"), largeSetBytes(m_dir, 2), 6));
    const std::vector<std::uint8_t> torn = readBytes(file("o.spr"));
    const std::string copy = fs::path(keptCopyOf(file("o.spr"))).filename().string();
    ASSERT_NE(copy, "");

    for (const char* quiet : {"--json", "--quiet"}) {
        const ProgramRun info = run({"info", "o.spr", quiet});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.err.find("vomra-spr: warning: o.spr: an earlier save did not finish"),
                  std::string::npos)
            << info.err;
        EXPECT_NE(info.err.find(copy), std::string::npos) << info.err;
    }
    const std::vector<std::string> setPalette = {"set-palette", "set.spr", "p.gpl", "-o", "o.spr"};
    for (const std::vector<std::string>& words :
         {setPalette, setPalette + std::vector<std::string>{"--force"},
          setPalette + std::vector<std::string>{"--force", "--dry-run"}}) {
        SCOPED_TRACE(testing::PrintToString(words));
        const ProgramRun result = run(words);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err.find("vomra-spr: o.spr: an earlier save did not finish"), 0u)
            << result.err;
        EXPECT_NE(result.err.find(copy), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(readBytes(file("o.spr")), torn);
        EXPECT_EQ(readBytes(file(copy)), oldBytes);
    }

    writeBytes(file("o.spr"), readBytes(file(copy))); // copied over it, as cp does
    const ProgramRun result = run(setPalette + std::vector<std::string>{"--force"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::exists(file(copy)));
    EXPECT_EQ(readBytes(file("link.spr")), readBytes(file("o.spr")));
}

// An output that is a loop of links, or a chain of more than the 40 the system follows, is
// refused as a write that failed, in one line of English saying why, whatever command writes
// it and in a dry run too; 40 links in a row are followed.
TEST_F(SaveTargetCli, AnOutputThroughTooManyLinksIsRefusedWithTheCause) {
    for (const char* name : {"loop.spr", "loop.gpl", "loop.png", "loop.json"})
        fs::create_symlink(name, file(name));
    std::string next = "set-copy.spr";
    writeBytes(file(next), readBytes(file("set.spr")));
    for (int i = 1; i <= 41; ++i) {
        const std::string link = "link" + std::to_string(i) + ".spr";
        fs::create_symlink(next, file(link));
        next = link;
    }
    const struct {
        std::vector<std::string> words;
        const char* refused; // the output refused, or none
    } cases[] = {
        {{"set-palette", "set.spr", "p.gpl", "-o", "loop.spr"}, "loop.spr"},
        {{"set-palette", "set.spr", "p.gpl", "-o", "loop.spr", "--force", "--dry-run"}, "loop.spr"},
        {{"palette", "set.spr", "-o", "loop.gpl"}, "loop.gpl"},
        {{"export", "set.spr", "--sheet", "loop.png"}, "loop.png"},
        {{"export", "set.spr", "--sheet", "s.png", "--meta", "loop.json"}, "loop.json"},
        {{"set-palette", "set.spr", "p.gpl", "-o", "link41.spr", "--force"}, "link41.spr"},
        {{"set-palette", "set.spr", "p.gpl", "-o", "link40.spr", "--force"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const ProgramRun result = run(c.words);
        if (!c.refused) {
            EXPECT_EQ(result.status, 0) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err,
                  std::string("vomra-spr: ") + c.refused + ": too many levels of symbolic links\n");
        EXPECT_FALSE(fs::exists(file("s.png")));
    }
}

// Whether an output may be written is judged as the save writes it: in the folder of the file a
// link names, and, for a file there that may be written in a folder that takes no new file, in
// place, as the editor saves. A dry run ends as the real run.
TEST_F(SaveTargetCli, AWritableFileInAClosedFolderIsWrittenInPlace) {
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    fs::create_directory(file("closed"));
    writeBytes(file("closed/o.gpl"), old);
    writeBytes(file("t.gpl"), old);
    fs::create_symlink(file("t.gpl"), file("closed/link.gpl"));
    fs::create_symlink(file("closed/new.gpl"), file("to-closed.gpl"));
    fs::permissions(file("closed"), fs::perms(0555));
    const std::vector<std::string> palette = {"palette", file("set.spr"), "-o"};
    const struct {
        const char* name;
        std::string output;
        bool force;
        int status;
        const char* written; // the file the palette goes to, or none
        bool inPlace;
    } cases[] = {
        {"file in a closed folder", file("closed/o.gpl"), false, 1, nullptr, false},
        {"file in a closed folder, --force", file("closed/o.gpl"), true, 0, "closed/o.gpl", true},
        {"link in a closed folder to a file in an open one", file("closed/link.gpl"), true, 0,
         "t.gpl", false},
        {"link to a new file in a closed folder", file("to-closed.gpl"), false, 3, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> words = palette + std::vector<std::string>{c.output};
        if (c.force)
            words.push_back("--force");
        const PermissionChecksApply checks;
        const ProgramRun dry = runInProcess(words + std::vector<std::string>{"--dry-run"});
        EXPECT_EQ(dry.status, c.status) << dry.err;
        struct stat before {};
        ::stat(c.output.c_str(), &before);
        const ProgramRun result = runInProcess(words);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.written) {
            EXPECT_EQ(readBytes(file(c.written)), readBytes(file("p.gpl")));
        }
        if (c.inPlace) {
            struct stat after {};
            ::stat(c.output.c_str(), &after);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        EXPECT_FALSE(fs::exists(file("closed/new.gpl")));
    }
}
