/*
 * Checks that default errors carry the requested code and the localised text for it, and that a
 * made error can still be given another message and a server reply.
 */
#include "transfer/engine/QKTransmissionError.h"

#include <gtest/gtest.h>

#include "foundation/values/QKLocalizedString.h"

namespace {

TEST(QKTransmissionErrorTest, DefaultMessagesByCode) {
  struct Case {
    uint64_t code;
    const char* key;
  };
  // The last two rows have no table entry of their own, one a known code and one unknown, and both
  // must fall back to the general text.
  for (const Case& c : {Case{10000, "Transmission error"}, Case{10002, "waiting network"},
                        Case{10004, "local file not found"},
                        Case{10008, "No permission to download or the file does not exist"},
                        Case{10006, "Transmission error"}, Case{12345, "Transmission error"}}) {
    auto error = QKTransmissionError::defaultTransmissionErrorWithCode(c.code);
    EXPECT_EQ(error->code(), c.code);
    EXPECT_EQ(error->message(), QKUnity::getLocalizedString(std::string(c.key))) << c.code;
    EXPECT_FALSE(error->userInfo());
  }
  // The user reads a text, never the key.
  EXPECT_NE(QKTransmissionError::defaultTransmissionErrorWithCode(10001)->message(), "no wifi tip");

  // Begins as a default error, then takes the server's wording and reply.
  auto refused = QKTransmissionError::defaultTransmissionErrorWithCode(10006);
  refused->setMessage("quota exceeded");
  refused->setUserInfo(Json{{"type", "error"}});
  EXPECT_EQ(refused->message(), "quota exceeded");
  EXPECT_EQ((*refused->userInfo())["type"], "error");
}

}  // namespace
