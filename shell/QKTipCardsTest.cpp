/*
 * Presents two tip cards over a plain root controller and checks their layout and that their
 * button closes them. Each test presents without animation, lets the run loop go idle and forces a
 * layout before it reads any frame.
 */
#include "shell/QKFunctionTipsViewController.h"
#include "shell/QKNewGuideViewController.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

class QKTipCardsTest : public qktest::UITest {
 protected:
  // Presents the cards; its presentedViewController becoming null is how the tests see that a card
  // has closed.
  std::shared_ptr<platform::UIViewController> root_ = std::make_shared<platform::UIViewController>();
};

TEST_F(QKTipCardsTest, OnlyTheCloseButtonClosesTheNewFeatureCard) {
  auto window = show(root_);
  auto card = std::make_shared<QKNewGuideViewController>();
  root_->presentViewController(card, false, nullptr);
  qktest::pumpUntilIdle();
  window->layoutIfNeeded();
  EXPECT_EQ(card->backgroundView()->frame().height(), 240);
  EXPECT_FALSE(card->detailLabel()->isEditable());
  // The button's container starts below the card's lower edge, so the button lies outside the
  // card.
  EXPECT_GT(card->cancelButton()->superview()->frame().minY(), card->backgroundView()->frame().maxY());
  // Either no touches or no recognisers is enough; only a card with both could react to a tap.
  EXPECT_FALSE(card->backgroundView()->isUserInteractionEnabled() &&
               !card->backgroundView()->gestureRecognizers().empty())
      << "taps on the card do nothing";
  ASSERT_TRUE(qktest::tap(card->cancelButton()));
  EXPECT_EQ(root_->presentedViewController(), nullptr) << "closed at once";
}

TEST_F(QKTipCardsTest, TheZipTipsCardIsDrawnAndUnderstoodClosesIt) {
  auto window = show(root_);
  auto card = std::make_shared<QKFunctionTipsViewController>();
  // Read before presenting, so the card has to choose this style when it is made.
  EXPECT_EQ(card->modalPresentationStyle(), platform::UIModalPresentationStyle::OverFullScreen);
  root_->presentViewController(card, false, nullptr);
  qktest::pumpUntilIdle();
  window->layoutIfNeeded();
  const auto cardFrame = card->backgroundView()->frame();
  // The button's lower edge plus 14 must fit into the card's height, with half a point allowed for
  // rounding.
  EXPECT_LE(card->cancelButton()->frame().maxY() + 14, cardFrame.height() + 0.5) << "the button inside";
  EXPECT_EQ(card->tipsLabel()->numberOfLines(), 2);
  EXPECT_EQ(card->tipsDetailLabel()->numberOfLines(), 4);
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/function-tips.png"), std::nullopt);
  ASSERT_TRUE(qktest::tap(card->cancelButton()));
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

}  // namespace
