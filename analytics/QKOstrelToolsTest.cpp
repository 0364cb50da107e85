/*
 * Checks the recorded events by reading them back from the library's archive instead of from a
 * server. The fixture puts the device offline and resets the library's shared objects, then the
 * test calls the tools and compares the newest archived event with the expected pairs. Events pile
 * up within the test, so the checks look at the last one or at the growth in number.
 */
#include "analytics/QKOstrelTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/sdk/Archiving.h"
#include "analytics/sdk/Config.h"
#include "analytics/sdk/VantorAnalytics.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SCNetworkReachability.h"

namespace qkostreltoolstest {
namespace {

using platform::SCNetworkReachability;

// The named events, as the collector gets them.
class QKOstrelToolsTest : public ::testing::Test {
 protected:
  // The defaults, configuration, archive and library are shared by the whole process, so what an
  // earlier test left in them has to go before events are counted.
  void SetUp() override {
    // Offline: the events stay in the archive to be read back.
    SCNetworkReachability::setDeviceFlags(0);
    auto defaults = platform::NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(VantorAnalytics::kBlockListKey);
    Config::singleton().resetForTesting();
    Config::singleton().setApplicationToken("TESTTOKEN123");
    std::filesystem::remove(Archiving::singleton().filePath());
    Archiving::singleton().resetForTesting();
    VantorAnalytics::shareInstance().resetForTesting();
  }
  // The device flags are static state; left set, they would keep later tests in the same process
  // offline.
  void TearDown() override { SCNetworkReachability::clearDeviceFlags(); }
  static std::vector<Event> archived() {
    return Archiving::singleton().searchEvent().value_or(std::vector<Event>{});
  }
  // With no events this is a null Json, which equals none of the expected arrays, so a lost event
  // fails the comparison instead of reading past the end.
  Json lastPairs() {
    auto events = archived();
    return events.empty() ? Json() : events.back().mutArray();
  }
};

TEST_F(QKOstrelToolsTest, TheCatalogueWritesItsFixedTexts) {
  auto file = [](bool isDir, std::optional<std::string> size) {
    auto model = std::make_shared<QKFileListModel>();
    model->isDir = isDir;
    model->fileSize = std::move(size);
    return model;
  };
  struct DownloadCase {
    const char* what;
    std::vector<std::shared_ptr<QKFileListModel>> files;
    Json pairs;  // none: nothing recorded
  };
  // The batches give each record its own size, yet expect an empty one: this pins that sizes are
  // neither summed nor taken from the first record.
  const DownloadCase downloads[] = {
      {"none", {}, Json()},
      {"one folder", {file(true, "3 MB")}, Json::array({{{"type", "文件夹"}}, {{"amount", 1}}, {{"size", "3 MB"}}})},
      {"one file without a size", {file(false, std::nullopt)},
       Json::array({{{"type", "文件"}}, {{"amount", 1}}, {{"size", ""}}})},
      {"two files and a folder", {file(false, "1"), file(false, "2"), file(true, "3")},
       Json::array({{{"type", "混合"}}, {{"amount", 3}}, {{"size", ""}}})},
      {"two files", {file(false, "1"), file(false, "2")},
       Json::array({{{"type", "文件"}}, {{"amount", 2}}, {{"size", ""}}})},
      {"two folders", {file(true, "1"), file(true, "2")},
       Json::array({{{"type", "文件夹"}}, {{"amount", 2}}, {{"size", ""}}})},
      {"a missing record counts as a file", {nullptr},
       Json::array({{{"type", "文件"}}, {{"amount", 1}}, {{"size", ""}}})},
  };
  for (const auto& c : downloads) {
    SCOPED_TRACE(c.what);
    // Counted afresh for each case, since the earlier cases' events are still in the archive.
    const size_t before = archived().size();
    QKOstrelTools::download_click_complete(c.files);
    if (c.pairs.is_null()) {
      EXPECT_EQ(archived().size(), before);
    } else {
      EXPECT_EQ(archived().size(), before + 1);
      EXPECT_EQ(lastPairs(), c.pairs);
    }
  }

  struct Case {
    std::optional<std::string> validity, password;
    const char* permissions;
    const char* validityText;
    const char* passwordText;
    const char* kinds;
  };
  // The first row has the text "(null)" as a password and expects it to count as unset, like the
  // absent one in the third row; the empty validity there counts as unset too.
  const Case cases[] = {{std::nullopt, "(null)", "rw", "默认永久", "不设置密码", "上传下载"},
                        {"7", "pw", "p", "设置有效期", "设置密码", "预览"},
                        {"", std::nullopt, "x", "默认永久", "不设置密码", ""}};
  for (const auto& c : cases) {
    QKOstrelTools::link_share_setting_type(c.validity, c.password, c.permissions);
    EXPECT_EQ(lastPairs(), Json::array({{{"isSet_validity", c.validityText}},
                                        {{"isSet_password", c.passwordText}},
                                        {{"permission_types", c.kinds}}}))
        << c.permissions;
  }
  // The dictionary leaves out average_speed on purpose and has a numeric size: the first must
  // arrive as empty text, the second still as a number.
  QKOstrelTools::tran_task_complete(Json{{"type", "上传"}, {"size", 10}});
  EXPECT_EQ(lastPairs(), Json::array({{{"type", "上传"}}, {{"average_speed", ""}}, {{"size", 10}}}));
  QKOstrelTools::link_share_file(true);
  EXPECT_EQ(archived().back().action(), "link_share_file");
  EXPECT_EQ(archived().back().category(), "iPh_file_management");
  EXPECT_EQ(QKOstrelTools::uploadTypeOfFileType(3), "视频");
  EXPECT_EQ(QKOstrelTools::uploadTypeOfFileType(9), "");
}

}  // namespace
}  // namespace qkostreltoolstest
