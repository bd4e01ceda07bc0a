/*
 * Sorts words into operands, switches and options in one pass from left to right, judged by the
 * syntax the command supplies. Both spellings of an option with a value end in takeValue, and the
 * first fault throws, so a finished object holds only listed names.
 */
#include "cli/CommandLine.h"

#include "cli/CliError.h"

#include <algorithm>

namespace {

bool lists(const std::vector<std::string_view>& names, std::string_view word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

// A lone "-" is an operand, since it stands for a standard stream.
bool looksLikeOption(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

} // namespace

CommandLine::CommandLine(std::span<const std::string> words, const CommandSyntax& syntax) {
    bool operandsOnly = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only words starting with "--" are split, at the first '=': "--meta=a=b.json" gives the
        // value "a=b.json".
        const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        if (operandsOnly || !looksLikeOption(word)) {
            m_operands.push_back(word);
        } else if (word == "--") {
            operandsOnly = true;
        } else if (equals != std::string::npos) {
            takeValue(syntax, word.substr(0, equals), word.substr(equals + 1));
        } else if (lists(syntax.switches, word)) {
            m_switches.insert(word);
        } else if (lists(syntax.options, word)) {
            if (i + 1 == words.size())
                failUsage(word + " needs a value");
            // The next word is taken whatever it looks like: in "-o --force", --force is the value
            // and not a switch.
            takeValue(syntax, word, words[++i]);
        } else {
            failUsage("unknown option " + word);
        }
    }
}

void CommandLine::takeValue(const CommandSyntax& syntax, const std::string& name,
                            const std::string& value) {
    // Tested before the unknown name, so --force=yes is told that it takes no value.
    if (lists(syntax.switches, name))
        failUsage(name + " takes no value");
    if (!lists(syntax.options, name))
        failUsage("unknown option " + name);
    if (value.empty())
        failUsage(name + " needs a value");
    if (!m_values.emplace(name, value).second)
        failUsage(name + " is given twice");
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    auto found = m_values.find(std::string(name));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

// No syntax is consulted here, so the --help in "-o --help" still counts as asking for help.
bool asksForHelp(std::span<const std::string> words) {
    for (const std::string& word : words) {
        if (word == "--")
            return false;
        if (word == "--help" || word == "-h")
            return true;
    }
    return false;
}
