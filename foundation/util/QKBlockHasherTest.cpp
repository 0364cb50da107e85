/*
 * These tests compare the hasher's answers with hashes taken from the same bytes in memory, over
 * sizes at, just below and just above a block border. The other cases are those without an answer:
 * nothing to hash, a cancel, and a file altered or cut short while it is read. To make these
 * repeatable, a gate stops the single worker inside its report callback. The test waits for the
 * worker to enter, changes the file or cancels, opens the gate and only then asks the hasher.
 */
#include "foundation/util/QKBlockHasher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/Files.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string writeFile(const std::string& name, const Bytes& content) {
  const auto path = platform::AppDirectories::tmp() / name;
  qktest::writeFile(path, std::string(content.begin(), content.end()));
  return path.string();
}

// Byte i is i * 7 + i / 251 modulo 256, so byte 251 is 1758 modulo 256, or 222. Without the second
// term the pattern would repeat every 256 bytes, the full blocks of 131072 would be equal, and
// hashes in the wrong order would go unnoticed.
Bytes counting(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return data;
}

std::vector<std::string> referenceBlocks(const Bytes& content, size_t blockSize) {
  std::vector<std::string> blocks;
  // The last block may be short: 1001 bytes in blocks of 1000 give one of 1000 and one of 1. Empty
  // content gives no block.
  for (size_t offset = 0; offset < content.size(); offset += blockSize) {
    const size_t end = std::min(content.size(), offset + blockSize);
    blocks.push_back(qk_sha256String(Bytes(content.begin() + static_cast<std::ptrdiff_t>(offset),
                                           content.begin() + static_cast<std::ptrdiff_t>(end))));
  }
  return blocks;
}

// Holds a worker inside its report until the test lets it go.
struct Gate {
  std::mutex lock;
  // One condition variable serves both directions, and the flag each side waits on tells it
  // whether the wake-up was meant for it.
  std::condition_variable changed;
  bool entered = false;
  bool open = false;

  void pass() {
    std::unique_lock<std::mutex> hold(lock);
    entered = true;
    changed.notify_all();
    // The flag is not reset, so once the gate is open the reports of later blocks pass straight
    // through.
    changed.wait(hold, [&] { return open; });
  }
  void awaitEntered() {
    std::unique_lock<std::mutex> hold(lock);
    // The predicate also covers a worker that entered before the test began to wait, when the
    // notification is already gone.
    changed.wait(hold, [&] { return entered; });
  }
  void release() {
    std::lock_guard<std::mutex> hold(lock);
    open = true;
    changed.notify_all();
  }
};

// One worker over blocks of 1000 bytes that holds at the gate after each.
std::unique_ptr<QKBlockHasher> gatedHasher(const std::string& path, Gate& gate) {
  // The callback holds the gate by reference, so a test declares the gate before the hasher: the
  // hasher is then destroyed first, and its destructor joins the worker.
  return std::make_unique<QKBlockHasher>(
      path, QKBlockHasher::Options{
                .blockSize = 1000, .threads = 1, .onBlock = [&gate](uint64_t, const std::string&) {
                  gate.pass();
                }});
}

TEST(QKBlockHasherTest, BlockSizesAndWorkerCounts) {
  struct Case {
    size_t size;
    uint64_t blockSize;
    unsigned threads;
  } cases[] = {
      {1, 1000, 4},
      {999, 1000, 1},
      {1000, 1000, 3},
      {1001, 1000, 3},
      {70000, 65536, 2},    // a block read in two, the last one short
      {200000, 65537, 16},  // more workers than blocks
      {3 * 131072 + 5, 131072, 0},
  };
  for (const Case& c : cases) {
    const Bytes content = counting(c.size);
    const std::string path = writeFile("blocks", content);
    // Several workers may report at once, so the map needs a lock. Both are declared before the
    // hasher because its workers use them until it is destroyed.
    std::mutex lock;
    std::map<uint64_t, std::string> reported;
    QKBlockHasher hasher(path, {.blockSize = c.blockSize,
                                .threads = c.threads,
                                .onBlock = [&](uint64_t index, const std::string& hash) {
                                  std::lock_guard<std::mutex> hold(lock);
                                  // emplace refuses an index that is already there, so a block
                                  // reported twice fails here.
                                  EXPECT_TRUE(reported.emplace(index, hash).second) << index;
                                }});
    const auto expected = referenceBlocks(content, c.blockSize);
    ASSERT_TRUE(hasher.opened()) << c.size;
    EXPECT_EQ(hasher.size(), c.size);
    EXPECT_EQ(hasher.blockCount(), expected.size()) << c.size;
    // Waiting for the last block first must not depend on the order of work.
    EXPECT_EQ(hasher.waitForBlock(expected.size() - 1), expected.back()) << c.size;
    EXPECT_EQ(hasher.waitForAll(), expected) << c.size;
    EXPECT_EQ(hasher.readyBlock(0), expected.front()) << c.size;
    // The block count itself is the first index with no block, so the call has to answer at once
    // instead of waiting for ever.
    EXPECT_EQ(hasher.waitForBlock(expected.size()), std::nullopt) << "past the last block";
    std::lock_guard<std::mutex> hold(lock);
    // A block is reported before waiting calls see it, so after waitForAll the map is complete.
    EXPECT_EQ(reported.size(), expected.size()) << c.size;
    for (const auto& [index, hash] : reported) EXPECT_EQ(hash, expected[index]) << index;
  }
}

TEST(QKBlockHasherTest, NothingToHash) {
  // An empty file, a path with nothing there and a directory: each misses one part of what
  // opened() asks for.
  const std::string paths[] = {writeFile("hasher-empty", {}),
                               (platform::AppDirectories::tmp() / "hasher-missing").string(),
                               platform::AppDirectories::tmp().string()};
  for (const std::string& path : paths) {
    QKBlockHasher hasher(path);
    EXPECT_FALSE(hasher.opened()) << path;
    EXPECT_EQ(hasher.blockCount(), 0u) << path;
    EXPECT_TRUE(hasher.waitForAll().empty()) << path;
    EXPECT_EQ(hasher.waitForBlock(0), std::nullopt) << path;
  }
}

TEST(QKBlockHasherTest, CancelledHashAnswersNothing) {
  const std::string path = writeFile("cancelled", counting(10 * 1000));
  Gate gate;
  auto hasher = gatedHasher(path, gate);
  gate.awaitEntered();
  // The worker still stands in the report of the first of ten blocks. After the release it can
  // finish no more than its current block, so block 9 never gets a hash.
  hasher->cancel();
  gate.release();
  EXPECT_EQ(hasher->waitForBlock(9), std::nullopt);
  EXPECT_TRUE(hasher->waitForAll().empty());
}

TEST(QKBlockHasherTest, FileChangedWhileReadHasNoHash) {
  const Bytes content = counting(4 * 1000);
  const std::string path = writeFile("changing", content);
  Gate gate;
  auto hasher = gatedHasher(path, gate);
  gate.awaitEntered();
  {
    // Same size, new bytes and a new modification time.
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    // Offset 3500 lies in the last of the four blocks, which the held worker has not read yet. The
    // size stays 4000, so only the modification time can give the change away.
    out.seekp(3500);
    out.put('!');
  }
  // The access time is left alone and the modification time becomes one second after the epoch.
  // Setting it outright keeps the test independent of how finely the file system records time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  gate.release();
  EXPECT_TRUE(hasher->waitForAll().empty());
}

TEST(QKBlockHasherTest, FileCutShortWhileReadFails) {
  const std::string path = writeFile("cut", counting(4 * 1000));
  Gate gate;
  auto hasher = gatedHasher(path, gate);
  gate.awaitEntered();
  // 1500 bytes leave block 0 whole, half of block 1 and nothing of blocks 2 and 3, so the worker
  // meets the end before the size taken by the constructor.
  ASSERT_EQ(::truncate(path.c_str(), 1500), 0);
  gate.release();
  EXPECT_EQ(hasher->waitForBlock(3), std::nullopt);
  EXPECT_TRUE(hasher->waitForAll().empty());
}

TEST(QKBlockHasherTest, FileHashOfBlockHashes) {
  EXPECT_EQ(QKBlockHasher::fileHashOf({}), "");
  EXPECT_EQ(QKBlockHasher::fileHashOf(
                {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}),
            "6ea923f0bba18e2a736ecae8cb61ff78");
  const std::string joined = "a,b";
  // The separator stands between hashes only, with none after the last, which is why a single hash
  // is digested as it is.
  EXPECT_EQ(QKBlockHasher::fileHashOf({"a", "b"}),
            qk_md5String(Bytes(joined.begin(), joined.end())));
}

}  // namespace
