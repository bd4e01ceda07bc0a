#include "exchange/JsonText.h"

#include <string>

namespace {

// Quotes and backslashes escaped, the control characters as \b \f \n \r \t or \u00xx; every
// other character as its UTF-8 bytes. Bytes that are no UTF-8 become U+FFFD.
void writeString(const std::string& text, std::string& out) {
    const std::string quoted =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += quoted;
}

void writeValue(const nlohmann::json& value, int indent, std::string& out);

// The members, or the elements, one a line at indent, and the closing bracket at the level
// outside them.
template <typename WriteItem>
void writeItems(const nlohmann::json& value, int indent, char open, char close, std::string& out,
                WriteItem writeItem) {
    out += open;
    out += '\n';
    const std::string inner(std::size_t(4 * (indent + 1)), ' ');
    std::size_t left = value.size();
    for (auto item = value.begin(); item != value.end(); ++item) {
        out += inner;
        writeItem(item);
        out += --left > 0 ? ",\n" : "\n";
    }
    out += std::string(std::size_t(4 * indent), ' ');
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
    out += value.dump();
}

} // namespace

std::vector<BYTE> jsonBytes(const nlohmann::json& value) {
    std::string text;
    writeValue(value, 0, text);
    text += '\n';
    return {text.begin(), text.end()};
}
