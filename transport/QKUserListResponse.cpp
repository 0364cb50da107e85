#include "transport/QKUserListResponse.h"

#include "foundation/values/QKDictionaryHelper.h"

namespace {

std::optional<std::string> textAt(const Json& d, const char* key, const char* otherKey = nullptr) {
  for (const char* k : {key, otherKey}) {
    if (!k) continue;
    auto found = d.find(k);
    if (found != d.end() && found->is_string()) return found->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

Json QKCommentUser::modelProperties() const {
  Json properties = {{"uid", userId}};
  if (name) properties["name"] = *name;
  if (slug) properties["user_slug"] = *slug;
  if (email) properties["email"] = *email;
  if (color) properties["color"] = *color;
  return properties;
}

void QKCommentUser::setModelProperties(const Json& properties) {
  if (!properties.is_object()) return;
  for (const char* key : {"uid", "currentUid"}) {
    auto found = properties.find(key);
    if (found != properties.end() && !found->is_null()) {
      userId = *found;
      break;
    }
  }
  if (auto text = textAt(properties, "name")) name = text;
  if (auto text = textAt(properties, "user_slug", "slug")) slug = text;
  if (auto text = textAt(properties, "email")) email = text;
  if (auto text = textAt(properties, "color")) color = text;
}

std::shared_ptr<QKUserListResponse> QKUserListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = std::make_shared<QKUserListResponse>();
  typed->setHttpResponse(response);
  if (response.errorInfo || !response.responseObject || !response.responseObject->is_object()) {
    return typed;
  }
  const Json& reply = *response.responseObject;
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
