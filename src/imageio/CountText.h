#pragma once
// A count in an English message with its unit, singular for one: "1 bit", "8 bits".

#include <cstdint>
#include <string>

inline std::string countText(std::uint64_t count, const std::string& unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}
