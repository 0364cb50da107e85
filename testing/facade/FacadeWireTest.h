#pragma once

// The facade of the app against a reference server of the parameter's
// edition, signed in as the demo user (the request layer knowing that user
// as the current login), online; what each completion said, and the reply
// variants every operation must survive. The session fields and hooks are
// put back afterwards.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "storage/QKStorageTesting.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/server/WireTest.h"
#include "testing/wiring/AppSources.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKImageViewHelper.h"

namespace qktest {

// What a block was told, in a few words: "" for no error, "network" for a
// transport failure, else the error's code.
inline std::string facadeErrorText(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "";
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}
// "YES", "NO", "NO 1006", "YES with <code>".
inline std::string facadeFlagText(bool success, const std::shared_ptr<ErrorInfo>& error) {
  const std::string code = facadeErrorText(error);
  if (success) return code.empty() ? "YES" : "YES with " + code;
  return code.empty() ? "NO" : "NO " + code;
}

// Every call of a block: what it said and whether it ran on the main thread.
struct FacadeCalls {
  std::vector<std::string> said;
  std::vector<bool> onMain;

  void add(std::string what) {
    said.push_back(std::move(what));
    onMain.push_back(platform::isMainThread());
  }
  std::string first() const { return said.empty() ? "(not called)" : said.front(); }
};
using BlockCalls = FacadeCalls;

// A recorder of the flag-and-error completion.
inline std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> facadeFlagRecorder(
    FacadeCalls& calls) {
  return [&calls](bool success, const std::shared_ptr<ErrorInfo>& error) {
    calls.add(facadeFlagText(success, error));
  };
}

// How a request must have gone: to the endpoint, with these pairs and these
// values, with none of those keys.
struct FacadeSent {
  std::string endpoint;
  std::map<std::string, std::string> pairs;
  std::vector<std::string> absent;
};

// A row of an operation table: how to start it, what its block must say,
// and what it must send (none: nothing).
struct FacadeCase {
  const char* name;
  std::function<void(QKNetWork&, FacadeCalls&)> start;
  std::string said;
  std::optional<FacadeSent> sent;
};

// The kinds of answer an operation is tried with.
enum class ReplyVariant { offline, success, errorReply, notJSON, wrongTypes, dropped };
inline constexpr ReplyVariant kReplyVariants[] = {ReplyVariant::offline,    ReplyVariant::success,
                                                  ReplyVariant::errorReply, ReplyVariant::notJSON,
                                                  ReplyVariant::wrongTypes, ReplyVariant::dropped};

inline const char* variantName(ReplyVariant variant) {
  switch (variant) {
    case ReplyVariant::offline:
      return "offline";
    case ReplyVariant::success:
      return "success";
    case ReplyVariant::errorReply:
      return "error reply";
    case ReplyVariant::notJSON:
      return "not JSON";
    case ReplyVariant::wrongTypes:
      return "wrong JSON types";
    case ReplyVariant::dropped:
      return "dropped connection";
  }
  return "";
}
inline const char* replyVariantName(ReplyVariant variant) { return variantName(variant); }

// The process facade's session: what a SessionScope guards in a test that
// goes through the facade.
inline std::shared_ptr<QKSession> facadeSession() {
  return QKNetWork::shardstance()->signedIn();
}

// The failing ones.
inline const std::vector<ReplyVariant>& allReplyVariants() {
  static const std::vector<ReplyVariant> variants = {
      ReplyVariant::offline, ReplyVariant::errorReply, ReplyVariant::notJSON,
      ReplyVariant::wrongTypes, ReplyVariant::dropped};
  return variants;
}

// What a test sets of the process facade's user (the user's configuration,
// the account's authentication), as it is now, put back when the scope ends.
inline ScopedOverride<std::shared_ptr<QKServerConfig>> userConfigKept() {
  return {[] { return QKLoginUserState::sharedInstance().userConfig; },
          [](std::shared_ptr<QKServerConfig> config) { QKLoginUserState::sharedInstance().userConfig = std::move(config); }};
}
inline ScopedOverride<bool> accountAuthStatusKept() {
  return {[] { return QKLoginUserState::sharedInstance().accountAuthStatus; },
          [](bool status) { QKLoginUserState::sharedInstance().accountAuthStatus = status; }};
}

class FacadeWireTest : public WireTest {
 protected:
  std::shared_ptr<QKSession> sessionUnderTest() override { return facadeSession(); }

  void SetUp() override {
    WireTest::SetUp();
    useAppSources<SourceOwner::configuration, SourceOwner::facade>();
    // The image downloads carry the facade's session, as the app's root
    // hands it.
    qk_setImageRequestSession(facadeSession());
    session_ = server().openSession("demo");
    account_ = server().account("demo").value_or(RefAccount{});
    facade_->setHostUrl(server().baseURL());
    facade_->setFileHostUrl(server().baseURL());
    facade_->setSessionid(session_.id);
    facade_->setUserid(account_.userId);
    session().setCsrfString(session_.csrf);
    login().userId = server().options().demo.userId;
    login().accountId = server().options().demo.accountId;
    facade_->session().setLoginRecord(
        QKNewSeverApi::LoginRecord{account_.userId, account_.accountId});
    setOnline(true);
    // The gate's toast needs a window to show in.
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
  }

  void TearDown() override {
    platform::SCNetworkReachability::clearDeviceFlags();
    QKHUDHelper::resetToastRecordForTesting();
    window_.reset();
    platform::UIApplication::resetForTesting();
    qk_setImageRequestSession(nullptr);
    WireTest::TearDown();
  }

  static void setOnline(bool online) {
    using Reachability = platform::SCNetworkReachability;
    Reachability::setDeviceFlags(online ? Reachability::kReachable : 0);
  }

  // Sets the device and the server up for the variant, for the next request
  // to the path (as the server sees it, "/v2/..."; "" for any).
  static constexpr int kDropEveryTry = 8;

  void prepare(ReplyVariant variant, const std::string& path = "") {
    server().clearFaults();
    setOnline(variant != ReplyVariant::offline);
    switch (variant) {
      case ReplyVariant::offline:
      case ReplyVariant::success:
        break;
      case ReplyVariant::errorReply:
        server().injectFault(path, RefFault::withBody(RefFault::Body::ServiceError));
        break;
      case ReplyVariant::notJSON:
        server().injectFault(path, RefFault::withStatus(200, RefFault::Body::NotJSON));
        break;
      case ReplyVariant::wrongTypes:
        server().injectFault(path, RefFault::withBody(RefFault::Body::WrongTypes));
        break;
      case ReplyVariant::dropped:
        // The transport rightly sends a request again on a new connection
        // when a kept one closes under it: every try is dropped.
        server().injectFault(path, RefFault::dropped(), kDropEveryTry);
        break;
    }
  }

  // Starts the operation, waits for its first call, then long enough for a
  // second one to show; the calls it got.
  FacadeCalls run(const std::function<void(FacadeCalls&)>& start) {
    auto calls = std::make_shared<FacadeCalls>();
    start(*calls);
    EXPECT_TRUE(pumpUntil([&] { return !calls->said.empty(); }));
    pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(calls->said.size(), 1u) << calls->first();
    for (bool onMain : calls->onMain) EXPECT_TRUE(onMain);
    return *calls;
  }

  // Runs the rows in order: each completes once, on the main thread, as it
  // says, and sends what it says.
  void runCases(const std::vector<FacadeCase>& cases) {
    for (const FacadeCase& c : cases) {
      SCOPED_TRACE(c.name);
      const size_t before = server().requests().size();
      FacadeCalls calls = run([&](FacadeCalls& into) { c.start(*facade_, into); });
      EXPECT_EQ(calls.first(), c.said);
      if (!c.sent) {
        EXPECT_EQ(server().requests().size(), before);
        continue;
      }
      std::optional<RefRequest> last;
      for (const auto& request : server().requests()) {
        if (request.endpoint == c.sent->endpoint) last = request;
      }
      ASSERT_TRUE(last) << c.sent->endpoint;
      for (const auto& [key, value] : c.sent->pairs) EXPECT_EQ(last->parameter(key), value) << key;
      for (const auto& key : c.sent->absent) EXPECT_FALSE(last->parameter(key)) << key;
    }
  }

  // The server's requests to the endpoint so far.
  size_t requestsTo(const std::string& endpoint) {
    size_t count = 0;
    for (const auto& request : server().requests()) count += request.endpoint == endpoint;
    return count;
  }

  static QKLoginModel& login() { return QKLoginModel::shardStance(); }

  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();
  RefSession session_;
  RefAccount account_;

 private:
  // A login derives the user's password verifier on the main queue: at full
  // rounds, seconds of a loaded machine, which a test's wait would count.
  FastVerifiers fastVerifiers_;
  std::shared_ptr<platform::UIWindow> window_;
  // What SetUp changes of the facade and the login record, put back after
  // the test.
  ScopedOverride<std::shared_ptr<QKHttpClient::Environment>> environment_{
      [this] { return facade_->transportEnvironment(); },
      [this](std::shared_ptr<QKHttpClient::Environment> environment) {
        facade_->setTransportEnvironment(std::move(environment));
      }};
  ScopedOverride<std::optional<std::string>> userId_{
      [] { return login().userId; }, [](std::optional<std::string> id) { login().userId = std::move(id); }};
  ScopedOverride<std::optional<std::string>> accountId_{
      [] { return login().accountId; }, [](std::optional<std::string> id) { login().accountId = std::move(id); }};
};

}  // namespace qktest
