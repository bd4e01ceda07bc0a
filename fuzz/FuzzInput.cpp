/*
 * Keeps one scratch path per input name for the whole process and puts a fuzzer's bytes there.
 * writeInputFile takes the path from the shared map, truncates the file and writes every byte,
 * aborting on a failure so that no target runs on a partial input.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::filesystem::path scratchFolder() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Removes the process's input files at exit, so that runs leave nothing behind.
class InputFiles {
public:
    ~InputFiles() {
        for (const auto& [name, path] : m_paths)
            ::unlink(path.c_str());
    }
    const std::string& pathOf(const char* name) {
        // The path is built on a name's first use only. Map nodes do not move, so a reference
        // returned earlier stays valid when other names are added.
        auto [entry, added] = m_paths.try_emplace(name);
        if (added)
            entry->second =
                (scratchFolder() / ("vomra-fuzz-" + std::to_string(::getpid()) + "-" + name))
                    .string();
        return entry->second;
    }

private:
    std::map<std::string, std::string> m_paths;
};

InputFiles files;

} // namespace

const std::string& scratchPath(const char* name) {
    return files.pathOf(name);
}

const std::string& writeInputFile(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchPath(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        std::perror(path.c_str());
        std::abort();
    }
    // write may take fewer bytes than asked, so each turn goes on after those already done. With
    // size 0 the loop is skipped and the file stays empty.
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0) {
            std::perror(path.c_str());
            std::abort();
        }
        done += std::size_t(wrote);
    }
    ::close(fd);
    return path;
}
