/*
 * Checks that a block bitmap survives the way to text and back, and how odd or empty texts are
 * read.
 */
#include "transfer/engine/QKDBConvertTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bits = std::vector<bool>;

TEST(QKDBConvertToolTest, TheBlockBitmapTravelsAsOneText) {
  struct Case {
    Bits bits;
    std::string text;
  };
  for (const Case& c :
       {Case{{true, false, true}, "1,0,1"}, Case{{true}, "1"}, Case{{false, true}, "0,1"}}) {
    QKTaskInfo record;
    record.update([&](QKTaskInfoFields& f) { f.fileBits = c.bits; });
    auto model = QKDBConvertTool::toQKDBDownloadModel(record);
    EXPECT_EQ(model->fileBitsString, c.text);
    // The other fields stay unset, even the task id.
    EXPECT_FALSE(model->taskId);
    EXPECT_EQ(QKDBConvertTool::toQKTaskInfo(*model)->snapshot().fileBits, c.bits);
  }
  // A record without a bitmap gives an empty text, not an unset one.
  EXPECT_EQ(QKDBConvertTool::toQKDBDownloadModel(QKTaskInfo())->fileBitsString, "");
}

TEST(QKDBConvertToolTest, AnEntryThatIsNotDoneCountsAsOutstanding) {
  QKDBDownloadModel model;
  model.fileBitsString = ",1,true,2,0";
  // The leading comma makes an empty first entry, so there are five. Only the text "1" means done;
  // "true" and "2" do not.
  EXPECT_EQ(QKDBConvertTool::toQKTaskInfo(model)->snapshot().fileBits,
            (Bits{false, true, false, false, false}));
}

TEST(QKDBConvertToolTest, AnEmptyBitmapTextGivesNoBlocks) {
  for (const std::optional<std::string>& text :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("(null)")}) {
    QKDBDownloadModel model;
    model.fileBitsString = text;
    model.taskId = "t";
    // No bitmap at all, which differs from a bitmap with no entries.
    EXPECT_FALSE(QKDBConvertTool::toQKTaskInfo(model)->snapshot().fileBits);
  }
}

}  // namespace
