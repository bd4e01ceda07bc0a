#pragma once
// What the commands share: their operands, the set they read and the outputs they plan.

#include "cli/CommandLine.h"
#include "cli/ImageFile.h"
#include "cli/OutputPlan.h"
#include "document/SprStore.h"
#include "imageio/FileName.h"

#include <string>
#include <vector>

// CliError (bad usage) unless the command has from min to max operands; usage shows the form.
void expectOperands(const CommandLine& line, std::size_t min, std::size_t max, const char* usage);
// The value of an option the command cannot do without.
std::string requiredOption(const CommandLine& line, const char* name);

// Whether an output may go to standard output ("-").
enum class StandardOutput { refused, taken };

// CliError (bad usage) unless path's name ends in extension, in any letter case; kind says what
// the command writes there ("a set"). "-" passes where standard output is taken.
void expectExtension(const std::string& path, const char* extension, const char* kind,
                     StandardOutput standardOutput = StandardOutput::refused);

// CliError (bad usage) when more than one of a command's inputs is standard input, which can
// be read only once.
void expectStandardInputOnce(const std::vector<std::string>& inputs);

// CliError (bad input) naming the file and the reason when it is not a readable set; "-" reads
// it from standard input, and a FIFO is read as a stream.
SprStore readSet(const std::string& path);
// The same, but of a file only the fields are read and the records keep no pixels: a set is
// known at the cost of its headers. A stream is read whole, as readSet reads it.
SprStore readSetFields(const std::string& path);

// The plan for the command's outputs, with its --force and --dry-run.
OutputPlan planOutputs(const CommandLine& line, std::vector<std::string> inputs);

// SHA-256, in hex, of the palette's 1024 bytes as a set file stores them.
std::string paletteDigest(const Palette& palette);
