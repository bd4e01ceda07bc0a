#include "cli/StagedFolder.h"

#include "cli/CliError.h"
#include "cli/Notes.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The hidden names: a staged folder's, which a run holds locked while it lives, and an old
// folder's while it is moved aside, which is never removed unless its run put the new one in.
constexpr std::string_view STAGED_PREFIX = ".vomra-new-";
constexpr std::string_view ASIDE_PREFIX = ".vomra-old-";
constexpr std::size_t RANDOM_LETTERS = 6; // the XXXXXX of mkdtemp

// A new empty folder with a short hidden name in folder; an empty path, errno set, when none
// can be made.
fs::path makeHidden(const fs::path& folder, std::string_view prefix) {
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

// Flushes a folder's entries to disk, so that once renamed it holds every file written in it.
int syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

// The mode of the folder at target, which its replacement keeps, or that of a folder made now.
mode_t folderMode(const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0777 & ~mask;
}

// Moves from to to in one step that fails when to is there. A file system without the flag
// gets a plain rename, which fails as well on a folder that holds anything.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    return ::rename(from.c_str(), to.c_str());
}

// Removes a folder and everything in it, a read-only one too; false when some of it stays.
bool removeTree(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
    return !error;
}

// The folder at path opened and locked for this run; -1 when it cannot be, or when another run
// holds it.
int lockFolder(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the staged folders in folder that runs killed before they finished left behind: no
// running run holds them.
void removeAbandoned(const fs::path& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != STAGED_PREFIX.size() + RANDOM_LETTERS || !name.starts_with(STAGED_PREFIX))
            continue;
        const fs::path abandoned = folder / name;
        if (const int fd = lockFolder(abandoned); fd >= 0) {
            removeTree(abandoned);
            ::close(fd);
        }
    }
    ::closedir(dir);
}

} // namespace

bool isPresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

StagedFolder::StagedFolder(fs::path target, std::string name)
    : m_target(std::move(target)), m_name(std::move(name)) {
    makeParents();
    removeAbandoned(m_target.parent_path());
    m_staging = makeHidden(m_target.parent_path(), STAGED_PREFIX);
    if (!m_staging.empty())
        m_lock = lockFolder(m_staging);
    if (m_lock < 0) {
        const int error = errno;
        discard();
        fail("cannot make the folder", error);
    }
}

StagedFolder::~StagedFolder() {
    if (!m_committed)
        discard();
    if (m_lock >= 0)
        ::close(m_lock);
}

void StagedFolder::makeParents() {
    std::vector<fs::path> missing;
    for (fs::path folder = m_target.parent_path(); !isPresent(folder) && folder.has_relative_path();
         folder = folder.parent_path())
        missing.insert(missing.begin(), folder);
    for (const fs::path& folder : missing) {
        if (::mkdir(folder.c_str(), 0777) != 0) {
            const int error = errno;
            discard();
            fail("cannot make the folder", error);
        }
        m_made.push_back(folder);
    }
}

// Only folders this made are removed, and only when empty again.
void StagedFolder::discard() {
    if (!m_staging.empty())
        removeTree(m_staging);
    for (auto folder = m_made.rbegin(); folder != m_made.rend(); ++folder)
        ::rmdir(folder->c_str());
}

// The folder at the target goes to a new hidden name beside it: a rename over an empty folder.
fs::path StagedFolder::moveAside() const {
    const fs::path aside = makeHidden(m_target.parent_path(), ASIDE_PREFIX);
    if (aside.empty())
        fail("cannot move the old folder aside", errno);
    if (::rename(m_target.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        ::rmdir(aside.c_str());
        fail("cannot move the old folder aside", error);
    }
    return aside;
}

// A folder there is replaced in one step that exchanges the two, so the target is never missing;
// a file system without that step has the old folder moved aside first, and back when the new
// one cannot take its place. Once the new one stands the run has succeeded, so an old folder
// that cannot be removed entirely is only noted.
void StagedFolder::commit(bool replace) {
    if (::chmod(m_staging.c_str(), folderMode(m_target)) != 0 || syncFolder(m_staging) != 0)
        fail("cannot write the folder", errno);
    fs::path old;
    if (replace && isPresent(m_target)) {
        if (exchange())
            old = m_staging;
        else
            old = moveAside();
    }
    if (old != m_staging && renameNoReplace(m_staging, m_target) != 0) {
        const int error = errno;
        if (!old.empty())
            ::rename(old.c_str(), m_target.c_str());
        if (error == EEXIST || error == ENOTEMPTY)
            failExists(m_name);
        fail("cannot put the folder in place", error);
    }
    m_committed = true;
    syncFolder(m_target.parent_path());
    if (!old.empty() && !removeTree(old))
        note(m_name + ": the folder it replaced could not be removed entirely; what is left of it is " +
             old.string());
}

// Whether the staged folder and the one at the target have changed places; CliError (could not
// write) when the file system refuses for another reason than not having the step. Anything but
// a folder at the target is left to the move aside, which refuses it.
bool StagedFolder::exchange() const {
    struct stat info {};
    if (::lstat(m_target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (::renameat2(AT_FDCWD, m_staging.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        fail("cannot put the folder in place", errno);
    return false;
}

void StagedFolder::fail(const std::string& what, int error) const {
    failWrite(m_name, what + ": " + std::generic_category().message(error));
}
