#include "cli/PaletteFile.h"
#include "cli/CliError.h"

#include "StderrCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Palette distinctColours() {
    Palette palette;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i * 37), 0};
    return palette;
}

ExitStatus refusalOf(const std::string& path) {
    try {
        readPaletteFile(path);
    } catch (const CliError& error) {
        return error.status();
    }
    return ExitStatus::done;
}

void put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += char(value >> shift);
}

// A 1 x 1 BMP of bits a pixel whose colour table holds colours entries, entry i of red i + 1;
// a BMP of 24 bits has no table.
std::string smallBmp(int bits, int colours) {
    const std::uint32_t tableBytes = std::uint32_t(colours) * 4, offset = 14 + 40 + tableBytes;
    std::string out = "BM";
    put32(out, offset + 4);
    put32(out, 0);
    put32(out, offset);
    for (std::uint32_t field : {40u, 1u, 1u, 0x10000u * std::uint32_t(bits) + 1, 0u, 4u, 2835u,
                                2835u, std::uint32_t(colours), 0u})
        put32(out, field);
    for (int i = 0; i < colours; ++i)
        out += {char(3), char(2), char(i + 1), char(0)};
    out.append(4, '\0'); // the pixel, its row padded
    return out;
}

} // namespace

TEST(PaletteFileTest, EveryFormatGivesBackTheColoursItWrote) {
    TempDir dir;
    const Palette palette = distinctColours();
    for (const char* name : {"p.gpl", "p.pal", "p.bmp", "P.GPL"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        writeBytes(path, encodePaletteFile(paletteFormatOf(path), palette, "p"));
        EXPECT_EQ(readPaletteFile(path), palette);
    }
}

// The palette bitmap is drawn as the committed default palette bitmap is, header and all.
TEST(PaletteFileTest, APaletteBitmapOfTheDefaultColoursIsTheDefaultBitmap) {
    const std::vector<BYTE> bitmap =
        encodePaletteFile(PaletteFormat::bitmap, readPaletteFile(VOMRA_PALETTE_BITMAP), "kelbrix");
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.begin(), bitmap.end()),
              readBytes(VOMRA_PALETTE_BITMAP));
}

TEST(PaletteFileTest, FilesOfOtherKindsOrSizesAreRefused) {
    TempDir dir;
    const std::string gimpHeader = "GIMP Palette\nName: x\n#\n";
    std::string tooMany = gimpHeader;
    for (int i = 0; i < PALETTE_SIZE + 1; ++i)
        tooMany += "1 2 3\n";
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"long.gpl", tooMany},                                 // 257 colours, more than a set has
        {"range.gpl", gimpHeader + "1 2 300\n"},               // a number past 255
        {"count.pal", "JASC-PAL\n0100\n256\n1 2 3\n"},         // header counts more colours
        {"text.pal", "hello\n"},                               // no format at all
        {"bad.bmp", "BM not really a bitmap"},                 // a broken bitmap
        {"rgb.bmp", smallBmp(24, 0)},                          // colours but no table
        {"three.gpl", gimpHeader + "Channels: RGBA\n1 2 3\n"}, // an RGBA colour of three
        {"alpha.gpl", gimpHeader + "Channels: RGBA\n1 2 3 256\n"}, // an alpha past 255
        {"cmyk.gpl", gimpHeader + "Channels: CMYK\n1 2 3 4\n"},    // channels of another kind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file(c.name), {c.contents.begin(), c.contents.end()});
        EXPECT_EQ(refusalOf(dir.file(c.name)), ExitStatus::badInput);
    }
    EXPECT_EQ(refusalOf(dir.file("missing.gpl")), ExitStatus::badInput);
}

// A GIMP palette of RGBA colours gives the colours without their alpha, and says so where one is
// not opaque; a UTF-8 byte order mark before either text format is passed over.
TEST(PaletteFileTest, RgbaGimpPalettesAndByteOrderMarksAreRead) {
    TempDir dir;
    const Palette palette = distinctColours();
    const std::string bom = "\xEF\xBB\xBF";
    const auto gimp = [&](const std::string& channels, auto alphaOf) {
        std::string text = "GIMP Palette\nName: x\nColumns: 16\n" + channels + "#\n";
        for (std::size_t i = 0; i < palette.size(); ++i)
            text += std::to_string(palette[i].peRed) + " " + std::to_string(palette[i].peGreen) +
                    " " + std::to_string(palette[i].peBlue) + alphaOf(i) + "\tIndex " +
                    std::to_string(i) + "\n";
        return text;
    };
    const auto none = [](std::size_t) { return std::string(); };
    const auto opaque = [](std::size_t) { return std::string(" 255"); };
    const auto twoClear = [](std::size_t i) {
        return std::string(i == 7 ? " 0" : i == 9 ? " 128" : " 255");
    };
    const std::vector<BYTE> jasc = encodePaletteFile(PaletteFormat::jasc, palette, "x");
    const struct {
        const char* name;
        std::string contents;
        const char* note; // the one line on standard error, or none
    } cases[] = {
        {"opaque.gpl", gimp("Channels: RGBA\n", opaque), nullptr},
        {"clear.gpl", gimp("Channels: RGBA\n", twoClear),
         "clear.gpl: 2 colours are not opaque in the palette; a set has no transparency"},
        {"rgb.gpl", gimp("Channels: RGB\n", none), nullptr},
        {"bom.gpl", bom + gimp("", none), nullptr},
        {"bom.pal", bom + std::string(jasc.begin(), jasc.end()), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file(c.name), {c.contents.begin(), c.contents.end()});
        const StderrCapture err;
        EXPECT_EQ(readPaletteFile(dir.file(c.name)), palette);
        const std::string said = err.text();
        if (c.note) {
            EXPECT_NE(said.find(c.note), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// A set's name with line ends or other control characters in it stays on the Name line, so the
// file holds its 256 colours and no more.
TEST(PaletteFileTest, AGimpPaletteKeepsItsNameOnOneLine) {
    TempDir dir;
    const Palette palette = distinctColours();
    const struct {
        std::string name;
        std::string line; // the Name line as written
    } cases[] = {
        {"two\nlines", "Name: two lines"},
        {"old\r\n0 0 0", "Name: old  0 0 0"},
        {"cr\r1 2 3", "Name: cr 1 2 3"},
        {std::string("tab\tand\x7f") + "delete", "Name: tab and delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<BYTE> bytes = encodePaletteFile(PaletteFormat::gimp, palette, c.name);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + PALETTE_SIZE);
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text.substr(0, 80);
        writeBytes(dir.file("named.gpl"), bytes);
        EXPECT_EQ(readPaletteFile(dir.file("named.gpl")), palette);
    }
}

// Line feeds, carriage return and line feed pairs, and lone carriage returns each end a line, in
// both text formats.
TEST(PaletteFileTest, TextPalettesReadAlikeWithAnyLineEnds) {
    TempDir dir;
    const Palette palette = distinctColours();
    for (PaletteFormat format : {PaletteFormat::gimp, PaletteFormat::jasc}) {
        const std::vector<BYTE> written = encodePaletteFile(format, palette, "ends");
        std::string lines;
        for (BYTE byte : written)
            if (byte != '\r')
                lines += char(byte);
        for (const char* end : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(testing::PrintToString(std::string(end)));
            std::string text;
            for (char c : lines)
                text += c == '\n' ? std::string(end) : std::string(1, c);
            writeBytes(dir.file("ends.txt"), {text.begin(), text.end()});
            EXPECT_EQ(readPaletteFile(dir.file("ends.txt")), palette);
        }
    }
}

// A text palette of fewer than 256 colours gives them in order and black (flags 0) after them,
// and the run says so in one line.
TEST(PaletteFileTest, AShortTextPaletteIsPaddedWithBlackAndNoted) {
    TempDir dir;
    std::string sixteen = "GIMP Palette\nName: x\n#\n";
    for (int i = 0; i < 16; ++i)
        sixteen += std::to_string(i + 1) + " 2 3\n";
    const struct {
        const char* name;
        std::string contents;
        std::size_t colours; // each colour's red is its index + 1
    } cases[] = {
        {"sixteen.gpl", sixteen, 16},
        {"three.pal", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n2 5 6\r\n3 8 9\r\n", 3},
        {"one.pal", "JASC-PAL\r\n0100\r\n1\r\n1 2 3\r\n", 1},
        {"none.gpl", "GIMP Palette\n", 0},
        {"sixteen.bmp", smallBmp(8, 16), 16},
        {"four-bit.bmp", smallBmp(4, 5), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file(c.name), {c.contents.begin(), c.contents.end()});
        const StderrCapture err;
        const Palette palette = readPaletteFile(dir.file(c.name));
        for (std::size_t i = 0; i < palette.size(); ++i)
            EXPECT_EQ(palette[i].peRed, i < c.colours ? i + 1 : 0) << i;
        EXPECT_EQ(palette[c.colours], (PALETTEENTRY{0, 0, 0, 0}));
        const std::string note = err.text();
        EXPECT_NE(note.find(std::string(c.name) + ": holds " + std::to_string(c.colours) +
                            (c.colours == 1 ? " colour" : " colours") +
                            "; the palette is padded with black from entry " +
                            std::to_string(c.colours) + " on"),
                  std::string::npos)
            << note;
        EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << note;
    }
}
