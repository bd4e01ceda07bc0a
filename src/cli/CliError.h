#pragma once
// The failures of vomra-spr and the exit status each one ends the run with.

#include <exception>
#include <stdexcept>
#include <string>

enum class ExitStatus {
    done = 0,
    badUsage = 1,    // the command line asks for something the tool does not do
    badInput = 2,    // an input file is missing, damaged or not of a kind the tool takes
    writeFailed = 3, // an output could not be written
    outOfMemory = 4, // memory could not hold what the command needed
};

class CliError : public std::runtime_error {
public:
    CliError(ExitStatus status, const std::string& message)
        : std::runtime_error(message), m_status(status) {}
    ExitStatus status() const { return m_status; }

private:
    ExitStatus m_status;
};

[[noreturn]] inline void failUsage(const std::string& message) {
    throw CliError(ExitStatus::badUsage, message);
}

// message names the file first: "FILE: reason".
[[noreturn]] inline void failInput(const std::string& file, const std::string& reason) {
    throw CliError(ExitStatus::badInput, file + ": " + reason);
}

[[noreturn]] inline void failWrite(const std::string& file, const std::string& reason) {
    throw CliError(ExitStatus::writeFailed, file + ": " + reason);
}

// An output that is there already, which only --force replaces.
[[noreturn]] inline void failExists(const std::string& path) {
    failUsage(path + ": already exists (--force replaces it)");
}

class CFileException;

// "FILE: cause", with the reader's own detail after it when it gives one.
std::string describeFileError(const CFileException& error);

// Writes the message of the failure that ended a run on standard error, "vomra-spr: ...", and
// gives the status the run ends with: a CliError's own, outOfMemory for std::bad_alloc. Any other
// exception is thrown on.
ExitStatus reportFailure(std::exception_ptr failure);
