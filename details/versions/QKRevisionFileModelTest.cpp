#include "details/versions/QKRevisionFileModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "details/versions/QKMilestoneTagInput.h"
#include "files/model/QKFileListModel.h"
#include "server/api/QKListingReplies.h"
#include "transport/Entry.h"

namespace revision_file_model_test {

using Json = nlohmann::json;
using Records = QKRevisionFileModel::FileModels;

std::shared_ptr<QKFileListModel> version(const std::string& text,
                                         bool tagged = false,
                                         const std::string& user = "") {
  auto record = std::make_shared<QKFileListModel>();
  record->version = text;
  record->milestone = tagged;
  record->user = user;
  return record;
}

std::string shown(const Records& records) {
  std::string out;
  for (const auto& record : records) {
    out += (out.empty() ? "" : " ") + record->version.value_or("?") + record->user.value_or("") +
           "#" + std::to_string(record->rev_index);
  }
  return out;
}

TEST(QKRevisionFileModelTest, APageIsDeduplicatedSortedAndNumbered) {
  const auto reply = [] {
    return Records{version("v2", false, "a"), version("v10"), version("v2", true, "b"),
                   version("v1", true),       version("x"),   version("v3")};
  };
  struct Case {
    const char* name;
    QKRevisionFileModel::Page page;
    const char* rows;
  } cases[] = {
      {"all, the later duplicate wins", {}, "v10#0 v3#1 v2b#2 v1#3 x#4"},
      {"tagged only", {.tagsOnly = true}, "v2b#0 v1#1"},
      {"a later page numbers on", {.firstIndex = 20}, "v10#20 v3#21 v2b#22 v1#23 x#24"},
      {"protected keeps the current count's version",
       {.isProtected = true, .currentCount = 10},
       "v10#0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(QKRevisionFileModel::keptRecords(reply(), c.page)), c.rows) << c.name;
  }
  EXPECT_EQ(QKRevisionFileModel::sortNumber("vv12"), 12);
  EXPECT_EQ(QKRevisionFileModel::sortNumber("1v2"), 12);
}

TEST(QKRevisionFileModelTest, TheCurrentMarker) {
  const Records twelve = {version("v12"), version("v11")};
  struct Case {
    const char* name;
    std::shared_ptr<QKFileListModel> record;
    long row;
    int64_t count;
    bool current;
  } cases[] = {
      {"first row numbered as the count", version("v12"), 0, 12, true},
      {"first row of another number", version("v11"), 0, 12, false},
      {"a later row never", version("v12"), 1, 12, false},
      {"no row", nullptr, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QKRevisionFileModel::isCurrentRow(c.record, c.row, c.count), c.current) << c.name;
  }
  EXPECT_EQ(QKRevisionFileModel::currentCountOfPage(twelve, false), 2);
  // A protected file keeps its newest version, not version 1.
  EXPECT_EQ(
      QKRevisionFileModel::currentCountOfPage({version("v3"), version("v12"), version("v7")}, true),
      12);
}

TEST(QKRevisionFileModelTest, EachEditionMapsAVersionOntoTheFile) {
  const Json reply = {{"path", "/Docs/a.txt"},
                      {"rev", "r2"},
                      {"rev_index", "5"},
                      {"bytes", 1536},
                      {"hash", "h2"},
                      {"modified", "2024-01-02 09:30:00"},
                      {"version", "v2"},
                      {"user", "Ann"},
                      {"op", "update"},
                      {"milestone", 1},
                      {"milestone_desc", "final"},
                      {"comment", "ok"},
                      {"isvirus", 1},
                      {"is_dir", false},
                      {"is_deleted", false},
                      {"neid", "999"}};
  auto file = std::make_shared<QKFileListModel>();
  file->fileName = "/Docs/a.txt";
  file->filePath = "/Docs/a.txt";
  file->neid = "501";
  file->nsid = "7";
  file->pathType = "ent";
  file->access_mode = Json(2047);
  file->previewEnable = true;

  auto privately = QKRevisionFileModel::fileModelWithRevisionVersionPrivate(
      Revision::initWithAttributesVersionPrivate(reply), file);
  ASSERT_TRUE(privately);
  EXPECT_EQ(privately->neid, "501");  // the file's entry, not the version's
  EXPECT_EQ(privately->nsid.get(), "7");
  EXPECT_EQ(privately->fileVersion, "r2");
  EXPECT_EQ(privately->rev_index, 5);
  EXPECT_EQ(privately->fileName, "/Docs/a.txt");
  EXPECT_EQ(privately->fileSize, "1536");
  EXPECT_EQ(privately->createTime, "2024-01-02 09:30:00");
  EXPECT_TRUE(privately->milestone);
  EXPECT_EQ(privately->milestoneDesc.get(), "final");
  EXPECT_FALSE(privately->milestone_desc.get());
  EXPECT_FALSE(privately->isVirus);
  EXPECT_TRUE(privately->previewEnable);
  EXPECT_EQ(privately->access_mode, Json(2047));

  auto publicly = QKRevisionFileModel::fileModelWithRevisionVersionPublic(
      Revision::initWithAttributesVersionPublic(reply), file);
  ASSERT_TRUE(publicly);
  EXPECT_EQ(publicly->milestone_desc.get(), "final");
  EXPECT_FALSE(publicly->milestoneDesc.get());
  EXPECT_TRUE(publicly->isVirus);
  EXPECT_EQ(publicly->comment.get(), "ok");
  EXPECT_FALSE(publicly->nsid.get());
  EXPECT_EQ(publicly->op, "update");
  EXPECT_FALSE(QKRevisionFileModel::fileModelWithRevisionVersionPublic(nullptr, file));
}

TEST(QKMilestoneTagInputTest, TheEditorCutsAtTenUnits) {
  const std::string pair = "\xF0\x9F\x98\x80";  // one character of two units
  struct Case {
    const char* name;
    std::string typed;
    std::string text;
    const char* counter;
    bool red;
    bool confirm;
  } cases[] = {
      {"nine", "abcdefghi", "abcdefghi", "9/10", false, true},
      {"ten", "abcdefghij", "abcdefghij", "10/10", false, true},
      {"eleven", "abcdefghijk", "abcdefghij", "10/10", true, false},
      {"a pair at the limit is dropped whole", "abcdefghi" + pair, "abcdefghi", "10/10", true,
       false},
      {"a pair that fits", "abcdefgh" + pair, "abcdefgh" + pair, "10/10", false, true},
      {"ten Chinese characters", "一二三四五六七八九十", "一二三四五六七八九十", "10/10", false,
       true},
      {"empty", "", "", "0/10", false, true},
  };
  for (const Case& c : cases) {
    const auto input = QKMilestoneTagInput::inputWithText(c.typed);
    EXPECT_EQ(input.text, c.text) << c.name;
    EXPECT_EQ(input.counter, c.counter) << c.name;
    EXPECT_EQ(input.overLimit, c.red) << c.name;
    EXPECT_EQ(input.confirmEnabled, c.confirm) << c.name;
  }
  for (const char* clears : {"", "(null)", "   ", "\t\n"})
    EXPECT_FALSE(QKMilestoneTagInput::setsTag(clears));
  EXPECT_TRUE(QKMilestoneTagInput::setsTag(" a "));
  EXPECT_EQ(QKMilestoneTagInput::counterOf("final"), "5/10");
}

}  // namespace revision_file_model_test
