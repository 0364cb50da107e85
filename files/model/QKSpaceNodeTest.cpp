#include "files/model/QKSpaceNode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/model/QKDcModel.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

using Text = std::optional<std::string>;

TEST(QKSpaceNodeTest, DefaultNodesFollowTheirTypeNotThePrivilegeNumbering) {
  struct Case {
    long type;
    Text spaceId;
    Text nameKey;
    Text image;
  };
  const Case cases[] = {
      {0, "ent", "Company space", "file_ent_new"},
      {1, "self", "personal documents", "file_self_new"},
      {2, "share_in", "Sharing Received", "share_person_new"},
      {3, "share_out", "My sharing", "share_mine_new"},
      {7, std::nullopt, std::nullopt, std::nullopt},
      {-1, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto node = QKSpaceNode::defaultSpaceNodeWithType(c.type);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->spaceId, c.spaceId);
    EXPECT_EQ(node->spaceName,
              c.nameKey ? Text(QKUnity::getLocalizedString(c.nameKey)) : std::nullopt);
    EXPECT_EQ(node->nodeImageName(), c.image);
  }
}

TEST(QKSpaceNodeTest, ReplyNodesKeepTheServerNameExceptForThePersonalSpace) {
  auto ent = QKSpaceNode::modelWithDictionary({{"id", "ent"}, {"name", "Our files"}});
  ASSERT_TRUE(ent);
  EXPECT_EQ(ent->spaceId, "ent");
  EXPECT_EQ(ent->spaceName, "Our files");

  auto self = QKSpaceNode::modelWithDictionary({{"id", "self"}, {"name", "Server's name"}});
  ASSERT_TRUE(self);
  EXPECT_EQ(self->spaceName, QKUnity::getLocalizedString("personal documents"));

  auto bare = QKSpaceNode::modelWithDictionary(Json::object({{"extra", 1}}));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->spaceId, std::nullopt);
  EXPECT_EQ(bare->spaceName, std::nullopt);
  EXPECT_EQ(bare->nodeImageName(), std::nullopt);

  for (const Json& notADictionary : {Json("ent"), Json::array({"ent"}), Json(nullptr)}) {
    EXPECT_FALSE(QKSpaceNode::modelWithDictionary(notADictionary)) << notADictionary;
  }
}

TEST(QKDcModelTest, MapsAliasAndIdOfEveryDictionaryInOrder) {
  auto models = QKDcModel::modelsWithArray(Json::parse(
      R"([{"alias":"HybridCloud","id":"dc-1"},"junk",{"alias":"East","id":7,"extra":true},{}])"));
  ASSERT_TRUE(models);
  ASSERT_EQ(models->size(), 3u);
  EXPECT_EQ((*models)[0]->alias, "HybridCloud");
  EXPECT_EQ((*models)[0]->dcId, "dc-1");
  EXPECT_EQ((*models)[1]->alias, "East");
  EXPECT_EQ((*models)[1]->dcId, "7");
  EXPECT_EQ((*models)[2]->alias, std::nullopt);
  EXPECT_FALSE(QKDcModel::modelsWithArray(Json::object()));
}

}  // namespace
