#pragma once
// The files a command writes, gathered before any is written so that every one is checked
// first, in a dry run as in a real one: each goes into a folder that is there and takes new
// files (or that can be made), none may be one of the command's inputs, an existing one is
// replaced only with --force (a read-only one too), and a dry run lists them instead of writing.
// A path that is no regular file is never written. Each is saved as the editor saves
// (CMirrorFile), so a failure leaves the file that was there as it was; without --force the
// output is created in one step that fails when another has made the file since the check.
// The files of a folder set with setFolder are put in place in one step instead (FramesFolder),
// which keeps what else the folder holds.
// A file output named "-" goes to standard output, after every other output is in place, so
// that a run that fails writes nothing there unless standard output itself fails part way.

#include "platform/File.h"
#include "platform/Types.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ByteSink;
struct SprStore;

class OutputPlan {
public:
    OutputPlan(std::vector<std::string> inputs, bool force, bool dryRun);

    void addFile(const std::string& path, std::vector<BYTE> bytes);
    // store is written by commit, so it must live until then.
    void addSet(const std::string& path, const SprStore& store);
    // A file whose bytes write streams into a sink as it makes them; size says how large it will
    // be ("1000 x 1000 pixels"), for a dry run. What write uses must live until commit.
    void addStream(const std::string& path, std::string size, std::function<void(ByteSink&)> write);
    // The folder that every output is a file of, written in one step that keeps what else a
    // folder there holds (FramesFolder). A folder there counts as an existing output, and one
    // where an input is among what the export replaces is refused (CliError, bad usage).
    void setFolder(const std::string& path) { m_folder = path; }

    // Checks every output (CliError, bad usage), then writes them all (CliError, could not
    // write) or, in a dry run, prints what would be written.
    void commit() const;

private:
    struct Output {
        std::string path;
        std::string size;
        std::function<void(const std::string& target)> write; // target: where to write it now
    };
    void check(const Output& output) const;
    SavePolicy savePolicy() const;
    void add(const std::string& path, std::string size,
             std::function<void(const std::string&)> write);
    std::vector<std::string> folderFiles() const;
    void checkFolder() const;
    void report() const;
    void reportFolder() const;
    void write(const Output& output, const std::string& target) const;
    void writeFolder() const;

    std::vector<std::string> m_inputs;
    bool m_force;
    bool m_dryRun;
    std::string m_folder;
    std::vector<Output> m_outputs;          // the files
    std::optional<Output> m_standardOutput; // written after them
    std::set<std::string> m_locations;      // where each output will be, to tell any two apart
};
