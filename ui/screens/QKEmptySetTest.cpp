/*
 * Checks the empty-view machinery end to end on a real screen: when the view appears and goes,
 * what the delegate is told and in which order, what the source is asked, and where the elements
 * land. One Source object plays both data source and delegate, with answers held in plain fields
 * and calls written to a log. A test attaches it, sets the answers, calls qk_reloadEmptySet and
 * then reads the view or the log. The last test uses a QKEmptySetView alone, without a screen.
 */
#include "ui/screens/QKEmptySet.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIWindow.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

using platform::NSAttributedString;
using platform::UIViewController;

// Answers what the test sets; records what it is asked and told.
class Source : public QKEmptySetDataSource, public QKEmptySetDelegate {
 public:
  // True from the start, so a test gets a view unless it says otherwise. The two answers below
  // start unset, which leaves the machinery's defaults in force.
  std::optional<bool> empty = true;
  std::optional<bool> display;
  std::optional<bool> fadeIn;
  std::shared_ptr<NSAttributedString> title;
  std::shared_ptr<NSAttributedString> buttonTitle;
  std::shared_ptr<platform::UIImage> image;
  std::shared_ptr<platform::UIImage> buttonImage;
  std::shared_ptr<platform::UIImage> buttonBackground;
  std::shared_ptr<platform::UIView> custom;
  platform::UIEdgeInsets insets;
  std::vector<std::string> log;

  std::optional<bool> isEmptyForEmptySet(UIViewController&) override { return empty; }
  std::shared_ptr<NSAttributedString> titleForEmptySet(UIViewController&) override {
    // Logged so a test can tell whether the standard elements were asked for at all, and that this
    // came after willAppear.
    log.push_back("title?");
    return title;
  }
  std::shared_ptr<platform::UIImage> imageForEmptySet(UIViewController&) override { return image; }
  std::shared_ptr<NSAttributedString> buttonTitleForEmptySet(UIViewController&,
                                                             platform::UIControlState) override {
    return buttonTitle;
  }
  std::shared_ptr<platform::UIImage> buttonImageForEmptySet(UIViewController&,
                                                            platform::UIControlState) override {
    return buttonImage;
  }
  std::shared_ptr<platform::UIImage> buttonBackgroundImageForEmptySet(
      UIViewController&,
      platform::UIControlState) override {
    return buttonBackground;
  }
  std::shared_ptr<platform::UIView> customViewForEmptySet(UIViewController&) override {
    return custom;
  }
  std::optional<platform::UIEdgeInsets> contentInsetsForEmptySet(UIViewController&) override {
    return insets;
  }
  std::optional<bool> emptySetShouldDisplay(UIViewController&) override { return display; }
  std::optional<bool> emptySetShouldFadeIn(UIViewController&) override { return fadeIn; }
  void emptySetWillAppear(UIViewController&) override { log.push_back("willAppear"); }
  void emptySetDidAppear(UIViewController&) override { log.push_back("didAppear"); }
  void emptySetWillDisappear(UIViewController&) override { log.push_back("willDisappear"); }
  void emptySetDidDisappear(UIViewController&) override { log.push_back("didDisappear"); }
  void emptySetDidTapView(UIViewController&, platform::UIView&) override { log.push_back("tap"); }
};

// A source that answers nothing: every default holds.
class Silent : public QKEmptySetDataSource {};

class QKEmptySetTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(screen_);
    // The layout figures in the tests below follow from this 320 x 480 size.
    window_->setFrame({0, 0, 320, 480});
    window_->layoutIfNeeded();
  }

  void attach() {
    qk_setEmptySetDataSource(*screen_, source_);
    qk_setEmptySetDelegate(*screen_, source_);
    // Starts each test, or each case of a loop, with a log free of earlier reloads.
    source_->log.clear();
  }
  std::shared_ptr<QKEmptySetView> view() { return qk_emptySetView(*screen_); }
  static std::shared_ptr<NSAttributedString> text(const std::string& s) {
    return NSAttributedString::make(s);
  }

  platform::ManualClock clock_;
  std::shared_ptr<UIViewController> screen_ = controller("screen");
  // The only strong reference to the source, since the screen holds it weakly; resetting it makes
  // both data source and delegate vanish.
  std::shared_ptr<Source> source_ = std::make_shared<Source>();
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKEmptySetTest, ASourceThatNeverSaysEmptyGetsNoView) {
  auto silent = std::make_shared<Silent>();
  // No answer to isEmptyForEmptySet counts as not empty, so the reload stops before a view is
  // made.
  qk_setEmptySetDataSource(*screen_, silent);
  qk_reloadEmptySet(*screen_);
  EXPECT_FALSE(qk_isEmptySetVisible(*screen_));
}

TEST_F(QKEmptySetTest, AGoneSourceLeavesWhatIsShownAsItIs) {
  attach();
  qk_reloadEmptySet(*screen_);
  ASSERT_TRUE(qk_isEmptySetVisible(*screen_));
  // The reload below finds no source and returns at once, without removing the view.
  source_.reset();
  qk_reloadEmptySet(*screen_);
  EXPECT_TRUE(qk_isEmptySetVisible(*screen_));
}

TEST_F(QKEmptySetTest, ARefusedDisplayWithNothingShownTellsNothing) {
  attach();
  source_->display = false;
  qk_reloadEmptySet(*screen_);
  EXPECT_FALSE(qk_isEmptySetVisible(*screen_));
  // The log would hold willDisappear if the reload invalidated without first checking that
  // something is visible.
  EXPECT_TRUE(source_->log.empty());
}

TEST_F(QKEmptySetTest, ANewViewFadesInOnceAndARebuildShowsAtOnce) {
  attach();
  qk_reloadEmptySet(*screen_);
  auto shown = view();
  EXPECT_EQ(source_->log, (std::vector<std::string>{"willAppear", "title?", "didAppear"}));
  EXPECT_EQ(shown->contentView()->alpha(), 1);  // the fade's end state
  EXPECT_EQ(shown->frame(), screen_->view()->bounds());
  qk_reloadEmptySet(*screen_);
  // A rebuild fills the same view again instead of making another.
  EXPECT_EQ(view(), shown);

  // Without a fade the content shows as it enters.
  qk_setEmptySetDelegate(*screen_, nullptr);
  // Clearing the delegate has dropped the shown view, so the new answer is tried on a fresh one.
  source_->fadeIn = false;
  qk_setEmptySetDelegate(*screen_, source_);
  qk_reloadEmptySet(*screen_);
  // The old view is still held by shown, so a new one cannot happen to have the same address.
  EXPECT_NE(view(), shown);
  EXPECT_EQ(view()->contentView()->alpha(), 1);
}

TEST_F(QKEmptySetTest, ANilDelegateRemovesTheShownViewAndTellsTheOldOne) {
  attach();
  qk_reloadEmptySet(*screen_);
  // Kept here, because the screen gives up its own reference when the view is removed.
  auto shown = view();
  source_->log.clear();
  qk_setEmptySetDelegate(*screen_, nullptr);
  // The old delegate hears both calls, as the removal runs before it is replaced.
  EXPECT_EQ(source_->log, (std::vector<std::string>{"willDisappear", "didDisappear"}));
  EXPECT_EQ(shown->superview(), nullptr);
  EXPECT_FALSE(qk_isEmptySetVisible(*screen_));
}

TEST_F(QKEmptySetTest, ACustomViewReplacesTheOtherElementsUnasked) {
  attach();
  source_->custom = std::make_shared<platform::UIView>();
  qk_reloadEmptySet(*screen_);
  EXPECT_EQ(view()->customView(), source_->custom);
  // No "title?" between the two entries: with a custom view the source is not asked for a title.
  EXPECT_EQ(source_->log, (std::vector<std::string>{"willAppear", "didAppear"}));
}

// A title or an image makes the button show, a background alone does not. When both image and
// title are given, the title stays off the button.
TEST_F(QKEmptySetTest, WhatShowsOfTheButton) {
  struct Case {
    const char* name;
    bool title, image, background;
    bool shows;
  };
  const Case cases[] = {
      {"title", true, false, false, true},
      {"image and title: the image only", true, true, false, true},
      {"background only", false, false, true, false},
  };
  auto icon = qktest::solidImage({10, 10}, platform::UIColor::blackColor());
  // Attaching the same live source again does not invalidate, so all cases share one view. The
  // last case thus also shows that the image of the one before it is gone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    attach();
    source_->buttonTitle = c.title ? text("Reload") : nullptr;
    source_->buttonImage = c.image ? icon : nullptr;
    source_->buttonBackground = c.background ? icon : nullptr;
    qk_reloadEmptySet(*screen_);
    EXPECT_EQ(view()->canShowButton(), c.shows);
    if (c.image) {
      EXPECT_EQ(view()->button()->attributedTitleForState(platform::UIControlStateNormal), nullptr);
    }
  }
}

// The title is an empty string, not null, so the reload does hand it to the label; the view still
// leaves it out.
TEST_F(QKEmptySetTest, AnEmptyTitleIsDroppedAndAnEmptyBlockHasNoHeight) {
  attach();
  source_->title = text("");
  qk_reloadEmptySet(*screen_);
  EXPECT_FALSE(view()->canShowTitle());
  EXPECT_TRUE(view()->centerView()->subviews().empty());
  EXPECT_EQ(view()->centerView()->frame().height(), 0);
  // With no height the block sits on the middle line of the screen, 480 / 2.
  EXPECT_EQ(view()->centerView()->frame().midY(), 240);
}

TEST_F(QKEmptySetTest, TheBlockIsCentredWithItsMarginsAndGaps) {
  attach();
  source_->insets = {40, 0, 0, 0};
  source_->image = qktest::solidImage({60, 50}, platform::UIColor::blackColor());
  source_->title = text("No files");
  qk_reloadEmptySet(*screen_);
  auto v = view();
  auto image = v->imageView()->frame();
  auto title = v->titleLabel()->frame();
  // The top inset of 40 moves the content down and leaves 480 - 40 = 440 of its height.
  EXPECT_EQ(v->contentView()->frame(), (platform::CGRect{0, 40, 320, 440}));
  EXPECT_EQ(image.size, (platform::CGSize{60, 50}));
  EXPECT_EQ(image.midX(), 160);
  // The source answers no space height, so the reload passes 0 and this gap is the view's own.
  EXPECT_EQ(title.minY() - image.maxY(), 11);
  EXPECT_EQ(title.minX(), 20);  // 320 x 0.0625
  // The margin of 20 applies on both sides: 320 - 2 x 20 = 280.
  EXPECT_EQ(title.width(), 280);
  // Measured inside the content view, so the middle is 440 / 2 = 220 and not the screen's 240. The
  // tolerance allows for fractional text heights.
  EXPECT_NEAR(v->centerView()->frame().midY(), 220, 0.001);
}

TEST_F(QKEmptySetTest, TheMarginsLetTouchesThroughAndTheContentTakesThem) {
  attach();
  source_->insets = {100, 0, 0, 0};
  source_->title = text("No files");
  qk_reloadEmptySet(*screen_);
  auto v = view();
  // The point at y 50 lies in the 100-point top margin, so the view declines it and whatever is
  // underneath can take the touch.
  EXPECT_EQ(v->hitTest({10, 50}, nullptr), nullptr);
  // The title's frame is in its parent's coordinates, while hitTest expects those of the empty
  // view.
  auto title = v->titleLabel()->convertRectToView(v->titleLabel()->bounds(), v.get());
  // The label itself is not the target; a touch on it lands on the block that holds it.
  EXPECT_EQ(v->hitTest({title.midX(), title.midY()}, nullptr), v->centerView());
  // Inside the margins but beside the block, the content view takes the touch, so taps around the
  // text count too.
  EXPECT_EQ(v->hitTest({10, 300}, nullptr), v->contentView());
  EXPECT_TRUE(qktest::fireGesture(v->tapGesture()));
  EXPECT_EQ(source_->log.back(), "tap");
}

TEST_F(QKEmptySetTest, ANilCustomViewKeepsTheOneThere) {
  QKEmptySetView v;
  auto first = std::make_shared<platform::UIView>();
  v.setCustomView(first);
  // Null is ignored rather than taken as a request to clear, so the first view stays in place
  // inside the centre view.
  v.setCustomView(nullptr);
  EXPECT_EQ(v.customView(), first);
  EXPECT_EQ(first->superview(), v.centerView());
}

}  // namespace
