// A tapped row of the Files tab opens its file's viewer or says why not,
// against the reference server: the private edition's checks in their
// order (preview switch, size check, deletion, rights, approval), the screen
// of the type, and the download of a copy failing as a network fails.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "account/session/QKTenantCapability.h"
#include "app/framework/QKMediator.h"
#include "files/browse/QKFilesViewController.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKNavigationControllerHelper.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "preview/QKPreviewOfficeViewController.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"
#include "preview/QKPreviewOtherViewController.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/files/ApprovalServiceDouble.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPreviewPages.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmissionService.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKHUDHelper.h"

namespace files_preview_test {

using Json = nlohmann::json;
using qktest::RefFault;
using Record = std::shared_ptr<QKFileListModel>;

// The private edition's download gate, which lets every download through:
// the approvals a preview checks itself come from the server.
class PreviewDownloadGate : public qktest::ApprovalServiceDouble {
  QK_OBJECT(PreviewDownloadGate)

 public:
  void requestDownloadApprovalWithFileModels(FileModels, Completion completion) override {
    // The answer comes inside the call and nothing is sent, so the approval query that
    // previewCalls() records is the preview's own.
    completion(true, false, true, nullptr);
  }
};
QK_CLASS(PreviewDownloadGate, QKMediatorObject, QKApprovalServiceProtocol);

// A bit of access_mode as well as a whole value: readonly.txt is given just this bit, while
// clip.mp4 gets kEveryRight & ~kPreviewOnly, which is every right but this one.
constexpr int kPreviewOnly = 0x1;
constexpr int kUploadOnly = 0x2;  // no preview right

// The Files tab on /Projects with the preview dispatch and the transfers
// bound as the app binds them; each edition's fixture fills the server.
class FilesPreviewTest : public qktest::FilesTabTransfersTest {
 protected:
  explicit FilesPreviewTest(std::string user) : FilesTabTransfersTest(std::move(user)) {}

  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    qktest::servePreviewPages(server());
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
    bind(QKPreviewServiceProtocol::kProtocolName, "QKPreviewService");
    bind(QKTransmissionServiceProtocol::kProtocolName, "QKTransmissionService");
  }

  static Record projects() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = "/Projects";
    folder->filePath = "/Projects";
    folder->pathType = "ent";
    folder->isDir = true;
    // The same neid as the /Projects record the fixtures store on the server, so this hand-built
    // folder and the stored one agree.
    folder->neid = "p1";
    folder->access_mode = Json(kEveryRight);
    return folder;
  }

  // Position of the first row with that name in the current listing, counted from 0, or -1 when
  // there is none. It is looked up by name because the order is the screen's and need not be that
  // of the stored files.
  long rowOf(const std::string& name) {
    const auto& rows = screen_->fileModels();
    for (size_t i = 0; i < rows.size(); ++i)
      if (qkfilestest::entryName(rows[i]) == name) return static_cast<long>(i);
    return -1;
  }
};

class QKFilesPreviewTest : public FilesPreviewTest {
 protected:
  // As a member it takes effect after the base fixture's constructor and lasts until the fixture
  // is destroyed, so SetUp, the test body and TearDown run under this edition.
  qktest::EditionScope edition_{"VersionPrivate"};

  QKFilesPreviewTest() : FilesPreviewTest("u-files-preview") {}

  void SetUp() override {
    FilesPreviewTest::SetUp();
    bind("QKPackagePreviewControllerProtocol", "QKPackagePreviewController");
    auto folder = [](const char* neid) { return Json{{"is_dir", true}, {"neid", neid}, {"access_mode", kEveryRight}}; };
    // This sets the files state as a whole, so it has to come before the loop below adds the files
    // to it.
    server().setState("files", {{"/", folder("1")}, {"/Projects", folder("p1")}, {"/Projects/Inner", folder("p2")}});
    struct Stored {
      const char* name;
      std::string bytes;
      Json fields;
    };
    // The fields and sizes decide which check stops a file. hidden.docx and offline.docx hold one
    // byte, so the 1024-byte limit cannot be what refuses them, while big.docx with 4096 bytes is
    // four times over it.
    const Stored stored[] = {
        {"Plan.docx", qktest::refDemoDocx("Plan", "The plan of the coming quarter"), {}},
        {"notes.txt", "Meeting notes\n", {}},
        {"Roadmap.pdf", qktest::refDemoPDF("R", "M"), {}},
        {"README", "read me\n", {}},
        {"readonly.txt", "read only\n", {{"access_mode", kPreviewOnly}}},
        {"hidden.docx", "x", {{"access_mode", kUploadOnly}}},
        {"gone.txt", "gone\n", {}},
        {"unshared.txt", "no longer shared\n", {{"access_mode", 0}}},
        {"approved.txt", "approve me\n", {}},
        {"offline.docx", "x", {{"support_preview", false}}},
        {"big.docx", std::string(4096, 'b'), {}},
        {"Archive.zip", "PK", {}},
    };
    for (const auto& file : stored) {
      const std::string path = std::string("/Projects/") + file.name;
      ASSERT_TRUE(qktest::refStoreFile(server(), path, file.bytes)) << path;
      server().updateState("files", [&](Json& files) {
        // The full rights come first and the entry's own fields then overwrite them: unshared.txt
        // ends with access_mode 0, while offline.docx keeps every right and gains support_preview
        // false.
        files[path]["access_mode"] = kEveryRight;
        for (const auto& [key, value] : file.fields.items()) files[path][key] = value;
        return Json();
      });
    }
    // Keyed by full path, so the approval query finds a policy for approved.txt and for none of
    // the other files.
    server().setState("approval_policies",
                      {{"/Projects/approved.txt", Json::array({{{"id", "p1"}, {"approvePdm", 4}}})}});
    server().setState(qktest::kRefPreviewSizeLimitKey, 1024);
    // The toast record is static and outlives a fixture; one left by an earlier test would end
    // tapRow's wait at once.
    QKHUDHelper::resetToastRecordForTesting();
  }

  // The listing, with gone.txt's record marked deleted as a listing that
  // takes deleted entries marks it.
  void openProjects() {
    openFolder(projects(), "VersionPrivate");
    // The mark is set on the client's record only, and the server still holds the file. Another
    // listing could bring a record without the mark, so the tests tap within this one.
    if (auto gone = rowRecord("gone.txt")) gone->setDeleted(true);
  }

  Record rowRecord(const std::string& name) {
    const long row = rowOf(name);
    // The sign is tested before the cast, since -1 as size_t would be a huge index. The pointer is
    // the one in the screen's list, so changing the record changes what a tap on the row sees.
    return row < 0 ? nullptr : screen_->fileModels()[static_cast<size_t>(row)];
  }

  // The requests of the preview's checks so far: the size check, the
  // approval query and the copy's download or the online page's route.
  std::vector<std::string> previewCalls() {
    // Order and repeats are kept, and counting starts at the last clearRequests(). Other
    // endpoints, such as that of a folder listing, are left out, so a case can compare the whole
    // list.
    std::vector<std::string> calls;
    for (const auto& request : server().requests()) {
      if (request.endpoint == "metadata.preview_limit" || request.endpoint == "approve.is_exist_policy" ||
          request.endpoint == "dl_router" || request.endpoint == "preview.router")
        calls.push_back(request.endpoint);
    }
    return calls;
  }

  // Taps the row; true once a screen was pushed or a toast said something.
  bool tapRow(const std::string& name) {
    const long row = rowOf(name);
    if (row < 0) return false;
    // Taken before the tap because the push may happen inside it. With the list alone on the stack
    // this is 1, and a pushed viewer makes it 2.
    const size_t before = navigation_->viewControllers().size();
    if (!qktest::tapRow(*screen_->tableView(), platform::NSIndexPath::indexPathForRow(row, 0))) return false;
    // A toast still on record would satisfy this at once, so back() has to run between two taps.
    // False means that neither came before the wait ran out.
    return qktest::pumpUntil(
        [&] { return navigation_->viewControllers().size() > before || QKHUDHelper::lastToastMessage(); });
  }

  // The screen's class or the toast's text.
  std::string outcome() {
    // The toast is looked at first, so a screen that opens and also complains counts as a refusal.
    // Below two controllers only the list is there.
    if (auto toast = QKHUDHelper::lastToastMessage()) return "toast: " + *toast;
    if (navigation_->viewControllers().size() < 2) return "nothing";
    return navigation_->topViewController()->className();
  }

  void back() {
    QKHUDHelper::resetToastRecordForTesting();
    if (navigation_->viewControllers().size() > 1) {
      navigation_->popToRootViewControllerAnimated(false);
      qktest::pumpUntilIdle();
    }
  }

  // Built with the fixture, so the gate is bound before SetUp runs, and put back when the fixture
  // is destroyed.
  qktest::ScopedRebinding gate_ =
      qktest::scopedRebinding(QKTransmissionService::kApprovalServiceProtocol, "PreviewDownloadGate");
};

TEST_P(QKFilesPreviewTest, ATappedRowOpensItsScreenOrSaysWhyNot) {
  openProjects();
  const std::string noRight = "toast: " + text("You do not have permission to preview");
  struct Case {
    const char* name;
    std::string outcome;
    std::vector<std::string> calls;  // the preview's requests, in order
  };
  // The number of calls tells how far a preview came. offline.docx is refused before a request,
  // hidden.docx, gone.txt and unshared.txt after the size check, readonly.txt and approved.txt
  // after the approval query; a third call is the viewer fetching its page or copy. Archive.zip
  // opens its screen after two.
  const std::vector<Case> cases = {
      {"Inner", "QKFilesViewControllerVersionPrivate", {}},
      // Documents, texts and PDF files show the server's page.
      {"Plan.docx", "QKPreviewOnlineViewControllerVersionPrivate",
       {"metadata.preview_limit", "approve.is_exist_policy", "preview.router"}},
      {"notes.txt", "QKPreviewOnlineViewControllerVersionPrivate",
       {"metadata.preview_limit", "approve.is_exist_policy", "preview.router"}},
      {"Roadmap.pdf", "QKPreviewOnlineViewControllerVersionPrivate",
       {"metadata.preview_limit", "approve.is_exist_policy", "preview.router"}},
      {"README", "QKPreviewOtherViewController",
       {"metadata.preview_limit", "approve.is_exist_policy", "dl_router"}},
      {"readonly.txt", noRight, {"metadata.preview_limit", "approve.is_exist_policy"}},
      {"hidden.docx", noRight, {"metadata.preview_limit"}},
      {"gone.txt", "toast: " + text("File does not exist or has been deleted."), {"metadata.preview_limit"}},
      {"unshared.txt", "toast: " + text("File does not exist or has been deleted."), {"metadata.preview_limit"}},
      {"approved.txt", "toast: " + text("Cannot be performed because the download approval is set"),
       {"metadata.preview_limit", "approve.is_exist_policy"}},
      {"offline.docx", "toast: " + text("Do not support online Preview"), {}},
      {"Archive.zip", "QKPackagePreviewController", {"metadata.preview_limit", "approve.is_exist_policy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the requests of the listing and of the case before, so the list compared below starts
    // at this tap.
    server().clearRequests();
    ASSERT_TRUE(tapRow(c.name));
    EXPECT_EQ(outcome(), c.outcome);
    // A screen that downloads asks for its copy when it appears.
    if (c.calls.size() == 3) ASSERT_TRUE(qktest::pumpUntil([&] { return previewCalls().size() == 3; }));
    EXPECT_EQ(previewCalls(), c.calls);
    if (std::string(c.name) == "Plan.docx") {
      // The server's page under the file's name.
      auto online = std::dynamic_pointer_cast<QKBaseLoadingViewController>(navigation_->topViewController());
      ASSERT_TRUE(online);
      // The screen is pushed while its page still loads, so the tree is read only once the state
      // has settled at kNone.
      ASSERT_TRUE(qktest::pumpUntil([&] { return online->state() == QKBaseLoadingViewController::kNone; }));
      const std::string page = online->view()->describeTree();
      EXPECT_NE(page.find("WKWebView"), std::string::npos) << page;
      EXPECT_NE(page.find("text=\"Plan.docx"), std::string::npos) << page;
      writePNG("files-preview-online-office");
    }
    back();
  }
}

TEST_P(QKFilesPreviewTest, TheServersSizeCheckAndItsFaultsStopThePreview) {
  openProjects();
  std::string refused = text("The size of the file can be previewed %@, and cannot be previewed");
  // The placeholder is two characters long. If the text lost it, find would give npos and replace
  // would throw std::out_of_range, so the test stops here and not with a puzzling comparison.
  refused.replace(refused.find("%@"), 2, QKFileHelper::sizeFormatted(1024));
  struct Case {
    const char* name;
    std::optional<RefFault> fault;
    int times;
    std::string toast;  // "" for any text at all
  };
  // The first case needs no fault: 4096 bytes against the limit of 1024 is enough. The service
  // error is injected once, the drop kDropEveryTry times, so that a request sent again is dropped
  // as well.
  const Case cases[] = {
      {"beyond the server's limit", std::nullopt, 0, refused},
      {"the check fails", RefFault::withBody(RefFault::Body::ServiceError), 1, ""},
      {"the check's connection drops", RefFault::dropped(), kDropEveryTry, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearFaults();
    if (c.fault) server().injectFault("/v2/metadata/preview/limit", *c.fault, c.times);
    server().clearRequests();
    ASSERT_TRUE(tapRow("big.docx"));
    EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "nothing opens";
    const std::string toast = QKHUDHelper::lastToastMessage().value_or("");
    if (c.toast.empty()) {
      EXPECT_FALSE(toast.empty());
    } else {
      EXPECT_EQ(toast, c.toast);
    }
    // The approval query comes after the size check in the order of the preview, so its absence
    // shows that a failed check ends the preview and is not skipped over.
    EXPECT_TRUE(server().requestsTo("/v2/approve/is_exist_policy").empty()) << "the preview stops at the check";
    back();
  }
  server().clearFaults();
  // Within the limit the same file opens.
  server().setState(qktest::kRefPreviewSizeLimitKey, 1 << 20);
  // 1 << 20 is 1,048,576 bytes, well above the 4096 of big.docx. The folder is not listed again,
  // so the new limit has to take effect at the tap.
  ASSERT_TRUE(tapRow("big.docx"));
  EXPECT_EQ(outcome(), "QKPreviewOnlineViewControllerVersionPrivate");
}

// The tenant's security levels, read from the session the screen was
// handed: off, the preview opens without asking, even while the check
// would fail; on, it asks and obeys the answer.
TEST_P(QKFilesPreviewTest, TheTenantsSecurityLevelsDecideWhetherThePreviewAsks) {
  QKTenantCapability& tenant = QKTenantCapability::of(facade_->session());
  // Saves the flag and puts it back at the end of the scope, also when an ASSERT returns early;
  // the loop below assigns to the same flag directly.
  const qktest::ScopedOverride<bool> levels{[&] { return tenant.securityLevelEnable; },
                                            [&](bool on) { tenant.securityLevelEnable = on; }};
  openProjects();
  struct Case {
    const char* name;
    bool levels;
    std::optional<RefFault> check;
    const char* outcome;  // "toast" for any refusal
    size_t asked;
  };
  // With levels off the check is set to fail, so a preview that opens proves that the answer was
  // not consulted; the count of 0 adds that it was not even requested.
  const Case cases[] = {
      {"levels off, the check failing", false, RefFault::withBody(RefFault::Body::ServiceError),
       "QKPreviewOnlineViewControllerVersionPrivate", 0},
      {"levels off, the check's connection dropping", false, RefFault::dropped(),
       "QKPreviewOnlineViewControllerVersionPrivate", 0},
      {"levels on, the check passing", true, std::nullopt, "QKPreviewOnlineViewControllerVersionPrivate", 1},
      {"levels on, the check failing", true, RefFault::withBody(RefFault::Body::ServiceError), "toast", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tenant.securityLevelEnable = c.levels;
    server().clearFaults();
    if (c.check) server().injectFault("/v2/security/file/is_enable_operate", *c.check, kDropEveryTry);
    server().clearRequests();
    ASSERT_TRUE(tapRow("notes.txt"));
    const std::string said = outcome();
    // The wording of a refusal is not the matter here, so a toast is cut down to one word before
    // the comparison while a class name stays whole.
    EXPECT_EQ(said.starts_with("toast: ") ? "toast" : said, c.outcome);
    EXPECT_EQ(server().requestsTo("/v2/security/file/is_enable_operate").size(), c.asked);
    if (c.asked == 0) {
      // Not asking could also mean that the preview never started; one size-check request rules
      // that out.
      EXPECT_EQ(server().requestsTo("/v2/metadata/preview/limit").size(), 1u) << "the preview went on";
    }
    back();
  }
  server().clearFaults();
}

TEST_P(QKFilesPreviewTest, ADownloadThatFailsShowsTheFailedStateAndRetryFetchesIt) {
  openProjects();
  struct Case {
    const char* name;
    RefFault fault;
    int times;
  };
  // Repeated 64 times so that tries made again by the transfer fail as well and the viewer ends in
  // its failed state.
  const Case cases[] = {
      {"the server fails the download", RefFault::withBody(RefFault::Body::ServiceError), 64},
      {"the connection drops", RefFault::dropped(), 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearFaults();
    server().injectFault("/v2/dl_router/datahalvex/Projects/README", c.fault, c.times);
    ASSERT_TRUE(tapRow("README"));
    auto shown = std::dynamic_pointer_cast<QKPreviewOtherViewController>(navigation_->topViewController());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(qktest::pumpUntil([&] { return shown->state() == QKBaseLoadingViewController::kPreviewFailed; },
                                  std::chrono::seconds(60)))
        << shown->state();
    EXPECT_FALSE(shown->documentInteractionController()) << "no menu without a copy";
    writePNG("files-preview-download-failed");
    back();
  }
  // The server answers again: the file opens and is offered to other
  // applications.
  server().clearFaults();
  ASSERT_TRUE(tapRow("README"));
  auto shown = std::dynamic_pointer_cast<QKPreviewOtherViewController>(navigation_->topViewController());
  ASSERT_TRUE(shown);
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return shown->state() == QKBaseLoadingViewController::kPreviewNotSupport; }, std::chrono::seconds(30)));
}

TEST_P(QKFilesPreviewTest, ALocalFileRequestKeepsItsRelaxedChecks) {
  openProjects();
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  ASSERT_TRUE(preview);
  struct Case {
    const char* name;
    long mode;
    std::string said;
  };
  const Case cases[] = {
      // Mode 1 tests neither deletion nor rights, and asks no size check.
      {"gone.txt", QKPreviewRequest::kLocalFileMode, "opened"},
      {"hidden.docx", QKPreviewRequest::kLocalFileMode, "opened"},
      // A history version is checked as any online preview.
      {"gone.txt", QKPreviewRequest::kRevisionMode, text("File does not exist or has been deleted.")},
      // The document editor opens in the online viewer.
      {"Plan.docx", QKPreviewRequest::kDocsEditingMode, "opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
    server().clearRequests();
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(rowRecord(c.name));
    request->parentFileModel = screen_->currentFileModel();
    request->previewMode = c.mode;
    std::optional<std::string> said;
    // The ways a response can look get their own words: no response is none, a success must also
    // carry no error, an error without a message is ? and a failure without an error is failed. A
    // wrong answer can then be read from the failed comparison.
    preview->previewFileWithRequest(request, [&](const std::shared_ptr<QKPreviewResponse>& response) {
      if (!response)
        said = "none";
      else if (response->isSucceed && !response->error)
        said = "opened";
      else
        said = response->error ? response->error->message.value_or("?") : "failed";
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return said.has_value(); }));
    EXPECT_EQ(*said, c.said);
    if (c.mode == QKPreviewRequest::kLocalFileMode) {
      EXPECT_TRUE(server().requestsTo("/v2/metadata/preview/limit").empty());
      EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    }
    back();
  }
}

// A video without the preview right downloads before it plays; leaving the
// player during the download and confirming with "determine" deletes the
// transfer and its partly written copy, not only the screen.
TEST_P(QKFilesPreviewTest, LeavingThePlayerDuringItsDownloadDeletesThePartialTransfer) {
  const std::string path = "/Projects/clip.mp4";
  // 3,145,728 bytes, enough that the download takes several requests, which the faults below rely
  // on.
  ASSERT_TRUE(qktest::refStoreFile(server(), path, randomBytes(3 * 1024 * 1024, 5)));
  server().updateState("files", [&](Json& files) {
    files[path]["access_mode"] = kEveryRight & ~kPreviewOnly;
    return Json();
  });
  server().setState(qktest::kRefPreviewSizeLimitKey, 1 << 30);
  // The first block comes at once, the others wait at the server.
  server().injectFault("/v2/dl_router/datahalvex" + path, RefFault{}, 1);
  // The faults of a path are used up in the order they were added: the empty one lets the first
  // request through, and the delay holds the following ones for 20 seconds, which gives time to
  // leave the player in between.
  server().injectFault("/v2/dl_router/datahalvex" + path,
                       RefFault::delayedBy(std::chrono::seconds(20)), 64);
  openProjects();
  // The Files tab opens no file without the preview right; a player given
  // one, as other openers give it, downloads it first.
  const auto file = rowRecord("clip.mp4");
  ASSERT_TRUE(file);
  // One object is asked for by protocol name and then seen through three types: as the controller
  // to push, as the screen that takes the request, and as the one asked before a pop.
  auto made = QKMediator::sharedInstance().serviceWithProtocolString(
      QKVideoPlayerViewControllerProtocol::kProtocolName);
  auto player = std::dynamic_pointer_cast<platform::UIViewController>(made);
  auto screen = std::dynamic_pointer_cast<QKPreviewScreenProtocol>(made);
  auto asked = std::dynamic_pointer_cast<QKPopHelerProtocol>(made);
  ASSERT_TRUE(player && screen && asked);
  screen->setPreviewRequest(QKPreviewRequest::previewRequestWithPreviewFileModel(file));
  navigation_->pushViewController(player, false);
  std::shared_ptr<QKTaskInfo> transfer;
  ASSERT_TRUE(qktest::pumpUntil(
      [&] {
        // The task id appears on the file's own record once the transfer has begun, and until then
        // there is nothing to look up. Waiting for more than 0 bytes makes sure that there is a
        // partial copy to delete.
        transfer = file->fileTaskId ? QKTransferManager::getTaskInfo(*file->fileTaskId) : nullptr;
        return transfer && transfer->snapshot().total_transferred_bytes > 0;
      },
      std::chrono::seconds(20)));
  const auto partial = transfer->temporaryDownloadPath();
  ASSERT_TRUE(partial);
  EXPECT_TRUE(std::filesystem::exists(*partial));

  EXPECT_EQ(asked->navigationShouldPop(), std::optional<bool>(false)) << "a download asks first";
  ASSERT_TRUE(qktest::tapAlertButton(text("determine")));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != player; }));
  EXPECT_EQ(QKTransferManager::getTaskInfo(*file->fileTaskId), nullptr) << "the transfer is gone";
  EXPECT_FALSE(std::filesystem::exists(*partial)) << "and so is its partial copy";
  server().clearFaults();
}

// The public edition's Files tab against a public-edition server: a tapped
// folder opens, and each kind of file opens the viewer the private edition
// opens it in.
class QKFilesPublicPreviewTest : public FilesPreviewTest {
 protected:
  qktest::EditionScope edition_{"VersionPublic"};

  QKFilesPublicPreviewTest() : FilesPreviewTest("u-files-public-preview") {}

  void SetUp() override {
    FilesPreviewTest::SetUp();
    // The viewers of the edition, as the app registers them.
    bind(QKPreviewOnlineViewControllerProtocol::kProtocolName, "QKPreviewOnlineViewController");
    bind(QKVideoPlayerViewControllerProtocol::kProtocolName, "QKVideoPlayerViewController");
    bind(QKPhotoPreviewViewControllerProtocol::kProtocolName, "QKPhotoPreviewViewController");
    auto folder = [](const char* neid) { return Json{{"is_dir", true}, {"neid", neid}, {"access_mode", kEveryRight}}; };
    server().setState("files", {{"/", folder("1")}, {"/Projects", folder("p1")}, {"/Projects/Inner", folder("p2")}});
    // The names are joined to /Projects/, so Inner/Inside.txt becomes the single file within the
    // subfolder, which the Inner case counts. The clip comes from the member clip_ because the
    // test later compares its size.
    const std::pair<const char*, std::string> stored[] = {
        {"Plan.docx", qktest::refDemoDocx("Plan", "The plan of the coming quarter")},
        {"notes.txt", "Meeting notes\n"},
        {"Roadmap.pdf", qktest::refDemoPDF("R", "M")},
        {"Harbour.png", qktest::refDemoPNG(90, 60, 0x1E88E5, 0x43A047)},
        {"clip.mp4", clip_},
        {"Inner/Inside.txt", "inside\n"},
    };
    for (const auto& [name, bytes] : stored) {
      const std::string path = std::string("/Projects/") + name;
      ASSERT_TRUE(qktest::refStoreFile(server(), path, bytes)) << path;
      server().updateState("files", [&](Json& files) {
        files[path]["access_mode"] = kEveryRight;
        return Json();
      });
    }
    QKHUDHelper::resetToastRecordForTesting();
  }

  const std::string clip_ = qktest::refDemoVideo(2);
};

TEST_P(QKFilesPublicPreviewTest, ATappedRowOpensItsFolderOrItsViewerWithItsContent) {
  openFolder(projects(), "VersionPublic");
  using Screen = std::shared_ptr<platform::UIViewController>;
  // Whether the screen shows what it opened.
  auto webPage = [](const std::string& name) {
    // The name is captured by value, as the returned function outlives the call that made it. It
    // gives false while the page loads, so it can be polled.
    return [name](const Screen& screen) {
      auto online = std::dynamic_pointer_cast<QKBaseLoadingViewController>(screen);
      if (!online || online->state() != QKBaseLoadingViewController::kNone) return false;
      const std::string page = online->view()->describeTree();
      return page.find("WKWebView") != std::string::npos && page.find("text=\"" + name) != std::string::npos;
    };
  };
  struct Case {
    const char* name;
    const char* screen;
    std::function<bool(const Screen&)> shows;
  };
  const Case cases[] = {
      {"Inner", "QKFilesViewControllerVersionPublic",
       [](const Screen& screen) {
         auto inner = std::dynamic_pointer_cast<QKFilesViewController>(screen);
         // The inner screen may be up before its listing, so an empty list counts as not yet and
         // is polled again.
         return inner && inner->fileModels().size() == 1 &&
                qkfilestest::entryName(inner->fileModels()[0]) == "Inside.txt";
       }},
      {"notes.txt", "QKPreviewOnlineViewControllerVersionPublic", webPage("notes.txt")},
      {"Roadmap.pdf", "QKPreviewOnlineViewControllerVersionPublic", webPage("Roadmap.pdf")},
      {"Plan.docx", "QKPreviewOnlineViewControllerVersionPublic", webPage("Plan.docx")},
      // Not playable online for this login: downloaded whole first.
      {"clip.mp4", "QKVideoPlayerViewControllerVersionPublic",
       [this](const Screen&) {
         auto copy = QKUnity::getLocalFilePath(screen_->fileModels()[static_cast<size_t>(rowOf("clip.mp4"))]);
         std::error_code error;
         // file_size with an error code does not throw; on failure it gives the largest uintmax_t,
         // which never equals the clip's size. A partial copy is unequal too, so only a copy of
         // full length passes.
         return copy && std::filesystem::file_size(*copy, error) == clip_.size();
       }},
      // Presented over the list: the picture itself, at its size in points.
      {"Harbour.png", "QKPhotoPreviewNavigationController",
       [](const Screen& screen) {
         // The picture was made 90 by 60 pixels; at two pixels to the point that is 45 by 30.
         return screen->view()->describeTree().find("content=(45 30)") != std::string::npos;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const long row = rowOf(c.name);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(qktest::tapRow(*screen_->tableView(), platform::NSIndexPath::indexPathForRow(row, 0)));
    auto shown = [&]() -> Screen {
      // Looked at first because the photo viewer is presented over the list and leaves the
      // navigation stack at one controller, where the second line alone would find nothing.
      if (auto presented = navigation_->presentedViewController()) return presented;
      return navigation_->viewControllers().size() > 1 ? navigation_->topViewController() : nullptr;
    };
    ASSERT_TRUE(qktest::pumpUntil([&] { return shown() || QKHUDHelper::lastToastMessage(); }));
    ASSERT_FALSE(QKHUDHelper::lastToastMessage()) << *QKHUDHelper::lastToastMessage();
    EXPECT_EQ(std::string(shown()->className()), c.screen);
    EXPECT_TRUE(qktest::pumpUntil([&] { return c.shows(shown()); }, std::chrono::seconds(30)));
    writePNG(std::string("files-public-preview-") + c.name);
    if (navigation_->presentedViewController()) navigation_->dismissViewControllerAnimated(false, nullptr);
    navigation_->popToRootViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

// The parameter chooses the edition of the server, while edition_ in the fixture chooses that of
// the app; each suite gets the one value that matches.
INSTANTIATE_TEST_SUITE_P(Editions, QKFilesPublicPreviewTest, testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

INSTANTIATE_TEST_SUITE_P(Editions, QKFilesPreviewTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace files_preview_test
