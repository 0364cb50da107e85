#include "links/QKDeliveryHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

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
           text("Can only input up to %@ characters, limited to letters, numbers, symbols"), "6")},
      {"ab_c", 6, QKDeliveryHelper::kPasswordCharactersError,
       text("Passwords can only contain letters or numbers")},
      {"", 6, QKDeliveryHelper::kPasswordCharactersError,
       text("Passwords can only contain letters or numbers")},
      {"\xE5\xAF\x86\xE7\xA0\x81", 6, QKDeliveryHelper::kPasswordCharactersError,
       text("Passwords can only contain letters or numbers")},
  };
  for (const Case& c : cases) {
    QKHUDHelper::resetToastRecordForTesting();
    platform::Error error;
    const bool valid = QKDeliveryHelper::validateDeliveryPassword(c.password, c.maximum, true, &error);
    EXPECT_EQ(valid, !c.error) << c.password;
    if (c.error) {
      EXPECT_EQ(error.code, *c.error) << c.password;
      EXPECT_EQ(error.domain, QKDeliveryHelper::kValidationErrorDomain);
    }
    EXPECT_EQ(QKHUDHelper::lastToastMessage().value_or(""), c.toast) << c.password;
  }
  // Without the toast flag nothing is shown.
  QKHUDHelper::resetToastRecordForTesting();
  EXPECT_FALSE(QKDeliveryHelper::validateDeliveryPassword("a b", 6, false));
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  window.reset();
  platform::UIApplication::resetForTesting();
}

class QKDeliveryHelperPrivateTest : public ::testing::Test {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};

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

TEST_F(QKDeliveryHelperPrivateTest, ValidityPasswordModeAndSecurity) {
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
    ASSERT_TRUE(link);
    if (c.endsDaysAhead) {
      ASSERT_TRUE(link->expiration);
      EXPECT_EQ(*link->expiration, qk_lastSecendDateOfDay(qk_dateByAddingDays(now, *c.endsDaysAhead)));
    } else {
      EXPECT_FALSE(link->expiration);
    }
    EXPECT_EQ(link->hasPassword, c.isProtected);
    EXPECT_EQ(link->password->size(), c.isProtected ? 4u : 0u);
    EXPECT_EQ(link->mode, c.mode);
    EXPECT_EQ(link->downloadTimesLimit, -1);
    // The precondition does not ask for local security: settings, not in force.
    ASSERT_TRUE(link->EODSetting);
    EXPECT_FALSE(link->EODSetting->enable);
    EXPECT_FALSE(link->secure);
  }
  auto safe = QKDeliveryHelper::defaultDeliveryWithFileModel(file(false), 1, precondition(1));
  EXPECT_EQ(safe->name->find(QKUnity::stringWithObjectFormat(text("Safe link created by %@"), "")), 0u);
  EXPECT_EQ(QKDeliveryHelper::defaultDeliveryWithFileModel(nullptr, 0, QKDeliveryHelper::Precondition())->mode, "");
}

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
  EXPECT_EQ(link->EODSetting->password, link->password);
  EXPECT_EQ(link->EODSetting->readTimes, 5);
  EXPECT_EQ(link->EODSetting->watermark, "inside");
  EXPECT_FALSE(link->EODSetting->printable);
  EXPECT_EQ(link->EODSetting->readEndDate,
            qk_lastSecendDateOfDay(qk_dateByAddingDays(*link->EODSetting->readStartDate, 2)));
  // The link is secure and the EOD settings carry a watermark.
  EXPECT_TRUE(link->waterMarkEnable);
  EXPECT_EQ(QKDeliveryHelper::waterMarkDescriptionOfDelivery(link), "inside");
}

}  // namespace
