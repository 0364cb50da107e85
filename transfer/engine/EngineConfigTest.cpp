/*
 * Checks how limits are read from texts and numbers and how a file's block size is chosen from
 * them. Most cases build a configuration from a small dictionary; the last one reads the resource
 * in the bundle, so it depends on that file being present and filled in.
 */
#include "transfer/engine/EngineConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transfer/engine/QKTaskInfo.h"

namespace {

TEST(EngineConfigTest, SizeTextsAndTheirUnits) {
  struct Case {
    Json text;
    int64_t bytes;
  };
  // Units count only in their exact case, so "4mb" is just the number 4. Leading spaces are
  // skipped, a text without a leading number gives 0, and "8GB" is 8589934592, which needs 64
  // bits.
  for (const Case& c : std::vector<Case>{{"4MB", 4194304},
                                         {"512KB", 524288},
                                         {"1GB", 1073741824},
                                         {"1048576bytes", 1048576},
                                         {"2097152", 2097152},
                                         {"4mb", 4},
                                         {" 8MB", 8388608},
                                         {"MB", 0},
                                         {"big", 0},
                                         {1024, 1024},
                                         {"8GB", int64_t{8} << 30}}) {
    auto config = EngineConfig::configWithDictionary({{"uploadBlockSize", c.text}});
    EXPECT_EQ(config.uploadBlockSize(), c.bytes) << c.text.dump();
  }
}

TEST(EngineConfigTest, CountsBelowTwoAreOne) {
  struct Case {
    Json values;
    int32_t count;
  };
  for (const Case& c : std::vector<Case>{{Json::object(), 1},
                                         {{{"maxBlockCount", 0}}, 1},
                                         {{{"maxBlockCount", 1}}, 1},
                                         {{{"maxBlockCount", -4}}, 1},
                                         {{{"maxBlockCount", 3}}, 3},
                                         {{{"maxBlockCount", "5"}}, 5}}) {
    EXPECT_EQ(EngineConfig::configWithDictionary(c.values).maxBlockCount(), c.count)
        << c.values.dump();
  }
  // An array is no dictionary, so the defaults stand.
  EXPECT_EQ(EngineConfig::configWithDictionary(Json::array()).maxTransferCount(), 1);
}

TEST(EngineConfigTest, TheBlockSizeOfAFile) {
  auto config = EngineConfig::configWithDictionary({{"downloadBlockSizeFlag", "10MB"},
                                                    {"downloadBigBlockSize", "4MB"},
                                                    {"downloadNormalBlockSize", "1MB"},
                                                    {"uploadBlockSize", "2MB"}});
  // 10485760, the number "10MB" is read as, so the first check sits exactly on the limit and still
  // expects the normal size, and the second lies one byte above it.
  const int64_t flag = 10 << 20;
  EXPECT_EQ(config.blockSizeForFile(kQKTransferDirectionDownload, flag), 1 << 20);
  EXPECT_EQ(config.blockSizeForFile(kQKTransferDirectionFolderFile, flag + 1), 4 << 20);
  EXPECT_EQ(config.blockSizeForFile(kQKTransferDirectionPreview, 0), 1 << 20);
  // Uploads ignore the flag: a file above it and a file of one byte get the same size.
  EXPECT_EQ(config.blockSizeForFile(kQKTransferDirectionUpload, flag + 1), 2 << 20);
  EXPECT_EQ(config.blockSizeForFile(kQKTransferDirectionApprovalUpload, 1), 2 << 20);
}

TEST(EngineConfigTest, TheBundledLimitsAreUsable) {
  const EngineConfig& config = EngineConfig::enginConfig();
  // The same address both times shows that the resource is not read into a second object.
  EXPECT_EQ(&config, &EngineConfig::enginConfig());
  // A missing resource would give sizes of 0 and fail here.
  EXPECT_GT(config.downloadNormalBlockSize(), 0);
  EXPECT_GE(config.downloadBigBlockSize(), config.downloadNormalBlockSize());
  EXPECT_GT(config.uploadBlockSize(), 0);
  EXPECT_GE(config.maxBlockCount(), 1);
}

}  // namespace
