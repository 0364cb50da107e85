#pragma once

// A transport environment of fixed answers, for tests and benchmarks: what
// the test sets, else what the transport assumes without one (online, no
// language, no full log). Set the answers before installing it.

#include <memory>
#include <optional>
#include <string>
#include <utility>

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

// Installs an environment while it lives, then puts back the one it found.
class TransportEnvironmentScope {
 public:
  explicit TransportEnvironmentScope(std::shared_ptr<QKHttpClient::Environment> environment)
      : saved_(QKHttpClient::setEnvironment(std::move(environment))) {}
  ~TransportEnvironmentScope() { QKHttpClient::setEnvironment(saved_); }
  TransportEnvironmentScope(const TransportEnvironmentScope&) = delete;
  TransportEnvironmentScope& operator=(const TransportEnvironmentScope&) = delete;

 private:
  std::shared_ptr<QKHttpClient::Environment> saved_;
};

}  // namespace qktest
