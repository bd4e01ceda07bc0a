#include "platform/App.h"

#include "platform/Document.h"
#include "platform/File.h"
#include "platform/Frame.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <QSpacerItem>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace {

// A function-local static is ready at its first use, so a CWinApp that is a global in another
// source file can register itself whatever the order of static initialisation.
CWinApp*& currentApp() {
    static CWinApp* app = nullptr;
    return app;
}

// QSettings reads the slash as a group separator: "Recent File List" and "File1" give the key
// File1 in the group Recent File List.
QString settingsKey(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section + "/" + entry);
}

// The n-th recent file, from 1.
QString recentFileKey(std::size_t n) {
    return settingsKey("Recent File List", "File" + std::to_string(n));
}

// Runs store at the turn of the loop after the first paint of its window, or when the window
// goes before that. Storing the settings waits for the disk (their file is locked, written and
// synced), which need not hold the first paint of a main window that opens a file at start.
class StoreAfterFirstPaint : public QObject {
public:
    static constexpr const char* NAME = "StoreAfterFirstPaint"; // a window has one at most
    StoreAfterFirstPaint(QWidget* window, std::function<void()> store)
        : QObject(window), m_store(std::move(store)) {
        setObjectName(NAME);
        window->installEventFilter(this);
    }
    ~StoreAfterFirstPaint() override { m_store(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { delete this; });
        }
        return false;
    }

private:
    std::function<void()> m_store;
};

QMessageBox::Icon messageBoxIcon(UINT type) {
    // The icon lies in bits 4 to 7 of type and the button set in bits 0 to 3; each mask drops the
    // other part.
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A box with a Cancel button gives Cancel's answer to Esc and to its close box.
QMessageBox::StandardButtons messageBoxButtons(UINT type) {
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// An answer other than Ok, Yes or No counts as IDCANCEL, so a caller does nothing it was not
// clearly told to do.
int messageBoxAnswer(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

// The answers of a question read in the program's language.
void nameQuestionButtons(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, UINT> names[] = {
        {QMessageBox::Yes, AFX_IDS_ANSWER_YES},
        {QMessageBox::No, AFX_IDS_ANSWER_NO},
        {QMessageBox::Cancel, AFX_IDS_ANSWER_CANCEL}};
    // button() gives null for a button the box does not have, so one table serves each set of
    // buttons.
    for (const auto& [button, name] : names)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(QString::fromStdString(AfxLoadString(name)));
}

// Room beside the caption for the title bar's icon and buttons.
constexpr int TITLE_BAR_ROOM = 120;

// A box as narrow as a short text would have its caption cut by the title bar ("Vo… eta"): a
// spacer across the bottom of its grid keeps it as wide as the caption.
void keepCaptionWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + TITLE_BAR_ROOM;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Message boxes as real modal windows over the main window, captioned with the program's title.
int showQtMessageBox(const std::string& text, UINT type) {
    CWnd* mainWnd = AfxGetMainWnd();
    QMessageBox box(messageBoxIcon(type), QString::fromStdString(AfxLoadString(AFX_IDS_APP_TITLE)),
                    QString::fromStdString(text), messageBoxButtons(type),
                    mainWnd ? mainWnd->GetSafeHwnd() : nullptr);
    nameQuestionButtons(box);
    keepCaptionWhole(box);
    return messageBoxAnswer(box.exec());
}

} // namespace

// An unknown id gives an empty text, since a std::string must not be built from null.
std::string AfxLoadString(UINT id) {
    const char* text = findStringResource(id);
    return text ? text : "";
}

// The values replace %1, %2 and so on in their order, each at its first occurrence only; a value
// without a placeholder is dropped. "%1: %2" with "a" and "b" gives "a: b". The number is a single
// character, so nine values is the limit.
std::string AfxFormatString(UINT id, std::initializer_list<std::string_view> values) {
    std::string text = AfxLoadString(id);
    char number = '1';
    for (std::string_view value : values) {
        const std::string placeholder = {'%', number++};
        if (const std::size_t at = text.find(placeholder); at != std::string::npos)
            text.replace(at, placeholder.size(), value);
    }
    return text;
}

CWinApp* AfxGetApp() {
    return currentApp();
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

// CSingleDocTemplate

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                       const CRuntimeClass* frameClass,
                                       const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() = default;

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path) {
    if (!m_pDocument && !createDocument())
        return nullptr;
    if (!path)
        return m_pDocument.get();
    bool opened = false; // the user may keep the changes: then nothing is read
    const bool ran = runReportingFailures([&] {
        m_pDocument->CheckDocumentFile(path);
        opened = m_pDocument->SaveModified() && m_pDocument->OnOpenDocument(path);
    });
    return ran && opened ? m_pDocument.get() : nullptr;
}

bool CSingleDocTemplate::createDocument() {
    CWinApp* app = AfxGetApp();
    // Declared in this order so that on failure the frame, whose views refer to the document,
    // goes first.
    std::unique_ptr<CDocument> document = createObjectAs<CDocument>(m_pDocClass);
    std::unique_ptr<CFrameWnd> frame = createObjectAs<CFrameWnd>(m_pFrameClass);
    // A failure that has said what went wrong (the palette bitmap, say) is not reported twice.
    const std::size_t reportsBefore = messageBoxCount();
    auto fail = [&] {
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        frame.reset();
        document.reset();
        if (messageBoxCount() == reportsBefore)
            AfxMessageBox(AfxLoadString(AFX_IDP_FAILED_TO_CREATE_DOC));
        return false;
    };
    if (!document || !frame)
        return fail();
    CCreateContext context{m_pViewClass, document.get()};
    if (!frame->LoadFrame(m_nIDResource, &context))
        return fail();
    if (app && !app->m_pMainWnd)
        app->m_pMainWnd = frame.get();
    if (!document->OnNewDocument())
        return fail();
    frame->InitialUpdateFrame(document.get(), app ? app->m_nCmdShow != SW_HIDE : true);

    m_pFrame = std::move(frame);
    m_pDocument = std::move(document);
    return true;
}

// CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    {ON_COMMAND, ID_FILE_MRU_FILE1, &CWinApp::OnOpenRecentFile},
    {ON_COMMAND, ID_FILE_MRU_FILE2, &CWinApp::OnOpenRecentFile},
    {ON_COMMAND, ID_FILE_MRU_FILE3, &CWinApp::OnOpenRecentFile},
    {ON_COMMAND, ID_FILE_MRU_FILE4, &CWinApp::OnOpenRecentFile},
    {ON_COMMAND, ID_FILE_MRU_FILE5, &CWinApp::OnOpenRecentFile},
    {ON_COMMAND, ID_FILE_MRU_FILE6, &CWinApp::OnOpenRecentFile},
    {ON_COMMAND, ID_FILE_MRU_FILE7, &CWinApp::OnOpenRecentFile},
    {ON_COMMAND, ID_FILE_MRU_FILE8, &CWinApp::OnOpenRecentFile},
END_MESSAGE_MAP()

CWinApp::CWinApp() {
    currentApp() = this;
}

// The templates go while the application is still registered, so documents and frames being
// destroyed can still find it through AfxGetApp.
CWinApp::~CWinApp() {
    m_templates.clear();
    // Another CWinApp constructed later has taken over the pointer and must keep it.
    if (currentApp() == this)
        currentApp() = nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::Run() {
    // Without a live main window nothing would ever end the loop, so it is not entered.
    if (!m_pMainWnd || !m_pMainWnd->GetSafeHwnd())
        return 0;
    // The loop ends when the main window is destroyed, not when some window is last to close.
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}

void CWinApp::SetRegistryKey(const std::string& key) {
    m_pszRegistryKey = key;
}

void CWinApp::SetTextLanguage(TextLanguage language) {
    setTextLanguage(language);
    // Qt speaks English on its own; for Korean its translation of its own texts is loaded.
    static QTranslator qtTexts;
    // Qt keeps only a pointer to an installed translator, hence the static. Removing it first
    // means that a change back to English drops the Korean texts and a repeated call does not
    // install it twice.
    QCoreApplication::removeTranslator(&qtTexts);
    if (language == TextLanguage::korean &&
        qtTexts.load("qtbase_ko", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    m_nMaxRecentFiles = std::min(maxRecentFiles, MAX_RECENT_FILES);
    m_recentFiles.clear();
    for (std::size_t i = 1; i <= m_nMaxRecentFiles; ++i) {
        const std::string path = settings.value(recentFileKey(i)).toString().toStdString();
        if (!path.empty())
            m_recentFiles.push_back(path);
    }
}

// A print job, which shows no window, is no work of the user's at the desktop.
void CWinApp::AddToRecentFileList(const std::string& path) {
    if (m_nMaxRecentFiles == 0 || m_nCmdShow == SW_HIDE)
        return;
    std::error_code ignored;
    const std::string full = std::filesystem::absolute(path, ignored).lexically_normal().string();
    std::erase(m_recentFiles, full);
    m_recentFiles.insert(m_recentFiles.begin(), full);
    if (m_recentFiles.size() > m_nMaxRecentFiles)
        m_recentFiles.resize(m_nMaxRecentFiles);
    storeRecentFilesOnceShown();
}

void CWinApp::OnOpenRecentFile(UINT id) {
    const std::size_t index = id - ID_FILE_MRU_FILE1;
    if (index >= m_recentFiles.size())
        return;
    const std::string path = m_recentFiles[index];
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        m_recentFiles.erase(m_recentFiles.begin() + std::ptrdiff_t(index));
        storeRecentFiles();
        AfxMessageBox(AfxFormatString(AFX_IDP_RECENT_FILE_GONE, {path}),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenDocumentFile(path.c_str());
}

void CWinApp::storeRecentFiles() {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    for (std::size_t i = 1; i <= MAX_RECENT_FILES; ++i) {
        if (i <= m_recentFiles.size())
            settings.setValue(recentFileKey(i), QString::fromStdString(m_recentFiles[i - 1]));
        else
            settings.remove(recentFileKey(i));
    }
}

// A main window that has not shown yet stores the list (as it stands then) after its first
// paint.
void CWinApp::storeRecentFilesOnceShown() {
    QWidget* frame = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (!frame || (frame->windowHandle() && frame->windowHandle()->isExposed()))
        storeRecentFiles();
    else if (!frame->findChild<QObject*>(StoreAfterFirstPaint::NAME, Qt::FindDirectChildrenOnly))
        new StoreAfterFirstPaint(frame, [this] { storeRecentFiles(); });
}

// Takes ownership, so docTemplate must come from new and belong to no one else. Documents are
// opened through the first template added.
void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    m_templates.emplace_back(docTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    // The first argument is the program's name, which parseCommandLine does not expect.
    if (!m_arguments.empty())
        parseCommandLine({m_arguments.begin() + 1, m_arguments.end()}, info);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    using Command = CCommandLineInfo::ShellCommand;
    const Command command = info.m_nShellCommand;
    const bool prints = command == Command::FilePrint || command == Command::FilePrintTo;
    // Help, version and bad usage open no document; the false leaves them to the caller.
    if ((command != Command::FileNew && command != Command::FileOpen && !prints) ||
        m_templates.empty())
        return false;
    if (!prints) {
        openShellDocument(info);
        // The answer depends on the window and not on the file: when the file cannot be read, the
        // editor still runs with its empty document.
        return m_pMainWnd != nullptr;
    }
    // A print job shows no window, the frame and message boxes included: without a presenter a
    // message box writes its text to standard error.
    m_nCmdShow = SW_HIDE;
    const MessageBoxPresenter windowed = setMessageBoxPresenter({});
    if (openShellDocument(info)) {
        // Points at the caller's object, so it is set for the length of the print command only.
        m_pCmdInfo = &info;
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        m_pCmdInfo = nullptr;
    }
    setMessageBoxPresenter(windowed);
    return false;
}

// Needs at least one template, which ProcessShellCommand checks before it calls.
CDocument* CWinApp::openShellDocument(const CCommandLineInfo& info) {
    // The editor starts with the empty set; a file that cannot be read leaves it at that.
    CDocument* document = m_templates.front()->OpenDocumentFile(nullptr);
    if (document && info.m_nShellCommand != CCommandLineInfo::FileNew)
        document = OpenDocumentFile(info.m_strFileName.c_str());
    return document;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

int CWinApp::ExitInstance() {
    // The flag starts false, so a print job whose file could not be opened ends with 1.
    return m_bPrintJobDone ? 0 : 1;
}

namespace {

// Takes "--lang en" or "--lang ko" out of arguments into info; false, with the reason in info,
// when the option is there without one of those values, or twice.
bool takeLanguageOption(std::vector<std::string>& arguments, CCommandLineInfo& info) {
    const auto option = std::ranges::find(arguments, "--lang");
    if (option == arguments.end())
        return true;
    const auto value = option + 1;
    if (value == arguments.end() || (*value != "en" && *value != "ko")) {
        info.m_strUsageError = "--lang takes en or ko";
        return false;
    }
    const TextLanguage language = *value == "en" ? TextLanguage::english : TextLanguage::korean;
    arguments.erase(option, value + 1);
    if (std::ranges::find(arguments, "--lang") != arguments.end()) {
        info.m_strUsageError = "--lang is given twice";
        return false;
    }
    info.m_language = language;
    return true;
}

// The options and how many arguments each form takes, the option itself included.
struct CommandForm {
    const char* option;
    std::size_t count;
    CCommandLineInfo::ShellCommand command;
    const char* usageError; // when the count is another
};

constexpr CommandForm COMMAND_FORMS[] = {
    {"--help", 1, CCommandLineInfo::AppHelp, "--help takes nothing else"},
    {"-h", 1, CCommandLineInfo::AppHelp, "-h takes nothing else"},
    {"--version", 1, CCommandLineInfo::AppVersion, "--version takes nothing else"},
    {"--print", 2, CCommandLineInfo::FilePrint, "--print takes one file"},
    {"--print-to", 3, CCommandLineInfo::FilePrintTo, "--print-to takes a printer and one file"},
};

// The command of arguments, or BadUsage with the reason in info.
CCommandLineInfo::ShellCommand commandOf(const std::vector<std::string>& arguments,
                                         CCommandLineInfo& info) {
    if (arguments.empty())
        return CCommandLineInfo::FileNew;
    const std::string& first = arguments[0];
    for (const CommandForm& form : COMMAND_FORMS) {
        if (first != form.option)
            continue;
        if (arguments.size() == form.count)
            return form.command;
        info.m_strUsageError = form.usageError;
        return CCommandLineInfo::BadUsage;
    }
    const auto option = std::ranges::find_if(
        arguments, [](const std::string& argument) { return argument.starts_with("-"); });
    if (option != arguments.end())
        info.m_strUsageError = "unknown option '" + *option + "'";
    else if (arguments.size() > 1)
        info.m_strUsageError = "one file at a time";
    else
        return CCommandLineInfo::FileOpen;
    return CCommandLineInfo::BadUsage;
}

} // namespace

void parseCommandLine(std::vector<std::string> arguments, CCommandLineInfo& info) {
    using Command = CCommandLineInfo::ShellCommand;
    info = CCommandLineInfo();
    info.m_nShellCommand =
        takeLanguageOption(arguments, info) ? commandOf(arguments, info) : Command::BadUsage;
    if (info.m_nShellCommand == Command::FilePrintTo)
        info.m_strPrinterName = arguments[1];
    const bool namesFile = info.m_nShellCommand == Command::FileOpen ||
                           info.m_nShellCommand == Command::FilePrint ||
                           info.m_nShellCommand == Command::FilePrintTo;
    if (namesFile)
        info.m_strFileName = arguments.back();
}

int CWinApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    // A missing entry and one that is no number both fail the conversion and give defaultValue; a
    // stored 0 is returned as 0.
    bool isNumber = false;
    const int value = settings.value(settingsKey(section, entry)).toInt(&isNumber);
    return isNumber ? value : defaultValue;
}

bool CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    settings.setValue(settingsKey(section, entry), value);
    // setValue may only cache the value; sync writes it out, so that the status tells whether the
    // write worked.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    const QVariant value = settings.value(settingsKey(section, entry));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

bool CWinApp::WriteProfileString(const std::string& section, const std::string& entry,
                                 const std::string& value) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    settings.setValue(settingsKey(section, entry), QString::fromStdString(value));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Start-up

bool AfxWinInit(CWinApp* app, int argc, char** argv) {
    if (!app || !qApp)
        return false;
    app->m_pszAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    app->m_arguments.assign(argv, argv + argc);
    setMessageBoxPresenter(showQtMessageBox);
    // Qt's painting hands a tall fill (a scroll bar's groove, say) to the global thread pool in
    // pieces, one thread each; waking the threads costs more CPU than the pieces, so that a
    // wheel notch took twice its CPU. One pool thread paints them in turn. The panes draw their
    // pixels in this thread and Qt only copies them.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    return true;
}

int AfxWinMain(int argc, char** argv) {
    // Declared first so that it outlives the windows, which are cleared below before it leaves
    // scope.
    QApplication qtApplication(argc, argv);
    CWinApp* app = AfxGetApp();
    int status = 1;
    if (AfxWinInit(app, argc, argv))
        status = app->InitInstance() ? app->Run() : app->ExitInstance();
    if (app) {
        // Cleared before the templates destroy the frame, so that nothing run on the way reaches
        // it through AfxGetMainWnd.
        app->m_pMainWnd = nullptr;
        app->m_templates.clear();
    }
    setMessageBoxPresenter({});
    return status;
}
