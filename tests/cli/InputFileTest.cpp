// The readers of palette files, the JSON of an export, images and sets read no more than the bound
// of their kind, from a file or a stream, and no device can make them read on without end.

#include "cli/InputFile.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/ImageFile.h"
#include "cli/PaletteFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct Reader {
    const char* kind;
    const char* name; // of the test's file
    std::uint64_t limit;
    void (*read)(const std::string& path);
};

const Reader READERS[] = {
    {"palette file", "p.gpl", MAX_PALETTE_FILE_BYTES,
     [](const std::string& path) { readPaletteFile(path); }},
    {"JSON of a set", "m.json", MAX_SET_META_BYTES,
     [](const std::string& path) { readSetMeta(path); }},
    {"image", "i.png", MAX_IMAGE_FILE_BYTES, [](const std::string& path) { readImageFile(path); }},
};

// The refusal of the reader, or an empty text when it took the file.
std::string refusalOf(const Reader& reader, const std::string& path) {
    try {
        reader.read(path);
    } catch (const CliError& error) {
        EXPECT_EQ(error.status(), ExitStatus::badInput);
        return error.what();
    }
    return {};
}

// A file of length bytes that takes no room on the disk: a hole the size of the file.
void makeHole(const std::string& path, std::uint64_t length) {
    writeBytes(path, {});
    std::filesystem::resize_file(path, length);
}

std::string paletteText() {
    std::string text = "GIMP Palette\nName: bounds\n#\n";
    for (int i = 0; i < PALETTE_SIZE; ++i)
        text += std::to_string(i) + " 0 0\n";
    return text;
}

std::string metaText() {
    return R"({"sprites": [{"index": 0, "width": 1, "height": 1, "centre": [0, 0]}]})";
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, {text.begin(), text.end()});
}

} // namespace

// Longer than the bound by one byte: refused by its length, before any of it is read.
TEST(InputFileTest, AFileLongerThanItsKindIsRefusedByName) {
    TempDir dir;
    for (const Reader& reader : READERS) {
        SCOPED_TRACE(reader.kind);
        const std::string path = dir.file(reader.name);
        makeHole(path, reader.limit + 1);
        const std::string refusal = refusalOf(reader, path);
        EXPECT_NE(refusal.find(path), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("too large for"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(std::to_string(reader.limit)), std::string::npos) << refusal;
    }
}

// The bound is the file's length, not a cut: text padded out to exactly the bound is read, from
// a file and through a FIFO; through a FIFO one byte more is refused once it has come.
TEST(InputFileTest, AFileAsLongAsTheBoundIsRead) {
    TempDir dir;
    const struct {
        const Reader& reader;
        std::string text;
        char padding;
    } cases[] = {
        {READERS[0], paletteText() + "#", '#'},
        {READERS[1], metaText(), ' '},
    };
    const struct {
        bool fifo;
        std::uint64_t past; // bytes past the bound
    } ways[] = {{false, 0}, {true, 0}, {true, 1}};
    for (const auto& c : cases)
        for (const auto& way : ways) {
            SCOPED_TRACE(testing::Message() << c.reader.kind << (way.fifo ? ", FIFO" : ", file")
                                            << ", " << way.past << " past the bound");
            const std::string path = dir.file(c.reader.name);
            std::string text = c.text;
            text.resize(std::size_t(c.reader.limit + way.past), c.padding);
            std::filesystem::remove(path);
            std::thread writer;
            if (way.fifo) {
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                writer = std::thread([&] { writeText(path, text); });
            } else {
                writeText(path, text);
            }
            const std::string refusal = refusalOf(c.reader, path);
            if (writer.joinable())
                writer.join();
            if (way.past > 0) {
                EXPECT_NE(refusal.find(path + ": too large for"), std::string::npos) << refusal;
            } else {
                EXPECT_EQ(refusal, "");
            }
        }
}

// Devices that never end: each reader stops at once and refuses them as input.
TEST(InputFileTest, EndlessDevicesAreRefused) {
    for (const Reader& reader : READERS)
        for (const char* device : {"/dev/zero", "/dev/urandom"}) {
            SCOPED_TRACE(std::string(reader.kind) + " " + device);
            const std::string refusal = refusalOf(reader, device);
            EXPECT_NE(refusal.find(device), std::string::npos) << refusal;
        }
}

// A stream is read only as far as its first bytes tell: a set to the end of its palette, and an
// image no further than a signature that is neither PNG's nor BMP's. The writer offers far more
// than that and finds the reader gone.
TEST(InputFileTest, AStreamIsReadNoFurtherThanItsFirstBytesTell) {
    const BYTE png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const struct {
        const char* what;
        std::vector<BYTE> start; // then zeros
        void (*read)(const std::string& path);
        const char* refusal; // empty: taken
    } cases[] = {
        {"a set of zeros: one empty sprite", {}, [](const std::string& p) { readSet(p); }, ""},
        {"a PNG given as a set",
         {std::begin(png), std::end(png)},
         [](const std::string& p) { readSet(p); },
         "not an SPR file"},
        {"zeros given as an image",
         {},
         [](const std::string& p) { readImageFile(p); },
         "not a PNG or BMP image"},
    };
    constexpr std::uint64_t OFFERED = std::uint64_t(256) << 20;
    std::signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("stream");
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        std::uint64_t written = 0;
        std::thread writer([&] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            std::vector<BYTE> block(std::size_t(1) << 16);
            std::copy(c.start.begin(), c.start.end(), block.begin());
            for (ssize_t got = 0; written < OFFERED && got >= 0;) {
                got = ::write(fd, block.data(), block.size());
                written += std::uint64_t(std::max<ssize_t>(got, 0));
                std::fill_n(block.begin(), c.start.size(), 0);
            }
            ::close(fd);
        });
        std::string refusal;
        try {
            c.read(path);
        } catch (const CliError& error) {
            refusal = error.what();
        }
        writer.join();
        EXPECT_LT(written, OFFERED / 16);
        if (*c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        else
            EXPECT_EQ(refusal, "");
    }
}
