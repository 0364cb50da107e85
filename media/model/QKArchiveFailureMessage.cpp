/*
 * Picks the text to show for a failed request, replacing messages a person could not use.
 */
#include "media/model/QKArchiveFailureMessage.h"

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringValidators.h"

namespace qk_archive_failure {

std::string shownMessage(const std::optional<std::string>& message, const std::string& fallback) {
  // The missing case is tested first because the later tests dereference the message; an empty
  // string counts as blank.
  if (!message || message->find_first_not_of(" \t\r\n") == std::string::npos ||
      qk_isPureInt(*message))
    return fallback;
  return *message;
}

std::string shownMessage(const std::optional<std::string>& message) {
  return shownMessage(message, QKUnity::getLocalizedString("Operation failed"));
}

}  // namespace qk_archive_failure
