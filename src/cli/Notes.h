#pragma once
// What a run says besides its result and its errors: notes on standard error, and the list of
// what a dry run would write. A quiet run (--quiet) says neither; errors are always reported.

#include <string>

// "vomra-spr: note: TEXT" on standard error, unless the run is quiet.
void note(const std::string& text);

bool isQuiet();

// Makes the run quiet, or not, while it lives.
class ScopedQuiet {
public:
    explicit ScopedQuiet(bool quiet);
    ~ScopedQuiet();
    ScopedQuiet(const ScopedQuiet&) = delete;
    ScopedQuiet& operator=(const ScopedQuiet&) = delete;

private:
    bool m_previous;
};
