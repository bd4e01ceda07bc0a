/*
 * Checks the file classes and their exception on a real temporary folder. Tests write through a
 * CFile or CMirrorFile, then read the bytes, the folder's names and the mode back from disk. A
 * CFile writes its file in place, while a CMirrorFile leaves the target alone until Close, and
 * dropping it without Close keeps the old contents. Failures are provoked by bad paths, a locked
 * folder or a ScopedFileFaults guard, and the exception's cause is compared. The last tests pass
 * throwing actions to runReportingFailures and check the message box, or standard error when the
 * box itself fails.
 */
#include "platform/File.h"
#include "platform/MessageBox.h"

#include "MessageBoxRecorder.h"
#include "PermissionChecks.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The zero byte and 0xFF make sure the data is carried by length: code that took it for a C string
// would stop after "old" and lose two of the five bytes.
const std::vector<std::uint8_t> kOld = {'o', 'l', 'd', 0, 0xFF};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

void write(CFile& file, const std::vector<std::uint8_t>& bytes) {
    file.Write(bytes.data(), bytes.size());
}

TEST(CFile, WriteThenReadRoundTrips) {
    TempDir dir;
    const std::string path = dir.file("sprites.spr");
    {
        CFile out(path, CFile::modeCreate | CFile::modeWrite);
        write(out, kOld);
        write(out, kNew);
        EXPECT_EQ(out.GetLength(), kOld.size() + kNew.size());
        out.Close();
        out.Close(); // a second close does nothing
    }
    {
        CFile cut(path, CFile::modeCreate | CFile::modeWrite); // creating cuts to length 0
        // There is no Close here: the end of the block destroys cut, and the file must hold the
        // eight new bytes before it is opened for reading below.
        write(cut, kNew);
    }
    CFile in(path, CFile::modeRead);
    EXPECT_EQ(in.GetLength(), kNew.size());
    // Twelve bytes are asked for and eight exist, so Read has to report 8. The 0xAA filling would
    // show up in the comparison if some of those eight were left unwritten.
    std::vector<std::uint8_t> bytes(kNew.size() + 4, 0xAA);
    EXPECT_EQ(in.Read(bytes.data(), bytes.size()), kNew.size()); // fewer only at the end
    bytes.resize(kNew.size());
    EXPECT_EQ(bytes, kNew);
    EXPECT_EQ(in.Read(bytes.data(), 1), 0u);
}

// Opening failures: the exception names the file and says why. A file to be written whose folder
// is missing names the folder as the cause; a folder that takes no new files (as /proc) says that
// no file can be written there.
TEST(CFile, OpenFailuresNameTheFileAndTheCause) {
    TempDir dir;
    writeBytes(dir.file("file.txt"), kOld);
    fs::create_directory(dir.path() / "folder");
    struct Case {
        const char* name;
        std::string path;
        UINT flags;
        CFileException::Cause cause;
    } const cases[] = {
        {"missing file", dir.file("missing.spr"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder, reading", dir.file("none/x.spr"), CFile::modeRead,
         CFileException::fileNotFound},
        {"missing folder", dir.file("none/x.spr"), CFile::modeCreate | CFile::modeWrite,
         CFileException::folderNotFound},
        {"folder read as a file", dir.file("folder"), CFile::modeRead,
         CFileException::notRegularFile},
        {"folder written as a file", dir.file("folder"), CFile::modeCreate | CFile::modeWrite,
         CFileException::notRegularFile},
        {"path under a file", dir.file("file.txt/x"), CFile::modeCreate | CFile::modeWrite,
         CFileException::folderNotFound},
        {"folder that takes no file", "/proc/x.spr", CFile::modeCreate | CFile::modeWrite,
         CFileException::cannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CFile file(c.path, c.flags);
            ADD_FAILURE() << "opened";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_strFileName, c.path);
            EXPECT_NE(e.GetErrorMessage().find("'" + c.path + "'"), std::string::npos);
            EXPECT_EQ(std::string(e.what()), e.GetErrorMessage());
        }
    }
}

TEST(CFile, UnwritableFolderIsAccessDenied) {
    TempDir dir;
    fs::create_directory(dir.path() / "locked");
    // The owner may read and enter the folder but not add names to it, so creating x.spr is
    // refused although the path itself is fine.
    fs::permissions(dir.path() / "locked", fs::perms(0500));
    const std::string path = dir.file("locked/x.spr");
    PermissionChecksApply checks;
    for (bool mirror : {false, true}) {
        try {
            // Either object lives only for its own branch and nothing is written to it, so the
            // refusal has to come from opening. This holds for the mirror as well: it does not
            // wait for Close.
            if (mirror)
                CMirrorFile file(path);
            else
                CFile file(path, CFile::modeCreate | CFile::modeWrite);
            ADD_FAILURE() << "created";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::accessDenied);
            EXPECT_EQ(e.m_strFileName, path);
        }
    }
}

TEST(CFileException, MessageAddsTheDetail) {
    CFileException e(CFileException::invalidFile, "a.spr", 0, "헤더가 짧습니다.");
    EXPECT_EQ(e.GetErrorMessage(), "'a.spr': 파일의 형식이 올바르지 않습니다.\n헤더가 짧습니다.");
}

// --- CMirrorFile -------------------------------------------------------------------------------

TEST(CMirrorFile, CloseReplacesTheFileKeepingItsMode) {
    TempDir dir;
    const std::string path = dir.file("sprites.spr");
    writeBytes(path, kOld);
    ::chmod(path.c_str(), 0640);

    CMirrorFile file(path);
    write(file, kNew);
    EXPECT_EQ(readBytes(path), kOld); // untouched until Close
    file.Close();

    EXPECT_EQ(readBytes(path), kNew);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"sprites.spr"});
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file-type bits. 0640 differs from the 0644 that a new file gets in the
    // next test, so it can only have come from the old file.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(CMirrorFile, CloseCreatesAMissingFileWithTheUsualMode) {
    TempDir dir;
    const std::string path = dir.file("new.spr");
    // The mask is set to a known value because it decides the mode of a new file: 0666 without 022
    // is 0644. It belongs to the whole process, so the old one is put back before the checks.
    mode_t mask = ::umask(022);
    CMirrorFile file(path);
    write(file, kNew);
    file.Close();
    ::umask(mask);

    EXPECT_EQ(readBytes(path), kNew);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"new.spr"});
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0644u); // not the owner-only mode of a temporary file
}

TEST(CMirrorFile, WithoutCloseTheOldFileStaysAndNoTemporaryRemains) {
    TempDir dir;
    const std::string path = dir.file("sprites.spr");
    writeBytes(path, kOld);
    {
        CMirrorFile file(path);
        write(file, kNew);
    }
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"sprites.spr"});
}

TEST(CMirrorFile, FailureToStartNamesTheTargetAndTheCause) {
    TempDir dir;
    struct Case {
        std::string path;
        CFileException::Cause cause;
    } const cases[] = {
        {dir.file("none/sprites.spr"), CFileException::folderNotFound},
        {"/proc/sprites.spr", CFileException::cannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            CMirrorFile file(c.path);
            ADD_FAILURE() << "created";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_strFileName, c.path);
        }
    }
}

// --- Injected faults ---------------------------------------------------------------------------

// Two whole chunks and one byte: three system writes.
std::vector<std::uint8_t> threeWritesWorth() {
    std::vector<std::uint8_t> bytes(2 * CFile::WRITE_CHUNK + 1);
    // Neighbouring bytes differ, so a lost or repeated stretch tends to show: the values run 0, 7,
    // 14 and so on, with byte 37 being 259 - 256 = 3.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7);
    return bytes;
}

TEST(FileFaults, AFailedMirrorFileLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("sprites.spr");
    const std::vector<std::uint8_t> bytes = threeWritesWorth();
    // Rows without an error number use the default in FileFaults, which has to map to hardIO; the
    // others show that the number, not the failing step, decides the cause.
    struct Case {
        const char* name;
        FileFaults faults;
        CFileException::Cause cause;
    } const cases[] = {
        {"first write", {.failWriteNumber = 1}, CFileException::hardIO},
        {"write, an error of no other cause",
         {.failWriteNumber = 1, .error = EINVAL},
         CFileException::cannotWrite},
        {"last write, disk full",
         {.failWriteNumber = 3, .error = ENOSPC},
         CFileException::diskFull},
        {"flush", {.failFlush = true}, CFileException::hardIO},
        {"rename", {.failRename = true, .error = EACCES}, CFileException::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, kOld);
        try {
            // Locals go in reverse order, so the mirror file is destroyed, and its temporary
            // removed, while the faults are still on. By the time the handler and the checks below
            // run, both are gone.
            ScopedFileFaults faults(c.faults);
            CMirrorFile file(path);
            write(file, bytes);
            file.Close();
            ADD_FAILURE() << "saved";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_lOsError, c.faults.error);
            EXPECT_EQ(e.m_strFileName, path);
        }
        EXPECT_EQ(readBytes(path), kOld);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"sprites.spr"});
    }
    // With the faults gone the same save goes through.
    CMirrorFile file(path);
    write(file, bytes);
    file.Close();
    EXPECT_EQ(readBytes(path), bytes);
}

// Writes are counted one system write per chunk, from when the faults are set; only the n-th
// fails, and the guard turns the faults off again.
TEST(FileFaults, OnlyTheNthChunkWrittenFails) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    write(file, kOld); // before the faults: not counted
    {
        ScopedFileFaults faults({.failWriteNumber = 2});
        // The first chunk goes in, the second fails and the last byte is never tried, so the next
        // write counts as number three.
        EXPECT_THROW(write(file, threeWritesWorth()), CFileException);
        EXPECT_EQ(file.GetLength(), kOld.size() + CFile::WRITE_CHUNK); // the first chunk landed
        write(file, kNew); // the third write goes through
    }
    {
        ScopedFileFaults faults({.failWriteNumber = 1});
        EXPECT_THROW(write(file, kNew), CFileException); // the count starts again
    }
    write(file, kNew);
    // That is 5 + WRITE_CHUNK + 16: the two writes of kNew that went through add eight bytes each,
    // and the one that failed adds none.
    EXPECT_EQ(file.GetLength(), kOld.size() + CFile::WRITE_CHUNK + 2 * kNew.size());
}

} // namespace

// A file error or a lack of memory escaping an action abandons it with one message box; the
// program goes on.
TEST(Failures, AreReportedInAMessageBoxAndAbandonTheAction) {
    struct Case {
        const char* what;
        std::function<void()> action;
        bool completes;
        std::vector<std::string> messages;
    };
    // Built before the table because the rows take its message and the second action throws a copy
    // of it.
    const CFileException error(CFileException::fileNotFound, "walk.spr");
    const Case cases[] = {
        {"nothing goes wrong", [] {}, true, {}},
        {"a file error", [&] { throw error; }, false, {error.GetErrorMessage()}},
        {"memory runs short", [] { throw std::bad_alloc(); }, false, {"메모리가 부족합니다."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxRecorder messages;
        EXPECT_EQ(runReportingFailures(c.action), c.completes);
        EXPECT_EQ(messages.texts, c.messages);
    }
}

// Memory that runs short while the report itself is made (the box's window, its texts) ends
// neither the action's caller nor the program: the report goes to standard error.
TEST(Failures, AReportThatMemoryCannotShowGoesToStandardError) {
    // Despite its name this holds what setMessageBoxPresenter returns, not the throwing lambda; it
    // is installed again at the end so that later tests do not meet the failing box.
    const MessageBoxPresenter failing = setMessageBoxPresenter(
        [](const std::string&, UINT) -> int { throw std::bad_alloc(); });
    const CFileException error(CFileException::outOfMemory, "walk.spr");
    for (const std::function<void()>& action : std::vector<std::function<void()>>{
             [] { throw std::bad_alloc(); }, [&] { throw error; }}) {
        // gtest allows one capture of standard error at a time, so each round starts one and the
        // Get below ends it.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(runReportingFailures(action));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("메모리가 부족합니다."),
                  std::string::npos);
    }
    setMessageBoxPresenter(failing);
}
