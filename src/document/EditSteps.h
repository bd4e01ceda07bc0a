#pragma once
// The steps of the undo history that more than one group of the document's operations record:
// a rectangle of one sprite's pixels, one sprite as a whole, and several steps done as one.

#include "document/EditHistory.h"
#include "document/SprDoc.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// A rectangle of one sprite's pixels.
class AreaStep final : public EditStep {
public:
    AreaStep(int sprite, const CRect& area, std::unique_ptr<BYTE[]> pixels)
        : EditStep(sprite), m_area(area), m_pixels(std::move(pixels)) {}

    void Swap(CSprDoc& doc) override {
        CDib& image = doc.m_dibSprite[std::size_t(Sprite())];
        for (int y = m_area.top; y < m_area.bottom; ++y)
            std::swap_ranges(&m_pixels[std::size_t(y - m_area.top) * m_area.Width()],
                             &m_pixels[std::size_t(y - m_area.top + 1) * m_area.Width()],
                             image.GetPixelAddress(m_area.left, y));
    }
    std::size_t Bytes() const override {
        return sizeof *this + std::size_t(m_area.Width()) * m_area.Height();
    }
    CRect PixelArea() const override { return m_area; }

private:
    CRect m_area;
    std::unique_ptr<BYTE[]> m_pixels; // rows top-down
};

// One sprite as a whole: its record and, when the step changes it, its image; with them the
// set's count and current sprite, which Add changes.
class SpriteStep final : public EditStep {
public:
    SpriteStep(const CSprDoc& doc, int sprite, bool withImage)
        : EditStep(sprite), m_record(doc.m_store.records[std::size_t(sprite)]), m_bImage(withImage),
          m_nLastSprite(doc.m_nLastSprite), m_bHasSprites(doc.m_bHasSprites),
          m_nCurSprite(doc.m_nCurSprite) {}

    // The other side, filled in by the operation before the step is first swapped.
    SprRecord& Record() { return m_record; }
    CDib& Image() { return m_image; }
    int& LastSprite() { return m_nLastSprite; }
    int& HasSprites() { return m_bHasSprites; }
    int& CurSprite() { return m_nCurSprite; }

    void Swap(CSprDoc& doc) override {
        std::swap(doc.m_store.records[std::size_t(Sprite())], m_record);
        if (m_bImage)
            swap(doc.m_dibSprite[std::size_t(Sprite())], m_image);
        std::swap(doc.m_nLastSprite, m_nLastSprite);
        std::swap(doc.m_bHasSprites, m_bHasSprites);
        std::swap(doc.m_nCurSprite, m_nCurSprite);
    }
    std::size_t Bytes() const override {
        return sizeof *this + std::size_t(m_image.GetWidth()) * m_image.GetHeight();
    }

private:
    SprRecord m_record;
    CDib m_image;
    bool m_bImage;
    int m_nLastSprite;
    int m_bHasSprites;
    int m_nCurSprite;
};

// Steps of several sprites done together, as one.
class StepGroup final : public EditStep {
public:
    StepGroup(int sprite, std::vector<std::unique_ptr<EditStep>> steps)
        : EditStep(sprite), m_steps(std::move(steps)) {}

    void Swap(CSprDoc& doc) override {
        for (const std::unique_ptr<EditStep>& step : m_steps)
            step->Swap(doc);
    }
    std::size_t Bytes() const override {
        std::size_t bytes = sizeof *this + m_steps.capacity() * sizeof(m_steps[0]);
        for (const std::unique_ptr<EditStep>& step : m_steps)
            bytes += step->Bytes();
        return bytes;
    }

private:
    std::vector<std::unique_ptr<EditStep>> m_steps;
};
