#pragma once
// CMainFrame: the main window, with the toolbar, the status bar and a splitter holding the sheet
// pane on the left and the editor pane on the right. It remembers its rectangle and whether it
// was maximised between runs, and where the information panel stood. Its caption names the set's
// file and shows whether the set has unsaved changes.

#include "document/SetChange.h"
#include "platform/Frame.h"

class CInfoPanel;
class CSprDoc;

class CMainFrame : public CFrameWnd, public SprDocListener {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    bool OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
    // Shows the window maximised when it was maximised at the last exit.
    void ActivateFrame(int nCmdShow = -1) override;
    void OnDestroy() override;
    // Maximised, it keeps the information panel off its bars and its sheet pane.
    void OnSize(UINT nType, int cx, int cy) override;
    // Every change and every save of the set: the caption follows its name and modified state.
    void OnSetChanged(const SetChange& change) override;
    void OnSetSaved() override;

    CSplitterWnd m_wndSplitter;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

private:
    // On the first start, when no rectangle is stored, the window goes right of the information
    // panel, so that the panel covers neither the menu nor the toolbar.
    void PlaceBesidePanel();
    // Once the window shows, the information panel goes back to its place of the last exit, kept
    // on the screen; with none stored it stays at the screen's top-left corner. Maximised, the
    // window then keeps it clear.
    void PlacePanel();
    // A panel over the menu bar, the toolbar or the sheet pane goes to the editor pane's top-right
    // corner.
    void KeepPanelClear();
    CInfoPanel* infoPanel(); // null while the frame has no document
    void showSetInTitle();

    CSprDoc* m_pListenedDoc = nullptr; // the document whose changes the caption follows

    bool m_bPlaced = false; // the stored rectangle was applied: the window has one worth storing
    bool m_bStartMaximized = false; // it was maximised at the last exit, until it first shows
    bool m_bBesidePanel = false;    // no rectangle is stored, until it first shows
    bool m_bPanelPlaced = false;    // the panel was placed: its place is worth storing
};
