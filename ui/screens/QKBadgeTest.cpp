/*
 * Checks the badge functions from the outside: a test sets options through the chained config
 * setters, shows a value on a view or a bar item, then reads the badge back for its text, frame,
 * corner radius, colour and parent. Options belong before the show that is to use them, because
 * the show builds the badge from the config. A later show reuses the same badge, with text and
 * placement refreshed but the first text colour kept. Hiding takes the badge out of the view tree,
 * while it stays reachable from its owner.
 */
#include "ui/screens/QKBadge.h"

#include <gtest/gtest.h>

#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "testing/UITestSupport.h"

namespace {

class QKBadgeTest : public qktest::UITest {
 protected:
  // At 30 x 30 the top-right corner is (30, 0), the point the expected badge positions are worked
  // out from.
  std::shared_ptr<platform::UIView> view =
      std::make_shared<platform::UIView>(platform::CGRect{0, 0, 30, 30});

  // The badges the view shows, as the view tree has them.
  std::vector<std::shared_ptr<QKBadge>> badges() const {
    // Searches the tree instead of asking qk_badgeView, so a duplicate badge, or one still
    // attached after a hide, would be noticed.
    std::vector<std::shared_ptr<QKBadge>> found;
    for (const auto& sub : view->subviews()) {
      if (auto badge = std::dynamic_pointer_cast<QKBadge>(sub)) found.push_back(badge);
    }
    return found;
  }
};

TEST_F(QKBadgeTest, NumbersAreCappedAndTextsDefaultToNew) {
  struct Case {
    long style;
    long cap;
    platform::Value value;
    const char* text;
  };
  // The cap itself still fits: with cap 99, 99 stays "99" and 100 becomes "99+". Fractions are
  // cut, not rounded (7.9 gives "7"), and 1e30, far beyond a long, still ends at the cap. Style 2
  // shows "new" for null and leaves 120 uncapped.
  const Case cases[] = {
      {1, 99, 5, "5"},
      {1, 99, 99, "99"},
      {1, 99, 100, "99+"},
      {1, 99, 12345, "99+"},
      {1, 99, -3, "-3"},
      {1, 99, nullptr, "0"},
      {1, 9, 10, "9+"},
      {1, 99, 7.9, "7"},
      {1, 99, 1e30, "99+"},
      {1, 99, true, "1"},
      {1, 99, std::string("42"), "42"},
      {2, 99, nullptr, "new"},
      {2, 99, std::string("hot"), "hot"},
      {2, 99, 120, "120"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh view for each row, so no config or badge carries over from the row before.
    auto target = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 30, 30});
    qk_badgeConfig(*target)->setBadgeStyle()(c.style)->setMaxBadgeNumber()(c.cap);
    qk_showBadgeWithValue(target, c.value);
    auto badge = qk_badgeView(*target);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), c.text);
    EXPECT_EQ(badge->superview(), target);
    EXPECT_NE(target->describeTree().find(std::string("text=\"") + c.text + "\""),
              std::string::npos);
  }
}

TEST_F(QKBadgeTest, ADotIsASquareOfTwiceItsRadiusWithRoundedCorners) {
  // The value 57 must leave no text: a dot ignores it.
  qk_badgeConfig(*view)->setBadgeStyle()(QKBadgeConfig::Dot)->setDotRadius()(3);
  qk_showBadgeWithValue(view, 57);
  auto badge = qk_badgeView(*view);
  EXPECT_EQ(badge->frame().size, (platform::CGSize{6, 6}));
  EXPECT_EQ(badge->layer().cornerRadius(), 3);
  EXPECT_TRUE(badge->text().empty());
  // Default radius 4: 8 x 8, centred on the top-right corner.
  auto other = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 30, 30});
  qk_badgeConfig(*other)->setBadgeStyle()(QKBadgeConfig::Dot);
  qk_showBadgeWithValue(other, nullptr);
  // The centre is (30, 0), so with radius 4 the origin is (30 - 4, 0 - 4) = (26, -4).
  EXPECT_EQ(qk_badgeView(*other)->frame(), (platform::CGRect{26, -4, 8, 8}));
}

TEST_F(QKBadgeTest, ShortValuesAreCirclesAndLongOnesRoundedEnds) {
  qk_showBadgeWithValue(view, 5);
  auto badge = qk_badgeView(*view);
  auto size = badge->frame().size;
  EXPECT_EQ(size.width, size.height);
  EXPECT_EQ(badge->layer().cornerRadius(), size.height / 2);
  qk_showBadgeWithValue(view, 100);
  EXPECT_GT(badge->frame().width(), badge->frame().height());
  // The explicit radius takes the place of half the height, and the existing badge picks it up at
  // the next show.
  qk_badgeConfig(*view)->setCornerRadius()(2);
  qk_showBadgeWithValue(view, 100);
  EXPECT_EQ(badge->layer().cornerRadius(), 2);
}

TEST_F(QKBadgeTest, ShowingAgainMovesTheSameBadgeAndHidingKeepsIt) {
  qk_hideBadge(*view);  // nothing to hide
  EXPECT_EQ(qk_badgeView(*view), nullptr);
  qk_showBadgeWithValue(view, 1);
  auto first = qk_badgeView(*view);
  qk_showBadgeWithValue(view, 2);
  ASSERT_EQ(badges().size(), 1u);
  EXPECT_EQ(badges()[0], first);
  EXPECT_EQ(first->text(), "2");
  // The new sibling now lies after the badge, so the next show has to move the badge back to the
  // end.
  view->addSubview(std::make_shared<platform::UIView>());
  qk_showBadgeWithValue(view, 3);
  EXPECT_EQ(view->subviews().back(), first);  // on top again
  qk_hideBadge(*view);
  EXPECT_TRUE(badges().empty());
  EXPECT_EQ(qk_badgeView(*view), first);
}

TEST_F(QKBadgeTest, ColoursAreTakenOnceButPlacementAtEveryShow) {
  qk_showBadgeWithValue(view, 1);
  auto badge = qk_badgeView(*view);
  auto blue = platform::UIColor::colorWithRed(26 / 255.0, 145 / 255.0, 242 / 255.0);
  EXPECT_EQ(badge->textColor(), blue);
  qk_badgeConfig(*view)
      ->setTextColor()(platform::UIColor::blackColor())
      ->setCenterOffset()({-7, 7});
  qk_showBadgeWithValue(view, 1);
  EXPECT_EQ(badge->textColor(), blue);
  // The offset is added to the top-right corner: (30 - 7, 0 + 7) = (23, 7).
  EXPECT_EQ(badge->center(), (platform::CGPoint{23, 7}));
}

TEST_F(QKBadgeTest, ABarItemBadgesItsCustomViewAndAnItemWithoutOneDoesNothing) {
  auto button = std::make_shared<platform::UIButton>(platform::CGRect{0, 0, 30, 30});
  platform::UIBarButtonItem item(button);
  qk_badgeConfig(item)->setCenterOffset()({-7, 7});
  qk_showBadgeWithValue(item, 100);
  ASSERT_NE(qk_badgeView(item), nullptr);
  EXPECT_EQ(qk_badgeView(item)->superview(), button);
  EXPECT_EQ(qk_badgeView(item)->text(), "99+");
  EXPECT_EQ(qk_badgeView(item)->center(), (platform::CGPoint{23, 7}));
  qk_hideBadge(item);
  EXPECT_EQ(qk_badgeView(item)->superview(), nullptr);

  // An item made from a title has no custom view to carry a badge, so show, hide and even an
  // explicit set leave both badge and config null.
  platform::UIBarButtonItem plain("通知", platform::UIBarButtonItemStyle::Plain);
  qk_showBadgeWithValue(plain, 3);
  qk_hideBadge(plain);
  qk_setBadgeView(plain, QKBadge::badgeWithConfig(nullptr));
  EXPECT_EQ(qk_badgeView(plain), nullptr);
  EXPECT_EQ(qk_badgeConfig(plain), nullptr);
}

}  // namespace
