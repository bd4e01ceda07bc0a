/*
 * Sorts a command's words in one pass into operands, switches and options with values, guided by
 * the syntax the command hands in. The first word that does not fit ends the pass with a usage
 * failure, so a constructed CommandLine is always complete.
 */
#include "cli/CommandLine.h"

#include "cli/CliError.h"

#include <algorithm>

namespace {

bool lists(const std::vector<std::string_view>& names, std::string_view word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

bool looksLikeOption(const std::string& word) {
    // A lone "-" is one character long, so it counts as an operand and not as an option.
    return word.size() > 1 && word[0] == '-';
}

} // namespace

CommandLine::CommandLine(std::span<const std::string> words, const CommandSyntax& syntax) {
    bool operandsOnly = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (operandsOnly || !looksLikeOption(word)) {
            m_operands.push_back(word);
        } else if (word == "--") {
            operandsOnly = true;
        } else if (lists(syntax.switches, word)) {
            m_switches.insert(word);
        } else if (lists(syntax.options, word)) {
            if (i + 1 == words.size())
                failUsage(word + " needs a value");
            // The next word is the value even when it starts with '-': "-o --force" stores
            // "--force" under -o. emplace keeps the first value and reports a repeat.
            if (!m_values.emplace(word, words[++i]).second)
                failUsage(word + " is given twice");
        } else {
            failUsage("unknown option " + word);
        }
    }
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    auto found = m_values.find(std::string(name));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

bool asksForHelp(std::span<const std::string> words) {
    for (const std::string& word : words) {
        if (word == "--")
            return false;
        if (word == "--help" || word == "-h")
            return true;
    }
    return false;
}
