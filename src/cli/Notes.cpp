/*
 * Messages for standard error are built here, with control characters in file names or other text
 * turned into visible escapes before printing. Notes obey a process-wide quiet flag that a scope
 * object sets and restores; the unfinished-save warning ignores that flag and is printed
 * regardless.
 */
#include "cli/Notes.h"

#include "platform/File.h"

#include <cstdio>

namespace {

bool quietRun = false;

std::string escaped(unsigned char control, const char* format) {
    switch (control) {
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    }
    char text[8];
    std::snprintf(text, sizeof text, format, control);
    return text;
}

// The second byte of a C1 control character (U+0080 to U+009F) after its first, 0xc2.
bool isC1Control(const std::string& text, std::size_t at) {
    // The length test comes before the next byte is read, so a lone 0xc2 at the end is passed
    // through unchanged.
    return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) < 0xa0 &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80;
}

} // namespace

std::string printable(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The byte is unsigned, so UTF-8 bytes from 0x80 up don't compare as negative and get
        // escaped here.
        if (byte < 0x20 || byte == 0x7f)
            shown += escaped(byte, "\\x%02x");
        else if (isC1Control(text, i))
            shown += escaped(static_cast<unsigned char>(text[++i]), "\\u00%02x");
        else
            shown += text[i];
    }
    return shown;
}

void note(const std::string& text) {
    if (!quietRun)
        std::fprintf(stderr, "vomra-spr: note: %s\n", printable(text).c_str());
}

bool isQuiet() {
    return quietRun;
}

// The old value is saved before the body overwrites it, so nested scopes unwind correctly.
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
                     printable(path).c_str(), printable(unfinishedSaveText(copy)).c_str());
}
