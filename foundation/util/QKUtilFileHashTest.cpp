#include "foundation/util/QKUtil.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/AppDirectories.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kBlock = size_t{4} << 20;

std::string writeHashedFile(const std::string& name, const Bytes& content) {
  const auto path = platform::AppDirectories::tmp() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()),
            static_cast<std::streamsize>(content.size()));
  return path.string();
}

Bytes patterned(size_t size, uint8_t seed) {
  Bytes data(size);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return data;
}

// The hash computed the plain way, over the whole content in memory.
std::string referenceHash(const Bytes& content) {
  std::string joined;
  for (size_t offset = 0; offset < content.size(); offset += kBlock) {
    const size_t end = std::min(content.size(), offset + kBlock);
    if (!joined.empty()) joined += ",";
    joined += qk_sha256String(Bytes(content.begin() + static_cast<std::ptrdiff_t>(offset),
                                    content.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  return joined.empty() ? "" : qk_md5String(Bytes(joined.begin(), joined.end()));
}

TEST(QKUtilFileHashTest, KnownValue) {
  const std::string path = writeHashedFile("abc", {'a', 'b', 'c'});
  EXPECT_EQ(QKUtil::createFileHash(path), "6ea923f0bba18e2a736ecae8cb61ff78");
  EXPECT_EQ(
      QKUtil::getHash256(path),
      std::vector<std::string>{"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"});
}

TEST(QKUtilFileHashTest, BlockBoundaries) {
  struct Case {
    size_t size;
    size_t blocks;
  } cases[] = {
      {1, 1},
      {65536, 1},
      {65537, 1},
      {kBlock - 1, 1},
      {kBlock, 1},
      {kBlock + 1, 2},
      {2 * kBlock + 70000, 3},
  };
  for (const Case& c : cases) {
    const Bytes content = patterned(c.size, static_cast<uint8_t>(c.size));
    const std::string path = writeHashedFile("boundary", content);
    const auto blocks = QKUtil::getHash256(path);
    EXPECT_EQ(blocks.size(), c.blocks) << c.size;
    EXPECT_EQ(QKUtil::createFileHash(path), referenceHash(content)) << c.size;
  }
  // The second block of a 4 MiB + 1 file covers just its last byte.
  const Bytes content = patterned(kBlock + 1, 7);
  const auto blocks = QKUtil::getHash256(writeHashedFile("plus-one", content));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1], qk_sha256String(Bytes{content.back()}));
}

TEST(QKUtilFileHashTest, NothingToHashGivesTheEmptyText) {
  const auto tmp = platform::AppDirectories::tmp();
  const std::string paths[] = {
      writeHashedFile("empty", {}),
      (tmp / "missing").string(),
      tmp.string(),  // a folder
      "",
  };
  for (const std::string& path : paths) {
    EXPECT_EQ(QKUtil::createFileHash(path), "") << path;
    EXPECT_TRUE(QKUtil::getHash256(path).empty()) << path;
  }
}

TEST(QKUtilFileHashTest, UnreadableFileGivesTheEmptyText) {
  const std::string path = writeHashedFile("unreadable", {'x'});
  ::chmod(path.c_str(), 0);
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_EQ(QKUtil::createFileHash(path), "");
}

TEST(QKUtilFileHashTest, FileEndingBeforeItsSizeGivesTheEmptyText) {
  // Kernel attribute files claim a page but hold a few bytes, as a file cut
  // short while it is read does: what was read is no version of the file.
  const std::string path = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_size != 4096) GTEST_SKIP() << "no such file here";
  EXPECT_EQ(QKUtil::createFileHash(path), "");
}

TEST(QKUtilFileHashTest, BeyondFourGiB) {
  // 1,024 blocks of zeros and one byte: the last block starts at 4 GiB, past
  // what 32 bits hold. A sparse in-memory file reads its holes without
  // storing them.
  const int fd = ::memfd_create("large", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  const off_t fourGiB = off_t{4} << 30;
  ASSERT_EQ(::ftruncate(fd, fourGiB), 0);
  ASSERT_EQ(::pwrite(fd, "x", 1, fourGiB), 1);
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  const std::string zeroBlock = qk_sha256String(Bytes(kBlock, 0));
  std::string joined;
  for (int i = 0; i < 1024; ++i) joined += zeroBlock + ",";
  joined += qk_sha256String(Bytes{'x'});
  EXPECT_EQ(QKUtil::createFileHash(path), qk_md5String(Bytes(joined.begin(), joined.end())));
  ::close(fd);
}

TEST(QKUtilFileHashTest, ConcurrentCallersGetTheirOwnHashes) {
  const Bytes first = patterned(kBlock + 5, 1);
  const Bytes second = patterned(3 * 65536, 2);
  const std::string paths[] = {writeHashedFile("first", first), writeHashedFile("second", second)};
  const std::string expected[] = {referenceHash(first), referenceHash(second)};
  std::string got[2][4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (std::string& result : got[t]) result = QKUtil::createFileHash(paths[t]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 2; ++t) {
    for (const std::string& result : got[t]) EXPECT_EQ(result, expected[t]);
  }
}

TEST(QKUtilFileHashTest, Sha256OfData) {
  EXPECT_EQ(QKUtil::sha256({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(QKUtil::sha256({'a', 'b', 'c'}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
