#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// A user of a comment or a mention.
class QKCommentUser : public platform::Object {
  QK_OBJECT(QKCommentUser)

 public:
  // The user's id as received (a text or a number).
  Json userId;
};
