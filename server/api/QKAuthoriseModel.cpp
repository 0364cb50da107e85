#include "server/api/QKAuthoriseModel.h"

#include "foundation/values/QKStringHelper.h"

// Named, not anonymous: the sources of this folder are compiled together.
namespace authorise_model {

std::optional<std::string> textAt(const Json& dictionary, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto found = dictionary.find(key);
    if (found != dictionary.end() && !found->is_null()) return qk_safeStringWithAnyValue(*found);
  }
  return std::nullopt;
}

}  // namespace authorise_model

using namespace authorise_model;

std::shared_ptr<QKAuthoriseModel> QKAuthoriseModel::initWithDic(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto grant = std::make_shared<QKAuthoriseModel>();
  grant->authId = textAt(dictionary, {"id", "auth_id"});
  grant->agent_id = textAt(dictionary, {"agent_id"});
  grant->agent_type = textAt(dictionary, {"agent_type"});
  grant->agent_name = textAt(dictionary, {"agent_name"});
  grant->privilege_id = textAt(dictionary, {"privilege_id"});
  grant->allowed_mask = textAt(dictionary, {"allowed_mask"});
  grant->denied_mask = textAt(dictionary, {"denied_mask"});
  grant->is_subteam_inheritable = textAt(dictionary, {"is_subteam_inheritable"});
  return grant;
}

std::optional<std::vector<std::shared_ptr<QKAuthoriseModel>>> QKAuthoriseModel::responseToArray(
    const std::optional<std::string>& replyText) {
  if (!replyText) return std::nullopt;
  const Json reply = Json::parse(*replyText, nullptr, false);
  if (!reply.is_object()) return std::nullopt;
  auto list = reply.find("Modifiable");
  if (list == reply.end()) list = reply.find("data");
  if (list == reply.end() || !list->is_array()) return std::nullopt;
  std::vector<std::shared_ptr<QKAuthoriseModel>> grants;
  for (const Json& item : *list) {
    if (auto grant = initWithDic(item)) grants.push_back(grant);
  }
  return grants;
}
