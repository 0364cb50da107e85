#include "account/verify/QKAuthorizeFailedViewController.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"

namespace authorizefailedtest {

class QKAuthorizeFailedViewControllerTest : public qktest::UITest {};

TEST_F(QKAuthorizeFailedViewControllerTest, ShowsThePictureTheMessageAndTheButtonCentred) {
  auto url = platform::NSURL::URLWithString("vantorhalvex://login?token=x");
  auto screen = QKAuthorizeFailedViewController::authorizeFailedViewControllerWithOpenURL(
      qktest::processUser(), url);
  EXPECT_EQ(screen->openURL(), url);
  auto window = show(screen);
  window->layoutIfNeeded();
  EXPECT_EQ(screen->failedImageView()->image(),
            platform::UIImage::imageNamed(QKAuthorizeFailedViewController::kFailedImage));
  EXPECT_EQ(screen->failedLabel()->text(), "Sign-in failed");
  EXPECT_EQ(screen->loginButton()->titleLabel()->text(), "Log in");
  const auto centre = screen->centerView()->frame();
  EXPECT_EQ(centre.width(), screen->view()->bounds().width());
  EXPECT_DOUBLE_EQ(centre.midY(), screen->view()->bounds().midY());
  const auto button = screen->loginButton()->frame();
  EXPECT_EQ(button.size, (platform::CGSize{150, 44}));
  EXPECT_DOUBLE_EQ(button.maxY() + 15, centre.height());
  EXPECT_EQ(screen->failedImageView()->frame().size, (platform::CGSize{80, 80}));
  EXPECT_TRUE(qktest::tap(screen->loginButton()));  // leads nowhere of its own
  EXPECT_EQ(window->rootViewController(), screen);
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/authorize-failed.png"), std::nullopt);
}

}  // namespace authorizefailedtest
