#pragma once
// CInfoPanel: the modeless "Information" tool window of one document. It shows the current
// sprite's size and centre, the pixel under the editor's pointer, the two drawing colours as
// swatches, and the zoom and brush-size choices. It hears of every change of the set and shows
// the current sprite's size and centre as they are after it.

#include "document/SetChange.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"

class CPalette;
class CSprDoc;

// A swatch: fills itself with one palette index of its logical palette.
class CColorButton : public CButton {
public:
    void DrawItem(DRAWITEMSTRUCT* pDrawItem) override;

    int m_nIndex = 0;
    CPalette* m_pPalette = nullptr;
};

class CInfoPanel : public CDialog, public SprDocListener {
public:
    explicit CInfoPanel(CSprDoc& doc);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetChanged(const SetChange& change) override;
    void OnColor1();
    void OnColor2();
    void OnSelChangeZoom();

    CComboBox m_comboBrush;
    CComboBox m_comboZoom;
    CColorButton m_btnColor2;
    CColorButton m_btnColor1;

private:
    void PickInto(int which, CColorButton& swatch);
    // The current sprite's size and centre; "-" under the pointer while the set shows nothing.
    void ShowReadouts();

    CSprDoc& m_doc;

    DECLARE_MESSAGE_MAP()
};
