// The upgrade configuration, the launch countdown and frames, the outside
// sign-in configurations and click tracking against the reference server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/UIDevice.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "testing/ScopedOverride.h"
#include "testing/facade/FacadeOperationRuns.h"

namespace {

using qktest::BlockCalls;
using qktest::FacadeOperation;
using qktest::flagWord;
using qktest::RefEdition;
using Error = QKNetWork::Error;
using Text = QKNetWork::Text;
using Response = std::shared_ptr<HttpResponse>;

class FacadeLaunchTest : public qktest::FacadeOperationsTest {
 protected:

  // (version path, tenant alias, configuration file, error) as one text.
  std::string upgradeConfiguration() {
    std::optional<std::string> said;
    facade_->requestVersionUpdateConfigWithCompletion(
        [&](const Text& path, const Text& alias, const Text& file, const Error& error) {
          said = path.value_or("nil") + "|" + alias.value_or("nil") + "|" + file.value_or("nil") +
                 "|" + (error ? error->message.value_or("") : "nil");
        });
    EXPECT_TRUE(qktest::pumpUntil([&] { return said.has_value(); }));
    return said.value_or("");
  }

 private:
  // The click collector's address, put back after the test.
  qktest::ScopedOverride<std::string> collector_{&QKNewSeverApi::clickCollectorAddress,
                                                 &QKNewSeverApi::setClickCollectorAddress};
};

// Each operation answers once, on the main thread, whatever becomes of its
// request.
TEST_P(FacadeLaunchTest, EveryOperationCompletesOnce) {
  server().setState("countdown", {{"countdown", 5}});
  server().setState("configs", Json::array({{{"name", "ios_upgrade_config"}, {"value", "{}"}},
                                            {{"name", "ios_upgrade_config"}, {"value", "{}"}}}));
  auto response = [](BlockCalls& calls) {
    return [&calls](const Response& r) {
      calls.add("response " + qktest::errorWord(r ? r->errorInfo : nullptr));
    };
  };
  const std::vector<FacadeOperation> operations = {
      {"the upgrade configuration",
       "/v2/config/get",
       [](QKNetWork& f, BlockCalls& c) {
         f.requestVersionUpdateConfigWithCompletion(
             [&c](const Text&, const Text&, const Text&, const Error& e) {
               c.add(e ? qktest::errorWord(e) : "nil");
             });
       },
       // A list turned into a number is no JSON document the client reads.
       {"1006", "nil", "server error", "1001", "1001", "network"}},
      {"the launch image",
       "/v2/gl/std/countdown",
       [](QKNetWork& f, BlockCalls& c) {
         f.requestCountDownLaunchImageWithCompletion(
             [&c](bool s, const Error& e, const Text& image, const std::optional<Json>&) {
               c.add(flagWord(s, e) + (image ? " image" : ""));
             });
       },
       {"NO 1006", "YES image", "NO server error", "NO 1001", "NO ", "NO network"}},
      {"the countdown",
       "/v2/gl/std/countdown",
       [response](QKNetWork& f, BlockCalls& c) { f.requestCountDown(response(c)); },
       {"response 1006", "response ", "response server error", "response 1001", "response ",
        "response network"}},
      {"the launch frames",
       "/v2/gl/brandctrl/loginframe/show",
       [response](QKNetWork& f, BlockCalls& c) {
         f.customLaunchShowSys(std::string("ios"), std::string("ad"), std::string("en"),
                               std::string("1242*2208"), response(c));
       },
       {"response 1006", "response ", "response server error", "response 1001", "response ",
        "response network"}},
  };
  expectEachCompletesOnce(operations);
}

// The upgrade configuration reads the first entry's "value"; a reply that
// is no list is logged and reported as the wrong format, a value that is
// no JSON and an empty list give four nils.
TEST_P(FacadeLaunchTest, TheUpgradeConfigurationReadsTheFirstEntry) {
  const std::string value =
      R"({"version_path":"/app/ios","tenant_alias":"acme","config_file":"app.plist"})";
  struct Case {
    const char* name;
    Json configs;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"two entries: the first",
       Json::array({{{"name", "ios_upgrade_config"}, {"value", value}},
                    {{"name", "ios_upgrade_config"}, {"value", "{}"}}}),
       "/app/ios|acme|app.plist|nil"},
      {"a value that is no JSON",
       Json::array({{{"name", "ios_upgrade_config"}, {"value", "not json"}},
                    {{"name", "ios_upgrade_config"}, {"value", value}}}),
       "nil|nil|nil|nil"},
      {"an empty list", Json::array(), "nil|nil|nil|nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("configs", c.configs);
    if (c.configs.empty()) {
      // The server's own answer for a name it has no entry of is an error.
      server().route("GET", "/v2/config/get",
                     [](const httplib::Request&, httplib::Response& response) {
                       response.set_content("[]", "application/json");
                     });
    }
    EXPECT_EQ(upgradeConfiguration(), c.said);
    auto sent = lastPairs("config.get");
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent,
              (qktest::RefRequest::Pairs{
                  {"config_id", "0"}, {"config_type", "0"}, {"name", "ios_upgrade_config"}}));
  }
}

// A configuration that is one object, not the list, is logged and
// reported as the wrong format.
TEST_P(FacadeLaunchTest, AnUpgradeConfigurationThatIsNoListIsTheWrongFormat) {
  server().route("GET", "/v2/config/get", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"name":"ios_upgrade_config","value":"{}"})", "application/json");
  });
  EXPECT_EQ(upgradeConfiguration(), "nil|nil|nil|Wrong response format");
}

// The image of the launch screen by the countdown: the base name from 8 to
// 15, the base name and the count from 1 to 7, "_0" below 0, none for 0 and
// from 16 on, each a success; a reply without a number is none.
TEST_P(FacadeLaunchTest, TheLaunchImageFollowsTheCountdown) {
  // The base name this device gets: "_en" unless its language is Chinese,
  // "_xseries" on a phone with a notch.
  const long language = QKUtil::currentSystemLanguage();
  const std::string base = std::string("qk_pre_launch") +
                           (language == 0 || language == 2 ? "" : "_en") +
                           (isIphoneXSeries(platform::UIDevice::currentDevice()) ? "_xseries" : "");
  struct Case {
    Json reply;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{{"countdown", 5}}, "YES " + base + "_5"},
      {{{"countdown", 1}}, "YES " + base + "_1"},
      {{{"countdown", 7}}, "YES " + base + "_7"},
      {{{"countdown", 8}}, "YES " + base},
      {{{"countdown", 12}}, "YES " + base},
      {{{"countdown", 15}}, "YES " + base},
      {{{"countdown", -3}}, "YES " + base + "_0"},
      {{{"countdown", 0}}, "YES none"},
      {{{"countdown", 20}}, "YES none"},
      {{{"countdown", "5"}}, "NO  none"},
      {{{"other", 5}}, "NO  none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    server().setState("countdown", c.reply);
    std::optional<std::string> said;
    facade_->requestCountDownLaunchImageWithCompletion([&](bool success, const Error& error,
                                                           const Text& image,
                                                           const std::optional<Json>& countdown) {
      EXPECT_FALSE(error);
      if (success) {
        EXPECT_EQ(countdown, c.reply["countdown"]);
      }
      said = flagWord(success, error) + " " + image.value_or("none");
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return said.has_value(); }));
    EXPECT_EQ(*said, c.said);
  }
}

// The launch frames and the outside sign-in configurations pass the
// server's reply on with what they were asked.
TEST_P(FacadeLaunchTest, TheLaunchFramesAndSignInConfigurationsPassThrough) {
  server().setState("launch_images", {{"images", Json::array({"a.png"})}});
  for (const char* endpoint : {"gl.loginframe.show", "gl.loginframe.caches"}) {
    SCOPED_TRACE(endpoint);
    Response reply;
    auto done = [&](const Response& r) { reply = r; };
    if (std::string(endpoint) == "gl.loginframe.show") {
      facade_->customLaunchShowSys(std::string("ios"), std::string("ad"), std::string("zh"),
                                   std::string("1242*2688"), done);
    } else {
      facade_->customLaunchCachesSys(std::string("ios"), std::string("ad"), std::string("zh"),
                                     std::string("1242*2688"), done);
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
    EXPECT_FALSE(reply->errorInfo);
    EXPECT_EQ(reply->responseObject, (Json{{"images", Json::array({"a.png"})}}));
    EXPECT_EQ(
        lastPairs(endpoint),
        (qktest::RefRequest::Pairs{
            {"feature", "ad"}, {"language", "zh"}, {"resolution", "1242*2688"}, {"sys", "ios"}}));
  }
  server().setState("morvel_configs", {{"configs", Json::array({{{"id", "c1"}}})}});
  auto facade = facade_;
  std::shared_ptr<QKMorvelQrcodeResultResponse> configs;
  // It blocks its thread: not the main one, whose queue the reply needs.
  ASSERT_TRUE(qktest::finishWithin(
      std::chrono::seconds(10), {[facade, &configs] { configs = facade->morvelQrcodeConfigs(); }}));
  ASSERT_TRUE(configs);
  EXPECT_FALSE(configs->errorInfo);
  EXPECT_EQ(lastPairs("morvel.qrcodeconfigs"), (qktest::RefRequest::Pairs{{"mapView", "true"}}));
}

// Click tracking goes only to a collector over HTTPS whose certificate is
// trusted, and carries the three fields and no session cookie or CSRF
// pair.
TEST_P(FacadeLaunchTest, ClickTrackingGoesOnlyOverTrustedHTTPS) {
  qktest::RefServer::Options options;
  options.edition = GetParam();
  options.tls = true;
  qktest::RefServer collector(options);
  ASSERT_TRUE(collector.start());
  auto track = [&]() {
    Response reply;
    facade_->action(std::string("u,1"), std::string("f=2&x"), std::nullopt,
                    [&](const Response& r) { reply = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
    return reply ? reply : std::make_shared<HttpResponse>();
  };

  // Plain HTTP is refused before anything is sent.
  QKNewSeverApi::setClickCollectorAddress(server().baseURL());
  server().clearRequests();
  auto refused = track();
  ASSERT_TRUE(refused->errorInfo);
  EXPECT_EQ(refused->errorInfo->code, QKNewSeverApi::kInvalidParameterCode);
  QKNewSeverApi::setClickCollectorAddress("");
  EXPECT_TRUE(track()->errorInfo);
  EXPECT_EQ(server().requestCount(), 0u);

  // A certificate nobody trusts fails the connection.
  QKNewSeverApi::setClickCollectorAddress(collector.baseURL());
  auto untrusted = track();
  ASSERT_TRUE(untrusted->errorInfo);
  EXPECT_EQ(untrusted->errorInfo->type, ErrorInfo::kNetworkErrorType);
  EXPECT_EQ(collector.requestCount(), 0u);

  struct TrustScope {
    explicit TrustScope(const std::string& file) {
      platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(file);
    }
    ~TrustScope() {
      platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
          std::nullopt);
    }
  } trust(collector.certificateFile());
  auto sent = track();
  EXPECT_FALSE(sent->errorInfo) << sent->response.value_or("");
  auto last = collector.lastRequest();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->endpoint, "collector.action");
  EXPECT_EQ(last->path, "/action");
  EXPECT_EQ(last->form, (qktest::RefRequest::Pairs{
                            {"device_info", ""}, {"feature_info", "f=2&x"}, {"user_info", "u,1"}}));
  EXPECT_FALSE(last->cookie("X-VANTOR-SESS-ID"));
  EXPECT_FALSE(last->parameter("S"));
  collector.stop();
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         FacadeLaunchTest,
                         testing::Values(RefEdition::Private, RefEdition::Public));

}  // namespace
