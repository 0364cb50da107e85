/*
 * Drives the picker sheet with a hand-advanced clock and checks where it sits, when it leaves the
 * window and when the confirm block runs. The fixture puts a root screen in a window, builds a
 * sheet over a twelve-row wheel and records the handed-over rows in chosen. The tests show the
 * sheet, advance past the slide, act through the confirm button, the backdrop tap or the Escape
 * key, and advance again before they look at the outcome.
 */
#include "ui/screens/QKComPickerSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIBarButtonItem.h"
#include "testing/UITestSupport.h"

namespace {

// One object is both data source and delegate, so the fixture passes it twice: a single column of
// twelve rows.
class PickerMonths : public platform::UIPickerViewDataSource, public platform::UIPickerViewDelegate {
 public:
  long numberOfComponentsInPickerView(platform::UIPickerView&) override { return 1; }
  long pickerViewNumberOfRowsInComponent(platform::UIPickerView&, long) override { return 12; }
  std::optional<std::string> pickerViewTitleForRow(platform::UIPickerView&, long row,
                                                   long) override {
    // Rows count from 0 and titles from 1, so row 4 reads "5".
    return std::to_string(row + 1);
  }
};

class QKComPickerSheetTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window = show(controller("root"));
    sheet = QKComPickerSheet::make();
    sheet->setPickerDelegate(months, months);
    sheet->setConfrimBlock([this](platform::UIPickerView& picker) {
      chosen.push_back(picker.selectedRowInComponent(0));
      // Sampled inside the block: once the clock has moved on, the sheet is detached whether or
      // not it was at the hand-over.
      attachedWhenChosen = sheet->superview() != nullptr;
    });
  }

  // Looks the confirm button up by title, not by position; null when the bar has no such item.
  std::shared_ptr<platform::UIBarButtonItem> doneItem() const {
    for (const auto& item : sheet->toolBar()->items()) {
      if (item->title() == "完成") return item;
    }
    return nullptr;
  }

  // Declared first and so destroyed last: the window and the sheet go while the clock still
  // exists.
  platform::ManualClock clock;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<PickerMonths> months = std::make_shared<PickerMonths>();
  std::shared_ptr<QKComPickerSheet> sheet;
  std::vector<long> chosen;
  bool attachedWhenChosen = false;
};

TEST_F(QKComPickerSheetTest, ConfirmHidesAndThenHandsOverThePickerOnce) {
  auto screen = window->bounds();
  // Before show the content waits just below the screen, its top on the bottom edge.
  EXPECT_EQ(sheet->contentView()->frame().minY(), screen.height());
  sheet->show();
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), window);
  EXPECT_EQ(sheet->dismissBackgroundView()->alpha(), 0.4);
  EXPECT_EQ(sheet->contentView()->frame().maxY(), screen.height());
  EXPECT_EQ(sheet->toolBar()->frame().height(), 44);
  EXPECT_EQ(sheet->contentView()->frame().height(), sheet->picker()->frame().height() + 44);

  // Bar: flexible space, the confirm button, 20 points of space.
  const auto& items = sheet->toolBar()->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->systemItem(), platform::UIBarButtonSystemItem::FlexibleSpace);
  EXPECT_EQ(items[2]->width(), 20);

  sheet->picker()->userSelectRow(4, 0);
  auto done = doneItem();
  ASSERT_NE(done, nullptr);
  done->sendAction();
  // The second tap comes while the sheet is already hiding; the single 4 expected below proves
  // that it adds no second hand-over.
  done->sendAction();
  EXPECT_TRUE(chosen.empty());
  // The block is still due 0.2 s into the hide and has run by 0.3 s.
  clock.advanceSeconds(0.2);
  EXPECT_TRUE(chosen.empty());
  clock.advanceSeconds(0.1);
  EXPECT_EQ(chosen, (std::vector<long>{4}));
  EXPECT_FALSE(attachedWhenChosen);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_EQ(sheet->contentView()->frame().minY(), screen.height());
}

TEST_F(QKComPickerSheetTest, ATapOnTheBackdropHidesWithoutAChoiceAndTheSheetShowsAgain) {
  sheet->show();
  clock.advanceSeconds(0.3);
  EXPECT_TRUE(qktest::fireGesture(sheet->dismissBackgroundView()->gestureRecognizers().at(0)));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_TRUE(chosen.empty());

  // The same sheet goes round again, so the cancelled round must leave the confirm block in place.
  sheet->show();
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), window);
  doneItem()->sendAction();
  clock.advanceSeconds(0.3);
  EXPECT_EQ(chosen.size(), 1u);
}

// Escape over a screen cancels the picker, choosing nothing: the screen stays.
TEST_F(QKComPickerSheetTest, EscapeCancelsAndLeavesTheScreenUnderIt) {
  auto navigation = std::make_shared<platform::UINavigationController>(controller("settings"));
  // This window replaces the fixture's, so that a pushed screen lies under the sheet, one that
  // Escape could pop.
  window = show(navigation);
  navigation->pushViewController(controller("link"), false);
  clock.advanceSeconds(0.3);
  sheet->show();
  clock.advanceSeconds(0.3);
  platform::UIInputRouter router;
  router.key(platform::UIInputRouter::Key::Escape);
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen stays";
}

}  // namespace
