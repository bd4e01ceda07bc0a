/*
 * Passes bytes on to an open file, a descriptor or a growing vector, behind one write call.
 */
#include "imageio/ByteSink.h"

#include "platform/File.h"

#include <cerrno>
#include <unistd.h>

FileSink::FileSink(CFile& file) : ByteSink(file.GetFilePath()), m_file(file) {}

void FileSink::write(std::span<const BYTE> bytes) {
    m_file.Write(bytes.data(), bytes.size());
}

void DescriptorSink::write(std::span<const BYTE> bytes) {
    // A descriptor may accept fewer bytes than offered, so the loop goes on with the rest.
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(m_fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0) {
            // Saved first, because later calls may change errno.
            const int error = errno;
            throw CFileException(writeFailureCause(error, name()), name(), error);
        }
        bytes = bytes.subspan(std::size_t(wrote));
    }
}

void MemorySink::write(std::span<const BYTE> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}
