#pragma once

// A transport environment of fixed answers, for tests and benchmarks: what
// the test sets, else what the transport assumes without one (online, no
// language, no full log). Hand it to the clients and request objects the
// test makes; the language is read as a client is made, the rest as it sends.

#include <memory>
#include <optional>
#include <string>

#include "transport/QKHttpClient.h"

namespace qktest {

struct TransportEnvironment final : QKHttpClient::Environment {
  bool online = true;
  std::optional<std::string> language;
  bool writeLogAll = false;

  bool connectedToNetwork() override { return online; }
  std::optional<std::string> currentLanguageShortening() override { return language; }
  bool isWriteLogAll() override { return writeLogAll; }

  // Online, English.
  static std::shared_ptr<TransportEnvironment> english(bool online = true) {
    auto environment = std::make_shared<TransportEnvironment>();
    environment->online = online;
    environment->language = "en";
    return environment;
  }
};

}  // namespace qktest
