#pragma once

#include <memory>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The header of the login screens: the logo over a title image (person
// mode, 236 high) or a title over a two-line subtitle (company mode, 168
// high). As the login table scrolls up by y, the content moves down by y so
// that it stays pinned under the status bar while it shrinks to the status
// bar + 64: the title image fades, the logo halves, the title steps from
// bold 26 to regular 17. Main thread only.
class QKLoginHeaderView : public platform::UIView {
  QK_OBJECT(QKLoginHeaderView)

 public:
  explicit QKLoginHeaderView(const platform::CGRect& frame);
  // Views hold their owner weakly, so the tree is made after construction.
  static std::shared_ptr<QKLoginHeaderView> headerWithFrame(const platform::CGRect& frame);

  bool normalType() const { return normalType_; }
  void setNormalType(bool normalType);
  const std::shared_ptr<platform::UIImage>& logoImage() const { return logoImage_; }
  void setLogoImage(std::shared_ptr<platform::UIImage> image);
  void setTitleImage(std::shared_ptr<platform::UIImage> image);
  // The table's vertical offset (0 or more); applies the collapse.
  void setOffsetY(double y);

  // Status bar + 64: the height the header collapses to.
  double minHeihgt() const;
  // The scroll distance over which it collapses.
  double offsetHeight() const { return frame().size.height - minHeihgt(); }

  const std::shared_ptr<platform::UIView>& containerView() const { return containerView_; }
  const std::shared_ptr<platform::UIView>& personContainer() const { return personContainer_; }
  const std::shared_ptr<platform::UIView>& companyContainer() const { return companyContainer_; }
  const std::shared_ptr<platform::UIImageView>& personLogoImageView() const {
    return personLogoImageView_;
  }
  // The edition's twin: the private edition never shows it, the public one
  // hides it when the customisation hides the slogan.
  const std::shared_ptr<platform::UIImageView>& personTitleImageView() const {
    return personTitleImageView_;
  }
  const std::shared_ptr<platform::UILabel>& companyTitleLabel() const { return companyTitleLabel_; }
  const std::shared_ptr<platform::UILabel>& companySubTitleLabel() const {
    return companySubTitleLabel_;
  }

  void layoutSubviews() override;

 private:
  void _prepare();
  static double statusBarHeight();
  std::shared_ptr<platform::UIImageView> personTitleImageViewVersionPublic();
  std::shared_ptr<platform::UIImageView> personTitleImageViewVersionPrivate();

  std::shared_ptr<platform::UIView> containerView_;
  std::shared_ptr<platform::UIView> personContainer_;
  std::shared_ptr<platform::UIView> personCenterView_;
  std::shared_ptr<platform::UIImageView> personLogoImageView_;
  std::shared_ptr<platform::UIImageView> personTitleImageView_;
  std::shared_ptr<platform::UIView> companyContainer_;
  std::shared_ptr<platform::UILabel> companyTitleLabel_;
  std::shared_ptr<platform::UILabel> companySubTitleLabel_;
  std::shared_ptr<platform::UIImage> logoImage_;
  bool normalType_ = true;
  // The container's top inset: the distance the table has scrolled.
  double containerTop_ = 0;
};
