/*
 * Checks the about screen inside a real navigation controller and window, and the agreement
 * addresses through the static method alone. Both tests change the preferred languages, which are
 * shared by the whole process, so the fixture saves them before each test and restores them
 * afterwards.
 */
#include "shell/QKAboutUsViewController.h"

#include <gtest/gtest.h>

#include "logging/viewer/QKLoggerMainViewController.h"
#include "platform/foundation/BuildVersion.h"
#include "platform/foundation/NSLocale.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

class QKAboutUsViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Saved after the base set-up, so any language that it chooses is what gets restored.
    languages_ = platform::NSLocale::preferredLanguages();
  }
  void TearDown() override {
    platform::NSLocale::setPreferredLanguages(languages_);
    qktest::UITest::TearDown();
  }
  std::vector<std::string> languages_;
};

TEST_F(QKAboutUsViewControllerTest, ShowsTheProductAndOpensTheLogViewerOnALongPress) {
  // Set before the controller exists, because its labels and rows keep the text they were created
  // with.
  platform::NSLocale::setPreferredLanguages({"en"});
  auto about = std::make_shared<QKAboutUsViewController>();
  // The log viewer is pushed only when there is a navigation controller around the screen.
  auto navigation = std::make_shared<platform::UINavigationController>(about);
  auto window = show(navigation);
  window->layoutIfNeeded();
  EXPECT_EQ(about->title(), "About");
  EXPECT_EQ(about->appNameLabel()->text(), "VantorHalvex");
  // The build's own version, as the settings screen's row has it.
  EXPECT_EQ(about->buildVersionLabel()->text(), platform::kBuildVersion);
  EXPECT_EQ(about->privacyAgreemenCell()->title(), "Privacy Policy");
  EXPECT_EQ(about->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(about->logoImageView()->frame().width(), 50);
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/about.png", 2), std::nullopt);

  // Shorter than two seconds: nothing; a long press opens the viewer once.
  EXPECT_EQ(about->logoPress()->minimumPressDuration(), 2.0);
  // The required duration is checked above as a property; here the recognizer's action is set off
  // through the helper.
  ASSERT_TRUE(qktest::fireGesture(about->logoPress()));
  qktest::pumpUntilIdle();
  // Exactly two: the about screen and one viewer. A push for each state of the press would give
  // more.
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QKLoggerMainViewController>(navigation->topViewController()));
}

// The maker's pages: English ones for an English system, else the default.
TEST_F(QKAboutUsViewControllerTest, AgreementPagesFollowTheSystemLanguage) {
  struct Case {
    const char* language;
    const char* privacy;
    const char* agreement;
  } cases[] = {{"en", "/privacy_en.html", "/agreement_en.html"},
               {"zh-Hans", "/privacy.html", "/agreement.html"},
               {"ja", "/privacy.html", "/agreement.html"}};
  // The language is read at each call, so changing it between cases is enough and no controller is
  // needed. Japanese stands for a language without pages of its own and gets the same address as
  // Chinese.
  for (const auto& c : cases) {
    platform::NSLocale::setPreferredLanguages({c.language});
    EXPECT_EQ(QKAboutUsViewController::agreementAddress(0), std::string("https://www.vantorcorvu.com") + c.privacy)
        << c.language;
    EXPECT_EQ(QKAboutUsViewController::agreementAddress(1), std::string("https://www.vantorcorvu.com") + c.agreement);
  }
}

}  // namespace
