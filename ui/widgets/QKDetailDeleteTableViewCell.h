#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "ui/widgets/QKDetailTableViewCell.h"

// A detail row that carries a delete button on the arrow's place, for lists
// of chosen files or people the user may remove; owners show one of the two.
// The button reports taps only. Main thread only.
class QKDetailDeleteTableViewCell : public QKDetailTableViewCell {
  QK_OBJECT(QKDetailDeleteTableViewCell)

 public:
  static constexpr const char* kDeleteImageName = "qk_exchange_delete_icon";
  using DeleteButtonTapedBlock = std::function<void(const std::shared_ptr<platform::UIButton>&)>;

  explicit QKDetailDeleteTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  ~QKDetailDeleteTableViewCell() override;

  void setDeleteButtonTapedBlock(DeleteButtonTapedBlock block) {
    deleteButtonTapedBlock_ = std::move(block);
  }
  void setDeleteIconHidden(bool hidden) { deleteButton_->setHidden(hidden); }
  const std::shared_ptr<platform::UIButton>& deleteButton() const { return deleteButton_; }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIButton> deleteButton_ =
      platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  DeleteButtonTapedBlock deleteButtonTapedBlock_;
};
