#include "platform/FileDialog.h"

#include "platform/App.h"
#include "platform/File.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/Wnd.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// "SPR Files|*.SPR|All Files|*.*||" -> "SPR Files (*.SPR)", "All Files (*)".
QStringList nameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ').replace("*.*", "*");
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters;
}

// Whether the save form may give path: a file that is there is replaced only when the user says
// so, and one that no save would write (a FIFO, a socket, a read-only file) is refused before
// anything is asked.
bool mayReplace(const std::string& path) {
    if (!QFileInfo::exists(QString::fromStdString(path)))
        return true;
    if (const CFileException::Cause refusal = saveRefusal(path, ScopedSavePolicy::current());
        refusal != CFileException::none && refusal != CFileException::alreadyExists) {
        AfxMessageBox(CFileException(refusal, path).GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return AfxMessageBox(AfxFormatString(AFX_IDP_REPLACE_FILE, {path}),
                         MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// The choosers' folders, by the entry each chooser names.
const char* const FOLDER_SECTION = "Folders";

// Opens dialog in the folder last kept under entry while it is still there, else in the current
// folder rather than where another chooser was left.
void openInRememberedFolder(QFileDialog& dialog, const std::string& entry) {
    CWinApp* app = AfxGetApp();
    if (entry.empty() || !app)
        return;
    const QString folder = QString::fromStdString(app->GetProfileString(FOLDER_SECTION, entry));
    dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder
                                                                       : QDir::currentPath());
}

void rememberFolder(const std::string& entry, const QString& folder) {
    if (CWinApp* app = AfxGetApp(); app && !entry.empty())
        app->WriteProfileString(FOLDER_SECTION, entry, folder.toStdString());
}

// Our own chooser everywhere: the same behaviour on every desktop, and tests can answer it.
void useOwnChooser(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
}

} // namespace

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExt, const char* fileName,
                         DWORD flags, const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_dwFlags(flags),
      m_strDefaultExt(defaultExt ? defaultExt : ""), m_strFileName(fileName ? fileName : ""),
      m_strFilter(filter ? filter : ""), m_pParent(parent) {}

int CFileDialog::DoModal() {
    QFileDialog dialog(m_pParent ? m_pParent->GetSafeHwnd() : nullptr);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(!m_bOpenFileDialog                  ? QFileDialog::AnyFile
                       : m_dwFlags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
    useOwnChooser(dialog);
    // Replacing a file is asked below, through AfxMessageBox in the program's words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Patterns match in any letter case, so "*.SPR" also shows "walk.spr".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!m_strFilter.empty())
        dialog.setNameFilters(nameFilters(m_strFilter));
    if (!m_strDefaultExt.empty())
        dialog.setDefaultSuffix(QString::fromStdString(m_strDefaultExt));
    openInRememberedFolder(dialog, m_strFolderEntry);
    if (!m_strFileName.empty())
        dialog.selectFile(QString::fromStdString(m_strFileName));
    const bool asksBeforeReplacing = !m_bOpenFileDialog && (m_dwFlags & OFN_OVERWRITEPROMPT);
    QStringList chosen;
    do {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return IDCANCEL;
        chosen = dialog.selectedFiles();
        if (m_refuses && m_refuses(chosen.front().toStdString()))
            return IDCANCEL;
    } while (asksBeforeReplacing && !mayReplace(chosen.front().toStdString()));
    m_pathNames.clear();
    for (const QString& path : chosen)
        m_pathNames.push_back(path.toStdString());
    rememberFolder(m_strFolderEntry, QFileInfo(chosen.front()).absolutePath());
    return IDOK;
}

int CFolderPickerDialog::DoModal() {
    QFileDialog dialog(m_pParent ? m_pParent->GetSafeHwnd() : nullptr);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    useOwnChooser(dialog);
    openInRememberedFolder(dialog, m_strFolderEntry);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    m_strPathName = dialog.selectedFiles().front().toStdString();
    rememberFolder(m_strFolderEntry, dialog.selectedFiles().front());
    return IDOK;
}
