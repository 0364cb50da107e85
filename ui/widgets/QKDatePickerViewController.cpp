/*
 * Fills a screen with a calendar, relays the calendar's questions and taps to the picker's own
 * data source and delegate, and closes the screen once a choice is complete. The calendar is made
 * on first use with the selection given at construction, so limits can be set before the view
 * loads. Texts are asked of the data source and handed back; a finished range or the "permanent"
 * button tells the delegate first and then goes to goBack. Data source, delegate and source screen
 * are held weakly, so others must keep them alive.
 */
#include "ui/widgets/QKDatePickerViewController.h"

#include <chrono>

#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UINavigationItem.h"

using platform::NSDate;
using platform::UIColor;

namespace {

// Scales channels of 0 to 255 down to 0 to 1, fully opaque: 44, 125, 241 becomes about 0.173,
// 0.490, 0.945.
UIColor pickerRgb(double r, double g, double b) {
  return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

}  // namespace

QKDatePickerViewController::QKDatePickerViewController(long selection) : selection_(selection) {}

// The picker must be owned by a shared_ptr, because the tap handlers call shared_from_this.
std::shared_ptr<QKDatePickerViewController>
QKDatePickerViewController::datePickerControllerWithSelection(long selection) {
  return std::make_shared<QKDatePickerViewController>(selection);
}

// Whoever asks first creates the calendar; later calls return the same one, so its configuration
// is applied once.
const std::shared_ptr<QKCalendar>& QKDatePickerViewController::calendarView() {
  if (!calendarView_) {
    const UIColor blue = pickerRgb(44, 125, 241);
    long selection = selection_;
    calendarView_ = QKCalendar::calendarWithFrame({}, [&](const QKCalendarConfig::Ptr& config) {
      config->setWeekendTitleColor()(blue)
          ->setSelection()(selection)
          ->setWeekdayViewBottomBorderColor()(pickerRgb(248, 248, 248))
          ->setPlaceHolderType()(0)
          ->setDateCellSelectedBackgroundColor()(blue)
          ->setSectionHeaderTitleColor()(UIColor::blackColor())
          ->setDateCellTodayColor()(blue)
          ->setDateCellStartBackgroundColor()(blue)
          ->setDateCellInRangeBackgroundColor()(pickerRgb(238, 238, 238))
          ->setDateCellEndBackgroundColor()(blue)
          ->setDateRowHeight()(50.0);
    });
    auto self = sharedAs<QKDatePickerViewController>();
    calendarView_->setDataSource(self);
    calendarView_->setDelegate(self);
    // Only a starting limit. setMinimumEnabledDate fetches the calendar before it passes its own
    // date on, so the owner's date lands after this one and wins. minimumEnabledDate_ stays empty
    // until then.
    calendarView_->setMinimumEnabledDate(std::chrono::system_clock::now());
  }
  return calendarView_;
}

void QKDatePickerViewController::setMinimumEnabledDate(std::optional<NSDate> date) {
  minimumEnabledDate_ = date;
  calendarView()->setMinimumEnabledDate(date);
}

void QKDatePickerViewController::setMaximumEnabledDate(std::optional<NSDate> date) {
  maximumEnabledDate_ = date;
  calendarView()->setMaximumEnabledDate(date);
}

void QKDatePickerViewController::pushFromViewController(
    const std::shared_ptr<platform::UIViewController>& from) {
  // Leaves from_ as it was, so fromViewController() keeps its earlier answer.
  if (!from) return;
  from_ = from;
  QKBaseBackViewController::pushFromViewController(from);
}

void QKDatePickerViewController::presentFromViewController(
    const std::shared_ptr<platform::UIViewController>& from) {
  if (!from) return;
  from_ = from;
  QKBaseBackViewController::presentFromViewController(from, true, true);
}

void QKDatePickerViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  view()->addSubview(calendarView());
  // The controller owns its navigation item and so these buttons; a strong capture in their
  // actions would be a cycle that keeps the picker alive for good.
  std::weak_ptr<QKDatePickerViewController> weak = sharedAs<QKDatePickerViewController>();
  auto item = [&](const char* key, void (QKDatePickerViewController::*action)()) {
    return std::make_shared<platform::UIBarButtonItem>(
        QKUnity::getLocalizedString(key), platform::UIBarButtonItemStyle::Plain,
        [weak, action](const std::shared_ptr<platform::UIBarButtonItem>&) {
          if (auto self = weak.lock()) ((*self).*action)();
        });
  };
  auto today = item("Today", &QKDatePickerViewController::todayButtonTaped);
  // Read once, at load: calling setCanPermanent later does not change the bar.
  if (canPermanent_ && selection_ == QKCalendarSelectionSingle) {
    // The first item stands outermost, at the bar's right edge.
    navigationItem()->setRightBarButtonItems(
        {item("permanent", &QKDatePickerViewController::permanentButtonTaped), today});
  } else {
    navigationItem()->setRightBarButtonItems({today});
  }
  setTitle(QKUnity::getLocalizedString("Select Date"));
  // The calendar was made with an empty frame; this gives it the view's bounds before the range
  // and the scroll position are set.
  viewWillLayoutSubviews();
  if (defaultRange_) {
    calendarView()->setDefaultDateRange(defaultRange_, false);
  }
  // Opens on the chosen day's month (else today's), its header on top.
  calendarView()->scrollToMonthOfDate(defaultRange_ && defaultRange_->startDate() ? defaultRange_->startDate()
                                                                                  : calendarView()->today(),
                                      false);
}

void QKDatePickerViewController::viewWillLayoutSubviews() {
  QKBaseBackViewController::viewWillLayoutSubviews();
  // Tests the member instead of calling calendarView(), so a layout pass never creates the
  // calendar.
  if (calendarView_) calendarView_->setFrame(view()->bounds());
}

void QKDatePickerViewController::todayButtonTaped() {
  calendarView()->scrollToMonthOfDate(calendarView()->today(), true);
}

void QKDatePickerViewController::permanentButtonTaped() {
  // The delegate or the pop may drop the last outside reference; this one lasts until goBack has
  // returned.
  auto keep = shared_from_this();
  if (auto* d = delegate()) d->datePickerControllerDidSelectPermanentDate(*this, *calendarView());
  goBack();
}

void QKDatePickerViewController::backButtonTaped() {
  goBack();
}

void QKDatePickerViewController::goBack() {
  // Pops this screen, or dismisses the stack it was presented in.
  naviPopBackAnimated(true, nullptr);
}

// This and the next four relays look the data source up on each call. With none set, or one
// already gone, the answer is nullopt.
std::optional<std::string> QKDatePickerViewController::calendarTitleForDate(
    QKCalendar& calendar, NSDate date, const platform::NSIndexPath& path) {
  auto* s = dataSource();
  return s ? s->datePickerControllerTitleForDate(*this, calendar, date, path) : std::nullopt;
}

std::optional<std::string> QKDatePickerViewController::calendarSubtitleForDate(
    QKCalendar& calendar, NSDate date, const platform::NSIndexPath& path) {
  auto* s = dataSource();
  return s ? s->datePickerControllerSubtitleForDate(*this, calendar, date, path) : std::nullopt;
}

std::optional<std::string> QKDatePickerViewController::calendarTitleForMonth(
    QKCalendar& calendar, NSDate date, const platform::NSIndexPath& path) {
  auto* s = dataSource();
  return s ? s->datePickerControllerTitleForMonth(*this, calendar, date, path) : std::nullopt;
}

std::optional<std::string> QKDatePickerViewController::calendarDesTitleForRangeStartDate(
    QKCalendar& calendar, NSDate date) {
  auto* s = dataSource();
  return s ? s->datePickerControllerDesTitleForRangeStartDate(*this, calendar, date)
           : std::nullopt;
}

std::optional<std::string> QKDatePickerViewController::calendarDesTitleForRangeEndDate(
    QKCalendar& calendar, NSDate date) {
  auto* s = dataSource();
  return s ? s->datePickerControllerDesTitleForRangeEndDate(*this, calendar, date) : std::nullopt;
}

bool QKDatePickerViewController::calendarShouldSelectDate(QKCalendar& calendar, NSDate date) {
  auto* d = delegate();
  // Without a delegate the day is allowed; otherwise its answer decides.
  return !d || d->datePickerControllerShouldSelectDate(*this, calendar, date);
}

// Passes the day on and leaves the screen open; closing waits for the range message below.
void QKDatePickerViewController::calendarDidSelectDate(QKCalendar& calendar, NSDate date) {
  if (auto* d = delegate()) d->datePickerControllerDidSelectDate(*this, calendar, date);
}

void QKDatePickerViewController::calendarDidSelectedDateWithRange(
    QKCalendar& calendar,
    const std::shared_ptr<QKCalendarDateRange>& range) {
  // Keeps the picker alive across up to two delegate calls and goBack, as the owner may let go of
  // it in any of them.
  auto keep = shared_from_this();
  // In range mode a first tap on 12 June ends here with a start only; a tap on 14 June then goes
  // on to the end and range messages.
  if (range->state() != QKCalendarDateRangeStateComplete) {
    if (auto* d = delegate()) d->datePickerControllerDidSelectedStartDateWithRange(*this, calendar, range);
    return;
  }
  // One tap completes a single day, so that mode skips the end message and sends the range alone.
  if (selection_ == QKCalendarSelectionRange) {
    if (auto* d = delegate()) d->datePickerControllerDidSelectedEndDateWithRange(*this, calendar, range);
  }
  // Fetched again, since the call before may have changed or released the delegate.
  if (auto* d = delegate()) d->datePickerControllerDidSelectedDateWithRange(*this, calendar, range);
  goBack();
}
