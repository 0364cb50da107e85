#pragma once

#include <nlohmann/json_fwd.hpp>

// Json declared only, for headers that name it in declarations, references
// and pointers: the full library header costs every unit that reads it.
// Units that build or read values include "platform/foundation/Json.h".
using Json = nlohmann::json;
