/*
 * Drives the floating window through whole journeys: real preview screens are pushed on a
 * navigation stack in a visible window, parked with the bar button or the back swipe, and reopened
 * from the ball's list. The checks read three places that must agree: the manager's lists in
 * memory, the ball's place in the window, and the lists in the user defaults. The manager, the
 * settings and the defaults are shared by the whole process, so the fixture resets them around
 * each test, and loops that reuse the manager reset it themselves. That same reset plays an app
 * restart, since it drops the memory and leaves the store. Loads and transitions run on the run
 * loop, so checks are preceded by pumping it.
 */
#include "preview/float/QKPreviewFloatManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMediatorObject.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKNavigationControllerHelper.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/audio/AudioServices.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/online/QKPreviewOnlineViewController.h"
#include "server/api/QKNetWork.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPreviewPages.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "testing/wiring/AppSources.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKBottomToolBar.h"

namespace previewfloatmanagertest {

// The favourites as the app's service keeps them: through the facade, which
// writes the server's answer into the record.
class FavouritesThroughTheFacade : public QKMediatorObject, public virtual QKCollectServiceProtocol {
  QK_OBJECT(FavouritesThroughTheFacade)

 public:
  std::string currentVersion() const override { return "Default"; }
  // One file goes through the list version as a list of one, so both calls share the same route to
  // the server.
  void collectFileModel(const std::shared_ptr<QKFileListModel>& file, bool collect, Completion completion) override {
    collectFileModels({file}, collect, std::move(completion));
  }
  void collectFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& files, bool collect,
                         Completion completion) override {
    // The direction picks the request: marking and unmarking are separate calls whose answers have
    // different shapes. Both are reduced to the one flag the protocol's completion takes, and the
    // error is dropped.
    auto network = QKNetWork::shardstance();
    if (collect) {
      network->collectFileModels(files, [completion](bool ok, const QKNetWork::Error&) { completion(ok); });
    } else {
      // This answer carries a file besides the error; neither is passed on.
      network->cancelCollectFileModels(
          files, [completion](bool ok, const QKNetWork::File&, const QKNetWork::Error&) { completion(ok); });
    }
  }
};
// The favourites test binds this class by its name as a string, so a rename here has to be made
// there as well.
QK_CLASS(FavouritesThroughTheFacade, QKMediatorObject, QKCollectServiceProtocol);

namespace {

using qktest::RefEdition;
using qktest::RefFault;
using State = QKBaseLoadingViewController::State;
using Manager = QKPreviewFloatManager;

// Makes a fresh record on each call. Two records with the same neid stand for the same file
// although they are different objects, which is how the tests open a parked file a second time.
std::shared_ptr<QKFileListModel> fileRecord(const std::string& path, const std::string& neid) {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = path;
  // The name is what follows the last slash: "/docs/note1.docx" gives "note1.docx", and "/docs"
  // gives "docs". A path with no slash would be taken whole, because npos plus one wraps to 0.
  file->fileName = path.substr(path.rfind('/') + 1);
  file->pathType = "ent";
  file->neid = neid;
  file->filehash = "h-" + neid;
  file->fileVersion = "3";
  // The eleven low bits are set. Tests that need Comments to be live set 0xFFF instead, which adds
  // the one bit 0x800.
  file->access_mode = 0x7FF;
  return file;
}

// The stored lists, by user.
Json storedLists() { return QKUserDefaults::qk_dictionaryForKey(Manager::kStoreKey).value_or(Json::object()); }

// One signed-in user, "u1", a small file tree on the server, and a navigation stack holding just
// root_. Tests come back to root_ between openings, so "the screen has left" can be checked as
// root_ being on top.
class QKPreviewFloatManagerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // Comes first: the lines below already use the server and the session it prepares.
    FacadeWireTest::SetUp();
    qktest::servePreviewPages(server());
    Json files = {{"/", {{"is_dir", true}, {"neid", "1"}}}, {"/docs", {{"is_dir", true}, {"neid", "d1"}}}};
    // Six notes, one more than kMaxFloatCount, so the sixth can be tried on a full window.
    // note1.docx has the id "n1", and so on; openNote builds the same pairs.
    for (int i = 1; i <= 6; ++i)
      files["/docs/note" + std::to_string(i) + ".docx"] = {{"neid", "n" + std::to_string(i)}, {"bytes", 100}};
    files["/docs/plan.dwg"] = {{"neid", "cad1"}, {"bytes", 100}};
    // Hands over the whole tree, which has no minutes.txt in it, so the file is stored after this
    // and not before.
    server().setState("files", files);
    // This file has real text, for the tests that wait until a page has loaded. Its id comes from
    // the server, so it is kept in minutesNeid_ instead of being written into the tests.
    auto stored = qktest::refStoreFile(server(), "/docs/minutes.txt", "Line 1 of the minutes\nLine 2\n");
    ASSERT_TRUE(stored);
    minutesNeid_ = stored->value("neid", "");
    QKShareCookie::addShareCookieWithValue(session_.id, std::string(QKShareCookie::kSessionIdKey));
    qktest::useAppSources<qktest::SourceOwner::floatWindow>();
    // The reset clears memory alone. The stored lists have to be removed separately, or
    // beginFloatBall would bring back what an earlier test had parked.
    manager().resetForTesting();
    platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(Manager::kStoreKey);
    // The parked list is stored under this id, which is why the tests read storedLists()["u1"].
    // With no user nothing would be stored.
    QKSettingsStore::shared().setLoginUserId(std::string("u1"));
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    screenWindow_ = std::make_shared<platform::UIWindow>();
    screenWindow_->setRootViewController(navigation_);
    screenWindow_->makeKeyAndVisible();
    // The navigator pushes onto the app window's stack.
    appDelegate_ = std::make_shared<QKMAppDelegate>();
    appDelegate_->setWindow(screenWindow_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  // Undoes what outlives the fixture: the manager, the store, the user id, the cookies and the
  // drawing right. It runs after a failed assertion too, so a test that stops halfway leaves none
  // of these set for the next one.
  void TearDown() override {
    manager().resetForTesting();
    platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(Manager::kStoreKey);
    QKSettingsStore::shared().setLoginUserId(std::nullopt);
    QKShareCookie::cleanShareCookies();
    // One test switches this on and relies on this line to switch it off.
    QKLoginModel::shardStance().canPreviewCADView = false;
    // The application lets go of the delegate before the delegate and its window are released.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    appDelegate_.reset();
    screenWindow_.reset();
    FacadeWireTest::TearDown();
  }

  // The shared instance and not one made for the test, because the screens' own loading must reach
  // the same object; the swipe test compares the recogniser's delegate with this address.
  static Manager& manager() { return *Manager::shareInstance(); }

  // Opened from a folder's list, the request also names the folder.
  std::shared_ptr<QKPreviewOnlineViewController> open(const std::shared_ptr<QKFileListModel>& file, long mode = 0,
                                                      const std::shared_ptr<QKFileListModel>& folder = nullptr) {
    // Builds the request, puts the screen on the stack without animation and runs the loop until
    // nothing is pending, so the caller finds the bar buttons in place. Mode 0 is plain viewing;
    // the editing modes are passed in by the tests that expect no park button.
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
    request->previewMode = mode;
    request->parentFileModel = folder;
    auto screen =
        std::make_shared<QKPreviewOnlineViewControllerVersionPrivate>(qktest::processUser());
    screen->setPreviewRequest(request);
    navigation_->pushViewController(screen, false);
    qktest::pumpUntilIdle();
    // This is the screen made here, which need not be the one on top: when the file is already
    // parked with its screen kept, the kept screen takes its place. Tests that reopen this way ask
    // the stack for its top screen.
    return screen;
  }
  // The number must be from 1 to 6, the notes SetUp puts on the server.
  std::shared_ptr<QKPreviewOnlineViewController> openNote(int i) {
    return open(fileRecord("/docs/note" + std::to_string(i) + ".docx", "n" + std::to_string(i)));
  }
  // The button is recognised by its image, so another item in the same place, or an empty place,
  // gives null. Tests use that null as "this screen cannot be parked".
  static std::shared_ptr<platform::UIBarButtonItem> parkButton(platform::UIViewController& screen) {
    auto item = screen.navigationItem()->rightBarButtonItem();
    return item && item->image() == platform::UIImage::imageNamed(Manager::kParkImageName) ? item : nullptr;
  }
  // The person taps the park button; the screen leaves.
  bool park(platform::UIViewController& screen) {
    // True means the button was there and the tap has run its course, not that the item was
    // parked. The sixth note on a full window and the CAD file both give true with nothing added,
    // so callers check the manager's keys as well.
    auto button = parkButton(screen);
    if (!button) return false;
    button->sendAction();
    // Until it has shrunk into the ball, or simply left.
    auto view = screen.viewIfLoaded();
    // The view was taken before this, because the question below is about the view after its
    // screen has left the stack.
    qktest::pumpUntilIdle();
    if (screen.parentViewController()) return true;  // it stays (the window is full)
    // A screen that has left the stack can still have its view in the window while it shrinks into
    // the ball. Waiting for the view to go keeps the next step from meeting a transition in
    // progress. A view that was not loaded counts as gone.
    return qktest::pumpUntil([&] { return !view || !view->superview(); });
  }
  // hasFloatBall is asked first because floatBall() makes the ball on first use: asking it
  // directly would create one and spoil later checks that there is none.
  bool ballShown() const {
    return manager().hasFloatBall() && manager().floatBall()->superview().get() == screenWindow_.get();
  }
  // Lays the window out, then writes it to the test's temporary folder for a person to look at. It
  // fails just when the picture cannot be written; the pixels are not compared.
  void writePNG(const std::string& name) {
    screenWindow_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*screenWindow_, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }
  // A fresh process: nothing in memory, the store as it was.
  static void restart() { manager().resetForTesting(); }

  std::string minutesNeid_;
  // The application the wiring makes for the test (its screen observer the
  // floating window's) goes with it; the process's comes back.
  const qktest::ScopedOverride<std::shared_ptr<platform::UIApplication>> app_{
      &platform::UIApplication::installShared, nullptr};
  // These are declared after app_, so they are destroyed before the process's own application is
  // put back.
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> screenWindow_;
  std::shared_ptr<QKMAppDelegate> appDelegate_;
};

// Parked over a list whose rows end in "..." buttons, the ball comes to rest
// off them as soon as the list shows again, before anyone reaches for it.
TEST_P(QKPreviewFloatManagerTest, ParkedTheBallRestsOffTheControlsOfTheScreenBeneath) {
  // Nine buttons, 45 points wide from x = 330, with their tops at 64, 134 and so on to 624. Each
  // is 70 high, so they form an unbroken column from 64 to 694 along the right side, and a ball
  // resting there must move off it.
  for (int row = 0; row < 9; ++row) {
    auto more = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    more->setFrame({330, 64 + row * 70.0, 45, 70});
    root_->view()->addSubview(more);
  }
  // The temporary pointer keeps the screen alive until park has returned.
  ASSERT_TRUE(park(*openNote(1)));
  // The resting place depends on the list that shows again, so the loop runs until things have
  // settled before the frame is read.
  qktest::pumpUntilIdle();
  ASSERT_TRUE(ballShown());
  auto ball = manager().floatBall();
  // Asks the ball's own test about the place where it now lies; the coordinates are printed on
  // failure to show which row it covers.
  EXPECT_FALSE(ball->_coversControlOrText(ball->frame())) << ball->frame().minX() << "," << ball->frame().minY();
  writePNG("float-parked-off-the-rows");
}

// The person parks five files; the sixth tap tells them the window is full
// and its button opens the list to make room.
TEST_P(QKPreviewFloatManagerTest, FiveParkThenTheSixthTapOpensTheListToMakeRoom) {
  // Each round ends on root_ with the ball in the window, so the next note is opened over the same
  // starting point.
  for (int i = 1; i <= 5; ++i) {
    auto screen = openNote(i);
    EXPECT_EQ(navigation_.get(), screen->navigationController().get());
    ASSERT_TRUE(park(*screen)) << "the park button shows on note " << i;
    EXPECT_EQ(navigation_->topViewController(), root_) << "parking leaves the screen";
    EXPECT_TRUE(ballShown());
  }
  // The keys are compared in order: a new item goes to the end, and the oldest comes first.
  EXPECT_EQ(manager().floatControllerCacheKey(), (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5"}));
  auto sixth = openNote(6);
  // Gives true because the button was there and the screen is still in the stack; that nothing was
  // added is checked further down.
  ASSERT_TRUE(park(*sixth));
  auto alert = qktest::presentedAlertController();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "The floating window is full, you can continue to add after management");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  writePNG("float-full");
  EXPECT_EQ(navigation_->topViewController(), sixth) << "the screen stays";
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  // Choosing the alert's one button puts the ball's table straight into the window, with no tap on
  // the ball.
  EXPECT_EQ(manager().floatBall()->floatTableView()->superview().get(), screenWindow_.get()) << "the list opens";
  // Still five in memory and five in the store, so the refused note left no trace in either.
  EXPECT_EQ(manager().floatControllerCacheKey().size(), 5u);
  EXPECT_EQ(storedLists()["u1"].size(), 5u);
}

// Which screens can be parked: the same file twice stays one item, an
// editing mode shows no button, a CAD file's button only leaves.
TEST_P(QKPreviewFloatManagerTest, OnlyAViewersOwnFileCanBeParkedOnce) {
  // The rows run in order on one manager without a reset. parkedAfter is therefore the running
  // total: it stays at 1 because the first row parks "n1" and no later row adds to it.
  struct Case {
    const char* name;
    std::shared_ptr<QKFileListModel> file;
    long mode;
    bool button;
    size_t parkedAfter;
  };
  const std::vector<Case> cases = {
      {"a text file", fileRecord("/docs/note1.docx", "n1"), 0, true, 1},
      {"the same file again", fileRecord("/docs/note1.docx", "n1"), 0, true, 1},
      {"online editing, mode 3", fileRecord("/docs/note2.docx", "n2"), QKPreviewRequest::kDocsEditingMode, false, 1},
      {"online editing, mode 5", fileRecord("/docs/note2.docx", "n2"), QKPreviewRequest::kWpsEditingMode, false, 1},
      {"a CAD file", fileRecord("/docs/plan.dwg", "cad1"), 0, true, 1},
  };
  // Drawings open in the plain viewer's drawing mode.
  QKLoginModel::shardStance().canPreviewCADView = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = open(c.file, c.mode);
    // What the person sees: opening a parked file again brings its kept screen back.
    auto screen = navigation_->topViewController();
    if (screen != opened) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !opened->viewIfLoaded() || !opened->viewIfLoaded()->superview(); }))
          << "the stand-in leaves nothing on screen";
    }
    ASSERT_EQ(parkButton(*screen) != nullptr, c.button);
    if (c.button) {
      // For the CAD file this is true as well, since the button makes the screen leave; the
      // unchanged count below shows that it was not parked.
      ASSERT_TRUE(park(*screen));
      EXPECT_EQ(navigation_->topViewController(), root_) << "the button leaves the screen";
    } else {
      // Without a button the test itself goes back, so the next row also starts from root_.
      navigation_->popViewControllerAnimated(false);
    }
    EXPECT_EQ(manager().floatControllerCacheKey().size(), c.parkedAfter);
    EXPECT_EQ(storedLists()["u1"].size(), c.parkedAfter);
  }
}

// Two people sign in in turn on one device: each sees only their own list,
// in parking order, and closing one's last row empties only that one's.
TEST_P(QKPreviewFloatManagerTest, EachUsersListSurvivesTheOthersAndRestarts) {
  // seenAfterRestart is the user's whole list, not just this step's additions. In the third step
  // "u1" parks note 4 and must see n1, n2 and n4; in the fourth "u2" parks nothing and must still
  // see n3.
  struct Step {
    const char* user;
    std::vector<int> park;
    std::vector<std::string> seenAfterRestart;
  };
  const std::vector<Step> steps = {
      {"u1", {1, 2}, {"n1", "n2"}},
      {"u2", {3}, {"n3"}},
      {"u1", {4}, {"n1", "n2", "n4"}},
      {"u2", {}, {"n3"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.user);
    restart();
    // The id has to be set before beginFloatBall, which reads the list belonging to the current
    // user, and after the restart, so that the other user's items are out of memory.
    QKSettingsStore::shared().setLoginUserId(std::string(step.user));
    manager().beginFloatBall();  // the Common tab shows
    for (int i : step.park) ASSERT_TRUE(park(*openNote(i)));
    // The second restart makes the comparison below a test of the store: without it the keys could
    // simply still be in memory.
    restart();
    manager().beginFloatBall();
    EXPECT_EQ(manager().floatControllerCacheKey(), step.seenAfterRestart);
    EXPECT_EQ(ballShown(), !step.seenAfterRestart.empty());
    // Empties memory and takes the ball away but must leave the store alone. That is proved two
    // steps later, when the same user's list comes back.
    manager().setIsHaveFloatBall(false);  // logout
    EXPECT_TRUE(manager().floatControllerCacheKey().empty());
    EXPECT_FALSE(ballShown());
  }
  // The second user closes their last row: the ball goes, their list is
  // stored empty, the first user's stays.
  restart();
  QKSettingsStore::shared().setLoginUserId(std::string("u2"));
  manager().beginFloatBall();
  manager().handleFloatBallGesture();
  auto table = manager().floatBall()->floatTableView();
  // The table makes its cells at layout; before that, asking for row 0 could give null.
  table->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<QKFloatBallCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(qktest::tap(row->closeButton()));
  EXPECT_FALSE(manager().hasFloatBall());
  // An empty list under the user's id, which differs from the id being absent. It also differs
  // from the forced end of a session, where the whole dictionary goes.
  EXPECT_EQ(storedLists()["u2"], Json::array());
  // n1, n2 and n4 from the first and third steps, untouched by the other user's change.
  EXPECT_EQ(storedLists()["u1"].size(), 3u);
}

// However the session ends (a forced end, the facade's logout), the parked
// items, the ball and the stored lists go with it: the next user may have
// the same id on another server. A restart without an end brings them back.
TEST_P(QKPreviewFloatManagerTest, AnEndedSessionTakesTheParkedItemsAndTheStoredLists) {
  // A session of the test's own, so ending it sets off just what was tied to it below.
  auto session = std::make_shared<QKSession>();
  // Tied once, before the restart further down, and expected to outlast it: the end must still
  // clear the lists although the manager's memory was reset in between.
  manager().endWithSession(*session);
  QKSettingsStore::shared().setLoginUserId(std::string("u1"));
  manager().beginFloatBall();
  ASSERT_TRUE(park(*openNote(1)));
  ASSERT_TRUE(ballShown());
  restart();
  manager().beginFloatBall();
  ASSERT_EQ(manager().floatControllerCacheKey(), std::vector<std::string>{"n1"}) << "a restart ends no session";
  session->end();
  qktest::pumpUntilIdle();
  EXPECT_TRUE(manager().floatControllerCacheKey().empty());
  EXPECT_FALSE(ballShown());
  // The whole dictionary has to be empty, not just this user's list. storedLists reads a missing
  // key as an empty object, so removing the key and storing nothing under it both pass.
  EXPECT_EQ(storedLists(), Json::object());
  // Restarting rules out that the list is empty merely because memory was cleared: now
  // beginFloatBall has to find nothing in the store.
  restart();
  manager().beginFloatBall();  // the same id signs in again
  EXPECT_TRUE(manager().floatControllerCacheKey().empty());
  EXPECT_FALSE(ballShown());
}

// Guards what is written to disk. The entry in memory also carries the live screen, which cannot
// be stored, so the key set is compared exactly: a new key in the record has to be added here on
// purpose.
TEST_P(QKPreviewFloatManagerTest, TheStoreHoldsTheParkRecordOnly) {
  ASSERT_TRUE(park(*openNote(1)));
  const Json stored = storedLists()["u1"];
  ASSERT_EQ(stored.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : stored[0].items()) {
    // The values must be strings as well; a number or an object would mean that something other
    // than the plain record got in.
    keys.push_back(key);
    EXPECT_TRUE(value.is_string()) << key;
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"hash", "icon", "name", "neid", "nsid", "path", "path_type", "rev"}));
  // The same item in memory does have its screen, so the key's absence above comes from filtering
  // and not from the screen being unset.
  EXPECT_NE(manager().floatControllerCache().at("n1").count(Manager::kControllerKey), 0u) << "kept in memory only";
  EXPECT_EQ(stored[0]["name"], "note1.docx");
  EXPECT_EQ(stored[0]["icon"], "qk_file_word_new");
}

// Parking still works in memory when there is no id to store the list under. SetUp removed the
// key, so finding no value at the end means that nothing was written, not even an empty list.
TEST_P(QKPreviewFloatManagerTest, WithNoUserParkingWritesNothing) {
  QKSettingsStore::shared().setLoginUserId(std::nullopt);
  ASSERT_TRUE(park(*openNote(1)));
  EXPECT_EQ(manager().floatControllerCacheKey(), std::vector<std::string>{"n1"});
  EXPECT_TRUE(ballShown());
  EXPECT_FALSE(QKUserDefaults::qk_dictionaryForKey(Manager::kStoreKey).has_value());
}

// Five entries go in and two come out. The first "n1" is taken, "junk" is not a record, the third
// has no neid, the fourth repeats "n1", and "n2" is taken without its "controller" text, which
// must not sit where a live screen is expected.
TEST_P(QKPreviewFloatManagerTest, ADamagedStoreGivesBackWhatItCan) {
  platform::NSUserDefaults::standardUserDefaults()->setObject(
      Json{{"u1", Json::array({Json{{"neid", "n1"}, {"name", "note1.docx"}}, Json("junk"), Json{{"name", "no id"}},
                               Json{{"neid", "n1"}, {"name", "again"}}, Json{{"neid", "n2"}, {"controller", "x"}}})},
           {"u9", "not a list"}},
      Manager::kStoreKey);
  manager().beginFloatBall();
  EXPECT_EQ(manager().floatControllerCacheKey(), (std::vector<std::string>{"n1", "n2"}));
  EXPECT_EQ(manager().floatControllerCache().at("n2").count(Manager::kControllerKey), 0u);
  EXPECT_EQ(storedLists()["u9"], "not a list") << "another user's entry is left alone";
}

// Reopening from the list: the preview comes back, growing out of the
// ball; a parked screen on top is replaced, not stacked.
TEST_P(QKPreviewFloatManagerTest, ARowReopensItsPreview) {
  // Runs the same walk with parked screens kept alive and with a new viewer built for each
  // reopening. Just the identity of the screen may differ.
  struct Case {
    const char* name;
    bool keepScreens;
  };
  for (const auto& c : {Case{"screens kept", true}, Case{"screens built anew", false}}) {
    SCOPED_TRACE(c.name);
    manager().resetForTesting();
    // Set after the reset, which forgets this choice with everything else.
    manager().setCacheViewController(c.keepScreens);
    auto first = open(fileRecord("/docs/minutes.txt", minutesNeid_));
    // The test holds the first screen weakly and drops its own pointer after parking, so whether
    // the screen lives on depends on the manager. When screens are built anew, the weak pointer is
    // either empty or names another object, and the comparison below is false.
    std::weak_ptr<platform::UIViewController> firstWeak = first;
    ASSERT_TRUE(park(*first));
    first.reset();
    manager().handleFloatBallGesture();
    auto table = manager().floatBall()->floatTableView();
    ASSERT_TRUE(qktest::tapRow(*table, {0, 0}));
    qktest::pumpUntilIdle();
    auto reopened = std::dynamic_pointer_cast<QKPreviewOnlineViewController>(navigation_->topViewController());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened == firstWeak.lock(), c.keepScreens);
    ASSERT_TRUE(reopened->previewRequest());
    EXPECT_EQ(reopened->previewRequest()->fileModel->neid.value_or(""), minutesNeid_);
    EXPECT_TRUE(reopened->hidesBottomBarWhenPushed());
    EXPECT_EQ(manager().floatViewController(), reopened);
    EXPECT_EQ(manager().floatControllerCacheKey().size(), 1u) << "the item stays parked";
    // Reopening again while the parked viewer is on top replaces it.
    manager().handleFloatBallGesture();
    ASSERT_TRUE(qktest::tapRow(*table, {0, 0}));
    qktest::pumpUntilIdle();
    // The root and one viewer. Three would mean that the second reopening was stacked on the first
    // instead of replacing it.
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    if (!c.keepScreens) EXPECT_NE(navigation_->topViewController(), reopened) << "a new viewer each time";
    // Leaves the stack at its root for the second pass of the loop.
    navigation_->popToRootViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

// A right withdrawn after parking: the reopened viewer asks the router
// again and shows its failure, never the old page.
TEST_P(QKPreviewFloatManagerTest, AReopenedItemAsksTheRouterAgain) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept screen" : "new viewer");
    manager().resetForTesting();
    manager().setCacheViewController(keep);
    // The pass before left its fault in place, which would make this first opening fail too.
    server().clearFaults();
    auto screen = open(fileRecord("/docs/minutes.txt", minutesNeid_));
    // The page must have loaded once: the test is about an old page that could be shown again by
    // mistake.
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == State::kNone; }));
    ASSERT_TRUE(park(*screen));
    screen.reset();
    // Put in after parking, so the first opening succeeds and just the reopening meets the error.
    server().injectFault("/v2/preview/router", RefFault::withBody(RefFault::Body::ServiceError));
    // Counted before the reopening, so the comparison below sees new requests alone; a failed
    // state without a new request would not be enough.
    const size_t asked = server().requestsTo("/v2/preview/router").size();
    // Hands the manager the entry as the ball does when a row is chosen, passing over the list's
    // own display.
    manager().floatBallCellDidClick(manager().floatControllerCache().at(minutesNeid_));
    auto reopened = std::dynamic_pointer_cast<QKPreviewOnlineViewController>(navigation_->topViewController());
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(qktest::pumpUntil([&] { return reopened->state() == State::kPreviewFailed; }));
    EXPECT_GT(server().requestsTo("/v2/preview/router").size(), asked);
    navigation_->popToRootViewControllerAnimated(false);
  }
  server().clearFaults();
}

// The viewer on top shows the parked file, which would normally be replaced in its stack. This one
// has no stack, so the reopened viewer needs one of its own.
TEST_P(QKPreviewFloatManagerTest, ATopScreenOutsideAStackGetsThePushNotAReplacement) {
  ASSERT_TRUE(park(*openNote(1)));
  // A parked viewer shown on its own, presented outside any stack.
  auto presented =
      std::make_shared<QKPreviewOnlineViewControllerVersionPrivate>(qktest::processUser());
  // The same id as the parked note, so the manager sees its own parked file on top.
  presented->setPreviewRequest(QKPreviewRequest::previewRequestWithPreviewFileModel(fileRecord("/docs/note1.docx", "n1")));
  root_->presentViewController(presented, false);
  qktest::pumpUntilIdle();
  // With screens kept, the reopening would bring the old screen back; switched off, a new viewer
  // has to be made.
  manager().setCacheViewController(false);
  manager().floatBallCellDidClick(manager().floatControllerCache().at("n1"));
  qktest::pumpUntilIdle();
  EXPECT_NE(presented->presentingViewController(), nullptr) << "the presented screen stays";
  EXPECT_NE(manager().floatViewController(), nullptr);
  ASSERT_NE(manager().floatViewController()->navigationController(), nullptr) << "in a stack";
  // Just the new viewer is in that stack, so it cannot be navigation_, which already holds root_
  // and would count two.
  EXPECT_EQ(manager().floatViewController()->navigationController()->viewControllers().size(), 1u);
  EXPECT_TRUE(presented->isViewLoaded()) << "nothing replaced it";
}

// The back swipe: the drop area follows the finger, lights on the disc and
// parks the popped screen when released there.
TEST_P(QKPreviewFloatManagerTest, TheBackSwipeParksWhenReleasedOnTheDropArea) {
  // The drop area sits in the bottom right corner, so the release points are worked out from the
  // screen's size and hold for other sizes too.
  const platform::CGRect screenBounds = platform::UIScreen::mainScreen().bounds();
  const double W = screenBounds.width(), H = screenBounds.height();
  // lit and parked are separate because the disc also lights when the window is full: in the third
  // row the finger is on it, yet nothing is added and the alert appears instead.
  struct Case {
    const char* name;
    int parkedBefore;
    platform::CGPoint releaseAt;  // in the window
    bool lit;
    bool parked;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"released on the disc", 0, {W - 40, H - 40}, true, true, "Floating window"},
      {"released elsewhere", 0, {W / 2, H / 3}, false, false, "Floating window"},
      {"released on the disc of a full window", 5, {W - 40, H - 40}, true, false, "Floating window is full"},
  };
  auto& sounds = platform::playedSystemSoundsForTesting();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager().resetForTesting();
    // The reset leaves the store, so it is emptied here; the last check counts this row's items
    // alone.
    platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(Manager::kStoreKey);
    for (int i = 1; i <= c.parkedBefore; ++i) ASSERT_TRUE(park(*openNote(i)));
    auto screen = open(fileRecord("/docs/minutes.txt", minutesNeid_));
    auto pan = std::dynamic_pointer_cast<platform::UIPanGestureRecognizer>(navigation_->interactivePopGestureRecognizer());
    ASSERT_NE(pan, nullptr);
    // The screen's loading has made the manager the swipe's delegate; without that none of the
    // steps below would reach it.
    ASSERT_EQ(pan->delegate(), &manager());
    // The list of played sounds is shared and grows, so what earlier rows left has to go before
    // this row's sounds are compared.
    sounds.clear();
    pan->setLocation({5, H / 2});
    ASSERT_TRUE(pan->canBegin());
    pan->setState(platform::UIGestureRecognizerState::Began);
    ASSERT_NE(manager().floatArea(), nullptr) << "a parkable screen shows the area";
    // Held here so that its place in the window can still be checked after the manager has let go
    // of it.
    auto area = manager().floatArea();
    // 115 points across show the whole area.
    pan->setTranslation({115, 0}, nullptr);
    // The table's points are in the window, while the recogniser's location is given in the
    // navigation view's terms, so each point is converted.
    pan->setLocation(screenWindow_->convertPointToView({W / 2, H / 2}, navigation_->view().get()));
    pan->setState(platform::UIGestureRecognizerState::Changed);
    // Called directly in place of the display link, so the test decides how many frames pass.
    manager().panBack();  // the next frame
    EXPECT_EQ(area->frame(), (platform::CGRect{W - 138, H - 138, 138, 138}));
    EXPECT_EQ(area->title(), std::string(c.title));
    EXPECT_FALSE(area->highlight());
    // Beyond the 115 points that show the whole area, to check that it stays at 138 by 138 instead
    // of growing or sliding on.
    pan->setTranslation({200, 0}, nullptr);
    pan->setLocation(screenWindow_->convertPointToView(c.releaseAt, navigation_->view().get()));
    pan->setState(platform::UIGestureRecognizerState::Changed);
    // Two frames with the finger at the same place. The sound belongs to the change from unlit to
    // lit, so the second frame must add none and the list holds a single 1519.
    manager().panBack();
    manager().panBack();
    EXPECT_EQ(area->highlight(), c.lit);
    EXPECT_EQ(sounds, c.lit ? std::vector<platform::SystemSoundID>{1519} : std::vector<platform::SystemSoundID>{})
        << "once as it lights";
    if (c.lit && c.parkedBefore == 0) writePNG("float-drop-area-lit");
    EXPECT_EQ(area->frame(), (platform::CGRect{W - 138, H - 138, 138, 138})) << "stops once whole";
    // The finger leaves while moving right, so that the pop is completed and not taken back.
    pan->setVelocity({500, 0});
    pan->setState(platform::UIGestureRecognizerState::Ended);
    EXPECT_EQ(navigation_->topViewController(), root_) << "the swipe pops either way";
    // The area goes once the transition has finished, not at the moment the finger lifts, hence
    // the wait. The display link must have ended by then as well.
    ASSERT_TRUE(qktest::pumpUntil([&] { return manager().floatArea() == nullptr; }));
    EXPECT_EQ(area->superview(), nullptr);
    EXPECT_EQ(manager().link(), nullptr);
    // Looks for this one file, because in the full row five other keys are there already.
    const bool parked = std::count(manager().floatControllerCacheKey().begin(), manager().floatControllerCacheKey().end(),
                                   minutesNeid_) == 1;
    EXPECT_EQ(parked, c.parked);
    EXPECT_EQ(qktest::presentedAlertController() != nullptr, c.parkedBefore == 5 && c.lit);
    // The alert of the full row is closed so that it does not stay over the next one.
    if (auto alert = qktest::presentedAlertController()) alert->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
    if (c.parked) {
      EXPECT_TRUE(ballShown());
      EXPECT_EQ(storedLists()["u1"].size(), 1u);
    }
  }
}

// A quick later swipe on a screen never dropped parks nothing, although the
// last swipe ended lit.
TEST_P(QKPreviewFloatManagerTest, EachBackSwipeStartsUnlit) {
  // Set by hand to stand for the flag a previous swipe left behind; the start of the new swipe
  // must clear it.
  manager().setShowFloatBall(true);  // as a lit swipe leaves it
  auto screen = openNote(2);
  auto pan = navigation_->interactivePopGestureRecognizer();
  pan->setLocation({5, 300});
  ASSERT_TRUE(pan->canBegin());
  pan->setState(platform::UIGestureRecognizerState::Began);
  EXPECT_FALSE(manager().showFloatBall());
  // Ends with no change in between, so no frame had a chance to work out the flag again. Had it
  // stayed set from before, this screen would now be parked.
  pan->setState(platform::UIGestureRecognizerState::Ended);
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager().floatArea() == nullptr; }));
  EXPECT_TRUE(manager().floatControllerCacheKey().empty());
}

// Both screens can be swiped away as usual; what they lack is the offer to park, because one file
// is in the list already and the other is being edited.
TEST_P(QKPreviewFloatManagerTest, AParkedOrUnparkableScreenShowsNoDropArea) {
  ASSERT_TRUE(park(*openNote(1)));
  for (const auto& [name, file, mode] : std::vector<std::tuple<const char*, std::shared_ptr<QKFileListModel>, long>>{
           {"already parked", fileRecord("/docs/note1.docx", "n1"), 0},
           {"editing", fileRecord("/docs/note2.docx", "n2"), QKPreviewRequest::kWpsEditingMode}}) {
    SCOPED_TRACE(name);
    // For the parked note the kept screen comes to the top, so the swipe tried below belongs to
    // that one.
    open(file, mode);
    auto pan = navigation_->interactivePopGestureRecognizer();
    pan->setLocation({5, 300});
    ASSERT_TRUE(pan->canBegin());
    EXPECT_EQ(manager().floatArea(), nullptr);
    // Back to the root, so the second case and the last check, which needs a stack of one, start
    // from there.
    navigation_->popViewControllerAnimated(false);
  }
  // A stack of one refuses the swipe.
  EXPECT_FALSE(manager().gestureRecognizerShouldBegin(*navigation_->interactivePopGestureRecognizer()));
}

// A screen that holds its back swipe (as the player does).
class SwipeHoldingScreen : public platform::UIViewController, public QKPopHelerProtocol {
  QK_OBJECT(SwipeHoldingScreen)

 public:
  // An optional that holds false, not an empty one: the screen gives a definite no.
  std::optional<bool> canSlideToPop() override { return false; }
};

// Being the stack's delegate, the manager has to switch the swipe on and off for the shown screen.
// The pushed screen refuses it, and going back must turn it on again, so the state follows the
// screen on top and does not stick.
TEST_P(QKPreviewFloatManagerTest, TheShownScreenStillHoldsItsBackSwipe) {
  openNote(1);
  ASSERT_EQ(navigation_->delegate(), &manager());
  auto pan = navigation_->interactivePopGestureRecognizer();
  EXPECT_TRUE(pan->isEnabled());
  navigation_->pushViewController(std::make_shared<SwipeHoldingScreen>(), false);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(pan->isEnabled());
  navigation_->popViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(pan->isEnabled());
}

// The walk: open the text file, park it, tap the ball, tap the row.
TEST_P(QKPreviewFloatManagerTest, ParkedThenBackFromTheBall) {
  auto screen = open(fileRecord("/docs/minutes.txt", minutesNeid_));
  // Waits for the loaded page, so that the pictures show the text and not the loading state.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == State::kNone; }));
  writePNG("float-viewer");
  // Sends the action directly because park() returns when the screen has gone, too late to see it
  // shrinking.
  parkButton(*screen)->sendAction();
  // The screen shrinks into the ball.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // A mask with an animation on its path is the sign that the shrinking is under way; the mask
    // being gone again, further down, is the sign that it has ended.
    auto mask = screen->view()->layer().mask();
    return mask != nullptr && mask->animationForKey("path") != nullptr;
  }));
  writePNG("float-shrinking");
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->view()->layer().mask() == nullptr; }));
  EXPECT_EQ(screen->view()->superview(), nullptr) << "gone once shrunk";
  EXPECT_TRUE(ballShown());
  writePNG("float-ball");
  // The ball's last recogniser is the one that opens the list, so adding another after it would
  // break this step.
  ASSERT_TRUE(qktest::fireGesture(manager().floatBall()->gestureRecognizers().back()));
  auto table = manager().floatBall()->floatTableView();
  ASSERT_EQ(table->superview().get(), screenWindow_.get());
  // The list fades in; it is in the window at once but is tapped when fully shown.
  ASSERT_TRUE(qktest::pumpUntil([&] { return table->alpha() == 1; }));
  table->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<QKFloatBallCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->titleLabel()->text(), "minutes.txt");
  writePNG("float-ball-list");
  ASSERT_TRUE(qktest::tapRow(*table, {0, 0}));
  // The very same object returns, since screens are kept unless a test says otherwise.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == screen; }));
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return screen->view()->layer().mask() == nullptr && table->superview() == nullptr;
  }));
  EXPECT_EQ(screen->view()->superview(), navigation_->view());
  writePNG("float-back");
}

// The bar's slot showing the item of that function; none when it is not shown.
std::shared_ptr<QKBottomToolBarItemCollectionViewCell> barSlot(QKBasePreviewViewController& screen, long function) {
  // The strip makes its cells at layout, so it is laid out before they are looked through.
  screen.view()->layoutIfNeeded();
  auto& strip = *screen.bottomBar()->contentCollectionView();
  for (long i = 0; i < strip.numberOfItemsInSection(0); ++i) {
    auto slot = std::dynamic_pointer_cast<QKBottomToolBarItemCollectionViewCell>(strip.cellForItemAtIndexPath({0, i}));
    // The item's tag holds the function's number. A place without a cell gives null and is passed
    // over. Tests look a slot up again after a change, since the bar may show the item in another
    // cell.
    if (slot && slot->item() && slot->item()->tag == function) return slot;
  }
  return nullptr;
}

// The top bar's Edit button of a text file; none when it is not shown.
std::shared_ptr<platform::UIBarButtonItem> editButton(platform::UIViewController& screen) {
  // Goes through all the items on the right, because Edit may stand beside the park button,
  // whereas parkButton reads just the one item.
  for (const auto& item : screen.navigationItem()->rightBarButtonItems())
    if (item && item->title() == "Edit") return item;
  return nullptr;
}

// A text file opened from a folder the person may upload into, marked a
// favourite, parked and reopened from the ball: the page that comes back
// still shows the favourite and the Edit button, and Share, Download and
// Comments stay live, whether the screen was kept or a viewer is made anew.
TEST_P(QKPreviewFloatManagerTest, AReopenedPreviewKeepsTheFavouriteAndTheRights) {
  // Sends the app's favourite calls to the class at the top of the file, so that a tap on the star
  // really changes the server's bookmarks.
  qktest::ServiceBinding favourites("QKCollectServiceProtocol", "FavouritesThroughTheFacade");
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept screen" : "new viewer");
    manager().resetForTesting();
    manager().setCacheViewController(keep);
    // The first pass leaves one bookmark on the server; emptied, the file starts the second pass
    // unmarked, as the check on the button expects.
    server().setState("bookmarks", Json::array());
    auto file = fileRecord("/docs/minutes.txt", minutesNeid_);
    file->access_mode = 0xFFF;  // the private deployment's comments too
    // fileRecord makes plain files, so the folder is marked as one here. It goes along in the
    // request because the Edit button depends on the rights in the folder.
    auto folder = fileRecord("/docs", "d1");
    folder->isDir = true;
    auto screen = open(file, 0, folder);
    ASSERT_NE(editButton(*screen), nullptr) << "Edit shows before parking";
    // Checked before parking as well, so that a failure after reopening is known to come from
    // parking and not from the rights the file was given.
    for (long function : {QKPreviewRequest::kShareFunction, QKPreviewRequest::kDownloadFunction,
                          QKPreviewRequest::kCommentFunction}) {
      auto slot = barSlot(*screen, function);
      ASSERT_TRUE(slot && slot->iconButton()->isEnabled()) << function << " is live before parking";
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == State::kNone; }));
    auto favourite = barSlot(*screen, QKPreviewRequest::kCollectFunction);
    ASSERT_NE(favourite, nullptr);
    ASSERT_FALSE(favourite->iconButton()->isSelected());
    ASSERT_TRUE(qktest::tap(favourite->iconButton()));
    // First the server has the bookmark, then the bar shows it; the screen is parked after both,
    // so there is a finished change to bring back.
    ASSERT_TRUE(qktest::pumpUntil([&] { return server().state("bookmarks").size() == 1; }));
    ASSERT_TRUE(qktest::pumpUntil([&] {
      auto shown = barSlot(*screen, QKPreviewRequest::kCollectFunction);
      return shown && shown->iconButton()->isSelected();
    }));
    ASSERT_TRUE(park(*screen));
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->view()->layer().mask() == nullptr; }));
    std::weak_ptr<QKPreviewOnlineViewController> parked = screen;
    screen.reset();

    // The person taps the ball, then the file's row.
    ASSERT_TRUE(qktest::fireGesture(manager().floatBall()->gestureRecognizers().back()));
    auto table = manager().floatBall()->floatTableView();
    ASSERT_TRUE(qktest::pumpUntil([&] { return table->alpha() == 1; }));
    table->layoutIfNeeded();
    ASSERT_TRUE(qktest::tapRow(*table, {0, 0}));
    ASSERT_TRUE(qktest::pumpUntil([&] { return table->superview() == nullptr; }));
    auto reopened = std::dynamic_pointer_cast<QKPreviewOnlineViewController>(navigation_->topViewController());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened == parked.lock(), keep);
    // The page has to be loaded and the growing out of the ball finished before the bar and the
    // picture are judged.
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return reopened->state() == State::kNone && reopened->view()->layer().mask() == nullptr;
    }));
    auto shownFavourite = barSlot(*reopened, QKPreviewRequest::kCollectFunction);
    ASSERT_NE(shownFavourite, nullptr);
    EXPECT_TRUE(shownFavourite->iconButton()->isSelected()) << "the favourite shows";
    EXPECT_NE(editButton(*reopened), nullptr) << "Edit shows in the top bar";
    // A button in the screen's own item is seen by the person when the navigation bar shows that
    // item, so this is checked in addition to the button.
    EXPECT_EQ(navigation_->navigationBar()->topItem(), reopened->navigationItem());
    for (long function : {QKPreviewRequest::kShareFunction, QKPreviewRequest::kDownloadFunction,
                          QKPreviewRequest::kCommentFunction}) {
      SCOPED_TRACE(function);
      auto slot = barSlot(*reopened, function);
      ASSERT_NE(slot, nullptr) << "in the bar";
      EXPECT_TRUE(slot->iconButton()->isEnabled());
    }
    writePNG(keep ? "float-reopened-kept" : "float-reopened-new");
    navigation_->popToRootViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

// Parked, then the app restarts: the store gives back the park record
// alone. Reopened from the ball, the viewer takes the file's rights from the
// server, so that Share, Download and Comments are live and Download
// downloads, as on a preview opened from the list; the next reopening needs
// no second look-up.
TEST_P(QKPreviewFloatManagerTest, APreviewRestoredAfterARestartWorksAsAnOpenedOne) {
  // Stands in for the download service and has to know the call it is to expect before the tap
  // further down.
  qktest::TransferServiceDouble transfers;
  transfers.expect(qktest::TransferCall::Kind::addDownloadTransmissionWithFileModel);
  // Changed on the server because the store keeps no rights: after the restart the viewer can
  // learn them from there alone.
  server().updateState("files", [](Json& files) {
    files["/docs/minutes.txt"]["access_mode"] = 0xFFF;  // the private deployment's comments too
    return Json();
  });
  manager().setCacheViewController(false);
  auto file = fileRecord("/docs/minutes.txt", minutesNeid_);
  file->access_mode = 0xFFF;
  ASSERT_TRUE(park(*open(file)));
  restart();
  // Repeated, since the restart has put the setting back to its default of keeping screens.
  manager().setCacheViewController(false);
  manager().beginFloatBall();
  ASSERT_TRUE(ballShown());
  ASSERT_TRUE(qktest::fireGesture(manager().floatBall()->gestureRecognizers().back()));
  auto table = manager().floatBall()->floatTableView();
  ASSERT_TRUE(qktest::pumpUntil([&] { return table->alpha() == 1; }));
  table->layoutIfNeeded();
  ASSERT_TRUE(qktest::tapRow(*table, {0, 0}));
  auto reopened = std::dynamic_pointer_cast<QKPreviewOnlineViewController>(navigation_->topViewController());
  ASSERT_NE(reopened, nullptr);
  const long functions[] = {QKPreviewRequest::kShareFunction, QKPreviewRequest::kDownloadFunction,
                            QKPreviewRequest::kCommentFunction};
  // Looks the slot up on each call, because the bar can be built again when the rights arrive.
  const auto live = [&](long function) {
    auto slot = barSlot(*reopened, function);
    return slot && slot->iconButton()->isEnabled();
  };
  // Does not stop the test, so that the loop below can name the function that is not live.
  EXPECT_TRUE(qktest::pumpUntil([&] {
    return reopened->state() == State::kNone && std::all_of(std::begin(functions), std::end(functions), live);
  }));
  for (long function : functions) EXPECT_TRUE(live(function)) << function;
  writePNG("float-restored");
  auto download = barSlot(*reopened, QKPreviewRequest::kDownloadFunction);
  ASSERT_NE(download, nullptr);
  ASSERT_TRUE(qktest::tap(download->iconButton()));
  const auto downloads = transfers.callsOf(qktest::TransferCall::Kind::addDownloadTransmissionWithFileModel);
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].file()->neid.value_or(""), minutesNeid_);
  navigation_->popToRootViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  // Marks where the requests of the second reopening begin. The rights found the first time should
  // now be in the entry in memory, so no metadata request may come after this point.
  const size_t looked = server().requests().size();
  manager().floatBallCellDidClick(manager().floatControllerCache().at(minutesNeid_));
  auto again = std::dynamic_pointer_cast<QKPreviewOnlineViewController>(navigation_->topViewController());
  ASSERT_NE(again, nullptr);
  // A new viewer, as screens are not kept; its rights therefore come from the entry and not from
  // the earlier screen.
  ASSERT_NE(again, reopened);
  ASSERT_TRUE(qktest::pumpUntil([&] { return again->state() == State::kNone; }));
  // Copied once, so the list cannot grow while it is gone through.
  const auto sent = server().requests();
  for (size_t i = looked; i < sent.size(); ++i)
    EXPECT_FALSE(sent[i].path.starts_with("/v2/metadata")) << "asked once";
  EXPECT_TRUE(barSlot(*again, QKPreviewRequest::kDownloadFunction)->iconButton()->isEnabled());
  navigation_->popToRootViewControllerAnimated(false);
  qktest::pumpUntilIdle();
}

// As a person does it with a finger: drags the ball across and drops it,
// taps it open and taps the row.
TEST_P(QKPreviewFloatManagerTest, APersonDragsTheBallDropsItAndTapsItOpen) {
  auto screen = open(fileRecord("/docs/minutes.txt", minutesNeid_));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == State::kNone; }));
  ASSERT_TRUE(park(*screen));
  auto ball = manager().floatBall();
  // The ball is read and touched after the shrinking has ended, so that it lies at rest.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->view()->layer().mask() == nullptr; }));
  screenWindow_->layoutIfNeeded();
  // Touches are given as points in the window and find their view by themselves, so a ball covered
  // by something else would fail here, which firing its recogniser would not show.
  platform::UIInputRouter router;
  // A copy of the frame, as the ball's own changes during the drag.
  const platform::CGRect start = ball->frame();
  const platform::CGPoint finger{start.midX(), start.midY()};
  router.press(finger);
  // Six steps of 40 to the left and 15 down: the last is 240 left and 90 down from the start, the
  // distances checked below.
  for (int step = 1; step <= 6; ++step) router.move({finger.x - 40 * step, finger.y + 15 * step});
  qktest::pumpUntilIdle();
  EXPECT_NEAR(ball->frame().minX(), start.minX() - 240, 0.01) << "the ball follows the finger";
  writePNG("float-ball-dragged");
  router.release({finger.x - 240, finger.y + 90});
  qktest::pumpUntilIdle();
  // Letting go changes just the horizontal place, from where the finger left the ball to the edge
  // at 0; the height stays 90 below the start.
  EXPECT_EQ(ball->frame().minX(), 0) << "dropped in the left half, it docks at the left edge";
  EXPECT_NEAR(ball->frame().minY(), start.minY() + 90, 0.01);
  writePNG("float-ball-docked-left");

  const platform::CGPoint onBall{ball->frame().midX(), ball->frame().midY()};
  // Pressed and released at one point, with no move between, so it counts as a tap and not as
  // another drag.
  router.press(onBall);
  router.release(onBall);
  auto table = ball->floatTableView();
  ASSERT_EQ(table->superview().get(), screenWindow_.get()) << "a tap opens the list";
  ASSERT_TRUE(qktest::pumpUntil([&] { return table->alpha() == 1; }));
  EXPECT_EQ(table->frame().minX(), 0) << "beside the ball, at the left";
  table->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<QKFloatBallCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->titleLabel()->text(), "minutes.txt");
  writePNG("float-ball-list-left");
  // Converted to no particular view, the rectangle comes out in the window's terms, which are the
  // ones the router takes.
  const platform::CGRect title = row->titleLabel()->convertRectToView(row->titleLabel()->bounds(), nullptr);
  router.press({title.midX(), title.midY()});
  router.release({title.midX(), title.midY()});
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == screen; }));
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return screen->view()->layer().mask() == nullptr && table->superview() == nullptr;
  }));
  EXPECT_EQ(screen->view()->superview(), navigation_->view());
  // The item stays parked after reopening, so the ball has to remain visible for the next time.
  EXPECT_FALSE(ball->isHidden());
  writePNG("float-ball-reopened");
}

// The tests above are parameterised and need this line to run at all. They run for the private
// edition.
INSTANTIATE_TEST_SUITE_P(Editions, QKPreviewFloatManagerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
}  // namespace previewfloatmanagertest
