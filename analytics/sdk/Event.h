#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// One recorded event of the analytics library. A property read while unset
// takes its default and keeps it; the per-launch counters (session id,
// first and previous timestamps) live in the standard user defaults, so
// that reading timestampPre of an event also makes its timestampCur the
// next event's. Main thread, or one thread at a time.
class Event {
 public:
  std::string randomValue();
  std::string iC();
  std::string timesTampEvent();
  std::string networkStatus();
  std::string userIDClass();
  std::string userID();
  std::string category();
  std::string action();
  std::string label();
  int64_t value() const { return value_; }
  // One-entry objects, in order.
  Json& mutArray();
  std::string sessionId();
  int64_t visits() const { return visits_; }
  std::string timestampFirst();
  std::string timestampPre();
  std::string timestampCur();

  void setRandomValue(std::string v) { randomValue_ = std::move(v); }
  void setIC(std::string v) { iC_ = std::move(v); }
  void setTimesTampEvent(std::string v) { timesTampEvent_ = std::move(v); }
  void setNetworkStatus(std::string v) { networkStatus_ = std::move(v); }
  void setUserIDClass(std::string v) { userIDClass_ = std::move(v); }
  void setUserID(std::string v) { userID_ = std::move(v); }
  void setCategory(std::string v) { category_ = std::move(v); }
  void setAction(std::string v) { action_ = std::move(v); }
  void setLabel(std::string v) { label_ = std::move(v); }
  void setValue(int64_t v) { value_ = v; }
  void setMutArray(Json pairs) { mutArray_ = std::move(pairs); }
  void setSessionId(std::string v) { sessionId_ = std::move(v); }
  void setVisits(int64_t v) { visits_ = v; }
  void setTimestampFirst(std::string v) { timestampFirst_ = std::move(v); }
  void setTimestampPre(std::string v) { timestampPre_ = std::move(v); }
  void setTimestampCur(std::string v) { timestampCur_ = std::move(v); }

  // The date text ("yyyy-MM-dd HH:mm:ss:SSS") in milliseconds since 1970.
  static int64_t intervalSinceNow(const std::string& dateText);
  // The current time to the millisecond, as decimal text.
  static std::string nowMillisecondsText();

  // The event under its coding keys, read through the getters; and back.
  Json encode();
  // encode() as JSON text, written straight (the archive's hot path).
  std::string encodedText();
  static std::optional<Event> decode(const Json& coded);
  // What tells an archived event from another.
  std::string identity();

 private:
  std::optional<std::string> randomValue_, iC_, timesTampEvent_, networkStatus_, userIDClass_, userID_, category_,
      action_, label_, sessionId_, timestampFirst_, timestampPre_, timestampCur_;
  int64_t value_ = 0;
  int64_t visits_ = 0;
  std::optional<Json> mutArray_;
};
