#pragma once

#include <optional>
#include <string>

// What the archive screens show of a failed request. The server's message
// is shown where it says something; a bare number (the archive's id, a
// code) or no text at all says nothing to a person, and gives a sentence of
// the app's own instead.
namespace qk_archive_failure {

// The message, or the fallback where it is empty, blank or a whole number.
std::string shownMessage(const std::optional<std::string>& message, const std::string& fallback);
// The same with the localised "Operation failed" as the fallback.
std::string shownMessage(const std::optional<std::string>& message);

}  // namespace qk_archive_failure
