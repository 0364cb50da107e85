/*
 * Checks a button's per-state values, its layout, its hit-test hooks and its description through
 * the public interface. The layout tests start from one fixture button and compare frames with its
 * bounds, or with those of an unchanged twin. Where the title's natural width matters, the
 * expected value is built from the measured label frame, so no font metrics are written down here.
 * Frames are read after a layout pass, so a test that changes a laid out button calls
 * layoutIfNeeded again first.
 */
#include "platform/ui/UIButton.h"

#include <gtest/gtest.h>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGFloat;
using platform::CGRect;
using platform::CGSize;
using platform::UIButton;
using platform::UIColor;
using platform::UIControlContentHorizontalAlignment;
using platform::UIControlContentVerticalAlignment;
using platform::UIControlStateDisabled;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIControlStateSelected;
using platform::UIEdgeInsets;

// Buttons here show images of scale 2.
std::shared_ptr<platform::UIImage> image(CGSize size) {
  return qktest::blankImage(size, 2);
}

class UIButtonTest : public qktest::UITest {
 protected:
  // A 100 x 40 button with a 20 x 20 image and the title "Share", laid out.
  std::shared_ptr<UIButton> button() {
    auto b = std::make_shared<UIButton>(CGRect{0, 0, 100, 40});
    b->setImage(icon, UIControlStateNormal);
    b->setTitle("Share", UIControlStateNormal);
    // Without this pass the image view and label would not have their frames yet, and the tests
    // read those straight away.
    b->layoutIfNeeded();
    return b;
  }

  // Kept in the fixture so that a test can compare pointers: the same image object has to come
  // back from the button.
  std::shared_ptr<platform::UIImage> icon = image({20, 20});
};

TEST_F(UIButtonTest, AStateWithoutItsOwnValueShowsTheNormalOne) {
  auto b = std::make_shared<UIButton>();
  auto selectedIcon = image({10, 10});
  b->setTitle("Normal", UIControlStateNormal);
  b->setTitle("Selected", UIControlStateSelected);
  b->setImage(icon, UIControlStateNormal);
  b->setImage(selectedIcon, UIControlStateSelected);
  b->setTitleColor(UIColor::colorWithRed(1, 0, 0), UIControlStateHighlighted);

  EXPECT_EQ(b->titleForState(UIControlStateDisabled), "Normal");
  // Selected has a title of its own, but the combination of two states is a state by itself and
  // falls back to the normal title, not to the selected one.
  EXPECT_EQ(b->titleForState(UIControlStateSelected | UIControlStateHighlighted), "Normal");
  EXPECT_EQ(b->imageForState(UIControlStateHighlighted), icon);
  // The highlighted colour does not leak into the normal state, which still shows the custom
  // button's white.
  EXPECT_EQ(b->titleColorForState(UIControlStateNormal), UIColor::whiteColor());

  b->setSelected(true);
  EXPECT_EQ(b->currentTitle(), "Selected");
  // The label and image view follow a state change at once, with no layout pass in between.
  EXPECT_EQ(b->titleLabel()->text(), "Selected");
  EXPECT_EQ(b->imageView()->image(), selectedIcon);
  b->setSelected(false);
  b->setHighlighted(true);
  EXPECT_EQ(b->titleLabel()->textColor(), UIColor::colorWithRed(1, 0, 0));

  // Clearing a state's own value brings back the normal one; clearing the
  // normal one leaves none.
  b->setHighlighted(false);
  b->setTitle(std::nullopt, UIControlStateSelected);
  EXPECT_EQ(b->titleForState(UIControlStateSelected), "Normal");
  b->setTitle(std::nullopt, UIControlStateNormal);
  EXPECT_EQ(b->currentTitle(), std::nullopt);
  // With no title left the getter gives nullopt, while the label holds an empty text.
  EXPECT_EQ(b->titleLabel()->text(), "");
}

TEST_F(UIButtonTest, AttributedTitlesWinOverPlainOnes) {
  auto b = std::make_shared<UIButton>();
  b->setTitle("plain", UIControlStateNormal);
  // The plain title stays stored underneath, which is why clearing the attributed one below brings
  // it back without setting it again.
  b->setAttributedTitle(platform::NSAttributedString::make("rich"), UIControlStateNormal);
  EXPECT_EQ(b->titleLabel()->text(), "rich");
  b->setAttributedTitle(nullptr, UIControlStateNormal);
  EXPECT_EQ(b->titleLabel()->text(), "plain");
}

TEST_F(UIButtonTest, ImageAndTitleSitSideBySideCentredAsAPair) {
  auto b = button();
  CGRect imageFrame = b->imageView()->frame(), titleFrame = b->titleLabel()->frame();
  CGFloat tw = titleFrame.width();
  ASSERT_GT(tw, 0);
  // The pair is as wide as both parts together: with a title 40 wide it takes 60 of the 100 points
  // and the image starts at 20. Vertically the image centres by itself, (40 - 20) / 2 = 10.
  EXPECT_EQ(imageFrame, CGRect(50 - (20 + tw) / 2, 10, 20, 20));
  EXPECT_DOUBLE_EQ(titleFrame.minX(), imageFrame.maxX());
  EXPECT_DOUBLE_EQ(titleFrame.midY(), 20);
  // The order matters as well as the contents: the image view comes before the label.
  EXPECT_EQ(b->subviews(),
            (std::vector<std::shared_ptr<platform::UIView>>{b->imageView(), b->titleLabel()}));
}

TEST_F(UIButtonTest, InsetsMoveTheirEdgesInwardAndNegativeOnesOutward) {
  const CGRect plainImage = button()->imageView()->frame();
  const CGRect plainTitle = button()->titleLabel()->frame();
  // Insets are given as top, left, bottom, right. As the content is centred, an inset on one edge
  // moves it by half: 10 on the image's left gives 5 to the right, and -8 on its right gives 4 to
  // the right. A content inset moves image and title alike.
  struct Case {
    const char* name;
    UIEdgeInsets content, image, title;
    CGFloat imageDx, imageDy, titleDx, titleDy;
  } cases[] = {
      {"image left", {}, {0, 10, 0, 0}, {}, 5, 0, 0, 0},
      {"image top", {}, {10, 0, 0, 0}, {}, 0, 5, 0, 0},
      {"image outward", {}, {-10, 0, 0, -8}, {}, 4, -5, 0, 0},
      {"title right", {}, {}, {0, 0, 0, 10}, 0, 0, -5, 0},
      {"title bottom", {}, {}, {0, 0, 10, 0}, 0, 0, 0, -5},
      {"content", {0, 0, 4, 20}, {}, {}, -10, -2, -10, -2},
  };
  for (const auto& c : cases) {
    auto b = button();
    b->setContentEdgeInsets(c.content);
    b->setImageEdgeInsets(c.image);
    b->setTitleEdgeInsets(c.title);
    b->layoutIfNeeded();
    CGRect imageFrame = b->imageView()->frame(), titleFrame = b->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(imageFrame.minX() - plainImage.minX(), c.imageDx) << c.name;
    EXPECT_DOUBLE_EQ(imageFrame.minY() - plainImage.minY(), c.imageDy) << c.name;
    EXPECT_DOUBLE_EQ(titleFrame.minX() - plainTitle.minX(), c.titleDx) << c.name;
    EXPECT_DOUBLE_EQ(titleFrame.minY() - plainTitle.minY(), c.titleDy) << c.name;
    // An inset with room to spare shifts the image without shrinking it.
    EXPECT_EQ(imageFrame.size, plainImage.size) << c.name;
  }
}

TEST_F(UIButtonTest, ContentAlignmentsPlaceThePairAtTheEdges) {
  auto b = button();
  b->setContentEdgeInsets({2, 3, 4, 5});
  b->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
  b->setContentVerticalAlignment(UIControlContentVerticalAlignment::Top);
  b->layoutIfNeeded();
  EXPECT_EQ(b->imageView()->frame().origin, (platform::CGPoint{3, 2}));
  // The title starts where the image ends: left inset 3 plus image width 20.
  EXPECT_DOUBLE_EQ(b->titleLabel()->frame().minX(), 23);

  b->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
  b->setContentVerticalAlignment(UIControlContentVerticalAlignment::Bottom);
  b->layoutIfNeeded();
  // The far edges are the bounds less the right and bottom insets, 100 - 5 = 95 and 40 - 4 = 36.
  EXPECT_DOUBLE_EQ(b->titleLabel()->frame().maxX(), 95);
  EXPECT_DOUBLE_EQ(b->imageView()->frame().maxY(), 36);
}

TEST_F(UIButtonTest, ALongTitleIsCutToTheRoomBesideTheImage) {
  auto b = button();
  b->setTitle("A title far too long for a button a hundred points wide", UIControlStateNormal);
  b->layoutIfNeeded();
  // The image keeps its full 20 points and the title gets the rest, 100 - 20 = 80, so the pair
  // fills the bounds from 0.
  EXPECT_DOUBLE_EQ(b->titleLabel()->frame().width(), 80);
  EXPECT_DOUBLE_EQ(b->imageView()->frame().minX(), 0);
}

TEST_F(UIButtonTest, SizeThatFitsHoldsImageTitleAndContentInsets) {
  auto b = button();
  // A zero size does not squeeze the answer: the title still counts with its natural width.
  CGSize plain = b->sizeThatFits({});
  EXPECT_DOUBLE_EQ(plain.width, 20 + b->titleLabel()->frame().width());
  EXPECT_GE(plain.height, 20);
  b->setContentEdgeInsets({1, 2, 3, 4});
  CGSize inset = b->sizeThatFits({});
  // Left 2 and right 4 add 6 to the width, top 1 and bottom 3 add 4 to the height.
  EXPECT_DOUBLE_EQ(inset.width, plain.width + 6);
  EXPECT_DOUBLE_EQ(inset.height, plain.height + 4);
}

TEST_F(UIButtonTest, PointInsideAsksTheHooksLastAddedFirst) {
  // Hooks stay for the whole test program: these answer only for their tags.
  static bool added = [] {
    UIButton::addPointInsideHook(
        [](const UIButton& b, const platform::CGPoint&, const platform::UIEvent*) {
          return b.tag() == 4201 || b.tag() == 4202 ? std::optional<bool>(true) : std::nullopt;
        });
    // Added second, so it is asked first: for tag 4202 its false beats the true of the hook above,
    // while for 4201 it passes the question on.
    UIButton::addPointInsideHook(
        [](const UIButton& b, const platform::CGPoint&, const platform::UIEvent*) {
          return b.tag() == 4202 ? std::optional<bool>(false) : std::nullopt;
        });
    return true;
  }();
  ASSERT_TRUE(added);
  auto b = std::make_shared<UIButton>(CGRect{0, 0, 20, 20});
  EXPECT_TRUE(b->pointInside({0, 0}, nullptr));
  EXPECT_FALSE(b->pointInside({-1, 5}, nullptr));
  // The left and top edges belong to the button, the right and bottom ones do not: 0 is inside a
  // width of 20, and 20 is outside.
  EXPECT_FALSE(b->pointInside({20, 5}, nullptr));
  b->setTag(4201);
  EXPECT_TRUE(b->pointInside({-100, 5}, nullptr));
  b->setTag(4202);
  EXPECT_FALSE(b->pointInside({5, 5}, nullptr));

  // Hit testing goes through it.
  auto parent = std::make_shared<platform::UIView>(CGRect{0, 0, 100, 100});
  parent->addSubview(b);
  b->setTag(0);
  EXPECT_EQ(parent->hitTest({5, 5}, nullptr), b);
  b->setTag(4202);
  // A button whose hook answers false lets the touch fall through to the view behind it.
  EXPECT_EQ(parent->hitTest({5, 5}, nullptr), parent);
}

TEST_F(UIButtonTest, DescribesStateAndTitle) {
  auto b = button();
  b->setSelected(true);
  std::string tree = b->describeTree();
  // The first line of the tree is the button's own; its subviews follow on later lines. The title
  // shown is the normal one, as the selected state has none.
  EXPECT_EQ(tree.substr(0, tree.find('\n')),
            "UIButton frame=(0 0; 100 40) state=selected title=\"Share\"");
  EXPECT_NE(tree.find("UILabel"), std::string::npos);
  EXPECT_NE(tree.find("UIImageView"), std::string::npos);
}

TEST_F(UIButtonTest, SystemButtonsUseTheTintAndGreyWhenDisabled) {
  auto b = UIButton::buttonWithType(platform::UIButtonType::System);
  EXPECT_EQ(b->buttonType(), platform::UIButtonType::System);
  EXPECT_NE(b->titleColorForState(UIControlStateNormal), UIColor::whiteColor());
  EXPECT_NE(b->titleColorForState(UIControlStateDisabled),
            b->titleColorForState(UIControlStateNormal));
}

}  // namespace
