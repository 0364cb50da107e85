/*
 * Checks the upload helper from the outside: the names and server paths built for picked items and
 * local files, the type and size summaries, and the hash test for downloaded copies. Small
 * factories make the target folders and picker results, and the fixture restores the shared photo
 * prefix after each test. The local-file tests write real files into the app's directories and
 * remove them at the end.
 */
#include "transfer/engine/QKTransmissionHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/ScopedOverride.h"
#include "transfer/engine/QKImagePickerResult.h"

namespace transmission_helper_test {

namespace fs = std::filesystem;

// The "n1" set here is what the first test later looks for in the upload model, to prove that the
// folder's identity was carried over.
std::shared_ptr<QKFileListModel> folder(const std::string& path) {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = path;
  model->pathType = "ent";
  model->neid = "n1";
  model->isDir = true;
  return model;
}

// An empty `name` is stored as an empty string, not as a missing value, so these results do not
// reach the branches for an absent `fileName`.
std::shared_ptr<QKImagePickerResult> picked(const std::string& url, const std::string& name, int64_t type) {
  auto result = std::make_shared<QKImagePickerResult>();
  result->absoluteURL = url;
  result->fileName = name;
  result->fileType = type;
  return result;
}

// The prefix lives in settings shared by the whole process, so a value left behind by one test
// could change the names another one expects.
class TransmissionHelperTest : public testing::Test {
 protected:
  // The photo-name prefix the tests set, put back after them.
  qktest::ScopedOverride<std::optional<std::string>> prefix_{
      [] { return QKSettingsStore::shared().prefixName(); },
      [](std::optional<std::string> prefix) { QKSettingsStore::shared().setPrefixName(prefix); }};
};

TEST_F(TransmissionHelperTest, PickedItemsGetTheirServerPaths) {
  // Set for all the cases, so the root case shows that the prefix is skipped there and not merely
  // absent.
  QKSettingsStore::shared().setPrefixName("trip-");
  // Two library items and two captured images, each pair split by the branch it takes: root
  // against subfolder, then png address against a name taken from the query.
  const struct {
    const char* name;
    std::string target;
    std::shared_ptr<QKImagePickerResult> result;
    std::string fileName;
    std::string uploadedPath;
  } cases[] = {
      {"a photo in the root folder takes no prefix", "/", picked("kVantorDoredaLocalIdentifier:1", "a.jpg", 0),
       "a.jpg", "/a.jpg"},
      {"a video in a folder takes the prefix", "/Docs", picked("kVantorDoredaLocalIdentifier:2", "b.mov", 2),
       "trip-b.mov", "/Docs/trip-b.mov"},
      {"a captured png keeps its file", "/Docs", picked("cameraImage:/home/Documents/image/c.png", "", 1),
       "cameraImage:/home/Documents/image/c.png", "/Docs/c.png"},
      {"a captured image named in its address", "/", picked("cameraImage:shot?id=XYZ&ext=jpg", "", 1), "XYZ.png",
       "/XYZ.png"},
  };
  for (const auto& c : cases) {
    // Adds the case's description to a failure, since all cases share the same assertion lines.
    SCOPED_TRACE(c.name);
    auto model = QKTransmissionHelper::uploadFileModelWithImagePickerResult(
        c.result, folder(c.target), QKSettingsStore::shared());
    // Must be an ASSERT: the lines below dereference the model, and a null one would crash the run
    // instead of failing it.
    ASSERT_TRUE(model);
    EXPECT_EQ(model->fileName, c.fileName);
    EXPECT_EQ(model->uploadedPath, c.uploadedPath);
    EXPECT_EQ(model->filePath, c.result->absoluteURL);
    // Pins the number behind `kFileStateUploadItem`, so a change to the constant shows up here.
    EXPECT_EQ(model->fileState, 7);
    EXPECT_EQ(model->neid, "n1");
  }
  // A null result gives no model, and an empty list gives no vector, even though the target is
  // valid in both calls.
  EXPECT_FALSE(QKTransmissionHelper::uploadFileModelWithImagePickerResult(
      nullptr, folder("/"), QKSettingsStore::shared()));
  EXPECT_FALSE(QKTransmissionHelper::uploadFileModelsWithImagePickerResults(
      {}, folder("/"), QKSettingsStore::shared()));
}

// Two ".JPG" items followed by one ".MOV" must shrink to two entries in that order. The upper case
// also shows that extensions are not normalised.
TEST_F(TransmissionHelperTest, TypesAreDistinctInTheOrderFirstMet) {
  EXPECT_EQ(QKTransmissionHelper::fileTypesWithImagePickerResults(
                {picked("k:1", "a.JPG", 0), picked("k:2", "b.JPG", 0), picked("k:3", "c.MOV", 2)}),
            (std::vector<std::string>{".JPG", ".MOV"}));
  EXPECT_EQ(QKTransmissionHelper::fileTypeWithImagePickerResult(picked("cameraImage:/x", "", 1)), ".png");
  // A name without a dot still yields a type, the lone ".", and is not dropped from the summary.
  EXPECT_EQ(QKTransmissionHelper::fileTypeWithImagePickerResult(picked("k:1", "noext", 0)), ".");
  EXPECT_EQ(QKTransmissionHelper::fileTypesWithFileLocalPathArray({"/a/x.txt", "/b/y.txt", "/c/z.pdf"}),
            (std::vector<std::string>{".txt", ".pdf"}));
  EXPECT_FALSE(QKTransmissionHelper::fileTypesWithFileLocalPathArray({}));
}

TEST_F(TransmissionHelperTest, LocalFilesGoIntoTheFolderWithOneSeparator) {
  // The edition decides whether local files produce models at all, so it is fixed here and not
  // left to the configuration.
  qktest::EditionScope edition("VersionPrivate");
  const auto local = platform::AppDirectories::tmp() / "helper-note.txt";
  qktest::writeFile(local, "12345");
  auto model = QKTransmissionHelper::uploadFileModelWithFileLocalPath(local.string(), folder("/"));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->uploadedPath, "/helper-note.txt");
  EXPECT_EQ(QKTransmissionHelper::remoteFilePathWithFileLocalPath(local.string(), folder("/Docs")),
            "/Docs/helper-note.txt");
  // The file holds five bytes and is passed twice, so 5 + 5 = 10 shows that repeated paths are not
  // merged.
  EXPECT_EQ(QKTransmissionHelper::sizeOfUploadFileWithFileLocalPathArray({local.string(), local.string()}), 10);
  EXPECT_FALSE(QKTransmissionHelper::uploadFileModelWithFileLocalPath(local.string(), nullptr));
  {
    // The inner scope overrides the private edition for this block only; the same file and folder
    // that gave a model above now give none.
    qktest::EditionScope publicEdition("VersionPublic");
    EXPECT_FALSE(QKTransmissionHelper::uploadFileModelWithFileLocalPath(local.string(), folder("/")));
  }
  fs::remove(local);
}

// Follows one file through three stages: matching hash, changed content, and a model with no
// usable hash.
TEST_F(TransmissionHelperTest, OnlyACopyWithTheModelsHashIsALocalCopy) {
  const auto copy = platform::AppDirectories::home() / "Documents/File/ent/helper/kept.txt";
  qktest::writeFile(copy, "downloaded");
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = "/helper/kept.txt";
  model->pathType = "ent";
  // Taken while the file still holds its first content; the later rewrite leaves this value stale,
  // which is what the second check relies on.
  model->filehash = QKUtil::createFileHash(copy.string());
  EXPECT_EQ(QKTransmissionHelper::absoluteLocalPathWithFileModel(model), copy.string());
  qktest::writeFile(copy, "changed since");
  EXPECT_FALSE(QKTransmissionHelper::absoluteLocalPathWithFileModel(model));
  // An empty hash must be refused on its own account, whatever the file contains.
  model->filehash = "";
  EXPECT_FALSE(QKTransmissionHelper::absoluteLocalPathWithFileModel(model));
  fs::remove_all(copy.parent_path());
}

}  // namespace transmission_helper_test
