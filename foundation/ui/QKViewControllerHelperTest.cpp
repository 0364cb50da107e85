/*
 * Drives the view-controller hooks from outside: it shows, pushes, pops and presents screens, then
 * checks what the hooks left on the screen, its navigation item and the bar. The fixture undoes
 * the system version that some tests choose, since the device object is shared between tests.
 * LargeTitleScreen is both subject and probe: it asks for a large title, records the bar frames it
 * hears and can resize the bar in the middle of its own appearance. The tests cover modal styles,
 * the pop completion, the attached values and their observers, and then the height and title mode
 * of the bar as a screen comes and goes.
 */
#include "foundation/ui/QKViewControllerHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ui/QKNavigationControllerHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/runtime/NSNull.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITabBarController.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::UIModalPresentationStyle;
using platform::UINavigationController;
using platform::UINavigationItemLargeTitleDisplayMode;
using platform::UIViewController;

class QKViewControllerHelperTest : public qktest::UITest {
 protected:
  // The version set by a test lives in the shared current device, so it is reset here; otherwise a
  // test that chose 10.3 would decide which branch the next one takes.
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    qktest::UITest::TearDown();
  }
};

// A screen with a large title that notes each bar frame it hears, with
// whether it was still appearing then.
class LargeTitleScreen : public UIViewController, public QKLargeNavigationBarFrameObserving {
 public:
  // The preference is set at construction, so it is already in place when the first appearance
  // begins.
  LargeTitleScreen() { qk_setPrefersLargeTitles(*this, true); }

  // Reads the translating flag at the moment of the call, so a pair such as {140, false} means a
  // bar of 140 points heard after the appearance had completed.
  void qk_largeNavigationBarFrameChangedWithFrame(const CGRect& frame) override {
    heard.emplace_back(frame.height(), qk_translating(*this));
  }
  void viewWillAppear(bool animated) override {
    UIViewController::viewWillAppear(animated);
    // Stretches the bar in the middle of the appearance and reads the height back at once, so a
    // correction made too early would show up as a value other than the one just set.
    if (stretchWhileAppearing) {
      qk_setHeight(*navigationController()->navigationBar(), *stretchWhileAppearing);
      heightWhileAppearing = navigationController()->navigationBar()->frame().height();
    }
  }
  void viewDidAppear(bool animated) override {
    // The height is changed before the base call, so that the measurement taken on appearing sees
    // this height and not the one the bar was laid out with.
    if (heightOnAppearing)
      qk_setHeight(*navigationController()->navigationBar(), *heightOnAppearing);
    UIViewController::viewDidAppear(animated);
  }

  std::vector<std::pair<double, bool>> heard;
  std::optional<double> stretchWhileAppearing;
  std::optional<double> heightWhileAppearing;
  std::optional<double> heightOnAppearing;
};

using Heard = std::vector<std::pair<double, bool>>;

// Only the pair of page sheet and system 13 or later changes the style. The form sheet and custom
// rows show that other styles pass through on 13.0, and the 12.4 row shows that a page sheet
// survives on an older system.
TEST_F(QKViewControllerHelperTest, PageSheetsCoverTheScreenFromSystem13On) {
  struct Case {
    const char* version;
    UIModalPresentationStyle given;
    UIModalPresentationStyle shown;
  };
  const Case cases[] = {
      {"13.0", UIModalPresentationStyle::PageSheet, UIModalPresentationStyle::FullScreen},
      {"15.2", UIModalPresentationStyle::PageSheet, UIModalPresentationStyle::FullScreen},
      {"13.0", UIModalPresentationStyle::FormSheet, UIModalPresentationStyle::FormSheet},
      {"13.0", UIModalPresentationStyle::Custom, UIModalPresentationStyle::Custom},
      {"12.4", UIModalPresentationStyle::PageSheet, UIModalPresentationStyle::PageSheet},
  };
  for (const auto& c : cases) {
    platform::UIDevice::currentDevice().setSystemVersion(c.version);
    auto root = controller("root");
    show(root);
    auto modal = controller("modal");
    modal->setModalPresentationStyle(c.given);
    root->presentViewController(modal, false);
    EXPECT_EQ(modal->modalPresentationStyle(), c.shown)
        << c.version << " " << static_cast<long>(c.given);
    // The first modal has to go before the second part, so that root is free to present the other
    // controller.
    root->dismissViewControllerAnimated(false);

    // Setting the style on the way goes through the same hook.
    auto other = controller("other");
    qk_presentViewController(*root, other, c.given, false);
    EXPECT_EQ(root->presentedViewController(), other);
    EXPECT_EQ(other->modalPresentationStyle(), c.shown) << c.version;
  }
}

// The completion belongs to one pop, not to the screen's later disappearances, so the same screen
// is pushed and popped twice while the counter has to stay at 1.
TEST_F(QKViewControllerHelperTest, APopCompletionRunsOnceAfterTheScreenHasGone) {
  auto root = controller("root"), screen = controller("screen");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  navigation->pushViewController(screen, false);

  int runs = 0;
  EXPECT_EQ(qk_popViewControllerAnimated(*navigation, true, [&] { ++runs; }), screen);
  // The pop is animated, yet the count is already 1 when the call returns: here the transition has
  // finished by then.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(qk_didCallPopCompletion(*screen));

  // Shown and gone again, it does not run a second time.
  navigation->pushViewController(screen, false);
  // This pop brings no completion of its own; a count of 2 would mean that the one from the first
  // pop had been run again.
  navigation->popViewControllerAnimated(false);
  EXPECT_EQ(runs, 1);
}

TEST_F(QKViewControllerHelperTest, TheAttachedValuesReadUnsetAndAnnounceTheirChanges) {
  auto screen = std::make_shared<UIViewController>();
  EXPECT_FALSE(qk_isStatusBarHidden(*screen));
  EXPECT_EQ(qk_popCompletion(*screen), nullptr);
  EXPECT_FALSE(qk_didCallPopCompletion(*screen));
  EXPECT_FALSE(qk_prefersLargeTitles(*screen));
  EXPECT_FALSE(qk_translating(*screen));
  EXPECT_EQ(qk_largeTitleNavBarDefaultHeight(*screen), 0);

  // What observers hear as the new value: "nil", "set", or a number's "on" / "off".
  auto heardAs = [](const platform::Value& value) -> std::string {
    // The nil test comes first, because a cleared value may arrive either as nil or as an NSNull
    // object, and both count as cleared.
    if (value.isNil() || platform::NSNull::isNull(value)) return "nil";
    // A completion is not a number and can't be compared, so only its presence is reported.
    if (!value.number()) return "set";
    return value.as<double>() != 0 ? "on" : "off";
  };
  struct Case {
    const char* key;
    std::function<void()> set;
    const char* heard;
  };
  // The cases share one screen and run in this order. The last two clear what earlier ones set, so
  // they see a real change from set to nil and from on to off, and the checks after the loop rely
  // on the state they leave.
  const std::vector<Case> cases = {
      {"qk_isStatusBarHidden", [&] { qk_setStatusBarHidden(*screen, true); }, "on"},
      {"qk_popCompletion", [&] { qk_setPopCompletion(*screen, [] {}); }, "set"},
      {"qk_didCallPopCompletion", [&] { qk_setDidCallPopCompletion(*screen, true); }, "on"},
      {"qk_prefersLargeTitles", [&] { qk_setPrefersLargeTitles(*screen, true); }, "on"},
      {"qk_translating", [&] { qk_setTranslating(*screen, true); }, "on"},
      {"qk_largeTitleNavBarDefaultHeight",
       [&] { qk_setLargeTitleNavBarDefaultHeight(*screen, 96); }, "on"},
      {"qk_popCompletion", [&] { qk_setPopCompletion(*screen, nullptr); }, "nil"},
      {"qk_translating", [&] { qk_setTranslating(*screen, false); }, "off"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> heard;
    qk_addObserverBlockForKeyPath(
        *screen, c.key,
        [&](platform::Object&, const platform::Value&, const platform::Value& value) {
          heard.push_back(heardAs(value));
        });
    c.set();
    // The block writes to a vector that lives for one round only, so it is removed before the
    // round ends; it would also hear the next case for the same key.
    qk_removeObserverBlocks(*screen);
    // Comparing the whole vector demands exactly one announcement per setter call, not just a
    // right last value.
    EXPECT_EQ(heard, std::vector<std::string>{c.heard}) << c.key;
  }
  EXPECT_TRUE(qk_isStatusBarHidden(*screen));
  EXPECT_EQ(qk_largeTitleNavBarDefaultHeight(*screen), 96);
  EXPECT_EQ(qk_popCompletion(*screen), nullptr);
}

// Follows one screen through its first appearance, a stretch while visible and a return from under
// another screen. The bar starts hidden, so the push also has to bring it into view.
TEST_F(QKViewControllerHelperTest, ALargeTitleBarIsMeasuredOnAppearingAndKeptToThatHeight) {
  auto root = controller("root");
  auto navigation = std::make_shared<UINavigationController>(root);
  navigation->setNavigationBarHidden(true);
  show(navigation);
  auto screen = std::make_shared<LargeTitleScreen>();
  navigation->pushViewController(screen, false);
  const auto& bar = navigation->navigationBar();

  EXPECT_EQ(screen->navigationItem()->largeTitleDisplayMode(),
            UINavigationItemLargeTitleDisplayMode::Always);
  EXPECT_TRUE(bar->prefersLargeTitles());
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_EQ(bar->frame().height(), platform::UINavigationBar::kLargeTitleHeight);
  EXPECT_EQ(qk_largeTitleNavBarDefaultHeight(*screen),
            platform::UINavigationBar::kLargeTitleHeight);
  EXPECT_FALSE(qk_translating(*screen));
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(screen->heard.empty());
  for (const auto& [height, appearing] : screen->heard) EXPECT_TRUE(appearing) << height;

  // Stretched once it has appeared, the bar goes back to its height.
  screen->heard.clear();
  qk_setHeight(*bar, 140);
  EXPECT_EQ(bar->frame().height(), 96);
  // One stretch gives two frames: the 140 is heard before the correction, and putting the bar back
  // to 96 is itself a frame change that is heard in turn.
  EXPECT_EQ(screen->heard, (Heard{{140, false}, {96, false}}));

  // Coming back, a stretched bar is left alone until it has appeared.
  navigation->pushViewController(controller("next"), false);
  // Set only after the next screen covers this one, so that it acts on the return and not on the
  // first appearance.
  screen->stretchWhileAppearing = 140;
  navigation->popViewControllerAnimated(false);
  EXPECT_EQ(screen->heightWhileAppearing, 140);
  EXPECT_EQ(bar->frame().height(), 96);
  // A second stretch shows that the correction is in force again after the return.
  qk_setHeight(*bar, 150);
  EXPECT_EQ(bar->frame().height(), 96);
}

TEST_F(QKViewControllerHelperTest, ABarThatNeverShowedItsLargeTitleIsLeftAsItIs) {
  auto navigation = std::make_shared<UINavigationController>(controller("root"));
  show(navigation);
  auto screen = std::make_shared<LargeTitleScreen>();
  // 80 is below the 96 points that count as a large title, so no height is recorded and the value
  // stays 0.
  screen->heightOnAppearing = 80;
  navigation->pushViewController(screen, false);
  const auto& bar = navigation->navigationBar();
  EXPECT_EQ(qk_largeTitleNavBarDefaultHeight(*screen), 0);
  EXPECT_FALSE(qk_translating(*screen));

  screen->heard.clear();
  qk_setHeight(*bar, 120);
  // A single frame is heard, because with a recorded height of 0 no correction follows the stretch
  // to 120.
  EXPECT_EQ(screen->heard, (Heard{{120, false}}));
  EXPECT_EQ(bar->frame().height(), 120);
}

// The ways of leaving differ in the stack they leave behind: a tab change keeps the screen alone
// on it, a push makes it three deep, and the pop leaves two other screens. The large title
// survives in the first case only, while the bar ends up hidden in each of them.
TEST_F(QKViewControllerHelperTest, OnlyTheSoleScreenOfItsStackKeepsTheLargeTitleWhenItGoes) {
  enum class Leaves { ForAnotherTab, UnderAPush, ByAPopToTwo };
  struct Case {
    Leaves leaves;
    UINavigationItemLargeTitleDisplayMode mode;
    bool barPrefers;
  };
  const Case cases[] = {
      {Leaves::ForAnotherTab, UINavigationItemLargeTitleDisplayMode::Always, true},
      {Leaves::UnderAPush, UINavigationItemLargeTitleDisplayMode::Never, false},
      {Leaves::ByAPopToTwo, UINavigationItemLargeTitleDisplayMode::Never, false},
  };
  for (const auto& c : cases) {
    const int name = static_cast<int>(c.leaves);
    auto screen = std::make_shared<LargeTitleScreen>();
    std::shared_ptr<UIViewController> root = screen;
    if (c.leaves != Leaves::ForAnotherTab) root = controller("root");
    auto navigation = std::make_shared<UINavigationController>(root);
    auto tabs = std::make_shared<platform::UITabBarController>();
    tabs->setViewControllers({navigation, controller("other")});
    show(tabs);
    // The extra screen makes the stack root, a, screen, so the pop leaves 2 controllers and not a
    // lone root.
    if (c.leaves == Leaves::ByAPopToTwo) navigation->pushViewController(controller("a"), false);
    if (c.leaves != Leaves::ForAnotherTab) navigation->pushViewController(screen, false);
    const auto& bar = navigation->navigationBar();
    // Makes sure that the large title was on before the screen leaves; otherwise the two false
    // cases would pass without anything having been switched off.
    ASSERT_TRUE(bar->prefersLargeTitles()) << name;

    switch (c.leaves) {
      case Leaves::ForAnotherTab:
        tabs->setSelectedIndex(1);
        break;
      case Leaves::UnderAPush:
        navigation->pushViewController(controller("next"), false);
        break;
      case Leaves::ByAPopToTwo:
        navigation->popViewControllerAnimated(false);
        break;
    }
    EXPECT_EQ(screen->navigationItem()->largeTitleDisplayMode(), c.mode) << name;
    EXPECT_EQ(bar->prefersLargeTitles(), c.barPrefers) << name;
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << name;
    EXPECT_FALSE(qk_translating(*screen)) << name;

    // Gone, it hears the bar no more.
    screen->heard.clear();
    qk_setHeight(*bar, 200);
    EXPECT_TRUE(screen->heard.empty()) << name;
  }
}

TEST_F(QKViewControllerHelperTest, BeforeSystem11TheBarIsLaidOutOnceAndLeftAsItIs) {
  // The version is chosen before any controller exists, so the whole appearance runs as on the old
  // system.
  platform::UIDevice::currentDevice().setSystemVersion("10.3");
  auto navigation = std::make_shared<UINavigationController>(controller("root"));
  show(navigation);
  auto screen = std::make_shared<LargeTitleScreen>();
  navigation->pushViewController(screen, false);
  // Exactly one frame is expected, at the unchanged height of 44 and while still appearing.
  EXPECT_EQ(screen->heard, (Heard{{44, true}}));
  EXPECT_EQ(screen->navigationItem()->largeTitleDisplayMode(),
            UINavigationItemLargeTitleDisplayMode::Automatic);
  EXPECT_FALSE(navigation->navigationBar()->prefersLargeTitles());
  navigation->popViewControllerAnimated(false);
  // Checked again after the pop, because leaving must not write Never into the item on this system
  // either.
  EXPECT_EQ(screen->navigationItem()->largeTitleDisplayMode(),
            UINavigationItemLargeTitleDisplayMode::Automatic);
}

}  // namespace
