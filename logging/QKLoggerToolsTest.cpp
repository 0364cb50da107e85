#include "logging/QKLoggerTools.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIViewController.h"
#include "testing/Files.h"
#include "testing/UITestSupport.h"

namespace {

namespace fs = std::filesystem;

// Entry name to content of a zip archive.
std::map<std::string, std::string> entriesOf(const std::string& path) {
  std::map<std::string, std::string> entries;
  unzFile archive = unzOpen64(path.c_str());
  if (!archive) return entries;
  for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
    char name[256] = {};
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string content(info.uncompressed_size, '\0');
    unzOpenCurrentFile(archive);
    int read = content.empty() ? 0
                               : unzReadCurrentFile(archive, content.data(),
                                                    static_cast<unsigned>(content.size()));
    unzCloseCurrentFile(archive);
    content.resize(read > 0 ? static_cast<size_t>(read) : 0);
    entries[name] = content;
  }
  unzClose(archive);
  return entries;
}

TEST(QKLoggerToolsTest, DumpsADictionaryAsKeyValueLines) {
  EXPECT_EQ(QKLoggerTools::toJsonStrWithDictionary(Json{{"a", 1}, {"b", "x"}}), "a:1\nb:x\n");
  EXPECT_EQ(QKLoggerTools::toJsonStrWithDictionary(Json("as it is")), "as it is");
  EXPECT_EQ(QKLoggerTools::toJsonStrWithDictionary(Json{{"list", {1, 2}}}), "list:[1,2]\n");
}

TEST(QKLoggerToolsTest, MasksTheValuesOfCredentialKeysOnly) {
  struct Case {
    const char* key;
    bool masked;
  };
  const Case cases[] = {
      {"sessionID", true},
      {"KCsrfString", true},
      {"KOfflineSessionID", true},
      {"QKShareCookieKeyValuesKey", true},
      {"KAutoLoginSession", true},
      {"QKLastUserPassword", true},
      {"access_token", true},
      {"gesturePwd", true},
      {"SEVERURL", false},
      {"QKLOGGER_DEBUG_OPEN", false},
      {"kDataBaseVersionKey", false},
  };
  Json defaults = Json::object();
  for (const Case& c : cases) defaults[c.key] = "value of " + std::string(c.key);
  Json masked = QKLoggerTools::maskedCredentials(defaults);
  for (const Case& c : cases) {
    EXPECT_EQ(masked[c.key], c.masked ? Json(QKLoggerTools::kMask) : defaults[c.key]) << c.key;
  }
}

TEST(QKLoggerToolsTest, MasksCredentialsAtEveryDepth) {
  const std::string mask = QKLoggerTools::kMask;
  struct Case {
    const char* name;
    Json input;
    Json masked;
  };
  const Case cases[] = {
      {"in a dictionary", Json{{"account", {{"name", "u"}, {"password", "p"}}}},
       Json{{"account", {{"name", "u"}, {"password", mask}}}}},
      {"in dictionaries in an array",
       Json{{"servers", {{{"host", "a"}, {"sessionID", "s"}}, {{"host", "b"}}}}},
       Json{{"servers", {{{"host", "a"}, {"sessionID", mask}}, {{"host", "b"}}}}}},
      {"deep in arrays and dictionaries",
       Json{{"a", {{{"b", {{{"c", {{"access_token", "t"}, {"n", 1}}}}}}}}}},
       Json{{"a", {{{"b", {{{"c", {{"access_token", mask}, {"n", 1}}}}}}}}}}},
      {"a credential key holding a dictionary", Json{{"cookies", {{"S", "c"}, {"plain", "x"}}}},
       Json{{"cookies", mask}}},
      {"nothing to mask",
       Json{{"list", {"password", "token"}}, {"SEVERURL", "https://h"}, {"n", {{"k", 2}}}},
       Json{{"list", {"password", "token"}}, {"SEVERURL", "https://h"}, {"n", {{"k", 2}}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QKLoggerTools::maskedCredentials(c.input), c.masked) << c.name;
  }
}

TEST(QKLoggerToolsTest, DescribesTheAppAndTheDeviceLineByLine) {
  std::string app = QKLoggerTools::getAppInfo();
  EXPECT_TRUE(std::regex_match(app, std::regex("Name:[^\n]*\nAppVersion:[^\n]*\nBuildNo:[^\n]*\n"
                                               "BundleID:[^\n]*\n")))
      << app;
  platform::UIDevice::currentDevice().setSystemVersion("16.1");
  std::string device = QKLoggerTools::getDeviceInfo();
  platform::UIDevice::resetForTesting();
  EXPECT_TRUE(std::regex_match(device, std::regex("iOSVersion:16\\.1\nPhoneType:[^\n]+"))) << device;
}

TEST(QKLoggerToolsTest, ListsTheEntriesOfAFolderOnly) {
  auto folder = platform::AppDirectories::home() / "listing";
  fs::remove_all(folder);
  qktest::writeFile(folder / "one", "1");
  qktest::writeFile(folder / "sub" / "deeper", "2");
  auto paths = QKLoggerTools::filePathsFromFolder(folder.string());
  ASSERT_TRUE(paths);
  std::sort(paths->begin(), paths->end());
  EXPECT_EQ(*paths, (std::vector<std::string>{(folder / "one").string(), (folder / "sub").string()}));
  EXPECT_FALSE(QKLoggerTools::filePathsFromFolder((folder / "one").string()));
  EXPECT_FALSE(QKLoggerTools::filePathsFromFolder((folder / "missing").string()));
  fs::remove_all(folder);
}

TEST(QKLoggerToolsTest, PacksTheFilesUnderTheirNamesAndReplacesTheEarlierArchive) {
  auto folder = platform::AppDirectories::home() / "packing";
  qktest::writeFile(folder / "2026-01-04", "first day\n");
  qktest::writeFile(folder / "2026-01-05", std::string(100000, 'z'));
  qktest::writeFile(folder / "userDefault.txt", "a:1\n");

  std::string archive = QKLoggerTools::zipLogFilesWithFilesPath(
      {(folder / "2026-01-04").string(), (folder / "missing").string(), folder.string()});
  EXPECT_EQ(archive, (platform::AppDirectories::documents() / "log.zip").string());
  EXPECT_EQ(entriesOf(archive), (std::map<std::string, std::string>{{"2026-01-04", "first day\n"}}));

  QKLoggerTools::zipLogFilesWithFilesPath(
      {(folder / "2026-01-05").string(), (folder / "userDefault.txt").string()});
  EXPECT_EQ(entriesOf(archive), (std::map<std::string, std::string>{
                                    {"2026-01-05", std::string(100000, 'z')},
                                    {"userDefault.txt", "a:1\n"}}));
  fs::remove_all(folder);
  fs::remove(archive);
}

class QKLoggerToolsShareTest : public qktest::UITest {
 protected:
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    qktest::UITest::TearDown();
  }
};

TEST_F(QKLoggerToolsShareTest, HandsTheFileToTheShareSheetWithoutTheExcludedServices) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad);
    if (pad) {
      platform::UIDevice::currentDevice().setModel("iPad");
      platform::UIDevice::currentDevice().setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
    }
    auto screen = std::make_shared<platform::UIViewController>();
    auto window = show(screen);
    auto anchor = std::make_shared<platform::UIView>();
    screen->view()->addSubview(anchor);
    QKLoggerTools::shareFileWithPath("/tmp/log.zip", *screen, anchor);
    auto sheet =
        std::dynamic_pointer_cast<platform::UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    EXPECT_EQ(sheet->activityItems()[0]->path(), "/tmp/log.zip");
    EXPECT_EQ(sheet->excludedActivityTypes().size(), 13u);
    EXPECT_EQ(sheet->excludedActivityTypes(), QKLoggerTools::excludedActivityTypes());
    if (pad) {
      ASSERT_TRUE(sheet->popoverPresentationController());
      EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), anchor);
    } else {
      EXPECT_FALSE(sheet->popoverPresentationController());
    }
    std::string chosen = "none";
    sheet->setCompletionWithItemsHandler([&](const std::string& type, bool) { chosen = type; });
    sheet->finishWithActivityType(platform::UIActivityTypeMail);  // never offered
    qktest::pumpUntilIdle();
    EXPECT_EQ(chosen, "");
    EXPECT_FALSE(screen->presentedViewController());
  }
}

}  // namespace
