#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// A locale by its identifier ("en_US", "zh-Hant_CN", "en_US_POSIX"). The
// device's current locale and the user's preferred languages are device facts
// that tests set.
class NSLocale : public Object {
  QK_OBJECT(NSLocale)

 public:
  explicit NSLocale(std::string identifier) : identifier_(std::move(identifier)) {}

  static std::shared_ptr<NSLocale> localeWithLocaleIdentifier(const std::string& identifier) {
    return std::make_shared<NSLocale>(identifier);
  }
  static std::shared_ptr<NSLocale> currentLocale();
  // The user's languages, most preferred first ("zh-Hans-CN", "en").
  static std::vector<std::string> preferredLanguages();

  // Device facts, for tests and for the start-up options.
  static void setCurrentLocaleIdentifier(std::string identifier);
  static void setPreferredLanguages(std::vector<std::string> languages);

  const std::string& localeIdentifier() const { return identifier_; }

 private:
  std::string identifier_;
};

}  // namespace platform
