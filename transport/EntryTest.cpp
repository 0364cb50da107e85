#include "transport/Entry.h"

#include <gtest/gtest.h>

#include "testing/Edition.h"

namespace {

const Json kListing = {
    {"neid", 123},
    {"from", 7},
    {"lock_uid", "top"},
    {"pid", "p1"},
    {"delivery_code", Json::array({"c"})},
    {"is_group", "true"},
    {"content",
     Json::array({Json{{"neid", "c1"}, {"from", 7}, {"lock_uid", "u1"}, {"pid", "p2"},
                       {"delivery_code", Json::array({"d"})}, {"content", Json::array({Json::object()})}},
                  5, Json{{"neid", "c2"}, {"is_group", 1}}})},
};

TEST(EntryTest, PublicEditionKeepsTheWireValues) {
  qktest::EditionScope edition("VersionPublic");
  auto entry = Entry::initWithAttributes(kListing);
  EXPECT_EQ(entry->neid, Json("123"));
  EXPECT_EQ(entry->from, Json(7));
  EXPECT_EQ(entry->lock_uid, std::nullopt);
  EXPECT_EQ(entry->pid, std::nullopt);
  EXPECT_EQ(entry->snapShot, std::nullopt);
  ASSERT_TRUE(entry->entryArray);
  ASSERT_EQ(entry->entryArray->size(), 2u);
  const auto& child = *entry->entryArray->at(0);
  EXPECT_EQ(child.from, Json("7"));
  EXPECT_EQ(child.prefix_neid, Json("(null)"));
  EXPECT_EQ(child.lock_uid, Json("u1"));
  EXPECT_EQ(child.deliveryCode, Json::array({"d"}));
  ASSERT_TRUE(child.entryArray);
  EXPECT_TRUE(child.entryArray->empty());

  auto delivery = Entry::initWithAttributes(Json{{"metadata_url", nullptr}, {"path_type", "ent"}});
  EXPECT_EQ(delivery->deliveryMetaURL, "");
  EXPECT_EQ(delivery->path_type, Json("delivery"));
  EXPECT_EQ(delivery->deliverDownloadURL, std::nullopt);
  EXPECT_EQ(Entry::initWithAttributes(Json{{"path_type", "ent"}})->path_type, Json("ent"));
}

TEST(EntryTest, PrivateEditionConvertsItsFields) {
  qktest::EditionScope edition("VersionPrivate");
  auto entry = Entry::initWithAttributes(kListing);
  EXPECT_EQ(entry->neid, Json("123"));
  EXPECT_EQ(entry->deliveryCode, Json(""));
  EXPECT_TRUE(entry->isGroupDir);
  EXPECT_EQ(entry->groupUserRole, -1);
  EXPECT_EQ(entry->pid, "p1");
  EXPECT_EQ(entry->lock_uid, std::nullopt);
  ASSERT_TRUE(entry->snapShot);
  EXPECT_EQ(Json::parse(*entry->snapShot), kListing);
  ASSERT_EQ(entry->entryArray->size(), 2u);
  const auto& first = *entry->entryArray->at(0);
  EXPECT_EQ(first.deliveryCode, Json::array({"d"}));
  EXPECT_EQ(first.pid, std::nullopt);
  EXPECT_EQ(first.from, Json("7"));
  EXPECT_TRUE(entry->entryArray->at(1)->isGroupDir);
  EXPECT_EQ(Entry::initWithAttributes(Json::object())->neid, Json(""));
  EXPECT_EQ(Entry::initWithAttributes(Json{{"group_role", "3"}})->groupUserRole, 3);
  // The public edition's keys are not read.
  EXPECT_EQ(Entry::initWithAttributes(Json{{"utime", "1"}})->utime, std::nullopt);
}

TEST(EntryTest, AnythingButADictionaryGivesNoChildList) {
  for (const char* edition : {"VersionPrivate", "VersionPublic"}) {
    qktest::EditionScope scope(edition);
    EXPECT_FALSE(Entry::initWithAttributes(Json::array())->entryArray) << edition;
    EXPECT_FALSE(Entry::initWithAttributes(Json())->entryArray) << edition;
    EXPECT_TRUE(Entry::initWithAttributes(Json{{"content", "x"}})->entryArray->empty()) << edition;
  }
  EXPECT_TRUE(std::make_shared<Entry>()->entryArray->empty());
}

TEST(EntryTest, EntriesReadPairsOfKeyAndMetadata) {
  auto list = Entries::initWithAttributes(
      Json::array({Json::array({"k1", Json{{"hash", "h1"}, {"path", "/a"}}}),
                   Json::array({"k2", nullptr}), Json::array()}));
  ASSERT_TRUE(list->entriesArray);
  ASSERT_EQ(list->entriesArray->size(), 3u);
  EXPECT_FALSE(list->entriesArray->at(0)->isDeleted);
  EXPECT_EQ(list->entriesArray->at(0)->fileHash, Json("h1"));
  EXPECT_EQ(list->entriesArray->at(0)->path, Json("/a"));
  EXPECT_TRUE(list->entriesArray->at(1)->isDeleted);
  EXPECT_EQ(list->entriesArray->at(1)->fileHash, Json("k2"));
  EXPECT_EQ(list->entriesArray->at(2)->fileHash, std::nullopt);
  EXPECT_FALSE(Entries::initWithAttributes(Json::object())->entriesArray);
}

}  // namespace
