/*
 * Checks that a short stored list of edited files survives a restart, and that a path coming back
 * is matched to a record by name and version. The list, its config and the preferences under it
 * are process-wide, so the fixture resets them around its tests. A restart is played by dropping
 * the in-memory state while leaving the stored preferences alone. The last test needs none of
 * this, as it compares records directly.
 */
#include "files/model/QKLocalEdit.h"

#include <gtest/gtest.h>

#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "testing/Preferences.h"

namespace {

// The path follows from the name and pathType is fixed, so two records built with the same name
// can differ only in version and neid.
std::shared_ptr<QKLocalEditFile> editFile(const std::string& name, const std::optional<std::string>& version,
                                          const std::string& neid) {
  auto file = std::make_shared<QKLocalEditFile>();
  file->fileName = name;
  file->fileVersion = version;
  file->absoluteFilePath = "/docs/" + name;
  file->pathType = "ent";
  file->neid = neid;
  return file;
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& file : QKLocalEdit::sharedInstance()->monitorFiles()) out.push_back(*file->fileName);
  return out;
}

class QKLocalEditTest : public testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the setup, so that the list starts empty instead of holding what an earlier
    // test stored.
    qktest::clearStandardPreferences();
    QKLocalEdit::resetForTesting();
    QKLocalEdit::setUpWithConfig(nullptr);
  }
  void TearDown() override {
    QKLocalEdit::resetForTesting();
    qktest::clearStandardPreferences();
  }

  // As after a restart: the list as stored.
  static void restart() {
    // The preferences are not cleared here, so what the list holds afterwards was stored before
    // this call.
    platform::NSUserDefaults::resetStandardUserDefaults();
    QKLocalEdit::resetForTesting();
    QKLocalEdit::setUpWithConfig(nullptr);
  }
};

TEST_F(QKLocalEditTest, TheListKeepsTheLatestTwoAndEveryChangeIsStored) {
  QKLocalEdit::addMonitorWithEditFile(editFile("a.docx", "1", "n1"));
  QKLocalEdit::addMonitorWithEditFile(editFile("b.docx", "2", "n2"));
  QKLocalEdit::addMonitorWithEditFile(editFile("a.docx", "1", "n1"));  // again: its place stays
  restart();
  EXPECT_EQ(names(), (std::vector<std::string>{"a.docx", "b.docx"}));
  // Two is the limit, and adding a.docx again did not move it behind b.docx, so a.docx is the one
  // dropped.
  QKLocalEdit::addMonitorWithEditFile(editFile("c.docx", "3", "n3"));
  restart();
  EXPECT_EQ(names(), (std::vector<std::string>{"b.docx", "c.docx"})) << "the oldest went";
  // No version is given here, yet the stored record with version 2 goes, since name, path and neid
  // agree.
  QKLocalEdit::removeMonitorWithEditFile(editFile("b.docx", std::nullopt, "n2"));
  restart();
  EXPECT_EQ(names(), (std::vector<std::string>{"c.docx"})) << "absent fields are skipped";
  QKLocalEdit::removeAllMonitoerEditFiles();
  restart();
  EXPECT_TRUE(names().empty());
}

TEST_F(QKLocalEditTest, AReturnedFileMatchesOnlyByItsNameAndVersion) {
  QKLocalEdit::addMonitorWithEditFile(editFile("report.docx", "12", "n1"));
  QKLocalEdit::addMonitorWithEditFile(editFile("plan.xlsx", std::nullopt, "n2"));
  // The version counts as a folder, as the name before the extension or as a prefix before an
  // underscore, but 12 is not found in 112 or 123.
  struct Case {
    const char* path;
    const char* matches;  // "" for none
  } cases[] = {
      {"/tmp/Inbox/12/report.docx", "report.docx"},
      {"/Documents/Visions/ent/docs/report.docx/12.docx", "report.docx"},
      {"/Documents/image/12_report.docx", "report.docx"},
      {"/tmp/Inbox/report.docx", ""},          // no version
      {"/tmp/Inbox/112/report.docx", ""},      // the version only inside another number
      {"/tmp/Inbox/12/other.docx", ""},        // another name
      {"/tmp/Inbox/12/report.docx.exe", ""},
      {"/tmp/Inbox/123.docx", ""},
      {"/tmp/Inbox/plan.xlsx", ""},            // a record without version never matches
      {"", ""},
  };
  for (const auto& c : cases) {
    auto found = QKLocalEdit::monitorEditFileWithFilePathCopyFromOtherApp(c.path);
    EXPECT_EQ(found ? *found->fileName : "", c.matches) << c.path;
  }
  auto found = QKLocalEdit::monitorEditFileWithFilePathCopyFromOtherApp("/tmp/12/report.docx");
  ASSERT_NE(found, nullptr);
  found->fileName = "changed";
  EXPECT_EQ(names().front(), "report.docx") << "a copy is answered";
}

TEST_F(QKLocalEditTest, AgeLimitsMatchesOnlyWhenConfigured) {
  auto config = std::make_shared<QKLocalEditConfig>();
  config->maxMonitorTime = 600;
  config->ignoreFileExtensions = {"tmp"};
  QKLocalEdit::setUpWithConfig(config);
  QKLocalEdit::addMonitorWithEditFile(editFile("scratch.tmp", "1", "n0"));
  EXPECT_TRUE(names().empty()) << "ignored extension";
  QKLocalEdit::addMonitorWithEditFile(editFile("report.docx", "7", "n1"));
  // This is the listed record itself, so changing its date changes what the match below sees.
  auto& record = QKLocalEdit::sharedInstance()->monitorFiles().front();
  for (auto [age, matches] : {std::pair{599, true}, {601, false}}) {
    record->recordDate = std::chrono::system_clock::now() - std::chrono::seconds(age);
    EXPECT_EQ(QKLocalEdit::monitorEditFileWithFilePathCopyFromOtherApp("/in/7/report.docx") != nullptr, matches)
        << age;
  }
  // The record is still 601 seconds old from the last pass, so a match shows that -1 lifts the
  // limit and that the change arrives through the shared config object without another setup.
  config->maxMonitorTime = -1;
  EXPECT_NE(QKLocalEdit::monitorEditFileWithFilePathCopyFromOtherApp("/in/7/report.docx"), nullptr);
}

TEST_F(QKLocalEditTest, BeforeSetUpNothingIsKeptOrFound) {
  // Undoes the setup the fixture has just made.
  QKLocalEdit::resetForTesting();
  QKLocalEdit::addMonitorWithEditFile(editFile("report.docx", "7", "n1"));
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(QKLocalEdit::monitorEditFileWithFilePathCopyFromOtherApp("/in/7/report.docx"), nullptr);
}

TEST_F(QKLocalEditTest, AStoredListThatIsNoArchiveReadsAsEmpty) {
  QKUserDefaults::qk_setObject(Json::array({Json::binary({1, 2, 3}), "text"}), QKLocalEdit::kMonitorFilesKey);
  restart();
  EXPECT_TRUE(names().empty());
  QKUserDefaults::qk_setObject(Json("not a list"), QKLocalEdit::kMonitorFilesKey);
  restart();
  EXPECT_TRUE(names().empty());
}

TEST(QKLocalEditFileTest, AbsentFieldsAreSkippedInEqualityAndTheDateIsNot) {
  auto full = editFile("a.docx", "1", "n1");
  // Only neid is set, so equality rests on that field, whichever side is asked.
  auto partial = std::make_shared<QKLocalEditFile>();
  partial->neid = "n1";
  EXPECT_TRUE(full->isEqualToEditFile(partial));
  EXPECT_TRUE(partial->isEqualToEditFile(full));
  auto other = editFile("a.docx", "2", "n1");
  EXPECT_FALSE(full->isEqualToEditFile(other));
  auto dated = full->copy();
  dated->recordDate = std::chrono::system_clock::now();
  EXPECT_TRUE(full->isEqualToEditFile(dated));
  EXPECT_FALSE(full->isEqualToEditFile(nullptr));
}

}  // namespace
