/*
 * Declares two rows of the share panel's table and the stacked pair of labels that the second one
 * repeats per column. Both rows go through the same cycle: prepare() builds the views,
 * updateCellWithAction() fills them from a matching action, and layoutSubviews() places them. The
 * views stay the same objects across updates; only their contents change.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UILabel.h"
#include "share/panel/QKShareMenuActionTableViewCell.h"

// The link's name, code, time left and permissions; takes taps while its
// action is enabled.
class QKShareMenuActionDeliveryCell : public QKShareMenuActionTableViewCell {
  QK_OBJECT(QKShareMenuActionDeliveryCell)

 public:
  using QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell;

  // The label getters return null until prepare() has run. Afterwards they give access to the live
  // label, which a caller can still modify through the const pointer.
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& encryLabel() const { return encryLabel_; }
  const std::shared_ptr<platform::UILabel>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<platform::UILabel>& describeLabel() const { return describeLabel_; }

  void prepare() override;
  // Ignores null and any action that is not a QKShareMenuDeliveryAction.
  void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) override;
  // The time label's position depends on the measured width of the code label, so changing the
  // code text moves the time too.
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> encryLabel_;
  std::shared_ptr<platform::UILabel> timeLabel_;
  std::shared_ptr<platform::UILabel> describeLabel_;
};

// A value over its key.
class QKShareMenuRedazEvudeKeyValueView : public platform::UIView {
  QK_OBJECT(QKShareMenuRedazEvudeKeyValueView)

 public:
  QKShareMenuRedazEvudeKeyValueView();

  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  // The larger, upper label that carries the value; nameLabel() is the caption under it.
  const std::shared_ptr<platform::UILabel>& detailLabel() const { return detailLabel_; }

  // Gives the value its measured height and puts the key 4.5 points below, both across the full
  // width.
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> detailLabel_;
};

// A RedazEvude link's visitors, views, downloads and average viewing time.
class QKShareMenuActionRedazEvudeCell : public QKShareMenuActionTableViewCell {
  QK_OBJECT(QKShareMenuActionRedazEvudeCell)

 public:
  using QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell;

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIView>& lineView() const { return lineView_; }
  // Visitors, views, downloads.
  const std::vector<std::shared_ptr<QKShareMenuRedazEvudeKeyValueView>>& redazEvudeItems() const {
    return redazEvudeItems_;
  }
  const std::shared_ptr<platform::UILabel>& timePersonDetailLabel() const { return timePersonDetailLabel_; }
  const std::shared_ptr<platform::UILabel>& timePersonNameLabel() const { return timePersonNameLabel_; }
  const std::shared_ptr<platform::UILabel>& redazEvudeTitleLabel() const { return redazEvudeTitleLabel_; }

  // Call once per cell, since it appends the three columns to redazEvudeItems_.
  void prepare() override;
  // An empty count keeps the column's value; the time is always rewritten.
  void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) override;
  // Title and line are placed from the top, the rest from the bottom, so extra row height opens up
  // between the line and the columns.
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> lineView_;
  // The index ties a column to its count in updateCellWithAction, and layoutSubviews divides the
  // row's width by the size.
  std::vector<std::shared_ptr<QKShareMenuRedazEvudeKeyValueView>> redazEvudeItems_;
  // Starts as "00:00:00" and stands above its caption, timePersonNameLabel_.
  std::shared_ptr<platform::UILabel> timePersonDetailLabel_;
  std::shared_ptr<platform::UILabel> timePersonNameLabel_;
  std::shared_ptr<platform::UILabel> redazEvudeTitleLabel_;
};
