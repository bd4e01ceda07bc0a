#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* causeText(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::none:
        return "오류가 없습니다.";
    case CFileException::fileNotFound:
        return "파일을 찾을 수 없습니다.";
    case CFileException::badPath:
        return "경로가 올바르지 않습니다.";
    case CFileException::accessDenied:
        return "파일에 접근할 권한이 없습니다.";
    case CFileException::invalidFile:
        return "파일의 형식이 올바르지 않습니다.";
    case CFileException::diskFull:
        return "디스크 공간이 부족합니다.";
    case CFileException::endOfFile:
        return "파일이 예상보다 일찍 끝납니다.";
    case CFileException::hardIO:
        return "입출력 오류가 발생했습니다.";
    case CFileException::folderNotFound:
        return "저장할 폴더를 찾을 수 없습니다.";
    case CFileException::cannotWrite:
        return "이 위치에는 파일을 쓸 수 없습니다.";
    case CFileException::genericException:
        break;
    }
    return "파일을 처리하는 중 오류가 발생했습니다.";
}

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
    case ELOOP:
    case EISDIR:
        return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EROFS:
        return CFileException::accessDenied;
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

int renameFile(const std::string& from, const std::string& to) {
    if (activeFaults.failRename) {
        errno = activeFaults.error;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

} // namespace

// A missing file is a missing folder, unless the folder is there and takes no new files (as /proc
// does).
CFileException::Cause writeFailureCause(int error, const std::string& path) {
    const CFileException::Cause cause = causeOf(error, true);
    return cause == CFileException::folderNotFound && isFolder(folderOf(path))
               ? CFileException::cannotWrite
               : cause;
}

FileFaults setFileFaults(const FileFaults& faults) {
    FileFaults previous = activeFaults;
    activeFaults = faults;
    writesSinceFaultsSet = 0;
    return previous;
}

CFileException::CFileException(Cause cause, std::string fileName, int osError, std::string detail)
    : m_cause(cause), m_strFileName(std::move(fileName)), m_lOsError(osError),
      m_strDetail(std::move(detail)) {
    m_strMessage = GetErrorMessage();
}

std::string CFileException::GetErrorMessage() const {
    std::string text = "'" + m_strFileName + "': " + causeText(m_cause);
    if (!m_strDetail.empty())
        text += "\n" + m_strDetail;
    return text;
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

void CFile::OpenDescriptor(const std::string& path, int flags) {
    m_strFileName = path;
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (m_fd < 0)
        ThrowLastError();
    // A folder opens for reading but is no file to read.
    struct stat info {};
    if (::fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw CFileException(CFileException::badPath, path, EISDIR);
    }
}

void CFile::ThrowLastError() const {
    const int error = errno;
    const CFileException::Cause cause =
        m_bWriting ? writeFailureCause(error, m_strFileName) : causeOf(error, false);
    throw CFileException(cause, m_strFileName, error);
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<BYTE*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowLastError();
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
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

CMirrorFile::CMirrorFile(const std::string& path) {
    m_strFileName = path;
    m_bWriting = true;
    std::string pattern = folderOf(path) + "." + fileNameOf(path) + ".XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        ThrowLastError();
    m_strTempName = pattern;
    // mkostemp makes the file private to its owner; the saved document keeps the mode of the
    // file it replaces, or gets the usual mode of a new file.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        ::fchmod(m_fd, target.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
}

CMirrorFile::~CMirrorFile() { Abort(); }

void CMirrorFile::Abort() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTempName.empty()) {
        ::unlink(m_strTempName.c_str());
        m_strTempName.clear();
    }
}

void CMirrorFile::Close() {
    if (m_fd < 0)
        return;
    int fd = m_fd;
    m_fd = -1;
    int error = 0;
    if (syncData(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && renameFile(m_strTempName, m_strFileName) != 0)
        error = errno;
    if (error == 0) {
        m_strTempName.clear();
        return;
    }
    Abort();
    throw CFileException(writeFailureCause(error, m_strFileName), m_strFileName, error);
}
