/*
 * Runs real loads through an image manager, against an HTTP server inside the test process, and
 * checks where each result came from and what was left in the cache. The fixture empties memory
 * and disk before a test, so the first load of a picture has to download it. Its load helper turns
 * the asynchronous call into a blocking one by pumping the run loop until the completion has run;
 * tests about timing or cancelling call the manager directly.
 */
#include "platform/net/ImageManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "testing/Images.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"

namespace {

using platform::ImageCache;
using platform::ImageCacheType;
using platform::ImageLoadResult;
using platform::ImageManager;
using platform::ImageOptions;
using platform::NSURL;
using qktest::asText;

class ImageManagerTest : public testing::Test {
 protected:
  // The tests share one cache namespace, so a picture left on disk by an earlier test would be
  // found where a download is expected. Clearing the disk answers later, hence the wait before the
  // test body starts.
  void SetUp() override {
    ASSERT_TRUE(server.start());
    server.get("/pic.png", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(asText(png), "image/png");
    });
    cache->clearMemory();
    bool cleared = false;
    cache->clearDiskOnCompletion([&] { cleared = true; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return cleared; }));
  }

  // Pumps because the completion is delivered on the main queue. An image in memory has already
  // filled the result before the first pump.
  std::optional<ImageLoadResult> load(const std::shared_ptr<NSURL>& url,
                                      ImageOptions options = ImageOptions::kNone,
                                      const platform::ImageContext& context = {}) {
    std::optional<ImageLoadResult> result;
    manager->loadImage(url, options, context, nullptr,
                       [&](const ImageLoadResult& r) { result = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
    return result;
  }

  // Declared before the server, whose handler reads it, so it is destroyed after the server. The
  // unequal sides let a size check notice swapped width and height.
  const std::vector<uint8_t> png = qktest::solidPNG(6, 2, platform::UIColor::colorWithRed(0, 1, 0));
  qktest::LocalHTTPServer server;
  std::shared_ptr<ImageCache> cache = ImageCache::cacheWithNamespace("ImageManagerTest");
  std::shared_ptr<ImageManager> manager =
      std::make_shared<ImageManager>(cache, std::make_shared<platform::ImageDownloader>());
};

TEST_F(ImageManagerTest, LooksInMemoryThenOnDiskThenDownloads) {
  auto url = NSURL::URLWithString(server.url("/pic.png"));
  auto downloaded = load(url);
  ASSERT_TRUE(downloaded && downloaded->image);
  EXPECT_EQ(downloaded->cacheType, ImageCacheType::kNone);
  EXPECT_EQ(downloaded->url, url);

  // In memory: at once on the main thread, without bytes unless asked.
  std::optional<ImageLoadResult> now;
  // Nothing is pumped before the check, so it passes only if the completion ran inside this call.
  manager->loadImage(url, ImageOptions::kNone, {}, nullptr,
                     [&](const ImageLoadResult& r) { now = r; });
  ASSERT_TRUE(now);
  EXPECT_EQ(now->cacheType, ImageCacheType::kMemory);
  EXPECT_EQ(now->image, downloaded->image);
  EXPECT_FALSE(now->data);

  // The bytes reach the disk on the cache's queue.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return cache->diskImageDataForKey(ImageManager::cacheKeyForURL(*url)).has_value(); }));
  // The image still comes from memory and only its bytes from disk, so the cache type stays
  // kMemory.
  auto withData = load(url, ImageOptions::kQueryMemoryData);
  ASSERT_TRUE(withData && withData->data);
  EXPECT_EQ(withData->cacheType, ImageCacheType::kMemory);
  EXPECT_EQ(*withData->data, png);

  // With memory empty and the disk left alone, the next lookup has to go one level further.
  cache->clearMemory();
  auto fromDisk = load(url);
  ASSERT_TRUE(fromDisk && fromDisk->image);
  EXPECT_EQ(fromDisk->cacheType, ImageCacheType::kDisk);
  EXPECT_EQ(fromDisk->image->size(), (platform::CGSize{6, 2}));
  // Four loads were made and only the first may reach the server.
  EXPECT_EQ(server.requestsTo("/pic.png").size(), 1u);
}

TEST_F(ImageManagerTest, AFailedDownloadCachesNothing) {
  // The fixture registers no handler for this path, so the server answers with an error status.
  auto url = NSURL::URLWithString(server.url("/nothing.png"));
  auto result = load(url);
  ASSERT_TRUE(result && result->error);
  EXPECT_FALSE(result->image);
  EXPECT_FALSE(cache->imageFromMemoryCacheForKey(url->absoluteString()));

  // A missing URL is reported through the completion too; the helper would otherwise wait in vain.
  auto none = load(nullptr);
  ASSERT_TRUE(none && none->error);
  EXPECT_EQ(none->error->code, platform::kImageErrorInvalidURL);
}

TEST_F(ImageManagerTest, ACancelledLoadCallsNothing) {
  bool called = false;
  auto operation =
      manager->loadImage(NSURL::URLWithString(server.url("/pic.png")), ImageOptions::kNone, {},
                         nullptr, [&](const ImageLoadResult&) { called = true; });
  // Cancelled before the main queue is pumped, so no result can have been delivered yet.
  operation->cancel();
  EXPECT_TRUE(operation->isCancelled());
  // A later load of the same picture is not held up by it.
  ASSERT_TRUE(load(NSURL::URLWithString(server.url("/pic.png"))));
  // Gives a late callback its chance to run before the check.
  qktest::pumpUntilIdle();
  EXPECT_FALSE(called);
}

TEST_F(ImageManagerTest, TheContextMayNameAnotherCache) {
  auto own = ImageCache::cacheWithNamespace("ImageManagerTest.own");
  // Memory is enough here: the checks look only there, and the load may be answered from disk or
  // by download.
  own->clearMemory();
  auto url = NSURL::URLWithString(server.url("/pic.png"));
  ASSERT_TRUE(load(url, ImageOptions::kNone, {{platform::kImageContextImageCache, own}}));
  EXPECT_TRUE(own->imageFromMemoryCacheForKey(url->absoluteString()));
  EXPECT_FALSE(cache->imageFromMemoryCacheForKey(url->absoluteString()));
}

}  // namespace
