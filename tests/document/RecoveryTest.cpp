// The recovery copy of unsaved work, on a document without the editor and a clock the test moves:
// when a copy is due, what it holds, what a full disk leaves, and when the copy goes.

#include "DialogResponder.h"
#include "MessageBoxRecorder.h"
#include "OpenedSet.h"
#include "StderrCapture.h"
#include "TempDir.h"

#include "document/RecoveryOffer.h"
#include "document/RecoveryWriter.h"
#include "document/SprDoc.h"
#include "platform/File.h"
#include "res/resource.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using time_point = RecoveryClock::time_point;

struct FakeClock : RecoveryClock {
    time_point now() const override { return at; }
    time_point at{};
};

TEST(RecoverySchedule, CopyIsDueOnceChangesPauseOrAtTheLatestAfterThirtySeconds) {
    struct Case {
        const char* what;
        std::vector<int> changes; // milliseconds
        int poll;
        bool due;
    };
    std::vector<int> everyHalfSecond;
    for (int t = 0; t < 30'000; t += 500)
        everyHalfSecond.push_back(t);
    const Case cases[] = {
        {"no change", {}, 60'000, false},
        {"idle for less than a second", {0}, 999, false},
        {"idle for a second", {0}, 1000, true},
        {"a later change starts the pause again", {0, 800}, 1500, false},
        {"the pause after the later change", {0, 800}, 1800, true},
        {"changes going on: not yet thirty seconds", everyHalfSecond, 29'900, false},
        {"changes going on: thirty seconds", everyHalfSecond, 30'000, true},
    };
    for (const Case& c : cases) {
        RecoverySchedule schedule;
        for (int t : c.changes)
            schedule.changed(time_point(std::chrono::milliseconds(t)));
        EXPECT_EQ(schedule.due(time_point(std::chrono::milliseconds(c.poll))), c.due) << c.what;
    }
}

// A set of two sprites opened from a file in the test's folder, a writer on it keeping its
// copies in another.
class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        SprStore set;
        for (std::size_t i = 0; i < 2; ++i) {
            set.records[i] = {1, 16, 12, 3, 4, {}};
            set.records[i].pixels.assign(16 * 12, BYTE(i + 1));
        }
        set.lastIndex = 1;
        openShown(m_doc, set, 4);
        m_writer = std::make_unique<RecoveryWriter>(m_doc, m_dir.file("recovery"), m_clock);
    }

    void TearDown() override { m_writer.reset(); }

    // One stroke of one cell, at the clock's time.
    void paint(int color) {
        m_doc.paintSquare({2, 3}, 1, color);
        m_doc.endStroke();
    }
    // Moves the clock on and makes the copy that is due, waiting for it to be written.
    void pollAfter(std::chrono::milliseconds wait) {
        m_clock.at += wait;
        m_writer->poll();
        m_writer->waitForWorker();
    }
    Bytes setBytes() {
        const SpritePixels pixels = m_doc.PrepareStore();
        return m_doc.m_store.Bytes("set", pixels);
    }
    bool hasCopy() const {
        return std::filesystem::exists(m_writer->copyPath()) ||
               std::filesystem::exists(m_writer->infoPath());
    }

    TempDir m_dir;
    FakeClock m_clock;
    CSprDoc m_doc;
    std::unique_ptr<RecoveryWriter> m_writer;
};

TEST_F(Recovery, CopyHoldsTheSetAndSaysWhatItIs) {
    paint(9);
    pollAfter(500ms);
    EXPECT_FALSE(hasCopy()) << "input was idle for half a second only";
    pollAfter(500ms);
    ASSERT_TRUE(hasCopy());
    EXPECT_EQ(readBytes(m_writer->copyPath()), setBytes());
    const Bytes info = readBytes(m_writer->infoPath());
    const nlohmann::json json = nlohmann::json::parse(info.begin(), info.end());
    EXPECT_EQ(json["file"], m_doc.m_strFileName);
    EXPECT_EQ(json["sprites"], 2);
    EXPECT_EQ(json["pid"], int(getpid()));
    EXPECT_TRUE(json["time"].is_string());
    EXPECT_EQ(std::filesystem::status(m_dir.file("recovery")).permissions(),
              std::filesystem::perms::owner_all);
}

// The bytes are taken when the copy is due; what the editor does while the worker writes them
// is not in that copy, and the next change makes the next one.
TEST_F(Recovery, WorkerWritesTheBytesTakenWhenTheCopyWasDue) {
    paint(9);
    const Bytes taken = setBytes();
    m_clock.at += 1s;
    m_writer->poll();
    for (int color = 20; color < 60; ++color)
        paint(color);
    m_writer->waitForWorker();
    EXPECT_EQ(readBytes(m_writer->copyPath()), taken);
    pollAfter(1s);
    EXPECT_EQ(readBytes(m_writer->copyPath()), setBytes());
}

TEST_F(Recovery, FullDiskIsToldOnStandardErrorAndTheNextChangeTriesAgain) {
    paint(9);
    pollAfter(1s);
    const Bytes first = setBytes();
    paint(10);
    {
        const StderrCapture stderrText;
        const ScopedFileFaults full({.failWriteNumber = 1, .error = ENOSPC});
        pollAfter(1s);
        const std::string text = stderrText.text();
        EXPECT_NE(text.find(m_dir.file("recovery")), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    }
    EXPECT_EQ(readBytes(m_writer->copyPath()), first) << "the copy before stays whole";
    pollAfter(5s);
    EXPECT_EQ(readBytes(m_writer->copyPath()), first) << "no change, no new copy";
    paint(11);
    pollAfter(1s);
    EXPECT_EQ(readBytes(m_writer->copyPath()), setBytes());
    const std::vector<std::string> names = namesIn(m_dir.file("recovery"));
    EXPECT_EQ(names.size(), 3u) << "the copy, its JSON and its lock, no temporary";
}

// Whatever makes the set its file's again, or gives its changes up, removes the copy.
TEST_F(Recovery, CopyGoesWhenTheSetIsSavedOrGivenUp) {
    const std::string other = m_dir.file("other.spr");
    SprStore otherSet;
    otherSet.records[0] = {1, 4, 4, 0, 0, {}};
    otherSet.records[0].pixels.assign(16, 1);
    otherSet.Write(other);
    struct Case {
        const char* what;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"Save", [&] { m_doc.saveTo(m_dir.file("saved.spr")); }},
        {"New, not saving",
         [&] {
             const MessageBoxRecorder no(IDNO);
             m_doc.OnFileNew();
         }},
        {"Open", [&] { m_doc.OnOpenDocument(other.c_str()); }},
        {"undo back to the saved set", [&] { m_doc.undo(); }},
        {"closing the editor, not saving", [&] { m_writer.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.addSprite(8, 8);
        m_doc.markSaved();
        paint(9);
        pollAfter(1s);
        ASSERT_TRUE(hasCopy());
        const std::string copy = m_writer->copyPath();
        c.action();
        if (m_writer)
            m_writer->waitForWorker();
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(namesIn(m_dir.file("recovery")).size(), m_writer ? 1u : 0u)
            << "only the running editor's lock";
        if (!m_writer)
            m_writer = std::make_unique<RecoveryWriter>(m_doc, m_dir.file("recovery"), m_clock);
    }
}

// What an editor that died leaves: its copy, and a lock nobody holds.
void leaveDeadCopy(const RecoveryWriter& from, const std::string& stem) {
    std::filesystem::copy_file(from.copyPath(), stem + ".spr");
    std::filesystem::copy_file(from.infoPath(), stem + ".json");
    writeBytes(stem + ".lock", {});
}

// The running editor's copy is never offered; a dead one's and a damaged one are, the damaged
// one last and only to be deleted.
TEST_F(Recovery, OnlyCopiesOfEditorsThatDiedAreOffered) {
    const std::string folder = m_dir.file("recovery");
    paint(9);
    pollAfter(1s);
    leaveDeadCopy(*m_writer, folder + "/dead");
    writeBytes(folder + "/damaged.spr", {1, 2, 3});
    // An editor that died after its save removed its copy, and one killed at its first copy
    // between the JSON and the SPR file.
    writeBytes(folder + "/saved.lock", {});
    writeBytes(folder + "/first.lock", {});
    writeBytes(folder + "/first.json", {'{', '}'});
    const std::vector<RecoveryCopy> copies = leftRecoveryCopies(folder);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].copy, folder + "/dead.spr");
    EXPECT_FALSE(copies[0].damaged);
    EXPECT_EQ(copies[0].setFile, m_doc.m_strFileName);
    EXPECT_EQ(copies[0].sprites, 2);
    EXPECT_EQ(copies[1].copy, folder + "/damaged.spr");
    EXPECT_TRUE(copies[1].damaged);

    std::filesystem::remove(folder + "/dead.spr");
    answerNextDialog([](DialogDriver& offer) {
        EXPECT_TRUE(offer.text(IDC_CHOICE_TEXT).contains("damaged.spr"));
        EXPECT_FALSE(offer.control(IDC_CHOICE_1)->isEnabled()) << "a damaged copy is not recovered";
        offer.press(IDCANCEL);
    });
    offerRecovery(m_doc, folder);
    EXPECT_TRUE(std::filesystem::exists(folder + "/damaged.spr")) << "Later keeps it";
    for (const char* stray : {"/saved.lock", "/first.lock", "/first.json"})
        EXPECT_FALSE(std::filesystem::exists(folder + stray)) << stray;
    EXPECT_TRUE(std::filesystem::exists(recoveryLockPath(m_writer->infoPath())))
        << "the running editor keeps its lock";
    answerNextDialog([](DialogDriver& offer) { offer.press(IDC_CHOICE_2); });
    offerRecovery(m_doc, folder);
    EXPECT_TRUE(leftRecoveryCopies(folder).empty());
    EXPECT_TRUE(hasCopy()) << "the running editor's copy stays";
}

// The offer names a set never saved as the caption does and gives the copy's time in local time.
TEST_F(Recovery, OfferNamesAnUntitledSetAndTheLocalTime) {
    const std::string folder = m_dir.file("recovery");
    paint(9);
    pollAfter(1s);
    std::filesystem::copy_file(m_writer->copyPath(), folder + "/dead.spr");
    const std::string info = R"({"file": "SPR.SPR", "time": "2026-12-31T00:54:01Z"})";
    writeBytes(folder + "/dead.json", Bytes(info.begin(), info.end()));
    writeBytes(folder + "/dead.lock", {});
    std::tm utc{
        .tm_sec = 1, .tm_min = 54, .tm_hour = 0, .tm_mday = 31, .tm_mon = 11, .tm_year = 126};
    const std::time_t when = timegm(&utc);
    std::tm local{};
    localtime_r(&when, &local);
    char shown[32];
    std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", &local);
    answerNextDialog([&shown](DialogDriver& offer) {
        const QString text = offer.text(IDC_CHOICE_TEXT);
        EXPECT_TRUE(text.contains("제목 없음")) << text.toStdString();
        EXPECT_TRUE(text.contains(shown)) << text.toStdString();
        offer.press(IDCANCEL);
    });
    offerRecovery(m_doc, folder);
}

// Recover opens the copy as the set of the user's file, modified, and the copy goes; the user's
// file is written only by Save.
TEST_F(Recovery, RecoverOpensTheWorkAsTheSetOfItsFileModified) {
    const std::string folder = m_dir.file("recovery");
    const std::string setFile = m_dir.file("set.spr");
    m_doc.saveTo(setFile);
    const Bytes onDisk = readBytes(setFile);
    paint(9);
    const Bytes work = setBytes();
    pollAfter(1s);
    leaveDeadCopy(*m_writer, folder + "/dead");

    CSprDoc restarted;
    answerNextDialog([](DialogDriver& offer) { offer.press(IDC_CHOICE_1); });
    offerRecovery(restarted, folder);
    const SpritePixels pixels = restarted.PrepareStore();
    const Bytes restored = restarted.m_store.Bytes("restored", pixels);
    EXPECT_EQ(restored, work);
    EXPECT_EQ(restarted.m_strFileName, setFile);
    EXPECT_TRUE(restarted.IsModified());
    EXPECT_TRUE(leftRecoveryCopies(folder).empty());
    EXPECT_EQ(readBytes(setFile), onDisk);
    restarted.saveTo(restarted.m_strFileName);
    EXPECT_EQ(readBytes(setFile), work);
}

} // namespace
