// The set's file: Save writes the set from the document straight to its SPR file, asking for a
// name when the set has none.

#include "document/SprDoc.h"

#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <new>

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

} // namespace

// The save form refuses what no save may write before it asks about a file that exists.
std::string chooseSprFile(bool open) {
    CFileDialog dialog(open, nullptr, nullptr,
                       open ? OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       SPR_FILTER);
    if (!open)
        dialog.SetRefusal(refusesSave);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

// The store's pixel buffers go again however the write ends.
void CSprDoc::saveTo(const std::string& path) {
    try {
        withStore([&](const SprStore& store) { store.Write(path); });
    } catch (const std::bad_alloc&) {
        throw CFileException(CFileException::outOfMemory, path);
    }
    m_strFileName = path;
    markSaved();
}

void CSprDoc::save() {
    const std::string path =
        m_strFileName == UNSAVED_FILE_NAME ? chooseSprFile(false) : m_strFileName;
    if (!path.empty())
        saveTo(path);
}

// A save that fails is reported here, so that whatever asked for it (New, Open, closing the
// window) stops without the set being lost.
bool CSprDoc::DoFileSave() {
    return runReportingFailures([this] { save(); }) && !IsModified();
}
