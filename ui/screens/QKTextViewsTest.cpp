/*
 * Checks the hint text field, the label-like text view and the placeholder text view by driving
 * them as a user would and reading back their frames, alpha and permitted actions. The fixture
 * shows a window first, and the tests that need focus or layout add their view to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKHintTextField.h"
#include "ui/screens/QKLabelTextView.h"
#include "ui/screens/QKPlaceHolderTextView.h"

namespace {

class QKTextViewsTest : public qktest::UITest {
 protected:
  void SetUp() override {
    // The base fixture is set up before a window is shown on top of it.
    qktest::UITest::SetUp();
    window_ = show(controller("form"));
  }

  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKTextViewsTest, TheHintDotShowsWhileTheFieldIsIdle) {
  auto field = QKHintTextField::hintTextFieldWithFrame({0, 0, 200, 40},
                                                       QKHintTextFieldConfog::defaultConfig());
  window_->addSubview(field);
  field->layoutIfNeeded();
  const auto& hint = field->hintView();
  EXPECT_EQ(field->rightView(), hint);
  // The width is the 10-point dot with 9 points on either side, 9 + 10 + 9 = 28, which also puts
  // the dot at x 9 below.
  EXPECT_EQ(hint->frame().size, (platform::CGSize{28, 10}));
  EXPECT_EQ(hint->frame().maxX(), 200);
  ASSERT_EQ(hint->subviews().size(), 1u);
  const auto& dot = hint->subviews()[0];
  EXPECT_EQ(dot->frame(), platform::CGRect(9, 0, 10, 10));
  // Half of the dot's 10 points, which makes it a circle.
  EXPECT_EQ(dot->layer().cornerRadius(), 5);
  EXPECT_EQ(dot->backgroundColor(), platform::UIColor::colorWithRed(0, 0, 1));
  EXPECT_EQ(field->rightViewRectForBounds(field->bounds()).width(), 28);

  ASSERT_TRUE(qktest::typeText(*field, "42"));
  EXPECT_EQ(field->rightViewRectForBounds(field->bounds()).width(), 0);  // hidden while editing
  ASSERT_TRUE(field->resignFirstResponder());
  // The text "42" is still there, so the hint depends on editing and not on the field being empty.
  EXPECT_EQ(field->rightViewRectForBounds(field->bounds()).width(), 28);
}

TEST_F(QKTextViewsTest, TheDotIsMadeFromTheConfigurationOnce) {
  auto field = QKHintTextField::hintTextFieldWithFrame(
      {0, 0, 200, 40}, [](const QKHintTextFieldConfog::Ptr& config) {
        config->setHintViewSize()(6)->setHintViewMarginRight()(4);
      });
  // A 6-point dot with 4 points on either side: 4 + 6 + 4 = 14.
  EXPECT_EQ(field->hintView()->frame().size, (platform::CGSize{14, 6}));
  field->config()->setHintViewSize()(20);
  // The later size of 20 has no effect, because the hint view already exists.
  EXPECT_EQ(field->hintView()->frame().size, (platform::CGSize{14, 6}));
}

TEST_F(QKTextViewsTest, ALabelTextViewOffersOnlyCopyAndSelectAll) {
  auto view = std::make_shared<QKLabelTextView>();
  view->setText("Shared by Ann");
  // Selects "Shared", so that an action is not refused merely for want of a selection.
  view->setSelectedRange({0, 6});
  EXPECT_FALSE(view->isEditable());
  EXPECT_FALSE(view->isScrollEnabled());
  EXPECT_EQ(view->textContainer().lineFragmentPadding, 0);
  EXPECT_EQ(view->textContainerInset(), platform::UIEdgeInsets());
  for (const char* action : {"copy:", "selectAll:"})
    EXPECT_TRUE(view->canPerformAction(action, nullptr));
  for (const char* action : {"cut:", "paste:", "select:", "delete:", "_share:"})
    EXPECT_FALSE(view->canPerformAction(action, nullptr)) << action;
  // A plain text view offers more for the same state.
  platform::UITextView plain;
  plain.setText("Shared by Ann");
  plain.setSelectedRange({0, 6});
  // The same text and selection allow cutting here, which shows that the refusals above come from
  // QKLabelTextView itself.
  EXPECT_TRUE(plain.canPerformAction("cut:", nullptr));
}

TEST_F(QKTextViewsTest, ThePlaceholderFadesOutWithTextTypedOrSet) {
  auto view = std::make_shared<QKPlaceHolderTextView>(platform::CGRect{0, 0, 300, 120});
  window_->addSubview(view);
  view->setPlaceholder("Say something");
  view->layoutIfNeeded();
  auto label = view->placeHolderLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->tag(), QKPlaceHolderTextView::kPlaceHolderLabelTag);
  EXPECT_EQ(label->alpha(), 1);
  EXPECT_EQ(label->frame().minX(), 5);
  EXPECT_EQ(label->frame().minY(), 8);
  // The view's 300 points less 5 on each side.
  EXPECT_EQ(label->frame().width(), 290);
  // The first subview is drawn first and so lies beneath the others.
  EXPECT_EQ(view->subviews().front(), label);  // behind the text

  ASSERT_TRUE(view->becomeFirstResponder());
  ASSERT_TRUE(view->insertText("hi"));
  EXPECT_EQ(label->alpha(), 0);
  // "hi" takes two deletions; the label returns once the text is empty.
  ASSERT_TRUE(view->deleteBackward());
  ASSERT_TRUE(view->deleteBackward());
  EXPECT_EQ(label->alpha(), 1);
  // Text set in code has to move the label too, without any typing.
  view->setText("set in code");
  EXPECT_EQ(label->alpha(), 0);
  view->setText("");
  EXPECT_EQ(label->alpha(), 1);
}

TEST_F(QKTextViewsTest, AnEmptyPlaceholderNeverMakesALabel) {
  auto view = std::make_shared<QKPlaceHolderTextView>(platform::CGRect{0, 0, 300, 120});
  window_->addSubview(view);
  view->layoutIfNeeded();
  // Setting and clearing the text goes through the same changes that show and hide a label, and
  // must not create one on the way.
  view->setText("x");
  view->setText("");
  view->layoutIfNeeded();
  EXPECT_FALSE(view->placeHolderLabel());
  EXPECT_EQ(view->placeholder(), "");
}

}  // namespace
