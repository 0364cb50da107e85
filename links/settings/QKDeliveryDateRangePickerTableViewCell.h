/*
 * Keeps the two optional dates, the tap blocks and the views of the range row. The date setters
 * change a stored date and its label together, and the tap methods read the stored date. The
 * accessors hand out the live views, so text put straight on a date label does not change the date
 * a tap reports.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A row of two halves, a title over a date each; a tap on a half reports
// its date. No end date reads "permanent". Main thread only.
class QKDeliveryDateRangePickerTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDeliveryDateRangePickerTableViewCell)

 public:
  using DateBlock = std::function<void(const std::optional<platform::NSDate>& date)>;

  QKDeliveryDateRangePickerTableViewCell();

  const std::optional<platform::NSDate>& startDate() const { return startDate_; }
  void setStartDate(std::optional<platform::NSDate> date);
  const std::optional<platform::NSDate>& endDate() const { return endDate_; }
  void setEndDate(std::optional<platform::NSDate> date);
  void setStartTitle(const std::string& title) { startTitleLabel_->setText(title); }
  void setEndTitle(const std::string& title) { endTitleLabel_->setText(title); }
  // Replaces the earlier block; an empty one makes the tap do nothing.
  void setStartButtonTapedBlock(DateBlock block) { startButtonTapedBlock_ = std::move(block); }
  void setEndButtonTapedBlock(DateBlock block) { endButtonTapedBlock_ = std::move(block); }

  const std::shared_ptr<platform::UILabel>& startTitleLabel() const { return startTitleLabel_; }
  const std::shared_ptr<platform::UILabel>& endTitleLabel() const { return endTitleLabel_; }
  const std::shared_ptr<platform::UILabel>& startDateLabel() const { return startDateLabel_; }
  const std::shared_ptr<platform::UILabel>& endDateLabel() const { return endDateLabel_; }
  const std::shared_ptr<platform::UIButton>& startButton() const { return startButton_; }
  const std::shared_ptr<platform::UIButton>& endButton() const { return endButton_; }

  // Public, so that a tap can be run from code; the button's own action calls this same method.
  void startButtonTaped();
  void endButtonTaped();

  platform::CGFloat displayViewHeight() const override { return 80; }

 protected:
  void placeSubViews() override;

 private:
  std::optional<platform::NSDate> startDate_;
  std::optional<platform::NSDate> endDate_;
  // The row holds the blocks as long as it lives. A block that captures a shared pointer leading
  // back to the row would keep both alive.
  DateBlock startButtonTapedBlock_;
  DateBlock endButtonTapedBlock_;
  // The containers, labels and line are made here, before the constructor body runs, so that it
  // can style and nest them straight away.
  std::shared_ptr<platform::UIView> startDateContainer_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> endDateContainer_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> startTitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> endTitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> startDateLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> endDateLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIView> separatorLine_ = std::make_shared<platform::UIView>();
  // The buttons have no initialiser here because the function that makes them is local to the
  // source file; the constructor fills them in.
  std::shared_ptr<platform::UIButton> startButton_;
  std::shared_ptr<platform::UIButton> endButton_;
};
