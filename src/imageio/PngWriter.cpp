#include "imageio/PngWriter.h"

#include "imageio/ByteSink.h"
#include "imageio/PngSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace {

// libpng hands over a few bytes at a time (each PLTE entry on its own); the sink takes them in
// pieces of up to this size.
constexpr std::size_t SINK_PIECE = std::size_t(16) << 10;

// The rows are deflated in bands, up to BANDS_AT_ONCE of them at a time on threads of their own,
// and each band is primed with the last window of input before it, so that a cut costs the
// stream almost nothing.
constexpr std::size_t BANDS_AT_ONCE = 8;
constexpr std::size_t MIN_BAND_BYTES = std::size_t(128) << 10;
constexpr std::size_t MAX_BAND_BYTES = std::size_t(1) << 20;
constexpr std::size_t WINDOW_BYTES = std::size_t(32) << 10;

// As few bands as keep the threads busy in one round, the calling thread taking the last, so
// that few threads are started; but none so small that a thread costs more than it saves, nor
// so large that a huge image is held whole.
std::size_t bandBytesFor(std::size_t imageBytes) {
    return std::clamp(imageBytes / (BANDS_AT_ONCE + 1) + 1, MIN_BAND_BYTES, MAX_BAND_BYTES);
}

// zlib's stream header for a 32 KiB window at its fastest level.
constexpr BYTE ZLIB_HEADER[] = {0x78, 0x01};

// Filtered rows, and the input before them that primes deflate's window.
struct Band {
    std::vector<BYTE> rows;
    std::vector<BYTE> primer;
};

// A band as raw deflate that ends on a byte boundary (the last band's closing the stream), and
// what the stream's checksum needs of the band.
struct DeflatedBand {
    std::vector<BYTE> bytes;
    uLong adler = 0;
    std::size_t length = 0;
};

// zlib's fastest level: on a sheet of sprites the default level takes seven times as long for
// files a tenth smaller. A failure to start zlib is one of memory. The output grows as deflate
// fills it, so that memory that is never written is never touched.
DeflatedBand deflateBand(const Band& band, bool last) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, int (*)(z_streamp)> ending(&stream, deflateEnd);
    if (!band.primer.empty())
        deflateSetDictionary(&stream, band.primer.data(), uInt(band.primer.size()));
    const std::vector<BYTE>& rows = band.rows;
    DeflatedBand out{
        {}, adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size())), rows.size()};
    stream.next_in = const_cast<BYTE*>(rows.data());
    stream.avail_in = uInt(rows.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    // Until deflate leaves room in the output, it has more to give.
    do {
        const std::size_t made = out.bytes.size();
        out.bytes.resize(std::max(std::size_t(4) << 10, 2 * made));
        stream.next_out = out.bytes.data() + made;
        stream.avail_out = uInt(out.bytes.size() - made);
        deflate(&stream, flush);
        out.bytes.resize(out.bytes.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    return out;
}

std::array<BYTE, 4> bigEndian(uLong value) {
    return {BYTE(value >> 24), BYTE(value >> 16), BYTE(value >> 8), BYTE(value)};
}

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
        // Set before raise, which does not return: libpng's state after a longjmp is not fit for
        // another call.
        spent = true;
        failure.raise(ImageError::Reason::writeFailed, sink.name());
    }

    // The band gathered so far goes to a thread of its own (or, with no thread to be had, is
    // deflated when it is waited for); the bands before it that are done reach the sink, and
    // while BANDS_AT_ONCE are under way the oldest is waited for.
    void deflateAhead() {
        std::vector<BYTE> window(band.end() - std::ptrdiff_t(std::min(band.size(), WINDOW_BYTES)),
                                 band.end());
        const auto input = std::make_shared<const Band>(Band{std::move(band), std::move(primer)});
        const auto work = [input] { return deflateBand(*input, false); };
        deflating.push_back(std::async(std::launch::async | std::launch::deferred, work));
        band = {};
        band.reserve(bandBytes + rowBytes);
        primer = std::move(window);
        while (!deflating.empty() &&
               (deflating.size() > BANDS_AT_ONCE ||
                deflating.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready))
            takeOldest();
    }

    // Every band in order, the last deflated here while the others are under way, and the
    // stream's checksum after it.
    void deflateRest() {
        const DeflatedBand last = deflateBand(Band{std::move(band), std::move(primer)}, true);
        while (!deflating.empty())
            takeOldest();
        writeIdat(last, true);
    }

    // A row behind its filter byte (none: palette indices are no quantities to predict); a full
    // band is deflated ahead unless it is the last.
    void addRow(std::span<const BYTE> indices, bool last) {
        band.push_back(PNG_FILTER_VALUE_NONE);
        band.insert(band.end(), indices.begin(), indices.end());
        if (band.size() >= bandBytes && !last)
            deflateAhead();
    }

    // Runs step; any failure spends the writer.
    template <class Step> void spendOnFailure(const Step& step) {
        require(!spent, "used after a failure");
        try {
            step();
        } catch (...) {
            spent = true;
            throw;
        }
    }

    void takeOldest() {
        DeflatedBand done = deflating.front().get();
        deflating.pop_front();
        writeIdat(done, false);
    }

    // A band as an IDAT chunk; the first opens the zlib stream, the last closes it.
    void writeIdat(const DeflatedBand& done, bool last) {
        adler = adler32_combine(adler, done.adler, z_off_t(done.length));
        const std::array<BYTE, 4> checksum = bigEndian(adler);
        const std::size_t header = idatWritten ? 0 : sizeof ZLIB_HEADER;
        const std::size_t trailer = last ? checksum.size() : 0;
        run([&] {
            png_write_chunk_start(png, reinterpret_cast<png_const_bytep>("IDAT"),
                                  png_uint_32(header + done.bytes.size() + trailer));
            png_write_chunk_data(png, ZLIB_HEADER, header);
            png_write_chunk_data(png, done.bytes.data(), done.bytes.size());
            png_write_chunk_data(png, checksum.data(), trailer);
            png_write_chunk_end(png);
        });
        idatWritten = true;
    }

    ByteSink& sink;
    PngFailure failure;
    png_structp png;
    png_infop info;
    std::vector<BYTE> pending;                       // bytes made but not yet in the sink
    std::vector<BYTE> band;                          // filtered rows not yet deflated
    std::vector<BYTE> primer;                        // the window before band
    std::size_t rowBytes = 0;                        // a row behind its filter byte
    std::size_t bandBytes = 0;                       // filtered rows a band is full at
    std::deque<std::future<DeflatedBand>> deflating; // bands under way, in order
    uLong adler = adler32(0, nullptr, 0);            // of the rows in the IDAT chunks so far
    bool idatWritten = false;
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
    const std::size_t imageBytes = (std::size_t(width) + 1) * std::size_t(height);
    m_png->rowBytes = std::size_t(width) + 1;
    m_png->bandBytes = bandBytesFor(imageBytes);
    m_png->band.reserve(std::min(m_png->bandBytes, imageBytes) + m_png->rowBytes);
    m_png->run([&] {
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
    Png& self = *m_png;
    self.spendOnFailure([&] { self.addRow(indices, m_rowsWritten + 1 == m_height); });
    ++m_rowsWritten;
}

void PngWriter::finish() {
    require(m_rowsWritten == m_height, "finished before the last row");
    Png& self = *m_png;
    self.spendOnFailure([&] {
        self.deflateRest();
        self.run([&] {
            png_write_chunk(self.png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
            runCallback(self.png, self.failure, [&] { self.flush(); });
        });
    });
}

void writeIndexedPng(ByteSink& sink, int width, int height,
                     std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
                     std::span<const BYTE> pixels) {
    // Negative sizes count as 0, so they cannot wrap to a huge product; with no pixels they pass
    // here and the PngWriter constructor refuses them.
    require(pixels.size() == std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)),
            "pixels of another size than the image");
    PngWriter writer(sink, width, height, palette);
    // A 4 x 3 image has 12 pixels, with rows starting at 0, 4 and 8. The width is at least 1 by
    // now, so the loop advances.
    for (std::size_t row = 0; row < pixels.size(); row += std::size_t(width))
        writer.writeRow(pixels.subspan(row, std::size_t(width)));
    writer.finish();
}
