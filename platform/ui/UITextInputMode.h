#pragma once

#include <optional>
#include <string>

namespace platform {

// The keyboard's current input method. On the desktop the input method
// writes in the user's language: its primary language is the first
// preferred language ("zh-Hans", "en"), unless set (tests, or a desktop
// that names its input method). Main thread only.
class UITextInputMode {
 public:
  static UITextInputMode currentInputMode();
  // None restores the preferred language.
  static void setCurrentPrimaryLanguage(std::optional<std::string> language);

  const std::string& primaryLanguage() const { return primaryLanguage_; }

 private:
  std::string primaryLanguage_;
};

}  // namespace platform
