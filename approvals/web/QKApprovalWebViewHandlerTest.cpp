/*
 * Drives the approval handler directly, without a web page. The fixture binds a double for the
 * upload screen and sets an expectation on the transfer double, and both write what they receive
 * into one log as short texts. Tests post a name and a body, then compare the log, so an empty log
 * means that neither double was reached. Folder openings go to the reference server instead and
 * are judged by its request record and the last toast. The binding and the log outlive a single
 * test, so the fixture resets them.
 */
#include "approvals/web/QKApprovalWebViewHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "approvals/model/QKApproval.h"
#include "approvals/service/QKTransmissionApprovalUploadViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIViewController.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

namespace approval_web_handler_test {

// What the handler handed on.
std::vector<std::string>& heard() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace approval_web_handler_test

// What the handler hands the upload screen.
class ApprovalWebUploadScreenDouble
    : public platform::UIViewController,
      public virtual QKTransmissionApprovalUploadViewControllerProtocol {
  QK_OBJECT(ApprovalWebUploadScreenDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setTargetFileModel(FileModel) override {}
  void setUploadFileModels(std::vector<FileModel>) override {}
  void setApproval(std::shared_ptr<QKApproval> approval) override {
    // A missing approval reads "none" and an approval without a task id reads "?", so a failing
    // comparison tells the two apart.
    approval_web_handler_test::heard().push_back(
        "upload screen " + (approval ? approval->taskId.value_or("?") : std::string("none")));
  }
};
// Registers the class with the runtime, since bind() looks it up by its name.
QK_CLASS(ApprovalWebUploadScreenDouble,
         platform::UIViewController,
         QKTransmissionApprovalUploadViewControllerProtocol);

namespace approval_web_handler_test {

class QKApprovalWebViewHandlerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The log is a static of the process and would still hold the lines of the test before.
    heard().clear();
    // "download <path> <path>...", in the order given.
    transfers_.expect(qktest::TransferCall::Kind::addDownloadTransmissionsWithFileModels,
                      [](const qktest::TransferCall& call) {
                        std::string names = "download";
                        for (const auto& model : call.files) names += " " + model->filePath.value_or("?");
                        heard().push_back(names);
                      });
    bind("QKTransmissionApprovalUploadViewControllerProtocol", "ApprovalWebUploadScreenDouble");
    handler = std::make_shared<QKApprovalWebViewHandler>(qktest::processUser());
  }
  void TearDown() override {
    // The service manager is shared by the process, so the binding is replaced here, or later
    // tests would get this double.
    bind("QKTransmissionApprovalUploadViewControllerProtocol", "QKMediatorObject");
    FacadeWireTest::TearDown();
  }
  static void bind(const char* protocol, const char* cls) {
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(protocol), platform::Runtime::classNamed(cls));
  }
  // Calls the handler's entry point with an empty frame. The sender check is not part of this
  // path, so it has a test of its own below.
  void post(const std::string& name, const std::string& body) {
    platform::WKUserContentController controller;
    handler->userContentControllerDidReceiveScriptMessage(controller, {name, body, {}});
  }

  qktest::TransferServiceDouble transfers_;
  std::shared_ptr<QKApprovalWebViewHandler> handler;
};

TEST_P(QKApprovalWebViewHandlerTest, EachMessageReachesItsActionAndBadBodiesAreIgnored) {
  EXPECT_EQ(handler->jsListnerStrings(),
            (std::vector<std::string>{"toBack", "previewFile", "downloadFile", "uploadFile",
                                      "shareLink", "previewFolder"}));
  struct Row {
    const char* name;
    std::string message;
    std::string body;
    std::vector<std::string> heard;
  };
  // An empty last column means that the message ends before any service. In the download row the
  // middle item is a text and no object, so the paths on either side of it are logged without a
  // gap.
  const std::vector<Row> rows = {
      {"a task id as a number", "uploadFile", "12345", {"upload screen 12345"}},
      {"a task id as a text", "uploadFile", "\"77\"", {"upload screen 77"}},
      {"an empty task id", "uploadFile", "\"\"", {}},
      {"downloads skip what does not read", "downloadFile",
       R"([{"path":"/ent/a.txt","neid":"1","nsid":"5"},"not a file",{"path":"/ent/c.txt","neid":"3","nsid":"5"}])",
       {"download /ent/a.txt /ent/c.txt"}},
      {"downloads of no array", "downloadFile", R"({"path":"/ent/a.txt"})", {}},
      {"a name in other letter case", "UploadFile", "12345", {}},
      {"an unknown name", "deleteFile", "12345", {}},
      {"a preview of no object", "previewFile", "[1]", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row compares the whole log, so the row before must leave nothing in it.
    heard().clear();
    post(row.message, row.body);
    EXPECT_EQ(heard(), row.heard);
  }
}

TEST_P(QKApprovalWebViewHandlerTest, OnlyTheMainFrameOfTheServerIsHeard) {
  struct Row {
    const char* name;
    bool mainFrame;
    std::string address;
    bool heard;
  };
  // The first two rows share an address and differ only in the frame flag; the first and third
  // differ only in the site. Each refusal thus has one cause.
  const std::vector<Row> rows = {
      {"the server's page", true, server().baseURL() + "/mobile/approve?flag=2", true},
      {"a frame inside it", false, server().baseURL() + "/mobile/approve?flag=2", false},
      {"another site", true, "https://elsewhere.example.com/mobile/approve?flag=2", false},
      {"no address", true, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::WKFrameInfo frame;
    frame.mainFrame = row.mainFrame;
    // For the last row the frame keeps its default request, which stands for a page without an
    // address.
    if (!row.address.empty()) frame.request = platform::NSURL::URLWithString(row.address);
    EXPECT_EQ(handler->acceptsScriptMessageSender(frame), row.heard);
  }
}

TEST_P(QKApprovalWebViewHandlerTest, AFolderPreviewOfAFileDoesNothingAndOfNothingSaysWhy) {
  // plan.txt carries no is_dir, so its metadata describes a file, while none.txt is left out to
  // make its request fail.
  server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                              {"/ent", {{"is_dir", true}, {"neid", "e1"}, {"nsid", "5"}}},
                              {"/ent/plan.txt", {{"neid", "f1"}, {"nsid", "5"}, {"bytes", 4}}}});
  // The file first, then the unknown path: the requests are answered in
  // order, so once the second's error is shown the first has had its answer.
  QKHUDHelper::resetToastRecordForTesting();
  post("previewFolder", R"({"id":"f1","nsid":"5","path":"/ent/plan.txt"})");
  post("previewFolder", R"({"id":"missing","nsid":"5","path":"/ent/none.txt"})");
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // The log takes downloads and upload screens only, so this shows that a folder message led to
  // neither.
  EXPECT_TRUE(heard().empty());
  size_t asked = 0;
  for (const auto& request : server().requests()) {
    // A request may name the file by its path or by its neid. The "or" counts a request that does
    // both once, so the expected 1 also rules out a second request for the file after its
    // metadata.
    asked += request.path.find("plan.txt") != std::string::npos || request.parameter("neid") == "f1";
  }
  EXPECT_EQ(asked, 1u) << "the file was asked for";
}

// The suite runs for one edition, whose name becomes part of each test's name.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKApprovalWebViewHandlerTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace approval_web_handler_test
