#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/sdk/CrashReportingClient.h"

// What the crash-reporting tests share. Test code only.
namespace qktest {

// No shared client, sender or crash hook, the client's console quiet, and no
// crash marker left by an earlier test's "last launch".
inline void resetCrashReportingQuietly() {
  platform::CrashReportingClient::resetForTesting();
  platform::CrashReportingClient::setConsoleLoggingEnabled(false);
  std::filesystem::remove(platform::CrashReportingClient::crashMarkerPath());
}

// The answers a completion gets, waited for with a time-out. The completions
// may run on any thread.
class CompletionProbe {
 public:
  platform::CrashReportingClient::Completion completion() {
    return [this](std::optional<platform::Error> error) {
      {
        std::lock_guard lock(mutex_);
        errors_.push_back(std::move(error));
      }
      done_.signal();
    };
  }
  // The next answer; fails the test when none comes in time.
  std::optional<platform::Error> wait() {
    EXPECT_TRUE(done_.wait(std::chrono::seconds(10))) << "no completion";
    std::lock_guard lock(mutex_);
    if (errors_.empty()) return platform::Error{"probe", -1, "no completion"};
    auto first = errors_.front();
    errors_.erase(errors_.begin());
    return first;
  }

 private:
  std::mutex mutex_;
  std::vector<std::optional<platform::Error>> errors_;
  platform::Semaphore done_{0};
};

// Records what the sender was handed, and answers with `answer`. Lock `mutex`
// to read the records while sends may still run.
struct SenderProbe {
  std::mutex mutex;
  std::vector<std::string> endpoints;
  std::vector<platform::CrashReportEvent> events;
  std::optional<platform::Error> answer;

  platform::CrashReportingClient::Sender sender() {
    return [this](const std::string& endpoint, const platform::CrashReportEvent& event,
                  platform::CrashReportingClient::Completion done) {
      std::optional<platform::Error> reply;
      {
        std::lock_guard lock(mutex);
        endpoints.push_back(endpoint);
        events.push_back(event);
        reply = answer;
      }
      done(reply);
    };
  }
  size_t count() {
    std::lock_guard lock(mutex);
    return events.size();
  }
};

}  // namespace qktest
