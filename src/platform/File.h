#pragma once
// Files: CFile reads and writes whole byte ranges of regular files and throws CFileException,
// which names the file and the cause, on every failure. CMirrorFile saves a document: it writes
// beside its target and replaces the target only when Close succeeds, or, where the target
// cannot be replaced, writes it in place with a copy of the old contents kept on disk beside it
// until the new ones are; either way a failed save leaves the old file intact, and a killed one
// leaves the old file, or the kept copy that keptCopyOf finds.

#include "platform/Language.h"
#include "platform/Types.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

struct stat;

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
        notRegularFile, // a folder, device, FIFO or socket stands at the path
        readOnly,       // the file is not to be written: no write permission, or no w bit at all
        readOnlyFileSystem,
        alreadyExists, // a save that must not replace found a file at its path
        outOfMemory,
        tooManyLinks,  // more symbolic links in a row than the system follows, or a loop of them
        untrustedLink, // a link of another user in a shared folder, which a save does not follow
    };

    // detail: an optional sentence that says more than the cause, such as what in a file's
    // contents is wrong, in Korean; detailEnglish the same in English. Empty when the cause says
    // it all.
    CFileException(Cause cause, std::string fileName, int osError = 0, std::string detail = {},
                   std::string detailEnglish = {});

    // The text for a message box: the file's name, what went wrong and the detail, in the
    // current language.
    std::string GetErrorMessage() const;
    const char* what() const noexcept override { return m_strMessage.c_str(); }

    Cause m_cause;
    std::string m_strFileName;
    int m_lOsError;
    std::string m_strDetail;
    std::string m_strDetailEnglish;

private:
    std::string m_strMessage;
};

// The words of a cause, in either language, from one table.
const char* causeText(CFileException::Cause cause, TextLanguage language);

// The cause of a failed write to path, from the errno of the call that failed.
CFileException::Cause writeFailureCause(int error, const std::string& path);
// The cause of a failed open or read of an input, from the errno of the call that failed.
CFileException::Cause readFailureCause(int error);

// Faults injected into writing, so that a test can show what a failed save leaves behind. All
// are off unless a test turns them on; a fault makes the call fail as the system would, with
// `error` as its errno.
struct FileFaults {
    int failWriteNumber = 0; // the n-th system write from when the faults were set fails; 0: none
    bool killAtFailure = false; // the failing write kills the process instead, as a crash would
    bool failFlush = false;  // a mirror file's flush to disk fails
    bool failFolderFlush = false; // the flush of a mirror file's folder after a name is made fails
    bool failRename = false; // a mirror file's rename over its target fails
    bool noUnnamedTemporary = false; // the folder takes no O_TMPFILE, as some file systems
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
    // The same from offset in the file on, wherever the next Read would start: a file may be read
    // so by several threads at once.
    std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const;
    // Writes all count bytes, at most WRITE_CHUNK to a system write.
    void Write(const void* buffer, std::size_t count);
    std::uint64_t GetLength() const;
    // The path the file was opened with, as every error names it.
    const std::string& GetFilePath() const { return m_strFileName; }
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

// What a save does with a file already at its path.
enum class SavePolicy {
    replace,         // replaces it, unless it is read-only
    replaceReadOnly, // replaces it even when read-only, keeping its mode
    keepExisting,    // never replaces it: the save creates its file in one step or fails
};

// The policy of the saves this thread makes with CMirrorFile's default, set while it lives.
class ScopedSavePolicy {
public:
    explicit ScopedSavePolicy(SavePolicy policy);
    ~ScopedSavePolicy();
    ScopedSavePolicy(const ScopedSavePolicy&) = delete;
    ScopedSavePolicy& operator=(const ScopedSavePolicy&) = delete;
    static SavePolicy current();

private:
    SavePolicy m_previous;
};

// Why a save of path under policy is refused before anything is written: tooManyLinks or
// untrustedLink, notRegularFile, readOnly or alreadyExists, or, for the folder of a file the save
// would make, the cause of a write there that cannot be done (folderNotFound, accessDenied, ...);
// none when it may go ahead. A symbolic link counts as the file it names, and a file that is
// there in a folder that takes no new file is written in place when it may be written.
CFileException::Cause saveRefusal(const std::string& path, SavePolicy policy);

// The copy that an unfinished save writing the file at path in place (links followed) kept of
// what the file held before, left beside it because the save did not end: a hidden file whose
// name is tied to the file's. Empty when there is none, or when the file holds all that save
// was to write or all the copy holds, in which case the copy is removed; a copy that a running
// save holds is not reported.
std::string keptCopyOf(const std::string& path);
// Puts the kept copy's contents back as the file at path, saved as CMirrorFile saves, then
// removes the copy; throws CFileException, leaving both, when that cannot be done.
void restoreKeptCopy(const std::string& path, const std::string& copy);
// Removes a kept copy that the user has decided not to put back.
void removeKeptCopy(const std::string& copy);

// A document saved to path. A symbolic link is followed and the file it names is saved; a path
// that is no regular file is refused. The new contents go to an unnamed temporary file in the
// target's folder, which Close flushes to disk and renames over the target, keeping its mode,
// owner and group. Where that cannot keep the file what it is (other hard links, an owner that
// cannot be given) the file is written in place at Close: first its old contents are copied to a
// hidden file beside it and flushed, named with the length and checksum of the new contents,
// then the new contents are copied over the file and flushed, and then the copy is removed; a
// failure puts the old contents back. A file that the folder takes no new file beside is written
// in place as it is written, its old contents kept in memory only. A file destroyed without
// Close, or whose Close fails, leaves the target as it was. The folder is flushed after each
// name the save makes or removes, so that the name is on disk too.
class CMirrorFile : public CFile {
public:
    // throws CFileException
    explicit CMirrorFile(const std::string& path, SavePolicy policy = ScopedSavePolicy::current());
    ~CMirrorFile() override;
    void Close() override; // throws CFileException

private:
    void OpenInPlace();
    void CommitTemporary();
    void CommitInPlace();
    void KeepOldContents(std::uint64_t newSize);
    bool PutBackOldContents();
    void Abort(); // closes, and removes the temporary or puts the old contents back
    [[noreturn]] void Fail(int error);

    SavePolicy m_policy;
    std::string m_strTarget;   // the file saved: the path with its links followed
    std::string m_strTempName; // the temporary's name once it has one
    bool m_bInPlace = false;
    int m_target = -1; // in place: the target, into which Close copies the temporary
    // In place, while the target is being written: the old contents, in a kept copy beside it
    // or, where the folder takes no new file and the writes go straight to the target, in memory.
    bool m_bTargetChanging = false;
    int m_keptCopy = -1;
    std::string m_strKeptCopy;
    std::vector<BYTE> m_oldBytes;
    std::uint64_t m_oldSize = 0;
};
