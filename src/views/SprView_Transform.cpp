// Whole-sprite transforms of the current sprite: one-pixel shifts with wrap-around, flip, mirror
// and resize.

#include "views/SprView.h"

#include "document/SprDoc.h"
#include "platform/MessageBox.h"
#include "shell/SpriteSizeDlg.h"

#include <algorithm>
#include <vector>

template <class Source> void CSprView::TransformCurrent(Source source) {
    CSprDoc* doc = GetDocument();
    const int w = doc->currentRecord().width;
    const int h = doc->currentRecord().height;
    CDib& image = doc->m_dibSprite[std::size_t(doc->m_nCurSprite)];
    if (w > 0 && h > 0) {
        const std::vector<BYTE> before(image.GetBits(), image.GetBits() + std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const CPoint from = source(x, y, w, h);
                // The bitmap's rows are stored bottom-up.
                *image.GetPixelAddress(x, y) = before[std::size_t(h - 1 - from.y) * w + from.x];
            }
    }
    doc->m_nRedraw = REDRAW_REBUILD;
    doc->UpdateAllViews(nullptr);
}

void CSprView::OnMoveUp() {
    TransformCurrent([](int x, int y, int, int h) { return CPoint(x, (y + 1) % h); });
}

void CSprView::OnMoveDown() {
    TransformCurrent([](int x, int y, int, int h) { return CPoint(x, (y - 1 + h) % h); });
}

void CSprView::OnMoveRight() {
    TransformCurrent([](int x, int y, int w, int) { return CPoint((x - 1 + w) % w, y); });
}

void CSprView::OnMoveLeft() {
    TransformCurrent([](int x, int y, int w, int) { return CPoint((x + 1) % w, y); });
}

void CSprView::OnFlip() {
    TransformCurrent([](int x, int y, int, int h) { return CPoint(x, h - 1 - y); });
}

void CSprView::OnMirror() {
    TransformCurrent([](int x, int y, int w, int) { return CPoint(w - 1 - x, y); });
}

void CSprView::OnResize() {
    CSprDoc* doc = GetDocument();
    if (doc->m_store.records[0].width == 0 || doc->m_store.records[0].height == 0)
        return;
    SprRecord& rec = doc->currentRecord();
    const int w = rec.width;
    const int h = rec.height;
    CDib& image = doc->m_dibSprite[std::size_t(doc->m_nCurSprite)];
    CDib snapshot;
    snapshot.Create(w, h, doc->m_palEntries.data());
    image.CopyTo(snapshot, 0, 0, w, h, 0, 0, BLIT_OPAQUE);

    CSpriteSizeDlg dlg;
    dlg.m_nWidth = w;
    dlg.m_nHeight = h;
    if (dlg.DoModal() == IDOK) {
        const int nw = dlg.m_nWidth;
        const int nh = dlg.m_nHeight;
        // The picture stays anchored at its top-left corner.
        image.Create(nw, nh, doc->m_palEntries.data());
        snapshot.CopyTo(image, 0, 0, std::min(w, nw), std::min(h, nh), 0, 0, BLIT_OPAQUE);
        rec.width = std::uint16_t(nw);
        rec.height = std::uint16_t(nh);
        doc->m_nCurWidth = nw;
        doc->m_nCurHeight = nh;
        clearPixels(doc->m_dibZoom);
        RebuildSheet();
        doc->m_nRedraw = REDRAW_REBUILD;
        doc->UpdateAllViews(nullptr);
    }
    doc->writeSizeReadouts();
}
