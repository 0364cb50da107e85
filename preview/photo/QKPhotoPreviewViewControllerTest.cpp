// The previewer driven as a person would: shown from a list, swiped,
// tapped, zoomed and pulled down, with photos that answer as told.
#include "preview/photo/QKPhotoPreviewViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDocumentInteractionController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "preview/photo/QKPhotoPreviewNavigationBar.h"
#include "preview/photo/QKPhotoPreviewProgressButton.h"
#include "preview/photo/QKPhotoPreviewProgressView.h"
#include "preview/photo/QKPhotoPreviewViewControllerTransitioning.h"
#include "testing/Files.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"

namespace {

using platform::UIColor;

// A photo whose loads answer on the main queue as the test says.
class FakePhoto : public QKPhotoPreviewPhoto {
 public:
  // The size and colour shape the picture that requestPreviewImageWithProgress delivers; the other
  // images of this photo have fixed sizes and colours of their own.
  FakePhoto(platform::CGSize size, UIColor colour) : size_(size), colour_(colour) {}

  // No picture is ever ready here: image() is null, hasImage() is false and setImage drops what it
  // is given. A page therefore has to go through requestPreviewImageWithProgress, which is what
  // previewAsks counts.
  Image image() const override { return nullptr; }
  bool hasImage() const override { return false; }
  Image placeholderImage() const override { return qktest::solidImage({60, 60}, UIColor::colorWithWhite(0.3)); }
  Image errorImage() const override { return error_; }
  Image limitErrorImage() const override { return limit_; }
  Image defaultImage() const override { return default_; }
  void setImage(Image) override {}
  void setPlaceholderImage(Image) override {}
  void setErrorImage(Image image) override { error_ = std::move(image); }
  void setLimitErrorImage(Image image) override { limit_ = std::move(image); }
  void setDefaultImage(Image image) override { default_ = std::move(image); }
  bool localOrignImageFileExist() const override { return false; }
  // Reads the field at each call, so a test can change the answer while a page is open, as when a
  // finished download leaves a local copy.
  bool canPreviewOrignImage() const override { return canOriginal; }
  std::optional<std::string> orignImageFileSize() const override { return "2.0 MB"; }
  uint64_t imageSize() const override { return bytes; }
  std::optional<std::string> filePath() const override { return path; }
  bool isDonwloadingOrignImage() const override { return false; }
  // With holdsCopyCheck, the local copy's check answers when the test says (answerCopyCheck).
  void whenLocalCopyChecked(std::function<void()> block) override {
    // By default the block runs inside this call, before the caller goes on. When held, blocks
    // queue in the order they were asked for.
    if (!holdsCopyCheck) return block();
    heldChecks.push_back(std::move(block));
  }
  void answerCopyCheck() {
    // The list is moved out and emptied before a block runs. A block that asks for another check
    // then appends to the member, not to the vector being looped over, and its answer waits for
    // the next call.
    auto held = std::move(heldChecks);
    heldChecks.clear();
    for (auto& block : held) block();
  }
  // Counts the ask and settles the outcome at once, but answers on a later turn of the main queue,
  // so the caller sees its loading state first. Progress is not reported.
  void requestPreviewImageWithProgress(Progress, Completion completion) override {
    ++previewAsks;
    // fails is read at the time of the ask, so it has to be set before the previewer opens;
    // changing it later does not alter an answer already queued.
    auto image = fails ? nullptr : qktest::solidImage(size_, colour_);
    const bool failed = fails;
    // The block captures copies of the completion, the image and the outcome, not the photo
    // itself, so it can still run if the photo is gone by then.
    platform::DispatchQueue::main().async([completion, image, failed] {
      // A success carries an image and no error, a failure a null image and an error.
      completion(image, failed ? std::optional<platform::Error>(platform::Error{"net", 500, "HTTP 500"}) : std::nullopt);
    });
  }
  // Nothing is answered here. The test plays the download itself by calling the two stored
  // callbacks, which are empty until the first ask and are replaced by each later one.
  void requestOrignImageWithProgress(Progress progress, Completion completion) override {
    ++originalAsks;
    originalProgress = std::move(progress);
    originalCompletion = std::move(completion);
  }
  // Hands out the same item objects as unableFunctionItems, with the flag turned the other way.
  // Whichever of the two ran last decides the state seen by everyone holding the items.
  Items functionItems() override {
    for (auto& item : items_) item->disable = false;
    return items_;
  }
  Items unableFunctionItems() override {
    for (auto& item : items_) item->disable = true;
    return items_;
  }
  // Keeps the index of the tapped bottom item, so a test can compare it with the one the delegate
  // received.
  void photoPreviewController(QKPhotoPreviewViewController&, const std::shared_ptr<QKPhotoPreviewBottomItem>&,
                              long index) override {
    tapped.push_back(index);
  }

  bool fails = false;
  bool canOriginal = false;
  bool holdsCopyCheck = false;
  std::vector<std::function<void()>> heldChecks;
  // Empty unless a test gives one; the page's open-elsewhere button then has no local file to
  // offer and asks for the full-size picture instead.
  std::optional<std::string> path;
  uint64_t bytes = 1000;
  int previewAsks = 0;
  int originalAsks = 0;
  Progress originalProgress;
  Completion originalCompletion;
  std::vector<long> tapped;

 private:
  platform::CGSize size_;
  UIColor colour_;
  Image error_ = qktest::solidImage({80, 80}, UIColor::colorWithRed(0.6, 0.2, 0.2));
  Image limit_ = qktest::solidImage({80, 80}, UIColor::colorWithRed(0.2, 0.2, 0.6));
  Image default_;
  // Two items, so the bottom bar is expected to have two buttons, with indexes 0 and 1.
  Items items_{QKPhotoPreviewBottomItem::itemWithImage(qktest::solidImage({24, 24}, UIColor::whiteColor()), nullptr, std::nullopt),
               QKPhotoPreviewBottomItem::itemWithImage(qktest::solidImage({24, 24}, UIColor::whiteColor()), nullptr, std::nullopt)};
};

// What the previewer told its delegate.
class Recorder : public QKPhotoPreviewerDelegate {
 public:
  // Called for the first picture as well as for each turn, so slid is the full trail of pages
  // shown: opening at 2 and swiping once gives {2, 3}.
  std::shared_ptr<platform::UIView> photoPreviewViewController(QKPhotoPreviewViewController&,
                                                               const std::shared_ptr<QKPhotoPreviewPhoto>&,
                                                               unsigned long index) override {
    slid.push_back(index);
    return slideView;
  }
  void viewWillDismissAtPhotoPreviewViewController(QKPhotoPreviewViewController&) override { ++willDismiss; }
  void viewDidDismissAtPhotoPreviewViewController(QKPhotoPreviewViewController&) override { ++didDismiss; }
  void photoPreviewViewController(QKPhotoPreviewViewController&,
                                  const std::shared_ptr<QKPhotoPreviewBottomItem>&,
                                  unsigned long index,
                                  const std::shared_ptr<QKPhotoPreviewPhoto>&) override {
    selected.push_back(index);
  }
  std::vector<unsigned long> slid;
  std::vector<unsigned long> selected;
  // Null by default, which leaves the previewer with the reference view it was given; a view set
  // here takes that one's place.
  std::shared_ptr<platform::UIView> slideView;
  // The two counts differ after a cancelled pull: the start of a dismissal raises willDismiss, and
  // didDismiss follows when the previewer has really gone.
  int willDismiss = 0;
  int didDismiss = 0;
};

// In the test's scratch folder, or where QK_TEST_PNG_DIR says, to be looked at.
std::string picture(const std::string& name) {
  // An unset variable and an empty one both fall back to the scratch folder.
  const char* kept = std::getenv("QK_TEST_PNG_DIR");
  return std::string(kept && *kept ? kept : ::testing::TempDir()) + "/photo-previewer-" + name + ".png";
}

// Puts a navigation controller with one white list screen in a window. The list's thumbnail is the
// view the previewer zooms out of and back into, and the recorder outlives each previewer, so its
// counts add up when a test opens several.
class QKPhotoPreviewViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    list_ = std::make_shared<platform::UIViewController>();
    list_->view()->setBackgroundColor(UIColor::whiteColor());
    thumbnail_ = std::make_shared<platform::UIImageView>();
    thumbnail_->setImage(qktest::solidImage({40, 40}, UIColor::colorWithRed(0.1, 0.5, 0.8)));
    thumbnail_->setFrame({16, 120, 40, 40});
    list_->view()->addSubview(thumbnail_);
    navigation_ = std::make_shared<platform::UINavigationController>(list_);
    window_ = show(navigation_);
    recorder_ = std::make_shared<Recorder>();
  }

  // Makes landscape photos of 1200 by 900 whose three colours repeat, so neighbours differ: of
  // five photos, the fourth has the colour of the first.
  std::vector<std::shared_ptr<FakePhoto>> photos(int count) {
    const UIColor colours[] = {UIColor::colorWithRed(0.9, 0.5, 0.2), UIColor::colorWithRed(0.2, 0.7, 0.4),
                               UIColor::colorWithRed(0.3, 0.4, 0.9)};
    std::vector<std::shared_ptr<FakePhoto>> made;
    for (int i = 0; i < count; ++i) made.push_back(std::make_shared<FakePhoto>(platform::CGSize{1200, 900}, colours[i % 3]));
    return made;
  }

  // Shows a previewer the way the list does and returns once the opening movement has had time to
  // end. The request, the reference view and the delegate are set before it is shown, because the
  // delegate is already asked about the first picture while it opens.
  std::shared_ptr<QKPhotoPreviewViewController> open(const std::vector<std::shared_ptr<FakePhoto>>& shown, int first,
                                                     bool fromExchange = false) {
    QKPhotoPreviewViewController::Photos list(shown.begin(), shown.end());
    // A negative index passes no default photo and never reaches into the list, which lets a test
    // open an empty one.
    auto previewer = QKPhotoPreviewViewController::photoPreviewerViewControllerWithDefaultPhoto(
        qktest::processUser(), first < 0 ? nullptr : list[static_cast<size_t>(first)], list);
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(nullptr);
    // Marks the files as coming from the exchange space, where the actions are shown but disabled.
    request->fromExchange = fromExchange;
    previewer->setPreviewRequest(request);
    previewer->setReferenceViewForDefaultPhoto(thumbnail_);
    previewer->setDelegate(recorder_);
    previewer->showFromViewController(list_);
    // The zoom out of the row's icon ends.
    qktest::pumpFor(std::chrono::milliseconds(600));
    window_->layoutIfNeeded();
    return previewer;
  }
  static std::string title(const std::shared_ptr<QKPhotoPreviewViewController>& previewer) {
    return previewer->overlayView()->titile();
  }
  // Returns whether a page was turned: false before the first picture and after the last.
  static bool swipe(const std::shared_ptr<QKPhotoPreviewViewController>& previewer, bool forward) {
    return previewer->pageViewController()->turnPage(forward ? platform::UIPageViewControllerNavigationDirection::Forward
                                                             : platform::UIPageViewControllerNavigationDirection::Reverse);
  }

  std::shared_ptr<platform::UIViewController> list_;
  std::shared_ptr<platform::UIImageView> thumbnail_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<Recorder> recorder_;
};

TEST_F(QKPhotoPreviewViewControllerTest, OpensOnTheTappedPictureSwipesThroughTheListAndRemembersWhatWasSeen) {
  auto shown = photos(5);
  auto previewer = open(shown, 2);
  ASSERT_TRUE(navigation_->presentedViewController());
  EXPECT_EQ(title(previewer), "3 of 5");
  EXPECT_FALSE(previewer->overlayView()->isHidden()) << "shown once the previewer appeared";
  // Zooming is enabled once the picture has replaced the placeholder, so the tests wait for it as
  // the sign that the load is over.
  ASSERT_TRUE(qktest::pumpUntil([&] { return previewer->currentPage()->scalingImageView()->isZoomEnable(); }));
  // The picture is fitted to the 375-point width: 375 × 900 / 1200 = 281.25, which ends as 281
  // whole points.
  EXPECT_EQ(previewer->currentPage()->scalingImageView()->imageViewContainerView()->frame().size,
            (platform::CGSize{375, 281}));
  (void)platform::writeViewPNG(*window_, picture("third-of-five"));

  EXPECT_TRUE(swipe(previewer, true));
  EXPECT_TRUE(swipe(previewer, true));
  EXPECT_EQ(title(previewer), "5 of 5");
  EXPECT_FALSE(swipe(previewer, true)) << "nothing after the last";
  EXPECT_TRUE(swipe(previewer, false));
  EXPECT_EQ(title(previewer), "4 of 5");
  // Swiping back to the fourth picture does not list it a second time.
  QKPhotoPreviewViewController::Photos expected{shown[2], shown[3], shown[4]};
  EXPECT_EQ(previewer->previewedPhotos(), expected) << "each once, in the order first shown";
  // The opening gives 2, the two swipes 3 and 4, the refused swipe nothing, and the swipe back 3
  // again. Unlike previewedPhotos, this list keeps repeats.
  EXPECT_EQ(recorder_->slid, (std::vector<unsigned long>{2, 3, 4, 3}));

  // The first page has nothing before it.
  previewer->setCurrentPhoto(shown[0], false);
  EXPECT_EQ(title(previewer), "1 of 5");
  EXPECT_FALSE(swipe(previewer, false));
}

// The wheel turns as Left and Right do, over the picture or over a bar: a
// notch down to the next picture, up to the one before; a spin of the wheel
// (notches close together, or one event of several) turns only one.
TEST_F(QKPhotoPreviewViewControllerTest, TheWheelTurnsOnePicturePerNotchOrSpinAsTheArrowKeysDo) {
  auto previewer = open(photos(4), 0);
  // Time moves here as the steps say, so whether two notches belong to one spin does not depend on
  // how fast the machine runs the test.
  platform::ManualClock clock;
  platform::UIInputRouter router;
  const platform::CGPoint middle{187, 333};
  auto& bar = *previewer->overlayView()->bottomBar();
  // A null target view means window coordinates, which is what the router takes for the pointer's
  // place.
  const platform::CGRect barFrame = bar.convertRectToView(bar.bounds(), nullptr);
  const platform::CGPoint overBar{barFrame.midX(), barFrame.midY()};
  // Twice the time that joins notches into one spin, so a notch this late starts a new one. A
  // tenth of it is a fifth of that time, well within the same spin.
  const double apart = QKPhotoPreviewViewController::kWheelGestureSeconds * 2;
  // One key press or wheel event, with the title expected after it. The steps run in order on one
  // previewer, so each starts from the page the step before left.
  struct Step {
    const char* what;
    bool arrow;
    platform::CGPoint at;
    platform::CGFloat notchesX, notchesY;
    double after;  // seconds since the step before
    const char* title;
  };
  // Signs follow the wheel: a negative vertical count is a notch down and goes forward, a positive
  // one goes back, and a negative horizontal count goes forward too. The size of the count does
  // not matter: -3 moves one picture, from 2 to 3.
  const Step steps[] = {
      {"Right", true, {}, 0, 0, 0, "2 of 4"},
      {"Left", true, {}, 0, 0, 0, "1 of 4"},
      {"a notch down", false, middle, 0, -1, apart, "2 of 4"},
      {"the same spin", false, middle, 0, -1, apart / 10, "2 of 4"},
      {"a spin of three notches in one", false, middle, 0, -3, apart, "3 of 4"},
      {"a notch up over the bar", false, overBar, 0, 1, apart, "2 of 4"},
      {"a notch to the right", false, middle, -1, 0, apart, "3 of 4"},
      {"down to the last", false, middle, 0, -1, apart, "4 of 4"},
      {"down past the last", false, middle, 0, -1, apart, "4 of 4"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The clock moves before the event is sent, since the gap is measured from the wheel event
    // before this one.
    clock.advanceSeconds(step.after);
    if (step.arrow) {
      router.key(std::string(step.what) == "Right" ? platform::UIInputRouter::Key::Right
                                                   : platform::UIInputRouter::Key::Left);
    } else {
      router.wheel(step.at, step.notchesX, step.notchesY);
    }
    EXPECT_EQ(title(previewer), step.title);
  }
  // Nine steps and the opening leave eight entries: the second notch of the same spin and the
  // notch past the last picture turn no page, so the delegate is not asked about them.
  EXPECT_EQ(recorder_->slid, (std::vector<unsigned long>{0, 1, 0, 1, 2, 1, 2, 3}));
}

TEST_F(QKPhotoPreviewViewControllerTest, ATapTogglesTheOverlayAndABottomItemReachesThePhotoThenTheDelegate) {
  auto shown = photos(3);
  auto previewer = open(shown, 0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return previewer->currentPage()->scalingImageView()->isZoomEnable(); }));
  auto zoom = previewer->currentPage()->scalingImageView();
  ASSERT_TRUE(qktest::fireGesture(zoom->singleTapGesture()));
  // isDisplayed changes as soon as the tap is handled, while isHidden follows when the fade has
  // ended; hence the wait between the two checks.
  EXPECT_FALSE(previewer->overlayView()->isDisplayed());
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_TRUE(previewer->overlayView()->isHidden());
  (void)platform::writeViewPNG(*window_, picture("overlay-hidden"));
  ASSERT_TRUE(qktest::fireGesture(zoom->singleTapGesture()));
  EXPECT_TRUE(previewer->overlayView()->isDisplayed());

  auto& buttons = previewer->overlayView()->bottomBar()->buttons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(qktest::tap(buttons[1]));
  // Both get the index of the same tap: the photo through its own callback, the delegate through
  // the recorder.
  EXPECT_EQ(shown[0]->tapped, (std::vector<long>{1}));
  EXPECT_EQ(recorder_->selected, (std::vector<unsigned long>{1}));

  // An abandoned swipe leaves the overlay hidden until the next tap.
  previewer->pageViewControllerWillTransitionToViewControllers(*previewer->pageViewController(), {});
  previewer->pageViewControllerDidFinishAnimating(*previewer->pageViewController(), true, {}, false);
  EXPECT_FALSE(previewer->overlayView()->isDisplayed());
  ASSERT_TRUE(qktest::fireGesture(zoom->singleTapGesture()));
  EXPECT_TRUE(previewer->overlayView()->isDisplayed());
}

TEST_F(QKPhotoPreviewViewControllerTest, EscapeClosesThePreviewerWithTheOverlayShownOrHidden) {
  // The second round matters because hiding the overlay takes the close button off the screen, and
  // Escape still has to work then.
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "with the overlay");
    // Opened from a folder deeper in: the bar below has a back button.
    navigation_->setViewControllers({std::make_shared<platform::UIViewController>(), list_}, false);
    window_->layoutIfNeeded();
    auto previewer = open(photos(2), 0);
    ASSERT_TRUE(qktest::pumpUntil([&] { return previewer->currentPage()->scalingImageView()->isZoomEnable(); }));
    if (fullScreen) {
      ASSERT_TRUE(qktest::fireGesture(previewer->currentPage()->scalingImageView()->singleTapGesture()));
      ASSERT_TRUE(qktest::pumpUntil([&] { return previewer->overlayView()->isHidden(); }));
    }
    // The recorder is shared by both rounds, so the expected count is taken relative to what it
    // held before this one.
    const int closed = recorder_->didDismiss;
    platform::UIInputRouter router;
    router.key(platform::UIInputRouter::Key::Escape);
    ASSERT_TRUE(qktest::pumpUntil([&] { return recorder_->didDismiss == closed + 1; }));
    EXPECT_FALSE(navigation_->presentedViewController());
    EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "the folder below stays";
  }
}

TEST_F(QKPhotoPreviewViewControllerTest, FromTheExchangeSpaceEveryActionIsShownDisabled) {
  auto previewer = open(photos(3), 1, true);
  // The first round checks the middle picture, the second the last one, so the disabled state has
  // to survive a page turn. The final swipe has nowhere to go and its result is not needed.
  for (int page = 0; page < 2; ++page) {
    for (const auto& button : previewer->overlayView()->bottomBar()->buttons()) EXPECT_FALSE(button->isEnabled());
    swipe(previewer, true);
  }
}

TEST_F(QKPhotoPreviewViewControllerTest, AnEmptyListShowsNoPageAndAStrayDefaultOpensTheFirst) {
  auto empty = open({}, -1);
  EXPECT_EQ(empty->currentPage(), nullptr);
  EXPECT_EQ(title(empty), "");
  // The list has to be free again before it can present the second previewer.
  empty->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  auto shown = photos(2);
  QKPhotoPreviewViewController::Photos list(shown.begin(), shown.end());
  // This photo is not in the list, so no index can be found for it and the previewer falls back to
  // the first picture.
  auto stray = std::make_shared<FakePhoto>(platform::CGSize{10, 10}, UIColor::blackColor());
  // Built without open(), which takes its default photo from the list and so cannot pass a stray
  // one.
  auto previewer = QKPhotoPreviewViewController::photoPreviewerViewControllerWithDefaultPhoto(
      qktest::processUser(), stray, list);
  previewer->showFromViewController(list_);
  qktest::pumpUntilIdle();
  EXPECT_EQ(previewer->currentDisplayPhoto(), list[0]);
  previewer->showFromViewController(nullptr);  // nothing
}

TEST_F(QKPhotoPreviewViewControllerTest, APullDownBelowTheThresholdSpringsBackAndPastItCloses) {
  auto shown = photos(3);
  auto previewer = open(shown, 0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return previewer->currentPage()->scalingImageView()->isZoomEnable(); }));
  auto& pan = *previewer->panGestureReconizer();
  // A sideways drag is the page's, not the pull.
  EXPECT_FALSE(qktest::fireGesture(pan, std::nullopt, {{-80, 10}, {-160, 12}}));
  EXPECT_EQ(recorder_->willDismiss, 0);

  // 49 of 667 points: back, the overlay shown again, no dismissal.
  ASSERT_TRUE(qktest::fireGesture(pan, std::nullopt, {{0, 20}, {0, 49}}));
  // The context is held for as long as the interaction lasts, so its absence tells that the spring
  // back has finished.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !previewer->transitioning()->interactiveTransitioning()->transitionContext(); }));
  qktest::pumpUntilIdle();
  // The pull begins a real dismissal at its first movement, so the delegate hears of it even
  // though the release cancels it.
  EXPECT_EQ(recorder_->willDismiss, 1);
  EXPECT_EQ(recorder_->didDismiss, 0);
  EXPECT_TRUE(navigation_->presentedViewController()) << "still presented";
  EXPECT_TRUE(previewer->view()->window());
  // Half of 667, so the pictures are back exactly where they were before the pull.
  EXPECT_EQ(previewer->pageViewController()->view()->center().y, 333.5);
  EXPECT_TRUE(previewer->overlayView()->isDisplayed());
  EXPECT_EQ(thumbnail_->alpha(), 1) << "the row's icon shows again";

  // 120 points down: closed, zooming back into the row's icon.
  ASSERT_TRUE(qktest::fireGesture(pan, std::nullopt, {{0, 60}, {0, 120}}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return recorder_->didDismiss == 1; }));
  EXPECT_FALSE(navigation_->presentedViewController());
  EXPECT_FALSE(previewer->view()->window());
  EXPECT_EQ(thumbnail_->alpha(), 1);
  (void)platform::writeViewPNG(*window_, picture("closed"));
}

TEST_F(QKPhotoPreviewViewControllerTest, TheCloseButtonClosesWithoutTheInteractionAndZoomsIntoTheSlidView) {
  auto other = std::make_shared<platform::UIImageView>();
  other->setImage(qktest::solidImage({40, 40}, UIColor::blackColor()));
  other->setFrame({16, 200, 40, 40});
  list_->view()->addSubview(other);
  // Set before opening, because the delegate is asked for the view while the first picture is
  // being shown.
  recorder_->slideView = other;
  auto previewer = open(photos(2), 0);
  EXPECT_EQ(previewer->referenceViewForDefaultPhoto(), other) << "the delegate's view replaces the tapped one";
  EXPECT_TRUE(qktest::tap(previewer->overlayView()->navigationBar()->closeButton()));
  // The button leaves no finger to follow, so the transition is told to run by itself instead of
  // waiting for a pan.
  EXPECT_TRUE(previewer->transitioning()->forcesNonInteractiveDismissal());
  EXPECT_EQ(previewer->transitioning()->endingView(), other);
  ASSERT_TRUE(qktest::pumpUntil([&] { return recorder_->didDismiss == 1; }));
  EXPECT_FALSE(navigation_->presentedViewController());
}

TEST_F(QKPhotoPreviewViewControllerTest, AFailedLoadShowsTheErrorImageAndFrom50MBTheMessageAndOpenElsewhere) {
  // The limit is 50 × 1024 × 1024 = 52,428,800 bytes and belongs to the large side: one byte less
  // gives the plain error image, the exact value the message and the button.
  struct Case {
    uint64_t bytes;
    bool limit;
  } cases[] = {{52'428'799, false}, {52'428'800, true}};
  for (const auto& c : cases) {
    auto shown = photos(1);
    // Both values are set before open(), since the page asks for its picture while it opens.
    shown[0]->fails = true;
    shown[0]->bytes = c.bytes;
    auto previewer = open(shown, 0);
    auto page = previewer->currentPage();
    ASSERT_TRUE(qktest::pumpUntil([&] { return page->scalingImageView()->image() != shown[0]->placeholderImage(); }));
    qktest::pumpUntilIdle();
    EXPECT_EQ(page->scalingImageView()->image(), c.limit ? shown[0]->limitErrorImage() : shown[0]->errorImage());
    EXPECT_EQ(page->errorLabel()->isHidden(), !c.limit) << c.bytes;
    EXPECT_EQ(page->openOtherButton()->isHidden(), !c.limit);
    EXPECT_FALSE(page->scalingImageView()->isZoomEnable());
    if (c.limit) {
      EXPECT_EQ(page->errorLabel()->text(), "The file is over 50 MB and cannot be previewed for now");
      (void)platform::writeViewPNG(*window_, picture("limit-message"));
      // Without a local file the button asks for the full-size picture.
      EXPECT_TRUE(qktest::tap(page->openOtherButton()));
      // The button hides as soon as the ask is made, though this photo has not answered it yet.
      EXPECT_EQ(shown[0]->originalAsks, 1);
      EXPECT_TRUE(page->openOtherButton()->isHidden());
    }
    previewer->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

TEST_F(QKPhotoPreviewViewControllerTest, ClosingWhileTheOpenInMenuIsUpClosesOnlyTheMenu) {
  // The opener and the rest of this state are shared by the whole process, so they are reset
  // before the test and again after it; otherwise the replacement would reach later tests.
  platform::UIDocumentInteractionController::resetForTesting();
  platform::UIDocumentInteractionController::setOpener([](const std::string&) { return true; });
  const std::string file = ::testing::TempDir() + "/Huge.jpg";
  qktest::writeFile(file, "picture");
  auto shown = photos(1);
  shown[0]->fails = true;
  // Above the 52,428,800-byte limit, so the failed load offers the open-elsewhere button; with a
  // local path, that button brings up the menu at once.
  shown[0]->bytes = 60'000'000;
  shown[0]->path = file;
  auto previewer = open(shown, 0);
  auto page = previewer->currentPage();
  ASSERT_FALSE(page->openOtherButton()->isHidden());
  ASSERT_TRUE(qktest::tap(page->openOtherButton()));
  ASSERT_TRUE(page->documentViewController());
  ASSERT_TRUE(previewer->presentedViewController()) << "the open-in menu";
  // As in UIKit, a controller that is presenting another passes the dismissal to that one. The
  // previewer's own closing never starts, so the delegate is told nothing.
  previewer->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(previewer->presentedViewController());
  EXPECT_TRUE(navigation_->presentedViewController()) << "the previewer stays";
  EXPECT_EQ(recorder_->willDismiss, 0);
  platform::UIDocumentInteractionController::resetForTesting();
}

TEST_F(QKPhotoPreviewViewControllerTest, TheFullSizeButtonFollowsTheOverlayCountsAndFadesOnceDone) {
  auto shown = photos(1);
  shown[0]->canOriginal = true;
  auto previewer = open(shown, 0);
  auto page = previewer->currentPage();
  auto button = page->orignImageButton();
  ASSERT_TRUE(qktest::pumpUntil([&] { return page->scalingImageView()->isZoomEnable(); }));
  // Gives the button time to fade in after the overlay.
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_FALSE(button->isHidden()) << "shown with the overlay";
  EXPECT_EQ(button->currentTitle(), "View original(2.0 MB)");
  // Centred across the 375-point width: (375 - 140) / 2 = 117.5. Its lower edge is at 568 + 40 =
  // 608, 59 points above the bottom.
  EXPECT_EQ(button->frame(), (platform::CGRect{117.5, 568, 140, 40}));
  (void)platform::writeViewPNG(*window_, picture("full-size-button"));

  ASSERT_TRUE(qktest::tap(button));
  EXPECT_EQ(shown[0]->originalAsks, 1);
  EXPECT_EQ(button->currentTitle(), "Loading...");
  // 50 of 200 units is 25.0%, shown with one decimal.
  shown[0]->originalProgress({.totalUnitCount = 200, .completedUnitCount = 50});
  EXPECT_EQ(button->currentTitle(), "25.0%");
  // A tap during the download puts the first title back, but the next progress report overwrites
  // it, so the count goes on from the new figure.
  ASSERT_TRUE(qktest::tap(button));
  EXPECT_EQ(button->currentTitle(), "View original(2.0 MB)") << "until the next progress";
  shown[0]->originalProgress({.totalUnitCount = 200, .completedUnitCount = 100});
  EXPECT_EQ(button->currentTitle(), "50.0%");
  auto full = qktest::solidImage({2400, 1800}, UIColor::colorWithRed(0.9, 0.9, 0.2));
  // Changed before the last callbacks, so that if the page asks again on completion it learns that
  // there is no larger picture left to offer.
  shown[0]->canOriginal = false;  // a local copy now
  shown[0]->originalProgress({.totalUnitCount = 200, .completedUnitCount = 200});
  // The full picture replaces the preview in the same call; the button says it is done first and
  // fades afterwards, hence the wait before it is found hidden.
  shown[0]->originalCompletion(full, std::nullopt);
  EXPECT_EQ(button->currentTitle(), "Done");
  EXPECT_EQ(page->scalingImageView()->image(), full);
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_TRUE(button->isHidden());

  // A failed download resets the button for another try.
  auto again = photos(1);
  again[0]->canOriginal = true;
  previewer->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  auto second = open(again, 0);
  auto retry = second->currentPage()->orignImageButton();
  ASSERT_TRUE(qktest::tap(retry));
  // No image together with an error counts as a failure, and the button returns to the state in
  // which it can be tapped again.
  again[0]->originalCompletion(nullptr, platform::Error{"", 400, ""});
  EXPECT_EQ(retry->currentState(), QKPhotoPreviewProgressButton::kReady);
}

// The copy check runs off the main thread: on a busy machine it answers after
// the overlay has shown, on the page opened and on a page turned to.
TEST_F(QKPhotoPreviewViewControllerTest, TheFullSizeButtonShowsWhenTheCopyCheckAnswersAfterTheOverlayShowed) {
  auto shown = photos(2);
  for (auto& photo : shown) {
    photo->canOriginal = true;
    // Held from the start, so that open() returns with the overlay already shown and the check
    // still unanswered.
    photo->holdsCopyCheck = true;
  }
  auto previewer = open(shown, 0);
  ASSERT_FALSE(previewer->overlayView()->isHidden());
  auto page = previewer->currentPage();
  EXPECT_TRUE(page->orignImageButton()->isHidden()) << "not before the check answers";
  shown[0]->answerCopyCheck();
  qktest::pumpFor(std::chrono::milliseconds(400));
  // Asks whether a touch would reach the button, which says more than isHidden: a button that is
  // transparent or covered would not pass.
  EXPECT_TRUE(qktest::canTouch(*page->orignImageButton())) << "the page opened";

  ASSERT_TRUE(swipe(previewer, true));
  // Lets the overlay, which a page turn hides, come back before the second check is answered, so
  // the late answer is again what brings the button up.
  qktest::pumpFor(std::chrono::milliseconds(600));
  auto turnedTo = previewer->currentPage();
  // Makes sure that the second half looks at another page, not at the button already shown on the
  // first.
  ASSERT_NE(turnedTo, page);
  ASSERT_FALSE(previewer->overlayView()->isHidden());
  shown[1]->answerCopyCheck();
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_TRUE(qktest::canTouch(*turnedTo->orignImageButton())) << "the page turned to";
  (void)platform::writeViewPNG(*window_, picture("full-size-button-after-a-late-check"));
  EXPECT_TRUE(qktest::tap(turnedTo->orignImageButton()));
  EXPECT_EQ(shown[1]->originalAsks, 1);

  // With the overlay hidden, the button stays hidden when the check answers.
  auto hidden = photos(1);
  hidden[0]->canOriginal = true;
  hidden[0]->holdsCopyCheck = true;
  previewer->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  auto second = open(hidden, 0);
  // The overlay is hidden while the check is pending, so the answer has to look at the overlay's
  // present state and not at the one it had when the page opened.
  second->overlayView()->hideWithStatusBar(true, false);
  qktest::pumpFor(std::chrono::milliseconds(100));
  hidden[0]->answerCopyCheck();
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_TRUE(second->currentPage()->orignImageButton()->isHidden());
}

TEST_F(QKPhotoPreviewViewControllerTest, APageShowsItsPlaceholderUnderASpinningRingUntilThePictureComes) {
  auto shown = photos(1);
  // The page is used without a previewer around it, in a window of its own, so no overlay or
  // opening movement takes part.
  auto page = QKPhotoPreviewDetailViewController::initWithPhoto(shown[0]);
  auto window = std::make_shared<platform::UIWindow>();
  window->setBackgroundColor(UIColor::blackColor());
  window->makeKeyAndVisible();
  window->addSubview(page->view());
  // The page gets its size after its view was made, and the layout pass below hands that size on
  // to the ring; reading the ring's frame before that pass would be too early.
  page->view()->setFrame(window->bounds());
  window->layoutIfNeeded();
  std::shared_ptr<QKPhotoPreviewProgressView> ring;
  // The ring is recognised by its type among the page's direct subviews.
  for (const auto& subview : page->view()->subviews())
    if (auto found = std::dynamic_pointer_cast<QKPhotoPreviewProgressView>(subview)) ring = found;
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->frame(), window->bounds()) << "the ring takes the page's size once it has one";
  EXPECT_TRUE(ring->indeterminate());
  ASSERT_TRUE(page->scalingImageView()->image());
  EXPECT_EQ(page->scalingImageView()->image()->size(), (platform::CGSize{60, 60})) << "the placeholder";
  (void)platform::writeViewPNG(*window, picture("loading"));
  // The photo answers through the main queue, which first gets to run here; that is why the
  // placeholder could be checked above without a race.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !ring->superview(); })) << "gone once the picture came";
  EXPECT_EQ(shown[0]->previewAsks, 1);
}

TEST_F(QKPhotoPreviewViewControllerTest, TurningToLandscapeTurnsTheViewAQuarterFaceUpChangesNothing) {
  auto previewer = open(photos(1), 0);
  // Face up says nothing about which edge is on top, so the view keeps the turn it has, here none.
  previewer->applyDeviceOrientation(platform::UIDeviceOrientation::FaceUp, true);
  EXPECT_TRUE(previewer->view()->transform().isIdentity());
  previewer->applyDeviceOrientation(platform::UIDeviceOrientation::LandscapeLeft, true);
  // The bounds are given in the view's own turned coordinates, so the window's 375 by 667 becomes
  // 667 by 375.
  EXPECT_EQ(previewer->view()->bounds().size, (platform::CGSize{667, 375}));
  // In a rotation matrix b is the sine of the angle, so 1 means a quarter turn and the sign tells
  // its direction: the opposite turn would give -1.
  EXPECT_NEAR(previewer->view()->transform().b, 1, 1e-9);
}

}  // namespace
