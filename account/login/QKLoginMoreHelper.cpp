#include "account/login/QKLoginMoreHelper.h"

#include "account/login/QKUserLoginViewController.h"
#include "account/login/QKUserLoginWebViewHandler.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "server/requests/QKSessionResponses.h"

QK_CLASS(QKMoreLogin, platform::Object);
QK_CLASS(QKLoginMoreHelper, platform::Object);

namespace {

Json withoutNulls(const Json& entry) {
  if (!entry.is_object()) return entry;
  Json kept = Json::object();
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    if (!it.value().is_null()) kept[it.key()] = it.value();
  }
  return kept;
}

}  // namespace

std::shared_ptr<QKMoreLogin> QKMoreLogin::moreLoginWithResponse(
    const QKMoreLoginConfigResponse& response) {
  if (response.errorInfo || !response.response) return nullptr;
  const Json reply = Json::parse(*response.response, nullptr, false);
  if (!reply.is_object()) return nullptr;
  auto moreLogin = std::make_shared<QKMoreLogin>();
  auto configs = reply.find("morvel_sso_configs");
  if (configs != reply.end() && configs->is_array()) moreLogin->morvelSsoConfigs = *configs;
  return moreLogin;
}

QKLoginMoreHelper::QKLoginMoreHelper(Passkey) {
  reloadFromDefaultsForTesting();
}

QKLoginMoreHelper& QKLoginMoreHelper::shareInstance() {
  static const auto instance = std::make_shared<QKLoginMoreHelper>(Passkey{});
  return *instance;
}

void QKLoginMoreHelper::reloadFromDefaultsForTesting() {
  morvelSsoConfigs_ = QKSettingsStore::shared().loginMoreConfigs();
}

void QKLoginMoreHelper::store(const std::optional<Json>& configs) {
  if (!configs || !configs->is_array()) {
    morvelSsoConfigs_.reset();
    QKSettingsStore::shared().setLoginMoreConfigs(std::nullopt);
    return;
  }
  Json kept = Json::array();
  for (const auto& entry : *configs) {
    if (!entry.is_null()) kept.push_back(withoutNulls(entry));
  }
  morvelSsoConfigs_ = kept;
  QKSettingsStore::shared().setLoginMoreConfigs(kept);
}

bool QKLoginMoreHelper::isHaveMoreLoginType() const {
  return morvelSsoConfigs_ && morvelSsoConfigs_->is_array() && !morvelSsoConfigs_->empty();
}

bool QKLoginMoreHelper::openLoginMoreFromLoginPage(
    bool fromLoginPage,
    const QKLoginSignIn& signIn,
    const std::shared_ptr<const QKUserContext>& context) {
  if (!isHaveMoreLoginType()) return false;
  const Json configs = *morvelSsoConfigs_;  // opening may store a new list
  for (const auto& entry : configs) {
    if (!entry.is_object() || !qk_boolValueForKey(entry, "defaultLogin")) continue;
    const std::string url = qk_safeStringWithAnyValue(entry.contains("url") ? &entry["url"] : nullptr);
    if (url.empty()) continue;
    const std::string type = qk_stringValueForKey(entry, "serviceType");
    if (type == "corp_wx" || type == "dingding") continue;  // these start from their buttons

    auto& mediator = QKMediator::sharedInstance();
    auto web = std::dynamic_pointer_cast<QKWebViewControllerProtocol>(
        mediator.serviceWithProtocolString(QKWebViewControllerProtocol::kProtocolName));
    if (!web) return false;
    web->setRequestURL(platform::NSURL::URLWithString(url));
    web->setNavBarStyle(0);
    web->setNavBarTitle(std::string());
    web->addHandler(std::make_shared<QKUserLoginWebViewHandler>(context, signIn));
    auto webScreen = std::dynamic_pointer_cast<platform::Object>(web);
    if (fromLoginPage) {
      mediator.navigator().pushServiceWithAnimated(webScreen, true);
    } else {
      auto login = mediator.serviceWithProtocolString("QKUserLoginViewControllerProtocol");
      if (auto screen = std::dynamic_pointer_cast<QKUserLoginViewControllerProtocol>(login))
        screen->setShowLastLoginUser(true);
      mediator.navigator().replaceAppWindowRootViewControllerWithService(login, true, false);
      mediator.navigator().pushServiceWithAnimated(webScreen, true);
    }
    return true;
  }
  return false;
}
