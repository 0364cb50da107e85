#pragma once

#include <memory>

#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIViewController.h"

// What a note bar's pop-over menu shows: the menu's view, at its own size,
// hanging below (or above, when there is no room) the button it belongs
// to. Main thread.
class PopoverViewController : public platform::UIViewController {
  QK_OBJECT(PopoverViewController)

 public:
  // The second view is not used: the anchor is the presentation's.
  PopoverViewController(std::shared_ptr<platform::UIView> contentView, std::shared_ptr<platform::UIView> showView);

  const std::shared_ptr<platform::UIView>& showView() const { return showView_; }
  const std::shared_ptr<platform::UIPopoverPresentationController>& popoverPresentationController() const {
    return popover_;
  }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  std::shared_ptr<platform::UIView> showView_;
  std::shared_ptr<platform::UIView> card_;
  std::shared_ptr<platform::UIPopoverPresentationController> popover_;
};
