#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

// The least address of one entry, as file references from links and
// notices carry it. A plain value: no locking.
class QKEntry : public platform::Object {
  QK_OBJECT(QKEntry)

 public:
  // "path" and "path_type" as texts; "neid", "prefix_neid", "from" and
  // "isFolder" formatted as texts, "(null)" for a missing one.
  static std::shared_ptr<QKEntry> initWithDictionary(const Json& dictionary);

  std::optional<std::string> path;
  std::optional<std::string> from;
  std::optional<std::string> path_type;
  std::optional<std::string> neid;
  std::optional<std::string> prefix_neid;
  // The folder flag as text ("1", "true"), read through its truth value.
  std::optional<std::string> isFolder;
};
