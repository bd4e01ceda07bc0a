#pragma once
// What a run says besides its result and its errors: notes on standard error, and the list of
// what a dry run would write. A quiet run (--quiet) says neither; errors, and warnings that an
// input may be damaged, are always reported.

#include <string>

// text with each control character written as an escape (\n, \t, \x1b; \u009b for one of the
// C1 range in UTF-8), so that a name in a message can neither end its line nor drive the
// terminal. Everything the run says of a file goes through it.
std::string printable(const std::string& text);

// "vomra-spr: note: TEXT" on standard error, unless the run is quiet.
void note(const std::string& text);

bool isQuiet();

// What is said of a file that an unfinished save writing it in place may have left torn, whose
// old contents it kept in copy.
std::string unfinishedSaveText(const std::string& copy);
// "vomra-spr: warning: PATH: ..." on standard error, quiet or not, when the input at path has a
// kept copy beside it (keptCopyOf); the input is read as it is.
void warnOfUnfinishedSave(const std::string& path);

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
