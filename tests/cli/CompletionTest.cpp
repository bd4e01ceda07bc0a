// The bash completion of vomra-spr, sourced into bash as bash-completion would: what it offers
// for the words typed so far, in a folder of files of every kind the tool takes.

#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Sources the script, completes the last of the words (the command's name first) in folder and
// prints the offers, one a line, sorted.
constexpr const char* COMPLETE = R"(source "$1" && cd "$2" && COMP_WORDS=("${@:3}") &&
COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _vomra_spr && printf '%s\n' "${COMPREPLY[@]}" | sort)";

} // namespace

TEST(Completion, OffersCommandsOptionsAndTheFilesEachPlaceTakes) {
    TempDir dir;
    for (const char* name : {"set.spr", "Hero.SPR", "a.png", "b.BMP", "p.gpl", "m.json", "x.txt"})
        writeBytes(dir.file(name), {});
    std::filesystem::create_directory(dir.file("shots"));
    const struct {
        std::vector<std::string> words;
        const char* offers;
    } cases[] = {
        {{""}, "--help\n--version\nexport\nimport\ninfo\npalette\nset-palette\n"},
        {{"export", "--"},
         "--atlas\n--dry-run\n--force\n--format\n--frames\n--help\n--meta\n--pack\n--padding\n"
         "--power-of-two\n--quiet\n--sheet\n--transparent\n--trim\n"},
        {{"export", "--format", ""}, "array\nhash\n"},
        {{"info", "--j"}, "--json\n"},
        {{"info", ""}, "Hero.SPR\nset.spr\nshots\n"},
        {{"import", ""}, "a.png\nb.BMP\nshots\n"},
        {{"import", "a.png", "-o", ""}, "Hero.SPR\nset.spr\nshots\n"},
        {{"import", "a.png", "--meta", ""}, "m.json\nshots\n"},
        {{"import", "--atlas", ""}, "m.json\nshots\n"},
        {{"palette", "set.spr", "-o", ""}, "b.BMP\np.gpl\nshots\n"},
        {{"export", "set.spr", "--frames", ""}, "shots\n"},
        {{"export", "set.spr", "--sheet", "a"}, "a.png\n"},
        {{"set-palette", ""}, "Hero.SPR\nset.spr\nshots\n"},
        {{"set-palette", "set.spr", ""}, "b.BMP\np.gpl\nshots\n"},
        {{"set-palette", "-o", "o.spr", "--force", "-", ""}, "b.BMP\np.gpl\nshots\n"},
        {{"info", "~/"}, "~/Hero.SPR\n~/set.spr\n~/shots\n"}, // the folder is $HOME
        {{"import", "--sheet", "~/"}, "~/a.png\n~/b.BMP\n~/shots\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::vector<std::string> arguments = {
            "-c", COMPLETE, "bash", VOMRA_COMPLETION_SCRIPT, dir.path().string(), "vomra-spr"};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());
        const ProgramRun result =
            runProgram("bash", arguments, dir.path(), {"HOME=" + dir.path().string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.offers);
        EXPECT_EQ(result.err, "");
    }
}
