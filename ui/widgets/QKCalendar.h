#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UICollectionView.h"
#include "ui/widgets/QKCalendarCalculator.h"
#include "ui/widgets/QKCalendarCollectionViewFlowLayout.h"
#include "ui/widgets/QKCalendarConfig.h"
#include "ui/widgets/QKCalendarDateCell.h"
#include "ui/widgets/QKCalendarDateRange.h"

class QKCalendar;

// Texts of the calendar's cells and headers; none keeps the calendar's own.
class QKCalendarDataSource {
 public:
  virtual ~QKCalendarDataSource() = default;
  virtual std::optional<std::string> calendarTitleForDate(QKCalendar&,
                                                          platform::NSDate,
                                                          const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> calendarSubtitleForDate(QKCalendar&,
                                                             platform::NSDate,
                                                             const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> calendarTitleForMonth(QKCalendar&,
                                                           platform::NSDate,
                                                           const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> calendarDesTitleForRangeStartDate(QKCalendar&,
                                                                       platform::NSDate) {
    return std::nullopt;
  }
  virtual std::optional<std::string> calendarDesTitleForRangeEndDate(QKCalendar&,
                                                                     platform::NSDate) {
    return std::nullopt;
  }
};

// Every member optional; a missing veto lets the tap through.
class QKCalendarDelegate {
 public:
  virtual ~QKCalendarDelegate() = default;
  virtual bool calendarShouldSelectDate(QKCalendar&, platform::NSDate) { return true; }
  // Offered to delegates; the calendar itself never sends it.
  virtual void calendarDidSelectDate(QKCalendar&, platform::NSDate) {}
  // After each accepted tap, with the calendar's own range.
  virtual void calendarDidSelectedDateWithRange(QKCalendar&,
                                                const std::shared_ptr<QKCalendarDateRange>&) {}
};

// The month-list calendar: week-day names on top, below them the months
// from the configuration's minimum to its maximum, each a header and rows
// of day cells. Taps pick a day or a range of days inside the enabled
// window; every change reloads the whole list. Made complete from its
// configuration, which is not expected to change afterwards. Make it with
// calendarWithFrame. Main thread only.
class QKCalendar : public platform::UIView,
                   public platform::UICollectionViewDataSource,
                   public platform::UICollectionViewDelegate {
  QK_OBJECT(QKCalendar)

 public:
  using NSDate = platform::NSDate;
  using ConfigBlock = std::function<void(const QKCalendarConfig::Ptr&)>;

  QKCalendar(const platform::CGRect& frame, QKCalendarConfig::Ptr config);
  static std::shared_ptr<QKCalendar> calendarWithFrame(const platform::CGRect& frame,
                                                       QKCalendarConfig::Ptr config);
  // The default configuration, adjusted by the block.
  static std::shared_ptr<QKCalendar> calendarWithFrame(const platform::CGRect& frame,
                                                       const ConfigBlock& configUseBlock);

  QKCalendarDataSource* dataSource() const { return dataSource_.lock().get(); }
  void setDataSource(const std::shared_ptr<QKCalendarDataSource>& source) { dataSource_ = source; }
  QKCalendarDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKCalendarDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<QKCalendarDateRange>& defaultDateRange() const { return defaultDateRange_; }
  // Kept as given.
  void setDefaultDateRange(std::shared_ptr<QKCalendarDateRange> range) {
    defaultDateRange_ = std::move(range);
  }
  // Keeps a copy (state 0), reloads, then scrolls to the range's start.
  void setDefaultDateRange(const std::shared_ptr<QKCalendarDateRange>& range, bool animated);

  const std::optional<NSDate>& today() const { return today_; }
  const std::optional<NSDate>& minimumEnabledDate() const { return minimumEnabledDate_; }
  const std::optional<NSDate>& maximumEnabledDate() const { return maximumEnabledDate_; }
  // Days before the minimum or after the maximum are disabled; none keeps
  // the bound there was.
  void setMinimumEnabledDate(std::optional<NSDate> date);
  void setMaximumEnabledDate(std::optional<NSDate> date);

  const QKCalendarConfig::Ptr& config() const { return config_; }
  const std::shared_ptr<QKCalendarCalculator>& calculator() const { return calculator_; }
  const std::shared_ptr<QKCalendarCollectionView>& collectionView();
  const std::shared_ptr<QKCalendarCollectionViewFlowLayout>& collectionViewLayout();
  const std::shared_ptr<platform::UIView>& contentView();
  const std::shared_ptr<platform::UIView>& daysContainer();
  const std::shared_ptr<QKCalendarWeekDayView>& weekdayView();

  // Centred vertically.
  void scrollToDate(std::optional<NSDate> date, bool animated);
  // On the main queue's next turn, clamped to the configuration's range.
  void scrollToDate(std::optional<NSDate> date,
                    platform::UICollectionViewScrollPosition position,
                    bool animated);
  // On the main queue's next turn: the date's month with its header at the
  // top, so that the first thing shown is that month's days, never the
  // blank rows that end the month before.
  void scrollToMonthOfDate(std::optional<NSDate> date, bool animated);
  void reloadData();

  // The day cell state a date shows against the picked range.
  long stateOfCellWithDate(NSDate date) const;

  void layoutSubviews() override;

  // The collection's data source and delegate.
  long numberOfSectionsInCollectionView(platform::UICollectionView&) override;
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  std::shared_ptr<platform::UIView> collectionViewViewForSupplementaryElementOfKind(
      platform::UICollectionView&,
      const std::string& kind,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                              const platform::NSIndexPath& path) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override;
  std::optional<platform::UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
      platform::UICollectionView&,
      long) override;
  std::optional<platform::CGSize> collectionViewLayoutReferenceSizeForHeaderInSection(
      platform::UICollectionView&,
      long) override;

 private:
  void prepare();
  void placeSubviews();
  // The collection view answers to this calendar once it is shared.
  void adoptCollectionView();
  void updateDateForCell(QKCalendarDateCell& cell, const platform::NSIndexPath& path);
  bool shouldSelectDate(NSDate date);

  std::weak_ptr<QKCalendarDataSource> dataSource_;
  std::weak_ptr<QKCalendarDelegate> delegate_;
  std::shared_ptr<QKCalendarDateRange> defaultDateRange_;
  std::optional<NSDate> today_;
  std::optional<NSDate> minimumEnabledDate_;
  std::optional<NSDate> maximumEnabledDate_;
  QKCalendarConfig::Ptr config_;
  std::shared_ptr<QKCalendarCalculator> calculator_;
  std::shared_ptr<QKCalendarCollectionView> collectionView_;
  std::shared_ptr<QKCalendarCollectionViewFlowLayout> collectionViewLayout_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UIView> daysContainer_;
  std::shared_ptr<QKCalendarWeekDayView> weekdayView_;
};
