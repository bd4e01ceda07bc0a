#pragma once
// The main window and its parts: CFrameWnd (menu bar, keyboard table, docked bars, the
// command route), CToolBar, CStatusBar and the static CSplitterWnd that holds the views.

#include "platform/Ids.h"
#include "platform/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CDocument;
class CView;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

// Control-bar styles
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;

// What OnSize says of a frame's state.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MAXIMIZED = 2;

// A frame's state and its outer rectangle in the normal (not maximised) state, in screen pixels.
struct WINDOWPLACEMENT {
    int showCmd = SW_SHOWNORMAL; // SW_SHOWMAXIMIZED while maximised
    CRect rcNormalPosition;
};

class CControlBar : public CWnd {
public:
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style);
    // The frame edges the bar may dock on (CBRS_ALIGN_*); it may also float.
    void EnableDocking(DWORD dockStyle);

protected:
    DWORD m_dwStyle = 0;
};

class CToolBar : public CControlBar {
public:
    bool Create(CWnd* parent, DWORD style, UINT id);
    // Buttons from toolbar resource id, their images from the bitmap of the same id, their
    // tooltips and status prompts from the string of each command.
    bool LoadToolBar(UINT id);
    // Command id of the button at index (separators count), for tests and the layout.
    UINT GetItemID(int index) const;
    int GetCount() const;
};

class CStatusBar : public CControlBar {
public:
    bool Create(CWnd* parent, DWORD style, UINT id);
    // Pane 0 with id 0 is the message pane; the others show the strings of their ids.
    bool SetIndicators(const UINT* ids, int count);
    std::string GetPaneText(int index) const;
};

class CSplitterWnd : public CWnd {
public:
    bool CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id);
    bool CreateView(int row, int column, const CRuntimeClass* viewClass, CSize initialSize,
                    CCreateContext* context);
    CWnd* GetPane(int row, int column) const;
    int GetColumnCount() const;
    // The current width of a column, in pixels.
    int GetColumnWidth(int column) const;
    // Activates the pane after (or before) the active one, wrapping around.
    void ActivateNext(bool previous = false);

private:
    int m_nColumns = 0;
    std::vector<std::unique_ptr<CView>> m_panes;
    std::vector<int> m_initialWidths; // per column, as CreateView was given them
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window: PreCreateWindow, then OnCreate (which builds the client area through
    // OnCreateClient), then the menu and keyboard table of resource id. False when creation fails.
    bool LoadFrame(UINT resourceId, CCreateContext* context);
    // Sends every view its initial update, in document order, then shows the frame with
    // ActivateFrame.
    void InitialUpdateFrame(CDocument* document, bool makeVisible);
    // Shows the frame as nCmdShow says (-1: the application's m_nCmdShow) and makes it the active
    // window.
    virtual void ActivateFrame(int nCmdShow = -1);
    // The frame's state, and the rectangle it has in the normal state, also while maximised.
    bool GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    // The caption is "document - title", the document's name marked as modified while it has
    // unsaved changes, as the desktop marks such windows; the title alone until a document is
    // named. The title starts as the name LoadFrame gave the window.
    void SetTitle(const std::string& title);
    void UpdateFrameTitleForDocument(const std::string& documentName, bool modified);

    int OnCreate(CREATESTRUCT* cs) override;
    virtual bool OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
    // The frame's size or state changed: nType is SIZE_MAXIMIZED while it is maximised, else
    // SIZE_RESTORED; cx and cy give its client size.
    virtual void OnSize(UINT nType, int cx, int cy);

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view);
    virtual CDocument* GetActiveDocument();

    // Files dropped on the window from the desktop: the first local one goes to the
    // application's open path (CWinApp::OpenDocumentFile).
    void DragAcceptFiles(bool accept = true);
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar);

    // The route of a command: active view (and its document), this frame, the application.
    bool OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI) override;
    bool OnCommand(UINT id) override; // runs only enabled commands
    // Asks the route for the state of every toolbar button now; the frame also does it at idle.
    void OnIdleUpdateCmdUI();
    // The state the route gives a command.
    CCmdUI QueryCommandState(UINT id);

    bool DestroyWindow() override;
    // The user closes the window (its close box, the window manager, Exit): the active document
    // may first save its changes (CDocument::SaveModified); the window goes unless the user
    // cancels or the save does not happen. Runs once the close event is over.
    virtual void OnClose();

    void OnAppExit();
    void OnViewToolbar();
    void OnUpdateViewToolbar(CCmdUI* pCmdUI);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);
    void OnNextPane();
    void OnPrevPane();

    DECLARE_MESSAGE_MAP()

private:
    void showTitle();

    struct Parts;
    std::unique_ptr<Parts> m_parts;
    CView* m_pActiveView = nullptr;
    DWORD m_dwDockStyle = 0; // the edges that accept docked bars (CBRS_ALIGN_*)
};
