/*
 * Runs QKTransmissionLocalFileManager against the shared database, the user defaults and real
 * files under the app's home folder. The fixture makes the two record tables and empties them
 * around each test, so exact row counts can be expected. The first tests go from recording through
 * lookup to deletion of downloads and uploaded photos. The later ones check which temporary files
 * a finished upload takes with it and which stay. Files written outside the folder that the
 * fixture wipes are removed by the tests themselves.
 */
#include "transfer/engine/QKTransmissionLocalFileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBHelper.h"
#include "testing/Files.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTaskHelper.h"

namespace local_file_manager_test {

namespace fs = std::filesystem;

class LocalFileManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The photo table is one edition's; both are made here.
    QKDBHelper::sharedDBHelper()->createTable(QKDBTables::kCreateDownLoadInfo);
    QKDBHelper::sharedDBHelper()->createTable(QKDBTables::kCreatePhotoUploadedInfo);
    // The photo test never calls initializeWithUserId, yet it expects its row under 'u-local', so
    // this default has to be set before a test body runs.
    defaults_->setObject(std::string("u-local"), QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    wipe();
  }
  void TearDown() override {
    wipe();
    defaults_->removeObjectForKey(QKTransmissionLocalFileManager::kUserIdDefaultsKey);
  }
  // Runs before and after each test, so rows left by an aborted run can't disturb the counts. The
  // tables must exist by then, which is why SetUp creates them first. Removing a folder that isn't
  // there is no error for remove_all.
  static void wipe() {
    (void)QKDBHelper::sharedDBHelper()->deleteTableData("delete from DownLoadInfo");
    (void)QKDBHelper::sharedDBHelper()->deleteTableData("delete from PhotoUploadedInfo");
    fs::remove_all(platform::AppDirectories::home() / "Documents/File/ent/local");
  }
  // Builds a finished download: state 6 is recorded as one, while the first test shows that state
  // 7 is not. The hash follows from the task id, so "t1" gives "h-t1" and a lookup can be traced
  // to its record.
  static std::shared_ptr<QKFileListModel> download(const std::string& taskId, const std::string& path) {
    auto model = std::make_shared<QKFileListModel>();
    model->fileTaskId = taskId;
    model->filePath = path;
    model->fileName = fs::path(path).filename().string();
    model->pathType = "ent";
    model->fileSize = "5";
    model->filehash = "h-" + taskId;
    model->fileState = 6;
    return model;
  }
  // Answers the number that a count(*) query selects, so the tests compare it with exact counts
  // and not just with zero.
  static int64_t rows(const std::string& sql) {
    return QKDBHelper::sharedDBHelper()->isExistInfo(sql);
  }

  std::shared_ptr<platform::NSUserDefaults> defaults_ = platform::NSUserDefaults::standardUserDefaults();
  QKTransmissionLocalFileManager files_;
};

TEST_F(LocalFileManagerTest, DownloadsAreRecordedPerUserAndGiveTheirDetailsBack) {
  bool loaded = false;
  files_.initializeWithUserId("u-local", [&] { loaded = true; });
  // Checked straight after the call, so the block must have run before initializeWithUserId
  // returned.
  EXPECT_TRUE(loaded);
  files_.recordDownloadInfoWithFileModel(download("t1", "/local/a.txt"));
  auto upload = download("t2", "/local/b.txt");
  upload->fileState = 7;
  files_.recordDownloadInfoWithFileModel(upload);  // uploads are not downloads
  EXPECT_EQ(files_.downloadedFileModelDic().size(), 1u);

  // Another launch of the same user finds the record; another user does not.
  QKTransmissionLocalFileManager again;
  again.initializeWithUserId("u-local", nullptr);
  // Carries nothing but the task id, so the path, hash and creation time expected below can only
  // come from the stored record.
  auto bare = std::make_shared<QKFileListModel>();
  bare->fileTaskId = "t1";
  again.amendFileModelFromDownloadInfoDBWithFileModel(bare);
  EXPECT_EQ(bare->filePath, "/local/a.txt");
  EXPECT_EQ(bare->filehash, "h-t1");
  EXPECT_TRUE(bare->createTime);
  QKTransmissionLocalFileManager other;
  other.initializeWithUserId("someone else", nullptr);
  EXPECT_TRUE(other.downloadedFileModelDic().empty());
  again.disposeWithCurrentUser();
  EXPECT_FALSE(again.loginUserId());
  EXPECT_TRUE(again.downloadedFileModelDic().empty());
}

TEST_F(LocalFileManagerTest, DeletingADownloadRemovesItsRowsAndItsCopies) {
  files_.initializeWithUserId("u-local", nullptr);
  auto model = download("t1", "/local/a.txt");
  files_.recordDownloadInfoWithFileModel(model);
  // Has the same path as t1 under another task id. Deleting the t1 model must take this row too,
  // which shows that rows are matched by path and not by task id alone.
  files_.recordDownloadInfoWithFileModel(download("t9", "/local/a.txt"));
  files_.recordDownloadInfoWithFileModel(download("t3", "/local/kept.txt"));
  // Path type "ent" and file path "/local/a.txt" together give Documents/File/ent/local/a.txt, the
  // place where the manager looks for the downloaded copy.
  const auto copy = platform::AppDirectories::home() / "Documents/File/ent/local/a.txt";
  qktest::writeFile(copy, "bytes");
  files_.deleteDownloadInfoWithFileModel(model);
  EXPECT_FALSE(fs::exists(copy));
  // The fileName column holds the whole file path, not just its last part.
  EXPECT_EQ(rows("select count(*) from DownLoadInfo where fileName = '/local/a.txt'"), 0);
  EXPECT_EQ(rows("select count(*) from DownLoadInfo where fileName = '/local/kept.txt'"), 1);
}

TEST_F(LocalFileManagerTest, AnUploadedPhotoIsRecordedOnce) {
  // The second pass must add no row. The part before the colon is a marker that is cut off, so the
  // row holds "P1".
  for (int i = 0; i < 2; ++i) files_.recordUploadPhotoWithPhotoLocalIdentifier("kVantorDoredaLocalIdentifier:P1");
  files_.recordUploadPhotoWithPhotoLocalIdentifier("/not/a/photo.png");
  files_.recordUploadPhotoWithPhotoLocalIdentifier(std::nullopt);
  EXPECT_EQ(rows("select count(*) from PhotoUploadedInfo where localIdentifier = 'P1' and userid = 'u-local'"), 1);
  // Counts the whole table, which shows that the plain file path and the absent identifier left no
  // row under some other value.
  EXPECT_EQ(rows("select count(*) from PhotoUploadedInfo"), 1);
}

TEST_F(LocalFileManagerTest, AFinishedUploadLeavesNoTemporaryCopy) {
  const auto image = platform::AppDirectories::home() / "Documents/image/shot.png";
  qktest::writeFile(image, "png");
  QKTaskInfoFields f;
  f.taskId = "up1";
  f.direction = 0;
  f.path = "/Documents/shot.png";
  f.path_type = "ent";
  // The local path is a marker followed by the captured image's real path, so the manager has to
  // strip the marker to find the file.
  f.localPath = "cameraImage:" + image.string();
  auto record = QKTaskInfo::withFields(f);
  const auto exported = QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(record);
  // Stops the test here when there is no path, since the next lines dereference it.
  ASSERT_TRUE(exported);
  qktest::writeFile(*exported, "copy");
  // The export goes first; the captured image stays while it is there.
  files_.deleteTemporaryFileWithFileModel(nullptr, record);
  EXPECT_FALSE(fs::exists(*exported));
  EXPECT_TRUE(fs::exists(image));
  // The same call again: with the export gone, it is now the captured image's turn.
  files_.deleteTemporaryFileWithFileModel(nullptr, record);
  EXPECT_FALSE(fs::exists(image));
}

TEST_F(LocalFileManagerTest, OnlyACopyMadeForAnUploadGoesWithIt) {
  const auto documents = platform::AppDirectories::home() / "Documents";
  const auto uploadTemp = documents / "uploadTemp";
  struct Case {
    fs::path path;
    bool goes;
  } cases[] = {
      {uploadTemp / "123-0" / "notes.txt", true},
      {uploadTemp / "loose.txt", false},               // the engine's own, or nobody's
      {uploadTemp / "123-1" / "deeper" / "x.txt", false},
      {documents / "minutes.txt", false},               // the user's own document
      {uploadTemp / "123-2" / ".." / ".." / "kept.txt", false},
  };
  // The case with ".." starts with uploadTemp as text, but 123-2/../.. leads back to Documents, so
  // it names Documents/kept.txt. A plain prefix comparison would delete that file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    qktest::writeFile(c.path, "x");
    // The result must agree with what happened on disk: true only when the file was deleted.
    EXPECT_EQ(QKTransmissionLocalFileManager::deleteUploadCopyAtPath(c.path.string()), c.goes);
    EXPECT_EQ(fs::exists(c.path), !c.goes);
  }
  EXPECT_FALSE(fs::exists(uploadTemp / "123-0")) << "its emptied folder goes too";
  EXPECT_FALSE(QKTransmissionLocalFileManager::deleteUploadCopyAtPath(std::nullopt));
  // Has the right depth but no file behind it, so nothing was deleted and the answer is false.
  EXPECT_FALSE(QKTransmissionLocalFileManager::deleteUploadCopyAtPath((uploadTemp / "123-9" / "gone").string()));

  // A finished upload's record names its copy.
  const auto copy = uploadTemp / "124-0" / "report.pdf";
  qktest::writeFile(copy, "pdf");
  auto model = std::make_shared<QKFileListModel>();
  model->localPath = copy.string();
  files_.deleteTemporaryFileWithFileModel(model, nullptr);
  EXPECT_FALSE(fs::exists(copy));
  // The fixture wipes only the local download folder, so these leftovers have to go here.
  fs::remove_all(uploadTemp);
  fs::remove(documents / "minutes.txt");
  fs::remove(documents / "kept.txt");
}

TEST_F(LocalFileManagerTest, TheDownloadFoldersAreMade) {
  files_.initializeLocalFolder();
  for (const char* folder : {"Documents/image", "Documents/File", "Documents/Visions"}) {
    EXPECT_TRUE(fs::is_directory(platform::AppDirectories::home() / folder)) << folder;
  }
}

}  // namespace local_file_manager_test
