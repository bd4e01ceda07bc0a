#pragma once
// CFileDialog: the open and save forms of the file chooser.

#include "platform/Types.h"

#include <string>

class CWnd;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;

class CFileDialog {
public:
    // filter: "Name|patterns|Name|patterns||", patterns separated by ';'. Patterns match in any
    // letter case. With OFN_OVERWRITEPROMPT the save form asks before it gives a file that
    // exists, and on No shows the chooser again; without it, it never asks.
    CFileDialog(bool openFileDialog, const char* defaultExt = nullptr,
                const char* fileName = nullptr, DWORD flags = OFN_HIDEREADONLY,
                const char* filter = nullptr, CWnd* parent = nullptr);

    int DoModal(); // IDOK or IDCANCEL
    // The full path of the chosen file.
    std::string GetPathName() const { return m_strPathName; }

private:
    bool m_bOpenFileDialog;
    DWORD m_dwFlags;
    std::string m_strDefaultExt;
    std::string m_strFileName;
    std::string m_strFilter;
    CWnd* m_pParent;
    std::string m_strPathName;
};
