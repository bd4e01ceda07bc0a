#pragma once
// Files: CFile reads and writes whole byte ranges and throws CFileException, which names the
// file and the cause, on every failure. CMirrorFile writes a document beside its target and
// replaces the target only when Close succeeds, so a failed save leaves the old file intact.

#include "platform/Types.h"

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
    };

    // detail: an optional sentence that says more than the cause, such as what in a file's
    // contents is wrong; empty when the cause says it all.
    CFileException(Cause cause, std::string fileName, int osError = 0, std::string detail = {});

    // Maps an errno value to a cause.
    static Cause CauseFromErrno(int error);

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
    void Write(const void* buffer, std::size_t count);
    std::uint64_t GetLength() const;
    virtual void Close();
    const std::string& GetFilePath() const { return m_strFileName; }

protected:
    void OpenDescriptor(const std::string& path, int flags);
    [[noreturn]] void ThrowLastError() const;
    int m_fd = -1;
    std::string m_strFileName; // the name every error reports
};

// A file written beside its target under a temporary name. Close flushes it to disk and
// renames it over the target; a file destroyed without Close, or whose Close fails, is
// removed and the target is left as it was.
class CMirrorFile : public CFile {
public:
    explicit CMirrorFile(const std::string& path); // throws CFileException
    ~CMirrorFile() override;
    void Close() override; // throws CFileException
    void Abort();

private:
    std::string m_strTempName;
};
