/*
 * Checks how server data becomes typed records, from single recent entries and folders up to whole
 * replies converted with qk_replyAs. JSON written in the tests goes through a factory or a
 * conversion and the resulting fields are compared; the parameters for recording a use are built
 * from file models instead. Where a test runs a table of cases, a trace names the row, so that a
 * failure points to its input. The tests share two small builders but no state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commonuse/model/QKCommonUseCreateRecentInfoParams.h"
#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "commonuse/model/QKCommonUseResponses.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

// Wraps a body as a reply without setting an error; a test that needs a failed reply sets
// errorInfo on the result.
std::shared_ptr<HttpResponse> replyOf(const Json& body) {
  auto response = std::make_shared<HttpResponse>();
  response->responseObject = body;
  return response;
}

// The neid is optional so that a test can tell an unset one from an empty one.
std::shared_ptr<QKFileListModel> fileWithNeid(std::optional<std::string> neid,
                                              std::optional<std::string> nsid = std::nullopt) {
  auto file = std::make_shared<QKFileListModel>();
  file->neid = std::move(neid);
  file->nsid = std::move(nsid);
  return file;
}

TEST(QKCommonUseRecentInfoTest, EachKindOfRecordGetsItsOwnFields) {
  struct Case {
    const char* name;
    Json element;
    int64_t type;
    bool hasFile;
    // None means that no list is expected, which differs from a list of size 0.
    std::optional<size_t> pictures;
    std::optional<std::string> linkName;
  };
  // The rows mix numbers and text, such as a "fileType" of "4" that must read as 4. The group with
  // a "count" of 9 sends two pictures, so the expected size follows the list and not the count.
  const std::vector<Case> cases = {
      {"a file",
       {{"fileType", 1}, {"recent_id", "r1"}, {"neid", 12}, {"path", "/a.txt"}},
       1,
       true,
       std::nullopt,
       std::nullopt},
      {"no type is taken as a file",
       {{"recent_id", "r2"}, {"neid", "5"}},
       0,
       true,
       std::nullopt,
       std::nullopt},
      {"a picture group with its pictures",
       {{"fileType", "4"},
        {"count", 9},
        {"subContent", Json::array({{{"neid", "7"}}, {{"neid", "8"}}})}},
       4,
       false,
       2,
       std::nullopt},
      {"a picture group without pictures",
       {{"fileType", 4}, {"count", 3}, {"subContent", Json::array()}},
       4,
       false,
       std::nullopt,
       std::nullopt},
      {"a share link",
       {{"fileType", 7}, {"deliveryfilename", "plan.doc"}, {"neid", "9"}},
       7,
       false,
       std::nullopt,
       "plan.doc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = QKCommonUseRecentInfo::recentInfoWithDictionary(c.element);
    // Ends the test when there is no record, because the checks below dereference it.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, c.type);
    // The link row sends a "neid" as well, yet it must not produce a file.
    EXPECT_EQ(info->fileModel != nullptr, c.hasFile);
    EXPECT_EQ(info->subFiles ? std::optional<size_t>(info->subFiles->size()) : std::nullopt,
              c.pictures);
    EXPECT_EQ(info->deliveryFileName, c.linkName);
  }
  EXPECT_FALSE(QKCommonUseRecentInfo::recentInfoWithDictionary(Json::array()));
}

TEST(QKCommonUseRecentInfoTest, TheFileOfARecordKeepsItsIdentifiersAndFavouriteState) {
  // Numbers are sent where the file holds text: a "neid" of 12 must come back as "12". The text
  // "false" must read as false, although it is not empty.
  const Json element = {
      {"recent_id", "r1"},   {"neid", 12},          {"nsid", "3"},
      {"path", "/a/b.txt"},  {"bytes", 2048},       {"is_dir", "false"},
      {"bookmark_id", "b4"}, {"is_bookmark", "b4"}, {"recent_createtime", "2024"}};
  auto info = QKCommonUseRecentInfo::recentInfoWithDictionary(element);
  ASSERT_TRUE(info && info->fileModel);
  const auto& file = *info->fileModel;
  EXPECT_EQ(info->recentId, "r1");
  EXPECT_EQ(file.neid, "12");
  EXPECT_EQ(file.nsid, "3");
  EXPECT_EQ(file.filePath, "/a/b.txt");
  EXPECT_EQ(file.fileName, "/a/b.txt");
  EXPECT_EQ(file.fileSize, "2048");
  EXPECT_FALSE(file.isDir);
  EXPECT_EQ(file.bookmarkId, "b4");
  // A time without its clock and zone is no date, but the file keeps the text.
  EXPECT_FALSE(info->createTime);
  EXPECT_EQ(file.createTime, "2024");
  ASSERT_TRUE(file.snapShot);
  // Compared as parsed JSON, so that key order and spacing in the text do not matter.
  EXPECT_EQ(Json::parse(*file.snapShot), element);
}

// The rest of a recent file's fields, as the lists and the actions read
// them: the lock only of somebody, the size as text and number.
TEST(QKCommonUseRecentInfoTest, TheFileOfARecordCarriesLockSizeAndEditingState) {
  struct Case {
    const char* name;
    Json lockUid;
    std::string lock;
  };
  // The number 0 and the text "0" must both end as an empty lock, while 25 becomes "25". In the
  // last row nullptr stands for a key that is left out, not for a null sent to the reader.
  const Case cases[] = {{"the number 0", 0, ""}, {"the text 0", "0", ""}, {"a user", 25, "25"}, {"none", nullptr, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json element = {{"neid", "7"},          {"bytes", 2048},          {"is_deleted", "true"},
                    {"has_docs_lock", "1"}, {"folder_dc_type", 3},    {"authable", "1"},
                    {"region_id", 9},       {"rev_index", "4"},       {"protection_status", "locked"},
                    {"is_open_wps_edit", 1}, {"support_edit", "true"}, {"support_preview", false}};
    if (!c.lockUid.is_null()) element["lock_uid"] = c.lockUid;
    auto info = QKCommonUseRecentInfo::recentInfoWithDictionary(element);
    ASSERT_TRUE(info && info->fileModel);
    const auto& file = *info->fileModel;
    EXPECT_EQ(file.lock_uid, Json(c.lock));
    EXPECT_EQ(file.fileSize, "2048");
    EXPECT_EQ(file.fileBytes, 2048);
    EXPECT_TRUE(file.deleted);
    EXPECT_EQ(file.is_deleted.get(), std::optional<Json>(Json("true")));
    EXPECT_EQ(file.has_docs_lock, "1");
    EXPECT_EQ(file.folderType, 3);
    EXPECT_TRUE(file.authable);
    EXPECT_EQ(file.region_id, "9");
    EXPECT_EQ(file.rev_index, 4);
    EXPECT_EQ(file.protection_status, "locked");
    EXPECT_TRUE(file.wpsOnlineEditingEnable);
    EXPECT_TRUE(file.wpsCanOnlineEditing);
    EXPECT_FALSE(file.previewEnable);
  }
  // The text "0" is not empty but must still read as not deleted.
  auto kept = QKCommonUseRecentInfo::recentInfoWithDictionary({{"neid", "8"}, {"is_deleted", "0"}});
  ASSERT_TRUE(kept && kept->fileModel);
  EXPECT_FALSE(kept->fileModel->deleted);
}

TEST(QKCommonUseFavoriteFolderTest, AFolderWithoutANameIsTheDefaultOne) {
  auto unnamed =
      QKCommonUseFavoriteFolder::folderWithDictionary({{"favorite_id", 5}, {"amount", 2}});
  ASSERT_TRUE(unnamed);
  EXPECT_TRUE(unnamed->isDefaultFolder());
  EXPECT_EQ(unnamed->favoriteId, "5");
  EXPECT_EQ(unnamed->amount, 2);
  // The expected name is looked up by the same key, so the check holds in any language.
  EXPECT_EQ(unnamed->name, QKUnity::getLocalizedString(
                               std::string(QKCommonUseFavoriteFolder::kDefaultFolderNameKey)));
  // Here the key is present with a null value, which must not make the folder the default one.
  auto nullName =
      QKCommonUseFavoriteFolder::folderWithDictionary({{"favorite_id", "6"}, {"name", nullptr}});
  ASSERT_TRUE(nullName);
  EXPECT_FALSE(nullName->isDefaultFolder());
  EXPECT_FALSE(nullName->name);
}

TEST(QKCommonUseCreateRecentInfoParamsTest, NeidsLeaveOutFilesWithoutOne) {
  // Only the first of the four files has a usable neid, so one entry remains; the nsid comes from
  // that first file too.
  auto images = QKCommonUseCreateRecentInfoParams::paramsWithImages(
      {fileWithNeid("12", "ns1"), fileWithNeid(""), fileWithNeid(std::nullopt),
       fileWithNeid("(null)")});
  EXPECT_EQ(images->type, 4);
  EXPECT_EQ(images->arrayOfNeids(), std::vector<std::string>{"12"});
  EXPECT_EQ(images->nsid(), "ns1");
  // An empty list of images still makes an object, but both getters return none.
  auto none = QKCommonUseCreateRecentInfoParams::paramsWithImages({});
  EXPECT_FALSE(none->arrayOfNeids());
  EXPECT_FALSE(none->nsid());
  auto one = QKCommonUseCreateRecentInfoParams::paramsWithFile(fileWithNeid("3", "ns2"));
  EXPECT_EQ(one->type, 1);
  EXPECT_EQ(one->arrayOfNeids(), std::vector<std::string>{"3"});
}

TEST(QKCommonUseResponsesTest, AnErrorReplyCarriesNoTypedData) {
  // This body would fill the lists and set hasMoreData if it were read, so the empty results below
  // show that the error takes precedence.
  auto failed = replyOf({{"content", Json::array({{{"neid", "1"}}})},
                         {"has_more", true},
                         {"result", Json::array({Json::object()})}});
  // The error has to be on the reply before the conversions below, or they would see a successful
  // one.
  failed->errorInfo = ErrorInfo::errorInfoWithType("error", "500", "down");
  EXPECT_FALSE(qk_replyAs<QKRecentInfoListResponse>(failed)->recentInfos);
  EXPECT_FALSE(qk_replyAs<QKFavoriteFolerListResponse>(failed)->favoriteFolders);
  auto page = qk_replyAs<QKBookmarkListResponse>(failed);
  EXPECT_FALSE(page->fileModels);
  EXPECT_FALSE(page->hasMoreData);
  // The error itself is passed on, so a caller can still learn why the page has no list.
  EXPECT_EQ(page->errorInfo, failed->errorInfo);
}

TEST(QKCommonUseResponsesTest, PagesReadTheirFilesAndWhetherMoreCome) {
  struct Case {
    const char* name;
    Json body;
    bool hasMore;
    std::optional<size_t> files;
  };
  // An empty "content" gives a list of 0 files, a missing one gives no list. "has_more" may come
  // as the text "true" and is read without "content". The last row has an array as its body and
  // must give neither files nor more.
  const std::vector<Case> cases = {
      {"two files and more",
       {{"has_more", true}, {"content", Json::array({{{"neid", "1"}}, {{"neid", "2"}}})}},
       true,
       2},
      {"no has_more is no more", {{"content", Json::array()}}, false, 0},
      {"no content is no list", {{"has_more", "true"}}, true, std::nullopt},
      {"a reply that is no dictionary", Json::array({1}), false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both kinds of page run through the same row. They are cast to their common base because the
    // elements of a braced list in a range loop need one type.
    for (auto page : {std::static_pointer_cast<QKFilePageResponse>(
                          qk_replyAs<QKBookmarkListResponse>(replyOf(c.body))),
                      std::static_pointer_cast<QKFilePageResponse>(
                          qk_replyAs<QKRecentPictureListResponse>(replyOf(c.body)))}) {
      EXPECT_EQ(page->hasMoreData, c.hasMore);
      EXPECT_EQ(page->fileModels ? std::optional<size_t>(page->fileModels->size()) : std::nullopt,
                c.files);
    }
  }
  // A reply that already has the wanted type comes back as the same object; the comparison is by
  // pointer.
  auto made = std::make_shared<QKBookmarkListResponse>();
  EXPECT_EQ(qk_replyAs<QKBookmarkListResponse>(made), made);
}

TEST(QKCommonUseResponsesTest, RecentRepliesKeepWhatTheServerSent) {
  // The "id" of the reply lands in rencentId, and the number 4 in "neid" becomes the text "4".
  auto created = qk_replyAs<QKRecentInfoCreateResponse>(replyOf({{"id", "r9"}, {"neid", 4}}));
  EXPECT_EQ(created->rencentId, "r9");
  EXPECT_EQ(created->fileNeid, "4");
  auto deleted =
      qk_replyAs<QKRecentInfoDeleteResponse>(replyOf({{"content", Json::array({"r1", "r2"})}}));
  EXPECT_EQ(deleted->contents, Json::array({"r1", "r2"}));
  // The folders keep the order of the reply, and the second one, sent without a name, becomes the
  // default folder.
  auto folders = qk_replyAs<QKFavoriteFolerListResponse>(
      replyOf({{"result",
                Json::array({{{"favorite_id", "1"}, {"name", "Work"}}, {{"favorite_id", "2"}}})}}));
  // The list and its size are asserted first, because indexing a missing or shorter list below
  // would be undefined.
  ASSERT_TRUE(folders->favoriteFolders);
  ASSERT_EQ(folders->favoriteFolders->size(), 2u);
  EXPECT_EQ((*folders->favoriteFolders)[0]->name, "Work");
  EXPECT_TRUE((*folders->favoriteFolders)[1]->isDefaultFolder());
}

}  // namespace
