#include "cli/InputFile.h"

#include "cli/CliError.h"
#include "cli/Notes.h"
#include "exchange/ExchangeError.h"
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t STREAM_BLOCK = std::size_t(1) << 16;

void checkLength(const std::string& name, std::uint64_t length, std::uint64_t limit,
                 const std::string& kind) {
    if (length > limit)
        failInput(name, "too large for " + kind + ": " + std::to_string(length) +
                            " bytes, at most " + std::to_string(limit));
}

[[noreturn]] void failRead(const std::string& name, int error) {
    throw CliError(ExitStatus::badInput,
                   describeFileError(CFileException(readFailureCause(error), name, error)));
}

// Closes the descriptor however readFifo is left, also when a failed read or the limit throws.
struct OpenDescriptor {
    int fd;
    ~OpenDescriptor() { ::close(fd); }
};

bool isFifo(const std::string& path) {
    struct stat info {};
    // stat does not wait for a writer as opening would. A path it cannot examine counts as no
    // FIFO, and the later attempt to open it as a file reports the error.
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// fd read to its end, or no further than the length its first bytes give. A stream is refused
// as soon as the byte past limit comes or its first bytes give a longer length, so the buffer
// never holds more than limit + 1 bytes.
std::vector<BYTE> readStream(int fd, const std::string& name, std::uint64_t limit,
                             const std::string& kind, InputLength lengthOf) {
    std::vector<BYTE> bytes;
    std::size_t length = 0;
    for (std::uint64_t wanted = lengthOf({}); length < wanted;
         wanted = lengthOf({bytes.data(), length})) {
        if (wanted != WHOLE_INPUT)
            checkLength(name, wanted, limit, kind);
        if (length == bytes.size())
            bytes.resize(std::size_t(
                std::min<std::uint64_t>(std::max(bytes.size() * 2, STREAM_BLOCK), limit + 1)));
        const auto room = std::size_t(std::min<std::uint64_t>(bytes.size(), wanted) - length);
        const ssize_t got = ::read(fd, bytes.data() + length, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failRead(name, errno);
        if (got == 0)
            break;
        length += std::size_t(got);
        if (length > limit)
            failInput(name,
                      "too large for " + kind + ": more than " + std::to_string(limit) + " bytes");
    }
    bytes.resize(length);
    return bytes;
}

std::vector<BYTE> readRegularFile(const std::string& path, std::uint64_t limit,
                                  const std::string& kind) {
    try {
        CFile file(path, CFile::modeRead);
        const std::uint64_t length = file.GetLength();
        checkLength(path, length, limit, kind);
        std::vector<BYTE> bytes(length);
        // Read may deliver less than the measured length, for instance when the file has shrunk
        // since; the buffer is cut to what came.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
        file.Close();
        return bytes;
    } catch (const CFileException& error) {
        throw CliError(ExitStatus::badInput, describeFileError(error));
    }
}

// Opening a FIFO waits for a writer at its other end, as any reader of one does. Whatever else
// stands at the path by the time it is open is read as a file, or refused as one.
std::vector<BYTE> readFifo(const std::string& path, std::uint64_t limit, const std::string& kind,
                           InputLength length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failRead(path, errno);
    const OpenDescriptor open{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return readRegularFile(path, limit, kind);
    return readStream(fd, path, limit, kind, length);
}

} // namespace

bool isStreamInput(const std::string& path) {
    return isStandardStream(path) || isFifo(path);
}

std::vector<BYTE> readInputFile(const std::string& path, std::uint64_t limit,
                                const std::string& kind, InputLength length) {
    if (isStandardStream(path))
        return readStream(STDIN_FILENO, inputName(path), limit, kind, length);
    if (isFifo(path))
        return readFifo(path, limit, kind, length);
    warnOfUnfinishedSave(path);
    return readRegularFile(path, limit, kind);
}

void checkInputLength(const CFile& file, std::uint64_t limit, const std::string& kind) {
    checkLength(file.GetFilePath(), file.GetLength(), limit, kind);
}

SetMeta readSetMeta(const std::string& path) {
    const std::vector<BYTE> text = readInputFile(path, MAX_SET_META_BYTES, "the JSON of a set");
    // Only the parsing stands inside the try: readInputFile already reports its failures as
    // CliError.
    try {
        return parseSetMeta(text, inputName(path));
    } catch (const ExchangeError& error) {
        throw CliError(ExitStatus::badInput, error.what());
    }
}
