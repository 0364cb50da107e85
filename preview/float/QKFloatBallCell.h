#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

class QKFloatBallCell;

class QKFloatBallCellDelegate {
 public:
  virtual ~QKFloatBallCellDelegate() = default;
  // The row's close button was tapped.
  virtual void deleteBallCell(QKFloatBallCell& cell) = 0;
};

// One parked preview in the floating window's list: its icon, its title on
// up to two lines and a close button, over a white shape rounded on the
// side away from the edge the list lies against. Main thread only.
class QKFloatBallCell : public platform::UITableViewCell {
  QK_OBJECT(QKFloatBallCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKFloatBallCell";
  static constexpr const char* kCloseImageName = "qk_float_close";

  QKFloatBallCell(platform::UITableViewCellStyle style, const std::string& reuseIdentifier);

  // Not retained.
  QKFloatBallCellDelegate* delegate() const { return delegate_; }
  void setDelegate(QKFloatBallCellDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIButton>& closeButton() const { return closeButton_; }
  // The list lies against the left edge of the screen.
  bool isLeft() const { return left_; }
  void setLeft(bool left) { left_ = left; }
  double cellHeight() const { return cellHeight_; }
  void setCellHeight(double height) { cellHeight_ = height; }

  void layoutSubviews() override;
  void handleCloseButton();

 private:
  QKFloatBallCellDelegate* delegate_ = nullptr;
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> closeButton_ = std::make_shared<platform::UIButton>();
  bool left_ = false;
  double cellHeight_ = 54;
};
