#include "transfer/engine/QKDBConvertTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bits = std::vector<std::string>;

TEST(QKDBConvertToolTest, TheBlockBitmapTravelsAsOneText) {
  struct Case {
    Bits bits;
    std::string text;
  };
  for (const Case& c : {Case{{"1", "0", "1"}, "1,0,1"}, Case{{"1"}, "1"}, Case{{}, ""},
                        Case{{"", "1"}, ",1"}}) {
    QKTaskInfo record;
    record.fileBits = c.bits;
    auto model = QKDBConvertTool::toQKDBDownloadModel(record);
    EXPECT_EQ(model->fileBitsString, c.text);
    EXPECT_FALSE(model->taskId);
    if (!c.bits.empty()) {
      EXPECT_EQ(QKDBConvertTool::toQKTaskInfo(*model)->fileBits, c.bits);
    }
  }
}

TEST(QKDBConvertToolTest, AnEmptyBitmapTextGivesNoBlocks) {
  for (const std::optional<std::string>& text :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("(null)")}) {
    QKDBDownloadModel model;
    model.fileBitsString = text;
    model.taskId = "t";
    EXPECT_TRUE(QKDBConvertTool::toQKTaskInfo(model)->fileBits.empty());
  }
}

}  // namespace
