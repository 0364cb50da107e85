#include "files/model/QKSpaceNode.h"

#include <array>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

struct DefaultNode {
  const char* spaceId;
  const char* nameKey;
  const char* imageName;
};

// By default type.
constexpr std::array<DefaultNode, 4> kDefaultNodes = {{
    {QKSpaceNode::kEntSpaceId, "Company space", "file_ent_new"},
    {QKSpaceNode::kSelfSpaceId, "personal documents", "file_self_new"},
    {QKSpaceNode::kShareInSpaceId, "Sharing Received", "share_person_new"},
    {QKSpaceNode::kShareOutSpaceId, "My sharing", "share_mine_new"},
}};

}  // namespace

std::map<std::string, std::string> QKSpaceNode::modelCustomPropertyMapper() {
  return {{"spaceId", "id"}, {"spaceName", "name"}};
}

bool QKSpaceNode::modelCustomTransformFromDictionary(const Json& dictionary) {
  // The server's name of the personal space is never shown.
  if (qk_stringValueForKey(dictionary, "id", std::nullopt) == kSelfSpaceId) {
    spaceName = QKUnity::getLocalizedString(std::string(kDefaultNodes[1].nameKey));
  }
  return true;
}

std::shared_ptr<QKSpaceNode> QKSpaceNode::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto node = std::make_shared<QKSpaceNode>();
  const std::map<std::string, std::string> keys = modelCustomPropertyMapper();
  node->spaceId = qk_stringValueForKey(dictionary, keys.at("spaceId"), std::nullopt);
  node->spaceName = qk_stringValueForKey(dictionary, keys.at("spaceName"), std::nullopt);
  if (!node->modelCustomTransformFromDictionary(dictionary)) return nullptr;
  return node;
}

std::shared_ptr<QKSpaceNode> QKSpaceNode::defaultSpaceNodeWithType(long type) {
  auto node = std::make_shared<QKSpaceNode>();
  if (type < 0 || type >= static_cast<long>(kDefaultNodes.size())) return node;
  const DefaultNode& known = kDefaultNodes[static_cast<size_t>(type)];
  node->spaceId = known.spaceId;
  node->spaceName = QKUnity::getLocalizedString(std::string(known.nameKey));
  return node;
}

std::optional<std::string> QKSpaceNode::nodeImageName() const {
  for (const DefaultNode& known : kDefaultNodes) {
    if (spaceId == known.spaceId) return std::string(known.imageName);
  }
  return std::nullopt;
}
