// vomra-spr given damaged inputs: every command that reads the input refuses it with status 2
// and a message naming it, and leaves every file as it was.

#include "DamagedInputs.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

class DamagedInputCli : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(m_dir.file("good.spr"), validSetBytes());
        writeBytes(m_dir.file("good.bmp"), validBitmapBytes());
        ASSERT_EQ(run({"palette", "good.spr", "-o", "good.gpl"}).status, 0);
    }

    // The tool in the test's folder.
    ProgramRun run(const std::vector<std::string>& words) const {
        return runProgram(VOMRA_SPR_TOOL, words, m_dir.path());
    }

    // Every file and folder under the test's folder, with the bytes of each file.
    std::map<std::string, std::vector<std::uint8_t>> contents() const {
        std::map<std::string, std::vector<std::uint8_t>> entries;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.path()))
            entries[entry.path().string()] = entry.is_regular_file()
                                                 ? readBytes(entry.path().string())
                                                 : std::vector<std::uint8_t>{};
        return entries;
    }

    // The commands that read input as a set, and, for a bitmap or a folder, as an image and
    // as a palette too.
    static std::vector<std::vector<std::string>> commandsReading(const std::string& input,
                                                                 bool alsoImageAndPalette) {
        std::vector<std::vector<std::string>> commands = {
            {"info", input},
            {"export", input, "--sheet", "sheet.png", "--meta", "sheet.json"},
            {"export", input, "--frames", "frames"},
            {"palette", input, "-o", "out.gpl"},
            {"set-palette", input, "good.gpl", "-o", "out.spr"},
        };
        if (alsoImageAndPalette) {
            commands.push_back({"import", input, "-o", "out.spr"});
            commands.push_back({"set-palette", "good.spr", input, "-o", "out.spr"});
        }
        return commands;
    }

    TempDir m_dir;
};

} // namespace

// The commands are sound: each takes the valid set and bitmap the damage is done to.
TEST_F(DamagedInputCli, TheUndamagedInputsAreTaken) {
    std::vector<std::vector<std::string>> commands = commandsReading("good.spr", false);
    commands.push_back({"import", "good.bmp", "-o", "out.spr"});
    commands.push_back({"set-palette", "good.spr", "good.bmp", "-o", "out.spr"});
    for (const auto& words : commands) {
        SCOPED_TRACE(testing::PrintToString(words));
        const ProgramRun result = run(words);
        EXPECT_EQ(result.status, 0) << result.err;
        fs::remove_all(m_dir.file("frames"));
        fs::remove(m_dir.file("out.spr"));
    }
}

TEST_F(DamagedInputCli, EveryCommandRefusesEveryDamagedInputAndWritesNothing) {
    for (const DamagedInput& input : damagedInputs()) {
        SCOPED_TRACE(input.name + ": " + input.what);
        placeDamagedInput(input, m_dir.path());
        const auto before = contents();
        for (const auto& words : commandsReading(input.name, input.bitmap || input.folder)) {
            SCOPED_TRACE(testing::PrintToString(words));
            const ProgramRun result = run(words);
            EXPECT_EQ(result.status, 2) << result.err;
            EXPECT_NE(result.err.find(input.name), std::string::npos) << result.err;
            // One language: no byte of a Korean syllable (UTF-8 lead bytes 0xEA to 0xED).
            const auto korean = [](unsigned char c) { return c >= 0xEA && c <= 0xED; };
            EXPECT_EQ(std::count_if(result.err.begin(), result.err.end(), korean), 0) << result.err;
            EXPECT_EQ(contents(), before);
        }
    }
}

// The images are decoded ahead on several threads, yet the refusal is always the one the
// first damaged image in the command's order gives, however the decoding interleaves.
TEST_F(DamagedInputCli, AmongManyImagesTheFirstDamagedOneIsRefused) {
    const std::vector<DamagedInput> inputs = damagedInputs();
    const auto damagedBitmap = [&](std::size_t skip) {
        return *std::find_if(inputs.begin(), inputs.end(), [&](const DamagedInput& input) {
            return input.bitmap && !input.folder && skip-- == 0;
        });
    };
    std::vector<std::string> words = {"import"};
    for (int i = 0; i < 40; ++i) {
        const std::string name = "frame" + std::to_string(i) + ".bmp";
        writeBytes(m_dir.file(name), i == 23   ? damagedBitmap(0).bytes
                                     : i == 31 ? damagedBitmap(1).bytes
                                               : validBitmapBytes());
        words.push_back(name);
    }
    words.insert(words.end(), {"-o", "out.spr"});
    for (int run = 0; run < 5; ++run) {
        const ProgramRun result = this->run(words);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("frame23.bmp"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("frame31.bmp"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(m_dir.file("out.spr")));
    }
}
