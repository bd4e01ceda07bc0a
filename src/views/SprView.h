#pragma once
// CSprView: the sheet pane. It shows the sheet canvas with an outline around every sprite (red
// around the current one), carries out the document's redraw mode when it paints, and is the
// command target of the whole-sprite and file commands.

#include "platform/View.h"

class CSprDoc;

class CSprView : public CScrollView {
public:
    CSprView();
    ~CSprView() override;

    CSprDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

    // Reads the palette bitmap into the palette entries, the logical palette and a new sheet
    // canvas. Always 1.
    int CreatePaletteAndCanvas();
    // Shows palette index nIndex at sheet pixel (x, y) on the screen only.
    void SetSheetPixel(int x, int y, int nIndex);

    void OnUpdateSpriteCommand(CCmdUI* pCmdUI);
    void OnGrid();
    void OnUpdateGrid(CCmdUI* pCmdUI);
    void OnPlaySequence();

    int m_nDragOver = 0;
    int m_nGrabX = 0;
    int m_nGrabY = 0;

private:
    void RebuildCurrentSprite();
    void DrawOutlines(CDC* dc);

    DECLARE_MESSAGE_MAP()
};
