#pragma once
// The application object and its single-document template: start-up, the creation order of
// document, frame and views, the command line, and the per-user settings.

#include "platform/CmdTarget.h"
#include "platform/Language.h"
#include "platform/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDocument;
class CFrameWnd;
class CWnd;

// The most files the recent-file list keeps.
constexpr UINT MAX_RECENT_FILES = 8;

class CDocTemplate : public CCmdTarget {
public:
    // The first time, makes the document, then the frame with its views, runs OnNewDocument and
    // the initial updates, and shows the frame; "빈 문서 작성 실패." and null when that fails.
    // With a path the document first checks the file (CDocument::CheckDocumentFile), a file it
    // cannot read being reported with nothing asked, and may then save its changes
    // (CDocument::SaveModified); a Cancel,
    // or a save that does not happen, gives null and reads nothing. Then it reads that file
    // (OnOpenDocument); a file that cannot be read or saved is reported, the document stays as
    // it was and the result is null.
    virtual CDocument* OpenDocumentFile(const char* path) = 0;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(const char* path) override;
    CDocument* GetDocument() const { return m_pDocument.get(); }

private:
    bool createDocument(); // the document with its frame and views, shown unless SW_HIDE
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    // The template owns the one document and its frame; the frame goes first, as its views
    // refer to the document.
    std::unique_ptr<CDocument> m_pDocument;
    std::unique_ptr<CFrameWnd> m_pFrame;
};

// What the command line asks for. Its forms: nothing; FILE; --print FILE (the default printer);
// --print-to PRINTER FILE (a PDF file when PRINTER ends in ".pdf"); --help; --version. Any of
// them may come with "--lang en" or "--lang ko", the language of the editor's texts. Anything
// else is BadUsage.
class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, AppHelp, AppVersion, BadUsage };
    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName; // FilePrintTo: a printer's name or the path of a PDF file
    std::optional<TextLanguage> m_language; // chosen by --lang
    std::string m_strUsageError;            // BadUsage: what is wrong, in a few English words
};

// Reads the program's arguments, the program's name not among them, into info.
void parseCommandLine(std::vector<std::string> arguments, CCommandLineInfo& info);

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual bool InitInstance();
    // Runs the event loop until the main window closes; the program's exit status.
    int Run();

    void SetRegistryKey(const std::string& key);
    // Every text from here on reads in language: the program's tables and messages, and the
    // texts of Qt's own choosers (colour, file), from Qt's translation where one is installed.
    void SetTextLanguage(TextLanguage language);
    // Reads the recent-file list, which keeps maxRecentFiles files (at most MAX_RECENT_FILES).
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    // The file at path, opened or saved, heads the recent-file list, which the settings keep; a
    // print job leaves the list as it is.
    void AddToRecentFileList(const std::string& path);
    // The full paths of the recent files, the newest first.
    const std::vector<std::string>& recentFiles() const { return m_recentFiles; }
    // The File menu's recent file of command id opens as the command line's file does; one that
    // is no longer there is reported and taken off the list.
    void OnOpenRecentFile(UINT id);
    void AddDocTemplate(CDocTemplate* docTemplate); // the application owns it
    void ParseCommandLine(CCommandLineInfo& info);
    // Makes the document and its frame, and opens the file the command line names. A print job
    // prints that file from a hidden frame and gives false, which ends the program. It shows no
    // window at all: message boxes write their text to standard error instead, so that a script
    // that prints never waits for anyone.
    bool ProcessShellCommand(CCommandLineInfo& info);
    // The generic open path of the command line and of files dropped on the main window.
    CDocument* OpenDocumentFile(const char* path);
    // The exit status when InitInstance gives false: 0 once a command-line print job has printed
    // its page, else 1.
    int ExitInstance();

    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {});
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value);

    CWnd* m_pMainWnd = nullptr;   // the frame, owned by its document template
    std::string m_pszAppName;     // string AFX_IDS_APP_TITLE
    std::string m_pszRegistryKey; // the settings' organisation
    std::vector<std::string> m_arguments;
    int m_nCmdShow = 1; // how the main window shows; SW_HIDE in a print job, which shows none
    // The command line while its print job runs, so that printing finds the printer it names.
    const CCommandLineInfo* m_pCmdInfo = nullptr;

private:
    // The windows and documents must go while the Qt application still exists.
    friend int AfxWinMain(int argc, char** argv);
    // The print path marks the command line's print job done once its page is printed.
    friend class CView;

    // The document of the command line: the empty set, then the file it names, if any; null
    // when either fails.
    CDocument* openShellDocument(const CCommandLineInfo& info);

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    // Writes the recent-file list into the settings.
    void storeRecentFiles();
    // Writes it now, or after the first paint of a main window that has not shown yet.
    void storeRecentFilesOnceShown();

    std::vector<std::string> m_recentFiles; // the newest first
    std::size_t m_nMaxRecentFiles = 4;
    bool m_bPrintJobDone = false;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Prepares app for start-up on the existing Qt application: its name (string AFX_IDS_APP_TITLE),
// its arguments, and message boxes shown as real windows. False without a Qt application.
bool AfxWinInit(CWinApp* app, int argc, char** argv);
// The program's main: makes the Qt application, runs InitInstance of the application object
// and then its event loop. Non-zero when start-up fails.
int AfxWinMain(int argc, char** argv);
