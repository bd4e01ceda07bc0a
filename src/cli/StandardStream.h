#pragma once
// "-" as a file name: standard input where the tool reads a file, standard output where it
// writes one that may go there. Messages call them by those names.

#include <string>

inline constexpr const char* STANDARD_STREAM = "-";

inline bool isStandardStream(const std::string& path) {
    return path == STANDARD_STREAM;
}

// What messages call the input at path.
inline std::string inputName(const std::string& path) {
    return isStandardStream(path) ? "standard input" : path;
}

// What messages call the output at path.
inline std::string outputName(const std::string& path) {
    return isStandardStream(path) ? "standard output" : path;
}
