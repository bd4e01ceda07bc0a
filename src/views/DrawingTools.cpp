// The drawing tools. A shape follows the drag from the press on the screen only, between the
// pressed cell and the one under the pointer, with COLOR 1 for the left button and COLOR 2 for
// the right; Shift keeps a line horizontal, vertical or at 45 degrees and makes a box a square
// and an ellipse a circle. The release draws it into the sprite as one step, Esc gives it up.
// The fill fills the region of the pressed cell at once, and the colour replace gives the
// drawing colour to every pixel of the pressed pixel's index. In symmetry the preview shows the
// mirror images the release draws.

#include "views/DrawingTools.h"

#include "document/Shapes.h"
#include "document/SprDoc.h"
#include "views/View2.h"

#include <utility>
#include <vector>

constexpr FlagCase DRAWING_TOOL_TAKES[] = {
    {Gesture::LeftPress, MK_LBUTTON, InPaste::No, true},
    {Gesture::LeftPress, MK_LBUTTON | MK_SHIFT, InPaste::No, true},
    {Gesture::RightPress, MK_RBUTTON, InPaste::No, true},
    {Gesture::RightPress, MK_RBUTTON | MK_SHIFT, InPaste::No, true},
};

namespace {

CRect boundsOf(const std::vector<CPoint>& cells) {
    CRect bounds;
    for (const CPoint c : cells)
        bounds.UnionRect(bounds, CRect(c, CSize(1, 1)));
    return bounds;
}

// A drag whose cells run from the pressed cell to the one under the pointer.
class ShapeDrag : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override {
        m_from = m_to = e.cell;
        m_bLeft = e.leftButton();
        m_bShift = (e.flags & MK_SHIFT) != 0;
        m_bDragging = true;
        Follow(view);
    }
    void Move(CView2& view, CDC*, CPen*, const ToolEvent& e) override {
        m_to = e.cell;
        m_bShift = (e.flags & MK_SHIFT) != 0;
        Follow(view);
    }
    // Ends with the release of the button that started it, the other one not held.
    void Release(CView2& view, const ToolEvent& e) override {
        if ((e.flags & (MK_LBUTTON | MK_RBUTTON)) != 0)
            return;
        m_bShift = (e.flags & MK_SHIFT) != 0;
        m_bDragging = false;
        const std::vector<CPoint> cells = Cells(view);
        view.GetDocument()->drawCells(cells, view.DrawingColor(m_bLeft));
        TakeDown(view);
    }
    void Cancel(CView2& view) override {
        m_bDragging = false;
        TakeDown(view);
    }
    bool Dragging() const override { return m_bDragging; }
    void DrawPreview(CView2& view, CDC* dc) const override {
        view.DrawCells(dc, Shown(view), view.DrawingColor(m_bLeft));
    }

protected:
    // The shape's cells for the drag from `from` to `to`, with Shift held or not.
    virtual std::vector<CPoint> Shape(CView2& view, CPoint from, CPoint to, bool shift) const = 0;

private:
    std::vector<CPoint> Cells(CView2& view) const { return Shape(view, m_from, m_to, m_bShift); }
    std::vector<CPoint> Shown(CView2& view) const {
        return view.GetDocument()->symmetry().cells(Cells(view));
    }

    // Takes the preview off the screen: whatever the release drew is repainted with the rest.
    void TakeDown(CView2& view) {
        view.RepaintCells(boundsOf(m_shown));
        m_shown.clear();
    }

    void Follow(CView2& view) {
        std::vector<CPoint> cells = Shown(view);
        view.MoveCells(m_shown, cells, view.DrawingColor(m_bLeft));
        m_shown = std::move(cells);
    }

    CPoint m_from;
    CPoint m_to;
    bool m_bLeft = true;
    bool m_bShift = false;
    bool m_bDragging = false;
    std::vector<CPoint> m_shown; // the cells the preview shows on the screen
};

// Drawn with the brush size as its pen width.
class LineTool final : public ShapeDrag {
    std::vector<CPoint> Shape(CView2& view, CPoint from, CPoint to, bool shift) const override {
        return lineCells(from, shift ? constrainLine(from, to) : to, view.BrushSize());
    }
};

template <bool filled> class BoxTool final : public ShapeDrag {
    std::vector<CPoint> Shape(CView2&, CPoint from, CPoint to, bool shift) const override {
        return boxCells(from, shift ? constrainSquare(from, to) : to, filled);
    }
};

template <bool filled> class EllipseTool final : public ShapeDrag {
    std::vector<CPoint> Shape(CView2&, CPoint from, CPoint to, bool shift) const override {
        return ellipseCells(from, shift ? constrainSquare(from, to) : to, filled);
    }
};

// Shift fills across corners too.
class FillTool final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override {
        view.GetDocument()->floodFill(e.cell, view.DrawingColor(e.leftButton()),
                                      (e.flags & MK_SHIFT) != 0);
    }
};

// Shift replaces the index in every sprite of the set.
class ReplaceTool final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override {
        view.GetDocument()->replaceColor(e.cell, view.DrawingColor(e.leftButton()),
                                         (e.flags & MK_SHIFT) != 0);
    }
};

} // namespace

std::unique_ptr<EditorTool> makeLineTool() {
    return std::make_unique<LineTool>();
}
std::unique_ptr<EditorTool> makeBoxTool() {
    return std::make_unique<BoxTool<false>>();
}
std::unique_ptr<EditorTool> makeFilledBoxTool() {
    return std::make_unique<BoxTool<true>>();
}
std::unique_ptr<EditorTool> makeEllipseTool() {
    return std::make_unique<EllipseTool<false>>();
}
std::unique_ptr<EditorTool> makeFilledEllipseTool() {
    return std::make_unique<EllipseTool<true>>();
}
std::unique_ptr<EditorTool> makeFillTool() {
    return std::make_unique<FillTool>();
}
std::unique_ptr<EditorTool> makeReplaceTool() {
    return std::make_unique<ReplaceTool>();
}
