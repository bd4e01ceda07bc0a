#pragma once
// CFileDialog: the open and save forms of the file chooser; CFolderPickerDialog: its folder form.

#include "platform/Types.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CWnd;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;

class CFileDialog {
public:
    // filter: "Name|patterns|Name|patterns||", patterns separated by ';'. Patterns match in any
    // letter case. With OFN_ALLOWMULTISELECT the open form takes one or more files that exist.
    // With OFN_OVERWRITEPROMPT the save form asks before it gives a file that
    // exists, and on No shows the chooser again; a path there that no save would write (see
    // saveRefusal) it refuses with a message instead of asking, and shows the chooser again.
    // Without it, it never asks.
    CFileDialog(bool openFileDialog, const char* defaultExt = nullptr,
                const char* fileName = nullptr, DWORD flags = OFN_HIDEREADONLY,
                const char* filter = nullptr, CWnd* parent = nullptr);

    int DoModal(); // IDOK or IDCANCEL
    // The chooser starts in the folder it was last left in under the name entry, kept in the
    // settings from one start to the next, and keeps the chosen file's folder there.
    void RememberFolder(const char* entry) { m_strFolderEntry = entry; }
    // refuses(path) is asked about the chosen file before the save form asks about replacing
    // it; when it refuses, having said why, the dialog ends as cancelled and nothing is asked.
    void SetRefusal(std::function<bool(const std::string& path)> refuses) {
        m_refuses = std::move(refuses);
    }
    // The full path of the chosen file, the first of them with OFN_ALLOWMULTISELECT.
    std::string GetPathName() const { return m_pathNames.front(); }
    // The full paths of every chosen file, in the chooser's order.
    const std::vector<std::string>& GetPathNames() const { return m_pathNames; }

private:
    bool m_bOpenFileDialog;
    DWORD m_dwFlags;
    std::string m_strDefaultExt;
    std::string m_strFileName;
    std::string m_strFilter;
    CWnd* m_pParent;
    std::function<bool(const std::string&)> m_refuses;
    std::vector<std::string> m_pathNames{std::string()};
    std::string m_strFolderEntry;
};

// The folder chooser: a folder that exists.
class CFolderPickerDialog {
public:
    explicit CFolderPickerDialog(CWnd* parent = nullptr) : m_pParent(parent) {}

    int DoModal(); // IDOK or IDCANCEL
    std::string GetPathName() const { return m_strPathName; }
    // As CFileDialog's: it starts where it was last left under entry.
    void RememberFolder(const char* entry) { m_strFolderEntry = entry; }

private:
    CWnd* m_pParent;
    std::string m_strPathName;
    std::string m_strFolderEntry;
};
