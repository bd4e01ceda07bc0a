/*
 * Builds sprite sets and bitmaps as byte vectors, spoils copies of them and writes a chosen one to
 * disk. FileBuilder assembles a whole file and notes where each field ends; truncations() cuts at
 * those notes, while brokenLimits() and lyingBitmaps() overwrite or drop bytes at fixed offsets.
 * damagedInputs() joins the results with an empty file and a folder, and the disk is not touched
 * until placeDamagedInput() is given one of them. The offsets are computed apart from the builder,
 * so a change of layout must be made in both places.
 */
#include "DamagedInputs.h"

#include "TempDir.h"

#include <cstddef>
#include <utility>

namespace {

// Byte offsets into the file validSet() builds: 2 bytes of index, then sprite 0's block of 16 + 6
// bytes, so sprite 1 starts at 24 and the palette at 56; 256 entries of 4 bytes bring the whole to
// 1080. A stale offset would damage some other field than the one the input's text names.
constexpr std::size_t LAST_INDEX_AT = 0;
constexpr std::size_t BLOCK_HEADER_BYTES = 16;
constexpr std::size_t SPRITE_0_AT = 2;
constexpr std::size_t SPRITE_0_PIXELS = 6;
constexpr std::size_t SPRITE_1_AT = SPRITE_0_AT + BLOCK_HEADER_BYTES + SPRITE_0_PIXELS;
constexpr std::size_t SPRITE_1_PIXELS = 16;
constexpr std::size_t PALETTE_AT = SPRITE_1_AT + BLOCK_HEADER_BYTES + SPRITE_1_PIXELS;
constexpr int PALETTE_ENTRIES = 256;
// Counted from the start of a sprite's block: the used flag takes bytes 0 to 3 and the width bytes
// 4 and 5.
constexpr std::size_t WIDTH_IN_BLOCK = 4;
constexpr std::size_t HEIGHT_IN_BLOCK = 6;

// A point inside the valid set where a cut makes the file end, and what the file then ends after.
struct Cut {
    std::size_t at;
    std::string after;
};

// Little-endian fields appended to a file's bytes, each remembered as a place to cut.
class FileBuilder {
public:
    // Appends the low size bytes of value, lowest first, so a 1 of size 2 becomes 01 00. Size may
    // be 4 at most, as a shift by 32 bits is undefined here.
    void put(std::uint32_t value, int size, std::string field) {
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(std::uint8_t(value >> (8 * i)));
        // The cut lies behind the field, so cutting there keeps this field whole and loses the
        // next one.
        m_cuts.push_back({m_bytes.size(), std::move(field)});
    }
    void putBytes(const std::vector<std::uint8_t>& bytes, std::string field) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        m_cuts.push_back({m_bytes.size(), std::move(field)});
    }
    std::vector<std::uint8_t> bytes() const { return m_bytes; }
    const std::vector<Cut>& cuts() const { return m_cuts; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<Cut> m_cuts;
};

void putBlock(FileBuilder& file, int index, int width, int height, int centreX, int centreY,
              const std::vector<std::uint8_t>& pixels) {
    const std::string sprite = "sprite " + std::to_string(index) + "'s ";
    file.put(1, 4, sprite + "used flag");
    file.put(std::uint32_t(width), 2, sprite + "width");
    file.put(std::uint32_t(height), 2, sprite + "height");
    file.put(std::uint32_t(centreX), 4, sprite + "centre x");
    file.put(std::uint32_t(centreY), 4, sprite + "centre y");
    file.putBytes(pixels, sprite + "pixels");
}

std::vector<std::uint8_t> paletteEntry(int i) {
    return {std::uint8_t(i), std::uint8_t(255 - i), 7, std::uint8_t(i)};
}

FileBuilder validSet() {
    FileBuilder file;
    file.put(1, 2, "the last sprite's index");
    putBlock(file, 0, 3, 2, 1, 1, {1, 2, 3, 4, 5, 6});
    putBlock(file, 1, 4, 4, 2, 3, std::vector<std::uint8_t>(SPRITE_1_PIXELS, 9));
    for (int i = 0; i < PALETTE_ENTRIES; ++i)
        file.putBytes(paletteEntry(i), "palette entry " + std::to_string(i));
    return file;
}

// Overwrites in place without a range check: at + size must not pass the end of bytes.
void poke(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

std::string cutName(std::size_t at) {
    return "cut-at-" + std::to_string(at) + ".spr";
}

// The valid set ending at each field boundary, the palette's only at its first, middle and last
// entries, and a cut inside the count and inside sprite 0's pixels.
std::vector<DamagedInput> truncations() {
    const FileBuilder file = validSet();
    const std::vector<std::uint8_t> whole = file.bytes();
    std::vector<DamagedInput> inputs;
    auto cut = [&](std::size_t at, const std::string& what) {
        inputs.push_back({cutName(at), what, {whole.begin(), whole.begin() + std::ptrdiff_t(at)}});
    };
    cut(1, "ends inside the last sprite's index");
    // 2 + 16 + 3 = 21, so three of sprite 0's six pixels remain.
    cut(SPRITE_0_AT + BLOCK_HEADER_BYTES + 3, "ends inside sprite 0's pixels");
    for (const Cut& c : file.cuts()) {
        // Offset 56 is the end of sprite 1's pixels and not yet a palette cut, hence the strict
        // comparison.
        const bool palette = c.at > PALETTE_AT;
        // Counts the palette entries kept: a cut at 60 gives 1. Before the palette the subtraction
        // wraps round, but the result is then not looked at.
        const std::size_t entry = (c.at - PALETTE_AT) / 4;
        // The palette cuts that stay are 60, 568 and 1076. The one at 1080 is skipped because it
        // would be the undamaged set.
        if (c.at == whole.size() || (palette && entry != 1 && entry != 128 && entry != 255))
            continue;
        cut(c.at, "ends after " + c.after);
    }
    cut(whole.size() - 1, "the palette's last byte is missing");
    return inputs;
}

// A set of count 1 x 1 sprites, whole in every other respect.
std::vector<std::uint8_t> setOfOnePixelSprites(int count) {
    FileBuilder file;
    // Count must be at least 1, since the index of the last sprite is stored; 101 gives 100.
    file.put(std::uint32_t(count - 1), 2, "");
    for (int i = 0; i < count; ++i)
        putBlock(file, i, 1, 1, 0, 0, {std::uint8_t(i)});
    for (int i = 0; i < PALETTE_ENTRIES; ++i)
        file.putBytes(paletteEntry(i), "");
    return file.bytes();
}

std::vector<DamagedInput> brokenLimits() {
    const std::vector<std::uint8_t> valid = validSetBytes();
    std::vector<DamagedInput> inputs;
    auto patched = [&](std::string name, std::string what, std::size_t at, std::uint32_t value,
                       int size) {
        // Each patch starts from a fresh copy, so the damage does not pile up from one input to
        // the next.
        std::vector<std::uint8_t> bytes = valid;
        poke(bytes, at, value, size);
        inputs.push_back({std::move(name), std::move(what), std::move(bytes)});
    };
    inputs.push_back({"last-index-100.spr", "101 whole sprites, one more than a set holds",
                      setOfOnePixelSprites(101)});
    patched("last-index-65535.spr", "the last sprite's index is 65535", LAST_INDEX_AT, 65535, 2);
    // A third block would have to start at 56, in the palette: its width would be the bytes 1 and
    // 254, that is 65025, and its height 7 and 1, that is 263, far more pixels than the file has
    // bytes.
    patched("last-index-2.spr", "claims three sprites and holds two", LAST_INDEX_AT, 2, 2);
    // Four bytes of FF at offset 6 fill the width and the height together.
    patched("sprite-0-65535x65535.spr", "sprite 0 claims 65535 x 65535 pixels",
            SPRITE_0_AT + WIDTH_IN_BLOCK, 0xFFFFFFFF, 4);
    // 4 x 5 needs 20 pixels where 16 are stored, so the block takes 4 bytes of the palette, which
    // then comes up 4 bytes short.
    patched("sprite-1-taller.spr", "sprite 1's pixels run 4 bytes past the end",
            SPRITE_1_AT + HEIGHT_IN_BLOCK, 5, 2);
    return inputs;
}

// A 16 x 16 bitmap of 8 bits and 256 colours: file header, info header, colour table, pixels.
std::vector<std::uint8_t> indexedBitmap() {
    constexpr std::uint32_t side = 16;
    constexpr std::uint32_t tableBytes = PALETTE_ENTRIES * 4;
    // 14 + 40 + 1024 = 1078, and 256 pixels make a file of 1334 bytes. Rows of 16 bytes are a
    // multiple of 4 and need no padding.
    constexpr std::uint32_t pixelsAt = 14 + 40 + tableBytes;
    FileBuilder file;
    // The shift binds tighter than the or, and the low byte goes first, so the file begins with B,
    // then M.
    file.put('B' | 'M' << 8, 2, "");
    file.put(pixelsAt + side * side, 4, "");
    file.put(0, 4, "");
    file.put(pixelsAt, 4, "");
    for (const std::uint32_t field : {40u, side, side})
        file.put(field, 4, "");
    file.put(1, 2, "");
    file.put(8, 2, "");
    for (const std::uint32_t field : {0u, side * side, 0u, 0u, 256u, 0u})
        file.put(field, 4, "");
    // A bitmap's colour table runs blue, green, red, so entry i is red i, green 255 - i and blue
    // 7.
    for (int i = 0; i < PALETTE_ENTRIES; ++i)
        file.putBytes({7, std::uint8_t(255 - i), std::uint8_t(i), 0}, "");
    file.putBytes(std::vector<std::uint8_t>(side * side, 3), "");
    return file.bytes();
}

std::vector<DamagedInput> lyingBitmaps() {
    constexpr std::size_t infoHeaderSizeAt = 14;
    std::vector<std::uint8_t> tableCut = indexedBitmap();
    // Leaves 454 bytes: the table stops after 100 entries and no pixels follow, while the headers
    // keep their claims.
    tableCut.resize(14 + 40 + 100 * 4);
    std::vector<std::uint8_t> headerSize = indexedBitmap();
    // 16 less than 2^31, so the size stays positive even when read as a signed 32-bit number.
    poke(headerSize, infoHeaderSizeAt, 0x7FFFFFF0, 4);
    return {
        {"colour-table-cut.bmp", "claims 256 colours and 256 pixels, holds 100 colours",
         std::move(tableCut), false, true},
        {"header-size-lies.bmp", "its info header claims to be 2 GB long", std::move(headerSize),
         false, true},
    };
}

} // namespace

std::vector<std::uint8_t> validSetBytes() {
    return validSet().bytes();
}

std::vector<std::uint8_t> validBitmapBytes() {
    return indexedBitmap();
}

std::vector<DamagedInput> damagedInputs() {
    std::vector<DamagedInput> inputs = {{"empty.spr", "an empty file", {}}};
    for (auto part : {truncations(), brokenLimits(), lyingBitmaps()})
        inputs.insert(inputs.end(), part.begin(), part.end());
    inputs.push_back({"folder.spr", "a folder, not a file", {}, true});
    return inputs;
}

std::string placeDamagedInput(const DamagedInput& input, const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / input.name;
    // A folder's bytes are ignored. The parent must exist already, as create_directory() makes one
    // level only.
    if (input.folder)
        std::filesystem::create_directory(path);
    else
        writeBytes(path.string(), input.bytes);
    return path.string();
}
