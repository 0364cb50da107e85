#pragma once

#include <memory>
#include <string>

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A grey row with one centred text of at most two lines. Main thread only.
class QKSimpleLabelTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKSimpleLabelTableViewCell)

 public:
  explicit QKSimpleLabelTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::string& content() const { return contentLable_->text(); }
  void setContent(std::string content) { contentLable_->setText(std::move(content)); }
  const std::shared_ptr<platform::UILabel>& contentLable() const { return contentLable_; }

 protected:
  // The label fills the content view inset by 10 points.
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UILabel> contentLable_ = std::make_shared<platform::UILabel>();
  platform::ConstraintSet constraints_;
};
