/*
 * Drives the preview controller with real files through the main queue, once to the end of a load
 * and once with the controller released midway. OneFile serves as both data source and delegate,
 * so the test hands over one file and reads back what the controller reported.
 */
#include "platform/pdf/QLPreviewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Files.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFOpening.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace platform {
namespace {

class OneFile : public QLPreviewControllerDataSource, public QLPreviewControllerDelegate {
 public:
  explicit OneFile(std::string path) : url_(NSURL::fileURLWithPath(path)) {}
  long numberOfPreviewItemsInPreviewController(QLPreviewController&) override { return 1; }
  std::shared_ptr<NSURL> previewControllerPreviewItemAtIndex(QLPreviewController&, long) override {
    return url_;
  }
  void previewControllerDidShowItem(QLPreviewController&, bool shown) override {
    heard.push_back(shown);
  }
  std::vector<bool> heard;

 private:
  std::shared_ptr<NSURL> url_;
};

class QLPreviewControllerTest : public qktest::UITest {
 protected:
  // The controller holds both roles weakly, so the caller must keep the file alive for as long as
  // it expects answers.
  std::shared_ptr<QLPreviewController> previewOf(const std::shared_ptr<OneFile>& file) {
    auto controller = std::make_shared<QLPreviewController>();
    controller->setDataSource(file);
    controller->setDelegate(file);
    return controller;
  }
};

TEST_F(QLPreviewControllerTest, TheWindowAnswersWhileAFileOpens) {
  struct Case {
    const char* name;
    std::string bytes;
    bool shown;
  };
  // The second file passes canPreviewItem by its extension and is a regular file, so it fails only
  // once the background work has tried it.
  for (const auto& c :
       {Case{"long.pdf", qktest::slowToOpenPdf(), true}, Case{"words.pdf", "only words", false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = ::testing::TempDir() + "/" + c.name;
    qktest::writeFile(path, c.bytes);
    auto file = std::make_shared<OneFile>(path);
    auto controller = previewOf(file);
    auto window = show(controller);
    window->layoutIfNeeded();
    qktest::MainQueueHeartbeat heartbeat;
    controller->reloadData();
    // Holds however fast the work is: its result needs the main queue, which doesn't run until the
    // pump below.
    EXPECT_EQ(controller->state(), QLPreviewController::State::converting);
    ASSERT_TRUE(qktest::pumpUntil(
        [&] { return controller->state() != QLPreviewController::State::converting; }));
    EXPECT_LT(heartbeat.longestStall(), qktest::kStillWindow);
    // Comparing the whole list also proves that the delegate heard exactly one message for the
    // reload.
    EXPECT_EQ(file->heard, std::vector<bool>{c.shown});
    if (!c.shown) {
      EXPECT_EQ(controller->state(), QLPreviewController::State::failed);
      EXPECT_EQ(controller->numberOfPages(), 0u);
      continue;
    }
    EXPECT_EQ(controller->numberOfPages(), qktest::kSlowToOpenPages);
    ASSERT_TRUE(controller->pdfView()->currentPage());
    EXPECT_EQ(controller->pdfView()->currentPage()->index(), 0u);
    // The first picture asks for the page's tiles, the second shows them.
    const std::string picture = ::testing::TempDir() + "/ql-long-file.png";
    (void)writeViewPNG(*window, picture);
    ASSERT_TRUE(qktest::pumpUntil(
        [&] { return controller->pdfView()->pageView()->tiledLayer()->pendingTiles() == 0; }));
    EXPECT_EQ(writeViewPNG(*window, picture), std::nullopt);
  }
}

TEST_F(QLPreviewControllerTest, AControllerLeftWhileItsFileOpensGoesAtOnce) {
  const std::string path = qktest::writePdfFixture("left.pdf", qktest::pdfFixtureOfPages(3));
  auto file = std::make_shared<OneFile>(path);
  auto controller = previewOf(file);
  controller->reloadData();
  std::weak_ptr<QLPreviewController> left = controller;
  controller.reset();
  // The queued work carries only a weak pointer, and the main queue hasn't run since the reload,
  // so no block can be holding the controller for a moment.
  EXPECT_TRUE(left.expired()) << "the open keeps nothing of the controller";
  // Lets the late result arrive; it finds the weak pointer empty and returns before any delegate
  // call.
  qktest::pumpUntilIdle();
  // An item refused at the start would have logged false already, so an empty list also shows that
  // the load had really begun.
  EXPECT_TRUE(file->heard.empty());
}

}  // namespace
}  // namespace platform
