#include "platform/File.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, with its trailing slash; empty for a bare file name.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The cause of a failed read or write that errno names; a write that no errno names more closely
// is one that cannot be done there.
CFileException::Cause causeOf(int error, bool writing) {
    switch (error) {
    case ENOENT:
        return writing ? CFileException::folderNotFound : CFileException::fileNotFound;
    case ENOTDIR:
        return writing ? CFileException::folderNotFound : CFileException::badPath;
    case ENAMETOOLONG:
        return CFileException::badPath;
    case ELOOP:
        return CFileException::tooManyLinks;
    case EISDIR:
    case ENXIO: // a FIFO with no reader, or a socket
        return CFileException::notRegularFile;
    case EACCES:
    case EPERM:
        return CFileException::accessDenied;
    case EROFS:
        return CFileException::readOnlyFileSystem;
    case EEXIST:
        return CFileException::alreadyExists;
    case ENOMEM:
        return CFileException::outOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return writing ? CFileException::cannotWrite : CFileException::genericException;
    }
}

bool isFolder(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileFaults activeFaults;
int writesSinceFaultsSet = 0;

// Whether the faults fail this system write; if so errno is set as the failing call sets it.
bool faultFailsWrite() {
    if (activeFaults.failWriteNumber == 0 || ++writesSinceFaultsSet != activeFaults.failWriteNumber)
        return false;
    if (activeFaults.killAtFailure)
        ::raise(SIGKILL);
    errno = activeFaults.error;
    return true;
}

// fdatasync and rename, each failing as the system call would when the faults say so.
int syncData(int fd) {
    if (activeFaults.failFlush) {
        errno = activeFaults.error;
        return -1;
    }
    return ::fdatasync(fd);
}

bool faultFailsRename() {
    if (!activeFaults.failRename)
        return false;
    errno = activeFaults.error;
    return true;
}

// Flushes the names in folder to disk, so that a name made or removed there survives a power
// cut. A folder that cannot be opened to be flushed (no read permission) is left to the system,
// as is one on a file system whose folders take no flush.
int syncFolder(const std::string& folder) {
    if (activeFaults.failFolderFlush) {
        errno = activeFaults.error;
        return -1;
    }
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int result = ::fsync(fd) == 0 || errno == EINVAL || errno == EOPNOTSUPP ? 0 : -1;
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

// Moves from over to; without replace it fails with EEXIST when to is there, in one step, so
// that of two saves racing for a new name exactly one succeeds.
int renameFile(const std::string& from, const std::string& to, bool replace) {
    if (faultFailsRename())
        return -1;
    if (replace)
        return ::rename(from.c_str(), to.c_str());
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a second link to the file fails as well on a taken name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    return ::unlink(from.c_str());
}

thread_local SavePolicy currentPolicy = SavePolicy::replace;

// As many links in a row as the system follows in one path.
constexpr int MAX_LINKS = 40;

// A link in a shared folder (sticky and writable by all, as /tmp) is followed only when it
// belongs to the user saving or to the folder's owner, whatever the system's own rule for such
// links is set to: anyone may plant a link there to make a save write where it points.
bool mayFollow(const std::string& link, const struct stat& info) {
    const std::string folder = folderOf(link);
    struct stat shared {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &shared) != 0 ||
        (shared.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return info.st_uid == ::geteuid() || info.st_uid == shared.st_uid;
}

// The file a save of path writes, its symbolic links followed to the file they name, which need
// not exist; the cause that refuses the save, or none.
CFileException::Cause followLinks(const std::string& path, std::string& target) {
    target = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return CFileException::none;
        if (followed == MAX_LINKS)
            return CFileException::tooManyLinks;
        if (!mayFollow(target, info))
            return CFileException::untrustedLink;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length <= 0)
            return CFileException::none; // the link itself, which is no regular file
        link.resize(std::size_t(length));
        target = link.front() == '/' ? link : folderOf(target) + link;
    }
}

// The same, throwing the refusal.
std::string savedFile(const std::string& path) {
    std::string target;
    const CFileException::Cause refusal = followLinks(path, target);
    if (refusal != CFileException::none)
        throw CFileException(refusal, path, refusal == CFileException::tooManyLinks ? ELOOP : 0);
    return target;
}

// Whether the folder of target takes new files; errno says why not.
bool folderTakesFiles(const std::string& target) {
    const std::string folder = folderOf(target);
    const char* const name = folder.empty() ? "." : folder.c_str();
    return ::faccessat(AT_FDCWD, name, W_OK | X_OK, AT_EACCESS) == 0;
}

// A file the user may not write, or, where permissions do not bind (root), one without any w bit.
bool isReadOnly(const std::string& path, const struct stat& info) {
    return (info.st_mode & 0222) == 0 ||
           (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

CFileException::Cause refusalOf(const std::string& target, const struct stat& info,
                                SavePolicy policy) {
    if (!S_ISREG(info.st_mode))
        return CFileException::notRegularFile;
    if (policy != SavePolicy::replaceReadOnly && isReadOnly(target, info))
        return CFileException::readOnly;
    return policy == SavePolicy::keepExisting ? CFileException::alreadyExists
                                              : CFileException::none;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Temporaries have a hidden name: a fixed prefix, a hash of the target's name and a random
// suffix. The name is short whatever the target's length, and every save of one file shares
// its stem, so that a save finds what a killed save of the same file left.
constexpr char TEMP_PREFIX[] = ".vomra-";
constexpr std::size_t TEMP_SUFFIX = 6;

std::string temporaryStem(const std::string& target) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : fileNameOf(target))
        hash = (hash ^ c) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return folderOf(target) + TEMP_PREFIX + text;
}

std::string randomSuffix() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string suffix(TEMP_SUFFIX, 'a');
    for (char& c : suffix)
        c = letters[random() % (sizeof letters - 1)];
    return suffix;
}

// Removes name in folder when it is a regular file no running save holds: every save keeps its
// temporary locked while it lives.
void removeIfUnlocked(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

// Removes the temporaries that killed saves of target left behind.
void removeStaleTemporaries(const std::string& target) {
    const std::string stem = fileNameOf(temporaryStem(target));
    const std::string folder = folderOf(target);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() == stem.size() + TEMP_SUFFIX && name.starts_with(stem))
            removeIfUnlocked(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
}

bool unnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A file in folder with no name, open to read and write, locked as a save's temporary.
int openUnnamed(const std::string& folder) {
    if (activeFaults.noUnnamedTemporary) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return fd;
}

int linkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

bool sameFile(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A new file of stem and a random suffix, locked; name is set to its name. A name that a
// save cleaning up removed before the lock was taken is given up for another.
int openNamed(const std::string& stem, std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = stem + "XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        ::flock(fd, LOCK_EX);
        if (sameFile(fd, pattern)) {
            name = pattern;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives an unnamed temporary a name of stem; returns it, or an empty name with errno set.
std::string nameUnnamed(int fd, const std::string& stem) {
    for (;;) {
        std::string name = stem + randomSuffix();
        if (linkUnnamed(fd, name) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
}

// A new locked temporary beside target, unnamed where the folder allows and else named (and then
// name is set to its name); -1 with errno set when the folder takes none.
int openTemporary(const std::string& target, std::string& name) {
    const int fd = openUnnamed(folderOf(target));
    if (fd >= 0 || !unnamedUnsupported(errno))
        return fd;
    return openNamed(temporaryStem(target), name);
}

// Gives a whole temporary, unnamed or of name, a new name of stem without replacing any file;
// returns it, or an empty name with errno set.
std::string nameTemporary(int fd, std::string& name, const std::string& stem) {
    if (name.empty())
        return nameUnnamed(fd, stem);
    for (;;) {
        std::string named = stem + randomSuffix();
        if (renameFile(name, named, false) == 0) {
            name.clear();
            return named;
        }
        if (errno != EEXIST)
            return {};
    }
}

// Gives the file the owner and group of the one it replaces; false where the process may not.
bool keepOwner(int fd, const struct stat& existing) {
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return false;
    return (made.st_uid == existing.st_uid && made.st_gid == existing.st_gid) ||
           ::fchown(fd, existing.st_uid, existing.st_gid) == 0;
}

// size bytes from or to offset; false with errno set on a failure.
bool readAt(int fd, BYTE* bytes, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? (errno = EIO, false) : false;
        bytes += n, size -= std::size_t(n), offset += n;
    }
    return true;
}

bool writeAt(int fd, const BYTE* bytes, std::size_t size, off_t offset) {
    if (faultFailsWrite())
        return false;
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        bytes += n, size -= std::size_t(n), offset += n;
    }
    return true;
}

// Runs use on each chunk of the first size bytes of fd, in order; false with errno set when
// one cannot be read or use fails.
template <class Use> bool eachChunk(int fd, std::uint64_t size, Use use) {
    std::vector<BYTE> chunk(std::size_t(std::min<std::uint64_t>(CFile::WRITE_CHUNK, size)));
    for (std::uint64_t at = 0; at < size; at += chunk.size()) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(chunk.size(), size - at));
        if (!readAt(fd, chunk.data(), n, off_t(at)) || !use(chunk.data(), n, off_t(at)))
            return false;
    }
    return true;
}

bool copyBytes(int from, int to, std::uint64_t size) {
    return eachChunk(from, size, [to](const BYTE* bytes, std::size_t n, off_t at) {
        return writeAt(to, bytes, n, at);
    });
}

// A 64-bit checksum of a file's contents, to tell whether the file holds what a save wrote:
// every word is mixed before it is added, so that every bit reaches every bit of the sum (the
// body and finish of the 64-bit MurmurHash3, one lane).
class Checksum {
public:
    // Chunks of a multiple of 8 bytes, but for the last.
    void add(const BYTE* bytes, std::size_t size) {
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            addWord(word);
        }
        if (at < size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, size - at);
            addWord(word);
        }
        m_length += size;
    }
    std::uint64_t sum() const {
        std::uint64_t h = m_sum ^ m_length;
        h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdull;
        h = (h ^ (h >> 33)) * 0xc4ceb9fe1a85ec53ull;
        return h ^ (h >> 33);
    }

private:
    void addWord(std::uint64_t word) {
        m_sum ^= std::rotl(word * 0x87c37b91114253d5ull, 31) * 0x4cf5ad432745937full;
        m_sum = std::rotl(m_sum, 27) * 5 + 0x52dce729;
    }
    std::uint64_t m_sum = 0;
    std::uint64_t m_length = 0;
};

// The checksum of the first size bytes of fd; empty with errno set when they cannot be read.
std::optional<std::uint64_t> checksumOf(int fd, std::uint64_t size) {
    Checksum checksum;
    if (!eachChunk(fd, size, [&checksum](const BYTE* bytes, std::size_t n, off_t) {
            checksum.add(bytes, n);
            return true;
        }))
        return std::nullopt;
    return checksum.sum();
}

// A kept copy is named after its target's temporaries, then what the save that made it was to
// leave in the target: "<stem>-kept-<length>-<checksum>-<suffix>", the checksum in 16 hex
// digits. A later look compares the target with that record to tell whether the save finished.
constexpr char KEPT_MARK[] = "-kept-";
constexpr std::size_t CHECKSUM_DIGITS = 16;

struct KeptRecord {
    std::uint64_t length = 0;
    std::uint64_t checksum = 0;
    bool operator==(const KeptRecord&) const = default;
};

std::string keptCopyStem(const std::string& target, const KeptRecord& record) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu-%016llx-", KEPT_MARK,
                  static_cast<unsigned long long>(record.length),
                  static_cast<unsigned long long>(record.checksum));
    return temporaryStem(target) + text;
}

// The record in the rest of a kept copy's name after its stem and mark.
std::optional<KeptRecord> keptRecordOf(std::string_view rest) {
    KeptRecord record;
    const char* const end = rest.data() + rest.size();
    const auto length = std::from_chars(rest.data(), end, record.length);
    if (length.ec != std::errc() || length.ptr == end || *length.ptr != '-')
        return std::nullopt;
    const auto checksum = std::from_chars(length.ptr + 1, end, record.checksum, 16);
    if (checksum.ec != std::errc() || checksum.ptr != length.ptr + 1 + CHECKSUM_DIGITS ||
        end - checksum.ptr != std::ptrdiff_t(1 + TEMP_SUFFIX) || *checksum.ptr != '-')
        return std::nullopt;
    return record;
}

// The length and checksum of the regular file open at fd; empty when it is none or cannot be
// read.
std::optional<KeptRecord> recordOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::optional<std::uint64_t> checksum = checksumOf(fd, std::uint64_t(info.st_size));
    if (!checksum)
        return std::nullopt;
    return KeptRecord{std::uint64_t(info.st_size), *checksum};
}

std::optional<KeptRecord> recordOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::optional<KeptRecord> record = recordOf(fd);
    ::close(fd);
    return record;
}

// Repeats systemRead(at, wanted, done), one system read of the wanted bytes still missing after
// done, until count bytes are in buffer or the file ends: how many came, or -1 with errno set.
template <typename SystemRead>
ssize_t readAll(void* buffer, std::size_t count, SystemRead systemRead) {
    auto* const into = static_cast<BYTE*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = systemRead(into + done, count - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return ssize_t(done);
}

} // namespace
namespace {

struct CauseTexts {
    CFileException::Cause cause;
    const char* korean;
    const char* english;
};

constexpr CauseTexts CAUSE_TEXTS[] = {
    {CFileException::none, "오류가 없습니다.", "no error"},
    {CFileException::fileNotFound, "파일을 찾을 수 없습니다.", "no such file"},
    {CFileException::badPath, "경로가 올바르지 않습니다.", "not a usable path"},
    {CFileException::accessDenied, "파일에 접근할 권한이 없습니다.", "permission denied"},
    {CFileException::invalidFile, "파일의 형식이 올바르지 않습니다.", "not a valid file of its kind"},
    {CFileException::diskFull, "디스크 공간이 부족합니다.", "the disk is full"},
    {CFileException::endOfFile, "파일이 예상보다 일찍 끝납니다.", "the file ends too early"},
    {CFileException::hardIO, "입출력 오류가 발생했습니다.", "input/output error"},
    {CFileException::folderNotFound, "저장할 폴더를 찾을 수 없습니다.", "the folder does not exist"},
    {CFileException::cannotWrite, "이 위치에는 파일을 쓸 수 없습니다.",
     "no file can be written there"},
    {CFileException::notRegularFile, "일반 파일이 아닙니다.", "not a regular file"},
    {CFileException::readOnly, "읽기 전용 파일입니다.", "read-only file"},
    {CFileException::readOnlyFileSystem, "읽기 전용 파일 시스템입니다.", "read-only file system"},
    {CFileException::alreadyExists, "같은 이름의 파일이 이미 있습니다.", "already exists"},
    {CFileException::outOfMemory, "메모리가 부족합니다.", "out of memory"},
    {CFileException::tooManyLinks, "심볼릭 링크가 너무 많이 이어집니다.",
     "too many levels of symbolic links"},
    {CFileException::untrustedLink,
     "다른 사용자가 공유 폴더에 만든 심볼릭 링크이므로 따라가지 않습니다.",
     "a symbolic link another user made in a shared folder, which is not followed"},
    {CFileException::genericException, "파일을 처리하는 중 오류가 발생했습니다.",
     "cannot be read or written"},
};

} // namespace

const char* causeText(CFileException::Cause cause, TextLanguage language) {
    const CauseTexts* texts = &CAUSE_TEXTS[std::size(CAUSE_TEXTS) - 1]; // genericException
    for (const CauseTexts& entry : CAUSE_TEXTS)
        if (entry.cause == cause)
            texts = &entry;
    return language == TextLanguage::korean ? texts->korean : texts->english;
}

// A missing file is a missing folder, unless the folder is there and takes no new files (as /proc
// does).
CFileException::Cause writeFailureCause(int error, const std::string& path) {
    const CFileException::Cause cause = causeOf(error, true);
    return cause == CFileException::folderNotFound && isFolder(folderOf(path))
               ? CFileException::cannotWrite
               : cause;
}

CFileException::Cause readFailureCause(int error) {
    return causeOf(error, false);
}

FileFaults setFileFaults(const FileFaults& faults) {
    FileFaults previous = activeFaults;
    activeFaults = faults;
    writesSinceFaultsSet = 0;
    return previous;
}

CFileException::CFileException(Cause cause, std::string fileName, int osError, std::string detail,
                               std::string detailEnglish)
    : m_cause(cause), m_strFileName(std::move(fileName)), m_lOsError(osError),
      m_strDetail(std::move(detail)), m_strDetailEnglish(std::move(detailEnglish)) {
    m_strMessage = GetErrorMessage();
}

std::string CFileException::GetErrorMessage() const {
    const TextLanguage language = textLanguage();
    const std::string& detail =
        language == TextLanguage::english ? m_strDetailEnglish : m_strDetail;
    std::string text = "'" + m_strFileName + "': " + causeText(m_cause, language);
    if (!detail.empty())
        text += "\n" + detail;
    return text;
}

ScopedSavePolicy::ScopedSavePolicy(SavePolicy policy) : m_previous(currentPolicy) {
    currentPolicy = policy;
}

ScopedSavePolicy::~ScopedSavePolicy() {
    currentPolicy = m_previous;
}

SavePolicy ScopedSavePolicy::current() {
    return currentPolicy;
}

CFileException::Cause saveRefusal(const std::string& path, SavePolicy policy) {
    std::string target;
    if (const CFileException::Cause refusal = followLinks(path, target);
        refusal != CFileException::none)
        return refusal;
    const bool takesFiles = folderTakesFiles(target);
    const int folderError = errno;
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0)
        return takesFiles ? CFileException::none : writeFailureCause(folderError, target);
    const CFileException::Cause refusal = refusalOf(target, info, policy);
    if (refusal != CFileException::none || takesFiles)
        return refusal;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0
               ? CFileException::none
               : writeFailureCause(errno, target);
}

// A copy that a running save holds locked is passed over. One is removed where the file holds
// all that its save was to write (the save was killed before it could remove the copy), or
// what the copy holds (killed before it changed the file, or put back since).
std::string keptCopyOf(const std::string& path) {
    std::string target;
    if (followLinks(path, target) != CFileException::none)
        return {};
    const std::string stem = fileNameOf(temporaryStem(target)) + KEPT_MARK;
    const std::string folder = folderOf(target);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    std::optional<KeptRecord> held; // the file's, read when a copy is first found
    bool heldRead = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const std::optional<KeptRecord> record =
            name.starts_with(stem) ? keptRecordOf(name.substr(stem.size())) : std::nullopt;
        const int fd = record ? ::openat(::dirfd(dir), entry->d_name,
                                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                              : -1;
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            if (!heldRead) {
                held = recordOf(target);
                heldRead = true;
            }
            if (held && (*held == *record || recordOf(fd) == held))
                removeKeptCopy(folder + entry->d_name);
            else if (found.empty())
                found = folder + entry->d_name;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return found;
}

void restoreKeptCopy(const std::string& path, const std::string& copy) {
    CFile kept(copy, CFile::modeRead);
    CMirrorFile file(path);
    std::vector<BYTE> chunk(CFile::WRITE_CHUNK);
    while (const std::size_t n = kept.Read(chunk.data(), chunk.size()))
        file.Write(chunk.data(), n);
    file.Close();
    kept.Close();
    removeKeptCopy(copy);
}

// The folder is flushed so that the copy stays removed.
void removeKeptCopy(const std::string& copy) {
    if (::unlink(copy.c_str()) == 0)
        syncFolder(folderOf(copy));
}

CFile::CFile(const std::string& path, UINT openFlags) {
    m_bWriting = (openFlags & modeWrite) != 0;
    int flags = m_bWriting ? O_WRONLY : O_RDONLY;
    if (openFlags & modeCreate)
        flags |= O_CREAT | O_TRUNC;
    OpenDescriptor(path, flags);
}

CFile::~CFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Only a regular file is opened. O_NONBLOCK lets a FIFO open at once, to be refused, instead of
// waiting for its other end; a regular file is then read and written as usual.
void CFile::OpenDescriptor(const std::string& path, int flags) {
    m_strFileName = path;
    m_fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (m_fd < 0)
        ThrowLastError();
    struct stat info {};
    const bool regular = ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        if (!regular)
            throw CFileException(CFileException::notRegularFile, path);
        errno = error;
        ThrowLastError();
    }
}

void CFile::ThrowLastError() const {
    const int error = errno;
    const CFileException::Cause cause =
        m_bWriting ? writeFailureCause(error, m_strFileName) : causeOf(error, false);
    throw CFileException(cause, m_strFileName, error);
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    const ssize_t got = readAll(buffer, count, [this](BYTE* at, std::size_t wanted, std::size_t) {
        return ::read(m_fd, at, wanted);
    });
    if (got < 0)
        ThrowLastError();
    return std::size_t(got);
}

std::size_t CFile::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const {
    const ssize_t got =
        readAll(buffer, count, [this, offset](BYTE* at, std::size_t wanted, std::size_t done) {
            return ::pread(m_fd, at, wanted, off_t(offset + done));
        });
    if (got < 0)
        ThrowLastError();
    return std::size_t(got);
}

void CFile::Write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const BYTE*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (faultFailsWrite())
            ThrowLastError();
        ssize_t n = ::write(m_fd, in + done, std::min(count - done, WRITE_CHUNK));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowLastError();
        done += std::size_t(n);
    }
}

std::uint64_t CFile::GetLength() const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        ThrowLastError();
    return std::uint64_t(info.st_size);
}

void CFile::Close() {
    if (m_fd < 0)
        return;
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        ThrowLastError();
}

// A path that is no regular file is refused before anything is opened, so that no FIFO is
// opened for writing and no device or socket is replaced. A file that is there and that the
// folder takes no temporary beside, or that a new file would not keep what it is (other hard
// links, an owner the process cannot give), is written in place.
CMirrorFile::CMirrorFile(const std::string& path, SavePolicy policy) : m_policy(policy) {
    m_strFileName = path;
    m_bWriting = true;
    m_strTarget = savedFile(path);
    struct stat existing {};
    const bool exists = ::lstat(m_strTarget.c_str(), &existing) == 0;
    if (exists) {
        const CFileException::Cause refusal = refusalOf(m_strTarget, existing, policy);
        if (refusal != CFileException::none)
            throw CFileException(refusal, path);
    }
    removeStaleTemporaries(m_strTarget);
    m_fd = openTemporary(m_strTarget, m_strTempName);
    if (m_fd < 0 && !(exists && (errno == EACCES || errno == EPERM)))
        ThrowLastError();
    if (exists && (m_fd < 0 || existing.st_nlink > 1 || !keepOwner(m_fd, existing)))
        OpenInPlace();
    else
        ::fchmod(m_fd, exists ? existing.st_mode & 07777 : newFileMode());
}

CMirrorFile::~CMirrorFile() {
    Abort();
}

// The writes go to the temporary, which Close copies over the target. Where the folder takes
// no temporary it takes no kept copy either: the writes go straight to the target and its old
// contents are kept in memory only, the most that can be done there.
void CMirrorFile::OpenInPlace() {
    m_bInPlace = true;
    const int target = ::open(m_strTarget.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (target < 0)
        Fail(errno);
    if (m_fd >= 0) {
        m_target = target;
        return;
    }
    m_fd = target;
    struct stat old {};
    if (::fstat(m_fd, &old) != 0)
        Fail(errno);
    m_oldSize = std::uint64_t(old.st_size);
    m_oldBytes.resize(std::size_t(m_oldSize));
    if (!readAt(m_fd, m_oldBytes.data(), m_oldBytes.size(), 0))
        Fail(errno);
    m_bTargetChanging = true;
}

// The target's old contents, copied to a temporary beside it and flushed, then named as a kept
// copy whose name records the length and checksum of the new contents, so that it has that name
// only once it is whole; the name too is flushed to disk before the target changes.
void CMirrorFile::KeepOldContents(std::uint64_t newSize) {
    const std::optional<std::uint64_t> checksum = checksumOf(m_fd, newSize);
    struct stat old {};
    if (!checksum || ::fstat(m_target, &old) != 0)
        Fail(errno);
    m_oldSize = std::uint64_t(old.st_size);
    std::string temporary;
    m_keptCopy = openTemporary(m_strTarget, temporary);
    if (m_keptCopy < 0)
        Fail(errno);
    keepOwner(m_keptCopy, old); // so that the file's owner may read it, where the process can
    if (copyBytes(m_target, m_keptCopy, m_oldSize) && syncData(m_keptCopy) == 0)
        m_strKeptCopy =
            nameTemporary(m_keptCopy, temporary, keptCopyStem(m_strTarget, {newSize, *checksum}));
    if (m_strKeptCopy.empty()) {
        const int error = errno;
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        Fail(error);
    }
    if (syncFolder(folderOf(m_strTarget)) != 0)
        Fail(errno);
}

// True when the old contents are back on disk.
bool CMirrorFile::PutBackOldContents() {
    const int target = m_target >= 0 ? m_target : m_fd;
    const bool written = m_keptCopy >= 0 ? copyBytes(m_keptCopy, target, m_oldSize)
                                         : writeAt(target, m_oldBytes.data(), m_oldBytes.size(), 0);
    return written && ::ftruncate(target, off_t(m_oldSize)) == 0 && ::fdatasync(target) == 0;
}

// The old contents go back; this is the best that can be done, so failures are not reported
// over the one that brought the save here. A kept copy that could not be put back stays beside
// the file for the next open to offer; any other is removed while it is still locked, so that
// no look finds it between.
void CMirrorFile::Abort() {
    const bool restored = !m_bTargetChanging || PutBackOldContents();
    m_bTargetChanging = false;
    if (restored && !m_strKeptCopy.empty())
        removeKeptCopy(m_strKeptCopy);
    m_strKeptCopy.clear();
    if (m_keptCopy >= 0)
        ::close(m_keptCopy);
    m_keptCopy = -1;
    m_oldBytes.clear();
    if (m_target >= 0)
        ::close(m_target);
    m_target = -1;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_strTempName.empty())
        ::unlink(m_strTempName.c_str());
    m_strTempName.clear();
}

void CMirrorFile::Fail(int error) {
    Abort();
    throw CFileException(writeFailureCause(error, m_strFileName), m_strFileName, error);
}

void CMirrorFile::Close() {
    if (m_fd < 0)
        return;
    if (m_bInPlace)
        CommitInPlace();
    else
        CommitTemporary();
    m_bInPlace = false;
    Abort(); // nothing is left to put back: this removes the kept copy and closes the file
}

// One in-place save of a file at a time, so that each keeps what the one before it wrote.
void CMirrorFile::CommitInPlace() {
    const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
    if (end < 0)
        Fail(errno);
    if (m_target < 0) { // written straight to the target
        if (::ftruncate(m_fd, end) != 0 || syncData(m_fd) != 0)
            Fail(errno);
        m_bTargetChanging = false;
        return;
    }
    ::flock(m_target, LOCK_EX);
    KeepOldContents(std::uint64_t(end));
    m_bTargetChanging = true;
    if (!copyBytes(m_fd, m_target, std::uint64_t(end)) || ::ftruncate(m_target, end) != 0 ||
        syncData(m_target) != 0)
        Fail(errno);
    m_bTargetChanging = false;
}

// An unnamed temporary is given a hidden name to be renamed over the target; one that must
// replace nothing is linked as the target itself. Either way the folder is flushed, so that
// the new name is on disk too.
void CMirrorFile::CommitTemporary() {
    if (syncData(m_fd) != 0)
        Fail(errno);
    const bool replace = m_policy != SavePolicy::keepExisting;
    if (m_strTempName.empty() && !replace) {
        if (faultFailsRename() || linkUnnamed(m_fd, m_strTarget) != 0)
            Fail(errno);
    } else {
        if (m_strTempName.empty())
            m_strTempName = nameUnnamed(m_fd, temporaryStem(m_strTarget));
        if (m_strTempName.empty() || renameFile(m_strTempName, m_strTarget, replace) != 0)
            Fail(errno);
        m_strTempName.clear();
    }
    if (syncFolder(folderOf(m_strTarget)) != 0)
        Fail(errno);
}
