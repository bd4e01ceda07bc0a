/*
 * A single flag silences notes; each ScopedQuiet saves the value it finds and puts it back, so
 * scopes can nest.
 */
#include "cli/Notes.h"

#include <cstdio>

namespace {

bool quietRun = false;

} // namespace

void note(const std::string& text) {
    if (!quietRun)
        std::fprintf(stderr, "vomra-spr: note: %s\n", text.c_str());
}

bool isQuiet() {
    return quietRun;
}

ScopedQuiet::ScopedQuiet(bool quiet) : m_previous(quietRun) {
    quietRun = quiet;
}

ScopedQuiet::~ScopedQuiet() {
    quietRun = m_previous;
}
