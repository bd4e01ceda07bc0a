#include "cli/StagedFolder.h"

#include "cli/CliError.h"
#include "cli/Notes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A new empty folder with a short hidden name in folder; an empty path, errno set, when none
// can be made.
fs::path makeHidden(const fs::path& folder) {
    std::string pattern = (folder / ".vomra-XXXXXX").string();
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

} // namespace

bool isPresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

StagedFolder::StagedFolder(fs::path target, std::string name)
    : m_target(std::move(target)), m_name(std::move(name)) {
    makeParents();
    m_staging = makeHidden(m_target.parent_path());
    if (m_staging.empty()) {
        const int error = errno;
        discard();
        fail("cannot make the folder", error);
    }
}

StagedFolder::~StagedFolder() {
    if (!m_committed)
        discard();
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
    const fs::path aside = makeHidden(m_target.parent_path());
    if (aside.empty())
        fail("cannot move the old folder aside", errno);
    if (::rename(m_target.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        ::rmdir(aside.c_str());
        fail("cannot move the old folder aside", error);
    }
    return aside;
}

// The old folder goes back when the new one cannot take its place. Once the new one stands the
// run has succeeded, so an old folder that cannot be removed entirely is only noted.
void StagedFolder::commit(bool replace) {
    if (::chmod(m_staging.c_str(), folderMode(m_target)) != 0 || syncFolder(m_staging) != 0)
        fail("cannot write the folder", errno);
    const fs::path old = replace && isPresent(m_target) ? moveAside() : fs::path();
    if (renameNoReplace(m_staging, m_target) != 0) {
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

void StagedFolder::fail(const std::string& what, int error) const {
    failWrite(m_name, what + ": " + std::generic_category().message(error));
}
