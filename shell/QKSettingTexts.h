#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

// Fills "%@" and "%lu" in order with the texts; a placeholder past the last
// text stays as it is.
std::string qk_fillFormat(std::string_view format, const std::vector<std::string>& texts);

// A text of the app bundle's default table (empty default), filled.
std::string qk_mainTableText(const std::string& key, const std::vector<std::string>& texts);

// "Using%@" with the formatted size.
std::string qk_usingText(int64_t bytes);

// The app's build ("CFBundleVersion").
std::string qk_bundleVersion();

// The used and total bytes of a user reply; none when the reply carries no
// user or either count is missing or not a number.
struct QKQuota {
  int64_t used = 0;
  int64_t total = 0;
};
std::optional<QKQuota> qk_quotaFromUserInfo(const std::optional<Json>& userInfo);
