// SprStore::Parse on any bytes. They are either refused with CFileException, leaving the store
// as it was, or parsed into a store that writes a file which reads back as the same set, both
// into records and into sprite images. The bytes read as a file into images are refused exactly
// when the parse refuses them, and a refusal leaves the images as they were.

#include "FuzzInput.h"

#include "core/Dib.h"
#include "document/SprStore.h"
#include "platform/File.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Images = std::array<CDib, SPR_MAX_SPRITES>;

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::abort();
}

// Whether image holds the record's pixels, top row first.
bool holds(const CDib& image, const SprRecord& record) {
    if (image.GetWidth() != record.width || image.GetHeight() != record.height)
        return false;
    if (record.pixels.empty())
        return true;
    for (int y = 0; y < record.height; ++y)
        if (std::memcmp(image.GetPixelAddress(0, y),
                        record.pixels.data() + std::size_t(y) * record.width, record.width) != 0)
            return false;
    return true;
}

// Reads path into images that hold one blank sprite before; true when the read refused it.
bool refusedIntoImages(const std::string& path, SprStore& store, Images& images) {
    const PALETTEENTRY colours[PALETTE_SIZE] = {};
    images[0].Create(2, 2, colours);
    try {
        store.Read(path, images);
    } catch (const CFileException&) {
        if (!(store == SprStore{}) || images[0].GetWidth() != 2 || images[1].GetBits())
            fail("a refused read into images changed the store or the images\n");
        return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SprStore store;
    bool refused = false;
    try {
        store.Parse({data, size}, "input.spr");
    } catch (const CFileException&) {
        if (!(store == SprStore{}))
            fail("a refused parse changed the store\n");
        refused = true;
    }
    SprStore fromFile;
    Images images;
    if (refusedIntoImages(writeInputFile("input.spr", data, size), fromFile, images) != refused)
        fail("the read into images and the parse disagree on whether the bytes are a set\n");
    if (refused)
        return 0;
    if (fromFile.lastIndex != store.lastIndex || fromFile.filePalette != store.filePalette)
        fail("the read into images and the parse give different sets\n");
    for (int i = 0; i <= store.lastIndex; ++i) {
        SprRecord header = store.records[std::size_t(i)];
        header.pixels = {};
        if (!(fromFile.records[std::size_t(i)] == header) ||
            !holds(images[std::size_t(i)], store.records[std::size_t(i)]))
            fail("the images read from the bytes do not hold the parsed set\n");
    }

    const std::string& copy = scratchPath("copy.spr");
    store.Write(copy);
    SprStore again;
    again.Read(copy);
    if (!(again == store))
        fail("a set parsed from the bytes does not read back as written\n");
    return 0;
}
