/*
 * Exercises the cache through both of its parts, clearing the memory part wherever an answer has
 * to come from disk. Damaged and misplaced entries are made by changing the cache's files
 * directly, and a last test mixes writes, removals and reads from several threads. All tests use
 * the same named cache, so each one empties it when it ends.
 */
#include "platform/net/ObjectCache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/AppDirectories.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/CacheFiles.h"
#include "testing/Files.h"
#include "testing/Images.h"
#include "testing/Threads.h"

namespace {

using platform::ObjectCache;
using platform::UIImage;

// The 8 x 6 pixels stay the same and only the scale differs: at scale 2 the size is 4 x 3 points.
std::shared_ptr<UIImage> pictureAtScale(double scale) {
  auto still =
      UIImage::imageWithData(qktest::solidPNG(8, 6, platform::UIColor::colorWithRed(0, 0, 1)));
  return UIImage::imageWithCGImage(still->cgImage(), scale);
}

class ObjectCacheTest : public testing::Test {
 protected:
  // Empties memory and disk, since the next test gets the same cache by name and files would even
  // outlast the process.
  void TearDown() override { cache->removeAllObjects(); }

  std::shared_ptr<ObjectCache> cache = ObjectCache::cacheWithName("ObjectCacheTest");
};

TEST_F(ObjectCacheTest, OneCachePerNameInItsCachesFolder) {
  EXPECT_EQ(ObjectCache::cacheWithName("ObjectCacheTest"), cache);
  EXPECT_EQ(cache->diskCachePath(),
            (platform::AppDirectories::caches() / "ObjectCacheTest").string());
  for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_FALSE(ObjectCache::cacheWithName(bad));
}

TEST_F(ObjectCacheTest, TheDiskPartFillsTheMemoryPartAgainWithTheImagesScale) {
  cache->setObject(pictureAtScale(2), "张三-14-4-40");
  ASSERT_TRUE(cache->memoryCache().contains("张三-14-4-40"));
  cache->memoryCache().clear();  // as after a restart

  // Memory is empty at this point, so a yes can only come from the file.
  ASSERT_TRUE(cache->containsObjectForKey("张三-14-4-40"));
  auto image = cache->objectForKey("张三-14-4-40");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 2);
  // 8 x 6 pixels at the stored scale 2; with the scale lost it would be 8 x 6.
  EXPECT_EQ(image->size(), (platform::CGSize{4, 3}));
  EXPECT_TRUE(cache->memoryCache().contains("张三-14-4-40"));

  cache->removeObjectForKey("张三-14-4-40");
  EXPECT_FALSE(cache->containsObjectForKey("张三-14-4-40"));
  EXPECT_FALSE(cache->objectForKey("张三-14-4-40"));
}

TEST_F(ObjectCacheTest, ADamagedOrForeignFileIsAMiss) {
  cache->setObject(pictureAtScale(1), "a");
  cache->memoryCache().clear();
  const auto file =
      std::filesystem::path(cache->diskCachePath()) / platform::cacheFileNameForKey("a");
  // Without this check a wrong path would make the misses below pass for the wrong reason.
  ASSERT_TRUE(std::filesystem::exists(file));

  auto bytes = qktest::readFile(file);
  ASSERT_TRUE(bytes);
  // The 16-byte header and the one-byte key survive the cut, so the miss has to come from the
  // shortened PNG.
  qktest::writeFile(file, bytes->substr(0, bytes->size() / 2));
  EXPECT_FALSE(cache->objectForKey("a"));

  // Another key's entry under this key's file name.
  cache->setObject(pictureAtScale(1), "b");
  // Both lookups below must read files, not the image just stored.
  cache->memoryCache().clear();
  std::filesystem::copy_file(
      std::filesystem::path(cache->diskCachePath()) / platform::cacheFileNameForKey("b"), file,
      std::filesystem::copy_options::overwrite_existing);
  // The copied entry is well formed and its key length, 1, fits too; the stored "b" against the
  // requested "a" is what rejects it.
  EXPECT_FALSE(cache->objectForKey("a"));
  EXPECT_TRUE(cache->objectForKey("b"));
}

TEST_F(ObjectCacheTest, ManyThreadsAtOnce) {
  auto shared = cache;
  auto picture = pictureAtScale(1);
  std::vector<std::function<void()>> tasks;
  for (int t = 0; t < 4; ++t) {
    // Captured by value, so the tasks hold the cache and the picture themselves and do not reach
    // into the fixture.
    tasks.push_back([shared, picture, t] {
      for (int i = 0; i < 20; ++i) {
        const std::string key = std::to_string(i % 5);
        // The threads are out of step: at i = 0 thread 0 removes key "0" while threads 1 to 3
        // store it.
        if ((i + t) % 3 == 0) {
          shared->removeObjectForKey(key);
        } else {
          shared->setObject(picture, key);
        }
        // Another thread may have removed the key meanwhile, so a miss is fine; an image that is
        // found must have the right size.
        if (auto image = shared->objectForKey(key)) {
          EXPECT_EQ(image->size(), picture->size());
        }
      }
    });
  }
  // The time limit makes a deadlock a failed test and not a hang.
  EXPECT_TRUE(qktest::finishWithin(std::chrono::seconds(30), std::move(tasks)));
}

}  // namespace
