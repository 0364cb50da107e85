#pragma once

#include <nlohmann/json.hpp>

// Values of unknown type from replies, property lists and user defaults:
// objects for dictionaries, arrays, texts, numbers, booleans, and null for the
// platform's null object. An absent value is std::nullopt or a null pointer,
// never a JSON null.
using Json = nlohmann::json;
