#pragma once
// CView2: the editor pane. It shows the current sprite magnified as the zoom canvas holds it, each
// sprite pixel a cell of m_nZoom x m_nZoom screen pixels with optional grid lines, scrolls cell by
// cell, and passes the sheet's commands on to the sheet pane.

#include "platform/View.h"
#include "views/EditorTools.h"

#include <memory>
#include <vector>

class CSprDoc;

class CView2 : public CScrollView {
public:
    CView2();
    ~CView2() override;

    CSprDoc* GetDocument() const;

    int OnCreate(CREATESTRUCT* cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    // The zoom canvas, whenever the pane draws it, covers its part of the client.
    bool OnEraseBkgnd(CDC* dc) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    // A notch scrolls three cells; with Ctrl it changes the zoom one step around the pointer.
    bool OnMouseWheel(UINT flags, short zDelta, CPoint point) override;
    // Shows the sprite at zoom z with the cell under client point still under it.
    void ZoomAround(CPoint point, int z);
    // The largest zoom at which the current sprite fits the pane, from its top-left cell.
    void OnZoomToFit();

    // Reads the palette bitmap into the palette entries and creates the zoom canvas. False when
    // the palette bitmap is not one.
    bool CreateZoomCanvas();
    // Draws the grid lines of the current sprite with the DC's selected pen; with the contrast
    // colours, each piece of a line in black or white.
    void DrawGrid(CDC* dc);
    // Draws what the zoom canvas shows with the grid over it, the current sprite's cells straight
    // from its pixels; false, drawing nothing, for a sprite that the canvas does not hold whole.
    bool DrawSpriteWithGrid(CDC* dc);
    // 1 when client point (x, y) lies over the magnified current sprite, else 0.
    int IsInSprite(int x, int y);

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    // A middle click sets the current sprite's centre to the cell clicked.
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // Shows the cell whose top-left canvas corner is (x, y) in palette index nIndex on the
    // screen, inside its grid lines. The document has written the sprite.
    void PaintCell(int x, int y, int nIndex);
    // Painted cells are shown cell by cell, a changed area is repainted alone.
    void OnUpdate(CView* sender, std::intptr_t hint, CObject* pHint) override;

    // Esc gives up the drag of the tool under way, Enter places what it holds.
    void OnCancelDrag();
    void OnPlaceSelection();
    void OnPassToSheet(UINT id);
    void OnPlaySequence();
    void OnUpdateSpriteCommand(CCmdUI* pCmdUI);
    void OnUpdateGrid(CCmdUI* pCmdUI);
    // [ and ] in paste mode: the block turns a quarter turn.
    void OnRotateBlock(UINT id);
    void OnUpdateRotateBlock(CCmdUI* pCmdUI);

    // What the tools (EditorTools.h) do on the pane (View2_Mouse.cpp, View2_Block.cpp).
    int BrushSize() const;
    CPoint CellUnder(CPoint client) const;
    // COLOR 1 for the left button, COLOR 2 for the right.
    int DrawingColor(bool left) const;
    void PaintPress(CPoint cell, bool onSprite, int color);
    // The release ends the stroke, joined to the cell released over.
    void EndStroke(UINT flags, CPoint point, int color);
    void PlaceCenter(CPoint cell);
    // Takes COLOR 1 (left) or COLOR 2 from the cell.
    void PickColor(CPoint cell, bool left);
    void StartBand(CPoint cell);
    void UpdateBand(CDC* dc, CPoint point);
    void CaptureBlock(CPoint cell);
    void MovePreview(CDC* dc, CPen* previousPen, CPoint cell);
    void PasteBlock(CPoint cell);
    void LeavePasteMode();
    // A drawing tool's preview, on the screen only: draws the cells that lie on the sprite in
    // palette index color, inside their grid lines.
    void DrawCells(CDC* dc, const std::vector<CPoint>& cells, int color);
    // Moves the preview from the cells before to the cells after: what before showed and after
    // does not is shown as the sprite has it again.
    void MoveCells(const std::vector<CPoint>& before, const std::vector<CPoint>& after, int color);
    // Repaints the pane where the cells (a rectangle of sprite pixels) are shown.
    void RepaintCells(const CRect& cells);
    // The move's preview, on the screen only, as far as it lies on the sprite: cells in palette
    // index color; cells showing the current sprite's pixels from source on, those of index 0
    // left out with skipZero; the outline around cells.
    void FillCells(CDC* dc, const CRect& cells, int color);
    void DrawPixels(CDC* dc, const CRect& cells, CPoint source, bool skipZero);
    void DrawCellsOutline(CDC* dc, const CRect& cells);

    int m_nOutlineX = 0;
    int m_nOutlineY = 0;
    int m_nOutlineSize = 0;

private:
    void DrawContrastGrid(CDC* dc);
    // The one-pixel line around the sprite on a dark background, on the screen only.
    void DrawSpriteEdge(CDC* dc);
    // Sets the scroll sizes for the current sprite at the zoom, with extra total as given.
    void SetCellScrollSizes(CSize extra);
    // The scroll sizes of a paint: extra total that ends the range on a whole cell.
    void FitCellScrollSizes();

    // The marks over the sprite, on the screen only (View2_Marks.cpp). While the onion skin
    // shows, draws area (canvas pixels) as the zoom canvas shows it, but with the neighbours of
    // the current sprite faint where it shows background, and is true; false, drawing nothing,
    // while it does not.
    bool DrawOnionSkin(CDC* dc, const CRect& area);
    // The colour a cell of the current sprite that holds index shows: its palette colour, or
    // the onion skin's over background.
    COLORREF ShownColor(CPoint cell, int index) const;
    // The crosshair over the current sprite's centre, while the centres are shown.
    void DrawCenterMark(CDC* dc);
    // Repaints the crosshair where cells (sprite pixels) just painted covered part of it.
    void RepaintCenterMarkOver(const CRect& cells);

    // The tools, one for each row of the table, and how the pane hands them its gestures
    // (View2_Mouse.cpp).
    ToolEvent EventAt(Gesture gesture, UINT flags, CPoint point);
    // The tools that take the event, in the order the pane consults them: the active tool, then
    // the rows that work with every tool.
    std::vector<EditorTool*> ToolsTaking(const ToolEvent& event) const;
    // The tool whose drag is under way, or null.
    EditorTool* DragUnderWay() const;
    void Press(Gesture gesture, UINT flags, CPoint point);
    void Release(Gesture gesture, UINT flags, CPoint point);
    void TrackPointer(CDC* dc, CPen* previousPen, UINT flags, CPoint point);
    // With no tool taking a move: the brush outline and the readouts follow the pointer.
    void Hover(CDC* dc, const ToolEvent& event);

    bool IsOnSprite(CPoint cell) const;
    // The colour of palette index index, without the onion skin.
    COLORREF PaletteColor(int index) const;
    void FillCell(CDC* dc, CPoint cell, CBrush* brush) const;
    CRect OutlineRect() const;
    void DrawOutline(CDC* dc, CPoint cell);
    void RemoveOutline(CDC* dc);
    // A repaint covers the outline where it paints: drawn again there, it stays on the screen as
    // the pointer left it.
    void RestoreOutline(CDC* dc);
    void WriteReadouts(CPoint cell);
    void MeasureBlockAtZoom();
    void PlacePreview(CPoint cell);
    void ShowPreview(CDC* dc, CPen* previousPen, CPoint cell);
    // Draws the block where the preview stands, so that a repaint under it keeps it shown.
    void DrawPreview(CDC* dc) const;
    // The zoom-canvas pixels under the preview, which the next move puts back: taken from the
    // canvas as it is now, or dropped when the preview is no longer on the screen.
    void SavePreviewedPixels();
    void ForgetPreviewedPixels();

    CPoint m_previewCell;  // the cell the block's preview was last placed for
    // The scroll position zooming around the pointer chose, which the scroll range reaches while
    // the zoom stays m_nReachZoom (0: none), also past the sprite's end.
    CPoint m_reach;
    int m_nReachZoom = 0;
    CSurface m_onionCells; // a paint's cells with the onion skin, one pixel each
    std::vector<BYTE> m_previewMarks; // MoveCells' marks, one per cell of the current sprite
    // The cells MoveCells shows again as the sprite has them, those it shows in the preview's
    // colour, and both in the order it draws them, as the pane's rectangles inside their grid
    // lines.
    std::vector<SolidRect> m_restoredCells;
    std::vector<SolidRect> m_shownCells;
    std::vector<SolidRect> m_changedCells;
    std::vector<std::unique_ptr<EditorTool>> m_tools; // of the rows of editorToolRows(), in order

    DECLARE_MESSAGE_MAP()
};
