/*
 * Checks the texts and colours that the QKUtil functions return for links built in memory. Each
 * test walks a table of cases: the loop sets up or reads the row's link, calls the function and
 * compares the result, and prints the row's label on a mismatch. Expected words go through
 * qktest::displayText(), while colours are fixed RGB values. A null link is tried on each function
 * too, because some answer it with a default text and others with an empty optional.
 */
#include "links/QKUtilDeliveryTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMContext.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySecurity.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "testing/FixtureBundle.h"
#include "testing/files/DisplayTextsTesting.h"

namespace {

using platform::NSAttributedString;
using platform::NSTimeZone;
using platform::UIColor;
using platform::UIFont;

using qktest::rgb;

class QKUtilDeliveryTextsTest : public qktest::DisplayTextsTest {};

// Share links ----------------------------------------------------------------------------

std::shared_ptr<QKDelivery> link(bool expired = false, uint64_t state = 0) {
  // Every call gives a fresh link, so a test can change one without touching another. Without
  // arguments the link is unexpired and in state 0, which reads "Inuse".
  auto delivery = std::make_shared<QKDelivery>();
  delivery->expired = expired;
  delivery->approvalState = state;
  return delivery;
}

TEST_F(QKUtilDeliveryTextsTest, ApprovalTextsAndColours) {
  const UIColor grey = rgb(146, 156, 169);
  const UIColor green = rgb(123, 223, 146);
  const UIColor orange = rgb(255, 171, 39);
  // An absent, an empty and a "(null)" prefix must all leave the bare text: state 2 is tried with
  // "" and state 4 with "(null)", and neither shows up in the expected string. State 3 has no
  // text, so it expects "" without a prefix and the prefix alone with one.
  struct Case {
    std::shared_ptr<QKDelivery> delivery;
    std::optional<std::string> prefix;
    std::string text;
    std::optional<UIColor> color;
  } cases[] = {
      {link(false, 0), std::nullopt, qktest::displayText("Inuse"), green},
      {link(false, 1), "状态：", "状态：" + qktest::displayText("To approve"), orange},
      {link(false, 2), "", qktest::displayText("Rejected"), grey},
      {link(false, 3), std::nullopt, "", std::nullopt},
      {link(false, 3), "状态：", "状态：", std::nullopt},
      {link(false, 4), "(null)", qktest::displayText("Approved"), green},
      {link(false, 5), std::nullopt, "", std::nullopt},
      // Expiry comes before any state.
      {link(true, 1), "状态：", "状态：" + qktest::displayText("Invalid"), grey},
      {link(true, 3), std::nullopt, qktest::displayText("Invalid"), grey},
      {nullptr, "状态：", "状态：" + qktest::displayText("Inuse"), green},
  };
  for (const auto& c : cases) {
    // An expired link in state 1 is labelled "1 expired". The null link must be sorted out first,
    // because both parts of the label are read through the pointer.
    const std::string which = c.delivery ? std::to_string(c.delivery->approvalState) +
                                               (c.delivery->expired ? " expired" : "")
                                         : "no link";
    EXPECT_EQ(QKUtil::approvalDescriptionOfDelivery(c.delivery, c.prefix), c.text) << which;
    EXPECT_EQ(QKUtil::approvalDescriptionColorOfDelivery(c.delivery), c.color) << which;
  }
}

TEST_F(QKUtilDeliveryTextsTest, PrivilegeAndScopeTexts) {
  // An empty mode and an absent mode both leave just the encryption word, with no separator before
  // it: "" with a password gives "Encrypt" and nothing else.
  struct Case {
    std::optional<std::string> mode;
    bool hasPassword;
    const char* separator;
    std::string text;
  } cases[] = {
      {"rp", false, "/",
       qktest::displayText("Allow downloading") + "/" + qktest::displayText("Allow previewing") +
           "/" + qktest::displayText("Not encrypt")},
      // Always upload, download, preview, whatever order the letters come in.
      {"prw", true, "、",
       qktest::displayText("Allow uploading") + "、" + qktest::displayText("Allow downloading") +
           "、" + qktest::displayText("Allow previewing") + "、" + qktest::displayText("Encrypt")},
      {"w", false, " | ",
       qktest::displayText("Allow uploading") + " | " + qktest::displayText("Not encrypt")},
      {"", true, "/", qktest::displayText("Encrypt")},
      {std::nullopt, false, "/", qktest::displayText("Not encrypt")},
  };
  for (const auto& c : cases) {
    auto delivery = link();
    delivery->mode = c.mode;
    delivery->hasPassword = c.hasPassword;
    EXPECT_EQ(QKUtil::deliveryPriviligeDescriptionOfDelivery(delivery, c.separator), c.text)
        << c.mode.value_or("(none)");
  }
  // A null link gives an empty optional here, whereas the scope text below falls back to "Used for
  // all".
  EXPECT_FALSE(QKUtil::deliveryPriviligeDescriptionOfDelivery(nullptr, "/"));

  auto staff = link();
  staff->staffOnly = true;
  EXPECT_EQ(QKUtil::useScopeForDeliveryHistory(staff, "范围："),
            "范围：" + qktest::displayText("Only halvex used for login"));
  EXPECT_EQ(QKUtil::useScopeForDeliveryHistory(link(), std::nullopt),
            qktest::displayText("Used for all"));
  EXPECT_EQ(QKUtil::useScopeForDeliveryHistory(nullptr, ""), qktest::displayText("Used for all"));
}

TEST_F(QKUtilDeliveryTextsTest, LimitAndWatermarkTexts) {
  // Only -1 stands for "No limit": 0, -2 and -7 are printed as numbers. 4294967296 is 2 to the
  // power 32 and would become 0 if cut to 32 bits, so that row needs the full int64_t to survive.
  struct Case {
    const char* name;
    bool hasSecurity;
    int64_t readTimes;
    int64_t readingTime;
    std::optional<std::string> readTimesText;
    std::optional<std::string> readingTimeText;
  } cases[] = {
      {"zero", true, 0, 0, "0", "0"},
      {"no limit", true, -1, -1, qktest::displayText("No limit"), qktest::displayText("No limit")},
      {"each its own", true, 25, -1, "25", qktest::displayText("No limit")},
      {"large", true, -1, 4294967296, qktest::displayText("No limit"), "4294967296"},
      {"other negatives", true, -2, -7, "-2", "-7"},
      {"no security setting", false, 0, 0, qktest::displayText("No limit"),
       qktest::displayText("No limit")},
  };
  for (const auto& c : cases) {
    auto delivery = link();
    // The last row leaves securitySetting null, so its zeros are never stored and the expected
    // text is "No limit", not "0".
    if (c.hasSecurity) {
      delivery->securitySetting = std::make_shared<QKDeliverySecurity>();
      delivery->securitySetting->readTimes = c.readTimes;
      delivery->securitySetting->readingTime = c.readingTime;
    }
    EXPECT_EQ(QKUtil::readTimesDescriptionOfDelivery(delivery), c.readTimesText) << c.name;
    EXPECT_EQ(QKUtil::readingTimeDescriptionOfDelivery(delivery), c.readingTimeText) << c.name;
  }
  EXPECT_FALSE(QKUtil::readTimesDescriptionOfDelivery(nullptr));
  EXPECT_FALSE(QKUtil::readingTimeDescriptionOfDelivery(nullptr));

  auto marked = link();
  marked->securitySetting = std::make_shared<QKDeliverySecurity>();
  marked->securitySetting->hasWaterMaek = true;
  marked->securitySetting->waterMarkContent = "内部资料 张三";
  EXPECT_EQ(QKUtil::waterMarkDescriptionOfDelivery(marked), "内部资料 张三");
  // The watermark text stays set while the flag goes off, so "No" here shows that stored text
  // alone is not enough.
  marked->securitySetting->hasWaterMaek = false;
  EXPECT_EQ(QKUtil::waterMarkDescriptionOfDelivery(marked), qktest::displayText("No"));
  EXPECT_EQ(QKUtil::waterMarkDescriptionOfDelivery(link()), qktest::displayText("No"));
  EXPECT_FALSE(QKUtil::waterMarkDescriptionOfDelivery(nullptr));
}


}  // namespace
