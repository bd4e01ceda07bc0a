// Save and Save As when writing fails part way: the failure is reported, the file that was there
// is byte for byte what it was, no temporary file is left, the set keeps its name, and the same
// save goes through once the fault is gone.

#include "EditorFixture.h"
#include "FileDialogResponder.h"
#include "FileSizeLimit.h"
#include "PermissionChecks.h"

#include "document/SprDoc.h"
#include "platform/File.h"
#include "res/resource.h"
#include "shell/MainFrm.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// unwritable: the folder takes no new file and the target is not there yet (a file that is
// there is written in place).
enum class Folder { present, missing, unwritable };

struct Fault {
    const char* name;
    FileFaults faults;
    bool fillsDisk; // the file size limit stops the write half way through its first chunk
    Folder folder;  // the target file lies in this folder
    const char* cause;
};

// What the message box says went wrong.
constexpr const char* IO_ERROR = "입출력 오류가 발생했습니다.";
constexpr const char* DISK_FULL = "디스크 공간이 부족합니다.";
constexpr const char* NO_FOLDER = "저장할 폴더를 찾을 수 없습니다.";
constexpr const char* ACCESS_DENIED = "파일에 접근할 권한이 없습니다.";
constexpr const char* NO_WRITE = "이 위치에는 파일을 쓸 수 없습니다.";

const Fault kFaults[] = {
    {"write 1: EIO", {.failWriteNumber = 1}, false, Folder::present, IO_ERROR},
    {"write 2: ENOSPC", {.failWriteNumber = 2, .error = ENOSPC}, false, Folder::present, DISK_FULL},
    {"write 1: EINVAL", {.failWriteNumber = 1, .error = EINVAL}, false, Folder::present, NO_WRITE},
    {"flush fails", {.failFlush = true}, false, Folder::present, IO_ERROR},
    {"rename fails", {.failRename = true}, false, Folder::present, IO_ERROR},
    {"disk fills up", {}, true, Folder::present, DISK_FULL},
    {"folder is missing", {}, false, Folder::missing, NO_FOLDER},
    {"folder is unwritable", {}, false, Folder::unwritable, ACCESS_DENIED},
};

// One fault of the table, in force while this lives.
class FaultInForce {
public:
    FaultInForce(const Fault& fault, const fs::path& folder) : m_faults(fault.faults) {
        if (fault.fillsDisk)
            m_limit.emplace(CFile::WRITE_CHUNK / 2);
        if (fault.folder == Folder::unwritable) {
            m_lockedFolder = folder;
            fs::permissions(folder, fs::perms(0555));
            m_checks.emplace();
        }
    }
    ~FaultInForce() {
        m_checks.reset();
        if (!m_lockedFolder.empty())
            fs::permissions(m_lockedFolder, fs::perms(0755));
    }
    FaultInForce(const FaultInForce&) = delete;
    FaultInForce& operator=(const FaultInForce&) = delete;

private:
    ScopedFileFaults m_faults;
    std::optional<FileSizeLimit> m_limit;
    fs::path m_lockedFolder;
    std::optional<PermissionChecksApply> m_checks;
};

// How the set is named when the command runs.
enum class Naming {
    target,  // Save of a set named after the target: no chooser
    unsaved, // the first Save of a set never saved: the chooser gives the target
    other,   // Save As of a set with a name of its own: the chooser gives the target
};

struct Command {
    const char* name;
    UINT id;
    Naming naming;
};

const Command kCommands[] = {
    {"Save of a named set", ID_SAVE_SPR, Naming::target},
    {"first Save", ID_SAVE_SPR, Naming::unsaved},
    {"Save As", ID_SAVE_SPR_AS, Naming::other},
};

class SaveFailure : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        appendSprite(3, 2, [](int x, int y) { return 1 + x + 3 * y; });
        saveAs(m_dir.file("old.spr"));
        m_oldBytes = readBytes(m_dir.file("old.spr"));
        // Enough large sprites that the file takes two chunks, so that its second write exists.
        for (int i = 0; i < 27; ++i)
            appendSprite(200, 200, [](int x, int y) { return (x * 3 + y) % 256; });
        doc()->m_nRedraw = REDRAW_REBUILD;
        saveAs(m_dir.file("new.spr"));
        m_newBytes = readBytes(m_dir.file("new.spr"));
        ASSERT_GT(m_newBytes.size(), CFile::WRITE_CHUNK);
    }

    void saveAs(const std::string& path) {
        answerNextFileDialog(path);
        frame()->OnCommand(ID_SAVE_SPR_AS);
    }
    void run(const Command& command, const std::string& target) {
        if (command.naming != Naming::target)
            answerNextFileDialog(target);
        frame()->OnCommand(command.id);
    }
    std::string nameBefore(const Command& command, const std::string& target) const {
        switch (command.naming) {
        case Naming::target:
            return target;
        case Naming::unsaved:
            return UNSAVED_FILE_NAME;
        case Naming::other:
            break;
        }
        return m_dir.file("own.spr");
    }

    std::vector<std::uint8_t> m_oldBytes; // the file that was there before the save
    std::vector<std::uint8_t> m_newBytes; // what a save of the set writes
};

} // namespace

TEST_F(SaveFailure, ReportsAndLeavesTheOldFileTheNameAndNoTemporary) {
    int caseNumber = 0;
    for (const Command& command : kCommands) {
        for (const Fault& fault : kFaults) {
            SCOPED_TRACE(std::string(command.name) + ", " + fault.name);
            const fs::path folder = m_dir.path() / ("case" + std::to_string(++caseNumber));
            const std::string target = (folder / "target.spr").string();
            if (fault.folder != Folder::missing) {
                fs::create_directory(folder);
                if (fault.folder == Folder::present)
                    writeBytes(target, m_oldBytes);
            }
            const std::string name = nameBefore(command, target);
            doc()->m_strFileName = name;
            m_messages.texts.clear();
            {
                FaultInForce inForce(fault, folder);
                run(command, target);
            }
            ASSERT_EQ(m_messages.texts.size(), 1u);
            EXPECT_NE(m_messages.texts[0].find("'" + target + "'"), std::string::npos);
            EXPECT_NE(m_messages.texts[0].find(fault.cause), std::string::npos);
            EXPECT_EQ(doc()->m_strFileName, name);
            if (fault.folder == Folder::missing) {
                EXPECT_FALSE(fs::exists(folder));
                fs::create_directory(folder);
            } else if (fault.folder == Folder::unwritable) {
                EXPECT_TRUE(namesIn(folder).empty());
            } else {
                EXPECT_EQ(readBytes(target), m_oldBytes);
                EXPECT_EQ(namesIn(folder), std::vector<std::string>{"target.spr"});
            }

            // Without the fault the same command saves.
            m_messages.texts.clear();
            run(command, target);
            EXPECT_TRUE(m_messages.texts.empty());
            EXPECT_EQ(readBytes(target), m_newBytes);
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"target.spr"});
            EXPECT_EQ(doc()->m_strFileName, target);
        }
    }
}
