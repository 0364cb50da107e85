/*
 * Runs the row conversions against a real SQLite file: each test inserts rows by SQL, reads them
 * back and compares the fields. The fixture creates the tables in a folder of its own before each
 * test, then closes the database and deletes the folder. Recent and download rows go through
 * read(), while FileListInfo rows come from the helper's own select, which depends on the row
 * reader borrowed during setup.
 */
#include "files/model/QKDBTableFileModels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "platform/foundation/AppDirectories.h"
#include "storage/QKDBHelper.h"
#include "testing/wiring/AppSources.h"

namespace {

namespace fs = std::filesystem;

// An app database of its own, with every table, read through the file
// model's sources as in the app.
class QKDBTableFileModelsTest : public testing::Test {
 protected:
  QKDBTableFileModelsTest()
      : folder_(platform::AppDirectories::home() / "file-model-db"),
        helper_(QKDBHelper::helperWithFilePath((folder_ / "appsqlite.sqlite").string())) {}
  void SetUp() override {
    // Runs before the reader is fetched from the shared helper, so that the app's wiring is in
    // place by then.
    qktest::useAppSources<qktest::SourceOwner::fileModel>();
    // The app's reader, as on the app's own database.
    helper_->setFileListRowReader(QKDBHelper::sharedDBHelper()->fileListRowReader());
    // Rows left by an interrupted run would upset the counts in the tests. The folder goes before
    // the tables are created, as they live in it.
    fs::remove_all(folder_);
    QKDBHelper::createAllTablesVersionPublic(helper_.get());
  }
  void TearDown() override {
    // Closed first, so that no open connection still uses the files being deleted.
    helper_->dataBaseQueue()->close();
    fs::remove_all(folder_);
  }

  void insert(const std::string& sql, const QKSQLValues& values) {
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(helper_->insertOrUedateTableData(sql, values)) << sql;
  }

  template <class Row>
  std::vector<std::shared_ptr<QKFileListModel>> read(const std::string& sql) {
    std::vector<std::shared_ptr<QKFileListModel>> models;
    // The block has run by the time the call returns, so the filled list can be returned right
    // after. The assertion sits in the block because it needs a function that returns nothing,
    // which read() is not.
    helper_->excuteQuerryWithSql(sql, {}, [&](bool success, QKSQLiteResultSet* rows) {
      ASSERT_TRUE(success);
      models = QKDBTableFileModels::fileModelsWithResultSet<Row>(rows);
    });
    return models;
  }

  // Must stay ahead of helper_, whose path is built from it: members are initialized in the order
  // of their declaration.
  fs::path folder_;
  std::shared_ptr<QKDBHelper> helper_;
};

TEST_F(QKDBTableFileModelsTest, RecentRowsArePreviewedFiles) {
  // "from" is an SQL keyword, hence the brackets around that column's name.
  insert("insert into RecentInfo(fileName,fileSize,dateTime,userid,fileVersion,accessModel,"
         "fileHash,pathtype,[from],prefix_neid,neid,delivery_code,is_bookmark,bookmarkId) "
         "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {"/docs/plan.docx", "120", "2024-12-30 12:00:00", "u1", "3", "2047", "h", "ent", "f-1",
          "p-1", "n-1", "(null)", "1", "b-1"});
  auto first = read<QKDBTableRecentInfo>("select * from RecentInfo");
  ASSERT_EQ(first.size(), 1u);
  const QKFileListModel& model = *first[0];
  EXPECT_EQ(model.fileName, "plan.docx");
  EXPECT_EQ(model.filePath, "/docs/plan.docx");
  EXPECT_EQ(model.fileSize, "120");
  EXPECT_EQ(model.previewDateTime, "2024-12-30 12:00:00");
  // A recent row's time is that of the preview, so the creation time stays empty; download rows do
  // the reverse.
  EXPECT_FALSE(model.createTime);
  EXPECT_EQ(model.userId, "u1");
  EXPECT_EQ(model.fileVersion, "3");
  EXPECT_EQ(model.access_mode, "2047");
  EXPECT_EQ(model.filehash, "h");
  EXPECT_EQ(model.pathType, "ent");
  EXPECT_EQ(model.from, "f-1");
  EXPECT_EQ(model.prefix_neid, "p-1");
  EXPECT_EQ(model.neid, "n-1");
  EXPECT_EQ(model.delivery_code, "(null)");
  EXPECT_EQ(model.is_bookmark, "1");
  EXPECT_EQ(model.bookmarkId, "b-1");
  EXPECT_FALSE(model.isDir);
  EXPECT_FALSE(model.fileTaskId);
  // Makes sure there is an id at all, or the comparison below could pass by setting none against
  // some id.
  ASSERT_TRUE(model.fileId);
  // A fresh id on every read.
  auto second = read<QKDBTableRecentInfo>("select * from RecentInfo");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0]->fileId, model.fileId);
}

TEST_F(QKDBTableFileModelsTest, DownloadRowsAreLocalCopies) {
  struct Case {
    const char* isDir;
    std::optional<std::string> deliveryCode;
    bool folder;
    std::optional<std::string> expectedCode;
  };
  // A folder without a delivery code, then a file with one.
  for (const Case& c : {Case{"1", std::nullopt, true, std::nullopt},
                        Case{"0", std::string("code-7"), false, std::string("code-7")}}) {
    SCOPED_TRACE(c.isDir);
    // Both cases use the same database, so the first case's row must go or the second would count
    // two.
    insert("delete from DownLoadInfo", {});
    insert("insert into DownLoadInfo(fileName,dateTime,userid,isDir,fileTaskId,delivery_code,"
           "bookmarkId) values(?,?,?,?,?,?,?)",
           {"/a/b", "2024-12-30 12:00", "u1", c.isDir, "task-1", c.deliveryCode, "b"});
    auto models = read<QKDBTableDownloadInfo>("select * from DownLoadInfo");
    ASSERT_EQ(models.size(), 1u);
    const QKFileListModel& model = *models[0];
    EXPECT_EQ(model.fileName, "b");
    EXPECT_EQ(model.createTime, "2024-12-30 12:00");
    EXPECT_FALSE(model.previewDateTime);
    EXPECT_EQ(model.isDir, c.folder);
    EXPECT_EQ(model.delivery_code, c.expectedCode);
    EXPECT_EQ(model.fileTaskId, "task-1");
    EXPECT_EQ(model.fileState, 5);
    // The inserted row does hold "b" as its bookmark id, but a download record does not take it
    // over.
    EXPECT_FALSE(model.bookmarkId);
    EXPECT_FALSE(model.isVirus);
  }
  // No matching row gives an empty list from a query that still succeeds.
  EXPECT_TRUE(read<QKDBTableDownloadInfo>("select * from DownLoadInfo where userid = 'x'").empty());
}

TEST_F(QKDBTableFileModelsTest, FileListRowsBecomeFileRecords) {
  // Without column names the fourteen values must follow the table's declared order, the one
  // fileListModelWithRow() counts by: "f1" is column 0 and "2" is column 13.
  insert("insert into FileListInfo values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {"f1", "u1", "t1", "1", "a.txt", "c", "1", "p", "4", "10", "5", "ft", "pt", "2"});
  insert("insert into FileListInfo(id, userid, filename) values(?,?,?)", {"f2", "u1", "b.txt"});
  // UserLoginInfo is empty here, so the filter lets both rows through, and the ordering puts f1
  // before f2.
  auto rows = helper_->selectTableData(
      "select * from FileListInfo where userid not in (select userid from UserLoginInfo) order "
      "by id");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  auto first = (*rows)[0].as<std::shared_ptr<QKFileListModel>>();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->fileId, "f1");
  EXPECT_EQ(first->userId, "u1");
  EXPECT_EQ(first->team_id, Json("t1"));
  EXPECT_TRUE(first->is_Shared);
  EXPECT_EQ(first->fileName, "a.txt");
  EXPECT_EQ(first->createTime, "c");
  EXPECT_TRUE(first->isDir);
  EXPECT_EQ(first->parentId, "p");
  EXPECT_EQ(first->transmissionState, 4);
  EXPECT_EQ(first->fileSize, "10");
  EXPECT_EQ(first->finishSize, "5");
  EXPECT_EQ(first->finishTime, "ft");
  EXPECT_EQ(first->previewDateTime, "pt");
  EXPECT_EQ(first->fileState, 2);
  auto second = (*rows)[1].as<std::shared_ptr<QKFileListModel>>();
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->isDir);
  EXPECT_FALSE(second->team_id);
  // The column holds nothing, so the conversion skips the field and 0 is the record's own default.
  EXPECT_EQ(second->transmissionState, 0);
}

}  // namespace
