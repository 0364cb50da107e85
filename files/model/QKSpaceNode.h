#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// One top-level space as the Files tab and the pickers show it. A plain
// value: no locking.
class QKSpaceNode : public platform::Object {
  QK_OBJECT(QKSpaceNode)

 public:
  static constexpr const char* kEntSpaceId = "ent";
  static constexpr const char* kSelfSpaceId = "self";
  static constexpr const char* kShareInSpaceId = "share_in";
  static constexpr const char* kShareOutSpaceId = "share_out";

  // "ent", "self", "share_in" or "share_out" (reply key "id").
  std::optional<std::string> spaceId;
  // The display name (reply key "name").
  std::optional<std::string> spaceName;

  // The mapper's keys: property to reply key ("id", "name").
  static std::map<std::string, std::string> modelCustomPropertyMapper();
  // After mapping: the personal space shows its localised name. Accepts
  // every dictionary.
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  // A node of a reply dictionary; the personal space always shows its own
  // localised name, never the server's. Nothing for anything but a
  // dictionary.
  static std::shared_ptr<QKSpaceNode> modelWithDictionary(const Json& dictionary);
  // 0 company, 1 personal, 2 shares received, 3 my shares; any other type
  // gives a node without id and name.
  static std::shared_ptr<QKSpaceNode> defaultSpaceNodeWithType(long type);
  // The image of the node's space; none for another id.
  std::optional<std::string> nodeImageName() const;
};
