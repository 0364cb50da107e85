#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/login/QKLoginSignIn.h"
#include "messages/web/QKBaseWebViewHandler.h"

// The enterprise sign-on page's handler. "ThirdLoginOk" brings the session
// the server issued to the page ({"session", "s"}): it is stored for the
// next launch, signed in with, and the user goes on to the gesture check or
// home; "ThirdSetPwd" goes back. Messages are taken only from the main
// frame of the page's own origin, of the configured sign-on page or of the
// server: a frame or page of any other origin could otherwise hand the app
// a session of its choosing. The session is never logged. Main thread only.
class QKUserLoginWebViewHandler : public QKBaseWebViewHandler {
  QK_OBJECT(QKUserLoginWebViewHandler)

 public:
  static constexpr const char* kLoginOkMessage = "ThirdLoginOk";
  static constexpr const char* kSetPasswordMessage = "ThirdSetPwd";
  static constexpr long kLoginTypeSSOSession = 8;
  // The session the next launch signs in with.
  static constexpr const char* kAutoLoginSessionItem = "KAutoLoginSession";

  // Signs in through the sign-in of the screen that opens the page.
  explicit QKUserLoginWebViewHandler(std::shared_ptr<const QKUserContext> context,
                                     QKLoginSignIn signIn = {})
      : QKUserContextClient(context), QKBaseWebViewHandler(context), signIn_(std::move(signIn)) {}

  std::vector<std::string> jsListnerStrings() override;
  // "Set up" when the stored sign-on type makes the page the only way in.
  std::optional<std::vector<std::shared_ptr<platform::UIBarButtonItem>>> addBarButtonItems() override;
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController& controller,
                                                    const platform::WKScriptMessage& message) override;

  void settingTapped();

  // Whether a message from this frame may sign the user in.
  bool acceptsSender(const platform::WKFrameInfo& frame) const;
  // The sign-on pages speak from the sign-on address, not a session host.
  bool acceptsScriptMessageSender(const platform::WKFrameInfo& frame) const override { return acceptsSender(frame); }

 private:
  void _loginWithSession(const std::optional<std::string>& session);
  void _gotoHomePage();
  void _goBack();

  QKLoginSignIn signIn_;
};
