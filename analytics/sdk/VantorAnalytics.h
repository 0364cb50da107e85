#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/sdk/Config.h"
#include "analytics/sdk/Event.h"
#include "platform/foundation/Json.h"

namespace platform {
class NSTimer;
}  // namespace platform

// The front of the analytics library: records named events into the
// archive and sends the oldest in batches to the collection service; asks
// the service every six hours whether to record and what not to; counts
// page views and records uncaught exceptions as crash events. Problems are
// lines of the app's log only. Called on the main thread; request completions run on
// the sender's queue.
class VantorAnalytics {
 public:
  static constexpr const char* kConfigPath = "/tavrin/server/config2";
  static constexpr const char* kReportPath = "/tavrin/server/report2";
  static constexpr double kConfigRefreshSeconds = 21600;
  static constexpr size_t kBatchLimit = 20;
  static constexpr const char* kPageViewCategory = "__PAGEVIEW__";
  static constexpr const char* kCrashCategory = "__CRASH__";
  static constexpr const char* kIgnoreAll = "#Ignore#";
  static constexpr const char* kBlockSeparator = "@@@";
  static constexpr const char* kBlockListKey = "cacheIndentifier";
  static constexpr const char* kVisitsKey = "visits";
  static constexpr const char* kWindowNamesKey = "windowNameArray";

  static VantorAnalytics& shareInstance();

  void startWithConfigure(Config& config);
  void requestWithConfigure(Config& config);
  void reloadConfigAPI();
  // pairs: one-entry objects, in order.
  void analyticeEventWithCategory(const std::string& category, const std::string& action, const std::string& label,
                                  int64_t value, const Json& pairs);
  void trackWindowOnTop(const std::string& name);
  void trackWindowBackStage(const std::string& name);
  std::string pageQueueNo(const std::string& name);
  std::string configEventBodyWithInfoArray(std::vector<Event>& events);
  // {category: [actions]} per category of the list.
  static std::map<std::string, std::vector<std::string>> adjustDataFormat(const std::string& text);
  void syncData();
  void forceFinish();
  bool trackEnable() const { return trackEnable_.load(); }
  void setTrackEnable(bool enable) { trackEnable_.store(enable); }

  // The six-hourly timer, once started.
  const std::shared_ptr<platform::NSTimer>& configTimer() const { return timer_; }
  // What the crash handler records, then hands on to the handler before it.
  void recordCrash(const std::string& name, const std::string& reason, const std::vector<std::string>& callStack);
  // A new launch as far as the library knows (tests).
  void resetForTesting();

 private:
  VantorAnalytics();
  void sendBatch();
  static void terminateHandler();

  std::atomic<bool> trackEnable_{true};
  std::shared_ptr<platform::NSTimer> timer_;
  std::terminate_handler previousTerminate_ = nullptr;
  bool crashHandlerInstalled_ = false;
};
