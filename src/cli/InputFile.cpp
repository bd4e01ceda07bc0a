#include "cli/InputFile.h"

#include "cli/CliError.h"
#include "platform/File.h"

namespace {

void checkLength(const std::string& path, std::uint64_t length, std::uint64_t limit,
                 const std::string& kind) {
    if (length > limit)
        failInput(path, "too large for " + kind + ": " + std::to_string(length) +
                            " bytes, at most " + std::to_string(limit));
}

} // namespace

QByteArray readInputFile(const std::string& path, std::uint64_t limit, const std::string& kind) {
    try {
        CFile file(path, CFile::modeRead);
        const std::uint64_t length = file.GetLength();
        checkLength(path, length, limit, kind);
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        bytes.resize(qsizetype(file.Read(bytes.data(), std::size_t(length))));
        file.Close();
        return bytes;
    } catch (const CFileException& error) {
        throw CliError(ExitStatus::badInput, describeFileError(error));
    }
}

void checkInputLength(const std::string& path, std::uint64_t limit, const std::string& kind) {
    CFile file(path, CFile::modeRead);
    checkLength(path, file.GetLength(), limit, kind);
}
