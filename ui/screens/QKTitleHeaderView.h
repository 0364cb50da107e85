#pragma once

#include <memory>
#include <string>

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// A header of a large title over a subtitle, both centred, above forms such
// as the sign-in and password screens. The content view is centred in the
// header and as high as the two labels. Main thread only.
class QKTitleHeaderView : public platform::UIView {
  QK_OBJECT(QKTitleHeaderView)

 public:
  explicit QKTitleHeaderView(const platform::CGRect& frame = {});

  // As wide as the main screen, 140 points high.
  static std::shared_ptr<QKTitleHeaderView> defaultHeaderView();

  const std::string& title() const { return titleLabel_->text(); }
  void setTitle(std::string title);
  const std::string& subTitle() const { return subTitleLabel_->text(); }
  void setSubTitle(std::string subTitle);

  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& subTitleLabel() const { return subTitleLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIView> contentView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> subTitleLabel_ = std::make_shared<platform::UILabel>();
  platform::ConstraintSet constraints_;
};
