// The private edition's Files tab through the real approval gate, as a
// person would use it: the row's sheet downloads or deletes a file, the
// transmission and file services ask the gate, and the gate asks the
// reference server whether an approval policy covers the path. Where one
// does, the commit popup takes the user's note and the server files a task
// instead of the action running.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "approvals/popup/QKApprovalCommitView.h"
#include "approvals/popup/QKApprovalTipsView.h"
#include "approvals/upload/QKTransmissionApprovalUploadViewController.h"
#include "approvals/service/QKApprovalService.h"
#include "approvals/model/QKApprovalServiceProtocol.h"
#include "files/browse/QKFilesScreenTesting.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "files/model/QKFileServiceProtocol.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/UIApplicationDriver.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionHelper.h"
#include "transfer/engine/QKTransmissionService.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

namespace files_tab_approval_test {

using Json = nlohmann::json;

// The policy's rule bits: download, deletion.
constexpr int kDownloadRule = 0x04;
// Each rule is one bit of the approvePdm number, so the two values never overlap.
constexpr int kDeleteRule = 0x40;

// Builds a list holding one policy, since the server state maps a path to a list and an empty list
// stands for no policy. The id is the key under which SetUp stores that policy's approvers.
Json policy(const char* id, int rule) {
  return Json::array({{{"id", id}, {"approvePdm", rule}, {"dlpPdm", 0}, {"nsid", "1"}}});
}

Json approver(const char* id, const char* name) {
  return {{"id", id}, {"name", name}, {"email", std::string(id) + "@example.com"},
          {"color", "#2C7DF1"}};
}

// /Projects is under no policy, /Audit under a download approval, /Archive
// under a deletion approval.
class FilesTabApprovalTest : public qktest::FilesTabTransfersTest {
 protected:
  // A member rather than a local in SetUp, so the scope lasts from construction through the test
  // body and TearDown.
  qktest::EditionScope edition_{"VersionPrivate"};

  FilesTabApprovalTest() : FilesTabTransfersTest("u-files-approval") {}

  // The base class goes first, because the bindings and the server state below build on what it
  // sets up. A fatal assertion here ends SetUp, and gtest then skips the test body.
  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
    bind(QKTransmissionServiceProtocol::kProtocolName, "QKTransmissionService");
    bind(QKApprovalServiceProtocol::kProtocolName, "QKApprovalService");

    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}}});
    // std::pair deduces const char* for both parts, so the three entries share one type although
    // their texts differ in length, as the braced list requires.
    for (const auto& [folder, neid] : {std::pair{"/Projects", "p1"}, std::pair{"/Audit", "a1"},
                                       std::pair{"/Archive", "r1"}}) {
      // The names are copied by init-captures, because a structured binding can't be captured
      // directly by a lambda in C++17.
      server().updateState("files", [folder = folder, neid = neid](Json& files) {
        // These neids must agree with the ones the tests hand to openFolder, such as "a1" for
        // /Audit.
        files[folder] = {{"is_dir", true}, {"neid", neid}, {"access_mode", kEveryRight}};
        return Json();
      });
    }
    content_ = randomBytes(2 * 1024 * 1024 + 4321, 7);  // three download blocks
    // All three files hold the same bytes, and content_ keeps them so the download test can
    // compare the local copy with what was stored.
    for (const char* path : {"/Projects/plan.bin", "/Audit/ledger.bin", "/Archive/old.bin"}) {
      ASSERT_TRUE(qktest::refStoreFile(server(), path, content_));
      // The rights are added after the file is stored, onto its existing entry, which leaves the
      // entry's other fields such as its neid alone.
      server().updateState("files", [path](Json& files) {
        files[path]["access_mode"] = kEveryRight;
        return Json();
      });
    }
    // Folder and file each have an entry of their own, keyed by full path. The policy id leads on
    // to the approvers: /Audit/ledger.bin has "pd", which below gives u2 and u3.
    server().setState("approval_policies", {{"/Projects", Json::array()},
                                            {"/Projects/plan.bin", Json::array()},
                                            {"/Audit", policy("pd", kDownloadRule)},
                                            {"/Audit/ledger.bin", policy("pd", kDownloadRule)},
                                            {"/Archive", policy("pr", kDeleteRule)},
                                            {"/Archive/old.bin", policy("pr", kDeleteRule)}});
    server().setState("approvers", {{"pd", Json::array({approver("u2", "Alice Reviewer"),
                                                        approver("u3", "Bob Auditor")})},
                                    {"pr", Json::array({approver("u4", "Carol Keeper")})}});
    server().setState("third_approve", false);
  }

  // A test stopped by a fatal assertion still comes through here, perhaps with its popup up. It is
  // dismissed before the base class tears down, while the window can still be searched.
  void TearDown() override {
    if (auto popup = popupShown()) popup->dismiss();
    FilesTabTransfersTest::TearDown();
  }

  // The Files screen the app makes, on the folder, shown in the app's window.
  void openFolder(const std::string& path, const std::string& neid) {
    // The model is filled in by hand instead of coming from a listing, so its path, neid and
    // rights have to match the folder's entry in the server state.
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = path;
    folder->filePath = path;
    folder->pathType = "ent";
    folder->isDir = true;
    folder->neid = neid;
    folder->nsid = std::string("1");
    folder->access_mode = Json(kEveryRight);
    FilesTabTransfersTest::openFolder(folder, "VersionPrivate");
  }

  // Looks only at the window's direct subviews and returns the first commit popup among them.
  // Without a delegate or a window the answer is null, which lets TearDown call it at any point.
  std::shared_ptr<QKApprovalCommitView> popupShown() const {
    if (!delegate_ || !delegate_->window()) return nullptr;
    for (const auto& view : delegate_->window()->subviews()) {
      if (auto popup = std::dynamic_pointer_cast<QKApprovalCommitView>(view)) return popup;
    }
    return nullptr;
  }

  // Returns null when the wait runs out, so callers assert on the result before using it. The
  // layout pass gives the popup its final frames before a test taps its buttons.
  std::shared_ptr<QKApprovalCommitView> waitForPopup() {
    if (!qktest::pumpUntil([&] { return popupShown() != nullptr; })) return nullptr;
    delegate_->window()->layoutIfNeeded();
    return popupShown();
  }

  // The text goes in only if the field accepts focus first. False means that either the focus or
  // the insertion was refused.
  static bool type(QKApprovalCommitView& popup, const std::string& note) {
    const auto& field = popup.descriptionTextView()->internalTextView();
    return field->becomeFirstResponder() && field->insertText(note);
  }

  // The approval tasks the server has filed, of one kind.
  std::vector<Json> tasks(const std::string& kind) {
    std::vector<Json> found;
    const Json all = server().state("approval_tasks");
    // State that isn't an object, such as null, counts as no tasks, so a wait on this can poll
    // before anything has been filed.
    if (!all.is_object()) return found;
    for (const auto& [id, task] : all.items()) {
      // A task without a kind reads as an empty string and so matches none of the kinds the tests
      // ask for.
      if (task.value("kind", "") == kind) found.push_back(task);
    }
    return found;
  }

  // Waits for exactly one completed item with nothing still in transit, so the list has to be
  // empty beforehand. Two completed items would never satisfy it, and it would return false after
  // 60 seconds.
  bool finishes(const QKTransmission::List& list) {
    return qktest::pumpUntil(
        [&] { return list->completedItems().size() == 1 && list->transmissingItems().empty(); },
        std::chrono::seconds(60));
  }

  // The requests the server took at one of its endpoints ("approve.is_approval").
  size_t sentTo(const std::string& endpoint) {
    size_t count = 0;
    // Each comparison adds 1 or 0. The count covers the server's whole request log, so a test that
    // runs several cases clears the log between them.
    for (const auto& request : server().requests()) count += request.endpoint == endpoint;
    return count;
  }
};

TEST_P(FilesTabApprovalTest, AFileUnderNoPolicyDownloadsWithoutAnyPopup) {
  openFolder("/Projects", "p1");
  QKHUDHelper::resetToastRecordForTesting();
  tapSheetItemOf("plan.bin", "Download");
  auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
  ASSERT_TRUE(finishes(downloads));
  // Checked after the transfer is over, so a popup raised along the way and left waiting for an
  // answer would be found here.
  EXPECT_EQ(popupShown(), nullptr);
  EXPECT_EQ(toast(), text(QKDownloadTransmission::kAddedKey));
  const auto item = downloads->completedItems().front();
  EXPECT_EQ(item->filePath, "/Projects/plan.bin");
  EXPECT_EQ(qk_transmissionState(*item), kQKTransmissionStateFinished);
  const auto copy = QKUnity::getLocalFilePath(item);
  ASSERT_TRUE(copy);
  EXPECT_EQ(qktest::readFile(*copy), content_);
  EXPECT_FALSE(server().requestsTo("/v2/dl_router/datahalvex/Projects/plan.bin").empty());
  // The gate was asked and found no policy; no approver was looked up.
  EXPECT_GE(sentTo("approve.is_exist_policy"), 1u);
  EXPECT_EQ(sentTo("approve.get_policy_approver"), 0u);
  EXPECT_TRUE(tasks("download").empty());
}

TEST_P(FilesTabApprovalTest, ADownloadUnderApprovalIsFiledWithTheNoteOrCancelled) {
  struct Case {
    const char* name;
    bool confirm;
    const char* note;
  };
  // The list belongs to a shared instance, so both cases look at the same one, and an item left by
  // the first would show in the second.
  auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
  for (const Case c : {Case{"confirmed with a note", true, "quarterly audit & review"},
                       Case{"cancelled", false, "never sent"}}) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the single task expected below can only come from this round.
    server().setState("approval_tasks", Json::object());
    openFolder("/Audit", "a1");
    QKHUDHelper::resetToastRecordForTesting();
    tapSheetItemOf("ledger.bin", "Download");
    auto popup = waitForPopup();
    ASSERT_TRUE(popup);
    // The policy's approvers are listed.
    EXPECT_EQ(popup->approvers().size(), 2u);
    const std::string shown = popup->describeTree();
    EXPECT_NE(shown.find("Alice Reviewer"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Bob Auditor"), std::string::npos) << shown;
    ASSERT_TRUE(type(*popup, c.note));
    delegate_->window()->layoutIfNeeded();
    if (c.confirm) writePNG("files-approval-download-popup");
    ASSERT_TRUE(qktest::tap(c.confirm ? popup->confirmButton() : popup->cancelButton()));
    // The popup closes before the outcome is looked at. The task and the toast arrive on their own
    // time, so each gets its own wait.
    ASSERT_TRUE(qktest::pumpUntil([&] { return popupShown() == nullptr; }));
    if (c.confirm) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !tasks("download").empty(); }));
      ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
      EXPECT_EQ(toast(), text(QKApprovalService::kSubmittedKey));
      EXPECT_EQ(sentTo("approve.create_download_task"), 1u);
      const auto filed = tasks("download");
      ASSERT_EQ(filed.size(), 1u);
      EXPECT_EQ(filed.front()["apply_desc"], c.note);
      // The expected neid is read from the server's entry for the file, since the server side
      // assigned it and SetUp never names it.
      EXPECT_EQ(filed.front()["neids"], Json::array({server().state("files")["/Audit/ledger.bin"]["neid"]}));
    } else {
      // A cancellation leaves no event to wait for. Running the loop until it is idle gives a
      // stray request or toast the chance to appear before the checks for nothing.
      qktest::pumpUntilIdle();
      EXPECT_TRUE(tasks("download").empty());
      EXPECT_EQ(sentTo("approve.create_download_task"), 0u);
      EXPECT_EQ(toast(), "");
    }
    EXPECT_FALSE(platform::LoadingOverlay::HUDForView(delegate_->window()));
    // Either way nothing is downloaded.
    EXPECT_TRUE(downloads->transmissingItems().empty());
    EXPECT_TRUE(downloads->completedItems().empty());
    EXPECT_TRUE(server().requestsTo("/v2/dl_router/datahalvex/Audit/ledger.bin").empty());
    // Without this the confirmed case's create_download_task request would still be counted, and
    // the cancelled case would see 1 where it expects 0.
    server().clearRequests();
  }
}

TEST_P(FilesTabApprovalTest, ADeletionUnderApprovalKeepsTheFileAndFilesTheTaskOrNothing) {
  struct Case {
    const char* name;
    bool confirm;
  };
  for (const Case c : {Case{"confirmed", true}, Case{"cancelled", false}}) {
    SCOPED_TRACE(c.name);
    server().setState("approval_tasks", Json::object());
    server().clearRequests();
    openFolder("/Archive", "r1");
    QKHUDHelper::resetToastRecordForTesting();
    tapSheetItemOf("old.bin", "delete");
    // The deletion's own confirmation first.
    const auto determine =
        qkfilestest::alertButtonIndex(qktest::presentedAlertController(), text("determine"));
    // The button is found by its text, not its position. What is tested is whether an index was
    // found, so a button at index 0 passes.
    ASSERT_TRUE(determine);
    ASSERT_TRUE(qktest::chooseAlertAction(*determine));
    // Approval comes second: the popup is awaited only after the alert has been answered.
    auto popup = waitForPopup();
    ASSERT_TRUE(popup);
    EXPECT_NE(popup->describeTree().find("Carol Keeper"), std::string::npos);
    ASSERT_TRUE(type(*popup, "clearing last year"));
    delegate_->window()->layoutIfNeeded();
    if (c.confirm) writePNG("files-approval-delete-popup");
    ASSERT_TRUE(qktest::tap(c.confirm ? popup->confirmButton() : popup->cancelButton()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return popupShown() == nullptr; }));
    if (c.confirm) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !tasks("deletion").empty(); }));
      ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
      EXPECT_EQ(toast(), text(QKApprovalService::kSubmittedKey));
      const auto filed = tasks("deletion");
      ASSERT_EQ(filed.size(), 1u);
      EXPECT_EQ(filed.front()["apply_desc"], "clearing last year");
    } else {
      qktest::pumpUntilIdle();
      EXPECT_EQ(sentTo("approve.create_deletion_task"), 0u);
      EXPECT_TRUE(tasks("deletion").empty());
      EXPECT_EQ(toast(), "") << "a cancelled deletion is no failure";
    }
    // Lets any late deletion or list refresh finish, so the checks below see the settled state.
    qktest::pumpUntilIdle();
    // The file stays, on the server and in the list, and nothing is left
    // loading.
    const Json files = server().state("files");
    // This has to be fatal, because files is const and indexing a const Json object with a missing
    // key is undefined behaviour.
    ASSERT_TRUE(files.contains("/Archive/old.bin"));
    // An entry can stay in the state and be marked as deleted, so presence alone proves nothing. A
    // missing mark counts as not deleted.
    EXPECT_FALSE(files["/Archive/old.bin"].value("is_deleted", false));
    EXPECT_TRUE(cellOf("old.bin"));
    EXPECT_FALSE(platform::LoadingOverlay::HUDForView(delegate_->window()));
    EXPECT_FALSE(platform::LoadingOverlay::HUDForView(screen_->view()));
    if (c.confirm) writePNG("files-approval-delete-filed");
  }
}

// An upload into a folder under an upload approval: the tips, then the
// three files go into a new task's snapshot folder on the upload approval
// screen, and "Next" with a note submits the task.
TEST_P(FilesTabApprovalTest, AnUploadUnderApprovalGoesIntoTheTasksSnapshotFolderAndIsSubmitted) {
  constexpr int kUploadRule = 0x02;
  // Updates rather than replaces the state, so the folders from SetUp remain beside /Intake.
  server().updateState("files", [](Json& files) {
    files["/Intake"] = {{"is_dir", true}, {"neid", "i1"}, {"nsid", "1"}, {"access_mode", kEveryRight}};
    files["/Intake/how-to.txt"] = {{"neid", "i2"}, {"nsid", "1"}, {"bytes", 0}, {"access_mode", kEveryRight}};
    return Json();
  });
  server().updateState("approval_policies", [](Json& policies) {
    policies["/Intake"] = policy("pu", kUploadRule);
    return Json();
  });
  // The names for this popup come from this list: "pu" has no entry under approvers, and "Dana
  // Intake" is what the popup must show later.
  server().setState("task_approve_uids", Json::array({approver("u5", "Dana Intake")}));
  // Set explicitly, so the wait for the tips doesn't depend on what the settings store held
  // before.
  QKApprovalTipsView::setDisplayUploadApprovalTips(QKSettingsStore::shared(), true);
  // In the foreground the finished uploads are told by a toast.
  platform::UIApplicationDriver::becomeActive();
  openFolder("/Intake", "i1");
  auto folder = screen_->currentFileModel();
  ASSERT_TRUE(folder);

  // Before the picker: the tips, closed with "Continue".
  auto gate = QKMediator::sharedInstance().service<QKApprovalServiceProtocol>();
  ASSERT_TRUE(gate);
  // Empty until the gate answers, which tells "not called yet" apart from any answer. The three
  // flags are joined in order, so true, true, false becomes "YES YES NO".
  std::optional<std::string> checked;
  gate->requestUploadApprovalWithTargetFileModel(folder, [&](bool s, bool n, bool c, const auto&) {
    checked = std::string(s ? "YES" : "NO") + (n ? " YES" : " NO") + (c ? " YES" : " NO");
  });
  std::shared_ptr<QKApprovalTipsView> tips;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    for (const auto& view : delegate_->window()->subviews())
      if ((tips = std::dynamic_pointer_cast<QKApprovalTipsView>(view))) return true;
    return false;
  }));
  writePNG("files-approval-upload-tips");
  ASSERT_TRUE(qktest::tap(tips->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return checked.has_value(); }));
  EXPECT_EQ(checked, "YES YES NO");

  // Three picked files: the gate opens the upload approval screen.
  std::vector<std::pair<std::string, std::string>> picked;
  QKTransmissionServiceProtocol::FileModels files;
  for (const char* name : {"scan-1.pdf", "scan-2.pdf", "scan-3.pdf"}) {
    const auto local = platform::AppDirectories::home() / "Documents" / name;
    // Size and second argument both follow the number already picked: 204800, 204801 and 204802
    // bytes with 11, 12 and 13. The contents differ, so files swapped on the way would fail the
    // comparison.
    const std::string bytes = randomBytes(200 * 1024 + picked.size(), 11 + static_cast<unsigned>(picked.size()));
    qktest::writeFile(local, bytes);
    picked.emplace_back(name, bytes);
    auto model = QKTransmissionHelper::uploadFileModelWithFileLocalPath(local.string(), folder);
    ASSERT_TRUE(model);
    files.push_back(model);
  }
  QKHUDHelper::resetToastRecordForTesting();
  auto transmission = std::dynamic_pointer_cast<QKTransmissionService>(
      QKMediator::sharedInstance().serviceWithProtocolString(QKTransmissionServiceProtocol::kProtocolName));
  ASSERT_TRUE(transmission);
  transmission->addUploadTransmissionsWithFileModels(files, folder);
  std::shared_ptr<QKTransmissionApprovalUploadViewController> upload;
  // The screen can be on top before its task exists, so the wait also needs a snapshot neid that
  // isn't empty. The checks run left to right, each guarding the next from a null, and the
  // dereference below relies on them.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    upload = std::dynamic_pointer_cast<QKTransmissionApprovalUploadViewController>(navigation_->topViewController());
    return upload && upload->approval() && !upload->approval()->snapshotFileNeid.value_or("").empty();
  }));
  const auto filed = tasks("upload");
  ASSERT_EQ(filed.size(), 1u);
  // The task names the folder the user chose, /Intake, while the bytes go to the snapshot folder.
  EXPECT_EQ(filed.front()["neid"], "i1");
  const std::string snapshot = *upload->approval()->snapshotFileNeid;
  // Nothing went into the folder itself.
  EXPECT_TRUE(QKTransmission::sharedInstance().uploadTransmission()->transmissingItems().empty());

  // Each file lands in the snapshot folder under its own name.
  auto list = QKTransmission::sharedInstance().approvalUploadTransmission();
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return list->completedItems().size() == 3 && list->transmissingItems().empty(); },
      std::chrono::seconds(60)));
  for (const auto& [name, bytes] : picked) {
    // The content is optional, so a file missing from the snapshot folder compares unequal and
    // fails under its own name.
    EXPECT_EQ(qktest::refFileContent(server(), qktest::refSnapshotFolderPath(snapshot) + "/" + name), bytes) << name;
    EXPECT_FALSE(qktest::refFileContent(server(), "/Intake/" + name).has_value()) << name;
  }
  ASSERT_TRUE(qktest::pumpUntil([&] { return toast() == text("upload completed"); })) << toast();
  ASSERT_TRUE(qktest::pumpUntil([&] { return upload->isNextEnabled(); }));
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(upload->completedSectionView()->title(), QKUnity::stringWithObjectFormat(text("completed(%@)"), "3"));
  writePNG("files-approval-upload-screen");

  // "Next": the task's approvers, the note, then the commit.
  ASSERT_TRUE(qktest::tap(upload->nextButton()->button()));
  auto popup = waitForPopup();
  ASSERT_TRUE(popup);
  EXPECT_NE(popup->describeTree().find("Dana Intake"), std::string::npos);
  ASSERT_TRUE(type(*popup, "three scans"));
  ASSERT_TRUE(qktest::tap(popup->confirmButton()));
  // Waits for this exact text. The "upload completed" toast is already on record, so a wait for
  // just any toast would end at once.
  ASSERT_TRUE(qktest::pumpUntil([&] { return toast() == text(QKApprovalService::kSubmittedKey); })) << toast();
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == screen_; }));
  EXPECT_TRUE(list->completedItems().empty());
  EXPECT_TRUE(list->transmissingItems().empty());
  // Still one task: the commit completes the one filed when the screen opened and doesn't add a
  // second.
  const auto after = tasks("upload");
  ASSERT_EQ(after.size(), 1u);
  const Json& committed = after.front();
  EXPECT_EQ(committed["status"], 1);
  EXPECT_EQ(committed["apply_desc"], "three scans");
  for (const auto& [name, bytes] : picked) std::filesystem::remove(platform::AppDirectories::home() / "Documents" / name);
}

// The TEST_P bodies run only through this instantiation, here with the private edition as the
// single parameter.
INSTANTIATE_TEST_SUITE_P(Private, FilesTabApprovalTest,
                         testing::Values(qktest::RefEdition::Private), qktest::editionTestName);

}  // namespace files_tab_approval_test
