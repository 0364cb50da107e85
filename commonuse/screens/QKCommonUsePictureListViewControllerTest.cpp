/*
 * Drives the picture group screen in both editions against a test server, from the first request
 * to the end of selection mode. group() seeds the server and returns the matching record, show()
 * puts the edition's screen into a real window, and loaded() pumps the run loop until the expected
 * number of pictures is there. The tests then act through the screen's public methods and compare
 * its models, title, tool bar items and the requests the server received. Tests that need pictures
 * have to call group(), show() and loaded() in that order, since loading is asynchronous.
 */
#include "commonuse/screens/QKCommonUsePictureListViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/ListPagingWalk.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"

namespace commonusepicturelisttest {
namespace {

using qktest::RefEdition;

// The test parameter is the edition; it selects the screen class in show() and the expected tool
// bar states.
class QKCommonUsePictureListTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    // The navigation controller in the window also holds the screen, so dropping this pointer
    // alone would not free it; the root controller and the window have to go too.
    screen_.reset();
    window_->setRootViewController(nullptr);
    window_.reset();
    // Work still queued runs out here, while the application delegate and the base fixture are
    // still in place.
    qktest::pumpUntilIdle();
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    FacadeWireTest::TearDown();
  }
  bool isPublic() const { return GetParam() == RefEdition::Public; }

  // A group of `count` pictures on the server, the first of them a
  // favourite, the second deleted, and its record as the list gave it.
  std::shared_ptr<QKCommonUseRecentInfo> group(int count) {
    Json neids = Json::array();
    server().updateState("files", [&](Json& files) -> Json {
      // The state may not hold an object yet, and the keyed assignments below need one.
      if (!files.is_object()) files = Json::object();
      files["/"] = {{"is_dir", true}, {"neid", "1"}, {"access_mode", 0xFFF}};
      for (int i = 0; i < count; ++i) {
        const std::string neid = "g" + std::to_string(i);
        // The sizes differ by picture (100, 101, 102 and so on), as do the ids g0, g1 and so on,
        // so records can be told apart.
        files["/Album/IMG_" + std::to_string(i) + ".jpg"] = {{"neid", neid}, {"bytes", 100 + i}, {"access_mode", 0xFFF}};
        neids.push_back(neid);
      }
      return nullptr;
    });
    // Replaces the whole list of recents with this one group. Its id is the one the record
    // returned below carries as recent_id, and neids lists the pictures in the order they are
    // expected back.
    server().setState("recents", Json::array({{{"id", "grp"}, {"fileType", 4}, {"neids", neids}, {"nsid", "1"},
                                               {"recent_createtime", "2026-01-05T09:30:00+0000"}}}));
    // The screen's title comes from recent_createtime: this value reads as "2026-01-05".
    return QKCommonUseRecentInfo::recentInfoWithDictionary(
        {{"fileType", 4}, {"recent_id", "grp"}, {"count", count}, {"recent_createtime", "2026-01-05T09:30:00+0000"}});
  }
  void show(const std::shared_ptr<QKCommonUseRecentInfo>& info) {
    if (isPublic()) {
      screen_ = std::make_shared<QKCommonUsePictureListViewControllerVersionPublic>(
          qktest::processUser());
    } else {
      screen_ = std::make_shared<QKCommonUsePictureListViewControllerVersionPrivate>(
          qktest::processUser());
    }
    // Has to come before the screen goes into the window, because showing it starts the first
    // request for this group.
    screen_->setRecentInfo(info);
    window_->setRootViewController(std::make_shared<platform::UINavigationController>(screen_));
    window_->layoutIfNeeded();
  }
  bool loaded(size_t count) {
    // Waits for the exact number, so a page that brought too many records fails just like one that
    // never came.
    return qktest::pumpUntil([&] { return screen_->fileModels().size() == count; });
  }
  void mark(long item) {
    auto grid = screen_->selectableCollectionView();
    // Layout comes first so that the touched cell exists.
    grid->layoutIfNeeded();
    // Touching a marked picture again takes the mark off. A failed assertion leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(grid->selectItemByTouch(platform::NSIndexPath::indexPathForItem(item, 0))) << item;
  }
  std::string title() { return screen_->navigationItem()->title(); }

  // As a member it is in force before SetUp runs and until the fixture is destroyed. It is
  // declared first, so the edition is already chosen when appDelegate_ is created below.
  qktest::EditionScope edition_{GetParam() == RefEdition::Public ? "VersionPublic" : "VersionPrivate"};
  std::shared_ptr<QKCommonUsePictureListViewController> screen_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
};

// 45 pictures come as pages of 20, 20 and 5; pulling again starts over.
TEST_P(QKCommonUsePictureListTest, PicturesComePageByPage) {
  show(group(45));
  ASSERT_TRUE(loaded(20));
  EXPECT_EQ(screen_->pageIndex(), 1);
  screen_->loadMoreData();
  ASSERT_TRUE(loaded(40));
  screen_->loadMoreData();
  ASSERT_TRUE(loaded(45));
  EXPECT_EQ(screen_->fileModels().back()->fileName.value_or(""), "/Album/IMG_44.jpg");
  const auto asked = server().requestsTo("/v2/recent/sub_list");
  // Counted before the refresh further down, which would add a fourth request. It is an assertion
  // because the next lines index into the list.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].parameter("offset"), "20");
  EXPECT_EQ(asked[2].parameter("offset"), "40");
  screen_->loadNewData();
  ASSERT_TRUE(loaded(20));
  // The grid's own count has to shrink along with the models, from 45 to 20.
  EXPECT_EQ(screen_->selectableCollectionView()->numberOfItemsInSection(0), 20);
  EXPECT_EQ(title(), "2026-01-05");
  // Four cells leave 3 points of the width over: at 375 points, a side is (375 - 3) / 4 = 93.
  const double side = (platform::UIScreen::mainScreen().bounds().width() - 3) / 4;
  EXPECT_DOUBLE_EQ(QKCommonUsePictureListViewController::_sizeOfCell(), side);
}

TEST_P(QKCommonUsePictureListTest, AnEmptyGroupShowsTheEmptyState) {
  show(group(0));
  // Waits for the state and not for a count, since the list of models is empty from the start and
  // loaded(0) would pass before any answer came.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->state() == QKBaseLoadingViewController::kEmpty; }));
}

// The tool bar's items per edition as pictures are marked.
TEST_P(QKCommonUsePictureListTest, SelectionModeFollowsTheMarks) {
  show(group(6));
  ASSERT_TRUE(loaded(6));
  // The first picture a favourite, the second deleted.
  screen_->fileModels()[0]->is_bookmark = "1";
  // Each edition reads deletion its own way.
  screen_->fileModels()[1]->setDeleted(true);
  // Both forms of the deletion mark are set, so the same steps serve either edition.
  screen_->fileModels()[1]->is_deleted = Json("1");
  screen_->editBarButtonTaped();
  ASSERT_TRUE(screen_->isEditing());
  EXPECT_EQ(title(), "Select items");
  auto items = [&] {
    std::string out;
    for (const auto& item : {screen_->downloadItem(), screen_->collectItem(), screen_->commentItem(),
                             screen_->shareItem()}) {
      // One letter each for download, collect, comment and share. Disabled wins over selected, so
      // 'S' means enabled and selected: "ESEE" is all four usable with the favourite shown as on.
      out += item->enable ? (item->selected ? 'S' : 'E') : '-';
    }
    return out;
  };
  // With nothing marked, no action is available.
  EXPECT_EQ(items(), "----");
  struct Step {
    long item;
    const char* publicItems;
    const char* privateItems;
  };
  // Marks: the favourite; then also the deleted one (which may not be
  // downloaded); then the favourite off, the deleted one alone.
  const Step steps[] = {{0, "ESEE", "ESEE"}, {1, "----", "-E--"}, {0, "----", "-EEE"}};
  for (const auto& step : steps) {
    mark(step.item);
    // The second step has both pictures marked: the public edition turns everything off, the
    // private one keeps favouriting, shown unselected because not both are favourites. The third
    // step touches picture 0 again, leaving the deleted one alone, and the private edition gives
    // comment and share back.
    EXPECT_EQ(items(), isPublic() ? step.publicItems : step.privateItems) << step.item;
  }
  // Three touches, one remaining mark: picture 0 went on and off again, picture 1 stayed.
  EXPECT_EQ(title(), "1 selected");
  EXPECT_TRUE(screen_->bottomToolBar()->isShown());
  // The bar slides in a moment after selection mode begins.
  EXPECT_TRUE(qktest::pumpUntil([&] { return screen_->bottomToolBar()->frame().maxY() <= window_->bounds().height(); }));
  window_->layoutIfNeeded();
  // The edition is part of the file name, so the two runs do not overwrite each other's picture.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/picture-list-selecting-" +
                                                 (isPublic() ? "public" : "private") + ".png", 2),
            std::nullopt);
  // Select all, then the same button deselects all.
  screen_->selectBarButtonTaped();
  EXPECT_EQ(screen_->selectBarButton()->title(), "Deselect all");
  // Clears the marks, so the touch that follows marks picture 2 alone, which is neither a
  // favourite nor deleted and may be downloaded.
  screen_->selectBarButtonTaped();
  EXPECT_EQ(screen_->selectBarButton()->title(), "Select all");
  // An action ends selection mode.
  mark(2);
  screen_->bottomToolBarTapItem(*screen_->bottomToolBar(), screen_->downloadItem(), 0);
  EXPECT_FALSE(screen_->isEditing());
  EXPECT_EQ(title(), "2026-01-05");
}

// A group's pages go by offsets from 0.
TEST_P(QKCommonUsePictureListTest, AGroupPagesAsItsServerCounts) {
  std::shared_ptr<QKCommonUseRecentInfo> info;
  qktest::PagedScreen pictures;
  pictures.name = "a picture group";
  pictures.path = "/v2/recent/sub_list";
  pictures.pageParameter = "offset";
  pictures.byOffset = true;
  // seed fills info and open reads it, so the walk has to seed before it opens the screen; both
  // lambdas capture the variable by reference.
  pictures.seed = [&](size_t count) { info = group(static_cast<int>(count)); };
  pictures.open = [&] { show(info); };
  pictures.rows = [&] { return screen_->fileModels().size(); };
  pictures.loadMore = [&] { screen_->loadMoreData(); };
  pictures.refresh = [&] { screen_->loadNewData(); };
  pictures.complete = [&] { return qktest::footerSaysNoMore(*screen_->selectableCollectionView()); };
  qktest::walkListPaging(server(), pictures);
}

INSTANTIATE_TEST_SUITE_P(Editions, QKCommonUsePictureListTest, testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace commonusepicturelisttest
