// vomra-spr palette and set-palette: a set's palette to a palette file, and back.

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/PaletteFile.h"

#include <filesystem>

void runPalette(const CommandLine& line) {
    expectOperands(line, 1, 1, "palette FILE.spr -o OUT.gpl|OUT.pal|OUT.bmp");
    const std::string out = requiredOption(line, "-o");
    // The output's name settles the format before the set is read, so an unusable extension fails
    // first.
    const PaletteFormat format = paletteFormatOf(out);
    const std::string& path = line.operands()[0];
    const SprStore store = readSet(path);

    OutputPlan plan = planOutputs(line, {path});
    // The palette is named after the set: "sets/hero.spr" gives "hero".
    const std::string name = std::filesystem::path(path).stem().string();
    plan.addFile(out, encodePaletteFile(format, store.filePalette, name));
    plan.commit();
}

// The colours come from the palette file; the flags bytes, which it cannot carry, stay.
void runSetPalette(const CommandLine& line) {
    expectOperands(line, 2, 2, "set-palette FILE.spr PALETTE -o OUT.spr");
    const std::string out = requiredOption(line, "-o");
    expectExtension(out, ".spr", "a set");
    const std::string& path = line.operands()[0];
    const std::string& palettePath = line.operands()[1];
    // The set and the palette cannot both be "-", since a stream can be read to its end only once.
    expectStandardInputOnce({path, palettePath});
    SprStore store = readSet(path);
    const Palette colours = readPaletteFile(palettePath);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Assigning the whole entry below overwrites its flags too, so they are kept here first.
        const BYTE flags = store.filePalette[i].peFlags;
        store.filePalette[i] = colours[i];
        store.filePalette[i].peFlags = flags;
    }

    // Both paths count as inputs, so that the output cannot replace either, even with --force.
    OutputPlan plan = planOutputs(line, {path, palettePath});
    plan.addSet(out, store);
    plan.commit();
}
