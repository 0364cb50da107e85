#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/WorkChatSDK.h"

namespace platform {

// DingTalk's answer to an authorisation request: the access code, or the
// error message when the user did not authorise.
class DingTalkAuthResponse : public WorkChatResponse {
  QK_OBJECT(DingTalkAuthResponse)

 public:
  std::optional<std::string> accessCode;
  std::optional<std::string> errorMessage;
};

// The DingTalk client SDK: registration with the app id (which is also the
// scheme DingTalk answers at), the installed check, the authorisation
// request and the hand-off of the URL DingTalk reopens the app with.
// Records what it was asked. Main thread only.
class DingTalkSDK : public WorkChatSDK {
  QK_OBJECT(DingTalkSDK)

 public:
  static constexpr const char* kAnswerHost = "oauth";

  struct AuthRequest {
    std::string bundleId;
  };

  static DingTalkSDK& instance();

  // Replaces an earlier registration; an empty id is refused.
  bool registerApp(const std::string& appId);
  const std::string& registeredAppId() const { return appId_; }
  int registrationCount() const { return registrations_; }

  // Hands the request to DingTalk, which then waits to answer it: false
  // while unregistered or not installed.
  bool sendReq(const AuthRequest& request);
  const std::vector<AuthRequest>& sentRequests() const { return sent_; }

  // Whether the URL is DingTalk's; the answer of the waiting request goes
  // to the delegate (when there is one) as a DingTalkAuthResponse.
  bool handleOpenURL(const std::shared_ptr<NSURL>& url, WorkChatResponseDelegate* delegate);

  // Unregistered, not installed, nothing sent.
  void resetForTesting();

 protected:
  std::string answerScheme() const override { return appId_; }
  const char* answerHost() const override { return kAnswerHost; }

 private:
  std::string appId_;
  int registrations_ = 0;
  std::vector<AuthRequest> sent_;
};

}  // namespace platform
