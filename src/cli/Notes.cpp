#include "cli/Notes.h"

#include "platform/File.h"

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

std::string unfinishedSaveText(const std::string& copy) {
    return "an earlier save did not finish writing it in place, so it may be torn; what it held "
           "before is kept in " +
           copy;
}

void warnOfUnfinishedSave(const std::string& path) {
    const std::string copy = keptCopyOf(path);
    if (!copy.empty())
        std::fprintf(stderr, "vomra-spr: warning: %s: %s (copy that over it to put it back)\n",
                     path.c_str(), unfinishedSaveText(copy).c_str());
}
