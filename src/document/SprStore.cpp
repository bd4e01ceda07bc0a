#include "document/SprStore.h"

#include "platform/File.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr std::size_t HEADER_BYTES = 2;
constexpr std::size_t BLOCK_HEADER_BYTES = 16;
constexpr std::size_t PALETTE_BYTES = PALETTE_SIZE * 4;

std::size_t pixelCount(const SprRecord& record) {
    return std::size_t(record.width) * record.height;
}

std::string spriteDetail(const char* format, int index) {
    char text[160];
    std::snprintf(text, sizeof text, format, index);
    return text;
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
// pixel buffer that does not hold width x height bytes.
void checkWalk(const SprStore& store, const WriteWalk& walk, const std::string& path) {
    if (walk.count != int(store.lastIndex) + 1)
        throw CFileException(
            CFileException::invalidFile, path, 0,
            spriteDetail("사용 중인 스프라이트가 %d개보다 적어 저장할 수 없습니다.",
                         int(store.lastIndex) + 1));
    for (int i = 0; i < walk.count; ++i) {
        const SprRecord& record = *walk.records[i];
        if (record.pixels.size() != pixelCount(record))
            throw CFileException(CFileException::invalidFile, path, 0,
                                 spriteDetail("스프라이트 %d의 그림 데이터 크기가 가로 x 세로와 "
                                              "맞지 않습니다.",
                                              int(&record - store.records.data())));
    }
}

// Appends little-endian fields to a buffer that the caller has sized for them.
class ByteWriter {
public:
    explicit ByteWriter(BYTE* out) : m_out(out) {}
    void put16(std::uint16_t value) {
        *m_out++ = BYTE(value);
        *m_out++ = BYTE(value >> 8);
    }
    void put32(std::uint32_t value) {
        put16(std::uint16_t(value));
        put16(std::uint16_t(value >> 16));
    }
    void putBytes(const BYTE* bytes, std::size_t count) {
        if (count != 0)
            std::memcpy(m_out, bytes, count);
        m_out += count;
    }

private:
    BYTE* m_out;
};

// Takes little-endian fields from a byte range; every take is checked by the caller first.
class ByteReader {
public:
    ByteReader(const BYTE* bytes, std::size_t size) : m_in(bytes), m_left(size) {}
    std::size_t left() const { return m_left; }
    std::uint16_t take16() {
        std::uint16_t value = std::uint16_t(m_in[0] | (m_in[1] << 8));
        skip(2);
        return value;
    }
    std::uint32_t take32() {
        std::uint32_t low = take16();
        return low | (std::uint32_t(take16()) << 16);
    }
    const BYTE* takeBytes(std::size_t count) {
        const BYTE* start = m_in;
        skip(count);
        return start;
    }

private:
    void skip(std::size_t count) {
        m_in += count;
        m_left -= count;
    }
    const BYTE* m_in;
    std::size_t m_left;
};

std::size_t fileSize(const WriteWalk& walk) {
    std::size_t size = HEADER_BYTES + PALETTE_BYTES;
    for (int i = 0; i < walk.count; ++i)
        size += BLOCK_HEADER_BYTES + pixelCount(*walk.records[i]);
    return size;
}

void encodeBlock(ByteWriter& out, const SprRecord& record) {
    out.put32(std::uint32_t(record.used));
    out.put16(record.width);
    out.put16(record.height);
    out.put32(std::uint32_t(record.centerX));
    out.put32(std::uint32_t(record.centerY));
    out.putBytes(record.pixels.data(), record.pixels.size());
}

void encodePalette(ByteWriter& out, const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    for (const PALETTEENTRY& entry : palette) {
        const BYTE bytes[4] = {entry.peRed, entry.peGreen, entry.peBlue, entry.peFlags};
        out.putBytes(bytes, sizeof bytes);
    }
}

// What a read produces before it is taken over by the store.
struct ParsedSet {
    std::uint16_t lastIndex = 0;
    std::array<SprRecord, SPR_MAX_SPRITES> records{};
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
};

class SetParser {
public:
    SetParser(const BYTE* bytes, std::size_t size, const std::string& path)
        : m_in(bytes, size), m_path(path) {}

    void parse(ParsedSet& set) {
        if (m_in.left() < HEADER_BYTES)
            fail(CFileException::endOfFile, "스프라이트 개수를 읽기 전에 파일이 끝납니다.");
        set.lastIndex = m_in.take16();
        if (set.lastIndex >= SPR_MAX_SPRITES)
            fail(CFileException::invalidFile,
                 spriteDetail("스프라이트 개수가 %d개를 넘습니다.", SPR_MAX_SPRITES));
        for (int i = 0; i <= set.lastIndex; ++i)
            parseBlock(set.records[std::size_t(i)], i);
        parsePalette(set.palette);
    }

private:
    void parseBlock(SprRecord& record, int index) {
        if (m_in.left() < BLOCK_HEADER_BYTES)
            fail(CFileException::endOfFile,
                 spriteDetail("스프라이트 %d의 크기와 중심 정보가 잘려 있습니다.", index));
        m_in.take32(); // the used flag: every block of a file is a sprite of the set
        record.used = 1;
        record.width = m_in.take16();
        record.height = m_in.take16();
        record.centerX = std::int32_t(m_in.take32());
        record.centerY = std::int32_t(m_in.take32());
        const std::size_t count = pixelCount(record);
        if (count > m_in.left())
            fail(CFileException::endOfFile,
                 spriteDetail("스프라이트 %d의 그림 데이터가 파일 끝을 넘습니다.", index));
        const BYTE* pixels = m_in.takeBytes(count);
        record.pixels.assign(pixels, pixels + count);
    }

    void parsePalette(std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
        if (m_in.left() < PALETTE_BYTES)
            fail(CFileException::endOfFile, "팔레트가 잘려 있습니다.");
        for (PALETTEENTRY& entry : palette) {
            const BYTE* bytes = m_in.takeBytes(4);
            entry = {bytes[0], bytes[1], bytes[2], bytes[3]};
        }
    }

    [[noreturn]] void fail(CFileException::Cause cause, std::string detail) const {
        throw CFileException(cause, m_path, 0, std::move(detail));
    }

    ByteReader m_in;
    const std::string& m_path;
};

} // namespace

void SprStore::Write(const std::string& path) const {
    const WriteWalk walk = walkForWrite(*this);
    checkWalk(*this, walk, path);

    const std::size_t size = fileSize(walk);
    auto buffer = std::make_unique_for_overwrite<BYTE[]>(size);
    ByteWriter out(buffer.get());
    out.put16(lastIndex);
    for (int i = 0; i < walk.count; ++i)
        encodeBlock(out, *walk.records[i]);
    encodePalette(out, filePalette);

    CMirrorFile file(path);
    file.Write(buffer.get(), size);
    file.Close();
}

void SprStore::Read(const std::string& path) {
    CFile file(path, CFile::modeRead);
    const std::uint64_t length = file.GetLength();
    auto bytes = std::make_unique_for_overwrite<BYTE[]>(std::size_t(length));
    const std::size_t got = file.Read(bytes.get(), std::size_t(length));
    file.Close();

    // Parse into scratch records so that a damaged file leaves the store as it was.
    ParsedSet set;
    SetParser(bytes.get(), got, path).parse(set);

    lastIndex = set.lastIndex;
    filePalette = set.palette;
    for (int i = 0; i <= lastIndex; ++i)
        records[std::size_t(i)] = std::move(set.records[std::size_t(i)]);
}
