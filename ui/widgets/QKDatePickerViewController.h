#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/screens/QKBaseBackViewController.h"
#include "ui/widgets/QKCalendar.h"

class QKDatePickerViewController;

// The picker's form of the calendar's texts; none keeps the calendar's own.
class QKDatePickerViewControllerDataSource {
 public:
  virtual ~QKDatePickerViewControllerDataSource() = default;
  virtual std::optional<std::string> datePickerControllerTitleForDate(
      QKDatePickerViewController&, QKCalendar&, platform::NSDate, const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> datePickerControllerSubtitleForDate(
      QKDatePickerViewController&, QKCalendar&, platform::NSDate, const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> datePickerControllerTitleForMonth(
      QKDatePickerViewController&, QKCalendar&, platform::NSDate, const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> datePickerControllerDesTitleForRangeStartDate(
      QKDatePickerViewController&, QKCalendar&, platform::NSDate) {
    return std::nullopt;
  }
  virtual std::optional<std::string> datePickerControllerDesTitleForRangeEndDate(
      QKDatePickerViewController&, QKCalendar&, platform::NSDate) {
    return std::nullopt;
  }
};

// Every member optional; a missing veto lets the tap through.
class QKDatePickerViewControllerDelegate {
 public:
  using Range = std::shared_ptr<QKCalendarDateRange>;
  virtual ~QKDatePickerViewControllerDelegate() = default;
  virtual bool datePickerControllerShouldSelectDate(QKDatePickerViewController&,
                                                    QKCalendar&,
                                                    platform::NSDate) {
    return true;
  }
  virtual void datePickerControllerDidSelectDate(QKDatePickerViewController&,
                                                 QKCalendar&,
                                                 platform::NSDate) {}
  // "permanent": no date at all; the screen closes after.
  virtual void datePickerControllerDidSelectPermanentDate(QKDatePickerViewController&,
                                                          QKCalendar&) {}
  // A tap left the range without an end; the screen stays.
  virtual void datePickerControllerDidSelectedStartDateWithRange(QKDatePickerViewController&,
                                                                 QKCalendar&,
                                                                 const Range&) {}
  // Range mode: a tap completed the range, before the message below.
  virtual void datePickerControllerDidSelectedEndDateWithRange(QKDatePickerViewController&,
                                                               QKCalendar&,
                                                               const Range&) {}
  // A complete choice in either mode; the screen closes after.
  virtual void datePickerControllerDidSelectedDateWithRange(QKDatePickerViewController&,
                                                            QKCalendar&,
                                                            const Range&) {}
};

// "Select Date": the month-list calendar for one day or a range of days,
// with "Today" to scroll back and, for one day, "permanent" for no date at
// all. Days before now are disabled until the owner sets another minimum.
// The result goes to the delegate and the screen closes once a choice is
// complete. Set the selection at creation: the calendar is made with it.
// Main thread only.
class QKDatePickerViewController : public QKBaseBackViewController,
                                   public QKCalendarDataSource,
                                   public QKCalendarDelegate {
  QK_OBJECT(QKDatePickerViewController)

 public:
  explicit QKDatePickerViewController(long selection = QKCalendarSelectionSingle);
  static std::shared_ptr<QKDatePickerViewController> datePickerControllerWithSelection(
      long selection);

  long selection() const { return selection_; }
  bool canPermanent() const { return canPermanent_; }
  void setCanPermanent(bool can) { canPermanent_ = can; }
  const std::shared_ptr<QKCalendarDateRange>& defaultRange() const { return defaultRange_; }
  void setDefaultRange(std::shared_ptr<QKCalendarDateRange> range) {
    defaultRange_ = std::move(range);
  }
  const std::optional<platform::NSDate>& minimumEnabledDate() const { return minimumEnabledDate_; }
  const std::optional<platform::NSDate>& maximumEnabledDate() const { return maximumEnabledDate_; }
  void setMinimumEnabledDate(std::optional<platform::NSDate> date);
  void setMaximumEnabledDate(std::optional<platform::NSDate> date);
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  QKDatePickerViewControllerDataSource* dataSource() const { return dataSource_.lock().get(); }
  void setDataSource(const std::shared_ptr<QKDatePickerViewControllerDataSource>& source) {
    dataSource_ = source;
  }
  QKDatePickerViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKDatePickerViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  platform::UIViewController* fromViewController() const { return from_.lock().get(); }

  const std::shared_ptr<QKCalendar>& calendarView();

  // Nothing for no source screen.
  void pushFromViewController(const std::shared_ptr<platform::UIViewController>& from);
  void presentFromViewController(const std::shared_ptr<platform::UIViewController>& from);

  void todayButtonTaped();
  void permanentButtonTaped();
  void backButtonTaped();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // The calendar's texts and taps, relayed.
  std::optional<std::string> calendarTitleForDate(QKCalendar&,
                                                  platform::NSDate,
                                                  const platform::NSIndexPath&) override;
  std::optional<std::string> calendarSubtitleForDate(QKCalendar&,
                                                     platform::NSDate,
                                                     const platform::NSIndexPath&) override;
  std::optional<std::string> calendarTitleForMonth(QKCalendar&,
                                                   platform::NSDate,
                                                   const platform::NSIndexPath&) override;
  std::optional<std::string> calendarDesTitleForRangeStartDate(QKCalendar&,
                                                               platform::NSDate) override;
  std::optional<std::string> calendarDesTitleForRangeEndDate(QKCalendar&,
                                                             platform::NSDate) override;
  bool calendarShouldSelectDate(QKCalendar&, platform::NSDate date) override;
  void calendarDidSelectDate(QKCalendar&, platform::NSDate date) override;
  void calendarDidSelectedDateWithRange(QKCalendar&,
                                        const std::shared_ptr<QKCalendarDateRange>& range) override;

 private:
  void goBack();

  long selection_;
  bool canPermanent_ = true;
  std::shared_ptr<QKCalendarDateRange> defaultRange_;
  std::optional<platform::NSDate> minimumEnabledDate_;
  std::optional<platform::NSDate> maximumEnabledDate_;
  long tag_ = 0;
  std::weak_ptr<QKDatePickerViewControllerDataSource> dataSource_;
  std::weak_ptr<QKDatePickerViewControllerDelegate> delegate_;
  std::shared_ptr<QKCalendar> calendarView_;
  std::weak_ptr<platform::UIViewController> from_;
};
