// vomra-spr: the command-line tool for Vomra's sprite sets.

#include "cli/Commands.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    return runTool(words);
}
