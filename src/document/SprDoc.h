#pragma once
// CSprDoc: the one document. It holds the sprite set (the table and its images), the palette in
// its three forms, the working canvases from which the panes paint, and the state the panes and
// dialogs share: current sprite, drawing colours, zoom, grid, block selection and redraw mode.

#include "core/Dib.h"
#include "document/EditHistory.h"
#include "document/PaletteOrder.h"
#include "document/SetChange.h"
#include "document/Shapes.h"
#include "document/SheetLayout.h"
#include "document/SprStore.h"
#include "exchange/FramesFolder.h"
#include "exchange/ImageFiles.h"
#include "exchange/Sequences.h"
#include "exchange/SpriteImage.h"
#include "platform/Document.h"
#include "platform/Gdi.h"
#include "res/resource.h"
#include "shell/InfoPanel.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct BlockEntry;
class RecoveryWriter;

// What the next repaint must do (m_nRedraw).
constexpr int REDRAW_EMPTY = 0;   // the set is empty: the sheet shows its canvas, no outlines
constexpr int REDRAW_NORMAL = 1;  // the canvases are up to date
constexpr int REDRAW_REBUILD = 2; // the current sprite changed: rebuild its canvases
constexpr int REDRAW_PALETTE = 4; // the colour tables changed

// The colour of the editor's grid lines (m_nGridColor).
constexpr int GRID_BLACK = 0;    // every line black
constexpr int GRID_CONTRAST = 1; // each line black or white, whichever shows against its cells

constexpr int ZOOM_CANVAS_SIZE = 2000;
// The sheet canvas holds at most this many pixels, whatever the layout; the sheet pane draws the
// sprites laid out beyond it straight from their images. It holds the layout of a hundred
// sprites of 300 x 300 and adds about a sixth to the memory of a set of a hundred 1000 x 1000.
constexpr std::int64_t SHEET_CANVAS_BUDGET = std::int64_t(16) << 20;

// The hints of UpdateAllViews, which the document's one exit gives (CSprDoc::changed).
// Another set was read from a file or made anew: the sheet shows it from its origin.
constexpr std::intptr_t HINT_SET_OPENED = 1;
// Cells of the current sprite were painted and both canvases hold them: the panes show them at
// once, without repainting. The hint's object is a SpriteArea.
constexpr std::intptr_t HINT_CELLS_PAINTED = 2;
// Pixels of the current sprite changed and both canvases hold them: the panes repaint that area
// alone. The hint's object is a SpriteArea.
constexpr std::intptr_t HINT_AREA_CHANGED = 3;
// A sprite changed in some other way (its size, its place, its centre, the set's palette), or
// the current sprite is shown afresh: the panes repaint and carry out the redraw mode. The
// hint's object is a SpriteArea.
constexpr std::intptr_t HINT_SPRITE_CHANGED = 4;
// As HINT_SPRITE_CHANGED, for a sprite that has just become current and may lie outside the
// sheet pane's view (one added, or shown by undo and redo): the sheet scrolls it into view.
constexpr std::intptr_t HINT_SPRITE_SHOWN = 5;
// Another sprite was made current by a click in the sheet, and the redraw mode is REDRAW_REBUILD:
// the editor repaints, the sheet only the two sprites whose outlines change. The hint's object is
// a SpriteArea whose sprite is the one that was current before.
constexpr std::intptr_t HINT_SPRITE_SELECTED = 6;
// What the onion skin shows changed (it was turned on or off, or the preview sequence it follows
// changed): the editor repaints, the sheet has nothing to show.
constexpr std::intptr_t HINT_ONION_CHANGED = 7;

// What an editing operation changed: a rectangle of one sprite, in sprite pixels.
struct SpriteArea : CObject {
    SpriteArea(int index, CRect rect) : sprite(index), area(rect) {}
    int sprite;
    CRect area;
};

// How many pixels of a sprite use each palette index.
using IndexCounts = std::array<std::uint32_t, PALETTE_SIZE>;

// What merging the entries of equal colours did: each entry merged, with the entry its pixels
// went to, in palette order; and how many pixels changed (a step was made when any did).
struct ColorMerge {
    std::vector<std::pair<int, int>> merged;
    std::uint64_t pixels = 0;
};

// The six whole-sprite pixel transforms.
enum class SpriteTransform { MoveUp, MoveDown, MoveRight, MoveLeft, Flip, Mirror };

// Where a captured block lands for the cell under the pointer: its top-left sprite pixel, and how
// many of its cells, from its top-left corner, are shown or stamped. The block is centred on the
// cell, moved right or down to start at column or row 0, and cut where it would pass the
// sprite's right or bottom edge.
struct BlockPlacement {
    CPoint at;
    CSize cells;
};
BlockPlacement placeBlock(CSize block, CPoint cell, CSize sprite);

// The pixels a brush of size x size paints for the cell under the pointer on a sprite: the square
// whose top-left pixel is the cell, moved left and up as a whole to end at the sprite's last
// column and row, and cut to a sprite smaller than the square.
CRect brushSquare(CPoint cell, int size, CSize sprite);


// The name of a set that was never saved or opened.
inline constexpr const char* UNSAVED_FILE_NAME = "SPR.SPR";

class CSprDoc : public CDocument {
public:
    CSprDoc();
    ~CSprDoc() override;

    // Reads the SPR file at path and makes it the set, as Open does. A file that cannot be read
    // or is no SPR file throws CFileException and changes nothing. Where an unfinished save left
    // a copy of the file's old contents beside it (keptCopyOf), the user is asked first whether
    // to put that back in place of the file and read it; No reads the file as it is.
    bool OnOpenDocument(const char* path) override;
    // Reads the fields of the file at path: one that is no SPR file throws as Open would.
    void CheckDocumentFile(const char* path) override;
    // Reads the recovery copy at copy as Open does, as the set of the file setFile, modified, so
    // that Save writes setFile.
    void openRecovered(const std::string& copy, const std::string& setFile);
    void OnFileNew();
    void OnAddSprite();
    void OnSetCenter();
    void OnUpdateSetCenter(CCmdUI* pCmdUI);
    // The centre commands work on the current sprite, or on every selected one, as one step.
    void OnCenterToMiddle();
    void OnCenterToFeet();
    void OnCopyCenter();
    void OnPasteCenter();
    void OnUpdatePasteCenter(CCmdUI* pCmdUI);
    // Gives every sprite the current sprite's centre, and names in a message the sprites it
    // falls outside of.
    void OnCopyCenterToAll();
    // The two marks the panes draw over the set on the screen: the centres, the onion skin.
    void OnShowCenter();
    void OnUpdateShowCenter(CCmdUI* pCmdUI);
    void OnOnionSkin();
    void OnUpdateOnionSkin(CCmdUI* pCmdUI);
    // The View menu's grid colours, one of which is chosen (m_nGridColor).
    void OnGridColor(UINT id);
    void OnUpdateGridColor(CCmdUI* pCmdUI);
    // The Tools menu, from either pane: the editor pane's active tool.
    void OnChooseTool(UINT id);
    void OnUpdateTool(CCmdUI* pCmdUI);
    // The check items of the drawing tools (SprDoc_Tools.cpp): pixel-perfect strokes and the
    // two lines of symmetry.
    void OnDrawingOption(UINT id);
    void OnUpdateDrawingOption(CCmdUI* pCmdUI);
    void OnRotateSprite(UINT id);
    void OnMoveZeroTransparent();
    void OnUpdateMoveZeroTransparent(CCmdUI* pCmdUI);
    // Lets the user pick drawing colour which (1 or 2) in the palette dialog.
    void PickColor(int which);
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    // Copy and Paste (SprDoc_Clipboard.cpp). Copy puts the block of paste mode, or else the
    // whole current sprite, on the clipboard; Paste makes the clipboard's block or image the
    // block of paste mode. A clipboard that holds nothing a sprite can take is refused with a
    // message, and nothing changes.
    void OnEditCopy();
    void OnEditPaste();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // The commands that change the set's order (SprDoc_Order.cpp). A set of SPR_MAX_SPRITES
    // takes no more: the Add command's message, and nothing changes.
    void OnInsertSprite();
    void OnDuplicateSprite();
    void OnMoveSpriteEarlier();
    void OnMoveSpriteLater();

    // Whether the set differs from the file it was last opened from or saved to.
    bool IsModified() const override;
    // The set's file (SprDoc_File.cpp). Writes the set to path, which becomes the set's file
    // once it is written: later Saves write it and the unsaved-change question saves there. A
    // failed write throws CFileException (a lack of memory too, as the file's) and leaves the
    // name as it was. Where an unfinished save left a copy of the file's old contents beside it,
    // the user is asked first: Yes puts the copy back in place of the file and the set is not
    // written; No writes the set over the file and then removes the copy.
    void saveTo(const std::string& path);
    // The Save command: saves the set to its file, asking for one when it has none.
    void save();
    // Saves as save() does, reporting a failure; false when the set was not saved.
    bool DoFileSave() override;
    // The set as it is now is the one of its file.
    void markSaved();

    // Whoever shows or keeps part of the set besides the views (the information panel, the
    // previews, the palette dialog) hears of every change through the one exit.
    void addListener(SprDocListener* listener);
    void removeListener(SprDocListener* listener);
    // How many changes of the set the exit has told of: it grows with every edit, undo and redo,
    // and with New and Open, never with a change of what is shown.
    std::uint64_t changeCount() const { return m_nChangeCount; }
    // Keeps a recovery copy of the set in folder while it has unsaved changes, from now on
    // until the document goes.
    void keepRecoveryCopies(const std::string& folder);

    // The editing operations (SprDoc_Edit.cpp): the only writers of the set. Each changes the
    // sprites, records one step of the undo history and ends in the one exit, which keeps both
    // canvases in step and tells the views and the listeners what changed.
    //
    // A stroke: the press opens it, the square and every cell of the drag are painted into it,
    // the release closes it as one step. Painting with no stroke open opens one. A press off the
    // sprite opens it at the cell pressed, where the drag's line starts.
    void beginStroke(std::optional<CPoint> at = std::nullopt);
    // Paints the brushSquare of cell and size with palette index color.
    void paintSquare(CPoint cell, int size, int color);
    // The drag: paints the straight line of cells from the stroke's last cell to cell, both
    // included, with the one-cell brush, as far as it lies on the sprite, so that no cell
    // between two events is left out; cell, which may lie off the sprite, becomes the last. A
    // stroke without a last cell starts at cell.
    void paintLineTo(CPoint cell, int color);
    bool strokeOpen() const { return m_stroke.has_value(); }
    void endStroke();
    // Stamps the captured block into the current sprite for the cell under the pointer, and in
    // symmetry its mirror images too.
    void stampBlock(CPoint cell);
    // The drawing tools' operations on the current sprite, one step each. Sets the cells, with
    // their mirror images in symmetry, that lie on the sprite to color.
    void drawCells(std::span<const CPoint> cells, int color);
    // Gives color to the region of cell: the cells of its index that it reaches through its own
    // index, across sides, or with eightConnected across corners too.
    void floodFill(CPoint cell, int color, bool eightConnected);
    // Moves the pixels of area, which lies on the current sprite, so that its top-left corner
    // comes to `to`; what lands off the sprite is lost. The cells it leaves take holeColor, and
    // with keepZeroTransparent the moved pixels of index 0 leave what lies under them. A move by
    // nothing changes nothing.
    void moveArea(const CRect& area, CPoint to, int holeColor, bool keepZeroTransparent);
    // Shifts, flips or mirrors the current sprite, or every selected one.
    void transformSprite(SpriteTransform transform);
    // The operations of the drawing tools that work on whole sprites (SprDoc_Tools.cpp), one
    // step each. Gives color to every pixel of the current sprite, or with everySprite of every
    // sprite of the set, that holds the index of cell in the current sprite.
    void replaceColor(CPoint cell, int color, bool everySprite);
    // Turns the current sprite, or every selected one, a quarter turn clockwise or the other
    // way: its width and height exchange, its centre turns with its pixels and the sheet is laid
    // out again.
    void rotateSprite(bool clockwise);
    // Turns the block of paste mode a quarter turn likewise. The block is not part of the set:
    // no step, and nothing is told.
    void rotateBlock(bool clockwise);
    // The lines of symmetry the drawing tools draw across, through the current sprite's centre.
    Symmetry symmetry() const;
    // Gives the current sprite a new size, its picture anchored at the top-left corner.
    void resizeSprite(int width, int height);
    // Gives the current sprite the size and the pixels of sprite source.
    void copySpriteOnto(int source);
    // Pastes the top-left size part of the dragged sprite into sprite target at offset.
    void dropSprite(int target, CPoint offset, CSize size);
    // Appends a blank sprite of width x height and makes it current.
    void addSprite(int width, int height);
    // Makes sprite index current, as a click on the sheet does; the selection goes unless kept.
    void chooseSprite(int index, bool keepSelection = false);
    // The selection of Ctrl+click and Shift+click on the sheet: sprite index joins or leaves
    // it (which holds the current sprite first when it was empty), or it becomes the run of
    // sprites from the current one to index. It is shown only, never saved.
    void toggleSelected(int index);
    void selectRun(int index);
    bool isSelected(int index) const { return m_selection.test(std::size_t(index)); }
    // The sprites the commands for several sprites work on, in order: the selected ones, or
    // the current one while none is.
    std::vector<int> chosenSprites() const;
    // Gives the current sprite the centre (x, y), or each of sprites the one centreOf gives for
    // its record.
    void setCenter(int x, int y);
    void setCenters(const std::vector<int>& sprites,
                    const std::function<CPoint(const SprRecord&)>& centreOf);
    // Gives every sprite of the set the current sprite's centre.
    void copyCenterToAll();
    // The operations that change the set's order (SprDoc_Order.cpp), one step each. Whatever
    // holds sprite numbers follows them: the current sprite, the previews' sequences and with
    // them the onion skin's neighbours (a removed sprite leaves a sequence, a moved one keeps
    // its place in it); an undo puts every one back. Each is false, and changes nothing, when
    // the set would hold more than SPR_MAX_SPRITES or nothing would move.
    //
    // All but insert work on the chosen sprites (chosenSprites); a selection stays on the
    // sprites it held, wherever they go.
    //
    // A blank sprite of width x height before the current one, which moves one place on; the
    // new sprite is current.
    bool insertSprite(int width, int height);
    // A copy of each chosen sprite, its pixels, size and centre, right after it; the copy of
    // the current sprite is current, and the copies are selected when the originals were.
    bool duplicateSprites();
    // Removes the chosen sprites; the sprites after them move up, the one that followed the
    // current sprite is current. Removing the last sprite leaves the empty set New makes.
    bool deleteSprites();
    // Moves each chosen sprite one place earlier (by -1) or later (by 1), as far as the ones
    // beside it let it.
    bool moveSprites(int by);
    // Moves the chosen sprites, in their order, to land together before the first unchosen
    // sprite at or after place (after the last when there is none).
    bool moveSpritesTo(int place);
    // Whether moveSpritesTo(place) would move any sprite.
    bool wouldMoveTo(int place) const;
    // The exchange with image files (SprDoc_Exchange.cpp). Appends the images as sprites after
    // the last one, in order, as one step, each centred where the JSON beside it says; the last
    // becomes current. With takeImagePalette the set's palette becomes takenPalette's. False,
    // and nothing added, when there are none or the set would hold more than SPR_MAX_SPRITES.
    bool importImages(std::vector<ImportedImage> images, PaletteChoice choice);
    // The number of sprites in the set: 0 for an empty set.
    int spriteCount() const;
    // Whether path is the file the set was opened from or saved to, which no export writes over.
    bool isSetFile(const std::string& path) const;
    // 8-bit palette PNGs of the full palette, written as Save writes (CMirrorFile): the current
    // sprite, the sheet as the editor lays it out, or every sprite with pixels into folder as
    // 000.png, 001.png, ... with the JSON of vomra-spr, put in place in one step that replaces
    // only the files of the export and of an earlier one there (FramesFolder). A failure throws
    // CFileException and leaves every file as it was. The frames return the old folders that
    // keep what could not be moved back into a folder replaced.
    void exportSprite(const std::string& path);
    void exportSheet(const std::string& path);
    std::vector<KeptEntries> exportFrames(const std::string& folder);
    // Makes entries the set's palette; false when it is the set's palette already or when
    // joinLastStep adds the change to the newest step, the caller's previous colour change.
    bool setPalette(const std::array<PALETTEENTRY, PALETTE_SIZE>& entries,
                    bool joinLastStep = false);
    // The palette operations (SprDoc_Palette.cpp), one step each. Every sprite's picture stays as
    // it was.
    //
    // Puts the palette's entries in order, every pixel of the set and of the captured block
    // following its entry; false when the order keeps every entry in place.
    bool reorderPalette(const PaletteOrder& order);
    // Gives every pixel whose entry has the colour of an entry before it the index of the first
    // entry of that colour. The entries stay as they are, the merged ones unused.
    ColorMerge mergeDuplicateColors();
    // Makes entries the set's palette, every pixel of the set taking the entry of entries
    // nearest to the colour it shows now (the lowest index on a tie); false when neither the
    // palette nor any pixel would change. The captured block keeps its indices.
    bool mapToPalette(const PaletteEntries& entries);
    // The counts of each sprite of the set, in sprite order.
    std::vector<IndexCounts> paletteUsage() const;
    // Undoes the newest count steps for good: they cannot be redone.
    void takeBack(int count);
    void undo();
    void redo();

    // The file mirror: bring m_store's fields up to date for a write, which takes the sprites'
    // pixels from the images through what PrepareStore returns; and take over the set a Read put
    // into m_store and m_dibSprite.
    SpritePixels PrepareStore();
    void ApplyStore();

    // The sequences of the open previews, kept here so that they follow the set's order. The
    // onion skin follows the sequence of the preview whose sequence changed last, until that
    // preview closes or its sequence empties, both told as an empty sequence. preview only names
    // the preview (its address), which is never reached through it. A preview that is not
    // followed is ignored by the onion skin when it empties or closes. durations, when given,
    // are the entries' times, which follow them.
    void setPreviewSequence(const void* preview, std::span<const int> sprites,
                            std::span<const int> durations = {});
    // The sequence of preview as the set's order has left it; empty for one that has none.
    std::span<const int> previewSequence(const void* preview) const;
    // The times of its entries, as far as they were given.
    std::span<const int> previewDurations(const void* preview) const;
    // The sprites the onion skin shows under sprite index: the ones before and after it in the
    // followed preview sequence, which plays in a loop, when the sprite is in it; otherwise the
    // ones before and after it in the set. -1 where there is none; never index, never twice.
    std::array<int, 2> onionNeighbours(int index) const;
    // A preview has closed: the onion skin no longer follows it, the set counts as having
    // sprites and the panes show the current sprite afresh.
    void previewClosed(const void* preview);

    // The set's named sequences (SprDoc_Sequences.cpp), kept in the file beside the set's
    // (sequencesPathOf), which Open reads and Save writes. Each change is one step, and the
    // sequences follow the sprites when they are inserted, removed or moved.
    //
    // Stores sequence under its name: in the place of the one of that name, or after the
    // others. False, and no step, when it is stored so already or has no frame.
    bool storeSequence(SprSequence sequence);
    // Removes the sequence of name; false when there is none.
    bool deleteSequence(const std::string& name);
    // The stored sequence of name, or null.
    const SprSequence* findSequence(const std::string& name) const;

    CPoint GetSheetPos(int index) const;
    int SheetHitTest(int x, int y) const;

    // Records 0 to m_nLastSprite.
    std::span<const SprRecord> sprites() const;
    // The current sprite's record and image.
    SprRecord& currentRecord() { return m_store.records[std::size_t(m_nCurSprite)]; }
    const SprRecord& currentRecord() const { return m_store.records[std::size_t(m_nCurSprite)]; }
    CDib& currentImage() { return m_dibSprite[std::size_t(m_nCurSprite)]; }
    const CDib& currentImage() const { return m_dibSprite[std::size_t(m_nCurSprite)]; }
    // Makes canvas at least as large as needed, keeping its colours; a canvas that grows is
    // cleared to index 0, and the answer is true. When memory cannot hold the larger one, the
    // canvas stays as it was.
    static bool growCanvas(CDib& canvas, CSize needed);
    // The sheet as the layout spreads it, at least the start-up canvas: the scroll range.
    CSize sheetLayoutSize() const;
    // The part of it the sheet canvas holds: the layout cut to SHEET_CANVAS_BUDGET pixels, at the
    // bottom first, then on the right.
    CSize sheetCanvasSize() const;
    // The magnification the editor shows the current sprite at: m_nZoom, or the largest of the
    // zoom steps below it at which the sprite fits the zoom canvas (at least 1).
    int zoom() const;
    // Shows the editor at magnification z (the largest zoom step at or below it, at least the
    // first), as the panel's zoom box does: with sprites in the set the zoom canvas is cleared
    // and the views rebuild it.
    void setZoom(int z);
    // Magnifies the block m_dibBlock at zoom() into m_dibBlockZoom, as far as the zoom canvas
    // can show it, and makes m_rcBlock its canvas rectangle with topLeft its top-left cell.
    void magnifyBlock(CPoint topLeft);
    // Gives the logical palette, the canvases and every sprite of the set the colours of
    // entries.
    void applyPaletteColors(const PALETTEENTRY* entries);
    // Clears the sheet canvas (growing it to hold the layout) for every sprite; or, from the row
    // of sprite first on, the part below the sprites before that row, which are where they
    // were. The sprites it clears for are copied onto it when a part of the canvas they lie on
    // is asked for (sheetCanvasOver), so that a set shows at the cost of what the pane shows.
    void rebuildSheetCanvas(int first = 0);
    // The sheet canvas, with every sprite that meets area (sheet pixels) on it: the areas of
    // sprites that rebuildSheetCanvas and the one exit noted are copied onto it first, so that
    // the changes between two paints are copied once, for what the paint shows.
    const CDib& sheetCanvasOver(const CRect& area);
    // The sheet canvas with every sprite on it.
    const CDib& sheetCanvas();
    // Sets every pixel of the zoom canvas to index 0. Only the part that drawing has touched since
    // it was last clear is written.
    void clearZoomCanvas();
    // Magnifies the current sprite into the top-left corner of the zoom canvas at zoom(), growing
    // the canvas for a sprite larger than it, on index 0 everywhere else.
    void rebuildZoomCanvas();
    // As rebuildZoomCanvas, but only the growing is done now (zoom() follows the canvas's size):
    // the magnifying waits for the next zoomCanvas(). The editor draws the current sprite
    // straight from its pixels, so that showing another sprite seldom needs the canvas at all.
    void deferZoomCanvas();
    // The zoom canvas, magnified first where deferZoomCanvas left it behind the current sprite,
    // or where the one exit noted a change of the current sprite since.
    const CDib& zoomCanvas();

    int m_bGrid = 1;
    int m_nGridColor = GRID_BLACK;
    int m_bShowCenter = 1;
    int m_bOnionSkin = 0;
    UINT m_nTool = ID_TOOL_BRUSH; // the command of the editor pane's active tool
    // The drawing tools' check items: a one-cell stroke puts back the corner cell of each L it
    // draws; the tools draw mirrored across the current sprite's vertical and horizontal centre
    // lines.
    int m_bPixelPerfect = 0;
    int m_bMirrorLeftRight = 0;
    int m_bMirrorTopBottom = 0;
    int m_bMoveZeroTransparent = 0; // index 0 of the moved selection leaves what lies under it
    std::string m_strFileName = UNSAVED_FILE_NAME;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    CRect m_rcBand;
    CRect m_rcBlock;
    int m_bPasteMode = 0;
    int m_nPreviewX = 0;
    int m_nPreviewY = 0;
    CInfoPanel m_infoPanel{*this};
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
    EditHistory m_history;
    struct PreviewSequence {
        const void* preview;
        std::vector<int> sprites;
        std::vector<int> durations;
    };
    std::vector<PreviewSequence> m_previewSequences; // of the previews that have picked sprites
    std::bitset<SPR_MAX_SPRITES> m_selection;
    std::optional<CPoint> m_copiedCenter; // by the Copy centre command
    SprSequences m_sequences;

    // Makes sprite index current and copies its size.
    void selectSprite(int index);

private:
    // Reads the SPR file at path as the set of the file setFile, unsaved or as its file has it.
    void readSet(const std::string& path, const std::string& setFile, bool unsaved);
    // The file opened or saved heads the application's recent files.
    static void rememberRecentFile(const std::string& path);

    // The one exit: every operation, and undo and redo, ends here with what it changed. The
    // row of the change's kind does the canvas work and picks the redraw mode and the hint;
    // then the views and the listeners hear of it. Nothing else refreshes a canvas.
    void changed(const SetChange& change);
    // Records a step that holds the state after it, and swaps it in.
    void commit(std::unique_ptr<EditStep> step);
    // A change of the layout from sprite first on, the current sprite shown.
    SetChange layoutFrom(int first) const;
    // Shows the message of a full set, unless it has room for count more sprites.
    bool hasRoomFor(int count);
    // Records and shows the step that gives the set the order of from: for each place, the
    // sprite now there, or NEW_SPRITE for each of records and images in turn. current is the
    // place of the current sprite after it.
    void commitOrder(std::vector<int> from, std::vector<SprRecord> records,
                     std::vector<CDib> images, int current,
                     const std::bitset<SPR_MAX_SPRITES>& selected);
    // The selection after an order: each selected sprite where it went.
    std::bitset<SPR_MAX_SPRITES> selectionAfter(const std::vector<int>& order) const;
    // The order that moves the chosen sprites before place (moveSpritesTo).
    std::vector<int> orderMovingTo(int place) const;
    // Commits order, which only moves sprites, unless it leaves every one in place; false then.
    bool commitMove(std::vector<int> order);
    // The step of the pixels of sprite as transform leaves them; none when it changes nothing.
    std::unique_ptr<EditStep> transformed(int sprite, SpriteTransform transform) const;
    // A blank image in the set's colours; std::bad_alloc when memory cannot hold it.
    void createOrThrow(CDib& image, int width, int height) const;
    // Paints area, which lies on the current sprite, into the open stroke.
    void paintArea(const CRect& area, BYTE color);
    // Paints area and its mirror images, as far as they lie on the current sprite.
    void paintMirrored(const CRect& area, BYTE color);
    // Puts cell and its mirror images back as the open stroke found them.
    void putBackStrokeCell(CPoint cell);
    // Gives each of cells that lies on the current sprite the index of the same place in
    // indices, in order, as one step.
    void drawPixels(std::span<const CPoint> cells, std::span<const BYTE> indices);
    // The one-cell brush's next cell along its way; with m_bPixelPerfect the cell before it is
    // put back as the stroke found it when the three make an L, unless the stroke had painted
    // it earlier on.
    void paintWayCell(CPoint cell, BYTE color);
    // Records steps, one for each sprite that changes, as one: the change of one sprite, or the
    // layout of the set for several.
    void commitSprites(std::vector<std::unique_ptr<EditStep>> steps);
    // Writes pixels (area's rows, top-down) into area of sprite index as a step, unless they are
    // what it holds already; false then.
    bool commitArea(int index, const CRect& area, std::unique_ptr<BYTE[]> pixels);
    // Notes that area of sprite index is to be put onto the sheet canvas again, and into the
    // zoom canvas when it is the current sprite (sheetCanvasOver, zoomCanvas).
    void refreshCanvases(int index, const CRect& area);
    // Makes the pixels of entry the block of paste mode.
    void takeBlock(const BlockEntry& entry);
    // The sequences file beside the set just read from path made the set's sequences; one that
    // cannot be read leaves them empty, and its message is the answer (empty when none).
    std::string readSequencesBeside(const std::string& path);
    // Whether a save to path may go on: where the sequences file beside it could not be read
    // when the set was opened, the user is asked first whether to replace it.
    bool mayReplaceSequencesFile(const std::string& path) const;
    // Writes the set to path, each sprite's rows from pixels, and the sequences beside it, or
    // removes the sequences file the set had there when it has none now.
    void writeSetFiles(const SpritePixels& pixels, const std::string& path);
    // Shows the set after a step was undone or redone: the sprite it changed is current.
    void showStep(const EditStep& step);
    // Whether the logical palette, and with it the canvases, shows other colours than the set's.
    bool coloursShownDiffer() const;
    // Grows the zoom canvas for a current sprite larger than it.
    void growZoomCanvas();
    // Magnifies the area of the current sprite that the one exit noted into the zoom canvas.
    void magnifyNoted();
    // Clears what drawing has touched of the zoom canvas outside kept, a rectangle at its origin,
    // and takes kept as all that is touched now.
    void clearZoomOutside(const CRect& kept);

    // The part of the zoom canvas that may hold other pixels than index 0.
    CRect m_rcZoomDrawn;
    // The area of each sprite, in its pixels, that the sheet canvas does not show yet.
    std::array<CRect, SPR_MAX_SPRITES> m_sheetNoted;
    // The zoom canvas waits for zoomCanvas() to show the current sprite (deferZoomCanvas), or
    // only the area of sprite m_nZoomNotedSprite in m_zoomNoted, while that one is current.
    bool m_bZoomCanvasDeferred = false;
    CRect m_zoomNoted;
    int m_nZoomNotedSprite = 0;

    // The stroke that is open: its sprite, the rectangle it painted, the values its pixels had
    // before it, by offset in the sprite, the cell the pointer was last painting at, and the
    // last two cells of a one-cell stroke's way that stay painted, each with whether the way
    // painted it first there (and not the stroke earlier on).
    struct WayCell {
        CPoint cell;
        bool first;
    };
    struct Stroke {
        int sprite = 0;
        CRect area;
        std::unordered_map<std::size_t, BYTE> before;
        std::optional<CPoint> last;
        std::vector<WayCell> way;
    };
    std::optional<Stroke> m_stroke;

    const void* m_pFollowedPreview = nullptr;

    // The sequences file the set's sequences were read from or last written to: the one a save
    // without sequences removes. And the one Open could not read, which a save asks about.
    std::string m_strSequencesFile;
    std::string m_strDamagedSequencesFile;

    std::vector<SprDocListener*> m_listeners;
    std::uint64_t m_nChangeCount = 0;
    std::unique_ptr<RecoveryWriter> m_recovery; // a listener, so it goes before the list

    DECLARE_MESSAGE_MAP()
};

// The copy of its old contents that an unfinished in-place save of path left beside it, if any,
// and whether the user answers question (%1 the file, %2 the copy) with Yes: put it back.
struct KeptCopyAnswer {
    std::string copy;
    bool putBack = false;
};
KeptCopyAnswer askAboutKeptCopy(const std::string& path, UINT question);

// Sprite numbers, ascending, as messages name them: "0~2, 7, 9" and, past three pieces, how many
// more; neighbours make a range from three on.
std::string spriteRuns(const std::vector<int>& sprites);

// How the caption and the recovery offer name the set of path: its file's name, or "제목 없음" /
// "Untitled" for a set never saved or opened.
std::string shownSetName(const std::string& path);

// The path chosen in the SPR file chooser's open or save form, or empty when it was cancelled.
// The save form refuses what no save may write, then asks before it names a file that exists.
std::string chooseSprFile(bool open);

// What taking an image's palette on import gives the set: the colour table of the first palette
// image whose colours differ from palette (its source) in the first entries, with the flags
// bytes of the JSON beside it (palette's own when there is none), and the rest of palette as it
// is; palette itself, and no source, when no palette image differs.
struct TakenPalette {
    const ImportedImage* source = nullptr;
    std::array<PALETTEENTRY, PALETTE_SIZE> entries{};
};
TakenPalette takenPalette(const std::vector<ImportedImage>& images,
                          const std::array<PALETTEENTRY, PALETTE_SIZE>& palette);
