// The editor killed while it keeps recovery copies, then started again: whenever the kill comes,
// in the middle of writing a copy or between copies, the next start offers a copy that is one of
// the states the set went through, Recover restores exactly those bytes, and the user's own file
// is never touched.
//
// The editor that is killed is this test program again, running only the painting test below in
// a process of its own.

#include "DialogResponder.h"
#include "EditorFixture.h"
#include "MessageBoxRecorder.h"
#include "TempDir.h"

#include "document/RecoveryOffer.h"
#include "document/SprDoc.h"
#include "platform/File.h"
#include "res/resource.h"

#include <QByteArray>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Set for the painting editor: the set it opens, and the write it is killed at (0: none).
constexpr const char* SET_VARIABLE = "VOMRA_KILL_TEST_SET";
constexpr const char* KILL_AT_WRITE_VARIABLE = "VOMRA_KILL_TEST_WRITE";
constexpr int STROKES = 12;

// Stroke k paints one cell of its own. A copy of a sprite of 1000 x 1000 takes two writes.
void paintStroke(CSprDoc& doc, int k) {
    doc.paintSquare({k * 7 % 1000, k * 13 % 1000}, 1, k + 1);
    doc.endStroke();
}

Bytes setBytes(CSprDoc& doc) {
    const SpritePixels pixels = doc.PrepareStore();
    return doc.m_store.Bytes("set", pixels);
}

class RecoveryKill : public EditorFixture {
protected:
    void closeNotSaving() {
        const MessageBoxRecorder no(IDNO);
        closeEditor();
    }
};

// The painting editor: a stroke, then a pause long enough for a copy, again and again.
TEST_F(RecoveryKill, DISABLED_PaintingEditor) {
    const char* set = std::getenv(SET_VARIABLE);
    if (!set)
        GTEST_SKIP() << "run by KilledEditorLeavesAWholeCopy";
    qputenv("XDG_STATE_HOME", qgetenv("VOMRA_KILL_TEST_STATE"));
    ASSERT_TRUE(startEditor({set}));
    if (const int write = std::atoi(std::getenv(KILL_AT_WRITE_VARIABLE)); write > 0)
        setFileFaults({.failWriteNumber = write, .killAtFailure = true});
    for (int k = 0; k < STROKES; ++k) {
        paintStroke(*doc(), k);
        QTest::qWait(1200);
    }
}

// Starts the painting editor and kills it after delay, unless a fault kills it first.
void runPaintingEditor(const std::string& set, const std::string& state, int killAtWrite,
                       int delayMilliseconds) {
    const pid_t child = ::fork();
    if (child == 0) {
        setenv(SET_VARIABLE, set.c_str(), 1);
        setenv("VOMRA_KILL_TEST_STATE", state.c_str(), 1);
        setenv(KILL_AT_WRITE_VARIABLE, std::to_string(killAtWrite).c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        execl(self.c_str(), self.c_str(), "--gtest_filter=RecoveryKill.DISABLED_PaintingEditor",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    for (int waited = 0; waited < delayMilliseconds; waited += 10) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return;
        ::usleep(10'000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

TEST_F(RecoveryKill, KilledEditorLeavesAWholeCopy) {
    const TempDir work;
    const std::string set = work.file("work.spr");
    SprStore start;
    start.records[0] = {1, 1000, 1000, 0, 0, {}};
    start.records[0].pixels.assign(1000 * 1000, 0);
    start.Write(set);
    const Bytes userFile = readBytes(set);

    // The states the set goes through, painted here as the killed editor paints them.
    ASSERT_TRUE(startEditor({set}));
    std::vector<Bytes> states;
    for (int k = 0; k < STROKES; ++k) {
        paintStroke(*doc(), k);
        states.push_back(setBytes(*doc()));
    }
    closeNotSaving();

    struct Moment {
        int killAtWrite;
        int delay;
    };
    std::vector<Moment> moments;
    for (int write = 1; write <= 8; ++write) // in the middle of the first four copies
        moments.push_back({write, 30'000});
    for (int delay = 1500; moments.size() < 20; delay += 500)
        moments.push_back({0, delay});
    int restoredCount = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE("killed at write " + std::to_string(moment.killAtWrite) + " or after " +
                     std::to_string(moment.delay) + " ms");
        const TempDir state;
        runPaintingEditor(set, state.path().string(), moment.killAtWrite, moment.delay);
        EXPECT_EQ(readBytes(set), userFile);
        const std::string folder = (state.path() / "vomra" / "recovery").string();
        const std::vector<RecoveryCopy> copies = leftRecoveryCopies(folder);
        ASSERT_LE(copies.size(), 1u);
        if (copies.empty())
            continue;
        ASSERT_FALSE(copies[0].damaged);

        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.path().string()));
        answerNextDialog([](DialogDriver& offer) { offer.press(IDC_CHOICE_1); });
        ASSERT_TRUE(startEditor());
        EXPECT_EQ(doc()->m_strFileName, set);
        EXPECT_TRUE(doc()->IsModified());
        EXPECT_NE(std::find(states.begin(), states.end(), setBytes(*doc())), states.end());
        closeNotSaving();
        ++restoredCount;
    }
    EXPECT_GE(restoredCount, 10) << "most kills come after a copy";
}

} // namespace
