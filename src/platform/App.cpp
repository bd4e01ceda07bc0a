#include "platform/App.h"

#include "platform/Document.h"
#include "platform/Frame.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>

namespace {

CWinApp*& currentApp() {
    static CWinApp* app = nullptr;
    return app;
}

// An object of the run-time class as a T, or null when the class makes something else.
template <class T> std::unique_ptr<T> createAs(const CRuntimeClass* runtimeClass) {
    std::unique_ptr<CObject> object(runtimeClass ? runtimeClass->CreateObject() : nullptr);
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

QString settingsKey(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section + "/" + entry);
}

QMessageBox::Icon messageBoxIcon(UINT type) {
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

QMessageBox::StandardButtons messageBoxButtons(UINT type) {
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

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

// Message boxes as real modal windows over the main window, captioned with the program's title.
int showQtMessageBox(const std::string& text, UINT type) {
    CWnd* mainWnd = AfxGetMainWnd();
    QMessageBox box(messageBoxIcon(type), QString::fromStdString(AfxLoadString(AFX_IDS_APP_TITLE)),
                    QString::fromStdString(text), messageBoxButtons(type),
                    mainWnd ? mainWnd->GetSafeHwnd() : nullptr);
    return messageBoxAnswer(box.exec());
}

} // namespace

std::string AfxLoadString(UINT id) {
    const char* text = findStringResource(id);
    return text ? text : "";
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

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* /*path*/) {
    CWinApp* app = AfxGetApp();
    // Declared in this order so that on failure the frame, whose views refer to the document,
    // goes first.
    std::unique_ptr<CDocument> document = createAs<CDocument>(m_pDocClass);
    std::unique_ptr<CFrameWnd> frame = createAs<CFrameWnd>(m_pFrameClass);
    auto fail = [&]() -> CDocument* {
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        frame.reset();
        document.reset();
        AfxMessageBox("빈 문서 작성 실패.");
        return nullptr;
    };
    if (!document || !frame)
        return fail();
    CCreateContext context{m_pViewClass, document.get(), this};
    if (!frame->LoadFrame(m_nIDResource, &context))
        return fail();
    if (app && !app->m_pMainWnd)
        app->m_pMainWnd = frame.get();
    if (!document->OnNewDocument())
        return fail();
    frame->InitialUpdateFrame(document.get(), true);

    m_pFrame = std::move(frame);
    m_pDocument = std::move(document);
    return m_pDocument.get();
}

// CWinApp

CWinApp::CWinApp() {
    currentApp() = this;
}

CWinApp::~CWinApp() {
    m_templates.clear();
    if (currentApp() == this)
        currentApp() = nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::Run() {
    if (!m_pMainWnd || !m_pMainWnd->GetSafeHwnd())
        return 0;
    // The loop ends when the main window is destroyed, not when some window is last to close.
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}

void CWinApp::SetRegistryKey(const std::string& key) {
    m_pszRegistryKey = key;
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    m_recentFiles.clear();
    for (UINT i = 1; i <= maxRecentFiles; ++i) {
        const QString key = settingsKey("Recent File List", "File" + std::to_string(i));
        m_recentFiles.push_back(settings.value(key).toString().toStdString());
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    m_templates.emplace_back(docTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& /*info*/) {
    // File names and print options on the command line are not taken up: start-up always makes
    // a new document.
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    if (info.m_nShellCommand != CCommandLineInfo::FileNew || m_templates.empty())
        return false;
    m_templates.front()->OpenDocumentFile(nullptr);
    return m_pMainWnd != nullptr;
}

int CWinApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    bool isNumber = false;
    const int value = settings.value(settingsKey(section, entry)).toInt(&isNumber);
    return isNumber ? value : defaultValue;
}

bool CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    QSettings settings(QString::fromStdString(m_pszRegistryKey),
                       QString::fromStdString(m_pszAppName));
    settings.setValue(settingsKey(section, entry), value);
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
    return true;
}

int AfxWinMain(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    CWinApp* app = AfxGetApp();
    int status = 1;
    if (AfxWinInit(app, argc, argv) && app->InitInstance())
        status = app->Run();
    if (app) {
        app->m_pMainWnd = nullptr;
        app->m_templates.clear();
    }
    setMessageBoxPresenter({});
    return status;
}
