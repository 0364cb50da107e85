#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/WorkChatSDK.h"

namespace platform {

// WeCom's answer to a single-sign-on request: the code, or the error text;
// the request's own state comes back with it.
class WeComSSOResponse : public WorkChatResponse {
  QK_OBJECT(WeComSSOResponse)

 public:
  std::optional<std::string> code;
  std::optional<std::string> errStr;
  std::string state;
};

// The WeCom client SDK: registration with the app key (the scheme WeCom
// answers at), the corp id and the agent id, the installed check, the
// single-sign-on request and the hand-off of the URL WeCom reopens the app
// with. Records what it was asked. Main thread only.
class WeComSDK : public WorkChatSDK {
  QK_OBJECT(WeComSDK)

 public:
  static constexpr const char* kAnswerHost = "sso";

  struct App {
    std::string appKey;
    std::string corpId;
    std::string agentId;
    bool operator==(const App&) const = default;
  };
  struct SSORequest {
    std::string state;
  };

  static WeComSDK& instance();

  // Replaces an earlier registration; refused when any of the three is
  // empty.
  bool registerApp(const std::string& appKey, const std::string& corpId,
                   const std::string& agentId);
  const std::optional<App>& registeredApp() const { return app_; }
  int registrationCount() const { return registrations_; }

  // False while unregistered or not installed.
  bool sendReq(const SSORequest& request);
  const std::vector<SSORequest>& sentRequests() const { return sent_; }

  // Whether the URL is WeCom's; the answer of the waiting request goes to
  // the delegate (when there is one) as a WeComSSOResponse.
  bool handleOpenURL(const std::shared_ptr<NSURL>& url, WorkChatResponseDelegate* delegate);

  void resetForTesting();

 protected:
  std::string answerScheme() const override { return app_ ? app_->appKey : ""; }
  const char* answerHost() const override { return kAnswerHost; }

 private:
  std::optional<App> app_;
  int registrations_ = 0;
  std::vector<SSORequest> sent_;
};

}  // namespace platform
