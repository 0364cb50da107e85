/*
 * Drives the create menu's service with its neighbours replaced: a transfer double that approves
 * at once and records uploads, a web page double, and a headless document chooser that the tests
 * answer themselves. The doubles write into one shared list of calls, which the tests compare with
 * what they expect, while presented and pushed screens are read from the navigation controller.
 * Flows may finish on a later turn of the run loop, so results are waited for by pumping it.
 * Beyond the menu's dispatch, the tests follow picked documents through copying, refusal and
 * hand-over, including the time and memory a large copy takes.
 */
#include "shell/QKFileCreateService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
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
#include "shell/QKPickedDocumentCopier.h"
#include "shell/QKSetting.h"
#include "ui/screens/QKHUDHelper.h"
#include "shell/QKWebPageDouble.h"
#include "platform/web/WKWebView.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transfer/screens/upload/QKUploadFileViewController.h"

namespace {

// The handlers of the transfer double capture nothing and write here, so the list lives outside
// the fixture. It lasts across tests, and SetUp has to clear it.
std::vector<std::string>& seen() {
  static std::vector<std::string> calls;
  return calls;
}

// Tells three cases apart in the recorded text: the folder's path, "?" for a model without a path,
// and "none" for a null or for an object of another type.
std::string pathOf(const platform::ObjectPtr& object) {
  auto model = std::dynamic_pointer_cast<QKFileListModel>(object);
  return model ? model->filePath.value_or("?") : "none";
}

class QKFileCreateServiceTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    seen().clear();
    auto& mediator = QKMediator::sharedInstance();
    using Kind = qktest::TransferCall::Kind;
    transfers_.expect(Kind::checkApprovalBeforeAddUploadTransmissionWithTargetFileModel,
                      [](const qktest::TransferCall& call) {
                        seen().push_back("approval for " + pathOf(call.target));
                        // Approves at once, so the flow behind the approval goes on within the
                        // same call. A handler that did not answer would leave the menu's action
                        // waiting.
                        call.check(true, nullptr);
                      });
    transfers_.expect(Kind::addUploadFilesWithPathArray, [](const qktest::TransferCall& call) {
      // One entry for each file, with its bare name because the copies lie in a folder not known
      // beforehand: "upload plan.txt to /docs".
      for (const auto& path : call.paths)
        seen().push_back("upload " + std::filesystem::path(path).filename().string() + " to " + pathOf(call.target));
    });
    mediator.registerServiceWithProtocol(platform::Runtime::protocolNamed(QKWebViewControllerProtocol::kProtocolName),
                                         platform::Runtime::classNamed("QKWebPageDouble"));
    window_ = show(navigation_);
    appDelegate_->setWindow(window_);  // where the navigator pushes and presents
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    // The folder gets no access mode here; the tests that go on to the upload screen set one
    // first.
    folder_->filePath = "/docs";
    folder_->neid = "n1";
    folder_->pathType = "ent";
    folder_->isDir = true;
  }

  void TearDown() override {
    // The delegate is taken from the application before the fixture's members are destroyed, and
    // stored preferences are wiped so that they do not reach the next test.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    qktest::clearStandardPreferences();
    UITest::TearDown();
  }

  // The private edition's shared instance, so it outlives the single test and keeps the last
  // upload folder until the next action sets another.
  std::shared_ptr<QKFileCreateService> service() {
    return std::dynamic_pointer_cast<QKFileCreateService>(QKFileCreateServiceVersionPrivate::sharedInstance());
  }

  qktest::TransferServiceDouble transfers_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<platform::UINavigationController> navigation_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKFileListModel> folder_ = std::make_shared<QKFileListModel>();
};

TEST_F(QKFileCreateServiceTest, EachMenuTypeOpensItsFlow) {
  // A row names the type, whether a folder is given, and what must come of it: recorded calls, the
  // document browser, a web page or a form. A field left at its default says that this must not
  // appear.
  struct Case {
    long type;
    bool withFolder;
    std::vector<std::string> calls;
    bool browser = false;
    std::string page = "";
    long form = -1;  // the form type presented; -1 for none
  };
  // Type 7 needs a folder, whose neid goes into the page's address, and does nothing without one.
  // Types 8 and -1 lie outside the menu's range of 0 to 7 and must open nothing.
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
    // This address ends in a slash and the one in the catalog test does not, yet both expect the
    // same page address with a single slash before the path.
    QKSetting::setSettingServerAddress("https://files.example.com/");
    auto target = c.withFolder ? folder_ : nullptr;
    service()->createFileItemWithType(c.type, target);
    // What a menu item opens may come from another thread's answer: waited
    // for when something is expected.
    auto presentedForm = [&]() -> std::shared_ptr<QKCreateItemViewController> {
      auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
      return stack ? std::dynamic_pointer_cast<QKCreateItemViewController>(stack->topViewController()) : nullptr;
    };
    // Each line is a condition only if the row expects that thing, so one wait serves all rows.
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
    // Draining the loop also gives an unexpected call or screen the chance to show up before the
    // checks, which matters for the rows that skip the wait.
    qktest::pumpUntilIdle();
    EXPECT_EQ(seen(), c.calls);
    auto page = std::dynamic_pointer_cast<QKWebPageDouble>(navigation_->topViewController());
    EXPECT_EQ(page ? page->requestedURL : "", c.page);
    // Holds for the unknown types and for a null folder too, so a target from an earlier action
    // cannot linger.
    EXPECT_EQ(service()->uploadTargetFileModel(), target) << "every action resets the upload folder";
    auto browser = std::dynamic_pointer_cast<QKDocumentBrowserViewController>(navigation_->presentedViewController());
    EXPECT_EQ(browser != nullptr, c.browser);
    if (browser) EXPECT_EQ(browser->fileModel(), folder_);
    // The form comes by its name, in a stack of its own, for the menu's folder.
    auto form = presentedForm();
    EXPECT_EQ(form ? form->itemType() : -1, c.form);
    // The note and text forms get their data sources from the notes.
    if (form && form->dataSource()) EXPECT_EQ(form->targetDirFileModel(), target);
    // Only the folder form has a data source here. Without any form both sides are false, so the
    // check holds for the other rows as well.
    EXPECT_EQ(form && form->dataSource(), c.form == QKCreateItemViewControllerProtocol::kFolderForm);
    if (navigation_->presentedViewController()) {
      // The service and the navigation are shared by all rows. What was presented is dismissed and
      // what was pushed is popped, or the next row would find this row's screen.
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
  // Each file holds its own name as content, 8 bytes for "plan.txt" and 9 for "photo.png"; the
  // total of 17 is checked on the upload screen.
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

  // Drops the approval recorded when the menu item was opened, so that the list is empty until the
  // upload is confirmed.
  seen().clear();
  folder_->access_mode = Json(0xFFF);
  ASSERT_TRUE(chooser.answer({(local / "plan.txt").string(), (local / "photo.png").string()}));
  // The upload screen comes up on the copies, for the menu's folder.
  std::shared_ptr<QKUploadFileViewController> upload;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // The browser is presented first and the upload screen takes its place in a stack of its own,
    // so the cast stays null until the change is done.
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
  // Both entries are awaited and then compared in order: the files are handed over in the order of
  // the pick.
  ASSERT_TRUE(qktest::pumpUntil([&] { return seen().size() == 2; }));
  EXPECT_EQ(seen(), (std::vector<std::string>{"upload plan.txt to /docs", "upload photo.png to /docs"}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));

  // Its "Cancel" leaves it, and the chooser goes with it.
  service()->createFileItemWithType(3, folder_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser.openRequest().has_value(); }));
  browser = std::dynamic_pointer_cast<QKDocumentBrowserViewController>(navigation_->presentedViewController());
  ASSERT_TRUE(browser);
  // Index 0 is the "Cancel" button, as checked on the first opening. Its action is sent directly,
  // without a tap.
  browser->additionalTrailingNavigationBarButtonItems()[0]->sendAction();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));
  EXPECT_FALSE(chooser.openRequest());
}

// What the chooser gives that is not a regular file of the person's own is
// refused at once with a toast naming it: nothing is read, no upload
// screen follows and nothing stays in the upload folder.
TEST_F(QKFileCreateServiceTest, PickedDevicesPipesAndKernelFilesAreRefusedAtOnce) {
  namespace fs = std::filesystem;
  auto& chooser = platform::UIHeadlessDocumentChooser::shared();
  const fs::path scratch = fs::path(::testing::TempDir()) / "picked-refused";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  // Opening a pipe for reading blocks while nobody writes to it, so a copier that simply opened it
  // would hang on this row.
  ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/proc/self/environ", scratch / "settings.txt");
  const fs::path uploadTemp = platform::AppDirectories::documents() / "uploadTemp";
  struct Case {
    fs::path path;
    // The name the toast must give, which for the link is the link's own name and not that of the
    // file it leads to.
    std::string name;
  } cases[] = {
      {"/proc/self/environ", "environ"},
      {scratch / "settings.txt", "settings.txt"},  // a link into /proc
      {"/dev/zero", "zero"},
      {scratch / "pipe", "pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    fs::remove_all(uploadTemp);
    // The record is shared by the program; cleared here so that the wait below can only be met by
    // a toast of this row.
    QKHUDHelper::resetToastRecordForTesting();
    service()->createFileItemWithType(3, folder_);
    ASSERT_TRUE(qktest::pumpUntil([&] { return chooser.openRequest().has_value(); }));
    ASSERT_TRUE(chooser.answer({c.path.string()}));
    const std::string told = QKUnity::stringWithObjectFormat(
        QKUnity::getLocalizedString(std::string(QKPickedDocumentCopier::kUnusableFileKey)), c.name);
    ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage() == told; }))
        << QKHUDHelper::lastToastMessage().value_or("no toast");
    ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));
    // The browser closing is not the end of it: the loop is drained once more so that an upload
    // screen following late would be caught.
    qktest::pumpUntilIdle();
    EXPECT_FALSE(navigation_->presentedViewController()) << "no upload screen";
    EXPECT_TRUE(!fs::exists(uploadTemp) || fs::is_empty(uploadTemp));
  }
  fs::remove_all(scratch);
}

// The second field of statm counts resident pages, so 1000 pages of 4096 bytes give 4,096,000. An
// unreadable file gives no value instead of a zero that would look like a measurement.
std::optional<uint64_t> residentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return std::nullopt;
  return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// A large pick is copied off the main queue in blocks: the screen keeps
// answering and memory stays flat, and the copy holds every byte.
TEST_F(QKFileCreateServiceTest, ALargePickIsCopiedWithoutHoldingTheMainQueueOrItsSizeInMemory) {
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  auto& chooser = platform::UIHeadlessDocumentChooser::shared();
  const fs::path scratch = fs::path(::testing::TempDir()) / "picked-large";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path large = scratch / "disk.img";
  constexpr uint64_t kSize = uint64_t{1} << 30;
  {
    const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Extends the file to 1 GiB without writing it, which takes little disk space where the file
    // system keeps holes. The marks at both ends then show whether the copy reached from the first
    // byte to the last.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "tail", 4, static_cast<off_t>(kSize - 4)), 4);
    ::close(fd);
  }
  folder_->access_mode = Json(0xFFF);
  auto uploadScreen = [&]() -> std::shared_ptr<QKUploadFileViewController> {
    auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    return stack ? std::dynamic_pointer_cast<QKUploadFileViewController>(stack->topViewController()) : nullptr;
  };
  // A small pick first, so that what the screens load once (fonts, icons,
  // texts) is not counted against the copy.
  qktest::writeFile(scratch / "small.txt", "small");
  service()->createFileItemWithType(3, folder_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser.openRequest().has_value(); }));
  ASSERT_TRUE(chooser.answer({(scratch / "small.txt").string()}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploadScreen() != nullptr; }));
  // The warm-up pick is dismissed without an upload; only what it caused to be loaded matters.
  navigation_->dismissViewControllerAnimated(false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));

  service()->createFileItemWithType(3, folder_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser.openRequest().has_value(); }));
  // The work of opening the chooser is finished before the baseline is taken, so it counts neither
  // as a gap nor as memory.
  qktest::pumpUntilIdle();

  // A ping on the main queue every 10 ms, recording the longest wait and
  // the most memory seen.
  const auto before = residentBytes();
  ASSERT_TRUE(before);
  struct Watch {
    Clock::time_point last = Clock::now();
    Clock::duration longestGap{};
    bool stop = false;
  };
  auto watch = std::make_shared<Watch>();
  std::function<void()> ping;
  // The function schedules itself again through a reference to the local variable, so that
  // variable has to outlive the last ping. The watch is held by shared pointer and lives as long
  // as any ping.
  ping = [watch, &ping] {
    const auto now = Clock::now();
    // The gap includes the planned 10 ms, so an idle queue already shows about 10 and the limit of
    // 100 leaves some 90 for real waiting.
    watch->longestGap = std::max(watch->longestGap, now - watch->last);
    watch->last = now;
    if (!watch->stop) platform::DispatchQueue::main().after(std::chrono::milliseconds(10), ping);
  };
  platform::DispatchQueue::main().after(std::chrono::milliseconds(10), ping);
  // Memory is watched from a thread of its own, so that a copy holding the
  // main queue is seen too.
  std::atomic<uint64_t> peak{*before};
  std::jthread sampler([&peak](std::stop_token stop) {
    while (!stop.stop_requested()) {
      // A failed reading counts as 0 and cannot raise the peak. The peak starts at the baseline
      // and only grows, so the subtraction further down cannot wrap.
      const uint64_t now = residentBytes().value_or(0);
      uint64_t seen = peak.load();
      // A failed exchange loads the current peak into the local value, and the loop ends as soon
      // as that is no longer below the new reading.
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  ASSERT_TRUE(chooser.answer({large.string()}));
  // The result is only kept here and asserted later, so that the ping and the sampler are stopped
  // even if the screen did not come.
  const bool shown = qktest::pumpUntil([&] { return uploadScreen() != nullptr; }, std::chrono::minutes(3));
  watch->stop = true;
  sampler.request_stop();
  sampler.join();
  // Twice the ping's interval: the last one scheduled still runs, sees the stop and does not
  // schedule another.
  qktest::pumpFor(std::chrono::milliseconds(20));
  EXPECT_LT(watch->longestGap, std::chrono::milliseconds(100))
      << "the main queue waited " << std::chrono::duration_cast<std::chrono::milliseconds>(watch->longestGap).count()
      << " ms";
  // The limit is 64 MiB, a sixteenth of the file, so reading the file whole would go far beyond it
  // while copying in blocks stays below.
  EXPECT_LT(peak - *before, uint64_t{64} << 20) << "resident memory grew by " << ((peak - *before) >> 20) << " MiB";
  ASSERT_TRUE(shown) << "the upload screen on the copy";
  auto upload = uploadScreen();
  ASSERT_EQ(upload->filePathArr().size(), 1u);
  EXPECT_EQ(upload->fileSizes(), kSize);
  const std::string copy = upload->filePathArr()[0];
  EXPECT_EQ(fs::file_size(copy), kSize);
  // Five zeroed characters for four bytes read, so the last stays as the terminator that the
  // string comparison needs.
  char head[5] = {}, tail[5] = {};
  const int fd = ::open(copy.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::pread(fd, head, 4, 0), 4);
  EXPECT_EQ(::pread(fd, tail, 4, static_cast<off_t>(kSize - 4)), 4);
  ::close(fd);
  EXPECT_STREQ(head, "head");
  EXPECT_STREQ(tail, "tail");
  navigation_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  fs::remove_all(scratch);
  // The screen was dismissed and not cancelled, so the copy of 1 GiB is removed by hand.
  fs::remove_all(platform::AppDirectories::documents() / "uploadTemp");
}

TEST_F(QKFileCreateServiceTest, TheCatalogPageClosesOnToBackOnly) {
  QKSetting::setSettingServerAddress("https://files.example.com");
  service()->createFileItemWithType(7, folder_);
  qktest::pumpUntilIdle();
  auto web = std::dynamic_pointer_cast<QKWebPageDouble>(navigation_->topViewController());
  // The null check comes first and guards the access to the handlers. Exactly one is expected,
  // since the messages below go to index 0.
  ASSERT_TRUE(web && web->handlers.size() == 1);
  EXPECT_EQ(web->requestedURL, "https://files.example.com/mobile/createFolderCatalog?neid=n1");
  EXPECT_EQ(web->navBarStyle(), 1);
  platform::WKUserContentController contents;
  // A message of another name must leave the count at 0. Only "toBack" closes the page, and its
  // empty body shows that the name alone decides.
  web->handlers[0]->userContentControllerDidReceiveScriptMessage(contents, {.name = "other", .body = "x"});
  EXPECT_EQ(web->popBackCount, 0);
  web->handlers[0]->userContentControllerDidReceiveScriptMessage(contents, {.name = "toBack", .body = ""});
  EXPECT_EQ(web->popBackCount, 1);
}

}  // namespace
