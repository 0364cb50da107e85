#pragma once

#include <functional>
#include <memory>

#include "platform/ui/PlusButtonTabBarController.h"
#include "platform/ui/UIButton.h"

// The raised plus button in the middle of the home tab bar. There is one in
// the process; the most recently prepared home screen sets its block.
// Main thread only.
class QKHomePlusButton : public platform::UIButton {
  QK_OBJECT(QKHomePlusButton)

 public:
  QKHomePlusButton();

  static std::shared_ptr<QKHomePlusButton> sharedButton();
  // The shared button, first taken out of any view it is in.
  static std::shared_ptr<QKHomePlusButton> plusButton();
  static size_t indexOfPlusButtonInTabBar() { return 2; }
  // -17 on tall phones from 11.0, where the bar grows under the home
  // indicator; the height itself is not read.
  static platform::CGFloat constantOfPlusButtonCenterYOffsetForTabBarHeight(double tabBarHeight);
  // What the tab bar controller asks of its plus button.
  static platform::PlusButtonClass plusButtonClass();

  void setButtonTapedBlock(std::function<void()> block) { buttonTapedBlock_ = std::move(block); }
  void buttonTaped();

 private:
  std::function<void()> buttonTapedBlock_;
};
