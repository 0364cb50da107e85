/*
 * Declares the share row and the interface through which it reports a tap, so that the cell needs
 * to know nothing about the screen that shows it.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

// Declared ahead because the delegate interface names the cell before its class is defined.
class QKLoggerListTableViewCell;

class QKLoggerListTableViewCellDelegate {
 public:
  virtual ~QKLoggerListTableViewCellDelegate() = default;
  // Runs on a tap of the share button; the cell is passed by reference, and its title() tells the
  // rows apart.
  virtual void logCellShareAction(QKLoggerListTableViewCell& cell) = 0;
};

// A log day (or the archive) with its share button. Main thread only.
class QKLoggerListTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKLoggerListTableViewCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKLoggerListTableViewCellID";
  static constexpr const char* kShareTitle = "分享";

  QKLoggerListTableViewCell(platform::UITableViewCellStyle style, std::string reuseIdentifier);
  ~QKLoggerListTableViewCell() override;

  const std::string& title() const { return title_; }
  // The list screen uses this text as the row's key, so it must match the key exactly and not be
  // shortened for display.
  void setTitle(std::string title);
  // Not owned.
  void setDelegate(const std::shared_ptr<QKLoggerListTableViewCellDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<platform::UIButton>& shareButton() const { return shareButton_; }

  void layoutSubviews() override;

 private:
  void shareBtnClickAction();

  std::string title_;
  // Weak, so a cell does not keep its screen alive.
  std::weak_ptr<QKLoggerListTableViewCellDelegate> delegate_;
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> shareButton_;
  std::shared_ptr<platform::UIView> separator_ = std::make_shared<platform::UIView>();
};
