#include "analytics/sdk/Event.h"

#include <chrono>
#include <random>

#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

constexpr const char* kSessionIDKey = "sessionID";
constexpr const char* kTampFirstKey = "tampFirst";
constexpr const char* kTampPreKey = "tampPre";
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss:SSS";

std::string randomNumberText() {
  static std::mt19937 generator{std::random_device{}()};
  return std::to_string(static_cast<uint32_t>(generator()) % 2147483647u);
}

std::string& keep(std::optional<std::string>& field, std::string value) {
  field = std::move(value);
  return *field;
}

std::shared_ptr<platform::NSUserDefaults> eventDefaults() { return platform::NSUserDefaults::standardUserDefaults(); }

}  // namespace

int64_t Event::intervalSinceNow(const std::string& dateText) {
  auto formatter = std::make_shared<platform::NSDateFormatter>();
  formatter->setDateFormat(kTimeFormat);
  auto date = formatter->dateFromString(dateText);
  if (!date) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count();
}

std::string Event::nowMillisecondsText() {
  const auto now = std::chrono::system_clock::now();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

std::string Event::randomValue() { return randomValue_ ? *randomValue_ : keep(randomValue_, randomNumberText()); }
std::string Event::iC() {
  if (iC_) return *iC_;
  return keep(iC_, category() == "__PAGEVIEW__" ? std::to_string(value_) : "0");
}
std::string Event::timesTampEvent() {
  return timesTampEvent_ ? *timesTampEvent_ : keep(timesTampEvent_, nowMillisecondsText());
}
std::string Event::networkStatus() { return networkStatus_ ? *networkStatus_ : keep(networkStatus_, "1"); }
std::string Event::userIDClass() { return userIDClass_ ? *userIDClass_ : keep(userIDClass_, ""); }
std::string Event::userID() { return userID_ ? *userID_ : keep(userID_, ""); }
std::string Event::category() { return category_ ? *category_ : keep(category_, ""); }
std::string Event::action() { return action_ ? *action_ : keep(action_, ""); }
std::string Event::label() { return label_ ? *label_ : keep(label_, ""); }
Json& Event::mutArray() {
  if (!mutArray_ || !mutArray_->is_array()) mutArray_ = Json::array();
  return *mutArray_;
}

std::string Event::sessionId() {
  if (sessionId_) return *sessionId_;
  auto defaults = eventDefaults();
  if (auto stored = defaults->stringForKey(kSessionIDKey)) return keep(sessionId_, *stored);
  const std::string made = randomNumberText();
  defaults->setObject(Json(made), kSessionIDKey);
  return keep(sessionId_, made);
}

std::string Event::timestampFirst() {
  if (timestampFirst_) return *timestampFirst_;
  auto defaults = eventDefaults();
  if (auto stored = defaults->stringForKey(kTampFirstKey)) return keep(timestampFirst_, *stored);
  const std::string now = nowMillisecondsText();
  defaults->setObject(Json(now), kTampFirstKey);
  return keep(timestampFirst_, now);
}

std::string Event::timestampPre() {
  if (timestampPre_) return *timestampPre_;
  auto defaults = eventDefaults();
  const std::string previous = defaults->stringForKey(kTampPreKey).value_or("0");
  keep(timestampPre_, previous);
  // This event is the one before the next.
  defaults->setObject(Json(timestampCur()), kTampPreKey);
  return *timestampPre_;
}

std::string Event::timestampCur() {
  return timestampCur_ ? *timestampCur_ : keep(timestampCur_, nowMillisecondsText());
}

Json Event::encode() {
  return Json{{"randomValue", randomValue()},
              {"iC", iC()},
              {"timesTampEvent", timesTampEvent()},
              {"networkStatus", networkStatus()},
              {"userIDClass", userIDClass()},
              {"userID", userID()},
              {"category", category()},
              {"action", action()},
              {"label", label()},
              {"value", value()},
              {"customArray", mutArray()},
              {"sessionId", sessionId()},
              {"visits", visits()},
              {"timestampFirst", timestampFirst()},
              {"timestampPre", timestampPre()},
              {"timestampCur", timestampCur()}};
}

namespace {

void appendJSONString(std::string& out, const std::string& text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  size_t plain = 0;  // the start of the run not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u >= 0x20 && u != '"' && u != '\\') continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    if (u < 0x20) {
      const char escaped[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xF]};
      out.append(escaped, sizeof escaped);
    } else {
      const char escaped[] = {'\\', static_cast<char>(u)};
      out.append(escaped, sizeof escaped);
    }
  }
  out.append(text, plain, std::string::npos);
  out += '"';
}

}  // namespace

std::string Event::encodedText() {
  std::string out;
  out.reserve(512);
  out += '{';
  auto text = [&](const char* key, const std::string& value) {
    if (out.size() > 1) out += ',';
    appendJSONString(out, key);
    out += ':';
    appendJSONString(out, value);
  };
  auto number = [&](const char* key, int64_t value) {
    out += ',';
    appendJSONString(out, key);
    out += ':';
    out += std::to_string(value);
  };
  text("randomValue", randomValue());
  text("iC", iC());
  text("timesTampEvent", timesTampEvent());
  text("networkStatus", networkStatus());
  text("userIDClass", userIDClass());
  text("userID", userID());
  text("category", category());
  text("action", action());
  text("label", label());
  number("value", value());
  out += ",\"customArray\":";
  out += mutArray().dump();
  text("sessionId", sessionId());
  number("visits", visits());
  text("timestampFirst", timestampFirst());
  text("timestampPre", timestampPre());
  text("timestampCur", timestampCur());
  out += '}';
  return out;
}

std::optional<Event> Event::decode(const Json& coded) {
  if (!coded.is_object()) return std::nullopt;
  Event event;
  auto text = [&](const char* key, void (Event::*setter)(std::string)) {
    auto found = coded.find(key);
    if (found != coded.end() && found->is_string()) (event.*setter)(found->get<std::string>());
  };
  text("randomValue", &Event::setRandomValue);
  text("iC", &Event::setIC);
  text("timesTampEvent", &Event::setTimesTampEvent);
  text("networkStatus", &Event::setNetworkStatus);
  text("userIDClass", &Event::setUserIDClass);
  text("userID", &Event::setUserID);
  text("category", &Event::setCategory);
  text("action", &Event::setAction);
  text("label", &Event::setLabel);
  text("sessionId", &Event::setSessionId);
  text("timestampFirst", &Event::setTimestampFirst);
  text("timestampPre", &Event::setTimestampPre);
  text("timestampCur", &Event::setTimestampCur);
  if (auto v = coded.find("value"); v != coded.end() && v->is_number_integer()) event.setValue(v->get<int64_t>());
  if (auto v = coded.find("visits"); v != coded.end() && v->is_number_integer()) event.setVisits(v->get<int64_t>());
  if (auto v = coded.find("customArray"); v != coded.end() && v->is_array()) event.setMutArray(*v);
  return event;
}

std::string Event::identity() { return randomValue() + "|" + timesTampEvent() + "|" + timestampCur(); }
