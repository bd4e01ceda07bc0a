#include "document/SprStore.h"

#include "core/Dib.h"
#include "platform/File.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t HEADER_BYTES = 2;
constexpr std::size_t BLOCK_HEADER_BYTES = 16;
constexpr std::size_t PALETTE_BYTES = PALETTE_SIZE * 4;
// A save gathers the fields and the sprites' rows into system writes of the size CFile writes.
constexpr std::size_t WRITE_BUFFER_BYTES = CFile::WRITE_CHUNK;

std::size_t pixelCount(const SprRecord& record) {
    return std::size_t(record.width) * record.height;
}

// What is wrong with a file, in Korean for the editor and in English for the command-line tool.
struct Detail {
    std::string korean;
    std::string english;
};

std::string formatted(const char* format, int number) {
    char text[160];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

Detail spriteDetail(const char* korean, const char* english, int number) {
    return {formatted(korean, number), formatted(english, number)};
}

[[noreturn]] void refuse(CFileException::Cause cause, const std::string& path, Detail detail) {
    throw CFileException(cause, path, 0, std::move(detail.korean), std::move(detail.english));
}

// The records a write stores, in file order: starting at record 0, each record whose used is 1,
// until lastIndex + 1 are found or the table ends. Records that are not in use are passed over.
struct WriteWalk {
    std::array<const SprRecord*, SPR_MAX_SPRITES> records{};
    int count = 0;
};

WriteWalk walkForWrite(const SprStore& store) {
    WriteWalk walk;
    const int wanted = int(store.lastIndex) + 1;
    for (const SprRecord& record : store.records) {
        if (walk.count == wanted)
            break;
        if (record.used == 1)
            walk.records[walk.count++] = &record;
    }
    return walk;
}

// Refuses a store whose file would not read back as it stands: too few records in use, or a
// sprite whose pixels are not width x height bytes.
void checkWalk(const SprStore& store, const WriteWalk& walk, const SpritePixels& pixels,
               const std::string& path) {
    if (walk.count != int(store.lastIndex) + 1)
        refuse(CFileException::invalidFile, path,
               spriteDetail("사용 중인 스프라이트가 %d개보다 적어 저장할 수 없습니다.",
                            "fewer than %d sprites are in use, so the set cannot be saved",
                            int(store.lastIndex) + 1));
    for (int i = 0; i < walk.count; ++i) {
        const std::size_t index = std::size_t(walk.records[i] - store.records.data());
        if (!pixels.Holds(index))
            refuse(CFileException::invalidFile, path,
                   spriteDetail("스프라이트 %d의 그림 데이터 크기가 가로 x 세로와 맞지 않습니다.",
                                "the pixels of sprite %d do not match its width x height",
                                int(index)));
    }
}

// Writes little-endian fields to an output through a buffer of bufferBytes; a run of bytes at
// least that long goes to the output as it stands. Memory takes every run as it comes (a buffer of
// 0), so that each byte is copied once. output(bytes, count) takes the bytes: a file, or memory.
template <typename Output> class FieldWriter {
public:
    FieldWriter(Output output, std::size_t bufferBytes)
        : m_output(std::move(output)), m_size(bufferBytes),
          m_buffer(std::make_unique_for_overwrite<BYTE[]>(bufferBytes)) {}
    void put16(std::uint16_t value) {
        const BYTE bytes[2] = {BYTE(value), BYTE(value >> 8)};
        putBytes(bytes, sizeof bytes);
    }
    void put32(std::uint32_t value) {
        put16(std::uint16_t(value));
        put16(std::uint16_t(value >> 16));
    }
    void putBytes(const BYTE* bytes, std::size_t count) {
        if (count > m_size - m_used) {
            flush();
            if (count >= m_size) {
                m_output(bytes, count);
                return;
            }
        }
        if (count != 0)
            std::memcpy(m_buffer.get() + m_used, bytes, count);
        m_used += count;
    }
    void flush() {
        if (m_used != 0)
            m_output(m_buffer.get(), m_used);
        m_used = 0;
    }

private:
    Output m_output;
    std::size_t m_size;
    std::unique_ptr<BYTE[]> m_buffer;
    std::size_t m_used = 0;
};

// The block of record index, its pixels taken a row at a time from where they are held.
template <typename Output>
void writeBlock(FieldWriter<Output>& out, const SprRecord& record, const SpritePixels& pixels,
                std::size_t index) {
    out.put32(std::uint32_t(record.used));
    out.put16(record.width);
    out.put16(record.height);
    out.put32(std::uint32_t(record.centerX));
    out.put32(std::uint32_t(record.centerY));
    if (pixelCount(record) == 0)
        return;
    // Each row is found from the one above it: a block is one call to find its pixels.
    const BYTE* const top = pixels.Row(index, 0);
    const std::ptrdiff_t step = pixels.RowStep(index);
    for (int y = 0; y < record.height; ++y)
        out.putBytes(top + y * step, record.width);
}

template <typename Output>
void writePalette(FieldWriter<Output>& out, const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    for (const PALETTEENTRY& entry : palette) {
        const BYTE bytes[4] = {entry.peRed, entry.peGreen, entry.peBlue, entry.peFlags};
        out.putBytes(bytes, sizeof bytes);
    }
}

// Checks the store as Write does and gives its bytes to output, front to back, gathered into runs
// of up to bufferBytes.
template <typename Output>
void writeSet(const SprStore& store, Output output, std::size_t bufferBytes,
              const SpritePixels& pixels, const std::string& nameForMessages) {
    const WriteWalk walk = walkForWrite(store);
    checkWalk(store, walk, pixels, nameForMessages);
    FieldWriter out(std::move(output), bufferBytes);
    out.put16(store.lastIndex);
    for (int i = 0; i < walk.count; ++i)
        writeBlock(out, *walk.records[i], pixels,
                   std::size_t(walk.records[i] - store.records.data()));
    writePalette(out, store.filePalette);
    out.flush();
}

// Where a read takes the bytes of a set from, front to back. It knows how many bytes are left,
// so that a reader checks every field, and every allocation, against them first.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t left() const = 0;
    // Copies the next count bytes to out; the caller has checked that they are left. nextField
    // is the size of the field the format puts after them, which the source may read with them.
    virtual void take(BYTE* out, std::size_t count, std::size_t nextField) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const BYTE> bytes) : m_bytes(bytes) {}
    std::uint64_t left() const override { return m_bytes.size(); }
    void take(BYTE* out, std::size_t count, std::size_t) override {
        if (count != 0)
            std::memcpy(out, m_bytes.data(), count);
        m_bytes = m_bytes.subspan(count);
    }

private:
    std::span<const BYTE> m_bytes;
};

// An open file of which only the fields are read, from its start, each by one system call; a
// sprite's pixels are passed over.
class FieldSource : public ByteSource {
public:
    explicit FieldSource(const CFile& file) : m_file(file), m_left(file.GetLength()) {}
    std::uint64_t left() const override { return m_left; }
    void take(BYTE* out, std::size_t count, std::size_t) override {
        if (m_file.ReadAt(out, count, m_at) < count)
            throw CFileException(CFileException::endOfFile, m_file.GetFilePath());
        passOver(count);
    }
    // The caller has checked that count bytes are left.
    void passOver(std::uint64_t count) {
        m_at += count;
        m_left -= count;
    }

private:
    const CFile& m_file;
    std::uint64_t m_at = 0;
    std::uint64_t m_left;
};

// The first bytes of a set that is still arriving, of which only the fields are read. A take of
// a field past them ends the read with Short, the end of that field; until then the length of
// the set is not known, so every field is taken to be there.
class PrefixSource : public ByteSource {
public:
    struct Short {
        std::uint64_t end;
    };
    explicit PrefixSource(std::span<const BYTE> start) : m_start(start) {}
    std::uint64_t left() const override { return std::numeric_limits<std::uint64_t>::max() - m_at; }
    void take(BYTE* out, std::size_t count, std::size_t) override {
        if (m_start.size() < m_at + count)
            throw Short{m_at + count};
        std::memcpy(out, m_start.data() + m_at, count);
        m_at += count;
    }
    void passOver(std::uint64_t count) { m_at += count; }
    std::uint64_t at() const { return m_at; }

private:
    std::span<const BYTE> m_start;
    std::uint64_t m_at = 0;
};

// The kernel copies a read fastest into memory aligned as the page cache's pages are, to the
// cache line: into a heap block of the usual 16-byte alignment a set reads up to half as fast.
std::shared_ptr<BYTE[]> lineAlignedBuffer(std::size_t size) {
    constexpr std::align_val_t LINE{64};
    return {static_cast<BYTE*>(::operator new[](std::max<std::size_t>(size, 1), LINE)),
            [](BYTE* block) { ::operator delete[](block, LINE); }};
}

// An open file read into one buffer of its length, at the offsets the bytes have in the file, in
// reads that double in size up to a bound: a set costs a few system calls, a sprite's pixels can
// stay where they lie, and of a file longer than its set not much more than the set is read. The
// buffer's pages past what was read are never touched.
class BufferedFileSource : public ByteSource {
public:
    explicit BufferedFileSource(CFile& file)
        : m_file(file), m_length(checkedLength(file)), m_buffer(lineAlignedBuffer(m_length)) {}
    std::uint64_t left() const override { return m_length - m_at; }
    void take(BYTE* out, std::size_t count, std::size_t nextField) override {
        const BYTE* const at = advance(count, nextField);
        if (count != 0)
            std::memcpy(out, at, count);
    }
    // The next count bytes, left in the buffer: an allocator that hands a vector their place.
    PixelAllocator<BYTE> keep(std::size_t count, std::size_t nextField) {
        return {m_buffer, advance(count, nextField), count};
    }

private:
    static constexpr std::size_t FIRST_READ = std::size_t(16) << 10;
    static constexpr std::size_t LARGEST_READ = std::size_t(64) << 20;

    static std::size_t checkedLength(const CFile& file) {
        const std::uint64_t length = file.GetLength();
        if (length > std::numeric_limits<std::size_t>::max())
            throw std::bad_alloc();
        return std::size_t(length);
    }

    // Passes over count bytes, once they and the next field are in the buffer.
    BYTE* advance(std::size_t count, std::size_t nextField) {
        const std::size_t end = m_at + count;
        readUpTo(end + std::min(nextField, m_length - end));
        BYTE* const at = m_buffer.get() + m_at;
        m_at = end;
        return at;
    }

    void readUpTo(std::size_t end) {
        if (end <= m_readEnd)
            return;
        const std::size_t until = std::min(m_length, std::max(end, m_readEnd + m_nextRead));
        const std::size_t got = m_file.Read(m_buffer.get() + m_readEnd, until - m_readEnd);
        m_readEnd += got;
        if (m_readEnd < end)
            throw CFileException(CFileException::endOfFile, m_file.GetFilePath());
        m_nextRead = std::min(2 * m_nextRead, LARGEST_READ);
    }

    CFile& m_file;
    const std::size_t m_length;
    const std::shared_ptr<BYTE[]> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_readEnd = 0;
    std::size_t m_nextRead = FIRST_READ;
};

// What a read produces before it is taken over by the store.
struct ParsedSet {
    std::uint16_t lastIndex = 0;
    std::array<SprRecord, SPR_MAX_SPRITES> records{};
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
};

std::uint16_t little16(const BYTE* bytes) {
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

std::uint32_t little32(const BYTE* bytes) {
    return little16(bytes) | (std::uint32_t(little16(bytes + 2)) << 16);
}

// Takes the sprite count, the blocks and the palette from a source, and nothing after them.
// Each block's pixels are taken by takePixels(source, index, record, nextField), called once the
// block's size has been checked against what the source holds; nextField is the size of the
// field after the pixels.
template <typename TakePixels> class SetParser {
public:
    SetParser(ByteSource& in, const std::string& name, TakePixels takePixels)
        : m_in(in), m_name(name), m_takePixels(std::move(takePixels)) {}

    ParsedSet parse() {
        ParsedSet set;
        need(HEADER_BYTES, [] {
            return Detail{"스프라이트 개수를 읽기 전에 파일이 끝납니다.",
                          "the file ends before the sprite count"};
        });
        BYTE header[HEADER_BYTES];
        m_in.take(header, HEADER_BYTES, BLOCK_HEADER_BYTES);
        set.lastIndex = little16(header);
        // A set has no signature: a count no set can have is what tells another kind of file,
        // such as an image, whose first two bytes read as thousands of sprites.
        if (set.lastIndex >= SPR_MAX_SPRITES)
            refuse(CFileException::invalidFile, m_name,
                   spriteDetail("SPR 파일이 아닙니다: 첫 두 바이트가 %d개 이하의 스프라이트 "
                                "개수가 아닙니다.",
                                "not an SPR file: its first two bytes are no count of at most %d "
                                "sprites",
                                SPR_MAX_SPRITES));
        for (int i = 0; i <= set.lastIndex; ++i)
            parseBlock(set.records[std::size_t(i)], i,
                       i < set.lastIndex ? BLOCK_HEADER_BYTES : PALETTE_BYTES);
        parsePalette(set.palette);
        return set;
    }

private:
    // nextField: the size of what follows the block, another block or the palette.
    void parseBlock(SprRecord& record, int index, std::size_t nextField) {
        need(BLOCK_HEADER_BYTES, [index] {
            return spriteDetail("스프라이트 %d의 크기와 중심 정보가 잘려 있습니다.",
                                "the size and centre of sprite %d are cut short", index);
        });
        BYTE header[BLOCK_HEADER_BYTES];
        m_in.take(header, BLOCK_HEADER_BYTES, 0);
        // Bytes 0 to 3 are the used flag: every block of a file is a sprite of the set.
        record.used = 1;
        record.width = little16(header + 4);
        record.height = little16(header + 6);
        record.centerX = std::int32_t(little32(header + 8));
        record.centerY = std::int32_t(little32(header + 12));
        // The pixels are checked against what the file still holds before memory is taken.
        need(pixelCount(record), [index] {
            return spriteDetail("스프라이트 %d의 그림 데이터가 파일 끝을 넘습니다.",
                                "the pixels of sprite %d run past the end of the file", index);
        });
        m_takePixels(m_in, index, record, nextField);
    }

    void parsePalette(std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
        need(PALETTE_BYTES, [] {
            return Detail{"팔레트가 잘려 있습니다.", "the palette is cut short"};
        });
        BYTE bytes[PALETTE_BYTES];
        m_in.take(bytes, PALETTE_BYTES, 0);
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
    }

    // Refuses the file as ending early, with the detail made by detail(), when the source
    // holds fewer than count bytes.
    template <typename MakeDetail> void need(std::uint64_t count, MakeDetail detail) const {
        if (m_in.left() < count)
            refuse(CFileException::endOfFile, m_name, detail());
    }

    ByteSource& m_in;
    const std::string& m_name;
    TakePixels m_takePixels;
};

// Reads the set, each block's pixels into its record.
ParsedSet parseRecords(ByteSource& in, const std::string& name) {
    const auto intoRecord = [](ByteSource& source, int, SprRecord& record, std::size_t next) {
        record.pixels.resize(pixelCount(record));
        source.take(record.pixels.data(), record.pixels.size(), next);
    };
    return SetParser(in, name, intoRecord).parse();
}

// A read takes the rows of an image in bands of about this many bytes, each band straight into
// the place it has in the image, where it is turned upside down while it is still in the cache.
constexpr std::size_t BAND_BYTES = std::size_t(256) << 10;
// A set of at least this many pixel bytes has its images cut from one large block, whose huge
// pages fault in a few at a time, and is read by several threads at once, up to this many. A
// smaller one takes its images from the heap, whose pages are mostly in use already.
constexpr std::size_t LARGE_SET_BYTES = std::size_t(8) << 20;
constexpr unsigned MOST_READ_THREADS = 4;

// Exchanges two rows of width bytes, 16 bytes at a time.
void swapRows(BYTE* upper, BYTE* lower, std::size_t width) {
    constexpr std::size_t STEP = 16;
    std::size_t x = 0;
    for (; x + STEP <= width; x += STEP) {
        BYTE held[STEP];
        std::memcpy(held, upper + x, STEP);
        std::memcpy(upper + x, lower + x, STEP);
        std::memcpy(lower + x, held, STEP);
    }
    for (; x < width; ++x)
        std::swap(upper[x], lower[x]);
}

// Reverses the order of count rows of width bytes at rows, in place.
void reverseRows(BYTE* rows, std::size_t width, std::size_t count) {
    for (std::size_t top = 0; top < count / 2; ++top)
        swapRows(rows + top * width, rows + (count - 1 - top) * width, width);
}

// Rows top to top + rows - 1 of an image, top-down, which lie in the file from offset on.
struct Band {
    CDib* image;
    std::size_t top;
    std::size_t rows;
    std::uint64_t offset;
};

// The bands of the images of the set, in file order: each block's pixels follow its fields.
std::vector<Band> bandsOf(const ParsedSet& set, std::span<CDib, SPR_MAX_SPRITES> images) {
    std::vector<Band> bands;
    std::uint64_t offset = HEADER_BYTES;
    for (int i = 0; i <= set.lastIndex; ++i) {
        const SprRecord& record = set.records[std::size_t(i)];
        const std::size_t width = record.width;
        const std::size_t height = record.height;
        const std::size_t perBand =
            width == 0 ? height : std::max<std::size_t>(1, BAND_BYTES / width);
        offset += BLOCK_HEADER_BYTES;
        for (std::size_t top = 0; top < height; top += perBand)
            bands.push_back({&images[std::size_t(i)], top, std::min(perBand, height - top),
                             offset + top * width});
        offset += pixelCount(record);
    }
    return bands;
}

// Reads a band into its place in its image. The file's rows run top-down and an image's
// bottom-up, so the first row of the band is the last of its place.
void readBand(const CFile& file, const Band& band) {
    const std::size_t width = std::size_t(band.image->GetWidth());
    const std::size_t height = std::size_t(band.image->GetHeight());
    BYTE* const place = band.image->GetBits() + (height - band.top - band.rows) * width;
    const std::size_t count = band.rows * width;
    if (file.ReadAt(place, count, band.offset) < count)
        throw CFileException(CFileException::endOfFile, file.GetFilePath());
    reverseRows(place, width, band.rows);
}

// The threads that read a set of bytes pixel bytes: one for a small set, which the start of
// another would cost more than it saves.
unsigned readThreads(std::size_t bytes) {
    if (bytes < LARGE_SET_BYTES)
        return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, MOST_READ_THREADS);
}

// Reads the bands, each by one of a few threads for a large set: copying out of the page cache
// and the first touch of fresh pages go as fast as the cores that do them. The first failure
// stops the read and is thrown here, once every thread is done.
void readBands(const CFile& file, std::span<const Band> bands, std::size_t bytes) {
    std::atomic<std::size_t> next = 0;
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t i; (i = next++) < bands.size();)
                readBand(file, bands[i]);
        } catch (...) {
            next = bands.size();
            const std::lock_guard lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            const unsigned threads = readThreads(bytes);
            helpers.reserve(threads - 1);
            while (helpers.size() + 1 < threads)
                helpers.emplace_back(work);
        } catch (const std::exception&) {
            // The threads there are read it all the same.
        }
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// The fields of the set in an open file, its pixels passed over.
ParsedSet parseFields(const CFile& file, const std::string& name) {
    FieldSource source(file);
    const auto passOver = [&source](ByteSource&, int, SprRecord& record, std::size_t) {
        source.passOver(pixelCount(record));
    };
    return SetParser(source, name, passOver).parse();
}

// The memory that the images of the set take.
std::size_t imageBytes(const ParsedSet& set) {
    std::size_t bytes = 0;
    for (int i = 0; i <= set.lastIndex; ++i)
        bytes += DibMemory::BlockBytes(pixelCount(set.records[std::size_t(i)]));
    return bytes;
}

// Moves a set that was read whole into the store. Reads parse into scratch records first, so that
// a damaged file leaves the store as it was.
void takeOver(SprStore& store, ParsedSet&& set) {
    store.lastIndex = set.lastIndex;
    store.filePalette = set.palette;
    for (int i = 0; i <= set.lastIndex; ++i)
        store.records[std::size_t(i)] = std::move(set.records[std::size_t(i)]);
}

} // namespace

bool SpritePixels::Holds(std::size_t index) const {
    const SprRecord& record = m_store->records[index];
    if (!m_blocks.empty())
        return pixelCount(record) == 0 || m_blocks[index] != nullptr;
    if (m_images.empty())
        return record.pixels.size() == pixelCount(record);
    const CDib& image = m_images[index];
    return pixelCount(record) == 0 ||
           (image.GetWidth() == record.width && image.GetHeight() == record.height &&
            image.GetPixelAddress(record.width - 1, 0) != nullptr);
}

const BYTE* SpritePixels::Row(std::size_t index, int y) const {
    const SprRecord& record = m_store->records[index];
    if (!m_blocks.empty())
        return m_blocks[index] + std::size_t(record.height - 1 - y) * record.width;
    if (m_images.empty())
        return record.pixels.data() + std::size_t(y) * record.width;
    return m_images[index].GetPixelAddress(0, y);
}

// A record holds its rows top-down, an image and a block of one bottom-up.
std::ptrdiff_t SpritePixels::RowStep(std::size_t index) const {
    const std::ptrdiff_t width = m_store->records[index].width;
    return m_images.empty() && m_blocks.empty() ? width : -width;
}

// Each block is one run of the image's memory, copied whole.
void HeldPixels::Take(const SprStore& store, std::span<const CDib, SPR_MAX_SPRITES> images) {
    const SpritePixels from(store, images);
    const WriteWalk walk = walkForWrite(store);
    std::size_t length = 0;
    for (int i = 0; i < walk.count; ++i)
        length += pixelCount(*walk.records[i]);
    if (m_bytes.size() < length) {
        m_bytes = std::vector<BYTE>(); // the old memory goes before the new is had
        m_bytes.resize(length);
    }
    m_blocks.fill(nullptr);
    BYTE* at = m_bytes.data();
    for (int i = 0; i < walk.count; ++i) {
        const SprRecord& record = *walk.records[i];
        const std::size_t index = std::size_t(walk.records[i] - store.records.data());
        const std::size_t count = pixelCount(record);
        if (count == 0 || !from.Holds(index))
            continue;
        std::memcpy(at, images[index].GetBits(), count);
        m_blocks[index] = at;
        at += count;
    }
}

void SprStore::Write(const std::string& path) const {
    Write(path, SpritePixels(*this));
}

void SprStore::Write(const std::string& path, const SpritePixels& pixels) const {
    CMirrorFile file(path);
    writeSet(
        *this, [&file](const BYTE* bytes, std::size_t count) { file.Write(bytes, count); },
        WRITE_BUFFER_BYTES, pixels, path);
    file.Close();
}

std::vector<BYTE> SprStore::Bytes(const std::string& nameForMessages) const {
    return Bytes(nameForMessages, SpritePixels(*this));
}

// The bytes are gathered in one buffer of the file's length, so that taking them copies each
// pixel once, from where it is held.
std::vector<BYTE> SprStore::Bytes(const std::string& nameForMessages,
                                  const SpritePixels& pixels) const {
    const WriteWalk walk = walkForWrite(*this);
    std::size_t length = HEADER_BYTES + PALETTE_BYTES;
    for (int i = 0; i < walk.count; ++i)
        length += BLOCK_HEADER_BYTES + pixelCount(*walk.records[i]);
    std::vector<BYTE> bytes(length);
    BYTE* at = bytes.data();
    writeSet(
        *this,
        [&at](const BYTE* from, std::size_t count) {
            std::memcpy(at, from, count);
            at += count;
        },
        0, pixels, nameForMessages);
    return bytes;
}

void SprStore::Parse(std::span<const BYTE> bytes, const std::string& nameForMessages) {
    MemorySource source(bytes);
    takeOver(*this, parseRecords(source, nameForMessages));
}

void SprStore::Read(const std::string& path) {
    CFile file(path, CFile::modeRead);
    BufferedFileSource source(file);
    const auto inPlace = [&source](ByteSource&, int, SprRecord& record, std::size_t next) {
        const std::size_t count = pixelCount(record);
        record.pixels = SprPixels(source.keep(count, next));
        record.pixels.resize(count);
    };
    ParsedSet set = SetParser(source, path, inPlace).parse();
    file.Close();
    takeOver(*this, std::move(set));
}

void SprStore::ReadFields(const std::string& path) {
    CFile file(path, CFile::modeRead);
    ParsedSet set = parseFields(file, path);
    file.Close();
    takeOver(*this, std::move(set));
}

// The fields are read first, so that a damaged file is refused before any memory is taken for
// its pixels, and the images of a large set are cut from one large block. The images are
// read into scratch ones and exchanged for the caller's only once the whole set has been read.
void SprStore::Read(const std::string& path, std::span<CDib, SPR_MAX_SPRITES> images) {
    CFile file(path, CFile::modeRead);
    ParsedSet set = parseFields(file, path);
    const std::size_t bytes = imageBytes(set);
    std::optional<DibMemory> memory;
    if (bytes >= LARGE_SET_BYTES)
        memory.emplace(bytes);
    std::array<CDib, SPR_MAX_SPRITES> scratch;
    for (int i = 0; i <= set.lastIndex; ++i) {
        const SprRecord& record = set.records[std::size_t(i)];
        CDib& image = scratch[std::size_t(i)];
        const PALETTEENTRY* const colours = set.palette.data();
        if (memory ? !image.CreateForOverwrite(record.width, record.height, colours, *memory)
                   : !image.CreateForOverwrite(record.width, record.height, colours))
            throw std::bad_alloc();
    }
    readBands(file, bandsOf(set, scratch), bytes);
    file.Close();
    for (std::size_t i = 0; i < images.size(); ++i)
        swap(images[i], scratch[i]);
    takeOver(*this, std::move(set));
}

// The fields are walked as a read walks them; a count no set has is refused by the walk.
std::uint64_t sprFileLength(std::span<const BYTE> start) {
    PrefixSource source(start);
    const auto passOver = [&source](ByteSource&, int, SprRecord& record, std::size_t) {
        source.passOver(pixelCount(record));
    };
    const std::string name;
    try {
        SetParser(source, name, passOver).parse();
        return source.at();
    } catch (const PrefixSource::Short& cut) {
        return cut.end;
    } catch (const CFileException&) {
        return HEADER_BYTES;
    }
}
