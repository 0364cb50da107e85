/*
 * Checks the sheet's button numbering, its source and frame for each way of showing it, the order
 * of its delegate calls, and the self-delegate hook. Sheets come from one helper with a fixed set
 * of titles, and taps go through the test support, which answers whether the tap could be made.
 * Tests that show a sheet first put up a window, because the sheet needs one to cover.
 */
#include "platform/ui/UIActionSheet.h"

#include <gtest/gtest.h>

#include "platform/ui/UITabBar.h"
#include "platform/ui/UIToolbar.h"
#include "testing/AlertTesting.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIActionSheet;

// Notes clicks and finished dismissals; the other delegate calls keep their empty defaults and
// leave no entry.
class DismissRecorder : public platform::UIActionSheetDelegate {
 public:
  void actionSheetClickedButtonAtIndex(const std::shared_ptr<UIActionSheet>&, long index) override {
    calls.push_back("clicked " + std::to_string(index));
  }
  void actionSheetDidDismissWithButtonIndex(const std::shared_ptr<UIActionSheet>&,
                                            long index) override {
    calls.push_back("didDismiss " + std::to_string(index));
  }
  std::vector<std::string> calls;
};

class UIActionSheetTest : public qktest::UITest {
 protected:
  void TearDown() override {
    // The hook outlives a test, and the one set below captures a local vector by reference, so it
    // must be gone before another sheet is dismissed.
    UIActionSheet::setSelfDelegateDidDismissHook(nullptr);
    qktest::UITest::TearDown();
  }

  // Indexes in the tests below follow from these titles: Delete 0, Copy 1, Move 2, Cancel 3.
  static std::shared_ptr<UIActionSheet> sheet(
      const std::shared_ptr<platform::UIActionSheetDelegate>& delegate = nullptr) {
    return std::make_shared<UIActionSheet>("Pick", delegate, "Cancel", "Delete",
                                           std::vector<std::string>{"Copy", "Move"});
  }
};

TEST_F(UIActionSheetTest, ButtonsAreDestructiveFirstThenOthersThenCancel) {
  auto s = sheet();
  EXPECT_EQ(s->numberOfButtons(), 4);
  EXPECT_EQ(s->destructiveButtonIndex(), 0);
  EXPECT_EQ(s->firstOtherButtonIndex(), 1);
  EXPECT_EQ(s->buttonTitleAtIndex(2), "Move");
  EXPECT_EQ(s->cancelButtonIndex(), 3);

  auto plain = std::make_shared<UIActionSheet>("", nullptr, std::nullopt, std::nullopt,
                                               std::vector<std::string>{"Only"});
  EXPECT_EQ(plain->cancelButtonIndex(), -1);
  EXPECT_EQ(plain->destructiveButtonIndex(), -1);
  // With no destructive button ahead of it, the first other button is number 0.
  EXPECT_EQ(plain->firstOtherButtonIndex(), 0);
}

TEST_F(UIActionSheetTest, EachShowKeepsWhereItPointsAndCoversTheWindow) {
  auto root = controller("root");
  auto window = show(root);
  auto toolbar = std::make_shared<platform::UIToolbar>(platform::CGRect{0, 623, 375, 44});
  auto tabBar = std::make_shared<platform::UITabBar>();
  // The bars join the window's tree, so a sheet shown from one can find its window through it.
  root->view()->addSubview(toolbar);
  root->view()->addSubview(tabBar);
  auto item =
      std::make_shared<platform::UIBarButtonItem>("Edit", platform::UIBarButtonItemStyle::Plain);
  using Kind = UIActionSheet::SourceKind;
  struct Case {
    std::function<void(UIActionSheet&)> show;
    Kind kind;
    // Null for the bar button item, which the source keeps in a field of its own.
    std::shared_ptr<platform::UIView> view;
  } cases[] = {
      {[&](UIActionSheet& s) { s.showInView(root->view()); }, Kind::View, root->view()},
      {[&](UIActionSheet& s) { s.showFromToolbar(toolbar); }, Kind::Toolbar, toolbar},
      {[&](UIActionSheet& s) { s.showFromTabBar(tabBar); }, Kind::TabBar, tabBar},
      {[&](UIActionSheet& s) {
         s.showFromRect({1, 2, 3, 4}, toolbar, true);
       },
       Kind::Rect, toolbar},
      {[&](UIActionSheet& s) { s.showFromBarButtonItem(item, true); }, Kind::BarButtonItem,
       nullptr},
  };
  for (const auto& c : cases) {
    auto s = sheet();
    c.show(*s);
    EXPECT_EQ(s->source().kind, c.kind);
    EXPECT_EQ(s->source().view.lock(), c.view);
    EXPECT_EQ(s->superview(), window);
    EXPECT_EQ(s->frame(), window->bounds());
    EXPECT_EQ(qktest::visibleActionSheet(), s);
    // Tapping Cancel closes the sheet, so each round starts with none visible.
    ASSERT_TRUE(qktest::tapActionSheetButton(s, 3));
    EXPECT_TRUE(qktest::visibleActionSheets().empty());
  }
  auto s = sheet();
  s->showFromRect({1, 2, 3, 4}, toolbar, false);
  EXPECT_EQ(s->source().rect, (platform::CGRect{1, 2, 3, 4}));
  s->showFromBarButtonItem(item, false);  // already shown: stays as it was
  // Had the second show gone through, the kind would now be BarButtonItem.
  EXPECT_EQ(s->source().kind, Kind::Rect);
}

TEST_F(UIActionSheetTest, ATapTellsTheDelegateOfTheClickThenTheDismissal) {
  show(controller("root"));
  auto delegate = std::make_shared<DismissRecorder>();
  auto s = sheet(delegate);
  // With no view given, the sheet goes over the key window.
  s->showInView(nullptr);
  ASSERT_TRUE(qktest::tapActionSheetButton(s, 1));
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked 1", "didDismiss 1"}));
  // The sheet is no longer visible, so a second tap is refused.
  EXPECT_FALSE(qktest::tapActionSheetButton(s, 1));
}

TEST_F(UIActionSheetTest, TheSelfDelegateHookRunsOnlyForASheetThatIsItsOwnDelegate) {
  show(controller("root"));
  std::vector<long> hooked;
  UIActionSheet::setSelfDelegateDidDismissHook(
      [&](const std::shared_ptr<UIActionSheet>&, long index) { hooked.push_back(index); });

  auto own = sheet();
  // The delegate is held weakly, so a sheet that is its own delegate does not keep itself alive.
  own->setDelegate(own);
  auto other = sheet();
  // Held here for the whole test, because `other` would not keep its delegate alive.
  auto watcher = sheet();
  other->setDelegate(watcher);  // another sheet as the delegate is not its own delegate

  own->showInView(nullptr);
  ASSERT_TRUE(qktest::tapActionSheetButton(own, 2));
  other->showInView(nullptr);
  ASSERT_TRUE(qktest::tapActionSheetButton(other, 0));
  // The first tap adds its index 2. The second dismissal reaches `watcher` with `other` as the
  // sheet, so its index 0 is not added.
  EXPECT_EQ(hooked, std::vector<long>{2});
}

}  // namespace
