#pragma once
// Collects what the process writes on standard error while it lives: descriptor 2 goes to a
// temporary file and comes back afterwards.

#include "TempDir.h"

#include <string>

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far.
    std::string text() const;

private:
    TempDir m_dir;
    int m_saved = -1; // standard error as it was
};
