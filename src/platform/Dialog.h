#pragma once
// Dialogs built from the program's dialog templates: modal (DoModal) or modeless (Create), with
// the framework's data exchange and validation. A failed validation shows the framework's message,
// puts the focus back on the field and keeps the dialog open.

#include "platform/Wnd.h"

#include <memory>
#include <string>

class CDialog;

// Thrown by Fail to abandon a data exchange; UpdateData catches it.
struct CUserException {};

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // Remembers the control whose value the next DDV_ check is about.
    void PrepareEditCtrl(int id) { m_idLastControl = id; }
    // Puts the focus on the last prepared control and abandons the exchange.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
    int m_idLastControl = 0;
};

// value <-> the text of edit id as a whole decimal number ("정수를 입력하십시오." when it is none).
void DDX_Text(CDataExchange* pDX, int id, int& value);
// value <-> the text of edit id as it stands.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// On saving: "%1와(과) %2 사이의 정수를 입력하십시오." when value lies outside min..max.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max);
// Binds the control object to the dialog's control id, which it then stands for.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// index <-> the selected item of list box id (-1: none).
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; IDOK or IDCANCEL.
    int DoModal();
    // Creates the dialog as a modeless window, shown only if its template says so.
    bool Create(UINT templateId, CWnd* parent = nullptr);
    // Ends a modal run with result; a modeless dialog is hidden.
    void EndDialog(int result);

    virtual bool OnInitDialog(); // runs UpdateData(false)
    virtual void OnOK();         // UpdateData(true), then EndDialog(IDOK)
    virtual void OnCancel();     // EndDialog(IDCANCEL); also the close box and Esc
    virtual void DoDataExchange(CDataExchange* pDX);
    bool UpdateData(bool saveAndValidate = true);

    // The control of id: the object bound to it by DDX_Control, or one the dialog keeps for it.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;

    bool OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI) override;
    // With erase, the background (the dialog colour and its frames) is restored there first.
    void InvalidateRect(const CRect* rect, bool erase = true) override;

    DECLARE_MESSAGE_MAP()

protected:
    // The client area, which a CClientDC draws on: the dialog colour with the frames on it.
    CSurface* GetScreenSurface() override;

private:
    struct Window;
    // Builds the window of m_nIDTemplate, owned by owner; false when there is no such template.
    bool buildWindow(CWnd* owner, bool modal);

    std::unique_ptr<Window> m_window;
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    friend void DDX_Control(CDataExchange*, int, CWnd&);
};

// The system colour chooser.
class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    int DoModal();
    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color;
    CWnd* m_pParent;
};
