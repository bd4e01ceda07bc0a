/*
 * Creates a uniquely named directory on construction, hands out paths inside it, and deletes the
 * tree on destruction.
 */
#pragma once
// A fresh temporary folder for a benchmark program, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vomra-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so pattern must be writable and names the real
        // folder only afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        m_path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        // Filesystem errors land in ignored, as an exception leaving a destructor would terminate
        // the program.
        std::filesystem::remove_all(m_path, ignored);
    }
    // Two owners would each delete the same folder.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
