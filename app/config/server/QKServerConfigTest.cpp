/*
 * Feeds hand-built JSON settings to QKServerConfig::configWithConfigDics and checks the flags, the
 * validity limit with its readable text, the domain and the kept items that come out. The fixture
 * supplies the string table that the readable text is formatted from. Tables of cases drive the
 * reading rules, while separate checks cover repeated settings, elements of the wrong kind and
 * input that is no array. The last test goes one layer up: it installs the configuration maker in
 * a local QKReplyMakers and lets QKConfigResponse call it on success and error replies.
 */
#include "app/config/server/QKServerConfig.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "server/requests/QKReplyMakers.h"
#include "server/requests/QKSessionResponses.h"
#include "testing/FixtureBundle.h"
#include "transport/ErrorInfo.h"

namespace {

// Formats of our own, so that the readable limit shows what filled it.
class QKServerConfigTest : public ::testing::Test {
 protected:
  // The formats nest: the day or year phrase is filled first and then takes the place of "%@" in
  // the outer text, where "%%" comes out as a single percent sign. A limit of 30 thus becomes "30
  // d" and then "over 30 d (100%)". The singular keys serve exactly one day or one year.
  qktest::FixtureBundle bundle_{{"en.lproj/Localizable.strings",
                                 "\"some days\" = \"%@ d\";\n"
                                 "\"some years\" = \"%@ y\";\n"
                                 "\"one day\" = \"%@ day\";\n"
                                 "\"one year\" = \"%@ year\";\n"
                                 "\"Exceed the enterprise validity\" = \"over %@ (100%%)\";\n"}};
};

// Type and id are fixed, so a case varies only by name and value. The result is a single element;
// callers wrap it in an array, since configWithConfigDics takes settings from nothing else.
Json item(const char* name, Json values) {
  return {{"config_type", 1}, {"config_id", "1"}, {"name", name}, {"values", std::move(values)}};
}

TEST_F(QKServerConfigTest, EachSettingReadsItsValueByItsOwnRule) {
  struct Case {
    const char* name;
    Json values;
    // A pointer to member lets one table check different flags through the same loop.
    bool QKServerConfig::*flag;
    bool expected;
  };
  // The same value can read differently by name. A bare 1 turns delivery_need_pwd on but leaves
  // security_delivery off; [2] is not accepted for redazevude_delivery, though ["2"] is for
  // security_delivery. For delivery_need_pwd an empty array, an object and a nested array all read
  // as false.
  const Case cases[] = {
      {"delivery_need_pwd", Json::array({"true"}), &QKServerConfig::deliveryNeedPassword, true},
      {"delivery_need_pwd", Json::array({"yes"}), &QKServerConfig::deliveryNeedPassword, true},
      {"delivery_need_pwd", Json::array({"0"}), &QKServerConfig::deliveryNeedPassword, false},
      {"delivery_need_pwd", Json::array(), &QKServerConfig::deliveryNeedPassword, false},
      {"delivery_need_pwd", 1, &QKServerConfig::deliveryNeedPassword, true},
      {"delivery_need_pwd", Json::object({{"v", 1}}), &QKServerConfig::deliveryNeedPassword, false},
      {"delivery_need_pwd", Json::array({Json::array({1})}), &QKServerConfig::deliveryNeedPassword,
       false},
      // Only an array turns the secure link type on.
      {"security_delivery", 1, &QKServerConfig::secureDeliveryEnabled, false},
      {"security_delivery", Json::array({1}), &QKServerConfig::secureDeliveryEnabled, true},
      {"security_delivery", Json::array({0}), &QKServerConfig::secureDeliveryEnabled, false},
      {"security_delivery", Json::array({"2"}), &QKServerConfig::secureDeliveryEnabled, true},
      {"redazevude_delivery", Json::array({1}), &QKServerConfig::redazEvudeDeliveryEnabled, true},
      {"redazevude_delivery", Json::array({2}), &QKServerConfig::redazEvudeDeliveryEnabled, false},
      {"console_virus_file_download", Json::array({true}), &QKServerConfig::virusFileDownload,
       true},
      {"console_virus_file_download", "1", &QKServerConfig::virusFileDownload, true},
      {"console_virus_file_download", "no", &QKServerConfig::virusFileDownload, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.values.dump());
    auto config = QKServerConfig::configWithConfigDics(Json::array({item(c.name, c.values)}));
    EXPECT_EQ((*config).*c.flag, c.expected);
    // Both assertions must stop the test on failure, because front() on a missing or empty list
    // would be undefined.
    ASSERT_TRUE(config->configItems);
    ASSERT_EQ(config->configItems->size(), 1u);
    EXPECT_EQ(config->configItems->front()->configName, c.name);
    EXPECT_EQ(config->configItems->front()->configValue, c.values);
  }
}

// Items apply in order onto one configuration, so the [1] ahead of the bare 1 supplies the value
// that has to survive.
TEST_F(QKServerConfigTest, ASmartShareSettingThatIsNoArrayKeepsThePreviousValue) {
  auto config = QKServerConfig::configWithConfigDics(
      Json::array({item("redazevude_delivery", Json::array({1})), item("redazevude_delivery", 1)}));
  EXPECT_TRUE(config->isRedazEvudeDeliveryEnabled());
  config = QKServerConfig::configWithConfigDics(
      Json::array({item("redazevude_delivery", Json::array({1})),
                   item("redazevude_delivery", Json::array({0}))}));
  EXPECT_FALSE(config->isRedazEvudeDeliveryEnabled()) << "a later item overrides";
}

TEST_F(QKServerConfigTest, TheValidityLimitAndItsReadableText) {
  struct Case {
    Json values;
    int64_t days;
    const char* readable;
  };
  // Years are whole multiples of 365 days, rounded down: 364 is still given in days, 365 and 729
  // are one year, 730 and 1000 are two. Text counts by its leading integer, so " +7 days" gives 7
  // and "abc" gives 0. An empty array also gives 0, which is a limit with a text of its own.
  const Case cases[] = {
      {30, 30, "over 30 d (100%)"},          {Json::array({364}), 364, "over 364 d (100%)"},
      {1, 1, "over 1 day (100%)"},           {Json::array({2}), 2, "over 2 d (100%)"},
      {365, 365, "over 1 year (100%)"},      {Json::array({729}), 729, "over 1 year (100%)"},
      {Json::array({730}), 730, "over 2 y (100%)"},
      {1000, 1000, "over 2 y (100%)"},       {"45", 45, "over 45 d (100%)"},
      {" +7 days", 7, "over 7 d (100%)"},    {"abc", 0, "over 0 d (100%)"},
      {Json::array(), 0, "over 0 d (100%)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.dump());
    auto config =
        QKServerConfig::configWithConfigDics(Json::array({item("delivery_max_valid", c.values)}));
    EXPECT_EQ(config->deliveryMaxValid, c.days);
    EXPECT_EQ(config->deliveryMasValidReadableString, c.readable);
  }
  // Without the setting the limit stays at the largest int64_t and there is no text, unlike the 0
  // that an unreadable value yields.
  auto without = QKServerConfig::configWithConfigDics(Json::array({item("other", 1)}));
  EXPECT_EQ(without->deliveryMaxValid, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(without->deliveryMasValidReadableString, std::nullopt);
}

TEST_F(QKServerConfigTest, TheDomainAndTheItemsAsTheyCame) {
  // The type comes as text and the id as a number, the reverse of what the fields hold, so both
  // have to be converted. The unknown third element must still be kept with its value untouched.
  const Json reply = Json::parse(R"([
      {"config_type": "1", "config_id": 9, "name": "vanhal_domain", "values": ["files.example.com"]},
      "not a setting",
      {"name": "unknown", "values": {"a": 1}, "extra": true},
      {"name": "vanhal_domain", "values": 42}])");
  auto config = QKServerConfig::configWithConfigDics(reply);
  EXPECT_EQ(config->currentDomain, "42") << "a later item overrides; a number is its text";
  ASSERT_TRUE(config->configItems);
  // Four elements less the bare string leave three, and the indexes below rely on that size.
  ASSERT_EQ(config->configItems->size(), 3u) << "an element that is no dictionary is skipped";
  EXPECT_EQ((*config->configItems)[0]->configType, 1);
  EXPECT_EQ((*config->configItems)[0]->configId, "9");
  EXPECT_EQ((*config->configItems)[1]->configValue, (Json{{"a", 1}}));

  // An empty array sets the domain to "", which differs from the absent domain of a configuration
  // that never met the setting.
  auto empty =
      QKServerConfig::configWithConfigDics(Json::array({item("vanhal_domain", Json::array())}));
  EXPECT_EQ(empty->currentDomain, "");

  // Null, an object and a string all yield a configuration with its initial values. Its item list
  // is absent, not merely empty.
  for (const Json& notAnArray : {Json(), Json::object(), Json("x")}) {
    auto initial = QKServerConfig::configWithConfigDics(notAnArray);
    EXPECT_FALSE(initial->configItems);
    EXPECT_FALSE(initial->deliveryNeedPassword);
    EXPECT_EQ(initial->deliveryMaxValid, QKServerConfig::kNoDeliveryLimit);
    EXPECT_EQ(initial->currentDomain, std::nullopt);
  }
}

// The request layer's configuration reply gets its configuration from the
// maker this layer installs.
TEST_F(QKServerConfigTest, AConfigurationReplyCarriesTheConfigurationOfASuccessOnly) {
  // The registry is local, so installing and removing a maker here touches no other test.
  QKReplyMakers makers;
  makers.install(QKReplyMakers::kConfigResponse, &QKServerConfig::configResponseWithHttpResponse);
  struct Case {
    const char* name;
    std::optional<Json> object;
    bool error;
    bool hasConfig;
    bool needPassword;
  };
  const Json content = {{"content", Json::array({item("delivery_need_pwd", Json::array({1}))})}};
  // A success gets a configuration even when its body is unusable; the password flag then keeps
  // its initial false. The error case carries the same valid content as the first one, which shows
  // that the error alone withholds the configuration.
  const Case cases[] = {
      {"success", content, false, true, true},
      {"no content", Json::object(), false, true, false},
      {"content of another kind", Json{{"content", "x"}}, false, true, false},
      {"not a dictionary", Json::array({1}), false, true, false},
      {"no object", std::nullopt, false, true, false},
      {"error", content, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse reply;
    reply.responseObject = c.object;
    // The status is "200" in every case, the error one included, so only errorInfo can make the
    // difference.
    reply.status_code = "200";
    if (c.error) reply.errorInfo = ErrorInfo::errorInfoWithType("error", "500", "failed");
    auto typed = QKConfigResponse::responseWithHttpResponse(reply, makers);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->status_code, "200");
    EXPECT_EQ(static_cast<bool>(typed->errorInfo), c.error);
    ASSERT_EQ(static_cast<bool>(typed->config), c.hasConfig);
    if (typed->config) {
      EXPECT_EQ(typed->config->deliveryNeedPassword, c.needPassword);
    }
  }
  // Installing nullptr takes the maker away. The reply is still made from the same valid content,
  // but its configuration stays empty.
  makers.install(QKReplyMakers::kConfigResponse, nullptr);
  HttpResponse reply;
  reply.responseObject = content;
  EXPECT_FALSE(QKConfigResponse::responseWithHttpResponse(reply, makers)->config) << "no maker";
}

}  // namespace
