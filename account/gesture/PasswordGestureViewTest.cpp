/*
 * Drives the pad with simulated drags in a shown window and checks what it reports and what it
 * leaves selected. The fixture lays out a square pad and attaches a delegate that writes each
 * callback down as text. The tests set an expected pattern, draw a string of node digits, and
 * compare the recorded text, the selected tags and the trace colour. A manual clock moves the
 * delayed error reset along without real waiting.
 */
#include "account/gesture/PasswordGestureView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/gesture/GestureTestSupport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/UITestSupport.h"

namespace passwordgestureviewtest {

using gesturetest::draw;
using State = platform::UIGestureRecognizerState;

// Turns both callbacks into one ordered list of texts, so that a wrong, missing or repeated report
// shows up in a single comparison.
class Reports : public PasswordGestureViewDelegate {
 public:
  void gestureViewUnlockSuccess(PasswordGestureView& view) override {
    said.push_back("success " + view.currrentPassword());
  }
  void gestureViewUnlock(PasswordGestureView&, const std::string& pattern, bool isSuccess) override {
    // The flag is written out too: a pad that passed true here would give "YES 123" instead of "NO
    // 123" and fail the test.
    said.push_back(std::string(isSuccess ? "YES " : "NO ") + pattern);
  }
  std::vector<std::string> said;
};

class PasswordGestureViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    pad_ = PasswordGestureView::create({0, 0, 320, 320});
    auto root = std::make_shared<platform::UIViewController>();
    window_ = show(root);
    root->view()->addSubview(pad_);
    // The nodes get their frames in the layout pass; without it no point of a drag would fall
    // inside a node.
    pad_->layoutIfNeeded();
    // The pad holds its delegate weakly, so the fixture's own reference is what keeps the reports
    // coming.
    pad_->setDelegate(reports_);
  }
  // Passing std::nullopt leaves the password unset, which puts the pad in record mode; an empty
  // string is a set pattern and does not.
  void expect(std::optional<std::string> password) {
    auto gesture = std::make_shared<PasswordGesture>();
    gesture->password = std::move(password);
    pad_->setGesture(gesture);
  }
  // Reads the selection in drawing order, not in node order.
  std::vector<long> selectedTags() {
    std::vector<long> tags;
    for (const auto& node : pad_->selectedBtns()) tags.push_back(node->tag());
    return tags;
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<PasswordGestureView> pad_;
  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
};

TEST_F(PasswordGestureViewTest, NineNodesSitInThreeEvenRowsAndTakeNoTouchesThemselves) {
  ASSERT_EQ(pad_->subviews().size(), 9u);
  // 222 is three nodes of 74, which leaves 98 for four gaps of 24.5.
  const double margin = (320 - 222) / 4.0;
  for (size_t i = 0; i < 9; ++i) {
    const auto& node = pad_->subviews()[i];
    EXPECT_EQ(node->tag(), static_cast<long>(i + 1));
    EXPECT_FALSE(node->isUserInteractionEnabled());
    EXPECT_EQ(node->frame(), platform::CGRect(margin + (margin + 74) * static_cast<double>(i % 3),
                                              margin + (margin + 74) * static_cast<double>(i / 3), 74, 74));
  }
}

// What a drawing reports, judged against the expected pattern.
TEST_F(PasswordGestureViewTest, ADrawingIsJudgedAgainstTheExpectedPattern) {
  struct Case {
    const char* name;
    std::optional<std::string> expected;
    const char* drawn;
    const char* said;
  };
  // In "1232" the return to 2 removes 3 and leaves "12"; in "1231" node 1 is not the entry before
  // the last, so the text stays "123". For "13" the finger is never placed on node 2, so 2 is not
  // added.
  const Case cases[] = {
      {"a match", "159", "159", "success 159"},
      {"a mismatch", "159", "123", "NO 123"},
      {"one node is a whole pattern", "5", "5", "success 5"},
      {"back onto the previous node undoes a step", "12", "1232", "success 12"},
      {"back onto an earlier node changes nothing", "123", "1231", "success 123"},
      {"only nodes under the finger count", "13", "13", "success 13"},
      {"an empty expected pattern never matches", "", "5", "NO 5"},
      {"record mode only reports", std::nullopt, "7415", "NO 7415"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_->said.clear();
    expect(c.expected);
    ASSERT_TRUE(draw(*pad_, c.drawn));
    EXPECT_EQ(reports_->said, std::vector<std::string>{c.said});
    // A mismatch queues a delayed reset; dropping it and clearing the pad by hand lets each case
    // start from an empty selection.
    platform::MainQueue::shared().discardPending();
    pad_->_handleViewTouched();
  }
}

TEST_F(PasswordGestureViewTest, AMismatchShowsTheErrorLookForHalfASecond) {
  platform::ManualClock clock;
  expect("159");
  ASSERT_TRUE(draw(*pad_, "123"));
  EXPECT_EQ(selectedTags(), (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(pad_->strokeColor(), platform::UIColor::colorWithRed(250 / 255.0, 128 / 255.0, 144 / 255.0, 0.5));
  auto errorImage = platform::UIImage::imageNamed(PasswordGestureView::kErrorImage);
  ASSERT_TRUE(errorImage);
  EXPECT_EQ(pad_->selectedBtns()[0]->backgroundImageForState(platform::UIControlStateSelected), errorImage);
  EXPECT_EQ(platform::writeViewPNG(*pad_, ::testing::TempDir() + "/gesture-pad-error.png"), std::nullopt);
  // At 0.4 s the drawing must still be there, and the further 0.1 s reaches the 0.5 s limit.
  clock.advanceSeconds(0.4);
  EXPECT_EQ(selectedTags().size(), 3u);
  clock.advanceSeconds(0.1);
  EXPECT_TRUE(selectedTags().empty());
  // Looks at the button itself, since an empty list alone would not prove that its selected state
  // was taken back.
  EXPECT_FALSE(std::dynamic_pointer_cast<platform::UIButton>(pad_->subviews()[0])->isSelected());

  // A touch during the error display clears it at once, and the old
  // delayed reset leaves the next drawing alone.
  ASSERT_TRUE(draw(*pad_, "123"));
  clock.advanceSeconds(0.3);
  EXPECT_FALSE(platform::UITouchSequence::drag(*pad_, {gesturetest::nodeCentre(*pad_, 1)}));  // a tap
  EXPECT_TRUE(selectedTags().empty());
  // A cancelled drag is not judged and so starts no delay of its own. If 4 and 5 disappeared in
  // the next 0.5 s, the reset left over from the earlier "123" would be the cause.
  ASSERT_TRUE(draw(*pad_, "45", State::Cancelled));
  clock.advanceSeconds(0.5);
  EXPECT_EQ(selectedTags(), (std::vector<long>{4, 5}));
}

TEST_F(PasswordGestureViewTest, AMatchClearsTheTraceAtOnce) {
  expect("159");
  ASSERT_TRUE(draw(*pad_, "159"));
  EXPECT_TRUE(selectedTags().empty());
  EXPECT_FALSE(pad_->finished());
  // The reset empties the selection but keeps the text of the last judged drawing, which the
  // delegate reads in its success callback.
  EXPECT_EQ(pad_->currrentPassword(), "159");
}

// A drag the system cancels is not judged: its trace stays until the next
// touch; a tap selects nothing and reports nothing.
TEST_F(PasswordGestureViewTest, CancelledDragsAndTapsAreNotJudged) {
  expect("159");
  ASSERT_TRUE(draw(*pad_, "159", State::Cancelled));
  EXPECT_TRUE(reports_->said.empty());
  EXPECT_EQ(selectedTags(), (std::vector<long>{1, 5, 9}));
  // Only a drag that ends sets the flag, so the trace of a cancelled one still reaches to the
  // finger's last point.
  EXPECT_FALSE(pad_->finished());
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/gesture-pad-trace.png"), std::nullopt);
  // A single point begins a touch, which clears the old trace, but makes no pan, so node 5 is not
  // selected.
  EXPECT_FALSE(platform::UITouchSequence::drag(*pad_, {gesturetest::nodeCentre(*pad_, 5)}));
  EXPECT_TRUE(selectedTags().empty());
  EXPECT_TRUE(reports_->said.empty());
}

}  // namespace passwordgestureviewtest
