#pragma once
// CWnd: a window of the program. It holds the widget that is the window as an opaque handle, the
// way a window object holds its system handle, and receives the window's messages as virtual
// handlers with the framework's names and arguments.

#include "platform/CmdTarget.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>

class QWidget;
class CDC;
class CDataExchange;
class CFrameWnd;
class CSurface;
struct CCreateContext;

struct CREATESTRUCT {
    std::string lpszName;                   // the caption
    CCreateContext* lpCreateParams = nullptr;
    DWORD style = 0;
};

using UINT_PTR = std::uintptr_t;

// The wheel's delta for one notch.
constexpr int WHEEL_DELTA = 120;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override; // destroys the window if it still exists
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The window object that owns widget, or null.
    static CWnd* FromHandle(QWidget* widget);
    QWidget* GetSafeHwnd() const { return m_hWnd; }

    // Geometry: client rectangles start at (0, 0); window rectangles are in screen pixels and
    // include the frame.
    void GetClientRect(CRect* rect) const;
    void GetWindowRect(CRect* rect) const;
    // Converts a rectangle in screen pixels to this window's client coordinates, and back.
    void ScreenToClient(CRect* rect) const;
    void ClientToScreen(CRect* rect) const;
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);

    // Marks the client area (or rect of it) for repainting; the repaint comes later, unless
    // UpdateWindow asks for it now.
    void Invalidate(bool erase = true);
    virtual void InvalidateRect(const CRect* rect, bool erase = true); // null: everything
    void UpdateWindow();

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    bool ShowWindow(int showCommand);
    bool IsWindowVisible() const;
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    void SetFocus();
    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    virtual bool DestroyWindow();

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMilliseconds);
    bool KillTimer(UINT_PTR id);

    // Only WM_COMMAND is carried: SendMessage(WM_COMMAND, id) runs OnCommand(id) at once.
    void SendMessage(UINT message, UINT wParam, std::intptr_t lParam = 0);
    // Routes a command from this window; true when a handler ran.
    virtual bool OnCommand(UINT id);

    // Message handlers. A double click that a class does not handle arrives as a second press.
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy();
    // Called once the window is gone, however it went (DestroyWindow, or with its parent); an
    // object that lives only as long as its window deletes itself here.
    virtual void PostNcDestroy();
    virtual void OnTimer(UINT_PTR id);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    // A middle double click arrives as a second press.
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    // zDelta: WHEEL_DELTA for each notch turned away from the user, negative towards. False
    // leaves the wheel to the parent window.
    virtual bool OnMouseWheel(UINT flags, short zDelta, CPoint point);

    QWidget* m_hWnd = nullptr; // the widget; null until the window is created

protected:
    // Gives the object its widget (made by the creating class) and registers the pair.
    void Attach(QWidget* widget);
    // Windows that show a screen surface (views) give it here; CClientDC draws on it.
    virtual CSurface* GetScreenSurface() { return nullptr; }
    // Shows the part of the screen surface that a CClientDC drew on.
    virtual void PresentRect(const CRect& client);
    friend class CClientDC;
    // A dialog makes its controls' windows and gives them to the objects that stand for them.
    friend class CDialog;
    friend void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

private:
    struct Timers;
    std::unique_ptr<Timers> m_timers;
};

// The part of the screen that holds most of rect (the primary screen when none does) where
// windows may stand, in screen pixels: its work area, without the desktop's panels.
CRect GetScreenWorkArea(const CRect& rect);
