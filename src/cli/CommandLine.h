#pragma once
// The words after a command's name: operands, switches (--json) and options with a value
// (-o OUT, --meta OUT.json or --meta=OUT.json). Each command says which switches and options it
// takes; anything else is bad usage.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandSyntax {
    std::vector<std::string_view> switches;
    std::vector<std::string_view> options; // each takes the word after it
};

class CommandLine {
public:
    // Throws CliError (bad usage) for an unknown word starting with '-', an option without its
    // value, a switch given one (--force=yes) or an option given twice. A lone "--" makes every
    // later word an operand.
    CommandLine(std::span<const std::string> words, const CommandSyntax& syntax);

    const std::vector<std::string>& operands() const { return m_operands; }
    bool has(std::string_view name) const { return m_switches.contains(std::string(name)); }
    std::optional<std::string> value(std::string_view name) const;

private:
    void takeValue(const CommandSyntax& syntax, const std::string& name, const std::string& value);

    std::vector<std::string> m_operands;
    std::set<std::string> m_switches;
    std::map<std::string, std::string> m_values;
};

// True when the words ask for help: "--help" or "-h" before any "--".
bool asksForHelp(std::span<const std::string> words);
