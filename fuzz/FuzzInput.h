#pragma once
// The readers under fuzzing take a path, so each target hands them its input as a file of its
// own: one per process and target, in memory-backed /dev/shm where there is one.

#include <cstddef>
#include <cstdint>
#include <string>

// The path of the process's scratch file for name; every such file is removed when the process
// ends.
const std::string& scratchPath(const char* name);

// Replaces the scratch file for name with the bytes and returns its path.
const std::string& writeInputFile(const char* name, const std::uint8_t* data, std::size_t size);
