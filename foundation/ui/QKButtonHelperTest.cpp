#include "foundation/ui/QKButtonHelper.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/ui/QKStringDrawingHelper.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {

using platform::CGRect;
using platform::UIButton;
using platform::UIColor;
using platform::UIControlState;
using platform::UIEdgeInsets;

std::shared_ptr<platform::UIImage> image(platform::CGSize size) {
  platform::UIGraphicsBeginImageContextWithOptions(size, false, 0);
  auto made = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  return made;
}

TEST(QKButtonHelperTest, EachSetterServesItsState) {
  using Setter = void (*)(UIButton&, const std::optional<UIColor>&);
  struct ColorCase {
    Setter set;
    UIControlState state;
  } colors[] = {
      {qk_setNormalTitleColor, 0},
      {qk_setNormalHighlightTitleColor, 1},
      {qk_setHighlightTitleColor, 1},
      {qk_setSelectedTitleColor, 4},
      {qk_setSelectedHighlightTitleColor, 5},
      {qk_setDisableTitleColor, 2},
  };
  auto red = UIColor::colorWithRed(1, 0, 0);
  for (const auto& c : colors) {
    UIButton button;
    c.set(button, red);
    EXPECT_EQ(button.titleColorForState(c.state), red) << c.state;
  }

  using ImageSetter = void (*)(UIButton&, const std::shared_ptr<platform::UIImage>&);
  struct ImageCase {
    ImageSetter set;
    UIControlState state;
    bool background;
  } images[] = {
      {qk_setNormalImage, 0, false},
      {qk_setNormalHighlightImage, 1, false},
      {qk_setHighlightImage, 1, false},
      {qk_setSelectedImage, 4, false},
      {qk_setSelectedHighlightImage, 5, false},
      {qk_setDisableImage, 2, false},
      {qk_setNormalBackgroundImage, 0, true},
      {qk_setHighlightBackgroundImage, 1, true},
      {qk_setSelectedBackgroundImage, 4, true},
      {qk_setDisableBackgroundImage, 2, true},
  };
  auto icon = image({8, 8});
  for (const auto& c : images) {
    UIButton button;
    c.set(button, icon);
    EXPECT_EQ(
        c.background ? button.backgroundImageForState(c.state) : button.imageForState(c.state),
        icon)
        << c.state;
  }

  using TitleSetter = void (*)(UIButton&, const std::optional<std::string>&);
  struct TitleCase {
    TitleSetter set;
    UIControlState state;
  } titles[] = {{qk_setTitle, 0},
                {qk_setNormalTitle, 0},
                {qk_setHighlightTitle, 1},
                {qk_setSelectedTitle, 4},
                {qk_setDisableTitle, 2}};
  for (const auto& c : titles) {
    UIButton button;
    button.setTitle("other", 0);
    c.set(button, "OK");
    EXPECT_EQ(button.titleForState(c.state), "OK") << c.state;
  }

  using AttributedSetter =
      void (*)(UIButton&, const std::shared_ptr<platform::NSAttributedString>&);
  struct AttributedCase {
    AttributedSetter set;
    UIControlState state;
  } attributed[] = {{qk_setAttributedTitle, 0},
                    {qk_setNormalAttributedTitle, 0},
                    {qk_setHighlightAttributedTitle, 1},
                    {qk_setSelectedAttributedTitle, 4},
                    {qk_setDisableAttributedTitle, 2}};
  auto rich = platform::NSAttributedString::make("rich");
  for (const auto& c : attributed) {
    UIButton button;
    c.set(button, rich);
    EXPECT_EQ(button.attributedTitleForState(c.state), rich) << c.state;
  }
}

TEST(QKButtonHelperTest, MissingValuesKeepOrClearAsEachKindDoes) {
  UIButton button;
  auto red = UIColor::colorWithRed(1, 0, 0);
  auto icon = image({8, 8});
  auto rich = platform::NSAttributedString::make("rich");
  qk_setNormalTitleColor(button, red);
  qk_setNormalImage(button, icon);
  qk_setNormalBackgroundColor(button, red);
  qk_setNormalAttributedTitle(button, rich);
  auto font = platform::UIFont::systemFontOfSize(21);
  qk_setTitleFont(button, font);

  qk_setNormalTitleColor(button, std::nullopt);
  qk_setNormalImage(button, nullptr);
  qk_setNormalBackgroundColor(button, std::nullopt);
  qk_setNormalAttributedTitle(button, nullptr);
  qk_setTitleFont(button, nullptr);
  EXPECT_EQ(button.titleColorForState(0), red);
  EXPECT_EQ(button.imageForState(0), icon);
  EXPECT_TRUE(button.backgroundImageForState(0));
  EXPECT_EQ(button.attributedTitleForState(0), rich);
  EXPECT_EQ(button.titleLabel()->font(), font);

  qk_setNormalTitle(button, "OK");
  qk_setNormalTitle(button, std::nullopt);
  EXPECT_EQ(button.titleForState(0), std::nullopt);
  qk_setNormalBackgroundImage(button, nullptr);
  EXPECT_EQ(button.backgroundImageForState(0), nullptr);
}

TEST(QKButtonHelperTest, BackgroundColoursBecomeOnePointImages) {
  UIButton button;
  qk_setHighlightBackgroundColor(button, UIColor::colorWithRed(0, 1, 0));
  auto background = button.backgroundImageForState(platform::UIControlStateHighlighted);
  ASSERT_TRUE(background);
  EXPECT_EQ(background->size(), (platform::CGSize{1, 1}));
  EXPECT_EQ(background->scale(), platform::UIScreen::mainScreen().scale());
  EXPECT_EQ(background->cgImage()->pixelAt(0, 0), 0xFF00FF00u);
  EXPECT_EQ(button.backgroundImageForState(platform::UIControlStateSelected), nullptr);
}

// A 44 x 44 button with an image of 24 x 24 and a title label 20 points high.
class Arrangement : public ::testing::Test {
 protected:
  void SetUp() override {
    button->setImage(image({24, 24}), 0);
    button->setTitle("OK", 0);
    button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(24));
    button->layoutIfNeeded();
    auto title = button->titleLabel()->frame();
    button->titleLabel()->setFrame({title.origin, {title.width(), 20}});
    titleWidth = qk_sizeWithFont("OK", button->titleLabel()->font(), {1e9, 20}).width;
  }

  std::shared_ptr<UIButton> button = std::make_shared<UIButton>(CGRect{0, 0, 44, 44});
  platform::CGFloat titleWidth = 0;
};

TEST_F(Arrangement, CenterPutsTheImageAboveTheTitle) {
  ASSERT_GT(titleWidth, 0);
  ASSERT_LT(titleWidth, 44);
  qk_centerImageAndTitle(*button, 10);
  EXPECT_EQ(button->imageEdgeInsets().top, -30);
  EXPECT_EQ(button->titleEdgeInsets().bottom, -34);

  qk_centerImageAndTitle(*button);
  EXPECT_EQ(button->imageEdgeInsets(), (UIEdgeInsets{-26, 0, 0, -titleWidth}));
  EXPECT_EQ(button->titleEdgeInsets(), (UIEdgeInsets{0, -24, -30, 0}));

  // Laid out, the image sits centred above the title. The insets use the
  // title's width rounded up to a whole point, the layout the label's width
  // in pixels: centred within half a point.
  button->layoutIfNeeded();
  CGRect imageFrame = button->imageView()->frame(), titleFrame = button->titleLabel()->frame();
  EXPECT_NEAR(imageFrame.midX(), 22, 0.5);
  EXPECT_NEAR(titleFrame.midX(), 22, 0.5);
  EXPECT_LT(imageFrame.maxY(), titleFrame.minY());
  EXPECT_LT(imageFrame.minY(), 22 - 12);
}

TEST_F(Arrangement, LineArrangementsSpreadThePair) {
  CGRect before = button->imageView()->frame();
  qk_lineImageAndTitle(*button);
  EXPECT_EQ(button->imageEdgeInsets(), (UIEdgeInsets{0, -3, 0, 3}));
  EXPECT_EQ(button->titleEdgeInsets(), (UIEdgeInsets{0, 3, 0, -3}));
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().minX() - button->imageView()->frame().maxX(), 6);
  EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), before.minX() - 3);

  qk_lineImageAndTitleWithSpace(*button, 10, 8);
  EXPECT_EQ(button->contentHorizontalAlignment(),
            platform::UIControlContentHorizontalAlignment::Left);
  EXPECT_EQ(button->imageEdgeInsets(), (UIEdgeInsets{0, 8, 0, 5}));
  EXPECT_EQ(button->titleEdgeInsets(), (UIEdgeInsets{0, 13, 0, 0}));
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), 8);
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().minX(), 13 + 24);
}

}  // namespace
