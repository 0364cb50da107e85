#include "account/gesture/QKGuestCardView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/manager/QKLoginUserManager.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/login/LoginScreenTest.h"

namespace guest_card_test {

using login_screen_testing::LoginScreenTest;
using qktest::RefEdition;

class QKGuestCardViewTest : public LoginScreenTest {};

// A guest, or nobody at all, taps "Login now": the session data go and the
// login screen, offering the last user, becomes the root.
TEST_P(QKGuestCardViewTest, LoginNowLogsOutAndOpensTheLoginScreen) {
  for (const int64_t state : {QKLoginUserManager::kLoginStateGuest, QKLoginUserManager::kLoginStateNone}) {
    SCOPED_TRACE(state);
    auto& manager = QKLoginUserManager::manager();
    manager.setLoginState(state);
    auto holder = std::make_shared<platform::UIViewController>();
    window()->setRootViewController(holder);
    window()->makeKeyAndVisible();
    auto guest = std::make_shared<QKGuestLoginView>();
    guest->setFrame(holder->view()->bounds());
    holder->view()->addSubview(guest);
    window()->layoutIfNeeded();
    const auto& card = guest->cardBackgroundView();
    EXPECT_EQ(card->cardLabel()->text(), QKUnity::getLocalizedString("Please login to enjoy more"));
    EXPECT_EQ(guest->guestItemViewArray2()[1]->desItemNameLabel()->text(),
              QKUnity::getLocalizedString("GuestDesItemName5"));
    // The picture stands behind the line and the button, its bottom 50
    // points below the line's, and is seen whole in the card.
    const auto picture = card->backgroundImageView()->frame();
    EXPECT_EQ(picture.maxY(), card->cardLabel()->frame().maxY() + 50);
    EXPECT_GE(picture.minY(), 0);
    if (state == QKLoginUserManager::kLoginStateGuest) {
      const std::string path = ::testing::TempDir() + "/guest-list.png";
      EXPECT_EQ(platform::writeViewPNG(*window(), path, 2), std::nullopt);
    }

    ASSERT_TRUE(qktest::tap(card->cardLoginButton()));
    std::shared_ptr<QKUserLoginViewControllerProtocol> login;
    ASSERT_TRUE(qktest::pumpUntil([&] {
      login = std::dynamic_pointer_cast<QKUserLoginViewControllerProtocol>(shownScreen());
      return login != nullptr;
    }));
    EXPECT_TRUE(login->showLastLoginUser());
    EXPECT_EQ(manager.loginState(), QKLoginUserManager::kLoginStateNone);
    EXPECT_FALSE(manager.isLogin());
    window()->setRootViewController(nullptr);
    qktest::pumpUntilIdle();
  }
}

INSTANTIATE_TEST_SUITE_P(Private, QKGuestCardViewTest, ::testing::Values(RefEdition::Private),
                         [](const auto&) { return std::string("Private"); });

}  // namespace guest_card_test
