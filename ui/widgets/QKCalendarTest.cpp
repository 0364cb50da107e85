/*
 * Drives a calendar in a test window by touches on its collection view, then reads back the cells'
 * states, the calendar's range and what the delegate was told. Each test calls make() first, since
 * the date and cell helpers work through the calendar it builds. The helpers scroll a day into
 * view before they read or touch it, so asking for a state also moves the list. In the expected
 * lists 0 is a plain day, 1 a day picked alone, 2 the start, 3 a day between and 4 the end.
 */
#include "ui/widgets/QKCalendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "platform/foundation/NSTimeZone.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

using platform::NSDate;
using platform::NSIndexPath;

// Records what the calendar tells and asks; vetoes the days it is given.
class CalendarTapListener : public QKCalendarDelegate, public QKCalendarDataSource {
 public:
  // Compares exact moments, not days, so vetoed has to be the very date the calendar passes for
  // that day; the tests use the day's midnight.
  bool calendarShouldSelectDate(QKCalendar&, NSDate date) override {
    return !vetoed || date != *vetoed;
  }
  void calendarDidSelectedDateWithRange(QKCalendar&,
                                        const std::shared_ptr<QKCalendarDateRange>& range) override {
    ranges.push_back(range);
    // The state is stored as a number beside the pointer, because the range is a shared object
    // whose state can change with a later tap.
    states.push_back(range->state());
  }
  std::optional<std::string> calendarTitleForMonth(QKCalendar&,
                                                   NSDate,
                                                   const NSIndexPath& path) override {
    // With no text given the calendar falls back on its own title, which the header test checks
    // for the year before it switches ownTexts on.
    if (!ownTexts) return std::nullopt;
    return "month " + std::to_string(path.section);
  }
  std::optional<std::string> calendarSubtitleForDate(QKCalendar&,
                                                     NSDate,
                                                     const NSIndexPath&) override {
    if (!ownTexts) return std::nullopt;
    return "note";
  }
  std::optional<std::string> calendarDesTitleForRangeStartDate(QKCalendar&, NSDate) override {
    if (!ownTexts) return std::nullopt;
    return "from";
  }

  // Empty means that no day is refused.
  std::optional<NSDate> vetoed;
  // Turns on all three texts at once. Texts already on show change only after a reload or a tap.
  bool ownTexts = false;
  std::vector<std::shared_ptr<QKCalendarDateRange>> ranges;
  std::vector<long> states;
};

class QKCalendarTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // A fixed zone keeps each day's midnight, and so the dates compared below, the same on every
    // machine. It is set before make() builds any date.
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("Asia/Shanghai"));
  }
  void TearDown() override {
    platform::NSTimeZone::setSystemTimeZone(nullptr);
    UITest::TearDown();
  }

  // From 2025 to 2031 or the year after this one, unless the whole default
  // span is asked for, which takes longer to lay out.
  void make(long selection, long placeHolderType = 1, bool wholeSpan = false) {
    // The member is assigned only when this call returns, so the block works with a local calendar
    // of its own. A second make() in one test replaces both the calendar and the window.
    calendar = QKCalendar::calendarWithFrame({0, 0, 375, 600}, [&](const auto& config) {
      config->setSelection()(selection)->setPlaceHolderType()(placeHolderType);
      // Leaves before any bounds are set, so the configuration's own span applies.
      if (wholeSpan) return;
      auto calendar = platform::NSCalendar::currentCalendar();
      int64_t year = calendar->components(platform::NSCalendarUnitYear,
                                          std::chrono::system_clock::now())
                         .year.value_or(2026);
      // Keeps today inside the span for the tests that tap it: in 2027 the last year is 2031, in
      // 2033 it is 2034. The span is therefore at least 84 months long.
      int64_t last = std::max<int64_t>(2031, year + 1);
      config->setMinimumDate()(*calendar->dateFromComponents({.year = 2025, .month = 1, .day = 1}))
          ->setMaximumDate()(*calendar->dateFromComponents({.year = last, .month = 12, .day = 31}));
    });
    calendar->setDelegate(listener);
    calendar->setDataSource(listener);
    auto screen = std::make_shared<platform::UIViewController>();
    screen->view()->addSubview(calendar);
    window = show(screen);
    // Lays the list out at once, so that a test can ask for cells without running the main loop.
    calendar->layoutIfNeeded();
  }
  // Midnight of the day in the calendar's own calculator, so it equals the dates the calendar
  // works with. A date that can't be built is not handled here.
  NSDate day(int64_t y, int64_t m, int64_t d) {
    return *calendar->calculator()->calendar()->dateFromComponents(
        {.year = y, .month = m, .day = d});
  }
  NSDate march(int64_t d) { return day(2030, 3, d); }
  // Finds the place of a day and, as a side effect, scrolls it to the middle. Some tests call it
  // for the scrolling alone.
  NSIndexPath pathOf(NSDate date) {
    auto path = calendar->calculator()->indexPathForDate(date);
    EXPECT_TRUE(path.has_value());
    auto& view = calendar->collectionView();
    // The first layout gives the list its sizes before the scroll; the one after the scroll brings
    // in the cells at the new offset.
    view->layoutIfNeeded();
    view->scrollToItemAtIndexPath(*path, platform::UICollectionViewScrollPosition::CenteredVertically,
                                  false);
    view->layoutIfNeeded();
    return *path;
  }
  // Null when the place shows no cell or one of another class, such as a blank.
  std::shared_ptr<QKCalendarDateCell> cell(NSDate date) {
    auto path = pathOf(date);
    return std::dynamic_pointer_cast<QKCalendarDateCell>(
        calendar->collectionView()->cellForItemAtIndexPath(path));
  }
  long state(NSDate date) {
    auto c = cell(date);
    // A fatal assertion can't be used in a function that returns a value, so a missing cell is
    // reported here and -1, which no expected list contains, goes back to the caller.
    EXPECT_NE(c, nullptr);
    return c ? c->state() : -1;
  }
  // Both ends are included. Each day is scrolled to in turn, so the days needn't fit on the screen
  // together.
  std::vector<long> marchStates(int64_t from, int64_t to) {
    std::vector<long> out;
    for (int64_t d = from; d <= to; ++d) out.push_back(state(march(d)));
    return out;
  }
  // True says that the cell took the touch, not that the calendar accepted the day.
  bool tap(NSDate date) { return calendar->collectionView()->selectItemByTouch(pathOf(date)); }

  std::shared_ptr<CalendarTapListener> listener = std::make_shared<CalendarTapListener>();
  std::shared_ptr<QKCalendar> calendar;
  std::shared_ptr<platform::UIWindow> window;
};

TEST_F(QKCalendarTest, RangePickingGoesFromNoneToStartToComplete) {
  make(QKCalendarSelectionRange);
  // There is no range object at all before the first tap.
  EXPECT_EQ(calendar->defaultDateRange(), nullptr);
  EXPECT_EQ(marchStates(9, 13), (std::vector<long>{0, 0, 0, 0, 0}));

  ASSERT_TRUE(tap(march(10)));
  EXPECT_EQ(marchStates(9, 13), (std::vector<long>{0, 2, 0, 0, 0}));
  // An earlier day moves the start.
  ASSERT_TRUE(tap(march(8)));
  EXPECT_EQ(marchStates(7, 10), (std::vector<long>{0, 2, 0, 0}));
  ASSERT_TRUE(tap(march(12)));
  // The 8th is the start, the 9th to the 11th lie between and the 12th is the end; the 7th and
  // 13th show that nothing spills over.
  EXPECT_EQ(marchStates(7, 13), (std::vector<long>{0, 2, 3, 3, 3, 4, 0}));
  // The tap on the 8th came before the start on the 10th, so it reported state 1 a second time
  // instead of completing.
  EXPECT_EQ(listener->states, (std::vector<long>{1, 1, 2}));
  // The delegate is handed the calendar's own range each time.
  EXPECT_EQ(listener->ranges.back(), calendar->defaultDateRange());
  EXPECT_EQ(*calendar->defaultDateRange()->startDate(), march(8));
  EXPECT_EQ(*calendar->defaultDateRange()->endDate(), march(12));

  // After completion a tap begins anew; the same day again makes one day.
  ASSERT_TRUE(tap(march(20)));
  // recordDate leaves 12 March in the range as its end while the new start is the 20th, so these
  // zeros also show that the old end isn't drawn during a picking.
  EXPECT_EQ(marchStates(8, 12), (std::vector<long>{0, 0, 0, 0, 0}));
  EXPECT_EQ(state(march(20)), QKCalendarDateCellStateStart);
  ASSERT_TRUE(tap(march(20)));
  // The same day passes recordDate's test for a later or equal date, so both ends are the 20th and
  // the cell gets the state of a lone day instead of start or end.
  EXPECT_EQ(state(march(20)), QKCalendarDateCellStateSelected);
  // One cell stands for both ends here, so its label joins the two words.
  EXPECT_EQ(cell(march(20))->desLabel()->text(), QKUnity::getLocalizedString(std::string("start")) + "/" + QKUnity::getLocalizedString(std::string("end")));
}

TEST_F(QKCalendarTest, SingleModeMarksTheTappedDayAndCompletesAtOnce) {
  make(QKCalendarSelectionSingle);
  ASSERT_TRUE(tap(march(15)));
  EXPECT_EQ(marchStates(14, 16), (std::vector<long>{0, 1, 0}));
  ASSERT_EQ(listener->ranges.size(), 1u);
  // One tap sets both ends and goes straight to state 2, without the waiting state 1.
  EXPECT_EQ(listener->states, (std::vector<long>{2}));
  EXPECT_EQ(*listener->ranges[0]->startDate(), march(15));
  EXPECT_EQ(*listener->ranges[0]->endDate(), march(15));
  ASSERT_TRUE(tap(march(2)));
  EXPECT_EQ(marchStates(1, 3), (std::vector<long>{0, 1, 0}));
  // The new day replaces the old one; the two don't join into a range.
  EXPECT_EQ(state(march(15)), QKCalendarDateCellStateNormal);
}

TEST_F(QKCalendarTest, DaysOutsideTheEnabledWindowRefuseTaps) {
  make(QKCalendarSelectionRange);
  // Read once, so that the same moment can be compared with the stored bound further down.
  NSDate now = std::chrono::system_clock::now();
  calendar->setMinimumEnabledDate(now);
  NSDate today = *calendar->today();
  // Twelve hours before today's midnight is noon yesterday, so this is a date inside a day and not
  // at its start.
  NSDate yesterday = platform::dateByAddingSeconds(today, -12 * 3600);
  EXPECT_FALSE(cell(yesterday)->isEnabled());
  EXPECT_FALSE(tap(yesterday));
  EXPECT_TRUE(listener->ranges.empty());
  // By day: today stays enabled though its start lies before the minimum.
  EXPECT_TRUE(cell(today)->isEnabled());
  EXPECT_TRUE(tap(today));

  calendar->setMaximumEnabledDate(march(10));
  calendar->setMinimumEnabledDate(std::nullopt);  // ignored: the old bound stays
  EXPECT_EQ(calendar->minimumEnabledDate(), now);
  // The last day of the window is itself enabled; the 11th is the first one refused.
  EXPECT_TRUE(cell(march(10))->isEnabled());
  EXPECT_FALSE(tap(march(11)));
  // Only the tap on today reached the delegate; those on yesterday and on the 11th left no trace.
  EXPECT_EQ(listener->ranges.size(), 1u);
}

TEST_F(QKCalendarTest, TheDelegatesVetoLeavesEverythingAsItWas) {
  make(QKCalendarSelectionRange);
  ASSERT_TRUE(tap(march(10)));
  listener->vetoed = march(12);
  EXPECT_TRUE(tap(march(12)));  // the cell took the touch; the calendar ignored it
  // Had the tap counted, the 11th would be 3 and the 12th 4. The 10th is still a start waiting for
  // its end.
  EXPECT_EQ(marchStates(10, 12), (std::vector<long>{2, 0, 0}));
  EXPECT_EQ(listener->states, (std::vector<long>{1}));
  EXPECT_EQ(calendar->defaultDateRange()->state(), QKCalendarDateRangeStateStart);
}

TEST_F(QKCalendarTest, AGivenRangeShowsBothEndsAndTheDaysBetween) {
  make(QKCalendarSelectionRange);
  auto given = QKCalendarDateRange::rangeWithStartDate(march(4), march(6));
  // Given on purpose to show that the state isn't carried over. If it were, the tap on the 20th
  // below would complete a range from the 4th to the 20th.
  given->setState(QKCalendarDateRangeStateStart);
  calendar->setDefaultDateRange(given, false);
  EXPECT_NE(calendar->defaultDateRange(), given);  // a copy, in state 0
  EXPECT_EQ(calendar->defaultDateRange()->state(), QKCalendarDateRangeStateNone);
  // The list scrolls to the start on the main queue's next turn.
  auto path = *calendar->calculator()->indexPathForDate(march(4));
  // This wait has to come before marchStates, whose helpers scroll by themselves and would hide a
  // scroll that never came.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return calendar->collectionView()->cellForItemAtIndexPath(path) != nullptr; }));
  EXPECT_EQ(marchStates(3, 7), (std::vector<long>{0, 2, 3, 4, 0}));
  // The next tap starts a new range.
  ASSERT_TRUE(tap(march(20)));
  // All three days are cleared, so the 20th began a new range although it lies after the given
  // start.
  EXPECT_EQ(marchStates(4, 6), (std::vector<long>{0, 0, 0}));
}

TEST_F(QKCalendarTest, BlankPlacesOutsideTheMonthCannotBeTapped) {
  make(QKCalendarSelectionRange, 0);
  // March 2030 begins on a Friday: five places before it.
  auto head = *calendar->calculator()->indexPathForDate(march(1));
  // With Sunday in the first column, Friday is the sixth place, counted from 0 as item 5.
  EXPECT_EQ(head.item(), 5);
  // The first place of the section, in the column of Sunday, 24 February.
  NSIndexPath lead = NSIndexPath::indexPathForItem(0, head.section);
  // Called only to bring the top of March on screen, since the blank cell is asked for next.
  pathOf(march(1));
  auto blank = calendar->collectionView()->cellForItemAtIndexPath(lead);
  ASSERT_NE(std::dynamic_pointer_cast<QKCalendarBlankCell>(blank), nullptr);
  EXPECT_FALSE(calendar->collectionView()->selectItemByTouch(lead));
  // With the neighbours' days shown, the same place is February's, greyed.
  make(QKCalendarSelectionRange, 1);
  pathOf(march(1));
  auto neighbour = std::dynamic_pointer_cast<QKCalendarDateCell>(
      calendar->collectionView()->cellForItemAtIndexPath(lead));
  ASSERT_NE(neighbour, nullptr);
  EXPECT_EQ(neighbour->position(), QKCalendarDayPositionPreviousMonth);
  // Five places before 1 March hold 24 to 28 February, so the first one reads 24.
  EXPECT_EQ(neighbour->titleLabel()->text(), "24");
  // It looks like a day but can't be picked from March; 24 February has its own place in its own
  // month.
  EXPECT_FALSE(neighbour->isEnabled());
}

TEST_F(QKCalendarTest, MonthHeadersAreTitledAndTheCurrentOneStaysOnTop) {
  make(QKCalendarSelectionRange);
  auto& view = calendar->collectionView();
  // Only the section number is used from here on, to name March's header.
  auto path = pathOf(march(15));
  // The 25th's row at the top: the month's first rows have scrolled under
  // the header, which stays at the top of what shows.
  view->scrollToItemAtIndexPath(*calendar->calculator()->indexPathForDate(march(25)),
                                platform::UICollectionViewScrollPosition::Top, false);
  view->layoutIfNeeded();
  auto header = std::dynamic_pointer_cast<QKCalendarSeparatorReusableView>(
      view->supplementaryViewForElementKind(platform::UICollectionElementKindSectionHeader,
                                            {path.section, 0}));
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(header->title().has_value());
  EXPECT_NE(header->title()->find("2030"), std::string::npos);
  // Both are in the list's content coordinates, so equal values mean that the header sits at the
  // visible top edge.
  EXPECT_EQ(header->frame().minY(), view->contentOffset().y);
  EXPECT_EQ(header->frame().height(), 34);

  listener->ownTexts = true;
  // The texts are asked for again only on a reload, so changing the flag alone would leave the old
  // title.
  calendar->reloadData();
  view->layoutIfNeeded();
  // Fetched again, because the reload may have put another view in the header's place.
  header = std::dynamic_pointer_cast<QKCalendarSeparatorReusableView>(
      view->supplementaryViewForElementKind(platform::UICollectionElementKindSectionHeader,
                                            {path.section, 0}));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->title(), "month " + std::to_string(path.section));
  EXPECT_EQ(cell(march(15))->subtitleLabel()->text(), "note");
  ASSERT_TRUE(tap(march(15)));
  // The tap makes the 15th the start of a range, which is when the delegate's start text is used.
  EXPECT_EQ(cell(march(15))->desLabel()->text(), "from");
}

TEST_F(QKCalendarTest, RowsSitOnWholePointsAndScrollingClampsToTheRange) {
  make(QKCalendarSelectionRange, 1, true);
  // 130 years of 12 months each.
  EXPECT_EQ(calendar->collectionView()->numberOfSections(), 1560);
  auto& view = calendar->collectionView();
  EXPECT_EQ(view->frame().height(), 600 - 40);  // under the week-day names
  auto path = pathOf(march(15));
  // Whole division finds the first item of the row: the 15th is item 19, and 19 / 7 * 7 = 14.
  NSIndexPath rowStart = NSIndexPath::indexPathForItem(path.item() / 7 * 7, path.section);
  platform::CGFloat previousEnd = 0;
  for (long i = 0; i < 7; ++i) {
    auto frame = view->frameForItemAtIndexPath({path.section, rowStart.item() + i});
    // 375 points don't divide evenly by seven, so each cell starts at the whole point at or below
    // the end of the one before: an end at 53.57 puts the next start at 53.
    EXPECT_EQ(frame.minX(), std::trunc(previousEnd)) << i;
    EXPECT_EQ(frame.height(), 40);
    previousEnd = frame.maxX();
  }
  // 1960 lies before the first month, so the list should stop at January 1970.
  calendar->scrollToDate(day(1960, 5, 5), false);
  // The scroll may wait for the main queue, so the queue is run until nothing is left.
  qktest::pumpUntilIdle();
  auto first = view->cellForItemAtIndexPath(*calendar->calculator()->indexPathForDate(day(1970, 1, 1)));
  EXPECT_NE(first, nullptr);
  // The content inset stays zero; its top moves the offset instead.
  platform::CGFloat y = view->contentOffset().y;
  view->setContentInset({20, 0, 0, 0});
  EXPECT_EQ(view->contentInset().top, 0);
  EXPECT_EQ(view->contentOffset().y, y + 20);
  view->setScrollsToTop(true);
  EXPECT_FALSE(view->scrollsToTop());
}

// The columns of the picture's rows from top to bottom that hold ink other
// than the background: the first and the last, or nothing.
std::optional<std::pair<int, int>> inkColumns(const platform::CGImage& image,
                                              const platform::CGRect& rect,
                                              uint32_t background) {
  // Stays empty if every pixel is background, which tells a blank picture from ink in column 0.
  std::optional<std::pair<int, int>> found;
  // Picture columns and rows are taken straight from the rectangle, so the picture has to be drawn
  // at scale 1. Fractions are cut and the far edges left out.
  for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y) {
    for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
      if (qktest::pixelIs(image, x, y, background, 8)) continue;
      // The first ink found sets both ends. A lower row can reach further left or right, hence the
      // minimum and maximum after it.
      if (!found) found = std::pair{x, x};
      found->first = std::min(found->first, x);
      found->second = std::max(found->second, x);
    }
  }
  return found;
}

// Cells that come back for other days show their whole number: a cell that
// showed the 1st shows the 13th with both digits.
TEST_F(QKCalendarTest, ReusedDayCellsShowTheWholeNumberOfTheirDay) {
  make(QKCalendarSelectionSingle);
  auto& view = calendar->collectionView();
  // The addresses serve only to recognise a cell met before; they are never followed.
  std::set<const platform::UICollectionViewCell*> seen;
  bool reused = false;
  for (int64_t month = 1; month <= 6; ++month) {
    SCOPED_TRACE(month);
    auto at = pathOf(day(2030, month, 15));
    calendar->layoutIfNeeded();
    for (long item = 0; item < view->numberOfItemsInSection(at.section); ++item) {
      auto shown = std::dynamic_pointer_cast<QKCalendarDateCell>(
          view->cellForItemAtIndexPath({at.section, item}));
      // Places scrolled out of view have no cell, and blanks are of another class.
      if (!shown) continue;
      // Looked up before the insert below; the other way round each cell would count as reused the
      // first time it is seen.
      reused = reused || seen.count(shown.get()) > 0;
      seen.insert(shown.get());
      NSDate date = *calendar->calculator()->dateAtIndexPath(NSIndexPath{at.section, item});
      auto number = calendar->calculator()->calendar()->components(platform::NSCalendarUnitDay, date).day;
      const auto& title = shown->titleLabel();
      EXPECT_EQ(title->text(), std::to_string(*number)) << item;
      // A label that kept the width of a 1 would cut off a 13, even though its text is right.
      EXPECT_EQ(title->frame().width(), std::ceil(title->sizeThatFits({}).width)) << title->text();
      EXPECT_NEAR(title->center().x, shown->bounds().midX(), 0.01) << title->text();
    }
    // The 13th as a person sees it: both digits drawn, on the cell's white.
    auto thirteen = std::dynamic_pointer_cast<QKCalendarDateCell>(
        view->cellForItemAtIndexPath(*calendar->calculator()->indexPathForDate(day(2030, month, 13))));
    ASSERT_NE(thirteen, nullptr);
    auto picture = platform::snapshotView(*thirteen, 1);
    ASSERT_NE(picture, nullptr);
    const auto& image = *picture->cgImage();
    // Checks that the cell's background is the white that inkColumns takes as no ink; on any other
    // colour the whole label would count as ink.
    EXPECT_TRUE(qktest::pixelIs(image, 1, 1, qktest::pixel::kWhite));
    auto ink = inkColumns(image, thirteen->titleLabel()->frame(), qktest::pixel::kWhite);
    ASSERT_TRUE(ink.has_value());
    // Both end columns count, so columns 10 to 23 make 14. The 3 points allow for empty space
    // beside the digits; a lone digit would fall well short.
    EXPECT_GE(ink->second - ink->first + 1,
              std::ceil(thirteen->titleLabel()->sizeThatFits({}).width) - 3);
    // One picture of the whole calendar is written, in the last round, when the cells have been
    // through several months.
    if (month == 6) {
      EXPECT_EQ(platform::writeViewPNG(*calendar, ::testing::TempDir() + "/calendar-june.png"),
                std::nullopt);
    }
  }
  // Without this the test could pass with new cells throughout and prove nothing about reuse.
  EXPECT_TRUE(reused);
}

// A tap reloads the list, which lays out the months on show only, not the
// other 80.
TEST_F(QKCalendarTest, ATapLaysOutOnlyTheMonthsOnShow) {
  make(QKCalendarSelectionRange);
  auto& view = calendar->collectionView();
  // Seven years of twelve months, the shortest span make() sets up, so that laying out everything
  // would go far past the limit below.
  ASSERT_GE(view->numberOfSections(), 84);
  pathOf(march(15));
  ASSERT_TRUE(tap(march(15)));
  view->layoutIfNeeded();
  EXPECT_EQ(cell(march(15))->state(), QKCalendarDateCellStateStart);
  // What 560 points show: parts of three months, of six rows at most.
  EXPECT_LE(view->flowItemsLaidOut(), 3u * 42);
  // A lower bound too, so that an empty list can't meet the limit.
  EXPECT_GE(view->visibleCells().size(), 50u);
}

}  // namespace
