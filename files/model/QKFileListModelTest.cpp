#include "files/model/QKFileListModel.h"

#include <gtest/gtest.h>

#include "transport/Entry.h"

namespace {

// A copy is a new record with every field, the local ones too; changing it
// leaves the original alone.
TEST(QKFileListModelTest, ACopyCarriesEveryFieldAndIsItsOwn) {
  QKFileListModel model;
  model.fileName = "/a/b.txt";
  model.filePath = "/a/b.txt";
  model.pathType = "ent";
  model.neid = "12";
  model.nsid = "7";
  model.fileState = 5;
  model.fileTaskId = "task";
  model.deleted = true;
  model.is_deleted = "1";
  model.isCloudEdit = true;
  model.commentsNumber = 3;
  model.region_id = "2";
  model.securityLevel = QKSecurityLevel::generateInstanceWithLevel("1", "secret");
  auto copy = model.qk_copy();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->filePath, "/a/b.txt");
  EXPECT_EQ(copy->nsid, "7");
  EXPECT_EQ(copy->fileState, 5);
  EXPECT_EQ(copy->fileTaskId, "task");
  EXPECT_TRUE(copy->isDeleted());
  EXPECT_EQ(copy->is_deleted, "1");
  EXPECT_TRUE(copy->isCloudEdit);
  EXPECT_EQ(copy->commentsNumber, 3);
  EXPECT_EQ(copy->region_id, "2");
  EXPECT_EQ(copy->securityLevel, model.securityLevel);
  copy->filePath = "/other";
  EXPECT_EQ(model.filePath, "/a/b.txt");
}

// An entry's path is the record's name and path; its ids come as text,
// whatever kind the server sent.
TEST(QKFileListModelTest, AnEntryBecomesARecord) {
  auto entry = std::make_shared<Entry>();
  entry->path = Json("/docs/a.txt");
  entry->neid = Json(12);
  entry->nsid = Json("7");
  entry->isDir = Json(false);
  entry->isDeleted = Json(true);
  entry->rev = Json("r3");
  auto model = QKFileListModel::convertFileListModelByEntry(entry);
  EXPECT_EQ(model->fileName, "/docs/a.txt");
  EXPECT_EQ(model->filePath, "/docs/a.txt");
  EXPECT_EQ(model->neid, "12");
  EXPECT_EQ(model->nsid, "7");
  EXPECT_EQ(model->fileVersion, "r3");
  EXPECT_TRUE(model->deleted);
  EXPECT_FALSE(model->isDir);

  auto empty = QKFileListModel::convertFileListModelByEntry(nullptr);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->filePath);

  auto fromDictionary = QKFileListModel::fileListModelWithDictionary(Json{{"path", "/x"},
                                                                          {"path_type", "self"},
                                                                          {"hash", "h"},
                                                                          {"rev", "r1"},
                                                                          {"neid", 5},
                                                                          {"nsid", "9"}});
  EXPECT_EQ(fromDictionary->filePath, "/x");
  EXPECT_EQ(fromDictionary->pathType, "self");
  EXPECT_EQ(fromDictionary->filehash, "h");
  EXPECT_EQ(fromDictionary->neid, "5");
  EXPECT_FALSE(QKFileListModel::fileListModelWithDictionary(Json::array())->filePath);
}

}  // namespace
