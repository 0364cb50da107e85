/*
 * Loads pictures from a local HTTP server into image views and checks what a view shows at each
 * stage, above all when loads are superseded, cancelled or outlive their view. One path answers
 * only after a gate is opened, which lets a test decide when the slow reply arrives. The pictures
 * differ in size, so the size of the shown image tells which load set it. Checks that something
 * did not happen come after the downloads have ended and the run loop is idle.
 */
#include "platform/net/ImageViewLoading.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/UIImageView.h"
#include "testing/Images.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"

namespace {

using platform::CGSize;
using platform::ImageLoadResult;
using platform::ImageOptions;
using platform::NSURL;
using platform::UIColor;
using platform::UIImage;
using platform::UIImageView;
using qktest::asText;
using qktest::solidPNG;

class ImageViewLoadingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    server.get("/small.png", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(asText(solidPNG(2, 2, UIColor::colorWithRed(1, 0, 0))), "image/png");
    });
    // The handler holds its own reference to the gate, so the gate stays valid for a request still
    // waiting on it.
    server.get("/slow.png", [gate = gate](const httplib::Request&, httplib::Response& response) {
      gate->wait();
      response.set_content(asText(solidPNG(9, 9, UIColor::colorWithRed(0, 0, 1))), "image/png");
    });
    cache->clearMemory();
  }
  // Releases a handler that is still waiting, also when a failed assertion ended the test before
  // it opened the gate.
  void TearDown() override { gate->open(); }

  // Goes through the fixture's own manager, which keeps these loads out of the shared cache and
  // downloader.
  void load(const std::shared_ptr<UIImageView>& view,
            const std::string& path,
            platform::ImageCompletionBlock completed = nullptr) {
    platform::setImageWithURL(view, {.url = NSURL::URLWithString(server.url(path)),
                                     .placeholder = placeholder,
                                     .options = ImageOptions::kNone,
                                     .completed = std::move(completed),
                                     .manager = manager});
  }

  std::shared_ptr<qktest::Gate> gate = std::make_shared<qktest::Gate>();
  std::shared_ptr<UIImage> placeholder =
      UIImage::imageWithData(solidPNG(1, 1, UIColor::whiteColor()));
  qktest::LocalHTTPServer server;
  std::shared_ptr<platform::ImageCache> cache =
      platform::ImageCache::cacheWithNamespace("ImageViewLoadingTest");
  std::shared_ptr<platform::ImageDownloader> downloader =
      std::make_shared<platform::ImageDownloader>();
  std::shared_ptr<platform::ImageManager> manager =
      std::make_shared<platform::ImageManager>(cache, downloader);
  std::shared_ptr<UIImageView> view = std::make_shared<UIImageView>();
};

TEST_F(ImageViewLoadingTest, ShowsThePlaceholderThenTheImageThenCallsBack) {
  std::shared_ptr<UIImage> shownAtCompletion;
  bool done = false;
  load(view, "/small.png", [&](const ImageLoadResult& result) {
    // Read inside the callback, to show that the image is in place before the completion runs.
    shownAtCompletion = view->image();
    EXPECT_EQ(result.image, view->image());
    done = true;
  });
  // The main queue has not been pumped since the load began, so a result from disk or network
  // cannot have replaced the placeholder yet.
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_TRUE(platform::isImageLoadPending(*view));
  EXPECT_EQ(platform::imageURL(*view)->absoluteString(), server.url("/small.png"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  ASSERT_TRUE(shownAtCompletion);
  EXPECT_EQ(shownAtCompletion->size(), (CGSize{2, 2}));
  EXPECT_FALSE(platform::isImageLoadPending(*view));

  // Now in memory: set before the call returns.
  auto other = std::make_shared<UIImageView>();
  // No pump follows, so the comparison holds only if the image was set synchronously.
  load(other, "/small.png");
  EXPECT_EQ(other->image(), view->image());
}

TEST_F(ImageViewLoadingTest, AFailedLoadLeavesThePlaceholder) {
  std::optional<ImageLoadResult> result;
  // No handler is registered for this path, so the load ends with an error and no image.
  load(view, "/missing.png", [&](const ImageLoadResult& r) { result = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->error);
  EXPECT_EQ(view->image(), placeholder);
}

TEST_F(ImageViewLoadingTest, AReusedViewShowsOnlyItsLatestLoad) {
  bool slowCalled = false;
  bool fastDone = false;
  load(view, "/slow.png", [&](const ImageLoadResult&) { slowCalled = true; });
  // Waits until the slow request has reached the server, so the next load supersedes a download
  // that is really under way.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server.requestsTo("/slow.png").empty(); }));
  load(view, "/small.png", [&](const ImageLoadResult&) { fastDone = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return fastDone; }));
  // Opened only once the newer picture is shown, which makes the older reply the last to arrive,
  // the order that could overwrite the view.
  gate->open();
  // Zero running downloads and an idle run loop mean that a late result would have been delivered
  // by now.
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloader->currentDownloadCount() == 0; }));
  qktest::pumpUntilIdle();
  EXPECT_FALSE(slowCalled);
  ASSERT_TRUE(view->image());
  // The slow picture is 9 by 9, so this size can only come from the newer load.
  EXPECT_EQ(view->image()->size(), (CGSize{2, 2}));
}

TEST_F(ImageViewLoadingTest, CancellingKeepsWhatTheViewShows) {
  auto shown = UIImage::imageWithData(solidPNG(3, 3, UIColor::blackColor()));
  view->setImage(shown);
  platform::cancelCurrentImageLoad(*view);  // nothing pending
  EXPECT_EQ(view->image(), shown);

  bool called = false;
  load(view, "/slow.png", [&](const ImageLoadResult&) { called = true; });
  // Cancelled straight after the start, when only the placeholder has been set.
  platform::cancelCurrentImageLoad(*view);
  EXPECT_FALSE(platform::isImageLoadPending(*view));
  gate->open();
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloader->currentDownloadCount() == 0; }));
  qktest::pumpUntilIdle();
  EXPECT_FALSE(called);
  // Starting the load had already replaced the 3 by 3 image, and cancelling does not bring it
  // back.
  EXPECT_EQ(view->image(), placeholder);

  // After a finished load too.
  bool done = false;
  load(view, "/small.png", [&](const ImageLoadResult&) { done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  auto loaded = view->image();
  // The finished load has dropped its operation, so there is nothing to cancel and the loaded
  // image stays.
  platform::cancelCurrentImageLoad(*view);
  EXPECT_EQ(view->image(), loaded);
}

TEST_F(ImageViewLoadingTest, AViewGoneBeforeTheImageArrivesIsNotKeptAlive) {
  std::weak_ptr<UIImageView> gone = view;
  load(view, "/small.png");
  // The fixture held the only lasting reference, so the view expires here unless the running load
  // keeps it alive.
  view.reset();
  EXPECT_TRUE(gone.expired());
  // The load goes on without the view: its disk lookup answers on the main
  // queue later, so a query queued behind it shows when it has. Work left
  // queued would run in whichever test pumps next.
  bool looked = false;
  cache->queryDiskCacheForKey("after", false, [&](auto, auto) { looked = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return looked; }));
  // Waited for after the lookup, since a count of zero before it could also mean that the download
  // has not started.
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloader->currentDownloadCount() == 0; }));
  qktest::pumpUntilIdle();
}

}  // namespace
