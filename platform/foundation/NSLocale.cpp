/*
 * Keeps the process-wide locale identifier and language list behind one mutex. Getters return
 * copies, so an NSLocale obtained earlier keeps its identifier when the setting changes.
 */
#include "platform/foundation/NSLocale.h"

#include <mutex>

namespace platform {

namespace {

struct DeviceLocale {
  std::mutex mutex;
  std::string identifier = "en_US";
  std::vector<std::string> languages = {"en"};
};

// Created on first use and never destroyed, so the mutex stays valid even for callers running
// during static destruction.
DeviceLocale& device() {
  static auto* facts = new DeviceLocale();
  return *facts;
}

}  // namespace

std::shared_ptr<NSLocale> NSLocale::currentLocale() {
  std::lock_guard lock(device().mutex);
  return std::make_shared<NSLocale>(device().identifier);
}

std::vector<std::string> NSLocale::preferredLanguages() {
  std::lock_guard lock(device().mutex);
  return device().languages;
}

void NSLocale::setCurrentLocaleIdentifier(std::string identifier) {
  std::lock_guard lock(device().mutex);
  device().identifier = std::move(identifier);
}

void NSLocale::setPreferredLanguages(std::vector<std::string> languages) {
  std::lock_guard lock(device().mutex);
  device().languages = std::move(languages);
}

}  // namespace platform
