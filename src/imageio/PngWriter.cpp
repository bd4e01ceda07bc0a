#include "imageio/PngWriter.h"

#include "imageio/ByteSink.h"
#include "imageio/PngSupport.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace {

// libpng hands over a few bytes at a time (each PLTE entry on its own); the sink takes them in
// pieces of up to this size.
constexpr std::size_t SINK_PIECE = std::size_t(16) << 10;

// The sink is flushed by its owner; libpng's own flush would take it for a C stream.
void flushNothing(png_structp) {}

void require(bool condition, const char* what) {
    if (!condition)
        throw std::logic_error(std::string("PngWriter: ") + what);
}

} // namespace

struct PngWriter::Png {
    explicit Png(ByteSink& sink_)
        : sink(sink_),
          png(png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning)),
          info(png ? png_create_info_struct(png) : nullptr) {
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            throw std::bad_alloc();
        }
        pending.reserve(SINK_PIECE);
        png_set_write_fn(png, this, writeToSink, flushNothing);
    }
    ~Png() { png_destroy_write_struct(&png, &info); }

    static void writeToSink(png_structp png, png_bytep bytes, png_size_t count) {
        auto& self = *static_cast<Png*>(png_get_io_ptr(png));
        runCallback(png, self.failure, [&] { self.put({bytes, count}); });
    }

    void put(std::span<const BYTE> bytes) {
        if (pending.size() + bytes.size() > SINK_PIECE)
            flush();
        if (bytes.size() >= SINK_PIECE)
            sink.write(bytes);
        else
            pending.insert(pending.end(), bytes.begin(), bytes.end());
    }

    void flush() {
        if (!pending.empty())
            sink.write(pending);
        pending.clear();
    }

    // Runs step under libpng's error handling; a failure throws and spends the writer.
    template <class Step> void run(const Step& step) {
        require(!spent, "used after a failure");
        if (guarded(png, step))
            return;
        spent = true;
        failure.raise(ImageError::Reason::writeFailed, sink.name());
    }

    ByteSink& sink;
    PngFailure failure;
    png_structp png;
    png_infop info;
    std::vector<BYTE> pending; // bytes made but not yet in the sink
    bool spent = false;
};

PngWriter::PngWriter(ByteSink& sink, int width, int height,
                     std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
                     std::optional<BYTE> transparent)
    : m_width(width), m_height(height) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("PngWriter: an image of no pixels");
    m_png = std::make_unique<Png>(sink);
    png_color colours[PALETTE_SIZE];
    for (int k = 0; k < PALETTE_SIZE; ++k)
        colours[k] = {palette[k].peRed, palette[k].peGreen, palette[k].peBlue};
    png_structp png = m_png->png;
    png_infop info = m_png->info;
    m_png->run([&] {
        // zlib's fastest level: on a sheet of sprites the default level takes seven times as
        // long for files a tenth smaller.
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours, PALETTE_SIZE);
        if (transparent) {
            // Entries past the last one tRNS lists are opaque, so it stops at the transparent one.
            png_byte alpha[PALETTE_SIZE];
            std::fill_n(alpha, PALETTE_SIZE, png_byte(255));
            alpha[*transparent] = 0;
            png_set_tRNS(png, info, alpha, *transparent + 1, nullptr);
        }
        png_write_info(png, info);
    });
}

PngWriter::~PngWriter() = default;

void PngWriter::writeRow(std::span<const BYTE> indices) {
    require(indices.size() == std::size_t(m_width), "a row of the wrong width");
    require(m_rowsWritten < m_height, "a row past the last");
    png_structp png = m_png->png;
    m_png->run([&] { png_write_row(png, indices.data()); });
    ++m_rowsWritten;
}

void PngWriter::finish() {
    require(m_rowsWritten == m_height, "finished before the last row");
    png_structp png = m_png->png;
    Png& self = *m_png;
    m_png->run([&] {
        png_write_end(png, nullptr);
        runCallback(png, self.failure, [&] { self.flush(); });
    });
}

void writeIndexedPng(ByteSink& sink, int width, int height,
                     std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
                     std::span<const BYTE> pixels) {
    require(pixels.size() == std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)),
            "pixels of another size than the image");
    PngWriter writer(sink, width, height, palette);
    for (std::size_t row = 0; row < pixels.size(); row += std::size_t(width))
        writer.writeRow(pixels.subspan(row, std::size_t(width)));
    writer.finish();
}
