/*
 * Answers the current input mode from one process-wide setting, or else from the first of the
 * user's preferred languages, with "en" when that list is empty.
 */
#include "platform/ui/UITextInputMode.h"

#include "platform/foundation/NSLocale.h"

namespace platform {

namespace {
// Returned by reference, so that the setter's assignment shows in later reads.
std::optional<std::string>& chosenLanguage() {
  static std::optional<std::string> language;
  return language;
}
}  // namespace

UITextInputMode UITextInputMode::currentInputMode() {
  UITextInputMode mode;
  if (chosenLanguage()) {
    mode.primaryLanguage_ = *chosenLanguage();
  } else {
    const auto languages = NSLocale::preferredLanguages();
    mode.primaryLanguage_ = languages.empty() ? "en" : languages.front();
  }
  return mode;
}

void UITextInputMode::setCurrentPrimaryLanguage(std::optional<std::string> language) {
  chosenLanguage() = std::move(language);
}

}  // namespace platform
