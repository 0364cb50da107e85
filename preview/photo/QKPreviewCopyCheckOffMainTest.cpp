// The screens that open a file from its local copy check the copy's hash
// off the main thread, show their waiting state meanwhile, and hold the
// screen weakly while the check runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewPDFViewController.h"
#include "preview/QKPreviewPDFWithPDFKitViewController.h"
#include "preview/QKPreviewRequest.h"
#include "preview/photo/QKPhotoPreviewDetailViewController.h"
#include "preview/photo/QKPhotoPreviewImageView.h"
#include "preview/photo/QKPhotoPreviewProgressView.h"
#include "preview/photo/QKPreviewOfflineImageDataSource.h"
#include "testing/Files.h"
#include "testing/PDFFixtures.h"
#include "testing/ProgrammingErrors.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefPictures.h"
#include "ui/screens/QKBaseLoadingViewController.h"

namespace {

using Loading = QKBaseLoadingViewController;

// Gives each test a navigation controller in a window and helpers to write a local copy and open a
// screen on it. The tests reach into its members through the reference they are handed.
class QKPreviewCopyCheckOffMainTest : public qktest::UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    // The plain controller at the bottom is needed because a navigation controller does not pop
    // its root; the screens under test are pushed above it.
    navigation_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = show(navigation_);
  }

  // A record whose downloaded copy holds the content and matches its hash.
  static std::shared_ptr<QKFileListModel> withCopy(const std::string& folder, const std::string& name,
                                                   const std::string& content) {
    auto record = std::make_shared<QKFileListModel>();
    record->fileName = name;
    record->filePath = "/" + folder + "/" + name;
    record->pathType = "ent";
    record->neid = "n-" + name;
    record->fileSize = std::to_string(content.size());
    record->access_mode = 0x7FF;
    // The path has to agree with the record: its pathType is the folder under File, followed by
    // the folder and name that also make up filePath.
    const auto path = platform::AppDirectories::documents() / "File" / "ent" / folder / name;
    qktest::writeFile(path, content);
    // Taken from the file on disk, so the content must be written first.
    record->filehash = QKUtil::createFileHash(path.string());
    return record;
  }

  template <typename Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen, const std::shared_ptr<QKFileListModel>& record) {
    // The request is set before the push, because the push and the layout after it can load the
    // view, and the screen must know its file by then.
    screen->setPreviewRequest(QKPreviewRequest::previewRequestWithPreviewFileModel(record));
    navigation_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    return screen;
  }

  // The device's system version, put back after the test.
  qktest::ScopedOverride<std::string> version_{
      [] { return platform::UIDevice::currentDevice().systemVersion(); },
      [](std::string version) { platform::UIDevice::currentDevice().setSystemVersion(std::move(version)); }};
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

// Looks at direct subviews only; a ring nested deeper is not found.
bool showsRing(const platform::UIView& view) {
  for (const auto& subview : view.subviews())
    if (std::dynamic_pointer_cast<QKPhotoPreviewProgressView>(subview)) return true;
  return false;
}

// One screen opened on its valid copy: what it shows while the check runs,
// and when the file is on screen.
struct Opened {
  // Weak, so that holding an Opened does not keep the screen alive and spoil the check that it
  // goes away.
  std::weak_ptr<platform::Object> screen;
  // To be called only while the screen is alive, like shown: both use the locked pointer directly.
  std::function<bool()> waiting;
  std::function<bool()> shown;
  // Takes the screen off the navigation controller or the window, whichever holds it.
  std::function<void()> close;
};

TEST_F(QKPreviewCopyCheckOffMainTest, EveryScreenChecksItsCopyOffTheMainThreadAndShowsItsWaitingState) {
  const std::string pdf = qktest::makePdfFixture(qktest::pdfFixtureOfPages(2));
  struct Case {
    const char* name;
    // The strong reference goes into keep, so the test decides when its own hold on the screen
    // ends.
    std::function<Opened(QKPreviewCopyCheckOffMainTest&, std::shared_ptr<platform::Object>& keep)> open;
  };
  const Case cases[] = {
      {"PDF viewer",
       [&](QKPreviewCopyCheckOffMainTest& t, std::shared_ptr<platform::Object>& keep) {
         // Set before the screen is made, so the viewer sees this version from its constructor on.
         platform::UIDevice::currentDevice().setSystemVersion("10.3");
         auto screen = t.push(std::make_shared<QKPreviewPDFViewController>(qktest::processUser()),
                              withCopy("Projects", "Old.pdf", pdf));
         keep = screen;
         std::weak_ptr<QKPreviewPDFViewController> weak = screen;
         return Opened{screen,
                       [weak] { return weak.lock()->state() == Loading::kPreviewLoading; },
                       [weak] { return weak.lock()->PDFDocument() != nullptr; },
                       [&t] { t.navigation_->popViewControllerAnimated(false); }};
       }},
      {"PDFKit viewer",
       [&](QKPreviewCopyCheckOffMainTest& t, std::shared_ptr<platform::Object>& keep) {
         platform::UIDevice::currentDevice().setSystemVersion("15.0");
         auto screen =
             std::make_shared<QKPreviewPDFWithPDFKitViewController>(qktest::processUser());
         screen->initWithParams({});
         t.push(screen, withCopy("Projects", "Kit.pdf", pdf));
         keep = screen;
         std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak = screen;
         return Opened{screen,
                       [weak] { return weak.lock()->state() == Loading::kPreviewLoading; },
                       [weak] { return weak.lock()->pdfDocument() && weak.lock()->pdfView()->document(); },
                       [&t] { t.navigation_->popViewControllerAnimated(false); }};
       }},
      {"photo page before its photo's own check answered",
       [&](QKPreviewCopyCheckOffMainTest& t, std::shared_ptr<platform::Object>& keep) {
         auto photo = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(
             withCopy("Photos", "Bay.jpg", qktest::refDemoJPEG(320, 240, 0x204080, 0x80C0E0)));
         auto page = QKPhotoPreviewDetailViewController::initWithPhoto(photo);
         // The page is put into the window directly, without the navigation controller, so its
         // close removes the view instead of popping.
         t.window_->addSubview(page->view());
         page->view()->setFrame(t.window_->bounds());
         t.window_->layoutIfNeeded();
         keep = page;
         std::weak_ptr<QKPhotoPreviewDetailViewController> weak = page;
         return Opened{page,
                       [weak] { return showsRing(*weak.lock()->view()) && !weak.lock()->orignImageButtonEnable(); },
                       [weak] { return !showsRing(*weak.lock()->view()) && weak.lock()->scalingImageView()->isZoomEnable(); },
                       [weak] {
                         if (auto page = weak.lock()) page->view()->removeFromSuperview();
                       }};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One collector for each case, so a message from one screen is not charged to the next.
    qktest::ProgrammingErrors errors;
    std::shared_ptr<platform::Object> screen;
    Opened opened = c.open(*this, screen);
    // Read before the run loop turns, so an answer that has to come back to the main thread cannot
    // have arrived yet.
    EXPECT_TRUE(opened.waiting()) << "the waiting state while the copy is checked";
    ASSERT_TRUE(qktest::pumpUntil(opened.shown)) << "the copy opens once its check answered";
    // Hashing on the main thread is expected to be reported with these words; other messages do
    // not fail the test.
    EXPECT_THAT(errors.messages(), testing::Not(testing::Contains(testing::HasSubstr("on the main thread"))));
    opened.close();
    // The last strong reference held by the test, dropped before a fresh screen is opened for the
    // second half.
    screen.reset();

    // A screen left before the answer: the check does not keep it.
    Opened left = c.open(*this, screen);
    EXPECT_TRUE(left.waiting());
    left.close();
    screen.reset();
    // The run loop has not turned since the screen opened. With the test's and the container's
    // references gone, only the running check could still hold it.
    EXPECT_TRUE(left.screen.expired());
    // Lets the late answer arrive while its screen is gone, and keeps it from falling into the
    // next case.
    qktest::pumpUntilIdle();
  }
}

}  // namespace
