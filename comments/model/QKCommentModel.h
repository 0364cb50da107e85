#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ModelMapper.h"

namespace platform {
class UIImage;
}

// The author of an older comment record. Plain value; a copy carries the
// four texts (not the picture).
class QKCommetCreatorModel : public platform::Object, public platform::ModelMapping {
  QK_OBJECT(QKCommetCreatorModel)

 public:
  std::optional<std::string> email;
  std::optional<std::string> profile_color;
  std::optional<std::string> uid;
  std::optional<std::string> user_name;
  std::shared_ptr<platform::UIImage> avatarImage;

  // "email", "profile_color", "uid" and "user_name" of the dictionary.
  static std::shared_ptr<QKCommetCreatorModel> initWithDict(const Json& dict);
  // Kept for its callers: the letter picture is drawn by the rows now.
  void createImageWithText(const std::string& text, const platform::UIColor& color);

  Json modelProperties() const override;
  void setModelProperties(const Json& properties) override;
};

// An older comment record, with its author from "creatorInfo". The values
// stay as received (numbers as numbers).
class QKCommentModel : public platform::Object, public platform::ModelMapping {
  QK_OBJECT(QKCommentModel)

 public:
  Json a_list;
  std::shared_ptr<QKCommetCreatorModel> creator;
  std::optional<std::string> content;
  Json ctime;
  Json commentId;
  Json neid;
  Json reply_id;

  // "a_list", "creatorInfo" (when a dictionary), "ctime", "id", "neid" and
  // "reply_id"; "content" is not read.
  static std::shared_ptr<QKCommentModel> initWithDict(const Json& dict);

  // The six fields read from the dictionary, the creator as its own copy.
  Json modelProperties() const override;
  void setModelProperties(const Json& properties) override;
};
