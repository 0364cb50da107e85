/*
 * Wraps ICU time zones looked up by name and keeps one process-wide record of the device's zone.
 * The record is read and changed under its mutex, while a zone itself does not change after
 * construction and is handed to ICU's users as a clone.
 */
#include "platform/foundation/NSTimeZone.h"

#include <mutex>

#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include "platform/foundation/ICUBridge.h"

namespace platform {

namespace {

// Kept apart so that clearing `chosen` returns to the zone already detected.
struct DeviceTimeZone {
  std::mutex mutex;
  std::shared_ptr<NSTimeZone> chosen;
  std::shared_ptr<NSTimeZone> machine;
};

DeviceTimeZone& deviceTimeZone() {
  // Never destroyed, so it stays usable while other statics are torn down at exit.
  static auto* facts = new DeviceTimeZone();
  return *facts;
}

// ICU answers this zone (which behaves as UTC) for a name it lacks.
bool isUnknown(const icu::TimeZone& zone) {
  icu::UnicodeString id;
  zone.getID(id);
  return id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

}  // namespace

NSTimeZone::NSTimeZone(std::unique_ptr<icu::TimeZone> zone) {
  icu::UnicodeString id;
  zone->getID(id);
  name_ = icubridge::utf8(id);
  zone_ = std::move(zone);
}

NSTimeZone::~NSTimeZone() = default;

std::shared_ptr<NSTimeZone> NSTimeZone::timeZoneWithName(const std::string& name) {
  if (name.empty()) return nullptr;
  std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  if (!zone || isUnknown(*zone)) return nullptr;
  return std::shared_ptr<NSTimeZone>(new NSTimeZone(std::move(zone)));
}

std::shared_ptr<NSTimeZone> NSTimeZone::systemTimeZone() {
  auto& facts = deviceTimeZone();
  std::lock_guard lock(facts.mutex);
  if (facts.chosen) return facts.chosen;
  // Detected once, so a later change of the host's zone goes unnoticed.
  if (!facts.machine) {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host && !isUnknown(*host)) {
      facts.machine = std::shared_ptr<NSTimeZone>(new NSTimeZone(std::move(host)));
    } else {
      // Called with the mutex held, so timeZoneWithName must not take it.
      facts.machine = timeZoneWithName("UTC");
    }
  }
  return facts.machine;
}

void NSTimeZone::setSystemTimeZone(std::shared_ptr<NSTimeZone> timeZone) {
  auto& facts = deviceTimeZone();
  std::lock_guard lock(facts.mutex);
  facts.chosen = std::move(timeZone);
}

int NSTimeZone::secondsFromGMTForDate(NSDate date) const {
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t dst = 0;
  // `false` marks the time as UTC rather than local, which avoids the ambiguous hour when clocks
  // go back.
  zone_->getOffset(icubridge::split(date).millis, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  // New York in summer: (-18000000 + 3600000) / 1000 = -14400.
  return (raw + dst) / 1000;
}

std::unique_ptr<icu::TimeZone> NSTimeZone::makeICUTimeZone() const {
  return std::unique_ptr<icu::TimeZone>(zone_->clone());
}

}  // namespace platform
