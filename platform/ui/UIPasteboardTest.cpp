/*
 * Checks the in-memory pasteboard, with no system clipboard installed by these tests: what each
 * setter leaves for the getters to read, and how the change count grows.
 */
#include "platform/ui/UIPasteboard.h"

#include <gtest/gtest.h>

namespace {

using platform::NSURL;
using platform::UIPasteboard;

class UIPasteboardTest : public testing::Test {
 protected:
  // The pasteboard is one object shared by the whole process, so it is emptied before and after
  // each test; the counts expected below start from 0.
  void SetUp() override { UIPasteboard::generalPasteboard().resetForTesting(); }
  void TearDown() override { UIPasteboard::generalPasteboard().resetForTesting(); }

  UIPasteboard& pasteboard = UIPasteboard::generalPasteboard();
};

TEST_F(UIPasteboardTest, AnswersWhatWasPutThereAndCountsEveryChange) {
  EXPECT_EQ(pasteboard.string(), std::nullopt);
  EXPECT_TRUE(pasteboard.strings().empty());
  EXPECT_EQ(pasteboard.URL(), nullptr);
  EXPECT_EQ(pasteboard.changeCount(), 0);

  pasteboard.setString("share link");
  EXPECT_EQ(pasteboard.string(), "share link");
  EXPECT_EQ(pasteboard.strings(), std::vector<std::string>{"share link"});
  EXPECT_EQ(pasteboard.changeCount(), 1);

  pasteboard.setStrings({"a", "b"});
  EXPECT_EQ(pasteboard.string(), "a");
  EXPECT_EQ(pasteboard.strings(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(pasteboard.changeCount(), 2);

  auto url = NSURL::URLWithString("https://h/l/abc");
  pasteboard.setURL(url);
  // Compares shared pointers, so the very same URL object must come back.
  EXPECT_EQ(pasteboard.URL(), url);
  EXPECT_EQ(pasteboard.string(), std::nullopt) << "a URL item is not a text item";
  EXPECT_EQ(pasteboard.changeCount(), 3);

  pasteboard.setString(std::nullopt);
  EXPECT_EQ(pasteboard.URL(), nullptr);
  EXPECT_EQ(pasteboard.string(), std::nullopt);
  // Emptying the pasteboard is a change like any other, so the count goes from 3 to 4.
  EXPECT_EQ(pasteboard.changeCount(), 4);
}

// An item's kind comes from the setter used, not from what the text looks like.
TEST_F(UIPasteboardTest, ATextThatLooksLikeAURLIsNoURLItem) {
  pasteboard.setString("https://h/");
  EXPECT_EQ(pasteboard.URL(), nullptr);
}

}  // namespace
