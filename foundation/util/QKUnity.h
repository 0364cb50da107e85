#pragma once

#include <optional>
#include <string>

// Language-related class operations of the app's utility class: the text to
// show for a key, and the display language of language-specific content.
// Callable from any thread; nothing is kept between calls.
class QKUnity {
 public:
  // The "CustomLocalizable" override first, then the default table; a key
  // missing from both is shown as it stands; no key gives the empty text.
  static std::string getLocalizedString(const std::optional<std::string>& key);
  // "en" or "zh".
  static std::string SystemLanguage();
  // 1 when SystemLanguage() is "en", otherwise 0.
  static unsigned long currentLanguageType();
};
