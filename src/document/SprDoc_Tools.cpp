// The drawing tools' operations on whole sprites: the colour replace and the quarter turns of a
// sprite and of the block of paste mode; and the check items that change how the tools draw.

#include "document/SprDoc.h"

#include "document/EditSteps.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The picture of image turned a quarter turn into turned, which takes its height as its width.
// Clockwise the left column becomes the top row; the other way the top row becomes the left
// column.
void turnQuarter(const CDib& image, bool clockwise, CDib& turned) {
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            *turned.GetPixelAddress(x, y) = clockwise ? *image.GetPixelAddress(y, h - 1 - x)
                                                      : *image.GetPixelAddress(w - 1 - y, x);
}

// Where the pixel cell of a picture of size lands when turnQuarter turns the picture.
CPoint turnedCell(CPoint cell, CSize size, bool clockwise) {
    return clockwise ? CPoint(size.cy - 1 - cell.y, cell.x) : CPoint(cell.y, size.cx - 1 - cell.x);
}

} // namespace

void CSprDoc::replaceColor(CPoint cell, int color, bool everySprite) {
    const BYTE* pressed = currentImage().GetPixelAddress(cell.x, cell.y);
    if (!pressed || *pressed == BYTE(color))
        return;
    const BYTE from = *pressed;
    std::vector<int> sprites{m_nCurSprite};
    if (everySprite) {
        sprites.resize(std::size_t(spriteCount()));
        std::iota(sprites.begin(), sprites.end(), 0);
    }
    std::vector<std::unique_ptr<EditStep>> steps;
    for (const int sprite : sprites) {
        const CDib& image = m_dibSprite[std::size_t(sprite)];
        const CRect whole(0, 0, image.GetWidth(), image.GetHeight());
        auto after = std::make_unique<BYTE[]>(std::size_t(whole.Width()) * whole.Height());
        bool changes = false;
        for (int y = 0; y < whole.bottom; ++y) {
            BYTE* row = &after[std::size_t(y) * whole.Width()];
            std::memcpy(row, image.GetPixelAddress(0, y), std::size_t(whole.Width()));
            for (int x = 0; x < whole.right; ++x)
                if (row[x] == from) {
                    row[x] = BYTE(color);
                    changes = true;
                }
        }
        if (changes)
            steps.push_back(std::make_unique<AreaStep>(sprite, whole, std::move(after)));
    }
    commitSprites(std::move(steps));
}

// The sheet is laid out again from the first sprite turned.
void CSprDoc::rotateSprite(bool clockwise) {
    std::vector<std::unique_ptr<EditStep>> steps;
    const std::vector<int> chosen = chosenSprites();
    for (const int sprite : chosen) {
        const SprRecord& record = m_store.records[std::size_t(sprite)];
        const CDib& image = m_dibSprite[std::size_t(sprite)];
        if (record.width == 0 || record.height == 0 || image.GetWidth() != record.width ||
            image.GetHeight() != record.height)
            continue;
        auto step = std::make_unique<SpriteStep>(*this, sprite, true);
        SprRecord& turned = step->Record();
        std::swap(turned.width, turned.height);
        const CPoint centre = turnedCell(CPoint(record.centerX, record.centerY),
                                         CSize(record.width, record.height), clockwise);
        turned.centerX = centre.x;
        turned.centerY = centre.y;
        if (!step->Image().CreateForOverwrite(turned.width, turned.height, m_palEntries.data()))
            throw std::bad_alloc();
        turnQuarter(image, clockwise, step->Image());
        steps.push_back(std::move(step));
    }
    if (steps.empty())
        return;
    endStroke();
    commit(std::make_unique<StepGroup>(m_nCurSprite, std::move(steps)));
    changed(layoutFrom(chosen.front()));
}

// The block keeps its top-left cell and is magnified again at the zoom it was shown at.
void CSprDoc::rotateBlock(bool clockwise) {
    const CSize cells(m_dibBlock.GetWidth(), m_dibBlock.GetHeight());
    if (m_bPasteMode != 1 || cells.cx <= 0 || cells.cy <= 0)
        return;
    CDib turned;
    if (!turned.CreateForOverwrite(cells.cy, cells.cx, m_palEntries.data()))
        throw std::bad_alloc();
    turnQuarter(m_dibBlock, clockwise, turned);
    swap(m_dibBlock, turned);
    const int shownAt = std::max(1, m_rcBlock.Width() / int(cells.cx));
    magnifyBlock(CPoint(m_rcBlock.left / shownAt, m_rcBlock.top / shownAt));
}

Symmetry CSprDoc::symmetry() const {
    const SprRecord& record = currentRecord();
    return {CPoint(record.centerX, record.centerY), m_bMirrorLeftRight == 1,
            m_bMirrorTopBottom == 1};
}

void CSprDoc::OnRotateSprite(UINT id) {
    rotateSprite(id == ID_ROTATE_CLOCKWISE);
}

namespace {

int& drawingOption(CSprDoc& doc, UINT id) {
    return id == ID_PIXEL_PERFECT       ? doc.m_bPixelPerfect
           : id == ID_MIRROR_LEFT_RIGHT ? doc.m_bMirrorLeftRight
                                        : doc.m_bMirrorTopBottom;
}

} // namespace

void CSprDoc::OnDrawingOption(UINT id) {
    int& option = drawingOption(*this, id);
    option = option == 1 ? 0 : 1;
}

void CSprDoc::OnUpdateDrawingOption(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(drawingOption(*this, pCmdUI->m_nID) == 1);
}
