#pragma once
// A save killed part way, as a crash or a kill at that moment would end it.

#include <cstdint>
#include <string>
#include <vector>

// A child process saves bytes to path as the program saves (CMirrorFile) and is killed at its
// killAtWrite-th system write; true when it died of the kill.
bool killSaveAt(const std::string& path, const std::vector<std::uint8_t>& bytes, int killAtWrite,
                bool namedTemporaries = false);
