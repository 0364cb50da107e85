#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITabBarItem.h"

namespace platform {

// The button of one tab in a tab bar: the item's image above its title, in
// the item's look for the normal or selected state, and an optional red dot
// at the image's top right.
class UITabBarButton : public UIControl {
  QK_OBJECT(UITabBarButton)

 public:
  static constexpr CGFloat kBadgeDotSize = 8;

  explicit UITabBarButton(std::shared_ptr<UITabBarItem> item);

  const std::shared_ptr<UITabBarItem>& item() const { return item_; }
  // The title label (the platform's "_label").
  const std::shared_ptr<UILabel>& label() const { return label_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<UIView>& badgeDot() const { return badgeDot_; }

  bool showsBadgeDot() const { return !badgeDot_->isHidden(); }
  void setShowsBadgeDot(bool shows) { badgeDot_->setHidden(!shows); }

  // Shows the item again after its images or looks changed.
  void updateFromItem();

  void layoutSubviews() override;

 protected:
  void stateDidChange() override { updateFromItem(); }

 private:
  std::shared_ptr<UITabBarItem> item_;
  std::shared_ptr<UIImageView> imageView_ = std::make_shared<UIImageView>();
  std::shared_ptr<UILabel> label_ = std::make_shared<UILabel>();
  std::shared_ptr<UIView> badgeDot_ = std::make_shared<UIView>();
};

}  // namespace platform
