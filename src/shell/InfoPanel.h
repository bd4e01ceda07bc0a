#pragma once
// CInfoPanel: the modeless "Information" tool window. It shows the current sprite's size and
// centre, the pixel under the editor's pointer, the two drawing colours as swatches, and the
// zoom and brush-size choices.

#include "platform/Controls.h"
#include "platform/Dialog.h"

// A swatch: fills itself with one palette index of the document's logical palette.
class CColorButton : public CButton {
public:
    void DrawItem(DRAWITEMSTRUCT* pDrawItem) override;

    int m_nIndex = 0;
};

class CInfoPanel : public CDialog {
public:
    CInfoPanel();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnColor1();
    void OnColor2();
    void OnSelChangeZoom();

    CComboBox m_comboBrush;
    CComboBox m_comboZoom;
    CColorButton m_btnColor2;
    CColorButton m_btnColor1;

private:
    void PickInto(int which, CColorButton& swatch);

    DECLARE_MESSAGE_MAP()
};
