#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "ui/widgets/QKCalendar.h"

// A dimmed full-screen view with a panel at the bottom: a day picker, a
// cancel button, a title and a confirm button. The panel comes from the
// bundle's layout file "QKShareValidityDateView" (its last top-level
// object). A confirm reports the picked day, kept within the bounds, and
// closes; cancel and a tap on the dimmed area close without a report. Used
// for one choice. Main thread only.
class QKShareValidityDateView : public platform::UIView, public QKCalendarDelegate {
  QK_OBJECT(QKShareValidityDateView)

 public:
  static constexpr long kCancelTag = 999;
  static constexpr const char* kLayoutName = "QKShareValidityDateView";
  static constexpr double kAnimationDuration = 0.3;

  QKShareValidityDateView();

  const std::shared_ptr<platform::UIView>& alertView() const { return alertView_; }
  QKCalendar* datePicker() const { return datePicker_.lock().get(); }
  platform::UIButton* cancelBtn() const { return cancelBtn_.lock().get(); }
  platform::UIButton* permanentBtn() const { return permanentBtn_.lock().get(); }
  platform::UIButton* determineBtn() const { return determineBtn_.lock().get(); }
  const std::shared_ptr<platform::UIView>& dimmedView() const { return dimmedView_; }

  const std::optional<platform::NSDate>& date() const { return date_; }
  void setDate(std::optional<platform::NSDate> date) { date_ = date; }
  // "yyyy-MM-dd"; a text that names no day clears the date, an empty one
  // changes nothing.
  void setDateString(const std::string& text);
  std::optional<platform::NSDate> minDate() const;
  void setMinDate(std::optional<platform::NSDate> date);
  const std::optional<platform::NSDate>& maxDate() const { return maxDate_; }
  void setMaxDate(std::optional<platform::NSDate> date);
  const std::optional<platform::NSDate>& expDate() const { return expDate_; }
  // Also renames the title.
  void setExpDate(std::optional<platform::NSDate> date);
  bool showExpDateDetail() const { return showExpDateDetail_; }
  void setShowExpDateDetail(bool show) { showExpDateDetail_ = show; }
  void setOperationFinish(std::function<void(const std::optional<platform::NSDate>&)> block) {
    operationFinish_ = std::move(block);
  }

  void showAlert(const std::shared_ptr<platform::UIView>& container);
  void hideAlerView();
  void buttonAction(platform::UIButton& sender);
  void tapHideView();

  // The day the user picked on the panel.
  void calendarDidSelectedDateWithRange(QKCalendar&, const std::shared_ptr<QKCalendarDateRange>& range) override;

  void layoutSubviews() override;

 private:
  void alignRowsUnderMonthHeader(platform::NSDate date);
  void loadLayout();
  void placePanel(bool shown);

  std::shared_ptr<platform::UIView> dimmedView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> alertView_;
  std::weak_ptr<QKCalendar> datePicker_;
  std::weak_ptr<platform::UIButton> cancelBtn_;
  std::weak_ptr<platform::UIButton> permanentBtn_;
  std::weak_ptr<platform::UIButton> determineBtn_;
  std::optional<platform::NSDate> date_;
  std::optional<platform::NSDate> picked_;
  std::optional<platform::NSDate> maxDate_;
  std::optional<platform::NSDate> expDate_;
  bool showExpDateDetail_ = false;
  bool panelShown_ = true;
  double panelHeight_ = 300;
  std::function<void(const std::optional<platform::NSDate>&)> operationFinish_;
};
