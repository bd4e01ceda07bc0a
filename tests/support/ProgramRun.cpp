/*
 * Builds one shell command, runs it through std::system with both outputs sent to files in a
 * temporary folder, and reads them back once the shell returns.
 */
#include "ProgramRun.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

// Options already set are kept in front: a=1 becomes a=1:exitcode=86.
constexpr const char* SANITIZER_EXIT =
    "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=86\" "
    "UBSAN_OPTIONS=\"${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=86\"; ";

// The shell expands nothing inside single quotes. A quote in the word closes them, adds an escaped
// quote and reopens them: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string textOf(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

} // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder,
                      const std::vector<std::string>& environment) {
    std::string command = SANITIZER_EXIT + std::string("cd ") + quoted(folder.string()) + " && ";
    for (const std::string& setting : environment) {
        // Only the value is quoted, as the shell would not take a quoted name for an assignment:
        // A=b c becomes A='b c'.
        const auto equals = setting.find('=');
        command += setting.substr(0, equals + 1) + quoted(setting.substr(equals + 1)) + " ";
    }
    command += quoted(program);
    for (const std::string& word : arguments)
        command += " " + quoted(word);
    const TempDir logs;
    const std::string out = logs.file("out"), err = logs.file("err");
    const int status =
        std::system((command + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null").c_str());
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(out), textOf(err)};
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    return run;
}
