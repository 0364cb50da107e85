#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/QKAuthorizeAction.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "server/api/QKUserContextClient.h"

class QKAuthorizeManager;

// The open-in module: it knows the screens each action leads to.
class QKAuthorizeManagerDelegate {
 public:
  virtual ~QKAuthorizeManagerDelegate() = default;
  virtual void managerDidFinishedLaunchWithAction(
      QKAuthorizeManager& manager,
      const std::shared_ptr<QKAuthorizeAction>& action) = 0;
};

// Turns opened links into launch actions, keeps the latest one while nobody
// is signed in and hands it to the delegate once, when the session allows.
// One per process, main-queue state; the session and the server are those
// of the context the open-in module hands it.
class QKAuthorizeManager : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKAuthorizeManager)

 public:
  // What the open-URL entry tells its callback.
  enum : long {
    kOpenURLWechat = 0,
    kOpenURLHandedOver = 1,
    kOpenURLOutsideApp = 4,
    kOpenURLAppScheme = 5,
  };
  static constexpr const char* kWechatSource = "com.tencent.xin";
  static constexpr const char* kQQSource = "com.tencent.mqq";
  static constexpr const char* kDingTalkSource = "com.laiwang.DingTalk";
  static constexpr const char* kWeComSource = "com.tencent.ww";
  static constexpr const char* kLinkFileReference = "linkFileReference";

  // This app's configuration values: the outside apps' URL schemes and the
  // download pages its universal links lead to.
  struct Configuration {
    std::string wechatScheme;
    std::string dingTalkScheme;
    std::string weComScheme;
    std::vector<std::string> universalLinkPages;
  };
  void setConfiguration(Configuration configuration) { configuration_ = std::move(configuration); }
  const Configuration& configuration() const { return configuration_; }

  // Where files handed over by other apps arrive; a file URL elsewhere is
  // refused. The app's Documents/Inbox unless set.
  void setInboxPath(std::optional<std::string> path) { inboxPath_ = std::move(path); }
  std::string inboxPath() const;

  static QKAuthorizeManager& manager();

  bool isNotifiedHanleLaunchAction() const { return notifiedHanleLaunchAction_; }
  const std::shared_ptr<QKAuthorizeAction>& action() const { return action_; }
  void setDelegate(const std::shared_ptr<QKAuthorizeManagerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // The callback gets the result code and the URL and answers what to
  // return; YES without one.
  using OpenURLCallBack =
      std::function<bool(long code, const std::shared_ptr<platform::NSURL>& url)>;
  bool handleApplication(const platform::ObjectPtr& application,
                         const std::shared_ptr<platform::NSURL>& url,
                         const std::optional<std::string>& sourceApplication,
                         const platform::Value& annotation,
                         OpenURLCallBack callBack);
  bool handleApplicationVersionPublic(const platform::ObjectPtr& application,
                                      const std::shared_ptr<platform::NSURL>& url,
                                      const std::optional<std::string>& sourceApplication,
                                      const platform::Value& annotation,
                                      OpenURLCallBack callBack);
  bool handleApplicationVersionPrivate(const platform::ObjectPtr& application,
                                       const std::shared_ptr<platform::NSURL>& url,
                                       const std::optional<std::string>& sourceApplication,
                                       const platform::Value& annotation,
                                       OpenURLCallBack callBack);
  // A followed universal link (public cloud only): its web page's address.
  void handleContinueUserActivity(const std::shared_ptr<platform::NSURL>& webpageURL);

  void handleLaunchAction(const std::shared_ptr<QKAuthorizeAction>& action);
  void handleLaunchActionVersionPublic(const std::shared_ptr<QKAuthorizeAction>& action);
  void handleLaunchActionVersionPrivate(const std::shared_ptr<QKAuthorizeAction>& action);
  void notifyToHandleLaunchAction();
  void notifyToHandleLaunchActionVersionPublic();
  void notifyToHandleLaunchActionVersionPrivate();

  // Whether a handed-over URL may become an action: a web address of the
  // session's server, or a file inside the inbox (canonicalised).
  bool acceptsHandedOverURL(const std::shared_ptr<platform::NSURL>& url) const;
  // Whether every address a link reference carries in its query is one
  // acceptsHandedOverURL takes.
  bool namesOnlyTheSessionsServer(const std::shared_ptr<platform::NSURL>& url) const;

 private:
  void _linkFileReference(const std::shared_ptr<platform::NSURL>& url);
  void _dispatchGuestLoginAction();
  void handOver(const std::shared_ptr<QKAuthorizeAction>& action);
  bool answer(const OpenURLCallBack& callBack,
              long code,
              const std::shared_ptr<platform::NSURL>& url) const;

  bool notifiedHanleLaunchAction_ = false;
  std::weak_ptr<QKAuthorizeManagerDelegate> delegate_;
  std::shared_ptr<QKAuthorizeAction> action_;
  Configuration configuration_;
  std::optional<std::string> inboxPath_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
