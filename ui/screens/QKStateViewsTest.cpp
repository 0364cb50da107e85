/*
 * Exercises the two login placeholders, first on their own and then on list screens. The
 * standalone tests lay a placeholder out and check its subviews, texts and frames, what a tap
 * calls and where the login button comes from. The screen tests put a list screen in a window, ask
 * it for the guest or invalid-session view and find the placeholder through the empty-state
 * overlay. A tap there ends in didReLogin, which one of the two screen classes turns into a
 * notification that the fixture counts. Frames are read only after a layout pass, as the
 * placeholder places its subviews there.
 */
#include "ui/screens/QKStateViews.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKEmptySetView.h"

namespace {

// Posted by ReLoginListScreen and observed by the fixture; both must use this one name, or the
// counts stay at 0.
constexpr const char* kLoginOut = "kLoginOutNotification";

// A list screen that offers re-login the way the Files tab does.
class ReLoginListScreen : public QKBaseTableViewController {
  QK_OBJECT(ReLoginListScreen)

 public:
  // The end of a tap's path through the screen. Posting a notification makes each call countable
  // without the test reaching into the screen.
  void didReLogin() override {
    platform::NSNotificationCenter::defaultCenter().postNotificationName(kLoginOut);
  }
};

// A list screen that keeps the base's re-login, which does nothing.
class PlainListScreen : public QKBaseTableViewController {
  QK_OBJECT(PlainListScreen)
};

// Holds the notification count and the helpers that build placeholders or find them on a screen.
class QKStateViewsTest : public qktest::UITest {
 protected:
  void TearDown() override {
    // The observer's block captures this fixture, so it has to go before the fixture does. This
    // also runs after tests that never observed anything.
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    qktest::UITest::TearDown();
  }

  // Lays the placeholder out at a phone's list size.
  template <class Placeholder>
  std::shared_ptr<Placeholder> laidOut() {
    auto view = std::make_shared<Placeholder>();
    // The height decides the numbers checked later: the picture ends 80 points short of the
    // bottom, so 560 gives it 480.
    view->setFrame({0, 0, 375, 560});
    view->layoutIfNeeded();
    return view;
  }

  void observeLoginOuts() {
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, kLoginOut, [this](const platform::NSNotification&) { ++loginOuts_; });
  }

  // The placeholder the screen's empty-state display shows.
  static std::shared_ptr<QKLoginPlaceholderView> placeholderOf(QKBaseLoadingViewController& s) {
    // Null both when the screen has no empty-state overlay and when the overlay's custom view is
    // some other kind of view, so callers assert on the result before using it.
    auto overlay = qk_emptySetView(s);
    return overlay ? std::dynamic_pointer_cast<QKLoginPlaceholderView>(overlay->customView())
                   : nullptr;
  }

  // Counts the notifications since the last reset; it only moves in tests that call
  // observeLoginOuts().
  int loginOuts_ = 0;
};

TEST_F(QKStateViewsTest, EachPlaceholderHasItsTipPictureModeAndLayout) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<QKLoginPlaceholderView>()> make;
    const char* tipKey;
    platform::UIViewContentMode mode;
    bool tipBelowButton;
  };
  const Case cases[] = {
      {"invalid session", [this] { return laidOut<_QKInvalidSessionView>(); },
       "Login has expired, please log in again", platform::UIViewContentMode::ScaleToFill, true},
      {"guest", [this] { return laidOut<_QKGuestLoginView>(); }, "Please login to enjoy more",
       platform::UIViewContentMode::ScaleAspectFit, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = c.make();
    // Picture, tip, button, in this order.
    ASSERT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(view->subviews()[0], view->backgroundImageView());
    EXPECT_EQ(view->subviews()[1], view->tipLabel());
    EXPECT_EQ(view->subviews()[2], view->loginButton());

    EXPECT_TRUE(view->backgroundImageView()->image());
    EXPECT_EQ(view->backgroundImageView()->contentMode(), c.mode);
    // 560 - 80 = 480 points high, over the full width. The scaling mode changes how the image
    // fills this frame, not the frame itself, so both cases expect the same one.
    EXPECT_EQ(view->backgroundImageView()->frame(), (platform::CGRect{0, 0, 375, 480}));

    const auto& tip = *view->tipLabel();
    EXPECT_EQ(tip.text(), QKUnity::getLocalizedString(c.tipKey));
    // A lookup that merely handed its key back would satisfy the line above; this one demands a
    // real entry in the string table.
    EXPECT_NE(tip.text(), c.tipKey);
    EXPECT_EQ(tip.font()->pointSize(), 16);
    EXPECT_EQ(tip.textColor(), qk_colorWithRGB(0x67707C));  // RGB(103, 112, 124)
    EXPECT_EQ(tip.textAlignment(), platform::NSTextAlignment::kCenter);

    const auto button = view->loginButton()->frame();
    EXPECT_EQ(view->loginButton()->titleForState(platform::UIControlStateNormal),
              QKUnity::getLocalizedString("Login now"));
    EXPECT_EQ(button.size, (platform::CGSize{134, 36}));
    // Half of the 375 point width; button and tip are centred on the same axis.
    EXPECT_DOUBLE_EQ(button.midX(), 187.5);
    EXPECT_DOUBLE_EQ(tip.frame().midX(), 187.5);
    // The whole tip shows, inside the placeholder.
    EXPECT_GE(tip.frame().width(), tip.sizeThatFits({}).width);
    EXPECT_GE(tip.frame().minX(), 0);
    EXPECT_LE(tip.frame().maxX(), 375);
    if (c.tipBelowButton) {
      // The button's bottom is at 468 and, being 36 high, its top at 432. The tip then starts at
      // 468 + 12 = 480, just under the picture, and has the 80 points down to 560 for itself.
      EXPECT_DOUBLE_EQ(button.maxY(), 480 - 12);
      EXPECT_DOUBLE_EQ(tip.frame().minY(), button.maxY() + 12);
      EXPECT_LE(tip.frame().maxY(), 560);
    } else {
      // With the tip above, the button sits on the picture's bottom edge, from 444 to 480, and the
      // tip ends at 444 - 12 = 432.
      EXPECT_DOUBLE_EQ(button.maxY(), 480);
      EXPECT_DOUBLE_EQ(tip.frame().maxY(), button.minY() - 12);
    }
  }
}

TEST_F(QKStateViewsTest, ATapCallsTheCallbackOnceAndNothingWithoutOne) {
  auto view = laidOut<_QKGuestLoginView>();
  auto window = std::make_shared<platform::UIWindow>();
  // The window has the placeholder's own size, so the button lies within it and can be hit.
  window->setFrame({0, 0, 375, 560});
  window->addSubview(view);
  window->makeKeyAndVisible();
  // No callback yet: the tap reaches the button and nothing happens.
  EXPECT_TRUE(qktest::tap(view->loginButton()));
  int taps = 0;
  view->setLoginButtonTapedBlock([&taps] { ++taps; });
  EXPECT_TRUE(qktest::tap(view->loginButton()));
  EXPECT_TRUE(qktest::tap(view->loginButton()));
  // Two, not three: the tap made before the callback was set is not delivered later.
  EXPECT_EQ(taps, 2);
}

// Rounded by 7, and keeps the titles it was asked for.
struct RoundedLoginButtonMaker : QKLoginPlaceholderView::LoginButtonMaker {
  std::shared_ptr<platform::UIButton> loginButtonWithTitle(
      const std::optional<std::string>& title) override {
    // The marker keeps a missing title apart from an empty one, which value_or("") below would
    // blur.
    asked.push_back(title.value_or("<none>"));
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setTitle(title.value_or(""), platform::UIControlStateNormal);
    // The plain button has radius 0, so the radius alone tells which way a button was made.
    button->layer().setCornerRadius(7);
    return button;
  }
  std::vector<std::string> asked;
};

TEST_F(QKStateViewsTest, TheLoginButtonComesFromTheMakerHandedInOrIsPlain) {
  // The view is a temporary that ends with this statement. The accessor answers a reference, but
  // auto copies the shared pointer, so the button outlives its view.
  auto plain = _QKInvalidSessionView().loginButton();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->titleForState(platform::UIControlStateNormal),
            QKUnity::getLocalizedString("Login now"));
  EXPECT_EQ(plain->layer().cornerRadius(), 0);

  RoundedLoginButtonMaker maker;
  auto styled = std::make_shared<_QKGuestLoginView>(&maker);
  styled->setFrame({0, 0, 375, 560});
  styled->layoutIfNeeded();
  // Comparing the whole list also proves that the maker is asked exactly once, and that laying the
  // view out does not ask again.
  EXPECT_EQ(maker.asked, std::vector<std::string>{QKUnity::getLocalizedString("Login now")});
  EXPECT_EQ(styled->loginButton()->layer().cornerRadius(), 7);
  // The maker's button is laid out as the plain one would be.
  EXPECT_EQ(styled->loginButton()->frame().size, (platform::CGSize{134, 36}));
}

// A screen takes the maker set on it, else the one of the screen it was
// placed from, as a list screen opened from a tab's screen is made by that
// screen and never handed one.
TEST_F(QKStateViewsTest, AScreenTakesTheLoginButtonMakerOfTheScreenItWasPlacedFrom) {
  auto maker = std::make_shared<RoundedLoginButtonMaker>();
  // Both makers round by 7, so the radius cannot tell them apart; the pointer comparison at the
  // end of the loop does that.
  auto own = std::make_shared<RoundedLoginButtonMaker>();
  // One arrangement of screens, built afresh for each case. The root must be kept alongside the
  // screen, since the window is given the root and the screen may sit deeper.
  struct Placed {
    std::shared_ptr<platform::UIViewController> root;  // what the window shows
    std::shared_ptr<PlainListScreen> screen;           // what shows the placeholder
    // Presents the screen once the window shows the root.
    std::shared_ptr<platform::UIViewController> presenter = nullptr;
  };
  struct Case {
    const char* name;
    std::function<Placed()> place;
    RoundedLoginButtonMaker* expected;  // none: the plain button
  };
  // A tab's screen, set up with the maker, at the root of its stack.
  auto tabStack = [&] {
    auto tab = std::make_shared<PlainListScreen>();
    tab->setLoginButtonMaker(maker);
    return std::make_shared<platform::UINavigationController>(tab);
  };
  // The screen pushed onto the stack, over `between` when given.
  auto pushedOnto = [](std::shared_ptr<platform::UINavigationController> stack,
                       std::shared_ptr<platform::UIViewController> between,
                       std::shared_ptr<RoundedLoginButtonMaker> ownMaker) {
    // Pushed first, so that it lies between the tab's screen and the one under test. The search
    // for a maker then has to get past it.
    if (between) stack->pushViewController(std::move(between), false);
    auto screen = std::make_shared<PlainListScreen>();
    // Set before the push and well before the placeholder is built, so the screen's own maker is
    // in place when it is needed.
    if (ownMaker) screen->setLoginButtonMaker(std::move(ownMaker));
    stack->pushViewController(screen, false);
    return Placed{stack, screen};
  };
  const Case cases[] = {
      {"set on it",
       [&] {
         auto screen = std::make_shared<PlainListScreen>();
         screen->setLoginButtonMaker(own);
         return Placed{screen, screen};
       },
       own.get()},
      {"pushed, over a screen of another kind",
       [&] {
         // A bare view controller has no maker to offer, so the answer has to come from the tab's
         // screen further down the stack.
         return pushedOnto(tabStack(), std::make_shared<platform::UIViewController>(), nullptr);
       },
       maker.get()},
      {"pushed from a screen that was pushed itself",
       [&] { return pushedOnto(tabStack(), std::make_shared<PlainListScreen>(), nullptr); },
       maker.get()},
      {"pushed, with one of its own", [&] { return pushedOnto(tabStack(), nullptr, own); },
       own.get()},
      {"a child of a list screen",
       [&] {
         auto holder = std::make_shared<PlainListScreen>();
         holder->setLoginButtonMaker(maker);
         auto screen = std::make_shared<PlainListScreen>();
         // The holder is the only one with a maker; this parent link is what ties the child to it.
         holder->addChildViewController(screen);
         holder->view()->addSubview(screen->view());
         return Placed{holder, screen};
       },
       maker.get()},
      {"presented from the tab bar's shown screen",
       [&] {
         auto stack = tabStack();
         auto tabs = std::make_shared<platform::UITabBarController>();
         tabs->setViewControllers({std::make_shared<platform::UIViewController>(), stack});
         // The stack is the second tab. Without selecting it, the bare controller in the first tab
         // would be the one shown, and the presenter would be off screen.
         tabs->setSelectedIndex(1);
         return Placed{tabs, std::make_shared<PlainListScreen>(), stack->topViewController()};
       },
       maker.get()},
      {"placed from no screen with a maker",
       [&] {
         // A stack whose screens all lack a maker: the lookup must end with none and the
         // placeholder fall back to the plain button.
         return pushedOnto(std::make_shared<platform::UINavigationController>(
                               std::make_shared<PlainListScreen>()),
                           nullptr, nullptr);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto placed = c.place();
    auto window = show(placed.root);
    // Presenting waits until the root is in the window, which is why the case hands the presenter
    // back instead of presenting by itself.
    if (placed.presenter) placed.presenter->presentViewController(placed.screen, false);
    // Asked for only once the screen has its final place, since the placeholder's button depends
    // on where the screen was placed from.
    placed.screen->showGuestView();
    placed.screen->view()->layoutIfNeeded();
    auto placeholder = placeholderOf(*placed.screen);
    ASSERT_TRUE(placeholder);
    const auto& button = *placeholder->loginButton();
    EXPECT_EQ(button.layer().cornerRadius(), c.expected ? 7 : 0);
    // Checks the screen's answer as well as the button's look: it tells `own` from `maker`, and a
    // null maker must come out as null.
    EXPECT_EQ(placed.screen->loginButtonMaker().get(), c.expected);
    window->setRootViewController(nullptr);
  }
}

// The user taps "Login now" on list screens with and without re-login.
TEST_F(QKStateViewsTest, LoginNowOnAListScreenAsksForReLoginOncePerTap) {
  struct Case {
    const char* name;
    std::function<void(QKBaseLoadingViewController&)> show;
  };
  const Case cases[] = {
      {"guest", [](auto& s) { s.showGuestView(); }},
      {"invalid session", [](auto& s) { s.showInvalidSessionView(); }},
  };
  // Registered once, outside the loop. Doing it for each case would add a second observer and
  // count every tap twice in the second round.
  observeLoginOuts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from zero, so the expected 1 and 2 hold for both.
    loginOuts_ = 0;
    auto offering = std::make_shared<ReLoginListScreen>();
    auto window = show(offering);
    c.show(*offering);
    window->layoutIfNeeded();
    auto placeholder = placeholderOf(*offering);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(qktest::tap(placeholder->loginButton()));
    EXPECT_EQ(loginOuts_, 1);
    EXPECT_TRUE(qktest::tap(placeholder->loginButton()));
    EXPECT_EQ(loginOuts_, 2);

    // Without re-login the tap changes nothing a person would see.
    auto plain = std::make_shared<PlainListScreen>();
    auto plainWindow = show(plain);
    c.show(*plain);
    plainWindow->layoutIfNeeded();
    auto shown = placeholderOf(*plain);
    ASSERT_TRUE(shown);
    // Taken after layout and before the tap. The layout after the tap brings out any change that
    // was only pending, so equal descriptions mean that nothing visible moved.
    const std::string before = plainWindow->describeTree();
    EXPECT_TRUE(qktest::tap(shown->loginButton()));
    plainWindow->layoutIfNeeded();
    EXPECT_EQ(plainWindow->describeTree(), before);
    // The same object, not just an equal-looking one: the tap must not rebuild the placeholder.
    EXPECT_EQ(placeholderOf(*plain), shown);
    EXPECT_EQ(loginOuts_, 2);

    // The placeholder does not keep its screen: once it is gone, a tap
    // reaches nobody.
    auto kept = placeholder;
    std::weak_ptr<ReLoginListScreen> gone = offering;
    // The window and `offering` are the strong references held here. With both dropped the screen
    // must die, although the placeholder is still alive; a block that captured the screen strongly
    // would keep it and fail the check.
    window->setRootViewController(nullptr);
    offering.reset();
    EXPECT_TRUE(gone.expired());
    // Called directly, as the placeholder no longer has a window to be tapped in. The block is
    // still set and has to cope with its screen being gone.
    kept->loginButtonTapedBlock()();
    EXPECT_EQ(loginOuts_, 2);
  }
}

// Checks the geometry on a phone-sized screen and writes a picture of each case for a person to
// look at; the pictures are not compared with anything.
TEST_F(QKStateViewsTest, PicturesOfBothPlaceholdersOnAListScreen) {
  struct Case {
    const char* file;
    std::function<void(QKBaseLoadingViewController&)> show;
  };
  const Case cases[] = {
      {"guest-placeholder.png", [](auto& s) { s.showGuestView(); }},
      {"invalid-session-placeholder.png", [](auto& s) { s.showInvalidSessionView(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto screen = std::make_shared<ReLoginListScreen>();
    auto window = show(screen);
    // Resized before the placeholder is asked for, so the layout below already uses this size.
    window->setFrame({0, 0, 375, 667});
    c.show(*screen);
    window->layoutIfNeeded();
    auto placeholder = placeholderOf(*screen);
    ASSERT_TRUE(placeholder);
    // The picture shows, and tip and button lie wholly on the placeholder.
    const auto picture = placeholder->backgroundImageView()->frame();
    EXPECT_GT(picture.height(), 0);
    EXPECT_EQ(picture.width(), 375);
    const auto area = placeholder->bounds();
    // A braced list needs one element type, and label and button pointers differ, hence the casts
    // to the common base.
    for (const auto& element :
         {std::static_pointer_cast<platform::UIView>(placeholder->tipLabel()),
          std::static_pointer_cast<platform::UIView>(placeholder->loginButton())}) {
      const auto at = element->frame();
      EXPECT_GT(at.width(), 0);
      EXPECT_GE(at.minY(), area.minY());
      EXPECT_LE(at.maxY(), area.maxY());
      EXPECT_GE(at.minX(), area.minX());
      EXPECT_LE(at.maxX(), area.maxX());
    }
    // The call answers an error, if there is one; nothing means the file was written.
    EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/" + c.file, 2),
              std::nullopt);
  }
}

}  // namespace
