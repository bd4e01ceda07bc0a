#pragma once
// The editor pane's tools. One table holds a row per tool: the command that makes it the active
// tool, whether the brush outline follows the pointer, the key-state flag words it takes and how
// to make the tool. CView2 hands each press and move to the first row that takes its whole flag
// word, the active tool's row before the rows that work with every tool (colour pick, block
// select, stamp, centre), and each release to every row that takes it. A tool draws its preview
// on the screen only and changes the sprite through one document operation.

#include "platform/Types.h"

#include <memory>
#include <span>

class CDC;
class CPen;
class CView2;

enum class Gesture { LeftPress, RightPress, Move, LeftRelease, RightRelease };

// Whether a case holds outside paste mode, in it, or either way.
enum class InPaste { No, Yes, Either };

// Stands for every flag word in a FlagCase.
constexpr UINT ANY_FLAGS = ~UINT(0);

// One flag word a tool takes for a gesture, in which paste mode, and whether only over the
// sprite.
struct FlagCase {
    Gesture gesture;
    UINT flags;
    InPaste paste;
    bool overSprite;
};

// A gesture as the pane hands it to a tool: the whole flag word, the client point, the cell
// under it and whether it lies over the sprite.
struct ToolEvent {
    Gesture gesture;
    UINT flags;
    CPoint client;
    CPoint cell;
    bool overSprite;

    // The left button pressed or released, or held in a move; else the right.
    bool leftButton() const;
};

class EditorTool {
public:
    virtual ~EditorTool() = default;
    virtual void Press(CView2& view, const ToolEvent& event) = 0;
    // dc draws the marks with the mark pen in exclusive-or mix; previousPen is the DC's own.
    virtual void Move(CView2& /*view*/, CDC* /*dc*/, CPen* /*previousPen*/,
                      const ToolEvent& /*event*/) {}
    virtual void Release(CView2& /*view*/, const ToolEvent& /*event*/) {}
    // Esc: gives up the drag under way, leaving the sprite as it was.
    virtual void Cancel(CView2& /*view*/) {}
    // A press while the tool's drag is under way: true when the drag takes it, false when the
    // drag is to be given up and the press handed on as any other.
    virtual bool PressDuringDrag(CView2& /*view*/, const ToolEvent& /*event*/) { return false; }
    // Enter: places what the drag under way holds, as one step.
    virtual void Place(CView2& /*view*/) {}
    // A drag under way takes every move and release until it ends.
    virtual bool Dragging() const { return false; }
    // Draws the drag's preview over a repaint of the pane, on the screen only.
    virtual void DrawPreview(CView2& /*view*/, CDC* /*dc*/) const {}
};

struct ToolRow {
    // The command that makes the tool the active one; 0 for a row that works with every tool.
    // Its menu text and key are the command's.
    UINT command;
    // Whether the outline of the brush's square follows the pointer while the tool is active.
    bool brushOutline;
    std::span<const FlagCase> takes;
    std::unique_ptr<EditorTool> (*make)();
};

// The rows in the order the pane consults them.
std::span<const ToolRow> editorToolRows();
// The row of the active tool, whose command is the document's m_nTool.
const ToolRow& activeToolRow(UINT command);

// Whether row takes the event in paste mode or out of it.
bool takesEvent(const ToolRow& row, const ToolEvent& event, bool pasteMode);
