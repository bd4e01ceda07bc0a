#pragma once
// A frames folder written in one step that keeps what the export does not own. The export owns
// the files it writes and the frames (000.png, ...) that the FRAMES_META_NAME already there
// lists; everything else in the folder (files, sub-folders, links) stays. The files go into a new
// folder with a short hidden name beside the target, which takes the target's place in one
// rename once every file is written: before it the folder is as it was, after it every file of
// the export is there. A folder that stood there first gives the new one hard links of what it
// keeps; what cannot be linked (a sub-folder) is moved across after the rename, and the old
// folder is then emptied entry by entry of what the new one holds or the export replaces, and
// removed. Until then a record beside it says which folders these are, so that a run killed part
// way is completed by the next export beside it, the editor's or vomra-spr's. Whatever cannot be
// moved back stays in the old folder, which is reported and never removed.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Where the folder at path is or will be: an absolute path, its symbolic links resolved, with no
// trailing separator.
std::filesystem::path folderLocation(const std::string& path);

// The entries of folder that an export writing the files written replaces or removes: those of
// the written names that are files or links, and the frames its FRAMES_META_NAME lists that are;
// in name order.
std::vector<std::string> ownedEntries(const std::filesystem::path& folder,
                                      const std::vector<std::string>& written);

// Refuses, before anything is written, an export of the files written into the folder at folder:
// CFileException naming name/ENTRY for an entry of a written name that is neither a file nor a
// link (notRegularFile), or for a sub-folder it keeps but could not move (accessDenied); naming
// name when the folder cannot be read or takes no new file.
void checkFramesFolder(const std::filesystem::path& folder, const std::string& name,
                       const std::vector<std::string>& written);

// A hidden old folder that keeps what could not be moved back into the folder that replaced it.
struct KeptEntries {
    std::string folder;           // the folder the export replaced, as messages name it
    std::filesystem::path keptIn; // the old folder beside it
};

class FramesFolder {
public:
    // folder: where the frames go, as messages name it; a symbolic link to a folder stands for
    // the folder it names. Makes any missing folder above it, completes what killed runs left
    // beside it and makes the hidden folder; CFileException naming folder when it cannot.
    explicit FramesFolder(std::string folder);
    // Unless committed, removes the hidden folder and the folders made for it.
    ~FramesFolder();
    FramesFolder(const FramesFolder&) = delete;
    FramesFolder& operator=(const FramesFolder&) = delete;

    // Where the files are written meanwhile.
    const std::filesystem::path& path() const { return m_staging; }

    // Puts the files written in path() in place. With replace a folder at the target is replaced
    // as above; without, a folder there (made since the caller looked) is left alone:
    // CFileException alreadyExists. Any other failure throws CFileException naming name and
    // leaves the folder as it was. Returns the old folders beside the target that keep what
    // could not be moved back, of this run or of a killed one completed now.
    std::vector<KeptEntries> commit(bool replace);

    // Called after each step of a commit at which a killed run leaves something to complete, so
    // that a test can end the process there; unset unless a test sets it.
    static void setStepHook(std::function<void()> hook);

private:
    void makeParents();
    void discard();
    void putNewInPlace();
    void replaceTarget();
    void finishStaging() const;

    std::filesystem::path m_target;
    std::string m_name;
    std::vector<std::filesystem::path> m_made; // the folders made above the target, outermost first
    std::filesystem::path m_staging;
    int m_lock = -1; // the staged folder, locked while the run lives
    bool m_committed = false;
    std::vector<KeptEntries> m_kept;
};
