#include "server/requests/QKSessionResponses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "transport/ErrorInfo.h"

namespace session_responses_test {

using nlohmann::json;

// The ten readings of a configuration reply, the secret as its presence.
std::vector<std::string> readingsOf(const QKMorvelQrcodeResultResponse& r) {
  return {r.dingTalkConfigId, r.dingTalkAppIdMobile, r.hasDingTalkAppSecretMobile ? "secret" : "",
          r.weWorkConfigId,   r.weWorkSchema,        r.weWorkCorpId,
          r.weWorkAgentId,    r.larkConfigId,        r.larkAppIdMobile,
          r.larkScheme};
}

const json kDing = {{"id", "11"},
                    {"configuration", {{"appIdMobile", "dingapp"}, {"appSecretMobile", "s3cr3t-value"}}}};
const json kWeCom = {{"id", 12},
                     {"configuration", {{"schema", "wwauth"}, {"corpid", "corp"}, {"agent_id", 1000002}}}};
const json kLark = {{"id", "13"}, {"configuration", {{"appId", "cli_a"}, {"scheme", "larkapp"}}}};

TEST(QKMorvelQrcodeResultResponseTest, ReadsEachSectionAsTextAndKeepsNoSecret) {
  const std::vector<std::string> none(10, "");
  struct Case {
    const char* name;
    json reply;
    bool error;
    std::vector<std::string> expected;
  } cases[] = {
      {"all three, numbers as decimal text", {{"dingding", kDing}, {"corp_wx", kWeCom}, {"feishu", kLark}},
       false,
       {"11", "dingapp", "secret", "12", "wwauth", "corp", "1000002", "13", "cli_a", "larkapp"}},
      {"only feishu", {{"feishu", kLark}}, false, {"", "", "", "", "", "", "", "13", "cli_a", "larkapp"}},
      {"a secret of \"(null)\" is none",
       {{"dingding", {{"id", "11"}, {"configuration", {{"appIdMobile", "d"}, {"appSecretMobile", "(null)"}}}}}},
       false, {"11", "d", "", "", "", "", "", "", "", ""}},
      {"null values and a configuration that is a list",
       {{"dingding", {{"id", nullptr}, {"configuration", {{"appIdMobile", nullptr}}}}},
        {"corp_wx", {{"id", "12"}, {"configuration", json::array({"wwauth"})}}},
        {"feishu", nullptr}},
       false, {"", "", "", "12", "", "", "", "", "", ""}},
      {"sections that are texts", {{"dingding", "x"}, {"corp_wx", 3}, {"feishu", json::array()}}, false, none},
      {"a reply that is a list", json::array({kDing}), false, none},
      {"a reply with an error", {{"dingding", kDing}}, true, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse http;
    http.responseObject = c.reply;
    http.response = c.reply.dump();
    http.responseData = std::vector<uint8_t>(http.response->begin(), http.response->end());
    if (c.error) http.errorInfo = ErrorInfo::errorInfoWithType("error", "500", "failed");
    auto typed = QKMorvelQrcodeResultResponse::responseWithHttpResponse(http);
    ASSERT_TRUE(typed);
    EXPECT_EQ(readingsOf(*typed), c.expected);
    EXPECT_EQ(static_cast<bool>(typed->errorInfo), c.error);
    // Nothing of the body, which carries the secret, stays behind.
    EXPECT_FALSE(typed->response || typed->responseObject || typed->responseData);
  }
}

}  // namespace session_responses_test
