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

  static QKLoginModel& login() { return QKLoginModel::shardStance(); }

  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();
  RefSession session_;

 private:
  std::vector<std::optional<std::string>> saved_;
  std::vector<std::optional<std::string>> savedLogin_;
  std::shared_ptr<platform::UIWindow> window_;
};

}  // namespace qktest
