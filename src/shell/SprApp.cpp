#include "shell/SprApp.h"

#include "document/SprDoc.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Ids.h"
#include "platform/Wnd.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"

BEGIN_MESSAGE_MAP(CSprApp, CWinApp)
    {ON_COMMAND, ID_APP_ABOUT, &CSprApp::OnAppAbout},
END_MESSAGE_MAP()

bool CSprApp::InitInstance() {
    // Dialogs already have the three-dimensional look here, and the file type is registered by
    // the installed desktop entry, so start-up needs neither step.
    SetRegistryKey("Vomra 1.0 Beta");
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSprDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CSprView)));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return false;

    // A file dropped on the main window is opened as one named on the command line.
    static_cast<CFrameWnd*>(m_pMainWnd)->DragAcceptFiles();
    m_pMainWnd->SetWindowText("omra 1.0 Beta2");
    return true;
}

void CSprApp::OnAppAbout() {
    CDialog about(IDD_ABOUTBOX);
    about.DoModal();
}
