#pragma once

// The transport's environment in the benchmarks: online, English, no full
// log.

#include <optional>
#include <string>

#include "transport/QKHttpClient.h"

struct OnlineEnglishTransport final : QKHttpClient::Environment {
  bool connectedToNetwork() override { return true; }
  std::optional<std::string> currentLanguageShortening() override { return "en"; }
  bool isWriteLogAll() override { return false; }
};
