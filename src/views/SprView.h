#pragma once
// CSprView: the sheet pane. It shows the sheet canvas with an outline around every sprite (red
// around the current one), carries out the document's redraw mode when it paints, and is the
// command target of the whole-sprite and file commands.

#include "platform/View.h"

#include <optional>
#include <string>
#include <vector>

class CSprDoc;

class CSprView : public CScrollView {
public:
    CSprView();
    ~CSprView() override;

    CSprDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    // The sheet canvas, which every paint draws, covers its part of the client.
    bool OnEraseBkgnd(CDC* dc) override;
    // After a set was read (HINT_SET_OPENED) the sheet is laid out again, scrolled to its origin;
    // the editing hints show what changed.
    void OnUpdate(CView* sender, std::intptr_t hint, CObject* pHint) override;
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* pInfo) override;

    // Reads the palette bitmap into the palette entries, the logical palette and a new sheet
    // canvas. Always 1.
    int CreatePaletteAndCanvas();
    // Clears the sheet canvas (growing it to hold the layout), copies every sprite onto it and
    // fits the scroll range to it.
    void RebuildSheet();
    // Shows palette index nIndex at sheet pixel (x, y) on the screen only.
    void SetSheetPixel(int x, int y, int nIndex);

    // A left press selects the sprite under the pointer; dragging it on moves it to where the
    // button is released, a mark showing where it will land; Esc gives the drag up.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnCancelDrag();
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDblClk(UINT flags, CPoint point) override;

    void OnSaveSpr();
    void OnSaveSprAs();
    void OnOpenSpr();
    void OnResize();
    void OnMoveDown();
    void OnMoveUp();
    void OnMoveRight();
    void OnMoveLeft();
    void OnMirror();
    void OnFlip();
    // Delete, which belongs to the sheet: the editor pane passes it on to no one.
    void OnDeleteSprite();
    void OnUpdateSpriteCommand(CCmdUI* pCmdUI);
    void OnGrid();
    void OnUpdateGrid(CCmdUI* pCmdUI);
    // The commands of the editor pane (play sequence, zoom to fit) go on to it.
    void OnPassToEditor(UINT id);
    // The exchange with image files (SprView_Exchange.cpp). Import reads the chosen files as new
    // sprites, Export asks what to write and where; PNG and BMP files dropped on the pane are
    // imported, anything else opened as a set.
    void OnImportImages();
    void OnExportImages();
    void OnDropFiles(const std::vector<std::string>& paths) override;
    // Every file through the strict readers first: one refused names its file and reason and
    // nothing is added. Colours that differ from the set's are asked about once for all.
    void ImportImages(const std::vector<std::string>& paths);

    int m_nDragOver = 0;
    int m_nGrabX = 0;
    int m_nGrabY = 0;
    // The left drag: the sprite pressed while the button is down, and the place it would land
    // before and the mark that shows it (sheet pixels), while the pointer is where a drop would
    // move it.
    int m_nMovePressed = -1;
    int m_nLanding = -1;
    CRect m_rcLanding;

private:
    void ShowInfoPanel();
    void DrawEmptyHint(CDC* dc);
    void RebuildCurrentSprite();
    void SetSheetScrollSizes();
    void ScrollIntoView(int sprite);
    void InvalidateOutlined(int sprite);
    CPoint SheetPoint(CPoint client) const;
    bool DragArmed() const { return m_nGrabX != 0 && m_nGrabY != 0; }
    struct DropPlace {
        int sprite;    // the target
        CPoint target; // its sheet position
        CPoint at;     // the drag image's top-left corner on the sheet
        CSize size;    // the top-left part of the image that covers the target
    };
    DropPlace PlaceOver(int t, CPoint p) const;
    std::optional<DropPlace> MoveDragImage(CPoint p);
    void TrackLanding(CPoint p);
    void ShowLanding(int place, const CRect& mark);
    void DrawSpritesBeyondCanvas(CDC* dc);
    void DrawOutlines(CDC* dc);
    // The centres' dots, drawn on the screen only while the centres are shown.
    std::optional<CPoint> CenterDot(int sprite) const;
    void DrawCenterDots(CDC* dc);
    void DrawLandingMark(CDC* dc);
    void RepaintCenterDotOver(int sprite, const CRect& area);

    DECLARE_MESSAGE_MAP()
};
