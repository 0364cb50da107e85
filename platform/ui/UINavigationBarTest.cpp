/*
 * Checks how navigation bars, search bars, tab bar items and the status bar style take and lose
 * application-wide settings, and how a navigation bar places a title view or a plain title. The
 * look tests write to a static appearance() record, make an object and read the look back from it.
 * The layout tests build a 320-point bar without a controller, set its items and force a layout
 * before they read frames. The tests share one process-wide state, so the common fixture resets
 * the application after each of them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/CGImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITabBarItem.h"

namespace platform {
namespace {

class UIAppearanceTest : public testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so a look set by one test cannot reach the next.
  void TearDown() override { UIApplication::resetForTesting(); }
};

TEST_F(UIAppearanceTest, NavigationBarsMadeAfterTheSettingTakeIt) {
  // Made before anything is set, as the control for the checks at the end.
  auto before = std::make_shared<UINavigationBar>();
  UITextAttributes title{UIFont::systemFontOfSize(18), UIColor::blackColor(), std::nullopt};
  UINavigationBar::appearance().barTintColor = UIColor::whiteColor();
  UINavigationBar::appearance().tintColor = UIColor::blackColor();
  UINavigationBar::appearance().titleTextAttributes = title;

  // The controller makes its own bar while it is constructed, so this line has to follow the
  // settings.
  auto controller = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
  const auto& bar = controller->navigationBar();
  EXPECT_EQ(bar->barTintColor(), UIColor::whiteColor());
  EXPECT_EQ(bar->tintColor(), UIColor::blackColor());
  EXPECT_EQ(bar->titleTextAttributes(), title);
  // A bar made before keeps the platform's look.
  EXPECT_FALSE(before->barTintColor());
  EXPECT_FALSE(before->titleTextAttributes());

  UIApplication::resetForTesting();
  EXPECT_FALSE(std::make_shared<UINavigationBar>()->barTintColor());
}

TEST_F(UIAppearanceTest, SearchBarsGiveTheirCancelItemTheContainedTitleLook) {
  auto red = UIColor::colorWithRed(1, 0, 0);
  auto image = UIImage::imageWithCGImage(CGImage::imageWithSize(1, 1));
  UISearchBar::appearance().barTintColor = red;
  UISearchBar::appearance().backgroundImage = image;
  UISearchBar::appearance().tintColor = red;
  // Only the normal state gets a look, and that look names a colour but no font.
  UISearchBar::appearance().barButtonTitleTextAttributes[UIControlStateNormal] =
      UITextAttributes{nullptr, UIColor::blackColor(), std::nullopt};

  UISearchBar bar;
  EXPECT_EQ(bar.barTintColor(), red);
  EXPECT_EQ(bar.tintColor(), red);
  EXPECT_EQ(bar.backgroundImage(), image);
  auto normal = bar.cancelButtonItem()->titleTextAttributesForState(UIControlStateNormal);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->foregroundColor, UIColor::blackColor());
  // No look was set for the highlighted state, and the lookup does not fall back to the normal
  // one.
  EXPECT_FALSE(bar.cancelButtonItem()->titleTextAttributesForState(UIControlStateHighlighted));
}

TEST_F(UIAppearanceTest, ATitleViewSitsBesideTheBackButtonAndLeavesWithItsItem) {
  struct Case {
    const char* name;
    bool behindAnother;
    CGFloat viewHeight;
    CGRect expected;
  };
  // The view gets the room between the bar's items less 8 points at each free edge: 320 - 8 - 8 =
  // 304 alone, or from 88 to 312 = 224 beside the back button. Its own width of 100 plays no part.
  // A height of 30 is centred at (44 - 30) / 2 = 7; a height of 60 is cut to the bar's 44, and a
  // height of 0 fills the bar.
  const Case cases[] = {
      {"the root item", false, 30, {8, 7, 304, 30}},
      {"an item with a back button", true, 30, {88, 7, 224, 30}},
      {"a view taller than the bar", false, 60, {8, 0, 304, 44}},
      {"a view without a height", true, 0, {88, 0, 224, 44}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bar = std::make_shared<UINavigationBar>();
    bar->setFrame({0, 0, 320, UINavigationBar::kHeight});
    auto field = std::make_shared<UIView>(CGRect{0, 0, 100, c.viewHeight});
    auto top = std::make_shared<UINavigationItem>();
    top->setTitle("hidden by the view");
    top->setTitleView(field);
    std::vector<std::shared_ptr<UINavigationItem>> items;
    if (c.behindAnother) items.push_back(std::make_shared<UINavigationItem>());
    items.push_back(top);
    bar->setItems(items, false);
    bar->layoutIfNeeded();
    EXPECT_EQ(field->superview(), bar);
    EXPECT_EQ(field->frame(), c.expected);

    // Another item on top takes the view off the bar.
    bar->pushNavigationItem(std::make_shared<UINavigationItem>(), false);
    bar->layoutIfNeeded();
    EXPECT_EQ(field->superview(), nullptr);
  }
}

TEST_F(UIAppearanceTest, ThePlainTitleIsCentredWhereItFitsAndNeverUnderTheBarsItems) {
  struct Case {
    const char* name;
    bool behindAnother;
    const char* rightTitle;
    CGFloat textWidth;
    CGRect expected;  // x and width; y and height follow the line
  };
  // On a 320-point bar; an item's button is at least 44 points wide, the
  // back button takes 88.
  const Case cases[] = {
      {"nothing beside it", false, nullptr, 100, {110, 0, 100, 0}},
      {"a back button, a short title", true, nullptr, 100, {110, 0, 100, 0}},
      {"a back button, a long title", true, nullptr, 200, {88, 0, 200, 0}},
      {"a wide right button: moved left of it", false, "Parent folder", 200, {-1, 0, 200, 0}},
      {"longer than the room: truncated in it", true, "OK", 400, {88, 0, 172, 0}},
  };
  // Centred, 100 points start at (320 - 100) / 2 = 110, clear of the back button. 200 points would
  // start at 60, under it, so they move to 88. In the last case the room runs from 88 to 260,
  // which cuts 400 points to 172.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bar = std::make_shared<UINavigationBar>();
    bar->setFrame({0, 0, 320, UINavigationBar::kHeight});
    auto top = std::make_shared<UINavigationItem>();
    top->setTitle("Select the upload location");
    if (c.rightTitle) {
      top->setRightBarButtonItems(
          {std::make_shared<UIBarButtonItem>(c.rightTitle, UIBarButtonItemStyle::Plain)});
    }
    std::vector<std::shared_ptr<UINavigationItem>> items;
    if (c.behindAnother) items.push_back(std::make_shared<UINavigationItem>());
    items.push_back(top);
    bar->setItems(items, false);
    bar->layoutIfNeeded();
    const CGRect title = bar->titleTextFrame(20, c.textWidth);
    EXPECT_EQ(title.width(), c.expected.width());
    // An expected x of -1 stands for a position that depends on the measured width of the button's
    // title; the loop below still checks that the two do not overlap.
    if (c.expected.minX() >= 0) EXPECT_EQ(title.minX(), c.expected.minX());
    // Never under a button of the bar.
    for (const auto& view : bar->subviews()) {
      if (view->isHidden()) continue;
      const CGRect frame = view->frame();
      // Touching edges pass: a title may start at 88 where the back button ends.
      EXPECT_TRUE(title.maxX() <= frame.minX() || title.minX() >= frame.maxX())
          << "under a view at " << frame.minX() << ".." << frame.maxX();
    }
  }
}

TEST_F(UIAppearanceTest, TabBarItemsTakeTitleLooksPerStateAndTheTitleOffset) {
  UITabBarItem::appearance().titleTextAttributes[UIControlStateSelected] =
      UITextAttributes{UIFont::systemFontOfSize(11), UIColor::whiteColor(), std::nullopt};
  UITabBarItem::appearance().titlePositionAdjustment = {0, -3};

  UITabBarItem item("Files", nullptr);
  EXPECT_EQ(item.title(), "Files");
  EXPECT_EQ(item.titlePositionAdjustment(), (UIOffset{0, -3}));
  ASSERT_TRUE(item.titleTextAttributesForState(UIControlStateSelected));
  EXPECT_EQ(item.titleTextAttributesForState(UIControlStateSelected)->font->pointSize(), 11);
  EXPECT_FALSE(item.titleTextAttributesForState(UIControlStateNormal));

  // The appearance still holds a selected look here, so the empty answer shows that an item
  // cleared by hand does not go back to it.
  item.setTitleTextAttributes(std::nullopt, UIControlStateSelected);
  EXPECT_FALSE(item.titleTextAttributesForState(UIControlStateSelected));
}

TEST_F(UIAppearanceTest, TheStatusBarStyleGoesBackToDarkContentOnReset) {
  // The reference is taken before the reset and read after it, so the reset has to restore this
  // same object and not replace it.
  auto& app = UIApplication::sharedApplication();
  EXPECT_EQ(app.statusBarStyle(), UIStatusBarStyle::Default);
  app.setStatusBarStyle(UIStatusBarStyle::LightContent);
  UIApplication::resetForTesting();
  EXPECT_EQ(app.statusBarStyle(), UIStatusBarStyle::Default);
}

}  // namespace
}  // namespace platform
