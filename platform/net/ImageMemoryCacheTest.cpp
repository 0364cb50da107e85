/*
 * Checks how the cache counts cost, which entry it evicts and what its limits do. Limits are
 * multiples of the measured cost of one small image, so the tests do not depend on how bitmap rows
 * are laid out.
 */
#include "platform/net/ImageMemoryCache.h"

#include <gtest/gtest.h>

#include "platform/graphics/UIImage.h"

namespace {

using platform::CGImage;
using platform::ImageMemoryCache;
using platform::UIImage;

std::shared_ptr<UIImage> imageOf(int width, int height) {
  return UIImage::imageWithCGImage(CGImage::imageWithSize(width, height));
}

TEST(ImageMemoryCacheTest, CostIsTheDecodedBytesWithRepeatedFramesCountedOnce) {
  auto frame = imageOf(10, 10);
  const uint64_t frameCost = ImageMemoryCache::costOf(*frame);
  // A lower bound, since rows may be padded beyond four bytes per pixel.
  EXPECT_GE(frameCost, 10u * 10u * 4u);
  auto other = imageOf(10, 10);
  auto animated = UIImage::animatedImageWithImages({frame, frame, frame, other}, 1);
  ASSERT_TRUE(animated);
  // Four frames, but only two distinct bitmaps.
  EXPECT_EQ(ImageMemoryCache::costOf(*animated), 2 * frameCost);
}

TEST(ImageMemoryCacheTest, EvictsTheLeastRecentlyUsedWhenOverTheLimit) {
  ImageMemoryCache cache;
  const uint64_t cost = ImageMemoryCache::costOf(*imageOf(10, 10));
  cache.setMaxCost(3 * cost);
  cache.setImage(imageOf(10, 10), "a");
  cache.setImage(imageOf(10, 10), "b");
  cache.setImage(imageOf(10, 10), "c");
  ASSERT_TRUE(cache.image("a"));  // "b" is now the oldest use
  // The fourth image brings the total to four costs against a limit of three, so exactly one entry
  // has to go.
  cache.setImage(imageOf(10, 10), "d");
  EXPECT_TRUE(cache.contains("a"));
  EXPECT_FALSE(cache.contains("b"));
  EXPECT_TRUE(cache.contains("c"));
  EXPECT_TRUE(cache.contains("d"));
  EXPECT_EQ(cache.totalCost(), 3 * cost);

  // Replacing an entry counts its new cost only.
  cache.setImage(imageOf(10, 10), "d");
  EXPECT_EQ(cache.totalCost(), 3 * cost);

  // A hundred times the pixels of a small image, far over the limit of three.
  cache.setImage(imageOf(100, 100), "big");
  EXPECT_FALSE(cache.contains("big")) << "alone over the limit";
  EXPECT_LE(cache.totalCost(), 3 * cost);

  // Room for one: the two least recently used entries go and "d" stays.
  cache.setMaxCost(cost);
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.totalCost(), cost);

  // Removes the last entry, so the clear that follows runs on an empty cache.
  cache.setImage(nullptr, "d");
  cache.clear();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(ImageMemoryCacheTest, NoLimitKeepsEverything) {
  ImageMemoryCache cache;
  // The limit is left at its default of 0, which turns eviction off.
  for (int i = 0; i < 50; ++i) cache.setImage(imageOf(50, 50), std::to_string(i));
  EXPECT_EQ(cache.count(), 50u);
}

}  // namespace
