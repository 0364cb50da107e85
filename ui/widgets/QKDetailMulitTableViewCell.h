#pragma once

#include <memory>
#include <string>

#include "ui/widgets/QKDetailTableViewCell.h"

// A small title above a detail text of any number of lines; the icon, the
// arrow and the setters are the detail row's. The row's own height stays
// 50; owners that want the text's height ask cellHeightWithContent. Main
// thread only.
class QKDetailMulitTableViewCell : public QKDetailTableViewCell {
  QK_OBJECT(QKDetailMulitTableViewCell)

 public:
  explicit QKDetailMulitTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // The row height for a detail text: its measured height in the detail's
  // font, rounded up, plus 16 + 18 + 5 above and 16 below.
  platform::CGFloat cellHeightWithContent(const std::string& content) const;

  const std::shared_ptr<platform::UILabel>& topTitleLabel() const { return leftTitleLabel(); }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;
};
