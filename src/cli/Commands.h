#pragma once
// The commands of vomra-spr, each given the words after its name. A command that fails throws
// CliError; one that returns has done all it was asked.

#include "cli/CommandLine.h"

#include <span>
#include <string>

void runInfo(const CommandLine& line);
void runExport(const CommandLine& line);
void runImport(const CommandLine& line);
void runPalette(const CommandLine& line);
void runSetPalette(const CommandLine& line);

// Runs the tool on its arguments (without the program's name) and gives the exit status.
int runTool(std::span<const std::string> words);
