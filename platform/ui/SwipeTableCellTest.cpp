/*
 * Drives a swipe cell by firing its pan recogniser with a translation, then checks which buttons
 * show, where they lie and what the delegate hears. The fixture's row is 320 by 60 with two right
 * buttons and one left, and its delegate's answers can be switched in the middle of a test. One
 * test builds a row of its own and compares pixels, to prove drawing order. The last needs no
 * cell: it checks how a keyframe animation spreads its values over time.
 */
#include "platform/ui/SwipeTableCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/UITestSupport.h"

namespace platform {
namespace {

// Refuses left reveals when told to; right ones are always let through. Taps are kept as text such
// as "right 0", so one comparison checks side, index and order.
class Answers : public SwipeTableCellDelegate {
 public:
  bool allowLeft = true;
  bool hideOnTap = true;
  std::vector<std::string> heard;
  bool swipeTableCellCanSwipe(SwipeTableCell&, SwipeDirection direction) override {
    return direction == SwipeDirection::RightToLeft || allowLeft;
  }
  bool swipeTableCellTappedButtonAtIndex(SwipeTableCell&,
                                         long index,
                                         SwipeDirection direction,
                                         bool) override {
    heard.push_back((direction == SwipeDirection::RightToLeft ? "right " : "left ") +
                    std::to_string(index));
    return hideOnTap;
  }
};

std::vector<std::shared_ptr<UIButton>> buttons(size_t count) {
  std::vector<std::shared_ptr<UIButton>> made;
  for (size_t i = 0; i < count; ++i) made.push_back(UIButton::buttonWithType(UIButtonType::Custom));
  return made;
}

class SwipeTableCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cell->setFrame({0, 0, 320, 60});
    // The cell holds its delegate weakly; the fixture's `answers` member keeps it alive for the
    // test.
    cell->setSwipeDelegate(answers);
    cell->setRightButtons(buttons(2));
    cell->setLeftButtons(buttons(1));
    cell->layoutSubviews();
  }
  // A negative dx drags right to left. With no vertical part the drag counts as across the row, so
  // it may begin. True does not mean that buttons opened: a drag the delegate refuses answers true
  // as well.
  bool drag(double dx) { return qktest::fireGesture(cell->swipePanRecognizer(), std::nullopt, {{dx, 0}}); }

  std::shared_ptr<SwipeTableCell> cell = std::make_shared<SwipeTableCell>();
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(SwipeTableCellTest, ADragRevealsThatSidesButtonsAtTheRowsEdge) {
  EXPECT_TRUE(cell->rightButtons()[0]->isHidden());
  ASSERT_TRUE(drag(-80));
  EXPECT_TRUE(cell->isSwipeRevealed());
  EXPECT_EQ(cell->revealedDirection(), SwipeDirection::RightToLeft);
  // The last button lies at the edge: 320 - 74 = 246, and the one before it at 246 - 74 = 172.
  // Both take the row's height.
  EXPECT_EQ(cell->rightButtons()[1]->frame(), (CGRect{246, 0, 74, 60}));
  EXPECT_EQ(cell->rightButtons()[0]->frame(), (CGRect{172, 0, 74, 60}));
  EXPECT_TRUE(cell->leftButtons()[0]->isHidden());
  ASSERT_TRUE(drag(80));  // dragging back closes it
  EXPECT_FALSE(cell->isSwipeRevealed());

  // The row is closed again here, so this drag would open the left side if the delegate did not
  // refuse.
  answers->allowLeft = false;
  ASSERT_TRUE(drag(80));
  EXPECT_FALSE(cell->isSwipeRevealed());
}

// A row with a disclosure arrow: its mark, made at the row's layout after the
// buttons were given, does not draw over the revealed button at the edge.
TEST_F(SwipeTableCellTest, ARevealedButtonLiesOverTheRowsDisclosureArrow) {
  auto row = std::make_shared<SwipeTableCell>(UITableViewCellStyle::Subtitle);
  row->setFrame({0, 0, 320, 60});
  row->setBackgroundColor(UIColor::whiteColor());
  auto remove = UIButton::buttonWithType(UIButtonType::Custom);
  remove->setBackgroundColor(UIColor::colorWithRed(1, 0, 0));
  row->setRightButtons({remove});
  row->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
  row->layoutIfNeeded();
  ASSERT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{-80, 0}}));
  row->layoutIfNeeded();
  ASSERT_FALSE(remove->isHidden());
  // Later subviews draw over earlier ones, so the button has to be last after this second layout
  // too.
  EXPECT_EQ(row->subviews().back(), remove) << row->describeTree();
  // At scale 1 a pixel is a point, so the button's frame can index the picture directly.
  auto picture = snapshotView(*row, 1);
  ASSERT_TRUE(picture && picture->cgImage());
  // Every pixel of the button is its red: nothing of the arrow over it.
  const CGRect frame = remove->frame();
  size_t other = 0;
  // One pixel is left out along each side: for a button at x 246 to 320, columns 247 to 318 are
  // compared.
  for (int y = static_cast<int>(frame.minY()) + 1; y < static_cast<int>(frame.maxY()) - 1; ++y)
    for (int x = static_cast<int>(frame.minX()) + 1; x < static_cast<int>(frame.maxX()) - 1; ++x)
      if ((picture->cgImage()->pixelAt(x, y) & 0xFFFFFF) != 0xFF0000) ++other;
  EXPECT_EQ(other, 0u);
}

TEST_F(SwipeTableCellTest, AButtonWithAWidthOfItsOwnKeepsIt) {
  auto wide = buttons(2);
  // Just the width is the button's own: the zero height becomes the row's 60. The places follow as
  // 320 - 80 = 240 and 240 - 74 = 166.
  wide[1]->setFrame({0, 0, 80, 0});
  cell->setRightButtons(wide);
  ASSERT_TRUE(drag(-80));
  EXPECT_EQ(cell->rightButtons()[1]->frame(), (CGRect{240, 0, 80, 60}));
  EXPECT_EQ(cell->rightButtons()[0]->frame(), (CGRect{166, 0, 74, 60}));
}

TEST_F(SwipeTableCellTest, AButtonTapReportsItsIndexAndTheDelegateMayKeepThemOpen) {
  ASSERT_TRUE(drag(-80));
  answers->hideOnTap = false;
  ASSERT_TRUE(qktest::tap(cell->rightButtons()[0]));
  EXPECT_TRUE(cell->isSwipeRevealed());
  answers->hideOnTap = true;
  ASSERT_TRUE(qktest::tap(cell->rightButtons()[1]));
  EXPECT_FALSE(cell->isSwipeRevealed());
  // Indexes follow the list, not the distance from the edge: button 1 is the outermost.
  EXPECT_EQ(answers->heard, (std::vector<std::string>{"right 0", "right 1"}));
  // Reuse closes an open row; replaced buttons no longer report.
  ASSERT_TRUE(drag(-80));
  // This reference keeps the button alive after the cell drops it, so that it can still send its
  // event below.
  auto old = cell->rightButtons()[0];
  cell->prepareForReuse();
  EXPECT_FALSE(cell->isSwipeRevealed());
  cell->setRightButtons(buttons(1));
  EXPECT_EQ(old->superview(), nullptr);
  // The side is opened again, so a report from the old button could not be missing merely because
  // the row was closed.
  EXPECT_TRUE(cell->showSwipe(SwipeDirection::RightToLeft, false));
  old->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_EQ(answers->heard.size(), 2u);
}

TEST(CAKeyframeAnimationTest, KeyTimesThatDoNotFitTheValuesSpreadThemEvenly) {
  auto animation = CAKeyframeAnimation::animationWithKeyPath("transform.scale");
  animation->setValues({0, 10, 20});
  // Two times for three values do not match, so the values fall at 0, 0.5 and 1 second. At 250 ms
  // the animation is halfway from 0 to 10, giving 5; at 750 ms halfway from 10 to 20, giving 15;
  // past the end it stays at 20.
  animation->setKeyTimes({0, 0.1});
  animation->setDuration(1);
  Clock::time_point begin{};
  animation->setBeginTime(begin);
  EXPECT_DOUBLE_EQ(animation->valueAt(begin + std::chrono::milliseconds(250)), 5);
  EXPECT_DOUBLE_EQ(animation->valueAt(begin + std::chrono::milliseconds(750)), 15);
  EXPECT_DOUBLE_EQ(animation->valueAt(begin + std::chrono::seconds(3)), 20);
}

}  // namespace
}  // namespace platform
