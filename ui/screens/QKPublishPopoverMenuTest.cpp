/*
 * Opens the publish menu over a test window under a hand-driven clock and checks its geometry, its
 * reports and its look. One home-screen object serves as both data source and delegate: it hands
 * out the commands and writes down what it hears as strings. Closing takes two steps, since the
 * menu stops counting as shown at once but reports only after it has left the window. The tests
 * therefore advance the clock before they compare what was heard.
 */
#include "ui/screens/QKPublishPopoverMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"
#include "testing/UITestSupport.h"

namespace {

// The home screen's side: the commands and what it heard.
class PublishHomeScreen : public QKPublishPopoverMenuDataSource, public QKPublishPopoverMenuDelegate {
 public:
  std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> items;
  std::vector<std::string> heard;

  // The vector is copied but its items are shared, so a test that edits an item before opening the
  // menu changes what the menu shows.
  std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> menuItemsAtPopoverMenu(
      QKPublishPopoverMenu&) override {
    return items;
  }
  void popoverMenuDidDismissByTapItem(QKPublishPopoverMenu& menu,
                                      const std::shared_ptr<QKPulishPopoverMenuItem>& item,
                                      long index) override {
    // The suffix records whether the menu still had a superview during the call. A report sent too
    // early reads "chose 3 command 3 on screen" and fails the comparison.
    heard.push_back("chose " + std::to_string(index) + " " + item->title.value_or("") +
                    (menu.superview() ? " on screen" : ""));
  }
  void didCanceledForPopoverMenu(QKPublishPopoverMenu& menu) override {
    heard.push_back(std::string("cancel") + (menu.superview() ? " on screen" : ""));
  }
};

class QKPublishPopoverMenuTest : public qktest::UITest {
 protected:
  // Nine commands are one more than a page holds, so the grid needs a second page.
  void SetUp() override {
    qktest::UITest::SetUp();
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    window = show(controller("home"));
    for (int i = 0; i < 9; ++i) {
      auto item = QKPulishPopoverMenuItem::defaultItem();
      item->title = "command " + std::to_string(i);
      home->items.push_back(item);
    }
  }
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  // The menu holds its data source and delegate weakly; the fixture's own pointer keeps the home
  // screen alive. Advancing 0.3 seconds carries the opening animation to its end, and the layout
  // pass settles the frames that tests read.
  std::shared_ptr<QKPublishPopoverMenu> shownMenu() {
    auto menu = QKPublishPopoverMenu::make();
    menu->setDataSource(home);
    menu->setDelegate(home);
    menu->show();
    clock.advanceSeconds(0.3);
    window->layoutIfNeeded();
    return menu;
  }

  platform::ManualClock clock;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<PublishHomeScreen> home = std::make_shared<PublishHomeScreen>();
};

TEST_F(QKPublishPopoverMenuTest, TheGridSitsOverTheTabBarInPagesOfEight) {
  for (bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "home button");
    std::shared_ptr<QKMAppDelegate> delegate;
    if (fullScreen) {
      delegate = std::make_shared<QKMAppDelegate>();
      // The bottom inset of 34 adds to the 49-point tab bar, which gives the 83 expected below.
      window->setSafeAreaInsets({44, 0, 34, 0});
      delegate->setWindow(window);
      platform::UIApplication::sharedApplication().setDelegate(delegate);
      // Set-up already cleared the cached device answers, but the window's insets and the delegate
      // have changed since, so they must be worked out again before the menu opens.
      resetDeviceHelperCacheForTesting();
    }
    auto menu = shownMenu();
    // Four columns share a width of 375: 375 / 4 = 93.75.
    EXPECT_EQ(QKPublishPopoverMenu::_itemSize(), (platform::CGSize{93.75, 93.75}));
    EXPECT_EQ(menu->frame(), window->bounds());
    auto grid = menu->contentView()->frame();
    // Two rows of 93.75 and a gap of 1 between them: 187.5 + 1 = 188.5.
    EXPECT_EQ(grid.height(), 188.5);
    EXPECT_EQ(window->bounds().height() - grid.maxY(), fullScreen ? 83 : 49);
    auto& view = *menu->collectionView();
    // Index 7 is the last cell of the first page: column 3 at x = 281.25, second row at y = 93.75
    // + 1 = 94.75.
    EXPECT_EQ(view.frameForItemAtIndexPath({0, 7}),
              (platform::CGRect{3 * 93.75, 94.75, 93.75, 93.75}));
    // The ninth command opens the second page, one full width of 375 to the right and back on the
    // top row.
    EXPECT_EQ(view.frameForItemAtIndexPath({0, 8}), (platform::CGRect{375, 0, 93.75, 93.75}));
    // The ninth command alone still takes a whole page, so the width is 2 * 375.
    EXPECT_EQ(view.contentSize().width, 750);
    // Without an opener the close button sits in the middle of the tab bar.
    auto close = menu->closeButton()->frame();
    EXPECT_EQ(close.size, (platform::CGSize{45, 45}));
    // Half of 49 is 24.5, measured from the bar's top edge. With the inset the centre is 83 - 24.5
    // = 58.5 above the window's bottom, clear of the inset area.
    EXPECT_EQ(close.midY(), window->bounds().height() - (fullScreen ? 83 : 49) + 24.5);
    EXPECT_TRUE(menu->closeButton()->transform().isIdentity());
    menu->dismissAnimated(false);
    clock.advanceSeconds(0.1);
    // The application object is shared by all tests, so the delegate set for this pass must not
    // stay behind.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
  }
}

TEST_F(QKPublishPopoverMenuTest, ACommandIsReportedOnceAfterTheMenuHasLeft) {
  auto plus = std::make_shared<platform::UIView>(platform::CGRect{160, 610, 55, 55});
  window->addSubview(plus);
  auto menu = QKPublishPopoverMenu::make();
  menu->setDataSource(home);
  menu->setDelegate(home);
  menu->setSourceView(plus);
  menu->show();
  EXPECT_TRUE(menu->isShown());
  EXPECT_EQ(menu->superview(), window);
  clock.advanceSeconds(0.3);
  window->layoutIfNeeded();
  // The close button covers its opener: both centres are at (160 + 27.5, 610 + 27.5) = (187.5,
  // 637.5).
  EXPECT_EQ(menu->closeButton()->center(), plus->center());

  ASSERT_TRUE(menu->collectionView()->selectItemByTouch({0, 3}));
  EXPECT_FALSE(menu->isShown());
  EXPECT_EQ(menu->closeButton()->alpha(), 0);
  // The faded grid takes no more touches; a tap already on its way and the
  // hidden close button change nothing.
  EXPECT_FALSE(menu->collectionView()->selectItemByTouch({0, 4}));
  // A direct call skips hit testing, so the menu itself has to ignore a choice that arrives while
  // it is closing.
  menu->collectionViewDidSelectItemAtIndexPath(*menu->collectionView(), {0, 4});
  EXPECT_FALSE(qktest::tap(menu->closeButton()));
  menu->handleCloseButtonTaped();
  // No time has passed since the choice, so the menu is still in the window and nothing may be
  // reported yet.
  EXPECT_TRUE(home->heard.empty());
  clock.advanceSeconds(0.3);
  EXPECT_EQ(menu->superview(), nullptr);
  // Comparing the whole list also proves that the late tap on index 4 and the close button added
  // no second report.
  EXPECT_EQ(home->heard, (qktest::Calls{"chose 3 command 3"}));
}

TEST_F(QKPublishPopoverMenuTest, TheBlurAndTheCloseButtonCancelButTheGridsGapsDoNot) {
  // Two commands leave most of the page empty, which gives the test a gap to touch.
  home->items.resize(2);
  auto menu = shownMenu();
  auto gridCentre = menu->contentView()->frame();
  // A tap on an empty part of the grid lands in the grid, not on the blur.
  auto hit = menu->hitTest({gridCentre.maxX() - 10, gridCentre.midY()}, nullptr);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->isDescendantOfView(menu->contentView().get()));
  EXPECT_EQ(menu->hitTest({10, 100}, nullptr), menu->effectView());

  EXPECT_TRUE(qktest::fireGesture(menu->tapGesture(), platform::CGPoint{10, 100}));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(home->heard, (qktest::Calls{"cancel"}));

  // The same menu is opened again, so closing must leave it reusable; the second cancel joins the
  // first in the list.
  menu->show();
  clock.advanceSeconds(0.3);
  EXPECT_TRUE(qktest::tap(menu->closeButton()));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(home->heard, (qktest::Calls{"cancel", "cancel"}));
  EXPECT_EQ(menu->superview(), nullptr);
}

// Opened over a stack of two screens, Escape closes the menu as a tap on
// the blur does, and leaves the screen under it where it was.
TEST_F(QKPublishPopoverMenuTest, EscapeClosesTheMenuAndNotTheScreenUnderIt) {
  auto navigation = std::make_shared<platform::UINavigationController>(controller("files"));
  // The helper lays out the fixture's window, so the member has to point to the new one before the
  // menu opens.
  window = show(navigation);
  navigation->pushViewController(controller("folder"), false);
  clock.advanceSeconds(0.3);
  auto menu = shownMenu();
  platform::UIInputRouter router;
  router.key(platform::UIInputRouter::Key::Escape);
  clock.advanceSeconds(0.3);
  EXPECT_EQ(home->heard, (qktest::Calls{"cancel"}));
  EXPECT_EQ(menu->superview(), nullptr);
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the folder stays";
}

// The commands stand on a backdrop: the rows behind show only faintly, so
// a title is not read over a row's name.
TEST_F(QKPublishPopoverMenuTest, TheMenuDimsWhatLiesBehindIt) {
  auto row = std::make_shared<platform::UILabel>();
  row->setText("Welcome.txt");
  row->setFont(platform::UIFont::systemFontOfSize(17));
  row->setTextColor(platform::UIColor::blackColor());
  row->setFrame({20, 100, 200, 30});
  window->rootViewController()->view()->setBackgroundColor(platform::UIColor::whiteColor());
  window->rootViewController()->view()->addSubview(row);
  // Finds the darkest pixel inside the row's frame, x 20 to 219 and y 100 to 129. At scale 1 a
  // pixel is a point, and one colour channel is enough for black text on white.
  auto darkest = [&] {
    window->layoutIfNeeded();
    auto picture = platform::snapshotView(*window, 1);
    int least = 255;
    for (int y = 100; y < 130; ++y)
      for (int x = 20; x < 220; ++x) least = std::min<int>(least, picture->cgImage()->pixelAt(x, y) & 0xFF);
    return least;
  };
  // Proves that the name was drawn at all; on an empty row the check after opening would pass for
  // nothing.
  ASSERT_LT(darkest(), 100) << "the row's name in ink";
  auto menu = shownMenu();
  EXPECT_GT(darkest(), 200) << "behind the menu's backdrop";
}

TEST_F(QKPublishPopoverMenuTest, ShowingWithoutAnimationIsAtOnceAndADisabledCommandIgnoresTaps) {
  qktest::FixtureBundle bundle{
      {"note.png", qktest::asText(qktest::solidPNG(2, 2, platform::UIColor::blackColor()))}};
  home->items[0]->iconName = "note";
  // An empty name, not only an absent one, must fall back to the normal icon.
  home->items[0]->disableIconName = "";
  home->items[0]->enabled = false;
  home->items[1]->backgroundColor = platform::UIColor::whiteColor();
  auto menu = QKPublishPopoverMenu::make();
  menu->setDataSource(home);
  menu->setDelegate(home);
  // The clock is not advanced before the next checks, so the final look must be in place when this
  // call returns.
  menu->showAnimated(false);
  EXPECT_EQ(menu->effectView()->alpha(), 1);
  EXPECT_TRUE(menu->contentView()->transform().isIdentity());
  window->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<QKPublishPopoverMenuItemCollectionViewCell>(
      menu->collectionView()->cellForItemAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->imageView()->image(), platform::UIImage::imageNamed("note"));
  EXPECT_EQ(cell->titleLabel()->textColor(), home->items[0]->disableTitleColor);
  // The picture is only 2 by 2, so the size comes from the cell's layout and not from the image.
  EXPECT_EQ(cell->imageView()->frame().size, (platform::CGSize{45, 45}));
  EXPECT_FALSE(menu->collectionView()->selectItemByTouch({0, 0}));
  auto second = std::dynamic_pointer_cast<QKPublishPopoverMenuItemCollectionViewCell>(
      menu->collectionView()->cellForItemAtIndexPath({0, 1}));
  EXPECT_EQ(second->imageView()->backgroundColor(), platform::UIColor::whiteColor());
  // A full second is longer than closing takes, so a wrongly accepted tap would have been reported
  // by now.
  clock.advanceSeconds(1);
  EXPECT_TRUE(home->heard.empty());
  EXPECT_TRUE(menu->isShown());

  // Without a data source the entries stay as they were.
  menu->setDataSource(nullptr);
  menu->reloadData();
  EXPECT_EQ(menu->items().size(), 9u);
}

TEST_F(QKPublishPopoverMenuTest, DefaultCommand) {
  auto item = QKPulishPopoverMenuItem::defaultItem();
  // The default name is present but empty; an absent optional would not equal "".
  EXPECT_EQ(item->iconName, "");
  EXPECT_EQ(item->titleColor, platform::UIColor::colorWithRed(27 / 255.0, 39 / 255.0, 51 / 255.0));
  EXPECT_EQ(item->titleFont->pointSize(), 12);
  EXPECT_TRUE(item->isEnabled());
}

}  // namespace
