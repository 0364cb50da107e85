/*
 * Checks how one JSON object becomes a search hit, and how pages of hits, file records and virus
 * flags are built around such hits. The same body is read by different keys under the private and
 * the public edition, so the tests that parse set the edition first and parse while that scope is
 * alive. Several tests share one hit body holding both editions' keys, which lets a value taken
 * from the wrong key show up as a mismatch. The virus test builds its hits by hand and has to pump
 * the run loop, because its result arrives later on the main thread.
 */
#include "files/browse/records/QKSearchResultItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/browse/records/QKSearchResult.h"
#include "files/browse/records/QKSearchResultLabel.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "transport/ErrorInfo.h"

namespace {

constexpr const char* kPrivate = "VersionPrivate";
constexpr const char* kPublic = "VersionPublic";

// One hit as either edition's server may write it: both editions' keys.
Json hitJSON() {
  // Flags come as text, numbers and booleans, and title and filename differ in their markup, so a
  // mixed-up key or a missed conversion changes a checked value. The labels list has a 5 between
  // two objects: three elements, two usable labels.
  return Json::parse(R"({
    "neid": 12, "nsid": "7", "prefix_neid": "3", "path": "/a/b.txt", "path_type": "ent",
    "from": "", "is_dir": "0", "is_shared": true, "is_deleted": 1, "modified": "2024-05-01",
    "rev": "r9", "rev_index": "3", "hash": "h", "bytes": 1048576, "access_mode": 7,
    "lock_uid": "", "delivery_code": "dc1", "title": "<em>b</em>.txt",
    "context": "the <em>b</em> file", "content": "the <mark>b</mark> file",
    "is_team": false, "is_bookmark": "true", "bookmark_id": 44,
    "labels": [{"id": "l1", "name": "urgent", "ctime": "2024-01-01"}, 5, {"name": "draft"}],
    "dir_type": 2, "is_open_wps_edit": true, "support_edit": 1, "support_preview": "false",
    "acctid": "acc", "from_name": "Mine", "has_docs_lock": true, "folder_dc_type": "4",
    "utime": 1.5, "region_id": "r-1", "filename": "<mark>b</mark>.txt", "size": "1 MB",
    "access_restriction": 2, "tags": "x\u2005y", "isVirus": true
  })");
}

TEST(QKSearchResultItemTest, EachEditionReadsItsOwnKeys) {
  // Where a case expects nullopt, false or 0, the body mostly does hold a value: the edition must
  // leave the field at its default although the other edition's key is present.
  struct Case {
    const char* edition;
    std::optional<std::string> title, name, accountId, collectionId;
    bool collected, isDeleted, wps;
    int64_t dcType;
    size_t labels;
  };
  // Private turns the number 44 of bookmark_id into the text "44" and keeps two labels. Public
  // turns the text "4" of folder_dc_type into the number 4 and reads no labels at all.
  for (const Case& c : std::vector<Case>{
           {kPrivate, "<em>b</em>.txt", std::nullopt, std::nullopt, "44", true, true, true, 0, 2},
           {kPublic, "<em>b</em>.txt", "<mark>b</mark>.txt", "acc", std::nullopt, false, false,
            false, 4, 0}}) {
    // Must precede the parse, since the edition in force at that moment decides which keys are
    // read.
    qktest::EditionScope edition(c.edition);
    auto hit = QKSearchResultItem::itemWithJSON(hitJSON());
    ASSERT_TRUE(hit) << c.edition;
    // Named alike in both.
    EXPECT_EQ(hit->fileNeid, "12") << "numbers become their decimal text";
    EXPECT_EQ(hit->filePath, "/a/b.txt");
    EXPECT_TRUE(hit->isShared);
    EXPECT_FALSE(hit->isDir) << "the text 0 is false";
    EXPECT_EQ(hit->fileRevIndex, 3) << "numeric texts become numbers";
    EXPECT_EQ(hit->fileBytes, 1048576);
    EXPECT_EQ(hit->resultContent, "the <em>b</em> file");
    EXPECT_EQ(hit->content, "the <mark>b</mark> file");
    EXPECT_EQ(hit->fileLockedUserId, "");
    EXPECT_TRUE(hit->isVirus) << "read under its own name";
    // The edition's own keys.
    EXPECT_EQ(hit->resultTitle, c.title) << c.edition;
    EXPECT_EQ(hit->fileName, c.name) << c.edition;
    EXPECT_EQ(hit->accountId, c.accountId) << c.edition;
    EXPECT_EQ(hit->fileCollectionId, c.collectionId) << c.edition;
    EXPECT_EQ(hit->isCollected(), c.collected) << c.edition;
    EXPECT_EQ(hit->isDeleted, c.isDeleted) << c.edition;
    EXPECT_EQ(hit->wpsOnlineEditingEnable, c.wps) << c.edition;
    EXPECT_EQ(hit->folderDcType, c.dcType) << c.edition;
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(hit->fileLabels.size(), c.labels) << "an element that is no object is dropped";
    if (c.labels) {
      EXPECT_EQ(hit->fileLabels[0]->name, "urgent");
      EXPECT_EQ(hit->fileLabels[0]->createDate, "2024-01-01");
      // Index 1 is the third element of the body's list: the dropped 5 leaves no gap behind.
      EXPECT_EQ(hit->fileLabels[1]->createDate, std::nullopt) << "no ctime, no date";
    }
    // The snapshot is the object itself.
    ASSERT_TRUE(hit->snapShot);
    // Compared as parsed JSON, so key order and spacing in the snapshot's text do not matter.
    EXPECT_EQ(Json::parse(*hit->snapShot), hitJSON());
  }
}

TEST(QKSearchResultItemTest, TheTwoPageMapsReadTheSameJSONDifferently) {
  // Three elements but two hits: the text "junk" is no object and is left out.
  const Json privatePage = Json::parse(
      R"({"entrys": [{"neid": "1"}, {"neid": "2"}, "junk"], "next_index": 40, "has_more": true})");
  // Carries two different numbers for the next position, so 20 or 99 tells which key was read.
  const Json publicPage = Json::parse(
      R"({"content": [{"neid": "1"}], "next_offset": 20, "next_index": 99, "has_more": "1"})");
  struct Case {
    const char* edition;
    const Json* page;
    size_t hits;
    int64_t next;
    bool more;
  };
  // A crossed pairing loses the hits, as the list has another key. The public edition finds no
  // next_offset in the private page and gives 0, while the private edition still finds next_index
  // 99 in the public one. has_more is common to both, and its text "1" counts as true.
  for (const Case& c : std::vector<Case>{{kPrivate, &privatePage, 2, 40, true},
                                         {kPublic, &privatePage, 0, 0, true},
                                         {kPublic, &publicPage, 1, 20, true},
                                         {kPrivate, &publicPage, 0, 99, true}}) {
    qktest::EditionScope edition(c.edition);
    auto page = QKSearchResult::resultWithJSON(*c.page);
    EXPECT_EQ(page->results.size(), c.hits) << c.edition << " " << c.page->dump();
    EXPECT_EQ(page->nextOffset, c.next) << c.edition << " " << c.page->dump();
    EXPECT_EQ(page->hasMore, c.more) << c.edition;
  }
  qktest::EditionScope edition(kPrivate);
  // A list, a text and an empty object each still give a page with default values rather than
  // null, which is why the page is used unchecked here.
  for (const Json& odd : {Json::array(), Json("text"), Json::object()}) {
    auto page = QKSearchResult::resultWithJSON(odd);
    EXPECT_TRUE(page->results.empty());
    EXPECT_FALSE(page->hasMore);
    EXPECT_EQ(page->nextOffset, 0);
  }
}

TEST(QKSearchResultItemTest, AReplyWithAnErrorCarriesNoPage) {
  qktest::EditionScope edition(kPrivate);
  HttpResponse reply;
  reply.responseObject = Json::parse(R"({"entrys": [{"neid": "1"}]})");
  EXPECT_EQ(QKSearchResultResponse::responseWithHttpResponse(reply)->searchResult->results.size(),
            1u);
  // The body keeps its hit from the check above, so the missing page below is due to the error
  // alone.
  reply.errorInfo = std::make_shared<ErrorInfo>();
  EXPECT_EQ(QKSearchResultResponse::responseWithHttpResponse(reply)->searchResult, nullptr);
}

// Keeps two outcomes apart: a reply that parses but has no usable hit list gives a page with zero
// hits, whereas an error or unreadable text gives no page at all.
TEST(QKSearchResultItemTest, AReplyWithoutItsEditionsHitListIsAPageWithoutHits) {
  struct Case {
    const char* name;
    bool isPrivate;
    const char* body;
    size_t hits;
  };
  // An object or a number in the list's place counts as no hits. So does a bare list as the whole
  // reply, even though its element looks like a hit.
  const Case cases[] = {
      {"a private page", true, R"({"entrys": [{"neid": "1"}], "has_more": false})", 1},
      {"a public page", false, R"({"content": [{"neid": "1"}]})", 1},
      {"a private page of no hits", true, R"({"entrys": [], "has_more": false})", 0},
      {"a private reply without a hit list", true, R"({"has_more": false})", 0},
      {"a private reply with the public list", true, R"({"content": [{"neid": "1"}]})", 0},
      {"a public reply with the private list", false, R"({"entrys": [{"neid": "1"}]})", 0},
      {"an empty object for the hit list", true, R"({"entrys": {}})", 0},
      {"a public hit list of another kind", false, R"({"content": 7})", 0},
      {"a list for a reply", false, R"([{"neid": "1"}])", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qktest::EditionScope edition(c.isPrivate ? kPrivate : kPublic);
    HttpResponse reply;
    reply.responseObject = Json::parse(c.body);
    const auto page = QKSearchResultResponse::responseWithHttpResponse(reply)->searchResult;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->results.size(), c.hits);
  }
  // A text that is no JSON carries no page.
  qktest::EditionScope edition(kPrivate);
  // Only the raw text is set, not the parsed object, so a page could come from nothing but parsing
  // that text.
  HttpResponse garbled;
  garbled.response = "<html>";
  EXPECT_EQ(QKSearchResultResponse::responseWithHttpResponse(garbled)->searchResult, nullptr);
}

TEST(QKSearchResultItemTest, AHitBecomesANewFileRecord) {
  struct Case {
    const char* edition;
    std::optional<std::string> bookmark, nsid, dcType, docsLock;
  };
  // Private passes on the bookmark, whose "true" becomes "1", and the nsid. Public passes on the
  // folder kind and the docs lock, whose true becomes "1". Each leaves the other's fields empty.
  for (const Case& c : std::vector<Case>{{kPrivate, "1", "7", std::nullopt, std::nullopt},
                                         {kPublic, std::nullopt, std::nullopt, "4", "1"}}) {
    qktest::EditionScope edition(c.edition);
    auto hit = QKSearchResultItem::itemWithJSON(hitJSON());
    auto file = hit->copyToFileModel();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "/a/b.txt") << "the whole path";
    EXPECT_EQ(file->filePath, "/a/b.txt");
    // Taken from the byte count and written as text, not from the "1 MB" the body gives as its
    // size.
    EXPECT_EQ(file->fileSize, "1048576");
    EXPECT_EQ(file->access_mode, Json("7"));
    EXPECT_EQ(file->neid, "12");
    EXPECT_EQ(file->rev_index, 3);
    EXPECT_EQ(file->delivery_code, "dc1");
    // The body's "modified" date ends up as the record's creation time.
    EXPECT_EQ(file->createTime, "2024-05-01");
    EXPECT_EQ(file->is_bookmark, c.bookmark) << c.edition;
    EXPECT_EQ(file->nsid.get(), c.nsid) << c.edition;
    EXPECT_EQ(file->folder_dc_type.get(), c.dcType) << c.edition;
    EXPECT_EQ(file->has_docs_lock.get(), c.docsLock) << c.edition;
    // Each call makes a new record, and changing it leaves the hit alone.
    file->filePath = "/changed";
    EXPECT_EQ(hit->copyToFileModel()->filePath, "/a/b.txt");
    // Compares pointers, so it asks for two separate objects, not for different contents.
    EXPECT_NE(hit->copyToFileModel(), hit->copyToFileModel());
  }
}

TEST(QKSearchResultItemTest, VirusFlagsAreMatchedOffTheMainQueueAndSetOnIt) {
  auto hitWith = [](const char* neid, bool virus) {
    auto hit = std::make_shared<QKSearchResultItem>();
    hit->fileNeid = neid;
    hit->isVirus = virus;
    return hit;
  };
  struct Case {
    const char* what;
    Json entries;
    std::vector<bool> flags;
  };
  // The hits are 12, 13 and 14, and only 14 starts out flagged. No entry names 14, and its flag
  // stays true in each case: a hit without an entry keeps its flag instead of being cleared.
  for (const Case& c : std::vector<Case>{
           {"a numeric neid matches its text", Json::parse(R"([{"neid": 12, "isvirus": true}])"),
            {true, false, true}},
           {"a later entry wins",
            Json::parse(R"([{"neid": "12", "isvirus": true}, {"neid": "12", "isvirus": 0}])"),
            {false, false, true}},
           {"no entries change nothing", Json::array(), {false, false, true}},
           {"an entry without neid matches no hit", Json::parse(R"([{"isvirus": true}])"),
            {false, false, true}},
       }) {
    QKSearchResultItem::Hits hits = {hitWith("12", false), hitWith("13", false),
                                     hitWith("14", true)};
    // The block refers to these locals, so a pass must not end before the block has run.
    std::optional<QKSearchResultItem::Hits> told;
    bool onMain = false;
    std::vector<bool> seenInBlock;
    QKSearchResultItem::combineSourceArray(c.entries, hits, [&](bool ok, const auto& merged) {
      EXPECT_TRUE(ok);
      onMain = platform::isMainThread();
      told = merged;
      // Noted inside the block, which proves that the flags are already set when it is called.
      for (const auto& hit : merged) seenInBlock.push_back(hit->isVirus);
    });
    EXPECT_FALSE(told) << "the call returns at once";
    ASSERT_TRUE(qktest::pumpUntil([&] { return told.has_value(); })) << c.what;
    EXPECT_TRUE(onMain) << c.what;
    // The elements are pointers, so equality means the very same hit objects were updated in
    // place.
    EXPECT_EQ(*told, hits) << "the same hits, in their order";
    EXPECT_EQ(seenInBlock, c.flags) << c.what;
  }
}

}  // namespace
