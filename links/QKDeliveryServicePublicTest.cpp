/*
 * Drives the public edition's link service through its real screens: it taps the kind chooser, the
 * one-tap panel and the share panel, and checks what the reference server was asked and what it
 * now holds. The fixture supplies a window with a navigation controller, from which the service
 * presents, and seeds links on the server. The work is asynchronous, so a test waits on the run
 * loop for a screen, toast or request. Where nothing may happen, it lets the loop go idle first,
 * since a check made at once would pass too early.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginUserState.h"
#include "app/config/server/QKServerConfig.h"
#include "app/framework/QKMAppDelegate.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/QKDeliveryHelper.h"
#include "links/QKDeliveryService.h"
#include "links/model/QKDelivery.h"
#include "links/select/QKDeliverySelectViewController.h"
#include "platform/foundation/NSLocale.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "share/panel/QKShareMenu.h"
#include "share/panel/QKShareMenuActionTableViewCell.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/share/ShareMenuTesting.h"
#include "ui/screens/QKHUDHelper.h"

namespace delivery_public_test {

using Json = nlohmann::json;
using Service = QKDeliveryServiceVersionPublic;

std::string publicText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The neid has to stay "n1": seed() gives its links the same one, and that ties them to this file.
std::shared_ptr<QKFileListModel> publicFile(const std::string& name = "plan.txt") {
  auto file = std::make_shared<QKFileListModel>();
  file->fileName = name;
  file->filePath = "/" + name;
  file->neid = std::string("n1");
  file->pathType = std::string("ent");
  return file;
}

class QKDeliveryServicePublicTest : public qktest::FacadeWireTest {
 protected:
  // A member, so the edition is in force before SetUp runs and until after TearDown.
  qktest::EditionScope edition_{"VersionPublic"};

  // The base's SetUp comes first. The configuration, the login state, the pasteboard and the toast
  // record are shared by the whole process, so each test sets or clears them instead of relying on
  // what an earlier test left.
  void SetUp() override {
    FacadeWireTest::SetUp();
    auto config = std::make_shared<QKServerConfig>();
    config->secureDeliveryEnabled = true;
    QKLoginUserManager::manager().setUserConfig(config);
    QKLoginUserState::sharedInstance().accountAuthStatus = true;
    root_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    // The app's window, from which the service presents.
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    // Emptied because the copy test waits for the pasteboard to hold any text; text left from
    // before would end that wait too soon.
    platform::UIPasteboard::generalPasteboard().resetForTesting();
    QKHUDHelper::resetToastRecordForTesting();
  }

  // Takes down whatever a failed test may have left on screen, then lets pending work finish while
  // the window and controllers still exist. Only after that are they released, and the base's
  // TearDown runs last.
  void TearDown() override {
    if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
    if (root_->presentedViewController()) root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
    delegate_.reset();
    window_.reset();
    root_.reset();
    FacadeWireTest::TearDown();
  }

  // Links of the file on the server.
  void seed(size_t count) {
    // Replaces the server's whole set of links, so seed(0) empties it. Codes count from 0 and ids
    // from 1: seed(2) makes C0 with id 1 and C1 with id 2.
    Json all = Json::object();
    for (size_t i = 0; i < count; ++i) {
      const std::string code = "C" + std::to_string(i);
      all[code] = {{"code", code}, {"id", std::to_string(i + 1)}, {"neid", "n1"}, {"name", code},
                   {"mode", "rp"}, {"expiration", "-1"}, {"generation", "neid"},
                   {"url", server().url("/l/" + code)}};
    }
    server().setState("links", all);
  }

  // Before any link is stored the state need not be an object; that counts as zero links.
  size_t linkCount() {
    const Json all = server().state("links");
    return all.is_object() ? all.size() : 0;
  }

  // Being presented is not enough: the rows arrive later, so the wait also asks for more than one.
  // After a timeout the result is what the last look found, which is null when no chooser is
  // presented.
  std::shared_ptr<QKDeliverySelectViewController> waitForChooser() {
    std::shared_ptr<QKDeliverySelectViewController> chooser;
    qktest::pumpUntil([&] {
      chooser = std::dynamic_pointer_cast<QKDeliverySelectViewController>(root_->presentedViewController());
      return chooser && chooser->tableView() && chooser->dataMuArr().size() > 1;
    });
    return chooser;
  }

  // Lays the window out first so that the picture shows current frames. The writer returns an
  // error, so nullopt means the file was written to the test's temporary directory.
  void writeWindowPNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }

  // Null when no panel came in time, so callers assert on the result before using it.
  std::shared_ptr<QKShareMenu> waitForPanel() {
    qktest::pumpUntil([] { return QKShareMenu::shownMenu() != nullptr; });
    return QKShareMenu::shownMenu();
  }

  std::shared_ptr<platform::UINavigationController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  // The user's configuration and the account's authentication the tests
  // set, put back after them.
  qktest::ScopedOverride<std::shared_ptr<QKServerConfig>> config_ = qktest::userConfigKept();
  qktest::ScopedOverride<bool> auth_ = qktest::accountAuthStatusKept();
  // Fixture members are destroyed after TearDown, so the earlier delegate returns once this test's
  // window and delegate have been let go.
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<QKMAppDelegate> delegate_;
};

// Follows a new link from start to end: chooser, first row, rule request, one-tap panel, channel,
// link on the server, text on the pasteboard. The link count is checked on both sides of the
// channel tap, which shows that opening the panel creates nothing.
TEST_P(QKDeliveryServicePublicTest, CopyLinkCreatesExactlyOneLinkAndCopiesIt) {
  auto service = std::make_shared<Service>(qktest::processUser());
  auto file = publicFile();
  service->createDeliveryWithFileModel(file);
  auto chooser = waitForChooser();
  ASSERT_TRUE(chooser);
  // Normal and safe; no history for a file without links.
  ASSERT_EQ(chooser->dataMuArr().size(), 2u);
  // The table is exactly as tall as its rows: two rows of 64 make 128.
  EXPECT_EQ(chooser->tableView()->frame().size.height, 2 * 64.0);
  EXPECT_EQ(chooser->cancelButton()->frame().size.height, 47.0);
  writeWindowPNG("links-public-chooser-en");
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), {0, 0}));
  auto menu = waitForPanel();
  ASSERT_TRUE(menu);
  // Gives the panel time to settle before its picture is taken.
  qktest::pumpFor(std::chrono::milliseconds(400));
  writeWindowPNG("links-public-one-tap-en");
  // The one-tap panel: title, link, channels, cancel, and no link yet.
  EXPECT_EQ(menu->contentView()->actions().size(), 4u);
  EXPECT_EQ(linkCount(), 0u);
  const auto rules = server().requestsTo("/v2/deliverymanagementsetting/rule/detail");
  ASSERT_EQ(rules.size(), 1u);
  // The first row's kind goes out in the query of the one rule request, as security=1.
  EXPECT_NE(rules.front().rawQuery.find("security=1"), std::string::npos);

  // Channel 3 is the fourth entry of the service's tables: item type 4, platform number 21.
  ASSERT_TRUE(qktest::tapShareMenuChannel(*menu, 3));
  // The service writes the new code into the file object it was given, so the code's arrival marks
  // the end of the creation.
  ASSERT_TRUE(qktest::pumpUntil([&] { return file->delivery_code.has_value(); }));
  EXPECT_EQ(linkCount(), 1u);
  // The copy is waited for separately, as it need not be done at the moment the file gets its
  // code.
  ASSERT_TRUE(qktest::pumpUntil(
      [] { return !platform::UIPasteboard::generalPasteboard().string().value_or("").empty(); }));
  EXPECT_NE(platform::UIPasteboard::generalPasteboard().string()->find(*file->delivery_code),
            std::string::npos);
}

// The pictures are only written, not compared. The checks confirm that both screens come up in
// Chinese as well and that no link is made on the way.
TEST_P(QKDeliveryServicePublicTest, TheChooserAndTheOneTapPanelInChinese) {
  platform::NSLocale::setPreferredLanguages({"zh-Hans"});
  auto service = std::make_shared<Service>(qktest::processUser());
  service->createDeliveryWithFileModel(publicFile());
  auto chooser = waitForChooser();
  ASSERT_TRUE(chooser);
  writeWindowPNG("links-public-chooser-zh");
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), {0, 0}));
  auto menu = waitForPanel();
  ASSERT_TRUE(menu);
  qktest::pumpFor(std::chrono::milliseconds(400));
  writeWindowPNG("links-public-one-tap-zh");
  EXPECT_EQ(linkCount(), 0u);
  // The language holds for the whole process, so it goes back to English for the tests that
  // follow.
  platform::NSLocale::setPreferredLanguages({"en"});
}

// Leaves the chooser both ways, by its button and by a tap beside it. Neither may count as a
// choice, so no history request and no panel may follow.
TEST_P(QKDeliveryServicePublicTest, CancelOrABackgroundTapOnTheChooserReportsNothing) {
  auto service = std::make_shared<Service>(qktest::processUser());
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "cancel");
    // Starts each round with an empty request log, so the check below speaks of this round alone.
    server().clearRequests();
    service->createDeliveryWithFileModel(publicFile());
    auto chooser = waitForChooser();
    ASSERT_TRUE(chooser);
    if (background) {
      // The recognizer is fired directly, at a point near the view's top left corner.
      ASSERT_TRUE(qktest::fireGesture(chooser->view()->gestureRecognizers().front(), platform::CGPoint{10, 10}));
    } else {
      ASSERT_TRUE(qktest::tap(chooser->cancelButton()));
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));
    // A request or panel that came late would still show up here, before the two negative checks.
    qktest::pumpUntilIdle();
    EXPECT_TRUE(server().requestsTo("/v2/delivery/history").empty());
    EXPECT_FALSE(QKShareMenu::shownMenu());
  }
}

TEST_P(QKDeliveryServicePublicTest, CancellingTheOneTapPanelCreatesNothing) {
  auto service = std::make_shared<Service>(qktest::processUser());
  auto file = publicFile();
  service->createDeliveryWithFileModel(file);
  auto chooser = waitForChooser();
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), {0, 0}));
  auto menu = waitForPanel();
  ASSERT_TRUE(menu);
  // Rows count from 0: title, link, channels, then cancel at 3.
  ASSERT_TRUE(qktest::tapShareMenuRow(*menu, 3));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  qktest::pumpUntilIdle();
  EXPECT_EQ(linkCount(), 0u);
  // The file must stay without a code too; a code here would make it look shared although the
  // server has no link.
  EXPECT_FALSE(file->delivery_code);
}

// Tests both sides of kHistoryLimit. The limit is inclusive: with 200 links a choice ends in the
// toast, with 199 it goes on to the rule and the panel. The chooser itself still opens at 200.
TEST_P(QKDeliveryServicePublicTest, TwoHundredLinksStopBeforeTheRule) {
  struct Case {
    size_t links;
    bool stopped;
  } cases[] = {{200, true}, {199, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links);
    seed(c.links);
    // Without the reset, a message from an earlier round would satisfy the wait for a toast.
    QKHUDHelper::resetToastRecordForTesting();
    // The request log runs on through both rounds, so each compares with its own starting count:
    // unchanged when stopped, one more when not.
    const size_t rulesBefore = server().requestsTo("/v2/deliverymanagementsetting/rule/detail").size();
    auto service = std::make_shared<Service>(qktest::processUser());
    service->createDeliveryWithFileModel(publicFile());
    auto chooser = waitForChooser();
    ASSERT_TRUE(chooser);
    // Normal, safe, history.
    ASSERT_EQ(chooser->dataMuArr().size(), 3u);
    ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), {0, 0}));
    if (c.stopped) {
      ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
      EXPECT_EQ(*QKHUDHelper::lastToastMessage(), publicText(Service::kHistoryLimitKey));
      qktest::pumpUntilIdle();
      EXPECT_EQ(server().requestsTo("/v2/deliverymanagementsetting/rule/detail").size(), rulesBefore);
      EXPECT_FALSE(QKShareMenu::shownMenu());
    } else {
      ASSERT_TRUE(waitForPanel());
      EXPECT_EQ(server().requestsTo("/v2/deliverymanagementsetting/rule/detail").size(), rulesBefore + 1);
      QKShareMenu::shownMenu()->removeFromSuperview();
    }
  }
}

// An approver on the server makes the chooser's status report mustApproval. The choice then skips
// the one-tap panel and opens the settings screen of the chosen kind, still without creating a
// link.
TEST_P(QKDeliveryServicePublicTest, UnderApprovalTheKindsScreenIsOpened) {
  server().setState("delivery_approvers", Json::array({{{"name", "Boss"}, {"user_id", "7"}}}));
  auto service = std::make_shared<Service>(qktest::processUser());
  service->createDeliveryWithFileModel(publicFile());
  auto chooser = waitForChooser();
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(chooser->deliveryStatus()->mustApproval);
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), {0, 0}));
  // The settings screen of the kind, in a navigation controller of its own.
  std::shared_ptr<platform::UINavigationController> shown;
  // The chooser is presented from the same controller, but it is no navigation controller, so the
  // cast stays null until the settings screen has taken its place.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    shown = std::dynamic_pointer_cast<platform::UINavigationController>(root_->presentedViewController());
    return shown != nullptr;
  }));
  ASSERT_FALSE(shown->viewControllers().empty());
  // The screen is checked by protocol, the way the service names it, so the test does not depend
  // on the screen's class.
  EXPECT_TRUE(platform::Runtime::conformsTo(shown->viewControllers().front(),
                                            Service::kNormalScreenProtocol));
  EXPECT_FALSE(QKShareMenu::shownMenu());
  EXPECT_EQ(linkCount(), 0u);
}

// Shows panels for links made in memory, one state after another. A pending link keeps its
// channels but not its link row; a rejected or expired one keeps the link row but not the
// channels. A smart share gains a fifth row only when it has a code.
TEST_P(QKDeliveryServicePublicTest, TheSharePanelFollowsTheApprovalState) {
  struct Case {
    const char* name;
    uint64_t approvalState;
    bool expired;
    bool redazEvude;
    const char* code;
    size_t rows;
    // Tells whether the row reacts to touch; the row is there in every case. The channels are
    // likewise disabled, not removed.
    bool linkRow;
    bool channels;
  } cases[] = {
      {"in use", 0, false, false, "A", 4, true, true},
      {"pending", 1, false, false, "A", 4, false, true},
      {"rejected", 2, false, false, "A", 4, true, false},
      {"expired", 4, true, false, "A", 4, true, false},
      {"smart share with a code", 0, false, true, "A", 5, true, true},
      {"smart share without a code", 0, false, true, nullptr, 4, true, true},
  };
  auto service = std::make_shared<Service>(qktest::processUser());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delivery = std::make_shared<QKDelivery>();
    delivery->approvalState = c.approvalState;
    delivery->expired = c.expired;
    delivery->redazEvude = c.redazEvude;
    if (c.code) delivery->code = std::string(c.code);
    delivery->name = std::string("Link");
    auto menu = service->showSharePanel(delivery, publicFile());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->contentView()->actions().size(), c.rows);
    // The link row is third from the end, before channels and cancel: index 1 of four rows, index
    // 2 of five.
    const long linkRow = static_cast<long>(c.rows) - 3;
    auto row = qktest::shareMenuRow(*menu, linkRow);
    ASSERT_TRUE(row);
    EXPECT_EQ(qktest::canTouch(*row), c.linkRow);
    auto channels = qktest::shareMenuChannelRow(*menu);
    ASSERT_TRUE(channels);
    ASSERT_EQ(channels->subItemsAction()->subItems.size(), 5u);
    for (const auto& item : channels->subItemsAction()->subItems) EXPECT_EQ(item->isEnabled(), c.channels);
    const std::string shown = menu->describeTree();
    EXPECT_NE(shown.find(publicText("Share Link")), std::string::npos) << shown;
    const std::string state = QKDeliveryHelper::approvalDescriptionOfDelivery(delivery, std::nullopt);
    // A state without a text gives an empty string, which any panel would contain, so it is not
    // looked for.
    if (!state.empty()) EXPECT_NE(shown.find(state), std::string::npos) << shown;
    // Removed before the next round puts up its own panel.
    menu->removeFromSuperview();
  }
}

// With no link given, the service looks for the file's newest one. Two links lead to a share
// panel; none leads to the chooser, as if a new link had been asked for.
TEST_P(QKDeliveryServicePublicTest, SharingWithoutALinkShowsTheNewestOrCreates) {
  auto service = std::make_shared<Service>(qktest::processUser());
  seed(2);
  service->shareDelivery(nullptr, publicFile());
  auto menu = waitForPanel();
  ASSERT_TRUE(menu);
  // The newest link's panel, after a second status request.
  EXPECT_EQ(server().requestsTo("/v2/delivery/status").size(), 2u);
  menu->removeFromSuperview();

  // Empties the server, so the same call now finds no link to show.
  seed(0);
  service->shareDelivery(nullptr, publicFile());
  EXPECT_TRUE(waitForChooser());
}

// The link has a code, so the service goes on to ask for its status. The reply is a service error,
// which must end in a toast and not in a panel built from the link at hand.
TEST_P(QKDeliveryServicePublicTest, AFailingStatusShowsItsMessageAndNoPanel) {
  auto service = std::make_shared<Service>(qktest::processUser());
  auto delivery = std::make_shared<QKDelivery>();
  delivery->code = std::string("A");
  auto file = publicFile();
  file->neid.reset();
  // Set before the call, so that the status request it sends meets the fault.
  server().injectFault("/v2/delivery/status", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  service->shareDelivery(delivery, file);
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKShareMenu::shownMenu());
}

// A null link ends the edit before the rule is asked for. An unknown kind is found out later: the
// rule is requested once, and then neither a screen nor a message appears.
TEST_P(QKDeliveryServicePublicTest, EditWithoutALinkDoesNothingAndAnUnknownKindOpensNothing) {
  auto service = std::make_shared<Service>(qktest::processUser());
  service->editDelivery(nullptr, publicFile());
  qktest::pumpUntilIdle();
  EXPECT_TRUE(server().requestsTo("/v2/deliverymanagementsetting/rule/detail").empty());
  auto delivery = std::make_shared<QKDelivery>();
  // 7 stands for a kind that has no settings screen.
  delivery->deliverySelectType = 7;
  service->editDelivery(delivery, publicFile());
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return server().requestsTo("/v2/deliverymanagementsetting/rule/detail").size() == 1; }));
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  EXPECT_FALSE(root_->presentedViewController());
}

// Runs against the public edition of the reference server only, as the fixture's edition is fixed.
INSTANTIATE_TEST_SUITE_P(Public, QKDeliveryServicePublicTest, testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace delivery_public_test
