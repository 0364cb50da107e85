#include "ui/widgets/QKDatePickerViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSTimeZone.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::NSDate;
using Range = std::shared_ptr<QKCalendarDateRange>;

class DatePickerOwner : public QKDatePickerViewControllerDelegate {
 public:
  bool datePickerControllerShouldSelectDate(QKDatePickerViewController&,
                                            QKCalendar&,
                                            NSDate) override {
    heard.push_back("should");
    return allow;
  }
  void datePickerControllerDidSelectPermanentDate(QKDatePickerViewController&,
                                                  QKCalendar&) override {
    heard.push_back("permanent");
  }
  void datePickerControllerDidSelectedStartDateWithRange(QKDatePickerViewController&,
                                                         QKCalendar&,
                                                         const Range& r) override {
    heard.push_back("start");
    last = r;
  }
  void datePickerControllerDidSelectedEndDateWithRange(QKDatePickerViewController&,
                                                       QKCalendar&,
                                                       const Range& r) override {
    heard.push_back("end");
    last = r;
  }
  void datePickerControllerDidSelectedDateWithRange(QKDatePickerViewController&,
                                                    QKCalendar&,
                                                    const Range& r) override {
    heard.push_back("range");
    last = r;
  }
  std::vector<std::string> take() { return std::exchange(heard, {}); }

  bool allow = true;
  std::vector<std::string> heard;
  Range last;
};

class QKDatePickerViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("Europe/Berlin"));
  }
  void TearDown() override {
    platform::NSTimeZone::setSystemTimeZone(nullptr);
    UITest::TearDown();
  }

  // Pushed above a root in a navigation stack, its calendar laid out.
  void open(long selection, bool canPermanent = true, Range preselected = nullptr) {
    picker = QKDatePickerViewController::datePickerControllerWithSelection(selection);
    picker->setCanPermanent(canPermanent);
    picker->setDefaultRange(std::move(preselected));
    picker->setDelegate(owner);
    root = controller("root");
    navigation = std::make_shared<platform::UINavigationController>(root);
    window = show(navigation);
    picker->pushFromViewController(root);
    qktest::pumpUntilIdle();
    picker->view()->layoutIfNeeded();
    picker->calendarView()->layoutIfNeeded();
  }
  NSDate day(int64_t y, int64_t m, int64_t d) {
    return *picker->calendarView()->calculator()->calendar()->dateFromComponents(
        {.year = y, .month = m, .day = d});
  }
  platform::NSIndexPath show(NSDate date) {
    auto& calendar = picker->calendarView();
    auto path = *calendar->calculator()->indexPathForDate(date);
    calendar->collectionView()->scrollToItemAtIndexPath(
        path, platform::UICollectionViewScrollPosition::CenteredVertically, false);
    calendar->collectionView()->layoutIfNeeded();
    return path;
  }
  using UITest::show;
  std::shared_ptr<QKCalendarDateCell> cell(NSDate date) {
    return std::dynamic_pointer_cast<QKCalendarDateCell>(
        picker->calendarView()->collectionView()->cellForItemAtIndexPath(show(date)));
  }
  bool tap(NSDate date) {
    bool tapped = picker->calendarView()->collectionView()->selectItemByTouch(show(date));
    qktest::pumpUntilIdle();
    return tapped;
  }
  std::vector<std::string> buttons() {
    std::vector<std::string> titles;
    for (const auto& item : picker->navigationItem()->rightBarButtonItems()) {
      titles.push_back(item->title());
    }
    return titles;
  }
  bool stays() { return navigation->topViewController() == picker; }

  std::shared_ptr<DatePickerOwner> owner = std::make_shared<DatePickerOwner>();
  std::shared_ptr<platform::UIViewController> root = controller("root");
  std::shared_ptr<platform::UINavigationController> navigation;
  std::shared_ptr<QKDatePickerViewController> picker;
  std::shared_ptr<platform::UIWindow> window;
};

TEST_F(QKDatePickerViewControllerTest, SingleModeSendsTheDayAndCloses) {
  open(QKCalendarSelectionSingle);
  EXPECT_EQ(picker->title(), "Select Date");
  ASSERT_TRUE(stays());
  ASSERT_TRUE(tap(day(2030, 6, 12)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "range"}));
  ASSERT_NE(owner->last, nullptr);
  EXPECT_EQ(*owner->last->startDate(), day(2030, 6, 12));
  EXPECT_EQ(*owner->last->endDate(), day(2030, 6, 12));
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(QKDatePickerViewControllerTest, RangeModeSendsTheStartThenTheEndAndTheRange) {
  open(QKCalendarSelectionRange);
  ASSERT_TRUE(tap(day(2030, 6, 12)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "start"}));
  EXPECT_TRUE(stays());
  // An earlier day moves the start.
  ASSERT_TRUE(tap(day(2030, 6, 10)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "start"}));
  EXPECT_TRUE(stays());
  EXPECT_EQ(cell(day(2030, 6, 10))->state(), QKCalendarDateCellStateStart);
  ASSERT_TRUE(tap(day(2030, 6, 14)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "end", "range"}));
  EXPECT_EQ(*owner->last->startDate(), day(2030, 6, 10));
  EXPECT_EQ(*owner->last->endDate(), day(2030, 6, 14));
  EXPECT_EQ(owner->last->state(), QKCalendarDateRangeStateComplete);
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(QKDatePickerViewControllerTest, PermanentIsOfferedOnlyForOneDay) {
  struct Case {
    long selection;
    bool canPermanent;
    std::vector<std::string> buttons;
  } cases[] = {
      {QKCalendarSelectionSingle, true, {"permanent", "Today"}},
      {QKCalendarSelectionSingle, false, {"Today"}},
      {QKCalendarSelectionRange, true, {"Today"}},
  };
  for (const auto& c : cases) {
    picker = QKDatePickerViewController::datePickerControllerWithSelection(c.selection);
    picker->setCanPermanent(c.canPermanent);
    picker->view();  // loads it
    EXPECT_EQ(buttons(), c.buttons) << c.selection << c.canPermanent;
  }
  open(QKCalendarSelectionSingle);
  picker->navigationItem()->rightBarButtonItems().front()->sendAction();
  qktest::pumpUntilIdle();
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"permanent"}));
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(QKDatePickerViewControllerTest, AVetoChangesNothingAndSendsNothingElse) {
  open(QKCalendarSelectionRange);
  ASSERT_TRUE(tap(day(2030, 6, 12)));
  owner->take();
  owner->allow = false;
  ASSERT_TRUE(tap(day(2030, 6, 15)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should"}));
  EXPECT_TRUE(stays());
  EXPECT_EQ(cell(day(2030, 6, 12))->state(), QKCalendarDateCellStateStart);
  EXPECT_EQ(cell(day(2030, 6, 15))->state(), QKCalendarDateCellStateNormal);
}

TEST_F(QKDatePickerViewControllerTest, DaysBeforeTodayAreNotTaken) {
  open(QKCalendarSelectionSingle);
  NSDate today = *picker->calendarView()->today();
  NSDate yesterday = platform::dateByAddingSeconds(today, -12 * 3600);
  // The list opens at today.
  auto path = *picker->calendarView()->calculator()->indexPathForDate(today);
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return picker->calendarView()->collectionView()->cellForItemAtIndexPath(path) != nullptr;
  }));
  EXPECT_FALSE(tap(yesterday));
  EXPECT_TRUE(owner->take().empty());
  EXPECT_TRUE(stays());
  EXPECT_TRUE(tap(today));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "range"}));
}

TEST_F(QKDatePickerViewControllerTest, APreselectedDayOpensAtItsMonthMarked) {
  open(QKCalendarSelectionSingle, true,
       QKCalendarDateRange::rangeWithStartDateLengthOfDays(
           *platform::NSCalendar::currentCalendar()->dateFromComponents(
               {.year = 2030, .month = 9, .day = 3, .hour = 15}),
           1));
  NSDate marked = day(2030, 9, 3);
  auto path = *picker->calendarView()->calculator()->indexPathForDate(marked);
  auto& view = picker->calendarView()->collectionView();
  ASSERT_TRUE(qktest::pumpUntil([&] { return view->cellForItemAtIndexPath(path) != nullptr; }));
  auto shown = std::dynamic_pointer_cast<QKCalendarDateCell>(view->cellForItemAtIndexPath(path));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->state(), QKCalendarDateCellStateSelected);
  EXPECT_EQ(shown->desLabel()->text(), "start/end");
  EXPECT_EQ(picker->defaultRange()->state(), QKCalendarDateRangeStateNone);
}

TEST_F(QKDatePickerViewControllerTest, APresentedPickerDismissesItself) {
  picker = QKDatePickerViewController::datePickerControllerWithSelection(QKCalendarSelectionSingle);
  picker->setDelegate(owner);
  navigation = std::make_shared<platform::UINavigationController>(root);
  window = show(navigation);
  picker->presentFromViewController(nullptr);
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  picker->presentFromViewController(root);
  qktest::pumpUntilIdle();
  ASSERT_NE(navigation->presentedViewController(), nullptr);
  EXPECT_EQ(picker->fromViewController(), root.get());
  picker->view()->layoutIfNeeded();
  picker->calendarView()->layoutIfNeeded();
  ASSERT_TRUE(tap(day(2031, 1, 20)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "range"}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation->presentedViewController() == nullptr; }));
}

}  // namespace
