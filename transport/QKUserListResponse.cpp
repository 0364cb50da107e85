/*
 * Turns the reply of a user search into comment users and converts such a user to and from JSON.
 * The list response copies the base fields first, then has the mapper make a user of each element
 * of "content". modelProperties writes the key names that setModelProperties tries first, so a
 * user written out can be read back, while the second names serve replies that use other keys.
 */
#include "transport/QKUserListResponse.h"

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKCommentUser, platform::Object);

namespace {

// The first key that holds a text wins, and a null or a number falls through to the next:
// {"user_name": null, "name": "Ann"} gives "Ann".
std::optional<std::string> textAt(const Json& d, const char* key, const char* otherKey = nullptr) {
  for (const char* k : {key, otherKey}) {
    if (!k) continue;
    auto found = d.find(k);
    if (found != d.end() && found->is_string()) return found->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

platform::UIColor QKCommentUser::defaultColor() {
  return qk_colorWithRGB(0x2C7DF1);  // 44, 125, 241
}

std::shared_ptr<QKCommentUser> QKCommentUser::defautlAllUser() {
  auto user = std::make_shared<QKCommentUser>();
  user->userId = kAllUsersId;
  user->userName = qk_lowercaseString(QKUnity::getLocalizedString(std::string("@all")));
  user->color = qk_colorWithRGB(0xA53DA8);
  return user;
}

Json QKCommentUser::modelProperties() const {
  Json properties = {{"currentUid", userId}, {"color", qk_hexString(color)}};
  // Fields without a value are left out rather than written as null.
  if (userName) properties["user_name"] = *userName;
  if (slug) properties["user_slug"] = *slug;
  if (email) properties["email"] = *email;
  return properties;
}

void QKCommentUser::setModelProperties(const Json& properties) {
  if (!properties.is_object()) return;
  for (const char* key : {"currentUid", "uid"}) {
    if (qk_containsObjectForKey(properties, key)) {
      userId = qk_stringValueForKey(properties, key);
      break;
    }
  }
  // Assigned only when a text is found, so a key missing from the properties keeps the value the
  // user already had.
  if (auto text = textAt(properties, "user_name", "name")) userName = text;
  if (auto text = textAt(properties, "user_slug", "slug")) slug = text;
  if (auto text = textAt(properties, "email")) email = text;
  for (const char* key : {"color", "photo", "profile_color"}) {
    if (!qk_containsObjectForKey(properties, key)) continue;
    // The first key present decides alone: if "color" can't be read as a color, the default is
    // used and "photo" is not tried. With none of the keys, the color stays as it was.
    color = qk_colorWithHexString(qk_stringValueForKey(properties, key)).value_or(defaultColor());
    break;
  }
}

std::shared_ptr<QKUserListResponse> QKUserListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = std::make_shared<QKUserListResponse>();
  typed->setHttpResponse(response);
  if (response.errorInfo || !response.responseObject || !response.responseObject->is_object()) {
    return typed;
  }
  const Json& reply = *response.responseObject;
  // Read apart from the list, so it is set even when "content" is missing, and it may differ from
  // the number of users made.
  typed->totalCount = qk_integerValueForKey(reply, "total_size");
  if (const Json* users = qk_arrayValueForKey(reply, "content")) {
    std::vector<std::shared_ptr<QKCommentUser>> list;
    for (const Json& user : *users) {
      // The mapper makes a user of each object and skips anything else.
      if (auto made = platform::ModelMapper::modelWithJson<QKCommentUser>(user)) {
        list.push_back(std::move(made));
      }
    }
    typed->commentUsers = std::move(list);
  }
  return typed;
}
