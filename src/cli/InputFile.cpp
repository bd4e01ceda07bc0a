#include "cli/InputFile.h"

#include "cli/CliError.h"
#include "platform/File.h"

QByteArray readInputFile(const std::string& path, std::uint64_t limit, const std::string& kind) {
    try {
        CFile file(path, CFile::modeRead);
        const std::uint64_t length = file.GetLength();
        if (length > limit)
            failInput(path, "too large for " + kind + ": " + std::to_string(length) +
                                " bytes, at most " + std::to_string(limit));
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        bytes.resize(qsizetype(file.Read(bytes.data(), std::size_t(length))));
        file.Close();
        return bytes;
    } catch (const CFileException& error) {
        throw CliError(ExitStatus::badInput, describeFileError(error));
    }
}
