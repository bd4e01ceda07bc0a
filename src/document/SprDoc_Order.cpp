// The commands that change the order of the set: insert, duplicate, delete and move, and the one
// step they all record. The step keeps only what it brings in or takes out (a blank or copied
// sprite, a deleted one) and where the others go, never a copy of the whole set.

#include "document/SprDoc.h"

#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "shell/SpriteSizeDlg.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace {

// In an order, the place of a sprite that the step holds rather than the set.
constexpr int NEW_SPRITE = -1;

std::vector<int> unchangedOrder(int count) {
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// The first place of an order whose sprite it changes: the count of places when it only takes
// sprites off the end.
int firstChanged(const std::vector<int>& order) {
    int place = 0;
    while (std::size_t(place) < order.size() && order[std::size_t(place)] == place)
        ++place;
    return place;
}

} // namespace

// A new order of the set's sprites. The step holds the order its next swap gives the set (for
// each place, the sprite now there or NEW_SPRITE), the sprites that swap brings in, in order,
// and the other side of the current sprite, the selection, whether the set has sprites, the
// previews' sequences and the named ones. A swap takes out the sprites it does not place and
// holds them for the next swap, which puts them back where they were.
class OrderStep final : public EditStep {
public:
    OrderStep(int sprite, std::vector<int> from, std::vector<SprRecord> records,
              std::vector<CDib> images, int current, const std::bitset<SPR_MAX_SPRITES>& selected)
        : EditStep(sprite), m_from(std::move(from)), m_records(std::move(records)),
          m_images(std::move(images)), m_nCurSprite(current), m_selection(selected),
          m_bHasSprites(!m_from.empty()) {}

    void Swap(CSprDoc& doc) override {
        m_nFirstMoved = firstChanged(m_from);
        std::vector<int> to = rearrange(doc);
        doc.m_nLastSprite = std::max(int(m_from.size()) - 1, 0);
        if (m_from.empty())
            doc.m_store.records[0] = SprRecord{1, 0, 0, 0, 0, {}}; // the empty set's
        std::swap(doc.m_nCurSprite, m_nCurSprite);
        std::swap(doc.m_selection, m_selection);
        std::swap(doc.m_bHasSprites, m_bHasSprites);
        renumberSequences(doc.m_previewSequences, to);
        swapStoredSequences(doc.m_sequences, to);
        m_from = std::move(to);
    }

    std::size_t Bytes() const override {
        std::size_t bytes = sizeof *this + m_from.capacity() * sizeof(int) +
                            m_records.capacity() * sizeof(SprRecord);
        for (const CDib& image : m_images)
            bytes += std::size_t(image.GetWidth()) * image.GetHeight();
        for (const HeldSequence& held : m_sequences)
            bytes +=
                (held.shown.capacity() + held.other.capacity() + held.otherDurations.capacity()) *
                sizeof(int);
        if (m_stored)
            for (const SprSequence& sequence : *m_stored)
                bytes += sizeof sequence + sequence.frames.capacity() * sizeof(SequenceFrame);
        return bytes;
    }

    bool Renumbers() const override { return true; }
    int FirstMoved() const override { return m_nFirstMoved; }

private:
    // Puts the sprites in the order of m_from and holds the ones it leaves out instead of the
    // ones it brought in; where each sprite went, NEW_SPRITE for the ones left out.
    std::vector<int> rearrange(CSprDoc& doc) {
        const std::size_t after = m_from.size();
        std::vector<SprRecord> records(after);
        std::vector<CDib> images(after);
        std::vector<int> to(std::size_t(doc.spriteCount()), NEW_SPRITE);
        for (std::size_t i = 0, brought = 0; i < after; ++i) {
            const int from = m_from[i];
            if (from == NEW_SPRITE) {
                records[i] = std::move(m_records[brought]);
                swap(images[i], m_images[brought++]);
                continue;
            }
            records[i] = doc.m_store.records[std::size_t(from)];
            swap(images[i], doc.m_dibSprite[std::size_t(from)]);
            to[std::size_t(from)] = int(i);
        }
        const auto left = std::size_t(std::ranges::count(to, NEW_SPRITE));
        m_records = std::vector<SprRecord>(left);
        m_images = std::vector<CDib>(left);
        for (std::size_t j = 0, k = 0; j < to.size(); ++j)
            if (to[j] == NEW_SPRITE) {
                m_records[k] = doc.m_store.records[j];
                swap(m_images[k++], doc.m_dibSprite[j]);
            }
        for (std::size_t i = 0; i < after; ++i) {
            doc.m_store.records[i] = std::move(records[i]);
            swap(doc.m_dibSprite[i], images[i]);
        }
        return to;
    }

    // A preview's sequence as a swap left it, and as it was before that swap, with the times of
    // its entries.
    struct HeldSequence {
        const void* preview;
        std::vector<int> shown;
        std::vector<int> other;
        std::vector<int> otherDurations;
    };

    // Every entry goes where its sprite went, with its time; one whose sprite was taken out, or
    // that names no sprite of the set, leaves. A sequence whose sprites nothing changed since the
    // last swap gets back what it was before it, the entries that left included.
    void renumberSequences(std::vector<CSprDoc::PreviewSequence>& sequences,
                           const std::vector<int>& to) {
        std::vector<HeldSequence> held;
        for (CSprDoc::PreviewSequence& sequence : sequences) {
            const auto same = std::ranges::find_if(m_sequences, [&](const HeldSequence& h) {
                return h.preview == sequence.preview && h.shown == sequence.sprites;
            });
            std::vector<int> renumbered;
            std::vector<int> durations;
            if (same != m_sequences.end()) {
                renumbered = same->other;
                durations = same->otherDurations;
            } else {
                for (std::size_t i = 0; i < sequence.sprites.size(); ++i) {
                    const int sprite = sequence.sprites[i];
                    if (sprite < 0 || std::size_t(sprite) >= to.size() ||
                        to[std::size_t(sprite)] == NEW_SPRITE)
                        continue;
                    renumbered.push_back(to[std::size_t(sprite)]);
                    if (i < sequence.durations.size())
                        durations.push_back(sequence.durations[i]);
                }
            }
            held.push_back({sequence.preview, renumbered, std::move(sequence.sprites),
                            std::move(sequence.durations)});
            sequence.sprites = std::move(renumbered);
            sequence.durations = std::move(durations);
        }
        m_sequences = std::move(held);
    }

    // The named sequences: the first swap renumbers them, each frame going where its sprite
    // went, the frames of sprites taken out leaving and a sequence left without frames going
    // with them; from then on a swap exchanges them with the other side as they are.
    void swapStoredSequences(SprSequences& sequences, const std::vector<int>& to) {
        if (!m_stored) {
            m_stored = sequences;
            for (SprSequence& sequence : *m_stored)
                renumberFrames(sequence.frames, to);
            std::erase_if(*m_stored, [](const SprSequence& s) { return s.frames.empty(); });
        }
        std::swap(sequences, *m_stored);
    }

    static void renumberFrames(std::vector<SequenceFrame>& frames, const std::vector<int>& to) {
        std::erase_if(frames, [&](const SequenceFrame& frame) {
            return std::size_t(frame.sprite) >= to.size() ||
                   to[std::size_t(frame.sprite)] == NEW_SPRITE;
        });
        for (SequenceFrame& frame : frames)
            frame.sprite = to[std::size_t(frame.sprite)];
    }

    std::vector<int> m_from;
    std::vector<SprRecord> m_records;
    std::vector<CDib> m_images;
    int m_nCurSprite;
    std::bitset<SPR_MAX_SPRITES> m_selection;
    int m_bHasSprites;
    std::vector<HeldSequence> m_sequences;
    std::optional<SprSequences> m_stored; // the other side of the named sequences
    int m_nFirstMoved = 0;
};

bool CSprDoc::hasRoomFor(int count) {
    if (spriteCount() + count <= SPR_MAX_SPRITES)
        return true;
    AfxMessageBox(AfxLoadString(IDS_TOO_MANY_SPRITES), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CSprDoc::commitOrder(std::vector<int> from, std::vector<SprRecord> records,
                          std::vector<CDib> images, int current,
                          const std::bitset<SPR_MAX_SPRITES>& selected) {
    endStroke();
    auto step = std::make_unique<OrderStep>(m_nCurSprite, std::move(from), std::move(records),
                                            std::move(images), current, selected);
    const OrderStep& done = *step;
    commit(std::move(step));
    SetChange change(ChangeKind::Layout, m_nCurSprite);
    change.renumbered = true;
    change.firstMoved = done.FirstMoved();
    changed(change);
}

bool CSprDoc::insertSprite(int width, int height) {
    const int count = spriteCount();
    if (count >= SPR_MAX_SPRITES)
        return false;
    const int at = std::min(m_nCurSprite, count);
    std::vector<int> order = unchangedOrder(count);
    order.insert(order.begin() + at, NEW_SPRITE);
    std::vector<CDib> images(1);
    createOrThrow(images[0], width, height);
    const SprRecord blank{1, std::uint16_t(width), std::uint16_t(height), 0, 0, {}};
    const std::bitset<SPR_MAX_SPRITES> selected = selectionAfter(order);
    commitOrder(std::move(order), {blank}, std::move(images), at, selected);
    return true;
}

// Each copy comes right after its sprite; the copy of the current sprite is current.
bool CSprDoc::duplicateSprites() {
    const int count = spriteCount();
    const std::vector<int> chosen = chosenSprites();
    if (count == 0 || count + int(chosen.size()) > SPR_MAX_SPRITES)
        return false;
    std::vector<int> order;
    std::vector<SprRecord> records;
    std::vector<CDib> images(chosen.size());
    std::bitset<SPR_MAX_SPRITES> copies;
    int current = 0;
    for (int sprite = 0, k = 0; sprite < count; ++sprite) {
        order.push_back(sprite);
        if (sprite == m_nCurSprite)
            current = int(order.size()) - 1;
        if (k == int(chosen.size()) || chosen[std::size_t(k)] != sprite)
            continue;
        const SprRecord& record = m_store.records[std::size_t(sprite)];
        const CDib& image = m_dibSprite[std::size_t(sprite)];
        CDib& copy = images[std::size_t(k++)];
        createOrThrow(copy, record.width, record.height);
        if (fitsInside(image, CRect(0, 0, record.width, record.height)))
            image.CopyTo(copy, 0, 0, record.width, record.height, 0, 0, BLIT_OPAQUE);
        records.push_back(record);
        order.push_back(NEW_SPRITE);
        copies.set(order.size() - 1, m_selection.test(std::size_t(sprite)));
        if (sprite == m_nCurSprite)
            current = int(order.size()) - 1;
    }
    commitOrder(std::move(order), std::move(records), std::move(images), current, copies);
    return true;
}

// The sprite that followed the current one is current, or the last one when none did.
bool CSprDoc::deleteSprites() {
    const int count = spriteCount();
    if (count == 0)
        return false;
    const std::vector<int> chosen = chosenSprites();
    std::vector<int> order;
    for (int sprite = 0; sprite < count; ++sprite)
        if (!std::ranges::binary_search(chosen, sprite))
            order.push_back(sprite);
    const auto before = std::ranges::lower_bound(order, m_nCurSprite) - order.begin();
    const int current = std::min(int(before), std::max(int(order.size()) - 1, 0));
    const std::bitset<SPR_MAX_SPRITES> selected = selectionAfter(order);
    commitOrder(std::move(order), {}, {}, current, selected);
    return true;
}

// Each chosen sprite changes places with the one beside it, unless that one is chosen too and
// cannot move: chosen sprites at the end the move goes to stay where they are.
bool CSprDoc::moveSprites(int by) {
    const int count = spriteCount();
    const std::vector<int> chosen = chosenSprites();
    const auto isChosen = [&](int sprite) { return std::ranges::binary_search(chosen, sprite); };
    std::vector<int> order = unchangedOrder(count);
    if (by < 0) {
        for (std::size_t i = 1; i < order.size(); ++i)
            if (isChosen(order[i]) && !isChosen(order[i - 1]))
                std::swap(order[i], order[i - 1]);
    } else {
        for (std::size_t i = order.size(); i-- > 1;)
            if (isChosen(order[i - 1]) && !isChosen(order[i]))
                std::swap(order[i], order[i - 1]);
    }
    return commitMove(std::move(order));
}

bool CSprDoc::moveSpritesTo(int place) {
    return commitMove(orderMovingTo(place));
}

bool CSprDoc::wouldMoveTo(int place) const {
    return !std::ranges::is_sorted(orderMovingTo(place));
}

// The chosen sprites, in their order, land together before the first sprite at or after place
// that is not chosen.
std::vector<int> CSprDoc::orderMovingTo(int place) const {
    const int count = spriteCount();
    const std::vector<int> chosen = chosenSprites();
    std::vector<int> order;
    for (int sprite = 0; sprite < count; ++sprite)
        if (!std::ranges::binary_search(chosen, sprite))
            order.push_back(sprite);
    const auto landing = std::ranges::lower_bound(order, place);
    order.insert(landing, chosen.begin(), chosen.end());
    return order;
}

bool CSprDoc::commitMove(std::vector<int> order) {
    if (std::ranges::is_sorted(order))
        return false;
    const int current = int(std::ranges::find(order, m_nCurSprite) - order.begin());
    const std::bitset<SPR_MAX_SPRITES> selected = selectionAfter(order);
    commitOrder(std::move(order), {}, {}, current, selected);
    return true;
}

std::bitset<SPR_MAX_SPRITES> CSprDoc::selectionAfter(const std::vector<int>& order) const {
    std::bitset<SPR_MAX_SPRITES> selected;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] != NEW_SPRITE && m_selection.test(std::size_t(order[i])))
            selected.set(i);
    return selected;
}

void CSprDoc::OnInsertSprite() {
    if (!hasRoomFor(1))
        return;
    CSpriteSizeDlg dlg;
    if (dlg.DoModal() == IDOK)
        insertSprite(dlg.m_nWidth, dlg.m_nHeight);
}

void CSprDoc::OnDuplicateSprite() {
    if (hasRoomFor(int(chosenSprites().size())))
        duplicateSprites();
}

void CSprDoc::OnMoveSpriteEarlier() {
    moveSprites(-1);
}

void CSprDoc::OnMoveSpriteLater() {
    moveSprites(1);
}
