#pragma once

#include <cstddef>
#include <string>

// The tag editor's reading of what is typed: at most kLimit UTF-16 units,
// cut without splitting a surrogate pair, and what the counter and the
// confirm button then show. A plain value; any thread.
struct QKMilestoneTagInput {
  static constexpr size_t kLimit = 10;
  // The red of an over-long tag's counter, as RGB.
  static constexpr int kOverRed = 223, kOverGreen = 26, kOverBlue = 33;

  // The field's text after the change.
  std::string text;
  // "7/10", or "10/10" after a cut.
  std::string counter;
  // 11 or more units were typed.
  bool overLimit = false;
  // Only a text that needed no cut may be confirmed.
  bool confirmEnabled = true;

  static QKMilestoneTagInput inputWithText(const std::string& typed);
  // The counter of a text shown as it is: "%lu/10".
  static std::string counterOf(const std::string& text);
  // Whether a confirmed text sets the tag: not empty, "(null)" or blank.
  static bool setsTag(const std::string& text);
};
