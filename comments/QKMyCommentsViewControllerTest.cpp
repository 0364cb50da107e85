#include "comments/QKMyCommentsViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "comments/model/QKComment.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

namespace my_comments_test {

using Json = nlohmann::json;

// What the messages screen hears.
class MessagesScreen : public QKUserMessagesSubViewControllerDelegate {
 public:
  void didMessagesReloadedAtSubViewController(platform::UIViewController&) override { ++reloads; }
  void didUnReadMessageUpdatedAtSubViewController(platform::UIViewController&) override { ++reads; }
  int reloads = 0;
  int reads = 0;
};

class QKMyCommentsTest : public qktest::FacadeWireTest {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};

  void SetUp() override {
    FacadeWireTest::SetUp();
    platform::UIApplicationDriver::becomeActive();
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    QKHUDHelper::resetToastRecordForTesting();
    server().setState("comment_paths", {{"7", "/Docs/plan.txt"}});
  }

  void TearDown() override {
    if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    FacadeWireTest::TearDown();
  }

  // The demo user's comments 1..count (kept newest first).
  void seed(int count) {
    Json list = Json::array();
    for (int id = count; id >= 1; --id) {
      list.push_back({{"id", std::to_string(id)},
                      {"neid", "7"},
                      {"uid", "10001"},
                      {"user_name", "Demo"},
                      {"ctime", 1766130000000LL + id * 60000LL},
                      {"content", {{"commentType", id % 2 ? 1 : 2}, {"words", "Note " + std::to_string(id)}}}});
    }
    server().setState("comments", {{"7", list}});
  }

  std::shared_ptr<QKMyCommentsViewController> open(size_t rows) {
    auto page = std::make_shared<QKMyCommentsViewController>(qktest::processUser());
    page->setDelegate(messages_);
    auto navigation = std::make_shared<platform::UINavigationController>(page);
    auto window = delegate_->window();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    if (!qktest::pumpUntil([&] { return page->comments().size() == rows && messages_->reloads > 0; }))
      return nullptr;
    return page;
  }

  std::shared_ptr<QKMAppDelegate> delegate_;
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<MessagesScreen> messages_ = std::make_shared<MessagesScreen>();
};

TEST_P(QKMyCommentsTest, PagesOfTwentyAndTheNewestMarkedReadOncePerLoad) {
  seed(45);
  auto page = open(20);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->pageNumber(), 2);
  ASSERT_TRUE(qktest::pumpUntil([&] { return messages_->reads == 1; }));
  auto marked = server().requestsTo("/v2/comment/batch_update");
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].parameter("latestId"), "45");
  for (size_t rows : {40u, 45u}) {
    page->didStartLoadMoreIsComplete(false);
    ASSERT_TRUE(qktest::pumpUntil([&] { return page->comments().size() == rows; }));
  }
  EXPECT_TRUE(page->isLoadComplete());
  EXPECT_EQ(page->pageNumber(), 4);
  EXPECT_EQ(server().requestsTo("/v2/comment/batch_update").size(), 1u);  // further pages: none
  const auto line = page->comments().front()->notificationContent(std::nullopt);
  EXPECT_EQ(line, "Demo,in /Docs/plan.txt,reply you");
  delegate_->window()->layoutIfNeeded();
  const auto path = std::filesystem::path(::testing::TempDir()) / "comments-mine.png";
  EXPECT_EQ(platform::writeViewPNG(*delegate_->window(), path.string(), 2), std::nullopt);
}

TEST_P(QKMyCommentsTest, ClearingAllEmptiesTheListOnlyWhenTheServerDidIt) {
  const struct {
    const char* what;
    std::optional<qktest::RefFault> fault;
    bool cancel;
    size_t left;
    bool toast;
  } cases[] = {
      {"cancel sends nothing", std::nullopt, true, 3, false},
      {"an error reply keeps the rows", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError),
       false, 3, true},
      {"a dropped connection keeps the rows", qktest::RefFault::dropped(), false, 3, true},
      {"a reply without error clears", std::nullopt, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seed(3);
    server().clearFaults();
    server().clearRequests();
    QKHUDHelper::resetToastRecordForTesting();
    messages_->reloads = 0;
    auto page = open(3);
    ASSERT_TRUE(page);
    // Twice: the transport tries a dropped request once more.
    if (c.fault) server().injectFault("/v2/comment/clear_comment", *c.fault, 2);
    page->deleteAllMessages();
    auto alert = qktest::presentedAlertController();
    ASSERT_TRUE(alert);
    for (size_t i = 0; i < alert->actions().size(); ++i) {
      const auto style = alert->actions()[i]->style();
      if (style == (c.cancel ? platform::UIAlertActionStyle::Cancel
                             : platform::UIAlertActionStyle::Destructive))
        ASSERT_TRUE(qktest::chooseAlertAction(i));
    }
    if (!c.cancel) {
      ASSERT_TRUE(qktest::pumpUntil([&] {
        return (page->comments().size() == c.left) && (!c.toast || QKHUDHelper::lastToastMessage());
      }));
    }
    qktest::pumpUntilIdle();
    EXPECT_EQ(page->comments().size(), c.left);
    EXPECT_EQ(page->deletable(), c.left > 0);
    EXPECT_EQ(QKHUDHelper::lastToastMessage(),
              c.toast ? std::optional<std::string>(QKUnity::getLocalizedString(
                            std::string("Operation failed, please check the network")))
                      : std::nullopt);
    EXPECT_EQ(server().requestsTo("/v2/comment/clear_comment").empty(), c.cancel);
  }
}

INSTANTIATE_TEST_SUITE_P(Private, QKMyCommentsTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace my_comments_test
