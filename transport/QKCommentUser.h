#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ModelMapper.h"

// A user of a comment or a mention, as the user lists of the server send
// it. Kept with the reply models so that the request layer's user-list
// reply can make it; the comment screens read it from here.
class QKCommentUser : public platform::Object, public platform::ModelMapping {
  QK_OBJECT(QKCommentUser)

 public:
  // The id of the "@all" entry of the mention lists.
  static constexpr const char* kAllUsersId = "0";

  // "currentUid", else "uid", as text.
  std::string userId;
  // "user_name" (the team lists: "name").
  std::optional<std::string> userName;
  // "user_slug", else "slug".
  std::optional<std::string> slug;
  std::optional<std::string> email;
  // The first of "color", "photo" and "profile_color"; the link blue
  // without any.
  platform::UIColor color = defaultColor();

  static platform::UIColor defaultColor();
  // The "@all" entry of the private mention picker: id "0", the localized
  // "@all" in lower case, #A53DA8.
  static std::shared_ptr<QKCommentUser> defautlAllUser();
  bool isDefaultAllUser() const { return userId == kAllUsersId; }

  // Under the reply's own keys, so that a copy reads back the same.
  Json modelProperties() const override;
  void setModelProperties(const Json& properties) override;
};
