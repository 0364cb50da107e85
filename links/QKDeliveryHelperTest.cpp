/*
 * Checks how QKDeliveryHelper validates a link password, builds a new link's defaults in the
 * private and the public edition, and works out the end of validity and the time left. Most tests
 * walk a table of cases and compare the helper's result with the values in each row. They work on
 * state shared by the whole process, such as the toast record, the key window, the edition, the
 * stored settings and the system time zone. Each test therefore sets that state before calling the
 * helper and puts it back or resets it for the next one.
 */
#include "links/QKDeliveryHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "account/session/QKLoginUserState.h"
#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/ScopedOverride.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// Expected texts go through the same lookup as the product's texts, so the comparisons do not
// depend on the language the tests run in.
std::string localized(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// An empty error in a row means the password is valid. The limit is inclusive: "abc123" has 6
// characters and passes at 6, while "abcd1234" has 8 and fails on length. The empty password fails
// on characters, not on length. The non-ASCII one is exactly six bytes long, so even a count in
// bytes keeps it within the limit and only the character rule can reject it.
TEST(QKDeliveryHelperTest, PasswordCheck) {
  // Toasts show in the key window.
  auto window = std::make_shared<platform::UIWindow>();
  window->makeKeyAndVisible();
  struct Case {
    std::string password;
    size_t maximum;
    std::optional<long> error;
    std::string toast;
  } cases[] = {
      {"abc123", 6, std::nullopt, ""},
      {"abcd1234", 6, QKDeliveryHelper::kPasswordLengthError,
       QKUnity::stringWithObjectFormat(
           localized("Can only input up to %@ characters, limited to letters, numbers, symbols"), "6")},
      {"ab_c", 6, QKDeliveryHelper::kPasswordCharactersError,
       localized("Passwords can only contain letters or numbers")},
      {"", 6, QKDeliveryHelper::kPasswordCharactersError,
       localized("Passwords can only contain letters or numbers")},
      {"\xE5\xAF\x86\xE7\xA0\x81", 6, QKDeliveryHelper::kPasswordCharactersError,
       localized("Passwords can only contain letters or numbers")},
  };
  for (const Case& c : cases) {
    // The record outlives a call, so without this a toast from the previous row would still be
    // there when a valid password expects none.
    QKHUDHelper::resetToastRecordForTesting();
    platform::Error error;
    const bool valid = QKDeliveryHelper::validateDeliveryPassword(c.password, c.maximum, true, &error);
    EXPECT_EQ(valid, !c.error) << c.password;
    if (c.error) {
      EXPECT_EQ(error.code, *c.error) << c.password;
      EXPECT_EQ(error.domain, QKDeliveryHelper::kValidationErrorDomain);
    }
    // No toast at all reads as an empty string here, which is what the row of a valid password
    // holds.
    EXPECT_EQ(QKHUDHelper::lastToastMessage().value_or(""), c.toast) << c.password;
  }
  // Without the toast flag nothing is shown.
  QKHUDHelper::resetToastRecordForTesting();
  EXPECT_FALSE(QKDeliveryHelper::validateDeliveryPassword("a b", 6, false));
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  // The window became key in state the whole process shares, so the test gives up its own
  // reference and then resets the application.
  window.reset();
  platform::UIApplication::resetForTesting();
}

// Google Test builds a new fixture for each test, so the private edition is in force before the
// test body starts and ends with the fixture.
class QKDeliveryHelperPrivateTest : public ::testing::Test {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};

  // The access bits are the same for files and folders, so differences in the expected mode come
  // from the folder flag and the snapshot flag, not from the file's rights.
  static std::shared_ptr<QKFileListModel> file(bool folder) {
    auto model = std::make_shared<QKFileListModel>();
    model->fileName = std::string(folder ? "/Projects" : "/Projects/a.txt");
    model->filePath = model->fileName;
    model->isDir = folder;
    model->neid = std::string("9");
    model->pathType = "ent";
    model->access_mode = Json(0xFFF);
    return model;
  }

  static std::shared_ptr<QKDeliveryPrecondition> precondition(int64_t maxDays) {
    auto p = std::make_shared<QKDeliveryPrecondition>();
    p->mode = "rwp";
    p->maxExpirationDays = maxDays;
    p->maximumDownloadTimes = -1;
    return p;
  }
};

// Today counts as the first day of validity in this edition: a limit of 7 days ends 6 days ahead
// and a limit of 1 ends today. A limit of -1 gives a link without an expiration.
TEST_F(QKDeliveryHelperPrivateTest, ValidityPasswordModeAndSecurity) {
  // Both sides are rounded to the end of a day, so the moments between this reading and the
  // helper's own do not matter while they fall on the same day.
  const platform::NSDate now = std::chrono::system_clock::now();
  struct Case {
    const char* name;
    int64_t maxDays;
    bool folder;
    bool isProtected;
    bool snapshot;
    std::optional<int64_t> endsDaysAhead;
    std::string mode;
  } cases[] = {
      {"one day: today", 1, false, true, false, 0, "rp"},
      {"seven days: the sixth day ahead", 7, false, true, false, 6, "rp"},
      {"no limit", -1, false, false, false, std::nullopt, "rp"},
      {"a folder", -1, true, false, false, std::nullopt, "rpw"},
      {"a snapshot of a folder", -1, true, false, true, std::nullopt, "rp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = precondition(c.maxDays);
    p->isProtected = c.isProtected;
    p->snapshotEnable = c.snapshot;
    auto link = QKDeliveryHelper::defaultDeliveryWithFileModel(file(c.folder), 0, p);
    // The assertion ends the test on a null link, because the checks below read through the
    // pointer.
    ASSERT_TRUE(link);
    if (c.endsDaysAhead) {
      ASSERT_TRUE(link->expiration);
      EXPECT_EQ(*link->expiration, qk_lastSecendDateOfDay(qk_dateByAddingDays(now, *c.endsDaysAhead)));
    } else {
      EXPECT_FALSE(link->expiration);
    }
    EXPECT_EQ(link->hasPassword, c.isProtected);
    // A protected link gets a password of four characters; an unprotected one holds an empty
    // string.
    EXPECT_EQ(link->password->size(), c.isProtected ? 4u : 0u);
    // The precondition offers "rwp" in every row. A folder keeps all three letters, in the order
    // "rpw", while a file or a snapshot of a folder loses the "w".
    EXPECT_EQ(link->mode, c.mode);
    EXPECT_EQ(link->downloadTimesLimit, -1);
    // The precondition does not ask for local security: settings, not in force.
    ASSERT_TRUE(link->EODSetting);
    EXPECT_FALSE(link->EODSetting->enable);
    EXPECT_FALSE(link->secure);
  }
  auto safe = QKDeliveryHelper::defaultDeliveryWithFileModel(file(false), 1, precondition(1));
  // Filling the placeholder with an empty string leaves the fixed part of the text, and the name
  // must begin with it whatever follows.
  EXPECT_EQ(safe->name->find(QKUnity::stringWithObjectFormat(localized("Safe link created by %@"), "")), 0u);
  // Without a file and a precondition the helper still returns a link, but its mode is empty.
  EXPECT_EQ(QKDeliveryHelper::defaultDeliveryWithFileModel(nullptr, 0, QKDeliveryHelper::Precondition())->mode, "");
}

// With both EOD flags set, the precondition's EOD values reach the link and are switched on, in
// contrast to the previous test, where they are present but disabled.
TEST_F(QKDeliveryHelperPrivateTest, LocalSecurityInForceWhenThePreconditionAsks) {
  auto p = precondition(7);
  p->mustUseEOD = true;
  p->EODServerOpened = true;
  p->EODSetting = std::make_shared<QKDeliveryEOD>();
  p->EODSetting->password = "x";
  p->EODSetting->maxExpirationDays = 3;
  p->EODSetting->readTimes = 5;
  p->EODSetting->watermark = "inside";
  p->isProtected = true;
  auto link = QKDeliveryHelper::defaultDeliveryWithFileModel(file(false), 1, p);
  ASSERT_TRUE(link->EODSetting);
  EXPECT_TRUE(link->EODSetting->enable);
  EXPECT_TRUE(link->secure);
  // The link's own password takes the place of the "x" set in the precondition.
  EXPECT_EQ(link->EODSetting->password, link->password);
  EXPECT_EQ(link->EODSetting->readTimes, 5);
  EXPECT_EQ(link->EODSetting->watermark, "inside");
  EXPECT_FALSE(link->EODSetting->printable);
  // The start day counts as the first of the 3 days, so the reading period ends 2 days later: a
  // start on the 10th ends with the 12th.
  EXPECT_EQ(link->EODSetting->readEndDate,
            qk_lastSecendDateOfDay(qk_dateByAddingDays(*link->EODSetting->readStartDate, 2)));
  // The link is secure and the EOD settings carry a watermark.
  EXPECT_TRUE(link->waterMarkEnable);
  EXPECT_EQ(QKDeliveryHelper::waterMarkDescriptionOfDelivery(link), "inside");
}

}  // namespace

namespace delivery_helper_public_test {

// Members are destroyed in reverse order, so the stored days and the authentication status are
// restored while the public edition is still in force.
class QKDeliveryHelperPublicTest : public ::testing::Test {
 protected:
  qktest::EditionScope edition_{"VersionPublic"};


  static std::shared_ptr<QKFileListModel> publicFile(bool folder) {
    auto model = std::make_shared<QKFileListModel>();
    model->fileName = std::string(folder ? "Projects" : "a.txt");
    model->filePath = std::string(folder ? "/Projects" : "/Projects/a.txt");
    model->isDir = folder;
    model->neid = std::string("9");
    model->pathType = "ent";
    model->access_mode = Json(0xFFF);
    return model;
  }

  // The account's authentication and the links' validity the tests set,
  // put back after them.
  qktest::ScopedOverride<bool> auth_{
      [] { return QKLoginUserState::sharedInstance().accountAuthStatus; },
      [](bool status) { QKLoginUserState::sharedInstance().accountAuthStatus = status; }};
  qktest::ScopedOverride<long> days_{[] { return QKSettingsStore::shared().deliveryValidDays(); },
                                     [](long days) { QKSettingsStore::shared().setDeliveryValidDays(days); }};
};

TEST_F(QKDeliveryHelperPublicTest, KindRuleAndAccountShapeTheNewLink) {
  const platform::NSDate now = std::chrono::system_clock::now();
  struct Case {
    const char* name;
    long kind;
    bool folder;
    std::optional<int64_t> ruleDays;  // none: no rule
    long storedDays;
    bool authenticated;
    // Here today is not counted, unlike in the private edition: 5 stored days end 5 days ahead.
    // The rule's days come before the stored ones, and -1 stored days fall back to 30.
    int64_t endsDaysAhead;
    std::string mode;
    bool staffOnly;
  } cases[] = {
      {"normal, no rule, nothing stored", 0, false, std::nullopt, -1, true, 30, "rp", false},
      {"normal, a stored five days", 0, false, std::nullopt, 5, true, 5, "rp", false},
      {"the rule's days win", 0, false, 7, 5, true, 7, "rp", false},
      {"smart share is capped at 29", 2, false, 90, -1, true, 29, "p", false},
      {"a folder gets the upload letter", 0, true, std::nullopt, -1, true, 30, "rpw", false},
      {"a safe folder link does not", 1, true, std::nullopt, -1, true, 30, "rp", false},
      {"not authenticated: staff only", 0, false, std::nullopt, -1, false, 30, "rp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QKSettingsStore::shared().setDeliveryValidDays(c.storedDays);
    QKLoginUserState::sharedInstance().accountAuthStatus = c.authenticated;
    // The rule stays null in rows without rule days, which makes the helper fall back to the
    // stored days.
    std::shared_ptr<QKDeliveryRule> rule;
    if (c.ruleDays) {
      rule = std::make_shared<QKDeliveryRule>();
      rule->maxValidDays = *c.ruleDays;
      rule->maxDownloadTimes = 3;
    }
    auto link = QKDeliveryHelper::defaultDeliveryWithFileModel(publicFile(c.folder), c.kind, rule);
    ASSERT_TRUE(link && link->expiration);
    EXPECT_EQ(*link->expiration, qk_lastSecendDateOfDay(qk_dateByAddingDays(now, c.endsDaysAhead)));
    EXPECT_TRUE(link->hasExpiration);
    // The remaining whole days may be one short of the expected number: for 30 days ahead, 29
    // passes. Adding on the left also keeps the unsigned arithmetic from going below zero.
    EXPECT_EQ(link->daysRemaining + 1 >= static_cast<uint64_t>(c.endsDaysAhead), true);
    EXPECT_EQ(link->mode, c.mode);
    EXPECT_EQ(link->staffOnly, c.staffOnly);
    EXPECT_EQ(link->deliverySelectType, c.kind);
    EXPECT_EQ(link->redazEvude, c.kind == 2);
    EXPECT_EQ(link->secure, c.kind == 1);
    EXPECT_EQ(link->mirrorVersion, c.kind == 1);
    EXPECT_TRUE(link->hasPassword);
    EXPECT_FALSE(link->password.value_or("").empty());
    // Only the rows with 7 and 90 rule days carry a rule, and both are files, so they expect its 3
    // downloads; the others expect -1.
    EXPECT_EQ(link->downloadTimesRemaining, (c.folder || !rule) ? -1 : 3);
    EXPECT_EQ(link->name->find(localized("share it") + "\"" + *publicFile(c.folder)->fileName + "\""), 0u);
  }
}

TEST_F(QKDeliveryHelperPublicTest, ASafeLinkWithoutARuleTakesTheDefaults) {
  auto link = QKDeliveryHelper::defaultDeliveryWithFileModel(publicFile(false), 1, QKDeliveryHelper::Rule());
  ASSERT_TRUE(link->securitySetting);
  EXPECT_EQ(link->securitySetting->readTimes, 10);
  EXPECT_EQ(link->securitySetting->readingTime, -1);
  EXPECT_TRUE(link->securitySetting->readOnly);
  EXPECT_TRUE(link->securitySetting->printable);
  EXPECT_TRUE(link->securitySetting->autoDelete);
  EXPECT_FALSE(link->securitySetting->hasWaterMaek);
  // A rule's unlimited read count still starts at 10; printing follows it.
  auto rule = std::make_shared<QKDeliveryRule>();
  rule->maxValidDays = -1;
  rule->maxReadTimes = -1;
  rule->forbidPrinting = true;
  rule->needWaterMark = true;
  rule->waterMarkText = "inside";
  auto ruled = QKDeliveryHelper::defaultDeliveryWithFileModel(publicFile(false), 1, rule);
  EXPECT_EQ(ruled->securitySetting->readTimes, 10);
  EXPECT_FALSE(ruled->securitySetting->printable);
  EXPECT_TRUE(ruled->securitySetting->hasWaterMaek);
  EXPECT_EQ(ruled->securitySetting->waterMarkContent, "inside");
  // The rule forbids preview: no "p".
  rule->forbidPreview = true;
  // A null link is allowed here, since the mode follows from the kind, the file and the rule.
  // Without a file the mode is empty, whatever the rule says.
  EXPECT_EQ(QKDeliveryHelper::deliveryModeWithDelivery(nullptr, 0, publicFile(false), rule), "r");
  EXPECT_EQ(QKDeliveryHelper::deliveryModeWithDelivery(nullptr, 0, nullptr, rule), "");
}

}  // namespace delivery_helper_public_test

namespace delivery_helper_zone_test {

// The end of validity of a picked day is 23:59:59 in China of that day, on
// devices west and east of China alike.
TEST(QKDeliveryValidityZoneTest, ThePickedDayIsKeptOnDevicesInOtherZones) {
  using platform::NSTimeZone;
  // Turns seconds since 1970 in UTC into a date, so the table's instants do not depend on the
  // device's zone.
  const auto at = [](int64_t seconds) { return platform::NSDate(std::chrono::seconds(seconds)); };
  struct Case {
    const char* deviceZone;
    int64_t picked;  // 00:30 or 23:30 on 10 March 2027 on the device
  } cases[] = {
      {"America/Los_Angeles", 1804667400}, {"America/Los_Angeles", 1804750200},
      {"Asia/Tokyo", 1804606200},          {"Asia/Tokyo", 1804689000},
  };
  const auto saved = NSTimeZone::systemTimeZone();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deviceZone) + " " + std::to_string(c.picked));
    NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName(c.deviceZone));
    // Confirms that the instant falls on the 10th in the device's zone. In China 1804750200 is
    // already 15:30 on the 11th and 1804606200 is still 23:30 on the 9th, so a day taken from
    // China's calendar would be wrong for both.
    ASSERT_EQ(qk_stringWithFormat(at(c.picked), "yyyy-MM-dd"), "2027-03-10");
    const platform::NSDate end = qk_lastSecendDateOfDay(at(c.picked));
    // The end was computed in the device's zone; only reading it back needs China's zone.
    NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("Asia/Shanghai"));
    EXPECT_EQ(qk_stringWithFormat(end, "yyyy-MM-dd HH:mm:ss"), "2027-03-10 23:59:59");
  }
  NSTimeZone::setSystemTimeZone(saved);
}

// The time left is counted in the device's calendar: across the night the
// clocks go forward a day is 23 hours long and still one day.
TEST(QKDeliveryValidityZoneTest, TheTimeLeftIsACalendarDifference) {
  using platform::NSTimeZone;
  const auto saved = NSTimeZone::systemTimeZone();
  NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("Europe/Berlin"));
  // The text is read in the current system zone, so the zone has to be set before the first call.
  const auto local = [](const char* text) { return *qk_dateWithString(text, "yyyy-MM-dd HH:mm"); };
  struct Case {
    const char* now;
    const char* end;
    // Whole calendar days are taken first, then hours and minutes. From noon on the 27th one day
    // leads to noon on the 28th, and 13:30 leaves 1 hour 30 minutes, although only 24.5 hours have
    // passed. The fields are unsigned, and an end in the past gives zeros.
    uint64_t days, hours, minutes;
  } cases[] = {
      {"2027-03-27 12:00", "2027-03-29 12:00", 2, 0, 0},   // 47 hours across the change
      {"2027-03-27 12:00", "2027-03-28 13:30", 1, 1, 30},  // 24.5 hours
      {"2027-03-10 08:00", "2027-03-10 09:05", 0, 1, 5},
      {"2027-03-10 09:05", "2027-03-10 08:00", 0, 0, 0},   // already past
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.now) + " to " + c.end);
    auto link = std::make_shared<QKDelivery>();
    QKDeliveryHelper::_intervalDisplayDelivery(link, local(c.end), local(c.now));
    EXPECT_EQ(link->daysRemaining, c.days);
    EXPECT_EQ(link->hoursRemaining, c.hours);
    EXPECT_EQ(link->minutesRemaining, c.minutes);
  }
  NSTimeZone::setSystemTimeZone(saved);
}

}  // namespace delivery_helper_zone_test
