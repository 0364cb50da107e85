#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
class NSURL;
}  // namespace platform

// Where and how usage events go. Texts are copied; the setters chain.
class QKAnalysisConfig : public platform::Object {
  QK_OBJECT(QKAnalysisConfig)

 public:
  // The user default that, when set, replaces the collection address.
  static constexpr const char* kBaseURLDefaultsKey = QKSettingsStore::kAnalysisBaseURLKey;
  static constexpr const char* kDefaultBaseURL = "https://stat.vantorhalvex.com/";

  QKAnalysisConfig();
  static std::shared_ptr<QKAnalysisConfig> defaultConfig() { return std::make_shared<QKAnalysisConfig>(); }

  const std::string& baseURL() const { return baseURL_; }
  bool logEnable() const { return logEnable_; }
  const std::string& userAgent() const { return userAgent_; }
  const std::string& deviceId() const { return deviceId_; }
  int64_t uploadPolicy() const { return uploadPolicy_; }

  QKAnalysisConfig& setBaseURL(std::string url) { baseURL_ = std::move(url); return *this; }
  QKAnalysisConfig& setLogEnable(bool enable) { logEnable_ = enable; return *this; }
  QKAnalysisConfig& setUserAgent(std::string agent) { userAgent_ = std::move(agent); return *this; }
  QKAnalysisConfig& setDeviceId(std::string id) { deviceId_ = std::move(id); return *this; }
  // Carried only: every event goes at once.
  QKAnalysisConfig& setUploadPolicy(int64_t policy) { uploadPolicy_ = policy; return *this; }

 private:
  std::string baseURL_;
  bool logEnable_ = false;
  std::string userAgent_;
  std::string deviceId_;
  int64_t uploadPolicy_ = 0;
};

// The account of the events.
class QKAnalysisUserInfo : public platform::Object {
  QK_OBJECT(QKAnalysisUserInfo)

 public:
  std::optional<std::string> accountId;
  std::optional<std::string> userId;
};

// The base of all events: data() is the event as it is sent.
class QKAnalysisEvent : public platform::Object {
  QK_OBJECT(QKAnalysisEvent)

 public:
  std::shared_ptr<QKAnalysisUserInfo> userInfo;
  std::optional<std::string> userAgent;
  std::optional<std::string> deviceId;
  std::optional<std::string> type;
  bool isInstallation = false;

  // None when the event cannot be told (a span without both ends).
  virtual std::optional<Json> data();
  virtual void dispose() {}
};

class QKAnalysisDefaultEvent : public QKAnalysisEvent {
  QK_OBJECT(QKAnalysisDefaultEvent)

 public:
  std::optional<std::string> statType;
  std::optional<std::string> pathType;

  // Sets only the values that are not empty ("(null)" counts as empty).
  static std::shared_ptr<QKAnalysisDefaultEvent> eventWithStatType(const std::optional<std::string>& statType,
                                                                  const std::optional<std::string>& type,
                                                                  const std::optional<std::string>& pathType);
  std::optional<Json> data() override;
};

// A measured span of active time, registered under its key while measured.
class QKAnalysisDurationEvent : public QKAnalysisEvent {
  QK_OBJECT(QKAnalysisDurationEvent)

 public:
  using Clock = std::chrono::system_clock;
  static constexpr const char* kAppActiveDurationKey = "kQKAnalysisAppActiveDurationKey";

  std::string key;
  bool isRecording() const { return recording_; }
  std::optional<Clock::time_point> startDate;
  std::optional<Clock::time_point> endDate;

  static std::shared_ptr<QKAnalysisDurationEvent> eventWithKey(const std::string& key);
  static bool hasEventWithKey(const std::string& key);
  static void removeEventWithKey(const std::string& key);

  void startRecord();
  void stopRecord();
  std::optional<Json> data() override;
  void dispose() override { removeEventWithKey(key); }

  // Tests measure spans without waiting.
  static void setClockForTesting(std::function<Clock::time_point()> clock);

 private:
  bool recording_ = false;
};

// Usage events, each sent at once as one GET to "<base>/stat?data=<JSON>"
// over the platform's checked TLS, without cookies or any credential of
// the session; the reply is ignored. Until set up (always so in the
// private deployment) every event is dropped. Main thread only.
class QKAnalysis : public platform::Object {
  QK_OBJECT(QKAnalysis)

 public:
  static void initWithConfig(std::shared_ptr<QKAnalysisConfig> config);
  static void initWithConfigUseBlock(const std::function<void(QKAnalysisConfig&)>& block);
  static bool isSetUp();

  static void handleApplication();
  static void handleInstallation();
  static void handleApplicationDidBecomeActive();
  static void handleApplicationWillResignActive();
  static void handleApplicationWillTerminate();

  // None keeps the account that is set.
  static void identifyAccountWithUserInfo(const std::shared_ptr<QKAnalysisUserInfo>& userInfo);
  static void detachAccount();
  static std::shared_ptr<QKAnalysisUserInfo> currentAccount();

  static void recordEvent(const std::shared_ptr<QKAnalysisEvent>& event);
  static void recordDefaultEventWithStatType(const std::optional<std::string>& statType,
                                             const std::optional<std::string>& type,
                                             const std::optional<std::string>& pathType);
  // The address one event goes to; none when it cannot be made or is not
  // https (http only to this machine).
  static std::shared_ptr<platform::NSURL> recordURLWithData(const Json& data);

  // The forms the features call by name, with any value for a text.
  static void recordDefaultEventByName(const platform::Value& statType, const platform::Value& type,
                                       const platform::Value& pathType);
  static void identifyAccountByName(const platform::Value& accountId, const platform::Value& userId);

 private:
  static void _sendRecordWithData(const Json& data);
};
