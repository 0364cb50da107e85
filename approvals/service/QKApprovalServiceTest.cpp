/*
 * Drives the approval gate against a scripted server and checks the flags it answers, the toast,
 * the popup and the requests it sent. Most cases are table rows: a row starts one flow, runRows
 * plays the user on the popup and then compares the outcome. The first fixture calls the gate
 * directly; the second puts the transmission and file services in front of it and looks at the
 * transfer lists and the server's files. Server state, settings, service bindings and the screen
 * log are shared, so the fixtures set them before a test and the loops clear requests and toasts
 * between cases.
 */
#include "app/config/settings/QKSettingsStore.h"
#include "approvals/service/QKApprovalService.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "approvals/model/QKApproval.h"
#include "approvals/popup/QKApprovalCommitView.h"
#include "approvals/popup/QKApprovalTipsView.h"
#include "approvals/service/QKApprovalHelper.h"
#include "approvals/service/QKTransmissionApprovalUploadViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPrivilege.h"
#include "files/service/QKFileService.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionService.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace approval_service_test {

using nlohmann::json;
using Model = std::shared_ptr<QKFileListModel>;
using Models = std::vector<Model>;
using Error = QKApprovalService::Error;

// What the screen double was given, by every instance.
struct ScreenLog {
  // Returns a reference to one function-local list, so what a screen object writes and what the
  // test reads or clears is the same log. The service creates the screen itself and the test has
  // no handle on it before it is pushed.
  static std::vector<std::string>& entries() {
    static std::vector<std::string> log;
    return log;
  }
};

}  // namespace approval_service_test

// The upload-approval screen as the transfer screens will register it: it
// tells what the service set on it.
class ApprovalUploadScreenDouble : public platform::UIViewController,
                                   public virtual QKTransmissionApprovalUploadViewControllerProtocol {
  QK_OBJECT(ApprovalUploadScreenDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  // Writes the path so the test can tell which folder arrived. A null model gives "target none"
  // and a model without a path "target ?", so the two cases stay apart in a failure message.
  void setTargetFileModel(FileModel model) override {
    log("target " + (model ? model->filePath.value_or("?") : std::string("none")));
  }
  // Logs the count alone: 200 models give "files 200". The three setters write in call order and
  // the test compares the whole log, so the order in which the service calls them is part of what
  // is checked.
  void setUploadFileModels(std::vector<FileModel> files) override {
    log("files " + std::to_string(files.size()));
  }
  // Logs presence only. The upload flow opens the screen before any task exists, so the expected
  // entry is "no approval".
  void setApproval(std::shared_ptr<QKApproval> approval) override {
    log(approval ? "approval" : "no approval");
  }

 private:
  static void log(std::string entry) {
    approval_service_test::ScreenLog::entries().push_back(std::move(entry));
  }
};

// bindUploadScreen finds this class by the string "ApprovalUploadScreenDouble", so a rename here
// has to be made there too.
QK_CLASS(ApprovalUploadScreenDouble,
         platform::UIViewController,
         QKTransmissionApprovalUploadViewControllerProtocol);

namespace approval_service_test {

// Builds the smallest model the gate needs. The nsid is fixed at "5", the value the policies carry
// and the task requests are expected to send; the version is stored even when it is empty.
Model file(const std::string& neid, const std::string& path, const std::string& version = "") {
  auto model = std::make_shared<QKFileListModel>();
  model->neid = neid;
  model->nsid = "5";
  model->filePath = path;
  model->fileVersion = version;
  return model;
}

// Numbers the files from zero: files(3, "/ent/open") gives u0 to u2 at /ent/open/f0.txt to
// /ent/open/f2.txt. None of these neids appears in neid_policies, and a count of zero gives an
// empty list.
Models files(size_t count, const std::string& folder) {
  Models list;
  for (size_t i = 0; i < count; ++i) {
    list.push_back(file("u" + std::to_string(i), folder + "/f" + std::to_string(i) + ".txt"));
  }
  return list;
}

std::string flag(bool value) { return value ? "YES" : "NO"; }

// "YES NO YES", with the error's code after it.
std::string said(bool succeed, bool needApproval, bool canContinue, const Error& error) {
  // The order is succeed, needApproval, canContinue. "YES NO YES" lets the caller go on by itself,
  // while "YES YES NO" means the flow worked but the action now waits for approval.
  std::string text = flag(succeed) + " " + flag(needApproval) + " " + flag(canContinue);
  const std::string code = qktest::facadeErrorText(error);
  // The code is added only when there is one, so an answer without an error has no trailing space
  // and matches a row's text exactly.
  return code.empty() ? text : text + " " + code;
}

// Answers a list with one policy in it, the same shape as the empty array that stands for no
// policy. The inner braces form a single element made of key and value pairs, which nlohmann turns
// into an object. The two masks go to separate fields, so a rule can be normal, DLP or both: 0x46
// is 64 + 4 + 2, which contains the action types 64 and 4 that the deletion and download rows
// expect to be sent.
json policy(const char* id, int64_t normal, int64_t dlp) {
  return json::array({{{"id", id}, {"approvePdm", normal}, {"dlpPdm", dlp}, {"nsid", "5"}}});
}

// The mail address is derived from the id. The explicit std::string is needed because two C
// strings cannot be joined with +.
json approver(const char* id, const char* name) {
  return {{"id", id}, {"name", name}, {"email", std::string(id) + "@example.com"},
          {"color", "#2C7DF1"}};
}

// What the user does with the popup the flow shows.
enum class Popup { none, confirm, cancel, outside, tipsContinue, tipsOutside };

// One case of a table: what to start, what the user does and what must be seen afterwards. The
// expectations are strict: an empty toast demands that no toast was shown, and the answer must
// come exactly once unless it reads "(not called)".
struct Row {
  const char* name;
  std::function<void(QKApprovalService&, QKApprovalService::Completion)> start;
  Popup popup;
  // Typed into the commit popup before the tap, whichever way that popup is then closed. The tips
  // popup has no use for it and ignores it.
  std::string note;
  std::string said;  // "(not called)" when the flow ends without an answer
  std::optional<std::string> toast;
  // The request that must have gone out last to the endpoint, with these
  // pairs; every endpoint of `notSent` got none.
  std::optional<qktest::FacadeSent> sent;
  std::vector<std::string> notSent;
};

// Paths under policies: downloads, uploads and deletions under the normal
// approval of p1, everything under the DLP approval of p2 alone, p3 with
// no approvers, nothing under "/ent/open".
class QKApprovalServiceTest : public qktest::FacadeWireTest {
 protected:
  // The base fixture goes first because the rest writes into its server. Policies are stored per
  // path, for the file and for its folder, because download and deletion rows name files while
  // upload rows name the target folder.
  void SetUp() override {
    FacadeWireTest::SetUp();
    platform::UIApplicationDriver::becomeActive();
    server().setState("approval_policies", {{"/ent/policy/a.txt", policy("p1", 0x46, 0)},
                                            {"/ent/policy", policy("p1", 0x46, 0)},
                                            {"/ent/dlp/a.txt", policy("p2", 0, 0x46)},
                                            {"/ent/dlp", policy("p2", 0, 0x46)},
                                            {"/ent/nobody/a.txt", policy("p3", 0x46, 0)},
                                            {"/ent/nobody", policy("p3", 0x46, 0)},
                                            {"/ent/open/a.txt", json::array()},
                                            {"/ent/open", json::array()}});
    // The first check sends neids instead of paths, so it has a table of its own. d1 and d2 share
    // p1 while x1 has p9, which makes the set d1, d2, x1 a mix that the server refuses under the
    // flag below.
    server().setState("neid_policies", {{"d1", "p1"}, {"d2", "p1"}, {"x1", "p9"}});
    server().setState("approval_refuses_mixed", true);
    // p3 is left out on purpose: its policy exists but has nobody to ask, which is the case behind
    // the "no approvers" toast. p1 and p2 have different people, one for the normal and one for
    // the DLP approval.
    server().setState("approvers", {{"p1", json::array({approver("u2", "Alice")})},
                                    {"p2", json::array({approver("u3", "Dlp Officer")})}});
    // With false the popup lists its own approvers. The helper test switches this to true to get
    // the other kind of popup.
    server().setState("third_approve", false);
    server().setState("task_approve_uids", json::array({approver("u2", "Alice")}));
    // The switch lives in the shared settings store and outlasts a test. Were it left off, rows
    // that wait for the tips popup would wait in vain, so it is set here and again in TearDown.
    QKApprovalTipsView::setDisplayUploadApprovalTips(QKSettingsStore::shared(), true);
    ScreenLog::entries().clear();
  }
  // Puts back what a test may have changed for the whole process, the tips switch and the screen
  // binding, before the base fixture is taken down.
  void TearDown() override {
    QKApprovalTipsView::setDisplayUploadApprovalTips(QKSettingsStore::shared(), true);
    bindUploadScreen(false);
    FacadeWireTest::TearDown();
  }

  // Unbinding is done by binding the protocol to the plain QKMediatorObject. A lookup then yields
  // nothing that can be opened as the upload screen, which is the state the first upload rows rely
  // on.
  static void bindUploadScreen(bool bound) {
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKApprovalService::kUploadScreenProtocol),
        platform::Runtime::classNamed(bound ? "ApprovalUploadScreenDouble" : "QKMediatorObject"));
  }

  // Asked anew on each call, so a helper sees the window that is key at that moment.
  static std::shared_ptr<platform::UIWindow> keyWindow() {
    return platform::UIApplication::sharedApplication().keyWindow();
  }

  // Looks through the direct subviews of the key window and returns the first of the wanted type;
  // a view nested deeper is not found. Without a window it returns null, so it can be polled
  // before the interface is up.
  template <class View>
  static std::shared_ptr<View> onScreen() {
    auto window = keyWindow();
    if (!window) return nullptr;
    for (const auto& view : window->subviews()) {
      if (auto found = std::dynamic_pointer_cast<View>(view)) return found;
    }
    return nullptr;
  }

  // Does what the row's user does; false when the popup never came.
  bool actOnPopup(Popup popup, const std::string& note) {
    // Returns at once without looking for a popup. If one came up against expectation, runRows
    // notices it later, when it checks that no popup is left.
    if (popup == Popup::none) return true;
    if (popup == Popup::tipsContinue || popup == Popup::tipsOutside) {
      // The popup appears only after the server has answered the checks, so the run loop has to
      // turn before there is anything to tap.
      if (!qktest::pumpUntil([] { return onScreen<QKApprovalTipsView>() != nullptr; })) return false;
      auto tips = onScreen<QKApprovalTipsView>();
      return popup == Popup::tipsContinue
                 ? qktest::tap(tips->confirmButton())
                 : qktest::fireGesture(tips->dismissBackgroundView()->gestureRecognizers().front());
    }
    if (!qktest::pumpUntil([] { return onScreen<QKApprovalCommitView>() != nullptr; })) return false;
    auto view = onScreen<QKApprovalCommitView>();
    // The text goes through the field as typing does: focus first, then insertion. Either step
    // failing makes the whole action fail, so a row cannot pass with a note that was not entered.
    if (!note.empty()) {
      const auto& field = view->descriptionTextView()->internalTextView();
      if (!field->becomeFirstResponder() || !field->insertText(note)) return false;
    }
    // The tips values and none have returned above, so the default branch stands for a tap beside
    // the commit popup, sent through the first gesture of its background.
    switch (popup) {
      case Popup::confirm:
        return qktest::tap(view->confirmButton());
      case Popup::cancel:
        return qktest::tap(view->cancelButton());
      default:
        return qktest::fireGesture(view->dismissBackgroundView()->gestureRecognizers().front());
    }
  }

  // Plays the rows one after another in one test. A row passes through start, the popup action,
  // the answer, the toast, the clean screen and finally the requests; SCOPED_TRACE puts the row's
  // name into the failures of this whole chain.
  void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      // Request log and toast record are emptied per row, so that the counts, the last request and
      // the last toast below belong to this row alone.
      server().clearRequests();
      QKHUDHelper::resetToastRecordForTesting();
      // Held by a shared pointer because the completion keeps a copy. If an assertion leaves this
      // function early, a late answer still has a valid list to write to.
      auto calls = std::make_shared<std::vector<std::string>>();
      QKApprovalService service;
      row.start(service, [calls](bool s, bool n, bool c, const Error& e) {
        calls->push_back(said(s, n, c, e));
      });
      // A failed ASSERT returns from runRows and skips the remaining rows, but the test that
      // called it goes on with its next statement.
      ASSERT_TRUE(actOnPopup(row.popup, row.note));
      if (row.said == "(not called)") {
        // An answer that must not come gives nothing to wait for, so the loop runs for a fixed
        // time and the list must still be empty. The message after << is evaluated only on
        // failure, when front() has an element.
        qktest::pumpFor(std::chrono::milliseconds(400));
        EXPECT_TRUE(calls->empty()) << calls->front();
      } else {
        EXPECT_TRUE(qktest::pumpUntil([&] { return !calls->empty(); }));
        // The short extra run gives a second answer the chance to arrive, so that the size check
        // also catches a completion called twice.
        qktest::pumpFor(std::chrono::milliseconds(30));
        ASSERT_EQ(calls->size(), 1u);
        EXPECT_EQ(calls->front(), row.said);
      }
      // Both sides are optional, so an unexpected toast fails a row without one just as a missing
      // toast fails a row that names one.
      EXPECT_EQ(QKHUDHelper::lastToastMessage(), row.toast);
      // No popup and no loading indicator stays behind.
      EXPECT_TRUE(qktest::pumpUntil([] {
        return !onScreen<QKApprovalCommitView>() && !onScreen<QKApprovalTipsView>() &&
               !platform::LoadingOverlay::HUDForView(keyWindow());
      }));
      if (row.sent) {
        // Later matches overwrite earlier ones, which leaves the last request to this endpoint.
        // The assertion after the loop stops before a request that was not made is read.
        std::optional<qktest::RefRequest> last;
        for (const auto& request : server().requests()) {
          if (request.endpoint == row.sent->endpoint) last = request;
        }
        ASSERT_TRUE(last) << row.sent->endpoint;
        for (const auto& [key, value] : row.sent->pairs) {
          EXPECT_EQ(last->parameter(key), value) << key;
        }
        for (const auto& key : row.sent->absent) EXPECT_FALSE(last->parameter(key)) << key;
      }
      // Counts since the row's clearRequests. These entries show where a flow stopped: an endpoint
      // of a later step with zero requests proves that the step was not reached.
      for (const auto& endpoint : row.notSent) EXPECT_EQ(requestsTo(endpoint), 0u) << endpoint;
    }
  }
};

// The callers find it by name and send their selectors to it.
TEST_P(QKApprovalServiceTest, ItIsFoundByItsProtocolNameWithEverySelectorTheCallersSend) {
  // Binds the name to the real gate first, so the result does not depend on what another test left
  // bound.
  QKMServiceManager::sharedManager().rebindServiceForTesting(
      platform::Runtime::protocolNamed(QKApprovalServiceProtocol::kProtocolName),
      platform::Runtime::classNamed("QKApprovalService"));
  auto found =
      QKMediator::sharedInstance().serviceWithProtocolString(QKApprovalServiceProtocol::kProtocolName);
  ASSERT_TRUE(std::dynamic_pointer_cast<QKApprovalService>(found));
  EXPECT_EQ(std::dynamic_pointer_cast<QKApprovalService>(found)->currentVersion(), "Default");
  // Selectors are plain strings here, so the compiler cannot notice a misspelt or dropped one;
  // asking the runtime for each of them does.
  for (const char* selector : {"commitDownloadApprovalWithFileModels:completion:",
                               "requestDownloadApprovalWithFileModels:completion:",
                               "requestUploadApprovalWithTargetFileModel:completion:",
                               "uploadApprovalWithFileModels:targetFileModel:completion:",
                               "commitDeleteApprovalWithFileModels:completion:",
                               "commitApproval:completion:",
                               "uploadApprovalDetailWithApproval:targetFileModel:completion:"}) {
    EXPECT_TRUE(platform::Runtime::respondsTo(found, selector)) << selector;
  }
  // A new object each time: no state between calls.
  EXPECT_NE(found, QKMediator::sharedInstance().serviceWithProtocolString(
                       QKApprovalServiceProtocol::kProtocolName));
}

// Covers the longest flow. The neids are checked first, then the policy of the path, then its
// approvers, then the kind of approval system, and the popup leads to the task. The notSent lists
// fix this order: a mixed selection stops before approve.is_exist_policy, and a rule without
// approvers stops before approve.get_third_approve_enable.
TEST_P(QKApprovalServiceTest, DownloadsGoThroughTheCommitPopup) {
  // Turns a list of models into a row's start function. The list is captured by value, since the
  // lambda runs later, from runRows.
  auto download = [](Models models) {
    return [models](QKApprovalService& s, QKApprovalService::Completion c) {
      s.commitDownloadApprovalWithFileModels(models, c);
    };
  };
  // The third flag is what a caller acts on. With d1 confirmed the answer is "YES YES NO": the
  // request was filed, but the download must not start. Cancelled, it is "NO YES NO". The
  // task_type tells which half of the policy asked: p1 with 0x46 as normal mask gives "1", p2 with
  // 0x46 as DLP mask gives "2".
  const std::vector<Row> rows = {
      {"no files", download({}), Popup::none, "", "NO NO NO", std::nullopt, std::nullopt,
       {"approve.is_approval"}},
      {"a file under no policy may download", download({file("o1", "/ent/open/a.txt")}),
       Popup::none, "", "YES NO YES", std::nullopt, std::nullopt, {"approve.get_policy_approver"}},
      {"three files, one under another policy: the toast, nothing else",
       download({file("d1", "/ent/policy/a.txt"), file("d2", "/ent/policy/b.txt"),
                 file("x1", "/ent/other/c.txt")}),
       Popup::none, "", "YES YES NO", "These files fall under different download approvals and "
                                      "cannot be downloaded together",
       qktest::FacadeSent{"approve.is_approval", {{"neids", "d1,d2,x1"}, {"action_type", "4"}}, {}},
       {"approve.is_exist_policy"}},
      {"confirmed with a note: the task with it and the file's version",
       download({file("d1", "/ent/policy/a.txt", "7")}), Popup::confirm, "for the audit & more",
       "YES YES NO", "Submitted for approval",
       qktest::FacadeSent{"approve.create_download_task",
                          {{"neids", "d1"}, {"revision", "7"},
                           {"apply_desc", "for the audit & more"}, {"nsid", "5"}},
                          {}},
       {}},
      {"the normal rule asks for the normal approvers", download({file("d1", "/ent/policy/a.txt")}),
       Popup::cancel, "", "NO YES NO", std::nullopt,
       qktest::FacadeSent{"approve.get_policy_approver", {{"policy_id", "p1"}, {"task_type", "1"}},
                          {}},
       {"approve.create_download_task"}},
      {"a DLP rule alone asks for the DLP approvers", download({file("q1", "/ent/dlp/a.txt")}),
       Popup::confirm, "", "YES YES NO", "Submitted for approval",
       qktest::FacadeSent{"approve.get_policy_approver", {{"policy_id", "p2"}, {"task_type", "2"}},
                          {}},
       {}},
      {"a tap beside the popup: no answer, nothing sent",
       download({file("d1", "/ent/policy/a.txt")}), Popup::outside, "typed", "(not called)",
       std::nullopt, std::nullopt, {"approve.create_download_task"}},
      {"a rule without approvers: their toast and no answer",
       download({file("n1", "/ent/nobody/a.txt")}), Popup::none, "", "(not called)",
       "The approval rule has no approvers. Please contact the administrator", std::nullopt,
       {"approve.get_third_approve_enable", "approve.create_download_task"}},
  };
  runRows(rows);
}

// A preview runs the same checks but cannot apply for anything, so no approvers are fetched and no
// popup or toast appears. The reason travels in the error instead: the gate's own code for a file
// under approval, the server's refusal for a mixed selection, which the download flow turns into a
// toast.
TEST_P(QKApprovalServiceTest, APreviewIsAskedWithoutAnyPopup) {
  auto preview = [](Models models) {
    return [models](QKApprovalService& s, QKApprovalService::Completion c) {
      s.requestDownloadApprovalWithFileModels(models, c);
    };
  };
  const std::vector<Row> rows = {
      {"no file", preview({}), Popup::none, "", "NO NO NO", std::nullopt, std::nullopt, {}},
      {"a file under no policy", preview({file("o1", "/ent/open/a.txt")}), Popup::none, "",
       "YES NO YES", std::nullopt, std::nullopt, {}},
      {"a file under a download approval: its own error",
       preview({file("d1", "/ent/policy/a.txt")}), Popup::none, "", "YES YES NO approval Error",
       std::nullopt, std::nullopt, {"approve.get_policy_approver"}},
      {"files under different approvals: the server's refusal",
       preview({file("d1", "/ent/policy/a.txt"), file("x1", "/ent/other/b.txt")}), Popup::none, "",
       "YES YES NO different approvals", std::nullopt, std::nullopt, {"approve.is_exist_policy"}},
  };
  runRows(rows);
  // The error the preview hands on says why.
  auto message = std::make_shared<std::optional<std::string>>();
  // The service is a temporary that is gone before the answer is read. The optional tells the
  // states apart: empty while nothing has been heard, "none" for an answer without an error.
  QKApprovalService().requestDownloadApprovalWithFileModels(
      {file("d1", "/ent/policy/a.txt")},
      [message](bool, bool, bool, const Error& e) { *message = e ? e->message : "none"; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return message->has_value(); }));
  // The user's text differs from the constant in the header, which is the key the text is looked
  // up with and not the wording itself.
  EXPECT_EQ(*message, "Download approval is set for this folder, so this cannot be done");
}

// Uploads ask twice. Before the picker only the target folder is known, and the answer may come
// after a tips popup; after the picker the files are known as well and the upload approval screen
// takes over. No commit popup is involved in either step.
TEST_P(QKApprovalServiceTest, UploadsShowTheTipsOrOpenTheUploadApprovalScreen) {
  auto before = [](Model target) {
    return [target](QKApprovalService& s, QKApprovalService::Completion c) {
      s.requestUploadApprovalWithTargetFileModel(target, c);
    };
  };
  auto upload = [](Models models, Model target) {
    return [models, target](QKApprovalService& s, QKApprovalService::Completion c) {
      s.uploadApprovalWithFileModels(models, target, c);
    };
  };
  // Neither f1 nor f2 is in neid_policies, so the folder's path decides: "/ent/policy" leads to p1
  // and "/ent/open" to an empty policy list.
  const Model review = file("f1", "/ent/policy");
  const Model open = file("f2", "/ent/open");
  // The limit is tested on both sides: 201 files end with the toast before any approver is
  // fetched, while 200 go on to approve.get_policy_approver. The limit matters only under a
  // policy, so the open folder is answered first. Unlike a download, an upload under a rule
  // without approvers still gets its answer.
  const std::vector<Row> rows = {
      {"no target before the picker", before(nullptr), Popup::none, "", "NO NO NO", std::nullopt,
       std::nullopt, {}},
      {"a folder without a policy before the picker", before(open), Popup::none, "",
       "YES NO YES", std::nullopt, std::nullopt, {}},
      {"a folder under approval: the tips, then the answer", before(review), Popup::tipsContinue,
       "", "YES YES NO", std::nullopt, std::nullopt, {}},
      {"a tap beside the tips ends the flow", before(review), Popup::tipsOutside, "",
       "(not called)", std::nullopt, std::nullopt, {}},
      {"no files", upload({}, review), Popup::none, "", "NO NO NO", std::nullopt, std::nullopt,
       {"approve.is_exist_policy"}},
      {"files into a folder without a policy", upload(files(3, "/ent/open"), open), Popup::none,
       "", "YES NO YES", std::nullopt, std::nullopt, {"approve.get_policy_approver"}},
      {"201 files are too many for one approval", upload(files(201, "/ent/policy"), review),
       Popup::none, "", "YES YES NO", "One approval takes at most 200 files", std::nullopt,
       {"approve.get_policy_approver"}},
      {"200 files go to approval", upload(files(200, "/ent/policy"), review), Popup::none, "",
       "YES YES NO", std::nullopt,
       qktest::FacadeSent{"approve.get_policy_approver", {{"policy_id", "p1"}, {"task_type", "1"}},
                          {}},
       {}},
      {"a rule without approvers still answers",
       upload(files(1, "/ent/nobody"), file("f3", "/ent/nobody")), Popup::none, "", "YES YES NO",
       std::nullopt, std::nullopt, {}},
  };
  runRows(rows);
  // Without a screen registered nothing was pushed.
  EXPECT_TRUE(ScreenLog::entries().empty());

  // With the tips switched off the check answers at once.
  QKApprovalTipsView::setDisplayUploadApprovalTips(QKSettingsStore::shared(), false);
  // Uses Popup::none because waiting for the tips would now fail. The answer is the same "YES YES
  // NO" as after the tips, so the switch removes the hint and not the verdict.
  runRows({{"the tips switched off", before(review), Popup::none, "", "YES YES NO", std::nullopt,
            std::nullopt, {}}});

  // With a screen registered it gets the folder and the files, and no task.
  bindUploadScreen(true);
  auto root = std::make_shared<platform::UIViewController>();
  auto navigation = std::make_shared<platform::UINavigationController>(root);
  // The screen is pushed, which needs a navigation controller at the root of the window. The test
  // keeps its own pointer to it to look at the top of the stack later.
  keyWindow()->setRootViewController(navigation);
  // The navigator pushes onto the app window's stack.
  auto delegate = std::make_shared<QKMAppDelegate>();
  delegate->setWindow(keyWindow());
  platform::UIApplication::sharedApplication().setDelegate(delegate);
  // Opening the screen must not file a task: approve.create_upload_task stays without a request
  // even though the answer already says that approval is needed.
  runRows({{"200 files open the screen", upload(files(200, "/ent/policy"), review), Popup::none,
            "", "YES YES NO", std::nullopt, std::nullopt, {"approve.create_upload_task"}}});
  // An exact comparison: a second screen, a setter left out or a different order of the setters
  // would each change this list.
  EXPECT_EQ(ScreenLog::entries(),
            (std::vector<std::string>{"target /ent/policy", "files 200", "no approval"}));
  // The push may finish after the answer has arrived, so the top of the stack is polled instead of
  // being read once.
  EXPECT_TRUE(qktest::pumpUntil([&] {
    return std::dynamic_pointer_cast<ApprovalUploadScreenDouble>(navigation->topViewController()) !=
           nullptr;
  }));
  // The application object outlives this test, so the local delegate is taken off again. Failures
  // above do not skip this line, since a fatal one inside runRows leaves only that function.
  platform::UIApplication::sharedApplication().setDelegate(nullptr);
}

// Follows the download flow with the deletion's own action type, 64, and its own task endpoint.
// The difference is the mixed selection: here the answer is "NO NO NO" and the toast carries the
// server's message, where a download says "YES YES NO" and shows the gate's text.
TEST_P(QKApprovalServiceTest, DeletionsGoThroughTheCommitPopup) {
  auto remove = [](Models models) {
    return [models](QKApprovalService& s, QKApprovalService::Completion c) {
      s.commitDeleteApprovalWithFileModels(models, c);
    };
  };
  const std::vector<Row> rows = {
      {"no files", remove({}), Popup::none, "", "NO NO NO", std::nullopt, std::nullopt, {}},
      {"a file under no policy may go", remove({file("o1", "/ent/open/a.txt")}), Popup::none, "",
       "YES NO YES", std::nullopt, std::nullopt, {}},
      {"files under different approvals: the server's message",
       remove({file("d1", "/ent/policy/a.txt"), file("x1", "/ent/other/b.txt")}), Popup::none, "",
       "NO NO NO", "The files need different approvals.",
       qktest::FacadeSent{"approve.is_approval", {{"action_type", "64"}}, {}},
       {"approve.is_exist_policy"}},
      {"confirmed: the deletion task with the note", remove({file("d1", "/ent/policy/a.txt")}),
       Popup::confirm, "old draft", "YES YES NO", "Submitted for approval",
       qktest::FacadeSent{"approve.create_deletion_task",
                          {{"neids", "d1"}, {"apply_desc", "old draft"}, {"nsid", "5"}},
                          {}},
       {}},
      {"cancelled: told as a cancelled download, nothing sent",
       remove({file("d1", "/ent/policy/a.txt")}), Popup::cancel, "", "NO YES NO", std::nullopt,
       std::nullopt, {"approve.create_deletion_task"}},
      {"a DLP rule alone", remove({file("q1", "/ent/dlp/a.txt")}), Popup::cancel, "", "NO YES NO",
       std::nullopt,
       qktest::FacadeSent{"approve.get_policy_approver", {{"task_type", "2"}}, {}}, {}},
      {"a rule without approvers: their toast and no answer",
       remove({file("n1", "/ent/nobody/a.txt")}), Popup::none, "", "(not called)",
       "The approval rule has no approvers. Please contact the administrator", std::nullopt,
       {"approve.create_deletion_task"}},
  };
  runRows(rows);
}

// A task the server did not file is reported as a failure with its error,
// for a deletion as for a download, and no success toast is shown.
TEST_P(QKApprovalServiceTest, ATaskTheServerRefusesIsAFailure) {
  // Only the request that files the task is made to fail. The checks before it still succeed, so
  // the popup comes up and the failure happens after the user has confirmed.
  for (const char* endpoint : {"create_download_task", "create_deletion_task"}) {
    SCOPED_TRACE(endpoint);
    // Faults are set by URL path, while the request log uses dotted names:
    // "/v2/approve/create_download_task" and "approve.create_download_task" are the same endpoint.
    prepare(qktest::ReplyVariant::errorReply, std::string("/v2/approve/") + endpoint);
    QKHUDHelper::resetToastRecordForTesting();
    auto calls = std::make_shared<std::vector<std::string>>();
    auto record = [calls](bool s, bool n, bool c, const Error& e) {
      calls->push_back(said(s, n, c, e));
    };
    const Models files = {file("d1", "/ent/policy/a.txt")};
    if (std::string(endpoint) == "create_download_task") {
      QKApprovalService().commitDownloadApprovalWithFileModels(files, record);
    } else {
      QKApprovalService().commitDeleteApprovalWithFileModels(files, record);
    }
    ASSERT_TRUE(actOnPopup(Popup::confirm, "note"));
    ASSERT_TRUE(qktest::pumpUntil([&] { return !calls->empty(); }));
    // The second flag stays YES because the checks had already found that approval is needed; only
    // the filing failed.
    EXPECT_EQ(calls->front(), "NO YES NO server error");
    EXPECT_FALSE(QKHUDHelper::lastToastMessage());
    // The popup has to close after a refusal too, otherwise it would still be there for the next
    // pass and onScreen would find the old one.
    EXPECT_TRUE(qktest::pumpUntil([] { return !onScreen<QKApprovalCommitView>(); }));
  }
}

// A check that got no answer from the server is no verdict: the caller is
// told it failed, with the error, and nothing is shown or sent.
TEST_P(QKApprovalServiceTest, AServerThatCannotBeReachedIsAFailureNotAVerdict) {
  // Pairs each way of getting no usable answer with the error code the caller must see. The codes
  // differ, so a failure cannot be passed on as some general error unnoticed.
  const std::vector<std::pair<qktest::ReplyVariant, std::string>> variants = {
      {qktest::ReplyVariant::offline, "1006"},
      {qktest::ReplyVariant::dropped, "network"},
      {qktest::ReplyVariant::notJSON, "1001"}};
  for (const auto& [variant, code] : variants) {
    SCOPED_TRACE(qktest::replyVariantName(variant));
    // The two checks in the order the gate asks them. Making them fail in turn shows how far the
    // flow had come when it stopped.
    for (const std::string path : {"/v2/approve/is_approval", "/v2/approve/is_exist_policy"}) {
      SCOPED_TRACE(path);
      prepare(variant, path);
      auto calls = std::make_shared<std::vector<std::string>>();
      QKApprovalService().commitDownloadApprovalWithFileModels(
          {file("d1", "/ent/policy/a.txt")},
          [calls](bool s, bool n, bool c, const Error& e) { calls->push_back(said(s, n, c, e)); });
      ASSERT_TRUE(qktest::pumpUntil([&] { return !calls->empty(); }));
      // Offline, the first check fails already.
      const bool first =
          path == "/v2/approve/is_approval" || variant == qktest::ReplyVariant::offline;
      // The second flag depends on the check that failed. A dropped is_approval gives "NO NO NO
      // network"; a dropped is_exist_policy gives "NO YES NO network", because the first check had
      // already reported an approval. Being offline hits the first check whatever the path says,
      // so both passes expect "NO NO NO 1006".
      EXPECT_EQ(calls->front(), (first ? "NO NO NO " : "NO YES NO ") + code);
      EXPECT_FALSE(onScreen<QKApprovalCommitView>());
      EXPECT_EQ(requestsTo("approve.create_download_task"), 0u);
      // Both are needed before the next pass: one removes the prepared reply, the other brings the
      // connection back after the offline variant.
      server().clearFaults();
      setOnline(true);
    }
  }
}

TEST_P(QKApprovalServiceTest, TheUploadApprovalScreensCallsAgainstTheServer) {
  // A new task for the folder, then its detail; its files are not handed on.
  server().setState("files", {{"/snap", {{"is_dir", true}, {"neid", "snap-f1"}}},
                              {"/snap/old.txt", {{"neid", "o1"}, {"mtime", 1}}},
                              {"/snap/new.txt", {{"neid", "w1"}, {"mtime", 2}}}});
  // What one detail call answered. The flag called separates "answered with a failure" from "not
  // answered yet", which ok alone could not do.
  struct Detail {
    bool ok = false;
    std::string error;
    QKApprovalService::ApprovalRef task;
    size_t files = 0;
    bool called = false;
  };
  // Runs one detail call to its end and returns the answer. With a target and no approval the
  // service creates a task for the folder; with an approval it reads that task. The shared record
  // lets the completion write after this lambda's statement has finished.
  auto detail = [](QKApprovalService::ApprovalRef approval, Model target) {
    auto got = std::make_shared<Detail>();
    QKApprovalService().uploadApprovalDetailWithApproval(
        approval, target,
        [got](bool ok, const Error& e, const QKApprovalService::ApprovalRef& task,
              const Models& files) {
          *got = {ok, qktest::facadeErrorText(e), task, files.size(), true};
        });
    EXPECT_TRUE(qktest::pumpUntil([&] { return got->called; }));
    return got;
  };
  auto created = detail(nullptr, file("f1", "/ent/policy"));
  ASSERT_TRUE(created->ok);
  ASSERT_TRUE(created->task);
  EXPECT_EQ(created->files, 0u);
  // This is the neid given to "/snap" in the state above. The link matters for the next step,
  // where the folder's files are listed by it.
  EXPECT_EQ(created->task->snapshotFileNeid, "snap-f1");
  EXPECT_EQ(created->task->approvers.size(), 1u);
  const auto task = created->task;

  // The detail of the task with the files of its snapshot folder.
  auto listed = detail(task, nullptr);
  EXPECT_TRUE(listed->ok);
  // old.txt and new.txt make two; the folder "/snap" itself is not counted.
  EXPECT_EQ(listed->files, 2u);
  // A snapshot folder that is gone leaves the detail without files.
  auto gone = std::make_shared<QKApproval>();
  // Carries nothing but the id, so the snapshot folder has to come from the server's reply and not
  // from the fields the earlier task object already holds.
  gone->taskId = task->taskId;
  server().updateState("approval_tasks", [&](json& tasks) {
    // Changed in place through the reference. The stored task keeps the missing folder for the
    // rest of the test; the commits below do not depend on it.
    tasks[*task->taskId]["snapshot_neid"] = "snap-gone";
    return json();
  });
  auto unlisted = detail(gone, nullptr);
  EXPECT_TRUE(unlisted->ok);
  EXPECT_TRUE(unlisted->task);
  EXPECT_EQ(unlisted->files, 0u);
  // Missing input asks nothing; a task the server does not know fails.
  EXPECT_FALSE(detail(nullptr, nullptr)->ok);
  // A path alone does not make a usable target: with an empty neid the call fails in the same way
  // as with no target.
  EXPECT_FALSE(detail(nullptr, file("", "/ent/policy"))->ok);
  auto unknown = std::make_shared<QKApproval>();
  unknown->taskId = "999";
  auto missing = detail(unknown, nullptr);
  EXPECT_FALSE(missing->ok);
  EXPECT_FALSE(missing->error.empty());

  // The commit: nil asks nothing, a cancel sends nothing, a confirm sends
  // the note; the same task again is the server's refusal.
  auto commit = [this](QKApprovalService::ApprovalRef approval, Popup popup,
                       const std::string& note) {
    // Runs one commit and puts the answer in a single line: the flag, a space, the error text and
    // " cancelled" if it was. An empty error text leaves its space behind, which is why "NO
    // cancelled" has two spaces and "YES " ends with one.
    auto got = std::make_shared<std::vector<std::string>>();
    QKApprovalService().commitApproval(approval, [got](bool ok, const Error& e, bool cancelled) {
      got->push_back(flag(ok) + " " + qktest::facadeErrorText(e) + (cancelled ? " cancelled" : ""));
    });
    EXPECT_TRUE(actOnPopup(popup, note));
    EXPECT_TRUE(qktest::pumpUntil([&] { return !got->empty(); }));
    return got->empty() ? std::string("(not called)") : got->front();
  };
  EXPECT_EQ(commit(nullptr, Popup::none, ""), "NO  cancelled");
  // A cancel is told as a success with the cancelled flag set, so a caller has to look at that
  // flag before it takes YES for a filed commit.
  EXPECT_EQ(commit(task, Popup::cancel, ""), "YES  cancelled");
  // Covers both commits so far, the one without a task and the cancelled one.
  EXPECT_EQ(requestsTo("approve.update_task_commit"), 0u);
  EXPECT_EQ(commit(task, Popup::confirm, "all files are up"), "YES ");
  // The note is written into the caller's own task object as well as sent, so whoever shares that
  // object sees the new description.
  EXPECT_EQ(task->approvalDescription, "all files are up");
  EXPECT_EQ(server().lastRequest()->parameter("apply_desc"), "all files are up");
  // Has to follow the successful commit above: the server refuses because the task is already
  // committed, and its refusal reaches the completion as the error text.
  EXPECT_EQ(commit(task, Popup::confirm, ""), "NO task committed");
}

// Calls the popup helper without the gate around it. It checks two things the gate's rows do not
// show: how the kind of approval system changes the popup, and that the callback may be null.
TEST_P(QKApprovalServiceTest, TheHelperAsksTheKindAndShowsThePolicysApprovers) {
  // An outside approval system: the popup without its approver list.
  server().setState("third_approve", true);
  auto answered = std::make_shared<std::vector<std::string>>();
  // One blank approver is enough, since what counts here is that the list is not empty.
  auto approvers = std::vector<std::shared_ptr<QKApprover>>{std::make_shared<QKApprover>()};
  QKApprovalHelper::showApprovalCommitViewWithApprovers(
      approvers, [answered](bool yes, const std::string& note) {
        answered->push_back(flag(yes) + " " + note);
      });
  ASSERT_TRUE(qktest::pumpUntil([] { return onScreen<QKApprovalCommitView>() != nullptr; }));
  // The popup itself says which kind it was built as, so the test need not inspect its layout.
  EXPECT_TRUE(onScreen<QKApprovalCommitView>()->approvalBy3rd());
  ASSERT_TRUE(actOnPopup(Popup::confirm, "n"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !answered->empty(); }));
  EXPECT_EQ(answered->front(), "YES n");

  // A kind that cannot be asked is the system's own.
  prepare(qktest::ReplyVariant::errorReply, "/v2/approve/get_third_approve_enable");
  // The null callback is deliberate: the cancel below must close the popup although nobody is
  // listening. The failed question about the kind does not stop the popup; it falls back to the
  // system's own approvers.
  QKApprovalHelper::showApprovalCommitViewWithApprovers(approvers, nullptr);
  ASSERT_TRUE(qktest::pumpUntil([] { return onScreen<QKApprovalCommitView>() != nullptr; }));
  EXPECT_FALSE(onScreen<QKApprovalCommitView>()->approvalBy3rd());
  ASSERT_TRUE(actOnPopup(Popup::cancel, ""));
  // Waits until the popup has left the window, because the next search would otherwise find this
  // one.
  ASSERT_TRUE(qktest::pumpUntil([] { return !onScreen<QKApprovalCommitView>(); }));

  // The policy variant: nothing at all for a policy without approvers.
  auto none = std::make_shared<QKApprovalPolicy>();
  QKHUDHelper::resetToastRecordForTesting();
  // Remembers the number of requests so far. An unchanged number after the short run shows that
  // not even the kind was asked.
  const size_t before = server().requests().size();
  QKApprovalHelper::showApprovalCommitViewWithApprocalPolicy(none, nullptr);
  qktest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server().requests().size(), before);
  // The helper is silent here, so the "no approvers" toast of the download and deletion rows comes
  // from the flow around it.
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  // The same policy object now passes, which shows that the empty approver list alone had held the
  // popup back.
  none->approvers = approvers;
  QKApprovalHelper::showApprovalCommitViewWithApprocalPolicy(none, nullptr);
  ASSERT_TRUE(qktest::pumpUntil([] { return onScreen<QKApprovalCommitView>() != nullptr; }));
  ASSERT_TRUE(actOnPopup(Popup::outside, ""));
  ASSERT_TRUE(qktest::pumpUntil([] { return !onScreen<QKApprovalCommitView>(); }));
}

// Only the private edition is run.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKApprovalServiceTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

// The private edition's transmission service asking the gate, both as the
// app has them, against the server's policies: what the user is told and
// what reaches the transfer lists.
class ApprovalGateFlowsTest : public QKApprovalServiceTest {
 protected:
  // Builds on the gate's fixture and adds what the transfer side needs: an engine that moves no
  // data, the real gate under its protocol name and a folder tree whose neids match the models
  // used as upload targets.
  void SetUp() override {
    QKApprovalServiceTest::SetUp();
    // The engine is shared by the process, so the one in place is kept for TearDown before the
    // test's own replaces it.
    saved_ = QKTransmissionList::engine();
    QKTransmissionList::setEngine(engine());
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKApprovalServiceProtocol::kProtocolName),
        platform::Runtime::classNamed("QKApprovalService"));
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/ent", {{"is_dir", true}, {"neid", "e1"}}},
                                {"/ent/open", {{"is_dir", true}, {"neid", "f2"}}},
                                {"/ent/policy", {{"is_dir", true}, {"neid", "f1"}}}});
    auto& facade = QKTransmission::sharedInstance();
    // Reports 2^40 bytes, 1,099,511,627,776, so the result does not depend on the disk of the
    // machine. The int64_t is required because a 32-bit int cannot be shifted by 40.
    facade.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
    for (const auto& list : lists()) {
      // The lists belong to the shared transmission object and may hold items of earlier tests, so
      // they are tied to this test's user and then emptied.
      list->initializeDataWithUserId("u-gate");
      list->deleteAllTransmissingItems();
    }
    source_ = platform::AppDirectories::home() / "gate-source.txt";
    // The upload flows need a real file on disk. Its text is exactly twelve bytes long, the same
    // size the remote models claim.
    qktest::writeFile(source_, "twelve bytes");
  }
  void TearDown() override {
    std::filesystem::remove(source_);
    // Done while the test's engine is still set, so that deleting the items does not call the real
    // one.
    for (const auto& list : lists()) list->deleteAllTransmissingItems();
    QKTransmissionList::setEngine(saved_);
    FacadeWireTest::TearDown();
  }

  // The order is downloads, uploads, previews, and the listed counts of a flow are read by the
  // same positions.
  static std::vector<QKTransmission::List> lists() {
    auto& facade = QKTransmission::sharedInstance();
    return {facade.downloadTransmission(), facade.uploadTransmission(),
            facade.previewTransmission()};
  }
  // An engine that accepts work and does nothing with it. Items therefore stay in the lists, where
  // the test can count them, and no transfer completes. It also reports no earlier transfers.
  static QKTransmissionEngineCalls engine() {
    QKTransmissionEngineCalls c;
    auto next = std::make_shared<int>(0);
    // Hands out "g1", "g2" and so on. The counter sits behind a shared pointer, so copies of these
    // calls continue one sequence and two files do not get the same id.
    c.addFile = [next](const QKTransferInfo&) { return "g" + std::to_string(++*next); };
    c.excuteTransfer = [](const std::string&) {};
    c.resumeTransfer = [](const std::string&) {};
    c.pauseTransfer = [](const std::string&, bool) {};
    c.deleteTransfer = [](const std::string&, bool, bool) {};
    c.pauseAllTransfer = [](int) {};
    c.getTranferList = [](int) { return std::vector<std::shared_ptr<QKTaskInfo>>{}; };
    return c;
  }
  // Goes through the mediator as the app does, so the test gets whichever version is registered.
  // The result is null if that is not a transmission service.
  static std::shared_ptr<QKTransmissionService> transmission() {
    return std::dynamic_pointer_cast<QKTransmissionService>(
        QKMediator::sharedInstance().serviceWithProtocolString(
            QKTransmissionServiceProtocol::kProtocolName));
  }
  // Adds the fields the transfer side reads on top of the gate's minimal model. The name is the
  // last part of the path, so "/ent/open/a.txt" gives "a.txt", and the access mode grants the
  // download alone.
  static Model downloadable(const std::string& neid, const std::string& path) {
    auto model = file(neid, path);
    model->fileName = std::filesystem::path(path).filename().string();
    model->pathType = "ent";
    model->fileSize = "12";
    model->access_mode = Json(QKPrivilege::kDownload);
    return model;
  }
  // Overwrites the access mode set by downloadable: 0x7fff has the low fifteen bits set, so a
  // refusal in these flows comes from the policy and not from missing rights on the folder.
  static Model folderAt(const std::string& neid, const std::string& path) {
    auto model = downloadable(neid, path);
    model->isDir = true;
    model->access_mode = Json(0x7fff);
    return model;
  }

  QKTransmissionEngineCalls saved_;
  std::filesystem::path source_;
};

TEST_P(ApprovalGateFlowsTest, DownloadsPreviewsAndUploadsReachTheListsOnlyWhereThePolicyLetsThem) {
  // Checks first that the private version is the one registered, since the flows below describe
  // that version's way of asking the gate.
  ASSERT_TRUE(std::dynamic_pointer_cast<QKTransmissionServiceVersionPrivate>(transmission()));
  // One user action seen from outside. What matters is the effect: the toast, the number of items
  // in the three lists, what the caller's completion heard and whether a task was requested.
  struct Flow {
    const char* name;
    std::function<void(QKTransmissionService&, std::vector<std::string>&)> start;
    Popup popup;
    std::string toast;
    std::vector<size_t> listed;  // downloads, uploads, previews
    std::vector<std::string> heard;
    const char* created;  // the task endpoint that must have been asked, or none
  };
  // Downloads are started without a completion, so the list of heard answers goes unused and the
  // outcome shows in the toast and the lists.
  auto download = [](Models models) {
    return [models](QKTransmissionService& t, std::vector<std::string>&) {
      t.addDownloadTransmissionsWithFileModels(models);
    };
  };
  auto preview = [](Model model) {
    return [model](QKTransmissionService& t, std::vector<std::string>& heard) {
      // The completion holds a reference to the list made in the loop below, so a flow has to be
      // over before its pass ends.
      t.addPreviewTransmissionWithFileModel(
          model, [&heard](bool ok, bool, const std::shared_ptr<QKTransmissionProgress>&, bool,
                          const std::optional<std::string>&, const Error& e, const Model&) {
            // Writes "NO code: message", so one string checks that the gate's error arrived with
            // both parts unchanged.
            heard.push_back(std::string(ok ? "YES" : "NO") +
                            (e ? " " + e->code.value_or("") + ": " + e->message.value_or("") : ""));
          });
    };
  };
  const std::string sourcePath = source_.string();
  auto upload = [sourcePath](Model target) {
    return [sourcePath, target](QKTransmissionService& t, std::vector<std::string>&) {
      t.addUploadFilesWithPathArray({sourcePath}, target);
    };
  };
  auto beforePicker = [](Model target) {
    return [target](QKTransmissionService& t, std::vector<std::string>& heard) {
      // Keeps just the yes or no, as "picker" or "no picker".
      t.checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
          target, [&heard](bool ok, const Error&) { heard.push_back(ok ? "picker" : "no picker"); });
    };
  };
  // The lists show what the policy let through: an open download gives {1, 0, 0}, the same
  // download under p1 gives {0, 0, 0} even after confirming. The open preview is listed but hears
  // nothing, because the engine completes no transfer. The picker opens for a folder under
  // approval too, once the tips are dismissed; the files chosen there are then held back, as the
  // upload flow before it shows.
  const std::vector<Flow> flows = {
      {"a download without a policy", download({downloadable("o1", "/ent/open/a.txt")}),
       Popup::none, "It has been added to the transfer list", {1, 0, 0}, {}, nullptr},
      {"a download under a policy, confirmed", download({downloadable("d1", "/ent/policy/a.txt")}),
       Popup::confirm, "Submitted for approval", {0, 0, 0}, {}, "approve.create_download_task"},
      {"a download under a policy, cancelled", download({downloadable("d1", "/ent/policy/a.txt")}),
       Popup::cancel, "", {0, 0, 0}, {}, nullptr},
      {"downloads under different approvals",
       download({downloadable("d1", "/ent/policy/a.txt"), downloadable("x1", "/ent/x/b.txt")}),
       Popup::none,
       "These files fall under different download approvals and cannot be downloaded together",
       {0, 0, 0}, {}, nullptr},
      {"a preview without a policy", preview(downloadable("o2", "/ent/open/b.txt")), Popup::none,
       "", {0, 0, 1}, {}, nullptr},
      {"a preview under a download approval", preview(downloadable("d1", "/ent/policy/a.txt")),
       Popup::none, "", {0, 0, 0},
       {"NO approval Error: Download approval is set for this folder, so this cannot be done"},
       nullptr},
      {"an upload into a folder without a policy", upload(folderAt("f2", "/ent/open")), Popup::none,
       "It has been added to the transfer list", {0, 1, 0}, {}, nullptr},
      {"an upload into a folder under approval", upload(folderAt("f1", "/ent/policy")),
       Popup::none, "", {0, 0, 0}, {}, nullptr},
      {"the picker of a folder under approval, after the tips",
       beforePicker(folderAt("f1", "/ent/policy")), Popup::tipsContinue, "", {0, 0, 0},
       {"picker"}, nullptr},
  };
  for (const Flow& flow : flows) {
    SCOPED_TRACE(flow.name);
    // Empties the lists so that the counts below are those of this flow and not a running total.
    for (const auto& list : lists()) list->deleteAllTransmissingItems();
    server().clearRequests();
    QKHUDHelper::resetToastRecordForTesting();
    std::vector<std::string> heard;
    auto service = transmission();
    flow.start(*service, heard);
    ASSERT_TRUE(actOnPopup(flow.popup, "please"));
    // Every flow ends with no popup, no indicator and its requests answered.
    EXPECT_TRUE(qktest::pumpUntil([&] {
      // Waits for the whole end state at once, since toast, list and answer may arrive in
      // different turns of the loop. The number of answers is tested with >= here; the exact
      // comparison follows.
      return !onScreen<QKApprovalCommitView>() && !onScreen<QKApprovalTipsView>() &&
             !platform::LoadingOverlay::HUDForView(keyWindow()) &&
             heard.size() >= flow.heard.size() &&
             QKHUDHelper::lastToastMessage().value_or("") == flow.toast &&
             lists()[0]->transmissingItems().size() == flow.listed[0] &&
             lists()[1]->transmissingItems().size() == flow.listed[1] &&
             lists()[2]->transmissingItems().size() == flow.listed[2];
    }));
    // Leaves time for something surplus, such as a second answer or a late list item, before the
    // values are compared exactly.
    qktest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(QKHUDHelper::lastToastMessage().value_or(""), flow.toast);
    EXPECT_EQ(heard, flow.heard);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lists()[i]->transmissingItems().size(), flow.listed[i]) << i;
    for (const char* endpoint : {"approve.create_download_task", "approve.create_upload_task"}) {
      // The null test has to come first, because a std::string must not be built from a null
      // pointer. The endpoint a flow names must have one request, the other none.
      const bool asked = flow.created && std::string(flow.created) == endpoint;
      EXPECT_EQ(requestsTo(endpoint), asked ? 1u : 0u) << endpoint;
    }
  }
}

// The private edition's file service deletes through the gate: a file
// under no policy goes, one under a policy stays and a task is filed, and a
// cancelled popup sends nothing and deletes nothing.
TEST_P(ApprovalGateFlowsTest, DeletionsThroughTheFileServiceDeleteOnlyWhereThePolicyLetsThem) {
  // One deletion and its three witnesses: the answer to the caller, the file in the server's tree
  // and the number of tasks filed.
  struct Flow {
    const char* name;
    Model file;
    Popup popup;
    std::string said;  // success, submitted
    bool deleted;
    size_t tasks;
  };
  // The submitted flag says that approval applies, not that a task exists: the cancelled case is
  // "NO submitted" with zero tasks. Only together with success, as in "YES submitted", does it
  // stand for a filed request, and the file stays in place in both cases.
  const std::vector<Flow> flows = {
      {"a file under no policy", downloadable("o1", "/ent/open/a.txt"), Popup::none, "YES not submitted",
       true, 0},
      {"a file under a policy, confirmed", downloadable("d1", "/ent/policy/a.txt"), Popup::confirm,
       "YES submitted", false, 1},
      {"a file under a policy, cancelled", downloadable("d1", "/ent/policy/a.txt"), Popup::cancel,
       "NO submitted", false, 0},
  };
  for (const Flow& flow : flows) {
    SCOPED_TRACE(flow.name);
    // Set again for each flow because the first one removes its file. The two files must be
    // listed, or their absence later would prove nothing.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/ent", {{"is_dir", true}, {"neid", "e1"}}},
                                {"/ent/open", {{"is_dir", true}, {"neid", "f2"}}},
                                {"/ent/open/a.txt", {{"neid", "o1"}}},
                                {"/ent/policy", {{"is_dir", true}, {"neid", "f1"}}},
                                {"/ent/policy/a.txt", {{"neid", "d1"}}}});
    server().clearRequests();
    auto said = std::make_shared<std::optional<std::string>>();
    // The test keeps no pointer to the service, so the answer has to arrive without its help while
    // the popup is handled below.
    std::make_shared<QKFileServiceVersionPrivate>(qktest::processUser())
        ->deleteFileModels({flow.file}, false, nullptr,
                           [said](bool success, const Error&, const QKFileServiceProtocol::Status&,
                                  bool submitted) {
                             *said = flag(success) + (submitted ? " submitted" : " not submitted");
                           });
    ASSERT_TRUE(actOnPopup(flow.popup, "tidy up"));
    ASSERT_TRUE(qktest::pumpUntil([&] { return said->has_value(); }));
    EXPECT_EQ(**said, flow.said);
    // Reads the server's own tree instead of trusting the answer: the file is gone only in the
    // case without a policy.
    EXPECT_EQ(!server().state("files").contains(*flow.file->filePath), flow.deleted);
    EXPECT_EQ(requestsTo("approve.create_deletion_task"), flow.tasks);
  }
}

// The derived fixture needs its own instantiation, because parameters are bound to a fixture by
// its name. The gate's own tests are not run again with it.
INSTANTIATE_TEST_SUITE_P(Editions,
                         ApprovalGateFlowsTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace approval_service_test
