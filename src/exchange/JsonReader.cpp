/*
 * Parses a text into a JSON object and checks values taken from it, turning each fault into an
 * exception that carries the reader's name. Lookups never throw for a missing member: they yield
 * null, which the number and list checks then refuse with the place their caller gave.
 */
#include "exchange/JsonReader.h"

#include <cmath>
#include <utility>

namespace {

// The parser's account of a fault without its code and place: "syntax error while parsing ...".
std::string parseFault(const nlohmann::json::exception& error) {
    const std::string text = error.what();
    const std::size_t column = text.find("column ");
    const std::size_t start = text.find(": ", column == std::string::npos ? 0 : column);
    if (start != std::string::npos)
        return text.substr(start + 2);
    // Messages without a position, such as one for a number overflow, have no ": " and lose only
    // their bracketed code.
    const std::size_t code = text.find("] ");
    return code == std::string::npos ? text : text.substr(code + 2);
}

} // namespace

nlohmann::json JsonReader::parseObject(std::span<const BYTE> text) const {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& error) {
        fail(Reason::damagedJson, {.value = std::int64_t(error.byte)}, Part::width,
             parseFault(error));
    } catch (const json::out_of_range& error) {
        fail(Reason::numberTooLarge, {}, Part::width, parseFault(error));
    }
    if (!root.is_object())
        fail(Reason::notAnObject);
    return root;
}

const nlohmann::json& JsonReader::member(const json& object, const char* key) {
    // Static, because a reference to it is returned; a found member's reference lasts only as long
    // as object.
    static const json missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

int JsonReader::readInt(const json& value, std::int64_t low, std::int64_t high, Part part,
                        ExchangeNumbers at, std::string detail) const {
    // NaN equals nothing, itself included, so a non-number fails the whole-number test below. 2.0
    // passes as 2, 2.5 is refused; low and high are inclusive and must fit an int for the final
    // cast.
    const double number = value.is_number() ? value.get<double>() : std::nan("");
    if (!(number == std::floor(number)) || number < double(low) || number > double(high)) {
        at.low = low;
        at.high = high;
        fail(Reason::notANumber, at, part, std::move(detail));
    }
    return int(number);
}

const nlohmann::json& JsonReader::readList(const json& value, std::size_t length, Part part,
                                           std::int64_t index) const {
    // The fault carries the length expected, not the one found.
    if (!value.is_array() || value.size() != length)
        fail(Reason::notAList, {.index = index, .value = std::int64_t(length)}, part);
    return value;
}

void JsonReader::fail(Reason reason, ExchangeNumbers numbers, Part part, std::string detail) const {
    throw ExchangeError(reason, m_name, numbers, part, std::move(detail));
}
