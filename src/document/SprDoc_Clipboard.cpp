// Copy and Paste. Copy puts the block of paste mode, or else the whole current sprite, on the
// clipboard as the program's own entry (indices and palette) with a PNG of it for other
// programs. Paste makes the clipboard's block the block of paste mode: the entry's indices as
// they stand, or another program's image mapped to the set's palette. Stamping it is then what
// it is for a captured block.

#include "document/BlockEntry.h"
#include "document/SprDoc.h"
#include "imageio/ByteSink.h"
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"
#include "imageio/PngWriter.h"
#include "imageio/Remap.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// A sprite's sides are 16-bit. A block is held 1:1, magnified and in each stamp's undo step,
// and another program's image is first read as RGBA: 4096 x 4096 pixels is the most a paste
// takes, the image then as large as the history's default budget.
constexpr std::int64_t MAX_PASTE_SIDE = 65535;
constexpr std::uint64_t MAX_PASTE_PIXELS = std::uint64_t(1) << 24;

bool hasPixels(const CDib& image) {
    return image.GetWidth() > 0 && image.GetHeight() > 0;
}

bool tooLarge(std::int64_t width, std::int64_t height) {
    return width > MAX_PASTE_SIDE || height > MAX_PASTE_SIDE ||
           std::uint64_t(width) * std::uint64_t(height) > MAX_PASTE_PIXELS;
}

void refuseTooLarge(std::int64_t width, std::int64_t height) {
    AfxMessageBox(
        AfxFormatString(IDS_PASTE_TOO_LARGE,
                        {std::to_string(width), std::to_string(height),
                         std::to_string(MAX_PASTE_SIDE), std::to_string(MAX_PASTE_PIXELS)}),
        MB_OK | MB_ICONEXCLAMATION);
}

void refuse(UINT why) {
    AfxMessageBox(AfxLoadString(why), MB_OK | MB_ICONEXCLAMATION);
}

// The program's own entry, as another running editor copied it.
std::optional<BlockEntry> entryBlock(const std::vector<BYTE>& bytes) {
    std::variant<BlockEntry, BlockEntryFault> read = readBlockEntry(bytes);
    if (const BlockEntryFault* fault = std::get_if<BlockEntryFault>(&read)) {
        refuse(*fault == BlockEntryFault::laterVersion ? IDS_PASTE_LATER_VERSION
                                                       : IDS_PASTE_DAMAGED_BLOCK);
        return std::nullopt;
    }
    BlockEntry& entry = std::get<BlockEntry>(read);
    if (tooLarge(entry.width, entry.height)) {
        refuseTooLarge(entry.width, entry.height);
        return std::nullopt;
    }
    return std::move(entry);
}

// Another program's image, through the strict reader, which measures it before it takes any
// memory for its pixels, and mapped to the palette.
std::optional<BlockEntry> foreignBlock(const std::vector<BYTE>& png, PaletteColours palette) {
    if (png.empty()) { // no image the clipboard could convert: often one too large to convert
        const std::optional<CSize> size = clipboardImageSize();
        if (size && tooLarge(size->cx, size->cy))
            refuseTooLarge(size->cx, size->cy);
        else
            refuse(IDS_PASTE_UNREADABLE);
        return std::nullopt;
    }
    try {
        DecodedImage image = readImage(png, "clipboard", MAX_PASTE_PIXELS);
        if (tooLarge(image.width, image.height)) {
            refuseTooLarge(image.width, image.height);
            return std::nullopt;
        }
        const int width = image.width;
        const int height = image.height;
        return BlockEntry{width, height, remapImage(std::move(image), palette)};
    } catch (const ImageError& error) {
        if (error.reason == ImageError::Reason::tooManyPixels)
            refuseTooLarge(error.numbers.width, error.numbers.height);
        else
            refuse(IDS_PASTE_UNREADABLE);
        return std::nullopt;
    }
}

} // namespace

// A sprite without pixels, which a set read from a file may hold, puts nothing on the clipboard.
void CSprDoc::OnEditCopy() {
    const CDib& image = m_bPasteMode == 1 && hasPixels(m_dibBlock) ? m_dibBlock : currentImage();
    if (!hasPixels(image))
        return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    MemorySink png;
    PngWriter writer(png, width, height, m_palEntries);
    for (int y = 0; y < height; ++y)
        writer.writeRow({image.GetPixelAddress(0, y), std::size_t(width)});
    writer.finish();
    setClipboardEntry(BLOCK_ENTRY_TYPE, writeBlockEntry(image, m_palEntries), png.bytes());
}

void CSprDoc::OnEditPaste() {
    std::optional<BlockEntry> block;
    if (std::optional<std::vector<BYTE>> entry = clipboardBytes(BLOCK_ENTRY_TYPE))
        block = entryBlock(*entry);
    else
        block = foreignBlock(clipboardImagePng(), m_palEntries);
    if (block)
        takeBlock(*block);
}

void CSprDoc::OnUpdateEditCopy(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bHasSprites != 0);
}

void CSprDoc::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bHasSprites != 0 && clipboardHoldsImage(BLOCK_ENTRY_TYPE));
}

// The block is held as a capture holds it, from the top-left corner of the canvas, and paste
// mode shows it at the pointer from the next move on.
void CSprDoc::takeBlock(const BlockEntry& entry) {
    CDib block;
    createOrThrow(block, entry.width, entry.height);
    for (int y = 0; y < entry.height; ++y)
        std::memcpy(block.GetPixelAddress(0, y), &entry.indices[std::size_t(y) * entry.width],
                    std::size_t(entry.width));
    swap(m_dibBlock, block);
    magnifyBlock(CPoint(0, 0));
    m_bPasteMode = 1;
    UpdateAllViews(nullptr);
}
