#include "cli/PaletteFile.h"
#include "cli/CliError.h"

#include "TempDir.h"

#include <gtest/gtest.h>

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

TEST(PaletteFileTest, FilesOfOtherKindsOrSizesAreRefused) {
    TempDir dir;
    const std::string gimpHeader = "GIMP Palette\nName: x\n#\n";
    std::string sixteen = gimpHeader;
    for (int i = 0; i < 16; ++i)
        sixteen += "1 2 3\n";
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"short.gpl", sixteen},                        // 16 colours, not 256
        {"range.gpl", gimpHeader + "1 2 300\n"},       // a number past 255
        {"count.pal", "JASC-PAL\n0100\n256\n1 2 3\n"}, // header counts more colours
        {"text.pal", "hello\n"},                       // no format at all
        {"bad.bmp", "BM not really a bitmap"},         // a broken bitmap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file(c.name), {c.contents.begin(), c.contents.end()});
        EXPECT_EQ(refusalOf(dir.file(c.name)), ExitStatus::badInput);
    }
    EXPECT_EQ(refusalOf(dir.file("missing.gpl")), ExitStatus::badInput);
}
