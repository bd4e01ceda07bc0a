#pragma once
// vomra-spr run in the test's own process, so that a test can set faults for it and folder
// permissions bind it as they bind the test; the words name files by their full paths.

#include "ProgramRun.h"
#include "StderrCapture.h"

#include "cli/Commands.h"

#include <string>
#include <vector>

inline ProgramRun runInProcess(const std::vector<std::string>& words) {
    const StderrCapture err;
    ProgramRun result;
    result.status = runTool(words);
    result.err = err.text();
    return result;
}

// The words of a command line followed by more.
inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
