#pragma once
// The tools' one way of writing what they make.

#include <cstdint>
#include <string>
#include <vector>

// False when the file could not be written whole.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
