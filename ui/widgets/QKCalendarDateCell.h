#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "ui/widgets/QKCalendarCalculator.h"
#include "ui/widgets/QKCalendarConfig.h"

// How a day cell shows against the picked range.
enum QKCalendarDateCellState : long {
  QKCalendarDateCellStateNormal = 0,
  QKCalendarDateCellStateSelected = 1,  // the picked day, or a one-day range
  QKCalendarDateCellStateStart = 2,
  QKCalendarDateCellStateInRange = 3,
  QKCalendarDateCellStateEnd = 4,
};

// The base of the calendar's cells: a disabled cell takes no touches.
class QKCalendarCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKCalendarCollectionViewCell)

 public:
  explicit QKCalendarCollectionViewCell(const platform::CGRect& frame = {});

  // "<ClassName>ReuseIdentifier".
  template <class Cell>
  static std::string reuseIdentifierFor() {
    return std::string(Cell::kClassName) + "ReuseIdentifier";
  }

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);

 private:
  bool enabled_ = true;
};

// A grid place outside the month, shown blank and never tapped.
class QKCalendarBlankCell : public QKCalendarCollectionViewCell {
  QK_OBJECT(QKCalendarBlankCell)

 public:
  explicit QKCalendarBlankCell(const platform::CGRect& frame = {});
  // Takes the background only; keeps no reference.
  void setConfig(const QKCalendarConfig::Ptr& config);
};

// A day: its number, a line under it and a description line above it (the
// range's start and end texts), coloured for today, weekends, disabled days
// and the five states. Restyled at every change of those. Main thread only.
class QKCalendarDateCell : public QKCalendarCollectionViewCell {
  QK_OBJECT(QKCalendarDateCell)

 public:
  explicit QKCalendarDateCell(const platform::CGRect& frame = {});

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<platform::UILabel>& desLabel() const { return desLabel_; }

  void setEnabled(bool enabled) override;
  bool dateIsToday() const { return dateIsToday_; }
  void setDateIsToday(bool today);
  bool isWeekend() const { return weekend_; }
  void setWeekend(bool weekend);
  long position() const { return position_; }
  void setPosition(long position);
  long state() const { return state_; }
  void setState(long state);
  QKCalendarConfig::Ptr config() const { return config_.lock(); }
  void setConfig(const QKCalendarConfig::Ptr& config) { config_ = config; }
  void setStartSubTitle(std::optional<std::string> text) { startSubTitle_ = std::move(text); }
  void setEndSubTitle(std::optional<std::string> text) { endSubTitle_ = std::move(text); }

  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  void placeSubViews();
  void customCell();
  void setTextColors(const platform::UIColor& color);

  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> subtitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> desLabel_ = std::make_shared<platform::UILabel>();
  bool dateIsToday_ = false;
  bool weekend_ = false;
  long position_ = QKCalendarDayPositionCurrentMonth;
  std::weak_ptr<QKCalendarConfig> config_;
  long state_ = QKCalendarDateCellStateNormal;
  std::optional<std::string> startSubTitle_;
  std::optional<std::string> endSubTitle_;
  bool placed_ = false;
};

// The month header: its title inset by the configuration's margins.
class QKCalendarSeparatorReusableView : public platform::UIView {
  QK_OBJECT(QKCalendarSeparatorReusableView)

 public:
  QKCalendarSeparatorReusableView();
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  void customWithConfig(const QKCalendarConfig::Ptr& config);
  void layoutSubviews() override;

 private:
  std::optional<std::string> title_;
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  platform::CGFloat marginH_ = 0;
};

// The week-day names above the month list, in the grid's column order, the
// weekend columns in their own colour. Reads its options once.
class QKCalendarWeekDayView : public platform::UIView {
  QK_OBJECT(QKCalendarWeekDayView)

 public:
  QKCalendarWeekDayView(QKCalendarConfig::Ptr config,
                        const std::shared_ptr<QKCalendarCalculator>& calculator);

  const std::vector<std::shared_ptr<platform::UILabel>>& weekDayViews() const { return labels_; }
  const std::shared_ptr<platform::UIView>& bottomBorderView() const { return bottomBorder_; }
  void layoutSubviews() override;

 private:
  QKCalendarConfig::Ptr config_;
  std::shared_ptr<platform::UIView> contentView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> bottomBorder_ = std::make_shared<platform::UIView>();
  std::vector<std::shared_ptr<platform::UILabel>> labels_;
};
