#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UITabBar.h"

class QKHomeViewController;

// The home screen's bar. Where a tab button is titled with the localised
// "moreApp" (the private edition's fourth tab), the bar shows its own
// more-applications button instead, on every layout pass. Main thread only.
class QKHomeTabBar : public platform::UITabBar {
  QK_OBJECT(QKHomeTabBar)

 public:
  using MoreAppButtonTapedBlock = std::function<void(platform::UIButton& button)>;

  const std::shared_ptr<platform::UIButton>& moreAppButton();
  bool isItemSelect() const { return moreAppButton_ && moreAppButton_->isSelected(); }
  void setMoreAppButtonSelect(bool select);
  void setMoreAppButtonTapedBlock(MoreAppButtonTapedBlock block) {
    moreAppButtonTapedBlock_ = std::move(block);
  }
  void moreAppButtonTaped(platform::UIButton& button);

  std::shared_ptr<QKHomeViewController> tabBarController() const { return controller_.lock(); }
  void setTabBarController(const std::shared_ptr<QKHomeViewController>& controller) {
    controller_ = controller;
  }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIButton> moreAppButton_;
  MoreAppButtonTapedBlock moreAppButtonTapedBlock_;
  std::weak_ptr<QKHomeViewController> controller_;
};
