#include "server/api/QKAuthoriseModel.h"

#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"

// Named, not anonymous: the sources of this folder are compiled together.
namespace authorise_model {

bool has(const Json& dictionary, const char* key) {
  return dictionary.find(key) != dictionary.end();
}

// The typed reader: a number as its decimal text, a missing key or null "".
std::string textOf(const Json& dictionary, const char* key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return "";
  return qk_safeStringWithAnyValue(*found);
}

// A value taken unchanged: a text stays a text, a number or a flag becomes
// its text (true is "1"); absent when the key is.
std::optional<std::string> valueOf(const Json& dictionary, const char* key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(*found);
}

std::optional<std::string> textIfPresent(const Json& dictionary, const char* key) {
  if (!has(dictionary, key)) return std::nullopt;
  return textOf(dictionary, key);
}

bool flagOf(const Json& value) {
  return qk_boolWithAnyValue(value);
}

// The grants of the list under the key; anything but a list (none, null,
// an empty object a server writes for an empty list) holds none.
QKAuthoriseModel::Grants grantsOf(const Json& reply, const char* key) {
  QKAuthoriseModel::Grants grants;
  const Json* list = qk_arrayValueForKey(reply, key);
  if (!list) return grants;
  // An element that is no object is no grant: it is left out.
  for (const Json& item : *list) {
    if (auto grant = QKAuthoriseModel::initWithDic(item)) grants.push_back(grant);
  }
  return grants;
}

}  // namespace authorise_model

using namespace authorise_model;

QKAuthoriseModel::Grant QKAuthoriseModel::defaultAuthoriseModel() {
  auto grant = std::make_shared<QKAuthoriseModel>();
  grant->privilege_id = "2009";
  grant->privilege_name = "auth_preview";
  grant->allowed_mask = "-1";
  grant->is_subteam_inheritable = "true";
  return grant;
}

QKAuthoriseModel::Grant QKAuthoriseModel::initWithDic(const Json& dictionary) {
  auto grant = qkm_callEdition(&QKAuthoriseModel::initWithDicVersionPrivate,
                               &QKAuthoriseModel::initWithDicVersionPublic, dictionary);
  return grant ? *grant : initWithDicVersionPrivate(dictionary);
}

QKAuthoriseModel::Grant QKAuthoriseModel::initWithDicVersionPrivate(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto grant = std::make_shared<QKAuthoriseModel>();
  grant->fullPath = textOf(dictionary, "fullPath");
  grant->privilege_id = valueOf(dictionary, "privilege_id");
  if (has(dictionary, "agent_id")) {
    grant->agent_id = textOf(dictionary, "agent_id");
  } else if (has(dictionary, "_id")) {
    grant->agent_id = textOf(dictionary, "_id");
  }
  grant->agent_type = textOf(dictionary, "agent_type");
  grant->agent_name = textOf(dictionary, "agent_name");
  grant->name = textIfPresent(dictionary, "name");
  grant->user_name = textIfPresent(dictionary, "user_name");
  grant->member_used = textIfPresent(dictionary, "used");
  grant->member_limit = textIfPresent(dictionary, "member_limit");
  grant->privilege_name = textOf(dictionary, "privilege_name");
  grant->allowed_mask = textOf(dictionary, "allowed_mask");
  grant->denied_mask = textOf(dictionary, "denied_mask");
  grant->is_subteam_inheritable = valueOf(dictionary, "is_subteam_inheritable");
  grant->isTeam =
      has(dictionary, "isTeam") ? flagOf(dictionary["isTeam"]) : grant->agent_type == "team";
  grant->isGroup = has(dictionary, "is_group") && flagOf(dictionary["is_group"]);
  grant->path = textOf(dictionary, "path");
  grant->nsid = textOf(dictionary, "nsid");
  grant->authId = textOf(dictionary, "id");
  grant->email = textIfPresent(dictionary, "email");
  return grant;
}

QKAuthoriseModel::Grant QKAuthoriseModel::initWithDicVersionPublic(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto grant = std::make_shared<QKAuthoriseModel>();
  grant->agent_id = textOf(dictionary, "agent_id");
  if (grant->agent_id->empty()) grant->agent_id = textOf(dictionary, "_id");
  grant->agent_type = textOf(dictionary, "agent_type");
  grant->allowed_mask = textOf(dictionary, "allowed_mask");
  grant->member_used = textOf(dictionary, "member_used");
  grant->member_limit = textOf(dictionary, "member_limit");
  grant->agent_name = valueOf(dictionary, "agent_name");
  grant->email = valueOf(dictionary, "email");
  grant->privilege_id = valueOf(dictionary, "privilege_id");
  grant->privilege_name = valueOf(dictionary, "privilege_name");
  grant->profile_color = valueOf(dictionary, "profile_color");
  grant->is_subteam_inheritable = valueOf(dictionary, "is_subteam_inheritable");
  grant->name = valueOf(dictionary, "name");
  grant->user_name = valueOf(dictionary, "user_name");
  return grant;
}

std::optional<QKAuthoriseModel::Grants> QKAuthoriseModel::responseToArray(
    const std::optional<std::string>& replyText) {
  // A list text reads as an object holding it under "data".
  const std::optional<Json> reply = QKUtil::stringToDictionary(replyText);
  if (!reply || !reply->is_object()) return std::nullopt;
  const char* key = qkm_edition() != QKMEdition::VersionPublic && has(*reply, "Modifiable") ? "Modifiable" : "data";
  return grantsOf(*reply, key);
}

std::optional<QKAuthoriseModel::Grants> QKAuthoriseModel::responseToSearchArr(
    const std::optional<std::string>& replyText) {
  if (!replyText) return std::nullopt;
  const std::optional<Json> reply = QKUtil::stringToDictionary(replyText);
  if (!reply || !reply->is_object()) return Grants{};
  return grantsOf(*reply, "content");
}

std::string QKAuthoriseModel::shownAgentName() const {
  if (agent_type == "all") return QKUnity::getLocalizedString(std::string(kAllUserKey));
  return agent_name.value_or("");
}

bool QKAuthoriseModel::isEqualTo(const QKAuthoriseModel& other) const {
  if (name && *name != other.name.value_or("")) return false;
  if ((agent_name || agent_type == "all") && shownAgentName() != other.shownAgentName()) {
    return false;
  }
  if (agent_type && *agent_type != other.agent_type.value_or("")) return false;
  if (agent_id && *agent_id != other.agent_id.value_or("")) return false;
  return true;
}

bool QKAuthoriseModel::isCustomPrivilegeGroup() const {
  if (qkm_edition() == QKMEdition::VersionPublic) return isCustomPrivilegeGroupVersionPublic();
  return isCustomPrivilegeGroupVersionPrivate();
}

bool QKAuthoriseModel::isCustomPrivilegeGroupVersionPrivate() const {
  return qk_integerValue(privilege_id.value_or("")) >= 3008 ||
         privilege_name == kCustomPrivilegeName;
}

bool QKAuthoriseModel::isCustomPrivilegeGroupVersionPublic() const {
  return qk_integerValue(privilege_id.value_or("")) >= 3001 ||
         privilege_name == kCustomPrivilegeName;
}

bool QKAuthoriseModel::inheritsToSubteams() const {
  return is_subteam_inheritable && flagOf(Json(*is_subteam_inheritable));
}

// The older entry ---------------------------------------------------------------

void ShareEntry::readFields(const Json& element) {
  struct Field {
    const char* key;
    std::optional<std::string> ShareEntry::*field;
  };
  static const Field fields[] = {
      {"agent_id", &ShareEntry::agent_id},
      {"agent_name", &ShareEntry::agent_name},
      {"agent_type", &ShareEntry::agent_type},
      {"allowed_mask", &ShareEntry::allowed_mask},
      {"denied_mask", &ShareEntry::denied_mask},
      {"id", &ShareEntry::share_id},
      {"is_subteam_inheritable", &ShareEntry::is_subteam_inheritable},
      {"mtime", &ShareEntry::mtime},
      {"neid", &ShareEntry::neid},
      {"nsid", &ShareEntry::nsid},
      {"path", &ShareEntry::path},
      {"path_type", &ShareEntry::path_type},
      {"privilege_id", &ShareEntry::privilege_id},
      {"privilege_name", &ShareEntry::privilege_name},
  };
  for (const Field& field : fields) this->*field.field = valueOf(element, field.key);
}

std::shared_ptr<ShareEntry> ShareEntry::initWithAttributes(const Json& attributes) {
  auto entry = std::make_shared<ShareEntry>();
  if (!attributes.is_array()) return entry;
  for (const Json& element : attributes) {
    if (!element.is_object()) continue;
    entry->readFields(element);
    auto one = std::make_shared<ShareEntry>();
    one->readFields(element);
    entry->shareArray.push_back(one);
  }
  return entry;
}

std::shared_ptr<ShareResponse> ShareResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = std::make_shared<ShareResponse>();
  typed->setHttpResponse(response);
  typed->entry = ShareEntry::initWithAttributes(response.responseObject.value_or(Json()));
  return typed;
}
