/*
 * Drives the picker's album list, grid and preview against a folder of generated pictures and
 * checks ticks, counts, results and day titles. The fixture points the photo library at that
 * folder and sets up a window; a screen test fills the folder first and then calls present(),
 * which returns once the grid is on top of the album list. With library() the grid's sections run
 * from oldest to newest: 0 is Pets, 1 is Trip, and 2 to 4 are days 3 to 5 of the top folder, and
 * the tests rely on these indices. The picker's blocks record into finished_ and errors_. Loading
 * and transitions finish on the run loop, so tests pump it before they look.
 */
#include "transfer/screens/picker/screens/QKImagePickerAlbumsViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "storage/QKDBHelper.h"
#include "testing/Files.h"
#include "testing/PictureFolder.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/refserver/RefPictures.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbCollectionViewCell.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbViewController.h"
#include "transfer/screens/picker/preview/QKImagePickerPhotoView.h"
#include "transfer/screens/picker/preview/QKImagePickerPreviewViewController.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"
#include "ui/screens/QKHUDHelper.h"

namespace picker_screens_test {

namespace fs = std::filesystem;
using platform::NSDate;
using platform::NSIndexPath;

// Expected texts go through the same string table as the screens, so comparisons do not depend on
// the language in use.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The days lie in March 2025: when(1, 10) stands for 1 March 2025, 10:00, in the date cases
// further down.
NSDate when(int day, int hour) {
  return qktest::marchDay(day, hour);
}

class QKImagePickerScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The grid groups pictures by calendar day, and the zone decides where a day ends. A fixed
    // zone keeps the sections the same on every machine.
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("UTC"));
    root_ = platform::AppDirectories::home() / "picker-screens";
    // Pictures left behind by an interrupted run would change the counts.
    fs::remove_all(root_);
    fs::create_directories(root_);
    platform::PHPhotoLibrary::setAlbumFolder(root_);
    platform::UIApplicationDriver::receiveMemoryWarning();  // no album lists of another test
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    base_ = std::make_shared<platform::UIViewController>();
    window_->setRootViewController(base_);
  }
  // The order matters: the screens are released and their pending work is run out while the album
  // folder is still set, and the files go last.
  void TearDown() override {
    window_.reset();
    base_.reset();
    qktest::pumpUntilIdle();
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    platform::NSTimeZone::setSystemTimeZone(nullptr);
    // The filter test sets this key; left in place it would decide whose uploads the next test
    // sees.
    platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey("userId");
    platform::UIApplicationDriver::receiveMemoryWarning();
    fs::remove_all(root_);
  }
  // A folder in front of the name puts the picture into an album of that name, as with
  // "Trip/T0.jpg". The time decides its day section and its order.
  void put(const std::string& name, NSDate at, uint32_t colour = 0x1E88E5) {
    qktest::writeFileTakenAt(root_ / name, qktest::refDemoJPEG(64, 48, colour, 0xFFFFFF), at);
  }
  // Days 3 (8 pictures), 4 (9) and 5 (10) in the top folder, two small albums.
  void library() {
    // Runs on across the days, so names stay unique: IMG_0 to IMG_26.
    int n = 0;
    for (int day : {3, 4, 5}) {
      // One picture an hour from 8:00: day 3 ends at 15:00 and day 5 at 17:00, so no day spills
      // over into the next.
      for (int i = 0; i < day + 5; ++i)
        put("IMG_" + std::to_string(n++) + ".jpg", when(day, 8 + i), 0x1E88E5 + 0x1010 * i);
    }
    // Days 2 and 1 are older than the top folder's days, which makes Trip section 1 and Pets
    // section 0.
    for (int i = 0; i < 3; ++i)
      put("Trip/T" + std::to_string(i) + ".jpg", when(2, 9 + i), 0x43A047);
    put("Pets/P0.jpg", when(1, 10), 0xFB8C00);
  }
  // As the picker's entry presents it: the manager takes the settings, the
  // album list is the root of a stack of its own.
  std::shared_ptr<QKImagePickerAlbumsViewController> present(
      std::shared_ptr<QKImagePickerConfig> config) {
    QKImagePickerManager::defaultManager().setConfig(config);
    auto albums = std::make_shared<QKImagePickerAlbumsViewController>(config);
    albums->setPickAssetsFinishBlock([this](const auto& results, int64_t total) {
      finished_.push_back({results.size(), total});
      // Recorded inside the block, because only at this moment can one tell whether the picker had
      // been dismissed before the results were handed over.
      finishedWhilePresented_ = base_->presentedViewController() != nullptr;
    });
    albums->setPickAssetsErrorBlock([this](int64_t code) { errors_.push_back(code); });
    navigation_ = std::make_shared<platform::UINavigationController>(albums);
    base_->presentViewController(navigation_, false);
    // The album list pushes the grid by itself, so two controllers on the stack mean that the grid
    // is there. This is EXPECT and not ASSERT because ASSERT returns without a value, which a
    // function returning the album list cannot do.
    EXPECT_TRUE(qktest::pumpUntil([&] { return navigation_->viewControllers().size() == 2; }));
    qktest::pumpUntilIdle();
    // Frames, content sizes and offsets are read right after this call and need a finished layout.
    window_->layoutIfNeeded();
    return albums;
  }
  // Null while another kind of screen is on top, which also makes it usable as a wait condition.
  std::shared_ptr<QKImagePickerThumbViewController> grid() {
    return std::dynamic_pointer_cast<QKImagePickerThumbViewController>(
        navigation_->topViewController());
  }
  // Every cell on show has its thumbnail.
  bool thumbnailsPlaced(QKImagePickerThumbViewController& screen) {
    // Used as a pumpUntil condition, so the layout is brought up to date on each attempt before
    // the visible cells are asked. A grid without visible cells counts as done.
    screen.collectionView()->layoutIfNeeded();
    for (const auto& cell : screen.collectionView()->visibleCells()) {
      auto thumb = std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(cell);
      if (!thumb || !thumb->imageView()->image()) return false;
    }
    return true;
  }
  // A collection view holds cells only for items on show, so the item is scrolled into view and
  // laid out first. Fetch the cell again after further scrolling, since cells are reused.
  std::shared_ptr<QKImagePickerThumbCollectionViewCell>
  cell(QKImagePickerThumbViewController& screen, long section, long item) {
    auto& view = *screen.collectionView();
    view.scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(item, section),
                                 platform::UICollectionViewScrollPosition::CenteredVertically,
                                 false);
    view.layoutIfNeeded();
    return std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(
        view.cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, section)));
  }
  // Headers, like cells, exist only near the visible area; centring the section's first item
  // brings its header in as well.
  std::shared_ptr<QKImagePickerReusableView> header(QKImagePickerThumbViewController& screen,
                                                    long section) {
    auto& view = *screen.collectionView();
    view.scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(0, section),
                                 platform::UICollectionViewScrollPosition::CenteredVertically,
                                 false);
    view.layoutIfNeeded();
    return std::dynamic_pointer_cast<QKImagePickerReusableView>(
        view.supplementaryViewForElementKind(platform::UICollectionElementKindSectionHeader,
                                             NSIndexPath::indexPathForItem(0, section)));
  }
  // The number is passed as a string because the format's placeholder is %@.
  std::string countText(size_t n) {
    return QKUnity::stringWithObjectFormat(text("select %@ photos"), std::to_string(n));
  }
  // Saves a picture for people to look at. The test fails only when writing reports an error; the
  // image is compared with nothing.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2),
              std::nullopt);
  }

  fs::path root_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> base_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  // One entry for each call of the finish block: the number of results and their total size in
  // bytes.
  std::vector<std::pair<size_t, int64_t>> finished_;
  // Starts as true so that a finish block that never ran cannot satisfy a check for false.
  bool finishedWhilePresented_ = true;
  std::vector<int64_t> errors_;
};

TEST_F(QKImagePickerScreensTest,
       TheGridOpensOnTheFullestAlbumAtItsNewestDayAndTicksAgreeWithTheCount) {
  library();
  auto target = std::make_shared<QKImagePickerUploadDataSource>();
  target->setUploadEnable(true);
  target->setSelectButtonTitle(text("Upload path") + ": Docs");
  target->setUploadButtonTitle(text("Upload"));
  auto config = QKImagePickerConfig::defaultConfig();
  config->setUploadDataSource(target);
  auto albums = present(config);
  auto screen = grid();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), text("All photos"));
  ASSERT_TRUE(screen->isSectioned());
  // Each album's pictures were taken on a day of their own, so five distinct days give five
  // sections.
  ASSERT_EQ(screen->momentAssets()->size(), 5u);  // Pets, Trip and three days of the top folder
  auto& view = *screen->collectionView();
  // Four to a row of (375 - 25) / 4 with 5 between, from 49 points down.
  EXPECT_EQ(view.frame(), (platform::CGRect{5, 49, 365, view.frame().height()}));
  // Four cells of 87.5 and three gaps of 5 make 350 + 15 = 365, exactly the width of the grid.
  EXPECT_DOUBLE_EQ(QKImagePickerThumbCollectionViewCell::sizeForCell().width, 87.5);
  // The content must be taller than the grid, or the offset of its end on the next line would not
  // be a scrolled position.
  ASSERT_GT(view.contentSize().height, view.bounds().height());
  EXPECT_DOUBLE_EQ(view.contentOffset().y, view.contentSize().height - view.bounds().height());
  EXPECT_EQ(screen->selectCountLabel()->text(), countText(0));
  EXPECT_FALSE(screen->bottomToolBar()->isConformButtonEnable());
  ASSERT_TRUE(qktest::pumpUntil([&] { return thumbnailsPlaced(*screen); }));

  // Ticking every item of the newest day ticks its mark; one off clears it.
  const long newest = 4;
  // Section 4 is day 5 with its ten pictures. cell() scrolls to each one, so items outside the
  // first view can be tapped too.
  for (long i = 0; i < 10; ++i) ASSERT_TRUE(qktest::tap(cell(*screen, newest, i)->checkedButton()));
  EXPECT_TRUE(header(*screen, newest)->checkedButton()->isSelected());
  EXPECT_EQ(screen->selectCountLabel()->text(), countText(10));
  auto unticked = cell(*screen, newest, 3);
  // A ticked picture is dimmed to half; the check after the tap expects full strength again.
  EXPECT_DOUBLE_EQ(unticked->imageView()->alpha(), 0.5);
  ASSERT_TRUE(qktest::tap(unticked->checkedButton()));
  EXPECT_FALSE(header(*screen, newest)->checkedButton()->isSelected());
  EXPECT_DOUBLE_EQ(cell(*screen, newest, 3)->imageView()->alpha(), 1.0);
  // A day's mark ticks the rest of its items.
  ASSERT_TRUE(qktest::tap(header(*screen, 3)->checkedButton()));
  // Nine of day 5's ten are still ticked, and the mark of section 3 adds all nine of day 4.
  EXPECT_EQ(screen->selectedAssets().size(), 9u + 9u);
  EXPECT_EQ(screen->selectCountLabel()->text(), countText(18));
  EXPECT_TRUE(screen->bottomToolBar()->isConformButtonEnable());
  EXPECT_NE(
      cell(*screen, newest, 0)->checkedButton()->imageForState(platform::UIControlStateSelected),
      nullptr);
  // Fetching headers and cells has scrolled the grid, so new cells may still be waiting for their
  // thumbnails before the snapshot.
  ASSERT_TRUE(qktest::pumpUntil([&] { return thumbnailsPlaced(*screen); }));
  writePNG("picker-grid-by-day");

  // Back to the list: the albums by count, the fullest first.
  ASSERT_TRUE(screen->navigationItem()->leftBarButtonItem());
  screen->backButtonTaped();
  // Compares the pointer: going back has to show the same album list, not a new one.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == albums; }));
  // The rows are collected first and compared in one go, so that a failure prints the whole list
  // and its order.
  std::vector<std::pair<std::string, std::string>> rows;
  for (long row = 0; row < albums->table()->numberOfRowsInSection(0); ++row) {
    auto shown = std::dynamic_pointer_cast<QKImagePickerAlbumTableViewCell>(
        albums->table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    ASSERT_TRUE(shown);
    rows.emplace_back(shown->titleLabel()->text(), shown->countLabel()->text());
    EXPECT_NE(shown->posterImageView()->image(), nullptr);
  }
  // The first album also counts the pictures in subfolders: 8 + 9 + 10 from the top folder, 3 from
  // Trip and 1 from Pets make 31.
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                      {text("All photos"), "31"}, {"Trip", "3"}, {"Pets", "1"}}));
  EXPECT_EQ(albums->title(), text("Album"));
  writePNG("picker-album-list");

  // A tap opens that album flat, with nothing ticked; cancel calls no block.
  ASSERT_TRUE(qktest::tapRow(*albums->table(), NSIndexPath::indexPathForRow(1, 0)));
  // With the album list on top grid() gives null, so this waits for the new grid to be pushed.
  ASSERT_TRUE(qktest::pumpUntil([&] { return grid() != nullptr; }));
  EXPECT_EQ(grid()->title(), "Trip");
  EXPECT_FALSE(grid()->isSectioned());
  // A flat album starts at its top, unlike the sectioned grid, which opened at its end.
  EXPECT_DOUBLE_EQ(grid()->collectionView()->contentOffset().y, 0);
  grid()->cancel();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !base_->presentedViewController(); }));
  EXPECT_TRUE(finished_.empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(QKImagePickerScreensTest, ConfirmRefusesNothingAndTooManyThenDismissesBeforeTheFinishBlock) {
  library();
  auto target = std::make_shared<QKImagePickerUploadDataSource>();
  target->setUploadEnable(true);
  target->setSelectButtonTitle("Upload path: Docs");
  target->setUploadButtonTitle("Upload");
  // setMaxImageCount() returns a function that takes the limit and gives back the config, hence
  // the two pairs of parentheses.
  auto config = QKImagePickerConfig::defaultConfig()->setMaxImageCount()(2);
  config->setUploadDataSource(target);
  present(config);
  auto screen = grid();
  EXPECT_EQ(screen->bottomToolBar()->selectButton()->titleForState(platform::UIControlStateNormal),
            "Upload path: Docs");
  // Called directly because confirm is disabled while nothing is ticked, so a tap would not reach
  // this check.
  screen->_handleImageSelected();
  EXPECT_EQ(errors_, (std::vector<int64_t>{kQKImagePickerErrorNothingSelected}));
  screen->setMomentCollection(0, true);  // Pets: 1
  screen->setMomentCollection(1, true);  // Trip: 3
  // One from Pets and three from Trip are four, above the limit of two.
  ASSERT_EQ(screen->selectedAssets().size(), 4u);
  screen->_handleImageSelected();
  EXPECT_EQ(errors_.back(), kQKImagePickerErrorTooManySelected);
  // A refusal reports its code and leaves the picker open, so the user can correct the choice.
  EXPECT_TRUE(base_->presentedViewController());

  // An upload target that takes nothing keeps confirm off, whatever is ticked.
  target->setUploadEnable(false);
  // The flag sits in the data source; the reload makes the bar ask for it again. The four ticks
  // stay as they are, so only the flag can account for the change.
  target->reloadUploadData();
  EXPECT_FALSE(screen->bottomToolBar()->isConformButtonEnable());
  target->setUploadEnable(true);
  target->reloadUploadData();
  EXPECT_TRUE(screen->bottomToolBar()->isConformButtonEnable());

  screen->setMomentCollection(0, false);
  ASSERT_EQ(screen->selectedAssets().size(), 3u);
  // Raised on the config the open picker already uses: the limit is read when the user confirms.
  // With the old limit of two, the three pictures would be refused.
  config->setMaxImageCount()(999);
  // The total handed to the finish block is the sum of the files' sizes on disk.
  int64_t expected = 0;
  for (const char* name : {"Trip/T0.jpg", "Trip/T1.jpg", "Trip/T2.jpg"})
    expected += fs::file_size(root_ / name);
  ASSERT_TRUE(qktest::tap(screen->bottomToolBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !finished_.empty(); }));
  EXPECT_EQ(finished_, (std::vector<std::pair<size_t, int64_t>>{{3, expected}}));
  // The flag was taken inside the block, so false means that the picker had gone before the
  // results arrived.
  EXPECT_FALSE(finishedWhilePresented_);
}

TEST_F(QKImagePickerScreensTest, TheFilterHidesWhatTheUserUploadedAndCountsOnlyWhatItShows) {
  library();
  auto database = QKDBHelper::sharedDBHelper();
  // The filter reads uploads from this table in the shared database, so the test creates it and
  // drops it again at the end.
  database->createTable(QKDBTables::kCreatePhotoUploadedInfo);
  // The identifier of a picture is its path below the album folder, the same string that put()
  // received as its name.
  ASSERT_TRUE(database->insertOrUedateTableData(
      "insert into PhotoUploadedInfo (userid, localIdentifier) values (?, ?)",
      {QKSQLValue(std::string("u1")), QKSQLValue(std::string("Pets/P0.jpg"))}));
  ASSERT_TRUE(database->insertOrUedateTableData(
      "insert into PhotoUploadedInfo (userid, localIdentifier) values (?, ?)",
      {QKSQLValue(std::string("u1")), QKSQLValue(std::string("Trip/T1.jpg"))}));
  // Another user's upload changes nothing.
  ASSERT_TRUE(database->insertOrUedateTableData(
      "insert into PhotoUploadedInfo (userid, localIdentifier) values (?, ?)",
      {QKSQLValue(std::string("u2")), QKSQLValue(std::string("Trip/T2.jpg"))}));
  // The filter matches rows against the signed-in user, so the key has to be there before the
  // picker opens.
  platform::NSUserDefaults::standardUserDefaults()->setObject(Json("u1"), "userId");
  present(QKImagePickerConfig::defaultConfig());
  auto screen = grid();
  screen->setMomentCollection(0, true);  // Pets/P0, uploaded already
  screen->setMomentCollection(1, true);  // Trip/T0 to T2
  EXPECT_EQ(screen->selectedAssets().size(), 4u);

  ASSERT_TRUE(qktest::tapSwitch(screen->showUnuplodSwitch()));
  EXPECT_EQ(screen->momentAssets()->size(), 4u);  // Pets is gone
  // 31 less P0 and T1. T2 stays because its row belongs to u2.
  EXPECT_EQ(screen->allAssets().size(), 29u);
  // Four were ticked; the hidden P0 and T1 drop out of the selection, leaving T0 and T2.
  EXPECT_EQ(screen->selectedAssets().size(), 2u);
  EXPECT_EQ(screen->selectCountLabel()->text(), countText(2));
  // With Pets gone, section 0 is now Trip. Its mark is off although both pictures left in it are
  // ticked.
  EXPECT_FALSE(screen->momentAssets()->at(0)->isSelect());  // a rebuilt day starts cleared

  ASSERT_TRUE(qktest::tapSwitch(screen->showUnuplodSwitch()));
  // Hiding a picture does not clear its own tick, so P0 and T1 count again once they are back.
  EXPECT_EQ(screen->selectedAssets().size(), 4u);  // ticked before, counted again

  // With the database's table gone the filter shows everything.
  ASSERT_TRUE(database->deleteTableData("drop table PhotoUploadedInfo"));
  // The lookup gives a result that tests false when the table cannot be read, and the filter then
  // has nothing to hide by.
  EXPECT_FALSE(QKImagePickerThumbViewController::uploadedIdentifiers("u1"));
}

TEST_F(QKImagePickerScreensTest, ASlideTicksItsRunAcrossDaysAndClearsWhatItLeaves) {
  library();
  present(QKImagePickerConfig::defaultConfig());
  auto screen = grid();
  auto& view = *screen->collectionView();
  // The slide helper dereferences the recognizer, so the test stops here if there is none.
  ASSERT_TRUE(screen->slideRecognizer());
  using Path = NSIndexPath;
  // Takes the section first, while indexPathForItem takes the item first; the cases below read as
  // day, then picture.
  auto at = [](long section, long item) { return Path::indexPathForItem(item, section); };
  // Where a finger over the item is, in the screen's view.
  auto point = [&](const Path& path) {
    // Item frames are in the scrolled content's coordinates, while the recognizer is given
    // locations in the screen's view, hence the conversion.
    const auto frame = view.frameForItemAtIndexPath(path);
    return view.convertPointToView({frame.midX(), frame.midY()}, screen->view().get());
  };
  // Plays one gesture by hand. Each location is set before its state, because the state change is
  // what makes the screen read it. Without a start the finger goes down 20 points above the newest
  // day's first item, on its header. Returns the count text as it stood just before the finger
  // lifted.
  auto slide = [&](std::optional<Path> start, const std::vector<Path>& moves) {
    auto& pan = *screen->slideRecognizer();
    const auto header = view.convertPointToView(
        {20, view.frameForItemAtIndexPath(at(4, 0)).minY() - 20}, screen->view().get());
    pan.setLocation(start ? point(*start) : header);
    pan.setState(platform::UIGestureRecognizerState::Began);
    for (const auto& move : moves) {
      pan.setLocation(point(move));
      pan.setState(platform::UIGestureRecognizerState::Changed);
    }
    const std::string before = screen->selectCountLabel()->text();
    pan.setState(platform::UIGestureRecognizerState::Ended);
    return before;
  };
  // Reads the ticks from the day packages and not from cells, so pictures scrolled out of view are
  // included.
  auto ticked = [&] {
    std::set<Path> out;
    for (long section : {3L, 4L}) {
      const auto& packages =
          screen->momentAssets()->at(static_cast<size_t>(section))->packageAssets;
      for (size_t i = 0; i < packages.size(); ++i) {
        if (packages[i]->isSelected()) out.insert(at(section, static_cast<long>(i)));
      }
    }
    return out;
  };
  // The before set is ticked ahead of the slide and after is the full expected set for sections 3
  // and 4; newestDayMark is the state of section 4's own mark.
  struct Case {
    const char* name;
    std::set<Path> before;
    std::optional<Path> start;
    std::vector<Path> moves;
    std::set<Path> after;
    bool newestDayMark;
  };
  std::set<Path> wholeDay;
  for (long i = 0; i < 10; ++i) wholeDay.insert(at(4, i));
  // The run spans from the start to the finger, not just the touched items: moving from 1 to 3
  // also ticks 2. In the third case item 2 was ticked before, is swept over and then left, and
  // ends cleared instead of being restored. Starting on the ticked item 5 reverses the action, so
  // 5 to 7 are cleared and 4 stays. Item 8 of section 3 is the last of day 4, so the next one in
  // the run is item 0 of section 4.
  const Case cases[] = {
      {"along a row",
       {},
       at(4, 0),
       {at(4, 1), at(4, 3)},
       {at(4, 0), at(4, 1), at(4, 2), at(4, 3)},
       false},
      {"back towards the start", {}, at(4, 0), {at(4, 3), at(4, 1)}, {at(4, 0), at(4, 1)}, false},
      {"what it leaves goes, ticked before or not",
       {at(4, 2)},
       at(4, 0),
       {at(4, 3), at(4, 0)},
       {at(4, 0)},
       false},
      {"from a ticked item it clears",
       {at(4, 4), at(4, 5), at(4, 6), at(4, 7)},
       at(4, 5),
       {at(4, 7)},
       {at(4, 4)},
       false},
      {"a whole day ticks its mark", {}, at(4, 0), {at(4, 9)}, wholeDay, true},
      {"across the end of a day", {}, at(3, 8), {at(4, 1)}, {at(3, 8), at(4, 0), at(4, 1)}, false},
      {"backwards across days", {}, at(4, 1), {at(3, 8)}, {at(3, 8), at(4, 0), at(4, 1)}, false},
      {"from a header nothing", {at(4, 2)}, std::nullopt, {at(4, 3)}, {at(4, 2)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one screen, so both days are cleared before each of them.
    screen->setMomentCollection(3, false);
    screen->setMomentCollection(4, false);
    // This overload takes a path and ticks a single picture; the one with a section number sets
    // the whole day.
    for (const auto& path : c.before) screen->setMomentCollection(path, true);
    screen->setMomentCollection(0, false);  // a recount before the slide
    const std::string counted = screen->selectCountLabel()->text();
    EXPECT_EQ(slide(c.start, c.moves), counted) << "the count waits for the finger to lift";
    EXPECT_EQ(ticked(), c.after);
    EXPECT_EQ(screen->momentAssets()->at(4)->isSelect(), c.newestDayMark);
    // Sections 0 to 2 are never ticked here, so the total selection must equal the set for the two
    // days.
    EXPECT_EQ(screen->selectedAssets().size(), c.after.size());
  }
}

TEST_F(QKImagePickerScreensTest, TheFastScrollHandleComesOnlyAboveThreeTimesTheGridsHeight) {
  // At four to a row, 40 pictures make 10 rows and 70 make 18, one count on each side of the
  // threshold.
  for (int pictures : {40, 70}) {
    SCOPED_TRACE(pictures);
    fs::remove_all(root_);
    // One picture a minute from midnight keeps all 70 on the same day, so there is a single
    // section.
    for (int i = 0; i < pictures; ++i)
      put("P" + std::to_string(i) + ".jpg", when(3, 0) + std::chrono::minutes(i));
    // The folder has new contents, so album lists remembered from the previous round must go
    // before the picker opens again.
    platform::UIApplicationDriver::receiveMemoryWarning();
    present(QKImagePickerConfig::defaultConfig());
    auto screen = grid();
    auto& view = *screen->collectionView();
    const bool expected = view.contentSize().height > 3 * view.bounds().height();
    // Checks the test's own premise: if the grid's size changed, both counts could fall on the
    // same side and the loop would prove nothing.
    EXPECT_EQ(expected, pictures == 70);
    EXPECT_EQ(screen->haveCustomSliderView(), expected);
    EXPECT_TRUE(screen->customSliderView()->isHidden());  // not before the user scrolls
    // The first scroll only places it; the next shows it.
    view.setContentOffset({0, 100}, false);
    view.setContentOffset({0, 200}, false);
    EXPECT_EQ(!screen->customSliderView()->isHidden(), expected);
    if (expected) {
      // Dragging the handle to the middle of the grid scrolls the grid there.
      auto& pan = *screen->customSliderRecognizer();
      const double middle = view.bounds().height() / 2;
      // The recognizer's location is in the handle image's own coordinates, so the point near the
      // right edge of the screen has to be converted.
      pan.setLocation(screen->customSliderImageView()->convertPointFromView({360, middle},
                                                                            screen->view().get()));
      pan.setState(platform::UIGestureRecognizerState::Began);
      pan.setState(platform::UIGestureRecognizerState::Changed);
      // The middle of the content lands on the grid's lower edge: with content of 2000 and a grid
      // of 600 the offset is 1000 - 600 = 400. The tolerance of one point allows for rounding.
      EXPECT_NEAR(view.contentOffset().y, view.contentSize().height / 2 - view.bounds().height(),
                  1);
      EXPECT_DOUBLE_EQ(screen->customSliderView()->frame().minY(), middle);
      pan.setState(platform::UIGestureRecognizerState::Ended);
      ASSERT_TRUE(qktest::pumpUntil([&] { return thumbnailsPlaced(*screen); }));
      writePNG("picker-grid-fast-scroll");
    }
    // The next round presents from the same base controller, so this picker has to be gone first.
    screen->cancel();
    ASSERT_TRUE(qktest::pumpUntil([&] { return !base_->presentedViewController(); }));
  }
}

TEST_F(QKImagePickerScreensTest, ThePreviewPagesAtHalfWayKeepsTwoSparesAndTicksTheSharedItems) {
  library();
  present(QKImagePickerConfig::defaultConfig());
  auto screen = grid();
  // A tap on Trip's second picture opens the preview right there.
  screen->collectionView()->setContentOffset({0, 0});
  // The grid opened at its newest end; after the jump to the top a layout pass is needed before
  // Trip's cells can be touched.
  screen->collectionView()->layoutIfNeeded();
  ASSERT_TRUE(screen->collectionView()->selectItemByTouch(NSIndexPath::indexPathForItem(1, 1)));
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return std::dynamic_pointer_cast<QKImagePickerPreviewViewController>(
               navigation_->topViewController()) != nullptr;
  }));
  auto preview = std::dynamic_pointer_cast<QKImagePickerPreviewViewController>(
      navigation_->topViewController());
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  // The preview counts through all sections as one list from zero: one picture in Pets plus item 1
  // of Trip gives 2, shown to the user as 3.
  EXPECT_EQ(preview->currentIndex(), 2u);  // Pets' one picture comes first
  EXPECT_EQ(preview->headerBar()->titleLabel()->text(), "3 of 31");
  auto& pages = *preview->scrollView();
  const double w = pages.frame().width();
  // A page is 20 points wider than the screen, so page n starts at n * 395, and this width is the
  // unit for the moves below.
  EXPECT_DOUBLE_EQ(w, 375 + 20);
  struct Move {
    double x;
    size_t index;
  };
  // The index changes at half the way to the next page.
  const Move moves[] = {
      {2 * w + w / 2 - 1, 2}, {2 * w + w / 2, 3}, {10 * w, 10}, {30 * w, 30}, {0, 0}};
  // With w = 395 the switch from page 2 to 3 lies at 790 + 197.5 = 987.5; one point earlier, at
  // 986.5, the index is still 2. The long jumps to 10, 30 and back to 0 check that pages are
  // reused and do not pile up.
  for (const auto& move : moves) {
    pages.setContentOffset({move.x, 0});
    EXPECT_EQ(preview->currentIndex(), move.index) << move.x;
    EXPECT_LE(preview->sparePages(), 2u);
    EXPECT_LE(preview->visiblePages().size(), 2u);
  }
  // Ticking Pets' only picture ticks its day too, in the grid's packages.
  ASSERT_TRUE(qktest::tap(preview->headerBar()->selectButton()));
  // The last move ended on page 0, so the tap ticked Pets' picture. The tick is visible in the
  // grid's packages without going back, because both screens work on the same items.
  EXPECT_TRUE(screen->momentAssets()->at(0)->packageAssets.at(0)->isSelected());
  EXPECT_TRUE(screen->momentAssets()->at(0)->isSelect());
  EXPECT_EQ(preview->selectedAssets().size(), 1u);
  auto page = std::dynamic_pointer_cast<QKImagePickerPhotoView>(preview->visiblePages().front());
  ASSERT_TRUE(page);
  // The full picture arrives later than its page, and the snapshot needs it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return page->imageView()->image() != nullptr; }));
  writePNG("picker-preview-with-bars");
  preview->toggleChrome(false);
  qktest::pumpUntil([&] { return preview->headerBar()->isHidden(); });
  EXPECT_TRUE(preview->toolBar()->isHidden());
  writePNG("picker-preview-without-bars");
  preview->toggleChrome(true);
  // Showing the bars takes effect at once, so no pumping is needed before this check.
  EXPECT_FALSE(preview->headerBar()->isHidden());

  // Back in the grid the tick shows and counts.
  preview->headerBar()->backButton()->sendActionsForControlEvents(
      platform::UIControlEventTouchUpInside);
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == screen; }));
  // The grid brings its count up to date on return, although the tick was made in the preview.
  EXPECT_EQ(screen->selectCountLabel()->text(), countText(1));
}

// The current time is passed in as an argument, so the cases do not depend on the day the test
// runs.
TEST_F(QKImagePickerScreensTest, DayHeadersReadTodayYesterdayTheMonthOrTheYear) {
  struct Case {
    const char* language;
    NSDate now;
    int64_t year, month, day;
    std::string expected;
  };
  // From 1 March to 1 January are 306 days: the 31 + 30 + 31 + 30 + 31 + 31 + 30 + 31 + 30 + 31 of
  // March to December.
  const NSDate newYear =
      when(1, 0) + std::chrono::hours(24 * 306) + std::chrono::hours(10);  // 1 Jan 2026, 10:00
  const NSDate firstOfMarch = when(1, 10);
  // Yesterday takes precedence over the other forms, even across a month's or a year's end.
  // Otherwise the year appears only when it differs from the current one, so 5 March 2024 shows it
  // although the month is the same. The text() values are looked up while the table is built,
  // before the loop sets a language, so they belong only in rows in the language the tests start
  // with.
  const Case cases[] = {
      {"en", firstOfMarch, 2025, 3, 1, text("Today")},
      {"en", firstOfMarch, 2025, 2, 28, text("Yesterday")},
      {"en", newYear, 2025, 12, 31, text("Yesterday")},
      {"en", firstOfMarch, 2025, 1, 5, "January 5"},
      {"en", firstOfMarch, 2024, 3, 5, "March 5, 2024"},
      {"zh-Hans", firstOfMarch, 2025, 1, 5, "1月5日"},
      {"zh-Hans", firstOfMarch, 2023, 12, 31, "2023年12月31日"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.expected);
    platform::NSLocale::setPreferredLanguages({c.language});
    EXPECT_EQ(QKImagePickerReusableView::dateTextForDay(c.year, c.month, c.day, c.now), c.expected);
  }
  // The preferred languages are shared by the whole process; clearing them keeps the last case
  // from affecting later tests.
  platform::NSLocale::setPreferredLanguages({});
}

// The preview's upload behind the network check: offline it says so and
// keeps the picker; online it hands over what is ticked.
TEST_F(QKImagePickerScreensTest, ThePreviewsUploadChecksTheNetworkFirst) {
  library();
  present(QKImagePickerConfig::defaultConfig());
  auto screen = grid();
  screen->collectionView()->setContentOffset({0, 0});
  screen->collectionView()->layoutIfNeeded();
  ASSERT_TRUE(screen->collectionView()->selectItemByTouch(NSIndexPath::indexPathForItem(1, 1)));
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return std::dynamic_pointer_cast<QKImagePickerPreviewViewController>(
               navigation_->topViewController()) != nullptr;
  }));
  auto preview = std::dynamic_pointer_cast<QKImagePickerPreviewViewController>(
      navigation_->topViewController());
  qktest::pumpUntilIdle();
  // The upload hands over only ticked pictures, so the one on show is ticked first.
  ASSERT_TRUE(qktest::tap(preview->headerBar()->selectButton()));

  // No flags set means that no network can be reached.
  platform::SCNetworkReachability::setDeviceFlags(0);
  preview->_uploadImageWith(nullptr);
  qktest::pumpUntilIdle();
  EXPECT_EQ(QKHUDHelper::lastToastMessage(),
            text("The current network environment is not available, check the network connection!"));
  EXPECT_TRUE(finished_.empty());
  // The failed attempt must leave the picker and the tick in place, because the second attempt
  // below builds on both.
  EXPECT_NE(base_->presentedViewController(), nullptr);

  platform::SCNetworkReachability::setDeviceFlags(platform::SCNetworkReachability::kReachable);
  preview->_uploadImageWith(nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !finished_.empty(); }));
  // The single picture ticked before the offline attempt is still the one handed over.
  EXPECT_EQ(finished_.front().first, 1u);
  EXPECT_FALSE(finishedWhilePresented_);
  // Removes the override so that later tests do not inherit this network state.
  platform::SCNetworkReachability::clearDeviceFlags();
}

}  // namespace picker_screens_test
