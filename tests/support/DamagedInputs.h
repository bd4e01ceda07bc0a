#pragma once
// Damaged inputs, built in code from one small valid set of two sprites: the set cut short at
// every field boundary, sprite counts past the table, sizes whose pixels run past the end, a
// palette cut short, bitmaps whose headers claim more than the file holds, an empty file and a
// folder in place of a file. Every reader of sets, images and palettes must refuse each one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The valid set the damage is done to: sprite 0 is 3 x 2 with centre (1, 1) and pixels 1 to 6,
// sprite 1 is 4 x 4 with centre (2, 3) and every pixel 9; palette entry i is (i, 255 - i, 7, i).
std::vector<std::uint8_t> validSetBytes();
// The valid bitmap the lying ones are made from: 16 x 16 pixels of 8 bits, 256 colours.
std::vector<std::uint8_t> validBitmapBytes();

struct DamagedInput {
    std::string name; // the file's name, which every refusal must mention
    std::string what; // what is wrong with it, for the test's trace
    std::vector<std::uint8_t> bytes;
    bool folder = false; // a folder of that name instead of a file
    bool bitmap = false; // made as a bitmap, so also offered as an image and as a palette
};

std::vector<DamagedInput> damagedInputs();

// Makes the input inside folder and returns its path.
std::string placeDamagedInput(const DamagedInput& input, const std::filesystem::path& folder);
