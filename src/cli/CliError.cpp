/*
 * Turns failures into text for standard error and an exit status for the run.
 */
#include "cli/CliError.h"

#include "cli/Notes.h"
#include "platform/File.h"

#include <cstdio>
#include <new>

std::string describeFileError(const CFileException& error) {
    std::string text = error.m_strFileName + ": " + causeText(error.m_cause, TextLanguage::english);
    if (!error.m_strDetailEnglish.empty())
        text += " (" + error.m_strDetailEnglish + ")";
    return text;
}

// Rethrowing lets the catch clauses sort the failure by type. The pointer must hold an exception,
// since rethrowing a null one is undefined.
ExitStatus reportFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CliError& error) {
        std::fprintf(stderr, "vomra-spr: %s\n", printable(error.what()).c_str());
        return error.status();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vomra-spr: not enough memory\n");
        return ExitStatus::outOfMemory;
    }
}
