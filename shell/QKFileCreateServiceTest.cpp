#include "shell/QKFileCreateService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemViewController.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDocumentBrowserViewController.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKDocumentBrowserViewController.h"
#include "shell/QKSetting.h"
#include "shell/QKWebPageDouble.h"
#include "platform/web/WKWebView.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transfer/screens/upload/QKUploadFileViewController.h"

namespace {

std::vector<std::string>& seen() {
  static std::vector<std::string> calls;
  return calls;
}

std::string pathOf(const platform::ObjectPtr& object) {
  auto model = std::dynamic_pointer_cast<QKFileListModel>(object);
  return model ? model->filePath.value_or("?") : "none";
}

class ApprovalDouble : public QKMediatorObject, public virtual QKTransmissionServiceProtocol {
  QK_OBJECT(ApprovalDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setNetworkParams(std::shared_ptr<NetworkParam>) override {}
  void userLoginedWithUserId(std::string) override {}
  void check(platform::ObjectPtr folder, std::function<void()> completion) {
    seen().push_back("approval for " + pathOf(folder));
    completion();
  }
  void addUploads(std::vector<std::string> paths, platform::ObjectPtr folder) {
    for (const auto& path : paths) {
      seen().push_back("upload " + std::filesystem::path(path).filename().string() + " to " + pathOf(folder));
    }
  }
};
QK_CLASS(ApprovalDouble, QKMediatorObject, QKTransmissionServiceProtocol)
    .method("checkApprovalBeforeAddUploadTransmissionWithTargetFileModel:completion:", &ApprovalDouble::check)
    .method(QKTransmissionServiceProtocol::kAddUploadFilesSelector, &ApprovalDouble::addUploads);

class QKFileCreateServiceTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    seen().clear();
    auto& mediator = QKMediator::sharedInstance();
    // The transfer service is a class of the program: its double replaces it.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKTransmissionServiceProtocol::kProtocolName),
        platform::Runtime::classNamed("ApprovalDouble"));
    mediator.registerServiceWithProtocol(platform::Runtime::protocolNamed(QKWebViewControllerProtocol::kProtocolName),
                                         platform::Runtime::classNamed("QKWebPageDouble"));
    window_ = show(navigation_);
    appDelegate_->setWindow(window_);  // where the navigator pushes and presents
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    folder_->filePath = "/docs";
    folder_->neid = "n1";
    folder_->pathType = "ent";
    folder_->isDir = true;
  }

  void TearDown() override {
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    qktest::clearStandardPreferences();
    UITest::TearDown();
  }

  std::shared_ptr<QKFileCreateService> service() {
    return std::dynamic_pointer_cast<QKFileCreateService>(QKFileCreateServiceVersionPrivate::sharedInstance());
  }

  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<platform::UINavigationController> navigation_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKFileListModel> folder_ = std::make_shared<QKFileListModel>();
};

TEST_F(QKFileCreateServiceTest, EachMenuTypeOpensItsFlow) {
  struct Case {
    long type;
    bool withFolder;
    std::vector<std::string> calls;
    bool browser = false;
    std::string page = "";
    long form = -1;  // the form type presented; -1 for none
  };
  const Case cases[] = {
      {0, true, {"approval for /docs"}},
      {1, true, {"approval for /docs"}},
      {2, false, {"approval for none"}},
      {3, true, {"approval for /docs"}, true},
      {4, true, {}, false, "", QKCreateItemViewControllerProtocol::kFolderForm},
      {5, true, {}, false, "", QKCreateItemViewControllerProtocol::kNoteForm},
      {6, false, {}, false, "", QKCreateItemViewControllerProtocol::kTextFileForm},
      {7, true, {}, false, "https://files.example.com/mobile/createFolderCatalog?neid=n1"},
      {7, false, {}},
      {8, true, {}},
      {-1, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    seen().clear();
    QKSetting::setSettingServerAddress("https://files.example.com/");
    auto target = c.withFolder ? folder_ : nullptr;
    service()->createFileItemWithType(c.type, target);
    // What a menu item opens may come from another thread's answer: waited
    // for when something is expected.
    auto presentedForm = [&]() -> std::shared_ptr<QKCreateItemViewController> {
      auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
      return stack ? std::dynamic_pointer_cast<QKCreateItemViewController>(stack->topViewController()) : nullptr;
    };
    auto opened = [&] {
      if (seen() != c.calls) return false;
      if (c.form != -1 && !presentedForm()) return false;
      if (c.browser && !navigation_->presentedViewController()) return false;
      if (!c.page.empty() && !std::dynamic_pointer_cast<QKWebPageDouble>(navigation_->topViewController())) return false;
      return true;
    };
    if (!c.calls.empty() || c.form != -1 || c.browser || !c.page.empty()) {
      (void)qktest::pumpUntil(opened, std::chrono::seconds(10));
    }
    qktest::pumpUntilIdle();
    EXPECT_EQ(seen(), c.calls);
    auto page = std::dynamic_pointer_cast<QKWebPageDouble>(navigation_->topViewController());
    EXPECT_EQ(page ? page->requestedURL : "", c.page);
    EXPECT_EQ(service()->uploadTargetFileModel(), target) << "every action resets the upload folder";
    auto browser = std::dynamic_pointer_cast<QKDocumentBrowserViewController>(navigation_->presentedViewController());
    EXPECT_EQ(browser != nullptr, c.browser);
    if (browser) EXPECT_EQ(browser->fileModel(), folder_);
    // The form comes by its name, in a stack of its own, for the menu's folder.
    auto form = presentedForm();
    EXPECT_EQ(form ? form->itemType() : -1, c.form);
    // The note and text forms get their data sources from the notes.
    if (form && form->dataSource()) EXPECT_EQ(form->targetDirFileModel(), target);
    EXPECT_EQ(form && form->dataSource(), c.form == QKCreateItemViewControllerProtocol::kFolderForm);
    if (navigation_->presentedViewController()) {
      navigation_->dismissViewControllerAnimated(false);
      qktest::pumpUntilIdle();
    }
    while (navigation_->viewControllers().size() > 1) navigation_->popViewControllerAnimated(false);
  }
  EXPECT_EQ(QKFileCreateServiceVersionPrivate::sharedInstance(), QKFileCreateServiceVersionPrivate::sharedInstance());
}

TEST_F(QKFileCreateServiceTest, UploadFilesAsksTheDesktopsChooserAndHandsTheCopiesToTheUploads) {
  auto& chooser = platform::UIHeadlessDocumentChooser::shared();
  const auto local = std::filesystem::path(::testing::TempDir()) / "picked";
  std::filesystem::create_directories(local);
  for (const char* name : {"plan.txt", "photo.png"}) std::ofstream(local / name) << name;

  service()->createFileItemWithType(3, folder_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser.openRequest().has_value(); }));
  EXPECT_TRUE(chooser.openRequest()->allowsMultiple);
  auto browser = std::dynamic_pointer_cast<QKDocumentBrowserViewController>(navigation_->presentedViewController());
  ASSERT_TRUE(browser);
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/upload-files-chooser-open.png"), std::nullopt);
  ASSERT_EQ(browser->additionalTrailingNavigationBarButtonItems().size(), 1u);
  EXPECT_EQ(browser->additionalTrailingNavigationBarButtonItems()[0]->title(), "Cancel");

  seen().clear();
  folder_->access_mode = Json(0xFFF);
  ASSERT_TRUE(chooser.answer({(local / "plan.txt").string(), (local / "photo.png").string()}));
  // The upload screen comes up on the copies, for the menu's folder.
  std::shared_ptr<QKUploadFileViewController> upload;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    upload = stack ? std::dynamic_pointer_cast<QKUploadFileViewController>(stack->topViewController()) : nullptr;
    return upload != nullptr;
  }));
  EXPECT_EQ(upload->fileModel(), folder_);
  ASSERT_EQ(upload->filePathArr().size(), 2u);
  EXPECT_EQ(upload->fileSizes(), 17u);
  window_->layoutIfNeeded();
  EXPECT_EQ(upload->fileNameLabel()->text(),
            "plan.txt" + QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(std::string("%@ Files")), "2"));
  EXPECT_TRUE(seen().empty()) << "nothing goes before the user confirms";
  ASSERT_TRUE(qktest::tap(upload->uploadToolBar()->uploadButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return seen().size() == 2; }));
  EXPECT_EQ(seen(), (std::vector<std::string>{"upload plan.txt to /docs", "upload photo.png to /docs"}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));

  // Its "Cancel" leaves it, and the chooser goes with it.
  service()->createFileItemWithType(3, folder_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser.openRequest().has_value(); }));
  browser = std::dynamic_pointer_cast<QKDocumentBrowserViewController>(navigation_->presentedViewController());
  ASSERT_TRUE(browser);
  browser->additionalTrailingNavigationBarButtonItems()[0]->sendAction();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));
  EXPECT_FALSE(chooser.openRequest());
}

TEST_F(QKFileCreateServiceTest, TheCatalogPageClosesOnToBackOnly) {
  QKSetting::setSettingServerAddress("https://files.example.com");
  service()->createFileItemWithType(7, folder_);
  qktest::pumpUntilIdle();
  auto web = std::dynamic_pointer_cast<QKWebPageDouble>(navigation_->topViewController());
  ASSERT_TRUE(web && web->handlers.size() == 1);
  EXPECT_EQ(web->requestedURL, "https://files.example.com/mobile/createFolderCatalog?neid=n1");
  EXPECT_EQ(web->navBarStyle(), 1);
  platform::WKUserContentController contents;
  web->handlers[0]->userContentControllerDidReceiveScriptMessage(contents, {.name = "other", .body = "x"});
  EXPECT_EQ(web->popBackCount, 0);
  web->handlers[0]->userContentControllerDidReceiveScriptMessage(contents, {.name = "toBack", .body = ""});
  EXPECT_EQ(web->popBackCount, 1);
}

TEST(QKDocumentBrowserViewController, PickedDocumentsOfTheSameNameKeepTheirOwnCopies) {
  const auto root = std::filesystem::temp_directory_path() / ("qk-picked-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "a");
  std::filesystem::create_directories(root / "b");
  std::ofstream(root / "a" / "report.docx") << "first";
  std::ofstream(root / "b" / "report.docx") << "second!";
  auto fileURL = [&](const std::filesystem::path& path) { return platform::NSURL::fileURLWithPath(path.string()); };
  const std::vector<std::shared_ptr<platform::NSURL>> urls = {
      fileURL(root / "a" / "report.docx"), fileURL(root / "b" / "report.docx"),
      fileURL(root / "a" / "report.docx"),  // picked twice
      platform::NSURL::URLWithString("https://example.com/remote.docx"), fileURL(root / "missing.docx")};
  const auto uploadTemp = (platform::AppDirectories::documents() / "uploadTemp").string();
  auto picked = QKDocumentBrowserViewController::copyPickedDocuments(urls, uploadTemp);
  ASSERT_EQ(picked.filePathArr.size(), 2u) << "each document once; remote and unreadable ones passed over";
  EXPECT_NE(picked.filePathArr[0], picked.filePathArr[1]);
  EXPECT_EQ(picked.fileSizes, 5u + 7u);
  auto contents = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(contents(picked.filePathArr[0]), "first");
  EXPECT_EQ(contents(picked.filePathArr[1]), "second!");
  auto again = QKDocumentBrowserViewController::copyPickedDocuments({urls[0]}, uploadTemp);
  ASSERT_EQ(again.filePathArr.size(), 1u);
  EXPECT_EQ(contents(picked.filePathArr[0]), "first") << "a later pick does not replace an earlier copy";
  EXPECT_NE(again.filePathArr[0], picked.filePathArr[0]);
  std::filesystem::remove_all(root);
  std::filesystem::remove_all(uploadTemp);
}

}  // namespace
