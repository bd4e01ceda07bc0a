// New orders of the palette's entries, checked against the entries as a list that is swapped in
// two places or has one item taken out and put back elsewhere; and the first entry of each colour.

#include "document/PaletteOrder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

namespace {

// The old index of the entry at each place after the list operation.
std::vector<int> listAfter(bool move, int from, int to) {
    std::vector<int> list(PALETTE_SIZE);
    std::iota(list.begin(), list.end(), 0);
    if (move) {
        list.erase(list.begin() + from);
        list.insert(list.begin() + to, from);
    } else {
        std::swap(list[std::size_t(from)], list[std::size_t(to)]);
    }
    return list;
}

PaletteEntries distinctEntries() {
    PaletteEntries entries;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        entries[std::size_t(i)] = {BYTE(i), BYTE(i ^ 0x55), BYTE(255 - i), BYTE(i * 7)};
    return entries;
}

} // namespace

TEST(PaletteOrder, EntriesGoWhereTheListPutsThemPixelsFollowAndTheInversePutsThemBack) {
    const std::pair<int, int> pairs[] = {
        {0, 1},    {1, 0},    {5, 6},     {6, 5},     // neighbours
        {0, 255},  {255, 0},  {254, 255}, {255, 254}, // the ends
        {10, 200}, {200, 10}, {3, 3},                 // far apart; in place
    };
    const PaletteEntries entries = distinctEntries();
    // An odd length, so that the pixel loops run their vector part and their tail.
    std::vector<BYTE> pixels(4099);
    for (std::size_t k = 0; k < pixels.size(); ++k)
        pixels[k] = BYTE(k * 37);
    for (bool move : {false, true})
        for (auto [from, to] : pairs) {
            SCOPED_TRACE(std::string(move ? "move " : "exchange ") + std::to_string(from) + " " +
                         std::to_string(to));
            const PaletteOrder order =
                move ? PaletteOrder::move(from, to) : PaletteOrder::exchange(from, to);
            EXPECT_EQ(order.keepsAll(), from == to);
            const std::vector<int> list = listAfter(move, from, to);
            PaletteEntries reordered = entries;
            order.apply(reordered);
            std::vector<BYTE> remapped = pixels;
            order.apply(remapped);
            for (int place = 0; place < PALETTE_SIZE; ++place) {
                const int old = list[std::size_t(place)];
                ASSERT_EQ(order.placeOf(BYTE(old)), place) << "entry " << old;
                ASSERT_EQ(reordered[std::size_t(place)], entries[std::size_t(old)]);
            }
            for (std::size_t k = 0; k < pixels.size(); ++k)
                ASSERT_EQ(reordered[remapped[k]], entries[pixels[k]]) << "pixel " << k;

            order.inverse().apply(reordered);
            order.inverse().apply(remapped);
            EXPECT_EQ(reordered, entries);
            EXPECT_EQ(remapped, pixels);
        }
}

TEST(PaletteOrder, EveryIndexGetsTheFirstEntryOfItsColourWhateverTheFlags) {
    PaletteEntries entries = distinctEntries();
    std::array<BYTE, PALETTE_SIZE> expected;
    std::iota(expected.begin(), expected.end(), BYTE(0));
    EXPECT_EQ(firstOfEachColor(entries), expected); // no two alike

    const PALETTEENTRY grey{9, 9, 9, 0};
    for (int i : {7, 30, 255})
        entries[std::size_t(i)] = grey;
    entries[30].peFlags = 5;   // the flags do not count
    entries[100] = entries[4]; // one pair
    entries[0] = {9, 9, 9, 1}; // the first of the greys is entry 0
    for (int i : {0, 7, 30, 255})
        expected[std::size_t(i)] = 0;
    expected[100] = 4;
    EXPECT_EQ(firstOfEachColor(entries), expected);
}
