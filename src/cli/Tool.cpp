// vomra-spr: the command table, the help texts and the exit status of a run.

#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/Notes.h"
#include "platform/Version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Turns the words of a command line into one command's run and an exit status. runTool passes them
// to runWords, which answers the tool-wide help and version itself and leaves the rest to
// runCommand; that looks the first word up in COMMANDS, parses the others by the row's syntax and
// calls its function. Failures travel up as exceptions and become a status only in runTool, which
// flushes standard output before it reports success. The help texts are raw strings printed as
// they stand, so a closing parenthesis directly followed by a double quote would end one early.
constexpr const char* TOOL_HELP = R"(vomra-spr: reads, converts and writes Vomra sprite sets (.spr).

usage: vomra-spr COMMAND ARGUMENTS...

commands:
  info FILE.spr [--json [--palette]]      the sprites, their sheet positions and the palette
  export FILE.spr --sheet OUT.png [--meta OUT.json]
                                          the sheet as the editor lays it out, as one image
  export FILE.spr --frames DIR            one image per sprite and DIR/sprites.json
  export FILE.spr --atlas OUT.json --sheet OUT.png [--trim] [--pack] ...
                                          a sheet for game engines and its JSON atlas
  import IMAGE... -o OUT.spr [--meta sprites.json] [--palette FILE] [--remap]
  import --sheet SHEET.png --meta OUT.json -o OUT.spr [--palette FILE] [--remap]
  import --sheet SHEET.png --atlas IN.json -o OUT.spr
                                          8-bit indexed PNG or BMP images into a set
  palette FILE.spr -o OUT.gpl|OUT.pal|OUT.bmp
                                          the set's palette as a palette file
  set-palette FILE.spr PALETTE -o OUT.spr the set with the colours of a palette file

An option's value follows it as the next word or after "=" (--meta OUT.json, --meta=OUT.json).
A lone -- ends the options: every word after it is an operand, even one starting with -
(vomra-spr info -- -hero.spr).

Commands that write take --force (replace an existing output) and --dry-run (list what would
be written, write nothing). No command ever writes over one of its inputs. Every command takes
--quiet: no notes and no dry-run list, only errors (and what the command prints as its result).

An input named - is standard input (at most one input of a command), and a FIFO named as an
input is read as a stream. An output named - is standard output, for export --sheet and --meta
and for palette -o (a GIMP palette); it is written once every other output is in place.
"vomra-spr COMMAND --help" describes one command; "vomra-spr --version" names the release.

exit status: 0 done, 1 bad usage, 2 bad input, 3 could not write, 4 out of memory.
)";

// The options named here are the switches of the info row in COMMANDS, so the two change together.
// The 1024 bytes are 256 entries of 4 bytes each. --palette is a plain switch here, while import
// takes a value after the same word.
constexpr const char* INFO_HELP = R"(usage: vomra-spr info FILE.spr [--json [--palette]] [--quiet]

Prints the number of sprites, each sprite's index, width, height, centre and position on the
editor's sheet, the sheet's size and the SHA-256 of the palette's 1024 bytes (red, green, blue,
flags of each entry, as the file stores them). FILE.spr may be - for standard input.

  --json     the same as JSON
  --palette  with --json: the 256 palette entries too, as [red, green, blue, flags]
)";

// The export row of COMMANDS holds one flat set of options for all three forms and does not say
// which belong together; a new option needs an entry there as well as a line here.
constexpr const char* EXPORT_HELP =
    R"(usage: vomra-spr export FILE.spr --sheet OUT.png [--meta OUT.json] [--force] [--dry-run]
       vomra-spr export FILE.spr --frames DIR [--force] [--dry-run]
       vomra-spr export FILE.spr --atlas OUT.json --sheet OUT.png [--format hash|array]
                        [--trim] [--pack [--padding N] [--power-of-two]] [--transparent I]
                        [--force] [--dry-run]
       (all also take --quiet)

--sheet writes the sheet exactly as the editor lays it out: 6 sprites to a row with 5 pixels
between them, on a canvas of index 0 at least 1000 x 1000, as one 8-bit indexed PNG whose
palette is the set's 256 entries in order. --meta writes beside it the JSON that gives every
sprite's rectangle on the sheet, its centre, and the palette with its flags bytes. Either of
OUT.png and OUT.json may be - for standard output, which is written after the other.

--frames writes DIR/000.png, DIR/001.png, ... (one 8-bit indexed PNG per sprite; a sprite of
width or height 0 has none) and DIR/sprites.json with every sprite's size and centre, its image
and the palette with its flags. The files are put in place in one step. Into a DIR that is
there they go only with --force, which replaces only the export's own files and the frames the
old sprites.json lists (never an input) and keeps every other file, folder and link in DIR.
A failed run leaves DIR as it was.

--atlas writes, with the sheet, the JSON that sprite-sheet tools and game engines share (the
"JSON hash" form, or with --format array a list of frames): each sprite is a frame named 000.png,
001.png, ..., with its rectangle on the sheet, its size, its trim, its hot-spot as a fraction of
its size (both "pivot" and "anchor") and its duration; the sequences kept beside FILE.spr (in
FILE.spr.json) are "animations" and, where they run over consecutive frames, "frameTags".
  --trim           each frame only the box of its pixels that are not transparent
  --pack           the frames packed into a small sheet, not at the editor's places
  --padding N      with --pack: N empty pixels between two frames (0 to 1024)
  --power-of-two   with --pack: both sides of the sheet powers of two
  --transparent I  the index the sheet makes transparent and --trim cuts (default 0)

FILE.spr may be - for standard input. Importing what export wrote, with its JSON, gives back
the same set file byte for byte (with --atlas, and its sequences beside it).
)";

// --meta, --palette, --sheet, --atlas and -o stand in the value list of the import row, --remap
// among its switches. The images are plain operands, so their order on the command line is the
// order of the sprites.
constexpr const char* IMPORT_HELP =
    R"(usage: vomra-spr import IMAGE... -o OUT.spr [--meta sprites.json] [--palette FILE] [--remap]
       vomra-spr import --sheet SHEET.png --meta OUT.json -o OUT.spr [--palette FILE] [--remap]
       (both also take --force, --dry-run and --quiet)

Makes a set of indexed PNG or BMP images of 1 to 8 bits a pixel (at most 100, none larger than
65535 pixels in a side), one sprite per image in the order given, each pixel's index taken as
it stands. True-colour, grey and 16-bit images are refused without --remap. A
transparent index is taken as opaque, with a note. One input, an IMAGE, SHEET or FILE, may be
- for standard input.

  --meta FILE     the JSON of an export: the sprites' centres (0 without it) and the palette's
                  flags bytes (0 without it). Images are matched to its sprites in order;
                  each must have its sprite's size and, where the JSON names one, file name.
  --palette FILE  the set's colours from a palette file: a palette BMP (like kelbrix.bmp), a
                  GIMP .gpl (RGB, or RGBA whose alpha is dropped) or a JASC .pal, of at most
                  256 colours (black past their end, with a note). Without it
                  the palette is the first image's colour table (black past its end).
  --remap         an image whose colour table differs from the set's palette has each index
                  mapped to the nearest colour of the palette, and an image of another kind
                  each pixel's colour; without it such an image is refused. Samples of more
                  than 8 bits are rounded to the nearest 8-bit value first (v x 255 / 65535).
  --sheet SHEET   one sheet image; the sprites are cut from the rectangles of --meta.
  --atlas FILE    with --sheet: an atlas that export --atlas or another tool wrote; every
                  frame becomes a sprite with its centre, what a trim cut off is the index the
                  sheet makes transparent, and its sequences are written beside OUT.spr (in
                  OUT.spr.json).
)";

constexpr const char* PALETTE_HELP =
    R"(usage: vomra-spr palette FILE.spr -o OUT.gpl|OUT.pal|OUT.bmp|- [--force] [--dry-run] [--quiet]

Writes the set's 256 colours as a GIMP palette (.gpl), a JASC palette (.pal) or an 8-bit BMP
that shows them as 16 x 16 swatches (.bmp, like kelbrix.bmp); -o - writes a GIMP palette to
standard output. None of these formats holds the flags bytes of the entries. FILE.spr may be
- for standard input.
)";

// PALETTE is an operand here, not the value of an option as in import, which is why the row in
// COMMANDS lists -o as its sole option with a value.
constexpr const char* SET_PALETTE_HELP =
    R"(usage: vomra-spr set-palette FILE.spr PALETTE -o OUT.spr [--force] [--dry-run] [--quiet]

Writes the set with the colours of PALETTE (an 8-bit BMP of 256 colours, or a GIMP .gpl or a
JASC .pal of at most 256, black past their end with a note); the sprites' indices and the
palette's flags bytes stay as they are. One of FILE.spr and PALETTE may be - for standard input.
)";

// One row of the command table. run returns nothing, so a command reports failure by throwing; a
// plain return counts as done. syntax holds two lists: the switches that stand alone, then the
// options that take a value.
struct Command {
    std::string_view name;
    void (*run)(const CommandLine&);
    CommandSyntax syntax;
    const char* help;
};

// Stands above COMMANDS because the objects of one source file are initialised in the order of
// their definitions, and the table reads this list while it is built.
const std::vector<std::string_view> WRITE_SWITCHES = {"--force", "--dry-run", "--quiet"};

// Adding a command takes one row here, and a line in TOOL_HELP to make it known. Each row lists
// --quiet, which runCommand asks for whatever the command. A row named help would never be
// reached, since runWords takes that word first.
const Command COMMANDS[] = {
    {"info", runInfo, {{"--json", "--palette", "--quiet"}, {}}, INFO_HELP},
    {"export",
     runExport,
     {{"--force", "--dry-run", "--quiet", "--trim", "--pack", "--power-of-two"},
      {"--sheet", "--meta", "--frames", "--atlas", "--format", "--padding", "--transparent"}},
     EXPORT_HELP},
    {"import",
     runImport,
     {{"--force", "--dry-run", "--quiet", "--remap"},
      {"-o", "--meta", "--palette", "--sheet", "--atlas"}},
     IMPORT_HELP},
    {"palette", runPalette, {WRITE_SWITCHES, {"-o"}}, PALETTE_HELP},
    {"set-palette", runSetPalette, {WRITE_SWITCHES, {"-o"}}, SET_PALETTE_HELP},
};

// Compares whole names, case included: "Info" or "inf" finds nothing. The pointer leads into the
// static table, so it stays valid for the whole run.
const Command* findCommand(std::string_view name) {
    for (const Command& command : COMMANDS)
        if (command.name == name)
            return &command;
    return nullptr;
}

// Expects the command's name as the first word. Both checks rely on failUsage not returning: past
// them words[0] is read and command is dereferenced.
void runCommand(std::span<const std::string> words) {
    if (words.empty())
        failUsage("a command is needed; vomra-spr --help lists them");
    const Command* command = findCommand(words[0]);
    if (!command)
        failUsage("unknown command " + words[0] + "; vomra-spr --help lists them");
    // With {"info", "a.spr", "--json"} this views {"a.spr", "--json"}; with the name alone it is
    // empty. The words stay in the caller's storage, which must outlive the run.
    const std::span<const std::string> arguments = words.subspan(1);
    if (asksForHelp(arguments)) {
        std::fputs(command->help, stdout);
        return;
    }
    // Comes after the help check, as --help is in no row's syntax and a request for help need not
    // be a complete command line.
    const CommandLine line(arguments, command->syntax);
    // Named, so that it lasts until run has returned or thrown; an unnamed temporary would end
    // with this statement, before the command starts.
    const ScopedQuiet quiet(line.has("--quiet"));
    command->run(line);
}

// Looks at the first word alone: "--version info" prints the version and ignores info, while "info
// --help" goes on to runCommand. An empty line goes there too and is refused; the emptiness tests
// keep words[0] from being read then.
void runWords(std::span<const std::string> words) {
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h" || words[0] == "help"))
        std::fputs(TOOL_HELP, stdout);
    else if (!words.empty() && words[0] == "--version")
        std::printf("vomra-spr (%s)\n", VOMRA_VERSION);
    else
        runCommand(words);
}

// What the run printed reaches standard output before the run says it is done; otherwise it
// ends as a write that failed (a full disk, /dev/full, a closed pipe).
void flushStandardOutput() {
    // ferror is asked as well because its mark stays set after an earlier write failed, even when
    // this last flush has nothing left to write and succeeds.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        failWrite("standard output", std::strerror(errno));
}

} // namespace

int runTool(std::span<const std::string> words) {
    try {
        runWords(words);
        // Inside the try block, so that output that cannot be written ends in the same handler as
        // a failed command. When runWords throws, this step is skipped.
        flushStandardOutput();
        return int(ExitStatus::done);
    } catch (...) {
        // Catches whatever was thrown, so a failed command still ends in a status for main to
        // return. The exception is handed on as a pointer, from which reportFailure picks the
        // status.
        return int(reportFailure(std::current_exception()));
    }
}
