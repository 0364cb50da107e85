/*
 * Drives the settings screen as a user would: it sets up a client, shows the screen in a window,
 * taps rows, picks sheet buttons and reads the cells back. Rows are checked by what the cells
 * show, and limits also by what the facade reports. The client is shared by the process, so the
 * fixture resets it around each test. A test sets up the client before showScreen(), because the
 * contents are read when the screen loads.
 */
#include "app/debug/QKSentrySettingsViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/debug/QKSentry.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UINavigationController.h"
#include "testing/AlertTesting.h"
#include "testing/CrashReportingTesting.h"
#include "testing/Files.h"
#include "testing/FixtureBundle.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKDefaultTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"

namespace {

using platform::CrashReportingClient;
using platform::NSIndexPath;

constexpr const char* kEndpoint = "https://key@reports.example.test/3";

class QKSentrySettingsViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    qktest::resetCrashReportingQuietly();
  }
  void TearDown() override {
    // Drops the client along with what a test hooked into it, before the base class takes the
    // window environment down.
    CrashReportingClient::resetForTesting();
    qktest::UITest::TearDown();
  }

  // An empty result means success, hence ASSERT_FALSE. A failure here ends this helper alone; the
  // calling test goes on.
  void setUpSentry(std::optional<std::string> dsn = kEndpoint) {
    ASSERT_FALSE(
        QKSentry::sharedInstance()->setUpWithDSN(dsn, std::make_shared<QKSentryOptions>()));
  }

  // The screen on top of a navigation stack in a key window, laid out.
  void showScreen() {
    screen_ = std::make_shared<QKSentrySettingsViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    window_ = show(navigation_);
    // Forces the layout now, so that the table has its frame and cells before a test looks at
    // them.
    window_->layoutIfNeeded();
  }

  std::string content(long section, long row) {
    // A reload after a choice may leave the cells to the next layout, so that is done first.
    screen_->tableView()->layoutIfNeeded();
    auto cell = screen_->tableView()->cellForRowAtIndexPath({section, row});
    if (auto c = std::dynamic_pointer_cast<QKDefaultTableViewCell>(cell)) {
      return c->content().value_or("<none>");
    }
    if (auto c = std::dynamic_pointer_cast<QKDetailTableViewCell>(cell)) {
      return c->content().value_or("<none>");
    }
    return "<no cell>";
  }

  // Gives the titles in the order chooseAlertAction() counts them, with cancel at 0; the list is
  // empty when no sheet is shown.
  std::vector<std::string> sheetButtons() {
    std::vector<std::string> titles;
    if (auto sheet = qktest::presentedAlertController()) {
      for (const auto& action : sheet->actions()) titles.push_back(action->title());
    }
    return titles;
  }

  bool tap(long section, long row) {
    // indexPathForRow() takes the row first, while this helper and the braces in content() put the
    // section first. False means that the tap did not go through.
    return qktest::tapRow(*screen_->tableView(), NSIndexPath::indexPathForRow(row, section))
        .has_value();
  }

  // An Info.plist without "QKSentryDSN", so the endpoint can come from nowhere but the test.
  qktest::FixtureBundle bundle_{{"Info.plist", "<plist version=\"1.0\"><dict/></plist>"}};
  std::shared_ptr<QKSentrySettingsViewController> screen_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKSentrySettingsViewControllerTest, ShowsTheClientsStateInThreeSections) {
  setUpSentry();
  showScreen();
  auto table = screen_->tableView();
  EXPECT_EQ(screen_->title(), "CrashReporter设置");
  EXPECT_EQ(screen_->view()->backgroundColor(), platform::UIColor::whiteColor());
  EXPECT_EQ(table->frame(), screen_->view()->bounds());
  EXPECT_EQ(table->rowHeight(), 44);

  ASSERT_EQ(table->numberOfSections(), 3);
  std::vector<std::string> headers;
  for (long s = 0; s < 3; ++s)
    headers.push_back(*screen_->tableViewTitleForHeaderInSection(*table, s));
  EXPECT_EQ(headers, (std::vector<std::string>{"状态", "设置", "测试"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(table->numberOfRowsInSection(1), 2);
  EXPECT_EQ(table->numberOfRowsInSection(2), 2);

  struct Row {
    long section, row;
    const char* title;
    // Holds its own copy, because the texts made by std::to_string() below are temporaries.
    std::string content;
  };
  const Row rows[] = {
      {0, 0, "版本号", CrashReportingClient::kVersion},
      {0, 1, "当前环境", "Produce"},
      {0, 2, "状态", "可用"},
      {0, 3, "上次退出状态", "正常"},
      {1, 0, "本地保存event个数", std::to_string(CrashReportingClient::kDefaultMaxEvents)},
      {1, 1, "面包屑最大层级", std::to_string(CrashReportingClient::kDefaultMaxBreadcrumbs)},
      {2, 0, "测试崩溃", "点击触发一次崩溃"},
      {2, 1, "测试发送event", "点击发送一个event"},
  };
  for (const auto& r : rows) {
    // Adds the row's title to a failure message, which otherwise wouldn't tell which round of the
    // loop failed.
    SCOPED_TRACE(r.title);
    auto cell = table->cellForRowAtIndexPath({r.section, r.row});
    ASSERT_NE(cell, nullptr);
    if (r.section == 0) {
      auto c = std::dynamic_pointer_cast<QKDefaultTableViewCell>(cell);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->title(), r.title);
    } else {
      auto c = std::dynamic_pointer_cast<QKDetailTableViewCell>(cell);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->title(), r.title);
      EXPECT_TRUE(c->iconImageView()->isHidden());
    }
    EXPECT_EQ(content(r.section, r.row), r.content);
  }
}

TEST_F(QKSentrySettingsViewControllerTest, WithoutAClientTheRowsSayUnavailable) {
  // Here a result means an error: the text is no usable endpoint, so the set-up leaves no shared
  // client.
  ASSERT_TRUE(QKSentry::sharedInstance()->setUpWithDSN("not a url", nullptr));
  showScreen();
  EXPECT_EQ(content(0, 1), "");
  EXPECT_EQ(content(0, 2), "不可用");
  EXPECT_EQ(content(1, 0), "0");
  EXPECT_EQ(content(1, 1), "0");
}

TEST_F(QKSentrySettingsViewControllerTest, ACrashOfTheLastLaunchShows) {
  // Written before the set-up, so that the client made next finds the marker of a crash.
  qktest::writeFile(CrashReportingClient::crashMarkerPath(), "crashed\n");
  setUpSentry();
  showScreen();
  EXPECT_EQ(content(0, 3), "闪退");
}

TEST_F(QKSentrySettingsViewControllerTest, ChoosingAnEventLimitShowsItInTheRow) {
  setUpSentry();
  // Starts from 0, so that the "10" read later can come from nothing but the choice.
  QKSentry::sharedInstance()->setMaxEvents(0);
  showScreen();
  ASSERT_EQ(content(1, 0), "0");

  ASSERT_TRUE(tap(1, 0));
  EXPECT_FALSE(screen_->tableView()->indexPathForSelectedRow());  // deselected at once
  auto sheet = qktest::presentedAlertController();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->preferredStyle(), platform::UIAlertControllerStyle::ActionSheet);
  EXPECT_EQ(sheet->title(), "本地最大event保存个数");
  EXPECT_EQ(sheet->message(), "请小心使用此设置，因为过高的数字可能会导致配额超过");
  EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"取消", "0", "5", "10", "15"}));

  // Index 0 is cancel and the values follow, so 3 stands for the third value, 10.
  ASSERT_TRUE(qktest::chooseAlertAction(3));  // "10"
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  EXPECT_EQ(QKSentry::sharedInstance()->maxEvents(), 10u);
  EXPECT_EQ(content(1, 0), "10");

  // Cancel changes nothing.
  ASSERT_TRUE(tap(1, 0));
  // The limit must stay at 10, though the handler runs and reloads the contents after a cancel as
  // well.
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  EXPECT_EQ(QKSentry::sharedInstance()->maxEvents(), 10u);
  EXPECT_EQ(content(1, 0), "10");
}

TEST_F(QKSentrySettingsViewControllerTest, TheBreadcrumbRowOpensTheBreadcrumbSheet) {
  setUpSentry();
  // 15 is not offered by the breadcrumb sheet, so a choice that reached the wrong limit would show
  // up below.
  QKSentry::sharedInstance()->setMaxEvents(15);
  showScreen();

  ASSERT_TRUE(tap(1, 1));
  auto sheet = qktest::presentedAlertController();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "面包屑层级个数");
  EXPECT_EQ(sheet->message(), "增加脱机存储的面包屑的最大数量");
  EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"取消", "0", "5", "10"}));

  ASSERT_TRUE(qktest::chooseAlertAction(2));  // "5"
  EXPECT_EQ(content(1, 1), "5");
  EXPECT_EQ(QKSentry::sharedInstance()->maxEvents(), 15u);  // the event limit stays
  EXPECT_EQ(content(1, 0), "15");
}

TEST_F(QKSentrySettingsViewControllerTest, TheTestRowsCrashAndSendAnEvent) {
  setUpSentry();
  int crashes = 0;
  // The hook counts the crashes in place of ending the test process.
  CrashReportingClient::setCrashHookForTesting([&] { ++crashes; });
  // Sending runs on the client's own queue, so the test has to wait. The sender stores the event
  // before it signals, which makes reading it after the wait free of a race.
  platform::Semaphore sent(0);
  std::optional<platform::CrashReportEvent> event;
  CrashReportingClient::setSender([&](const std::string&, const platform::CrashReportEvent& e,
                                      CrashReportingClient::Completion done) {
    event = e;
    done(std::nullopt);
    sent.signal();
  });
  showScreen();

  ASSERT_TRUE(tap(2, 0));
  // The crash call runs within the tap, so no wait is needed here.
  EXPECT_EQ(crashes, 1);

  ASSERT_TRUE(tap(2, 1));
  // The time limit turns an event that is never sent into a failure instead of a hang.
  ASSERT_TRUE(sent.wait(std::chrono::seconds(10)));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->message, QKSentrySettingsViewController::kTestEventMessage);
  EXPECT_EQ(event->level, platform::CrashReportLevel::Info);

  // The state rows do nothing.
  ASSERT_TRUE(tap(0, 2));
  // Neither a sheet nor another crash may follow a tap on a state row.
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  EXPECT_EQ(crashes, 1);
}

}  // namespace
