#include "testing/files/ApprovalServiceDouble.h"
#include "transfer/engine/QKTransmissionService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPrivilege.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace transmission_service_test {

namespace fs = std::filesystem;
using Model = std::shared_ptr<QKFileListModel>;
using Models = std::vector<Model>;

// The approval service's stand-in: it answers what the test scripts.
struct ApprovalScript {
  // The defaults describe a check that worked, needs no approval and allows the transfer.
  // Assigning an empty script therefore means "let everything through".
  bool succeeded = true;
  bool approvalNeeded = false;
  bool mayTransfer = true;
  std::shared_ptr<ErrorInfo> error;
  // Labels of the questions asked so far, in order. They belong to the script, so assigning a new
  // script also clears them.
  std::vector<std::string> asked;
  static ApprovalScript& current() {
    static ApprovalScript script;
    return script;
  }
};

}  // namespace transmission_service_test

// Answers the approval questions from the current script. bindApprovals looks this class up by its
// plain name, so a rename here must be repeated there.
class ApprovalStandIn : public qktest::ApprovalServiceDouble {
  QK_OBJECT(ApprovalStandIn)

 public:
  // Calls the completion before returning, so a caller that only waits for the approval has its
  // result at once and the test needs no pumping. The label is recorded first, so it is already
  // there when the completion runs.
  static void answer(const std::string& what, const Completion& completion) {
    auto& script = transmission_service_test::ApprovalScript::current();
    script.asked.push_back(what);
    completion(script.succeeded, script.approvalNeeded, script.mayTransfer, script.error);
  }
  // Each of the four questions records a label of its own. A test can thus tell a download from a
  // preview, and the check before a picker from the check of the chosen files.
  void commitDownloadApprovalWithFileModels(FileModels, Completion completion) override {
    answer("download", completion);
  }
  void requestDownloadApprovalWithFileModels(FileModels, Completion completion) override {
    answer("preview", completion);
  }
  void requestUploadApprovalWithTargetFileModel(FileModel, Completion completion) override {
    answer("before upload", completion);
  }
  void uploadApprovalWithFileModels(FileModels, FileModel, Completion completion) override {
    answer("upload", completion);
  }
};

// Registers the class under its name and for the approval protocol; the lookup by name in
// bindApprovals depends on this.
QK_CLASS(ApprovalStandIn, QKMediatorObject, QKApprovalServiceProtocol);

namespace transmission_service_test {

// What the lists asked of the engine.
struct Engine {
  // An item gets its task id from here: the counter gives "s1", "s2" and so on, so no two items of
  // one test share an id.
  std::vector<std::string> calls;
  int next = 0;
  // The returned functions hold a plain pointer to this object. It has to stay alive for as long
  // as they are installed, which is why TearDown puts the saved engine back before the fixture
  // goes away.
  QKTransmissionEngineCalls made() {
    QKTransmissionEngineCalls c;
    c.addFile = [this](const QKTransferInfo& r) {
      const std::string id = "s" + std::to_string(++next);
      calls.push_back("add " + std::to_string(r.direction) + " " + r.path);
      return id;
    };
    // Starting a transfer does nothing: no bytes move, no progress comes and an added item never
    // finishes. Tests rely on this when they expect an item to stay listed and its callback to
    // stay silent.
    c.excuteTransfer = [](const std::string&) {};
    c.resumeTransfer = [](const std::string&) {};
    c.pauseTransfer = [this](const std::string& id, bool) { calls.push_back("pause " + id); };
    c.deleteTransfer = [this](const std::string& id, bool, bool) {
      calls.push_back("delete " + id);
    };
    c.pauseAllTransfer = [](int) {};
    // Reports no tasks left from earlier runs, so what a list holds comes from the test itself.
    c.getTranferList = [](int) { return std::vector<std::shared_ptr<QKTaskInfo>>{}; };
    return c;
  }
};

// One call of a transfer callback, in a few words.
struct Heard {
  // Each callback becomes one line of text, so that a whole sequence can be compared at once. A
  // finished preview from a local copy reads "YES finished 18/18 local at view.txt".
  std::vector<std::string> calls;
  QKTransmissionCallBack callBack() {
    // Captures this object by pointer, so the Heard must outlive every call that can still arrive.
    return [this](bool succeeded, bool finished,
                  const std::shared_ptr<QKTransmissionProgress>& progress, bool local,
                  const std::optional<std::string>& path, const std::shared_ptr<ErrorInfo>& error,
                  const Model&) {
      std::string said = std::string(succeeded ? "YES" : "NO") + (finished ? " finished" : "");
      if (progress)
        said += " " + std::to_string(progress->completedUnitCount) + "/" +
                std::to_string(progress->totalUnitCount);
      if (local) said += " local";
      // Only the file name is kept; the directory differs between machines and would break the
      // comparison.
      if (path) said += " at " + fs::path(*path).filename().string();
      if (error) said += " error " + error->message.value_or("");
      // Adds words that no expected text contains, so an answer on the wrong thread fails the
      // exact comparisons without a check of its own.
      if (!platform::isMainThread()) said += " off the main queue";
      calls.push_back(said);
    };
  }
};

// The common ground of the tests: a reference server with three folders, the scripted approval,
// the recording engine and a small local file. The edition comes from the test parameter.
class TransmissionServiceTest : public qktest::FacadeWireTest {
 protected:
  // The base class goes first, since the server used below is its own. The current engine is saved
  // before it is replaced, or TearDown would have nothing real to restore.
  void SetUp() override {
    FacadeWireTest::SetUp();
    saved_ = QKTransmissionList::engine();
    QKTransmissionList::setEngine(engine_.made());
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/review", {{"is_dir", true}, {"neid", "r1"}}}});
    bindApprovals(true);
    ApprovalScript::current() = {};
    auto& facade = QKTransmission::sharedInstance();
    // Pretends that 2^40 bytes (1 TiB) are free, so the result does not depend on the disk of the
    // machine running the tests.
    facade.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
    // The lists belong to the shared facade and are set up for a user before anything is added to
    // them.
    for (const auto& list : {facade.downloadTransmission(), facade.uploadTransmission(),
                             facade.previewTransmission()}) {
      list->initializeDataWithUserId("u-service");
    }
    // The file is exactly 12 bytes long, and the quota tests count on it: with room for 5 bytes
    // one copy is refused with the message "12", and two copies with "24".
    source_ = platform::AppDirectories::home() / "service-source.txt";
    qktest::writeFile(source_, "twelve bytes");
  }
  // Undoes SetUp in reverse. The engine is restored while engine_ still exists, because the
  // installed functions point into it.
  void TearDown() override {
    fs::remove(source_);
    QKTransmissionList::setEngine(saved_);
    FacadeWireTest::TearDown();
  }

  // Bound to the plain QKMediatorObject, the protocol name leads to an object that is no approval
  // service. This is how a test plays an app that has nobody to ask for approval.
  static void bindApprovals(bool bound) {
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKTransmissionService::kApprovalServiceProtocol),
        platform::Runtime::classNamed(bound ? "ApprovalStandIn" : "QKMediatorObject"));
  }

  // The service as callers reach it: by its protocol name.
  static platform::ObjectPtr service() {
    return QKMediator::sharedInstance().serviceWithProtocolString(
        QKTransmissionServiceProtocol::kProtocolName);
  }

  // Builds a record as a listing would give it. The neid follows from the name, so "/docs/a.txt"
  // becomes "n-a.txt", and the managed-file and leak checks compare against exactly that text. A
  // mask of 0 takes the download right away.
  static Model file(const std::string& path, int32_t mask = QKPrivilege::kDownload) {
    auto model = std::make_shared<QKFileListModel>();
    model->filePath = path;
    model->fileName = fs::path(path).filename().string();
    model->pathType = "ent";
    model->neid = "n-" + model->fileName.value_or("");
    model->fileSize = "12";
    model->access_mode = Json(mask);
    return model;
  }
  // A target for uploads. The mask sets the fifteen low bits in place of the download right alone.
  static Model folder(const std::string& path) {
    auto model = file(path, 0x7fff);
    model->isDir = true;
    return model;
  }
  // An empty text stands for "no toast since the record was reset". Loops reset the record before
  // each row, or they would read the toast of the row before.
  static std::string toast() { return QKHUDHelper::lastToastMessage().value_or(""); }
  static std::string text(const char* key) { return QKUnity::getLocalizedString(key); }
  // Counts only the items still in progress; completed ones are kept in a separate list.
  size_t listed(const QKTransmission::List& list) const { return list->transmissingItems().size(); }

  Engine engine_;
  QKTransmissionEngineCalls saved_;
  fs::path source_;
};

// Guards the lookup by name: callers hold only a plain object and reach the service through
// selectors, so a missing registration would show up only at run time.
TEST_P(TransmissionServiceTest, ItIsFoundByItsProtocolNameAsTheConfiguredEdition) {
  auto found = service();
  ASSERT_TRUE(found);
  // This suite runs with the private edition as its parameter, so the mediator has to produce the
  // private subclass.
  EXPECT_TRUE(std::dynamic_pointer_cast<QKTransmissionServiceVersionPrivate>(found));
  for (const char* selector :
       {QKTransmissionServiceProtocol::kAddDownloadsSelector,
        QKTransmissionServiceProtocol::kAddUploadFileSelector,
        QKTransmissionServiceProtocol::kAddUploadFilesSelector, "userLogouted",
        "checkApprovalBeforeAddUploadTransmissionWithTargetFileModel:completion:"}) {
    EXPECT_TRUE(platform::Runtime::respondsTo(found, selector)) << selector;
  }
}

// Downloads as the Files tab (records) and the search (objects) send them.
TEST_P(TransmissionServiceTest, DownloadsPassThePrivilegeAndTheApprovalOrAreRefusedWithTheirToast) {
  // The third text is the message, and it is what the toast of the failed check has to show.
  auto refused = ErrorInfo::errorInfoWithType("error", "approval", "approval Error");
  // One case: what is sent, how the approval answers, whether an approval service is bound, and
  // what has to come of it in the list, the toast and the questions asked.
  struct Row {
    const char* name;
    Models models;
    ApprovalScript script;
    bool approvalsThere;
    size_t added;
    std::string toast;
    std::vector<std::string> asked;
  };
  // The empty lists of questions show the order of the checks. A file without the download right
  // stops the whole choice before the approval is asked, so the permitted a.txt is not added
  // either. An approval that is still needed adds nothing and shows no toast here, while a failed
  // check shows the error's message.
  const std::vector<Row> rows = {
      {"nothing given", {}, {}, true, 0, "", {}},
      {"one file may not be downloaded: none is added",
       {file("/docs/a.txt"), file("/docs/b.txt", 0)},
       {},
       true,
       0,
       text(QKTransmissionService::kNoOfflinePermissionKey),
       {}},
      {"the approval lets them go",
       {file("/docs/a.txt"), file("/docs/b.txt")},
       {},
       true,
       2,
       text(QKDownloadTransmission::kAddedKey),
       {"download"}},
      {"the folder's downloads need an approval",
       {file("/review/a.txt")},
       {.approvalNeeded = true, .mayTransfer = false},
       true,
       0,
       "",
       {"download"}},
      {"the approval check failed",
       {file("/docs/a.txt")},
       {.succeeded = false, .mayTransfer = false, .error = refused},
       true,
       0,
       "approval Error",
       {"download"}},
      {"no approval service to ask",
       {file("/docs/a.txt")},
       {},
       false,
       0,
       text(QKTransmissionService::kApprovalUnavailableKey),
       {}},
  };
  // The selector has to accept both shapes of the same array, typed records and plain objects,
  // with the same outcome.
  for (bool asObjects : {false, true}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (asObjects ? " (objects)" : " (records)"));
      auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
      // The list, the script, the binding and the toast record are all shared, so every one of
      // them is set again before the row acts.
      downloads->deleteAllTransmissingItems();
      ApprovalScript::current() = row.script;
      bindApprovals(row.approvalsThere);
      QKHUDHelper::resetToastRecordForTesting();
      if (asObjects) {
        std::vector<platform::ObjectPtr> objects(row.models.begin(), row.models.end());
        platform::Runtime::perform(service(), QKTransmissionServiceProtocol::kAddDownloadsSelector,
                                   objects);
      } else {
        platform::Runtime::perform(service(), QKTransmissionServiceProtocol::kAddDownloadsSelector,
                                   row.models);
      }
      EXPECT_EQ(listed(downloads), row.added);
      EXPECT_EQ(toast(), row.toast);
      EXPECT_EQ(ApprovalScript::current().asked, row.asked);
    }
  }
}

// The single-file upload goes through the cloud-space check of the
// reference server and the approval policy like every other upload.
TEST_P(TransmissionServiceTest, TheSingleUploadChecksTheSpaceAndTheApprovalAndCallsBack) {
  // A quota of null sets no limit, and a number is the room in bytes. The target comes last with a
  // default, so only the approval row has to name a folder.
  struct Row {
    const char* name;
    std::optional<std::string> path;
    nlohmann::json quota;
    ApprovalScript script;
    size_t added;
    std::vector<std::string> calls;
    std::vector<std::string> asked;
    std::string target = "/docs";
  };
  // The server passes uploads into /review on to their approval.
  server().setState(qktest::kRefUploadApprovalFoldersKey, nlohmann::json::array({"/review"}));
  // The 12-byte file does not fit into 5 bytes, so the callback hears "NO error 12" and the
  // approval is never asked: space is checked first. A needed approval answers a bare "NO" with no
  // error. The successful row hears nothing, since the recording engine reports no progress.
  const std::vector<Row> rows = {
      {"an empty path", std::string(""), nullptr, {}, 0, {"NO"}, {}},
      {"the text (null)", std::string("(null)"), nullptr, {}, 0, {"NO"}, {}},
      {"no room in the cloud", "source", 5, {}, 0, {"NO error 12"}, {}},
      {"the folder's uploads need an approval",
       "source",
       nullptr,
       {.approvalNeeded = true, .mayTransfer = false},
       0,
       {"NO"},
       {"upload"},
       "/review"},
      {"room and leave to upload", "source", nullptr, {}, 1, {}, {"upload"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
    uploads->deleteAllTransmissingItems();
    server().setState(qktest::kRefUploadQuotaKey, row.quota);
    ApprovalScript::current() = row.script;
    Heard heard;
    auto service = std::make_shared<QKTransmissionServiceVersionPrivate>(qktest::processUser());
    // "source" is a marker in the table for the real file. The other texts are handed over as they
    // stand, because those rows test just such unusable paths.
    const auto path = row.path == std::optional<std::string>("source")
                          ? std::optional(source_.string())
                          : row.path;
    service->addUploadFileWithPath(path, folder(row.target),
                                   QKTransmissionService::kCreateUploadOption, heard.callBack());
    // The space check may still be waiting for the server at this point. The answer has to arrive
    // although the caller has let go of the service, so pending work may not depend on the
    // caller's pointer.
    service.reset();  // callers keep no service
    // A refusal is awaited through the callback. A success leaves the callback silent, so there
    // the list is what tells that the work is done.
    if (!row.calls.empty()) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !heard.calls.empty(); }));
    } else {
      ASSERT_TRUE(qktest::pumpUntil([&] { return listed(uploads) == row.added; }));
    }
    EXPECT_EQ(heard.calls, row.calls);
    EXPECT_EQ(listed(uploads), row.added);
    EXPECT_EQ(ApprovalScript::current().asked, row.asked);
    if (row.added) {
      // The option has to travel with the queued item, because the commit that needs it comes long
      // after this call.
      const auto item = uploads->transmissingItems().front();
      EXPECT_EQ(qk_transmissionOption(*item), QKTransmissionService::kCreateUploadOption);
      EXPECT_EQ(toast(), "") << "the single upload shows no added toast";
      // The newest callback target and the listed item must carry the same task id. That id ties
      // later progress of the item to the caller's callback.
      EXPECT_EQ(QKTransmissionCallBackProxy::sharedInstance()
                    ->callBackTargets()
                    .back()
                    ->fileModel->fileTaskId,
                item->fileTaskId);
    }
  }
}

// Sends the same path twice. Duplicates are not merged: both count towards the space asked for,
// and both become items of their own.
TEST_P(TransmissionServiceTest, SeveralPathsAreRefusedWithTheServersMessageOrAdded) {
  for (bool room : {false, true}) {
    SCOPED_TRACE(room ? "room" : "no room");
    auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
    uploads->deleteAllTransmissingItems();
    server().setState(qktest::kRefUploadQuotaKey,
                      room ? nlohmann::json(nullptr) : nlohmann::json(5));
    QKHUDHelper::resetToastRecordForTesting();
    // As the move screen sends them.
    platform::Runtime::perform(service(), QKTransmissionServiceProtocol::kAddUploadFilesSelector,
                               std::vector<std::string>{source_.string(), source_.string()},
                               platform::ObjectPtr(folder("/docs")));
    // Either outcome ends with a toast, so waiting for one covers the refusal and the success
    // alike.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
    // The reference server's refusal says the bytes asked for.
    EXPECT_EQ(toast(), room ? text(QKDownloadTransmission::kAddedKey) : "24");
    EXPECT_EQ(listed(uploads), room ? 2u : 0u);
  }
}

// A local file whose name the client could not keep on the server, or that
// deceives, is refused with the name check's toast before any request;
// the others of the same choice go on.
TEST_P(TransmissionServiceTest, UploadsOfNamesTheCheckRefusesSendNothing) {
  // U+202E turns the direction of the text after it, so "report", the mark and "txt.exe" are
  // displayed as "reportexe.txt". An executable would look like a text file.
  const fs::path hostile = platform::AppDirectories::home() / "report\u202Etxt.exe";
  const fs::path trailing = platform::AppDirectories::home() / "notes.";
  for (const fs::path& file : {hostile, trailing}) qktest::writeFile(file, "twelve bytes");
  // The number added also selects the branch below: zero means that the whole choice was refused.
  struct Row {
    const char* name;
    std::vector<std::string> paths;
    size_t added;
  };
  const Row rows[] = {
      {"a direction override", {hostile.string()}, 0},
      {"a trailing dot", {trailing.string()}, 0},
      {"a refused name beside a good one", {hostile.string(), source_.string()}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
    uploads->deleteAllTransmissingItems();
    server().setState(qktest::kRefUploadQuotaKey, nullptr);
    QKHUDHelper::resetToastRecordForTesting();
    // The count is taken just before the call, so that requests made by the set-up are not held
    // against it.
    const size_t before = server().requests().size();
    platform::Runtime::perform(service(), QKTransmissionServiceProtocol::kAddUploadFilesSelector,
                               row.paths, platform::ObjectPtr(folder("/docs")));
    // For the mixed choice it is enough that the good file alone gets through. Its own toasts
    // would overlap with the refusal's, so the text is not compared here.
    if (row.added) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return listed(uploads) == row.added; }));
      continue;
    }
    // The refusal comes before anything is queued or asked.
    EXPECT_EQ(toast(),
              text("File names can not contain any of the following characters /: *? “<> | ”"));
    // Lets queued work run out first. A request that was merely late would otherwise slip past the
    // count below.
    qktest::pumpUntilIdle();
    EXPECT_EQ(server().requests().size(), before) << "a refused name reached the server";
    EXPECT_EQ(listed(uploads), 0u);
  }
  // These two files are not known to TearDown, which removes only the common source file.
  for (const fs::path& file : {hostile, trailing}) fs::remove(file);
}

// One picture without a source refuses the whole choice, the usable one included. The toast is
// read straight after the call, so the refusal may not wait for the server.
TEST_P(TransmissionServiceTest, PicturesWithoutASourceStopBeforeTheSpaceCheck) {
  auto present = std::make_shared<QKImagePickerResult>();
  present->absoluteURL = "cameraImage:" + source_.string();
  // Has no URL at all, which is what makes it a picture without a source.
  auto missing = std::make_shared<QKImagePickerResult>();
  QKHUDHelper::resetToastRecordForTesting();
  const auto before = server().requests().size();
  QKTransmissionServiceVersionPrivate(qktest::processUser())
      .addUploadImagePickerResults({present, missing}, 12, folder("/docs"));
  EXPECT_EQ(toast(), text(QKTransmissionService::kPictureMissingKey));
  EXPECT_EQ(server().requests().size(), before);
}

// Covers the ways a preview can end: from the local copy, refused, held for approval, or queued as
// a download.
TEST_P(TransmissionServiceTest, APreviewUsesTheLocalCopyOrAsksBeforeItDownloads) {
  // A downloaded copy with the same content.
  auto same = file("/docs/view.txt");
  // Asks for the very path where the app looks for a local copy, so that the file written here is
  // found by the service.
  const fs::path copy = QKUnity::localCopyPathWithFileModel(same).value_or("");
  ASSERT_FALSE(copy.empty());
  fs::create_directories(copy.parent_path());
  qktest::writeFile(copy, "the previewed file");
  // The hash is taken from the written file, which makes the record and the copy agree. Without it
  // the copy could not count as the same content.
  same->filehash = QKUtil::createFileHash(copy.string());

  struct Row {
    const char* name;
    Model model;
    ApprovalScript script;
    std::vector<std::string> calls;
    size_t previewed;
    std::string toast;
  };
  // The local copy reports 18/18, the length of "the previewed file", although the record says 12:
  // the progress comes from the file on the device. A missing file or right ends the preview with
  // "NO finished", while a needed approval gives "NO" without the end.
  const std::vector<Row> rows = {
      {"no file", nullptr, {}, {"NO finished"}, 0, ""},
      {"the same content on the device", same, {}, {"YES finished 18/18 local at view.txt"}, 0, ""},
      {"no offline permission",
       file("/docs/x.txt", 0),
       {},
       {"NO finished"},
       0,
       text(QKTransmissionService::kNoOfflinePermissionKey)},
      {"an approval needed",
       file("/review/x.txt"),
       {.approvalNeeded = true, .mayTransfer = false},
       {"NO"},
       0,
       ""},
      {"allowed", file("/docs/y.txt"), {}, {}, 1, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& previews = QKTransmission::sharedInstance().previewTransmission();
    previews->deleteAllTransmissingItems();
    ApprovalScript::current() = row.script;
    QKHUDHelper::resetToastRecordForTesting();
    Heard heard;
    auto service = std::make_shared<QKTransmissionServiceVersionPrivate>(qktest::processUser());
    service->addPreviewTransmissionWithFileModel(row.model, heard.callBack());
    // The local copy is compared off the main queue; the answer comes back
    // to it.
    EXPECT_TRUE(qktest::pumpUntil([&] { return !heard.calls.empty() || listed(previews) > 0; }))
        << "nothing answered";
    EXPECT_EQ(heard.calls, row.calls);
    EXPECT_EQ(listed(previews), row.previewed);
    EXPECT_EQ(toast(), row.toast);
    // Only the allowed row leaves something to cancel. A new service instance does the cancelling,
    // which works because lists and callbacks live in shared objects and not in the service.
    if (row.previewed) {
      EXPECT_TRUE(QKTransmissionCallBackProxy::sharedInstance()->containsFileModel(row.model));
      QKTransmissionServiceVersionPrivate(qktest::processUser())
          .cancelPreviewTransmissionWithFileModel(previews->transmissingItems().front());
      EXPECT_EQ(listed(previews), 0u);
    }
  }
  // The copy lies in the app's own folder and would otherwise be found by later previews of the
  // same path.
  fs::remove(copy);
}

// The completions append to one list inside the calls, so the final comparison also proves that
// each answered at once and in order.
TEST_P(TransmissionServiceTest, TheChecksBeforeAPickerAndAPreviewAnswerWhatTheApprovalSaid) {
  QKTransmissionServiceVersionPrivate service(qktest::processUser());
  std::vector<std::string> said;
  // The first two questions meet a failing approval. The upload check passes the failure on as "NO
  // approval Error".
  ApprovalScript::current() = {
      .succeeded = false,
      .mayTransfer = false,
      .error = ErrorInfo::errorInfoWithType("error", "approval", "approval Error")};
  service.checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
      folder("/review"), [&](bool ok, const std::shared_ptr<ErrorInfo>& error) {
        said.push_back(std::string(ok ? "YES" : "NO") +
                       (error ? " " + error->message.value_or("") : ""));
      });
  // A failed approval still counts as checked here. The refusal lies in the error and the missing
  // leave to download, giving "checked error".
  service.checkCanDownloadForPreviewWithFileModel(
      file("/review/a.txt"), [&](bool checked, const std::shared_ptr<ErrorInfo>& error, bool may) {
        said.push_back(std::string(checked ? "checked" : "unchecked") + (error ? " error" : "") +
                       (may ? " may" : ""));
      });
  // Replacing the script also empties the questions asked so far, so the comparison at the end
  // sees only what follows.
  ApprovalScript::current() = {};
  service.checkCanDownloadForPreviewWithFileModel(
      file("/docs/a.txt"), [&](bool checked, const std::shared_ptr<ErrorInfo>&, bool may) {
        said.push_back(std::string(checked ? "checked" : "unchecked") + (may ? " may" : ""));
      });
  QKTransmissionServiceVersionPublic(qktest::processUser())
      .checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
          folder("/review"), [&](bool ok, const std::shared_ptr<ErrorInfo>&) {
            said.push_back(ok ? "public YES" : "NO");
          });
  EXPECT_EQ(said, (std::vector<std::string>{"NO approval Error", "checked error", "checked may",
                                            "public YES"}));
  // One "preview" from the last private check, and no "before upload" from the public service.
  EXPECT_EQ(ApprovalScript::current().asked, (std::vector<std::string>{"preview"}));
}

// The session, the policy and the logout reach the facade.
TEST_P(TransmissionServiceTest, TheSessionAndTheCellularPolicyReachTheFacade) {
  auto& facade = QKTransmission::sharedInstance();
  const bool saved = facade.config().isTransmissViaWWANEnable();
  // Sets the opposite of the current value, so the check cannot pass by chance, and puts the old
  // value back afterwards.
  platform::Runtime::perform(service(), "setTransmissViaWWANEnable:", !saved);
  EXPECT_EQ(facade.networkChecker()->isTransmissViaWWANEnable(), !saved);
  platform::Runtime::perform(service(), "setTransmissViaWWANEnable:", saved);

  // As the login code sends them: the session first, then the user.
  const auto savedParam = QKTransferManager::manager(0)->networkParam();
  // A fresh object, so that the comparison below can tell it from whatever the managers held
  // before.
  auto param = NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id);
  platform::Runtime::perform(service(), QKTransmissionServiceProtocol::kSetNetworkParamsSelector,
                             platform::ObjectPtr(param));
  // Directions 0 to 4 each have a manager, and all five must hold this same object. One left out
  // would go on with the session of an earlier login.
  for (int direction = 0; direction < 5; ++direction) {
    EXPECT_EQ(QKTransferManager::manager(direction)->networkParam(), param) << direction;
  }
  platform::Runtime::perform(service(), QKTransmissionServiceProtocol::kUserLoginedSelector,
                             std::string("u-login"));
  // The login finishes its work later, so the test waits for the idle list and the user id
  // together before it adds anything.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return facade.downloadTransmission()->status() == kQKTransmissionStatusIdle &&
           facade.localFileManager()->loginUserId() == "u-login";
  }));

  // Gives the logout something to remove; an empty list afterwards would prove nothing without it.
  QKTransmissionServiceVersionPrivate(qktest::processUser())
      .addDownloadTransmissionWithFileModel(file("/docs/a.txt"));
  ASSERT_EQ(listed(facade.downloadTransmission()), 1u);
  // As the login code sends it.
  platform::Runtime::perform(service(), "userLogouted", platform::Value());
  // No pumping between the logout and these checks: the list has to be empty and the user
  // forgotten by the time the call returns.
  EXPECT_EQ(listed(facade.downloadTransmission()), 0u);
  EXPECT_FALSE(facade.localFileManager()->loginUserId());
  // The managers serve the whole process, so later tests would otherwise inherit this session.
  QKTransferManager::setNetworkParamForAll(savedParam);
}

// The approval policy is the private edition's, the edition of this
// configuration.
INSTANTIATE_TEST_SUITE_P(Editions,
                         TransmissionServiceTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

// The public edition: the managed-file rule in place of the approval, its own
// cloud-space check.
class TransmissionServicePublicTest : public TransmissionServiceTest {};

// Compares the public rules with the approval still bound, so that an unwanted question to it
// would be recorded.
TEST_P(TransmissionServicePublicTest, DownloadsFollowTheManagedFileRuleAndUploadsNeedNoApproval) {
  // The managed column holds the neids that the server reports as managed; null means none.
  struct Row {
    const char* name;
    Models models;
    nlohmann::json managed;
    size_t added;
    std::string toast;
  };
  // "n-a.txt" is the neid that file() derives from "/docs/a.txt", so the server's rule hits that
  // file. As in the private edition, one file without the right holds back the whole choice.
  const std::vector<Row> rows = {
      {"a managed file",
       {file("/docs/a.txt")},
       nlohmann::json::array({"n-a.txt"}),
       0,
       text(QKTransmissionService::kManagedKey)},
      {"no offline permission",
       {file("/docs/a.txt"), file("/docs/b.txt", 0)},
       nullptr,
       0,
       text(QKTransmissionService::kNoOfflinePermissionKey)},
      {"free to download",
       {file("/docs/a.txt"), file("/docs/b.txt")},
       nullptr,
       2,
       text(QKDownloadTransmission::kAddedKey)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
    downloads->deleteAllTransmissingItems();
    server().setState(qktest::kRefODCManagedKey, row.managed);
    QKHUDHelper::resetToastRecordForTesting();
    QKTransmissionServiceVersionPublic(qktest::processUser())
        .addDownloadTransmissionsWithFileModels(row.models);
    // Unlike the private rows above, this waits: the managed-file rule is answered by the server.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
    EXPECT_EQ(toast(), row.toast);
    ASSERT_EQ(listed(downloads), row.added);
    // Compares pointers. The list has to hold its own records, so that its changes to an item do
    // not reach the caller's model.
    if (row.added)
      EXPECT_NE(downloads->transmissingItems().front(), row.models.front()) << "copies are added";
  }
  EXPECT_TRUE(ApprovalScript::current().asked.empty());

  // The refusal runs first and must leave the list empty; the second pass then shows that the same
  // call goes through once there is room.
  for (bool room : {false, true}) {
    SCOPED_TRACE(room ? "room" : "no room");
    auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
    uploads->deleteAllTransmissingItems();
    server().setState(qktest::kRefUploadQuotaKey,
                      room ? nlohmann::json(nullptr) : nlohmann::json(5));
    Heard heard;
    QKHUDHelper::resetToastRecordForTesting();
    std::make_shared<QKTransmissionServiceVersionPublic>(qktest::processUser())
        ->addUploadFileWithPath(source_.string(), folder("/docs"), heard.callBack());
    if (!room) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !heard.calls.empty(); }));
      EXPECT_EQ(heard.calls, (std::vector<std::string>{"NO error 12"}));
      EXPECT_EQ(listed(uploads), 0u);
      continue;
    }
    // Past the space check the local file becomes an upload of its own,
    // told through the callback from now on.
    ASSERT_TRUE(qktest::pumpUntil([&] { return listed(uploads) == 1u; }));
    const auto item = uploads->transmissingItems().front();
    // The name on the server is built from the target folder and the local file's name, "/docs"
    // and "service-source.txt", while filePath keeps pointing at the file on the device.
    EXPECT_EQ(item->uploadedPath, "/docs/service-source.txt");
    EXPECT_EQ(item->filePath, source_.string());
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_EQ(toast(), "") << "the single upload shows no added toast";
    EXPECT_EQ(QKTransmissionCallBackProxy::sharedInstance()
                  ->callBackTargets()
                  .back()
                  ->fileModel->fileTaskId,
              item->fileTaskId);
  }
  EXPECT_TRUE(ApprovalScript::current().asked.empty());
}

// The download step's data-loss-prevention check, asked only when the
// login has one of its switches on, each answer of the server as scripted.
TEST_P(TransmissionServicePublicTest, DownloadsPassTheLeakCheckWhenTheLoginHasItOn) {
  // The type "toast" blocks the download and shows the message; the rows below change or drop
  // single parts of this answer.
  const nlohmann::json toastWarning = {{"message", "Contains ID numbers"},
                                       {"extra_info", {{"warnType", "toast"}}}};
  // The number asked is a lower bound, as a failed request may be sent again. Zero is checked
  // strictly: with both switches off there may be no request.
  struct Row {
    const char* name;
    bool dlpAi;
    bool av;
    nlohmann::json warning;
    std::optional<qktest::RefFault> fault;
    size_t added;
    std::string toast;  // "*": the transport's own message
    size_t asked;
  };
  const std::string added = text(QKDownloadTransmission::kAddedKey);
  // Only a complete toast warning holds the files back. Without a message, without extra_info or
  // with another type the download goes on. No answer, or one that cannot be read, adds nothing:
  // when the check itself fails, the files stay where they are.
  const std::vector<Row> rows = {
      {"neither switch: added at once", false, false, toastWarning, {}, 2, added, 0},
      {"no warning", true, false, nullptr, {}, 2, added, 1},
      {"a toast warning: nothing added", false, true, toastWarning, {}, 0, "Contains ID numbers",
       1},
      {"a warning of another type", true, true,
       {{"message", "Logged"}, {"extra_info", {{"warnType", "record"}}}}, {}, 2, added, 1},
      {"a refusal without a message", true, false, {{"extra_info", {{"warnType", "toast"}}}}, {},
       2, added, 1},
      {"a refusal without extra_info", true, false, {{"message", "Contains ID numbers"}}, {}, 2,
       added, 1},
      {"no answer at all: nothing added", true, false, nullptr,
       qktest::RefFault::dropped(), 0, "*", 1},
      {"a page that is not the service's: nothing added", true, false, nullptr,
       qktest::RefFault::withBody(qktest::RefFault::Body::NotJSON), 0, "*", 1},
  };
  // The login is a shared object, so its switches are turned off again after the last row.
  auto& login = QKLoginModel::shardStance();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
    downloads->deleteAllTransmissingItems();
    login.openDLPAi = row.dlpAi;
    login.openAV = row.av;
    server().setState(qktest::kRefDLPWarningKey, row.warning);
    // Cleared before the call, so that the count below belongs to this row alone.
    server().clearRequests();
    if (row.fault) server().injectFault("/v2/dlp/check", *row.fault, 5);
    QKHUDHelper::resetToastRecordForTesting();
    QKTransmissionServiceVersionPublic(qktest::processUser())
        .addDownloadTransmissionsWithFileModels({file("/docs/a.txt"), file("/docs/b.txt")});
    ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
    if (row.toast == "*") {
      EXPECT_NE(toast(), added);
    } else {
      EXPECT_EQ(toast(), row.toast);
    }
    EXPECT_EQ(listed(downloads), row.added);
    const auto asked = server().requestsTo("/v2/dlp/check");
    // One switch or both lead to the same single kind of request, which is why the rows do not
    // tell them apart here.
    EXPECT_GE(asked.size(), row.asked);
    if (!row.asked) EXPECT_TRUE(asked.empty());
    if (!asked.empty()) {
      // Both files go into one request, as a JSON array in the order of the choice, so one warning
      // covers all of them.
      EXPECT_EQ(asked.front().parameter("neids").value_or(""), R"(["n-a.txt","n-b.txt"])");
    }
    // A fault left in place would also spoil the next row's check.
    server().clearFaults();
  }
  login.openDLPAi = false;
  login.openAV = false;
  server().setState(qktest::kRefDLPWarningKey, nullptr);
}

// The "windows" warning asks the user, who may stop or carry on.
TEST_P(TransmissionServicePublicTest, AWindowWarningLetsTheUserCarryOnOrCancel) {
  // The alert needs a visible window with a root controller to appear on. The test builds one and
  // gives the application its former delegate back at the end.
  auto savedDelegate = platform::UIApplication::sharedApplication().delegate();
  auto delegate = std::make_shared<QKMAppDelegate>();
  delegate->setWindow(std::make_shared<platform::UIWindow>());
  auto screen = std::make_shared<platform::UIViewController>();
  screen->view()->setBackgroundColor(platform::UIColor::whiteColor());
  delegate->window()->setRootViewController(std::make_shared<platform::UINavigationController>(screen));
  delegate->window()->makeKeyAndVisible();
  platform::UIApplication::sharedApplication().setDelegate(delegate);
  auto& login = QKLoginModel::shardStance();
  login.openDLPAi = true;
  server().setState(qktest::kRefDLPWarningKey,
                    {{"message", "The files contain sensitive data"},
                     {"extra_info", {{"warnType", "windows"}}}});

  // The button is a text key, and the number added is what tapping it has to lead to.
  struct Row {
    const char* name;
    const char* button;
    size_t added;
  };
  for (const Row row : {Row{"cancel", "cancel", 0}, Row{"carry on", QKTransmissionServiceVersionPublic::kCarryOnKey, 2}}) {
    SCOPED_TRACE(row.name);
    auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
    downloads->deleteAllTransmissingItems();
    QKHUDHelper::resetToastRecordForTesting();
    QKTransmissionServiceVersionPublic(qktest::processUser())
        .addDownloadTransmissionsWithFileModels({file("/docs/a.txt"), file("/docs/b.txt")});
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
    auto alert = qktest::presentedAlertController();
    // Collects the title, the message and the buttons in their order. That order matters further
    // down, where a button is chosen by its index.
    std::vector<std::string> shown = {alert->title(), alert->message()};
    for (const auto& action : alert->actions()) shown.push_back(action->title());
    EXPECT_EQ(shown, (std::vector<std::string>{text("Message"), "The files contain sensitive data",
                                               text("cancel"),
                                               text(QKTransmissionServiceVersionPublic::kCarryOnKey)}));
    // Stops the test here if a button is missing, since the next line reads the second one.
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[1]->style(), platform::UIAlertActionStyle::Destructive);
    if (row.added) {
      // The layout has to be brought up to date before the picture is taken, or it could show the
      // window without the final positions.
      delegate->window()->layoutIfNeeded();
      EXPECT_EQ(platform::writeViewPNG(*delegate->window(),
                                       ::testing::TempDir() + "/download-leak-warning.png", 2),
                std::nullopt);
    }
    EXPECT_EQ(listed(downloads), 0u) << "nothing goes before the user answers";
    // The user taps the button.
    const size_t index = std::string(row.button) == "cancel" ? 0 : 1;
    ASSERT_TRUE(qktest::chooseAlertAction(index));
    // Waits until the alert is gone, so that the next row cannot mistake it for its own.
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() == nullptr; }));
    EXPECT_EQ(listed(downloads), row.added);
    // Cancelling is silent: the user knows what they chose, so neither an error nor an added toast
    // may appear.
    EXPECT_EQ(toast(), row.added ? text(QKDownloadTransmission::kAddedKey) : "");
  }
  login.openDLPAi = false;
  server().setState(qktest::kRefDLPWarningKey, nullptr);
  platform::UIApplication::sharedApplication().setDelegate(savedDelegate);
}

// What the statistics' stand-in was told of picker uploads.
std::vector<std::string>& uploadEvents() {
  // Kept outside any object because the statistics are reported through a class method, which has
  // no instance to store them in.
  static std::vector<std::string> events;
  return events;
}

// Takes the place of the statistics class, which the service reaches by class name and selector;
// both have to match the constants used at its registration.
class QKOstrelTools : public platform::Object {
  QK_OBJECT(QKOstrelTools)

 public:
  // Joins the kind and the amount with a space, so an empty kind leaves a text that starts with
  // the space, such as " 2".
  static void uploadClickComplete(std::string kind, int64_t amount) {
    uploadEvents().push_back(kind + " " + std::to_string(amount));
  }
};

// Registered here only while the app has no statistics class of its own.
bool registerStatisticsDouble() {
  if (platform::Runtime::classNamed(QKTransmissionServiceVersionPublic::kStatisticsClass)) {
    return false;
  }
  // Static, so that the registration lasts until the process ends and the service can still find
  // the class after this function returns.
  [[maybe_unused]] static platform::ClassRegistration registration =
      platform::ClassBuilder<QKOstrelTools, platform::Object>().classMethod(
          QKTransmissionServiceVersionPublic::kUploadClickCompleteSelector,
          &QKOstrelTools::uploadClickComplete);
  return true;
}

// A picker upload of this edition is counted by the kind of its first
// result, once the space check let it through.
TEST_P(TransmissionServicePublicTest, APickerUploadIsCountedByItsFirstResultsKind) {
  // Where the class already exists the double is not installed, and without it no events would be
  // recorded to compare.
  if (!registerStatisticsDouble()) GTEST_SKIP() << "the app's own statistics class is there";
  // Each picture refers to the same 12-byte source file; only the type differs, which is what the
  // count goes by.
  auto result = [&](int64_t fileType) {
    auto made = std::make_shared<QKImagePickerResult>();
    made->absoluteURL = "cameraImage:" + source_.string();
    made->fileType = fileType;
    made->fileName = "picked.png";
    return made;
  };
  struct Row {
    int64_t firstType;
    int64_t secondType;
    nlohmann::json quota;
    std::vector<std::string> events;
  };
  // First types 0, 1 and 4 count as "照片", 2 and 3 as "视频", and 5 has no kind. The pairs {0, 2} and
  // {2, 0} show that the first result alone decides. The 2 in each event is the number of results,
  // not their 24 bytes.
  const std::vector<Row> rows = {
      {0, 2, nullptr, {"照片 2"}},  {1, 2, nullptr, {"照片 2"}}, {4, 0, nullptr, {"照片 2"}},
      {2, 0, nullptr, {"视频 2"}},  {3, 3, nullptr, {"视频 2"}}, {5, 0, nullptr, {" 2"}},
      {0, 0, 5, {}},  // no room: no upload, nothing counted
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("first type " + std::to_string(row.firstType) +
                 (row.quota.is_null() ? "" : ", no room"));
    uploadEvents().clear();
    server().setState(qktest::kRefUploadQuotaKey, row.quota);
    QKTransmission::sharedInstance().uploadTransmission()->deleteAllTransmissingItems();
    QKHUDHelper::resetToastRecordForTesting();
    // The 24 is the total size of the two 12-byte pictures. It exceeds the quota of 5 in the last
    // row, so that upload is refused and not counted.
    std::make_shared<QKTransmissionServiceVersionPublic>(qktest::processUser())
        ->addUploadImagePickerResults({result(row.firstType), result(row.secondType)}, 24,
                                      folder("/docs"));
    // The list's "added" toast, or the server's refusal.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
    // Read as soon as the toast is there, so the event has to be recorded no later than the toast.
    EXPECT_EQ(uploadEvents(), row.events);
  }
  server().setState(qktest::kRefUploadQuotaKey, nullptr);
}

// The public edition with the real transfer managers behind the lists.
class TransmissionServicePublicTransferTest : public TransmissionServicePublicTest {
 protected:
  // The base fixture has just installed the recording engine, so the real one goes back in after
  // it. The managers then get the address and session of the reference server, without which they
  // could not send anything to it.
  void SetUp() override {
    TransmissionServicePublicTest::SetUp();
    QKTransmissionList::setEngine(saved_);
    savedParam_ = QKTransferManager::manager(0)->networkParam();
    QKTransferManager::setNetworkParamForAll(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
  }
  // Empties the lists first and then the managers' tasks in all five directions, and only then
  // gives the old parameters back, so that no task of this test goes on under them.
  void TearDown() override {
    auto& facade = QKTransmission::sharedInstance();
    facade.uploadTransmission()->deleteAllTransmissingItems();
    facade.uploadTransmission()->deleteAllCompletedItems();
    for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
    QKTransferManager::setNetworkParamForAll(savedParam_);
    TransmissionServicePublicTest::TearDown();
  }
  std::shared_ptr<NetworkParam> savedParam_;
};

// A local file goes up to the server; its callback hears the progress and
// then the end, once.
TEST_P(TransmissionServicePublicTransferTest, ALocalFileUploadsAndItsCallbackHearsProgressAndTheEnd) {
  // Three blocks, so that progress comes before the end.
  const std::string content(9 * 1024 * 1024, 'q');
  // Replaces the 12-byte file with 9,437,184 bytes at the same path, so TearDown still removes it.
  qktest::writeFile(source_, content);
  const std::string total = std::to_string(content.size());
  Heard heard;
  // The temporary service is gone after this statement, while the upload runs on in the shared
  // lists and managers.
  std::make_shared<QKTransmissionServiceVersionPublic>(qktest::processUser())
      ->addUploadFileWithPath(source_.string(), folder("/docs"),
                              QKTransmissionService::kEditUploadOption, heard.callBack());
  // Real transfers take time, hence the long limit. Only the newest line is examined, as the end
  // has to be the last thing heard.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return !heard.calls.empty() && heard.calls.back().find("finished") != std::string::npos; },
      std::chrono::seconds(30)))
      << (heard.calls.empty() ? "nothing heard" : heard.calls.back());
  // An upload leaves no downloaded copy to point at.
  EXPECT_EQ(heard.calls.back(), "YES finished " + total + "/" + total);
  // Also makes sure that the loop below has at least one line to look at.
  ASSERT_GE(heard.calls.size(), 2u) << "progress before the end";
  // The progress only grows, up to the whole (a loaded machine may hear the
  // blocks' progress only once all of them went up).
  long long last = 0;
  // Leaves out the last line, which is the end and was compared above.
  for (size_t i = 0; i + 1 < heard.calls.size(); ++i) {
    EXPECT_EQ(heard.calls[i].rfind("YES " , 0), 0u) << heard.calls[i];
    EXPECT_EQ(heard.calls[i].find("finished"), std::string::npos) << "the end is told once";
    // Skips the four characters of "YES " and reads up to the slash: "YES 3145728/9437184" gives
    // 3145728. The check for "YES " comes first, as a line of another shape would give a wrong
    // number.
    const long long sent = std::stoll(heard.calls[i].substr(4));
    // Equal values are accepted, since progress may be reported twice at the same point; only a
    // step back is an error.
    EXPECT_GE(sent, last) << heard.calls[i];
    EXPECT_LE(sent, static_cast<long long>(content.size())) << heard.calls[i];
    last = sent;
  }
  // The callback alone could be wrong about the success, so the bytes held by the server are
  // compared too.
  EXPECT_EQ(qktest::refFileContent(server(), "/docs/service-source.txt"), content);
  // The list shows it finished.
  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  // The move to the completed items may come after the callback, so it is waited for separately.
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 1u; }));
  EXPECT_TRUE(uploads->transmissingItems().empty());
  EXPECT_EQ(uploads->completedItems().front()->uploadedPath, "/docs/service-source.txt");
}

// Parameterized tests run only for the fixture named here. This line runs the fixture's own test
// with the public edition and does not repeat those of its base classes.
INSTANTIATE_TEST_SUITE_P(Editions,
                         TransmissionServicePublicTransferTest,
                         testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

// The public tests get the public edition as their parameter; the private suite above has its own
// instantiation.
INSTANTIATE_TEST_SUITE_P(Editions,
                         TransmissionServicePublicTest,
                         testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace transmission_service_test
