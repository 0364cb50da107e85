#pragma once

#include <optional>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The server's metadata record of a file or folder. Its flags are kept as
// received (texts such as "true" or "1", numbers, or the null object) and
// read as yes or no by whoever needs them; absent when the reply had none.
class Entry : public platform::Object {
  QK_OBJECT(Entry)

 public:
  std::optional<Json> path;
  std::optional<Json> isDir;
  std::optional<Json> isDeleted;
  std::optional<Json> teamId;
  std::optional<Json> isShared;
};
