#include "exchange/FramesFolder.h"

#include "exchange/ExchangeError.h"
#include "exchange/ImageFiles.h"
#include "exchange/SpriteImage.h"
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The hidden names of one run beside the target, which share their random letters: the folder
// it writes (locked while the run lives, only ever holding new files and links until it takes
// the target's place), the old folder once it has given up its place (never removed while it
// holds anything), and the record of the replacement.
constexpr std::string_view STAGED_PREFIX = ".vomra-new-";
constexpr std::string_view OLD_PREFIX = ".vomra-old-";
constexpr std::string_view RECORD_PREFIX = ".vomra-log-";
constexpr std::size_t RANDOM_LETTERS = 6; // the XXXXXX of mkdtemp
constexpr std::size_t MAX_RECORD_BYTES = 4096;

struct Wording {
    const char* korean;
    const char* english;
};
constexpr Wording CANNOT_MAKE = {"폴더를 만들 수 없습니다.", "cannot make the folder"};
constexpr Wording CANNOT_STAGE = {"위 폴더에 내보낼 파일을 먼저 쓸 새 폴더를 만들 수 없습니다.",
                                  "the folder above it takes no new folder to write the export in"};
constexpr Wording CANNOT_READ = {"폴더에 든 것을 읽을 수 없습니다.", "cannot read what it holds"};
constexpr Wording CANNOT_WRITE = {"새 폴더를 디스크에 쓸 수 없습니다.",
                                  "cannot write the new folder to disk"};
constexpr Wording CANNOT_PUT = {"새 폴더를 제자리에 놓을 수 없습니다.",
                                "cannot put the new folder in its place"};
constexpr Wording BUSY = {"다른 내보내기가 이 폴더에 쓰고 있습니다.",
                          "another export is writing into it"};
constexpr Wording NOT_REPLACED = {"내보내기가 이 이름의 파일을 씁니다.",
                                  "the export writes a file of this name"};
constexpr Wording CANNOT_MOVE = {"그대로 둘 폴더이지만 새 폴더로 옮길 수 없습니다.",
                                 "a folder the export keeps but cannot move into the new one"};

[[noreturn]] void fail(CFileException::Cause cause, const std::string& name, int error,
                       Wording what) {
    throw CFileException(cause, name, error, what.korean, what.english);
}

[[noreturn]] void failWrite(const std::string& name, int error, Wording what) {
    fail(writeFailureCause(error, name), name, error, what);
}

std::function<void()>& stepHook() {
    static std::function<void()> hook;
    return hook;
}

void stepTaken() {
    if (const std::function<void()>& hook = stepHook())
        hook();
}

// What an entry is, its links not followed; none when nothing is there.
std::optional<struct stat> entryAt(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

// Which folder a record means, kept across its renames.
struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
};

Identity identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

bool isEntry(const std::optional<struct stat>& entry, const Identity& identity) {
    return entry && entry->st_dev == identity.device && entry->st_ino == identity.inode;
}

// A file or link, which a file of the export may take the place of.
bool isReplaceable(const struct stat& info) {
    return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names folder holds, in name order; none, errno set, when it cannot be read.
std::optional<std::vector<std::string>> namesIn(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (const std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Only the frames' own names and FRAMES_META_NAME are ever the export's.
bool isFrameName(const std::string& name) {
    for (std::size_t i = 0; i < std::size_t(SPR_MAX_SPRITES); ++i)
        if (frameName(i) == name)
            return true;
    return false;
}

bool isExportName(const std::string& name) {
    return name == FRAMES_META_NAME || isFrameName(name);
}

// The frames the folder's FRAMES_META_NAME lists; none when it has none or it is damaged, so
// that the frames are then kept.
std::set<std::string> listedFrames(const fs::path& folder) {
    std::set<std::string> frames;
    try {
        if (const std::optional<SetMeta> meta = readFolderMeta(folder))
            for (const SpriteMeta& sprite : meta->sprites)
                if (isFrameName(sprite.file))
                    frames.insert(sprite.file);
    } catch (const CFileException&) {
    } catch (const ExchangeError&) {
    }
    return frames;
}

// Flushes a folder's entries to disk, so that the names made or moved in it survive a power cut.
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

// The staged folder takes the owner, group and mode of the folder at target, as far as this user
// may give them, or the mode of a folder made now; false, errno set, when the mode cannot be set.
bool takeOwnership(const fs::path& staged, const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::chmod(staged.c_str(), 0777 & ~mask) == 0;
    }
    if (::chown(staged.c_str(), info.st_uid, info.st_gid) != 0)
        ::chown(staged.c_str(), uid_t(-1), info.st_gid);
    return ::chmod(staged.c_str(), info.st_mode & 07777) == 0;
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

// Removes a staged folder and everything in it, a read-only one too.
void removeTree(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
}

// The folder at path opened and locked for this run; -1, errno set, when it cannot be, or when
// another run holds it (EWOULDBLOCK).
int lockFolder(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A folder locked while this lives, as lockFolder locks it.
class FolderLock {
public:
    explicit FolderLock(const fs::path& path) : m_fd(lockFolder(path)), m_error(errno) {}
    ~FolderLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int error() const { return m_fd >= 0 ? 0 : m_error; }
    // Whether a folder is there that this could not lock: one another run holds.
    bool heldElsewhere() const { return m_fd < 0 && m_error != ENOENT; }

private:
    int m_fd;
    int m_error;
};

struct RunNames {
    fs::path staged, old, record;
};

RunNames runNames(const fs::path& parent, std::string_view letters) {
    const auto named = [&](std::string_view prefix) {
        return parent / (std::string(prefix) + std::string(letters));
    };
    return {named(STAGED_PREFIX), named(OLD_PREFIX), named(RECORD_PREFIX)};
}

// A new empty folder with a short hidden name in parent, whose letters no old folder or record
// there has; an empty path, errno set, when none can be made.
fs::path makeStaging(const fs::path& parent) {
    for (;;) {
        std::string pattern = (parent / (std::string(STAGED_PREFIX) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return {};
        const RunNames names = runNames(parent, pattern.substr(pattern.size() - RANDOM_LETTERS));
        if (!entryAt(names.old) && !entryAt(names.record))
            return pattern;
        ::rmdir(pattern.c_str());
    }
}

// What a replacement records before the new folder takes the target's place: the target's name
// in the folder beside it and which folders are the old and the new one, however they are named
// when a run is killed.
struct Record {
    Identity old, staged;
    std::string target;
};

// Written whole and flushed before the rename; false, errno set, when it cannot be.
bool writeRecord(const fs::path& path, const Record& record) {
    const std::string text = std::to_string(record.old.device) + ' ' +
                             std::to_string(record.old.inode) + ' ' +
                             std::to_string(record.staged.device) + ' ' +
                             std::to_string(record.staged.inode) + '\n' + record.target;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    const int error = written ? 0 : errno != 0 ? errno : EIO;
    ::close(fd);
    if (!written)
        ::unlink(path.c_str());
    errno = error;
    return written;
}

// The record at path when it is whole; none when it was cut short.
std::optional<Record> readRecord(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    std::string text(MAX_RECORD_BYTES, '\0');
    const ssize_t length = fd >= 0 ? ::read(fd, text.data(), text.size()) : -1;
    if (fd >= 0)
        ::close(fd);
    if (length <= 0)
        return std::nullopt;
    text.resize(std::size_t(length));
    Record record;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    const char separators[] = {' ', ' ', ' ', '\n'};
    const char* separator = separators;
    for (unsigned long long* number :
         {&record.old.device, &record.old.inode, &record.staged.device, &record.staged.inode}) {
        const auto [next, error] = std::from_chars(at, end, *number);
        if (error != std::errc() || next == end || *next != *separator++)
            return std::nullopt;
        at = next + 1;
    }
    record.target.assign(at, end);
    if (record.target.empty() || record.target == "." || record.target == ".." ||
        record.target.find('/') != std::string::npos)
        return std::nullopt;
    return record;
}

// Empties the old folder into target, the folder that took its place: what target holds as the
// same entry (linked before the rename) goes, so do the export's files that target has anew and
// the frames the old FRAMES_META_NAME lists; everything else is moved across. What cannot be
// moved, or meets another entry of its name there, stays. True when the old folder is then gone.
bool moveBack(const fs::path& old, const fs::path& target) {
    const std::set<std::string> listed = listedFrames(old);
    std::vector<std::string> names = namesIn(old).value_or(std::vector<std::string>());
    // The old FRAMES_META_NAME goes last, so that a run killed before still knows its frames.
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return name != FRAMES_META_NAME; });
    for (const std::string& name : names) {
        const fs::path from = old / name;
        const fs::path to = target / name;
        const std::optional<struct stat> entry = entryAt(from);
        const std::optional<struct stat> there = entryAt(to);
        if (!entry)
            continue;
        const bool replaced = there ? isEntry(there, identityOf(*entry)) ||
                                          (isExportName(name) && isReplaceable(*entry))
                                    : listed.contains(name) && isReplaceable(*entry);
        if (replaced)
            ::unlink(from.c_str());
        else if (!there)
            renameNoReplace(from, to);
        stepTaken();
    }
    syncFolder(target);
    return ::rmdir(old.c_str()) == 0;
}

// Completes a replacement whose new folder stands at target: the old folder, under its staged
// name still after an exchange, goes to its own name and is emptied into target; the record
// goes with it. The old folder when something stays in it.
std::optional<KeptEntries> finishReplacement(const RunNames& names, const fs::path& target,
                                             const std::string& shown, const Identity& old) {
    fs::path folder = names.old;
    if (isEntry(entryAt(names.staged), old)) {
        if (renameNoReplace(names.staged, names.old) != 0)
            folder = names.staged;
        stepTaken();
    }
    if (!moveBack(folder, target))
        return KeptEntries{shown, folder};
    syncFolder(target.parent_path());
    ::unlink(names.record.c_str());
    return std::nullopt;
}

// Removes the staged folder of a run when the record names it, or when there is no record.
void removeStaged(const RunNames& names, const std::optional<Record>& record) {
    if (!record || isEntry(entryAt(names.staged), record->staged))
        removeTree(names.staged);
}

// The old folder of a record, wherever it stands beside the target, reported as keeping what it
// holds.
std::optional<KeptEntries> keptOld(const RunNames& names, const fs::path& target,
                                   const Identity& old) {
    for (const fs::path& folder : {names.old, names.staged})
        if (isEntry(entryAt(folder), old))
            return KeptEntries{target.string(), folder};
    return std::nullopt;
}

// What a run killed beside parent left under letters, completed when its new folder had taken
// the target's place and undone otherwise; nothing of a run that lives, whose folders are locked.
std::optional<KeptEntries> completeRun(const fs::path& parent, std::string_view letters) {
    const RunNames names = runNames(parent, letters);
    const FolderLock staged(names.staged);
    const FolderLock old(names.old);
    if (staged.heldElsewhere() || old.heldElsewhere())
        return std::nullopt;
    // Only a record of this user's that can be read is followed.
    const std::optional<struct stat> recorded = entryAt(names.record);
    if (recorded && (recorded->st_uid != ::geteuid() || !S_ISREG(recorded->st_mode) ||
                     ::access(names.record.c_str(), R_OK) != 0))
        return std::nullopt;
    const std::optional<Record> record = readRecord(names.record);
    if (!record) { // none, or one cut short: the run was killed before it replaced anything
        removeStaged(names, std::nullopt);
        ::unlink(names.record.c_str());
        return std::nullopt;
    }
    const fs::path target = parent / record->target;
    const std::optional<struct stat> standing = entryAt(target);
    if (isEntry(standing, record->staged)) {
        const FolderLock targetLock(target);
        if (targetLock.error() != 0)
            return std::nullopt;
        return finishReplacement(names, target, target.string(), record->old);
    }
    const bool movedAside = !standing && isEntry(entryAt(names.old), record->old);
    if (movedAside && ::rename(names.old.c_str(), target.c_str()) != 0)
        return std::nullopt;
    if (!movedAside && !isEntry(standing, record->old)) // changed since: only reported
        return keptOld(names, target, record->old);
    removeStaged(names, record);
    ::unlink(names.record.c_str());
    return std::nullopt;
}

// Completes what killed runs left beside parent.
std::vector<KeptEntries> completeKilledRuns(const fs::path& parent) {
    std::set<std::string> letters;
    for (const std::string& name : namesIn(parent).value_or(std::vector<std::string>()))
        for (const std::string_view prefix : {STAGED_PREFIX, RECORD_PREFIX})
            if (name.size() == prefix.size() + RANDOM_LETTERS && name.starts_with(prefix))
                letters.insert(name.substr(prefix.size()));
    std::vector<KeptEntries> kept;
    for (const std::string& run : letters)
        if (std::optional<KeptEntries> left = completeRun(parent, run))
            kept.push_back(std::move(*left));
    return kept;
}

// Hard links in staged of what target keeps, all but owned; what cannot be linked (a sub-folder,
// a file the system will not link) is moved across after the rename.
void linkKeptEntries(const fs::path& target, const fs::path& staged,
                     const std::vector<std::string>& owned) {
    for (const std::string& name : namesIn(target).value_or(std::vector<std::string>()))
        if (!contains(owned, name))
            ::linkat(AT_FDCWD, (target / name).c_str(), AT_FDCWD, (staged / name).c_str(), 0);
}

// A replacement that failed before anything was replaced: its record goes.
[[noreturn]] void failSwap(const RunNames& names, const std::string& shown, int error) {
    ::unlink(names.record.c_str());
    failWrite(shown, error, CANNOT_PUT);
}

// The staged folder takes the target's place: the two change places in one step, so the target
// is never missing; a file system without that step has the old folder moved aside first, and
// back when the new one cannot take its place.
void swapIn(const RunNames& names, const fs::path& target, const std::string& shown) {
    if (::renameat2(AT_FDCWD, names.staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        failSwap(names, shown, errno);
    if (::rename(target.c_str(), names.old.c_str()) != 0)
        failSwap(names, shown, errno);
    stepTaken();
    if (renameNoReplace(names.staged, target) != 0) {
        const int error = errno;
        ::rename(names.old.c_str(), target.c_str());
        failSwap(names, shown, error);
    }
}

} // namespace

std::vector<std::string> ownedEntries(const fs::path& folder,
                                      const std::vector<std::string>& written) {
    const std::set<std::string> listed = listedFrames(folder);
    std::vector<std::string> owned;
    for (const std::string& name : namesIn(folder).value_or(std::vector<std::string>()))
        if (listed.contains(name) || contains(written, name))
            if (const std::optional<struct stat> entry = entryAt(folder / name);
                entry && isReplaceable(*entry))
                owned.push_back(name);
    return owned;
}

void checkFramesFolder(const fs::path& folder, const std::string& name,
                       const std::vector<std::string>& written) {
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw CFileException(writeFailureCause(errno, name), name, errno);
    const std::optional<std::vector<std::string>> names = namesIn(folder);
    if (!names)
        fail(readFailureCause(errno), name, errno, CANNOT_READ);
    for (const std::string& entry : *names) {
        const std::string shown = (fs::path(name) / entry).string();
        const std::optional<struct stat> info = entryAt(folder / entry);
        if (!info)
            continue;
        if (contains(written, entry) && !isReplaceable(*info))
            fail(CFileException::notRegularFile, shown, 0, NOT_REPLACED);
        // Moving a folder to another parent rewrites its "..", which takes write permission.
        if (S_ISDIR(info->st_mode) && ::access((folder / entry).c_str(), W_OK) != 0)
            fail(CFileException::accessDenied, shown, errno, CANNOT_MOVE);
    }
}

fs::path folderLocation(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const fs::path location = fs::weakly_canonical(absolute, error);
    const fs::path named = error ? absolute.lexically_normal() : location;
    return named.has_filename() ? named : named.parent_path();
}

FramesFolder::FramesFolder(std::string folder)
    : m_target(folderLocation(folder)), m_name(std::move(folder)) {
    makeParents();
    m_kept = completeKilledRuns(m_target.parent_path());
    m_staging = makeStaging(m_target.parent_path());
    if (!m_staging.empty())
        m_lock = lockFolder(m_staging);
    if (m_lock < 0) {
        const int error = errno;
        discard();
        failWrite(m_name, error, CANNOT_STAGE);
    }
}

FramesFolder::~FramesFolder() {
    if (!m_committed)
        discard();
    if (m_lock >= 0)
        ::close(m_lock);
}

void FramesFolder::setStepHook(std::function<void()> hook) {
    stepHook() = std::move(hook);
}

void FramesFolder::makeParents() {
    std::vector<fs::path> missing;
    for (fs::path folder = m_target.parent_path(); !entryAt(folder) && folder.has_relative_path();
         folder = folder.parent_path())
        missing.insert(missing.begin(), folder);
    for (const fs::path& folder : missing) {
        if (::mkdir(folder.c_str(), 0777) != 0) {
            const int error = errno;
            discard();
            failWrite(m_name, error, CANNOT_MAKE);
        }
        m_made.push_back(folder);
    }
}

// Only folders this made are removed, and only when empty again.
void FramesFolder::discard() {
    if (!m_staging.empty())
        removeTree(m_staging);
    for (auto folder = m_made.rbegin(); folder != m_made.rend(); ++folder)
        ::rmdir(folder->c_str());
}

std::vector<KeptEntries> FramesFolder::commit(bool replace) {
    if (!entryAt(m_target))
        putNewInPlace();
    else if (replace)
        replaceTarget();
    else
        throw CFileException(CFileException::alreadyExists, m_name);
    return m_kept;
}

void FramesFolder::putNewInPlace() {
    finishStaging();
    if (renameNoReplace(m_staging, m_target) != 0) {
        const int error = errno;
        if (error == EEXIST || error == ENOTEMPTY)
            throw CFileException(CFileException::alreadyExists, m_name);
        failWrite(m_name, error, CANNOT_PUT);
    }
    m_committed = true;
    syncFolder(m_target.parent_path());
}

// The target is locked until its old folder is emptied, so that no other export changes either
// meanwhile; the record is written before the rename and goes with the old folder.
void FramesFolder::replaceTarget() {
    const FolderLock target(m_target);
    if (const int error = target.error(); error == EWOULDBLOCK)
        fail(CFileException::cannotWrite, m_name, error, BUSY);
    else if (error != 0)
        failWrite(m_name, error, CANNOT_READ);
    const std::vector<std::string> written =
        namesIn(m_staging).value_or(std::vector<std::string>());
    checkFramesFolder(m_target, m_name, written);
    linkKeptEntries(m_target, m_staging, ownedEntries(m_target, written));
    finishStaging();
    stepTaken();
    const fs::path parent = m_target.parent_path();
    const RunNames names =
        runNames(parent, m_staging.filename().string().substr(STAGED_PREFIX.size()));
    const std::optional<struct stat> old = entryAt(m_target);
    const std::optional<struct stat> staged = entryAt(m_staging);
    if (!old || !staged)
        failWrite(m_name, errno, CANNOT_PUT);
    const Record record{identityOf(*old), identityOf(*staged), m_target.filename().string()};
    if (!writeRecord(names.record, record))
        failWrite(m_name, errno, CANNOT_WRITE);
    if (syncFolder(parent) != 0)
        failSwap(names, m_name, errno);
    stepTaken();
    swapIn(names, m_target, m_name);
    m_committed = true;
    syncFolder(parent);
    // A process working in the old folder goes on in the new one, where its relative paths lead.
    if (isEntry(entryAt("."), record.old)) {
        std::error_code ignored;
        fs::current_path(m_target, ignored);
    }
    stepTaken();
    if (std::optional<KeptEntries> kept = finishReplacement(names, m_target, m_name, record.old))
        m_kept.push_back(std::move(*kept));
}

// The staged folder is made what the target is and flushed with all it holds.
void FramesFolder::finishStaging() const {
    if (!takeOwnership(m_staging, m_target) || syncFolder(m_staging) != 0)
        failWrite(m_name, errno, CANNOT_WRITE);
}
