/*
 * Checks the loading screen through its real overlay in a 375 by 667 window: which view a state
 * shows, where its taps go, and what ends up drawn. RecordingStateScreen logs the hooks by name,
 * and the fixture's helpers tap either the overlay's content area or its button. A manual clock
 * drives the spinning image, so angles can be compared with exact times. The last test reads
 * pixels and compares them with the view tree.
 */
#include "ui/screens/QKBaseLoadingViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

using State = QKBaseLoadingViewController::State;

class RecordingStateScreen : public QKBaseLoadingViewController {
  QK_OBJECT(RecordingStateScreen)

 public:
  // Hook names in the order they ran; tests clear it between taps to tell one tap's calls from the
  // next.
  std::vector<std::string> calls;
  bool canTouch = true;

  void didReloadData() override { calls.push_back("reload"); }
  void didReLogin() override { calls.push_back("relogin"); }
  void didContentViewTouched() override { calls.push_back("touched"); }
  void didPreviewReload() override { calls.push_back("preview reload"); }
  void didOtherAppOpenButtonTaped() override { calls.push_back("open"); }
  bool contentViewCanTouch() override { return canTouch; }
  // Pure green, so in the snapshot test a pixel of another colour must come from something drawn
  // over the background.
  platform::UIColor backgroundColorForEmptySet() override {
    return platform::UIColor::colorWithRed(0, 1, 0);
  }
};

class QKBaseLoadingViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    screen_ = std::make_shared<RecordingStateScreen>();
    window_ = show(screen_);
    window_->setFrame({0, 0, 375, 667});
    window_->layoutIfNeeded();
  }

  std::shared_ptr<QKEmptySetView> overlay() { return qk_emptySetView(*screen_); }

  // The user taps the overlay's content area, away from its block.
  void tapOverlay() { qktest::fireGesture(overlay()->tapGesture(), platform::CGPoint{5, 5}); }
  // The user taps the overlay's button, or the custom view's.
  bool tapButton() {
    // A custom view takes precedence over the overlay's own button. Its direct subviews are
    // searched, not deeper ones, and the first button found is tapped; false means there was none
    // to tap or the tap was not taken.
    if (auto custom = overlay()->customView()) {
      for (const auto& view : custom->subviews()) {
        if (auto button = std::dynamic_pointer_cast<platform::UIButton>(view)) {
          return qktest::tap(*button);
        }
      }
      return false;
    }
    // canShowButton() is asked first, so button() isn't dereferenced in a state without one.
    return overlay()->canShowButton() && qktest::tap(*overlay()->button());
  }

  // Comes before the screen and window, so it is still there while they are destroyed.
  platform::ManualClock clock_;
  std::shared_ptr<RecordingStateScreen> screen_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKBaseLoadingViewControllerTest, NothingShowsBeforeTheFirstShowOperation) {
  // The state is already kEmpty, a state that counts as empty, yet no overlay exists until
  // something asks for a reload. hideEmptyView does ask, but with a state that shows nothing.
  EXPECT_EQ(screen_->state(), State::kEmpty);
  EXPECT_FALSE(qk_isEmptySetVisible(*screen_));
  screen_->hideEmptyView();
  EXPECT_FALSE(qk_isEmptySetVisible(*screen_));
}

TEST_F(QKBaseLoadingViewControllerTest, EveryStateShowsAndRoutesItsTaps) {
  struct Case {
    State state;
    std::function<void(QKBaseLoadingViewController&)> show;
    const char* customClass;  // nullptr: the overlay's own elements
    // Expected hook calls for a tap on the button and on the content area. An empty onButton
    // covers two cases: no button at all, as for kEmpty, and a button whose tap is ignored, as for
    // kLoading.
    std::vector<std::string> onButton;
    std::vector<std::string> onView;
  };
  const Case cases[] = {
      {State::kEmpty, [](auto& s) { s.showEmptyViewCanReload(false); }, nullptr, {}, {"touched"}},
      {State::kEmptyCanReload,
       [](auto& s) { s.showEmptyViewCanReload(true); },
       nullptr,
       {"reload"},
       {"touched"}},
      {State::kLoading, [](auto& s) { s.showLoadingView(); }, nullptr, {}, {"touched"}},
      {State::kNoNetwork, [](auto& s) { s.showNoNetworkView(); }, nullptr, {"reload"}, {"reload"}},
      {State::kGuest,
       [](auto& s) { s.showGuestView(); },
       "_QKGuestLoginView",
       {"relogin"},
       {"touched"}},
      {State::kInvalidSession,
       [](auto& s) { s.showInvalidSessionView(); },
       "_QKInvalidSessionView",
       {"relogin"},
       {"touched"}},
      {State::kPreviewLoading,
       [](auto& s) { s.showPreviewLoadingView(); },
       "QKLoadingPreviewView",
       {},
       {"touched"}},
      {State::kPreviewProgress,
       [](auto& s) { s.showPreviewLoadingViewWithProgress(0.5); },
       "QKLoadingPreviewView",
       {},
       {"touched"}},
      {State::kPreviewFailed,
       [](auto& s) { s.showPreviewFailedView(); },
       "QKLoadingPreviewErrorView",
       {"preview reload"},
       {"touched"}},
      {State::kPreviewNotSupport,
       [](auto& s) { s.showPreviewNotSupportView(); },
       "_QKPreviewNotSupportView",
       {"open"},
       {"touched"}},
      {State::kOnlineEditFailed,
       [](auto& s) { s.showOnlineEditFailedView("locked"); },
       "QKLoadingOnlineEditErrorView",
       {},
       {"touched"}},
  };
  // All cases run on one screen without hiding between them, so a custom view left over from the
  // state before would fail the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    c.show(*screen_);
    EXPECT_EQ(screen_->state(), c.state);
    // Must stop the test on failure, since the lines after it dereference the overlay.
    ASSERT_TRUE(qk_isEmptySetVisible(*screen_));
    auto custom = overlay()->customView();
    if (c.customClass) {
      ASSERT_TRUE(custom);
      EXPECT_EQ(std::string(custom->className()), c.customClass);
      // A custom view fills the whole centre view rather than keeping a size of its own.
      EXPECT_EQ(custom->frame().size, overlay()->centerView()->frame().size);
    } else {
      EXPECT_FALSE(custom);
      EXPECT_TRUE(overlay()->hasImageView() || c.state == State::kEmpty);
    }
    screen_->calls.clear();
    // The result is dropped on purpose: states without a button return false, and the empty list
    // of calls is the check for them.
    tapButton();
    EXPECT_EQ(screen_->calls, c.onButton);
    screen_->calls.clear();
    tapOverlay();
    EXPECT_EQ(screen_->calls, c.onView);
  }
  screen_->hideEmptyView();
  EXPECT_FALSE(qk_isEmptySetVisible(*screen_));
}

TEST_F(QKBaseLoadingViewControllerTest, ProgressAndMessagesReachTheirViews) {
  screen_->showPreviewLoadingViewWithProgress(0.5);
  // The fraction 0.5 is shown as a percentage with two decimals.
  EXPECT_EQ(screen_->previewProgressView()->progressLabel()->text(), "50.00%");
  auto progress = screen_->previewProgressView();
  // Moves to the other preview state and back-checks that the progress view is still the same
  // object, which holds because the two are kept separately.
  screen_->showPreviewLoadingView();
  EXPECT_EQ(overlay()->customView(), screen_->previewLoadinView());
  EXPECT_EQ(screen_->previewProgressView(), progress);
  screen_->showOnlineEditFailedView("The file is locked");
  auto failed = std::dynamic_pointer_cast<QKLoadingOnlineEditErrorView>(overlay()->customView());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->messageLabel()->text(), "The file is locked");
}

TEST_F(QKBaseLoadingViewControllerTest, TheLoadingImageSpinsOnTheClock) {
  screen_->showLoadingView();
  auto spin = overlay()->imageView()->layer().animationForKey(kQKEmptySetImageAnimationKey);
  ASSERT_TRUE(spin);
  // A quarter of a one-second turn is pi / 2. One more second makes 1.25 turns, 2.5 pi: the angle
  // goes on growing instead of starting again at 0.
  clock_.advanceSeconds(0.25);
  EXPECT_NEAR(spin->valueAt(clock_.now()), std::numbers::pi / 2, 1e-3);
  clock_.advanceSeconds(1.0);
  EXPECT_NEAR(spin->valueAt(clock_.now()), 2.5 * std::numbers::pi, 1e-3);
  // Leaving the loading state must also take the animation off, as the same image view goes on to
  // show a still image.
  screen_->showEmptyViewCanReload(true);
  EXPECT_FALSE(overlay()->imageView()->layer().animationForKey(kQKEmptySetImageAnimationKey));
}

TEST_F(QKBaseLoadingViewControllerTest, AnOverlayThatMayNotBeTouchedTakesNoTap) {
  // Set before the state is shown, so the reload already finds touches refused. No network is the
  // telling state here: both the button and the content area would otherwise report a reload.
  screen_->canTouch = false;
  screen_->showNoNetworkView();
  EXPECT_FALSE(tapButton());
  EXPECT_FALSE(qktest::fireGesture(overlay()->tapGesture()));
  EXPECT_TRUE(screen_->calls.empty());
}

TEST_F(QKBaseLoadingViewControllerTest, APictureOfTheLoadingScreenMatchesTheViewTree) {
  screen_->showLoadingView();
  clock_.advanceSeconds(0.25);
  auto picture = platform::snapshotView(*window_);
  ASSERT_TRUE(picture);
  auto button = overlay()->button();
  ASSERT_TRUE(button);
  // Converted to window coordinates because the picture is of the window. The points are then used
  // directly as pixel positions, which relies on one pixel per point.
  platform::CGRect at = button->convertRectToView(button->bounds(), window_.get());
  EXPECT_GT(at.width(), 0);
  // Green everywhere the overlay's content is, beside its block too.
  EXPECT_TRUE(qktest::pixelIs(*picture->cgImage(), 3, 3, qktest::pixel::kGreen));
  EXPECT_TRUE(
      qktest::pixelIs(*picture->cgImage(), 3, static_cast<int>(at.midY()), qktest::pixel::kGreen));
  // The "Loading..." text is drawn where the tree puts the button.
  bool drawn = false;
  // Looks for a single pixel that isn't green inside the button's frame; the outer loop stops
  // after the first row that has one.
  for (int y = static_cast<int>(at.minY()); y < static_cast<int>(at.maxY()) && !drawn; ++y) {
    for (int x = static_cast<int>(at.minX()); x < static_cast<int>(at.maxX()); ++x) {
      if (picture->cgImage()->pixelAt(x, y) != qktest::pixel::kGreen) drawn = true;
    }
  }
  EXPECT_TRUE(drawn);
  // nullopt is the answer when the file was written without an error.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/loading-screen.png"),
            std::nullopt);
}

}  // namespace
