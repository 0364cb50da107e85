// The previewer's pieces one by one: the fit, the full-size button, the
// overlay, the ring, the pull to close and the transition's timings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "preview/photo/QKPhotoPreviewBottomBar.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "preview/photo/QKPhotoPreviewImageView.h"
#include "preview/photo/QKPhotoPreviewNavigationBar.h"
#include "preview/photo/QKPhotoPreviewOverlayView.h"
#include "preview/photo/QKPhotoPreviewProgressButton.h"
#include "preview/photo/QKPhotoPreviewProgressView.h"
#include "preview/photo/QKPhotoPreviewTransitionAnimator.h"
#include "preview/photo/QKPhotoPreviewUtil.h"
#include "preview/photo/QKPhotoPreviewViewControllerInteractiveTransitioning.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGSize;
using Interactive = QKPhotoPreviewViewControllerInteractiveTransitioning;

class QKPhotoPreviewWidgetsTest : public qktest::UITest {};

TEST_F(QKPhotoPreviewWidgetsTest, APictureFitsThePageWithoutEverBeingEnlarged) {
  struct Case {
    CGSize picture;
    // Sizes are cut to whole points. 4000 x 3000 is scaled by 375 / 4000 to 375 x 281.25, expected
    // as 281, and 300 x 1200 by 667 / 1200 to 166.75 wide, expected as 166.
    CGSize fitted;
    // The larger whole ratio counts for the small picture, 13 rather than 3. The other pictures
    // have ratios that floor to 0 or 1, and for them 2.5 is expected.
    double maximumZoom;
  } cases[] = {
      {{100, 50}, {100, 50}, 13},     // floor(375 / 100) = 3, floor(667 / 50) = 13
      {{4000, 3000}, {375, 281}, 2.5},
      {{300, 1200}, {166, 667}, 2.5},  // taller than the page: the height fits
      {{375, 667}, {375, 667}, 2.5},
  };
  for (const auto& c : cases) {
    auto zoom = QKPhotoPreviewImageView::imageViewWithFrame({0, 0, 375, 667});
    zoom->setImage(qktest::solidImage(c.picture, platform::UIColor::blackColor()));
    SCOPED_TRACE(c.picture.width);
    EXPECT_EQ(zoom->imageViewContainerView()->frame().size, c.fitted);
    EXPECT_EQ(zoom->maximumZoomScale(), c.maximumZoom);
    // Half of 375 x 667, whatever the picture's size, so a small picture does not stick to the top
    // left corner.
    EXPECT_EQ(zoom->imageViewContainerView()->center(), (platform::CGPoint{187.5, 333.5})) << "centred";
    EXPECT_EQ(zoom->imageView()->frame().size, c.fitted);
  }
}

TEST_F(QKPhotoPreviewWidgetsTest, DoubleTapZoomsToTheMostAroundTheTapAndBackPinchZoomsOnlyOnceLoaded) {
  auto zoom = QKPhotoPreviewImageView::imageViewWithFrame({0, 0, 375, 667});
  auto window = std::make_shared<platform::UIWindow>();
  window->addSubview(zoom);
  window->makeKeyAndVisible();
  zoom->setImage(qktest::solidImage({4000, 3000}, platform::UIColor::blackColor()));
  // Before the picture loaded nothing zooms.
  EXPECT_FALSE(qktest::fireGesture(zoom->doubleTapGesture()));
  EXPECT_EQ(zoom->zoomScale(), 1);

  zoom->setZoomEnable(true);
  // The tap is left of the middle on purpose. At 2.5 times, x = 100 lies at 250, and an offset of
  // 62.5 would bring it to the middle, 187.5. The check below asks only for an offset above 0.
  ASSERT_TRUE(qktest::fireGesture(zoom->doubleTapGesture(), platform::CGPoint{100, 333}));
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2.5);
  // The scale applies to the fitted size, not to the picture's own: 375 * 2.5 = 937.5 and 281 *
  // 2.5 = 702.5.
  EXPECT_EQ(zoom->imageViewContainerView()->frame().size, (CGSize{937.5, 702.5}));
  EXPECT_GT(zoom->contentOffset().x, 0) << "the tapped part is in view";
  // A second double tap needs no point, as it returns to the whole picture.
  ASSERT_TRUE(qktest::fireGesture(zoom->doubleTapGesture()));
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1);
  EXPECT_EQ(zoom->imageViewContainerView()->frame().size, (CGSize{375, 281}));

  // A pinch to twice the size, and a pinch past the most stops there.
  auto& pinch = *zoom->pinchGestureRecognizer();
  pinch.setState(platform::UIGestureRecognizerState::Began);
  pinch.setScale(2);
  pinch.setState(platform::UIGestureRecognizerState::Changed);
  // Read straight after Changed with no turn of the run loop, so the pinch has to take effect at
  // once.
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2);
  // At twice the size the picture is 281 * 2 = 562 high, still less than 667.
  EXPECT_EQ(zoom->imageViewContainerView()->center().y, 333.5) << "a picture lower than the page stays centred";
  pinch.setScale(9);
  pinch.setState(platform::UIGestureRecognizerState::Changed);
  // Ended is sent as well, so the limit is checked on the zoom that remains when the fingers lift.
  pinch.setState(platform::UIGestureRecognizerState::Ended);
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2.5);
}

TEST_F(QKPhotoPreviewWidgetsTest, APullDownFromTheTopIsLeftToThePreviewerAnyOtherPanScrolls) {
  auto zoom = QKPhotoPreviewImageView::imageViewWithFrame({0, 0, 375, 667});
  zoom->setImage(qktest::solidImage({4000, 3000}, platform::UIColor::blackColor()));
  zoom->setZoomEnable(true);
  auto& pan = *zoom->panGestureRecognizer();
  struct Case {
    double velocityY;
    double offsetY;
    // False means the scroll view's pan gives way. Only the first case does so: moving down while
    // already at the top. The same speed at offset 40 still has content above to scroll to, and no
    // vertical speed counts as an ordinary pan.
    bool begins;
  } cases[] = {{300, 0, false}, {300, 40, true}, {-300, 0, true}, {0, 0, true}};
  for (const auto& c : cases) {
    // The fitted picture is only 281 high and would leave nothing to scroll. A content height of
    // 2000 leaves 2000 - 667 = 1333 points, so an offset of 40 is a real position.
    zoom->setContentSize({375, 2000});
    zoom->setContentOffset({0, c.offsetY});
    pan.setVelocity({0, c.velocityY});
    EXPECT_EQ(zoom->gestureRecognizerShouldBegin(pan), c.begins) << c.velocityY << " at " << c.offsetY;
  }
}

TEST_F(QKPhotoPreviewWidgetsTest, TheFullSizeButtonsStatesTitlesAndTaps) {
  std::vector<int64_t> entered;
  QKPhotoPreviewProgressButton button({0, 0, 140, 40});
  // Set after construction, so the list holds changes only and not the state the button starts in.
  // The list is declared before the button and therefore outlives it.
  button.buttonStateChangedBlock = [&](int64_t state) { entered.push_back(state); };
  EXPECT_EQ(button.currentTitle(), "查看原图");
  button.handleButtonTaped();  // 0 -> 1
  EXPECT_EQ(button.currentTitle(), "加载中...");
  button.handleButtonTaped();  // ignored while asked for
  // The first progress moves the button from 1 to 2, and the title shows the share with one
  // decimal: 0.256 gives 25.6%.
  button.setProgress(0.256);
  EXPECT_EQ(button.currentTitle(), "25.6%");
  button.setProgress(0.5);  // the same state: no second change
  EXPECT_EQ(button.currentTitle(), "50.0%");
  button.handleButtonTaped();  // 2 -> 3
  EXPECT_EQ(button.currentTitle(), "查看原图");
  button.handleButtonTaped();  // 3 -> 1: asks again
  // Goes from 1 straight to 4: a finished download need not have reported any progress in between.
  button.setProgress(1);
  EXPECT_EQ(button.currentTitle(), "下载完成");
  button.handleButtonTaped();  // 4 -> 0
  button.setProgress(-0.5);    // anything outside [0, 1) finishes
  // In order: the first tap, the first progress, the tap while loading, the tap that asks again,
  // the progress of 1, the tap after finishing and the progress of -0.5. The ignored tap and the
  // second progress leave no entry.
  EXPECT_EQ(entered, (std::vector<int64_t>{1, 2, 3, 1, 4, 0, 4}));

  // A page's producer wins; none for a state falls back to the default.
  QKPhotoPreviewProgressButton produced({0, 0, 140, 40}, [](int64_t state, double) -> std::optional<std::string> {
    if (state == QKPhotoPreviewProgressButton::kReady) return "View original(2 MB)";
    return std::nullopt;
  });
  // The producer is asked already for the first title, before any tap or progress.
  EXPECT_EQ(produced.currentTitle(), "View original(2 MB)");
  produced.handleButtonTaped();
  EXPECT_EQ(produced.currentTitle(), "加载中...");
  EXPECT_EQ(produced.layer().cornerRadius(), 5);
}

TEST_F(QKPhotoPreviewWidgetsTest, TheOverlayShowsAndHidesOnceEachAndLetsTouchesThroughToThePicture) {
  auto overlay = std::make_shared<QKPhotoPreviewOverlayView>(platform::CGRect{0, 0, 375, 667});
  overlay->layoutIfNeeded();
  EXPECT_TRUE(overlay->isDisplayed());
  int completions = 0;
  overlay->showWithStatusBar(true, true, [&](bool) { ++completions; });
  // Completions may arrive on a later turn of the run loop, so a count of 0 means something only
  // after waiting.
  qktest::pumpUntilIdle();
  EXPECT_EQ(completions, 0) << "already shown: nothing happens";

  overlay->hideWithStatusBar(true, true, [&](bool) { ++completions; });
  // The displayed flag changes as soon as the hide is asked for, while the view's hidden property
  // waits for the fade. Code that asks whether the overlay is up gets the new answer during the
  // fade.
  EXPECT_FALSE(overlay->isDisplayed());
  EXPECT_FALSE(overlay->isHidden()) << "hidden only at the end of the fade";
  ASSERT_TRUE(qktest::pumpUntil([&] { return completions == 1; }));
  EXPECT_TRUE(overlay->isHidden());
  overlay->hideWithStatusBar(true, true, [&](bool) { ++completions; });
  qktest::pumpUntilIdle();
  // The second hide finds the overlay already hidden, so its completion is not called and the
  // count stays at 1.
  EXPECT_EQ(completions, 1);

  // A show straight after a hide keeps it on screen.
  overlay->showAnimated(true);
  // This hide's fade is still under way when the next show arrives. Its end must not hide the
  // overlay that has just been shown again.
  overlay->hideAnimated(true);
  overlay->showAnimated(true);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(overlay->isHidden());
  // Alpha is checked as well, since a view that is not hidden could still be left faded out.
  EXPECT_EQ(overlay->alpha(), 1);

  // The middle goes through; the bars take their touches.
  EXPECT_EQ(overlay->hitTest({187, 333}, nullptr), nullptr);
  // y = 10 lies within the 64 points of the navigation bar.
  EXPECT_NE(overlay->hitTest({187, 10}, nullptr), nullptr);
  EXPECT_EQ(overlay->navigationBar()->frame().height(), 64) << "44 and the status bar";
  // The bar sits on the lower edge: 667 - 49 = 618.
  EXPECT_EQ(overlay->bottomBar()->frame(), (platform::CGRect{0, 618, 375, 49}));
}

TEST_F(QKPhotoPreviewWidgetsTest, TheBottomBarKeepsItsButtonsForAnEmptyReloadAndMarksDisabledAndSelectedItems) {
  auto bar = std::make_shared<QKPhotoPreviewBottomBar>(platform::CGRect{0, 0, 375, 49});
  auto plain = QKPhotoPreviewBottomItem::itemWithImage(qktest::solidImage({24, 24}, platform::UIColor::whiteColor()),
                                                       nullptr, std::nullopt);
  auto chosen = QKPhotoPreviewBottomItem::itemWithImage(qktest::solidImage({24, 24}, platform::UIColor::whiteColor()),
                                                        qktest::solidImage({24, 24}, platform::UIColor::blackColor()),
                                                        std::nullopt);
  chosen->selected = true;
  auto off = QKPhotoPreviewBottomItem::itemWithImage(nullptr, nullptr, std::nullopt);
  off->disable = true;
  // The fallback lets a selected item without a second picture still show something.
  EXPECT_EQ(plain->selectedImage, plain->image) << "no selected image: the normal one";
  bar->reloadDataWithItems({plain, chosen, off});
  bar->layoutIfNeeded();
  ASSERT_EQ(bar->buttons().size(), 3u);
  // Three items share 375 points, 125 each, so the second one starts at 125.
  EXPECT_EQ(bar->buttons()[1]->frame(), (platform::CGRect{125, 0, 125, 49}));
  EXPECT_TRUE(bar->buttons()[1]->isSelected());
  EXPECT_EQ(bar->buttons()[1]->currentImage(), chosen->selectedImage);
  EXPECT_FALSE(bar->buttons()[2]->isEnabled());
  EXPECT_FALSE(qktest::tap(bar->buttons()[2])) << "a disabled item sends no tap";
  // Each button leads back to the item it was made from, which is how a tap finds its item.
  EXPECT_EQ(qk_item(*bar->buttons()[0]), plain);

  bar->reloadDataWithItems({});
  // An empty list hides the bar but leaves its three buttons in place; only a list with items
  // replaces them.
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(bar->buttons().size(), 3u);
  bar->reloadDataWithItems({off});
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->buttons().size(), 1u);
}

TEST_F(QKPhotoPreviewWidgetsTest, TheRingFillsClampsOpensOnceAndSpinsWithOneRotation) {
  auto ring = std::make_shared<QKPhotoPreviewProgressView>(platform::CGRect{0, 0, 100, 100});
  ring->setShowsText(true);
  ring->setIndeterminate(true);
  ring->setIndeterminate(true);
  EXPECT_EQ(ring->backgroundLayer()->animationKeys().size(), 1u) << "spinning set twice adds one rotation";
  EXPECT_TRUE(ring->textLabel()->isHidden()) << "no percentage while spinning";

  // One call does several things: it ends the spinning, clamps 1.5 to 1, fills the ring and starts
  // the opening.
  ring->setProgress(1.5);
  EXPECT_FALSE(ring->indeterminate());
  EXPECT_TRUE(ring->backgroundLayer()->animationKeys().empty());
  EXPECT_EQ(ring->progressLayer()->strokeEnd, 1);
  EXPECT_EQ(ring->textLabel()->text(), "100%");
  EXPECT_TRUE(ring->isOpening());
  ASSERT_TRUE(qktest::pumpUntil([&] { return !ring->isOpening(); }));
  EXPECT_TRUE(ring->isHidden()) << "the opening ends hidden";
  // The opening has already run for this ring, so another full amount must not start it again.
  ring->setProgress(2);
  EXPECT_FALSE(ring->isOpening()) << "a second amount of 1 or more does nothing";

  auto hidden = std::make_shared<QKPhotoPreviewProgressView>(platform::CGRect{0, 0, 100, 100});
  hidden->setHidden(true);
  // Clamped to 0, and an amount of 0 leaves a hidden ring hidden. The 0.5 below is what brings it
  // on screen.
  hidden->setProgress(-0.2);
  EXPECT_EQ(hidden->progress(), 0);
  EXPECT_TRUE(hidden->isHidden()) << "no amount shows no view";
  hidden->setProgress(0.5);
  EXPECT_FALSE(hidden->isHidden());
  EXPECT_EQ(hidden->progressLayer()->strokeEnd, 0.5);

  // One ring per view.
  auto page = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 375, 667});
  auto first = QKPhotoPreviewUtil::showProgressViewAtView(page);
  // The second call returns the ring already on the page, so callers need not remember whether
  // they have shown one.
  EXPECT_EQ(QKPhotoPreviewUtil::showProgressViewAtView(page), first);
  EXPECT_EQ(page->subviews().size(), 1u);
  QKPhotoPreviewUtil::hideProgressViewAtView(page);
  EXPECT_TRUE(page->subviews().empty());
  // Hiding when no ring is left has to be harmless, since a page may be told to hide more than
  // once.
  QKPhotoPreviewUtil::hideProgressViewAtView(page);
  bool called = false;
  QKPhotoPreviewUtil::setHiddenForView(true, nullptr, 0.3, [&](bool) { called = true; });
  qktest::pumpUntilIdle();
  EXPECT_FALSE(called) << "no view: no completion";

  // A show during a hide's fade keeps the view (the full-size button, hidden
  // as a swipe begins and shown as it ends): the fade's end hides nothing.
  auto button = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 140, 40});
  int ended = 0;
  QKPhotoPreviewUtil::setHiddenForView(true, button, 0.3, [&](bool) { ++ended; });
  QKPhotoPreviewUtil::setHiddenForView(false, button, 0.3, [&](bool) { ++ended; });
  // Both completions still run, the overtaken hide's included, so a caller can count on each being
  // answered.
  ASSERT_TRUE(qktest::pumpUntil([&] { return ended == 2; }));
  EXPECT_FALSE(button->isHidden());
  EXPECT_EQ(button->alpha(), 1);
  // Without this a version that never hides would pass the check above.
  QKPhotoPreviewUtil::setHiddenForView(true, button, 0.3, [&](bool) { ++ended; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return ended == 3; }));
  EXPECT_TRUE(button->isHidden()) << "a hide alone still hides";
}

TEST_F(QKPhotoPreviewWidgetsTest, ThePullDecidesByDistanceAndTimesItsRelease) {
  struct Case {
    // The limit for a page 667 high lies between 49 and 51, and the direction of the pull does not
    // matter.
    double delta;
    bool dismisses;
  } cases[] = {{49, false}, {51, true}, {-49, false}, {-51, true}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(Interactive::dismissesWithVerticalDelta(c.delta, 667), c.dismisses) << c.delta;
  // A speed of 0 gives no time to divide out, so the longest duration is used.
  EXPECT_DOUBLE_EQ(Interactive::finishDuration(true, 600, 0), 0.45) << "no speed";
  // Distance over speed: 600 / 4000 = 0.15 s. At a speed of 100 the same distance would take 6 s,
  // which is cut to 0.45.
  EXPECT_DOUBLE_EQ(Interactive::finishDuration(true, 600, 4000), 0.15);
  EXPECT_DOUBLE_EQ(Interactive::finishDuration(true, 600, 100), 0.45) << "at most 0.45 s";
  // Springing back starts from 0.2 s and grows with the speed, here to 0.27 s. The distance of 49
  // plays no part.
  EXPECT_DOUBLE_EQ(Interactive::finishDuration(false, 49, 1000), 0.2 + 1000 * 0.00007);
  EXPECT_DOUBLE_EQ(Interactive::finishDuration(false, 49, 0), 0.2);
  EXPECT_DOUBLE_EQ(Interactive::_backgroundAlphaForPanningWithVerticalDelta(0, 667), 1);
  // 333.5 is half the page and already gives the lowest alpha, 0.1. A longer pull, in either
  // direction, does not go below it.
  EXPECT_DOUBLE_EQ(Interactive::_backgroundAlphaForPanningWithVerticalDelta(333.5, 667), 0.1);
  EXPECT_DOUBLE_EQ(Interactive::_backgroundAlphaForPanningWithVerticalDelta(-600, 667), 0.1);
}

TEST_F(QKPhotoPreviewWidgetsTest, TheTransitionZoomsInHalfASecondFadesInAFifthAndOnlyFadesWithoutBothEnds) {
  QKPhotoPreviewTransitionAnimator animator;
  // The duration depends on the views held by the animator, so a null context is enough here.
  EXPECT_DOUBLE_EQ(animator.transitionDuration(nullptr), 0.3);
  EXPECT_DOUBLE_EQ(animator._fadeDurationForTransitionContext(nullptr), 0.3);
  animator.startingView = std::make_shared<platform::UIView>();
  EXPECT_DOUBLE_EQ(animator.transitionDuration(nullptr), 0.3) << "one end: no zoom";
  animator.endingView = std::make_shared<platform::UIView>();
  EXPECT_DOUBLE_EQ(animator.transitionDuration(nullptr), 0.5);
  // The fade takes about four ninths of the zoom: 0.222 of 0.5 s. Without both views the fade
  // fills the whole 0.3 s.
  EXPECT_NEAR(animator._fadeDurationForTransitionContext(nullptr), 0.222, 0.001);
  animator.setAnimationDurationFadeRatio(2);
  // Ratios above 1 are cut to 1, as a fade cannot outlast the transition it belongs to.
  EXPECT_EQ(animator.animationDurationFadeRatio(), 1.0);
  animator.setAnimationDurationEndingViewFadeInRatio(0.2);
  EXPECT_EQ(animator.animationDurationEndingViewFadeInRatio(), 0.2);

  // A copy of an image view is an image view of the same picture and size.
  auto thumbnail = std::make_shared<platform::UIImageView>();
  thumbnail->setImage(qktest::solidImage({40, 40}, platform::UIColor::whiteColor()));
  thumbnail->setFrame({10, 20, 40, 40});
  auto copy = std::dynamic_pointer_cast<platform::UIImageView>(QKPhotoPreviewTransitionAnimator::animationViewFromView(thumbnail));
  // The cast gives null if the copy were a plain view, and the lines below would then have nothing
  // to read.
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->image(), thumbnail->image());
  EXPECT_EQ(copy->frame().size, (CGSize{40, 40}));
  EXPECT_EQ(QKPhotoPreviewTransitionAnimator::animationViewFromView(nullptr), nullptr);

  // From inside a zoomed scroll view the centre counts its offset.
  auto container = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 375, 667});
  auto zoom = QKPhotoPreviewImageView::imageViewWithFrame({0, 0, 375, 667});
  container->addSubview(zoom);
  zoom->setImage(qktest::solidImage({4000, 3000}, platform::UIColor::blackColor()));
  zoom->setZoomScale(2);
  zoom->setContentOffset({100, 0});
  const auto centre = QKPhotoPreviewTransitionAnimator::_centerPointForView(zoom->imageViewContainerView(), container);
  // At zoom 2 the content is 750 wide, so the correction is (375 - 750) / 2 = -187.5. The offset
  // of 100 is added by the correction and taken off again by the conversion into the container,
  // which is why both are written out.
  EXPECT_EQ(centre.x, zoom->imageViewContainerView()->center().x + (375 - 750) / 2.0 + 100 - 100)
      << "corrected by the content, then into the container";
}

TEST_F(QKPhotoPreviewWidgetsTest, TheTitleBarsCloseButtonIsOptional) {
  auto bar = std::make_shared<QKPhotoPreviewNavigationBar>(platform::CGRect{0, 0, 375, 64});
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->closeButton()->frame(), (platform::CGRect{10, 20, 44, 44}));
  // The title keeps the same margin on both sides: 10 + 44 + 10 = 64 on the left, and 375 - 2 * 64
  // = 247 for its width.
  EXPECT_EQ(bar->titleLabel()->frame(), (platform::CGRect{64, 20, 247, 44}));
  bar->handleCloseButtonTaped();  // no block: nothing
  int taps = 0;
  bar->closeButtonTapedBlock = [&] { ++taps; };
  EXPECT_TRUE(qktest::tap(bar->closeButton()));
  EXPECT_EQ(taps, 1);
}

}  // namespace
