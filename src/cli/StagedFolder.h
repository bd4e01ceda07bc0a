#pragma once
// A folder written as a whole. Its files go into a new folder with a short hidden name beside
// the target, which takes the target's place only once every file is written; a folder that
// stood there changes places with it and is then removed. A run that fails before that leaves
// the old folder as it was and none of its own; what a killed run left is removed by the next
// run into the same folder.

#include <filesystem>
#include <string>
#include <vector>

// Whether anything stands at path, a dangling symbolic link too.
bool isPresent(const std::filesystem::path& path);

class StagedFolder {
public:
    // target: where the folder goes, its symbolic links resolved; name: what messages call it.
    // Makes the hidden folder and any missing folder above it; CliError (could not write) when
    // it cannot.
    StagedFolder(std::filesystem::path target, std::string name);
    // Unless committed, removes the hidden folder and the folders made for it.
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // Where the files are written meanwhile.
    const std::filesystem::path& path() const { return m_staging; }

    // Puts the staged folder in the target's place. With replace a folder there is replaced;
    // without, a folder there (made since the outputs were checked) is left alone and the run
    // ends as if it had been there from the start (CliError, bad usage).
    void commit(bool replace);

private:
    void makeParents();
    void discard();
    std::filesystem::path moveAside() const;
    bool exchange() const;
    [[noreturn]] void fail(const std::string& what, int error) const;

    std::filesystem::path m_target;
    std::string m_name;
    std::vector<std::filesystem::path> m_made; // the folders made above the target, outermost first
    std::filesystem::path m_staging;
    int m_lock = -1; // the staged folder, locked while the run lives
    bool m_committed = false;
};
