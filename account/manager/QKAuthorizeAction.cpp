/*
 * Builds the actions to carry out after sign-in, chiefly a delivery action from an opened link.
 * The outer URL must use the app's scheme or match a known page, and its whole query must be a web
 * address with parameters of its own. That inner address, without its query, becomes openURL, and
 * three of its parameters fill the fields.
 */
#include "account/manager/QKAuthorizeAction.h"

#include "account/manager/QKLoginUserManager.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/Json.h"

std::shared_ptr<QKAuthorizeAction> QKAuthorizeAction::actionWithType(
    int64_t type, std::shared_ptr<platform::NSURL> url) {
  auto action = std::make_shared<QKAuthorizeAction>();
  action->actionType = type;
  action->openURL = std::move(url);
  return action;
}

std::shared_ptr<QKAuthorizeAction> QKAuthorizeAction::deliveryActionWithURL(
    const std::shared_ptr<platform::NSURL>& url) {
  // With no universal pages listed, only URLs of the app's own scheme can pass.
  return deliveryActionWithURL(url, {});
}

std::shared_ptr<QKAuthorizeAction> QKAuthorizeAction::deliveryActionWithURL(
    const std::shared_ptr<platform::NSURL>& url, const std::vector<std::string>& universalPages) {
  if (!url) return nullptr;
  if (url->scheme() != QKLoginUserManager::kAppURLScheme) {
    auto bare = qk_URLByRemovingQuery(url);
    const std::string page = bare ? bare->absoluteString() : "";
    bool universal = false;
    for (const std::string& known : universalPages) {
      // An empty entry is skipped because find("") succeeds on every string and would accept any
      // page.
      if (!known.empty() && page.find(known) != std::string::npos) universal = true;
    }
    if (!universal) return nullptr;
  }
  const std::optional<std::string>& query = url->query();
  if (!query || query->empty()) return nullptr;
  // The query is itself the link page's address.
  if (!qk_isWebURL(*query)) return nullptr;
  auto link = platform::NSURL::URLWithString(*query);
  std::optional<Json> parameters = link ? qk_querryDictionary(link) : std::nullopt;
  if (!parameters || !parameters->is_object() || parameters->empty()) return nullptr;
  // If the inner address ends in s/abc?linkToken=t1, openURL ends in s/abc, linkToken is t1 and
  // the other two fields stay unset.
  auto action = actionWithType(kActionDelivery, qk_URLByRemovingQuery(link));
  auto take = [&](const char* key, std::optional<std::string>& field) {
    auto found = parameters->find(key);
    // A missing or non-string value leaves its field unset and doesn't reject the link.
    if (found != parameters->end() && found->is_string()) field = found->get<std::string>();
  };
  take("sharePerson", action->sharePerson);
  take("linkFilePassword", action->linkFilePassword);
  take("linkToken", action->linkToken);
  return action;
}
