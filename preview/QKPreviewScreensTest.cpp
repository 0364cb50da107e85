/*
 * Drives the preview screens inside a real window and navigation stack while a double stands in
 * for the transfer service. A test makes a file record, opens a screen on it, waits until the
 * screen has asked for a download, and then plays the service's reply through the callback the
 * double kept. Results are read back from the screen's state, the text of the view tree, the bar's
 * items and the list of calls the double heard. That list and the callback are static, so the
 * fixture clears them before each test. Several tests also write a PNG of the window.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/QLDocumentConverter.h"
#include "platform/ui/QLDocumentConverterSandbox.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDocumentInteractionController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKBasePreviewViewController.h"
#include "preview/QKPreviewDownloadProgressViewController.h"
#include "preview/QKPreviewOfficeViewController.h"
#include "preview/QKPreviewOtherViewController.h"
#include "preview/QKPreviewRequest.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// The preview download's double: keeps the callback for the test to answer.
// What the viewers asked of the transfers, and the callback of the last
// preview download.
struct PreviewDownloads {
  // Held in a static, so it outlives the test that filled it. The tests wait for a download by
  // polling this for non-null; a callback left from earlier would end that wait at once and send
  // the reply to the wrong screen.
  static QKTransmissionCallBack& callback() {
    static QKTransmissionCallBack kept;
    return kept;
  }
  static std::vector<std::string>& heard() {
    static std::vector<std::string> calls;
    return calls;
  }
  // Tells the double what to do for four kinds of call. Each one adds a verb and the file name to
  // heard(), such as "keep a.pdf", but only the preview download stores its callback, so that is
  // the only transfer answer() can reply to.
  static void expectOn(qktest::TransferServiceDouble& transfers) {
    using Kind = qktest::TransferCall::Kind;
    transfers.expect(Kind::addPreviewTransmissionWithFileModel, [](const qktest::TransferCall& call) {
      heard().push_back("download " + call.file()->fileName.value_or(""));
      callback() = call.callBack;
    });
    transfers.expect(Kind::addDownloadTransmissionWithFileModel, [](const qktest::TransferCall& call) {
      heard().push_back("keep " + call.file()->fileName.value_or(""));
    });
    transfers.expect(Kind::addUpdateDownloadTransmissionWithFileModel, [](const qktest::TransferCall& call) {
      heard().push_back("update " + call.file()->fileName.value_or(""));
    });
    transfers.expect(Kind::cancelPreviewTransmissionWithFileModel, [](const qktest::TransferCall& call) {
      // A cancel may come without a file, so the file is tested before its name is read; the entry
      // is then "cancel " with nothing after it.
      heard().push_back("cancel " + (call.file() ? call.file()->fileName.value_or("") : std::string()));
    });
  }
};

// A web page's own touch handling, by the name the platform gives it.
class UIWebTouchEventsGestureRecognizer : public platform::UITapGestureRecognizer {
  QK_OBJECT(UIWebTouchEventsGestureRecognizer)

 public:
  using UITapGestureRecognizer::UITapGestureRecognizer;
};
QK_CLASS(UIWebTouchEventsGestureRecognizer, platform::UITapGestureRecognizer);

// Plays one reply of the transfer service to the last preview download. A running transfer is
// succeeded without finished, as in answer(true, false, 425, 1000); the closing reply sets both
// and gives the path of the copy. The ASSERT leaves only this helper when no download was asked
// for, and the calling test goes on.
void answer(bool succeeded, bool finished, int64_t done, int64_t total, std::optional<std::string> path = std::nullopt) {
  auto progress = std::make_shared<QKTransmissionProgress>();
  progress->completedUnitCount = done;
  progress->totalUnitCount = total;
  // Called through a copy: if the reply makes the screen ask for another download, the double
  // overwrites the stored callback while this one is still running.
  auto kept = PreviewDownloads::callback();
  ASSERT_TRUE(kept);
  kept(succeeded, finished, progress, false, path, nullptr, nullptr);
}

// Searches the view itself and then its subviews, depth first, and returns the first match, or
// null when there is none. The view passed in must not be null.
std::shared_ptr<_QKPreviewNotSupportView> notSupportViewIn(const std::shared_ptr<platform::UIView>& view) {
  if (auto found = std::dynamic_pointer_cast<_QKPreviewNotSupportView>(view)) return found;
  for (const auto& sub : view->subviews()) {
    if (auto found = notSupportViewIn(sub)) return found;
  }
  return nullptr;
}

// The callers here each pass a different name, so the pictures of one run do not replace one
// another.
std::string pictureNamed(const std::string& name) {
  return ::testing::TempDir() + "/" + name + ".png";
}

// Gives each test a window with a navigation controller over an empty root screen, plus helpers to
// make a record, place its local copy and open a screen on it.
class QKPreviewScreensTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // The double has to know its answers before any screen exists, because opening a screen can
    // start a download straight away.
    PreviewDownloads::expectOn(transfers_);
    PreviewDownloads::heard().clear();
    PreviewDownloads::callback() = nullptr;
    platform::UIDocumentInteractionController::resetForTesting();
    // The opener stands in for the desktop: it reports success without starting a program. It is
    // static state, which is why the controller is reset both before and after each test.
    platform::UIDocumentInteractionController::setOpener([](const std::string&) { return true; });
    // An empty screen at the bottom of the stack. A test can tell that a preview was left when
    // this one is on top again.
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = show(navigation_);
  }
  void TearDown() override {
    platform::UIDocumentInteractionController::resetForTesting();
    UITest::TearDown();
  }

  // A record in the "ent" space under /Projects. The rights 0x7FF set the low eleven bits; the
  // bar's table further down shows that the comment item stays disabled with them and is enabled
  // with 0xFFF.
  std::shared_ptr<QKFileListModel> file(const std::string& name) {
    auto made = std::make_shared<QKFileListModel>();
    made->fileName = name;
    made->filePath = "/Projects/" + name;
    made->pathType = "ent";
    made->neid = "42";
    made->access_mode = 0x7FF;
    return made;
  }
  // Puts a copy where downloads go and gives the record its hash.
  std::string placeCopy(const std::shared_ptr<QKFileListModel>& record, const std::string& bytes) {
    // Has to match the pathType and filePath that file() sets: "ent" and "/Projects/Plan.docx"
    // become File/ent/Projects/Plan.docx under the documents directory. The record's fileName must
    // be set, as it is dereferenced here.
    const auto path = platform::AppDirectories::documents() / "File" / "ent" / "Projects" / *record->fileName;
    qktest::writeFile(path, bytes);
    // Hashed from the file on disk, so the write has to come first. A test that wants the copy
    // found on opening calls placeCopy before push.
    record->filehash = QKUtil::createFileHash(path.string());
    return path.string();
  }
  // The request is set before the screen is pushed, so the screen knows its file by the time it
  // appears. Running the loop until idle does not promise that the download has been asked for;
  // tests that need it still wait for the callback.
  template <class Screen>
  std::shared_ptr<Screen> push(const std::shared_ptr<QKFileListModel>& record) {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    screen->setPreviewRequest(QKPreviewRequest::previewRequestWithPreviewFileModel(record));
    navigation_->pushViewController(screen, false);
    qktest::pumpUntilIdle();
    return screen;
  }
  std::string tree() { return window_->describeTree(); }

  // Declared first and so destroyed last: the double is still there while the members below are
  // released.
  qktest::TransferServiceDouble transfers_;
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKPreviewScreensTest, AnOfficeDocumentDownloadsWithProgressThenShowsItsPage) {
  auto plan = file("Plan.docx");
  auto screen = push<QKPreviewOfficeViewController>(plan);
  ASSERT_TRUE(qktest::pumpUntil([] { return PreviewDownloads::callback() != nullptr; }));
  EXPECT_EQ(PreviewDownloads::heard(), std::vector<std::string>{"download Plan.docx"});
  EXPECT_EQ(screen->title(), "Plan.docx");
  answer(true, false, 425, 1000);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewProgress);
  // 425 of 1000 units is shown with two decimals here, whereas the progress sheet shows the same
  // reply as a whole 42%.
  EXPECT_NE(tree().find("42.50%"), std::string::npos);
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("office-downloading")), std::nullopt);

  // The closing reply hands over only a path, so the document must already be on disk when that
  // reply is played.
  const std::string path = placeCopy(plan, qktest::refDemoDocx("Plan", "The plan of the coming quarter"));
  answer(true, true, 1000, 1000, path);
  // Without a converter the test still checks that the page names the program, then skips the
  // rest, which needs a converted document.
  if (!platform::QLPreviewController::hasDocumentConverter()) {
    EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewNotSupport);
    EXPECT_NE(tree().find("LibreOffice"), std::string::npos) << "the missing converter is named";
    GTEST_SKIP() << "no office converter on this machine";
  }
  // Waits for the conversion to end in whatever way, not for success, so that a failed one shows
  // up in the next check instead of as a timeout. The limit is long because a real office program
  // does the work.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->qlPreviewController()->state() != platform::QLPreviewController::State::converting; },
      std::chrono::seconds(150)));
  EXPECT_EQ(screen->qlPreviewController()->state(), platform::QLPreviewController::State::shown);
  EXPECT_EQ(screen->qlPreviewController()->numberOfPages(), 1u);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("office-shown")), std::nullopt);
  // The same content converts once: the PDF is kept by its hash.
  auto again = platform::QLDocumentConverter::pdfForDocument(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *screen->qlPreviewController()->shownPDFPath());

  // Landscape hides the bars; portrait brings them back.
  ASSERT_TRUE(platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::LandscapeLeft));
  EXPECT_TRUE(screen->isMenuBarHidden());
  ASSERT_TRUE(platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::Portrait));
  EXPECT_FALSE(screen->isMenuBarHidden());
}

// A document on a desktop without the office converter, or without the
// sandbox it runs in: the page names the program to install.
TEST_F(QKPreviewScreensTest, AnOfficeDocumentNamesTheProgramItLacks) {
  // Each row names the program the page must ask for, with the overrides that bring this about.
  // The second row sets a converter as well, so that the sandbox is what is lacking.
  const struct {
    const char* missing;
    std::optional<std::string> converter;
    std::optional<std::string> sandbox;
  } cases[] = {
      {"LibreOffice", std::string(), std::nullopt},
      {"bubblewrap", std::string("/usr/bin/soffice"), std::string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    // Both overrides are in place before the screen opens, and so before the reply below makes it
    // look for a converter.
    platform::QLDocumentConverter::setConverterProgram(c.converter);
    platform::QLDocumentConverterSandbox::setProgram(c.sandbox);
    auto plan = file("Plan.docx");
    auto screen = push<QKPreviewOfficeViewController>(plan);
    ASSERT_TRUE(qktest::pumpUntil([] { return PreviewDownloads::callback() != nullptr; }));
    const std::string path = placeCopy(plan, qktest::refDemoDocx("Plan", "The plan of the coming quarter"));
    answer(true, true, 1000, 1000, path);
    EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewNotSupport);
    EXPECT_NE(tree().find(std::string("To show this file, install ") + c.missing), std::string::npos) << tree();
    EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed(std::string("office-without-") + c.missing)),
              std::nullopt);
    // The overrides are static and would reach later tests, so both are put back here.
    platform::QLDocumentConverter::setConverterProgram(std::nullopt);
    platform::QLDocumentConverterSandbox::setProgram(std::nullopt);
    // The rows share one fixture, so the next one needs a clean start. The old screen is popped
    // first, so calls it makes while being popped are cleared with the rest; with the callback
    // null again, the next wait is for the new screen's own download.
    navigation_->popToRootViewControllerAnimated(false);
    PreviewDownloads::callback() = nullptr;
    PreviewDownloads::heard().clear();
    qktest::pumpUntilIdle();
  }
}

TEST_F(QKPreviewScreensTest, ATapTogglesTheBarsUnlessAWebPageTakesIt) {
  auto screen = push<QKPreviewOfficeViewController>(file("Plan.docx"));
  // The centre is worked out from the content's bounds, which need a finished layout.
  window_->layoutIfNeeded();
  platform::UIInputRouter router;
  auto content = screen->contentView();
  // A null target view means window coordinates, which is what the router is given.
  const auto centre = content->convertPointToView({content->bounds().width() / 2, content->bounds().height() / 2},
                                                  nullptr);
  ASSERT_FALSE(screen->isMenuBarHidden());
  router.press(centre);
  router.release(centre);
  EXPECT_TRUE(screen->isMenuBarHidden()) << "a tap hides the bars";
  int pageTaps = 0;
  // Sits on the same content view as the screen's own tap handling, so the next tap could go to
  // either. The counter shows that the page received it.
  auto page = std::make_shared<UIWebTouchEventsGestureRecognizer>([&](platform::UIGestureRecognizer&) { ++pageTaps; });
  content->addGestureRecognizer(page);
  router.press(centre);
  router.release(centre);
  EXPECT_EQ(pageTaps, 1);
  // The bars were already hidden by the first tap. Had the screen handled the second one as well,
  // they would be showing again.
  EXPECT_TRUE(screen->isMenuBarHidden()) << "the page took the tap: the bars stay";
  content->removeGestureRecognizer(page.get());
  // The same tap with the page's recogniser gone toggles the bars back, which shows that the
  // recogniser was what held the screen's handling off.
  router.press(centre);
  router.release(centre);
  EXPECT_FALSE(screen->isMenuBarHidden());
}

TEST_F(QKPreviewScreensTest, LeavingWhileDownloadingAsksFirst) {
  auto screen = push<QKPreviewOfficeViewController>(file("Budget.xlsx"));
  // The question is asked only for a running download, so leaving has to wait until one has
  // started.
  ASSERT_TRUE(qktest::pumpUntil([] { return PreviewDownloads::callback() != nullptr; }));
  screen->naviPopBack();
  auto alert = qktest::presentedAlertController();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), QKUnity::getLocalizedString("The files being loaded, whether you want to quit?"));
  ASSERT_TRUE(qktest::tapAlertButton(QKUnity::getLocalizedString("cancel")));
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation_->topViewController(), screen) << "\"cancel\" stays";
  EXPECT_TRUE(screen->isDownloading());
  // The first attempt was called off and the download went on, so leaving a second time asks
  // again. Confirming cancels the transfer and pops back to the root screen.
  screen->naviPopBack();
  ASSERT_TRUE(qktest::tapAlertButton(QKUnity::getLocalizedString("determine")));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == root_; }));
  EXPECT_EQ(PreviewDownloads::heard().back(), "cancel Budget.xlsx");
}

TEST_F(QKPreviewScreensTest, AFileTheAppCannotShowIsOfferedToOtherApplications) {
  auto notes = file("Meeting notes.txt");
  // Placed before the screen opens. The hash in the record matches the bytes on disk, so the
  // screen uses this copy and asks for no download.
  placeCopy(notes, "Meeting notes\n");
  auto screen = push<QKPreviewOtherViewController>(notes);
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == QKBaseLoadingViewController::kPreviewNotSupport; }));
  EXPECT_TRUE(PreviewDownloads::heard().empty()) << "a valid copy is not downloaded again";
  auto notSupported = notSupportViewIn(screen->view());
  ASSERT_TRUE(notSupported);
  EXPECT_EQ(notSupported->tipsLabel()->text(), QKUnity::getLocalizedString("The current file format does not support preview"));
  EXPECT_EQ(notSupported->openButton()->attributedTitleForState(platform::UIControlStateNormal)->string(),
            QKUnity::getLocalizedString("Open with other applications"));
  EXPECT_TRUE(notSupported->fileIconImageView()->image()) << "the file's icon";
  // The controller itself may be null, so it is tested before its menu is asked for; the ASSERT
  // below then reports a missing menu instead of crashing.
  auto menu = screen->documentInteractionController() ? screen->documentInteractionController()->openInMenu() : nullptr;
  ASSERT_TRUE(menu) << "the open-in menu shows at once";
  EXPECT_EQ(menu->title(), "Meeting notes.txt");
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("other-open-in")), std::nullopt);
  menu->tapAction(menu->actions().front());
  qktest::pumpUntilIdle();
  // An ASSERT, because the next check indexes the list. That check compares the file name only and
  // says nothing about the directory handed over.
  ASSERT_EQ(platform::UIDocumentInteractionController::handedOverPaths().size(), 1u);
  EXPECT_EQ(std::filesystem::path(platform::UIDocumentInteractionController::handedOverPaths()[0]).filename(),
            "Meeting notes.txt");
  // Dismiss the menu: the not-supported state stays.
  if (auto shown = qktest::presentedAlertController()) shown->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("other-not-supported")), std::nullopt);
}

// Covers two kinds of runnable file: a .desktop entry, tried through the screen, and a script with
// the execute bit, put to isRunnableFile directly. The last check covers the whole test: no path
// was handed over.
TEST_F(QKPreviewScreensTest, AFileTheDesktopWouldRunIsNeverHandedOver) {
  auto script = file("run.desktop");
  placeCopy(script, "[Desktop Entry]\nExec=true\n");
  auto screen = push<QKPreviewOtherViewController>(script);
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == QKBaseLoadingViewController::kPreviewNotSupport; }));
  EXPECT_FALSE(screen->documentInteractionController()) << "no open-in menu";
  EXPECT_NE(tree().find(QKUnity::getLocalizedString("This file cannot be opened with other applications")),
            std::string::npos);
  auto executable = file("tool.sh");
  const std::string path = placeCopy(executable, "#!/bin/sh\n");
  // The add option keeps the permissions the file has and sets the owner's execute bit on top.
  std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  EXPECT_TRUE(platform::UIDocumentInteractionController::isRunnableFile(path));
  EXPECT_TRUE(platform::UIDocumentInteractionController::handedOverPaths().empty());
}

TEST_F(QKPreviewScreensTest, AFailedDownloadShowsTheFailedStateAndNoMenu) {
  auto screen = push<QKPreviewOtherViewController>(file("archive.bin"));
  ASSERT_TRUE(qktest::pumpUntil([] { return PreviewDownloads::callback() != nullptr; }));
  // Neither succeeded nor finished, with a total of 0: the missing success alone must bring up the
  // failed state, and the empty progress must do no harm.
  answer(false, false, 0, 0);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
  EXPECT_FALSE(screen->documentInteractionController());
  EXPECT_NE(tree().find(QKUnity::getLocalizedString("Refresh retry")), std::string::npos);
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("other-failed")), std::nullopt);
}

TEST_F(QKPreviewScreensTest, TheProgressSheetReportsOnceAndCancels) {
  auto sheet = std::make_shared<QKPreviewDownloadProgressViewController>();
  sheet->setFileModel(file("Plan.docx"));
  int canceled = 0;
  sheet->setDidCanceledBlock([&] { ++canceled; });
  sheet->showFromViewController(navigation_);
  ASSERT_TRUE(qktest::pumpUntil([] { return PreviewDownloads::callback() != nullptr; }));
  answer(true, false, 425, 1000);
  // 42.5 percent appears as 42 in the label, while the bar below keeps the exact fraction 0.425.
  EXPECT_EQ(sheet->detailLabel()->text(), QKUnity::getLocalizedString("Offline document...") + " 42%");
  EXPECT_DOUBLE_EQ(sheet->progressBar()->progress(), 0.425);
  EXPECT_EQ(sheet->contentHeight(), 150);
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("progress-sheet")), std::nullopt);
  sheet->cancelButtonTaped();
  // Waits for a count of exactly one, so a block called twice before the loop looks would run into
  // the timeout.
  ASSERT_TRUE(qktest::pumpUntil([&] { return canceled == 1; }));
  EXPECT_EQ(PreviewDownloads::heard().back(), "cancel Plan.docx");
  EXPECT_FALSE(navigation_->presentedViewController());
}

TEST_F(QKPreviewScreensTest, TheBarFollowsTheFunctionBitsAndRights) {
  struct Case {
    long mode;
    long functions;
    int64_t revision;
    std::vector<long> tags;
  };
  // A negative mask takes the mode's default: mode 1 gives 34 = 2 + 32. A mask of 0 is a real
  // choice and leaves the bar empty, and 3 in mode 4 gives 1 and 2. The tags stand in the bar's
  // own order, not in the order of the bits: 4, 16, 1, 8, 32.
  const std::vector<Case> cases = {
      {0, -1, 0, {4, 16, 1, 8, 32}},  // no online editing right in the record
      {1, -1, 0, {2, 32}},
      {2, -1, 0, {1, 64}},
      {0, 0, 0, {}},
      {4, 3, 0, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto record = file("a.pdf");
    record->rev_index = c.revision;
    // Never pushed: the items depend on the request alone, so no view and no download are needed.
    auto screen = std::make_shared<QKPreviewOtherViewController>(qktest::processUser());
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(record);
    request->previewMode = c.mode;
    request->setPreviewFunctions(c.functions);
    screen->setPreviewRequest(request);
    std::vector<long> tags;
    for (const auto& item : screen->displayItems()) tags.push_back(item->tag);
    EXPECT_EQ(tags, c.tags);
    if (c.mode == 2) {
      auto items = screen->displayItems();
      // The second of the tags 1 and 64, that is, set current version. It stays in the bar but is
      // disabled for revision index 0.
      EXPECT_FALSE(items[1]->enable) << "revision index 0";
    }
  }
}

// (mask, mode, rights, favourite, revision) -> the items in order with
// their enabled flags ("4*" is the favourite shown selected).
TEST_F(QKPreviewScreensTest, TheBarsItemsFollowMaskModeRightsFavouriteAndRevision) {
  struct Case {
    const char* name;
    long functions;
    long mode;
    int rights;
    bool favourite;
    int64_t revision;
    std::vector<std::string> items;  // tag, "-" when disabled
  };
  // In these rows a missing right disables an item but does not remove it: rights of 0x1 leave 16,
  // 1 and 8 in place, each with "-". Redownload depends on the mode too: with the same 0x1 it is
  // enabled for a local copy (mode 1) and disabled in mode 0. The mask 4 | 32 keeps just those two
  // items.
  const std::vector<Case> cases = {
      {"every right", -1, 0, 0xFFF, false, 1, {"4", "16", "1", "8", "32"}},
      {"no comment right", -1, 0, 0x7FF, false, 1, {"4", "16", "1", "8-", "32"}},
      {"a favourite", 4 | 32, 0, 0xFFF, true, 1, {"4*", "32"}},
      {"preview only", -1, 0, 0x1, false, 1, {"4", "16-", "1-", "8-", "32"}},
      {"local copy, preview only", -1, 1, 0x1, false, 1, {"2", "32"}},
      {"history, no revision", -1, 2, 0x7FF, false, 0, {"1", "64-"}},
      {"history, revision 3", -1, 2, 0x7FF, false, 3, {"1", "64"}},
      {"update online without a download right", 2, 0, 0x1, false, 1, {"2-"}},
      {"nothing", 0, 0, 0x7FF, false, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = file("a.pdf");
    record->access_mode = c.rights;
    record->is_bookmark = c.favourite ? "1" : "0";
    record->rev_index = c.revision;
    auto screen = std::make_shared<QKPreviewOtherViewController>(qktest::processUser());
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(record);
    request->previewMode = c.mode;
    request->setPreviewFunctions(c.functions);
    screen->setPreviewRequest(request);
    std::vector<std::string> items;
    // Writes each item as its tag plus its flags, so one comparison covers order, selection and
    // enabling: a selected 4 becomes "4*" and a disabled 64 becomes "64-".
    for (const auto& item : screen->displayItems())
      items.push_back(std::to_string(item->tag) + (item->selected ? "*" : "") + (item->enable ? "" : "-"));
    EXPECT_EQ(items, c.items);
  }
}

// Each tap reaches its service by name, or says the feature is not there.
TEST_F(QKPreviewScreensTest, EachItemsTapReachesItsServiceOrSaysItIsNotAvailable) {
  auto record = file("a.pdf");
  record->rev_index = 2;
  auto screen = push<QKPreviewOtherViewController>(record);
  // No copy was placed, so opening the screen starts a preview download. It has to be heard before
  // the list is cleared, or it could turn up among the entries of the taps.
  ASSERT_TRUE(qktest::pumpUntil([] { return PreviewDownloads::callback() != nullptr; }));
  PreviewDownloads::heard().clear();
  // Finds the item by its tag and calls the bar's handler directly, without a touch, so a disabled
  // item is tapped as well. The toast record is reset first, so that a message read afterwards
  // belongs to this tap. Returns false when the bar has no such item.
  auto tapTag = [&](long tag, bool thenPump = true) {
    QKHUDHelper::resetToastRecordForTesting();
    for (const auto& item : screen->displayItems()) {
      if (item->tag != tag) continue;
      screen->bottomToolBarTapItem(*screen->bottomBar(), item, 0);
      if (thenPump) qktest::pumpUntilIdle();
      return true;
    }
    return false;
  };
  ASSERT_TRUE(tapTag(QKPreviewRequest::kDownloadFunction));
  EXPECT_EQ(PreviewDownloads::heard(), std::vector<std::string>{"keep a.pdf"});
  // The favourite service is not in this build, and the comment list, which
  // the wiring links in, is taken out for the while; the link service is
  // there, and takes the share.
  auto& services = QKMServiceManager::sharedManager();
  const std::string commentList = QKBasePreviewViewController::kCommentListProtocol;
  // Kept so that the binding can be restored below. It is empty when no comment list is bound, and
  // then nothing is unbound or rebound.
  const auto commentScreen = services.implClassNameForProtocolName(commentList);
  if (commentScreen) services.unbindServiceForTesting(platform::Runtime::protocolNamed(commentList));
  const std::string unavailable = QKUnity::getLocalizedString("This feature is not available yet");
  for (long tag : {QKPreviewRequest::kCollectFunction, QKPreviewRequest::kCommentFunction}) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(tapTag(tag));
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), unavailable);
  }
  // The service manager is shared by the whole process, so later tests would miss the comment list
  // if it were not bound again.
  if (commentScreen) {
    services.rebindServiceForTesting(platform::Runtime::protocolNamed(commentList),
                                     platform::Runtime::classNamed(*commentScreen));
  }
  // A missing service is said at once; what the link service does later
  // (it asks the server, which is not there) is its own affair.
  ASSERT_TRUE(tapTag(QKPreviewRequest::kShareFunction, false));
  // The two taps before left this very message behind; the check means something only because
  // tapTag reset the record.
  EXPECT_NE(QKHUDHelper::lastToastMessage(), unavailable);
  qktest::pumpUntilIdle();
  // Open-in without a valid copy offers to download it first.
  ASSERT_TRUE(tapTag(QKPreviewRequest::kOpenInFunction));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  auto alert = qktest::presentedAlertController();
  EXPECT_EQ(alert->message(), QKUnity::getLocalizedString("Download to open with other APP"));
  ASSERT_TRUE(qktest::tapAlertButton(QKUnity::getLocalizedString("cancel")));

  // The update item of a local copy reaches the transmission service.
  auto local = std::make_shared<QKPreviewOtherViewController>(qktest::processUser());
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file("b.pdf"));
  request->previewMode = QKPreviewRequest::kLocalFileMode;
  request->setPreviewFunctions(-1);
  local->setPreviewRequest(request);
  for (const auto& item : local->displayItems())
    if (item->tag == QKPreviewRequest::kRedownloadFunction) local->bottomToolBarTapItem(*local->bottomBar(), item, 0);
  // Had the bar lacked the item, nothing would have been tapped and the last entry would still be
  // one for a.pdf.
  EXPECT_EQ(PreviewDownloads::heard().back(), "update b.pdf");
}

}  // namespace
