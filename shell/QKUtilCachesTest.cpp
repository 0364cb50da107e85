/*
 * Runs clearing, the image cache calls and the local image lookups on real files and a real SQLite
 * database. The fixture puts one file into the app's folder and one into the group folder, and
 * tests that need a database create an AppDatabase of their own. Clearing is judged by what is
 * left on disk and by the row count of each table. The work ends on other queues, so results are
 * awaited by pumping the run loop before anything is compared.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/ImageCache.h"
#include "server/api/QKNetWork.h"
#include "shell/QKUtilCaches.h"
#include "storage/QKDBHelper.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/files/QKLocalFileTesting.h"

namespace {

namespace fs = std::filesystem;

// Clearing empties the first six tables and leaves the last two, as rowsAfterClearing() spells
// out.
constexpr const char* kTables[] = {"UserLoginInfo", "FileListInfo",     "RecentInfo",
                                   "CollectInfo",   "DownLoadInfo",     "ShareInfo",
                                   "UpLoadInfo",    "PhotoUploadedInfo"};

// The app database with one row in every table.
class AppDatabase {
 public:
  AppDatabase() {
    // A database left from before would make `create table` fail; when there is none, remove does
    // nothing.
    fs::remove(path());
    QKDBHelper::sharedDBHelper();  // makes the folders
    for (const char* table : kTables) {
      run(std::string("create table ") + table + "(value text)");
      run(std::string("insert into ") + table + " values('row')");
    }
  }
  ~AppDatabase() { fs::remove(path()); }

  static std::string path() { return QKDBHelper::databaseFilePath(); }

  // ASSERT needs a function that returns void, and it leaves only this function: the caller goes
  // on with the failure recorded.
  void run(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }

  // Rows per table; -1 for a table that is gone.
  std::map<std::string, int> rows() const {
    std::map<std::string, int> counts;
    sqlite3* db = nullptr;
    sqlite3_open(path().c_str(), &db);
    // A test may count rows while clearing still writes from its background queue; the read then
    // waits up to five seconds for the lock.
    sqlite3_busy_timeout(db, 5000);
    for (const char* table : kTables) {
      sqlite3_stmt* statement = nullptr;
      std::string sql = std::string("select count(*) from ") + table;
      // Stays -1 when the statement cannot be prepared, as for a dropped table, which keeps "gone"
      // apart from "empty".
      int count = -1;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
          sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
      }
      // After a failed prepare the statement is null, which sqlite3_finalize accepts.
      sqlite3_finalize(statement);
      counts[table] = count;
    }
    sqlite3_close(db);
    return counts;
  }
};

std::map<std::string, int> rowsAfterClearing() {
  return {{"UserLoginInfo", 0}, {"FileListInfo", 0}, {"RecentInfo", 0}, {"CollectInfo", 0},
          {"DownLoadInfo", 0},  {"ShareInfo", 0},    {"UpLoadInfo", 1}, {"PhotoUploadedInfo", 1}};
}

// One row per table, as the AppDatabase constructor inserted them.
std::map<std::string, int> untouchedRows() {
  std::map<std::string, int> rows;
  for (const char* table : kTables) rows[table] = 1;
  return rows;
}

class QKUtilCachesTest : public qktest::LocalFileTest {
 protected:
  void SetUp() override {
    LocalFileTest::SetUp();
    // The shell reads the facade's session.
    savedSession_.guard(QKNetWork::shardstance()->signedIn());
    savedSession_.session().setServerHost("https://pan.example.com");
    savedSession_.session().setCsrfString(std::nullopt);
    folder_ = home() / "Documents/File";
    qktest::writeFile(folder_ / "ent/a.pdf", "copy");
    group_ = QKUtil::getGroupRootFilePath().value_or("");
    // Stops the set-up here, because with an empty group folder the next path would be ent/a.pdf,
    // relative to the working directory.
    ASSERT_FALSE(group_.empty());
    qktest::writeFile(fs::path(group_) / "ent/a.pdf", "shared copy");
  }

  // Clears and answers what the completion reported.
  std::optional<bool> clear(const std::string& folder, bool clearDatabase) {
    // Empty until the completion has run, which keeps "no report yet" apart from a reported false.
    // The block writes to this local by reference, so the function waits for it before returning.
    std::optional<bool> result;
    QKUtil::clearFolderFile(folder, clearDatabase, [&](bool success) {
      EXPECT_TRUE(platform::isMainThread());
      result = success;
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
    return result;
  }

  fs::path folder_;
  std::string group_;
};

TEST_F(QKUtilCachesTest, ClearingRemovesTheFoldersAndEmptiesTheDatabaseWhenAsked) {
  AppDatabase database;
  EXPECT_EQ(clear(folder_.string(), false), true);
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_FALSE(fs::exists(group_));
  EXPECT_EQ(database.rows(), untouchedRows());

  // The first run removed the app's folder, so it is filled again. The group folder is not, so the
  // second run also covers a missing one.
  qktest::writeFile(folder_ / "ent/a.pdf", "copy");
  EXPECT_EQ(clear(folder_.string(), true), true);
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_EQ(database.rows(), rowsAfterClearing());
  EXPECT_FALSE(qktest::visibleAlertView());
}

// A folder that is not there skips the removal, so there is no failure to keep the database step
// from running.
TEST_F(QKUtilCachesTest, AMissingFolderStillClearsTheDatabase) {
  AppDatabase database;
  EXPECT_EQ(clear((home() / "Documents/never-made").string(), true), true);
  EXPECT_EQ(database.rows(), rowsAfterClearing());
}

TEST_F(QKUtilCachesTest, WithoutADatabaseFileNoneIsMade) {
  fs::remove(AppDatabase::path());
  EXPECT_EQ(clear(folder_.string(), true), true);
  EXPECT_FALSE(fs::exists(AppDatabase::path()));
}

// The deletions go table by table and stop at the first error. With RecentInfo dropped,
// UserLoginInfo and FileListInfo are already at 0, while the tables after it keep their row. The
// completion still reports true, because it tells about the folder and not about the database.
TEST_F(QKUtilCachesTest, AFailingDeletionStopsTheOthers) {
  AppDatabase database;
  database.run("drop table RecentInfo");
  EXPECT_EQ(clear(folder_.string(), true), true);
  std::map<std::string, int> expected = untouchedRows();
  expected["UserLoginInfo"] = 0;
  expected["FileListInfo"] = 0;
  expected["RecentInfo"] = -1;
  EXPECT_EQ(database.rows(), expected);
}

TEST_F(QKUtilCachesTest, AFolderThatCannotGoIsReportedAndTheDatabaseKept) {
  AppDatabase database;
  // The app's own Documents folder is never removed.
  EXPECT_EQ(clear(QKUtil::getDocumentFilePath(), true), false);
  // The alert is put up in the same main queue block, ahead of the completion, so it is there by
  // the time clear() returns.
  auto alert = qktest::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Message");
  EXPECT_EQ(alert->message(), "Cache cleanup failed, please try again later");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  // The button is looked up under the key "determine", whose English text is "OK".
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  EXPECT_TRUE(fs::exists(folder_ / "ent/a.pdf"));
  EXPECT_EQ(database.rows(), untouchedRows());
}

TEST_F(QKUtilCachesTest, WithoutACompletionTheClearingStillHappens) {
  AppDatabase database;
  QKUtil::clearFolderFile(folder_.string(), true, nullptr);
  // With no completion to wait for, the effects themselves are polled: first the folder, then the
  // rows, in the order in which clearing gets to them.
  EXPECT_TRUE(qktest::pumpUntil(
      [&] { return !fs::exists(folder_) && database.rows() == rowsAfterClearing(); }));
  // Clearing still posts a last block to the main queue; this lets it run before the database file
  // is removed.
  qktest::pumpUntilIdle();
}

TEST_F(QKUtilCachesTest, ImageCacheSizeAndCleaning) {
  auto cache = platform::ImageCache::sharedImageCache();
  fs::path disk = cache->diskCachePath();
  EXPECT_EQ(disk, home() / "Library/Caches/ImageCache/default");
  fs::remove_all(disk);
  EXPECT_EQ(QKUtil::diskCacheSizeForImageCache(), 0);
  qktest::writeFile(disk / "a", std::string(10, 'a'));
  qktest::writeFile(disk / "sub/b", std::string(5, 'b'));
  // 10 bytes in the folder and 5 in a subfolder make 15, so the size counts nested files too.
  EXPECT_EQ(QKUtil::diskCacheSizeForImageCache(), 15);

  auto image = platform::UIImage::imageWithCGImage(platform::CGImage::imageWithSize(2, 2));
  cache->storeImageInMemory(image, "key");
  ASSERT_EQ(cache->imageFromMemoryCacheForKey("key"), image);
  bool done = false;
  QKUtil::cleanImageCachesWithCompletion([&] {
    EXPECT_TRUE(platform::isMainThread());
    done = true;
  });
  // Looked at before the run loop is pumped: the memory cache has to be empty when the call
  // returns, while the disk is checked only after the completion.
  EXPECT_FALSE(cache->imageFromMemoryCacheForKey("key"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_EQ(QKUtil::diskCacheSizeForImageCache(), 0);
  // The cache folder itself has to be there after cleaning, with its contents gone.
  EXPECT_TRUE(fs::is_directory(disk));
}

TEST_F(QKUtilCachesTest, ThumbnailFirstThenTheDownloadedCopy) {
  // One record goes through each stage in turn: no local file, a copy not marked as present, a
  // marked copy, and finally a thumbnail that wins over the copy.
  auto record = model("ent", "/a/b.png");
  EXPECT_EQ(QKUtil::preViewImagePathOfFileModel(savedSession_.session(), record), "");
  EXPECT_EQ(QKUtil::preViewImagePathOfFileModel(savedSession_.session(), nullptr), "");

  fs::path copy = home() / "Documents/File/ent/a/b.png";
  qktest::writeFile(copy, "copy");
  EXPECT_EQ(QKUtil::preViewImagePathOfFileModel(savedSession_.session(), record), "");  // not marked as on the device
  record->fileState = 5;
  EXPECT_EQ(QKUtil::preViewImagePathOfFileModel(savedSession_.session(), record), copy.string());

  bool cached = false;
  // Gives the place where the thumbnail belongs although none is there yet; the test then writes a
  // file to that path.
  std::string thumbnail = QKUnity::localPreviewImageFilePathWithFileModel(
      QKNetWork::shardstance()->session(), record, &cached);
  qktest::writeFile(thumbnail, "thumbnail");
  EXPECT_EQ(QKUtil::preViewImagePathOfFileModel(savedSession_.session(), record), thumbnail);
}

TEST_F(QKUtilCachesTest, LocalImageLookupReportsOffTheMainThread) {
  // Filled on a background thread and read on the test's, hence the mutex. `onMain` starts as
  // true, so that the check below fails unless a report has set it to false.
  struct Report {
    std::mutex mutex;
    bool done = false;
    bool found = false;
    bool onMain = true;
    std::optional<std::string> path;
  };
  auto lookUp = [](const std::shared_ptr<QKFileListModel>& record) {
    // Shared with the block, so the report stays alive for as long as either side needs it.
    auto report = std::make_shared<Report>();
    QKUtil::localImageFilePathWithFileModel(
        QKNetWork::shardstance()->signedIn(), record, [report](bool found, const std::optional<std::string>& path) {
          std::lock_guard lock(report->mutex);
          report->found = found;
          report->path = path;
          report->onMain = platform::isMainThread();
          report->done = true;
        });
    EXPECT_TRUE(qktest::pumpUntil([&] {
      std::lock_guard lock(report->mutex);
      return report->done;
    }));
    std::lock_guard lock(report->mutex);
    EXPECT_FALSE(report->onMain);
    return std::make_pair(report->found, report->path);
  };

  auto record = model("ent", "/a/b.png");
  EXPECT_EQ(lookUp(record), std::make_pair(false, std::optional<std::string>()));

  fs::path copy = home() / "Documents/File/ent/a/b.png";
  qktest::writeFile(copy, "copy");
  // The record's fileState was never set to 5, yet the copy is found: this lookup goes by the file
  // on disk, unlike preViewImagePathOfFileModel in the test before.
  EXPECT_EQ(lookUp(record), std::make_pair(true, std::optional<std::string>(copy.string())));

  bool cached = false;
  std::string thumbnail = QKUnity::localPreviewImageFilePathWithFileModel(
      QKNetWork::shardstance()->session(), record, &cached);
  qktest::writeFile(thumbnail, "thumbnail");
  EXPECT_EQ(lookUp(record), std::make_pair(true, std::optional<std::string>(thumbnail)));

  QKUtil::localImageFilePathWithFileModel(QKNetWork::shardstance()->signedIn(), record, nullptr);  // nothing to report to
}

}  // namespace
