#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A settings-style row: a title at the left and a value at the right. When
// space is short the value gives way: it is truncated before the title is.
// Main thread only.
class QKDefaultTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDefaultTableViewCell)

 public:
  explicit QKDefaultTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::optional<std::string>& title() const { return title_; }
  // Nothing keeps the title shown.
  void setTitle(std::optional<std::string> title);
  const std::optional<std::string>& content() const { return content_; }
  // Nothing keeps the value shown.
  void setContent(std::optional<std::string> content);

  const std::shared_ptr<platform::UIFont>& titleFont() const { return titleLabel_->font(); }
  void setTitleFont(std::shared_ptr<platform::UIFont> font) { titleLabel_->setFont(font); }
  const platform::UIColor& titleColor() const { return titleLabel_->textColor(); }
  void setTitleColor(platform::UIColor color) { titleLabel_->setTextColor(color); }
  const std::shared_ptr<platform::UIFont>& contentFont() const { return contentLabel_->font(); }
  void setContentFont(std::shared_ptr<platform::UIFont> font) { contentLabel_->setFont(font); }
  const platform::UIColor& contentColor() const { return contentLabel_->textColor(); }
  void setContentColor(platform::UIColor color) { contentLabel_->setTextColor(color); }

  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& contentLable() const { return contentLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::optional<std::string> title_;
  std::optional<std::string> content_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> contentLabel_;
};
