#pragma once

#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/ModelMapper.h"

// A user of a comment or a mention, as the user lists of the server send
// it. Kept with the reply models so that the request layer's user-list
// reply can make it; the comment screens read it from here.
class QKCommentUser : public platform::Object, public platform::ModelMapping {
  QK_OBJECT(QKCommentUser)

 public:
  // The user's id as received (a text or a number): "uid", else "currentUid".
  Json userId;
  std::optional<std::string> name;
  // "user_slug", else "slug".
  std::optional<std::string> slug;
  std::optional<std::string> email;
  std::optional<std::string> color;

  // Under the reply's own keys, so that a copy reads back the same.
  Json modelProperties() const override;
  void setModelProperties(const Json& properties) override;
};
