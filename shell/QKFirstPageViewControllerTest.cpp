#include "shell/QKFirstPageViewController.h"

#include <gtest/gtest.h>

#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/NSLocale.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKSetting.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

class Guide : public QKFirstPageViewControllerProtocol {
 public:
  void closeFreshGuideAction() override { ++closed; }
  int closed = 0;
};

class QKFirstPageViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    qktest::clearStandardPreferences();
    page_ = std::make_shared<QKFirstPageViewController>();
    page_->setDelegate(guide_);
    window_ = show(page_);
    window_->layoutIfNeeded();
  }
  void TearDown() override {
    qktest::pumpUntilIdle();
    qktest::clearStandardPreferences();
    platform::NSLocale::setPreferredLanguages(languages_);
    qktest::UITest::TearDown();
  }

  std::shared_ptr<platform::UIAlertView> alert() {
    auto shown = platform::UIAlertView::visibleAlertViews();
    return shown.empty() ? nullptr : shown.back();
  }
  void answer(long button) {
    auto shown = alert();
    ASSERT_TRUE(shown);
    shown->tapButtonAtIndex(button);
    qktest::pumpUntilIdle();
  }
  void scan(const std::string& text) {
    page_->readerDidScanResult(*QKFirstPageViewController::reader(), text);
    qktest::pumpUntilIdle();
  }
  static std::optional<std::string> stored() {
    return QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey);
  }

  std::shared_ptr<QKFirstPageViewController> page_;
  std::shared_ptr<Guide> guide_ = std::make_shared<Guide>();
  std::shared_ptr<platform::UIWindow> window_;
  std::vector<std::string> languages_;
};

TEST_F(QKFirstPageViewControllerTest, TheButtonsShowTheirHintsAndTheScanHintOpensTheReader) {
  EXPECT_EQ(page_->qrCodeBtn()->currentTitle(), "Scan QR code");
  EXPECT_EQ(page_->manmualSetBtn()->currentTitle(), "Set manually");
  ASSERT_TRUE(qktest::tap(page_->manmualSetBtn()));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->tag(), QKFirstPageViewController::kTagManualHint);
  answer(0);
  EXPECT_EQ(guide_->closed, 1);

  ASSERT_TRUE(qktest::tap(page_->qrCodeBtn()));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->tag(), QKFirstPageViewController::kTagScanHint);
  answer(0);
  EXPECT_EQ(page_->presentedViewController(), QKFirstPageViewController::reader());
}

// Only an http or https address with a host is offered, and it is stored
// only once the user confirms it; plain http says so first.
TEST_F(QKFirstPageViewControllerTest, AScannedAddressIsStoredOnlyWhenConfirmed) {
  struct Case {
    const char* scanned;
    long alertTag;
    bool warns;
  } cases[] = {
      {"not json", QKFirstPageViewController::kTagNotReadable, false},
      {"[1, 2]", QKFirstPageViewController::kTagNoServerAddress, false},
      {"42", QKFirstPageViewController::kTagNoServerAddress, false},
      {R"({"server": "https://pan.example.com"})", QKFirstPageViewController::kTagNoServerAddress, false},
      {R"({"host": "ftp://pan.example.com"})", QKFirstPageViewController::kTagNoServerAddress, false},
      {R"j({"host": "javascript:alert(1)"})j", QKFirstPageViewController::kTagNoServerAddress, false},
      {R"({"host": "https://"})", QKFirstPageViewController::kTagNoServerAddress, false},
      {R"({"host": 7})", QKFirstPageViewController::kTagNoServerAddress, false},
      {R"({"host": " https://pan.example.com "})", QKFirstPageViewController::kTagConfirmAddress, false},
      {R"({"host": "http://10.0.0.5:8080"})", QKFirstPageViewController::kTagConfirmAddress, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scanned);
    scan(c.scanned);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->tag(), c.alertTag);
    EXPECT_EQ(alert()->message().find("plain http") != std::string::npos, c.warns);
    EXPECT_FALSE(stored()) << "nothing before the user's answer";
    // A second result while this one is answered is ignored.
    scan(R"({"host": "https://other.example.com"})");
    EXPECT_EQ(platform::UIAlertView::visibleAlertViews().size(), 1u);
    // Cancel (or the only button) stores nothing and lets the next scan in.
    answer(0);
    EXPECT_FALSE(stored());
    EXPECT_FALSE(page_->isHandlingResult());
  }

  scan(R"({"host": " https://pan.example.com "})");
  answer(1);
  EXPECT_EQ(stored(), "https://pan.example.com");
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->tag(), QKFirstPageViewController::kTagStored);
  answer(0);
  EXPECT_EQ(guide_->closed, 1);
}

}  // namespace
