#pragma once
// The controls of dialog templates, as the objects that DDX_Control binds to them.

#include "platform/Wnd.h"

#include <cstdint>
#include <string>

class CDC;

// What an owner-drawn control asks its owner to draw.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    CDC* pDC = nullptr; // draws on the control's screen; clipped to rcItem
    CRect rcItem;
    std::uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemHeight = 0;
};

// The state of a check box.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// A push button or a check box; an owner-drawn button is drawn by DrawItem whenever it needs
// painting.
class CButton : public CWnd {
public:
    int GetCheck() const; // BST_CHECKED or BST_UNCHECKED
    void SetCheck(int check);
    virtual void DrawItem(DRAWITEMSTRUCT* pDrawItem);
};

// An up-down control: steps the number in its buddy edit within a range, wrapping at both ends.
class CSpinButtonCtrl : public CWnd {
public:
    void SetRange(short lower, short upper);
    int SetPos(int position); // clamped to the range; the buddy shows it; returns the old one
    int GetPos() const;
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, bool redraw = false);
    void SetPos(int position);
    int GetPos() const;
};

class CComboBox : public CWnd {
public:
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetCount() const;
    int AddString(const std::string& text); // the item's index, at the end of the list
    void ResetContent();                    // no item, and none chosen
};

constexpr int LB_ERR = -1;

class CListBox : public CWnd {
public:
    int AddString(const std::string& text); // the item's index
    // An owner-drawn list without strings keeps itemData for each item.
    int AddItemData(std::uintptr_t itemData);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetSel(int index) const; // multiple selection: 1 when selected
    void SetSel(int index, bool select);
    int GetCaretIndex() const;
    void SetColumnWidth(int width);

    // Owner drawing.
    virtual void DrawItem(DRAWITEMSTRUCT* pDrawItem);
    virtual void MeasureItem(MEASUREITEMSTRUCT* pMeasureItem);
};

// Building a dialog's controls (CDialog does it). Template positions and sizes are in dialog units;
// a dialog unit is 2 pixels across and 2 down.
struct DialogControl;
constexpr int PIXELS_PER_DIALOG_UNIT = 2;
constexpr CRect dialogUnitsToPixels(const CRect& units) {
    return {units.left * PIXELS_PER_DIALOG_UNIT, units.top * PIXELS_PER_DIALOG_UNIT,
            units.right * PIXELS_PER_DIALOG_UNIT, units.bottom * PIXELS_PER_DIALOG_UNIT};
}
// The widget of a template control, a child of dialog named after the control's id, at its place.
// An up-down control attaches itself to previous, the control before it; a drop-down list may be
// wider than its template, to show its longest item. What the user does with a control reaches
// the dialog's OnCmdMsg as the control's notification.
QWidget* createControlWidget(const DialogControl& control, QWidget* dialog, QWidget* previous);
