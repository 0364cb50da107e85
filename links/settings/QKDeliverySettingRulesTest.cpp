// The rules of the private edition's link settings screen, as tables: when
// the watermark switch can be used and how the link's flag follows the
// other settings, when local security can be switched and what the policy
// locks, and the checks a save runs in their order.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "links/settings/QKDeliverySettingViewController.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/DeviceTimeZone.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKCalendar.h"
#include "ui/widgets/QKDatePickerViewController.h"
#include "ui/widgets/QKDetailEditTableViewCell.h"
#include "ui/widgets/QKDetailSwitchTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKOptionsController.h"
#include "ui/widgets/QKOptionsTableViewCell.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

namespace delivery_setting_rules_test {

using Screen = QKDeliverySettingViewController;
// The twelve low bits set; file() gives this value to every model it makes.
constexpr int kAllRights = 0xFFF;

// Expected texts go through the localisation lookup instead of being spelled out, so the checks do
// not depend on the language in use.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Looks the key up first and then fills its placeholder, so the value lands in the localised
// wording. It takes one value only.
std::string formatted(const char* key, const std::string& value) {
  return QKUnity::stringWithObjectFormat(text(key), value);
}

// The loosest starting policy: -1 stands for no limit, and the local-security service is on. A
// test tightens just the fields it is about, on a new object per call, so that a change made for
// one case does not reach the next.
std::shared_ptr<QKDeliveryPrecondition> policy() {
  auto p = std::make_shared<QKDeliveryPrecondition>();
  p->mode = "rwp";
  p->maxExpirationDays = -1;
  p->maximumDownloadTimes = -1;
  p->EODServerOpened = true;
  return p;
}

class QKDeliverySettingRulesTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the edition and the time zone are in
  // place before the preview double, the window and any screen, and they are destroyed after them.
  qktest::EditionScope edition_{"VersionPrivate"};
  // A link's days end at their last second in China Standard Time whatever
  // the device's zone, so that west of it the end of the device's day is
  // already past late in that day; these tests start from now.
  qktest::DeviceTimeZone zone_{"Asia/Shanghai"};

  void SetUp() override {
    // Whether a file's type takes a watermark, as the test says.
    previews_.expect(qktest::PreviewPredicate::isOneTypeOfFileSupportWaterMarkWithFileModel,
                     [this](const auto&) { return watermarkSupported_; });
    // The toast record is shared by the whole process, so a message from an earlier test would
    // otherwise still be there.
    QKHUDHelper::resetToastRecordForTesting();
    auto bound = std::dynamic_pointer_cast<platform::Object>(
        QKMediator::sharedInstance().service<QKPreviewServiceProtocol>());
    // Checks that the mediator really hands out the double. Without this, the watermark answers
    // could come from another service and the tables would test something else.
    ASSERT_TRUE(bound && std::string(bound->className()) == qktest::PreviewServiceDouble::kBoundClassName);
    // Toasts need a window to show in.
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }

  static std::shared_ptr<QKFileListModel> file(const char* name, bool folder = false) {
    auto f = std::make_shared<QKFileListModel>();
    f->fileName = std::string(name);
    f->filePath = "/" + std::string(name);
    f->neid = std::string("77");
    f->isDir = folder;
    f->access_mode = Json(kAllRights);
    return f;
  }

  // A screen that has applied the policy to a new link, or to `edited`.
  static std::shared_ptr<Screen> screenWith(const std::shared_ptr<QKDeliveryPrecondition>& p,
                                            const std::shared_ptr<QKDelivery>& edited = nullptr,
                                            const char* name = "plan.pdf") {
    // The order matters: the file and the edited link are set before _prepare, and the policy is
    // applied last. Without an edited link the screen makes its own, which tests fetch with
    // delivery(). An edited link is used as the same object, so tests can look at their own
    // pointer for what the policy did to it.
    auto screen = std::make_shared<Screen>(qktest::processUser());
    screen->setFileModel(file(name));
    if (edited) screen->setDelivery(edited);
    screen->_prepare();
    screen->_reloadDataWithPrecondition(p);
    return screen;
  }

  qktest::PreviewServiceDouble previews_;
  // The preview expectation reads this at the time of the call, because its lambda captures the
  // fixture and not the value. A case can therefore change it just before it builds a screen.
  bool watermarkSupported_ = false;
  std::shared_ptr<platform::UIWindow> window_;
};

struct WaterMarkCase {
  const char* name;
  // The inputs, in the order of the table's columns. editedWithOne means the screen opens a link
  // that already carries a watermark, and policyLocalMark that the policy's local-security record
  // has a watermark text.
  bool service, wants, downloadMarking, supported, secure, compulsory, download, editedWithOne,
      policyLocalMark;
  bool enabled;
  // What bringing the flag in line makes of it: "on", "off" or "same".
  const char* sync;
};

TEST_F(QKDeliverySettingRulesTest, WaterMarkSwitchAvailabilityAndFlagSync) {
  // Rows that differ in one input show what that input does. A secure link with marking on and an
  // unsupported file has a usable switch and keeps its flag; once local security is compulsory,
  // the switch is locked and the flag is forced on. Likewise "neither, unsupported" keeps the flag
  // when secure and loses it when not.
  const WaterMarkCase cases[] = {
      // name, service, wants, marking, supported, secure, compulsory, download, edited, local
      {"service off, not secure", false, false, false, false, false, false, true, false, false, false, "off"},
      {"service off, secure, no policy mark", false, false, false, false, true, false, true, false, false, true, "same"},
      {"service off, secure, policy mark", false, false, false, false, true, false, true, false, true, false, "on"},
      {"service on, policy wants, supported", true, true, false, true, false, false, true, false, false, false, "on"},
      {"service on, marking, unsupported, secure", true, false, true, false, true, false, true, false, false, true, "same"},
      {"service on, marking, unsupported, secure, compulsory", true, false, true, false, true, true, true, false, false, false, "on"},
      {"service on, wants, unsupported, not secure", true, true, false, false, false, false, true, false, false, false, "off"},
      {"service on, neither, supported", true, false, false, true, false, false, true, false, false, true, "same"},
      {"service on, neither, unsupported, secure", true, false, false, false, true, false, true, false, false, true, "same"},
      {"service on, neither, unsupported, not secure", true, false, false, false, false, false, true, false, false, false, "off"},
      {"no download right", false, false, false, false, true, false, false, false, false, false, "same"},
      {"no download right, service on, supported", true, false, false, true, false, false, false, false, false, false, "same"},
      {"edited link that had one", true, false, false, true, false, false, true, true, false, false, "same"},
  };
  for (const WaterMarkCase& c : cases) {
    // Both starting values are needed: from one alone, "same" could not be told from "on" or
    // "off".
    for (bool start : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (start ? ", flag on" : ", flag off"));
      auto p = policy();
      p->waterMarkServerOpened = c.service;
      p->waterMarkEnable = c.wants;
      p->downloadWaterMarkOpened = c.downloadMarking;
      p->mustUseEOD = c.compulsory;
      if (c.policyLocalMark) {
        p->EODSetting = std::make_shared<QKDeliveryEOD>();
        p->EODSetting->watermark = std::string("Policy mark");
        // The three limits are set to -1 so that the record brings a watermark text and no limits
        // of its own.
        p->EODSetting->maxExpirationDays = -1;
        p->EODSetting->readTimes = -1;
        p->EODSetting->readingTime = -1;
      }
      watermarkSupported_ = c.supported;
      std::shared_ptr<QKDelivery> edited;
      if (c.editedWithOne) {
        edited = std::make_shared<QKDelivery>();
        edited->mode = "rp";
        edited->waterMarkEnable = true;
        edited->createTime = std::chrono::system_clock::now();
      }
      auto screen = screenWith(p, edited);
      auto link = screen->delivery();
      ASSERT_TRUE(link);
      // The policy has been applied by now, so the link is put into the case's state directly. The
      // switch handlers are bypassed because they would change other settings along with it.
      link->setSecure(c.secure);
      if (c.download) {
        link->addOneMode(QKDelivery::kDownloadMode);
      } else {
        link->removeOneMode(QKDelivery::kDownloadMode);
      }
      EXPECT_EQ(screen->_waterMarkTableViewCellSwitchEnable(), c.enabled);
      // The starting flag is set only here, since applying the policy may already have changed it.
      link->waterMarkEnable = start;
      screen->_refreshDeliveryWaterMarkState();
      const std::string sync = c.sync;
      // Reads as: "same" expects the starting value, otherwise true for "on" and false for "off".
      EXPECT_EQ(link->waterMarkEnable, sync == "same" ? start : sync == "on");
      // The switch row shows the rule, the text row the text in force.
      screen->_reloadView();
      EXPECT_EQ(screen->waterMarkTableViewCell()->isSwitchEnable(), c.enabled);
    }
  }
}

TEST_F(QKDeliverySettingRulesTest, WaterMarkTextShownAndWhoMayEditIt) {
  auto p = policy();
  auto screen = screenWith(p);
  auto link = screen->delivery();
  link->setSecure(true);
  // Starts from an empty text, which the row shows as the localised "no" and not as a blank.
  link->EODSetting->watermark = std::string("");
  screen->_handleWaterMarkSwitchChanged(true);
  // Service off, secure, no policy mark: the user types the text.
  EXPECT_TRUE(link->waterMarkEnable);
  EXPECT_TRUE(screen->_waterMarkEditTableViewCellEnable());
  EXPECT_EQ(screen->waterMarkEditTableViewCell()->content(), text("no"));
  link->EODSetting->watermark = std::string("Mine");
  EXPECT_EQ(screen->_waterMarkContent(), "Mine");
  screen->_handleWaterMarkSwitchChanged(false);
  // Switching off also wipes the typed text: "Mine" becomes an empty string. The "?" fallback
  // makes a missing value fail, so the text has to be present and empty.
  EXPECT_EQ(link->EODSetting->watermark.value_or("?"), "");
  EXPECT_FALSE(screen->_waterMarkEditTableViewCellEnable());
  // The server's service on: its text, never typed.
  p->waterMarkServerOpened = true;
  p->waterMarkContent = std::string("Company");
  // The screen keeps the policy object it was given, so the edits to p above take effect on a
  // reload without applying the policy again.
  screen->_reloadView();
  EXPECT_EQ(screen->waterMarkEditTableViewCell()->content(), "Company");
  EXPECT_FALSE(screen->rowAcceptsTaps(*screen->waterMarkEditTableViewCell()));
}

TEST_F(QKDeliverySettingRulesTest, LocalSecurityAvailability) {
  struct Case {
    const char* name;
    bool compulsory, serviceOffWithPolicyMark, download, enabled;
  } cases[] = {
      {"optional, download right", false, false, true, true},
      {"optional, no download right", false, false, false, false},
      {"compulsory", true, false, true, false},
      {"service off and a policy local watermark", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = policy();
    p->mustUseEOD = c.compulsory;
    if (c.serviceOffWithPolicyMark) {
      p->EODSetting = std::make_shared<QKDeliveryEOD>();
      p->EODSetting->watermark = std::string("Policy mark");
    }
    auto screen = screenWith(p);
    // The right is taken away after the policy has been applied, so the rule is asked about the
    // link as it stands now and not as it was when the screen was built.
    if (!c.download) screen->delivery()->removeOneMode(QKDelivery::kDownloadMode);
    EXPECT_EQ(screen->_localSaftyControlSwitchEnable(), c.enabled);
    screen->_reloadView();
    EXPECT_EQ(screen->localSaftyControlTableViewCell()->isSwitchEnable(), c.enabled);
  }
}

TEST_F(QKDeliverySettingRulesTest, PolicyLocksAndTheRecordOfAnEditedLink) {
  auto p = policy();
  p->EODSetting = std::make_shared<QKDeliveryEOD>();
  // All four flags act as locks when true, but in two directions. readOnly and autoDelete come out
  // true on the link, while printable and restoreable come out false, even though the link below
  // starts with both of them true.
  p->EODSetting->readOnly = true;
  p->EODSetting->printable = true;
  p->EODSetting->autoDelete = true;
  p->EODSetting->restoreable = true;
  p->EODSetting->maxExpirationDays = 3;
  p->EODSetting->readTimes = 5;
  p->EODSetting->readingTime = -1;
  // An edited link with its own record: the locks are applied to it.
  auto locked = std::make_shared<QKDelivery>();
  locked->mode = "rp";
  locked->createTime = std::chrono::system_clock::now();
  locked->EODSetting = std::make_shared<QKDeliveryEOD>();
  locked->EODSetting->printable = true;
  locked->EODSetting->restoreable = true;
  auto screen = screenWith(p, locked);
  // The link never asked for local security; having a record of its own is what turns it on. The
  // link without a record further down stays off.
  EXPECT_TRUE(locked->secure);
  EXPECT_TRUE(locked->EODSetting->readOnly);
  EXPECT_FALSE(locked->EODSetting->printable);
  EXPECT_TRUE(locked->EODSetting->autoDelete);
  EXPECT_FALSE(locked->EODSetting->restoreable);
  EXPECT_FALSE(screen->fileReadOnlyTableViewCell()->switchCtrol()->isEnabled());
  EXPECT_FALSE(screen->allowPrintTableViewCell()->switchCtrol()->isEnabled());
  EXPECT_FALSE(screen->deleteWhenInvalidedTableViewCell()->switchCtrol()->isEnabled());
  // The switch row and the seven setting rows; with local security off only the switch row is
  // left.
  EXPECT_EQ(screen->localSecurityCells().size(), 8u);

  // An edited link without one gets the default record, switched off.
  auto bare = std::make_shared<QKDelivery>();
  bare->mode = "rp";
  bare->password = std::string("abc123");
  bare->createTime = std::chrono::system_clock::now();
  // The policy's code does not reach the link's record: the local code is taken from the link's
  // own password, "abc123".
  p->EODSetting->password = std::string("x");
  auto other = screenWith(p, bare);
  ASSERT_TRUE(bare->EODSetting);
  EXPECT_FALSE(bare->secure);
  EXPECT_EQ(bare->EODSetting->password.value_or(""), "abc123");
  EXPECT_EQ(bare->EODSetting->readTimes, 5);
  ASSERT_TRUE(bare->EODSetting->readStartDate && bare->EODSetting->readEndDate);
  // The first day counts, so a maximum of 3 days spans today, tomorrow and the day after, a
  // difference of 2.
  EXPECT_EQ(qk_numberOfDaysFromDate(*bare->EODSetting->readStartDate, *bare->EODSetting->readEndDate), 2);
  EXPECT_EQ(other->localSecurityCells().size(), 1u);
  // On, off, on: the seven rows come back in their order with their values.
  other->_handleLocalSaftyControlSwitchChanged(true);
  const auto shown = other->localSecurityCells();
  ASSERT_EQ(shown.size(), 8u);
  other->_handleLocalSaftyControlSwitchChanged(false);
  EXPECT_EQ(other->localSecurityCells().size(), 1u);
  other->_handleLocalSaftyControlSwitchChanged(true);
  // Compared with the list taken before switching off, so a changed order fails as well as a
  // missing row.
  EXPECT_EQ(other->localSecurityCells(), shown);
  EXPECT_EQ(bare->EODSetting->password.value_or(""), "abc123");

  // Without the local-security service there are three sections.
  auto plain = policy();
  // With the service off the local-security section goes away altogether, its switch row included.
  plain->EODServerOpened = false;
  auto three = screenWith(plain);
  EXPECT_EQ(three->settingStyle(), 0);
  EXPECT_EQ(three->numberOfSectionsInTableView(*three->tableView()), 3);
  EXPECT_TRUE(three->localSecurityCells().empty());
}

TEST_F(QKDeliverySettingRulesTest, TheValidityBudgetOfAnEditedLink) {
  const platform::NSDate now = std::chrono::system_clock::now();
  struct Case {
    int64_t maximum, createdDaysAgo, budget;
    bool beyond;
  } cases[] = {{7, 3, 3, false}, {7, 7, 0, true}, {7, 9, 0, true}, {-1, 30, std::numeric_limits<int64_t>::max(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maximum) + " " + std::to_string(c.createdDaysAgo));
    auto p = policy();
    p->maxExpirationDays = c.maximum;
    auto link = std::make_shared<QKDelivery>();
    link->mode = "r";
    link->createTime = qk_dateByAddingDays(now, -c.createdDaysAgo);
    auto screen = screenWith(p, link);
    EXPECT_EQ(link->lastDaysUntilApprovalPolicy, c.budget);
    EXPECT_EQ(link->expirationIsLaterThanApprovalPolicy, c.beyond);
  }
}

TEST_F(QKDeliverySettingRulesTest, RightsSnapshotAndApprovalGoTogether) {
  auto p = policy();
  p->needApproval = true;
  auto folder = std::make_shared<Screen>(qktest::processUser());
  // screenWith() makes models of files only, so the folder's screen goes through the same steps by
  // hand.
  folder->setFileModel(file("Reports", true));
  folder->_prepare();
  folder->_reloadDataWithPrecondition(p);
  auto link = folder->delivery();
  EXPECT_TRUE(link->snapshotEnable);
  EXPECT_FALSE(link->containsMode(QKDelivery::kUploadMode));
  // Under approval the snapshot comes with the download right, so the user cannot switch it alone.
  EXPECT_FALSE(folder->fileMirrorTableViewCell()->isSwitchEnable());
  EXPECT_TRUE(folder->tableView()->tableHeaderView() != nullptr);
  // Upload on under approval: no preview, no download, no snapshot.
  folder->_handleUploadSwitchChanged(true);
  // The exact mode text is compared, so this also shows that preview and download are gone and not
  // only that upload was added.
  EXPECT_EQ(link->modeText().value_or(""), "w");
  EXPECT_FALSE(link->snapshotEnable);
  // Download back on: the snapshot again, upload gone.
  folder->_handleDownloadSwitchChanged(true);
  EXPECT_TRUE(link->snapshotEnable);
  EXPECT_FALSE(link->containsMode(QKDelivery::kUploadMode));
  // A file never offers upload.
  auto single = screenWith(policy());
  EXPECT_FALSE(single->uploadTableViewCell()->switchCtrol()->isEnabled());
  EXPECT_FALSE(single->uploadTableViewCell()->isSwitchOn());
  // Download off and on again brings back local security and the watermark.
  auto secure = screenWith(policy());
  auto kept = secure->delivery();
  kept->setSecure(true);
  kept->waterMarkEnable = true;
  secure->_handleDownloadSwitchChanged(false);
  // Both settings depend on the download right and go off with it. The screen remembers that they
  // were on, which is what lets the second switch restore them below.
  EXPECT_FALSE(kept->secure);
  EXPECT_FALSE(kept->waterMarkEnable);
  // The row has to hold an empty string; the "?" fallback would expose a missing one.
  EXPECT_EQ(secure->downloadTimesTableViewCell()->content().value_or("?"), "");
  EXPECT_FALSE(secure->rowAcceptsTaps(*secure->downloadTimesTableViewCell()));
  secure->_handleDownloadSwitchChanged(true);
  EXPECT_TRUE(kept->secure);
  EXPECT_TRUE(kept->waterMarkEnable);
}

// The editors open on the screen's own stack, in a window.
class QKDeliverySettingEditorsTest : public QKDeliverySettingRulesTest {
 protected:
  std::shared_ptr<Screen> shown(const std::shared_ptr<QKDeliveryPrecondition>& p,
                                const std::shared_ptr<QKDelivery>& edited = nullptr) {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    screen->setFileModel(file("plan.pdf"));
    if (edited) screen->setDelivery(edited);
    // Unlike screenWith(), this puts the screen on a navigation stack in the window, so the screen
    // prepares itself and its editors have somewhere to be pushed.
    navigation_ = std::make_shared<platform::UINavigationController>(screen);
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
    // No server here: the policy is the test's.
    qktest::pumpUntilIdle();
    // Applied only after the run loop is idle, so that nothing the screen started while loading
    // can land on top of the test's policy.
    screen->_reloadDataWithPrecondition(p);
    return screen;
  }
  template <class Top>
  std::shared_ptr<Top> top() {
    qktest::pumpUntilIdle();
    // Gives null when the screen on top is of another class, so callers assert on the result
    // before using it. Waiting for idle first lets a push finish.
    return std::dynamic_pointer_cast<Top>(navigation_->topViewController());
  }
  void back() {
    // Not animated, so the editor is off the stack before the next one opens.
    navigation_->popViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
  // Replaced by each call of shown(); top() and back() work on the latest stack.
  std::shared_ptr<platform::UINavigationController> navigation_;
};

TEST_F(QKDeliverySettingEditorsTest, PresetsBoundsAndLocks) {
  // No download limit: "No limit" chosen, 10 in the count.
  auto p = policy();
  auto screen = shown(p);
  screen->_handleDownloadTimesCellTaped();
  auto options = top<QKOptionsController>();
  ASSERT_TRUE(options);
  // In these option groups item 0 is the "No limit" or "Do not encrypt" choice and item 1 holds
  // the value.
  EXPECT_EQ(options->itemGroup()->indexOfSelectedItem(), 0u);
  EXPECT_EQ(options->itemGroup()->itemAtIndex(1)->value().value_or(""), "10");
  back();

  // An edited link with 30 downloads under a maximum of 30: only 0, which
  // the save refuses.
  auto p30 = policy();
  p30->maximumDownloadTimes = 30;
  auto used = std::make_shared<QKDelivery>();
  used->mode = "rp";
  used->downloadTimes = 30;
  // The limit is used up: 30 - 30 leaves 0, so both bounds of the count are 0. The save table
  // below has the matching refusal of a limit of 0.
  used->downloadTimesLimit = 30;
  used->createTime = std::chrono::system_clock::now();
  screen = shown(p30, used);
  screen->_handleDownloadTimesCellTaped();
  options = top<QKOptionsController>();
  ASSERT_TRUE(options);
  // The bounds belong to the number item, so the general item has to be cast; a null result means
  // the editor offers another kind of item.
  auto count = std::dynamic_pointer_cast<QKNumberOptionsItem>(options->itemGroup()->itemAtIndex(1));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->minimumNumber(), 0);
  EXPECT_EQ(count->maximumNumber(), 0);
  EXPECT_FALSE(options->itemGroup()->itemAtIndex(0)->isSelectable());
  back();

  // A policy of 5 reads: no "No limit", at most 5, told so.
  auto p5 = policy();
  p5->EODSetting = std::make_shared<QKDeliveryEOD>();
  p5->EODSetting->readTimes = 5;
  // No limit on the hours while the reads have one. The same screen is used for both editors,
  // which shows that each row follows its own limit.
  p5->EODSetting->readingTime = -1;
  p5->EODSetting->maxExpirationDays = -1;
  screen = shown(p5);
  // The read limits are part of local security, so it is switched on before their editors are
  // opened.
  screen->_handleLocalSaftyControlSwitchChanged(true);
  screen->_handleReadTimesCellTaped();
  options = top<QKOptionsController>();
  ASSERT_TRUE(options);
  EXPECT_FALSE(options->itemGroup()->itemAtIndex(0)->isSelectable());
  count = std::dynamic_pointer_cast<QKNumberOptionsItem>(options->itemGroup()->itemAtIndex(1));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->maximumNumber(), 5);
  EXPECT_EQ(count->promptMessage(), formatted("Read times can be entered up to %@ times", "5"));
  back();
  // Reading hours without a limit: "No limit" chosen, 10 in the count.
  screen->_handleReadingTimeCellTaped();
  options = top<QKOptionsController>();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->itemGroup()->indexOfSelectedItem(), 0u);
  EXPECT_EQ(options->itemGroup()->itemAtIndex(1)->value().value_or(""), "10");
  back();

  // The local code item, chosen empty, takes the link's own code.
  screen->delivery()->password = std::string("ab12");
  // An empty local code beside a link code of "ab12": choosing the item has to copy the link's
  // code into it.
  screen->delivery()->EODSetting->password = std::string("");
  screen->_handleLocalPasswordCellTaped();
  options = top<QKOptionsController>();
  ASSERT_TRUE(options);
  // The table only has cells for rows it has laid out, so without this the lookup on the next line
  // could find none.
  options->tableView()->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<QKOptionsTableViewCell>(options->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  ASSERT_TRUE(qktest::tap(row->checkBox()));
  EXPECT_EQ(options->itemGroup()->itemAtIndex(1)->value().value_or(""), "ab12");
  back();

  // An extraction code the policy requires: "Do not encrypt" is refused.
  auto required = policy();
  required->isProtected = true;
  screen = shown(required);
  const auto code = screen->delivery()->password;
  // The test set no code, so the screen must have made one for the new link, four characters long.
  ASSERT_TRUE(code && code->size() == 4u);
  screen->_handlePasswordCellTaped();
  options = top<QKOptionsController>();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->itemGroup()->indexOfSelectedItem(), 1u);
  EXPECT_FALSE(options->itemGroup()->itemAtIndex(0)->isSelectable());
  back();
}

TEST_F(QKDeliverySettingEditorsTest, TheValidityPickersBounds) {
  const platform::NSDate today = std::chrono::system_clock::now();
  auto one = policy();
  one->maxExpirationDays = 1;
  auto screen = shown(one);
  // Pins the screen's day to the instant the expected bounds are worked out from, so both sides
  // agree even if midnight passes during the test.
  screen->setToday(today);
  screen->_handleExpiryTimeCellTaped();
  auto picker = top<QKDatePickerViewController>();
  ASSERT_TRUE(picker);
  // Today is the first of the allowed days, so a maximum of 1 ends at the last second of today.
  // The permanent choice is still offered here; it is the save that turns it down under a maximum.
  EXPECT_EQ(picker->maximumEnabledDate(), qk_lastSecendDateOfDay(today));
  EXPECT_TRUE(picker->canPermanent());
  back();
  auto open = shown(policy());
  open->setToday(today);
  open->_handleExpiryTimeCellTaped();
  picker = top<QKDatePickerViewController>();
  ASSERT_TRUE(picker);
  // Without a maximum the calendar still ends: at the last day of the year ten years from today.
  EXPECT_EQ(picker->maximumEnabledDate(), qk_lastDayOfYear(qk_dateByAddingYears(today, 10)));
  // "permanent" clears the expiry and the row says so.
  open->datePickerControllerDidSelectPermanentDate(*picker, *picker->calendarView());
  EXPECT_FALSE(open->delivery()->expiration);
  EXPECT_EQ(open->expiryTimeTableViewCell()->content(), text("permanent"));
  back();
  // Beyond the budget of an edit: told, no picker.
  auto seven = policy();
  seven->maxExpirationDays = 7;
  auto old = std::make_shared<QKDelivery>();
  old->mode = "r";
  // Nine days old under a maximum of 7, one of the cases marked as beyond the policy in the budget
  // table.
  old->createTime = qk_dateByAddingDays(today, -9);
  auto edit = shown(seven, old);
  // Cleared after the screen is up, so the toast checked below can only come from the tap.
  QKHUDHelper::resetToastRecordForTesting();
  edit->_handleExpiryTimeCellTaped();
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Expired, cannot be modified"));
  // The edit screen is still on top, so no picker was pushed.
  EXPECT_EQ(top<Screen>(), edit);
}

struct SaveCase {
  const char* name;
  // Changes the screen, the link or the policy after the policy has been applied, so the save
  // checks meet exactly these values.
  std::function<void(Screen&, QKDelivery&, QKDeliveryPrecondition&)> setup;
  // The toast of the first failing check; none when the checks pass.
  std::optional<std::string> toast;
};

TEST_F(QKDeliverySettingRulesTest, TheSaveChecksInTheirOrder) {
  const platform::NSDate today = std::chrono::system_clock::now();
  // An expiry falls on the last second of its day, the form in which the screen's own date bounds
  // are given.
  const auto daysAhead = [today](int64_t days) { return qk_lastSecendDateOfDay(qk_dateByAddingDays(today, days)); };
  const auto secureWith = [](QKDelivery& link) {
    link.setSecure(true);
    // A link may come without a local-security record, and the cases below write to it straight
    // away.
    if (!link.EODSetting) link.EODSetting = std::make_shared<QKDeliveryEOD>();
  };
  // The text has two placeholders and formatted() fills one. Replacing the first removes it, so
  // the second search finds the other.
  const std::string range = [] {
    std::string t = text("Please enter an integer between %@-%@");
    t.replace(t.find("%@"), 2, "1");
    t.replace(t.find("%@"), 2, "9999");
    return t;
  }();
  const SaveCase cases[] = {
      {"a name of 32 units", [](Screen& s, QKDelivery&, QKDeliveryPrecondition&) {
         // 31 letters and one accented letter: 33 bytes in UTF-8 but 32 UTF-16 units. It passes,
         // so the length is not counted in bytes.
         s.deliveryNameCell()->setText(std::string(31, 'n') + "\xC3\xA9");
       }, std::nullopt},
      {"a name of 33 units", [](Screen& s, QKDelivery&, QKDeliveryPrecondition&) {
         s.deliveryNameCell()->setText(std::string(33, 'n'));
       }, formatted("Length of title can not be longer than %@", "32")},
      {"no name", [](Screen& s, QKDelivery&, QKDeliveryPrecondition&) { s.deliveryNameCell()->setText(""); },
       text("Please input title")},
      {"a name of one space", [](Screen& s, QKDelivery&, QKDeliveryPrecondition&) {
         // A single space counts as a title: the name is not trimmed before the check for an empty
         // one.
         s.deliveryNameCell()->setText(" ");
       }, std::nullopt},
      {"a code of 6 letters", [](Screen&, QKDelivery& l, QKDeliveryPrecondition&) { l.password = std::string("abcdef"); },
       std::nullopt},
      {"a code of 7 letters", [](Screen&, QKDelivery& l, QKDeliveryPrecondition&) { l.password = std::string("abcdefg"); },
       formatted("Can only input up to %@ characters, limited to letters, numbers, symbols", "6")},
      {"download limit 0", [](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         // 0 is not the value for "no limit", which is -1, so it is treated as a count that has
         // not been filled in.
         l.downloadTimesLimit = 0;
         p.maximumDownloadTimes = 100;
       }, text("Please enter the content")},
      {"limit 100 of 100", [](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         // The maximum itself is allowed; the next case, one higher, is refused.
         l.downloadTimesLimit = 100;
         p.maximumDownloadTimes = 100;
       }, std::nullopt},
      {"limit 101 of 100", [](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         l.downloadTimesLimit = 101;
         p.maximumDownloadTimes = 100;
       }, formatted("Download times can be entered up to %@ times", "100")},
      {"no limit under 100", [](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         // -1 skips the comparison with the maximum, so a link without a limit passes even under a
         // policy of 100.
         l.downloadTimesLimit = -1;
         p.maximumDownloadTimes = 100;
       }, std::nullopt},
      {"limit 10000 without a policy", [](Screen&, QKDelivery& l, QKDeliveryPrecondition&) { l.downloadTimesLimit = 10000; },
       range},
      {"no limit without a policy", [](Screen&, QKDelivery& l, QKDeliveryPrecondition&) { l.downloadTimesLimit = -1; },
       std::nullopt},
      {"maximum 7, today + 6", [daysAhead](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         // Today counts as the first day, so 7 days reach today + 6 and the next case, today + 7,
         // is one too many.
         p.maxExpirationDays = 7;
         l.expiration = daysAhead(6);
       }, std::nullopt},
      {"maximum 7, today + 7", [daysAhead](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         p.maxExpirationDays = 7;
         l.expiration = daysAhead(7);
       }, text("The link validity period has exceeded the maximum limit")},
      {"maximum 7, permanent", [](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         p.maxExpirationDays = 7;
         // No expiry means the link never ends, which is longer than any maximum.
         l.expiration.reset();
       }, text("The link validity period has exceeded the maximum limit")},
      {"beyond the budget of an edit", [daysAhead](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         p.maxExpirationDays = 7;
         // Tomorrow is well inside 7 days, so the refusal comes from the flag below alone, and its
         // message wins.
         l.expiration = daysAhead(1);
         l.expirationIsLaterThanApprovalPolicy = true;
       }, text("Expired, cannot be modified")},
      {"read start after end", [today, secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition&) {
         secureWith(l);
         l.EODSetting->readStartDate = qk_dateByAddingDays(today, 2);
         l.EODSetting->readEndDate = qk_dateByAddingDays(today, 1);
       }, text("End date is greater than start date")},
      {"read start and end the same day", [today, secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition&) {
         secureWith(l);
         l.EODSetting->readStartDate = today;
         // Start and end on one day are fine as long as the end is not earlier.
         l.EODSetting->readEndDate = qk_lastSecendDateOfDay(today);
       }, std::nullopt},
      {"no read start", [secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition&) {
         secureWith(l);
         l.EODSetting->readStartDate.reset();
       }, text("Please enter the reading start time")},
      {"not compulsory: the local limits are not checked", [today, secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition&) {
         secureWith(l);
         l.EODSetting->readStartDate = today;
         // Neither 0 reads nor the code "a-b" is looked at, because local security is the user's
         // own choice here.
         l.EODSetting->readTimes = 0;
         l.EODSetting->password = std::string("a-b");
       }, std::nullopt},
      {"compulsory: reads above the policy", [today, secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         secureWith(l);
         p.mustUseEOD = true;
         p.EODSetting = std::make_shared<QKDeliveryEOD>();
         p.EODSetting->maxExpirationDays = -1;
         p.EODSetting->readTimes = 5;
         p.EODSetting->readingTime = -1;
         l.EODSetting->readStartDate = today;
         // One above the policy's 5. The hours are left without a limit so that the read count is
         // what fails.
         l.EODSetting->readTimes = 6;
         l.EODSetting->readingTime = -1;
       }, formatted("Read times can be entered up to %@ times", "5")},
      {"compulsory: a reading period beyond the policy", [today, secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         secureWith(l);
         p.mustUseEOD = true;
         p.EODSetting = std::make_shared<QKDeliveryEOD>();
         p.EODSetting->maxExpirationDays = 3;
         p.EODSetting->readTimes = -1;
         p.EODSetting->readingTime = -1;
         l.EODSetting->readStartDate = today;
         // A missing end date is a reading period without end, so it exceeds the policy's 3 days.
         l.EODSetting->readEndDate.reset();
       }, formatted("The reading validity period can be up to %@ days", "3")},
      {"compulsory: a local code required", [today, secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition& p) {
         secureWith(l);
         p.mustUseEOD = true;
         p.EODSetting = std::make_shared<QKDeliveryEOD>();
         p.EODSetting->maxExpirationDays = -1;
         p.EODSetting->readTimes = -1;
         p.EODSetting->readingTime = -1;
         // A code in the policy's record makes a local code compulsory; the link's empty one is
         // then refused.
         p.EODSetting->password = std::string("x");
         l.EODSetting->readStartDate = today;
         l.EODSetting->password = std::string("");
         l.EODSetting->readTimes = -1;
         l.EODSetting->readingTime = -1;
       }, text("Please enter the content")},
      {"a watermark without its text", [today, secureWith](Screen&, QKDelivery& l, QKDeliveryPrecondition&) {
         secureWith(l);
         l.waterMarkEnable = true;
         l.EODSetting->readStartDate = today;
         // The watermark service is not switched on in this case, so the text has to come from the
         // link, and it is empty.
         l.EODSetting->watermark = std::string("");
       }, text("Please enter the content of watermark")},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new policy and screen for every case, since the setups change both.
    auto p = policy();
    auto screen = screenWith(p);
    screen->setToday(today);
    auto link = screen->delivery();
    c.setup(*screen, *link, *p);
    // Reset after the setup, so that a toast shown while building the screen is not taken for the
    // result of the save.
    QKHUDHelper::resetToastRecordForTesting();
    EXPECT_EQ(screen->_shouldSaveDelivery(), !c.toast.has_value());
    // Compares the whole optional: a passing case must show no toast at all, and a failing one
    // must show the message of the first check that fails.
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
  }
}

}  // namespace delivery_setting_rules_test
