// PNG through libpng: palette images to their indices, one byte a pixel whatever the bit depth;
// every other kind to 8-bit RGBA. Only IHDR, PLTE, tRNS, IDAT and IEND are read, every other
// chunk is skipped, and the file is read to its IEND.

#include "imageio/FormatReaders.h"
#include "imageio/ImageInput.h"
#include "imageio/PngSupport.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A deflate stream of n bytes inflates to no more than 1032 n.
constexpr std::uint64_t DEFLATE_EXPANSION = 1032;

// After its last row libpng inflates whatever image data are left, to find the end of the
// stream. What an intact stream has left then is its last few bytes; past this many the data are
// refused as going on past the image, before libpng takes more of them to inflate.
constexpr std::uint64_t IDAT_BYTES_PAST_LAST_ROW = 1024;

// The input as libpng reads it, followed chunk by chunk: libpng reads the signature and each
// chunk's length and type in one read of 8 bytes, then its data and CRC in pieces.
struct PngSource {
    ImageInput& input;
    PngFailure failure;
    std::uint64_t rowsLeft = 0; // rows of every pass that are still to be decoded
    bool signatureRead = false;
    bool inImageData = false;      // the chunk being read is an IDAT
    std::uint64_t chunkLeft = 0;   // bytes of the chunk's data and CRC not yet read
    std::uint64_t pastLastRow = 0; // IDAT data read once every row was decoded

    void read(png_bytep out, std::size_t count) {
        const bool imageData = inImageData && chunkLeft > 4;
        if (imageData && rowsLeft == 0 && (pastLastRow += count) > IDAT_BYTES_PAST_LAST_ROW)
            throw ImageError(ImageError::Reason::damagedPng, input.name(), {},
                             "IDAT: Too much image data");
        input.read(out, count);
        follow(out, count);
    }

    void follow(const BYTE* bytes, std::size_t count) {
        if (!signatureRead) {
            signatureRead = true;
        } else if (chunkLeft == 0 && count == 8) {
            chunkLeft = std::uint64_t(png_get_uint_32(bytes)) + 4;
            inImageData = std::memcmp(bytes + 4, "IDAT", 4) == 0;
        } else {
            chunkLeft -= std::min<std::uint64_t>(count, chunkLeft);
        }
    }
};

void readFromSource(png_structp png, png_bytep out, png_size_t count) {
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    runCallback(png, source.failure, [&] { source.read(out, count); });
}

// Called for every row libpng decodes, before it goes on past the last one.
void countRow(png_structp png, png_row_infop, png_bytep) {
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (source.rowsLeft > 0)
        --source.rowsLeft;
}

// The rows the image data hold: an interlaced image's passes, but none of a pass of no columns.
std::uint64_t rowsInData(png_uint_32 width, png_uint_32 height, bool interlaced) {
    if (!interlaced)
        return height;
    std::uint64_t rows = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (PNG_PASS_COLS(width, pass) > 0)
            rows += PNG_PASS_ROWS(height, pass);
    return rows;
}

class PngReadStruct {
public:
    explicit PngReadStruct(PngSource& source)
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source.failure, onPngError,
                                     onPngWarning)),
          info(png ? png_create_info_struct(png) : nullptr) {
        if (!info) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            throw std::bad_alloc();
        }
        png_set_read_fn(png, &source, readFromSource);
    }
    ~PngReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;

    png_structp png;
    png_infop info;
};

// What the chunks before the pixels say; the pointers are into libpng's info struct.
struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, channels = 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    png_bytep alpha = nullptr;
    int alphaSize = 0;
};

void readHeader(png_structp png, png_infop info, PngHeader& header) {
    png_set_benign_errors(png, 0); // what libpng would pass over with a warning is an error
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX); // the caller's limit rules
    png_set_check_for_invalid_index(png, 0); // checkIndices refuses them, naming the pixel
    // The CRC of every IDAT chunk already guards each compressed byte, and what intact bytes
    // inflate to is fixed; checking the inflated bytes again costs a fifth of the decoding.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.depth, &header.colourType,
                 nullptr, nullptr, nullptr);
    header.channels = png_get_channels(png, info);
    if (header.colourType != PNG_COLOR_TYPE_PALETTE)
        return;
    png_get_PLTE(png, info, &header.palette, &header.paletteSize);
    png_get_tRNS(png, info, &header.alpha, &header.alphaSize, nullptr);
}

ColourModel modelOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        return ColourModel::grey;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return ColourModel::greyAlpha;
    case PNG_COLOR_TYPE_RGB:
        return ColourModel::rgb;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return ColourModel::rgba;
    }
    return ColourModel::indexed;
}

DecodedImage describe(const PngHeader& header) {
    DecodedImage image;
    image.format = ImageFormat::png;
    image.model = modelOf(header.colourType);
    image.bitsPerPixel = header.depth * header.channels;
    image.width = int(header.width);
    image.height = int(header.height);
    for (int k = 0; k < header.paletteSize; ++k)
        image.colours.push_back(
            {header.palette[k].red, header.palette[k].green, header.palette[k].blue, 0});
    if (header.alphaSize > 0) {
        image.alpha.assign(image.colours.size(), 255);
        const std::size_t given = std::min(image.alpha.size(), std::size_t(header.alphaSize));
        std::copy(header.alpha, header.alpha + given, image.alpha.begin());
    }
    return image;
}

// Indices stay as they are, one byte each; other kinds become 8-bit red, green, blue, alpha.
void setTransforms(png_structp png, bool indexed) {
    if (indexed) {
        png_set_packing(png);
        return;
    }
    png_set_expand(png); // grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
}

// Reads every pass into rows (stride bytes a row), then the chunks up to IEND.
void readPixels(png_structp png, png_infop info, bool indexed, BYTE* rows, std::size_t stride,
                png_uint_32 height) {
    setTransforms(png, indexed);
    png_set_read_user_transform_fn(png, countRow);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != stride)
        png_error(png, "unexpected row layout after the transforms");
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, rows + y * stride, nullptr);
    png_read_end(png, nullptr);
}

} // namespace

DecodedImage readPng(ImageInput& input, std::uint64_t maxPixels) {
    PngSource source{input, {}};
    PngReadStruct reading(source);
    png_structp png = reading.png;
    png_infop info = reading.info;

    PngHeader header;
    if (!guarded(png, [&] { readHeader(png, info, header); }))
        source.failure.raise(ImageError::Reason::damagedPng, input.name());
    DecodedImage image = describe(header);
    checkPixelCount(input, image.width, image.height, maxPixels);
    checkSizeFits(input, image.width, image.height,
                  std::uint64_t(image.width) * std::uint64_t(image.bitsPerPixel) / 8,
                  input.length(), DEFLATE_EXPANSION);

    const bool indexed = image.model == ColourModel::indexed;
    const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
    BYTE* rows = nullptr;
    if (indexed) {
        image.indices.resize(pixels);
        rows = image.indices.data();
    } else {
        image.rgba.resize(pixels);
        rows = reinterpret_cast<BYTE*>(image.rgba.data());
    }
    const std::size_t stride = std::size_t(image.width) * (indexed ? 1 : sizeof(Rgba));
    source.rowsLeft = rowsInData(header.width, header.height,
                                 png_get_interlace_type(png, info) != PNG_INTERLACE_NONE);
    if (!guarded(png, [&] { readPixels(png, info, indexed, rows, stride, header.height); }))
        source.failure.raise(ImageError::Reason::damagedPng, input.name());
    if (indexed)
        checkIndices(input, image);
    return image;
}
