#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A settings-style row: an optional icon, a title, a right-aligned detail
// text and an arrow. The detail gives way to the title when space is short.
// Main thread only.
class QKDetailTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDetailTableViewCell)

 public:
  static constexpr const char* kArrowImageName = "fabushaidan_dirtion";

  explicit QKDetailTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<platform::UIImage>& iconImage() const { return iconImage_; }
  // nullptr keeps the icon shown.
  void setIconImage(std::shared_ptr<platform::UIImage> image);
  const std::optional<std::string>& title() const { return title_; }
  // Nothing keeps the title shown.
  void setTitle(std::optional<std::string> title);
  const std::optional<std::string>& content() const { return content_; }
  // Nothing keeps the detail shown.
  void setContent(std::optional<std::string> content);

  const std::shared_ptr<platform::UIFont>& titleFont() const { return titleLabel_->font(); }
  void setTitleFont(std::shared_ptr<platform::UIFont> font) { titleLabel_->setFont(font); }
  const platform::UIColor& titleColor() const { return titleLabel_->textColor(); }
  void setTitleColor(platform::UIColor color) { titleLabel_->setTextColor(color); }
  const std::shared_ptr<platform::UIFont>& contentFont() const { return contentLabel_->font(); }
  void setContentFont(std::shared_ptr<platform::UIFont> font) { contentLabel_->setFont(font); }
  const platform::UIColor& contentColor() const { return contentLabel_->textColor(); }
  void setContentColor(platform::UIColor color) { contentLabel_->setTextColor(color); }

  // Hides or shows the icon and lays the row out at once.
  void setIconImageHidden(bool hidden);
  void setArrowIndicatorHidden(bool hidden);

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconView_; }
  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& contentLable() const { return contentLabel_; }
  const std::shared_ptr<platform::UIImageView>& arrowImageView() const { return arrowView_; }

  platform::CGFloat displayViewHeight() const override { return 55; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImage> iconImage_;
  std::optional<std::string> title_;
  std::optional<std::string> content_;
  std::shared_ptr<platform::UIImageView> iconView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> contentLabel_;
  std::shared_ptr<platform::UIImageView> arrowView_;
};
