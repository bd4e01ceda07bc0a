// What the package gives a machine: the Debian package of this build holds the installed tree
// under /usr, vomra-spr's bash completion where bash-completion finds it, and names the packages
// it needs, the AppStream metainfo validates against the installed desktop entry and icon, and
// each manual page renders cleanly and covers every option its program's --help lists.

#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// cmake --install of the whole build, every component, into a fresh prefix.
void installAll(const TempDir& prefix) {
    const ProgramRun install = runProgram(
        VOMRA_CMAKE_COMMAND, {"--install", VOMRA_BUILD_DIR, "--prefix", prefix.path().string()},
        prefix.path());
    ASSERT_EQ(install.status, 0) << install.out << install.err;
}

// The regular files below folder, as paths from it, each led by lead.
std::set<std::string> filesBelow(const fs::path& folder, const std::string& lead) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(lead + fs::relative(entry.path(), folder).string());
    return files;
}

// The regular files of a package as `dpkg-deb -c` lists them, "./usr/bin/vomra" and so on.
std::set<std::string> filesOfPackage(const std::string& listing) {
    std::set<std::string> files;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("-"))
            files.insert(line.substr(line.rfind(' ') + 1));
    return files;
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

TEST(Package, TheDebianPackageHoldsTheInstalledTreeUnderUsrAndNamesWhatItNeeds) {
    TempDir out;
    const ProgramRun made =
        runProgram(VOMRA_CPACK_COMMAND,
                   {"-G", "DEB", "--config", std::string(VOMRA_BUILD_DIR) + "/CPackConfig.cmake",
                    "-B", out.path().string()},
                   out.path());
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::vector<std::string> names = namesIn(out.path());
    const auto deb = std::find_if(names.begin(), names.end(),
                                  [](const std::string& name) { return name.ends_with(".deb"); });
    ASSERT_NE(deb, names.end()) << made.out;
    EXPECT_TRUE(deb->starts_with("vomra_1.0~beta2_")) << *deb; // and the machine's architecture
    const std::string package = out.file(*deb);

    TempDir prefix;
    ASSERT_NO_FATAL_FAILURE(installAll(prefix));
    const ProgramRun listing = runProgram("dpkg-deb", {"--contents", package}, out.path());
    ASSERT_EQ(listing.status, 0) << listing.err;
    EXPECT_EQ(filesOfPackage(listing.out), filesBelow(prefix.path(), "./usr/"));
    // Where bash-completion looks for the completion of a command by its name.
    EXPECT_TRUE(
        filesOfPackage(listing.out).contains("./usr/share/bash-completion/completions/vomra-spr"));
    // The licence, where Debian keeps a package's, in its machine-readable form.
    const std::vector<std::uint8_t> copyright = readBytes(prefix.file("share/doc/vomra/copyright"));
    EXPECT_TRUE(std::string(copyright.begin(), copyright.end())
                    .starts_with("Format: https://www.debian.org/doc/packaging-manuals/"
                                 "copyright-format/1.0/\n"));

    const struct {
        const char* field;
        const char* names;
    } fields[] = {
        {"Package", "vomra"},
        {"Version", "1.0~beta2"},
        {"Section", "graphics"},
        {"Depends", "libqt6widgets6"},
        {"Depends", "libqt6printsupport6"},
        {"Recommends", "fonts-nanum"},
        {"Recommends", "qt6-translations-l10n"},
    };
    for (const auto& [field, names] : fields) {
        const ProgramRun value = runProgram("dpkg-deb", {"--field", package, field}, out.path());
        EXPECT_NE(value.out.find(names), std::string::npos) << field << ": " << value.out;
    }

    // Debian's own check of a package finds nothing at its default level.
    const ProgramRun lintian = runProgram("lintian", {package}, out.path());
    EXPECT_EQ(lintian.out, "") << lintian.err;
}

TEST(Package, TheMetainfoValidatesWithTheInstalledDesktopEntryAndIcon) {
    TempDir prefix;
    ASSERT_NO_FATAL_FAILURE(installAll(prefix));
    // --strict fails on every finding above the pedantic hints; --no-net checks no addresses.
    const ProgramRun validated = runProgram(
        "appstreamcli", {"validate-tree", "--no-net", "--strict", prefix.path().string()},
        prefix.path());
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
}

TEST(Package, EachManualPageRendersCleanlyAndCoversItsProgramsHelp) {
    TempDir prefix;
    ASSERT_NO_FATAL_FAILURE(installAll(prefix));
    const std::string version =
        firstLine(runProgram(prefix.file("bin/vomra"), {"--version"}, prefix.path()).out);
    const struct {
        const char* program;
        std::vector<std::string> commands; // what --help names besides its options
    } pages[] = {
        {"vomra", {}},
        {"vomra-spr", {"info", "export", "import", "palette", "set-palette"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.program);
        // One line per paragraph, so that no option is broken at the end of a line.
        const ProgramRun rendered =
            runProgram("man",
                       {"--warnings", "-E", "UTF-8", "-l",
                        prefix.file(std::string("share/man/man1/") + page.program + ".1.gz")},
                       prefix.path(), {"MANWIDTH=1000", "LC_ALL=C.UTF-8"});
        EXPECT_EQ(rendered.status, 0);
        EXPECT_EQ(rendered.err, "") << "groff's warnings";
        EXPECT_NE(rendered.out.find(version), std::string::npos) << "the release it documents";
        EXPECT_NE(runProgram(prefix.file(std::string("bin/") + page.program), {"--version"},
                             prefix.path())
                      .out.find(version),
                  std::string::npos)
            << "the release it names";

        const std::string help =
            runProgram(prefix.file(std::string("bin/") + page.program), {"--help"}, prefix.path())
                .out;
        std::vector<std::string> words = page.commands;
        const std::regex option("--[a-z][a-z-]*");
        for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
             it != std::sregex_iterator(); ++it)
            words.push_back(it->str());
        ASSERT_FALSE(words.empty());
        for (const std::string& word : words)
            EXPECT_NE(rendered.out.find(word), std::string::npos) << word;
    }
}
