/*
 * Drives a drop-down button through taps, gestures and keys in a test window and checks the menu
 * it opens, its title and what it reports. The fixture puts each button in one shared window and
 * records the dismiss block's calls in a list that the tests compare. Animations run on a manual
 * clock, so a test taps, looks at the state halfway, then moves the clock and looks at the end
 * state. Checks made before that step depend on the menu still moving.
 */
#include "ui/screens/QKNavDropDownButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"

namespace {

using Reports = std::vector<std::pair<unsigned long, std::string>>;

class QKNavDropDownButtonTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(controller("root"));
  }

  // Makes a button with titles "Space 0", "Space 1" and so on, and puts it in the window. The
  // dismiss block is in place before reloadData, so setup itself may leave a report; tests that
  // count reports clear the list after this call. A count of 0 is for tests that set their own
  // titles and then reload.
  std::shared_ptr<QKNavDropDownButton> button(size_t count) {
    auto made = QKNavDropDownButton::dropDownButtonWithConfigUseBlock(nullptr);
    std::vector<std::shared_ptr<QKNavDropDownButtonItem>> items;
    for (size_t i = 0; i < count; ++i)
      items.push_back(QKNavDropDownButtonItem::itemWithTitle("Space " + std::to_string(i)));
    made->setItems(items);
    made->setDismissMenuBlock(
        [this](unsigned long index, std::shared_ptr<QKNavDropDownButtonItem> item) {
          reports_.emplace_back(index, item ? item->title : "<none>");
        });
    made->reloadData();
    window_->addSubview(made);
    return made;
  }

  // Lets the open or close animation end.
  void settle() { clock_.advanceSeconds(0.25); }

  // Asks for a superview as well as the window, so a view that was taken out of its parent does
  // not count as shown.
  bool inWindow(const std::shared_ptr<platform::UIView>& view) {
    return view->superview() != nullptr && view->window() == window_;
  }

  // Measures with the font the button really uses, so the expected frames hold whatever the font's
  // metrics are.
  static double titleWidth(const QKNavDropDownButton& button, const std::string& text) {
    platform::NSAttributes attributes;
    attributes.font = button.titleLabel()->font();
    return platform::boundingRectWithSize(
               text, {0, 30}, platform::NSStringDrawingUsesLineFragmentOrigin, attributes)
        .width();
  }

  // Declared before the window, so it is destroyed after it and outlives the fixture's hold on the
  // views it animates.
  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  Reports reports_;
};

TEST_F(QKNavDropDownButtonTest, OneEntryIsACentredTitleWithoutArrowThatCannotBeTapped) {
  auto only = button(0);
  only->setItems({QKNavDropDownButtonItem::itemWithTitle("A rather long space name")});
  only->reloadData();
  // The frame is as wide as the cut text, ten characters and three dots, although the title itself
  // stays whole. With w = 75 the button starts at x = 150, centred in 375.
  double w = titleWidth(*only, "A rather l...");
  EXPECT_EQ(only->frame(), platform::CGRect((375 - w) * 0.5, 7, w, 30));
  EXPECT_EQ(only->titleForState(platform::UIControlStateNormal), "A rather long space name");
  EXPECT_EQ(only->imageForState(platform::UIControlStateNormal), nullptr);
  EXPECT_FALSE(qktest::tap(only));
  EXPECT_FALSE(only->dismissBackgroundView()->superview());
}

TEST_F(QKNavDropDownButtonTest, ALongTitleIsCutWithTheArrowAfterIt) {
  auto two = button(0);
  two->setItems({QKNavDropDownButtonItem::itemWithTitle("Twelve chars"),
                 QKNavDropDownButtonItem::itemWithTitle("Other")});
  two->reloadData();
  // The title has 12 characters; the first ten are kept and three dots follow.
  EXPECT_EQ(two->titleForState(platform::UIControlStateNormal), "Twelve cha...");
  double w = titleWidth(*two, "Twelve cha...");
  EXPECT_DOUBLE_EQ(two->frame().width(), w + 10 + 15);
  EXPECT_EQ(two->frame().height(), 30);
  EXPECT_NE(two->imageForState(platform::UIControlStateNormal), nullptr);
  // The insets swap the usual order of image and title: the title moves 20 to the left and the
  // arrow w + 5 to the right. With w = 80 the button is 105 wide and the arrow moves by 85.
  EXPECT_EQ(two->titleEdgeInsets(), platform::UIEdgeInsets({0, -20, 0, 20}));
  EXPECT_EQ(two->imageEdgeInsets(), platform::UIEdgeInsets({0, w + 5, 0, -(w + 5)}));
  EXPECT_TRUE(two->isEnabled());
}

TEST_F(QKNavDropDownButtonTest, OpensUnderTheNavigationBarAtMostFourRowsHigh) {
  struct Case {
    double safeTop;
    size_t entries;
    double menuHeight;
    double top;
  };
  // Rows are 50 high: two entries give 100, while six would need 300 and are held at 200. A top
  // inset of 0 still puts the menu at 64, and an inset of 44 puts it at 88.
  for (const Case& c : {Case{0, 6, 200, 64}, Case{44, 6, 200, 88}, Case{0, 2, 100, 64}}) {
    SCOPED_TRACE(c.entries);
    // Set before the tap, because the menu is placed when it opens.
    window_->setSafeAreaInsets({c.safeTop, 0, 0, 0});
    auto menu = button(c.entries);
    ASSERT_TRUE(qktest::tap(menu));
    EXPECT_FALSE(menu->isEnabled());  // while it opens
    EXPECT_FALSE(menu->isMenuOpened());
    settle();
    EXPECT_TRUE(menu->isMenuOpened());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(inWindow(menu->dismissBackgroundView()));
    EXPECT_EQ(menu->dismissBackgroundView()->frame(), platform::CGRect(0, 0, 375, 667));
    EXPECT_EQ(menu->contentView()->frame(), platform::CGRect(0, c.top, 375, 667 - c.top));
    EXPECT_EQ(menu->contentDismissBackgroundView()->alpha(), 0.4);
    EXPECT_EQ(menu->tableView()->frame(), platform::CGRect(0, 0, 375, c.menuHeight));
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), static_cast<long>(c.entries));
    menu->dismissMenuAnimated(true);
    settle();
    EXPECT_FALSE(menu->isMenuOpened());
    EXPECT_FALSE(menu->contentView()->superview());
    // The window is shared by the cases, so this button has to go before the next one is added.
    menu->removeFromSuperview();
  }
}

// Escape is a tap outside: the menu closes, nothing reported, and the
// screen under it stays.
TEST_F(QKNavDropDownButtonTest, EscapeClosesTheMenuAndNotTheScreenUnderIt) {
  // Two controllers are on the stack so that an Escape reaching the navigation would show: a pop
  // would leave one.
  auto navigation = std::make_shared<platform::UINavigationController>(controller("files"));
  window_->setRootViewController(navigation);
  navigation->pushViewController(controller("links"), false);
  settle();
  auto menu = button(6);
  reports_.clear();
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  ASSERT_TRUE(menu->isMenuOpened());
  platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
  settle();
  EXPECT_FALSE(menu->isMenuOpened());
  EXPECT_FALSE(menu->dismissBackgroundView()->superview());
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen stays";
}

TEST_F(QKNavDropDownButtonTest, TappingOutsideClosesWithoutAReport) {
  auto menu = button(6);
  reports_.clear();
  // The first pass taps the full-window layer and the second the dimmed layer inside the content.
  // Both use the same button, so the second pass also shows that a closed menu opens again.
  for (int layer = 0; layer < 2; ++layer) {
    SCOPED_TRACE(layer);
    ASSERT_TRUE(qktest::tap(menu));
    settle();
    auto tapped = layer == 0 ? menu->dismissBackgroundView() : menu->contentDismissBackgroundView();
    ASSERT_TRUE(qktest::fireGesture(tapped->gestureRecognizers().at(0)));
    settle();
    EXPECT_FALSE(menu->isMenuOpened());
    EXPECT_FALSE(menu->dismissBackgroundView()->superview());
    EXPECT_FALSE(menu->tableView()->superview());
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(QKNavDropDownButtonTest, PickingAnotherRowReportsOnceAfterTheMenuHasClosed) {
  auto menu = button(3);
  reports_.clear();
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  // The pick is held back until the close animation ends: until then selectedIndex is still 0 and
  // nothing is reported. Then the index, the title and the single report are all in place.
  qktest::tapRow(*menu->tableView(), {0, 2});
  EXPECT_TRUE(reports_.empty());  // still closing
  EXPECT_EQ(menu->selectedIndex(), 0u);
  settle();
  EXPECT_EQ(reports_, (Reports{{2, "Space 2"}}));
  EXPECT_EQ(menu->selectedIndex(), 2u);
  EXPECT_EQ(menu->titleForState(platform::UIControlStateNormal), "Space 2");

  // The selected row is marked; picking it again only closes.
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  auto row = std::dynamic_pointer_cast<QKNavDropDownButtonItemCell>(
      menu->tableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->isItemSelected());
  EXPECT_EQ(row->titleLabel()->textColor(), platform::UIColor::colorWithRed(0, 0, 1));
  // The picked row is already the selection, so the list keeps its one report from before.
  qktest::tapRow(*menu->tableView(), {0, 2});
  settle();
  EXPECT_FALSE(menu->isMenuOpened());
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(QKNavDropDownButtonTest, TheOwnersSelectionReportsAtOnceAndAnIndexPastTheEntriesIsRefused) {
  auto menu = button(3);
  reports_.clear();
  // No clock step is needed here: a selection made in code reports within the call, unlike a
  // tapped row.
  EXPECT_TRUE(menu->setSelectedIndex(1));
  EXPECT_EQ(reports_, (Reports{{1, "Space 1"}}));
  // With three entries the last valid index is 2, so 3 is the first one refused. A refusal changes
  // neither the selection nor the reports.
  EXPECT_FALSE(menu->setSelectedIndex(3));
  EXPECT_FALSE(menu->setSelectedIndex(99));
  EXPECT_EQ(menu->selectedIndex(), 1u);
  EXPECT_EQ(reports_.size(), 1u);

  // Fewer entries than the selection: it moves to the last, and the face
  // shows an entry that exists.
  menu->setSelectedIndex(2);
  menu->setItems({QKNavDropDownButtonItem::itemWithTitle("Left"),
                  QKNavDropDownButtonItem::itemWithTitle("Right")});
  EXPECT_EQ(menu->selectedIndex(), 1u);
  // setItems has already moved the index from 2 to 1; the title is checked only after this reload.
  menu->reloadData();
  EXPECT_EQ(menu->titleForState(platform::UIControlStateNormal), "Right");
}

TEST_F(QKNavDropDownButtonTest, TapsWhileItMovesDoNothingAndTheFlagIsNotConsulted) {
  auto menu = button(6);
  menu->showMenuAnimated(false);
  EXPECT_FALSE(menu->isMenuOpened());  // animates anyway
  EXPECT_FALSE(qktest::tap(menu));     // disabled while opening
  menu->dismissMenuAnimated(false);    // not open yet: ignored
  // The gesture is delivered, as the assertion shows, yet the menu goes on opening and is open
  // after the clock step.
  ASSERT_TRUE(qktest::fireGesture(menu->dismissBackgroundView()->gestureRecognizers().at(0)));
  settle();
  EXPECT_TRUE(menu->isMenuOpened());
  EXPECT_TRUE(qktest::tap(menu));  // open: the tap closes
  // isMenuOpened stays true during the close, so this request finds an open menu and does not stop
  // the close.
  menu->showMenuAnimated(true);    // open until the close ends: ignored
  settle();
  EXPECT_FALSE(menu->isMenuOpened());
  EXPECT_FALSE(menu->contentView()->superview());
}

TEST_F(QKNavDropDownButtonTest, TheOwnerMayKeepTheMenuShut) {
  auto menu = button(4);
  bool allow = false;
  int asked = 0;
  // The block holds allow by reference, so changing the variable below changes the next answer
  // without setting a new block. It is asked at every attempt to open, hence two calls for two
  // taps, and the refused tap still counts as handled.
  menu->setMenuWillOpenBlock([&] {
    ++asked;
    return allow;
  });
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  EXPECT_FALSE(menu->isMenuOpened());
  EXPECT_FALSE(menu->dismissBackgroundView()->superview());
  allow = true;
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  EXPECT_TRUE(menu->isMenuOpened());
  EXPECT_EQ(asked, 2);
}

TEST_F(QKNavDropDownButtonTest, TheArrowTurnsUpWhileOpenAndBackAfter) {
  auto menu = button(2);
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  auto turned = menu->imageView()->transform();
  // A half turn has a and d at -1. The tolerance takes up the rounding of the sine and cosine.
  EXPECT_NEAR(turned.a, -1, 1e-9);
  EXPECT_NEAR(turned.d, -1, 1e-9);
  menu->dismissMenuAnimated(true);
  settle();
  auto back = menu->imageView()->transform();
  EXPECT_NEAR(back.a, 1, 1e-9);
  EXPECT_NEAR(back.b, 0, 1e-9);
}

TEST_F(QKNavDropDownButtonTest, AButtonThatGoesTakesItsOpenMenuOffTheScreen) {
  // Held weakly, so the test does not keep the layer alive itself. It passes if the layer is gone
  // or merely detached, and the clock is not moved after the removal, so the menu has to leave
  // without waiting for an animation.
  std::weak_ptr<platform::UIView> layer;
  {
    auto menu = button(3);
    ASSERT_TRUE(qktest::tap(menu));
    settle();
    layer = menu->dismissBackgroundView();
    menu->removeFromSuperview();
  }
  auto still = layer.lock();
  EXPECT_TRUE(!still || !still->superview());
}

}  // namespace
