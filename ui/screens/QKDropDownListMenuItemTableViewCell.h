#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A row of the drop-down list menu. Styles: 0 a plain title, 1 a title with
// a delete button, 2 a centred notice that takes no touches; any other
// value changes nothing but the layout pass.
class QKDropDownListMenuItemTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDropDownListMenuItemTableViewCell)

 public:
  explicit QKDropDownListMenuItemTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKDropDownListMenuItemTableViewCell>());

  static std::string reuseIdentifier() {
    return reuseIdentifierFor<QKDropDownListMenuItemTableViewCell>();
  }

  long style() const { return style_; }
  void setStyle(long style);
  // The title label's text; setting it fills both labels.
  const std::string& title();
  void setTitle(const std::string& title);
  void setDeleteButtonTapedBlock(std::function<void()> block) {
    deleteButtonTapedBlock_ = std::move(block);
  }

  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UILabel>& noDataLabel();
  const std::shared_ptr<platform::UIButton>& deleteButton();

 protected:
  void placeSubViews() override;

 private:
  void deleteButtonTaped();

  long style_ = 0;
  std::function<void()> deleteButtonTapedBlock_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> noDataLabel_;
  std::shared_ptr<platform::UIButton> deleteButton_;
};
