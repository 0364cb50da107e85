#pragma once

// The facade's wire fixture: the app's facade against a reference server of
// either edition, on an open session of the demo user who is also the
// signed-in login; and the run of one operation through every way a reply
// can go, checking that its block hears the expected answer exactly once,
// on the main thread.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/session/QKLoginModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/server/WireTest.h"
#include "testing/wiring/AppSources.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace qktest {

// How a reply goes.
enum class FacadeVariant { offline, success, errorReply, notJSON, wrongTypes, dropped };

inline const std::vector<FacadeVariant>& allFacadeVariants() {
  static const std::vector<FacadeVariant> variants = {
      FacadeVariant::offline,  FacadeVariant::success,    FacadeVariant::errorReply,
      FacadeVariant::notJSON,  FacadeVariant::wrongTypes, FacadeVariant::dropped};
  return variants;
}

inline const char* facadeVariantName(FacadeVariant variant) {
  switch (variant) {
    case FacadeVariant::offline:
      return "offline";
    case FacadeVariant::success:
      return "success";
    case FacadeVariant::errorReply:
      return "error reply";
    case FacadeVariant::notJSON:
      return "not JSON";
    case FacadeVariant::wrongTypes:
      return "wrong JSON types";
    case FacadeVariant::dropped:
      return "dropped connection";
  }
  return "";
}

// An error in a word: "network" for any transport failure, "" for none,
// else its code.
inline std::string errorWord(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "";
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}

// "YES", "NO 1006", "NO " (no error).
inline std::string flagWord(bool success, const std::shared_ptr<ErrorInfo>& error) {
  return success ? (error ? "YES with error" : "YES") : "NO " + errorWord(error);
}

// What a block was told, each time, and whether on the main thread.
struct FacadeCalls {
  std::vector<std::string> said;
  std::vector<bool> onMain;

  void add(std::string what) {
    said.push_back(std::move(what));
    onMain.push_back(platform::isMainThread());
  }
};

// One operation: the path the server sees (for the faults), how to start
// it, and what its block must hear in each variant, in the order of
// allFacadeVariants().
struct FacadeOperation {
  const char* name;
  const char* path;
  std::function<void(QKNetWork& facade, FacadeCalls& calls)> start;
  std::vector<std::string> expected;
  bool privateOnly = false;
};

class FacadeWireTest : public WireTest {
 protected:
  void SetUp() override {
    WireTest::SetUp();
    useAppSources<SourceOwner::configuration, SourceOwner::facade>();
    saved_ = {facade_->hostUrl(), facade_->fileHostUrl(), facade_->sessionid()};
    QKLoginModel& login = QKLoginModel::shardStance();
    savedLogin_ = {login.userId, login.accountId};
    session_ = server().openSession("demo");
    facade_->setHostUrl(server().baseURL());
    facade_->setFileHostUrl(server().baseURL());
    facade_->setSessionid(session_.id);
    QKHttpClient::takeCsrfString(session_.csrf);
    login.userId = server().options().demo.userId;
    login.accountId = server().options().demo.accountId;
    setOnline(true);
    // The toast needs a window to show in.
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
  }

  void TearDown() override {
    platform::SCNetworkReachability::clearDeviceFlags();
    facade_->setHostUrl(saved_[0]);
    facade_->setFileHostUrl(saved_[1]);
    facade_->setSessionid(saved_[2]);
    QKLoginModel& login = QKLoginModel::shardStance();
    login.userId = savedLogin_[0];
    login.accountId = savedLogin_[1];
    QKHUDHelper::resetToastRecordForTesting();
    window_.reset();
    platform::UIApplication::resetForTesting();
    WireTest::TearDown();
  }

  static void setOnline(bool online) {
    using Reachability = platform::SCNetworkReachability;
    Reachability::setDeviceFlags(online ? Reachability::kReachable : 0);
  }

  // Sets the server up for the variant, for the next request to the path.
  void prepare(FacadeVariant variant, const std::string& path) {
    using Body = RefFault::Body;
    server().clearFaults();
    setOnline(variant != FacadeVariant::offline);
    switch (variant) {
      case FacadeVariant::offline:
      case FacadeVariant::success:
        break;
      case FacadeVariant::errorReply:
        server().injectFault(path, RefFault::withBody(Body::ServiceError));
        break;
      case FacadeVariant::notJSON:
        server().injectFault(path, RefFault::withStatus(200, Body::NotJSON));
        break;
      case FacadeVariant::wrongTypes:
        server().injectFault(path, RefFault::withBody(Body::WrongTypes));
        break;
      case FacadeVariant::dropped:
        server().injectFault(path, RefFault::dropped());
        break;
    }
  }

  // Each operation in each variant, from the main thread and from another:
  // one answer, the expected one, on the main thread, and no toast of the
  // facade's.
  void expectEachCompletesOnce(const std::vector<FacadeOperation>& operations) {
    struct Run {
      std::string name;
      std::shared_ptr<FacadeCalls> calls;
    };
    std::vector<Run> runs;
    for (const FacadeOperation& operation : operations) {
      if (operation.privateOnly && !isPrivate()) continue;
      ASSERT_EQ(operation.expected.size(), allFacadeVariants().size()) << operation.name;
      for (size_t v = 0; v < allFacadeVariants().size(); ++v) {
        const FacadeVariant variant = allFacadeVariants()[v];
        for (bool fromMain : {true, false}) {
          Run run{std::string(operation.name) + ", " + facadeVariantName(variant) +
                      (fromMain ? ", main thread" : ", other thread"),
                  std::make_shared<FacadeCalls>()};
          SCOPED_TRACE(run.name);
          prepare(variant, operation.path);
          QKHUDHelper::resetToastRecordForTesting();
          if (fromMain) {
            operation.start(*facade_, *run.calls);
          } else {
            auto facade = facade_;
            auto calls = run.calls;
            auto start = operation.start;
            ASSERT_TRUE(finishWithin(std::chrono::seconds(10),
                                     {[facade, calls, start] { start(*facade, *calls); }}));
          }
          ASSERT_TRUE(pumpUntil([&] { return !run.calls->said.empty(); }));
          EXPECT_EQ(run.calls->said.front(), operation.expected[v]);
          EXPECT_FALSE(QKHUDHelper::lastToastMessage());
          runs.push_back(std::move(run));
        }
      }
    }
    setOnline(true);
    server().clearFaults();
    // Time for any second call to come.
    pumpFor(std::chrono::milliseconds(200));
    for (const Run& run : runs) {
      EXPECT_EQ(run.calls->said.size(), 1u) << run.name;
      EXPECT_EQ(run.calls->onMain, std::vector<bool>{true}) << run.name;
    }
  }

  // Waits for the operation's block: started with a setter of `done`.
  bool awaitDone(const bool& done) { return pumpUntil([&] { return done; }); }

  // The pairs of the server's last request to the endpoint, "S" left out,
  // sorted by key; none when none came.
  std::optional<RefRequest::Pairs> lastPairs(const std::string& endpoint) {
    std::optional<RefRequest> found;
    for (auto& request : server().requests()) {
      if (request.endpoint == endpoint) found = request;
    }
    if (!found) return std::nullopt;
    RefRequest::Pairs pairs;
    for (const auto& pair : found->parameters()) {
      if (pair.first != "S") pairs.push_back(pair);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
  }

  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();
  RefSession session_;

 private:
  std::vector<std::optional<std::string>> saved_;
  std::vector<std::optional<std::string>> savedLogin_;
  std::shared_ptr<platform::UIWindow> window_;
};

}  // namespace qktest
