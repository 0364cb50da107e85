#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

class NSURL;

// An answer of an outside work-chat app, as its SDK hands it to the
// response delegate. Each SDK derives its own kinds.
class WorkChatResponse : public Object {
  QK_OBJECT(WorkChatResponse)
};

// The response delegate of the SDKs whose URL hand-off names one.
class WorkChatResponseDelegate {
 public:
  virtual ~WorkChatResponseDelegate() = default;
  virtual void onResp(const std::shared_ptr<WorkChatResponse>& response) = 0;
};

// What the work-chat SDKs share: whether their app is on the device (a
// device fact that tests set; not installed by default) and the one request
// that waits for the app's answer.
//
// The app answers by opening "<scheme>://<host>?state=<s>&code=<c>" (or
// "&error=<text>" in place of the code), where the scheme is the one the
// SDK was registered with and <s> the request's state: a random text the SDK
// makes for each request and hands only to the app. A URL of that scheme and
// host belongs to the SDK, which takes it; only the waiting request's state
// gives an answer, and only once: the request stops waiting with it. Any
// other URL of the SDK (no request, a forged or replayed state) is taken and
// gives nothing. Main thread only.
class WorkChatSDK : public Object {
  QK_OBJECT(WorkChatSDK)

 public:
  bool isAppInstalled() const { return installed_; }
  void setAppInstalledForTesting(bool installed) { installed_ = installed; }
  bool isWaitingForAnswer() const { return state_.has_value(); }

  // The URL the app opens to answer the waiting request, with a code or an
  // error text (each left out when none); none while no request waits.
  std::shared_ptr<NSURL> answerURLForTesting(const std::optional<std::string>& code,
                                             const std::optional<std::string>& error) const;
  // A URL of the SDK carrying the given state, as a forger would send it.
  std::shared_ptr<NSURL> forgedAnswerURLForTesting(const std::string& state,
                                                   const std::string& code) const;

 protected:
  struct Answer {
    std::optional<std::string> code;
    std::optional<std::string> error;
  };

  // Starts waiting for a new answer, in place of an earlier request.
  void beginRequest();
  // Whether the URL is the SDK's; `answer` is set only for the answer of the
  // waiting request, which then stops waiting.
  bool takeURL(const std::shared_ptr<NSURL>& url, std::optional<Answer>& answer);
  void resetRequestAndDevice();

  // The scheme the app answers at: "" while unregistered, when no URL is
  // the SDK's.
  virtual std::string answerScheme() const = 0;
  virtual const char* answerHost() const = 0;

 private:
  std::shared_ptr<NSURL> urlWith(const std::string& state, const std::optional<std::string>& code,
                                 const std::optional<std::string>& error) const;

  bool installed_ = false;
  std::optional<std::string> state_;
};

}  // namespace platform
