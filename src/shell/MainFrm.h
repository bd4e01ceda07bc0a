#pragma once
// CMainFrame: the main window, with the toolbar, the status bar and a splitter holding the sheet
// pane on the left and the editor pane on the right. It remembers its rectangle and whether it
// was maximised between runs.

#include "platform/Frame.h"

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    bool OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
    // Shows the window maximised when it was maximised at the last exit.
    void ActivateFrame(int nCmdShow = -1) override;
    void OnDestroy() override;

    CSplitterWnd m_wndSplitter;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

private:
    // On the first start, when no rectangle is stored, the window goes right of the information
    // panel, so that the panel covers neither the menu nor the toolbar.
    void PlaceBesidePanel();

    bool m_bPlaced = false; // the stored rectangle was applied: the window has one worth storing
    bool m_bStartMaximized = false; // it was maximised at the last exit, until it first shows
    bool m_bBesidePanel = false;    // no rectangle is stored, until it first shows
};
