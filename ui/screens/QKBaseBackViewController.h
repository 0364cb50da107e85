#pragma once

#include <memory>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIViewController.h"

// The base of the app's screens: the grey background, the navigation bar
// shown, and at the left of the bar the back arrow of a pushed screen or the
// close cross of a presented one. Main thread only.
class QKBaseBackViewController : public platform::UIViewController {
  QK_OBJECT(QKBaseBackViewController)

 public:
  static constexpr const char* kBackImageName = "navi_backward_arrow";
  static constexpr const char* kCloseImageName = "file_add_gengduo";
  static constexpr platform::CGFloat kBackButtonSide = 21;

  // The back item of a screen pushed above another; made on first use, and
  // replaced by the arrow button when the view loads.
  const std::shared_ptr<platform::UIBarButtonItem>& backButton();

  // Goes back: ends editing, then pops this screen, or dismisses the
  // presented stack it is the only screen of. Nothing while
  // shouldTapToGoBack() answers false, or outside a navigation controller.
  void naviPopBack();
  virtual bool shouldTapToGoBack() const { return true; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<platform::UIBarButtonItem> makeCloseItem();

  std::shared_ptr<platform::UIBarButtonItem> backButton_;
};
