#pragma once

#include <memory>
#include <optional>

#include "account/login/QKLoginSignIn.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKUserContext.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

class QKMoreLoginConfigResponse;

// The enterprise's further ways to sign in, as the server sent them: each
// entry a dictionary with "name", "serviceType" ("corp_wx", "dingding",
// "feishu", anything else a sign-on web page), "url" and "defaultLogin".
class QKMoreLogin : public platform::Object {
  QK_OBJECT(QKMoreLogin)

 public:
  // "morvel_sso_configs" of the reply; none when the reply lacks it.
  std::optional<Json> morvelSsoConfigs;

  // The reply's list; none for a reply with an error or without a JSON
  // object.
  static std::shared_ptr<QKMoreLogin> moreLoginWithResponse(const QKMoreLoginConfigResponse& response);
};

// Keeps the more-login list in the user defaults ("LOGINMORECONFIGS") for
// the login screens and opens the enterprise's default sign-on page. One
// per process, main thread only.
class QKLoginMoreHelper : public platform::Object {
  QK_OBJECT(QKLoginMoreHelper)

  struct Passkey {};

 public:
  static constexpr const char* kLoginMoreConfigsDefaultsKey = QKSettingsStore::kLoginMoreConfigsKey;

  explicit QKLoginMoreHelper(Passkey);
  // Made on first use from what is stored.
  static QKLoginMoreHelper& shareInstance();

  // Keeps and stores the list; none removes it. Null values inside entries,
  // which the defaults cannot hold, are left out of the entries.
  void store(const std::optional<Json>& configs);
  const std::optional<Json>& loginMoreConfigs() const { return morvelSsoConfigs_; }
  bool isHaveMoreLoginType() const;

  // Opens the first default entry that is a web page with an address: from
  // the login page pushed over it, otherwise over a new login screen made
  // the window root. The page signs in through the caller's sign-in.
  // Answers whether it opened one.
  // The page's handler reads the context's user.
  bool openLoginMoreFromLoginPage(bool fromLoginPage,
                                  const QKLoginSignIn& signIn,
                                  const std::shared_ptr<const QKUserContext>& context);

  bool isFromLogout() const { return isFromLogout_; }
  void setIsFromLogout(bool fromLogout) { isFromLogout_ = fromLogout; }

  // Reads the stored list again (tests that change the defaults).
  void reloadFromDefaultsForTesting();

 private:
  std::optional<Json> morvelSsoConfigs_;
  bool isFromLogout_ = false;
};
