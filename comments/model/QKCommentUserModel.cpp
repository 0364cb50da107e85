/*
 * Makes comment users from reply dictionaries and copies them through a property dictionary. The
 * configured edition picks one of two converters, which read different keys for the colour; only
 * the private one reads a role. Both converters store the id as text, but the field is Json and
 * setModelProperties stores whatever it is given, so code that compares ids turns them into text
 * first. The optional fields tell "not set" from "empty", and the property dictionary keeps that
 * difference.
 */
#include "comments/model/QKCommentUserModel.h"

#include <vector>

#include "app/framework/QKMEdition.h"
#include "comments/model/QKCommentReading.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/QKCommentUser.h"

QK_CLASS(QKCommentUserModel, platform::Object);

using namespace qk_comment_reading;  // NOLINT: the records' own readers

// An unset name is encoded like an empty one, so the result can't tell the two apart.
std::string QKCommentUserModel::userNameConvert() const {
  const std::string name = userName.value_or("");
  return qk_base64EncodedString(std::vector<uint8_t>(name.begin(), name.end()));
}

bool QKCommentUserModel::isDefaultAllUser() const {
  return qk_safeStringWithAnyValue(currentUid) == QKCommentUser::kAllUsersId;
}

std::shared_ptr<QKCommentUserModel> QKCommentUserModel::convertCommentUserModelWithDic(
    const Json& dic) {
  return qkm_edition() == QKMEdition::VersionPrivate
             ? convertCommentUserModelWithDicVersionPrivate(dic)
             : convertCommentUserModelWithDicVersionPublic(dic);
}

std::shared_ptr<QKCommentUserModel>
QKCommentUserModel::convertCommentUserModelWithDicVersionPublic(const Json& d) {
  auto user = std::make_shared<QKCommentUserModel>();
  user->currentUid = qk_safeStringWithAnyValue(valueOrNull(d, "uid"));
  user->photoColor = textIfPresent(d, "profile_color");
  if (!user->photoColor) user->photoColor = textIfPresent(d, "color");
  // From here the colour is set for every user of this layout. The private converter has no such
  // last resort and may leave it unset.
  if (!user->photoColor) user->photoColor = "#f2f2f2";
  user->email = textIfPresent(d, "email");
  user->userName = textIfPresent(d, "user_name");
  return user;
}

std::shared_ptr<QKCommentUserModel>
QKCommentUserModel::convertCommentUserModelWithDicVersionPrivate(const Json& d) {
  auto user = std::make_shared<QKCommentUserModel>();
  user->role = textIfPresent(d, "role");
  user->currentUid = qk_safeStringWithAnyValue(valueOrNull(d, "uid"));
  user->photoColor = textIfPresent(d, "photo");
  if (!user->photoColor) user->photoColor = textIfPresent(d, "color");
  user->email = textIfPresent(d, "email");
  user->userName = textIfPresent(d, "user_name");
  return user;
}

std::shared_ptr<QKCommentUserModel> QKCommentUserModel::defaultAllUserModel() {
  auto user = std::make_shared<QKCommentUserModel>();
  user->currentUid = QKCommentUser::kAllUsersId;
  user->photoColor = qk_hexString(qk_colorWithRGB(0xA53DA8));
  user->userName = QKUnity::getLocalizedString(std::string("@all"));
  return user;
}

Json QKCommentUserModel::modelProperties() const {
  Json properties = {{"currentUid", currentUid}};
  const auto put = [&](const char* key, const std::optional<std::string>& value) {
    // An unset field gets no key at all, while "currentUid" is written even when it is null.
    if (value) properties[key] = *value;
  };
  put("photoColor", photoColor);
  put("userName", userName);
  put("email", email);
  put("slug", slug);
  put("role", role);
  put("agentType", agentType);
  return properties;
}

void QKCommentUserModel::setModelProperties(const Json& properties) {
  if (!properties.is_object()) return;
  // The id is taken with the type it has, so a numeric id stays a number through a copy.
  if (properties.contains("currentUid")) currentUid = properties["currentUid"];
  const auto take = [&](const char* key, std::optional<std::string>& value) {
    // A missing key or a value that is not text leaves the field as it was. Applied to a user that
    // already has an email, a dictionary without "email" therefore keeps the old one; only a fresh
    // user becomes an exact copy.
    if (properties.contains(key) && properties[key].is_string()) value = properties[key].get<std::string>();
  };
  take("photoColor", photoColor);
  take("userName", userName);
  take("email", email);
  take("slug", slug);
  take("role", role);
  take("agentType", agentType);
}
