#include "links/QKShareTableOperation.h"

#include <gtest/gtest.h>

#include "storage/QKDBHelper.h"
#include "storage/QKDBShareInfo.h"

namespace share_table_operation_test {

// The operations answer as the older callers expect and leave the rows
// that the link helper keeps as they are.
TEST(QKShareTableOperationTest, OneTableWhoseOperationsLeaveTheRowsAlone) {
  auto table = QKShareTableOperation::shardShareTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table, QKShareTableOperation::shardShareTable());
  EXPECT_EQ(table->dbPath(), QKDBHelper::databaseFilePath());

  auto helper = QKDBHelper::sharedDBHelper();
  helper->createAllTables();
  ASSERT_TRUE(QKDBShareInfo::saveSettings(*helper, "u-table", "/kept.txt", std::string("abcd"), "2030-01-01"));
  QKDBOperationParams all;
  all.method = QKDBOperationParams::kMethodAll;
  EXPECT_TRUE(table->insertData(all));
  EXPECT_TRUE(table->updateData(all));
  EXPECT_TRUE(table->deleteData(all));
  EXPECT_FALSE(table->queryData(all).has_value());
  auto kept = QKDBShareInfo::settings(*helper, "u-table", "/kept.txt");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->validDate, "2030-01-01");
  EXPECT_EQ(kept->password, "abcd");
}

}  // namespace share_table_operation_test
