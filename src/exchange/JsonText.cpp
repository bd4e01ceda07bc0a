#include "exchange/JsonText.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

bool isPlain(char c) {
    return c >= ' ' && c <= '~' && c != '"' && c != '\\';
}

// Quotes and backslashes escaped, the control characters as \b \f \n \r \t or \u00xx; every
// other character as its UTF-8 bytes. Bytes that are no UTF-8 become U+FFFD. Text of printable
// ASCII alone, as names and keys mostly are, needs none of that.
void writeString(const std::string& text, std::string& out) {
    if (std::ranges::all_of(text, isPlain)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A whole number in decimal, as nlohmann writes it, without a text of its own in between.
template <typename Number> void writeNumber(Number number, std::string& out) {
    char digits[24];
    out.append(digits, std::to_chars(digits, std::end(digits), number).ptr);
}

void writeValue(const nlohmann::json& value, int indent, std::string& out);

// The members, or the elements, one a line at indent, and the closing bracket at the level
// outside them.
template <typename WriteItem>
void writeItems(const nlohmann::json& value, int indent, char open, char close, std::string& out,
                WriteItem writeItem) {
    out += open;
    out += '\n';
    std::size_t left = value.size();
    for (auto item = value.begin(); item != value.end(); ++item) {
        out.append(std::size_t(4 * (indent + 1)), ' ');
        writeItem(item);
        out += --left > 0 ? ",\n" : "\n";
    }
    out.append(std::size_t(4 * indent), ' ');
    out += close;
}

void writeValue(const nlohmann::json& value, int indent, std::string& out) {
    if (value.is_object())
        return writeItems(value, indent, '{', '}', out, [&](auto item) {
            writeString(item.key(), out);
            out += ": ";
            writeValue(item.value(), indent + 1, out);
        });
    if (value.is_array())
        return writeItems(value, indent, '[', ']', out,
                          [&](auto item) { writeValue(*item, indent + 1, out); });
    if (value.is_string())
        return writeString(value.get_ref<const std::string&>(), out);
    if (value.is_number_unsigned())
        return writeNumber(value.get<std::uint64_t>(), out);
    if (value.is_number_integer())
        return writeNumber(value.get<std::int64_t>(), out);
    out += value.dump();
}

} // namespace

std::vector<BYTE> jsonBytes(const nlohmann::json& value) {
    std::string text;
    writeValue(value, 0, text);
    text += '\n';
    return {text.begin(), text.end()};
}
