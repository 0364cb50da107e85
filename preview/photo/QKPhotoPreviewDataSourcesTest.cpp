// The photos of server files, revisions and local copies against the
// reference server over HTTP, and the preview handler's records.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediatorObject.h"
#include "commonuse/model/QKRecentServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPageViewController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "preview/photo/QKPhotoPreviewDetailViewController.h"
#include "preview/photo/QKPhotoPreviewImageView.h"
#include "preview/photo/QKPhotoPreviewOverlayView.h"
#include "preview/photo/QKPhotoPreviewProgressButton.h"
#include "preview/photo/QKPhotoPreviewViewController.h"
#include "preview/photo/QKPreviewHandler.h"
#include "preview/photo/QKPreviewHistoryImageDataSource.h"
#include "preview/photo/QKPreviewImageDataSource.h"
#include "preview/photo/QKPreviewOfflineImageDataSource.h"
#include "testing/Files.h"
#include "testing/Images.h"
#include "testing/OrientedImages.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPictures.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/Entry.h"
#include "transport/QKTypedResponses.h"

namespace photosourcestest {

// The transfers the photos ask for, answered by the test.
// What the photo viewer asked of the transfers, and the callback of the
// last original picture's download.
struct PhotoTransfers {
  // The list is a function-local static, so it outlives the fixture and carries over from test to
  // test. SetUp empties it, and without that the exact comparisons below would see the calls of
  // earlier tests.
  static std::vector<std::string>& heard() {
    static std::vector<std::string> calls;
    return calls;
  }
  // Each new original request overwrites this, so it belongs to the latest one. A test calls it to
  // play the transfer's progress, arrival or failure by hand.
  static QKTransmissionCallBack& callback() {
    static QKTransmissionCallBack kept;
    return kept;
  }
  // Sets up the answers for the three kinds of transfer a photo can ask for. Each handler writes a
  // verb and the file's name into one shared list, so a test can check kind, file and order in a
  // single comparison.
  static void expectOn(qktest::TransferServiceDouble& transfers) {
    using Kind = qktest::TransferCall::Kind;
    transfers.expect(Kind::addPreviewOriginImageTransmissionWithFileModel, [](const qktest::TransferCall& call) {
      heard().push_back("original " + call.file()->fileName.value_or(""));
      // Kept for the original picture alone. The plain and the update download below are noted and
      // then never answered, so no test can wait for them to finish.
      callback() = call.callBack;
    });
    transfers.expect(Kind::addDownloadTransmissionWithFileModel, [](const qktest::TransferCall& call) {
      heard().push_back("download " + call.file()->fileName.value_or(""));
    });
    transfers.expect(Kind::addUpdateDownloadTransmissionWithFileModel, [](const qktest::TransferCall& call) {
      heard().push_back("update " + call.file()->fileName.value_or(""));
    });
  }
};

// The recent list as a test double until its own service comes.
class RecentDouble : public QKMediatorObject, public virtual QKRecentServiceProtocol {
  QK_OBJECT(RecentDouble)

 public:
  // One inner list for each call, not one flat list of names. That way a call with no files shows
  // as an empty entry and can be told from no call at all.
  static std::vector<std::vector<std::string>>& recorded() {
    static std::vector<std::vector<std::string>> lists;
    return lists;
  }
  std::string currentVersion() const override { return "Default"; }
  // Passes through the list version, so a single file is noted as a list of one name.
  void recordWithFileModel(const std::shared_ptr<QKFileListModel>& file) override {
    recordWithFileModels({file});
  }
  void recordWithFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& files) override {
    std::vector<std::string> names;
    // A null model is noted as "?" so that the list keeps its length and its order.
    for (const auto& model : files) names.push_back(model ? model->fileName.value_or("") : "?");
    recorded().push_back(names);
  }
};
// Registers the class with the runtime under its name. SetUp finds it through
// classNamed("RecentDouble") and could not bind it otherwise.
QK_CLASS(RecentDouble, QKMediatorObject, QKRecentServiceProtocol);

// The file service's album saving and version setting, by name.
// The file service: records the saves it is asked for.
class FilesDouble : public QKMediatorObject, public virtual QKFileServiceProtocol {
  QK_OBJECT(FilesDouble)

 public:
  static std::vector<std::string>& heard() {
    static std::vector<std::string> calls;
    return calls;
  }
  std::string currentVersion() const override { return "Default"; }
  void saveImageToPhotoAlbumWithFileModel(const FileRecord& file) override {
    // A null file leaves "save " with nothing after it, so the call still shows in the list.
    heard().push_back("save " + (file ? file->fileName.value_or("") : std::string()));
  }
  void setToCurrentLatestVersionWithFileModel(const FileRecord&, ErrorCompletion) override {}
  void locateFileWithFileModel(const FileRecord&, bool, bool) override {}
  void redirectToFolder(const FileRecord&) override {}
  void openFolderOrPreviewFileWithFileModel(const FileRecord&, bool) override {}
  void copyFileModels(const FileRecords&, FlagCompletion) override {}
  void moveFileModels(const FileRecords&, FlagCompletion) override {}
  void createCopyFileModels(const FileRecords&, const FileRecord&, bool, Progress,
                            BatchCompletion) override {}
  void deleteFileModels(const FileRecords&, bool, Progress, BatchCompletion) override {}
  void renameFileModel(const FileRecord&, const std::optional<std::string>&, bool,
                       RenameCompletion) override {}
  void addLocalEditMonitorWithFileModel(const FileRecord&) override {}
  FileRecord localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp(const std::string&) override {
    return nullptr;
  }
  // Every name passes and the error is left untouched.
  bool validateFileName(const std::optional<std::string>&, bool, bool, platform::Error*) override {
    return true;
  }
  void postNotificationWhenCreatedFileModel(const FileRecord&, bool) override {}
  void postNotificationWhenCreatedFileModelToParentFileModel(const FileRecord&, bool) override {}
  void currentUserCanHandleFiles(const FileRecords&, ErrorCompletion) override {}
};
QK_CLASS(FilesDouble, QKMediatorObject, QKFileServiceProtocol);

using qktest::RefEdition;
using qktest::RefFault;
using Image = std::shared_ptr<platform::UIImage>;

// What one request gave back. The flag done is kept apart from the picture and the error, so that
// a request that ended with neither can be told from one still running.
struct Loaded {
  bool done = false;
  Image image;
  std::optional<platform::Error> error;
  // Pairs of completed and total units, in the order they were reported.
  std::vector<std::pair<int64_t, int64_t>> progress;
};

class QKPhotoPreviewDataSourcesTest : public qktest::FacadeWireTest {
 protected:
  // The base class goes first, since the code below already uses its server. After that come the
  // doubles, the emptied lists and the server's files, so that each test starts from the same
  // state.
  void SetUp() override {
    FacadeWireTest::SetUp();
    auto& services = QKMServiceManager::sharedManager();
    PhotoTransfers::expectOn(transfers_);
    // The runtime's registry lasts longer than one test, so the protocol is added just when it is
    // not there yet. It must be known before the rebinding below, which looks it up by name.
    if (!platform::Runtime::protocolNamed(QKPreviewHandler::kRecentServiceProtocol))
      platform::Runtime::registerProtocol(
          platform::ProtocolInfo(QKPreviewHandler::kRecentServiceProtocol, {QKMServiceProtocol::kProtocolName}));
    services.rebindServiceForTesting(platform::Runtime::protocolNamed(QKPreviewHandler::kRecentServiceProtocol),
                                     platform::Runtime::classNamed("RecentDouble"));
    // These three are static and still hold what the previous test left in them.
    PhotoTransfers::heard().clear();
    PhotoTransfers::callback() = nullptr;
    RecentDouble::recorded().clear();
    // The folder is set as the server's whole file state before the pictures are stored in it.
    // Both pictures get their own entries under /Photos, which record() reads later.
    server().setState("files", {{"/Photos", {{"is_dir", true}, {"neid", "d1"}}}});
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Photos/Lighthouse.jpg", qktest::refDemoJPEG(1600, 1200, 0x2060A0, 0xE0C080)));
    // The first three bytes are those of a JPEG, but plain text follows. The server can hand the
    // file out as a picture, and it then fails when decoded.
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Photos/Broken.jpg", "\xFF\xD8\xFF not a picture"));
  }
  void TearDown() override {
    FacadeWireTest::TearDown();
  }

  // Builds the record a file list would hold for a picture in /Photos. By default all twelve low
  // bits of the rights are set; tests pass 0x001 to take most of them away.
  std::shared_ptr<QKFileListModel> record(const std::string& name, int rights = 0xFFF) {
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = name;
    file->filePath = "/Photos/" + name;
    file->pathType = "ent";
    const auto files = server().state("files");
    // A stored file takes the server's own neid. One that is not stored gets a made-up one:
    // Harbour.png becomes "n-Harbour.png".
    file->neid = files.contains(*file->filePath) ? files[*file->filePath].value("neid", "") : "n-" + name;
    file->fileVersion = "1";
    // A fixed size in bytes, written as text. It does not follow the real length of the stored
    // file.
    file->fileSize = "600000";
    file->access_mode = rights;
    return file;
  }
  // A local copy of the file, valid unless told otherwise.
  static void giveCopy(const std::shared_ptr<QKFileListModel>& file, const std::string& content, bool valid = true) {
    // This is the place where the photos look for a copy: the documents folder, then File, the
    // path type and the file's own path. A copy written elsewhere would not be found.
    const auto path = platform::AppDirectories::documents() / "File" / "ent" / "Photos" / *file->fileName;
    qktest::writeFile(path, content);
    // The hash is taken from the file on disk, so the file has to be written first. With "0000"
    // the bytes stay whole but no longer match the record, which makes the copy count as changed.
    file->filehash = valid ? QKUtil::createFileHash(path.string()) : "0000";
  }
  // Runs one request to its end and returns what it gave, so that a test reads as if loading were
  // synchronous. It asks for the preview unless original is set.
  static Loaded load(QKPhotoPreviewPhoto& photo, bool original = false) {
    Loaded loaded;
    auto progress = [&loaded](const QKPhotoPreviewProgress& p) {
      loaded.progress.emplace_back(p.completedUnitCount, p.totalUnitCount);
    };
    auto completion = [&loaded](const Image& image, const std::optional<platform::Error>& error) {
      loaded.done = true;
      loaded.image = image;
      loaded.error = error;
    };
    if (original)
      photo.requestOrignImageWithProgress(progress, completion);
    else
      photo.requestPreviewImageWithProgress(progress, completion);
    // Both callbacks write into a local variable, so the function waits here before it returns. If
    // the wait runs out, the test fails but goes on, and the caller gets a result with done still
    // false.
    EXPECT_TRUE(qktest::pumpUntil([&] { return loaded.done; }));
    return loaded;
  }
  // Turns each item's disable flag round and keeps the order of the bar, so that an expected list
  // reads from left to right with true for a button that can be used.
  static std::vector<bool> enabled(const QKPhotoPreviewPhoto::Items& items) {
    std::vector<bool> flags;
    for (const auto& item : items) flags.push_back(!item->disable);
    return flags;
  }

  qktest::TransferServiceDouble transfers_;
};

TEST_P(QKPhotoPreviewDataSourcesTest, AServerPictureIsFetchedAtThePagesPixelSizeAndNeverLarger) {
  auto photo = QKPreviewImageDataSource::imageFileModelWithFileModel(qktest::processUser(),
                                                                     record("Lighthouse.jpg"));
  // Set before the load, because these numbers are what the photo asks the server for.
  photo->setDisplayPixelSize(750, 1334);
  Loaded loaded = load(*photo);
  ASSERT_TRUE(loaded.image) << (loaded.error ? loaded.error->message : "");
  EXPECT_FALSE(loaded.error);
  const auto asked = server().requestsTo("/v2/preview_router");
  // One page, one request: neither a second try nor an extra fetch of the full picture may show up
  // here.
  ASSERT_EQ(asked.size(), 1u);
  // The size travels as text in the query, so the comparisons are with strings.
  EXPECT_EQ(asked.front().parameter("type"), "pic");
  EXPECT_EQ(asked.front().parameter("width"), "750");
  EXPECT_EQ(asked.front().parameter("height"), "1334");
  // 1600 x 1200 into 750 x 1334: 750 x 562 pixels, whatever the screen's scale.
  const auto pixels = loaded.image->size().width * loaded.image->scale();
  // The image's size is in points, so it was multiplied by the scale to get pixels. The width sets
  // the fit: 750 / 1600 is 0.46875, and 1200 times that is 562.5. One pixel of play allows for
  // rounding.
  EXPECT_LE(pixels, 750);
  EXPECT_GE(pixels, 749);
  ASSERT_FALSE(loaded.progress.empty());
  EXPECT_EQ(loaded.progress.back().first, loaded.progress.back().second) << "the whole file at the end";
}

TEST_P(QKPhotoPreviewDataSourcesTest, AFailedOrDamagedPreviewAnswersNoPicture) {
  // Three ways to get no picture: the server answers with an error, the connection drops, or the
  // bytes arrive but are no picture.
  struct Case {
    const char* name;
    // No fault means that the server answers as usual and the failure comes from decoding.
    std::optional<RefFault> fault;
    bool error;
  } cases[] = {{"Lighthouse.jpg", RefFault::withStatus(500, RefFault::Body::ServiceError), true},
               {"Lighthouse.jpg", RefFault::dropped(), true},
               {"Broken.jpg", std::nullopt, true}};
  for (const auto& c : cases) {
    // Put in place before the load, so that the fault meets this photo's own request.
    if (c.fault) server().injectFault("/v2/preview_router", *c.fault);
    auto photo = QKPreviewImageDataSource::imageFileModelWithFileModel(qktest::processUser(),
                                                                       record(c.name));
    Loaded loaded = load(*photo);
    // A failed load must hand over no image at all. The page puts up its own error picture when it
    // gets none.
    EXPECT_FALSE(loaded.image) << c.name;
    EXPECT_EQ(loaded.error.has_value(), c.error) << c.name;
  }
}

TEST_P(QKPhotoPreviewDataSourcesTest, TheBottomBarFollowsTheRightsAndTheLocalCopy) {
  struct Case {
    // A bit mask. 0xFFF allows everything the bar offers, while 0x001 leaves the favourite button
    // as the one that needs no further right.
    int rights;
    bool copy;
    std::vector<bool> enabled;  // download, favourite, comment, share, save
  } cases[] = {
      {0xFFF, false, {true, true, true, true, true}},
      {0x001, false, {false, true, false, false, false}},
      {0x001, true, {false, true, false, false, true}},  // a valid copy may be saved
  };
  for (const auto& c : cases) {
    auto file = record("Lighthouse.jpg", c.rights);
    if (c.copy) giveCopy(file, qktest::refDemoJPEG(64, 48, 0, 0xFFFFFF));
    auto photo = QKPreviewImageDataSource::imageFileModelWithFileModel(qktest::processUser(), file);
    // Whether a copy counts is found out in the background. Before that answer the save button and
    // the offer of the original could still show the state without a copy.
    ASSERT_TRUE(qktest::pumpUntil([&] { return photo->localCopyChecked(); }));
    EXPECT_EQ(enabled(photo->functionItems()), c.enabled) << c.rights << (c.copy ? " with copy" : "");
    // The original is offered when there is no valid copy and bit 0x004 is set. 0xFFF & 0x004 is
    // 4, so the first case offers it; 0x001 & 0x004 is 0, so the second does not; the third has a
    // copy.
    EXPECT_EQ(photo->canPreviewOrignImage(), !c.copy && (c.rights & 0x004));
  }
  // Disabled for the exchange space, then back: the favourite too.
  auto photo = QKPreviewImageDataSource::imageFileModelWithFileModel(
      qktest::processUser(), record("Lighthouse.jpg", 0x001));
  // All five go off, even the favourite that these rights allow. The next call has to work the
  // flags out again from the rights instead of leaving them as they were.
  EXPECT_EQ(enabled(photo->unableFunctionItems()), (std::vector<bool>(5, false)));
  EXPECT_EQ(enabled(photo->functionItems()), (std::vector<bool>{false, true, false, false, false}));
  // This compares pointers, not contents. A bar that holds on to an item sees its flag change only
  // if no new items are made.
  EXPECT_EQ(photo->functionItems().front(), photo->downloadItem()) << "the same items, changed in place";

  // A revision offers two actions instead of five, and under the same narrow rights just the
  // second can be used.
  auto revision = QKPreviewHistoryImageDataSource::imageFileModelWithFileModel(
      qktest::processUser(), record("Lighthouse.jpg", 0x001));
  EXPECT_EQ(enabled(revision->functionItems()), (std::vector<bool>{false, true}));
  // A local copy's bar has two buttons, download and save, and here neither can be used: the
  // rights are narrow and the record carries no hash for a copy.
  auto offline = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(record("Lighthouse.jpg", 0x001));
  EXPECT_EQ(enabled(offline->functionItems()), (std::vector<bool>{false, false}));
  // With the switch off the list is empty, which is not the same as two disabled items.
  offline->diplayItems = false;
  EXPECT_TRUE(offline->functionItems().empty());
}

TEST_P(QKPhotoPreviewDataSourcesTest, TheBottomBarsActionsReachTheirServicesByName) {
  auto& services = QKMServiceManager::sharedManager();
  // Remembered before the double takes over, so that the end of the test can put the usual class
  // back. The service manager is shared by all tests in the process.
  const auto savedFiles = services.implClassNameForProtocolName("QKFileServiceProtocol");
  services.rebindServiceForTesting(platform::Runtime::protocolNamed("QKFileServiceProtocol"),
                                   platform::Runtime::classNamed("FilesDouble"));
  FilesDouble::heard().clear();
  auto previewer = std::make_shared<QKPhotoPreviewViewController>(qktest::processUser());
  auto server_photo = QKPreviewImageDataSource::imageFileModelWithFileModel(
      qktest::processUser(), record("Lighthouse.jpg"));
  auto offline = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(record("Broken.jpg"));
  auto revision = QKPreviewHistoryImageDataSource::imageFileModelWithFileModel(
      qktest::processUser(), record("Lighthouse.jpg"));
  // Each call plays a tap on the bar: the previewer, the tapped item and its position in the bar.
  server_photo->photoPreviewController(*previewer, server_photo->downloadItem(), 0);
  server_photo->photoPreviewController(*previewer, server_photo->saveItem(), 4);
  // A missing item at a position past the bar's end must reach no service. The exact lists below
  // would show a stray call.
  server_photo->photoPreviewController(*previewer, nullptr, 9);  // nothing
  // The same button on a local copy asks for an update of that copy, while the server picture and
  // the revision ask for a plain download.
  offline->photoPreviewController(*previewer, offline->downloadItem(), 0);
  offline->photoPreviewController(*previewer, offline->saveItem(), 1);
  revision->photoPreviewController(*previewer, revision->downloadItem(), 0);
  // All three photos write into one list, so this also checks that the calls came in the order of
  // the taps.
  EXPECT_EQ(PhotoTransfers::heard(),
            (std::vector<std::string>{"download Lighthouse.jpg", "update Broken.jpg", "download Lighthouse.jpg"}));
  EXPECT_EQ(FilesDouble::heard(), (std::vector<std::string>{"save Lighthouse.jpg", "save Broken.jpg"}));
  // Undoes the rebinding, if the old name still leads to a class. The checks above are all
  // EXPECTs, so a failed one does not skip this step.
  if (auto saved = platform::Runtime::classNamed(savedFiles.value_or("")))
    services.rebindServiceForTesting(platform::Runtime::protocolNamed("QKFileServiceProtocol"), saved);
}

TEST_P(QKPhotoPreviewDataSourcesTest, OneFullSizeTransferAtATimeAndItsFlagWhileItRuns) {
  auto file = record("Lighthouse.jpg");
  auto photo = QKPreviewImageDataSource::imageFileModelWithFileModel(qktest::processUser(), file);
  Loaded loaded;
  // Called directly instead of through load(), because the test has to act while the transfer is
  // still running.
  photo->requestOrignImageWithProgress(
      [&](const QKPhotoPreviewProgress& p) { loaded.progress.emplace_back(p.completedUnitCount, p.totalUnitCount); },
      [&](const Image& image, const std::optional<platform::Error>& error) {
        loaded.done = true;
        loaded.image = image;
        loaded.error = error;
      });
  // The request first waits for the check of the local copy, so the flag goes up a little later
  // and not inside the call above.
  ASSERT_TRUE(qktest::pumpUntil([&] { return photo->isDonwloadingOrignImage(); }))
      << "a page made now takes the transfer up, once the copy's check answered";
  // A second request while the first one runs. Its empty callbacks must not push out the first
  // ones, since the progress sent below still has to reach the first request.
  photo->requestOrignImageWithProgress(nullptr, nullptr);
  EXPECT_EQ(PhotoTransfers::heard(), std::vector<std::string>{"original Lighthouse.jpg"}) << "no second transfer";

  auto progress = std::make_shared<QKTransmissionProgress>();
  progress->totalUnitCount = 100;
  progress->completedUnitCount = 40;
  // Plays the transfer's callback. The first flag says that all is well and the second that it has
  // ended, so true and false together mean a report on the way: 40 of 100.
  PhotoTransfers::callback()(true, false, progress, false, std::nullopt, nullptr, nullptr);
  EXPECT_EQ(loaded.progress.back(), (std::pair<int64_t, int64_t>{40, 100}));
  // It arrives as the full picture.
  const auto path = platform::AppDirectories::documents() / "File" / "ent" / "Photos" / "Lighthouse.jpg";
  // The file is in place before the end is reported, because the photo reads the picture from the
  // path it is given.
  qktest::writeFile(path, qktest::refDemoJPEG(1600, 1200, 0x2060A0, 0xE0C080));
  progress->completedUnitCount = 100;
  PhotoTransfers::callback()(true, true, progress, false, path.string(), nullptr, nullptr);
  // Checked without letting the run loop turn: the flag falls with the transfer's last report, not
  // with the decoding that follows. The picture itself is waited for on the next line.
  EXPECT_FALSE(photo->isDonwloadingOrignImage());
  ASSERT_TRUE(qktest::pumpUntil([&] { return loaded.done; }));
  ASSERT_TRUE(loaded.image);
  // From now on the photo names the arrived file as its own.
  EXPECT_EQ(photo->filePath(), path.string());

  // A failure reports code 400 and lets the user try again.
  auto other = QKPreviewImageDataSource::imageFileModelWithFileModel(qktest::processUser(),
                                                                     record("Broken.jpg"));
  std::optional<platform::Error> failed;
  other->requestOrignImageWithProgress(nullptr, [&](const Image&, const std::optional<platform::Error>& error) { failed = error; });
  // The list still holds the first transfer, so two entries mean that the second one has started.
  // By then callback() holds the second one's callback.
  ASSERT_TRUE(qktest::pumpUntil([&] { return PhotoTransfers::heard().size() == 2; }));
  auto refusal = std::make_shared<ErrorInfo>();
  refusal->message = "no right";
  // The first flag false and the second true mean ended in failure. The reason travels in the
  // error info, with no progress and no path.
  PhotoTransfers::callback()(false, true, nullptr, false, std::nullopt, refusal, nullptr);
  // Set without any waiting, so a failure is reported from within the transfer's own callback.
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->code, 400);
  // The server's message ends up in the error's domain, so that is where a caller has to look for
  // the text.
  EXPECT_EQ(failed->domain, "no right");
  // The flag has to come down after a failure too. If it stayed up, a new request would be taken
  // for a second one and would start nothing.
  EXPECT_FALSE(other->isDonwloadingOrignImage());
}

TEST_P(QKPhotoPreviewDataSourcesTest, ALocalCopyLoadsOnceAtFullLengthAChangedOneFailsAtOnce) {
  auto file = record("Lighthouse.jpg");
  const std::string content = qktest::refDemoJPEG(800, 600, 0x204080, 0x80C0E0);
  giveCopy(file, content);
  auto photo = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(file);
  EXPECT_FALSE(photo->hasImage()) << "not known yet: the copy is checked off the main thread";
  // Once the check has found the copy valid, the photo reports a picture although nothing has been
  // decoded yet.
  ASSERT_TRUE(qktest::pumpUntil([&] { return photo->hasImage(); }));
  Loaded loaded = load(*photo);
  ASSERT_TRUE(loaded.image);
  // A local file has no steps on the way. There is one report, with the file's length in bytes as
  // both the completed and the total count.
  EXPECT_EQ(loaded.progress,
            (std::vector<std::pair<int64_t, int64_t>>{{int64_t(content.size()), int64_t(content.size())}}));
  EXPECT_TRUE(server().requestsTo("/v2/preview_router").empty()) << "never from the server";
  EXPECT_EQ(photo->filePath(), (platform::AppDirectories::documents() / "File/ent/Photos/Lighthouse.jpg").string());
  EXPECT_TRUE(photo->image()) << "decoded once and kept";
  // The same pointer twice: asking again must not decode again.
  EXPECT_EQ(photo->image(), photo->image());

  // Shown small, then zoomed: decoded again at the larger size, never past the picture's own.
  auto zoomed = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(file);
  // 200 x 150 has the same 4 to 3 shape as the 800 x 600 picture, so the fit is exact and the
  // decoded width must be 200.
  zoomed->setDisplayPixelSize(200, 150);
  Loaded small = load(*zoomed);
  ASSERT_TRUE(small.image);
  EXPECT_EQ(small.image->cgImage()->width(), 200);
  // Larger than the picture itself. The photo is asked for 2000 pixels across but must stop at the
  // 800 it has.
  zoomed->setDisplayPixelSize(2000, 1500);
  Image sharper;
  zoomed->requestSharperImage([&](const Image& image) { sharper = image; });
  // Waits for a picture and not merely for an answer, so a request that gave nothing would end in
  // a failed wait.
  ASSERT_TRUE(qktest::pumpUntil([&] { return sharper != nullptr; }));
  EXPECT_EQ(sharper->cgImage()->width(), 800);

  // A fresh record with 0x001 alone, so that the last check of this test also covers a copy
  // without the download right.
  auto changed = record("Lighthouse.jpg", 0x001);
  giveCopy(changed, content, false);
  auto stale = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(changed);
  // The check has to be over before the request. Otherwise the answer would wait for it and could
  // not come at once.
  ASSERT_TRUE(qktest::pumpUntil([&] { return stale->localCopyChecked(); }));
  bool called = false;
  std::optional<platform::Error> error;
  stale->requestPreviewImageWithProgress(nullptr, [&](const Image& image, const std::optional<platform::Error>& e) {
    called = true;
    error = e;
    EXPECT_FALSE(image);
  });
  // There is no pumping between the request and this line, so the completion must have run inside
  // the call.
  EXPECT_TRUE(called) << "at once";
  // The error is there but blank. An empty optional would fail this comparison, so a caller can
  // tell by its presence alone that the load failed.
  EXPECT_EQ(error, platform::Error{});
  EXPECT_FALSE(stale->image());
  // 0x001 lacks bit 0x004, so the original is not offered although no valid copy stands in its
  // way.
  EXPECT_FALSE(stale->canPreviewOrignImage()) << "no download right";
}

TEST_P(QKPhotoPreviewDataSourcesTest,
       AHeifCopyThatDoesNotDecodeFallsBackToTheServerInModeZeroOnly) {
  // Sets the file state anew, with the folder alone in it, before the one file of this test is
  // stored.
  server().setState("files", {{"/Photos", {{"is_dir", true}, {"neid", "d1"}}}});
  // The server keeps a JPEG preview of its HEIF files.
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Photos/Snow.heic", "ftypheic"));
  auto file = record("Snow.heic");
  // Four filler bytes, then "ftyp" at byte 4 and "heic" at byte 8, where a HEIF file has its type.
  // The copy is recognised and its hash is right, but it holds no picture to decode.
  giveCopy(file, "....ftypheic....");
  auto offline = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(file);
  Loaded local = load(*offline);
  EXPECT_FALSE(local.image) << "mode 1: the error image";
  auto server_photo =
      QKPreviewImageDataSource::imageFileModelWithFileModel(qktest::processUser(), file);
  (void)load(*server_photo);
  // The count covers both loads. One request in all means that the local photo made none.
  EXPECT_EQ(server().requestsTo("/v2/preview_router").size(), 1u) << "mode 0 asks the server's preview";
}

TEST_P(QKPhotoPreviewDataSourcesTest, AHeifCopyIsShownUprightFromTheCopyInEveryMode) {
  server().setState("files", {{"/Photos", {{"is_dir", true}, {"neid", "d1"}}}});
  // The sides differ on purpose. A picture shown without its turn would come out as 91 x 69, so
  // the two size checks below would catch it.
  const auto heic = qktest::heicOf(*qktest::storedMarkers(69, 91, 6), 6);
  // A platform that cannot make the file fails the test here. The loop below would otherwise run
  // on an empty copy.
  ASSERT_FALSE(heic.empty()) << "no HEVC encoder to make the file";
  // Two endings, one of them in capitals: the file's type must be recognised for both spellings
  // and in either case.
  for (const char* name : {"Snow.heic", "Snow.HEIF"}) {
    auto file = record(name);
    giveCopy(file, qktest::asText(heic));
    auto offline = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(file);
    auto server_photo = QKPreviewImageDataSource::imageFileModelWithFileModel(qktest::processUser(), file);
    // Both photos are cast to their common base, so that one loop can put them through the same
    // load and the same checks.
    for (const auto& [what, photo] :
         {std::pair{"mode 1", std::static_pointer_cast<QKPhotoPreviewPhoto>(offline)},
          std::pair{"mode 0", std::static_pointer_cast<QKPhotoPreviewPhoto>(server_photo)}}) {
      Loaded loaded = load(*photo);
      ASSERT_TRUE(loaded.image) << name << ", " << what;
      const auto size = loaded.image->size();
      // Points times scale gives pixels, so the numbers hold on a screen of any scale.
      EXPECT_EQ(size.width * loaded.image->scale(), 69) << name << ", " << what;
      EXPECT_EQ(size.height * loaded.image->scale(), 91) << name << ", " << what;
    }
    // Nobody answers a transfer in this test, so this load can end only if the picture comes from
    // the copy.
    Loaded original = load(*server_photo, true);
    ASSERT_TRUE(original.image) << name << ": the full-size picture from the copy";
    EXPECT_EQ(original.image->size().height * original.image->scale(), 91) << name;
  }
  EXPECT_TRUE(server().requestsTo("/v2/preview_router").empty()) << "the copy is enough";
}

TEST_P(QKPhotoPreviewDataSourcesTest, TheHandlerRecordsServerPicturesInOrderAndAsksForTheRowByTheListsPosition) {
  auto folder = std::make_shared<QKFileListModel>();
  folder->fileName = "Old";
  auto pdf = std::make_shared<QKFileListModel>();
  pdf->fileName = "Plan.pdf";
  auto first = record("Lighthouse.jpg");
  auto second = record("Broken.jpg");
  auto third = record("Harbour.png");
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(third);
  // The pictures stand at positions 0, 3 and 4 of the full list, with two entries between them
  // that are no pictures. The previewer counts just the pictures, so the same third one is number
  // 2 there.
  request->fileModels = {first, folder, pdf, second, third};
  std::vector<long> asked;
  auto row = std::make_shared<platform::UIView>();
  // Answers at once with the same view, and notes each position it was asked for.
  request->imageSlidingIndexBlock = [&](long index, const QKPreviewRequest::ReferenceViewBlock& reply) {
    asked.push_back(index);
    reply(row);
  };
  auto previewer = std::make_shared<QKPhotoPreviewViewController>(qktest::processUser());
  auto list = std::make_shared<platform::UIViewController>();
  auto window = std::make_shared<platform::UIWindow>();
  // The list has to be in a visible window before the previewer is shown from it.
  window->setRootViewController(list);
  window->makeKeyAndVisible();
  previewer->showPhotosWithPreviewRequest(request, list);
  qktest::pumpUntilIdle();
  ASSERT_EQ(previewer->photos().size(), 3u) << "the pictures only, in list order";
  EXPECT_EQ(previewer->currentDisplayPhoto(), previewer->photos()[2]);
  // The photo at 2 in the previewer is entry 4 of the list. The previewer's own number would point
  // to the PDF and bring back the wrong row.
  EXPECT_EQ(asked, std::vector<long>{4}) << "the full list's position, not the previewer's";
  EXPECT_EQ(previewer->referenceViewForDefaultPhoto(), row);
  // Moves to the first picture without animation. This is the second picture shown, and the recent
  // list checked below depends on that.
  previewer->setCurrentPhoto(previewer->photos()[0], false);
  // The JPEG from the server, fitted, under the server picture's actions.
  auto page = previewer->currentPage();
  // The page turns zooming on when it has set the loaded picture, so this waits for the preview
  // and not for the placeholder.
  ASSERT_TRUE(qktest::pumpUntil([&] { return page->scalingImageView()->isZoomEnable(); }));
  // Gives the page's animations time to end before its sizes are read and the window is written to
  // a file.
  qktest::pumpFor(std::chrono::milliseconds(600));
  // 1600 x 1200 fitted to a width of 375 gives 375 * 1200 / 1600 = 281.25, laid out as 281.
  EXPECT_EQ(page->scalingImageView()->imageViewContainerView()->frame().size, (platform::CGSize{375, 281}));
  EXPECT_EQ(previewer->overlayView()->bottomBar()->buttons().size(), 5u);
  // The picture goes to the folder named in the environment, or to the test's temporary folder if
  // that is unset or empty. The result of writing is ignored, so it cannot fail the test.
  const char* kept = std::getenv("QK_TEST_PNG_DIR");
  (void)platform::writeViewPNG(*window, std::string(kept && *kept ? kept : ::testing::TempDir()) +
                                            "/photo-previewer-server-picture.png");

  // Two server pictures and a local copy: the two, in the order shown.
  auto copy = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(record("Broken.jpg"));
  previewer->dismissViewControllerAnimated(false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !RecentDouble::recorded().empty(); }));
  // Harbour.png was opened first and Lighthouse.jpg came after it. Broken.jpg was among the photos
  // but never on screen, so it is not recorded.
  EXPECT_EQ(RecentDouble::recorded().front(), (std::vector<std::string>{"Harbour.png", "Lighthouse.jpg"}));

  QKPhotoPreviewViewController::Photos onlyLocal{copy};
  auto local = QKPhotoPreviewViewController::photoPreviewerViewControllerWithDefaultPhoto(
      qktest::processUser(), copy, onlyLocal);
  // This previewer is made straight from a photo and not from a request, so the handler is set as
  // its delegate by hand. The recording goes through it.
  local->setDelegate(QKPreviewHandler::sharedInstance());
  local->showFromViewController(list);
  qktest::pumpUntilIdle();
  local->dismissViewControllerAnimated(false);
  // The second entry is the call itself, even though its list is empty. Waiting for the count
  // works where waiting for a name could not.
  ASSERT_TRUE(qktest::pumpUntil([&] { return RecentDouble::recorded().size() == 2; }));
  EXPECT_TRUE(RecentDouble::recorded().back().empty()) << "local copies only: an empty list";
}

// The zoom view the page shows in the window, found through the page's
// view, as a person sees it: not the page's accessor.
std::shared_ptr<QKPhotoPreviewImageView> zoomShownBy(QKPhotoPreviewDetailViewController& page) {
  // Asking for the view would load it, and the search would then find a zoom view that its own
  // question had made.
  if (!page.isViewLoaded()) return nullptr;
  // Looks through the direct subviews and takes the first zoom view it finds.
  for (const auto& subview : page.view()->subviews())
    if (auto zoom = std::dynamic_pointer_cast<QKPhotoPreviewImageView>(subview)) return zoom;
  return nullptr;
}

// The colour in the middle of a picture file (0xAARRGGBB).
uint32_t middleColourOf(const std::string& bytes) {
  auto decoded = platform::imagecodecs::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Bytes that do not decode give 0 instead of stopping the test here.
  if (!decoded.image) return 0;
  return decoded.image->pixelAt(decoded.image->width() / 2, decoded.image->height() / 2);
}

// Compares two colours channel by channel. With a tolerance of 24, 0x204080 and 0x305070 are
// close, as each channel differs by 16; a single channel that is 25 apart makes them different.
bool closeColours(uint32_t a, uint32_t b, int tolerance) {
  // The shifts are 0, 8 and 16, which are blue, green and red. The loop ends before 24, so the
  // alpha value plays no part.
  for (int shift = 0; shift < 24; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    if (x - y > tolerance || y - x > tolerance) return false;
  }
  return true;
}

// The demo's three pictures as the Files list reads their folder, each shown
// in the window on its own page: opened on the first and swiped through,
// its original viewed after a swipe, and opened straight on one.
TEST_P(QKPhotoPreviewDataSourcesTest,
       EveryDemoPictureShowsInTheWindowSwipedToOpenedStraightAndAsItsOriginal) {
  qktest::refSeedDemoTree(server());
  std::shared_ptr<EntryResponse> listing;
  // Asks the server for the folder as the app's own list would, so that the records come from a
  // real reply and are not put together by hand.
  QKNetWork::shardstance()->metaDatawithPathTypeWithPath(
      {.file = {.path = std::string("/Projects/Photos"), .pathType = std::string("ent")},
       .list = true,
       .limit = 50},
      [&](const std::shared_ptr<EntryResponse>& reply) { listing = reply; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return listing != nullptr; }));
  ASSERT_FALSE(listing->errorInfo);
  std::vector<std::shared_ptr<QKFileListModel>> files;
  std::vector<uint32_t> colours;
  for (const auto& entry :
       listing->entry->entryArray.value_or(std::vector<std::shared_ptr<Entry>>{})) {
    files.push_back(QKFileListModel::convertFileListModelByEntry(entry));
    // The expected colour is taken from the server's bytes and decoded here, apart from the
    // viewer. files and colours grow together, so one index serves both.
    colours.push_back(
        middleColourOf(qktest::refFileContent(server(), *files.back()->filePath).value_or("")));
  }
  ASSERT_EQ(files.size(), 3u);
  // Fixes which picture is the middle one. The steps below use index 1 and write its original
  // under this very name.
  ASSERT_EQ(files[1]->filePath, "/Projects/Photos/Lighthouse.jpg");

  auto list = std::make_shared<platform::UIViewController>();
  auto window = std::make_shared<platform::UIWindow>();
  window->setRootViewController(std::make_shared<platform::UINavigationController>(list));
  window->makeKeyAndVisible();
  const char* kept = std::getenv("QK_TEST_PNG_DIR");
  const std::string folder = kept && *kept ? kept : ::testing::TempDir();
  // Opens a new previewer on one of the pictures, with the whole folder as its list. That is why
  // the titles below count to 3 wherever it is opened.
  auto open = [&](size_t first) {
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(files[first]);
    request->fileModels = files;
    auto previewer = std::make_shared<QKPhotoPreviewViewController>(qktest::processUser());
    previewer->showPhotosWithPreviewRequest(request, list);
    return previewer;
  };
  // The middle of the window (the picture fits its width, centred) in the
  // picture's own colour, not the black page or the grey placeholder.
  auto shows = [&](uint32_t colour, const std::string& name) {
    // Kept outside the wait, so that a failure can name the colour seen last.
    uint32_t seen = 0;
    const bool shown = qktest::pumpUntil([&] {
      auto frame = platform::snapshotView(*window);
      // No snapshot yet counts as not shown, and the wait tries again.
      if (!frame || !frame->cgImage()) return false;
      const auto& pixels = *frame->cgImage();
      seen = pixels.pixelAt(pixels.width() / 2, pixels.height() / 2);
      // JPEG coding and scaling shift the colours a little, so a difference of 24 in each channel
      // is let through.
      return closeColours(seen, colour, 24);
    });
    (void)platform::writeViewPNG(*window, folder + "/photo-previewer-demo-" + name + ".png");
    // Returned as an assertion result, so that the caller's EXPECT_TRUE prints both colours when
    // they differ.
    return shown ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure()
                       << name << ": the window's middle is " << qktest::hexPixel(seen)
                       << ", not the picture's " << qktest::hexPixel(colour);
  };
  // A swipe to the left brings in the next page. The gesture is fired on the page controller's own
  // recogniser, so the path is the one a finger would take.
  auto swipe = [](QKPhotoPreviewViewController& previewer) {
    return qktest::fireSwipe(*previewer.pageViewController()->forwardSwipe(),
                             platform::UISwipeGestureRecognizerDirectionLeft);
  };

  auto previewer = open(0);
  EXPECT_TRUE(shows(colours[0], "first"));
  ASSERT_TRUE(swipe(*previewer));
  // The title counts from one: the second picture, at index 1, reads "2 of 3".
  EXPECT_EQ(previewer->overlayView()->titile(), "2 of 3");
  EXPECT_TRUE(shows(colours[1], "second-swiped"));

  // "View original" on the page swiped to: the transfer's file, decoded, on that page.
  auto page = previewer->currentPage();
  auto zoom = zoomShownBy(*page);
  ASSERT_TRUE(zoom);
  // The preview is remembered because the original has the same colours. A changed pointer is what
  // shows that the picture was replaced.
  const auto preview = zoom->image();
  // As a person waits for the button to show.
  ASSERT_TRUE(qktest::pumpUntil([&] { return qktest::canTouch(*page->orignImageButton()); }));
  ASSERT_TRUE(qktest::tap(page->orignImageButton()));
  // Noted as soon as the tap returns: the copy's check was over before the button could be
  // touched, so nothing is left to wait for.
  ASSERT_EQ(PhotoTransfers::heard(),
            std::vector<std::string>{"original " + files[1]->fileName.value_or("")});
  const auto original = platform::AppDirectories::tmp() / "Lighthouse.jpg";
  // The arrived file must exist before the callback names it, since the page's photo decodes it
  // from there.
  qktest::writeFile(original, qktest::refFileContent(server(), *files[1]->filePath).value_or(""));
  // Ended and well, with no progress object at all: the page has to cope with a transfer that
  // reports just its end.
  PhotoTransfers::callback()(true, true, nullptr, false, original.string(), nullptr, files[1]);
  EXPECT_TRUE(qktest::pumpUntil([&] { return zoom->image() && zoom->image() != preview; }));
  EXPECT_TRUE(shows(colours[1], "second-original"));

  ASSERT_TRUE(swipe(*previewer));
  EXPECT_EQ(previewer->overlayView()->titile(), "3 of 3");
  EXPECT_TRUE(shows(colours[2], "third-swiped"));
  previewer->dismissViewControllerAnimated(false);
  // Lets the dismissal finish, so that the next previewer is not shown on top of one that is still
  // leaving.
  qktest::pumpUntilIdle();

  // Opened on the middle picture without a swipe, so this page is the first one the previewer lays
  // out. Above, the same picture came in through a turn.
  auto straight = open(1);
  EXPECT_EQ(straight->overlayView()->titile(), "2 of 3");
  EXPECT_TRUE(shows(colours[1], "second-straight"));
  straight->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
}

// The tests run with the Private edition of the reference server alone. Another edition in this
// list would run all of them once more.
INSTANTIATE_TEST_SUITE_P(Editions, QKPhotoPreviewDataSourcesTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace photosourcestest
