/*
 * Checks the two conversions a transfer goes through before it can run: a file model into a
 * request by the generator, and a request into a record by the edition in force. The record tests
 * build a request directly and read the result through a snapshot, while the generator tests start
 * from one shared model and look at the request alone. Where the edition matters, the same input
 * is run under both, so a difference in the result comes from the edition.
 */
#include "transfer/engine/QKTransferInfo.h"

#include <gtest/gtest.h>

#include "files/model/QKFileListModel.h"
#include "testing/Edition.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"

namespace {

using Generator = QKTransmissionTransferInfoGenerator;

// The texts differ from field to field, except path and downloadPath, so a value that lands in the
// wrong record field shows up in the joined comparisons. The flags are set to true because their
// default of false would hide a field that was never carried over.
std::shared_ptr<QKTransferInfo> everyField() {
  auto made = std::make_shared<QKTransferInfo>();
  QKTransferInfo& r = *made;
  r.parentTransferId = "folder";
  r.direction = kQKTransferDirectionFolderFile;
  r.path = "/a/b.txt";
  r.downloadPath = "/a/b.txt";
  r.localPath = "/local";
  r.path_type = "ent";
  r.from = "f";
  r.prefix_neid = "p";
  r.neid = "n";
  r.rev = "r";
  r.fileHash = "h";
  r.version = "2";
  r.fileSize = 42;
  r.isDir = true;
  r.isOriginalImage = true;
  r.localIdentifier = "kVantorDoredaLocalIdentifier:x";
  r.optionType = "edit_upload";
  r.unauthorizedDownload = true;
  r.deliveryDownloadUrl = "https://d";
  r.deliveryMetaURL = "https://m";
  r.deliveryMetaHost = "host";
  r.deliveryMetaDel = "0";
  r.pkgExtractUrl = "https://pkg";
  r.pkgExtractPassword = "pkg-secret";
  r.extractDownloadUrlString = "https://x";
  r.extractDownloadPassword = "x-secret";
  r.extractId = "e1";
  // The request's id must not reach the record: the test expects an empty taskId there, since the
  // manager gives it later.
  r.taskid = "ignored";
  return made;
}

TEST(QKTransferInfoTest, EachEditionTakesItsOwnFieldsIntoTheRecord) {
  const auto request = everyField();
  for (const char* edition : {"VersionPrivate", "VersionPublic"}) {
    // The edition is read when the record is made, so the scope has to be open before the
    // conversion is called.
    qktest::EditionScope scope(edition);
    const bool isPublic = std::string(edition) == "VersionPublic";
    auto f = QKTransferInfo::taskInfoWithTransferInfo(*request)->snapshot();
    // Both.
    EXPECT_EQ(f.parentTaskId, "folder");
    EXPECT_EQ(f.direction, kQKTransferDirectionFolderFile);
    // Joining nine fields checks their values and their places at once: the tail "entpnrh2" is
    // path_type "ent", then "p", "n", "r", "h" and version "2".
    EXPECT_EQ(f.path + f.downloadPath + f.localPath + f.path_type + f.prefix_neid + f.neid + f.rev +
                  f.fileHash + f.version,
              "/a/b.txt/a/b.txt/localentpnrh2");
    EXPECT_EQ(f.from, "f");
    EXPECT_EQ(f.fileSize, 42);
    EXPECT_TRUE(f.isDir && f.isOriginalImage);
    // The private edition's.
    EXPECT_EQ(f.optionType, isPublic ? "" : "edit_upload");
    EXPECT_EQ(f.overwrite, 1) << "an edit replaces its file in either edition";
    // Both editions unzip archive entries for download by their address.
    EXPECT_EQ(f.extractDownloadUrlString + f.extractDownloadPassword + f.extractId, "https://xx-secrete1");
    // The public edition's.
    EXPECT_EQ(f.localIdentifier, isPublic ? "kVantorDoredaLocalIdentifier:x" : "");
    EXPECT_EQ(f.deliveryDownloadUrl + f.deliveryMetaURL + f.deliveryMetaHost + f.deliveryMetaDel +
                  f.pkgExtractUrl + f.pkgExtractPassword,
              isPublic ? "https://dhttps://mhost0https://pkgpkg-secret" : "");
    EXPECT_EQ(f.unauthorizedDownload, isPublic);
    // The manager's.
    EXPECT_EQ(f.taskId, "");
    EXPECT_EQ(f.block_size, 0);
    EXPECT_EQ(f.task_state, kQKTaskStateWaiting);
  }
}

// The model carries two paths so that a test can tell which one a generator took: uploads go to
// "/dest/a.jpg", previews and downloads read "/server/a.jpg". The source is either a local file
// path or a photo reference, and the upload generator has to tell them apart.
std::shared_ptr<QKFileListModel> uploadModel(const std::string& source) {
  auto model = std::make_shared<QKFileListModel>();
  model->uploadedPath = "/dest/a.jpg";
  model->filePath = "/server/a.jpg";
  model->pathType = "self";
  model->from = "f";
  model->prefix_neid = "p";
  model->neid = "n";
  model->fileVersion = "r1";
  model->filehash = "h";
  model->version = "3";
  model->isDir = false;
  setQk_transmissionLocalFilePath(*model, source);
  setQk_transmissionOption(*model, "create_upload");
  return model;
}

TEST(QKTransferInfoTest, RequestsOfEachDirection) {
  for (auto make :
       {&Generator::previewTransferInfoWithFileModel, &Generator::uploadTransferInfoWithFileModel,
        &Generator::approvalUploadTransferInfoWithFileModel,
        &Generator::downloadTransferInfoWithFileModel}) {
    // A missing model gives a null request and not an empty one, so callers have to test the
    // result.
    EXPECT_FALSE(make(nullptr));
  }

  auto plain = Generator::uploadTransferInfoWithFileModel(uploadModel("/tmp/a.jpg"));
  EXPECT_EQ(plain->direction, kQKTransferDirectionUpload);
  EXPECT_EQ(plain->path, "/dest/a.jpg");
  EXPECT_EQ(plain->localPath, "/tmp/a.jpg");
  EXPECT_EQ(plain->rev, "r1");
  EXPECT_EQ(plain->optionType, "create_upload");
  EXPECT_EQ(plain->localIdentifier, "");
  // The model does hold a neid, a hash and a version, but an upload request leaves them out; of
  // the identifying values it keeps the revision "r1".
  EXPECT_EQ(plain->neid + plain->downloadPath + plain->fileHash + plain->version, "");

  const std::string photo = "kVantorDoredaLocalIdentifier:ABC/L0/001";
  auto fromPhoto = Generator::uploadTransferInfoWithFileModel(uploadModel(photo));
  // The reference is kept whole, prefix included.
  EXPECT_EQ(fromPhoto->localIdentifier, photo);

  auto approval = Generator::approvalUploadTransferInfoWithFileModel(uploadModel(photo));
  EXPECT_EQ(approval->direction, kQKTransferDirectionApprovalUpload);
  // The model's "create_upload" is dropped for an approval upload, so its record cannot ask for an
  // overwrite through the option.
  EXPECT_EQ(approval->optionType, "");
  EXPECT_EQ(approval->localIdentifier, photo);

  auto preview = Generator::previewTransferInfoWithFileModel(uploadModel(photo));
  EXPECT_EQ(preview->direction, kQKTransferDirectionPreview);
  EXPECT_TRUE(preview->isOriginalImage);
  EXPECT_EQ(preview->path + " " + preview->downloadPath, "/server/a.jpg /server/a.jpg");
  // Here the model's values are carried: "n", "h", version "3" and revision "r1" join to "nh3r1".
  EXPECT_EQ(preview->neid + preview->fileHash + preview->version + preview->rev, "nh3r1");
  EXPECT_EQ(preview->localPath + preview->optionType, "");
}

// The generator fills the delivery and archive fields alike in both editions. Leaving out what an
// edition does not use happens later, when the record is made from the request.
TEST(QKTransferInfoTest, TheDownloadRequestOfEachEdition) {
  auto model = uploadModel("/tmp/a.jpg");
  model->fileTaskId = "folder";
  model->fileSize = "123456789012";
  model->extractDownloadUrlString = "https://x";
  model->extractPassword = "secret";
  model->deliveryDownloadUrl = "https://d";
  for (const char* edition : {"VersionPrivate", "VersionPublic"}) {
    qktest::EditionScope scope(edition);
    auto request = Generator::downloadTransferInfoWithFileModel(model);
    EXPECT_EQ(request->direction, kQKTransferDirectionDownload);
    EXPECT_EQ(request->path + " " + request->downloadPath, "/server/a.jpg /server/a.jpg");
    EXPECT_EQ(request->parentTransferId, "folder");
    // The model holds the size as text; 123456789012 exceeds 32 bits, so a narrower conversion
    // would fail here.
    EXPECT_EQ(request->fileSize, 123456789012);
    EXPECT_EQ(request->from, "f");
    EXPECT_EQ(request->deliveryDownloadUrl, "https://d");
    EXPECT_EQ(request->extractDownloadUrlString + request->extractDownloadPassword, "https://xsecret")
        << "both editions unzip archive entries for download";
  }
}

}  // namespace

// An absent option and "create_upload" both give 0, which guards the rule that a name clash is
// refused by default.
TEST(QKTransferInfoTest, OnlyAnEditUploadOverwrites) {
  for (const char* option : {"", "create_upload", "edit_upload"}) {
    QKTransferInfo request;
    request.optionType = option;
    auto f = QKTransferInfo::taskInfoWithTransferInfo(request)->snapshot();
    EXPECT_EQ(f.overwrite, std::string(option) == "edit_upload" ? 1 : 0) << option;
  }
}
