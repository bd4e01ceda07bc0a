// The move-selection tool. A left drag chooses a rectangle of the current sprite's cells; a left
// drag from inside it then carries its pixels, shown on the screen only over the hole they leave
// in COLOR 2, with index 0 left out while the View menu's choice says so. Enter or a press
// outside the rectangle places it as one step; Esc puts it back, leaving no step.

#include "views/DrawingTools.h"

#include "document/SprDoc.h"
#include "views/View2.h"

#include <algorithm>

namespace {

CRect boxBetween(CPoint a, CPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

bool holds(const CRect& rect, CPoint cell) {
    return cell.x >= rect.left && cell.x < rect.right && cell.y >= rect.top && cell.y < rect.bottom;
}

class MoveTool final : public EditorTool {
public:
    void Press(CView2& view, const ToolEvent& e) override {
        m_state = State::Choosing;
        m_sprite = view.GetDocument()->m_nCurSprite;
        m_anchor = e.cell;
        m_chosen = CRect(e.cell, CSize(1, 1));
        m_by = CPoint(0, 0);
        view.RepaintCells(Outline());
    }

    // A left press inside the chosen rectangle carries it on; any other press places it.
    bool PressDuringDrag(CView2& view, const ToolEvent& e) override {
        if (m_state != State::Chosen)
            return false;
        if (e.gesture == Gesture::LeftPress && e.flags == MK_LBUTTON && holds(Carried(), e.cell)) {
            m_state = State::Carrying;
            m_grip = e.cell - m_by;
        } else {
            Place(view);
        }
        return true;
    }

    void Move(CView2& view, CDC*, CPen*, const ToolEvent& e) override {
        if (m_state == State::Choosing) {
            const CRect before = Outline();
            m_chosen = OnSprite(view, boxBetween(m_anchor, e.cell));
            Repaint(view, before);
        } else if (m_state == State::Carrying) {
            const CRect before = Carried();
            const bool wasAway = Away();
            m_by = e.cell - m_grip;
            Repaint(view, before);
            if (wasAway != Away())
                view.RepaintCells(m_chosen); // the hole appears or goes
        } else if (m_bZeroShown != ZeroTransparent(view)) {
            view.RepaintCells(Carried()); // the View menu's choice has changed
        }
    }

    // The release of the left button ends the choice or the carrying, the rectangle kept.
    void Release(CView2&, const ToolEvent& e) override {
        if ((e.flags & (MK_LBUTTON | MK_RBUTTON)) == 0 &&
            (m_state == State::Choosing || m_state == State::Carrying))
            m_state = State::Chosen;
    }

    void Cancel(CView2& view) override {
        const CRect shown = Shown();
        m_state = State::None;
        view.RepaintCells(shown);
    }

    // A rectangle carried to another place on the same sprite is moved there.
    void Place(CView2& view) override {
        CSprDoc* doc = view.GetDocument();
        if (Away() && doc->m_nCurSprite == m_sprite)
            doc->moveArea(m_chosen, Carried().TopLeft(), doc->m_nColor2, ZeroTransparent(view));
        Cancel(view);
    }

    bool Dragging() const override { return m_state != State::None; }

    // The hole and the carried pixels once they have left their place, then the outline.
    void DrawPreview(CView2& view, CDC* dc) const override {
        const CSprDoc* doc = view.GetDocument();
        if (doc->m_nCurSprite != m_sprite)
            return;
        m_bZeroShown = ZeroTransparent(view);
        if (Away()) {
            view.FillCells(dc, m_chosen, doc->m_nColor2);
            view.DrawPixels(dc, Carried(), m_chosen.TopLeft(), m_bZeroShown);
        }
        view.DrawCellsOutline(dc, Outline());
    }

private:
    enum class State { None, Choosing, Chosen, Carrying };

    static CRect OnSprite(CView2& view, const CRect& cells) {
        const SprRecord& rec = view.GetDocument()->currentRecord();
        CRect on;
        on.IntersectRect(cells, CRect(0, 0, rec.width, rec.height));
        return on;
    }
    static bool ZeroTransparent(CView2& view) {
        return view.GetDocument()->m_bMoveZeroTransparent == 1;
    }

    bool Away() const { return m_by != CPoint(0, 0); }
    CRect Carried() const { return CRect(m_chosen.TopLeft() + m_by, m_chosen.Size()); }
    // The cells the outline covers.
    CRect Outline() const { return m_state == State::Choosing ? m_chosen : Carried(); }
    // The cells the preview covers on the screen.
    CRect Shown() const {
        CRect shown = Outline();
        if (Away())
            shown.UnionRect(shown, m_chosen);
        return shown;
    }
    // Only what the preview covered before the change or covers after it is repainted.
    void Repaint(CView2& view, const CRect& before) const {
        CRect changed;
        changed.UnionRect(before, Outline());
        view.RepaintCells(changed);
    }

    State m_state = State::None;
    int m_sprite = 0;
    CPoint m_anchor;
    CRect m_chosen;                    // the rectangle chosen, on the sprite
    CPoint m_by;                       // how far it has been carried
    CPoint m_grip;                     // the cell of the rectangle the pointer carries it by
    mutable bool m_bZeroShown = false; // the View menu's choice as the screen shows it
};

} // namespace

constexpr FlagCase MOVE_TOOL_TAKES[] = {
    {Gesture::LeftPress, MK_LBUTTON, InPaste::No, true},
};

std::unique_ptr<EditorTool> makeMoveTool() {
    return std::make_unique<MoveTool>();
}
