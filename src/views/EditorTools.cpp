// The tool table of the editor pane, and the tools that were there before the drawing tools
// (DrawingTools.cpp): the square brush, the colour pick (Ctrl), the block select (Shift), the
// stamp of paste mode and the centre placed with Ctrl+Shift. Their drawing on the pane is CView2's
// (View2_Mouse.cpp, View2_Block.cpp); here is which flag words reach which of them.

#include "views/EditorTools.h"

#include "document/SprDoc.h"
#include "res/resource.h"
#include "views/DrawingTools.h"
#include "views/View2.h"

#include <algorithm>
#include <utility>

bool ToolEvent::leftButton() const {
    switch (gesture) {
    case Gesture::LeftPress:
    case Gesture::LeftRelease:
        return true;
    case Gesture::RightPress:
    case Gesture::RightRelease:
        return false;
    case Gesture::Move:
        return (flags & MK_LBUTTON) != 0;
    }
    return true;
}

bool takesEvent(const ToolRow& row, const ToolEvent& event, bool pasteMode) {
    return std::ranges::any_of(row.takes, [&](const FlagCase& c) {
        const bool modeHolds = c.paste == InPaste::Either || (c.paste == InPaste::Yes) == pasteMode;
        return c.gesture == event.gesture && (c.flags == ANY_FLAGS || c.flags == event.flags) &&
               modeHolds && (event.overSprite || !c.overSprite);
    });
}

namespace {

constexpr UINT L = MK_LBUTTON;
constexpr UINT R = MK_RBUTTON;
constexpr UINT SHIFT = MK_SHIFT;
constexpr UINT CTRL = MK_CONTROL;

// A press paints the brush's square, a drag with the one-cell brush the cells along the pointer's
// way, and the release ends the stroke: one step.
class Brush final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override {
        view.PaintPress(e.cell, e.overSprite, view.DrawingColor(e.leftButton()));
    }
    void Move(CView2& view, CDC*, CPen*, const ToolEvent& e) override {
        if (view.BrushSize() == 1)
            view.GetDocument()->paintLineTo(e.cell, view.DrawingColor(e.leftButton()));
    }
    void Release(CView2& view, const ToolEvent& e) override {
        view.EndStroke(e.flags, e.client, view.DrawingColor(e.leftButton()));
    }

    static constexpr FlagCase TAKES[] = {
        {Gesture::LeftPress, L, InPaste::No, false},
        {Gesture::RightPress, R, InPaste::No, false},
        {Gesture::Move, L, InPaste::No, false},
        {Gesture::Move, R, InPaste::No, false},
        {Gesture::LeftRelease, ANY_FLAGS, InPaste::Either, false},
        {Gesture::RightRelease, ANY_FLAGS, InPaste::Either, false},
    };
};

class ColorPick final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override {
        view.PickColor(e.cell, e.leftButton());
    }

    static constexpr FlagCase TAKES[] = {
        {Gesture::LeftPress, L | CTRL, InPaste::No, true},
        {Gesture::RightPress, R | CTRL, InPaste::No, true},
    };
};

// The band is stretched while Shift and the left button are held; a release with Shift still
// held captures the block under it and enters paste mode.
class BlockSelect final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override {
        view.StartBand(e.cell);
        m_bBand = true;
    }
    void Move(CView2& view, CDC* dc, CPen*, const ToolEvent& e) override {
        if (e.overSprite)
            view.UpdateBand(dc, e.client);
    }
    // Only a band this row started is captured: a Shift release after another tool's press (a
    // fill or a colour replace with Shift) has none.
    void Release(CView2& view, const ToolEvent& e) override {
        if (!std::exchange(m_bBand, false))
            return;
        view.CaptureBlock(e.cell);
    }

    static constexpr FlagCase TAKES[] = {
        {Gesture::LeftPress, L | SHIFT, InPaste::Either, true},
        {Gesture::Move, L | SHIFT, InPaste::No, false},
        {Gesture::LeftRelease, SHIFT, InPaste::Either, true},
    };

private:
    bool m_bBand = false;
};

// In paste mode the block follows the pointer, a left press stamps it and a right release ends
// paste mode.
class Stamp final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override { view.PasteBlock(e.cell); }
    void Move(CView2& view, CDC* dc, CPen* previousPen, const ToolEvent& e) override {
        view.MovePreview(dc, previousPen, e.cell);
    }
    void Release(CView2& view, const ToolEvent&) override { view.LeavePasteMode(); }

    static constexpr FlagCase TAKES[] = {
        {Gesture::LeftPress, L, InPaste::Yes, true},
        {Gesture::Move, 0, InPaste::Yes, true},
        {Gesture::RightRelease, ANY_FLAGS, InPaste::Either, false},
    };
};

// Places the centre, for a mouse without a middle button. Alt is the window manager's.
class CenterPlace final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override { view.PlaceCenter(e.cell); }

    static constexpr FlagCase TAKES[] = {
        {Gesture::LeftPress, L | CTRL | SHIFT, InPaste::Either, true},
    };
};

template <class Tool> std::unique_ptr<EditorTool> make() {
    return std::make_unique<Tool>();
}

// clang-format off
constexpr ToolRow TOOL_ROWS[] = {
    {ID_TOOL_BRUSH,          true,  Brush::TAKES,       make<Brush>},
    {ID_TOOL_LINE,           true,  DRAWING_TOOL_TAKES, makeLineTool},
    {ID_TOOL_BOX,            false, DRAWING_TOOL_TAKES, makeBoxTool},
    {ID_TOOL_FILLED_BOX,     false, DRAWING_TOOL_TAKES, makeFilledBoxTool},
    {ID_TOOL_ELLIPSE,        false, DRAWING_TOOL_TAKES, makeEllipseTool},
    {ID_TOOL_FILLED_ELLIPSE, false, DRAWING_TOOL_TAKES, makeFilledEllipseTool},
    {ID_TOOL_FILL,           false, DRAWING_TOOL_TAKES, makeFillTool},
    {ID_TOOL_REPLACE,        false, DRAWING_TOOL_TAKES, makeReplaceTool},
    {ID_TOOL_MOVE,           false, MOVE_TOOL_TAKES,    makeMoveTool},
    {0,                      false, ColorPick::TAKES,   make<ColorPick>},
    {0,                      false, BlockSelect::TAKES, make<BlockSelect>},
    {0,                      false, Stamp::TAKES,       make<Stamp>},
    {0,                      false, CenterPlace::TAKES, make<CenterPlace>},
};
// clang-format on

} // namespace

std::span<const ToolRow> editorToolRows() {
    return TOOL_ROWS;
}

// The brush's row is first.
const ToolRow& activeToolRow(UINT command) {
    const auto row = std::ranges::find(TOOL_ROWS, command, &ToolRow::command);
    return row != std::end(TOOL_ROWS) ? *row : TOOL_ROWS[0];
}
