#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/ModelMapper.h"

// The author of a public-cloud comment row, and a user of the public-cloud
// mention picker. Plain value.
class QKCommentUserModel : public platform::Object, public platform::ModelMapping {
  QK_OBJECT(QKCommentUserModel)

 public:
  // The user's id as received (a text or a number); "0" is "@all".
  Json currentUid;
  std::optional<std::string> photoColor;  // hex text
  std::optional<std::string> userName;
  std::optional<std::string> email;
  std::optional<std::string> slug;
  std::optional<std::string> role;
  std::optional<std::string> agentType;

  // Base64 of the UTF-8 name.
  std::string userNameConvert() const;
  bool isDefaultAllUser() const;

  // A user of a reply dictionary, by the configured edition.
  static std::shared_ptr<QKCommentUserModel> convertCommentUserModelWithDic(const Json& dic);
  // "uid", "profile_color" else "color" else "#f2f2f2", "email", "user_name".
  static std::shared_ptr<QKCommentUserModel> convertCommentUserModelWithDicVersionPublic(
      const Json& dic);
  // "role", "uid", "photo" else "color", "email", "user_name".
  static std::shared_ptr<QKCommentUserModel> convertCommentUserModelWithDicVersionPrivate(
      const Json& dic);
  // The "@all" entry: id "0", #A53DA8, the localized "@all".
  static std::shared_ptr<QKCommentUserModel> defaultAllUserModel();

  // Every field under its own name, so that a copy (a mention picked in the
  // picker) is the same user.
  Json modelProperties() const override;
  void setModelProperties(const Json& properties) override;
};
