#include "transfer/engine/BlockBufferPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace block_buffer_pool_test {

TEST(BlockBufferPoolTest, ABufferLetGoIsHandedOutAgainWithoutZerosFirst) {
  BlockBufferPool pool;
  auto first = pool.take(1000);
  ASSERT_EQ(first->size(), 1000u);
  std::fill(first->begin(), first->end(), uint8_t{0xAB});
  const uint8_t* storage = first->data();
  first.reset();
  EXPECT_EQ(pool.idleCount(), 1u);

  // The same storage, as the last block left it: the read overwrites it.
  auto again = pool.take(1000);
  EXPECT_EQ(pool.idleCount(), 0u);
  EXPECT_EQ(again->data(), storage);
  EXPECT_EQ(std::count(again->begin(), again->end(), uint8_t{0xAB}), 1000);

  // A file's shorter last block keeps its bytes too; a longer one gets
  // zeros only where the buffer has grown.
  auto copy = again;
  again.reset();
  EXPECT_EQ(pool.idleCount(), 0u) << "back only when its last holder lets go";
  copy.reset();
  auto shorter = pool.take(10);
  EXPECT_EQ(std::count(shorter->begin(), shorter->end(), uint8_t{0xAB}), 10);
  shorter.reset();
  auto longer = pool.take(2000);
  EXPECT_EQ(std::count(longer->begin(), longer->begin() + 10, uint8_t{0xAB}), 10);
  EXPECT_EQ(std::count(longer->begin() + 10, longer->end(), uint8_t{0}), 1990);
}

TEST(BlockBufferPoolTest, OnlyAFewWaitWhateverWasInFlight) {
  BlockBufferPool pool;
  std::vector<std::shared_ptr<std::vector<uint8_t>>> inFlight;
  for (size_t i = 0; i < BlockBufferPool::kKept + 3; ++i) inFlight.push_back(pool.take(64));
  inFlight.clear();
  EXPECT_EQ(pool.idleCount(), BlockBufferPool::kKept);
}

}  // namespace block_buffer_pool_test
