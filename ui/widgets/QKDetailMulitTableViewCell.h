#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A small title above a detail text of any number of lines. The row's own
// height stays 50; owners that want the text's height ask
// cellHeightWithContent. Main thread only.
class QKDetailMulitTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDetailMulitTableViewCell)

 public:
  static constexpr const char* kArrowImageName = "fabushaidan_dirtion";

  explicit QKDetailMulitTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<platform::UIImage>& iconImage() const { return iconImage_; }
  // None keeps what is shown, for the three setters.
  void setIconImage(std::shared_ptr<platform::UIImage> image);
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const std::optional<std::string>& content() const { return content_; }
  void setContent(std::optional<std::string> content);

  void setIconImageHidden(bool hidden);
  void setArrowIndicatorHidden(bool hidden);

  // The row height for a detail text: its measured height in the detail's
  // font, rounded up, plus 16 + 18 + 5 above and 16 below.
  platform::CGFloat cellHeightWithContent(const std::string& content) const;

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconView_; }
  const std::shared_ptr<platform::UILabel>& topTitleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& contentLable() const { return contentLabel_; }
  const std::shared_ptr<platform::UIImageView>& arrowImageView() const { return arrowView_; }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImage> iconImage_;
  std::optional<std::string> title_;
  std::optional<std::string> content_;
  std::shared_ptr<platform::UIImageView> iconView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> contentLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIImageView> arrowView_ = std::make_shared<platform::UIImageView>();
};
