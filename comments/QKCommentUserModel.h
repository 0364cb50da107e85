#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// A user offered in the @-mention picker.
class QKCommentUserModel : public platform::Object {
  QK_OBJECT(QKCommentUserModel)

 public:
  // The user's id as received (a text or a number).
  Json currentUid;
};
