#pragma once

#include <optional>
#include <string>

// The session's credentials that outlive a request: kept in the app's
// keychain under the main bundle's identifier, never in the clear. Any
// thread; every call goes to the keychain afresh.
namespace QKSessionItems {

inline constexpr const char* kSessionID = "sessionID";
inline constexpr const char* kOfflineSessionID = "KOfflineSessionID";
inline constexpr const char* kCsrfString = "KCsrfString";

std::optional<std::string> read(const std::string& name);
// No value removes the item.
void write(const std::string& name, const std::optional<std::string>& value);

}  // namespace QKSessionItems
