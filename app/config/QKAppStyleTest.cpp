/*
 * Checks what the style factories leave on newly made bars, items and buttons. The appearance is
 * state shared by the process, so the bar tests call a setup method first and build the bar they
 * inspect afterwards. The button tests work on a single control and drive it through its states or
 * taps. The placeholder tests go further: they install the app's sources, put screens into a
 * window and inspect the login button inside the empty-set overlay.
 */
#include "app/config/QKAppStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/framework/QKMServiceManager.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/CGImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITabBarItem.h"
#include "testing/UITestSupport.h"
#include "testing/wiring/AppSources.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKEmptySet.h"

namespace {

using platform::UIColor;
using platform::UIControlStateDisabled;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIControlStateSelected;

// The colour a one-colour background image shows, as "#RRGGBB" (pixels
// hold 8 bits a channel).
std::optional<std::string> imageColor(const std::shared_ptr<platform::UIImage>& image) {
  // A missing image gives nullopt, which equals no hex string, so the expectation fails instead of
  // a null pointer being followed.
  if (!image || !image->cgImage()) return std::nullopt;
  return qk_hexString(image->cgImage()->colorAt(0, 0));
}

// The setup methods write the status-bar style to the shared application, which outlives a single
// test, so it is reset after each one.
class QKAppStyleTest : public testing::Test {
 protected:
  void TearDown() override { platform::UIApplication::resetForTesting(); }
};

TEST_F(QKAppStyleTest, TheDefaultStyleMakesWhiteBarsWithBlackTitlesAndDarkStatusBar) {
  // Starts from the opposite value, so that finding Default below proves the setup call wrote it
  // and did not merely leave the initial style.
  platform::UIApplication::sharedApplication().setStatusBarStyle(
      platform::UIStatusBarStyle::LightContent);
  QKAppStyle::setupWithDefaultStyle();
  EXPECT_EQ(platform::UIApplication::sharedApplication().statusBarStyle(),
            platform::UIStatusBarStyle::Default);

  auto bar = std::make_shared<platform::UINavigationBar>();
  EXPECT_EQ(bar->barTintColor(), UIColor::whiteColor());
  EXPECT_EQ(bar->tintColor(), UIColor::blackColor());
  // The attributes are optional: the assertion stops the test here, before the lines below
  // dereference them.
  ASSERT_TRUE(bar->titleTextAttributes());
  EXPECT_EQ(bar->titleTextAttributes()->foregroundColor, UIColor::blackColor());
  ASSERT_TRUE(bar->titleTextAttributes()->font);
  // Compared by value: == on two shared pointers would only ask whether they are the same font
  // object.
  EXPECT_TRUE(bar->titleTextAttributes()->font->isEqual(*platform::UIFont::systemFontOfSize(18)));
  EXPECT_FALSE(bar->titleTextAttributes()->shadow);

  platform::UISearchBar search;
  EXPECT_EQ(search.barTintColor(), UIColor::whiteColor());
  EXPECT_EQ(search.tintColor(), UIColor::whiteColor());
  EXPECT_EQ(imageColor(search.backgroundImage()), "#FFFFFF");
  // The cancel button takes the second colour of the search bar setup, black here, while the bar's
  // own tint takes the first, white.
  auto cancel = search.cancelButtonItem()->titleTextAttributesForState(UIControlStateNormal);
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->foregroundColor, UIColor::blackColor());

  platform::UITabBarItem item;
  auto normal = item.titleTextAttributesForState(UIControlStateNormal);
  auto selected = item.titleTextAttributesForState(UIControlStateSelected);
  ASSERT_TRUE(normal && selected);
  EXPECT_EQ(normal->foregroundColor, qk_colorWithRGB(0x647281));
  EXPECT_EQ(selected->foregroundColor, qk_colorWithRGB(0x217EF4));
  EXPECT_EQ(selected->font->pointSize(), 11);
  // A negative vertical offset moves the title up, since y grows downwards.
  EXPECT_EQ(item.titlePositionAdjustment(), (platform::UIOffset{0, -3}));
}

TEST_F(QKAppStyleTest, ALightStatusBarIsKept) {
  // Blue and white differ from the default style's white and black, so a bar tint left over from
  // the default setup could not pass.
  QKAppStyle::setupWithStylePrimaryColor(qk_colorWithRGB(0x2C7DF1), UIColor::whiteColor(), true);
  EXPECT_EQ(platform::UIApplication::sharedApplication().statusBarStyle(),
            platform::UIStatusBarStyle::LightContent);
  EXPECT_EQ(std::make_shared<platform::UINavigationBar>()->barTintColor(),
            qk_colorWithRGB(0x2C7DF1));
}

TEST_F(QKAppStyleTest, NavigationTitlesHoldOnlyTheAttributesGiven) {
  // Leaves a font and a colour in the shared appearance first, so the calls below must replace the
  // whole attribute set; merging into the old one would fail.
  QKAppStyle::setupWithDefaultStyle();
  QKAppStyle::setupNavigationBarWithBarBgColor(UIColor::whiteColor(), std::nullopt,
                                               UIColor::blackColor());
  auto title = std::make_shared<platform::UINavigationBar>()->titleTextAttributes();
  ASSERT_TRUE(title);
  // The attributes are present but hold nothing: the three-colour overload passes no font and no
  // shadow, and the text colour is absent here.
  EXPECT_TRUE(title->empty());

  platform::NSShadow shadow{UIColor::blackColor(), {0, 1}, 2};
  // Only the shadow is given, so it must be the one attribute set, with the font and colour still
  // absent.
  QKAppStyle::setupNavigationBarWithBarBgColor(std::nullopt, std::nullopt, std::nullopt, nullptr,
                                               shadow);
  title = std::make_shared<platform::UINavigationBar>()->titleTextAttributes();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->shadow, shadow);
  EXPECT_FALSE(title->font);
  EXPECT_FALSE(title->foregroundColor);
}

// The current... getters answer for the button's present state, so switching enabled and
// highlighted is enough to read each look: blue background normally, pale blue when disabled, blue
// title when pressed.
TEST_F(QKAppStyleTest, ADisabledLoginButtonShowsWhiteOnPaleBlue) {
  auto button = QKAppStyle::loginStyleButtonWithTitle("Log in");
  EXPECT_EQ(button->buttonType(), platform::UIButtonType::Custom);
  EXPECT_EQ(button->currentTitle(), "Log in");
  EXPECT_EQ(imageColor(button->currentBackgroundImage()), "#2C7DF1");
  button->setEnabled(false);
  EXPECT_EQ(button->currentTitleColor(), UIColor::whiteColor());
  EXPECT_EQ(imageColor(button->currentBackgroundImage()), "#A4C7F3");
  // Enabled again before it is highlighted, so that the disabled look does not mix with the
  // pressed one.
  button->setEnabled(true);
  button->setHighlighted(true);
  EXPECT_EQ(button->currentTitleColor(), qk_colorWithRGB(0x2C7DF1));
}

TEST_F(QKAppStyleTest, ALinkIsUnderlinedOnlyWhilePressed) {
  struct Case {
    const char* name;
    std::optional<UIColor> given;
    UIColor shown;
  };
  const Case cases[] = {
      {"default colour", std::nullopt, qk_colorWithRGB(0x282E3D)},
      {"given colour", qk_colorWithRGB(0x2C7DF1), qk_colorWithRGB(0x2C7DF1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a colour the one-argument overload is called, so that its own default is what gets
    // tested.
    auto button = c.given ? QKAppStyle::hyperLinkStyleButtonWithTitle("Terms", c.given)
                          : QKAppStyle::hyperLinkStyleButtonWithTitle("Terms");
    auto normal = button->attributedTitleForState(UIControlStateNormal);
    auto pressed = button->attributedTitleForState(UIControlStateHighlighted);
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->string(), "Terms");
    EXPECT_EQ(normal->attributesAtIndex(0).foregroundColor, c.shown);
    // A missing underline attribute and an explicit 0 both count as not underlined; the pressed
    // title below must hold exactly 1.
    EXPECT_EQ(normal->attributesAtIndex(0).underlineStyle.value_or(0), 0);
    EXPECT_EQ(pressed->attributesAtIndex(0).foregroundColor, c.shown);
    EXPECT_EQ(pressed->attributesAtIndex(0).underlineStyle, 1);
  }
}

TEST_F(QKAppStyleTest, BarButtonsByType) {
  struct Case {
    long type;
    std::optional<std::string> title;
    bool made;
  };
  // 0 and 4 lie just outside the enum's 1 to 3 and give nothing. Type 2 is the one that needs a
  // title; types 1 and 3 are made without one.
  const Case cases[] = {
      {0, "Save", false}, {4, "Save", false},      {2, std::nullopt, false},
      {2, "Save", true},  {1, std::nullopt, true}, {3, std::nullopt, true},
  };
  for (const Case& c : cases) {
    // Type 2 occurs twice with the same trace; the expected value tells the two apart, false
    // without a title and true with one.
    SCOPED_TRACE(c.type);
    auto item =
        QKAppStyle::barButtonWithImageName("missing_image", c.title, c.type, nullptr, [] {});
    EXPECT_EQ(static_cast<bool>(item), c.made);
  }

  int taps = 0;
  // With a null target there is no lifetime to follow, so the action must run on the strength of
  // the tap alone.
  auto titled = QKAppStyle::barButtonWithImageName(
      std::nullopt, "Save", QKAppStyle::kBarButtonTitle, nullptr, [&taps] { ++taps; });
  EXPECT_EQ(titled->title(), "Save");
  EXPECT_EQ(titled->style(), platform::UIBarButtonItemStyle::Plain);
  titled->sendAction();
  EXPECT_EQ(taps, 1);

  auto image =
      QKAppStyle::barButtonItemWithImageName("missing_image", nullptr, [&taps] { ++taps; });
  ASSERT_TRUE(image);
  // An image item draws through a button held as its custom view, so size and taps are examined
  // there and not on the item.
  auto imageButton = std::dynamic_pointer_cast<platform::UIButton>(image->customView());
  ASSERT_TRUE(imageButton);
  EXPECT_EQ(imageButton->frame().size, (platform::CGSize{21, 21}));
  // An empty name is refused outright, whereas "missing_image" above still yields an item.
  EXPECT_FALSE(QKAppStyle::barButtonItemWithImageName("", nullptr, [] {}));
}

// Covers both ways a tap travels: a title item sends its action itself, while an image-and-title
// item relies on the button inside it.
TEST_F(QKAppStyleTest, BarButtonActionsStopWithTheirTarget) {
  int taps = 0;
  // This is the test's only strong reference. The reset below therefore destroys the target,
  // unless an item were keeping it alive.
  auto target = std::make_shared<platform::Object>();
  auto titled = QKAppStyle::barButtonWithImageName(
      std::nullopt, "Save", QKAppStyle::kBarButtonTitle, target, [&taps] { ++taps; });
  auto pictured = QKAppStyle::barButtonWithImageName(
      "missing_image", "Edit", QKAppStyle::kBarButtonImageAndTitle, target, [&taps] { ++taps; });
  auto button = std::dynamic_pointer_cast<platform::UIButton>(pictured->customView());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleLabel()->font()->pointSize(), 12);

  titled->sendAction();
  qktest::tap(*button);
  // One tap through each path makes 2.
  EXPECT_EQ(taps, 2);

  target.reset();
  titled->sendAction();
  qktest::tap(*button);
  // Still 2 after two more taps. An item that held its target strongly, or did not look at it,
  // would have raised the count.
  EXPECT_EQ(taps, 2);
}

TEST_F(QKAppStyleTest, TheVirusBadgeIsLocalisedAndNotAControl) {
  auto badge = QKAppStyle::getVirusButton();
  ASSERT_TRUE(badge->currentTitle());
  EXPECT_FALSE(badge->currentTitle()->empty());
  // The key has a text of its own in every language.
  EXPECT_NE(badge->currentTitle(), "virus");
  EXPECT_FALSE(badge->isUserInteractionEnabled());
  EXPECT_EQ(badge->titleLabel()->font()->pointSize(), 10);
}

TEST_F(QKAppStyleTest, TheCheckBoxIsLaidOutByConstraints) {
  auto box = QKAppStyle::checkBoxStyleButtonWithTitle("Remember password");
  ASSERT_TRUE(box);
  // The class name is compared as characters, since == on two C strings would compare addresses.
  EXPECT_STREQ(box->className(), "QKCheckBoxButton");
  // With translation left on, the autoresizing mask would add constraints of its own that can
  // conflict with those the caller sets.
  EXPECT_FALSE(box->translatesAutoresizingMaskIntoConstraints());
  EXPECT_EQ(box->currentTitle(), "Remember password");
  EXPECT_EQ(box->titleColorForState(UIControlStateNormal), qk_colorWithRGB(0x282E3D));
}

// A tab's list screen, as the container makes them.
class StyledTabListScreen : public QKBaseTableViewController {
  QK_OBJECT(StyledTabListScreen)
};
// The placeholder test looks this class up by its name and has the container make it, so the name
// here and the string there must agree.
QK_CLASS(StyledTabListScreen, QKBaseTableViewController);

// The configuration's sources installed as at launch; screens reached the
// way a user reaches them.
class QKAppStylePlaceholderTest : public qktest::UITest {
 protected:
  // The base fixture is set up first; the configuration's sources, which carry the login style to
  // the container, are installed on top of it.
  void SetUp() override {
    qktest::UITest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::configuration>();
  }

  // The login button the screen's placeholder shows to a guest.
  static std::shared_ptr<platform::UIButton> guestLoginButton(QKBaseLoadingViewController& screen) {
    // The guest view brings up the overlay; layout is then forced so that the placeholder is in
    // place before it is searched for.
    screen.showGuestView();
    screen.view()->layoutIfNeeded();
    auto overlay = qk_emptySetView(screen);
    // Null when there is no overlay or its custom view is of another class. Callers assert on the
    // result before using it.
    auto placeholder =
        overlay ? std::dynamic_pointer_cast<QKLoginPlaceholderView>(overlay->customView())
                : nullptr;
    return placeholder ? placeholder->loginButton() : nullptr;
  }

  // The login style's look: brand blue, rounded by 2.
  static bool inLoginStyle(const platform::UIButton& button) {
    // Both marks are needed for a match: the background colour and the radius, which is 0 on a
    // plain button.
    return imageColor(button.currentBackgroundImage()) == "#2C7DF1" &&
           button.layer().cornerRadius() == 2;
  }
};

TEST_F(QKAppStylePlaceholderTest, ListScreensAUserReachesShowTheLoginStyledButton) {
  // The container answers a general pointer, so the cast also checks that the instance really is
  // of the class asked for.
  auto tab = std::dynamic_pointer_cast<StyledTabListScreen>(
      QKMServiceManager::sharedManager().makeInstance(
          platform::Runtime::classNamed("StyledTabListScreen")));
  ASSERT_TRUE(tab);
  auto navigation = std::make_shared<platform::UINavigationController>(tab);
  auto window = show(navigation);
  // A folder's list, made by the screen that opens it.
  auto pushed = std::make_shared<StyledTabListScreen>();
  // Not animated, so the push need not wait for a transition before the next screen is presented
  // from it.
  navigation->pushViewController(pushed, false);
  // Made directly like the pushed one, so the style can only arrive by being handed on, here over
  // two steps: tab to pushed, pushed to presented.
  auto presented = std::make_shared<StyledTabListScreen>();
  pushed->presentViewController(presented, false);

  struct Case {
    const char* name;
    std::shared_ptr<QKBaseLoadingViewController> screen;
  };
  const Case cases[] = {
      {"made by the container for a tab", tab},
      {"pushed from it", pushed},
      {"presented from the pushed one", presented},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = guestLoginButton(*c.screen);
    ASSERT_TRUE(button);
    EXPECT_TRUE(inLoginStyle(*button));
  }
}

TEST_F(QKAppStylePlaceholderTest, AScreenNoneHandedTheStyleShowsThePlainButton) {
  // Nothing process-wide holds the style: a screen neither made by the
  // container nor placed from a screen that has it keeps the plain button.
  auto loner = std::make_shared<StyledTabListScreen>();
  // Shown as the window's root, so there is no other screen from which it could receive the style.
  auto window = show(loner);
  auto button = guestLoginButton(*loner);
  ASSERT_TRUE(button);
  EXPECT_FALSE(inLoginStyle(*button));
  // inLoginStyle() is already false when one mark differs; this pins the radius as well.
  EXPECT_EQ(button->layer().cornerRadius(), 0);
}

}  // namespace
