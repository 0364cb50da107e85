#pragma once

// The facade of the app against a reference server of the parameter's
// edition, with an open session of the demo user, online, a window for its
// toasts; the session fields and the login record are put back afterwards.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "testing/server/WireTest.h"
#include "testing/wiring/AppSources.h"
#include "ui/screens/QKHUDHelper.h"

namespace qktest {

// Every call of a block: what it said and whether it ran on the main thread.
struct BlockCalls {
  std::vector<std::string> said;
  std::vector<bool> onMain;

  void add(std::string what) {
    said.push_back(std::move(what));
    onMain.push_back(platform::isMainThread());
  }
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

class FacadeWireTest : public WireTest {
 protected:
  void SetUp() override {
    WireTest::SetUp();
    useAppSources<SourceOwner::configuration, SourceOwner::facade>();
    saved_ = {facade_->hostUrl(), facade_->fileHostUrl(), facade_->sessionid()};
    savedLogin_ = {login().userId, login().accountId};
    session_ = server().openSession("demo");
    facade_->setHostUrl(server().baseURL());
    facade_->setFileHostUrl(server().baseURL());
    facade_->setSessionid(session_.id);
    QKHttpClient::takeCsrfString(session_.csrf);
    login().userId = server().options().demo.userId;
    login().accountId = server().options().demo.accountId;
    setOnline(true);
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
  }

  void TearDown() override {
    platform::SCNetworkReachability::clearDeviceFlags();
    facade_->setHostUrl(saved_[0]);
    facade_->setFileHostUrl(saved_[1]);
    facade_->setSessionid(saved_[2]);
    login().userId = savedLogin_[0];
    login().accountId = savedLogin_[1];
    QKHUDHelper::resetToastRecordForTesting();
    window_.reset();
    platform::UIApplication::resetForTesting();
    WireTest::TearDown();
  }

  static void setOnline(bool online) {
    using Reachability = platform::SCNetworkReachability;
    Reachability::setDeviceFlags(online ? Reachability::kReachable : 0);
  }

  // Sets the device and the server up for the variant, for the next request
  // to the path ("" for any).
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
        server().injectFault(path, RefFault::dropped());
        break;
    }
  }

  static QKLoginModel& login() { return QKLoginModel::shardStance(); }

  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();
  RefSession session_;

 private:
  std::vector<std::optional<std::string>> saved_;
  std::vector<std::optional<std::string>> savedLogin_;
  std::shared_ptr<platform::UIWindow> window_;
};

}  // namespace qktest
