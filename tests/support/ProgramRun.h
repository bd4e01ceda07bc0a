#pragma once
// A program run as a user runs it from a shell: in a folder of its own, judged by its exit status
// and what it prints.

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1; // the exit status; -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Runs program with arguments in folder and waits for it to end. environment holds NAME=VALUE
// settings of this run only. A sanitizer's finding ends the program with status 86, never one
// of its own, and a sanitizer's report on standard error fails the calling test.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder,
                      const std::vector<std::string>& environment = {});
