#include "analytics/QKAnalysis.h"

#include <cmath>
#include <cstdio>

#include "analytics/sdk/NetWork.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSURLSession.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"

QK_CLASS(QKAnalysisConfig, platform::Object);
QK_CLASS(QKAnalysisUserInfo, platform::Object);
QK_CLASS(QKAnalysisEvent, platform::Object);
QK_CLASS(QKAnalysisDefaultEvent, QKAnalysisEvent);
QK_CLASS(QKAnalysisDurationEvent, QKAnalysisEvent);
QK_CLASS(QKAnalysis, platform::Object)
    .classMethod("recordDefaultEventWithStatType:type:pathType:", &QKAnalysis::recordDefaultEventByName)
    .classMethod("identifyAccountWithAccountId:userId:", &QKAnalysis::identifyAccountByName)
    .classMethod("detachAccount", &QKAnalysis::detachAccount);

namespace {

struct AnalysisState {
  std::shared_ptr<QKAnalysisConfig> config;
  std::shared_ptr<QKAnalysisUserInfo> account;
  std::map<std::string, std::shared_ptr<QKAnalysisDurationEvent>> spans;
  std::function<QKAnalysisDurationEvent::Clock::time_point()> clock;
};

AnalysisState& analysisState() {
  static AnalysisState state;
  return state;
}

QKAnalysisDurationEvent::Clock::time_point analysisNow() {
  auto& clock = analysisState().clock;
  return clock ? clock() : QKAnalysisDurationEvent::Clock::now();
}

bool analysisEmpty(const std::optional<std::string>& text) { return qk_isEmptyWithString(text); }

std::optional<std::string> analysisText(const platform::Value& value) {
  if (auto text = value.get<std::string>()) return text;
  return std::nullopt;
}

void analysisLog(const std::string& line) {
  auto& config = analysisState().config;
  if (config && config->logEnable()) std::fprintf(stderr, "QKAnalysis: %s\n", line.c_str());
}

std::string defaultUserAgent() {
  std::string version;
  if (auto bundle = platform::NSBundle::mainBundle()) {
    auto value = bundle->objectForInfoDictionaryKey("CFBundleVersion");
    if (value && value->is_string()) version = value->get<std::string>();
  }
  auto& device = platform::UIDevice::currentDevice();
  return "QKClientIOS_" + version + "_" + device.model() + "_IOS" + device.systemVersion();
}

// No cookies, no session: the statistics server learns nothing of the
// account but what the event says. Each event has a session of its own,
// kept here until its reply.
std::shared_ptr<platform::NSURLSession> analysisSession() {
  auto configuration = platform::NSURLSessionConfiguration::defaultSessionConfiguration();
  configuration->HTTPShouldSetCookies = false;
  configuration->clientIdentity = nullptr;
  return platform::NSURLSession::sessionWithConfiguration(configuration, nullptr, platform::NSURLSession::mainQueue());
}

std::vector<std::shared_ptr<platform::NSURLSession>>& analysisSessionsInFlight() {
  static std::vector<std::shared_ptr<platform::NSURLSession>> sessions;
  return sessions;
}

}  // namespace

// Configuration ---------------------------------------------------------------

QKAnalysisConfig::QKAnalysisConfig() : userAgent_(defaultUserAgent()), deviceId_(QKUtil::UUIDOfCurrentDevice()) {
  auto stored = QKSettingsStore::shared().analysisBaseURL();
  baseURL_ = stored && !stored->empty() ? *stored : kDefaultBaseURL;
}

// Events ------------------------------------------------------------------------

std::optional<Json> QKAnalysisEvent::data() {
  Json content = Json::object();
  if (userInfo) {
    content["account_id"] = userInfo->accountId.value_or("");
    content["uid"] = userInfo->userId.value_or("");
  }
  if (!analysisEmpty(userAgent)) content["user_agent"] = *userAgent;
  if (!analysisEmpty(deviceId)) content["device_id"] = *deviceId;
  if (!analysisEmpty(type)) content["type"] = *type;
  return Json{{"app", "iphone"}, {"content", content}};
}

std::shared_ptr<QKAnalysisDefaultEvent> QKAnalysisDefaultEvent::eventWithStatType(
    const std::optional<std::string>& statType, const std::optional<std::string>& type,
    const std::optional<std::string>& pathType) {
  auto event = std::make_shared<QKAnalysisDefaultEvent>();
  if (!analysisEmpty(statType)) event->statType = statType;
  if (!analysisEmpty(type)) event->type = type;
  if (!analysisEmpty(pathType)) event->pathType = pathType;
  return event;
}

std::optional<Json> QKAnalysisDefaultEvent::data() {
  auto out = QKAnalysisEvent::data();
  if (!out) return out;
  if (!analysisEmpty(statType)) (*out)["stat_type"] = *statType;
  if (!analysisEmpty(pathType)) (*out)["content"]["path_type"] = *pathType;
  return out;
}

std::shared_ptr<QKAnalysisDurationEvent> QKAnalysisDurationEvent::eventWithKey(const std::string& key) {
  auto& spans = analysisState().spans;
  auto& event = spans[key];
  if (!event) {
    event = std::make_shared<QKAnalysisDurationEvent>();
    event->key = key;
  }
  return event;
}

bool QKAnalysisDurationEvent::hasEventWithKey(const std::string& key) { return analysisState().spans.count(key) > 0; }

void QKAnalysisDurationEvent::removeEventWithKey(const std::string& key) { analysisState().spans.erase(key); }

void QKAnalysisDurationEvent::setClockForTesting(std::function<Clock::time_point()> clock) {
  analysisState().clock = std::move(clock);
}

void QKAnalysisDurationEvent::startRecord() {
  if (recording_) return;  // the first start holds
  recording_ = true;
  startDate = analysisNow();
  endDate.reset();
}

void QKAnalysisDurationEvent::stopRecord() {
  if (!recording_) return;
  recording_ = false;
  endDate = analysisNow();
}

std::optional<Json> QKAnalysisDurationEvent::data() {
  auto out = QKAnalysisEvent::data();
  stopRecord();
  if (!out || !startDate || !endDate) return std::nullopt;
  const double seconds = std::chrono::duration<double>(*endDate - *startDate).count();
  (*out)["elapse_time"] = std::to_string(seconds > 0 ? static_cast<uint64_t>(std::trunc(seconds)) : 0);
  return out;
}

// The recorder ------------------------------------------------------------------

void QKAnalysis::initWithConfig(std::shared_ptr<QKAnalysisConfig> config) {
  auto& state = analysisState();
  state.config.reset();
  state.account.reset();
  state.config = config ? std::move(config) : QKAnalysisConfig::defaultConfig();
  analysisLog("set up for " + state.config->baseURL());
}

void QKAnalysis::initWithConfigUseBlock(const std::function<void(QKAnalysisConfig&)>& block) {
  auto config = QKAnalysisConfig::defaultConfig();
  if (block) block(*config);
  initWithConfig(config);
}

bool QKAnalysis::isSetUp() { return analysisState().config != nullptr; }

void QKAnalysis::handleApplication() {
  recordDefaultEventWithStatType(std::string("mobile_start"), std::nullopt, std::nullopt);
}

void QKAnalysis::handleInstallation() {
  auto& config = analysisState().config;
  auto event = QKAnalysisDefaultEvent::eventWithStatType(std::string("installation"),
                                                         config ? std::optional(config->deviceId()) : std::nullopt,
                                                         std::nullopt);
  event->isInstallation = true;
  recordEvent(event);
}

void QKAnalysis::handleApplicationDidBecomeActive() {
  QKAnalysisDurationEvent::eventWithKey(QKAnalysisDurationEvent::kAppActiveDurationKey)->startRecord();
}

void QKAnalysis::handleApplicationWillResignActive() {
  const std::string key = QKAnalysisDurationEvent::kAppActiveDurationKey;
  if (!QKAnalysisDurationEvent::hasEventWithKey(key)) return;
  auto event = QKAnalysisDurationEvent::eventWithKey(key);
  event->stopRecord();
  recordEvent(event);
}

void QKAnalysis::handleApplicationWillTerminate() { handleApplicationWillResignActive(); }

void QKAnalysis::identifyAccountWithUserInfo(const std::shared_ptr<QKAnalysisUserInfo>& userInfo) {
  if (!userInfo) return;
  analysisState().account = userInfo;
  analysisLog("account set");
}

void QKAnalysis::detachAccount() {
  analysisState().account.reset();
  analysisLog("account cleared");
}

std::shared_ptr<QKAnalysisUserInfo> QKAnalysis::currentAccount() { return analysisState().account; }

void QKAnalysis::recordEvent(const std::shared_ptr<QKAnalysisEvent>& event) {
  auto& state = analysisState();
  if (!state.config || !event) return;
  if (state.account) event->userInfo = state.account;
  if (!event->isInstallation) {
    event->userAgent = state.config->userAgent();
    event->deviceId = state.config->deviceId();
  }
  if (auto data = event->data()) _sendRecordWithData(*data);
  event->dispose();
}

void QKAnalysis::recordDefaultEventWithStatType(const std::optional<std::string>& statType,
                                                const std::optional<std::string>& type,
                                                const std::optional<std::string>& pathType) {
  recordEvent(QKAnalysisDefaultEvent::eventWithStatType(statType, type, pathType));
}

void QKAnalysis::recordDefaultEventByName(const platform::Value& statType, const platform::Value& type,
                                          const platform::Value& pathType) {
  recordDefaultEventWithStatType(analysisText(statType), analysisText(type), analysisText(pathType));
}

void QKAnalysis::identifyAccountByName(const platform::Value& accountId, const platform::Value& userId) {
  auto info = std::make_shared<QKAnalysisUserInfo>();
  info->accountId = analysisText(accountId);
  info->userId = analysisText(userId);
  identifyAccountWithUserInfo(info);
}

std::shared_ptr<platform::NSURL> QKAnalysis::recordURLWithData(const Json& data) {
  auto& config = analysisState().config;
  if (!config) return nullptr;
  auto url = qk_URLWithBaseServer(config->baseURL(), "stat",
                                  Json{{"data", qk_jsonString(data).value_or("")}});
  // A stored address is a setting like any other: http is refused as the
  // library's other beacons refuse it.
  if (!url || !NetWork::isSafeCollector(*url)) return nullptr;
  return url;
}

void QKAnalysis::_sendRecordWithData(const Json& data) {
  auto url = recordURLWithData(data);
  if (!url) return analysisLog("not sent: no https address for the event");
  auto request = platform::NSURLRequest::requestWithURL(url, platform::NSURLRequest::kUseProtocolCachePolicy, 30);
  (void)request->setHTTPMethod("GET");
  auto session = analysisSession();
  analysisSessionsInFlight().push_back(session);
  std::weak_ptr<platform::NSURLSession> weak = session;
  auto task = session->dataTaskWithRequest(
      request, [weak](std::vector<uint8_t> body, const std::shared_ptr<platform::NSHTTPURLResponse>&,
                      const std::optional<platform::Error>& error) {
        // Let go of the session once this call has returned.
        platform::DispatchQueue::main().async([weak] {
          if (auto ended = weak.lock()) std::erase(analysisSessionsInFlight(), ended);
        });
        // Read as JSON whatever it says it is, and only logged.
        if (error) return analysisLog("not sent: " + error->message);
        const Json reply = Json::parse(body.begin(), body.end(), nullptr, false);
        analysisLog(reply.is_discarded() ? "answered, not JSON" : "answered");
      });
  task->resume();
}
