#include "shell/SprApp.h"

#include "document/RecoveryOffer.h"
#include "document/RecoveryWriter.h"
#include "document/SprDoc.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Version.h"
#include "platform/Wnd.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSprApp, CWinApp)
    {ON_COMMAND, ID_APP_ABOUT, &CSprApp::OnAppAbout},
    {ON_COMMAND, ID_LANGUAGE_KOREAN, &CSprApp::OnLanguageKorean},
    {ON_UPDATE_COMMAND_UI, ID_LANGUAGE_KOREAN, &CSprApp::OnUpdateLanguageKorean},
    {ON_COMMAND, ID_LANGUAGE_ENGLISH, &CSprApp::OnLanguageEnglish},
    {ON_UPDATE_COMMAND_UI, ID_LANGUAGE_ENGLISH, &CSprApp::OnUpdateLanguageEnglish},
END_MESSAGE_MAP()

namespace {

// The language chosen in the View menu, stored as 0 (Korean) or 1 (English).
const char* const SETTINGS_SECTION = "Settings";
const char* const LANGUAGE_ENTRY = "Language";
// How many files the File menu's recent list keeps: 1 to 8, 4 unless set.
const char* const RECENT_FILES_ENTRY = "RecentFiles";
// Whether recovery copies of unsaved work are kept: 1 (the default) or 0.
const char* const RECOVERY_SECTION = "Recovery";
const char* const RECOVERY_ENABLED_ENTRY = "Enabled";

} // namespace

bool CSprApp::InitInstance() {
    // Dialogs already have the three-dimensional look here, and the file type is registered by
    // the installed desktop entry, so start-up needs neither step.
    SetRegistryKey("Vomra 1.0 Beta");
    LoadStdProfileSettings(UINT(std::clamp(GetProfileInt(SETTINGS_SECTION, RECENT_FILES_ENTRY, 4),
                                           1, int(MAX_RECENT_FILES))));
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSprDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CSprView)));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Every text is read in the language from here on; the command line's choice wins for this
    // run, while the menu shows the stored one, which the next start without --lang takes.
    const bool storedEnglish = GetProfileInt(SETTINGS_SECTION, LANGUAGE_ENTRY, 0) == 1;
    m_nextLanguage = storedEnglish ? TextLanguage::english : TextLanguage::korean;
    SetTextLanguage(cmdInfo.m_language.value_or(m_nextLanguage));
    // The work that editors which died left is offered first; a file named on the command line
    // is opened after that.
    const bool opensFile = cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen;
    if (opensFile)
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    if (!ProcessShellCommand(cmdInfo))
        return false;

    // A file dropped on the main window is opened as one named on the command line.
    auto* frame = static_cast<CFrameWnd*>(m_pMainWnd);
    frame->DragAcceptFiles();
    auto* doc = static_cast<CSprDoc*>(frame->GetActiveDocument());
    if (GetProfileInt(RECOVERY_SECTION, RECOVERY_ENABLED_ENTRY, 1) != 0) {
        runReportingFailures([doc] { offerRecovery(*doc, recoveryFolder()); });
        doc->keepRecoveryCopies(recoveryFolder());
    }
    if (opensFile)
        OpenDocumentFile(cmdInfo.m_strFileName.c_str());
    frame->SetTitle(VOMRA_VERSION);
    return true;
}

void CSprApp::OnAppAbout() {
    CDialog about(IDD_ABOUTBOX);
    about.DoModal();
}

void CSprApp::chooseLanguage(TextLanguage language) {
    m_nextLanguage = language;
    WriteProfileInt(SETTINGS_SECTION, LANGUAGE_ENTRY, language == TextLanguage::english ? 1 : 0);
}

void CSprApp::OnLanguageKorean() {
    chooseLanguage(TextLanguage::korean);
}

void CSprApp::OnLanguageEnglish() {
    chooseLanguage(TextLanguage::english);
}

void CSprApp::OnUpdateLanguageKorean(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nextLanguage == TextLanguage::korean);
}

void CSprApp::OnUpdateLanguageEnglish(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nextLanguage == TextLanguage::english);
}
