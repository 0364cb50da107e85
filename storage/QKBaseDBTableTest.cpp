/*
 * Checks the row models against database files made with the app's own create statements. The
 * download test runs the generated insert and reads the row back, so a mapped column that its
 * table lacks makes the insert fail. The other tests cover the unmapped base, reading a row
 * inserted by hand, and the JSON and text forms of the older download record.
 */
#include "storage/QKBaseDBTable.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Json.h"
#include "storage/QKDBHelper.h"
#include "storage/QKStorageTesting.h"

namespace {

TEST(QKBaseDBTableTest, TheBaseMapsNothing) {
  QKBaseDBTable base;
  EXPECT_TRUE(QKBaseDBTable::modelTableMatchMapper().empty());
  EXPECT_FALSE(QKBaseDBTable::tableName());
  EXPECT_FALSE(base._tableKeyValueDictionary());
  EXPECT_FALSE(base._insertSql());
  // A null result set gives no list at all, which differs from the empty list of a query without
  // rows.
  EXPECT_FALSE(QKDBTableRecentInfo::tableModelsWithResult(nullptr));
}

TEST(QKBaseDBTableTest, RowsGoInAndComeBackByTheirMap) {
  qktest::DatabaseFile file("appsqlite.sqlite");
  qktest::runSql(file.path(), QKDBTables::kCreateDownLoadInfo);
  QKDBTableDownloadInfo row;
  row.filePath = "/docs/a.pdf";
  row.fileFrom = "from-1";
  row.fileIsDir = "0";
  row.fileTaskId = "task-1";
  auto insert = row._insertSql();
  ASSERT_TRUE(insert);
  // rfind with position 0 can match only at the start, so this is a prefix test. It also pins the
  // first three columns to their declared order.
  EXPECT_EQ(insert->sql.rfind("insert into DownLoadInfo(fileName,fileSize,dateTime,", 0), 0u)
      << insert->sql;
  // The insert must keep the brackets, since from is a keyword; only the lookup in a result row
  // drops them.
  EXPECT_NE(insert->sql.find(",[from],"), std::string::npos);
  EXPECT_EQ(insert->values.size(), QKDBTableDownloadInfo::columns().size());
  EXPECT_EQ(std::count(insert->sql.begin(), insert->sql.end(), '?'),
            static_cast<long>(insert->values.size()));

  QKSQLiteDatabase db(file.path());
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate(insert->sql, insert->values));
  auto rows = db.executeQuery("select * from DownLoadInfo");
  auto models = QKDBTableDownloadInfo::tableModelsWithResult(rows.get());
  ASSERT_TRUE(models);
  ASSERT_EQ(models->size(), 1u);
  const auto& back = *(*models)[0];
  EXPECT_EQ(back.filePath, "/docs/a.pdf");
  EXPECT_EQ(back.fileFrom, "from-1");
  EXPECT_EQ(back.fileTaskId, "task-1");
  // What the model did not have went in as empty text.
  EXPECT_EQ(back.fileHash, "");
  // isVirus is not in the column list, so reading a row leaves its default.
  EXPECT_FALSE(back.isVirus);
}

TEST(QKBaseDBTableTest, RecentRowsReadFromSelectAll) {
  qktest::DatabaseFile file("appsqlite.sqlite");
  // creatorId has no property in the model, so "select *" also returns a column that the mapping
  // must pass over.
  qktest::runSql(file.path(), std::string(QKDBTables::kCreateRecentInfo) +
                                  ";insert into RecentInfo(fileName,[from],creatorId) "
                                  "values('/a','f-9','c')");
  QKSQLiteDatabase db(file.path());
  ASSERT_TRUE(db.open());
  auto rows = db.executeQuery("select * from RecentInfo");
  auto models = QKDBTableRecentInfo::tableModelsWithResult(rows.get());
  ASSERT_TRUE(models && models->size() == 1u);
  EXPECT_EQ((*models)[0]->fileFrom, "f-9");
  EXPECT_FALSE((*models)[0]->fileTaskId);  // no such column
  auto mapper = QKDBTableRecentInfo::modelTableMatchMapper();
  // fileFrom is the eighth entry of the shared list, hence index 7.
  EXPECT_EQ(mapper[7], (std::pair<std::string, std::string>{"fileFrom", "[from]"}));
}

TEST(QKDBDownloadModelTest, DictionaryForm) {
  EXPECT_EQ(QKDBDownloadModel().objectToDictionary(),
            (Json{{"block_size", "0"}, {"direction", "0"}, {"fileSize", "0"}, {"idDir", "0"}}));
  // Mixes integers, numeric text and a boolean to reach different branches of numberOf. 9000000000
  // does not fit in 32 bits, so it also checks that fileSize stays 64 bits wide.
  auto model = QKDBDownloadModel::initWithAttributes(
      Json{{"block_size", 4194304}, {"direction", "2"}, {"fileSize", 9000000000LL}, {"idDir", true},
           {"userId", "ignored"}});
  EXPECT_EQ(model->objectToDictionary(),
            (Json{{"block_size", "4194304"}, {"direction", "2"}, {"fileSize", "9000000000"},
                  {"idDir", "1"}}));
  EXPECT_FALSE(model->userId);
  EXPECT_EQ(QKDBDownloadModel::initWithAttributes(Json::array())->fileSize, 0);
  model->userId = "u";
  model->filePath = "/a";
  EXPECT_EQ(model->description(),
            "uuid = u filePath = /a reserved = (null) downloadState = 0 block_size = 4194304 "
            "fileBitsString = (null)");
}

}  // namespace
