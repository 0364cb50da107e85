#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Runtime.h"

// Turning a plain name into the configured edition's variant: the name followed
// by the edition suffix when such a class or protocol exists, else the name
// itself. An absent or empty suffix resolves names as written.

// The class named name + suffix, else the class named name, else none.
platform::Class qkm_toClassWithSuffix(std::string_view name,
                                      const std::optional<std::string>& suffix);
inline platform::Class qkm_toClass(std::string_view name) {
  return qkm_toClassWithSuffix(name, std::nullopt);
}

// The same for protocols; only protocols known to the runtime are found.
platform::Protocol qkm_toProtocolWithSuffix(std::string_view name,
                                            const std::optional<std::string>& suffix);
inline platform::Protocol qkm_toProtocol(std::string_view name) {
  return qkm_toProtocolWithSuffix(name, std::nullopt);
}

// The selector with the suffix at the end of its first part:
// "canDeleteWithModel:" becomes "canDeleteWithModelVersionPrivate:".
std::string qkm_selectorStringWithSuffix(std::string_view selector, std::string_view suffix);
// Whether the first part of the selector already ends with the suffix.
bool qkm_selectorStringHasSuffix(std::string_view selector, std::string_view suffix);
