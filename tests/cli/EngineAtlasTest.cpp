// A sheet a game engine loads: vomra-spr's atlas of a set with two sequences, read by PixiJS's own
// sprite-sheet parser in node (tests/cli/pixi-atlas-check.mjs), and imported back. PixiJS is
// installed from npm into the build folder once, at the version pinned here; that test is
// skipped, saying why, only when npm cannot reach its registry.

#include "document/SprStore.h"
#include "exchange/Sequences.h"

#include "InProcess.h"
#include "TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>

namespace {

constexpr const char* PIXI_PACKAGE = "pixi.js@8.23.0";
constexpr const char* PIXI_VERSION_LINE = "\"version\": \"8.23.0\"";

struct Finished {
    bool ended = false;
    int status = -1;
    std::string output;
};

Finished run(const QString& program, const QStringList& arguments, int seconds) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Finished result;
    result.ended = process.waitForFinished(seconds * 1000);
    if (!result.ended)
        process.kill();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAll().toStdString();
    return result;
}

bool pixiInstalled(const QString& folder) {
    QFile package(folder + "/node_modules/pixi.js/package.json");
    return package.open(QIODevice::ReadOnly) && package.readAll().contains(PIXI_VERSION_LINE);
}

// Why PixiJS is not in folder, once npm has been asked for it: empty when it is there, and
// nothing when npm cannot reach its registry, which skips the test.
std::optional<std::string> installPixi(const QString& folder) {
    if (pixiInstalled(folder))
        return "";
    const Finished install = run(
        "npm",
        {"install", "--prefix", folder, "--no-audit", "--no-fund", "--save-exact", PIXI_PACKAGE},
        240);
    if (install.ended && install.status == 0 && pixiInstalled(folder))
        return "";
    if (run("npm", {"ping"}, 60).status != 0)
        return std::nullopt;
    return "npm install " + std::string(PIXI_PACKAGE) + " failed:\n" + install.output;
}

SprRecord sprite(int width, int height, CPoint centre, BYTE first) {
    SprRecord record{.used = 1,
                     .width = std::uint16_t(width),
                     .height = std::uint16_t(height),
                     .centerX = centre.x,
                     .centerY = centre.y,
                     .pixels = SprPixels(std::size_t(width) * std::size_t(height), 0)};
    // A visible box inset by a margin of transparent index 0, for trim to cut.
    for (int y = height / 4; y < height - height / 5; ++y)
        for (int x = width / 3; x < width - 1; ++x)
            record.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                BYTE(first + (x * 7 + y) % 50);
    return record;
}

TEST(EngineAtlas, PixiFindsEveryFrameItsHotSpotAndBothAnimations) {
    const QString pixi = VOMRA_PIXI_FOLDER;
    const std::optional<std::string> missing = installPixi(pixi);
    if (!missing)
        GTEST_SKIP() << "npm cannot reach its registry (npm ping fails), so " << PIXI_PACKAGE
                     << " cannot be installed into " << pixi.toStdString();
    ASSERT_EQ(*missing, "");

    const TempDir dir;
    SprStore store;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        store.filePalette[std::size_t(i)] = {BYTE(i), BYTE(i * 3), BYTE(255 - i), 0};
    const SprRecord sprites[] = {sprite(16, 24, {8, 23}, 1),    sprite(31, 9, {-4, 40}, 60),
                                 sprite(5, 5, {2, 2}, 120),     sprite(0, 7, {1, 1}, 0),
                                 sprite(64, 40, {32, 39}, 180), sprite(3, 3, {0, 0}, 0)};
    store.lastIndex = std::size(sprites) - 1;
    std::copy(std::begin(sprites), std::end(sprites), store.records.begin());
    store.records[5].pixels.assign(9, 0); // nothing visible
    store.Write(dir.file("hero.spr"));
    const SprSequences sequences{
        {"walk", SequenceMode::pingPong, {{0, 80}, {1, 120}, {2, 60}}},
        {"attack", SequenceMode::once, {{4, 40}, {2, 200}, {0, 90}}},
    };
    const std::vector<BYTE> sidecar = sequencesFileBytes(sequences);
    writeBytes(dir.file("hero.spr.json"), {sidecar.begin(), sidecar.end()});

    ASSERT_EQ(runInProcess({"export", dir.file("hero.spr"), "--atlas", dir.file("hero.json"),
                            "--sheet", dir.file("hero.png"), "--trim", "--pack", "--padding", "1"})
                  .status,
              0);
    ASSERT_EQ(runInProcess({"export", dir.file("hero.spr"), "--frames", dir.file("frames")}).status,
              0);
    const Finished check = run(
        "node",
        {VOMRA_PIXI_CHECK, pixi, QString::fromStdString(dir.file("hero.json")),
         QString::fromStdString(dir.file("hero.png")), QString::fromStdString(dir.file("frames")),
         QString::fromStdString(dir.file("hero.spr.json")), "0"},
        60);
    EXPECT_TRUE(check.ended && check.status == 0) << check.output;
    std::cout << check.output;

    ASSERT_EQ(runInProcess({"import", "--atlas", dir.file("hero.json"), "--sheet",
                            dir.file("hero.png"), "-o", dir.file("back.spr")})
                  .status,
              0);
    EXPECT_EQ(readBytes(dir.file("back.spr")), readBytes(dir.file("hero.spr")));
    EXPECT_EQ(readBytes(dir.file("back.spr.json")), readBytes(dir.file("hero.spr.json")));
}

// The index that --transparent names is the sheet's background and what trim cuts; the import
// learns it from the sheet's tRNS alone, so the margins come back as that index.
TEST(EngineAtlas, AnotherTransparentIndexComesBackThroughTheSheet) {
    const TempDir dir;
    SprStore store;
    store.records[0] = sprite(9, 6, {4, 5}, 30);
    store.records[1] = sprite(4, 12, {-2, 0}, 90);
    for (SprRecord& record : std::span(store.records).first(2))
        std::replace(record.pixels.begin(), record.pixels.end(), BYTE(0), BYTE(5));
    store.lastIndex = 1;
    store.Write(dir.file("set.spr"));
    ASSERT_EQ(runInProcess({"export", dir.file("set.spr"), "--atlas", dir.file("a.json"), "--sheet",
                            dir.file("a.png"), "--trim", "--pack", "--power-of-two", "--format",
                            "array", "--transparent", "5"})
                  .status,
              0);
    const ProgramRun back = runInProcess({"import", "--atlas", dir.file("a.json"), "--sheet",
                                          dir.file("a.png"), "-o", dir.file("back.spr")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "") << "no note of the sheet's transparency";
    EXPECT_EQ(readBytes(dir.file("back.spr")), readBytes(dir.file("set.spr")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("back.spr.json"))) << "no sequences, no file";
}

} // namespace
