#pragma once
// Files: CFile reads and writes whole byte ranges and throws CFileException, which names the
// file and the cause, on every failure. CMirrorFile writes a document beside its target and
// replaces the target only when Close succeeds, so a failed save leaves the old file intact.

#include "platform/Types.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

class CFileException : public std::exception {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        accessDenied,
        invalidFile,
        diskFull,
        endOfFile,
        hardIO,
        folderNotFound, // the folder a file is to be written in is not there
        cannotWrite,    // no file can be written there, for none of the other causes
    };

    // detail: an optional sentence that says more than the cause, such as what in a file's
    // contents is wrong; empty when the cause says it all.
    CFileException(Cause cause, std::string fileName, int osError = 0, std::string detail = {});

    // The text for a message box: the file's name, what went wrong and the detail, in Korean.
    std::string GetErrorMessage() const;
    const char* what() const noexcept override { return m_strMessage.c_str(); }

    Cause m_cause;
    std::string m_strFileName;
    int m_lOsError;
    std::string m_strDetail;

private:
    std::string m_strMessage;
};

// The cause of a failed write to path, from the errno of the call that failed.
CFileException::Cause writeFailureCause(int error, const std::string& path);

// Faults injected into writing, so that a test can show what a failed save leaves behind. All
// are off unless a test turns them on; a fault makes the call fail as the system would, with
// `error` as its errno.
struct FileFaults {
    int failWriteNumber = 0; // the n-th system write from when the faults were set fails; 0: none
    bool failFlush = false;  // a mirror file's flush to disk fails
    bool failRename = false; // a mirror file's rename over its target fails
    int error = EIO;
};

// Sets the faults from now on, restarting the count of writes; returns the faults before.
FileFaults setFileFaults(const FileFaults& faults);

// Turns faults on while it lives and restores the ones before.
class ScopedFileFaults {
public:
    explicit ScopedFileFaults(const FileFaults& faults) : m_previous(setFileFaults(faults)) {}
    ~ScopedFileFaults() { setFileFaults(m_previous); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

private:
    FileFaults m_previous;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreate = 0x1000, // with modeWrite: create the file, or cut it to length 0
    };

    CFile() = default;
    CFile(const std::string& path, UINT openFlags); // throws CFileException
    virtual ~CFile();                               // closes without reporting failures
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Reads up to count bytes; returns how many were read, fewer only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all count bytes, at most WRITE_CHUNK to a system write.
    void Write(const void* buffer, std::size_t count);
    std::uint64_t GetLength() const;
    virtual void Close();

    // Bounds each system write, so that a large document is written in a few steps of a
    // known size and a failure part way through can be reproduced at any of them.
    static constexpr std::size_t WRITE_CHUNK = std::size_t(1) << 20;

protected:
    void OpenDescriptor(const std::string& path, int flags);
    // Throws the cause of errno: of a failed read, or of a failed write once the file is open
    // for writing.
    [[noreturn]] void ThrowLastError() const;
    int m_fd = -1;
    std::string m_strFileName; // the name every error reports
    bool m_bWriting = false;
};

// A file written beside its target under a temporary name. Close flushes it to disk and
// renames it over the target; a file destroyed without Close, or whose Close fails, is
// removed and the target is left as it was.
class CMirrorFile : public CFile {
public:
    explicit CMirrorFile(const std::string& path); // throws CFileException
    ~CMirrorFile() override;
    void Close() override; // throws CFileException

private:
    void Abort(); // closes and removes the temporary file
    std::string m_strTempName;
};
