#include "account/session/QKUserSession.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "account/session/QKUserInfo.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKUserSession, platform::Object);

namespace {
std::atomic<QKUserSession*> made{nullptr};
std::atomic<int32_t> offline{0};
}  // namespace

QKUserSession& QKUserSession::shareUserSession() {
  static QKUserSession* instance = [] {
    auto* session = new QKUserSession;  // read at exit
    made = session;
    return session;
  }();
  return *instance;
}

QKUserSession* QKUserSession::getUserSession() { return made.load(); }

std::optional<std::string> QKUserSession::sessionid() const {
  std::lock_guard lock(mutex_);
  return sessionid_;
}

void QKUserSession::setSessionid(std::optional<std::string> sessionid) {
  std::lock_guard lock(mutex_);
  sessionid_ = std::move(sessionid);
}

void QKUserSession::setLegacyLogin(std::optional<std::string> name, std::optional<std::string> password,
                                   bool isEmailUser) {
  currentUserName_ = std::move(name);
  currentUserPassword_ = std::move(password);
  isEmailUser_ = isEmailUser;
}

bool QKUserSession::isAdminAccount() const { return firstUserInfo_ && firstUserInfo_->role == "admin"; }

void QKUserSession::setLoginError(std::optional<std::string> message, std::optional<std::string> code) {
  loginError_ = std::move(message);
  loginErrorCode_ = std::move(code);
}

int32_t QKUserSession::offlineCount() { return offline.load(); }

void QKUserSession::testDispatch_after() {
  const uint64_t generation = watchGeneration_;
  platform::DispatchQueue::main().after(std::chrono::seconds(static_cast<int>(kConnectivityWatchSeconds)),
                                        [this, generation] {
                                          if (generation != watchGeneration_) return;  // logged out since
                                          isConnectNetwork();
                                          if (sessionid()) testDispatch_after();
                                        });
}

void QKUserSession::isConnectNetwork() {
  if (!QKUtil::connectedToNetwork()) {
    ++offline;
    return;
  }
  if (offline.load() == 0) return;
  if (tasks_.restartAll) tasks_.restartAll();
  offline = 0;
}

void QKUserSession::logout() {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kLogoutNotification);
  ++watchGeneration_;
  setSessionid(std::nullopt);
  loginUserInfo_.reset();
  currentUserPassword_.reset();
  // Taken first: what the stop runs may look at the session again.
  if (auto stop = std::exchange(tasks_, {}).stopAll) stop();
  offline = 0;
}
