/*
 * Drives a small paged list screen through pulls, page arrivals and empty states, and checks the
 * header, the footer and the hooks the screen hears. The tests play the server by calling page(),
 * and a manual clock moves the animations and delayed blocks on. Most expectations therefore come
 * in pairs: what holds right after a call, and what holds once the clock has passed the animation.
 * The screen records its hooks in one list, which shows both which hooks ran and in what order.
 */
#include "ui/screens/QKBaseTableViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKRefreshFooter.h"
#include "ui/screens/QKRefreshHeader.h"

namespace {

using platform::RefreshState;

// A finger on the window at the point: the view the hit test finds hears
// the touch; a control there is tapped, else the nearest tap recogniser up
// the tree fires. Answers the view hit.
std::shared_ptr<platform::UIView> touch(platform::UIWindow& window, platform::CGPoint point) {
  auto hit = window.hitTest(point, nullptr);
  if (!hit) return nullptr;
  hit->touchesBegan(nullptr);
  for (auto v = hit; v; v = v->superview()) {
    // Each level is asked for a control before its recognisers, starting with the hit view itself,
    // and the first match ends the climb, so one touch sets off one action at most.
    if (auto control = std::dynamic_pointer_cast<platform::UIControl>(v)) {
      qktest::tap(*control);
      return hit;
    }
    for (const auto& recognizer : v->gestureRecognizers()) {
      if (dynamic_cast<platform::UITapGestureRecognizer*>(recognizer.get())) {
        // The recogniser expects the point in its own view's coordinates, so the window's point is
        // converted first.
        qktest::fireGesture(recognizer, v->convertPointFromView(point, &window));
        return hit;
      }
    }
  }
  return hit;
}

// A message list of pages of 20 rows; the test plays the server.
class TestListScreen : public QKBaseTableViewController {
  QK_OBJECT(TestListScreen)

 public:
  // The hooks append here and nothing clears it, so each expectation lists everything since the
  // test began.
  std::vector<std::string> calls;
  long rows = 0;
  platform::UIEdgeInsets insets;

  void viewDidLoad() override {
    QKBaseTableViewController::viewDidLoad();
    // A blue table and a red empty state let the picture test tell from a pixel which of the two
    // is on show.
    tableView()->setBackgroundColor(platform::UIColor::colorWithRed(0, 0, 1));
    usePullToRefresh();
  }
  void didStartRefresh() override { calls.push_back("refresh"); }
  void didStartLoadMoreIsComplete(bool complete) override {
    calls.push_back(complete ? "more complete" : "more");
  }
  void didReloadData() override { calls.push_back("reload"); }
  platform::UIEdgeInsets emptySetContentInsets() override { return insets; }
  platform::UIColor backgroundColorForEmptySet() override {
    return platform::UIColor::colorWithRed(1, 0, 0);
  }

  // A page came: 20 rows ask for more, fewer end the list.
  void pageArrived(long count, bool first) {
    // The running control is ended before the rows change. A first page replaces the count, a
    // later one adds to it.
    if (first) {
      endRefresh();
      rows = count;
    } else {
      endLoadMore();
      rows += count;
    }
    tableView()->reloadData();
    // Judged by the total and not by this page, so an empty later page leaves the existing rows on
    // show.
    if (rows == 0) {
      showEmptyViewCanReload(true);
    } else {
      hideEmptyView();
    }
    // A full page may have more behind it. After 20 and 20, a page of 7 makes 47 rows and closes
    // the list.
    if (count == 20) {
      usePullToLoadMore();
    } else {
      loadMoreCompleted();
    }
  }

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return rows; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath&) override {
    return std::make_shared<platform::UITableViewCell>();
  }
};

class QKBaseTableViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    screen_ = std::make_shared<TestListScreen>();
    // Showing the screen loads its view, so the pull-to-refresh header is in place before a test
    // body starts.
    window_ = show(screen_);
    window_->setFrame({0, 0, 375, 667});
    window_->layoutIfNeeded();
  }

  platform::UITableView& table() { return *screen_->tableView(); }

  // A page came and the screen laid out, as at the end of a run-loop turn.
  void page(long count, bool first) {
    screen_->pageArrived(count, first);
    window_->layoutIfNeeded();
  }

  // Looks the expected words up by key, so the checks don't depend on the language in use.
  static std::string text(const char* key) { return QKUnity::getLocalizedString(key); }

  // Exists before SetUp() makes the screen and, being declared first, is destroyed after the two
  // pointers below.
  platform::ManualClock clock_;
  std::shared_ptr<TestListScreen> screen_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKBaseTableViewControllerTest, ATableFillsTheScreen) {
  EXPECT_EQ(table().frame(), (platform::CGRect{0, 0, 375, 667}));
  // The header is 44 high and sits directly above the content, out of sight until the list is
  // pulled down.
  EXPECT_EQ(table().refreshHeader()->frame(), (platform::CGRect{0, -44, 375, 44}));
}

TEST_F(QKBaseTableViewControllerTest, PulledToRefreshPulledUpToLoadMoreUntilNoMoreData) {
  auto header = std::dynamic_pointer_cast<QKRefreshHeader>(table().refreshHeader());
  ASSERT_TRUE(header);
  // The pull of 100 goes well past the header's 44. State and inset change at once, while the hook
  // is heard only after the animation.
  table().dragBy({0, -100});
  EXPECT_EQ(header->state(), RefreshState::Refreshing);
  EXPECT_EQ(table().contentInset().top, 44);
  clock_.advanceSeconds(0.25);  // the inset change, then the block
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"refresh"}));

  page(20, true);
  // The state is Idle at once, but the completed text and image stay up for 0.4 seconds before the
  // arrow returns.
  EXPECT_EQ(header->state(), RefreshState::Idle);
  EXPECT_EQ(header->stateLabel()->text(), text("Refresh completed"));
  EXPECT_FALSE(header->loadCompleteImageView()->isHidden());
  clock_.advanceSeconds(0.4);
  EXPECT_TRUE(header->loadCompleteImageView()->isHidden());
  EXPECT_FALSE(header->arrowImageView()->isHidden());
  EXPECT_EQ(table().contentInset().top, 0);

  auto footer = std::dynamic_pointer_cast<QKRefreshFooter>(table().refreshFooter());
  ASSERT_TRUE(footer);
  // Twenty rows of 44 put the footer at 880, right below the last row.
  EXPECT_EQ(footer->frame().minY(), 20 * 44);
  // With 880 of content in a table 667 high the list ends at offset 213, so a drag of 400 goes 187
  // past the end.
  table().dragBy({0, 400});
  clock_.advanceSeconds(0.25);
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"refresh", "more"}));
  page(20, false);
  EXPECT_EQ(footer->state(), RefreshState::Idle);

  // Forty rows are 1760 high and end at offset 1093, so 1200 passes the end even from the top.
  table().dragBy({0, 1200});
  clock_.advanceSeconds(0.25);
  page(7, false);
  // The pointer taken after the first page still sees the change, so the same footer has served
  // all three pages.
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  EXPECT_EQ(footer->stateLabel()->text(), text("QKRefreshBackFooterNoMoreDataText"));
  // A further pull starts nothing.
  table().dragBy({0, 400});
  clock_.advanceSeconds(0.25);
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"refresh", "more", "more"}));
  EXPECT_EQ(table().numberOfRowsInSection(0), 47);
}

TEST_F(QKBaseTableViewControllerTest, TheCompletionDisplayEndsNothingOnceANewPullBegan) {
  auto header = std::dynamic_pointer_cast<QKRefreshHeader>(table().refreshHeader());
  screen_->beginRefresh();
  clock_.advanceSeconds(0.25);
  screen_->endRefresh();
  clock_.advanceSeconds(0.1);
  screen_->beginRefresh();  // refreshing again within the 0.4 s
  // The first refresh's completed display was due to end 0.3 seconds into this wait. It must leave
  // the second refresh's text and hidden arrow alone.
  clock_.advanceSeconds(0.5);
  EXPECT_EQ(header->state(), RefreshState::Refreshing);
  EXPECT_TRUE(header->arrowImageView()->isHidden());
  EXPECT_EQ(header->stateLabel()->text(), text("QKRefreshHeaderRefreshingText"));
}

TEST_F(QKBaseTableViewControllerTest, ShowsRefreshesAndRemovesItsEmptyStateAndLetsMarginsThrough) {
  screen_->insets = {100, 0, 0, 0};
  screen_->beginRefresh();
  clock_.advanceSeconds(0.25);
  page(0, true);
  auto empty = qk_emptySetView(*screen_);
  ASSERT_TRUE(qk_isEmptySetVisible(*screen_));
  EXPECT_EQ(empty->superview(), screen_->view());
  EXPECT_EQ(empty->frame(), (platform::CGRect{0, 0, 375, 667}));
  // The top inset shrinks only the content view, to 667 - 100 = 567; the empty view itself still
  // covers the whole screen.
  EXPECT_EQ(empty->contentView()->frame(), (platform::CGRect{0, 100, 375, 567}));
  ASSERT_TRUE(empty->button());
  EXPECT_EQ(empty->button()->currentAttributedTitle()->string(), text("Reload"));

  // The margin goes to the list beneath; the content area to the screen.
  EXPECT_EQ(touch(*window_, {200, 50}).get(), &table());
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"refresh"}));
  // touch() takes window points, so the button's centre is converted from the button's own
  // coordinates.
  platform::CGPoint button = empty->button()->convertPointToView(
      {empty->button()->bounds().midX(), empty->button()->bounds().midY()}, window_.get());
  touch(*window_, button);
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"refresh", "reload"}));

  // Refreshed in place, then removed when rows come.
  screen_->showLoadingView();
  EXPECT_EQ(qk_emptySetView(*screen_), empty);
  EXPECT_EQ(empty->button()->currentAttributedTitle()->string(), text("Loading..."));
  page(3, true);
  EXPECT_FALSE(qk_isEmptySetVisible(*screen_));
  EXPECT_EQ(empty->superview(), nullptr);
}

TEST_F(QKBaseTableViewControllerTest, APictureOfTheEmptyStateMatchesTheViewTree) {
  screen_->insets = {100, 0, 0, 0};
  screen_->showEmptyViewCanReload(false);
  clock_.advanceSeconds(0.25);  // the fade-in
  auto empty = qk_emptySetView(*screen_);
  auto picture = platform::snapshotView(*window_);
  ASSERT_TRUE(picture);
  auto& pixels = *picture->cgImage();
  platform::CGRect content =
      empty->contentView()->convertRectToView(empty->contentView()->bounds(), window_.get());
  // The content starts at 100, so the pixel at 105 must be the empty state's red and the one at 95
  // the table's blue showing through.
  EXPECT_TRUE(
      qktest::pixelIs(pixels, 5, static_cast<int>(content.minY()) + 5, qktest::pixel::kRed));
  EXPECT_TRUE(
      qktest::pixelIs(pixels, 5, static_cast<int>(content.minY()) - 5, qktest::pixel::kBlue));
  std::string file = ::testing::TempDir() + "/empty-state.png";
  // The empty optional is the answer for a picture written without an error.
  EXPECT_EQ(platform::writeViewPNG(*window_, file), std::nullopt);
}

TEST_F(QKBaseTableViewControllerTest, EndingARefreshWithACompletionRunsItOnceWhenItIsOver) {
  int runs = 0;
  // Takes away the header that viewDidLoad() installed, which gives the case of a list without
  // one.
  screen_->refreshCompleted();
  screen_->endRefreshWithCompletion([&] { ++runs; });  // no header: at once
  EXPECT_EQ(runs, 1);
  screen_->usePullToRefresh();
  screen_->endRefreshWithCompletion([&] { ++runs; });  // not refreshing: at once
  EXPECT_EQ(runs, 2);
  // An empty completion must be accepted as well, and it leaves the count at 2.
  screen_->endRefreshWithCompletion(nullptr);
  screen_->beginRefresh();
  clock_.advanceSeconds(0.25);
  // The header is refreshing now, so the completion waits for the end animation: still 2 right
  // after the call, 3 after 0.25 seconds, and no second run later.
  screen_->endRefreshWithCompletion([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  clock_.advanceSeconds(0.25);
  EXPECT_EQ(runs, 3);
  clock_.advanceSeconds(1);
  EXPECT_EQ(runs, 3);
}

TEST_F(QKBaseTableViewControllerTest, ControlsOnAListWithoutThemDoNothing) {
  // No page has come, so there is no footer, and this call removes the header. Each call after it
  // must cope with a control that isn't there.
  screen_->refreshCompleted();
  screen_->beginRefresh();
  screen_->endRefresh();
  screen_->endLoadMore();
  screen_->loadMoreCompleted();
  clock_.advanceSeconds(1);
  EXPECT_TRUE(screen_->calls.empty());
  EXPECT_EQ(table().refreshHeader(), nullptr);
  EXPECT_EQ(table().refreshFooter(), nullptr);
}

TEST_F(QKBaseTableViewControllerTest, UsingPullToRefreshAgainEndsTheRunningOneAndKeepsOneHeader) {
  auto header = table().refreshHeader();
  screen_->beginRefresh();
  screen_->usePullToRefresh();
  EXPECT_EQ(table().refreshHeader(), header);
  EXPECT_EQ(header->state(), RefreshState::Idle);
  // Counted among the subviews, because a second header left in the table wouldn't show through
  // refreshHeader().
  size_t headers = 0;
  for (const auto& view : table().subviews()) {
    if (std::dynamic_pointer_cast<platform::RefreshHeader>(view)) ++headers;
  }
  EXPECT_EQ(headers, 1u);
}

TEST_F(QKBaseTableViewControllerTest, AListMarkedCompleteEndsTheFooterBeforeTheHookHearsOfIt) {
  // A full first page is what installs the footer this test pulls.
  page(20, true);
  auto footer = table().refreshFooter();
  screen_->setLoadComplete(true);
  footer->beginRefreshing();
  clock_.advanceSeconds(0.25);
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"more complete"}));
  // The test's hook never ends the footer itself, so Idle here must come from the paging code.
  EXPECT_EQ(footer->state(), RefreshState::Idle);

  screen_->setLoadComplete(false);
  footer->beginRefreshing();
  clock_.advanceSeconds(0.25);
  EXPECT_EQ(screen_->calls.back(), "more");
  EXPECT_EQ(footer->state(), RefreshState::Refreshing);  // until the subclass ends it
}

TEST_F(QKBaseTableViewControllerTest, TheBottomRoomIsLeftOnlyForAFullScreenWithoutTabBar) {
  auto delegate = std::make_shared<QKMAppDelegate>();
  auto appWindow = std::make_shared<platform::UIWindow>();
  delegate->setWindow(appWindow);
  platform::UIApplication::sharedApplication().setDelegate(delegate);
  // Each case holds the bottom safe area, whether the bar is hidden, and the room expected. The 34
  // needs both conditions; dropping either one gives 0.
  for (auto [bottom, hides, room] :
       {std::tuple{34.0, true, 34.0}, {34.0, false, 0.0}, {0.0, true, 0.0}}) {
    // The device answer is cached, so it is cleared for each case, and once more after the loop so
    // that the last case doesn't reach other tests.
    resetDeviceHelperCacheForTesting();
    appWindow->setSafeAreaInsets({44, 0, bottom, 0});
    screen_->setHidesBottomBarWhenPushed(hides);
    EXPECT_EQ(screen_->refreshControlIgnoredScrollViewContentInsetBottom(), room);
  }
  resetDeviceHelperCacheForTesting();
}

}  // namespace
