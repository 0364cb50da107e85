#include "transport/Entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/values/QKDictionaryHelper.h"
#include "testing/Edition.h"

namespace {

const Json kListing = {
    {"neid", 123},
    {"from", 7},
    {"lock_uid", "top"},
    {"pid", "p1"},
    {"delivery_code", Json::array({"c"})},
    {"is_group", "true"},
    {"content", Json::array({Json{{"neid", "c1"},
                                  {"from", 7},
                                  {"lock_uid", "u1"},
                                  {"pid", "p2"},
                                  {"delivery_code", Json::array({"d"})},
                                  {"content", Json::array({Json::object()})}},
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

// A listing's text is put together from its children's texts; it must be
// the whole dictionary's text all the same, a failing child failing it.
TEST(EntryTest, AListingsTextIsTheWholeDictionarysText) {
  qktest::EditionScope edition("VersionPrivate");
  Json deep = Json::array();
  for (int i = 0; i < 510; ++i) deep = Json::array({deep});
  struct Case {
    const char* name;
    Json listing;
  } cases[] = {
      {"children and other elements", kListing},
      {"empty content", Json{{"content", Json::array()}, {"path", "/"}}},
      {"values of every kind",
       Json{{"z", Json::array({0.1, -0.0, 3.0})},
            {"content", Json::array({Json{{"f", 1e100},
                                          {"i", -7},
                                          {"u", std::numeric_limits<uint64_t>::max()},
                                          {"b", false},
                                          {"n", nullptr},
                                          {"o", Json::object()},
                                          {"a", Json::array()}}})}}},
      {"escaped keys and texts",
       Json{{"a\"b", "\n\u00e9"}, {"content", Json::array({Json{{"k\t", "v\\"}}, "x\""})}}},
      {"a child that is no JSON", Json{{"content", Json::array({Json{{"n", std::nan("")}}})}}},
      {"a text that is not UTF-8",
       Json{{"content", Json::array({Json{{"t", std::string("\xff")}}})}}},
      {"a key that is not UTF-8", Json{{std::string("\xff"), 1}, {"content", Json::array()}}},
      {"a long child", Json{{"content", Json::array({Json{{"path", std::string(3000, 'p')}}})}}},
      {"a long value",
       Json{{"a", std::string(3000, 'p')}, {"content", Json::array({Json::object()})}}},
      // Deep enough for the whole to pass the nesting limit, not the child.
      {"a deep child", Json{{"content", Json::array({Json{{"d", deep}}})}}},
      {"a deep value", Json{{"d", Json::array({deep, deep})}, {"content", Json::array()}}},
  };
  for (const auto& c : cases) {
    auto entry = Entry::initWithAttributes(c.listing);
    EXPECT_EQ(entry->snapShot, qk_jsonString(c.listing)) << c.name;
    size_t next = 0;
    for (const Json& element : c.listing["content"]) {
      if (!element.is_object()) continue;
      ASSERT_LT(next, entry->entryArray->size()) << c.name;
      EXPECT_EQ(entry->entryArray->at(next++)->snapShot, qk_jsonString(element)) << c.name;
    }
  }
  const Json& deepChild = cases[9].listing;
  EXPECT_TRUE(Entry::initWithAttributes(deepChild)->entryArray->at(0)->snapShot);
  EXPECT_FALSE(Entry::initWithAttributes(deepChild)->snapShot);
}

TEST(EntryTest, FieldsReadTheSameWhereverTheirKeysSort) {
  // Keys before, between and after the ones an entry reads, and values of
  // every kind under the converted ones.
  const Json d = {{"", 1},
                  {"aaa", 2},
                  {"neid", 42},
                  {"nsid", true},
                  {"path", nullptr},
                  {"path_type", Json::array({1})},
                  {"hash", 1.5},
                  {"updator", "u"},
                  {"zzz", 3},
                  {"group_role", "7"},
                  {"is_group", "yes"},
                  {"support_edit", 1},
                  {"group_id", 12},
                  {"pid", false},
                  {"access_mode", "edit"}};
  qktest::EditionScope edition("VersionPrivate");
  auto entry = Entry::initWithAttributes(d);
  EXPECT_EQ(entry->neid, Json(qk_stringValueForKey(d, "neid")));
  EXPECT_EQ(entry->nsid, Json(qk_stringValueForKey(d, "nsid")));
  EXPECT_EQ(entry->path, Json(""));
  EXPECT_EQ(entry->path_type, Json(""));
  EXPECT_EQ(entry->fileHash, Json(qk_stringValueForKey(d, "hash")));
  EXPECT_EQ(entry->updator, Json("u"));
  EXPECT_EQ(entry->groupUserRole, 7);
  EXPECT_TRUE(entry->isGroupDir);
  EXPECT_TRUE(entry->wpsCanOnlineEditing);
  EXPECT_FALSE(entry->previewEnable);
  EXPECT_EQ(entry->groupId, "12");
  EXPECT_EQ(entry->pid, "0");
  EXPECT_EQ(entry->accessMode, Json("edit"));
  EXPECT_EQ(entry->action, std::nullopt);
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
