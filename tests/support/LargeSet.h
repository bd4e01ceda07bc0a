#pragma once
// The bytes of a set just larger than one write chunk, for saves killed part way.

#include "TempDir.h"

#include "document/SprStore.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A set of one sprite of a little more than a write chunk, its pixels drawn from seed: two sets
// of different seeds have the same layout, so a file that is part one and part the other reads
// as a set.
inline std::vector<std::uint8_t> largeSetBytes(const TempDir& dir, int seed) {
    SprStore store;
    store.records[0] = {1, 1100, 1000, 0, 0, {}};
    store.records[0].pixels.resize(1100 * 1000);
    for (std::size_t i = 0; i < store.records[0].pixels.size(); ++i)
        store.records[0].pixels[i] = BYTE(i * seed);
    const std::string path = dir.file("large.spr");
    store.Write(path);
    std::vector<std::uint8_t> bytes = readBytes(path);
    std::filesystem::remove(path);
    return bytes;
}
