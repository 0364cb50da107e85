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
#include "links/QKDeliveryServiceProtocol.h"
#include "links/list/QKDeliveryListTableViewCell.h"
#include "links/list/QKDeliveryListViewController.h"
#include "links/model/QKDelivery.h"
#include "server/api/QKRecordLogHelper.h"
#include "share/channels/QKShareHelper.h"
#include "share/panel/QKShareMenu.h"
#include "platform/sdk/ShareAggregatorSDK.h"
#include "platform/ui/UIPasteboard.h"
#include "testing/share/ShareMenuTesting.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsLinks.h"

namespace files_tab_share_links_test {

using Json = nlohmann::json;
using List = QKDeliveryListViewControllerVersionPrivate;

class FilesTabShareLinksTest : public qktest::FilesTabTransfersTest {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};

  FilesTabShareLinksTest() : FilesTabTransfersTest("u-files-links") {}

  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKDeliveryServiceProtocol::kProtocolName, "QKDeliveryService");
    bind(QKDeliveryListViewControllerProtocol::kProtocolName, "QKDeliveryListViewController");
    qktest::refSeedDemoTree(server());
    // Deleting a link is recorded in the audit log first.
    QKRecordLogHelper::setUp();
    platform::ShareAggregatorSDK::instance().resetForTesting();
  }

  void TearDown() override {
    if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
    FilesTabTransfersTest::TearDown();
  }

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
    auto& table = *screen_->selectableTableView();
    auto cell = cellOf(name);
    ASSERT_TRUE(cell) << name;
    auto path = table.indexPathForCell(*cell);
    ASSERT_TRUE(path);
    auto buttons = screen_->tableViewSwipeButtonsForCell(table, *cell, *path);
    ASSERT_TRUE(buttons && buttons->size() == 1u);
    EXPECT_EQ(buttons->front()->titleForState(platform::UIControlStateNormal), text("share it"));
    screen_->tableViewDidTapedSwipeButtonWithIndex(table, 0, *cell, *path);
  }

  std::shared_ptr<List> listShown() {
    if (!navigation_) return nullptr;
    return std::dynamic_pointer_cast<List>(navigation_->topViewController());
  }

  std::shared_ptr<List> waitForList(size_t rows) {
    if (!qktest::pumpUntil([&] {
          auto list = listShown();
          return list && list->deliveryHistoryList().size() == rows;
        })) {
      return nullptr;
    }
    delegate_->window()->layoutIfNeeded();
    return listShown();
  }

  std::shared_ptr<QKDeliveryListTableViewCell> rowOf(List& list, long row) {
    list.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKDeliveryListTableViewCell>(
        list.tableView()->cellForRowAtIndexPath({0, row}));
  }

  size_t sentTo(const std::string& endpoint) {
    size_t count = 0;
    for (const auto& request : server().requests()) count += request.endpoint == endpoint;
    return count;
  }
};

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
  EXPECT_NE(first->stateLabel()->text().find("\xEF\xBC\x9A"), std::string::npos);
  EXPECT_EQ(first->stateLabel()->text(), text("State") + "\xEF\xBC\x9A" + text("Inuse"));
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
  EXPECT_EQ(menu->contentView()->frame().origin.y + 254, menu->bounds().size.height);
  auto channels = qktest::shareMenuChannelRow(*menu);
  ASSERT_TRUE(channels);
  for (const auto& item : channels->subItemsAction()->subItems) EXPECT_TRUE(item->isEnabled());
  for (const char* channel : {"Wechat", "QQ", "Email", "Copy link"}) {
    EXPECT_NE(panel.find(text(channel)), std::string::npos) << channel;
  }
  EXPECT_TRUE(qktest::canTouch(*qktest::shareMenuRow(*menu, 2)));
  writePNG("links-private-share-panel");
  const auto link = list->deliveryHistoryList()[0];
  // "Copy link": the password line and the address on the clipboard.
  platform::UIPasteboard::generalPasteboard().resetForTesting();
  ASSERT_TRUE(qktest::tapShareMenuChannel(*menu, 3));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  ASSERT_TRUE(qktest::pumpUntil([] { return toast() == text("Copy Link Success"); }));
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
  EXPECT_EQ(mail.rfind("mailto:?", 0), 0u) << mail;
  EXPECT_NE(mail.find("subject="), std::string::npos) << mail;
  EXPECT_NE(mail.find("body="), std::string::npos) << mail;

  // The dimmed area closes the panel and runs nothing.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; }));
  const size_t sharedNow = platform::ShareAggregatorSDK::instance().shared().size();
  const auto& recognizers = QKShareMenu::shownMenu()->dismissBackgroundView()->gestureRecognizers();
  ASSERT_EQ(recognizers.size(), 1u);
  ASSERT_TRUE(qktest::fireGesture(recognizers.front()));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  EXPECT_EQ(platform::ShareAggregatorSDK::instance().shared().size(), sharedNow);

  // Swipe, delete, cancel: nothing is sent.
  const size_t deletesBefore = sentTo("delivery.batch_delete");
  auto second = rowOf(*list, 1);
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->showSwipe(platform::SwipeDirection::RightToLeft, false));
  ASSERT_EQ(second->rightButtons().size(), 2u);  // edit, delete
  ASSERT_TRUE(qktest::tap(second->rightButtons()[1]));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  auto alert = qktest::presentedAlertController();
  EXPECT_EQ(alert->message(), text("Sure to delete it"));
  writePNG("links-private-delete-alert");
  ASSERT_TRUE(qktest::tapAlertButton(text("cancel")));
  qktest::pumpUntilIdle();
  EXPECT_EQ(sentTo("delivery.batch_delete"), deletesBefore);
  EXPECT_EQ(list->deliveryHistoryList().size(), 2u);

  // Again, "determine": the audit record, then the deletion; the row goes.
  const std::string code = list->deliveryHistoryList()[1]->code.value_or("");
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
  EXPECT_NE(audit.back().dump().find(code), std::string::npos);
  EXPECT_EQ(sentTo("delivery.batch_delete"), deletesBefore + 1);
  EXPECT_FALSE(server().state("links").contains(code));
}

TEST_P(FilesTabShareLinksTest, AFileWithoutLinksTakesTheRoadOfANewLink) {
  openProjects();
  QKHUDHelper::resetToastRecordForTesting();
  shareIt("Plan.docx");
  // No settings screen is built yet: the user is told so.
  ASSERT_TRUE(qktest::pumpUntil(
      [] { return toast() == text(QKDeliveryService::kUnavailableKey); }));
  EXPECT_FALSE(listShown());
  EXPECT_FALSE(QKShareMenu::shownMenu());
}

INSTANTIATE_TEST_SUITE_P(Private, FilesTabShareLinksTest,
                         testing::Values(qktest::RefEdition::Private), qktest::editionTestName);

}  // namespace files_tab_share_links_test
