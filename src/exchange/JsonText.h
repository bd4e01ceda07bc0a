#pragma once
// JSON as the exchanged files have always been written: every value of an object or a list on
// a line of its own, indented by four spaces a level, keys in order, "key": value, the text
// ending in a line break. An empty list or object still opens and closes on lines of its own.

#include "platform/Types.h"

#include <nlohmann/json.hpp>

#include <vector>

std::vector<BYTE> jsonBytes(const nlohmann::json& value);
