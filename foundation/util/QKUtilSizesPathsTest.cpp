#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "testing/Files.h"
#include "testing/FixtureBundle.h"

namespace {

namespace fs = std::filesystem;
using platform::AppDirectories;

std::string infoPlist(const std::string& entries) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + entries +
         "</dict></plist>";
}

TEST(QKUtilSizesTest, CapacityAndUsage) {
  EXPECT_EQ(QKUtil::resultSizeForBytes(1536), "1.50 KB");
  EXPECT_EQ(QKUtil::capacityWithAll(1024, -1), "0/" + QKUtil::resultSizeForBytes(1024));
  EXPECT_EQ(QKUtil::capacityWithAll(2048, 1024),
            QKUtil::resultSizeForBytes(1024) + "/" + QKUtil::resultSizeForBytes(2048));

  EXPECT_EQ(QKUtil::cloudSpaceUsageWithTotalCapacity(0, 5), 0);
  EXPECT_EQ(QKUtil::cloudSpaceUsageWithTotalCapacity(-3, 5), 0);
  EXPECT_EQ(QKUtil::cloudSpaceUsageWithTotalCapacity(10, -5), 0);
  EXPECT_DOUBLE_EQ(QKUtil::cloudSpaceUsageWithTotalCapacity(10, 5), 0.5);
}

TEST(QKUtilSizesTest, SizeOfANumberOrAText) {
  struct Case {
    Json size;
    int64_t bytes;
  } cases[] = {
      {"1.5 KB", 1536},
      {"1.5KB", 0},   // no space before the unit
      {"2.7 TB", 2},  // an unknown unit leaves the number
      {"1 GB", 1073741824},
      {"3 mb", 3145728},
      {"42", 42},
      {" 42 ", 42},
      {"a b", 0},
      {"", 0},
      {"KB", 0},
      {42, 42},
      {-7, -7},
      {12.9, 12},
      {Json(), 0},
      {Json::array(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QKUtil::getSizeByString(c.size), c.bytes) << c.size;
}

TEST(QKUtilSizesTest, BlockSizeTexts) {
  struct Case {
    const char* text;
    int64_t bytes;
  } cases[] = {
      {"512KB", 524288},
      {"4MB", 4194304},
      {"2GB", 2147483648},
      {"100bytes", 100},
      {"7", 7},
      {"4mb", 4},  // suffixes are case-sensitive
      {"abc", 0},
      {"", 0},
      {"9999999999999GB", INT64_MAX},  // saturates rather than wrapping
  };
  for (const auto& c : cases) EXPECT_EQ(QKUtil::resultLengh(c.text), c.bytes) << c.text;
}

TEST(QKUtilPathsTest, FixedPathsLieUnderTheHome) {
  fs::path home = AppDirectories::home();
  EXPECT_EQ(QKUtil::getDocumentFilePath(), AppDirectories::documents().string());
  EXPECT_EQ(QKUtil::getDatabaseFilePath(),
            (home / "Documents/vantor/vantorHalvex/QKTask.db").string());
  EXPECT_EQ(QKUtil::getDBFilePath(),
            (home / "Documents/vantor/vantorHalvex/QKTransferTask.db").string());
  EXPECT_EQ(QKUtil::getCustomFolderPath(), (home / "Documents/customImage").string());
  EXPECT_EQ(QKUtil::getCustomLoginPath(),
            (home / "Documents/customImage/custom_login_background@2x.png").string());
  EXPECT_EQ(QKUtil::getCustomLaunchPath(), (home / "Documents/customLaunch").string());
}

TEST(QKUtilPathsTest, TheAppGroupFolderNeedsAGroupOfTheRightForm) {
  struct Case {
    const char* entry;
    std::optional<std::string> container;
  } cases[] = {
      {"", std::nullopt},
      {"<key>QKAppGroupIdentifier</key><string>group.com.example.app</string>",
       "group.com.example.app"},
      {"<key>QKAppGroupIdentifier</key><string>com.example.app</string>", std::nullopt},
      {"<key>QKAppGroupIdentifier</key><string>group.</string>", std::nullopt},
      {"<key>QKAppGroupIdentifier</key><string>group../../x</string>", std::nullopt},
      {"<key>QKAppGroupIdentifier</key><string>group.a/b</string>", std::nullopt},
      {"<key>QKAppGroupIdentifier</key><integer>3</integer>", std::nullopt},
  };
  for (const auto& c : cases) {
    qktest::FixtureBundle bundle{{"Info.plist", infoPlist(c.entry)}};
    std::optional<std::string> root = QKUtil::getGroupRootFilePath();
    if (!c.container) {
      EXPECT_FALSE(root) << c.entry;
      continue;
    }
    EXPECT_EQ(root, (AppDirectories::home() / "AppGroups" / *c.container / "File").string());
  }
}

class QKUtilFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = AppDirectories::tmp() / "QKUtilFilesTest";
    fs::remove_all(folder_);
    qktest::writeFile(folder_ / "a.txt", "abc");
    qktest::writeFile(folder_ / "sub/b.txt", "12345");
    qktest::writeFile(folder_ / "sub/deeper/c.txt", "1234567");
    qktest::writeFile(folder_ / "outside/big.bin", std::string(1000, 'x'));
    fs::create_symlink(folder_ / "outside/big.bin", folder_ / "sub/link");
    fs::create_directory_symlink(folder_ / "outside", folder_ / "sub/folderLink");
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& relative) const { return (folder_ / relative).string(); }

  fs::path folder_;
};

TEST_F(QKUtilFilesTest, SizesCountRegularFilesOnly) {
  EXPECT_EQ(QKUtil::fileSizeForPathString(path("a.txt")), 3);
  EXPECT_EQ(QKUtil::fileSizeForPathString(path("sub")), 0);
  EXPECT_EQ(QKUtil::fileSizeForPathString(path("missing")), 0);
  EXPECT_EQ(QKUtil::fileSizeForPathString(path("sub/link")), 0);

  // The folder's whole subtree, without what its links point at.
  EXPECT_EQ(QKUtil::fileSizeForPath({path("a.txt"), path("sub"), path("missing")}), 3 + 5 + 7);
  EXPECT_EQ(QKUtil::fileSizeForPath({}), 0);
}

TEST_F(QKUtilFilesTest, ExistenceAndRemoval) {
  EXPECT_TRUE(QKUtil::existFileWithFilePath(path("a.txt")));
  EXPECT_TRUE(QKUtil::existFileWithFilePath(path("sub")));
  QKUtil::removeFileWithFilePath(path("sub"));
  EXPECT_FALSE(QKUtil::existFileWithFilePath(path("sub")));
  EXPECT_TRUE(fs::exists(folder_ / "outside/big.bin"));  // a link's target stays
  QKUtil::removeFileWithFilePath(path("sub"));           // a missing item is no error
}

TEST_F(QKUtilFilesTest, FreeSpaceOfTheFileSystem) {
  EXPECT_GT(QKUtil::fileSystemFreeSize(folder_.string()), 0);
  EXPECT_EQ(QKUtil::fileSystemFreeSize(path("missing/deeper")), 0);
}

TEST_F(QKUtilFilesTest, SplitReadsAtAnOffset) {
  qktest::writeFile(folder_ / "digits", "0123456789");
  auto text = [](const std::optional<std::vector<uint8_t>>& data) {
    return data ? std::optional<std::string>(std::string(data->begin(), data->end()))
                : std::nullopt;
  };
  EXPECT_EQ(text(QKUtil::getSplitFileData(path("digits"), 2, 3)), "234");
  EXPECT_EQ(text(QKUtil::getSplitFileData(path("digits"), 8, 5)), "89");
  EXPECT_EQ(text(QKUtil::getSplitFileData(path("digits"), 20, 1)), "");
  EXPECT_EQ(text(QKUtil::getSplitFileData(path("digits"), -1, 3)), std::nullopt);
  EXPECT_EQ(text(QKUtil::getSplitFileData(path("missing"), 0, 3)), std::nullopt);
  EXPECT_EQ(text(QKUtil::getSplitFileData(path("sub"), 0, 3)), std::nullopt);
}

}  // namespace
