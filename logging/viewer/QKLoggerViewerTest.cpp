/*
 * Drives the log viewer through its own controls: the settings screen, the list of days and the
 * detail screen are shown in a key window, tapped and read back. The tests share process-wide
 * state, namely the user defaults, the logger singleton and the documents folder, so the fixture
 * resets it before and after each test. Records go in through the logger or a hand-written day
 * file and come out as a list row, an archive entry or the detail text. Much of the viewer's work
 * ends later than the tap that starts it, so such checks pump the run loop first.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "logging/QKLoggerManager.h"
#include "logging/QKTessel.h"
#include "logging/QKTesselTestSupport.h"
#include "logging/viewer/QKLoggeMainTableViewCell.h"
#include "logging/viewer/QKLoggerListTableViewCell.h"
#include "logging/viewer/QKLoggerLogDetailViewController.h"
#include "logging/viewer/QKLoggerLogListViewController.h"
#include "logging/viewer/QKLoggerMainViewController.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::NSIndexPath;

// Collects the names in a set, so the order inside the archive doesn't matter to a comparison. An
// archive that can't be opened gives an empty set, which no caller expects, so a missing archive
// fails the check rather than passing unseen.
std::set<std::string> entryNames(const std::string& archivePath) {
  std::set<std::string> names;
  unzFile archive = unzOpen64(archivePath.c_str());
  if (!archive) return names;
  // minizip returns a code other than UNZ_OK after the last entry, and also on an error, so either
  // one ends the walk.
  for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
    char name[256] = {};
    unzGetCurrentFileInfo64(archive, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
    names.insert(name);
  }
  unzClose(archive);
  return names;
}

// The same string serves as the day's entry name in the archive, its key in the list's data source
// and the detail screen's log key.
std::string today() {
  return QKTessel::dayName(std::chrono::system_clock::now());
}

class QKLoggerViewerTest : public qktest::UITest {
 protected:
  // The defaults are cleared before updateLogLevel, because the singleton outlives a test and has
  // to work out its level anew from the emptied defaults. Removing log.zip makes sure that an
  // archive found later was packed by the test itself; removing a file that isn't there is no
  // error.
  void SetUp() override {
    qktest::UITest::SetUp();
    qktest::clearStandardPreferences();
    QKLoggerManager::sharedInstance()->updateLogLevel();
    fs::remove(documents() / "log.zip");
  }
  // Undoes what the tests left in shared places, in the same order of defaults first and level
  // second. The day file is removed only where a test named one, and the base class is torn down
  // last.
  void TearDown() override {
    qktest::clearStandardPreferences();
    QKLoggerManager::sharedInstance()->updateLogLevel();
    fs::remove_all(documents() / "vantor");
    fs::remove(documents() / "log.zip");
    if (!dayFile_.empty()) fs::remove(dayFile_);
    qktest::UITest::TearDown();
  }

  static fs::path documents() { return platform::AppDirectories::documents(); }

  // The screen on top of a navigation stack in a key window, laid out.
  template <class Screen>
  std::shared_ptr<Screen> showScreen(std::shared_ptr<Screen> screen = std::make_shared<Screen>()) {
    // The screen becomes the root of the stack, so a pushed screen is found as topViewController
    // and a share sheet through navigation_. A caller that has to configure its screen before it
    // loads passes its own instance.
    navigation_ = std::make_shared<platform::UINavigationController>(screen);
    window_ = show(navigation_);
    window_->layoutIfNeeded();
    return screen;
  }
  // Lays the table out first so that its cells exist. The result is null when the row has no cell
  // or one of another type, so callers assert it before use.
  std::shared_ptr<QKLoggeMainTableViewCell> mainCell(QKLoggerMainViewController& screen, long row) {
    screen.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKLoggeMainTableViewCell>(
        screen.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
  }
  // Logs a text and waits until today's file holds it.
  void logAndWait(const std::string& text) {
    // The text travels as the argument of "%s", so a percent sign inside it is logged as it stands
    // instead of being read as a format.
    QKLoggerManager::sharedInstance()->logWithLevel(QKLoggerLevelError, "%s", text.c_str());
    QKTessel::tessel().flush();
    QKTessel::tessel().waitUntilIdle();
  }
  // Null when nothing is presented or when the presented screen is not a share sheet, an alert for
  // instance.
  std::shared_ptr<platform::UIActivityViewController> presentedSheet(platform::UIViewController& from) {
    return std::dynamic_pointer_cast<platform::UIActivityViewController>(
        from.presentedViewController());
  }
  // Looks at the first shared item only. A sheet without items and an item without a path both
  // give "", which differs from the paths the tests expect.
  static std::string sharedPath(const platform::UIActivityViewController& sheet) {
    return sheet.activityItems().empty() ? "" : sheet.activityItems()[0]->path().value_or("");
  }

  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  // A day file a test wrote into the shared log folder.
  fs::path dayFile_;
};

// Starts from cleared defaults, where debug is off and network is on, and follows the level
// through three taps. Debug on gives 7, network off takes away 4 and leaves 3, debug off takes
// away 2 and leaves 1.
TEST_F(QKLoggerViewerTest, TheSwitchesShowAndChangeTheLoggingDefaults) {
  auto screen = showScreen<QKLoggerMainViewController>();
  EXPECT_EQ(screen->title(), "日志设置");
  auto debug = mainCell(*screen, 0);
  auto network = mainCell(*screen, 1);
  auto days = mainCell(*screen, 2);
  ASSERT_TRUE(debug && network && days);
  EXPECT_EQ(debug->titleLabel()->text(), "Debug日志收集");
  EXPECT_FALSE(debug->switchControl()->isOn());
  EXPECT_TRUE(network->switchControl()->isOn());
  EXPECT_FALSE(debug->switchControl()->isHidden());
  // The third row leads to another screen instead of holding a setting, so it shows the arrow in
  // place of the switch.
  EXPECT_TRUE(days->switchControl()->isHidden());
  EXPECT_FALSE(days->arrowImageView()->isHidden());
  EXPECT_EQ(days->titleLabel()->text(), "日志详情");

  auto& defaults = *platform::NSUserDefaults::standardUserDefaults();
  auto& manager = *QKLoggerManager::sharedInstance();
  ASSERT_TRUE(qktest::tapSwitch(debug->switchControl()));
  EXPECT_TRUE(defaults.boolForKey(QKLoggerManager::kDebugOpenKey));
  EXPECT_EQ(manager.logLevel(), 7u);
  // The network default is stored the other way round from its switch: turning the switch off sets
  // the close key to true, which is why the switch is on while the defaults are empty.
  ASSERT_TRUE(qktest::tapSwitch(network->switchControl()));
  EXPECT_TRUE(defaults.boolForKey(QKLoggerManager::kNetworkCloseKey));
  EXPECT_EQ(manager.logLevel(), 3u);
  ASSERT_TRUE(qktest::tapSwitch(debug->switchControl()));
  EXPECT_EQ(manager.logLevel(), 1u);
}

TEST_F(QKLoggerViewerTest, LoadingDumpsTheUserDefaultsWithTheCredentialsMasked) {
  auto& defaults = *platform::NSUserDefaults::standardUserDefaults();
  // The values are set before the screen is shown, since loading it writes the dump. Each value
  // that has to be masked contains "secret", so one search of the dump covers them all.
  defaults.setObject(Json("secret-session"), "sessionID");
  defaults.setObject(Json("secret-csrf"), "KCsrfString");
  defaults.setObject(Json("secret-offline"), "KOfflineSessionID");
  defaults.setObject(Json{{"S", "secret-cookie"}}, "QKShareCookieKeyValuesKey");
  defaults.setObject(Json("secret-password"), "QKLastUserPassword");
  defaults.setObject(Json("https://files.example.test"), "SEVERURL");
  // A password nested in an array of objects has to be masked by its own key, while the name
  // beside it stays readable.
  defaults.setObject(Json::array({Json{{"name", "u1"}, {"password", "secret-nested"}}}),
                     "QKAccountHistory");
  showScreen<QKLoggerMainViewController>();
  auto dump = qktest::readFile(documents() / "userDefault.txt");
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->find("secret"), std::string::npos) << *dump;
  // The newline is part of the expected line, so the mask must be the whole value: six stars
  // followed by a leftover of the value would not match. The server's entry stands for a value
  // that passes unchanged.
  for (const char* line : {"sessionID:******\n", "KCsrfString:******\n",
                           "KOfflineSessionID:******\n", "QKShareCookieKeyValuesKey:******\n",
                           "QKLastUserPassword:******\n", "SEVERURL:https://files.example.test\n",
                           R"(QKAccountHistory:[{"name":"u1","password":"******"}])"}) {
    EXPECT_NE(dump->find(line), std::string::npos) << line;
  }
}

TEST_F(QKLoggerViewerTest, CollectingPacksTheDayFilesAndTheDumpOnlyAndOffersTheArchive) {
  // Two files that lie under the documents folder but do not belong in the archive. They give the
  // exact comparison of entry names something to catch.
  qktest::writeFile(documents() / "vantor" / "vantorHalvex" / "VantorConfig.xml",
                    "<proxy_password>p</proxy_password>");
  qktest::writeFile(documents() / "vantor" / "vantorHalvex" / "QKTask.db", "db");
  // Today's record must be in its file before the collect button is tapped, otherwise the archive
  // might lack the day's entry.
  logAndWait("collected record");
  auto screen = showScreen<QKLoggerMainViewController>();
  ASSERT_TRUE(qktest::tap(screen->collectBtn()));
  auto alert = qktest::presentedAlertController();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "");
  EXPECT_EQ(alert->message(), "日志收集成功");
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "取消");
  EXPECT_EQ(alert->actions()[1]->title(), "分享");

  std::string archive = (documents() / "log.zip").string();
  // Compares the whole set, so an extra entry fails just as a missing one does.
  EXPECT_EQ(entryNames(archive), (std::set<std::string>{today(), "userDefault.txt"}));

  // Action 1 is the share action checked above; the sheet it brings is presented from the
  // navigation controller.
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  auto sheet = presentedSheet(*navigation_);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sharedPath(*sheet), archive);
}

TEST_F(QKLoggerViewerTest, TheListOffersTheDaysAndTheArchiveForSharingAndReading) {
  logAndWait("listed record");
  auto main = showScreen<QKLoggerMainViewController>();
  ASSERT_TRUE(qktest::tap(main->collectBtn()));
  // Declining to share leaves the archive on disk, which is what gives the list its "zipFile" row
  // below.
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  ASSERT_TRUE(qktest::tapRow(*main->tableView(), NSIndexPath::indexPathForRow(2, 0)));
  auto list = std::dynamic_pointer_cast<QKLoggerLogListViewController>(
      navigation_->topViewController());
  ASSERT_TRUE(list);
  window_->layoutIfNeeded();
  EXPECT_EQ(list->title(), "日志列表");
  ASSERT_EQ(list->dataSource().count(today()), 1u);
  ASSERT_EQ(list->dataSource().count("zipFile"), 1u);

  // Searches the visible cells by title, so it finds a row only while that row is on screen and
  // returns null otherwise.
  auto cellFor = [&](const std::string& key) -> std::shared_ptr<QKLoggerListTableViewCell> {
    list->tableView()->layoutIfNeeded();
    for (const auto& cell : list->tableView()->visibleCells()) {
      auto c = std::dynamic_pointer_cast<QKLoggerListTableViewCell>(cell);
      if (c && c->title() == key) return c;
    }
    return nullptr;
  };
  auto zipCell = cellFor("zipFile");
  ASSERT_TRUE(zipCell);
  ASSERT_TRUE(qktest::tap(zipCell->shareButton()));
  auto sheet = presentedSheet(*navigation_);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sharedPath(*sheet), (documents() / "log.zip").string());
  // The first sheet is finished and the loop pumped before the next share, so that the check below
  // can't mistake it for the day's sheet.
  sheet->finishWithActivityType("");
  qktest::pumpUntilIdle();

  auto todayCell = cellFor(today());
  ASSERT_TRUE(todayCell);
  ASSERT_TRUE(qktest::tap(todayCell->shareButton()));
  // Unlike the archive's sheet, which is read straight after the tap, the day's sheet is waited
  // for. Its item is the path uploadFilePath gives for the day.
  ASSERT_TRUE(qktest::pumpUntil([&] { return presentedSheet(*navigation_) != nullptr; }));
  EXPECT_EQ(sharedPath(*presentedSheet(*navigation_)), QKTessel::uploadFilePath(today()));
  presentedSheet(*navigation_)->finishWithActivityType("");
  qktest::pumpUntilIdle();

  // Rows follow the iteration order of the data source, so a key's distance from begin() is its
  // row: the first key is row 0, the second row 1.
  long row = static_cast<long>(std::distance(list->dataSource().begin(),
                                             list->dataSource().find(today())));
  ASSERT_TRUE(qktest::tapRow(*list->tableView(), NSIndexPath::indexPathForRow(row, 0)));
  auto detail = std::dynamic_pointer_cast<QKLoggerLogDetailViewController>(
      navigation_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->logKey(), today());
  // The text arrives after the screen is pushed, so the record is polled for instead of read once.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return detail->textView()->text().find("listed record") != std::string::npos; }));
  EXPECT_FALSE(detail->textView()->isEditable());
}

TEST_F(QKLoggerViewerTest, ADamagedByteShowsAsTheReplacementCharacterNotABlankDay) {
  // Yesterday's file, kept by the retention rule, with one byte that starts
  // no character among good records.
  std::string day = QKTessel::dayName(std::chrono::system_clock::now() - std::chrono::hours(24));
  // The path is stored before the file is written, so TearDown removes the file even when an
  // assertion ends the test early.
  dayFile_ = QKTessel::tesselLogDirectory() / day;
  // Builds one record as a line of JSON by joining strings, which lets the damaged byte reach the
  // file unchanged.
  auto record = [](const std::string& content) {
    return R"({"content":")" + content +
           R"(","type":1,"localTime":1767571200123,"threadName":"","threadID":1,"isMainThread":true})"
           "\n";
  };
  // 0xFF occurs nowhere in valid UTF-8. The space after it also ends the hex escape, which would
  // otherwise swallow any hex digits that followed.
  std::string lines = record("早上好 \xFF 记录") + record("second record");
  // The marker follows the records and is given their length in bytes, without its own; the
  // damaged byte counts as one.
  qktest::writeFile(dayFile_, lines + qktessel::marker(lines.size()));

  // The user opens the settings, the list of days, then that day.
  auto main = showScreen<QKLoggerMainViewController>();
  ASSERT_TRUE(qktest::tapRow(*main->tableView(), NSIndexPath::indexPathForRow(2, 0)));
  auto list =
      std::dynamic_pointer_cast<QKLoggerLogListViewController>(navigation_->topViewController());
  ASSERT_TRUE(list);
  window_->layoutIfNeeded();
  auto found = list->dataSource().find(day);
  ASSERT_NE(found, list->dataSource().end());
  EXPECT_NE(window_->describeTree().find("text=\"" + day + "\""), std::string::npos);
  long row = static_cast<long>(std::distance(list->dataSource().begin(), found));
  ASSERT_TRUE(qktest::tapRow(*list->tableView(), NSIndexPath::indexPathForRow(row, 0)));
  auto detail =
      std::dynamic_pointer_cast<QKLoggerLogDetailViewController>(navigation_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "日志详情");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !detail->textView()->text().empty(); }));
  window_->layoutIfNeeded();

  // One damaged byte becomes one U+FFFD, and the text on both sides of it stays. The second record
  // is checked too, so damage in one line must not cost the next.
  const std::string repaired = "{\"content\":\"早上好 \uFFFD 记录\"";
  std::string shown = detail->textView()->text();
  EXPECT_NE(shown.find(repaired), std::string::npos) << shown;
  EXPECT_NE(shown.find(R"({"content":"second record")"), std::string::npos) << shown;
  std::string tree = window_->describeTree();
  EXPECT_NE(tree.find("text=\"" + repaired), std::string::npos) << tree;
  // nullopt means that the picture was written without an error.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/log-detail-damaged-byte.png"),
            std::nullopt);
}

TEST_F(QKLoggerViewerTest, TheArchiveRowShowsNoText) {
  auto detail = std::make_shared<QKLoggerLogDetailViewController>();
  // The key is set before the screen is shown. The pump afterwards gives pending work time to end,
  // so the empty text is a result and not merely a load still under way.
  detail->setLogKey("zipFile");
  showScreen(detail);
  qktest::pumpUntilIdle();
  EXPECT_EQ(detail->title(), "日志详情");
  EXPECT_EQ(detail->textView()->text(), "");
}

TEST_F(QKLoggerViewerTest, TheHiddenPickerNamesTheLevelOfTheSecondRow) {
  auto screen = showScreen<QKLoggerMainViewController>();
  auto picker = screen->pickerView();
  EXPECT_TRUE(picker->isHidden());
  EXPECT_TRUE(screen->pathCopyBtn()->isHidden());
  ASSERT_EQ(picker->numberOfRowsInComponent(0), 3);
  EXPECT_EQ(picker->titleForRow(2, 0), "Network");
  // Row 5 lies beyond the three rows, 0 to 2, and gets an empty title instead of an access out of
  // range.
  EXPECT_EQ(screen->pickerViewTitleForRow(*picker, 5, 0), "");
  // Choosing row 1 writes its title into the second settings row and also brings the picker into
  // view.
  picker->userSelectRow(1, 0);
  EXPECT_EQ(screen->dataSource()[1]->subTitle, "Debug");
  EXPECT_FALSE(picker->isHidden());
  // Calls the action directly, the button itself being hidden; it puts the app's home directory on
  // the pasteboard.
  screen->pathCopyBtnClickAction();
  EXPECT_EQ(platform::UIPasteboard::generalPasteboard().string(),
            platform::AppDirectories::home().string());
}

}  // namespace
