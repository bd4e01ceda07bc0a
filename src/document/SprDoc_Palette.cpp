// The palette operations of the document and the steps of the undo history they record: new
// orders of the entries, merges of entries of equal colour and the mapping of the set onto
// another palette. Each keeps every sprite's picture, or as near as the other palette can: the
// pixels follow the colours they show.

#include "document/SprDoc.h"
#include "imageio/Remap.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace {

// The pixels of sprite index of the set. The empty set's record has none, though its image may
// still hold an earlier picture.
template <class Doc> auto setPixels(Doc& doc, int index) {
    auto& image = doc.m_dibSprite[std::size_t(index)];
    const SprRecord& record = doc.m_store.records[std::size_t(index)];
    const bool holds =
        image.GetBits() && image.GetWidth() == record.width && image.GetHeight() == record.height;
    return std::span(image.GetBits(), holds ? std::size_t(record.width) * record.height : 0);
}

// Every pixel of a bitmap that Create made.
std::span<BYTE> allPixels(CDib& dib) {
    return {dib.GetBits(), dib.GetBits() ? std::size_t(dib.GetWidth()) * dib.GetHeight() : 0};
}

} // namespace

// A new order of the palette's entries, every pixel of the set and of the captured block (1:1
// and magnified) following its entry. The step holds the order its next swap applies, which a
// swap turns into its inverse.
class ReorderStep final : public EditStep {
public:
    ReorderStep(int sprite, const PaletteOrder& order) : EditStep(sprite), m_order(order) {}

    void Swap(CSprDoc& doc) override {
        for (int i = 0; i <= doc.m_nLastSprite; ++i)
            m_order.apply(setPixels(doc, i));
        m_order.apply(allPixels(doc.m_dibBlock));
        m_order.apply(allPixels(doc.m_dibBlockZoom));
        m_order.apply(doc.m_palEntries);
        m_order = m_order.inverse();
    }
    std::size_t Bytes() const override { return sizeof *this; }

private:
    PaletteOrder m_order;
};

// The pixels a merge or a mapping gave another index: for each sprite that changed, the offsets
// of those pixels and the indices they hold on the other side of the step; and, for a mapping,
// the palette on the other side of it.
class RemapStep final : public EditStep {
public:
    struct Changes {
        int sprite;
        std::vector<std::uint32_t> offsets;
        std::vector<BYTE> indices;
    };

    RemapStep(int sprite, std::vector<Changes> changes,
              std::optional<PaletteEntries> entries = std::nullopt)
        : EditStep(sprite), m_changes(std::move(changes)), m_entries(entries) {}

    void Swap(CSprDoc& doc) override {
        for (Changes& c : m_changes) {
            const std::span<BYTE> pixels = setPixels(doc, c.sprite);
            for (std::size_t k = 0; k < c.offsets.size(); ++k)
                std::swap(pixels[c.offsets[k]], c.indices[k]);
        }
        if (m_entries)
            std::swap(doc.m_palEntries, *m_entries);
    }
    std::size_t Bytes() const override {
        std::size_t bytes = sizeof *this;
        for (const Changes& c : m_changes)
            bytes += sizeof c + c.offsets.capacity() * sizeof c.offsets[0] + c.indices.capacity();
        return bytes;
    }

private:
    std::vector<Changes> m_changes;
    std::optional<PaletteEntries> m_entries;
};

namespace {

// The pixels of every sprite of the set whose index map gives another one, with the index it
// gives; counted in pixels.
std::vector<RemapStep::Changes>
remapChanges(const CSprDoc& doc, const std::array<BYTE, PALETTE_SIZE>& map, std::uint64_t& pixels) {
    std::vector<RemapStep::Changes> changes;
    for (int s = 0; s <= doc.m_nLastSprite; ++s) {
        RemapStep::Changes c{s, {}, {}};
        const std::span<const BYTE> bits = setPixels(doc, s);
        for (std::size_t k = 0; k < bits.size(); ++k)
            if (map[bits[k]] != bits[k]) {
                c.offsets.push_back(std::uint32_t(k));
                c.indices.push_back(map[bits[k]]);
            }
        pixels += c.offsets.size();
        if (c.offsets.empty())
            continue;
        c.offsets.shrink_to_fit(); // the history counts what the step holds
        c.indices.shrink_to_fit();
        changes.push_back(std::move(c));
    }
    return changes;
}

} // namespace

bool CSprDoc::reorderPalette(const PaletteOrder& order) {
    if (order.keepsAll())
        return false;
    endStroke();
    commit(std::make_unique<ReorderStep>(m_nCurSprite, order));
    changed({ChangeKind::Layout, m_nCurSprite});
    return true;
}

ColorMerge CSprDoc::mergeDuplicateColors() {
    const std::array<BYTE, PALETTE_SIZE> first = firstOfEachColor(m_palEntries);
    ColorMerge merge;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        if (first[std::size_t(i)] != i)
            merge.merged.emplace_back(i, first[std::size_t(i)]);
    if (merge.merged.empty())
        return merge;
    std::vector<RemapStep::Changes> changes = remapChanges(*this, first, merge.pixels);
    if (changes.empty())
        return merge;
    endStroke();
    commit(std::make_unique<RemapStep>(m_nCurSprite, std::move(changes)));
    changed({ChangeKind::Layout, m_nCurSprite});
    return merge;
}

bool CSprDoc::mapToPalette(const PaletteEntries& entries) {
    std::uint64_t pixels = 0;
    std::vector<RemapStep::Changes> changes =
        remapChanges(*this, nearestEntries(m_palEntries, entries), pixels);
    if (changes.empty() && entries == m_palEntries)
        return false;
    endStroke();
    commit(std::make_unique<RemapStep>(m_nCurSprite, std::move(changes), entries));
    changed({ChangeKind::Layout, m_nCurSprite});
    return true;
}

std::vector<IndexCounts> CSprDoc::paletteUsage() const {
    std::vector<IndexCounts> usage(std::size_t(m_nLastSprite) + 1, IndexCounts{});
    for (int s = 0; s <= m_nLastSprite; ++s)
        for (BYTE p : setPixels(*this, s))
            ++usage[std::size_t(s)][p];
    return usage;
}

void CSprDoc::takeBack(int count) {
    if (count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        undo();
    m_history.DropUndone();
}
