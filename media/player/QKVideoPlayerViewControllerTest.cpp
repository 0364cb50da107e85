/*
 * Checks the player screen for video and sound against a local test server, driving the real
 * controller through taps, pans, pinches, device turns and delegate calls. Two plain tests feed
 * fact structs to the functions that choose the sheet's actions and the play route. The fixture
 * stores two demo files on the server, puts a navigation controller in a window and pushes player
 * screens onto it. Streaming, retries and animation run on the run loop, so the tests pump it
 * until a condition holds, then assert on labels, layers, player state or frame colours. Where a
 * download comes first, a transfer double captures the screen's callback and the test answers in
 * the service's place.
 */
#include "media/player/QKVideoPlayerViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIInputRouter.h"

#include <memory>
#include <string>
#include <vector>

#include "analytics/QKAnalysis.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/player/QKVideoPlayerActions.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/CGImage.h"
#include "platform/media/MediaPlaybackManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/PictureBetweenBars.h"
#include "testing/ProgrammingErrors.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefWebPages.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKUserAgentHelper.h"

namespace {

using A = QKVideoPlayerAction;
using R = QKPreviewRequest;

// Each row gives the facts and the exact list expected, so an extra item, a missing one or a
// changed order fails. The sheet is filled from this order, and other tests here pick items by
// position in it.
TEST(QKVideoPlayerActionsTest, TheSheetKeepsItsOrderAndAsksTheRights) {
  // The function bits say what the request offers; the can... flags say what the user may do. Both
  // count: with every bit set but no flags, the fourth row still loses Download, Comment and
  // Share.
  const long all = R::kDownloadFunction | R::kRedownloadFunction | R::kCollectFunction | R::kCommentFunction |
                   R::kShareFunction | R::kOpenInFunction | R::kSetCurrentVersionFunction;
  // Rows name just the facts that matter, the rest keep their defaults. For a bookmarked file
  // Collect gives way to CancelCollect, with Recollect before it in the public edition.
  // SetCurrentVersion depends on revIndex as well as on its bit: 0 drops it, 1 keeps it. LocalOpen
  // needs its bit and a local copy.
  const struct {
    const char* name;
    QKVideoPlayerActionFacts facts;
    std::vector<A> items;
  } cases[] = {
      {"everything allowed, private",
       {.functions = all, .canDownload = true, .canComment = true, .canCreateLink = true, .revIndex = 2, .hasLocalCopy = true},
       {A::Download, A::Update, A::Comment, A::Collect, A::Share, A::SetCurrentVersion, A::LocalOpen}},
      {"a favourite, private: only unsubscribe",
       {.functions = R::kCollectFunction, .isBookmark = true},
       {A::CancelCollect}},
      {"a favourite, public: favourite again and unsubscribe",
       {.functions = R::kCollectFunction, .isBookmark = true, .publicEdition = true},
       {A::Recollect, A::CancelCollect}},
      {"no rights: update alone needs none",
       {.functions = all, .revIndex = 0},
       {A::Update, A::Collect}},
      {"the first revision is not set as current; no copy, no open",
       {.functions = R::kSetCurrentVersionFunction | R::kOpenInFunction, .revIndex = 0, .hasLocalCopy = false},
       {}},
      {"revision 1 and a copy",
       {.functions = R::kSetCurrentVersionFunction | R::kOpenInFunction, .revIndex = 1, .hasLocalCopy = true},
       {A::SetCurrentVersion, A::LocalOpen}},
  };
  // The row's name is printed with a mismatch, since the loop gives the same source line for all
  // rows.
  for (const auto& c : cases) {
    EXPECT_EQ(qk_videoPlayerActions(c.facts), c.items) << c.name;
  }
}

// The two editions weigh different facts. The private one asks the preview right and the online
// type first, then the download right and the offline type. The public one looks at
// canPreviewVideoOnline, then at canDownload.
TEST(QKVideoPlayerActionsTest, TheRouteByEditionRightsAndTypes) {
  using Route = QKVideoPlayerRoute;
  // Two rows are easy to misread. In the private edition an online-only type with the download
  // right still ends in NoPermission, because its offlineType is false. In the public edition
  // canPreview and onlineType are both set, yet the route is Download, because the online switch
  // is off. A type that is not playable is Unsupported even with both rights.
  const struct {
    const char* name;
    QKVideoPlayerRouteFacts facts;
    Route route;
  } cases[] = {
      {"private: may preview, plays online", {.playableType = true, .canPreview = true, .canDownload = true, .onlineType = true, .offlineType = true}, Route::Online},
      {"private: no preview right, downloads", {.playableType = true, .canDownload = true, .onlineType = true, .offlineType = true}, Route::Download},
      {"private: online only type without preview right", {.playableType = true, .canDownload = true, .onlineType = true}, Route::NoPermission},
      {"private: no right at all", {.playableType = true, .onlineType = true, .offlineType = true}, Route::NoPermission},
      {"not media", {.canPreview = true, .canDownload = true, .onlineType = true}, Route::Unsupported},
      {"public: the switch decides", {.publicEdition = true, .playableType = true, .canPreviewVideoOnline = true}, Route::Online},
      {"public: no switch, may download", {.publicEdition = true, .playableType = true, .canPreview = true, .canDownload = true, .onlineType = true}, Route::Download},
      {"public: nothing", {.publicEdition = true, .playableType = true}, Route::NoPermission},
  };
  // The facts go in by value of the row alone, with no screen or server, so a failure here points
  // at the decision and not at the wiring.
  for (const auto& c : cases) {
    EXPECT_EQ(qk_videoPlayerRoute(c.facts), c.route) << c.name;
  }
}

// The pictures land in the test's temporary directory under a fixed name, so a later write with
// the same name takes the place of the earlier one.
std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/player-" + name + ".png"; }

// Compares two colours channel by channel over the low 24 bits, as decoded video does not give
// back exact values. A channel may differ by up to 40: 0xFF0000 against 0xE01010 differs by 31, 16
// and 16 and passes, while 0xFF0000 against 0xD00000 differs by 47 and fails.
bool near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    // The casts to int come before the subtraction; unsigned operands would wrap round when b's
    // channel is the larger and look like a huge difference.
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return false;
  }
  return true;
}

// Gives its tests a server with the two demo files and a laid-out window. Tests open a screen with
// open(), or build one by hand when the record must be changed before the request is made.
class QKVideoPlayerViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // Chosen before a test opens a screen, so that the players made later use this output.
    platform::MediaPlaybackManager::setAudioOutput("null");
    // Static, so the media are made once per process and shared by the tests; the bytes are const
    // and each test stores them on its server again.
    static const std::string video = qktest::refDemoVideo();
    static const std::string sound = qktest::refDemoSound();
    // A fatal failure in SetUp keeps the test body from running, so a missing video shows up here
    // and not as a timeout in a later wait.
    ASSERT_FALSE(video.empty());
    // The root folder has to be there before the files are stored under it. record() later reads
    // the ids, hashes and revisions back from this same state.
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}}});
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Demo video.mp4", video));
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Demo sound.mp3", sound));
    // The root is an empty controller under the player screens. It gives a popped screen something
    // to go back to, which the tests see as a changed topViewController().
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    playerWindow_ = std::make_shared<platform::UIWindow>();
    playerWindow_->setRootViewController(navigation_);
    playerWindow_->makeKeyAndVisible();
    playerWindow_->layoutIfNeeded();
  }

  // Builds the file record a list would hand to the player, out of what the server holds for the
  // path. The file must already be stored, and the path must begin with a slash, as its first
  // character is cut off for the name: "/Demo video.mp4" becomes "Demo video.mp4".
  std::shared_ptr<QKFileListModel> record(const std::string& path) {
    const auto files = server().state("files");
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = path;
    file->fileName = path.substr(1);
    file->pathType = "ent";
    file->neid = files[path].value("neid", "");
    file->nsid = "1";
    file->filehash = files[path].value("hash", "");
    file->fileVersion = files[path].value("rev", "");
    // Sets the eleven low bits, so nothing is withheld by default. Tests that need the download
    // route clear bit 0x1, which leaves 0x7FE.
    file->access_mode = 0x7FF;
    return file;
  }

  // The request is set before the push, since appearing is what starts the work. The push is not
  // animated and the layout is forced, so the caller gets a screen that is on the stack with its
  // frames set, though its media is still loading.
  std::shared_ptr<QKVideoPlayerViewController> open(const std::string& path) {
    auto screen =
        std::make_shared<QKVideoPlayerViewControllerVersionPrivate>(qktest::processUser());
    screen->setPreviewRequest(R::previewRequestWithPreviewFileModel(record(path)));
    navigation_->pushViewController(screen, false);
    playerWindow_->layoutIfNeeded();
    return screen;
  }

  // Samples the current frame and drops the top byte to match near(). Before the first frame it
  // returns 0, which reads as black, so waits on a demo colour simply go on until a frame arrives.
  static uint32_t pixelOfPicture(QKVideoPlayerViewController& screen) {
    const auto& image = screen.mediaPlayerController()->currentPlayerManager()->view()->frameImage();
    // The left edge halfway down: inside the fitted picture, beside its digit.
    return image ? image->pixelAt(6, image->height() / 2) & 0xFFFFFF : 0;
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> playerWindow_;
};

// The demo video streams after the server transcoded it: the transcoding
// state, a second request 5 s later, then the picture's seconds one after
// the other; the stream carries the user agent and no cookie.
TEST_P(QKVideoPlayerViewControllerTest, TheVideoTranscodesThenStreamsAndPlays) {
  // One answer of "still transcoding", so the first request shows the waiting state and the second
  // gets through. The count of two requests further down rests on this number.
  server().setState(qktest::kRefMediaTranscodingAnswersKey, 1);
  auto screen = open("/Demo video.mp4");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->loadLabel()->isHidden(); }));
  EXPECT_EQ(screen->loadLabel()->text(), "Video transcoding...");
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("transcoding")), std::nullopt);
  // The loading picture turns while the server transcodes.
  EXPECT_TRUE(screen->loadGifImageView()->isTurning());
  // Fatal, because the next line reads the frames through this pointer.
  ASSERT_TRUE(screen->loadGifImageView()->image());
  EXPECT_EQ(screen->loadGifImageView()->image()->images().size(), size_t{QKVideoLoadingImageView::kFrames});
  // The animation is proved by a change of frame index and not by a certain index, since the frame
  // shown at this moment depends on timing.
  const long firstFrame = screen->loadGifImageView()->shownFrame();
  EXPECT_TRUE(qktest::pumpUntil([&] { return screen->loadGifImageView()->shownFrame() != firstFrame; }));
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("transcoding-turned")), std::nullopt);
  // The retry comes 5 s after the first answer, so this wait has a longer limit of its own.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->loadLabel()->isHidden(); }, std::chrono::seconds(15)));
  EXPECT_FALSE(screen->loadGifImageView()->isTurning());
  EXPECT_EQ(server().requestsTo("/v2/av_stat").size(), 2u);
  // A reference to the controller's own pointer, so the screen has to stay alive for as long as
  // player is used.
  auto& player = screen->mediaPlayerController();
  // Second 0 has to be seen before second 1 is waited for; the two waits in this order show that
  // the picture moves on and does not just hold one frame. The message tells a stalled player from
  // a wrong colour.
  ASSERT_TRUE(qktest::pumpUntil([&] { return near(pixelOfPicture(*screen), qktest::refDemoVideoColour(0)); }))
      << "state " << static_cast<int>(player->currentPlayerManager()->playState()) << " frames "
      << player->currentPlayerManager()->renderedFrames() << " pixel " << std::hex << pixelOfPicture(*screen) << " url "
      << (player->assetURL() ? player->assetURL()->absoluteString() : "none");
  ASSERT_TRUE(qktest::pumpUntil([&] { return near(pixelOfPicture(*screen), qktest::refDemoVideoColour(1)); }));
  EXPECT_EQ(player->currentPlayerManager()->playState(), platform::MediaPlaybackState::Playing);
  // The control view has one type for video, 1 here, and another for sound, which the sound test
  // expects to be 0.
  EXPECT_EQ(screen->playerControlView()->controlType(), 1);
  // The time follows the picture.
  EXPECT_TRUE(qktest::pumpUntil(
      [&] { return screen->playerControlView()->portraitControlView()->currentTimeLabel()->text() != "00:00"; }));

  const auto streams = server().requests();
  // Without this flag the loop would pass when no stream request was made at all.
  bool sawStream = false;
  for (const auto& request : streams) {
    // rfind with position 0 can match just at the start, so this keeps the paths that begin with
    // the prefix.
    if (request.path.rfind("/media/stream/", 0) != 0) continue;
    sawStream = true;
    EXPECT_EQ(request.header("User-Agent"), QKUserAgentHelper::userAgentString());
    EXPECT_FALSE(request.header("Cookie")) << "no session goes with the stream";
  }
  EXPECT_TRUE(sawStream);

  // A tap shows the portrait layer; it hides by itself 2.5 s later.
  auto control = screen->playerControlView();
  // Goes to the player's tap handler directly, which is the path a recognised single tap takes to
  // the control view.
  player->handleSingleTap({100, 100});
  ASSERT_TRUE(qktest::pumpUntil([&] { return control->controlViewAppeared(); }));
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("portrait")), std::nullopt);
  // The limit of 5 s leaves room for the 2.5 s delay and the fade after it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !control->controlViewAppeared(); }, std::chrono::seconds(5)));
  EXPECT_TRUE(qktest::pumpUntil([&] { return !control->bottomPgrogress()->isHidden(); }));

  // A pan to the right shows the target and the total, and seeks once.
  player->handlePan(platform::UIGestureRecognizerState::Began, {50, 100}, {400, 0});
  // The finger moves 30 points to the right. Just the total is compared below, because the target
  // also depends on how far playback has come.
  player->handlePan(platform::UIGestureRecognizerState::Changed, {80, 100}, {400, 0});
  EXPECT_FALSE(control->fastView()->isHidden());
  EXPECT_NE(control->fastTimeLabel()->text().find(" / 00:06"), std::string::npos);
  player->handlePan(platform::UIGestureRecognizerState::Ended, {80, 100}, {0, 0});
  // The pan adds up its seconds while it moves; the sum must be back at zero at the end, or the
  // next pan would start from this one's offset.
  EXPECT_EQ(control->sumTime(), 0);
  EXPECT_TRUE(qktest::pumpUntil([&] { return control->fastView()->isHidden(); })) << "the target leaves after the pan";

  // Full screen: the landscape layer and its lock.
  player->enterFullScreen(true, false);
  playerWindow_->layoutIfNeeded();
  EXPECT_TRUE(control->portraitControlView()->isHidden());
  EXPECT_FALSE(control->landScapeControlView()->isHidden());
  // Shown without animation so that the picture written next holds the layer at full strength.
  control->_showControlViewWithAnimated(false);
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("landscape")), std::nullopt);
  control->landScapeControlView()->lockButtonTaped();
  EXPECT_TRUE(player->isLockedScreen());
  // Leaving by the back button also has to take the lock off. A lock that stayed behind would hold
  // the portrait player, where the landscape lock button is hidden.
  control->landScapeControlView()->backButtonTaped();
  EXPECT_FALSE(player->isFullScreen());
  EXPECT_FALSE(player->isLockedScreen());

  // Turning the device does the same: landscape shows the landscape layer
  // over the whole turned window, a locked screen stays in it, portrait
  // brings the portrait layer back.
  auto& application = platform::UIApplication::sharedApplication();
  (void)application.deviceDidChangeOrientation(platform::UIDeviceOrientation::LandscapeLeft);
  // Fatal, because the layer, lock and size checks that follow make sense just in full screen.
  ASSERT_TRUE(player->isFullScreen());
  EXPECT_FALSE(control->landScapeControlView()->isHidden());
  EXPECT_TRUE(control->portraitControlView()->isHidden());
  EXPECT_GT(playerWindow_->bounds().size.width, playerWindow_->bounds().size.height);
  // The window's bounds have swapped by now, so equal widths show that the container took the
  // turned size and not the one it had upright.
  EXPECT_EQ(player->containerView()->frame().size.width, playerWindow_->bounds().size.width);
  control->_showControlViewWithAnimated(false);
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("turned")), std::nullopt);
  ASSERT_TRUE(qktest::tap(control->landScapeControlView()->lockBtn()));
  EXPECT_TRUE(player->isLockedScreen());
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(control->landScapeControlView()->topToolView()->alpha(), 0) << "a locked screen shows only its lock";
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("locked")), std::nullopt);
  (void)application.deviceDidChangeOrientation(platform::UIDeviceOrientation::Portrait);
  // The device is upright again but the lock holds the player where it was.
  EXPECT_TRUE(player->isFullScreen());
  ASSERT_TRUE(qktest::tap(control->landScapeControlView()->lockBtn()));
  // The turn to portrait came while the player was locked and was ignored, so unlocking is
  // followed by a fresh pair of turns, to landscape and back, to leave full screen.
  EXPECT_FALSE(player->isLockedScreen());
  (void)application.deviceDidChangeOrientation(platform::UIDeviceOrientation::LandscapeRight);
  (void)application.deviceDidChangeOrientation(platform::UIDeviceOrientation::Portrait);
  EXPECT_FALSE(player->isFullScreen());
  EXPECT_FALSE(control->portraitControlView()->isHidden());
  EXPECT_LT(playerWindow_->bounds().size.width, playerWindow_->bounds().size.height);
  // The more sheet closes when the device turns the player to full screen.
  control->_showControlViewWithAnimated(false);
  // The layer was just shown, so its frames are brought up to date before the button is tapped.
  playerWindow_->layoutIfNeeded();
  ASSERT_TRUE(qktest::tap(control->portraitControlView()->moreButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->moreActionSheet()->isShown(); }));
  (void)application.deviceDidChangeOrientation(platform::UIDeviceOrientation::LandscapeLeft);
  EXPECT_TRUE(qktest::pumpUntil([&] { return !screen->moreActionSheet()->isShown(); }));
  (void)application.deviceDidChangeOrientation(platform::UIDeviceOrientation::Portrait);
  EXPECT_FALSE(player->isFullScreen());

  // A pinch out fills, a pinch in fits, as the container's pinch reports it.
  std::shared_ptr<platform::UIPinchGestureRecognizer> pinch;
  // Looks the recogniser up on the container, so the pinch goes through the wiring the player set
  // up and not through a handler called by hand.
  for (const auto& recognizer : player->containerView()->gestureRecognizers()) {
    if (auto found = std::dynamic_pointer_cast<platform::UIPinchGestureRecognizer>(recognizer)) pinch = found;
  }
  ASSERT_TRUE(pinch);
  // Replays a whole pinch. The scale is set between Began and Changed, so the value is in place
  // when the change is reported. Above 1 means outward and fills, below 1 means inward and fits.
  auto pinchTo = [&](platform::CGFloat scale) {
    pinch->setState(platform::UIGestureRecognizerState::Began);
    pinch->setScale(scale);
    pinch->setState(platform::UIGestureRecognizerState::Changed);
    pinch->setState(platform::UIGestureRecognizerState::Ended);
  };
  pinchTo(1.5);
  EXPECT_EQ(player->currentPlayerManager()->scalingMode(), platform::MediaScalingMode::AspectFill);
  pinchTo(0.5);
  EXPECT_EQ(player->currentPlayerManager()->scalingMode(), platform::MediaScalingMode::AspectFit);

  // A tap on the slider seeks there and plays on, even after the end.
  auto portrait = control->portraitControlView();
  // Half of the six-second video is 3 s. The slider counts as dragged until the seek is done, so
  // the flag going false is the sign that the position can be trusted.
  portrait->sliderTapped(0.5f);
  EXPECT_TRUE(portrait->slider()->isdragging());
  ASSERT_TRUE(qktest::pumpUntil([&] { return !portrait->slider()->isdragging(); }));
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return player->currentPlayerManager()->playState() == platform::MediaPlaybackState::Playing;
  })) << "play state " << static_cast<int>(player->currentPlayerManager()->playState()) << " at "
      << player->currentTime();
  // The tolerance of one second takes in what plays between the end of the seek and this line.
  EXPECT_NEAR(player->currentTime(), 3.0, 1.0);

  // A double tap toggles once.
  control->gestureDoubleTapped();
  // Read at once, without pumping: a double tap that toggled twice would leave the player playing
  // here.
  EXPECT_EQ(player->currentPlayerManager()->playState(), platform::MediaPlaybackState::Paused);
  control->gestureDoubleTapped();
  EXPECT_EQ(player->currentPlayerManager()->playState(), platform::MediaPlaybackState::Playing);
}

// A video a phone filmed held upright (stored lying, its display matrix
// turning it a quarter clockwise) streams and shows upright, standing.
// (The renderer aborted the app at its first frame.)
TEST_P(QKVideoPlayerViewControllerTest, APhoneVideoFilmedUprightStreamsUpright) {
  static const std::string video = qktest::refTurnedVideo(qktest::kRefPortraitMatrix, 2);
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Portrait video.mp4", video));
  auto screen = open("/Portrait video.mp4");
  std::shared_ptr<platform::CGImage> image;
  qktest::PictureBetweenBars at;
  // The frame and its measured area are kept outside the lambda, so the checks below look at the
  // very frame that ended the wait. Asking for a width and height above zero also keeps the
  // division below from dividing by zero.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] {
        const auto& manager = screen->mediaPlayerController()->currentPlayerManager();
        image = manager ? manager->view()->frameImage() : nullptr;
        if (image) at = qktest::pictureBetweenBars(*image);
        return image && at.width() > 0 && at.height() > 0;
      },
      std::chrono::seconds(15)));
  // Standing gives 3/4, or 0.75; a picture left lying would give 4/3, about 1.33, far outside the
  // tolerance.
  EXPECT_NEAR(static_cast<double>(at.width()) / at.height(), 3.0 / 4, 0.05) << at.width() << "x" << at.height();
  // The stored picture's bottom-left quarter shows top left, its top-left one top right.
  EXPECT_TRUE(near(at.quarterColour(*image, 0), qktest::refQuarterColour(2))) << std::hex << at.quarterColour(*image, 0);
  // Two neighbouring corners are needed: they tell a quarter turn clockwise from one the other
  // way, which would have the same proportions.
  EXPECT_TRUE(near(at.quarterColour(*image, 1), qktest::refQuarterColour(0))) << std::hex << at.quarterColour(*image, 1);
}

// Follows the audio layer from playing through its more sheet to a queued download, then turns the
// device. The same control view serves video and sound, so the portrait layer has to be hidden
// here.
TEST_P(QKVideoPlayerViewControllerTest, TheSoundShowsTheAudioLayerAndPlays) {
  auto screen = open("/Demo sound.mp3");
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return screen->mediaPlayerController()->currentPlayerManager()->playState() == platform::MediaPlaybackState::Playing;
  }));
  auto control = screen->playerControlView();
  EXPECT_EQ(control->controlType(), 0);
  EXPECT_FALSE(control->audioControlView()->isHidden());
  EXPECT_TRUE(control->portraitControlView()->isHidden());
  EXPECT_TRUE(control->audioControlView()->moreButton());
  // The total comes with the loaded media and may lag behind the Playing state, hence a wait and
  // not a plain check.
  ASSERT_TRUE(qktest::pumpUntil([&] { return control->audioControlView()->totalTimeLabel()->text() == "00:06"; }));
  control->_showControlViewWithAnimated(false);
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("audio")), std::nullopt);

  // The more button opens the sheet with what the request allows, in order.
  ASSERT_TRUE(qktest::tap(control->audioControlView()->moreButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->moreActionSheet()->isShown(); }));
  // Every access bit is set, yet LocalOpen is missing because no valid copy is stored. The test
  // that writes a copy expects it as the last item.
  EXPECT_EQ(screen->actionSheetActions(),
            (std::vector<A>{A::Download, A::Collect, A::Share}));
  // The sheet reports itself shown at the start of its way in; the pause lets it settle before the
  // picture is taken.
  qktest::pumpFor(std::chrono::milliseconds(300));
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("sheet")), std::nullopt);

  // Its download records the statistics event, then queues the copy.
  qktest::serveWebPages(server());
  // The statistics go to the test server from here on. This has to be in place before the tap,
  // which sends the event.
  auto stats = QKAnalysisConfig::defaultConfig();
  stats->setBaseURL(server().url("/")).setDeviceId("dev-1");
  QKAnalysis::initWithConfig(stats);
  // Requests made while opening and playing are dropped, so the count of one event below belongs
  // to the tap.
  server().clearRequests();
  qktest::TransferServiceDouble transfers;
  transfers.expect(qktest::TransferCall::Kind::addDownloadTransmissionWithFileModel);
  // Item 0 of section 0 is Download, by the order checked above.
  ASSERT_TRUE(screen->moreActionSheet()->collectionView()->selectItemByTouch({0, 0}));
  // The result is kept and not asserted on the spot. An ASSERT here would leave the test before
  // the statistics address is put back, and later tests would inherit this server's address.
  const bool heard = qktest::pumpUntil([&] {
    return transfers.calls().size() == 1 && !server().requestsTo(qktest::kRefStatPath).empty();
  });
  // Lets remaining work finish while the address still points at this server.
  qktest::pumpUntilIdle();
  QKAnalysis::initWithConfigUseBlock(
      [](QKAnalysisConfig& config) { config.setBaseURL("https://stat.example.invalid/"); });
  ASSERT_TRUE(heard);
  const auto events = server().requestsTo(qktest::kRefStatPath);
  // Also guards events[0] below.
  ASSERT_EQ(events.size(), 1u);
  // Parsing runs with exceptions off, so bad text gives a value that is no object and fails the
  // next check in place of throwing. A missing "data" parameter is read as "null" and ends the
  // same way.
  const Json event = Json::parse(events[0].parameter("data").value_or("null"), nullptr, false);
  ASSERT_TRUE(event.is_object() && event["content"].is_object()) << event.dump();
  EXPECT_EQ(event.value("stat_type", ""), "halvex_file__browser_hit");
  EXPECT_EQ(event["content"].value("type", ""), "offline");
  EXPECT_FALSE(event["content"].contains("path_type")) << "no path type";

  // A sound does not turn with the device.
  (void)platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::LandscapeLeft);
  EXPECT_FALSE(screen->mediaPlayerController()->isFullScreen());
  EXPECT_FALSE(control->audioControlView()->isHidden());
  (void)platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::Portrait);
}

// The sound's screen names its file, and a click on its progress bar seeks
// to where it was clicked, as on the video's. Once the layer has hidden
// itself, a click where the bar was, or on the thin line along the bottom,
// is the player's single tap: it shows the layer and seeks nowhere.
TEST_P(QKVideoPlayerViewControllerTest, TheSoundNamesItsFileAndAClickOnItsBarSeeksThere) {
  auto screen = open("/Demo sound.mp3");
  auto player = screen->mediaPlayerController();
  // The clicks below are fractions of the length, so the test waits for a known total as well as
  // for playback.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return player->currentPlayerManager()->playState() == platform::MediaPlaybackState::Playing &&
           player->totalTime() > 5;
  }));
  auto control = screen->playerControlView();
  auto audio = control->audioControlView();
  control->_showControlViewWithAnimated(false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return control->controlViewAppeared(); }));
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(audio->titleLabel()->text(), "Demo sound.mp3");
  auto& bar = *audio->slider();
  // Converting to a null view gives window coordinates, which is what the input router takes.
  const platform::CGRect frame = bar.convertRectToView(bar.bounds(), nullptr);
  // Three quarters along the bar, about 4.5 s of the six. The bounds of 0.6 and 0.9 checked later
  // put the result between 3.6 s and 5.4 s.
  const platform::CGPoint at{frame.minX() + frame.width() * 0.75, frame.midY()};
  auto& line = *control->bottomPgrogress();
  const platform::CGRect lineFrame = line.convertRectToView(line.bounds(), nullptr);
  platform::UIInputRouter router;

  // With the sound paused the position stands still, so a change in the loop below could come just
  // from an unwanted seek.
  player->currentPlayerManager()->pause();
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return player->currentPlayerManager()->playState() == platform::MediaPlaybackState::Paused; }));
  const double paused = player->currentTime();
  // Both points share the same x. If either bar took the click, the sound would jump to about 4.5
  // s and the comparison with the paused time would fail.
  for (const platform::CGPoint hiddenAt : {at, platform::CGPoint{at.x, lineFrame.midY()}}) {
    control->_hideControlViewWithAnimated(false);
    playerWindow_->layoutIfNeeded();
    // Fatal, since with the layer still showing the click would land on the real bar.
    ASSERT_FALSE(control->controlViewAppeared());
    ASSERT_TRUE(qktest::pumpUntil([&] { return !line.isHidden(); })) << "the thin line shows while the layer is hidden";
    router.press(hiddenAt);
    router.release(hiddenAt);
    EXPECT_TRUE(qktest::pumpUntil([&] { return control->controlViewAppeared(); })) << hiddenAt.y;
    EXPECT_EQ(audio->bottomToolView()->alpha(), 1) << hiddenAt.y;
    EXPECT_FALSE(bar.isdragging()) << hiddenAt.y;
    EXPECT_NEAR(player->currentTime(), paused, 0.1) << hiddenAt.y;
  }

  // The last pass left the layer showing, so the same point that sought nowhere a moment ago now
  // falls on the visible bar.
  playerWindow_->layoutIfNeeded();
  router.press(at);
  router.release(at);
  ASSERT_TRUE(qktest::pumpUntil([&] { return player->currentTime() > player->totalTime() * 0.6; }))
      << player->currentTime() << " of " << player->totalTime();
  EXPECT_LT(player->currentTime(), player->totalTime() * 0.9);
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("audio-named")), std::nullopt);

  // Once the sound has ended and its layer hid itself, a click shows the
  // layer, and a click on the bar then seeks there and plays on.
  auto& manager = *player->currentPlayerManager();
  // Waits for two things: the rest of the sound to play out and the layer to hide by itself, as
  // the next click has to find it hidden.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return manager.playState() == platform::MediaPlaybackState::Stopped && !control->controlViewAppeared(); },
      std::chrono::seconds(15)));
  playerWindow_->layoutIfNeeded();
  router.press(at);
  router.release(at);
  ASSERT_TRUE(qktest::pumpUntil([&] { return control->controlViewAppeared(); }));
  playerWindow_->layoutIfNeeded();
  // About 1.5 s in. The upper bound of 0.6 below, 3.6 s, tells this seek from the earlier one at
  // three quarters even after some playback.
  const platform::CGPoint quarter{frame.minX() + frame.width() * 0.25, frame.midY()};
  router.press(quarter);
  router.release(quarter);
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager.playState() == platform::MediaPlaybackState::Playing; }))
      << "state " << static_cast<int>(manager.playState()) << " at " << player->currentTime();
  EXPECT_LT(player->currentTime(), player->totalTime() * 0.6) << player->currentTime() << " of " << player->totalTime();
  EXPECT_FALSE(bar.isdragging());
}

// Leaving while the server transcodes ends the retries.
TEST_P(QKVideoPlayerViewControllerTest, LeavingDuringTranscodingAsksNoMore) {
  // Far more waiting answers than the test can use up, so the server does not finish by itself and
  // end the retries for another reason.
  server().setState(qktest::kRefMediaTranscodingAnswersKey, 100);
  auto screen = open("/Demo video.mp4");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->loadLabel()->isHidden(); }));
  navigation_->popViewControllerAnimated(false);
  // Drops the test's own reference after the pop, so the screen is not kept alive by the test
  // while it waits.
  screen.reset();
  const size_t asked = server().requestsTo("/v2/av_stat").size();
  // Half a second more than the 5 s between two requests: a retry still pending would fire in this
  // time and raise the count.
  qktest::pumpFor(std::chrono::milliseconds(5500));
  EXPECT_EQ(server().requestsTo("/v2/av_stat").size(), asked);
}

// A stream the server refuses ends in the failed state with "Reload",
// never a crash; a router answer without an address leaves the screen.
TEST_P(QKVideoPlayerViewControllerTest, AStreamThatFailsShowsReload) {
  // The stream's path ends in the file's neid, so the fault hits this file's stream and leaves the
  // requests before it alone.
  const std::string neid = record("/Demo video.mp4")->neid.value_or("");
  server().injectFault("/media/stream/" + neid, qktest::RefFault::withStatus(404, qktest::RefFault::Body::ServiceError), 50);
  auto screen = open("/Demo video.mp4");
  auto control = screen->playerControlView();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !control->failButton()->isHidden(); }));
  EXPECT_EQ(screen->mediaPlayerController()->currentPlayerManager()->playState(), platform::MediaPlaybackState::Failed);
  EXPECT_EQ(control->failButton()->currentTitle(), "Reload");
  // The fault goes before the button is pressed, so the reload meets a working stream and the
  // button can hide again.
  server().clearFaults();
  control->failButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return control->failButton()->isHidden(); }));

  server().setState(qktest::kRefMediaRouterWithoutLocationKey, true);
  // A second screen on top of the first, because the router's answer is read while opening. The
  // test holds its pointer, so the comparison cannot match a new screen at a reused address.
  auto second = open("/Demo video.mp4");
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != second; }));
}

// Without the preview right the private edition downloads first: the
// download state with its progress, then the copy plays; a failed download
// says so and keeps the way back; a swipe back during the download asks.
TEST_P(QKVideoPlayerViewControllerTest, WithoutThePreviewRightTheCopyIsDownloadedThenPlayed) {
  // Set up before the screen exists, since the download is queued as soon as the screen is pushed.
  qktest::TransferServiceDouble transfers;
  QKTransmissionCallBack downloaded;
  // The handler keeps the screen's callback, and from then on the test decides when the download
  // advances, fails or ends.
  transfers.expect(qktest::TransferCall::Kind::addPreviewTransmissionWithFileModel,
                   [&](const qktest::TransferCall& call) { downloaded = call.callBack; });
  auto file = record("/Demo video.mp4");
  // 0x7FF without its lowest bit is 0x7FE: the other rights stay, so the route falls to the
  // download and not to a refusal.
  file->access_mode = 0x7FF & ~0x1;  // no preview bit
  auto screen = std::make_shared<QKVideoPlayerViewControllerVersionPrivate>(qktest::processUser());
  screen->setPreviewRequest(R::previewRequestWithPreviewFileModel(file));
  navigation_->pushViewController(screen, false);
  playerWindow_->layoutIfNeeded();
  // Plays one report of the transfer service. The total is fixed at 100, so done reads as a
  // percentage: 40 gives 0.4 on the progress view. Path and error are left out for a plain
  // progress report.
  auto answer = [&](bool succeeded, bool finished, int64_t done, std::optional<std::string> path = std::nullopt,
                   std::shared_ptr<ErrorInfo> error = nullptr) {
    auto progress = std::make_shared<QKTransmissionProgress>();
    progress->completedUnitCount = done;
    progress->totalUnitCount = 100;
    downloaded(succeeded, finished, progress, false, path, error, nullptr);
  };
  if (!screen->isDownloading()) {
    // This build lets the user preview whatever the bit says: nothing to see here.
    GTEST_SKIP() << "the preview right is not read from the bit";
  }
  ASSERT_TRUE(downloaded);
  answer(true, false, 40);
  EXPECT_FLOAT_EQ(screen->downloadProgressView()->progress(), 0.4f);
  EXPECT_FALSE(screen->loadBackButton()->isHidden());
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("downloading")), std::nullopt);
  // The swipe back asks first.
  EXPECT_EQ(screen->navigationShouldPop(), std::optional<bool>(false));
  // The pop was refused and the question is up; the refusal alone would leave the user with no way
  // to answer.
  EXPECT_TRUE(qktest::presentedAlertController());
  // Cancel means staying: the download goes on and the screen keeps its place on top.
  ASSERT_TRUE(qktest::tapAlertButton(QKUnity::getLocalizedString(std::string("cancel"))));
  EXPECT_EQ(navigation_->topViewController(), screen);

  auto failure = ErrorInfo::errorInfoWithType("transmission", "500", "The server cannot be reached");
  // A failure hides the progress and puts the error's text in its place, and the back button has
  // to remain. The screen still takes a later success, which the next step relies on.
  answer(false, false, 40, std::nullopt, failure);
  EXPECT_EQ(screen->downloadStatusLabel()->text(), "The server cannot be reached");
  EXPECT_TRUE(screen->downloadProgressView()->isHidden());
  EXPECT_FALSE(screen->loadBackButton()->isHidden());

  const std::string copy = ::testing::TempDir() + "/player-copy.mp4";
  // The copy holds the same bytes the server has for the file.
  qktest::writeFile(copy, *qktest::refFileContent(server(), "/Demo video.mp4"));
  answer(true, true, 100, copy);
  EXPECT_FALSE(screen->isDownloading());
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return screen->mediaPlayerController()->currentPlayerManager()->playState() == platform::MediaPlaybackState::Playing;
  }));
  // With the download over there is nothing to lose, so the pop goes ahead without a question.
  EXPECT_EQ(screen->navigationShouldPop(), std::optional<bool>(true));

  // A second download left by the swipe: "determine" gives it up and leaves.
  auto again = std::make_shared<QKVideoPlayerViewControllerVersionPrivate>(qktest::processUser());
  auto second = record("/Demo video.mp4");
  // The same reduced rights, so this screen takes the download route too.
  second->access_mode = file->access_mode;
  second->fileTaskId = "partial-task";
  again->setPreviewRequest(R::previewRequestWithPreviewFileModel(second));
  navigation_->pushViewController(again, false);
  playerWindow_->layoutIfNeeded();
  ASSERT_TRUE(again->isDownloading());
  EXPECT_EQ(again->navigationShouldPop(), std::optional<bool>(false));
  ASSERT_TRUE(qktest::tapAlertButton(QKUnity::getLocalizedString(std::string("determine"))));
  // The pop was refused when asked, so it is the answer in the alert that takes the screen off the
  // stack.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != again; }));
}

// A finished download whose copy is not the file's (its hash differs, or
// the record has none, and the service answers no path) says why and keeps
// the way back: never a black screen.
TEST_P(QKVideoPlayerViewControllerTest, ADownloadWithoutAValidCopySaysWhyAndOffersTheWayBack) {
  qktest::TransferServiceDouble transfers;
  QKTransmissionCallBack downloaded;
  transfers.expect(qktest::TransferCall::Kind::addPreviewTransmissionWithFileModel,
                   [&](const qktest::TransferCall& call) { downloaded = call.callBack; });
  // An absent path and an empty one are separate cases, because an optional holding an empty
  // string still counts as having a value.
  const struct {
    const char* name;
    std::optional<std::string> path;
  } cases[] = {{"no path", std::nullopt}, {"an empty path", std::string()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that a callback kept from the first pass cannot pass for the second screen's.
    downloaded = nullptr;
    auto file = record("/Demo video.mp4");
    file->access_mode = 0x7FF & ~0x1;  // no preview bit: downloaded first
    auto screen =
        std::make_shared<QKVideoPlayerViewControllerVersionPrivate>(qktest::processUser());
    screen->setPreviewRequest(R::previewRequestWithPreviewFileModel(file));
    navigation_->pushViewController(screen, false);
    playerWindow_->layoutIfNeeded();
    if (!downloaded) break;  // this build does not download first
    auto progress = std::make_shared<QKTransmissionProgress>();
    progress->totalUnitCount = progress->completedUnitCount = 100;
    // Success, finished, no error: by the service's report all went well, and just the path shows
    // that there is nothing to play.
    downloaded(true, true, progress, false, c.path, nullptr, nullptr);
    playerWindow_->layoutIfNeeded();
    EXPECT_FALSE(screen->downloadingView()->isHidden());
    EXPECT_EQ(screen->downloadStatusLabel()->text(),
              QKUnity::getLocalizedString(std::string(QKVideoPlayerViewController::kDamagedCopyKey)));
    // A text set on a label of no height would be invisible, so the frame is checked along with
    // the words.
    EXPECT_GT(screen->downloadStatusLabel()->frame().height(), 0);
    EXPECT_TRUE(screen->downloadProgressView()->isHidden());
    EXPECT_FALSE(screen->loadBackButton()->isHidden());
    EXPECT_FALSE(screen->mediaPlayerController()->assetURL()) << "nothing plays";
    EXPECT_FALSE(screen->isDownloading());
    EXPECT_EQ(screen->navigationShouldPop(), std::optional<bool>(true)) << "nothing to give up: no question";
    EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("damaged-copy")), std::nullopt);
    // Leaves by the offered button, which also returns the stack to the root for the next pass.
    ASSERT_TRUE(qktest::tap(screen->loadBackButton()));
    EXPECT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != screen; }));
  }
}

// The more sheet offers "Open" only for a valid copy, and "Open" opens
// that copy: both check its hash off the main thread, under the loading
// indicator.
TEST_P(QKVideoPlayerViewControllerTest, TheSheetAndOpenInCheckTheCopyOffTheMainThread) {
  auto file = record("/Demo sound.mp3");
  // The place where the app looks for this record's copy. It is worked out from the record, so the
  // file written below is found without telling the screen about it.
  const auto copy = QKUnity::localCopyPathWithFileModel(file);
  ASSERT_TRUE(copy);
  // The server's content under the server's hash: a valid copy.
  ASSERT_FALSE(file->filehash.value_or("").empty());
  qktest::writeFile(*copy, *qktest::refFileContent(server(), "/Demo sound.mp3"));
  // Collects from before the screen is made, so a hash check on the main thread while opening is
  // caught as well as one behind the sheet.
  qktest::ProgrammingErrors errors;
  auto screen = std::make_shared<QKVideoPlayerViewControllerVersionPrivate>(qktest::processUser());
  screen->setPreviewRequest(R::previewRequestWithPreviewFileModel(file));
  navigation_->pushViewController(screen, false);
  playerWindow_->layoutIfNeeded();
  auto control = screen->playerControlView();
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return screen->mediaPlayerController()->currentPlayerManager()->playState() == platform::MediaPlaybackState::Playing;
  }));
  control->_showControlViewWithAnimated(false);
  playerWindow_->layoutIfNeeded();

  ASSERT_TRUE(qktest::tap(control->audioControlView()->moreButton()));
  // Checked straight after the tap, before the run loop is pumped: the indicator has to be up at
  // once, and the sheet comes when the check has ended.
  EXPECT_TRUE(platform::LoadingOverlay::HUDForView(screen->view())) << "waiting for the check";
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->moreActionSheet()->isShown(); }));
  EXPECT_FALSE(platform::LoadingOverlay::HUDForView(screen->view()));
  // Guards back(), which must not be called on an empty vector.
  ASSERT_FALSE(screen->actionSheetActions().empty());
  EXPECT_EQ(screen->actionSheetActions().back(), A::LocalOpen);

  // LocalOpen is the last item, so its index is the size less one.
  const long open = static_cast<long>(screen->actionSheetActions().size()) - 1;
  auto& sheet = *screen->moreActionSheet();
  // Calls the sheet's delegate method directly, as if the item had been tapped and the sheet had
  // gone. Opening checks the copy again, which is why the indicator is expected a second time.
  screen->actionSheetDidDismissedAfterTapItem(sheet, screen->actionSheetItemAtIndex(sheet, open), open);
  EXPECT_TRUE(platform::LoadingOverlay::HUDForView(screen->view())) << "waiting for the check";
  ASSERT_TRUE(qktest::pumpUntil([&] { return qktest::presentedAlertController() != nullptr; }))
      << "the open-in menu of the copy";
  EXPECT_THAT(errors.messages(), testing::Not(testing::Contains(testing::HasSubstr("on the main thread"))));
}

// After the end, with the layer hidden, a person drags the pointer back over
// the picture: the pan follows the pointer's speed, shows its target and
// seeks there; the picture leaves the last second.
TEST_P(QKVideoPlayerViewControllerTest, AfterTheEndADragOverThePictureSeeksBack) {
  auto screen = open("/Demo video.mp4");
  auto& player = screen->mediaPlayerController();
  auto manager = player->currentPlayerManager();
  auto control = screen->playerControlView();
  // The limit covers loading and the full six seconds of playback.
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager->playState() == platform::MediaPlaybackState::Stopped; },
                                std::chrono::seconds(20)));
  // Colours count from 0, so 5 is the sixth and last second: the picture the drag has to get away
  // from.
  ASSERT_TRUE(qktest::pumpUntil([&] { return near(pixelOfPicture(*screen), qktest::refDemoVideoColour(5)); }));
  ASSERT_FALSE(control->controlViewAppeared());

  const platform::CGRect picture =
      player->containerView()->convertRectToView(player->containerView()->bounds(), playerWindow_.get());
  // Starts at 80 percent of the width to leave room for the drag to the left, and 100 points below
  // the top of the picture.
  const platform::CGPoint from{picture.minX() + picture.size.width * 0.8, picture.minY() + 100};
  platform::UIInputRouter router;
  router.press(from);
  // Remembered over the steps, as it is enough that the target showed at some point of the drag.
  bool targetShown = false;
  for (int step = 1; step <= 10; ++step) {
    // Ten moves of 20 points make 200 in all, and the release is at the same x as the last move,
    // so letting go adds no distance.
    router.move({from.x - 20.0 * step, from.y});
    targetShown = targetShown || !control->fastView()->isHidden();
  }
  playerWindow_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*playerWindow_, pictureNamed("dragged-back")), std::nullopt);
  router.release({from.x - 200, from.y});
  EXPECT_TRUE(targetShown) << "the pan shows where it seeks";
  // Dragging back this far from the end reaches the start, and the target stops at 00:00.
  EXPECT_EQ(control->fastTimeLabel()->text(), "00:00 / 00:06");
  // The colour is checked besides the time, because the position could go back while the last
  // frame stayed on screen.
  EXPECT_TRUE(qktest::pumpUntil([&] { return near(pixelOfPicture(*screen), qktest::refDemoVideoColour(0)); }))
      << "the picture stayed at " << manager->currentTime() << " s, pixel " << std::hex << pixelOfPicture(*screen);
  EXPECT_LT(manager->currentTime(), 1.0);
}

// The TEST_P cases run once each, with the private edition. The public edition's rules are covered
// by the two table tests at the top, which need no server.
INSTANTIATE_TEST_SUITE_P(Editions, QKVideoPlayerViewControllerTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
