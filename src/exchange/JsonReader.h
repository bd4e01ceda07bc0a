#pragma once
// What every reader of an exchanged JSON text shares: the parse, the members, and the checks of
// numbers and lists, each fault an ExchangeError naming the file and the place it is about.

#include "exchange/ExchangeError.h"
#include "platform/Types.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class JsonReader {
public:
    explicit JsonReader(std::string name) : m_name(std::move(name)) {}

protected:
    using json = nlohmann::json;
    using Reason = ExchangeError::Reason;
    using Part = ExchangeError::Part;

    // The text's root, which must be an object.
    json parseObject(std::span<const BYTE> text) const;

    // A member that is missing reads as null, which no check takes.
    static const json& member(const json& object, const char* key);

    // at names the place (index, frame); low and high are filled in here; detail goes with the
    // part that needs one.
    int readInt(const json& value, std::int64_t low, std::int64_t high, Part part,
                ExchangeNumbers at, std::string detail = {}) const;
    const json& readList(const json& value, std::size_t length, Part part,
                         std::int64_t index) const;

    [[noreturn]] void fail(Reason reason, ExchangeNumbers numbers = {}, Part part = Part::width,
                           std::string detail = {}) const;

    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};
