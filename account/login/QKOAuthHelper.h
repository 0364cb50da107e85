#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/sdk/LarkSDK.h"
#include "platform/sdk/WorkChatSDK.h"

namespace platform {
class NSURL;
class UIViewController;
}  // namespace platform
class QKMorvelQrcodeResultResponse;

// Sign-in through an outside work-chat app of the private edition: fetches
// the enterprise's app configurations, registers each complete one with its
// app's SDK, starts the authorisation in the chosen app and hands the app's
// answer (a code or an error text) to the callback of that app. The caller
// exchanges the code, with the app's configuration id, for a session.
//
// An answer counts only when it comes through the opened URL of the app
// that was asked, for the request that waits, once; a response handed to the
// callbacks any other way is dropped. The configurations live in memory
// only, and the DingTalk app secret only as its presence.
//
// One process-wide object (helper()); tests make their own. Main thread
// only: the configuration request runs off the main queue and its result is
// applied on it.
class QKOAuthHelper : public platform::Object,
                      public platform::WorkChatResponseDelegate,
                      public platform::LarkSDKDelegate {
  QK_OBJECT(QKOAuthHelper)

 public:
  // The outside apps, as callers pass them.
  static constexpr long kOAuthAppDingTalk = 0;
  static constexpr long kOAuthAppWeWork = 1;
  static constexpr long kOAuthAppLark = 2;

  using SSOBlock =
      std::function<void(const std::optional<std::string>& code, const std::optional<std::string>& error)>;

  static QKOAuthHelper& helper();

  // The same as reloadData.
  void initialize(std::function<void()> done = nullptr);
  // Fetches the configurations (at most 6 s, off the main queue), then on
  // the main queue takes their ids and registers the complete apps; `done`
  // runs after that. Of overlapping reloads only the latest one's result is
  // taken.
  void reloadData(std::function<void()> done = nullptr);

  // DingTalk and WeCom as their SDKs know; every other kind, Lark included,
  // NO.
  bool isOauthAppInstalled(long kind) const;
  // Starts the sign-in of the kind; other kinds do nothing.
  void sso(long kind);

  // Offer an opened URL to one SDK; YES when it was that SDK's.
  bool DTHandleOpenUrl(const std::shared_ptr<platform::NSURL>& url);
  bool WWKHandleOpenUrl(const std::shared_ptr<platform::NSURL>& url);
  bool LarkHandleOpenUrl(const std::shared_ptr<platform::NSURL>& url);

  // The response callbacks of the SDKs.
  void onResp(const std::shared_ptr<platform::WorkChatResponse>& response) override;
  void larkSSODidFinish(const platform::LarkSSOResult& result) override;

  const std::string& dingTalkConfigId() const { return dingTalkConfigId_; }
  const std::string& weWorkConfigId() const { return weWorkConfigId_; }
  const std::string& larkConfigId() const { return larkConfigId_; }
  bool isDingTalkRegister() const { return dingTalkRegister_; }
  bool isWeWorkRegister() const { return weWorkRegister_; }
  bool isLarkRegister() const { return larkRegister_; }

  const SSOBlock& dingTalkSSOBlock() const { return dingTalkSSOBlock_; }
  void setDingTalkSSOBlock(SSOBlock block) { dingTalkSSOBlock_ = std::move(block); }
  const SSOBlock& weworkSSOBlock() const { return weworkSSOBlock_; }
  void setWeworkSSOBlock(SSOBlock block) { weworkSSOBlock_ = std::move(block); }
  const SSOBlock& larkSSOBlock() const { return larkSSOBlock_; }
  void setLarkSSOBlock(SSOBlock block) { larkSSOBlock_ = std::move(block); }

 private:
  // Which app's URL is being handed to its SDK, if any: only then does an
  // answer with a code count.
  enum class HandOff { none, dingTalk, weWork, lark };

  void applyConfigs(const std::shared_ptr<QKMorvelQrcodeResultResponse>& configs);
  void _oauthDingTalk();
  void _oauthWework();
  void _oauthLark();
  void sendLarkRequest();
  static std::shared_ptr<platform::UIViewController> _getCurrentVC();
  static std::string bundleIdentifier();

  std::string dingTalkConfigId_;
  std::string weWorkConfigId_;
  std::string larkConfigId_;
  bool dingTalkRegister_ = false;
  bool weWorkRegister_ = false;
  bool larkRegister_ = false;
  SSOBlock dingTalkSSOBlock_;
  SSOBlock weworkSSOBlock_;
  SSOBlock larkSSOBlock_;

  // The apps asked and not answered yet.
  bool dingTalkAsked_ = false;
  bool weWorkAsked_ = false;
  bool larkAsked_ = false;
  HandOff handOff_ = HandOff::none;
  uint64_t reloads_ = 0;
};
