/*
 * Checks which index reaches the completion, what the shared record keeps and lets go, and how an
 * input alert's field is set up. Alerts are shown over a root screen and closed by a tap or by the
 * dismiss-all call, and the completions write into local variables that the tests then compare.
 * Weak pointers show when the record releases an alert, which they can do only once the test has
 * dropped its own pointers.
 */
#include "foundation/ui/QKAlertViewHelper.h"

#include <gtest/gtest.h>

#include "testing/AlertTesting.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIAlertView;

class QKAlertViewHelperTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    show(controller("root"));
  }
  // Null will do as the argument, because the dismiss-all call does not read it.
  void TearDown() override {
    // Leaves the process-wide record empty for the next test.
    qk_dismissAllRecordedAlertView(nullptr);
    qktest::UITest::TearDown();
  }

  // With a cancel title the buttons are Cancel 0, OK 1 and Later 2. Without one they are OK 0 and
  // Later 1, and a test that needs a cancel button has to name it.
  static std::shared_ptr<UIAlertView> alert(std::optional<std::string> cancel = "Cancel") {
    return std::make_shared<UIAlertView>("T", "M", nullptr, std::move(cancel),
                                         std::vector<std::string>{"OK", "Later"});
  }
};

TEST_F(QKAlertViewHelperTest, TheCompletionGetsTheDismissingIndex) {
  std::vector<long> indexes;
  auto a = alert();
  qk_showWithCompletion(a, [&](long index) { indexes.push_back(index); });
  // The delegate lives as long as the alert, held by nothing else.
  ASSERT_NE(a->delegate(), nullptr);
  // The alert is made with a null delegate, so this one was put there by the show call.
  EXPECT_NE(std::dynamic_pointer_cast<QKAlertViewBlockTarget>(a->delegate()), nullptr);
  ASSERT_TRUE(qktest::tapAlertViewButton(a, 2));
  EXPECT_EQ(indexes, std::vector<long>{2});
}

TEST_F(QKAlertViewHelperTest, DismissingAllReportsEachCancelIndexAndEmptiesTheRecord) {
  std::vector<std::string> reports;
  auto first = alert();
  auto second = alert(std::nullopt);
  // Makes Later the cancel button. The report "second 1" then shows that each alert's own cancel
  // index is used, not a fixed 0.
  second->setCancelButtonIndex(1);
  auto unrecorded = alert();
  qk_showRecord(first, true, false,
                [&](long i) { reports.push_back("first " + std::to_string(i)); });
  qk_showRecord(second, true, false,
                [&](long i) { reports.push_back("second " + std::to_string(i)); });
  qk_showRecord(unrecorded, false, false,
                [&](long i) { reports.push_back("x " + std::to_string(i)); });
  EXPECT_EQ(qktest::visibleAlertViews().size(), 3u);

  std::weak_ptr<UIAlertView> weakFirst = first, weakSecond = second;
  // The test's own pointers go first; while they lived, the weak ones could not expire.
  first.reset();
  second.reset();
  // The alert passed in was not recorded and has to stay visible: the argument does not choose
  // what is dismissed.
  qk_dismissAllRecordedAlertView(unrecorded);
  // The dismissals are animated, so the loop runs until idle before the reports are read.
  qktest::pumpUntilIdle();
  EXPECT_EQ(reports, (std::vector<std::string>{"first 0", "second 1"}));
  EXPECT_EQ(qktest::visibleAlertViews(), std::vector{unrecorded});
  // Nothing holds them any more: the record is empty.
  EXPECT_EQ(weakFirst.lock(), nullptr);
  EXPECT_EQ(weakSecond.lock(), nullptr);
}

TEST_F(QKAlertViewHelperTest, AClosedAlertStaysRecordedUntilTheNextDismissAll) {
  std::vector<long> indexes;
  std::weak_ptr<UIAlertView> weak;
  {
    // The inner scope ends the test's hold on the alert, so that the record is what keeps it alive
    // afterwards.
    auto a = alert();
    weak = a;
    qk_showRecord(a, true, false, [&](long index) { indexes.push_back(index); });
    ASSERT_TRUE(qktest::tapAlertViewButton(a, 1));
  }
  EXPECT_NE(weak.lock(), nullptr);
  // Showing another one that dismisses the others lets go of the closed
  // one without reporting it again.
  auto next = alert();
  // A second report from the closed alert would add its cancel index 0, and a report from this one
  // 100 or more, so a list that is still {1} rules out both.
  qk_showRecord(next, false, true, [&](long index) { indexes.push_back(index + 100); });
  qktest::pumpUntilIdle();
  EXPECT_EQ(weak.lock(), nullptr);
  EXPECT_EQ(indexes, std::vector<long>{1});
  EXPECT_TRUE(next->isVisible());
}

TEST_F(QKAlertViewHelperTest, InputAlertsHandTheFieldAndTheIndexToTheCompletion) {
  // The tag is the one expected on the field. Only the text style takes a selectAll; the plain
  // input style uses tag 0.
  struct Case {
    bool textStyle;
    bool selectAll;
    long tag;
  } cases[] = {{false, false, 0}, {true, false, 0}, {true, true, 1}};
  for (const auto& c : cases) {
    auto a = alert();
    std::shared_ptr<platform::UITextField> reportedField;
    // No button has index -1, so a completion that never ran would be noticed.
    long reportedIndex = -1;
    auto completion = [&](const std::shared_ptr<platform::UITextField>& field, long index) {
      reportedField = field;
      reportedIndex = index;
    };
    if (c.textStyle) {
      qk_showTextStyleAlertWithDefaultText(a, "report.pdf", c.selectAll, completion);
    } else {
      qk_showInputStyleAlertViewWithDefaultText(a, "report.pdf", completion);
    }
    EXPECT_EQ(a->alertViewStyle(), platform::UIAlertViewStyle::PlainTextInput);
    auto field = a->textFieldAtIndex(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "report.pdf");
    EXPECT_EQ(field->tag(), c.tag);
    // The alert and the field hold the target through different base classes, whose addresses
    // inside one object can differ. Both are cast to the full type first, so that equal pointers
    // mean the same object.
    EXPECT_EQ(std::dynamic_pointer_cast<QKAlertViewBlockTarget>(a->delegate()).get(),
              dynamic_cast<QKAlertViewBlockTarget*>(field->delegate()));

    // Becoming first responder begins editing, which is the moment the target selects the text.
    ASSERT_TRUE(field->becomeFirstResponder());
    const auto selected = field->selectedRange();
    if (c.selectAll) {
      EXPECT_EQ(selected.location, 0u);
      // "report.pdf" has 10 characters, so the selection runs from the start to the end.
      EXPECT_EQ(selected.length, 10u);
    } else {
      EXPECT_EQ(selected.length, 0u);
    }
    field->resignFirstResponder();

    ASSERT_TRUE(qktest::tapAlertViewButton(a, 1));
    EXPECT_EQ(reportedField, field);
    EXPECT_EQ(reportedIndex, 1);
  }
}

}  // namespace
