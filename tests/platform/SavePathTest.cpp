// What a save does with whatever stands at its path, what a killed save leaves, and two saves
// racing to create one new file.

#include "platform/File.h"

#include "KilledSave.h"
#include "PermissionChecks.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

void save(const std::string& path, const std::vector<std::uint8_t>& bytes,
          SavePolicy policy = SavePolicy::replace) {
    CMirrorFile file(path, policy);
    file.Write(bytes.data(), bytes.size());
    file.Close();
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// name.spr reaching a.spr through count links in a row: name.spr -> ... -> link1 -> a.spr.
void makeLinkChain(const TempDir& dir, const std::string& name, int count) {
    std::string next = "a.spr";
    for (int i = 1; i < count; ++i) {
        const std::string link = "link" + std::to_string(i);
        fs::create_symlink(next, dir.file(link));
        next = link;
    }
    fs::create_symlink(next, dir.file(name));
}

void makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

struct SaveCase {
    const char* name;
    std::string file;                         // the name saved, in the test's folder
    std::function<void(const TempDir&)> make; // what stands there before
    SavePolicy policy;
    CFileException::Cause cause; // none: the save goes through
    std::string saved;           // the name whose contents the save writes
    bool lockedFolder = false;   // the folder takes no new file while the save runs
};

// Each row: the kind at the path, the link it is, the mode, owner and group of the file saved
// stay; only its contents change, or, when refused, nothing does, and no temporary is left.
TEST(SavePath, EachKindOfPathIsSavedOrRefusedAndKeepsWhatItIs) {
    const std::string longName = std::string(251, 'n') + ".spr";
    const auto regular = [](const std::string& name, mode_t mode) {
        return [=](const TempDir& dir) {
            writeBytes(dir.file(name), kOld);
            ::chmod(dir.file(name).c_str(), mode);
        };
    };
    const SaveCase cases[] = {
        {"regular file", "a.spr", regular("a.spr", 0640), SavePolicy::replace, CFileException::none,
         "a.spr"},
        {"link to a file", "link.spr",
         [&](const TempDir& dir) {
             regular("a.spr", 0600)(dir);
             fs::create_symlink("a.spr", dir.file("link.spr"));
         },
         SavePolicy::replace, CFileException::none, "a.spr"},
        {"dangling link", "link.spr",
         [](const TempDir& dir) { fs::create_symlink("new.spr", dir.file("link.spr")); },
         SavePolicy::replace, CFileException::none, "new.spr"},
        {"hard-linked file", "a.spr",
         [&](const TempDir& dir) {
             regular("a.spr", 0644)(dir);
             fs::create_hard_link(dir.file("a.spr"), dir.file("b.spr"));
         },
         SavePolicy::replace, CFileException::none, "b.spr"},
        {"read-only file", "a.spr", regular("a.spr", 0444), SavePolicy::replace,
         CFileException::readOnly, ""},
        {"read-only file, replaced on purpose", "a.spr", regular("a.spr", 0444),
         SavePolicy::replaceReadOnly, CFileException::none, "a.spr"},
        {"file of another owner", "a.spr",
         [&](const TempDir& dir) {
             regular("a.spr", 0644)(dir);
             ::chown(dir.file("a.spr").c_str(), 1234, 1234); // as root; else stays ours
         },
         SavePolicy::replace, CFileException::none, "a.spr"},
        {"FIFO", "fifo", [](const TempDir& dir) { ::mkfifo(dir.file("fifo").c_str(), 0644); },
         SavePolicy::replaceReadOnly, CFileException::notRegularFile, ""},
        {"socket", "socket", [](const TempDir& dir) { makeSocket(dir.file("socket")); },
         SavePolicy::replaceReadOnly, CFileException::notRegularFile, ""},
        {"folder", "folder",
         [](const TempDir& dir) { fs::create_directory(dir.path() / "folder"); },
         SavePolicy::replaceReadOnly, CFileException::notRegularFile, ""},
        {"link to a device", "null",
         [](const TempDir& dir) { fs::create_symlink("/dev/null", dir.file("null")); },
         SavePolicy::replaceReadOnly, CFileException::notRegularFile, ""},
        {"writable file in a folder that takes no file", "a.spr", regular("a.spr", 0644),
         SavePolicy::replace, CFileException::none, "a.spr", true},
        {"name of 255 bytes", longName, regular(longName, 0644), SavePolicy::replace,
         CFileException::none, longName},
        {"new file, must not replace", "new.spr", [](const TempDir&) {}, SavePolicy::keepExisting,
         CFileException::none, "new.spr"},
        {"existing file, must not replace", "a.spr", regular("a.spr", 0644),
         SavePolicy::keepExisting, CFileException::alreadyExists, ""},
        {"new file in a folder that takes no file", "new.spr", [](const TempDir&) {},
         SavePolicy::replace, CFileException::accessDenied, "", true},
        {"read-only file in a folder that takes no file, replaced on purpose", "a.spr",
         regular("a.spr", 0444), SavePolicy::replaceReadOnly, CFileException::accessDenied, "",
         true},
        {"link to itself", "loop.spr",
         [](const TempDir& dir) { fs::create_symlink("loop.spr", dir.file("loop.spr")); },
         SavePolicy::replace, CFileException::tooManyLinks, ""},
        {"40 links in a row, as many as the system follows", "chain.spr",
         [&](const TempDir& dir) {
             regular("a.spr", 0644)(dir);
             makeLinkChain(dir, "chain.spr", 40);
         },
         SavePolicy::replace, CFileException::none, "a.spr"},
        {"41 links in a row", "chain.spr",
         [&](const TempDir& dir) {
             regular("a.spr", 0644)(dir);
             makeLinkChain(dir, "chain.spr", 41);
         },
         SavePolicy::replace, CFileException::tooManyLinks, ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        const std::string path = dir.file(c.file);
        const struct stat before = statOf(path);
        const fs::path linkTarget = S_ISLNK(before.st_mode) ? fs::read_symlink(path) : fs::path();
        const struct stat savedBefore = statOf(dir.file(c.saved));
        const auto names = namesIn(dir.path());
        CFileException::Cause cause = CFileException::none;
        try {
            std::optional<PermissionChecksApply> checks;
            if (c.lockedFolder) {
                ::chmod(dir.path().c_str(), 0555);
                checks.emplace();
            }
            EXPECT_EQ(saveRefusal(path, c.policy), c.cause) << "refused before the save";
            save(path, kNew, c.policy);
        } catch (const CFileException& e) {
            cause = e.m_cause;
            EXPECT_EQ(e.m_strFileName, path);
        }
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(cause, c.cause);
        if (before.st_mode != 0) {
            EXPECT_EQ(statOf(path).st_mode & S_IFMT, before.st_mode & S_IFMT);
        }
        if (S_ISLNK(before.st_mode)) {
            EXPECT_EQ(fs::read_symlink(path), linkTarget);
        }
        if (c.cause != CFileException::none) {
            EXPECT_EQ(namesIn(dir.path()), names);
            if (S_ISREG(before.st_mode)) {
                EXPECT_EQ(readBytes(path), kOld);
            }
            continue;
        }
        EXPECT_EQ(readBytes(dir.file(c.saved)), kNew);
        const struct stat after = statOf(dir.file(c.saved));
        if (savedBefore.st_nlink != 0) {
            EXPECT_EQ(after.st_mode, savedBefore.st_mode);
            EXPECT_EQ(after.st_uid, savedBefore.st_uid);
            EXPECT_EQ(after.st_gid, savedBefore.st_gid);
            EXPECT_EQ(after.st_nlink, savedBefore.st_nlink);
        }
        if (c.lockedFolder) {
            EXPECT_EQ(after.st_ino, savedBefore.st_ino); // written in place
        }
        auto expected = names;
        if (savedBefore.st_nlink == 0)
            expected.push_back(c.saved);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(dir.path()), expected);
    }
}

// /dev/null is refused before it is opened: its kind is judged from the path alone.
TEST(SavePath, ADeviceIsRefusedAndReadersTakeRegularFilesOnly) {
    TempDir dir;
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    makeSocket(dir.file("socket"));
    fs::create_directory(dir.path() / "folder");
    for (const std::string& path :
         {std::string("/dev/null"), dir.file("fifo"), dir.file("socket"), dir.file("folder")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(saveRefusal(path, SavePolicy::replaceReadOnly), CFileException::notRegularFile);
        try {
            CFile file(path, CFile::modeRead); // a FIFO with no writer must not hang
            ADD_FAILURE() << "opened";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::notRegularFile);
            EXPECT_NE(e.GetErrorMessage().find("일반 파일이 아닙니다."), std::string::npos);
        }
    }
}

// A file written in place that fails part way gets its old contents back, on every link.
TEST(SavePath, AFailedSaveInPlacePutsTheOldContentsBack) {
    std::vector<std::uint8_t> bytes(2 * CFile::WRITE_CHUNK + 1, 7);
    for (const FileFaults& fault :
         {FileFaults{.failWriteNumber = 2}, FileFaults{.failFlush = true}}) {
        TempDir dir;
        writeBytes(dir.file("a.spr"), kOld);
        fs::create_hard_link(dir.file("a.spr"), dir.file("b.spr"));
        const ScopedFileFaults faults(fault);
        EXPECT_THROW(save(dir.file("a.spr"), bytes), CFileException);
        EXPECT_EQ(readBytes(dir.file("b.spr")), kOld);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.spr", "b.spr"}));
    }
}

std::vector<std::uint8_t> contentsOf(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 13 + seed);
    return bytes;
}

// A save in place of a hard-linked file, killed while it writes the new contents aside, while
// it copies the old ones beside the file, and while it writes the file itself. Only the last
// leaves the file torn, and only then is a copy of the old contents found beside it: hidden,
// whole, not while a running save holds it, and gone once the file holds all the save was to
// write or all the copy holds. Putting it back gives every link the old contents and leaves no
// other file.
TEST(SavePath, AKilledSaveInPlaceLeavesACopyOfTheOldContentsWhereTheFileMayBeTorn) {
    const std::vector<std::uint8_t> oldBytes = contentsOf(CFile::WRITE_CHUNK + 5, 1);
    const std::vector<std::uint8_t> newBytes = contentsOf(CFile::WRITE_CHUNK + 1, 2);
    const struct {
        const char* stage;
        int killAt; // two writes each: the new contents aside, the old copied, the file
        bool torn;
        bool finished; // the rest of the save's writes are made by hand afterwards
    } stages[] = {
        {"writing the new contents aside", 2, false, false},
        {"copying the old contents", 3, false, false},
        {"about to write the file, the copy named", 5, false, false},
        {"writing the file", 6, true, false},
        {"writing the file, the rest written since", 6, true, true},
    };
    const std::vector<std::string> bothLinks = {"a.spr", "b.spr"};
    for (bool named : {false, true}) {
        for (const auto& stage : stages) {
            SCOPED_TRACE(std::string(named ? "named, " : "unnamed, ") + stage.stage);
            TempDir dir;
            const std::string path = dir.file("a.spr");
            writeBytes(path, oldBytes);
            fs::create_hard_link(path, dir.file("b.spr"));
            ASSERT_TRUE(killSaveAt(path, newBytes, stage.killAt, named));
            const std::vector<std::uint8_t> left = readBytes(path);
            if (stage.finished)
                writeBytes(path, newBytes);
            const std::string copy = keptCopyOf(path);
            if (!stage.torn || stage.finished) {
                EXPECT_EQ(readBytes(path), stage.torn ? newBytes : oldBytes);
                EXPECT_EQ(copy, "");
                save(path, oldBytes); // removes what the killed save left
                EXPECT_EQ(namesIn(dir.path()), bothLinks);
                continue;
            }
            EXPECT_NE(left, oldBytes);
            EXPECT_NE(left, newBytes);
            ASSERT_NE(copy, "");
            EXPECT_EQ(fs::path(copy).parent_path(), dir.path());
            EXPECT_EQ(fs::path(copy).filename().string().front(), '.');
            EXPECT_EQ(readBytes(copy), oldBytes);
            {
                const int held = ::open(copy.c_str(), O_RDONLY);
                ::flock(held, LOCK_EX);
                EXPECT_EQ(keptCopyOf(path), "") << "a running save's copy";
                ::close(held);
            }
            EXPECT_EQ(keptCopyOf(dir.file("b.spr")), "") << "tied to the name saved";
            restoreKeptCopy(path, copy);
            EXPECT_EQ(readBytes(dir.file("b.spr")), oldBytes);
            EXPECT_EQ(namesIn(dir.path()), bothLinks);
        }
    }
}

// A save makes its names last: the folder is flushed after the rename, and a save in place
// flushes the name of its copy of the old contents before it writes the file. Where that flush
// fails the save says so, and a save in place leaves the file as it was.
TEST(SavePath, ASaveWhoseFolderCannotBeFlushedSaysSo) {
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "renamed");
        TempDir dir;
        const std::string path = dir.file("a.spr");
        writeBytes(path, kOld);
        std::vector<std::string> names = {"a.spr"};
        if (inPlace) {
            fs::create_hard_link(path, dir.file("b.spr"));
            names.push_back("b.spr");
        }
        const ScopedFileFaults faults({.failFolderFlush = true});
        try {
            save(path, kNew);
            ADD_FAILURE() << "saved";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::hardIO);
        }
        if (inPlace) {
            EXPECT_EQ(readBytes(path), kOld);
        }
        EXPECT_EQ(namesIn(dir.path()), names);
    }
}

// A link in a shared folder (sticky and writable by all, as /tmp) is followed only when it
// belongs to the user saving or to the folder's owner, whatever the system's own rule says;
// another user's link there is refused before anything is written where it points.
TEST(SavePath, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user takes root";
    constexpr uid_t FOLDER_OWNER = 4321, OTHER_USER = 1234;
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t linkOwner;
        CFileException::Cause cause;
    } cases[] = {
        {"another user's link", 01777, OTHER_USER, CFileException::untrustedLink},
        {"the folder owner's link", 01777, FOLDER_OWNER, CFileException::none},
        {"the saving user's link", 01777, ::geteuid(), CFileException::none},
        {"another user's link, folder not writable by all", 01775, OTHER_USER,
         CFileException::none},
        {"another user's link, folder not sticky", 0777, OTHER_USER, CFileException::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path shared = dir.path() / "shared";
        fs::create_directory(shared);
        ::chown(shared.c_str(), FOLDER_OWNER, FOLDER_OWNER);
        ::chmod(shared.c_str(), c.folderMode);
        writeBytes(dir.file("a.spr"), kOld);
        const std::string link = (shared / "link.spr").string();
        fs::create_symlink(dir.file("a.spr"), link);
        ::lchown(link.c_str(), c.linkOwner, c.linkOwner);
        EXPECT_EQ(saveRefusal(link, SavePolicy::replace), c.cause);
        CFileException::Cause cause = CFileException::none;
        try {
            save(link, kNew);
        } catch (const CFileException& e) {
            cause = e.m_cause;
            EXPECT_EQ(e.m_strFileName, link);
        }
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(readBytes(dir.file("a.spr")), c.cause == CFileException::none ? kNew : kOld);
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

std::vector<std::uint8_t> bigContents(std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(6 * CFile::WRITE_CHUNK);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 13 + seed);
    return bytes;
}

// A child saves a large set over and over and is killed at a range of moments. The old or the
// new file is there whole, and once the next save has run no other file is; with named
// temporaries that save removes what the killed one left.
TEST(SavePath, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    const std::vector<std::uint8_t> oldBytes = bigContents(1), newBytes = bigContents(2);
    for (bool named : {false, true}) {
        for (int delay : {0, 2, 10, 40}) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + ", " + std::to_string(delay));
            TempDir dir;
            const std::string path = dir.file("set.spr");
            writeBytes(path, oldBytes);
            const ScopedFileFaults faults({.noUnnamedTemporary = named});
            const pid_t child = ::fork();
            if (child == 0) {
                for (;;)
                    save(path, newBytes);
            }
            ::usleep(useconds_t(delay) * 1000);
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            const auto left = readBytes(path);
            EXPECT_TRUE(left == oldBytes || left == newBytes);
            save(path, oldBytes);
            EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"set.spr"});
        }
    }
}

// Two processes create the same new file, neither replacing a file: exactly one succeeds and
// its contents are the file's; the other is told the file exists.
TEST(SavePath, OfTwoRacingCreatorsExactlyOneSucceeds) {
    for (bool named : {false, true}) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + std::to_string(round));
            TempDir dir;
            const std::string path = dir.file("out.spr");
            const ScopedFileFaults faults({.noUnnamedTemporary = named});
            int gate[2];
            ASSERT_EQ(::pipe(gate), 0);
            pid_t children[2];
            for (int i = 0; i < 2; ++i) {
                children[i] = ::fork();
                if (children[i] == 0) {
                    char go;
                    ::read(gate[0], &go, 1);
                    try {
                        save(path, std::vector<std::uint8_t>(100, std::uint8_t(i)),
                             SavePolicy::keepExisting);
                        ::_exit(0);
                    } catch (const CFileException& e) {
                        ::_exit(e.m_cause == CFileException::alreadyExists ? 10 : 20);
                    }
                }
            }
            ASSERT_EQ(::write(gate[1], "gg", 2), 2);
            int results[2];
            for (int i = 0; i < 2; ++i) {
                int status = 0;
                ::waitpid(children[i], &status, 0);
                results[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::close(gate[0]);
            ::close(gate[1]);
            const int winner = results[0] == 0 ? 0 : 1;
            EXPECT_EQ(results[winner], 0);
            EXPECT_EQ(results[1 - winner], 10);
            EXPECT_EQ(readBytes(path), std::vector<std::uint8_t>(100, std::uint8_t(winner)));
            EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.spr"});
        }
    }
}

} // namespace
