// The set's file: Save writes the set from the document straight to its SPR file, and its
// sequences to the file beside it, asking for a name when the set has none.

#include "document/SprDoc.h"

#include "platform/App.h"
#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"

#include <filesystem>
#include <new>

namespace {

constexpr const char* SPR_FILTER = "SPR Files|*.SPR|All Files|*.*||";

} // namespace

KeptCopyAnswer askAboutKeptCopy(const std::string& path, UINT question) {
    KeptCopyAnswer answer{keptCopyOf(path)};
    answer.putBack =
        !answer.copy.empty() && AfxMessageBox(AfxFormatString(question, {path, answer.copy}),
                                              MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    return answer;
}

std::string shownSetName(const std::string& path) {
    return path == UNSAVED_FILE_NAME ? AfxLoadString(IDS_UNTITLED)
                                     : std::filesystem::path(path).filename().string();
}

std::string chooseSprFile(bool open) {
    CFileDialog dialog(open, nullptr, nullptr,
                       open ? OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       SPR_FILTER);
    dialog.RememberFolder("Sets"); // Open, Save and Save As share the folder
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

// The file is written a block at a time straight from the sprite images. A copy of the old
// contents that an unfinished in-place save left beside the file is asked about first: put back,
// the set is not saved; saved over, the copy goes. A damaged sequences file that the user keeps
// stops the save.
void CSprDoc::saveTo(const std::string& path) {
    const KeptCopyAnswer kept = askAboutKeptCopy(path, IDS_KEPT_COPY_SAVE);
    if (kept.putBack) {
        restoreKeptCopy(path, kept.copy);
        return;
    }
    if (!mayReplaceSequencesFile(path))
        return;
    try {
        writeSetFiles(PrepareStore(), path);
    } catch (const std::bad_alloc&) {
        throw CFileException(CFileException::outOfMemory, path);
    }
    if (!kept.copy.empty())
        removeKeptCopy(kept.copy);
    m_strFileName = path;
    markSaved();
    rememberRecentFile(path);
}

void CSprDoc::rememberRecentFile(const std::string& path) {
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(path);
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
