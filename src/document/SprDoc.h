#pragma once
// CSprDoc: the one document. It holds the sprite set (the table and its images), the palette in
// its three forms, the working canvases from which the panes paint, and the state the panes and
// dialogs share: current sprite, drawing colours, zoom, grid, block selection and redraw mode.

#include "core/Dib.h"
#include "document/SheetLayout.h"
#include "document/SprStore.h"
#include "platform/Document.h"
#include "platform/Gdi.h"
#include "shell/InfoPanel.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// What the next repaint must do (m_nRedraw).
constexpr int REDRAW_EMPTY = 0;   // the set is empty: the sheet shows its canvas, no outlines
constexpr int REDRAW_NORMAL = 1;  // the canvases are up to date
constexpr int REDRAW_REBUILD = 2; // the current sprite changed: rebuild its canvases
constexpr int REDRAW_PALETTE = 4; // the colour tables changed

constexpr int ZOOM_CANVAS_SIZE = 2000;

// The hint of UpdateAllViews after a set was read from a file: the sheet lays it out again from
// its origin.
constexpr std::intptr_t HINT_SET_OPENED = 1;

// The name of a set that was never saved or opened.
inline constexpr const char* UNSAVED_FILE_NAME = "SPR.SPR";

class CSprDoc : public CDocument {
public:
    CSprDoc();
    ~CSprDoc() override;

    // Reads the SPR file at path and makes it the set, as Open does. A file that cannot be read
    // or is no SPR file throws CFileException and changes nothing.
    bool OnOpenDocument(const char* path) override;
    void OnFileNew();
    void OnAddSprite();
    void OnSetCenter();
    void OnUpdateSetCenter(CCmdUI* pCmdUI);
    // Lets the user pick drawing colour which (1 or 2) in the palette dialog.
    void PickColor(int which);

    // The file mirror: fill m_store for a Write, take over the set a Read put there, and free the
    // pixel buffers after a Write.
    void PrepareStore();
    void ApplyStore();
    void ReleaseStorePixels();

    CPoint GetSheetPos(int index) const;
    int SheetHitTest(int x, int y) const;

    // Records 0 to m_nLastSprite.
    std::span<const SprRecord> sprites() const;
    SprRecord& currentRecord() { return m_store.records[std::size_t(m_nCurSprite)]; }
    // Makes canvas at least as large as needed, keeping its colours; a canvas that grows is
    // cleared to index 0.
    static void growCanvas(CDib& canvas, CSize needed);
    // The magnification the editor shows the current sprite at: m_nZoom, or less for a sprite
    // that does not fit the zoom canvas at m_nZoom (at least 1).
    int zoom() const;
    // Writes the current sprite's size and centre into the panel's readouts.
    void writeSizeReadouts();
    void writeCenterReadouts();
    // Gives the logical palette, the canvases and every sprite of the set the colours of
    // entries, and asks the next repaint to show them.
    void applyPaletteColors(const PALETTEENTRY* entries);
    // The same for the logical palette and the two canvases only.
    void setCanvasColors(const PALETTEENTRY* entries);

    int m_bGrid = 1;
    std::string m_strFileName = UNSAVED_FILE_NAME;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    CRect m_rcBand;
    CRect m_rcBlock;
    int m_bPasteMode = 0;
    int m_nPreviewX = 0;
    int m_nPreviewY = 0;
    CInfoPanel m_infoPanel;
    int m_nColumns = SHEET_COLUMNS;
    int m_nColor1 = 0;
    int m_nColor2 = 0;
    int m_nCurWidth = 0;
    int m_nCurHeight = 0;
    int m_nZoom = 8;
    int m_nCurSprite = 0;
    int m_nLastSprite = 0;
    CPalette m_palette;
    int m_nRedraw = REDRAW_EMPTY;
    int m_bHasSprites = 0;
    CDib m_dibSheet;
    CDib m_dibZoom;
    CDib m_dibBlockZoom;
    CDib m_dibBlock;
    CDib m_dibPreview;
    CDib m_dibDrag;
    std::array<CDib, SPR_MAX_SPRITES> m_dibSprite;
    std::array<PALETTEENTRY, PALETTE_SIZE> m_palEntries{};
    SprStore m_store;

    DECLARE_MESSAGE_MAP()
};

// The document of the main frame's active view.
CSprDoc* activeSprDoc();
