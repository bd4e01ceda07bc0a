/*
 * Replaces a file's whole contents with the given bytes.
 */
#include "WriteFile.h"

#include <fstream>

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write failure still makes the result false.
    file.close();
    return bool(file);
}
