#pragma once
// Writing 8-bit palette PNGs whose PLTE holds all 256 colours, streamed: the rows are gathered
// into bands of 128 KiB to 1 MiB (a ninth of the image where that lies between), each full band
// is deflated (at zlib's fastest level) on a thread of its own while the next is gathered, up to
// 8 at once, and the bands reach the sink in order as they are done, so the writer holds no more
// than those bands however large the image is. libpng writes the chunks; a small image is one
// band, deflated on the caller's thread.

#include "platform/Types.h"

#include <memory>
#include <optional>
#include <span>

class ByteSink;

class PngWriter {
public:
    // Writes the signature, IHDR (8-bit palette, not interlaced) and the PLTE of the colours in
    // order (flags are not written), and with transparent a tRNS that makes that index fully
    // transparent and every other opaque. width and height are at least 1.
    PngWriter(ByteSink& sink, int width, int height,
              std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
              std::optional<BYTE> transparent = std::nullopt);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The next row, top row first: width indices.
    void writeRow(std::span<const BYTE> indices);
    // After the last row: the end of the image. Until then the sink holds no whole PNG.
    void finish();

    // Every call throws what the sink throws, or ImageError (writeFailed) when libpng fails;
    // the writer is spent then and takes no more calls. A call out of turn (a row of the wrong
    // width, one row too many, finish before the last row) throws std::logic_error.

private:
    struct Png;
    std::unique_ptr<Png> m_png;
    int m_width;
    int m_height;
    int m_rowsWritten = 0;
};

// The whole image at once: width x height indices, top row first.
void writeIndexedPng(ByteSink& sink, int width, int height,
                     std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
                     std::span<const BYTE> pixels);
