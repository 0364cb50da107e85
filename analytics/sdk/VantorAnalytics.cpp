#include "analytics/sdk/VantorAnalytics.h"

#include <cstdio>
#include <cstdlib>

#include "analytics/sdk/Archiving.h"
#include "analytics/sdk/NetWork.h"
#include "analytics/sdk/VantorAnalyticsReachability.h"
#include "analytics/sdk/VantorAnalyticsUtil.h"
#include "logging/QKLoggerManager.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSHTTPURLResponse.h"

namespace {

// The library's chatter, a line at every batch, goes to the app's log, not
// the terminal: debugging lines only while debug logging is on, failures
// always.
void console(const std::string& line, unsigned long level = QKLoggerLevelDebug) {
  QKLoggerManager::sharedInstance()->logWithLevel(level, "[VantorAnalytics] %s", line.c_str());
}
void consoleFailure(const std::string& line) { console(line, QKLoggerLevelError); }

std::shared_ptr<platform::NSUserDefaults> analyticsDefaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

bool networkReachable() {
  auto reachability = VantorAnalyticsReachability::vantorAnalyticsReachabilityForInternetConnection();
  return reachability && reachability->vantorAnalyticsCurrentReachabilityStatus() != 0;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A pair's value as the report writes it: a dictionary as JSON with every
// line feed and space taken out, a text as it is, a number in decimal.
std::string pairValueText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object()) {
    std::string out;
    for (const char c : value.dump(2)) {
      if (c != '\n' && c != ' ') out += c;
    }
    return out;
  }
  if (value.is_null()) return "";
  return value.dump();
}

std::pair<std::string, std::string> pairAt(const Json& pairs, size_t index) {
  const Json& entry = pairs[index];
  if (!entry.is_object() || entry.empty()) return {"", ""};
  return {entry.begin().key(), pairValueText(entry.begin().value())};
}

}  // namespace

VantorAnalytics& VantorAnalytics::shareInstance() {
  static VantorAnalytics* analytics = new VantorAnalytics();
  return *analytics;
}

VantorAnalytics::VantorAnalytics() { syncData(); }

void VantorAnalytics::syncData() {
  auto defaults = analyticsDefaults();
  for (const char* key : {"tampFirst", "tampPre", kVisitsKey, "sessionID"}) defaults->removeObjectForKey(key);
  if (auto names = defaults->arrayForKey(kWindowNamesKey)) {
    for (const auto& name : *names) {
      if (name.is_string()) defaults->removeObjectForKey(name.get<std::string>());
    }
  }
  defaults->removeObjectForKey(kWindowNamesKey);
  defaults->synchronize();
}

void VantorAnalytics::startWithConfigure(Config& config) {
  if (timer_) timer_->invalidate();
  timer_ = platform::NSTimer::scheduledTimerWithTimeInterval(kConfigRefreshSeconds, true,
                                                             [](platform::NSTimer&) {
                                                               VantorAnalytics::shareInstance().reloadConfigAPI();
                                                             });
  requestWithConfigure(config);
  if (!crashHandlerInstalled_) {
    crashHandlerInstalled_ = true;
    // The handler before ours still gets the crash: ours only records it.
    previousTerminate_ = std::set_terminate(&VantorAnalytics::terminateHandler);
  }
}

void VantorAnalytics::reloadConfigAPI() { requestWithConfigure(Config::singleton()); }

void VantorAnalytics::requestWithConfigure(Config&) {
  if (!trackEnable()) {
    console("disableTrack");
    return;
  }
  const std::string body = Config::singleton().bodyWithPrefix("Config");
  if (!networkReachable()) {
    console("noNetwork");
    return;
  }
  NetWork::singleton().sendPostRequestWithURL(
      kConfigPath, bytesOf(body),
      [](const std::vector<uint8_t>& data, const std::shared_ptr<platform::NSHTTPURLResponse>&) {
        auto& self = VantorAnalytics::shareInstance();
        const std::string text(data.begin(), data.end());
        std::string enable, notSend;
        if (auto answer = VantorAnalyticsUtil::obtainExactJSONWithString(text); answer && answer->is_array()) {
          for (const auto& element : *answer) {
            if (!element.is_object()) continue;
            auto read = [&](const char* key, std::string& into) {
              auto found = element.find(key);
              if (found != element.end() && found->is_string() && !found->get<std::string>().empty()) {
                into = found->get<std::string>();
              }
            };
            read("SDKEnable", enable);
            read("EventNotSend", notSend);
          }
        }
        if (enable == "false") {
          self.setTrackEnable(false);
        } else if (!notSend.empty()) {
          self.setTrackEnable(true);
          analyticsDefaults()->setObject(Json(notSend), kBlockListKey);
          console("format as usual");
        } else {
          self.setTrackEnable(true);
          console("configSuccess，string：" + text);
        }
      },
      [](const platform::Error& error, const std::shared_ptr<platform::NSHTTPURLResponse>&) {
        consoleFailure("configFail,error:" + error.message);
      });
}

std::map<std::string, std::vector<std::string>> VantorAnalytics::adjustDataFormat(const std::string& text) {
  std::map<std::string, std::vector<std::string>> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string entry = text.substr(start, comma - start);
    start = comma + 1;
    const size_t first = entry.find(kBlockSeparator);
    if (first == std::string::npos) continue;
    const std::string category = entry.substr(0, first);
    const size_t second = entry.find(kBlockSeparator, first + 3);
    const std::string action =
        entry.substr(first + 3, second == std::string::npos ? std::string::npos : second - first - 3);
    out[category].push_back(action);
  }
  return out;
}

void VantorAnalytics::analyticeEventWithCategory(const std::string& category, const std::string& action,
                                                 const std::string& label, int64_t value, const Json& pairs) {
  if (!trackEnable()) {
    console("disableTrack");
    return;
  }
  auto defaults = analyticsDefaults();
  if (auto blocked = defaults->stringForKey(kBlockListKey); blocked && !blocked->empty()) {
    const auto list = adjustDataFormat(*blocked);
    if (auto found = list.find(category); found != list.end()) {
      for (const auto& listed : found->second) {
        if (listed == action || listed == kIgnoreAll) {
          console("service stop track current action");
          return;
        }
      }
    }
  }
  Event event;
  event.setMutArray(pairs.is_array() ? pairs : Json::array());
  event.setCategory(VantorAnalyticsUtil::encodeString(category));
  event.setLabel(VantorAnalyticsUtil::encodeString(label));
  event.setAction(VantorAnalyticsUtil::encodeString(action));
  event.setValue(value);
  // Counted before the checks below: a refused event still counts.
  const int64_t visits = defaults->integerForKey(kVisitsKey) + 1;
  defaults->setInteger(visits, kVisitsKey);
  event.setVisits(visits);
  if (Config::singleton().applicationToken().empty()) {
    console("failed:apptoken is null");
    return;
  }
  if (event.category().empty() || event.action().empty()) {
    console("category or action is nil");
    return;
  }
  // Read in this order: timestampPre's getter reads timestampCur.
  Archiving::singleton().saveEventWithRandomValue(ArchivingEventValues{
      .randomValue = event.randomValue(),
      .iC = event.iC(),
      .timesTampEvent = event.timesTampEvent(),
      .networkStatus = event.networkStatus(),
      .userIDClass = event.userIDClass(),
      .userID = event.userID(),
      .category = event.category(),
      .action = event.action(),
      .label = event.label(),
      .value = event.value(),
      .customParams = event.mutArray(),
      .sessionId = event.sessionId(),
      .visit = event.visits(),
      .timestampFirst = event.timestampFirst(),
      .timestampPre = event.timestampPre(),
      .timestampCur = event.timestampCur(),
  });
  if (!networkReachable()) {
    console("noNetwork");
    return;
  }
  sendBatch();
}

void VantorAnalytics::sendBatch() {
  std::vector<Event> batch = Archiving::singleton().oldestEvents(kBatchLimit);
  if (batch.empty()) return;
  const std::string body = configEventBodyWithInfoArray(batch);
  NetWork::singleton().sendPostRequestWithURL(
      kReportPath, bytesOf(body),
      [batch](const std::vector<uint8_t>&, const std::shared_ptr<platform::NSHTTPURLResponse>& response) {
        if (!response || response->statusCode() != 200) return;
        console("eventSuccess");
        Archiving::singleton().removeEvent(batch, kBatchLimit);
      },
      [](const platform::Error& error, const std::shared_ptr<platform::NSHTTPURLResponse>&) {
        consoleFailure("eventFail,error:" + error.message);
      });
}

std::string VantorAnalytics::configEventBodyWithInfoArray(std::vector<Event>& events) {
  constexpr char kSep = '\x01';
  const std::string header = Config::singleton().bodyWithPrefix("KLog");
  std::string body;
  for (auto& event : events) {
    body += header;
    for (const std::string& field : {event.randomValue(), event.iC(), event.timesTampEvent(), event.networkStatus(),
                                     event.userID(), event.userIDClass(), event.category(), event.action(),
                                     event.label(), std::to_string(event.value())}) {
      body += kSep;
      body += field;
    }
    const Json& pairs = event.mutArray();
    for (size_t i = 0; i < 5; ++i) {
      body += kSep;
      if (i < pairs.size()) body += pairAt(pairs, i).first;
      body += kSep;
      if (i < pairs.size()) body += pairAt(pairs, i).second;
    }
    for (const std::string& field : {event.sessionId(), std::to_string(event.visits()), event.timestampFirst(),
                                     event.timestampPre(), event.timestampCur()}) {
      body += kSep;
      body += field;
    }
    body += std::string(5, kSep);
    for (size_t i = 5; i < pairs.size(); ++i) {
      if (i > 5) body += ',';
      const auto [key, value] = pairAt(pairs, i);
      body += key;
      body += '\x03';
      body += value;
    }
    body += '\n';
  }
  return body;
}

std::string VantorAnalytics::pageQueueNo(const std::string& name) {
  auto defaults = analyticsDefaults();
  Json names = defaults->arrayForKey(kWindowNamesKey).value_or(Json::array());
  bool listed = false;
  for (const auto& n : names) listed = listed || (n.is_string() && n.get<std::string>() == name);
  if (!listed) names.push_back(name);
  defaults->setObject(names, kWindowNamesKey);
  const std::string stored = defaults->stringForKey(name).value_or("0");
  const long long n = std::strtoll(stored.c_str(), nullptr, 10) + 1;
  const std::string text = std::to_string(n);
  defaults->setObject(Json(text), name);
  return text;
}

void VantorAnalytics::trackWindowOnTop(const std::string& name) {
  const std::string q = pageQueueNo(name);
  analyticeEventWithCategory(kPageViewCategory, name, "", 2,
                             Json::array({{{"", ""}}, {{"PAGE_QUEUE_NO", q}}, {{"FRAME_PAGE", "MAINFRAME2"}},
                                          {{"USER_ACTION_QUEUE_NO", q}}}));
}

void VantorAnalytics::trackWindowBackStage(const std::string& name) {
  analyticeEventWithCategory(kPageViewCategory, name, "", 3,
                             Json::array({{{"", ""}}, {{"PAGE_QUEUE_NO", "1"}}, {{"FRAME_PAGE", "MAINFRAME2"}}}));
}

void VantorAnalytics::forceFinish() { NetWork::singleton().cancel(); }

void VantorAnalytics::recordCrash(const std::string& name, const std::string& reason,
                                  const std::vector<std::string>& callStack) {
  std::string stack;
  for (const auto& line : callStack) stack += line + "\n";
  std::fprintf(stderr, "exception type : %s \n crash reason : %s \n call stack info : %s\n", name.c_str(),
               reason.c_str(), stack.c_str());
  Json pairs = Json::array({{{"", ""}}, {{"exceptionType", name}}, {{"crashReason", reason}}, {{"", ""}}, {{"", ""}}});
  for (const auto& line : callStack) pairs.push_back({{"", line}});
  analyticeEventWithCategory(kCrashCategory, name, reason, 1, pairs);
}

void VantorAnalytics::terminateHandler() {
  auto& self = shareInstance();
  std::string name = "std::terminate", reason;
  if (auto current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      name = "std::exception";
      reason = e.what();
    } catch (...) {
      name = "unknown exception";
    }
  }
  self.recordCrash(name, reason, {});
  if (self.previousTerminate_) self.previousTerminate_();
  std::abort();
}

void VantorAnalytics::resetForTesting() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  setTrackEnable(true);
  syncData();
}
