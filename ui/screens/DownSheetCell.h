#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

// One row of a down sheet: an icon with a selected variant and a title.
class DownSheetModel : public platform::Object {
  QK_OBJECT(DownSheetModel)

 public:
  std::optional<std::string> icon;
  std::optional<std::string> icon_on;
  std::optional<std::string> title;
};

// A down sheet row: the icon, the title and a line under them; a selected
// row turns blue and shows the selected icon.
class DownSheetCell : public platform::UITableViewCell {
  QK_OBJECT(DownSheetCell)

 public:
  explicit DownSheetCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<DownSheetModel>& cellData() const { return cellData_; }
  void setData(const std::shared_ptr<DownSheetModel>& model);

  const std::shared_ptr<platform::UIImageView>& leftView() const { return leftView_; }
  const std::shared_ptr<platform::UILabel>& InfoLabel() const { return infoLabel_; }
  const std::shared_ptr<platform::UIView>& lineView() const { return lineView_; }

  void setSelected(bool selected, bool animated) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<DownSheetModel> cellData_;
  std::shared_ptr<platform::UIImageView> leftView_;
  std::shared_ptr<platform::UILabel> infoLabel_;
  std::shared_ptr<platform::UIView> lineView_;
};
