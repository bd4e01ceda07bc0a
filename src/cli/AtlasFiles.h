#pragma once
// What export --atlas and import --atlas read besides the set and the sheet: the atlas options of
// the command line, the sequences kept beside a set, and the atlas JSON.

#include "cli/CommandLine.h"
#include "exchange/Atlas.h"
#include "exchange/Sequences.h"

#include <optional>
#include <string>

// The options of export --atlas; CliError (bad usage) for a value out of range or an option that
// goes with another that is not given.
AtlasOptions atlasOptions(const CommandLine& line);

// The file of sequences beside the set at setPath, when there is one (a set from standard input
// has none).
std::optional<std::string> sequencesFileBeside(const std::string& setPath);

// The sequences of the set at setPath of spriteCount sprites, none without the file; CliError
// (bad input) naming the file when it is damaged.
SprSequences readSequencesBeside(const std::string& setPath, int spriteCount);

// The atlas JSON at path; CliError (bad input) naming it and what is wrong.
AtlasMeta readAtlas(const std::string& path);
