#pragma once
// Views and their screen. A view keeps a surface the size of its client area: that surface is what
// the screen shows. Invalidated parts are repainted by OnDraw through a paint DC clipped to them;
// before any view presents, every view with pending repaints paints, in the order the views were
// added to their document, so the first view always paints before the second.

#include "platform/DC.h"
#include "platform/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CDocument;
class CPrintInfo;
class CScrollBar;

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Creates the view's window as a child of parent, attaches it to the context's document and
    // runs OnCreate; false when OnCreate refuses.
    bool Create(CWnd* parent, UINT id, CCreateContext* context);
    // Adds the view to the context's document; subclasses call it first.
    int OnCreate(CREATESTRUCT* cs) override;

    virtual void OnDraw(CDC* dc) = 0;
    // Called once the view is connected to its document; the default asks for a repaint.
    virtual void OnInitialUpdate();
    // Called by CDocument::UpdateAllViews; the default invalidates the whole view.
    virtual void OnUpdate(CView* sender, std::intptr_t hint, CObject* pHint);
    // Prepares a DC for drawing the view; scrolling views set the scroll mapping here.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    // Erases the part of the client that a repaint asked to erase, before OnDraw, on a DC in
    // client coordinates clipped to that part; the default erases all of it to the window
    // colour. A view whose drawing covers part of it erases only the rest (EraseOutside).
    virtual bool OnEraseBkgnd(CDC* dc);

    // Printing: 57607 asks the print dialog first, 57608 prints at once; either prints one page
    // on which OnDraw draws the view's whole extent (a scrolling view's total size), fitted to
    // the page with its proportions kept. Bound by the views that print.
    void OnFilePrint();
    void OnFilePrintDirect();
    // A view prints only when it prepares the job, normally with DoPreparePrinting; the default
    // declines. The begin and end hooks come before and after the view draws its page.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* pInfo);

    void InvalidateRect(const CRect* rect, bool erase = true) override;
    bool OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI) override; // the view, then its document

    // Files dropped on the pane from the desktop, while it accepts them, reach OnDropFiles once
    // the drop is over, so that no message box interrupts it; the frame no longer sees them.
    void DragAcceptFiles(bool accept = true);
    // The local files of a drop, in the order the drop gives them.
    virtual void OnDropFiles(const std::vector<std::string>& paths);

    // The screen as it is now; tests read it after flushPendingPaints().
    const CSurface& GetScreen() const;

protected:
    // Erases the DC's clip box but covered (client coordinates).
    static void EraseOutside(CDC* dc, const CRect& covered);
    // Fills area but covered with brush.
    static void FillOutside(CDC* dc, const CRect& area, const CRect& covered, CBrush* brush);
    // Writes text, its lines wrapped and centred, in a box of the window colour centred in area
    // (logical coordinates), in the window's font: a word for the user at the screen, which a
    // printed page of the view never shows.
    void DrawScreenText(CDC* dc, const CRect& area, const std::string& text) const;
    CSurface* GetScreenSurface() override;
    void PresentRect(const CRect& client) override;
    // The framework's preparation of a print job: the print dialog (not for a direct job), the
    // printer the command line names, or the default printer. False when the user cancels or
    // there is no printer, which is reported.
    bool DoPreparePrinting(CPrintInfo* pInfo);

private:
    friend class CDocument;
    void printPage(bool direct);
    friend class CScrollView;
    friend void flushPendingPaints();
    // The client area has a new size; scrolling views fit their range to it.
    virtual void clientResized() {}
    // Moves the screen's pixels and pending repaints by -delta and invalidates what is uncovered.
    void scrollScreen(CPoint delta);

    struct Screen;
    std::unique_ptr<Screen> m_screen;
    CDocument* m_pDocument = nullptr;
    bool m_bPrinting = false; // while OnDraw draws a printed page
};

// Scroll-bar codes of OnHScroll and OnVScroll.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

constexpr int MM_TEXT = 1;

// A view with scroll bars. The scroll position is the logical point shown at the client's
// top-left corner; OnPrepareDC sets the viewport origin to minus that point. While Space is held
// the pointer over it is a hand: a left drag pans the view, through OnHScroll and OnVScroll with
// thumb positions, and no press or move but the middle button's reaches the view.
class CScrollView : public CView {
public:
    static constexpr CSize sizeDefault{0, 0}; // page: a tenth of the total; line: a tenth of that

    void SetScrollSizes(int mapMode, CSize total, CSize page = sizeDefault,
                        CSize line = sizeDefault);
    CPoint GetScrollPosition() const;
    void ScrollToPosition(CPoint position);
    CSize GetTotalSize() const;
    // The client's size as it would be without scroll bars.
    CSize GetTrueClientSize() const;

    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    // The framework's scrolling: line and page steps, thumb positions, clamped to the range
    // 0 .. total - client. Scrolling shifts the screen and repaints the uncovered strip at once.
    virtual void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    // A notch of the wheel scrolls a tenth of the client, sideways with Shift.
    bool OnMouseWheel(UINT flags, short zDelta, CPoint point) override;

protected:
    // Scrolls by distancePerNotch for each notch of zDelta, towards the origin for a wheel turned
    // away from the user, sideways with MK_SHIFT in flags, as one thumb position: one shift of
    // the pane.
    void ScrollByWheel(UINT flags, short zDelta, int distancePerNotch);

private:
    void clientResized() override;
    CPoint scrollRange() const; // the largest position on each axis
    CPoint clampToRange(CPoint position) const;
    void updateBars();
    void scrollTo(CPoint position); // position within the range

    CSize m_total;
    CSize m_page;
    CSize m_line;
    CPoint m_scrollPosition;
    bool m_bUpdatingBars = false;
};

// Draws straight onto a window's screen surface, with no OnDraw; what it drew is shown when it
// goes away.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    CWnd* m_pWnd;
};

// Runs every pending repaint now, in document view order. Tests call it before reading a screen.
void flushPendingPaints();
