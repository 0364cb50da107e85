/*
 * Takes getErrorInfo through its sources in turn: a server error, replies that are no error, a
 * transport error alone, and neither.
 */
#include "transport/QKUtilErrorInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "transport/ErrorInfo.h"

namespace {

TEST(QKUtilErrorInfoTest, MakesTheErrorOfAFinishedRequest) {
  const platform::Error timeout{"NSURLErrorDomain", -1001, "The request timed out."};
  auto server = QKUtil::getErrorInfo(R"({"type":"error","code":500,"message":"m","state":"s"})",
                                     std::nullopt);
  EXPECT_EQ(server->type, "error");
  // The number 500 is expected as text.
  EXPECT_EQ(server->code, "500");
  EXPECT_EQ(server->message, "m");
  EXPECT_EQ(server->state, "s");
  // The reply has no request id, which reads as "".
  EXPECT_EQ(server->requestId, "");

  // A reply text, error or not, is what counts.
  for (const char* reply : {R"({"type":"ok"})", "[1]", "not json", ""}) {
    // The timeout is passed along with each reply to show that it is ignored, even when the text
    // is empty.
    auto info = QKUtil::getErrorInfo(std::string(reply), timeout);
    EXPECT_FALSE(info->type) << reply;
    EXPECT_FALSE(info->code) << reply;
  }
  auto network = QKUtil::getErrorInfo(std::nullopt, timeout);
  EXPECT_EQ(network->type, "networkeError");
  EXPECT_EQ(network->code, "-1001");
  EXPECT_EQ(network->message, "The request timed out.");
  auto none = QKUtil::getErrorInfo(std::nullopt, std::nullopt);
  EXPECT_FALSE(none->type);
  EXPECT_FALSE(none->message);
}

}  // namespace
