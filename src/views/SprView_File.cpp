// The file commands: Open, Save and Save As of SPR files.

#include "views/SprView.h"

#include "document/SprDoc.h"
#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <new>
#include <string>

namespace {

constexpr const char* SPR_FILTER = "SPR Files|*.SPR|All Files|*.*||";

// Whether a save to path is refused whatever the user would answer (no regular file stands
// there, or a read-only one); if so it says why.
bool refusesSave(const std::string& path) {
    const CFileException::Cause cause = saveRefusal(path, SavePolicy::replace);
    if (cause == CFileException::none)
        return false;
    AfxMessageBox(CFileException(cause, path).GetErrorMessage(), MB_ICONEXCLAMATION);
    return true;
}

// The path chosen in the file dialog's open or save form, or empty when it was cancelled. The
// save form refuses what no save may write before it asks about a file that exists.
std::string chooseFile(bool open) {
    CFileDialog dialog(open, nullptr, nullptr,
                       open ? OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       SPR_FILTER);
    if (!open)
        dialog.SetRefusal(refusesSave);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

} // namespace

// Writes the set to path, which becomes the set's file once it is written: later Saves write it
// and the unsaved-change question saves there. A failed write leaves the name as it was, and a
// lack of memory is reported as the file's. The store's pixel buffers go again however the
// write ends.
void CSprView::SaveTo(const std::string& path) {
    CSprDoc* doc = GetDocument();
    try {
        doc->withStore([&](const SprStore& store) { store.Write(path); });
    } catch (const std::bad_alloc&) {
        throw CFileException(CFileException::outOfMemory, path);
    }
    doc->m_strFileName = path;
    doc->markSaved();
}

// A set that was never saved asks for a name.
void CSprView::OnSaveSpr() {
    std::string path = GetDocument()->m_strFileName;
    if (path == UNSAVED_FILE_NAME)
        path = chooseFile(false);
    if (!path.empty())
        SaveTo(path);
}

void CSprView::OnSaveSprAs() {
    const std::string path = chooseFile(false);
    if (!path.empty())
        SaveTo(path);
}

// A file that cannot be read or is no SPR file is reported by the command's caller and changes
// nothing; it is refused before the unsaved-change question, which it would make pointless. The
// command line and dropped files take the same path.
void CSprView::OnOpenSpr() {
    const std::string path = chooseFile(true);
    if (path.empty())
        return;
    GetDocument()->CheckDocumentFile(path.c_str());
    if (GetDocument()->SaveModified())
        GetDocument()->OnOpenDocument(path.c_str());
}
