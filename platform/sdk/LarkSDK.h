#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sdk/WorkChatSDK.h"

namespace platform {

class UIViewController;

// How a Lark sign-in ended: a code, or the error it failed with.
struct LarkSSOResult {
  std::optional<std::string> code;
  std::optional<Error> error;
};

class LarkSDKDelegate {
 public:
  virtual ~LarkSDKDelegate() = default;
  virtual void larkSSODidFinish(const LarkSSOResult& result) = 0;
};

// The Lark client SDK: registration with a list of apps (server choice, app
// id, scheme; Lark answers at the first app's scheme), the single-sign-on
// request with its presenting screen and delegate, and the hand-off of the
// URL Lark reopens the app with. A code resolves to success, anything else
// to a failure whose message is the app's error text. Records what it was
// asked. Main thread only.
class LarkSDK : public WorkChatSDK {
  QK_OBJECT(LarkSDK)

 public:
  static constexpr const char* kAnswerHost = "sso";
  static constexpr const char* kErrorDomain = "LarkSSOErrorDomain";
  // The failure of a request made while no app is registered.
  static constexpr long kNotRegisteredCode = 1;
  // The failure the app answered with.
  static constexpr long kAnsweredErrorCode = 2;

  struct AppInfo {
    int serverChoice = 0;
    std::string appId;
    std::string scheme;
    bool operator==(const AppInfo&) const = default;
  };
  enum class Service { feishu, lark };
  struct SSORequest {
    Service service = Service::feishu;
  };
  struct SentRequest {
    Service service;
    std::weak_ptr<UIViewController> presenting;
  };

  static LarkSDK& instance();

  // Replaces the earlier list.
  void registerApps(std::vector<AppInfo> apps);
  const std::vector<AppInfo>& registeredApps() const { return apps_; }
  int registrationCount() const { return registrations_; }

  // Sends the request; the delegate gets its result once. Without a
  // registered app the result is a failure, later on the main queue.
  void sendSSORequest(const SSORequest& request, const std::shared_ptr<UIViewController>& presenting,
                      std::weak_ptr<LarkSDKDelegate> delegate);
  const std::vector<SentRequest>& sentRequests() const { return sent_; }

  // Whether the URL is Lark's; the answer of the waiting request goes to
  // that request's delegate.
  bool handleOpenURL(const std::shared_ptr<NSURL>& url);

  void resetForTesting();

 protected:
  std::string answerScheme() const override { return apps_.empty() ? "" : apps_.front().scheme; }
  const char* answerHost() const override { return kAnswerHost; }

 private:
  std::vector<AppInfo> apps_;
  int registrations_ = 0;
  std::vector<SentRequest> sent_;
  std::weak_ptr<LarkSDKDelegate> delegate_;
};

}  // namespace platform
