/*
 * Shows a bottom panel with a calendar for choosing a date, over a dimmed full-screen background,
 * and hands the result to a callback. The panel and its controls are built once, from a JSON
 * layout, and are then reached through weak pointers that are locked before use. Callers set the
 * dates and limits, then call showAlert, which slides the panel in. Calendar selections are only
 * remembered in picked_ until a button press turns them into a date within the limits and calls
 * operationFinish_. Cancelling or tapping the dimmed area hides the view without that call.
 */
#include "links/settings/QKShareValidityDateView.h"

#include <algorithm>

#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "ui/widgets/QKCalendarCalculator.h"
#include "platform/foundation/NSBundle.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/foundation/Dispatch.h"
#include "ui/widgets/QKCalendarDateRange.h"

QK_CLASS(QKShareValidityDateView, platform::UIView);

namespace {

std::string validityText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// A frame of the layout file: a negative x counts from the right edge, a
// width or height of 0 or below from the panel's own.
platform::CGRect layoutFrame(const Json& frame, double width, double height) {
  // A frame that is missing or malformed gives a zero rectangle. With a width of 375, an x of -80
  // becomes 295, a w of 0 becomes 375 and a w of -20 becomes 355. A negative y is left as it is.
  if (!frame.is_array() || frame.size() != 4) return {};
  double x = frame[0].get<double>(), y = frame[1].get<double>();
  double w = frame[2].get<double>(), h = frame[3].get<double>();
  if (x < 0) x += width;
  if (w <= 0) w += width;
  if (h <= 0) h += height;
  return {x, y, w, h};
}

}  // namespace

QKShareValidityDateView::QKShareValidityDateView()
    : platform::UIView(platform::UIScreen::mainScreen().bounds()) {
  // The dimmed area takes the taps that close; the panel above it keeps its own.
  dimmedView_->setBackgroundColor(platform::UIColor::colorWithRed(0, 0, 0, 0.3));
  addSubview(dimmedView_);
  // Must come before the setters below: they reach the calendar and the button through pointers
  // that loadLayout fills, and without those they have nothing to update.
  loadLayout();
  setMinDate(std::chrono::system_clock::now());
  setExpDate(std::chrono::system_clock::now());
}

void QKShareValidityDateView::loadLayout() {
  const auto path = platform::NSBundle::mainBundle()->pathForResource(kLayoutName, "json");
  const auto text = path ? QKFileHelper::readFileAsStringAtPath(*path) : std::nullopt;
  // With exceptions turned off, bad JSON yields a discarded value instead of throwing. It then
  // fails the is_object test just as a missing file does, leaving an empty panel with no calendar
  // or buttons.
  const Json layout = text ? Json::parse(*text, nullptr, false) : Json();
  alertView_ = std::make_shared<platform::UIView>();
  alertView_->setBackgroundColor(platform::UIColor::whiteColor());
  if (layout.is_object() && layout.contains("objects") && layout["objects"].is_array() &&
      !layout["objects"].empty()) {
    // The last entry of "objects" is taken as the panel; earlier ones are ignored.
    const Json& panel = layout["objects"].back();
    panelHeight_ = panel.value("height", 300.0);
    const double width = bounds().width();
    alertView_->setFrame({0, 0, width, panelHeight_});
    for (const Json& item : panel.value("subviews", Json::array())) {
      const std::string outlet = item.value("outlet", "");
      const platform::CGRect frame = layoutFrame(item.value("frame", Json()), width, panelHeight_);
      if (item.value("class", "") == "QKCalendar") {
        auto calendar = QKCalendar::calendarWithFrame(frame, [](const QKCalendarConfig::Ptr&) {});
        alertView_->addSubview(calendar);
        if (outlet == "datePicker") datePicker_ = calendar;
        continue;
      }
      // An item of any class other than QKCalendar becomes a button. Its tag matters later, since
      // buttonAction tells cancel from confirm by it.
      auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
      button->setTag(item.value("tag", 0L));
      button->setFrame(frame);
      button->setTitleColor(qk_deliverySettingRGB(44, 125, 241), platform::UIControlStateNormal);
      if (item.value("action", "") == "buttonAction:") {
        // The panel lives inside this view.
        button->addAction([this](platform::UIControl& sender, const platform::UIEvent*) {
          buttonAction(static_cast<platform::UIButton&>(sender));
        }, platform::UIControlEventTouchUpInside);
      }
      alertView_->addSubview(button);
      if (outlet == "cancelBtn") cancelBtn_ = button;
      if (outlet == "permanentBtn") permanentBtn_ = button;
      if (outlet == "determineBtn") determineBtn_ = button;
    }
  }
  addSubview(alertView_);
  if (auto button = determineBtn_.lock()) button->setTitle(validityText("determine"), platform::UIControlStateNormal);
  if (auto button = cancelBtn_.lock()) button->setTitle(validityText("cancel"), platform::UIControlStateNormal);
  if (auto button = permanentBtn_.lock()) {
    // Replaces the blue given to each button in the loop. The title of this button comes from
    // setExpDate.
    button->setTitleColor(qk_deliverySettingRGB(40, 46, 61), platform::UIControlStateNormal);
  }
  auto tap = std::make_shared<platform::UITapGestureRecognizer>(
      [this](platform::UIGestureRecognizer&) { tapHideView(); });
  dimmedView_->addGestureRecognizer(tap);
  placePanel(true);
}

void QKShareValidityDateView::placePanel(bool shown) {
  // Remembered so that a later layout pass puts the panel back in the same state, instead of
  // raising a hidden one. In a view 800 high, a panel of 300 sits at y 500 when shown and at y
  // 800, just below the edge, when hidden.
  panelShown_ = shown;
  const platform::CGRect b = bounds();
  alertView_->setFrame({0, shown ? b.height() - panelHeight_ : b.height(), b.width(), panelHeight_});
}

void QKShareValidityDateView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  dimmedView_->setFrame(bounds());
  placePanel(panelShown_);
}

void QKShareValidityDateView::setDateString(const std::string& text) {
  // Empty text keeps the date set before.
  if (text.empty()) return;
  date_ = qk_dateWithString(text, "yyyy-MM-dd");
}

std::optional<platform::NSDate> QKShareValidityDateView::minDate() const {
  auto picker = datePicker_.lock();
  return picker ? picker->minimumEnabledDate() : std::nullopt;
}

void QKShareValidityDateView::setMinDate(std::optional<platform::NSDate> date) {
  if (auto picker = datePicker_.lock()) picker->setMinimumEnabledDate(date);
}

void QKShareValidityDateView::setMaxDate(std::optional<platform::NSDate> date) {
  // Kept here as well as in the calendar, because buttonAction limits the result against it. The
  // minimum has no such copy and is read back from the calendar.
  maxDate_ = date;
  if (auto picker = datePicker_.lock()) picker->setMaximumEnabledDate(date);
}

void QKShareValidityDateView::setExpDate(std::optional<platform::NSDate> date) {
  expDate_ = date;
  std::string title = validityText("expire date");
  // The flag is read at the time of this call. With it on, a missing date is titled as permanent;
  // with it off, the title is the same whatever the date.
  if (showExpDateDetail_) {
    title = date ? QKUnity::stringWithObjectFormat(validityText("expire date to date"),
                                                   qk_stringWithFormat(*date, "yyyy-MM-dd"))
                 : validityText("permanent");
  }
  if (auto button = permanentBtn_.lock()) button->setTitle(title, platform::UIControlStateNormal);
}

void QKShareValidityDateView::alignRowsUnderMonthHeader(platform::NSDate date) {
  auto picker = datePicker_.lock();
  if (!picker) return;
  const auto& calendar = picker->calculator();
  auto path = calendar->indexPathForDate(calendar->safeDateForDate(date));
  const auto& collection = picker->collectionView();
  const auto& layout = collection->collectionViewLayout();
  if (!path || !layout) return;
  auto item = layout->layoutAttributesForItemAtIndexPath(*path);
  if (!item) return;
  // The pinned month header covers the top of the calendar: the day's row
  // starts right under it, so no row shows half behind it.
  double header = layout->headerReferenceSize.height;
  const double width = collection->bounds().width();
  // Searches a band from 1000 above the row to 1000 below it for a header of the same section.
  // Cells have no element kind, so they are passed over. If none is found, the layout's reference
  // height stands.
  for (const auto& element : layout->layoutAttributesForElementsInRect(
           {0, item->frame.origin.y - 1000, width, 2000})) {
    if (element.representedElementKind && element.indexPath.section == path->section) {
      header = element.frame.size.height;
      break;
    }
  }
  // Kept at zero or more because std::clamp needs its upper bound not to be below its lower one,
  // which content shorter than the view would cause. For example, a row at 440 under a header of
  // 40 scrolls to 400, unless the content ends sooner.
  const double highest = std::max(0.0, collection->contentSize().height - collection->bounds().height());
  const double top = std::clamp(item->frame.origin.y - header, 0.0, highest);
  collection->setContentOffset({collection->contentOffset().x, top}, false);
}

void QKShareValidityDateView::showAlert(const std::shared_ptr<platform::UIView>& container) {
  if (!container) return;
  auto picker = datePicker_.lock();
  if (date_ && picker) {
    picker->setDefaultDateRange(QKCalendarDateRange::rangeWithOneDate(*date_), false);
    picked_ = date_;
  }
  if (picker) picker->setDelegate(sharedAs<QKShareValidityDateView>());
  // The frame has to be set before placePanel, which works out the hidden position from the
  // bounds. Starting transparent and below the edge gives the animation its starting point.
  setFrame(container->bounds());
  setAlpha(0);
  placePanel(false);
  container->addSubview(sharedAs<QKShareValidityDateView>());
  layoutIfNeeded();
  if (picker) {
    picker->layoutIfNeeded();
    // Turned to the date, else to the earliest day it takes.
    const auto shownDay = date_ ? date_ : minDate();
    if (shownDay) {
      picker->scrollToDate(shownDay, false);
      // After the calendar's own scroll, which runs on the next turn.
      std::weak_ptr<QKShareValidityDateView> weakPanel = sharedAs<QKShareValidityDateView>();
      platform::DispatchQueue::main().async([weakPanel, shownDay] {
        if (auto self = weakPanel.lock()) self->alignRowsUnderMonthHeader(*shownDay);
      });
    }
  }
  std::weak_ptr<QKShareValidityDateView> weak = sharedAs<QKShareValidityDateView>();
  platform::UIView::animateWithDuration(kAnimationDuration, [weak] {
    if (auto self = weak.lock()) {
      self->setAlpha(1);
      self->placePanel(true);
    }
  });
}

void QKShareValidityDateView::hideAlerView() {
  std::weak_ptr<QKShareValidityDateView> weak = sharedAs<QKShareValidityDateView>();
  platform::UIView::animateWithDuration(
      kAnimationDuration,
      [weak] {
        if (auto self = weak.lock()) {
          self->setAlpha(0);
          self->placePanel(false);
        }
      },
      [weak](bool) {
        // Removal waits for the completion block, so the slide-out stays visible. The finished
        // flag is ignored, so an interrupted animation also ends in removal.
        if (auto self = weak.lock()) self->removeFromSuperview();
      });
}

void QKShareValidityDateView::tapHideView() { hideAlerView(); }

void QKShareValidityDateView::calendarDidSelectedDateWithRange(
    QKCalendar&, const std::shared_ptr<QKCalendarDateRange>& range) {
  // A range without a start date leaves the previous pick in place.
  if (range && range->startDate()) picked_ = range->startDate();
}

void QKShareValidityDateView::buttonAction(platform::UIButton& sender) {
  if (sender.tag() == kCancelTag) {
    hideAlerView();
    return;
  }
  // The calendar pick comes first, then the preset date, then the earliest enabled day.
  std::optional<platform::NSDate> chosen = picked_ ? picked_ : date_;
  const auto lowest = minDate();
  if (!chosen) chosen = lowest;
  // With limits of the 10th and the 20th, a choice of the 8th becomes the 10th and the 25th
  // becomes the 20th. The maximum is applied last, so it wins if the two limits cross.
  if (chosen && lowest && qk_earlierThanDate(*chosen, *lowest)) chosen = lowest;
  if (chosen && maxDate_ && qk_laterThanDate(*chosen, *maxDate_)) chosen = maxDate_;
  // The callback receives an empty value when there is no pick, no preset date and no minimum.
  if (operationFinish_) operationFinish_(chosen);
  hideAlerView();
}
