/*
 * Checks which server messages are replaced by the fallback and which are shown unchanged.
 */
#include "media/model/QKArchiveFailureMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(QKArchiveFailureMessageTest, ANumberOrNothingGivesTheFallbackAndASentenceStays) {
  const struct {
    std::optional<std::string> message;
    const char* shown;
  } cases[] = {
      {"1093", "fallback"},
      {" -10001 ", "fallback"},
      {"", "fallback"},
      {" \n", "fallback"},
      {std::nullopt, "fallback"},
      {"wrong password", "wrong password"},
      {"404 not found", "404 not found"},
      {"1093.zip", "1093.zip"},
  };
  // Digits inside a longer text, as in "1093.zip", must not trigger the fallback. The streamed
  // message names the failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(qk_archive_failure::shownMessage(c.message, "fallback"), c.shown)
        << c.message.value_or("(none)");
  }
}

}  // namespace
