// The private edition's share links from the Files tab, as a person would
// use them against the reference server's demo tree: "share it" on a file
// with links opens their list; a row's tap shows the share panel; a swipe
// deletes a link after the audit record; a file without links takes the
// road of a new link.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/browse/QKFilesScreenTesting.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/widgets/QKSelectableTableView.h"
#include "files/model/QKFileListModel.h"
#include "links/QKDeliveryService.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "links/list/QKDeliveryListTableViewCell.h"
#include "links/list/QKDeliveryListViewController.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "links/settings/QKDeliverySettingBottomBar.h"
#include "links/settings/QKDeliverySettingTipsHeaderView.h"
#include "links/settings/QKDeliverySettingViewController.h"
#include "links/settings/QKPasswordTableViewCell.h"
#include "approvals/popup/QKApprovalCommitView.h"
#include "foundation/values/QKDateHelper.h"
#include "platform/ui/UICollectionView.h"
#include "ui/widgets/QKCalendar.h"
#include "ui/widgets/QKDatePickerViewController.h"
#include "ui/widgets/QKDetailSwitchTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKOptionsController.h"
#include "ui/widgets/QKOptionsTableViewCell.h"
#include "server/api/QKRecordLogHelper.h"
#include "share/channels/QKShareHelper.h"
#include "share/panel/QKShareMenu.h"
#include "platform/sdk/ShareAggregatorSDK.h"
#include "platform/ui/UIPasteboard.h"
#include "testing/DeviceTimeZone.h"
#include "testing/share/ShareMenuTesting.h"
#include "testing/AlertTesting.h"
#include "testing/facade/SecretScan.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsLinks.h"

namespace files_tab_share_links_test {

using Json = nlohmann::json;
using List = QKDeliveryListViewControllerVersionPrivate;

// Fixture for the tests below. A test opens "/Projects", taps "share it" on a row, and then drives
// either the list in the Files tab's own stack or the settings in a stack presented over it,
// checking both the screens and the reference server's state and request log. The helpers that
// look up or wait for a screen return null when it does not appear, so the caller asserts on the
// result before using it.
class FilesTabShareLinksTest : public qktest::FilesTabTransfersTest {
 protected:
  // Members are built after the base class and before SetUp runs, so the edition is already chosen
  // when the bindings are made. The bound names carry no edition, yet the tests cast what they get
  // to the VersionPrivate types, which depends on this scope.
  qktest::EditionScope edition_{"VersionPrivate"};
  // A link's days end at their last second in China Standard Time whatever
  // the device's zone, so that west of it the end of the device's day is
  // already past late in that day; these tests start from now.
  qktest::DeviceTimeZone zone_{"Asia/Shanghai"};

  FilesTabShareLinksTest() : FilesTabTransfersTest("u-files-links") {}

  // The base's SetUp comes first because the steps after it use its server. The demo tree has to
  // be seeded before openProjects, which reads the folder's id from the server's state.
  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKDeliveryServiceProtocol::kProtocolName, "QKDeliveryService");
    bind(QKDeliveryListViewControllerProtocol::kProtocolName, "QKDeliveryListViewController");
    bind(QKDeliverySettingViewControllerProtocol::kProtocolName, "QKDeliverySettingViewController");
    qktest::refSeedDemoTree(server());
    // Deleting a link is recorded in the audit log first.
    QKRecordLogHelper::setUp();
    // The SDK object is shared by the whole process. Without the reset, shares recorded by an
    // earlier test would still be in shared(), whose last entry and size are checked below.
    platform::ShareAggregatorSDK::instance().resetForTesting();
  }

  // Two of the tests end with a share panel still open. It is taken off its parent view before the
  // base tears the rest down, so that the next test's wait for shownMenu() does not find an old
  // panel.
  void TearDown() override {
    if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
    FilesTabTransfersTest::TearDown();
  }

  // Builds the folder model by hand instead of tapping through the tab. The path and the id must
  // match the seeded tree: "neid" is read from the server's own record, and falls back to an empty
  // string if that record has none.
  void openProjects() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = std::string("/Projects");
    folder->filePath = std::string("/Projects");
    folder->pathType = "ent";
    folder->isDir = true;
    folder->neid = server().state("files")["/Projects"].value("neid", "");
    folder->nsid = std::string("1");
    folder->access_mode = Json(kEveryRight);
    FilesTabTransfersTest::openFolder(folder, "VersionPrivate");
  }

  // The row's "share it" swipe button, tapped.
  void shareIt(const std::string& name) {
    // A failed ASSERT leaves this helper but not the test that called it; the test then stops at
    // its own assertion on the screen it waits for. The same holds for the other void helpers
    // here.
    auto& table = *screen_->selectableTableView();
    auto cell = cellOf(name);
    ASSERT_TRUE(cell) << name;
    auto path = table.indexPathForCell(*cell);
    ASSERT_TRUE(path);
    // The screen is asked for the row's buttons as the table would ask its delegate. Exactly one
    // is expected, which is why the tap below can pass index 0.
    auto buttons = screen_->tableViewSwipeButtonsForCell(table, *cell, *path);
    ASSERT_TRUE(buttons && buttons->size() == 1u);
    EXPECT_EQ(buttons->front()->titleForState(platform::UIControlStateNormal), text("share it"));
    screen_->tableViewDidTapedSwipeButtonWithIndex(table, 0, *cell, *path);
  }

  // Looks at the Files tab's own navigation stack, where the list is pushed, and not at the
  // presented one that holds the settings. The cast gives null while another kind of screen is on
  // top.
  std::shared_ptr<List> listShown() {
    if (!navigation_) return nullptr;
    return std::dynamic_pointer_cast<List>(navigation_->topViewController());
  }

  // Waits for an exact number of rows, so it serves both the first load (2) and a deletion (1). It
  // goes by the count alone and returns at once if that count already holds; a caller that wants
  // proof of a new request has to count requests too.
  std::shared_ptr<List> waitForList(size_t rows) {
    if (!qktest::pumpUntil([&] {
          auto list = listShown();
          return list && list->deliveryHistoryList().size() == rows;
        })) {
      return nullptr;
    }
    // Lays the window out after the data has arrived, so that the cells exist when a test asks for
    // them.
    delegate_->window()->layoutIfNeeded();
    return listShown();
  }

  std::shared_ptr<QKDeliveryListTableViewCell> rowOf(List& list, long row) {
    list.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKDeliveryListTableViewCell>(
        list.tableView()->cellForRowAtIndexPath({0, row}));
  }

  // The settings screen in the stack presented over the Files tab.
  std::shared_ptr<QKDeliverySettingViewController> settingShown() {
    // Searches the whole presented stack, not just its top, and does not ask whether the screen
    // has loaded. That makes it the lookup for a settings screen whose policy was refused, for
    // which waitForSettings would time out.
    auto nav = presentedNavigation();
    if (!nav) return nullptr;
    for (const auto& controller : nav->viewControllers()) {
      if (auto found = std::dynamic_pointer_cast<QKDeliverySettingViewController>(controller)) return found;
    }
    return nullptr;
  }

  // Follows the chain of presented controllers from the root to the last one. The result is null
  // when that last one is not a navigation controller, for instance while an alert is up.
  std::shared_ptr<platform::UINavigationController> presentedNavigation() {
    std::shared_ptr<platform::UIViewController> top = delegate_->window()->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return std::dynamic_pointer_cast<platform::UINavigationController>(top);
  }

  // Sees just the top screen of the presented stack. The answer turns null as soon as another
  // screen is pushed over the wanted one, and also when no such stack is there.
  template <class Screen>
  std::shared_ptr<Screen> topOf() {
    auto nav = presentedNavigation();
    return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
  }

  // Shown, with the policy and the status applied.
  std::shared_ptr<QKDeliverySettingViewController> waitForSettings() {
    // Both parts are needed: the policy and the link under edit are separate values, and the tests
    // read both straight after this call. The top screen is looked up again at the end because
    // running the loop until idle may change the stack.
    if (!qktest::pumpUntil([&] {
          auto screen = topOf<QKDeliverySettingViewController>();
          return screen && screen->deliveryPrecondition() && screen->delivery();
        })) {
      return nullptr;
    }
    qktest::pumpUntilIdle();
    delegate_->window()->layoutIfNeeded();
    return topOf<QKDeliverySettingViewController>();
  }

  // Finds a row by the identity of its cell, since row positions depend on which settings are
  // shown. This relies on the screen handing out the same cell object each time it is asked; a
  // freshly built cell would compare unequal and the path would stay empty.
  void tapSettingRow(QKDeliverySettingViewController& screen,
                     const std::shared_ptr<platform::UITableViewCell>& cell) {
    auto& table = *screen.tableView();
    table.layoutIfNeeded();
    std::optional<platform::NSIndexPath> path;
    for (long section = 0; section < table.numberOfSections() && !path; ++section) {
      for (long row = 0; row < table.numberOfRowsInSection(section); ++row) {
        if (screen.tableViewCellForRowAtIndexPath(table, {section, row}) == cell) path = platform::NSIndexPath{section, row};
      }
    }
    ASSERT_TRUE(path);
    // Scrolled without animation and laid out again, so that the row is already at its final place
    // when the touch is sent.
    table.scrollToRowAtIndexPath(*path, platform::UITableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    ASSERT_TRUE(qktest::tapRow(table, *path));
    qktest::pumpUntilIdle();
    delegate_->window()->layoutIfNeeded();
  }

  // For use after a tap on a settings row: waits until the options screen is on top, then lays out
  // its view and table so that pickOption and typeOption find their cells.
  std::shared_ptr<QKOptionsController> topOptions() {
    if (!qktest::pumpUntil([&] { return topOf<QKOptionsController>() != nullptr; })) return nullptr;
    auto options = topOf<QKOptionsController>();
    options->view()->layoutIfNeeded();
    options->tableView()->layoutIfNeeded();
    return options;
  }

  // Taps the row's check box rather than the row itself. The layout afterwards lets the table take
  // up the new choice before a test types into the field.
  static void pickOption(QKOptionsController& options, long index) {
    auto row = std::dynamic_pointer_cast<QKOptionsTableViewCell>(
        options.tableView()->cellForRowAtIndexPath({0, index}));
    ASSERT_TRUE(row);
    ASSERT_TRUE(qktest::tap(row->checkBox()));
    options.tableView()->layoutIfNeeded();
  }

  // Empties the field one character at a time before typing. Choosing the extraction code fills in
  // four random characters, so without this "k9x2" would join them and make a code of eight.
  static void typeOption(QKOptionsController& options, long index, const std::string& typed) {
    auto row = std::dynamic_pointer_cast<QKOptionsFieldTableViewCell>(
        options.tableView()->cellForRowAtIndexPath({0, index}));
    ASSERT_TRUE(row);
    auto& field = *row->textFiled();
    ASSERT_TRUE(field.becomeFirstResponder());
    while (!field.text().empty()) field.deleteBackward();
    ASSERT_TRUE(qktest::typeText(field, typed));
  }

  // Triggers the bar button's action directly, then waits until no options screen is on top. The
  // choice is read from the link after that, once the loop is idle.
  void confirmOptions(QKOptionsController& options) {
    auto item = options.navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    item->sendAction();
    ASSERT_TRUE(qktest::pumpUntil([&] { return topOf<QKOptionsController>() == nullptr; }));
    qktest::pumpUntilIdle();
  }

  // Looks through the direct subviews of the key window and returns the first of the wanted type.
  // A view nested deeper is not found.
  template <class View>
  static std::shared_ptr<View> onKeyWindow() {
    auto window = platform::UIApplication::sharedApplication().keyWindow();
    if (!window) return nullptr;
    for (const auto& view : window->subviews()) {
      if (auto found = std::dynamic_pointer_cast<View>(view)) return found;
    }
    return nullptr;
  }

  std::shared_ptr<QKFileListModel> fileOf(const std::string& name) {
    auto cell = cellOf(name);
    return cell ? cell->fileModel() : nullptr;
  }

  // Counts over the server's whole request log; the comparison adds 1 for a match and 0 otherwise.
  // Callers take the number before an action and compare it afterwards, because earlier steps have
  // left requests in the log.
  size_t sentTo(const std::string& endpoint) {
    size_t count = 0;
    for (const auto& request : server().requests()) count += request.endpoint == endpoint;
    return count;
  }
};

// The seeded tree gives this file two links. The steps share one list screen, and the deletion
// comes last because it changes the rows the earlier steps rely on. After a channel is tapped the
// panel is gone, so the next step opens it again from row 0.
TEST_P(FilesTabShareLinksTest, AFileWithLinksListsThemSharesAndDeletesThem) {
  openProjects();
  shareIt("Roadmap.pdf");
  auto list = waitForList(2);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), text("Share Link"));
  EXPECT_EQ(list->navigationItem()->rightBarButtonItem()->title(), text("Create link"));
  auto first = rowOf(*list, 0);
  ASSERT_TRUE(first);
  const std::string shown = first->describeTree();
  EXPECT_NE(shown.find("Roadmap for the partners"), std::string::npos) << shown;
  // Caption and value are joined by this one separator, written as escaped UTF-8 bytes. Checking
  // for it alone first tells a wrong separator from a wrong caption or value in the next
  // comparison.
  EXPECT_NE(first->stateLabel()->text().find("\xEF\xBC\x9A"), std::string::npos);
  EXPECT_EQ(first->stateLabel()->text(), text("State") + "\xEF\xBC\x9A" + text("Inuse"));
  // The pattern is translated first and the number filled in afterwards, so the number lands
  // wherever the translation puts its placeholder.
  EXPECT_EQ(first->downloadTimesLabel()->text(),
            text("Download times") + "\xEF\xBC\x9A" +
                QKUnity::stringWithObjectFormat(text("%@ Times"), "3"));
  EXPECT_EQ(rowOf(*list, 1)->expiryDateLabel()->text(),
            text("expire date") + "\xEF\xBC\x9A" + text("No limit"));
  // The height is measured once and kept on the link.
  const double height = QKDeliveryListTableViewCell::heightForCellWithObj(
      list->deliveryHistoryList().front());
  EXPECT_GT(height, 100);
  EXPECT_EQ(qk_heightOfCell(*list->deliveryHistoryList().front()), height);
  writePNG("links-private-list");

  // Pull to refresh asks again.
  const size_t listed = sentTo("delivery.get");
  // There are two rows before and after the reload, so the row count could not show that anything
  // happened. The grown request count does.
  list->loadNewData();
  ASSERT_TRUE(qktest::pumpUntil([&] { return sentTo("delivery.get") > listed; }));
  ASSERT_TRUE(waitForList(2));

  // A row's tap: the share panel of that link, its channels enabled.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  auto menu = QKShareMenu::shownMenu();
  delegate_->window()->layoutIfNeeded();
  const std::string panel = menu->describeTree();
  EXPECT_NE(panel.find(text("Share Link")), std::string::npos) << panel;
  EXPECT_NE(panel.find(text("Inuse")), std::string::npos) << panel;
  // Title, channels, settings, cancel: 44 + 100 + 60 + 50 over the bottom.
  EXPECT_EQ(menu->contentView()->frame().size.height, 254);
  // The panel's bottom edge meets the bottom of the menu: in a menu 800 high, for example, it
  // would start at 546.
  EXPECT_EQ(menu->contentView()->frame().origin.y + 254, menu->bounds().size.height);
  auto channels = qktest::shareMenuChannelRow(*menu);
  ASSERT_TRUE(channels);
  for (const auto& item : channels->subItemsAction()->subItems) EXPECT_TRUE(item->isEnabled());
  for (const char* channel : {"Wechat", "QQ", "Email", "Copy link"}) {
    EXPECT_NE(panel.find(text(channel)), std::string::npos) << channel;
  }
  // Row 2 is the settings row, after the title (0) and the channels (1). The new link test taps
  // the same index to edit a link.
  EXPECT_TRUE(qktest::canTouch(*qktest::shareMenuRow(*menu, 2)));
  writePNG("links-private-share-panel");
  const auto link = list->deliveryHistoryList()[0];
  // "Copy link": the password line and the address on the clipboard.
  platform::UIPasteboard::generalPasteboard().resetForTesting();
  // Channels are addressed by position in the order checked above: 0 WeChat, 1 QQ, 2 Email, 3
  // "Copy link". A change of that order would send these taps to another channel.
  ASSERT_TRUE(qktest::tapShareMenuChannel(*menu, 3));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  ASSERT_TRUE(qktest::pumpUntil([] { return toast() == text("Copy Link Success"); }));
  // The expected text comes from the app's own helper, so this checks that the copied text is what
  // addPassword makes of this link, not how that text is worded.
  EXPECT_EQ(platform::UIPasteboard::generalPasteboard().string(),
            QKShareHelper::addPassword(link, link->url.value_or("")));
  ASSERT_FALSE(platform::ShareAggregatorSDK::instance().shared().empty());
  EXPECT_EQ(platform::ShareAggregatorSDK::instance().shared().back().platform,
            platform::SharePlatformType::Copy);

  // WeChat is not installed here: the user is told, nothing is sent.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  const size_t sharedBefore = platform::ShareAggregatorSDK::instance().shared().size();
  ASSERT_TRUE(qktest::tapShareMenuChannel(*QKShareMenu::shownMenu(), 0));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  ASSERT_TRUE(qktest::pumpUntil([] { return toast() == text("Application not installed"); }));
  EXPECT_EQ(platform::ShareAggregatorSDK::instance().shared().size(), sharedBefore);

  // "Email": no composer here, so the mail program gets a "mailto:" address.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  const size_t openedBefore = platform::UIApplication::sharedApplication().openedURLs().size();
  ASSERT_TRUE(qktest::tapShareMenuChannel(*QKShareMenu::shownMenu(), 2));
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return platform::UIApplication::sharedApplication().openedURLs().size() > openedBefore; }));
  const std::string mail = platform::UIApplication::sharedApplication().openedURLs().back()->absoluteString();
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test. With "?" right after the colon, the address names no recipient.
  EXPECT_EQ(mail.rfind("mailto:?", 0), 0u) << mail;
  EXPECT_NE(mail.find("subject="), std::string::npos) << mail;
  EXPECT_NE(mail.find("body="), std::string::npos) << mail;

  // The dimmed area closes the panel and runs nothing.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  const size_t sharedNow = platform::ShareAggregatorSDK::instance().shared().size();
  const auto& recognizers = QKShareMenu::shownMenu()->dismissBackgroundView()->gestureRecognizers();
  // Exactly one recognizer is expected, so firing the first one is the same as a tap on the dimmed
  // area.
  ASSERT_EQ(recognizers.size(), 1u);
  ASSERT_TRUE(qktest::fireGesture(recognizers.front()));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  EXPECT_EQ(platform::ShareAggregatorSDK::instance().shared().size(), sharedNow);

  // Swipe, delete, cancel: nothing is sent.
  const size_t deletesBefore = sentTo("delivery.batch_delete");
  auto second = rowOf(*list, 1);
  ASSERT_TRUE(second);
  // Opened without animation, so the buttons can be tapped at once.
  ASSERT_TRUE(second->showSwipe(platform::SwipeDirection::RightToLeft, false));
  ASSERT_EQ(second->rightButtons().size(), 2u);  // edit, delete
  ASSERT_TRUE(qktest::tap(second->rightButtons()[1]));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  auto alert = qktest::presentedAlertController();
  EXPECT_EQ(alert->message(), text("Sure to delete it"));
  writePNG("links-private-delete-alert");
  ASSERT_TRUE(qktest::tapAlertButton(text("cancel")));
  // A request sent by mistake would need the loop to run before it reached the server. Comparing
  // the counts without this pause could pass too early.
  qktest::pumpUntilIdle();
  EXPECT_EQ(sentTo("delivery.batch_delete"), deletesBefore);
  EXPECT_EQ(list->deliveryHistoryList().size(), 2u);

  // Again, "determine": the audit record, then the deletion; the row goes.
  const std::string code = list->deliveryHistoryList()[1]->code.value_or("");
  // The code was read before the deletion because the entry leaves the list, while the audit and
  // server checks below still need it.
  second = rowOf(*list, 1);
  ASSERT_TRUE(second->showSwipe(platform::SwipeDirection::RightToLeft, false));
  ASSERT_TRUE(qktest::tap(second->rightButtons()[1]));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  ASSERT_TRUE(qktest::tapAlertButton(text("determine")));
  ASSERT_TRUE(waitForList(1));
  const Json audit = server().state("audit");
  ASSERT_TRUE(audit.is_array() && !audit.empty());
  EXPECT_EQ(audit.back().value("action", ""), "402");
  EXPECT_EQ(audit.back().value("category", ""), "4");
  // The link's code is looked for anywhere in the last audit record, so the check does not depend
  // on which field holds it.
  EXPECT_NE(audit.back().dump().find(code), std::string::npos);
  // Counted from before the cancelled attempt: the cancelled and the confirmed attempt together
  // made one request.
  EXPECT_EQ(sentTo("delivery.batch_delete"), deletesBefore + 1);
  EXPECT_FALSE(server().state("links").contains(code));
}

// This file has no links, so "share it" leads straight to the settings. Each editor writes into
// screen->delivery(), which is checked after every step, and "Create link" then sends the lot; the
// same values are looked up in the server's record at the end.
TEST_P(FilesTabShareLinksTest, AFileWithoutLinksGetsANewLinkFromTheSettingsScreen) {
  openProjects();
  shareIt("Plan.docx");
  auto screen = waitForSettings();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), text("Link settings"));
  EXPECT_EQ(screen->bottomBar()->title(), text("Create link"));
  // Type 0 is the screen for a new link; opened for an existing one, further down, it reports 1.
  EXPECT_EQ(screen->settingType(), 0);
  EXPECT_EQ(screen->settingStyle(), 1);  // the status answers local security on
  writePNG("links-settings-new");

  // The extraction code: "Extraction code" chosen fills a random one, which
  // the user replaces with a typed one.
  tapSettingRow(*screen, screen->passwordTableViewCell());
  auto options = topOptions();
  ASSERT_TRUE(options);
  // Row 1 is the one with the text field, in this editor and in the others below, so picking it
  // comes before typing into it.
  pickOption(*options, 1);
  EXPECT_EQ(options->itemGroup()->itemAtIndex(1)->value().value_or("").size(), 4u);
  typeOption(*options, 1, "k9x2");
  writePNG("links-settings-code-editor");
  confirmOptions(*options);
  EXPECT_EQ(screen->delivery()->password.value_or(""), "k9x2");
  EXPECT_EQ(screen->passwordTableViewCell()->passwordTextField()->text(), "k9x2");

  // The validity: a day three days ahead in the date panel.
  tapSettingRow(*screen, screen->expiryTimeTableViewCell());
  auto picker = topOf<QKDatePickerViewController>();
  ASSERT_TRUE(picker);
  picker->view()->layoutIfNeeded();
  picker->calendarView()->layoutIfNeeded();
  // Counted from the calendar's own idea of today, so the chosen day is one the calendar can look
  // up.
  const platform::NSDate day = qk_dateByAddingDays(*picker->calendarView()->today(), 3);
  auto& calendar = picker->calendarView();
  auto path = *calendar->calculator()->indexPathForDate(day);
  // The day may lie outside the visible part: on the 30th of a month with 30 days, three days
  // ahead is the 3rd of the next. It has to be on screen before it can be touched.
  calendar->collectionView()->scrollToItemAtIndexPath(
      path, platform::UICollectionViewScrollPosition::CenteredVertically, false);
  calendar->collectionView()->layoutIfNeeded();
  writePNG("links-settings-date-panel");
  // Touching a day is enough to choose it and close the panel. There is no confirm step, so the
  // test just waits for the settings to come back on top.
  ASSERT_TRUE(calendar->collectionView()->selectItemByTouch(path));
  ASSERT_TRUE(qktest::pumpUntil([&] { return topOf<QKDeliverySettingViewController>() == screen; }));
  ASSERT_TRUE(screen->delivery()->expiration);
  // The last second of that day, as the date helpers reckon days.
  EXPECT_EQ(*screen->delivery()->expiration, qk_lastSecendDateOfDay(day));

  // The download limit: 5.
  tapSettingRow(*screen, screen->downloadTimesTableViewCell());
  options = topOptions();
  ASSERT_TRUE(options);
  pickOption(*options, 1);
  typeOption(*options, 1, "5");
  confirmOptions(*options);
  EXPECT_EQ(screen->delivery()->downloadTimesLimit, 5);

  // Local security on, three reads.
  ASSERT_TRUE(qktest::tapSwitch(screen->localSaftyControlTableViewCell()->switchCtrol()));
  EXPECT_TRUE(screen->delivery()->secure);
  EXPECT_EQ(screen->localSecurityCells().size(), 8u);
  // The offsets here serve the pictures; the table goes back to the top before the next row is
  // tapped.
  screen->tableView()->setContentOffset({0, 400});
  writePNG("links-settings-local-security-on");
  screen->tableView()->setContentOffset({0, 0});
  tapSettingRow(*screen, screen->readTimesTableViewCell());
  options = topOptions();
  ASSERT_TRUE(options);
  pickOption(*options, 1);
  typeOption(*options, 1, "3");
  confirmOptions(*options);
  EXPECT_EQ(screen->delivery()->EODSetting->readTimes, 3);
  // A local extraction code, typed.
  tapSettingRow(*screen, screen->localPasswordTableViewCell());
  options = topOptions();
  ASSERT_TRUE(options);
  pickOption(*options, 1);
  typeOption(*options, 1, "Lc7Wq2Zp");
  confirmOptions(*options);
  EXPECT_EQ(screen->delivery()->EODSetting->password.value_or(""), "Lc7Wq2Zp");
  screen->tableView()->layoutIfNeeded();
  // Scrolls to the end of the table. With 900 points of content in a table 600 high the offset is
  // 300; with 500 points it is 0 instead of -100.
  screen->tableView()->setContentOffset(
      {0, std::max<double>(screen->tableView()->contentSize().height - screen->tableView()->bounds().height(), 0)});
  writePNG("links-settings-local-security-rows");
  screen->tableView()->setContentOffset({0, 0});

  // "Create link": the server holds the typed code and the local settings;
  // the panel of the new link opens and copies it.
  platform::UIPasteboard::generalPasteboard().resetForTesting();
  ASSERT_TRUE(qktest::tap(screen->bottomBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  const Json links = server().state("links");
  Json made;
  // The test does not know the new link's code, so it finds the record by its generation and path.
  // If none matches, "made" stays null and the assertion after the loop prints the links.
  for (const auto& [code, record] : links.items()) {
    if (record.value("generation", "") == "private" && record.value("path", "") == "/Projects/Plan.docx") made = record;
  }
  ASSERT_TRUE(made.is_object()) << links.dump();
  EXPECT_EQ(made.value("password", ""), "k9x2");
  EXPECT_EQ(made.value("limited_download", ""), "5");
  // The local settings are stored as JSON text inside the record. Parsing without exceptions turns
  // bad text into a discarded value, which fails the object check instead of throwing.
  const Json eod = Json::parse(made.value("eod", "{}"), nullptr, false);
  ASSERT_TRUE(eod.is_object()) << made.dump();
  // Comparing the dumped form also checks the type: the number 3 dumps as 3, while a string would
  // dump with its quotes. The download limit above is a string in the record, though the link
  // holds it as a number.
  EXPECT_EQ(eod.value("max_read_times", Json()).dump(), "3") << eod.dump();
  // The server's format takes the local code inside "eod"; nothing of the
  // app keeps either code where it could be read back.
  EXPECT_EQ(eod.value("eod_password", ""), "Lc7Wq2Zp");
  EXPECT_EQ(qktest::filesHoldingSecrets({"k9x2", "Lc7Wq2Zp"}), std::vector<std::string>{});
  // The code travelled encrypted.
  bool sentInClear = false;
  // The server's record shows the code in plain form, so the request is where the encryption has
  // to be seen: its password parameter must differ from what was typed.
  for (const auto& request : server().requests()) {
    if (request.endpoint == "delivery.create" && request.parameter("password") == "k9x2") sentInClear = true;
  }
  EXPECT_FALSE(sentInClear);
  writePNG("links-settings-new-link-panel");
  auto menu = QKShareMenu::shownMenu();
  ASSERT_TRUE(qktest::tapShareMenuChannel(*menu, 3));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  EXPECT_NE(platform::UIPasteboard::generalPasteboard().string().value_or("").find(made.value("url", "?")),
            std::string::npos);

  // Its settings row opens "Save Link", which keeps the code and the id.
  const size_t before = server().state("links").size();
  const std::string code = made.value("code", "");
  auto saved = std::make_shared<QKDelivery>();
  saved->code = code;
  // The copied link's panel must be gone first, or the later wait for a panel could be met by the
  // old one.
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() == nullptr; }));
  auto service = std::dynamic_pointer_cast<QKDeliveryServiceVersionPrivate>(
      QKMediator::sharedInstance().serviceWithProtocolString(QKDeliveryServiceProtocol::kProtocolName));
  ASSERT_TRUE(service);
  // The model is built from the server's record, so the edit starts from what was really stored,
  // with the server's code and id.
  auto link = QKDelivery::modelWithDictionary(made);
  ASSERT_TRUE(link);
  auto panel = service->showSharePanel(link, fileOf("Plan.docx"));
  ASSERT_TRUE(panel);
  delegate_->window()->layoutIfNeeded();
  ASSERT_TRUE(qktest::tapRow(*panel->contentView()->tableView(), {0, 2}));
  auto edit = waitForSettings();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->settingType(), 1);
  EXPECT_EQ(edit->bottomBar()->title(), text("Save Link"));
  writePNG("links-settings-edit");
  ASSERT_TRUE(qktest::tap(edit->bottomBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  const Json after = server().state("links");
  // The same number of links as before shows that saving changed the existing link and did not add
  // a second one.
  EXPECT_EQ(after.size(), before);
  ASSERT_TRUE(after.contains(code));
  // The two fallbacks differ on purpose: if the id were missing on both sides, "" against "?"
  // would still fail.
  EXPECT_EQ(after[code].value("id", ""), made.value("id", "?"));
  EXPECT_EQ(after[code].value("delivery_id", ""), code);
}

TEST_P(FilesTabShareLinksTest, UnderAnApprovalPolicyTheNoteReachesTheServer) {
  // The policy and the watermark settings are put in place before any screen opens, because the
  // settings screen fetches them while it loads.
  server().setState("delivery_precondition",
                    {{"is_approval", true},
                     {"is_checked_watermark", true},
                     {"approvers", Json::array({{{"userid", "7"}, {"name", "Lee"}}})}});
  // The server's watermark service, with its text.
  server().setState("configs", Json::array({{{"name", "watermark_enable"}, {"value", true}},
                                            {{"name", "is_open_watermark"}, {"value", false}},
                                            {{"name", "wartermark_text"}, {"value", "Company only"}}}));
  openProjects();
  shareIt("Plan.docx");
  auto screen = waitForSettings();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->tipsHeaderView());
  EXPECT_EQ(screen->tipsHeaderView()->messageLabel()->text(),
            text(QKDeliverySettingViewController::kApprovalWarningKey));
  EXPECT_TRUE(screen->delivery()->snapshotEnable);
  // An office file takes the server's watermark: on, its text, not editable.
  EXPECT_TRUE(screen->deliveryPrecondition()->waterMarkServerOpened);
  EXPECT_TRUE(screen->delivery()->waterMarkEnable);
  EXPECT_EQ(screen->waterMarkEditTableViewCell()->content(), "Company only");
  EXPECT_FALSE(screen->waterMarkTableViewCell()->isSwitchEnable());
  ASSERT_TRUE(qktest::tapSwitch(screen->localSaftyControlTableViewCell()->switchCtrol()));
  // The second tap puts local security back as it was, so the link is sent with the state it
  // started from.
  ASSERT_TRUE(qktest::tapSwitch(screen->localSaftyControlTableViewCell()->switchCtrol()));
  writePNG("links-settings-approval-banner");
  ASSERT_TRUE(qktest::tap(screen->bottomBar()->confirmButton()));
  // Under this policy the button first opens the note's popup on the key window. The link is
  // created after the popup's own confirm button is tapped.
  ASSERT_TRUE(qktest::pumpUntil([] { return onKeyWindow<QKApprovalCommitView>() != nullptr; }));
  auto popup = onKeyWindow<QKApprovalCommitView>();
  const auto& field = popup->descriptionTextView()->internalTextView();
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(field->insertText("for the partners"));
  ASSERT_TRUE(qktest::tap(popup->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  bool noted = false;
  bool marked = false;
  for (const auto& request : server().requests()) {
    if (request.endpoint != "delivery.create") continue;
    // Plain assignment, so the last create request decides both flags; requests to other endpoints
    // are skipped above.
    noted = request.parameter("approve_desc") == "for the partners";
    marked = request.parameter("is_checked_watermark") == "true";
  }
  EXPECT_TRUE(noted);
  EXPECT_TRUE(marked);
}

// Covers two refusals in one run: first the policy, which leaves the screen without a link to
// edit, then the save, which must not cost the user what was typed.
TEST_P(FilesTabShareLinksTest, AFailedPolicyLeavesAReloadAndAFailedSaveKeepsTheScreen) {
  server().setState("delivery_precondition", {{"error", {{"status", 403}, {"code", "forbidden"}, {"message", "No links here"}}}});
  // Clears the record of past toasts, so the wait below is met by the refusal's message and not by
  // one from an earlier test.
  QKHUDHelper::resetToastRecordForTesting();
  openProjects();
  shareIt("Plan.docx");
  ASSERT_TRUE(qktest::pumpUntil([] { return toast() == "No links here"; }));
  auto screen = settingShown();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kEmptyCanReload);
  EXPECT_FALSE(screen->delivery());
  // Reload once the server allows it: the whole sequence runs again.
  server().setState("delivery_precondition", Json::object());
  // Called directly, in place of a tap on the reload area. The error has been cleared from the
  // server's state by now, so this time the policy arrives.
  screen->didReloadData();
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->deliveryPrecondition() != nullptr; }));
  // A refused save: the toast, the screen and the typed code stay.
  screen->delivery()->password = std::string("abcd");
  // Set together with the code because the test writes to the link directly here, without going
  // through the code editor.
  screen->delivery()->hasPassword = true;
  server().injectFault("/v2/delivery/create/datahalvex/Projects/Plan.docx",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  // Needed because the next wait accepts a toast with any text: "No links here" from the first
  // half would satisfy it at once.
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tap(screen->bottomBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  qktest::pumpUntilIdle();
  // Compares pointers, so it must be the same screen and not a new one that looks alike.
  EXPECT_EQ(settingShown(), screen);
  EXPECT_EQ(screen->delivery()->password.value_or(""), "abcd");
  EXPECT_FALSE(QKShareMenu::shownMenu());
}

// One value, so each test runs once. The fixture names the private edition itself, in edition_ and
// in openProjects, so adding a value here would not change those.
INSTANTIATE_TEST_SUITE_P(Private, FilesTabShareLinksTest,
                         testing::Values(qktest::RefEdition::Private), qktest::editionTestName);

}  // namespace files_tab_share_links_test
