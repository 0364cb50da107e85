// Favourites, favourite folders and recent records against the reference
// server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonuse/model/QKCommonUseCreateRecentInfoParams.h"
#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "server/api/QKNetWork.h"
#include "testing/facade/FacadeOperationRuns.h"

namespace {

using qktest::BlockCalls;
using qktest::FacadeOperation;
using qktest::flagWord;
using qktest::RefEdition;
using Pairs = qktest::RefRequest::Pairs;
using File = QKNetWork::File;
using Error = QKNetWork::Error;

// neid may be absent (nullopt) or empty (""), and later tests use both, so the optional is passed
// through as given. The fixed "ns1" and "/readme.txt" come back as "nsid" and "title" in the
// expected requests below; changing them here means changing those literals too.
File favouriteFile(std::optional<std::string> neid,
                   std::optional<std::string> bookmarkId = std::nullopt) {
  auto file = std::make_shared<QKFileListModel>();
  file->neid = std::move(neid);
  file->nsid = "ns1";
  file->filePath = "/readme.txt";
  file->bookmarkId = std::move(bookmarkId);
  return file;
}

// Only the id is set. The tests name a folder to the facade by this id alone, and the name stays
// unset, so a rename has to pass the new name as its own argument.
std::shared_ptr<QKCommonUseFavoriteFolder> favouriteFolder(std::string id) {
  auto folder = std::make_shared<QKCommonUseFavoriteFolder>();
  folder->favoriteId = std::move(id);
  return folder;
}

// Builds a record of type 1. The neid decides whether it has a file at all: nullopt gives a record
// without fileModel, while "" gives one whose file has an empty neid. The merge tests need these
// as separate cases.
std::shared_ptr<QKCommonUseRecentInfo> recentRecord(std::optional<std::string> recentId,
                                                    std::optional<std::string> neid) {
  auto info = std::make_shared<QKCommonUseRecentInfo>();
  info->recentId = std::move(recentId);
  info->type = 1;
  if (neid) info->fileModel = favouriteFile(neid);
  return info;
}

// Counts the favourite-change notifications and keeps their objects.
struct FavouriteChangeListener {
  // The observer is registered under this object's address and the block captures the same
  // pointer, so a listener has to stay where it was built: a copy would not be registered, and the
  // block would still fill the first one. Create it before the call whose notification is to be
  // counted.
  FavouriteChangeListener() {
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, QKNetWork::kCollectionOfFileChangeNotification,
        [this](const platform::NSNotification& note) { objects.push_back(note.object); });
  }
  // The listener lives on a test's stack. Without this removal the centre would keep a block
  // pointing to a dead object, and a later test's notification would write through it.
  ~FavouriteChangeListener() {
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  }
  // One entry per notification, in order of arrival, so the size gives the number of posts and the
  // entries show which record was posted.
  std::vector<platform::ObjectPtr> objects;
};

class FacadeFavouritesTest : public qktest::FacadeOperationsTest {
 protected:
  // A bookmark of the server's, as an add makes it.
  std::string addBookmark(const std::string& neid, const std::string& favoriteId = "") {
    // Changes the server's list directly, without a request, so it leaves no trace in the requests
    // a test looks at. The id is built from the size before the push: on an empty list the first
    // bookmark is "b90" and the second "b91". The folder test below relies on "b90" by name.
    Json made = server().updateState("bookmarks", [&](Json& list) -> Json {
      // The state need not be an array before the first bookmark is made, and both size() and
      // push_back() below are meant for one.
      if (!list.is_array()) list = Json::array();
      Json bookmark = {{"id", "b" + std::to_string(90 + list.size())},
                       {"neid", neid},
                       {"favorite_id", favoriteId},
                       {"type", "1"}};
      list.push_back(bookmark);
      return bookmark;
    });
    return made["id"].get<std::string>();
  }
};

// Every favourite and recent operation answers once, on the main thread,
// whatever becomes of its request.
TEST_P(FacadeFavouritesTest, EveryOperationCompletesOnce) {
  // These small factories fit the differing block signatures to one log: each returns a block that
  // writes its result as a word, such as "YES" or "NO 1001". The returned block holds the log by
  // reference, so the log must outlive every answer.
  auto fileFlag = [](BlockCalls& calls) {
    return [&calls](bool success, const File&, const Error& error) {
      calls.add(flagWord(success, error));
    };
  };
  auto flag = [](BlockCalls& calls) {
    return [&calls](bool success, const Error& error) { calls.add(flagWord(success, error)); };
  };
  auto content = [](BlockCalls& calls) {
    return [&calls](bool success, const Error& error, const std::optional<Json>&) {
      calls.add(flagWord(success, error));
    };
  };
  // The suffix is written when a list is present, even an empty one. That separates a page with no
  // files from an answer that carries no list.
  auto page = [](BlockCalls& calls) {
    return [&calls](bool success, const Error& error, bool,
                    const std::optional<QKNetWork::Files>& files) {
      calls.add(flagWord(success, error) + (files ? " files" : ""));
    };
  };
  // Each row gives a name, the request's path, a function that starts the operation, and six
  // expected answers in the order the fixture runs its outcomes; the second is plain success. The
  // trailing true stands on rows whose paths the other tests use only with the private edition.
  // The fifth answer varies most between rows, so a new row cannot simply copy its neighbour's.
  const std::vector<FacadeOperation> operations = {
      {"single add",
       "/v2/bookmark/create",
       [fileFlag](QKNetWork& f, BlockCalls& c) {
         f.collectFileModel(favouriteFile("3"), fileFlag(c));
       },
       // The older pair of the request layer sends without a look at the
       // network.
       {"NO network", "YES", "NO server error", "NO 1001", "NO ", "NO network"}},
      {"batch add",
       "/v2/user/bookmark/batch_create",
       [flag](QKNetWork& f, BlockCalls& c) { f.collectFileModels({favouriteFile("3")}, flag(c)); },
       {"NO 1006", "YES", "NO server error", "NO 1001", "NO 1001", "NO network"},
       true},
      {"batch removal",
       "/v2/user/bookmark/delete",
       [fileFlag](QKNetWork& f, BlockCalls& c) {
         // The file needs a bookmark id as well as a neid here, because the batch removal sends
         // bookmark ids; without one there would be nothing to put in the request.
         f.cancelCollectFileModels({favouriteFile("3", "b1")}, fileFlag(c));
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"},
       true},
      {"removal by bookmark",
       "/v2/bookmark/delete",
       [content](QKNetWork& f, BlockCalls& c) {
         f.deleteBookmarksWithFileModels({favouriteFile("3", "b1")}, content(c));
       },
       {"NO network", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      {"removal from all folders",
       "/v2/bookmark/delete_by_neid",
       [flag](QKNetWork& f, BlockCalls& c) {
         f.deleteFavoriteFromAllFoldersWithFileModel(favouriteFile("3"), flag(c));
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      {"add to a folder",
       "/v2/bookmark/create",
       [](QKNetWork& f, BlockCalls& c) {
         // This overload shares its path with the single add but not its answers: the first is "NO
         // 1006" instead of "NO network", and the fifth is "YES" instead of "NO ". Its block also
         // gets a bookmark id rather than a file.
         f.collectFileModel(favouriteFile("3"), favouriteFolder("f1"),
                            [&c](bool s, const Error& e, const std::optional<std::string>&) {
                              c.add(flagWord(s, e));
                            });
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      {"the user's bookmark page",
       "/v2/user/bookmark/list",
       [](QKNetWork& f, BlockCalls& c) {
         f.getBookMarkListPageIndex(
             1, 10, [&c](bool s, const Error& e, const std::shared_ptr<HttpResponse>&) {
               c.add(flagWord(s, e));
             });
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"},
       true},
      {"a folder's page",
       "/v2/bookmark/list",
       [page](QKNetWork& f, BlockCalls& c) {
         f.listBookmarksWithFavoritFolder(favouriteFolder("f1"), 0, 20, page(c));
       },
       {"NO 1006", "YES files", "NO server error", "NO 1001", "NO -10001", "NO network"}},
      {"the folders",
       "/v2/favorite/list",
       [](QKNetWork& f, BlockCalls& c) {
         f.listFavoriteFoldersWitCompletion(
             [&c](bool s, const Error& e,
                  const std::optional<std::vector<QKNetWork::Folder>>& folders) {
               c.add(flagWord(s, e) + (folders ? " folders" : ""));
             });
       },
       {"NO 1006", "YES folders", "NO server error", "NO 1001", "NO -10001", "NO network"}},
      {"a new folder",
       "/v2/favorite/create",
       [flag](QKNetWork& f, BlockCalls& c) { f.createFavoriteFolderWithName("Work", flag(c)); },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      {"the recents",
       "/v2/recent/list",
       [](QKNetWork& f, BlockCalls& c) {
         f.listRecentInfosWithCompletion(
             [&c](bool s, const Error& e, const std::optional<QKNetWork::RecentInfos>& infos) {
               c.add(flagWord(s, e) + (infos ? " records" : ""));
             });
       },
       {"NO 1006", "YES records", "NO server error", "NO 1001", "NO -10001", "NO network"}},
      {"a recent's deletion",
       "/v2/recent/delete",
       [content](QKNetWork& f, BlockCalls& c) {
         f.deleteRecentInfos({recentRecord("r1", "3")}, content(c));
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "NO -10001", "NO network"}},
      {"a use recorded",
       "/v2/recent/create",
       [flag](QKNetWork& f, BlockCalls& c) {
         f.createRecentInfoWithParams(
             QKCommonUseCreateRecentInfoParams::paramsWithFile(favouriteFile("3")), flag(c));
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      // The merge never fails: whatever happens the records come back.
      {"the favourite-state merge",
       "/v2/extra_metadata",
       [](QKNetWork& f, BlockCalls& c) {
         // This block has neither a success flag nor an error, so the number of records is what
         // can be logged. One record goes in, hence "1 records" in all six places.
         f.extraMetaDataRecentInfoArray({recentRecord("r1", "3")},
                                        [&c](const QKNetWork::RecentInfos& infos) {
                                          c.add(std::to_string(infos.size()) + " records");
                                        });
       },
       {"1 records", "1 records", "1 records", "1 records", "1 records", "1 records"},
       true},
  };
  expectEachCompletesOnce(operations);
}

// Refused arguments answer NO with neither model nor error at once, and
// send nothing.
TEST_P(FacadeFavouritesTest, RefusedArgumentsSendNothing) {
  // A folder object where a file is expected. The parameter type accepts it at compile time, so
  // the refusal has to come from a check at run time.
  auto notAFile = std::make_shared<QKCommonUseFavoriteFolder>();
  std::vector<std::string> said;
  auto fileFlag = [&](bool s, const File& file, const Error& e) {
    said.push_back(flagWord(s, e) + (file ? " file" : ""));
  };
  auto flag = [&](bool s, const Error& e) { said.push_back(flagWord(s, e)); };
  auto content = [&](bool s, const Error& e, const std::optional<Json>&) {
    said.push_back(flagWord(s, e));
  };
  // Starts the count from zero, so that the check at the end speaks only of the calls below.
  server().clearRequests();
  // The calls from here on share one log, so the expected words stand in call order: seven plain
  // "NO " for objects of the wrong kind, null and empty lists, then two "NO invalid parameter" for
  // the ids with a comma.
  facade_->collectFileModel(notAFile, fileFlag);
  facade_->collectFileModel(nullptr, fileFlag);
  facade_->cancelCollectFileModel(notAFile, fileFlag);
  facade_->collectFileModels({}, flag);
  facade_->cancelCollectFileModelsVersionPrivate({}, fileFlag);
  facade_->deleteRecentInfo(nullptr, content);
  facade_->createRecentInfoWithParams(nullptr, flag);
  // An id holding "," would come apart on the server into other ids.
  facade_->cancelCollectFileModelsVersionPrivate({favouriteFile("3", "b1,b2")}, fileFlag);
  // The recent's id follows the same rule as the bookmark id above: "r1,r2" is refused whole, not
  // split or sent in part.
  facade_->deleteRecentInfos({recentRecord("r1,r2", "3")}, content);
  // Compared before the main loop is pumped, so an answer that was merely queued would be missing
  // here. This is what proves that the refusals answer at once.
  EXPECT_EQ(said, (std::vector<std::string>{"NO ", "NO ", "NO ", "NO ", "NO ", "NO ", "NO ",
                                            "NO invalid parameter", "NO invalid parameter"}));
  // A request sent by mistake would leave on its own time. The short wait lets it reach the server
  // before the count is read.
  qktest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server().requestCount(), 0u);
}

// A single add works on a copy: the copy gets the server's bookmark id and
// is posted once; the given record is left as it was.
TEST_P(FacadeFavouritesTest, ASingleAddMarksACopyAndPostsItOnce) {
  FavouriteChangeListener listener;
  auto original = favouriteFile("3");
  bool done = false;
  File made;
  // The answered copy is kept for the checks after the wait, since the block's argument ends with
  // the call.
  facade_->collectFileModel(original, [&](bool success, const File& copy, const Error& error) {
    EXPECT_TRUE(success);
    EXPECT_FALSE(error);
    made = copy;
    done = true;
  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  ASSERT_TRUE(made);
  // Compares the pointers, not the contents: the answer must be another object than the one passed
  // in.
  EXPECT_NE(made, original);
  const Json bookmarks = server().state("bookmarks");
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(made->bookmarkId, bookmarks[0]["id"]);
  // After a single add is_bookmark holds the bookmark's id, the same text as bookmarkId. The batch
  // add further down sets "1" instead, so code reading this field cannot expect one fixed value
  // for a favourite.
  EXPECT_EQ(made->is_bookmark, bookmarks[0]["id"]);
  EXPECT_EQ(made->filePath, "/readme.txt");
  EXPECT_FALSE(original->bookmarkId);
  // The neid is the whole request: no folder id is sent, unlike the add to a folder.
  EXPECT_EQ(lastPairs("bookmark.create"), (Pairs{{"neid", "3"}}));
  ASSERT_EQ(listener.objects.size(), 1u);
  EXPECT_EQ(listener.objects[0], made);
}

// A single removal clears the record's state, answers with it and posts it
// once; the public cloud has no user-bookmark removal and answers NO.
TEST_P(FacadeFavouritesTest, ASingleRemovalClearsTheRecordAndPostsItOnce) {
  FavouriteChangeListener listener;
  // The bookmark has to exist on the server first, so that its disappearance can be checked after
  // the removal.
  const std::string id = addBookmark("3");
  auto file = favouriteFile("3", id);
  // Both fields start out filled, so the cleared values checked at the end can only come from the
  // removal.
  file->is_bookmark = id;
  bool done = false;
  facade_->cancelCollectFileModel(file,
                                  [&](bool success, const File& answered, const Error& error) {
                                    // The one block covers both editions. The private one answers
                                    // YES with the very record passed in; the public one answers
                                    // NO with no file and also no error, so a caller there cannot
                                    // learn the reason from the error.
                                    EXPECT_EQ(success, isPrivate());
                                    EXPECT_FALSE(error);
                                    EXPECT_EQ(answered, isPrivate() ? file : nullptr);
                                    done = true;
                                  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  // On the public edition nothing was removed, so the record must keep its id and nobody may be
  // notified. The checks below describe a removal that took place, hence the early return.
  if (!isPrivate()) {
    EXPECT_TRUE(listener.objects.empty());
    EXPECT_EQ(file->bookmarkId, id);
    return;
  }
  // Cleared means an empty string here and "0" in is_bookmark, not an absent value. A test for
  // has_value() would still see a bookmark id.
  EXPECT_EQ(file->bookmarkId, "");
  EXPECT_EQ(file->is_bookmark, "0");
  EXPECT_EQ(server().state("bookmarks"), Json::array());
  ASSERT_EQ(listener.objects.size(), 1u);
  EXPECT_EQ(listener.objects[0], file);
}

// The batch forms of the private deployment: one entry per record in the
// server's "json"; the ids of removed records joined, a record without neid
// sending none but still cleared.
TEST_P(FacadeFavouritesTest, BatchesKeepEveryRecordInStep) {
  if (!isPrivate()) GTEST_SKIP() << "the user-bookmark interface is the private deployment's";
  auto first = favouriteFile("3");
  // Only the first record has a snapshot. The request below therefore shows both forms: the given
  // text as an escaped string, and "" for the record without one.
  first->snapShot = R"({"neid":"3"})";
  auto second = favouriteFile("4");
  bool done = false;
  facade_->collectFileModels({first, second}, [&](bool success, const Error& error) {
    EXPECT_TRUE(success);
    EXPECT_FALSE(error);
    done = true;
  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  auto sent = lastPairs("user.bookmark.batch_create");
  ASSERT_TRUE(sent && sent->size() == 1u);
  // The list travels as text in a single pair. Both sides are parsed before they are compared, so
  // key order and spacing do not matter, while the order of the records does.
  EXPECT_EQ(
      Json::parse(sent->front().second),
      Json::parse(
          R"([{"uid":"10001","type":1,"neid":"3","nsid":"ns1","title":"/readme.txt","desc":"","snapshot":"{\"neid\":\"3\"}"},
                           {"uid":"10001","type":1,"neid":"4","nsid":"ns1","title":"/readme.txt","desc":"","snapshot":""}])"));
  const Json bookmarks = server().state("bookmarks");
  ASSERT_EQ(bookmarks.size(), 2u);
  // The new ids are matched to the records by position: the first bookmark made belongs to the
  // first record given.
  EXPECT_EQ(first->bookmarkId, bookmarks[0]["id"]);
  EXPECT_EQ(second->bookmarkId, bookmarks[1]["id"]);
  EXPECT_EQ(first->is_bookmark, "1");

  // Placed between two normal records on purpose. If the skipped record shifted the others, one of
  // them would be left uncleared or its id would be missing from the request. Its own "b77" must
  // not be sent.
  auto withoutNeid = favouriteFile(std::nullopt, "b77");
  done = false;
  facade_->cancelCollectFileModels({first, withoutNeid, second},
                                   [&](bool success, const File& file, const Error& error) {
                                     EXPECT_TRUE(success);
                                     // Unlike the single removal, the batch answers without a file
                                     // even when it succeeds.
                                     EXPECT_FALSE(file);
                                     EXPECT_FALSE(error);
                                     done = true;
                                   });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  // The ids are joined with a comma in input order, in one "id" pair. They can still be read here
  // because the bookmarks were copied before the removal.
  EXPECT_EQ(lastPairs("user.bookmark.delete"),
            (Pairs{{"id", bookmarks[0]["id"].get<std::string>() + "," +
                              bookmarks[1]["id"].get<std::string>()}}));
  for (const auto& file : {first, withoutNeid, second}) {
    EXPECT_EQ(file->bookmarkId, "");
    EXPECT_EQ(file->is_bookmark, "0");
  }
  EXPECT_EQ(server().state("bookmarks"), Json::array());
}

// What each request of the favourite folders and the lists carries, and
// what its block gets.
TEST_P(FacadeFavouritesTest, FolderRequestsCarryTheirFields) {
  // One folder with one bookmark in it, "b90". The rows below count on this start: the amount 1 in
  // the folder list and the file on the first page both come from it.
  server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Work"}}}));
  addBookmark("3", "f1");
  // A row starts its operation with a function that takes the result as text, which lets blocks of
  // different signatures share one loop. The expected pairs are compared as a whole, and every row
  // lists its keys in alphabetical order.
  struct Case {
    const char* name;
    std::function<void(std::function<void(std::string)>)> start;
    const char* endpoint;
    Pairs sent;
    std::string answer;
    bool privateOnly = false;
  };
  // The rows run in order against the same server state, so they cannot be moved freely. The
  // folder is listed as "Work" before it is renamed, "b90" is read before it is removed, the
  // bookmark added for file 4 is taken out again by its neid, and the folder goes after the rows
  // that use it.
  const std::vector<Case> cases = {
      {"the folders",
       [&](auto said) {
         facade_->listFavoriteFoldersWitCompletion(
             [said](bool s, const Error& e,
                    const std::optional<std::vector<QKNetWork::Folder>>& folders) {
               std::string names;
               for (const auto& folder : folders.value_or(std::vector<QKNetWork::Folder>())) {
                 names += " " + folder->favoriteId.value_or("") + ":" + folder->name.value_or("") +
                          ":" + std::to_string(folder->amount);
               }
               said(flagWord(s, e) + names);
             });
       },
       "favorite.list",
       {},
       "YES f1:Work:1"},
      {"page 2 of 50 starts at 100",
       [&](auto said) {
         // Pages count from 0 and the offset is page times size: 2 * 50 = 100. The folder holds
         // one bookmark, so the page is empty but present, giving "YES 0"; the 99 would show a
         // missing list.
         facade_->listBookmarksWithFavoritFolder(
             favouriteFolder("f1"), 2, 50,
             [said](bool s, const Error& e, bool more, const auto& files) {
               said(flagWord(s, e) + (more ? " more " : " ") +
                    std::to_string(files ? files->size() : 99));
             });
       },
       "bookmark.list",
       {{"favorite_id", "f1"}, {"limit", "50"}, {"offset", "100"}},
       "YES 0"},
      {"a page below the first is the first",
       [&](auto said) {
         // A negative page is raised to 0 before the multiplication. Otherwise -3 * 50 would send
         // an offset of -150. The answer is the folder's one bookmark, "b90".
         facade_->listBookmarksWithFavoritFolder(
             favouriteFolder("f1"), -3, 50,
             [said](bool s, const Error& e, bool, const auto& files) {
               said(flagWord(s, e) + " " +
                    (files && !files->empty() ? *files->front()->bookmarkId : ""));
             });
       },
       "bookmark.list",
       {{"favorite_id", "f1"}, {"limit", "50"}, {"offset", "0"}},
       "YES b90"},
      {"added to a folder",
       [&](auto said) {
         // The server chooses the id of the new bookmark, so the table can hold only a marker for
         // it, which the loop below replaces.
         facade_->collectFileModel(
             favouriteFile("4"), favouriteFolder("f1"),
             [said](bool s, const Error& e, const std::optional<std::string>& id) {
               said(flagWord(s, e) + " " + id.value_or("none"));
             });
       },
       "bookmark.create",
       {{"favorite_id", "f1"}, {"need_create_favorite", "false"}, {"neid", "4"}},
       "YES <last bookmark>"},
      {"renamed",
       [&](auto said) {
         facade_->updateFavoriteFolder(favouriteFolder("f1"), std::string("Home"),
                                       [said](bool s, const Error& e) { said(flagWord(s, e)); });
       },
       "favorite.update",
       {{"id", "f1"}, {"name", "Home"}},
       "YES"},
      {"a new one without a name",
       [&](auto said) {
         // A missing name is sent as an empty "name" pair; the pair is not left out.
         facade_->createFavoriteFolderWithName(
             std::nullopt, [said](bool s, const Error& e) { said(flagWord(s, e)); });
       },
       "favorite.create",
       {{"name", ""}},
       "YES"},
      {"out of every folder",
       [&](auto said) {
         // The file has no bookmark id and needs none: this removal goes by neid, and takes away
         // the bookmark made two rows of folder work earlier.
         facade_->deleteFavoriteFromAllFoldersWithFileModel(
             favouriteFile("4"), [said](bool s, const Error& e) { said(flagWord(s, e)); });
       },
       "bookmark.delete_by_neid",
       {{"neid", "4"}},
       "YES"},
      {"removed by bookmark id, one ids[] each",
       [&](auto said) {
         // The middle file has no bookmark id and is left out, while the others keep their order.
         // Here every id gets its own "ids[]" pair, where the user-bookmark removal joins them
         // with commas.
         facade_->deleteBookmarksWithFileModels(
             {favouriteFile("3", "b90"), favouriteFile("5"), favouriteFile("6", "b7")},
             [said](bool s, const Error& e, const std::optional<Json>& content) {
               said(flagWord(s, e) + " " + (content ? content->dump() : "none"));
             });
       },
       "bookmark.delete",
       {{"ids[]", "b90"}, {"ids[]", "b7"}},
       "YES []"},
      {"the folder goes",
       [&](auto said) {
         facade_->deleteFavoriteFolder(favouriteFolder("f1"),
                                       [said](bool s, const Error& e) { said(flagWord(s, e)); });
       },
       "favorite.delete",
       {{"id", "f1"}},
       "YES"},
      {"the user's bookmarks, newest first",
       [&](auto said) {
         // The page number goes out unchanged as "p", with the size as "n": page 2 is sent as 2,
         // not turned into an offset as for a folder's page.
         facade_->getBookMarkListPageIndex(2, 10,
                                           [said](bool s, const Error& e, const auto& response) {
                                             said(flagWord(s, e) + (response ? " response" : ""));
                                           });
       },
       "user.bookmark.list",
       {{"n", "10"}, {"order", "ctime"}, {"p", "2"}, {"sort", "desc"}, {"type", "1"}},
       "YES response",
       true},
  };
  for (const auto& c : cases) {
    if (c.privateOnly && !isPrivate()) continue;
    SCOPED_TRACE(c.name);
    std::optional<std::string> answer;
    c.start([&](std::string said) { answer = said; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
    std::string expected = c.answer;
    // Read after the answer has come, so that a bookmark the row has just made is already in the
    // list. Its last entry then gives the id the marker stands for.
    const Json bookmarks = server().state("bookmarks");
    if (expected == "YES <last bookmark>" && !bookmarks.empty()) {
      expected = "YES " + bookmarks.back()["id"].get<std::string>();
    }
    EXPECT_EQ(*answer, expected);
    // lastPairs gives an optional, and one without a value differs even from empty pairs. A row
    // that expects {} thus still proves that its request was sent.
    EXPECT_EQ(lastPairs(c.endpoint), c.sent);
  }
}

// Adds nothing to its base; it makes a separate suite that shares the helpers. The base's tests
// are not run again under this name, and the suite needs its own instantiation below.
class FacadeRecentsTest : public FacadeFavouritesTest {};

// The records of the list, their picture pages, their deletion and the
// recording of a use: what each request carries.
TEST_P(FacadeRecentsTest, RecentRequestsCarryTheOwnerAndTheirFields) {
  // "r1" is a use of file 3 and "r2" a picture record. The rows below change this list: recording
  // file 3 again makes "r100" take the place of "r1", and later rows name both "r100" and "r2".
  server().setState(
      "recents", Json::array({{{"id", "r1"}, {"fileType", 1}, {"neids", {"3"}}, {"nsid", "ns1"}},
                              {{"id", "r2"}, {"fileType", 4}, {"neids", {"3"}}, {"nsid", "ns1"}}}));
  struct Case {
    const char* name;
    std::function<void(std::function<void(std::string)>)> start;
    const char* endpoint;
    Pairs sent;  // besides "account_id", "uid" and "_"
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"one file: type 1, its neid and space",
       [&](auto said) {
         // Has to stay ahead of the list row, which expects the record made here at the top.
         facade_->createRecentInfoWithParams(
             QKCommonUseCreateRecentInfoParams::paramsWithFile(favouriteFile("3")),
             [said](bool s, const Error& e) { said(flagWord(s, e)); });
       },
       "recent.create",
       {{"fileType", "1"}, {"neids[]", "3"}, {"nsid", "ns1"}},
       "YES"},
      {"pictures without neids: type 4, no neids[]",
       [&](auto said) {
         // One picture has no neid and the other an empty one; both are left out of "neids[]". The
         // request is sent all the same, with the type and the space, and the answer is NO.
         facade_->createRecentInfoWithParams(
             QKCommonUseCreateRecentInfoParams::paramsWithImages(
                 {favouriteFile(std::nullopt), favouriteFile("")}),
             [said](bool s, const Error& e) { said(flagWord(s, e)); });
       },
       "recent.create",
       {{"fileType", "4"}, {"nsid", "ns1"}},
       "NO no neids"},
      {"the list",
       [&](auto said) {
         // Each record is written as its id and its file's neid, with "-" for a record that has no
         // file model, as the picture record shows.
         facade_->listRecentInfosWithCompletion([said](bool s, const Error& e, const auto& infos) {
           std::string text;
           for (const auto& info : infos.value_or(QKNetWork::RecentInfos())) {
             text += " " + info->recentId.value_or("") + ":" +
                     (info->fileModel ? info->fileModel->neid.value_or("") : "-");
           }
           said(flagWord(s, e) + text);
         });
       },
       "recent.list",
       {},
       // Newest first; viewing file 3 again replaced its older record.
       "YES r100:3 r2:-"},
      {"page 3 of 30 starts at 90",
       [&](auto said) {
         // The same rule as for a folder's page: 3 * 30 = 90. The record's id alone selects the
         // pictures, so it needs no file.
         facade_->listPictureFileModelsWithRencentInfo(
             recentRecord("r2", std::nullopt), 3, 30,
             [said](bool s, const Error& e, bool more, const auto& files) {
               said(flagWord(s, e) + (more ? " more " : " ") +
                    std::to_string(files ? files->size() : 99));
             });
       },
       "recent.sub_list",
       {{"id", "r2"}, {"limit", "30"}, {"offset", "90"}},
       "YES 0"},
      {"a record without id sends none",
       [&](auto said) {
         // The record without an id is skipped and does not stop the other from being deleted.
         // "r100" exists only because the first row recorded a use.
         facade_->deleteRecentInfos(
             {recentRecord(std::nullopt, "3"), recentRecord("r100", "3")},
             [said](bool s, const Error& e, const std::optional<Json>& content) {
               said(flagWord(s, e) + " " + (content ? content->dump() : "none"));
             });
       },
       "recent.delete",
       {{"ids[]", "r100"}},
       R"(YES ["r100"])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> answer;
    c.start([&](std::string said) { answer = said; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, c.answer);
    auto sent = lastPairs(c.endpoint);
    ASSERT_TRUE(sent);
    Pairs rest;
    // The owner's pairs are checked by value and taken out, and "_" is dropped whatever it holds,
    // so that the table needs to list only what is particular to each request.
    for (const auto& pair : *sent) {
      if (pair.first == "account_id")
        EXPECT_EQ(pair.second, "1");
      else if (pair.first == "uid")
        EXPECT_EQ(pair.second, "10001");
      else if (pair.first != "_")
        rest.push_back(pair);
    }
    EXPECT_EQ(rest, c.sent);
  }
}

// The merge marks the favourites of the listed records, in the order given,
// leaving records without a bookmark or a neid as they were; a list
// without neids comes back at once without a request.
TEST_P(FacadeRecentsTest, TheMergeMarksFavouritesInInputOrder) {
  // Files 3 and 5 get bookmarks and file 4 does not, so the merge below meets both kinds.
  const std::string id3 = addBookmark("3");
  const std::string id5 = addBookmark("5");
  // A record with no file model at all. The merge must step over it without losing its place in
  // the result.
  auto link = std::make_shared<QKCommonUseRecentInfo>();
  link->type = 7;
  auto noNeid = recentRecord("r9", "");
  // Not an id: it could only change the list it would go into.
  auto hostile = recentRecord("rx", R"(5},{"neid":6)");
  std::vector<std::string> heard;
  server().clearRequests();
  facade_->extraMetaDataRecentInfoArray(
      {link, noNeid, hostile},
      [&](const QKNetWork::RecentInfos& infos) { heard.push_back(std::to_string(infos.size())); });
  // Checked without pumping the main loop: the block has to run before the call returns. The "3"
  // is the number of records, so those that could not be asked about are still handed back.
  EXPECT_EQ(heard, std::vector<std::string>{"3"}) << "at once";
  EXPECT_EQ(server().requestCount(), 0u);

  auto five = recentRecord("r5", "5");
  auto four = recentRecord("r4", "4");
  // Filled beforehand to show that an entry with an empty bookmark id overwrites the old value.
  // The next test shows the other case, where no entry comes and the value stays.
  four->fileModel->bookmarkId = "kept";
  auto three = recentRecord("r3", "3");
  // Neither sorted nor all files, so a result rebuilt from the server's answer, or one without the
  // link, would differ from this list.
  const QKNetWork::RecentInfos given = {five, link, four, three};
  std::optional<QKNetWork::RecentInfos> merged;
  facade_->extraMetaDataRecentInfoArray(
      given, [&](const QKNetWork::RecentInfos& infos) { merged = infos; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return merged.has_value(); }));
  EXPECT_EQ(*merged, given);
  EXPECT_EQ(five->fileModel->bookmarkId, id5);
  EXPECT_EQ(five->fileModel->is_bookmark, id5);
  EXPECT_EQ(three->fileModel->bookmarkId, id3);
  // The server answers "" for a neid without a bookmark.
  EXPECT_EQ(four->fileModel->bookmarkId, "");
  const auto sent = lastPairs(isPrivate() ? "extra_metadata" : "extra_meta");
  ASSERT_TRUE(sent && sent->size() == 1u);
  // Compared as text, because single quotes are not valid JSON for a parser. The neids stand as
  // bare numbers in input order, and the link adds no entry: four records give three entries.
  EXPECT_EQ(sent->front().second, "[{'neid':5},{'neid':4},{'neid':3}]");
}

// The first entry of a neid wins; a record whose neid has no entry keeps
// its state; a failed request gives the records back as they were.
TEST_P(FacadeRecentsTest, TheMergeTakesTheFirstEntryAndKeepsTheUnlisted) {
  const std::string path = isPrivate() ? "/v2/extra_metadata" : "/v2/extra_meta";
  // Replaces the server's own answer with a fixed one, under the method and path each edition
  // uses. Neid 5 comes once as a number and once as a string, so both forms must count as the same
  // neid, and "b1" wins as the earlier entry. Neid 4 has no entry.
  server().route(
      isPrivate() ? "POST" : "GET", path, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            R"({"content":[{"neid":5,"bookmark_id":"b1"},{"neid":"5","bookmark_id":"b2"}]})",
            "application/json");
      });
  auto five = recentRecord("r5", "5");
  auto four = recentRecord("r4", "4");
  four->fileModel->bookmarkId = "kept";
  std::optional<QKNetWork::RecentInfos> merged;
  facade_->extraMetaDataRecentInfoArray(
      {five, four}, [&](const QKNetWork::RecentInfos& infos) { merged = infos; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return merged.has_value(); }));
  EXPECT_EQ(five->fileModel->bookmarkId, "b1");
  EXPECT_EQ(four->fileModel->bookmarkId, "kept");

  // The merge's block has no error to report, so a dropped request shows only in the result: the
  // block still runs and the record keeps "before".
  server().injectFault(path, qktest::RefFault::dropped());
  auto three = recentRecord("r3", "3");
  three->fileModel->bookmarkId = "before";
  // Without the reset the old result would end the next wait at once, and the checks would run
  // before the second merge had answered.
  merged.reset();
  facade_->extraMetaDataRecentInfoArray(
      {three}, [&](const QKNetWork::RecentInfos& infos) { merged = infos; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return merged.has_value(); }));
  EXPECT_EQ(*merged, QKNetWork::RecentInfos{three});
  EXPECT_EQ(three->fileModel->bookmarkId, "before");
}

// A TEST_P does not run until its suite is instantiated. Each test above runs once per edition,
// and isPrivate() tells them apart where the results differ.
INSTANTIATE_TEST_SUITE_P(Editions,
                         FacadeFavouritesTest,
                         testing::Values(RefEdition::Private, RefEdition::Public));
INSTANTIATE_TEST_SUITE_P(Editions,
                         FacadeRecentsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public));

}  // namespace

namespace {

// A suite of its own again, placed with its instantiation in a second unnamed namespace of the
// same file.
class FacadeCommonUseNilBlocksTest : public FacadeFavouritesTest {};

// Operations given no block still send their request, and the records
// still change; nothing is called.
TEST_P(FacadeCommonUseNilBlocksTest, OperationsWithoutBlocksStillSend) {
  // With no block there is no answer to compare, so a row holds only the call and the endpoint
  // where its request must turn up.
  struct Case {
    const char* name;
    std::function<void()> start;
    const char* endpoint;
  };
  auto file = favouriteFile("3");
  const std::vector<Case> cases = {
      {"a single add", [&] { facade_->collectFileModel(file, nullptr); }, "bookmark.create"},
      {"a new folder", [&] { facade_->createFavoriteFolderWithName(std::string("Work"), nullptr); },
       "favorite.create"},
      {"a folder's page",
       [&] { facade_->listBookmarksWithFavoritFolder(favouriteFolder("f1"), 0, 20, nullptr); },
       "bookmark.list"},
      {"a recent's deletion",
       [&] { facade_->deleteRecentInfos({recentRecord("r1", "3")}, nullptr); }, "recent.delete"},
      {"the merge",
       [&] { facade_->extraMetaDataRecentInfoArray({recentRecord("r1", "3")}, nullptr); },
       isPrivate() ? "extra_metadata" : "extra_meta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the requests so far, so that the one found below must come from this row.
    server().clearRequests();
    c.start();
    // The arrival of the request at the server is the only sign to wait for, as no block reports
    // the end. It comes before the answer has been handled.
    ASSERT_TRUE(qktest::pumpUntil([&] { return lastPairs(c.endpoint).has_value(); }));
  }
  // The loop stops at the arrival of the last request, with its answer possibly still on the way.
  // Pumping on lets such answers be handled while the facade exists; calling an empty
  // std::function at that point would throw.
  qktest::pumpFor(std::chrono::milliseconds(50));
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         FacadeCommonUseNilBlocksTest,
                         testing::Values(RefEdition::Private, RefEdition::Public));

}  // namespace
