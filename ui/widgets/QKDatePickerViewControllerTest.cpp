/*
 * Runs the date picker in a navigation stack, taps its day cells and checks which messages the
 * owner hears, in what order, when the screen closes and what is drawn. The owner notes messages
 * as short words, and a test takes them after a tap to compare the exact sequence. The fixture's
 * helpers turn a date into an index path and scroll there, because a cell can be read or tapped
 * only while it is on show. After a tap the run loop is pumped, so that a pop has ended before the
 * stack is looked at. The time zone is fixed, so that dates built in the tests and in the picker
 * name the same days.
 */
#include "ui/widgets/QKDatePickerViewController.h"

#include <gtest/gtest.h>

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

using platform::NSDate;
using Range = std::shared_ptr<QKCalendarDateRange>;

// Leaves datePickerControllerDidSelectDate at its empty default, so that message never shows up in
// the lists of words.
class DatePickerOwner : public QKDatePickerViewControllerDelegate {
 public:
  bool datePickerControllerShouldSelectDate(QKDatePickerViewController&,
                                            QKCalendar&,
                                            NSDate) override {
    // Noted before the answer is given, so a refused tap still leaves "should".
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
  // Hands over the words and empties the list, so the next check sees only what came after this
  // one.
  std::vector<std::string> take() { return std::exchange(heard, {}); }

  // The answer to "should"; false refuses the day.
  bool allow = true;
  std::vector<std::string> heard;
  // Shares the range object that came with the latest message; it is not a copy.
  Range last;
};

class QKDatePickerViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // Must come before a picker is made, so its calendar starts out in this zone.
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("Europe/Berlin"));
  }
  void TearDown() override {
    // The zone is set for the whole process and must not carry over into other tests.
    platform::NSTimeZone::setSystemTimeZone(nullptr);
    UITest::TearDown();
  }

  // Pushed above a root in a navigation stack, its calendar laid out.
  void open(long selection, bool canPermanent = true, Range preselected = nullptr) {
    picker = QKDatePickerViewController::datePickerControllerWithSelection(selection);
    // This and the preselected range go in before the push, because viewDidLoad reads them once
    // and ignores later changes.
    picker->setCanPermanent(canPermanent);
    picker->setDefaultRange(std::move(preselected));
    picker->setDelegate(owner);
    root = controller("root");
    navigation = std::make_shared<platform::UINavigationController>(root);
    window = show(navigation);
    picker->pushFromViewController(root);
    // The push must be over and both views laid out before cells can be looked up.
    qktest::pumpUntilIdle();
    picker->view()->layoutIfNeeded();
    picker->calendarView()->layoutIfNeeded();
  }
  // Needs a picker, whose own calendar does the work. With no hour given, the result is the start
  // of the day, which is what the tests compare the range's ends with.
  NSDate day(int64_t y, int64_t m, int64_t d) {
    return *picker->calendarView()->calculator()->calendar()->dateFromComponents(
        {.year = y, .month = m, .day = d});
  }
  // Scrolls without animation and lays out at once, so the cell exists on return. Declaring this
  // overload hides the base's window-showing show, which the using line below brings back.
  platform::NSIndexPath show(NSDate date) {
    auto& calendar = picker->calendarView();
    auto path = *calendar->calculator()->indexPathForDate(date);
    calendar->collectionView()->scrollToItemAtIndexPath(
        path, platform::UICollectionViewScrollPosition::CenteredVertically, false);
    calendar->collectionView()->layoutIfNeeded();
    return path;
  }
  using UITest::show;
  // Moves the list to the date as a side effect; null if what is there is not a day cell.
  std::shared_ptr<QKCalendarDateCell> cell(NSDate date) {
    return std::dynamic_pointer_cast<QKCalendarDateCell>(
        picker->calendarView()->collectionView()->cellForItemAtIndexPath(show(date)));
  }
  // Tells whether the list took the touch, not whether the day was chosen: a day refused by the
  // delegate still gives true, a disabled day false.
  bool tap(NSDate date) {
    bool tapped = picker->calendarView()->collectionView()->selectItemByTouch(show(date));
    qktest::pumpUntilIdle();
    return tapped;
  }
  // In the bar's order for right-hand items, so the first title is the outermost one.
  std::vector<std::string> buttons() {
    std::vector<std::string> titles;
    for (const auto& item : picker->navigationItem()->rightBarButtonItems()) {
      titles.push_back(item->title());
    }
    return titles;
  }
  bool stays() { return navigation->topViewController() == picker; }
  // Every day cell on show in the section reads the number of its own day,
  // in a label of that number's size; answers how many there were.
  int checkDayTexts(long section) {
    auto& calendar = picker->calendarView();
    auto& view = calendar->collectionView();
    int checked = 0;
    for (long item = 0; item < view->numberOfItemsInSection(section); ++item) {
      auto shown = std::dynamic_pointer_cast<QKCalendarDateCell>(
          view->cellForItemAtIndexPath({section, item}));
      // Off the screen there is no cell to check.
      if (!shown) continue;
      auto date = calendar->calculator()->dateAtIndexPath(platform::NSIndexPath{section, item});
      // A slot that stands for no date has no number to compare.
      if (!date) continue;
      auto number = calendar->calculator()->calendar()->components(platform::NSCalendarUnitDay,
                                                                     *date).day;
      const auto& title = shown->titleLabel();
      EXPECT_EQ(title->text(), std::to_string(*number)) << section << " " << item;
      // Catches a reused cell whose label kept the width of its former number, say that of "7"
      // when it now reads "13".
      EXPECT_EQ(title->frame().width(), std::ceil(title->sizeThatFits({}).width))
          << title->text();
      ++checked;
    }
    // Callers demand a minimum, since a section with nothing on show would otherwise pass
    // unchecked.
    return checked;
  }
  // Where the view lies in the window's picture of the scale.
  platform::CGRect inWindow(platform::UIView& view, platform::CGFloat scale = 1) {
    // Converts to window points first and scales after: x 10 and width 40 become 20 and 80 at
    // scale 2.
    auto r = view.convertRectToView(view.bounds(), window.get());
    return {r.minX() * scale, r.minY() * scale, r.width() * scale, r.height() * scale};
  }

  // The picker holds its delegate weakly, so this reference keeps the owner alive.
  std::shared_ptr<DatePickerOwner> owner = std::make_shared<DatePickerOwner>();
  std::shared_ptr<platform::UIViewController> root = controller("root");
  std::shared_ptr<platform::UINavigationController> navigation;
  std::shared_ptr<QKDatePickerViewController> picker;
  std::shared_ptr<platform::UIWindow> window;
};

TEST_F(QKDatePickerViewControllerTest, SingleModeSendsTheDayAndCloses) {
  open(QKCalendarSelectionSingle);
  EXPECT_EQ(picker->title(), QKUnity::getLocalizedString(std::string("Select Date")));
  ASSERT_TRUE(stays());
  // A day in the future, as the calendar's default minimum is the moment it was made.
  ASSERT_TRUE(tap(day(2030, 6, 12)));
  // No "end" here: that message belongs to range mode.
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "range"}));
  ASSERT_NE(owner->last, nullptr);
  EXPECT_EQ(*owner->last->startDate(), day(2030, 6, 12));
  // A single day is a range that starts and ends on the same date.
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
  // The start has moved from the 12th to the 10th, and with no end yet the screen is still open.
  EXPECT_EQ(cell(day(2030, 6, 10))->state(), QKCalendarDateCellStateStart);
  ASSERT_TRUE(tap(day(2030, 6, 14)));
  // The end is told before the whole range, both from this one tap, and the range runs from the
  // moved start.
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
      {QKCalendarSelectionSingle, true, {QKUnity::getLocalizedString(std::string("permanent")), "Today"}},
      {QKCalendarSelectionSingle, false, {"Today"}},
      {QKCalendarSelectionRange, true, {"Today"}},
  };
  for (const auto& c : cases) {
    // Needs a fresh picker for each case, because the bar buttons are built once, at load.
    picker = QKDatePickerViewController::datePickerControllerWithSelection(c.selection);
    picker->setCanPermanent(c.canPermanent);
    picker->view();  // loads it
    EXPECT_EQ(buttons(), c.buttons) << c.selection << c.canPermanent;
  }
  open(QKCalendarSelectionSingle);
  // The front item is "permanent", as the first case of the table shows.
  picker->navigationItem()->rightBarButtonItems().front()->sendAction();
  qktest::pumpUntilIdle();
  // No "should" comes first: there is no day to ask about.
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"permanent"}));
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(QKDatePickerViewControllerTest, AVetoChangesNothingAndSendsNothingElse) {
  open(QKCalendarSelectionRange);
  ASSERT_TRUE(tap(day(2030, 6, 12)));
  // Drops the "should" and "start" of the first tap.
  owner->take();
  owner->allow = false;
  // True even though the day is refused: the touch arrived and the owner was asked.
  ASSERT_TRUE(tap(day(2030, 6, 15)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should"}));
  EXPECT_TRUE(stays());
  // The half-made range survives the refusal, with its start still on the 12th and no mark on the
  // 15th.
  EXPECT_EQ(cell(day(2030, 6, 12))->state(), QKCalendarDateCellStateStart);
  EXPECT_EQ(cell(day(2030, 6, 15))->state(), QKCalendarDateCellStateNormal);
}

TEST_F(QKDatePickerViewControllerTest, DaysBeforeTodayAreNotTaken) {
  open(QKCalendarSelectionSingle);
  NSDate today = *picker->calendarView()->today();
  // Half a day back from the start of today is about noon yesterday, inside that day even when the
  // clocks change.
  NSDate yesterday = platform::dateByAddingSeconds(today, -12 * 3600);
  // The list opens at today.
  auto path = *picker->calendarView()->calculator()->indexPathForDate(today);
  // Waits without scrolling, so it passes only if the list opened where today is visible.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return picker->calendarView()->collectionView()->cellForItemAtIndexPath(path) != nullptr;
  }));
  // The list itself turns the touch away, so the owner is not even asked.
  EXPECT_FALSE(tap(yesterday));
  EXPECT_TRUE(owner->take().empty());
  EXPECT_TRUE(stays());
  // Today is taken although the minimum is a moment during today, so the limit goes by day and not
  // by time.
  EXPECT_TRUE(tap(today));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "range"}));
}

TEST_F(QKDatePickerViewControllerTest, APreselectedDayOpensAtItsMonthMarked) {
  // Preselects 3 September at 15:00, a time within the day, to show that the mark depends on the
  // day alone.
  open(QKCalendarSelectionSingle, true,
       QKCalendarDateRange::rangeWithStartDateLengthOfDays(
           *platform::NSCalendar::currentCalendar()->dateFromComponents(
               {.year = 2030, .month = 9, .day = 3, .hour = 15}),
           1));
  NSDate marked = day(2030, 9, 3);
  auto path = *picker->calendarView()->calculator()->indexPathForDate(marked);
  auto& view = picker->calendarView()->collectionView();
  // Nothing here scrolls the list, so finding the cell proves where the picker opened.
  ASSERT_TRUE(qktest::pumpUntil([&] { return view->cellForItemAtIndexPath(path) != nullptr; }));
  auto shown = std::dynamic_pointer_cast<QKCalendarDateCell>(view->cellForItemAtIndexPath(path));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->state(), QKCalendarDateCellStateSelected);
  // One day is both ends of its range, so its label carries both words.
  EXPECT_EQ(shown->desLabel()->text(), QKUnity::getLocalizedString(std::string("start")) + "/" + QKUnity::getLocalizedString(std::string("end")));
  // Marking the day leaves the owner's range object untouched: its state still reads none.
  EXPECT_EQ(picker->defaultRange()->state(), QKCalendarDateRangeStateNone);
}

// The picker opens on the chosen day's month, its heading on top and its
// days under it, not on the blank rows that end the month before; with no
// day chosen, on today's month.
TEST_F(QKDatePickerViewControllerTest, ThePickerOpensOnTheChosenMonthWithItsHeadingOnTop) {
  // Noon keeps the date well away from either midnight.
  const auto berlin = [](int64_t y, int64_t m, int64_t d) {
    return *platform::NSCalendar::currentCalendar()->dateFromComponents({.year = y, .month = m, .day = d, .hour = 12});
  };
  // December 2026 ends on a Thursday; November 2026 leaves a blank last row.
  for (std::optional<NSDate> chosen : {std::optional<NSDate>(berlin(2026, 12, 30)),
                                       std::optional<NSDate>(berlin(2030, 9, 3)), std::optional<NSDate>()}) {
    // Builds a new picker and stack on each turn, as the opening position is set at load.
    open(QKCalendarSelectionSingle, true, chosen ? QKCalendarDateRange::rangeWithOneDate(*chosen) : nullptr);
    const NSDate month = chosen ? *chosen : *picker->calendarView()->today();
    SCOPED_TRACE(qk_stringWithFormat(month, "yyyy-MM-dd"));
    auto& view = picker->calendarView()->collectionView();
    view->layoutIfNeeded();
    const double top = view->contentOffset().y;
    std::vector<std::string> onTop;
    for (const auto& sub : view->subviews()) {
      auto header = std::dynamic_pointer_cast<QKCalendarSeparatorReusableView>(sub);
      // Picks the header that covers the list's top edge, give or take half a point. With the top
      // at 1000, a header from 1000 to 1040 counts and one that ends at 1000 does not.
      if (header && !header->isHidden() && header->frame().minY() <= top + 0.5 && header->frame().maxY() > top + 0.5)
        onTop.push_back(header->title().value_or(""));
    }
    // Exactly one header may lie there, with the month's own title.
    EXPECT_EQ(onTop, std::vector<std::string>{qk_stringWithFormat(month, "yyyy MMM")});
    // The first row under the heading holds the month's first day.
    auto path = *picker->calendarView()->calculator()->indexPathForDate(
        *platform::NSCalendar::currentCalendar()->dateFromComponents(
            {.year = platform::NSCalendar::currentCalendar()->components(platform::NSCalendarUnitYear, month).year,
             .month = platform::NSCalendar::currentCalendar()->components(platform::NSCalendarUnitMonth, month).month,
             .day = 1, .hour = 12}));
    auto first = view->cellForItemAtIndexPath(path);
    ASSERT_NE(first, nullptr);
    // The first day's row must start within one header height of the top, plus a point for
    // rounding. A blank row of 50 points left between them would break this.
    EXPECT_LT(first->frame().minY() - top, picker->calendarView()->config()->sectionHeaderHeight() + 1);
  }
  // No value means the picture was written without an error.
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/date-picker-chosen-month.png", 2), std::nullopt);
}

TEST_F(QKDatePickerViewControllerTest, APresentedPickerDismissesItself) {
  picker = QKDatePickerViewController::datePickerControllerWithSelection(QKCalendarSelectionSingle);
  picker->setDelegate(owner);
  navigation = std::make_shared<platform::UINavigationController>(root);
  window = show(navigation);
  // With no source screen the call does nothing, so the same picker can still be presented below.
  picker->presentFromViewController(nullptr);
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  picker->presentFromViewController(root);
  qktest::pumpUntilIdle();
  // Presented from root, but the navigation controller around it is the one that reports the
  // picker's stack.
  ASSERT_NE(navigation->presentedViewController(), nullptr);
  EXPECT_EQ(picker->fromViewController(), root.get());
  // This test does without open, so it has to lay out both views itself before the tap.
  picker->view()->layoutIfNeeded();
  picker->calendarView()->layoutIfNeeded();
  ASSERT_TRUE(tap(day(2031, 1, 20)));
  EXPECT_EQ(owner->take(), (std::vector<std::string>{"should", "range"}));
  // The dismissal may still be running after the tap, so this waits for its end.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation->presentedViewController() == nullptr; }));
}

// A picked range as the user sees it: the ends blue, the days between light
// grey, the week-day header and the month title drawn; a tap after it
// reloads the list and the cells, reused for other days, read their own.
TEST_F(QKDatePickerViewControllerTest, ThePickedRangeIsDrawnAndReusedCellsReadTheirDays) {
  using namespace qktest::pixel;
  // Stands in for day(), which needs a picker, and the range must exist before open makes one.
  auto calendarDay = [](int64_t d) {
    return *platform::NSCalendar::currentCalendar()->dateFromComponents(
        {.year = 2030, .month = 9, .day = d});
  };
  open(QKCalendarSelectionRange, true,
       QKCalendarDateRange::rangeWithStartDate(calendarDay(3), calendarDay(7)));
  auto& calendar = picker->calendarView();
  auto& view = calendar->collectionView();
  const auto start = *calendar->calculator()->indexPathForDate(day(2030, 9, 3));
  ASSERT_TRUE(qktest::pumpUntil([&] { return view->cellForItemAtIndexPath(start) != nullptr; }));
  // Layout has to be finished before the cells are read and the picture is taken.
  window->layoutIfNeeded();
  // Unlike cell(), looks without scrolling, so the range stays in place for the picture; null if
  // the day is off the screen.
  auto at = [&](int d) {
    return std::dynamic_pointer_cast<QKCalendarDateCell>(
        view->cellForItemAtIndexPath(*calendar->calculator()->indexPathForDate(day(2030, 9, d))));
  };
  ASSERT_NE(at(3), nullptr);
  ASSERT_NE(at(5), nullptr);
  ASSERT_NE(at(7), nullptr);
  EXPECT_EQ(at(3)->state(), QKCalendarDateCellStateStart);
  EXPECT_EQ(at(5)->state(), QKCalendarDateCellStateInRange);
  EXPECT_EQ(at(7)->state(), QKCalendarDateCellStateEnd);
  // September has 30 days, so more than 20 means that most of the month was on show and checked.
  EXPECT_GT(checkDayTexts(start.section), 20);

  // Two pixels per point, which is why the rectangles below are asked for at scale 2.
  auto picture = platform::snapshotView(*window, 2);
  ASSERT_NE(picture, nullptr);
  const auto& image = *picture->cgImage();
  // The picker's blue as alpha, red, green, blue: 44 is 2C, 125 is 7D and 241 is F1.
  constexpr uint32_t kPickerBlue = 0xFF2C7DF1;
  // Two pixels in from the top left, so the sample misses the cell's edge and also the number in
  // the middle.
  auto corner = [&](platform::UIView& v) {
    auto r = inWindow(v, 2);
    return std::pair{static_cast<int>(r.minX()) + 2, static_cast<int>(r.minY()) + 2};
  };
  auto [sx, sy] = corner(*at(3));
  EXPECT_TRUE(qktest::pixelIs(image, sx, sy, kPickerBlue));
  auto [mx, my] = corner(*at(5));
  // The grey given for days in range: 238 is EE in each channel.
  EXPECT_TRUE(qktest::pixelIs(image, mx, my, 0xFFEEEEEE));
  auto [ex, ey] = corner(*at(7));
  EXPECT_TRUE(qktest::pixelIs(image, ex, ey, kPickerBlue));
  // The 20th lies outside the 3rd to the 7th and keeps the plain background.
  auto [nx, ny] = corner(*at(20));
  EXPECT_TRUE(qktest::pixelIs(image, nx, ny, kWhite));
  // The end's number in white on the blue.
  bool whiteInk = false;
  auto end = inWindow(*at(7)->titleLabel(), 2);
  for (int y = static_cast<int>(end.minY()); y < static_cast<int>(end.maxY()); ++y) {
    for (int x = static_cast<int>(end.minX()); x < static_cast<int>(end.maxX()); ++x) {
      // One near-white pixel is enough; the tolerance of 16 allows for smoothed glyph edges.
      whiteInk = whiteInk || qktest::pixelIs(image, x, y, kWhite, 16);
    }
  }
  EXPECT_TRUE(whiteInk);
  // The week-day header: white, its names in ink, its line along the bottom.
  auto& weekdays = calendar->weekdayView();
  auto header = inWindow(*weekdays, 2);
  EXPECT_TRUE(qktest::pixelIs(image, static_cast<int>(header.minX()) + 2,
                              static_cast<int>(header.minY()) + 2, kWhite));
  // maxY is the first pixel row below the header, so one less is its last row, where the line is;
  // 248 is F8.
  EXPECT_TRUE(qktest::pixelIs(image, static_cast<int>(header.minX()) + 2,
                              static_cast<int>(header.maxY()) - 1, 0xFFF8F8F8));
  bool names = false;
  for (const auto& label : weekdays->weekDayViews()) {
    auto r = inWindow(*label, 2);
    for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()) && !names; ++y) {
      for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
        // Against the white background, a pixel clearly off white counts as ink, whatever the
        // colour of the names.
        names = names || !qktest::pixelIs(image, x, y, kWhite, 16);
      }
    }
  }
  EXPECT_TRUE(names);
  // The month's title, black on white.
  auto month = std::dynamic_pointer_cast<QKCalendarSeparatorReusableView>(
      view->supplementaryViewForElementKind(platform::UICollectionElementKindSectionHeader,
                                            {start.section, 0}));
  ASSERT_NE(month, nullptr);
  auto title = inWindow(*month, 2);
  EXPECT_TRUE(qktest::pixelIs(image, static_cast<int>(title.minX()) + 2,
                              static_cast<int>(title.minY()) + 2, kWhite));
  bool titleInk = false;
  for (int y = static_cast<int>(title.minY()); y < static_cast<int>(title.maxY()); ++y) {
    for (int x = static_cast<int>(title.minX()); x < static_cast<int>(title.maxX()); ++x) {
      // The wider tolerance of 64 accepts smoothed strokes that never reach full black.
      titleInk = titleInk || qktest::pixelIs(image, x, y, 0xFF000000, 64);
    }
  }
  EXPECT_TRUE(titleInk);
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/date-picker.png", 2),
            std::nullopt);

  // A tap starts a new range; the reload lays out what is on show only.
  ASSERT_TRUE(tap(day(2031, 2, 13)));
  // The old range was complete, so this tap begins a new one with a start only, and the picker
  // waits for its end.
  EXPECT_TRUE(stays());
  window->layoutIfNeeded();
  const auto thirteen = *calendar->calculator()->indexPathForDate(day(2031, 2, 13));
  EXPECT_EQ(std::dynamic_pointer_cast<QKCalendarDateCell>(view->cellForItemAtIndexPath(thirteen))
                ->state(),
            QKCalendarDateCellStateStart);
  // February 2031 has 28 days; the check fails if a reused cell still shows a September number.
  EXPECT_GT(checkDayTexts(thirteen.section), 20);
  // The limit is 126 items. September 2030 to February 2031 holds 181 days, so laying out all the
  // months between would go over it.
  EXPECT_LE(view->flowItemsLaidOut(), 3u * 42);
}

}  // namespace
