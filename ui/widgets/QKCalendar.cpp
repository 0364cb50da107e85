/*
 * Shows a vertically scrolling calendar, one section per month, under a fixed row of weekdays, and
 * records tapped days in a date range. The calculator maps index paths to dates and back, the
 * config supplies sizes, colours and the selection kind, and an optional data source and delegate
 * supply texts and may refuse a day. A tap updates defaultDateRange_ and reloads the grid, and the
 * date cells then derive their look from that range, which is the one record of the selection. The
 * grid gets its data source only once a shared_ptr owns the calendar, so that step lies outside
 * the constructor.
 */
#include "ui/widgets/QKCalendar.h"

#include <algorithm>

#include <chrono>
#include <utility>

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"

using platform::CGRect;
using platform::CGSize;
using platform::NSIndexPath;
using platform::UICollectionView;
using platform::UIView;

// A null config falls back to the default one. prepare() has to run before placeSubviews(),
// because the weekday view is built from calculator_ and would otherwise receive a null pointer.
QKCalendar::QKCalendar(const CGRect& frame, QKCalendarConfig::Ptr config)
    : UIView(frame), config_(config ? std::move(config) : QKCalendarConfig::defaultConfig()) {
  prepare();
  placeSubviews();
}

std::shared_ptr<QKCalendar> QKCalendar::calendarWithFrame(const CGRect& frame,
                                                          QKCalendarConfig::Ptr config) {
  auto calendar = std::make_shared<QKCalendar>(frame, std::move(config));
  // Possible only now that make_shared has returned: shared_from_this() throws std::bad_weak_ptr
  // while the constructor is still running.
  calendar->adoptCollectionView();
  return calendar;
}

std::shared_ptr<QKCalendar> QKCalendar::calendarWithFrame(const CGRect& frame,
                                                          const ConfigBlock& configUseBlock) {
  auto config = QKCalendarConfig::defaultConfig();
  // The block runs before the calendar is built, so values read during construction, such as the
  // grid's background colour, already carry the caller's changes. An empty block leaves the
  // default config.
  if (configUseBlock) configUseBlock(config);
  return calendarWithFrame(frame, std::move(config));
}

void QKCalendar::prepare() {
  // An existing calculator is kept, so running this again only renews today_, the stored day that
  // date cells are compared with.
  if (!calculator_) calculator_ = QKCalendarCalculator::calculatorWithConfig(config_);
  today_ = calculator_->dayWithDate(std::chrono::system_clock::now());
}

void QKCalendar::placeSubviews() {
  addSubview(contentView());
  contentView()->addSubview(weekdayView());
  contentView()->addSubview(daysContainer());
  daysContainer()->addSubview(collectionView());
}

void QKCalendar::adoptCollectionView() {
  auto& view = collectionView();
  // Already connected, so repeated calls cost nothing and callers need not track whether it was
  // done.
  if (view->dataSource() == this) return;
  auto self = std::static_pointer_cast<QKCalendar>(shared_from_this());
  view->setDataSource(self);
  view->setDelegate(self);
}

const std::shared_ptr<QKCalendarCollectionViewFlowLayout>& QKCalendar::collectionViewLayout() {
  if (!collectionViewLayout_) {
    collectionViewLayout_ = std::make_shared<QKCalendarCollectionViewFlowLayout>();
    // The current month's header stays on top while its days scroll under it.
    collectionViewLayout_->sectionHeadersPinToVisibleBounds = true;
    // No gaps: a cell is a seventh of the grid's width, so with any spacing the seventh day would
    // no longer fit and would wrap to the next row.
    collectionViewLayout_->minimumInteritemSpacing = 0;
    collectionViewLayout_->minimumLineSpacing = 0;
    collectionViewLayout_->sectionInset = {};
    collectionViewLayout_->scrollDirection = platform::UICollectionViewScrollDirection::Vertical;
  }
  return collectionViewLayout_;
}

const std::shared_ptr<QKCalendarCollectionView>& QKCalendar::collectionView() {
  if (!collectionView_) {
    auto view = std::make_shared<QKCalendarCollectionView>(CGRect{}, collectionViewLayout());
    view->setBackgroundColor(config_->dateCellBackgroundColor());
    view->setPagingEnabled(false);
    view->setShowsHorizontalScrollIndicator(false);
    view->setShowsVerticalScrollIndicator(false);
    view->setClipsToBounds(true);
    // The identifiers are derived from the cell types, and the data source methods below dequeue
    // with the same ones; registration and dequeuing must stay in step.
    view->registerClass([] { return std::make_shared<QKCalendarDateCell>(); },
                        QKCalendarCollectionViewCell::reuseIdentifierFor<QKCalendarDateCell>());
    view->registerClass([] { return std::make_shared<QKCalendarBlankCell>(); },
                        QKCalendarCollectionViewCell::reuseIdentifierFor<QKCalendarBlankCell>());
    view->registerClassForSupplementaryViewOfKind(
        [] { return std::make_shared<QKCalendarSeparatorReusableView>(); },
        platform::UICollectionElementKindSectionHeader,
        QKCalendarSeparatorReusableView::reuseIdentifier());
    collectionView_ = std::move(view);
  }
  return collectionView_;
}

const std::shared_ptr<UIView>& QKCalendar::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<UIView>();
    contentView_->setBackgroundColor(platform::UIColor::clearColor());
  }
  return contentView_;
}

const std::shared_ptr<UIView>& QKCalendar::daysContainer() {
  if (!daysContainer_) {
    daysContainer_ = std::make_shared<UIView>();
    daysContainer_->setBackgroundColor(platform::UIColor::clearColor());
    // Clips the grid to its own area, so scrolled days cannot draw over the weekday row above.
    daysContainer_->setClipsToBounds(true);
  }
  return daysContainer_;
}

const std::shared_ptr<QKCalendarWeekDayView>& QKCalendar::weekdayView() {
  if (!weekdayView_) weekdayView_ = std::make_shared<QKCalendarWeekDayView>(config_, calculator_);
  return weekdayView_;
}

void QKCalendar::layoutSubviews() {
  UIView::layoutSubviews();
  // Connects a calendar that was not made through calendarWithFrame, whose grid would otherwise
  // stay empty.
  adoptCollectionView();
  CGRect b = bounds();
  contentView()->setFrame({0, 0, b.width(), b.height()});
  // Capped at the view's height so that the grid's height cannot go negative: a 40-point weekday
  // row in a view 30 high gives a top of 30 and a grid of 0.
  platform::CGFloat top = std::min(config_->weekdayViewHeight(), b.height());
  weekdayView()->setFrame({0, 0, b.width(), top});
  daysContainer()->setFrame({0, top, b.width(), b.height() - top});
  // Relative to the container, which already starts below the weekday row, hence y is 0 and not
  // top.
  collectionView()->setFrame({0, 0, b.width(), b.height() - top});
}

void QKCalendar::setMinimumEnabledDate(std::optional<NSDate> date) {
  // No date means no change: the earlier limit stays and nothing is reloaded.
  if (!date) return;
  minimumEnabledDate_ = date;
  reloadData();
}

// Independent of the minimum. With a minimum on the 20th and a maximum on the 10th, each day falls
// outside at least one of them and is marked disabled.
void QKCalendar::setMaximumEnabledDate(std::optional<NSDate> date) {
  if (!date) return;
  maximumEnabledDate_ = date;
  reloadData();
}

void QKCalendar::setDefaultDateRange(const std::shared_ptr<QKCalendarDateRange>& range,
                                     bool animated) {
  // The calendar keeps a copy, so taps recorded here do not write into the caller's range. A null
  // range clears the selection.
  defaultDateRange_ = range ? range->copy() : nullptr;
  reloadData();
  // Without a range or a start date this does nothing, and the grid keeps its position.
  scrollToDate(range ? range->startDate() : std::nullopt, animated);
}

void QKCalendar::scrollToDate(std::optional<NSDate> date, bool animated) {
  scrollToDate(date, platform::UICollectionViewScrollPosition::CenteredVertically, animated);
}

void QKCalendar::scrollToDate(std::optional<NSDate> date,
                              platform::UICollectionViewScrollPosition position,
                              bool animated) {
  if (!date) return;
  // After the current turn, once a reload has been laid out.
  std::weak_ptr<QKCalendar> weak = std::static_pointer_cast<QKCalendar>(shared_from_this());
  platform::DispatchQueue::main().async([weak, date, position, animated] {
    auto self = weak.lock();
    if (!self) return;
    // The date goes through safeDateForDate before the lookup; if there is still no index path,
    // the grid stays where it is.
    auto path = self->calculator_->indexPathForDate(self->calculator_->safeDateForDate(*date));
    if (!path) return;
    self->adoptCollectionView();
    self->collectionView()->scrollToItemAtIndexPath(*path, position, animated);
  });
}

// Brings the month's header to the top of the grid, where scrollToDate would centre the day
// itself. It is queued in the same way, so a reload made in the current turn comes first.
void QKCalendar::scrollToMonthOfDate(std::optional<NSDate> date, bool animated) {
  if (!date) return;
  std::weak_ptr<QKCalendar> weak = std::static_pointer_cast<QKCalendar>(shared_from_this());
  platform::DispatchQueue::main().async([weak, date, animated] {
    auto self = weak.lock();
    if (!self) return;
    auto path = self->calculator_->indexPathForDate(self->calculator_->safeDateForDate(*date));
    if (!path) return;
    self->adoptCollectionView();
    auto& view = self->collectionView();
    // Item 0 sits directly below the header because section insets are zero, so its top minus the
    // header height is the header's top: an item at 1040 under a 40-point header gives 1000.
    auto first = self->collectionViewLayout()->layoutAttributesForItemAtIndexPath({path->section, 0});
    if (!first) return;
    // The furthest the grid can scroll: content of 2000 in a view of 600 gives 1400, so a month
    // whose header is at 1900 stops at 1400. The floor of 0 covers content shorter than the view
    // and keeps the bounds of std::clamp in order, which it requires.
    const double highest = std::max(0.0, view->contentSize().height - view->bounds().height());
    const double top = std::clamp(first->frame.origin.y - self->config_->sectionHeaderHeight(), 0.0, highest);
    view->setContentOffset({view->contentOffset().x, top}, animated);
  });
}

void QKCalendar::reloadData() {
  collectionView()->reloadData();
}

// The order of the tests decides the look, since the first match wins. Without a range each day is
// normal.
long QKCalendar::stateOfCellWithDate(NSDate date) const {
  const auto& range = defaultDateRange_;
  if (!range) return QKCalendarDateCellStateNormal;
  auto same = [&](const std::optional<NSDate>& other) {
    return other && calculator_->dayIsSameDayWithOtherDay(date, *other);
  };
  // Outside range selection only the start date counts; an end date in the range is ignored.
  if (config_->selection() != QKCalendarSelectionRange) {
    return same(range->startDate()) ? QKCalendarDateCellStateSelected
                                    : QKCalendarDateCellStateNormal;
  }
  // With just the start chosen, the end date is not consulted.
  if (range->state() == QKCalendarDateRangeStateStart) {
    return same(range->startDate()) ? QKCalendarDateCellStateStart : QKCalendarDateCellStateNormal;
  }
  const auto& start = range->startDate();
  const auto& end = range->endDate();
  // Comes before the tests for the two end days, so a day accepted here is not drawn as start or
  // end.
  if (start && end && calculator_->dayIsInRangeOfStartDay(date, *start, *end)) {
    return QKCalendarDateCellStateInRange;
  }
  // A range that starts and ends on the same day. Tested before the single ends, or that day would
  // be drawn as a start with no end to follow.
  if (same(start) && same(end)) return QKCalendarDateCellStateSelected;
  if (same(start)) return QKCalendarDateCellStateStart;
  if (same(end)) return QKCalendarDateCellStateEnd;
  return QKCalendarDateCellStateNormal;
}

long QKCalendar::numberOfSectionsInCollectionView(UICollectionView&) {
  // A negative count from the calculator becomes an empty grid.
  return std::max(0L, calculator_->numberOfSections());
}

long QKCalendar::collectionViewNumberOfItemsInSection(UICollectionView&, long section) {
  // Type 2 gives each month six rows, 42 cells, so months are equally tall. Other types use the
  // rows the month needs: five rows make 35 cells.
  long rows = config_->placeHolderType() == 2
                  ? 6
                  : static_cast<long>(calculator_->numberOfRowsInSection(
                        static_cast<unsigned long>(section)));
  return 7 * rows;
}

std::shared_ptr<platform::UICollectionViewCell> QKCalendar::collectionViewCellForItemAtIndexPath(
    UICollectionView& view,
    const NSIndexPath& path) {
  // Under type 0, slots that pad a month's first and last weeks get blank cells. If the month
  // begins in the third column, its first two slots are blank.
  if (config_->placeHolderType() == 0 &&
      calculator_->postionOfDayInMonthForIndexPath(path) != QKCalendarDayPositionCurrentMonth) {
    auto blank = std::dynamic_pointer_cast<QKCalendarBlankCell>(
        view.dequeueReusableCellWithReuseIdentifier(
            QKCalendarCollectionViewCell::reuseIdentifierFor<QKCalendarBlankCell>(), path));
    if (blank) blank->setConfig(config_);
    return blank;
  }
  auto cell = std::dynamic_pointer_cast<QKCalendarDateCell>(view.dequeueReusableCellWithReuseIdentifier(
      QKCalendarCollectionViewCell::reuseIdentifierFor<QKCalendarDateCell>(), path));
  if (cell) updateDateForCell(*cell, path);
  return cell;
}

void QKCalendar::updateDateForCell(QKCalendarDateCell& cell, const NSIndexPath& path) {
  // Expects a path inside the grid, for which the calculator has a date.
  NSDate date = *calculator_->dateAtIndexPath(path);
  cell.setConfig(config_);
  // The position first: a reused cell's old one would disable it again at
  // the next restyle. The restyles that follow disable a neighbour's day.
  long position = calculator_->postionOfDayInMonthForIndexPath(path);
  cell.setPosition(position);
  cell.setEnabled(true);
  auto* source = dataSource();
  std::optional<std::string> title = source ? source->calendarTitleForDate(*this, date, path)
                                            : std::nullopt;
  // Only nullopt brings in the day number; a source that returns an empty string gets an empty
  // title.
  if (!title) {
    auto day = calculator_->calendar()->components(platform::NSCalendarUnitDay, date).day;
    title = std::to_string(day.value_or(0));
  }
  cell.titleLabel()->setText(*title);
  auto subtitle = source ? source->calendarSubtitleForDate(*this, date, path) : std::nullopt;
  // Written even when there is no subtitle, so that a reused cell loses the text of its earlier
  // day.
  cell.subtitleLabel()->setText(subtitle.value_or(""));
  cell.setDateIsToday(today_ && calculator_->dayIsSameDayWithOtherDay(date, *today_));
  cell.setWeekend(calculator_->calendar()->isDateInWeekend(date));
  auto start = source ? source->calendarDesTitleForRangeStartDate(*this, date) : std::nullopt;
  auto end = source ? source->calendarDesTitleForRangeEndDate(*this, date) : std::nullopt;
  cell.setStartSubTitle(start ? *start : QKUnity::getLocalizedString("start"));
  cell.setEndSubTitle(end ? *end : QKUnity::getLocalizedString("end"));
  cell.setState(stateOfCellWithDate(date));
  // Done last, so that setEnabled(true) above cannot undo it. One crossed limit is enough, and a
  // limit that is not set is skipped.
  if ((minimumEnabledDate_ && calculator_->dayIsBeforeOtherDay(date, *minimumEnabledDate_)) ||
      (maximumEnabledDate_ && calculator_->dayIsAfterOtherDay(date, *maximumEnabledDate_))) {
    cell.setEnabled(false);
  }
}

std::shared_ptr<UIView> QKCalendar::collectionViewViewForSupplementaryElementOfKind(
    UICollectionView& view,
    const std::string&,
    const NSIndexPath& path) {
  // The requested kind is ignored, because section headers are the only supplementary views
  // registered.
  auto header = std::dynamic_pointer_cast<QKCalendarSeparatorReusableView>(
      view.dequeueReusableSupplementaryViewOfKind(platform::UICollectionElementKindSectionHeader,
                                                  QKCalendarSeparatorReusableView::reuseIdentifier(),
                                                  path));
  if (!header) return nullptr;
  header->customWithConfig(config_);
  // The source is given the path of the month's first slot, which may hold a day of the previous
  // month; the month itself is passed as a separate date.
  NSIndexPath first = NSIndexPath::indexPathForItem(0, path.section);
  NSDate month = calculator_->monthForSection(path.section);
  auto* source = dataSource();
  auto title = source ? source->calendarTitleForMonth(*this, month, first) : std::nullopt;
  header->setTitle(title ? *title : qk_stringWithFormat(month, "yyyy MMM"));
  return header;
}

bool QKCalendar::shouldSelectDate(NSDate date) {
  auto* d = delegate();
  // Without a delegate any day may be selected.
  return !d || d->calendarShouldSelectDate(*this, date);
}

void QKCalendar::collectionViewDidSelectItemAtIndexPath(UICollectionView& view,
                                                        const NSIndexPath& path) {
  // The grid's own selection is not used; the highlight comes from the date range, so the item is
  // released at once.
  view.deselectItemAtIndexPath(path, true);
  // The delegate may drop the last outside reference to the calendar during its callbacks; this
  // one keeps it alive until the method returns.
  auto keep = shared_from_this();
  // Blank slots do not react. With other types a tap on a neighbouring month's day goes on and
  // records that day.
  if (config_->placeHolderType() == 0 &&
      calculator_->postionOfDayInMonthForIndexPath(path) != QKCalendarDayPositionCurrentMonth) {
    return;
  }
  NSDate date = *calculator_->dateAtIndexPath(path);
  if (!shouldSelectDate(date)) return;
  if (!defaultDateRange_) defaultDateRange_ = std::make_shared<QKCalendarDateRange>();
  // A second reference to the range, so the object passed to the delegate below stays valid even
  // if defaultDateRange_ is replaced in the meantime.
  auto range = defaultDateRange_;
  range->recordDate(date, config_->selection());
  reloadData();
  // Told after the day is recorded and the reload requested, so the delegate finds the range up to
  // date. It receives the calendar's own range object, not a copy.
  if (auto* d = delegate()) d->calendarDidSelectedDateWithRange(*this, range);
}

std::optional<CGSize> QKCalendar::collectionViewLayoutSizeForItemAtIndexPath(UICollectionView& view,
                                                                             const NSIndexPath&) {
  // Taken from the grid's present width: 350 points give seven cells of 50.
  return CGSize{view.bounds().width() / 7, config_->dateRowHeight()};
}

std::optional<platform::UIEdgeInsets> QKCalendar::collectionViewLayoutInsetForSectionAtIndex(
    UICollectionView&,
    long) {
  // scrollToMonthOfDate relies on this being zero; a top inset would shift its result by the same
  // amount.
  return platform::UIEdgeInsets{};
}

std::optional<CGSize> QKCalendar::collectionViewLayoutReferenceSizeForHeaderInSection(
    UICollectionView& view,
    long) {
  // Must stay the same height that scrollToMonthOfDate subtracts, or a month would come to rest
  // above or below its header.
  return CGSize{view.bounds().width(), config_->sectionHeaderHeight()};
}
