#include "ui/screens/QKHUDHelper.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/UILabel.h"
#include "testing/ProgrammingErrors.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

class QKHUDHelperTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    QKHUDHelper::resetToastRecordForTesting();
  }
  void TearDown() override {
    QKHUDHelper::resetToastRecordForTesting();
    qktest::UITest::TearDown();
  }

  // The toasts on the window: the views it has beside the root's.
  static std::vector<std::shared_ptr<platform::UIView>> toasts(const platform::UIWindow& window) {
    std::vector<std::shared_ptr<platform::UIView>> found;
    for (const auto& view : window.subviews()) {
      if (std::string(view->className()) == "QKToast") found.push_back(view);
    }
    return found;
  }
};

TEST_F(QKHUDHelperTest, AnEmptyTextShowsNothing) {
  auto window = show(controller("root"));
  for (const auto& empty : {std::optional<std::string>(), std::optional<std::string>(""),
                            std::optional<std::string>("(null)")}) {
    QKHUDHelper::showToastWithMessage(empty);
  }
  EXPECT_TRUE(toasts(*window).empty());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
}

TEST_F(QKHUDHelperTest, AToastAskedForOffTheMainThreadIsReported) {
  auto window = show(controller("root"));
  qktest::ProgrammingErrors errors;
  QKHUDHelper::showToastWithMessage("on main");
  EXPECT_TRUE(errors.messages().empty());
  std::thread([] { QKHUDHelper::showToastWithMessage("off main"); }).join();
  ASSERT_FALSE(errors.messages().empty());
  EXPECT_EQ(errors.messages().front(),
            "QKHUDHelper::showToastWithMessage called off the main thread");
}

TEST_F(QKHUDHelperTest, AToastShowsItsTextCentredOnTheKeyWindowForAMoment) {
  platform::ManualClock clock;
  auto window = show(controller("root"));
  QKHUDHelper::showToastWithMessage("服务器地址不能为空");
  auto shown = toasts(*window);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0]->describeTree().find("text=\"服务器地址不能为空\""), std::string::npos)
      << shown[0]->describeTree();
  EXPECT_NEAR(shown[0]->center().x, window->center().x, 1e-9);
  EXPECT_NEAR(shown[0]->center().y, window->center().y, 1e-9);
  EXPECT_LE(shown[0]->frame().width(), window->bounds().width());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "服务器地址不能为空");

  // Two seconds after the 0.2 s fade-in, then the fade-out.
  clock.advanceSeconds(2.39);
  EXPECT_EQ(toasts(*window).size(), 1u);
  clock.advanceSeconds(0.01);
  EXPECT_TRUE(toasts(*window).empty());
}

TEST_F(QKHUDHelperTest, ToastsAskedTogetherShowOneAfterTheOther) {
  platform::ManualClock clock;
  auto window = show(controller("root"));
  QKHUDHelper::showToastWithMessage("Saved");
  QKHUDHelper::showToastWithMessage(" ");  // spaces are a text
  QKHUDHelper::showToastWithMessage("Saved");  // already showing: once is enough
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "Saved");
  auto texts = [&] {
    std::vector<std::string> found;
    for (const auto& toast : toasts(*window)) {
      for (const auto& sub : toast->subviews()) {
        if (auto label = std::dynamic_pointer_cast<platform::UILabel>(sub)) found.push_back(label->text());
      }
    }
    return found;
  };
  EXPECT_EQ(texts(), std::vector<std::string>{"Saved"});
  clock.advanceSeconds(2.4);
  EXPECT_EQ(texts(), std::vector<std::string>{" "});
  clock.advanceSeconds(2.4);
  EXPECT_TRUE(texts().empty());
}

TEST_F(QKHUDHelperTest, ALongTextStaysLongEnoughToBeRead) {
  struct Case {
    std::string text;
    double stay;  // fully visible, after the 0.2 s fade-in
  };
  const std::string certificate =
      "The server's certificate is not trusted: its issuer is unknown. Ask your administrator "
      "for the certificate authority and add it under Settings.";
  const std::vector<Case> cases = {
      {"Copied", 2.0},
      {certificate, certificate.size() / 15.0},
      {std::string(400, 'w'), 10.0},
      {"证书不受信任，请联系管理员获取证书颁发机构并在设置中添加", 28 * 2 / 15.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QKHUDHelper::resetToastRecordForTesting();
    platform::ManualClock clock;
    auto window = show(controller("root"));
    QKHUDHelper::showToastWithMessage(c.text);
    clock.advanceSeconds(0.2 + c.stay - 0.01);
    EXPECT_EQ(toasts(*window).size(), 1u);
    clock.advanceSeconds(0.01 + 0.2);
    EXPECT_TRUE(toasts(*window).empty());
  }
}

// The loading indicators still meant to show on the view.
std::vector<std::shared_ptr<platform::LoadingOverlay>> indicators(const platform::UIView& view) {
  std::vector<std::shared_ptr<platform::LoadingOverlay>> found;
  for (const auto& sub : view.subviews()) {
    auto overlay = std::dynamic_pointer_cast<platform::LoadingOverlay>(sub);
    if (overlay && !overlay->isHiding()) found.push_back(overlay);
  }
  return found;
}

TEST_F(QKHUDHelperTest, AViewCarriesOneIndicatorAndTheLatestMessageWins) {
  auto root = controller("root");
  auto window = show(root);
  QKHUDHelper::showHUDLoadingInView(root->view());
  QKHUDHelper::showHUDLoadingWithMessage("正在加载", root->view());
  auto shown = indicators(*root->view());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->label()->text(), "正在加载");
  EXPECT_EQ(shown[0]->mode(), platform::LoadingOverlay::Mode::Indeterminate);
  EXPECT_EQ(shown[0]->bezelView()->backgroundColor(), platform::UIColor::whiteColor());
  EXPECT_TRUE(shown[0]->indicator()->isAnimating());
  EXPECT_NE(root->view()->describeTree().find("text=\"正在加载\""), std::string::npos);

  // The key window's hide does not reach the screen's indicator.
  QKHUDHelper::hideHUDLoading();
  EXPECT_EQ(indicators(*root->view()).size(), 1u);
  platform::ManualClock clock;
  QKHUDHelper::hideHUDLoadingInView(root->view());
  EXPECT_TRUE(indicators(*root->view()).empty());
  clock.advanceSeconds(1);
  for (const auto& sub : root->view()->subviews()) {
    EXPECT_EQ(std::dynamic_pointer_cast<platform::LoadingOverlay>(sub), nullptr);
  }
}

TEST_F(QKHUDHelperTest, AnIndicatorWithoutAViewGoesOnTheKeyWindow) {
  auto root = controller("root");
  auto window = show(root);
  QKHUDHelper::showHUDLoading();
  ASSERT_EQ(indicators(*window).size(), 1u);
  EXPECT_TRUE(indicators(*window)[0]->label()->text().empty());
  QKHUDHelper::hideHUDLoadingInView(root->view());  // another view: stays
  EXPECT_EQ(indicators(*window).size(), 1u);
  QKHUDHelper::hideHUDLoadingInView(nullptr, false);
  EXPECT_TRUE(indicators(*window).empty());
}

TEST_F(QKHUDHelperTest, WithoutAKeyWindowNothingIsShown) {
  QKHUDHelper::showHUDLoading();
  QKHUDHelper::hideHUDLoading();
  QKHUDHelper::showToastWithMessage("提示");
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
}

}  // namespace
