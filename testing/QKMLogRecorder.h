/*
 * Takes over the shared log on construction by saving its level and block and installing its own,
 * and puts both back on destruction. Recorders whose lifetimes overlap must therefore end in the
 * reverse order of their making.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKMLog.h"

namespace qktest {

// Collects the framework's log messages, at every level, while it lives.
class QKMLogRecorder {
 public:
  QKMLogRecorder() {
    auto& log = QKMLog::sharedInstance();
    previousLevel_ = log.logLevel();
    previousBlock_ = log.customLogBlock();
    log.setLogLevel(INT64_MAX);
    log.setCustomLogBlock(
        [this](int64_t type, const std::string& text) { messages.emplace_back(type, text); });
  }
  ~QKMLogRecorder() {
    auto& log = QKMLog::sharedInstance();
    log.setLogLevel(previousLevel_);
    log.setCustomLogBlock(previousBlock_);
  }
  // The installed block holds this object's address, so the recorder has to stay where it was
  // made.
  QKMLogRecorder(const QKMLogRecorder&) = delete;
  QKMLogRecorder& operator=(const QKMLogRecorder&) = delete;

  // Both the type and the whole text must be equal; a part of a message does not match.
  bool contains(int64_t type, const std::string& text) const {
    for (const auto& [t, m] : messages) {
      if (t == type && m == text) return true;
    }
    return false;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.second);
    return out;
  }

  std::vector<std::pair<int64_t, std::string>> messages;

 private:
  int64_t previousLevel_ = 0;
  QKMLogBlock previousBlock_;
};

}  // namespace qktest
