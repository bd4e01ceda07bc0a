// The file commands: Open, Save and Save As of SPR files.

#include "views/SprView.h"

#include "document/SprDoc.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <string>

namespace {

constexpr const char* SPR_FILTER = "SPR Files|*.SPR|All Files|*.*||";

// The path chosen in the file dialog's open or save form, or empty when it was cancelled. The
// save form asks before it names a file that exists.
std::string chooseFile(bool open) {
    CFileDialog dialog(open, nullptr, nullptr,
                       open ? OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       SPR_FILTER);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

} // namespace

// Writes the set to path; false when it was not written (see CSprDoc::saveTo).
bool CSprView::WriteStore(const std::string& path) {
    return GetDocument()->saveTo(path);
}

// A set that was never saved asks for a name, which it keeps once the set has been written: a
// failed first save leaves it unsaved.
void CSprView::OnSaveSpr() {
    CSprDoc* doc = GetDocument();
    std::string path = doc->m_strFileName;
    if (path == UNSAVED_FILE_NAME)
        path = chooseFile(false);
    if (path.empty())
        return;
    if (!WriteStore(path))
        return;
    doc->m_strFileName = path;
    doc->markSaved();
}

void CSprView::OnSaveSprAs() {
    const std::string path = chooseFile(false);
    if (!path.empty())
        WriteStore(path);
}

// A file that cannot be read or is no SPR file is reported by the command's caller and changes
// nothing. The command line and dropped files take the same path.
void CSprView::OnOpenSpr() {
    const std::string path = chooseFile(true);
    if (!path.empty() && GetDocument()->SaveModified())
        GetDocument()->OnOpenDocument(path.c_str());
}
