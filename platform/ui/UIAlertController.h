#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIViewController.h"

namespace platform {

enum class UIAlertControllerStyle : long { ActionSheet = 0, Alert = 1 };

// An alert or an action sheet, shown by presenting it. Its view lists the
// title, the message and one button per action, in the order added:
//   UIAlertControllerView frame=(...) style=alert title="T" message="M"
//     UIAlertControllerButton frame=(...) title="OK" style=cancel
// and draws as the system's: a dimmed backdrop, the panel with the texts
// and each button where its frame is, where a tap on it is the user's
// (tapAction). Main thread only.
class UIAlertController : public UIViewController {
  QK_OBJECT(UIAlertController)

 public:
  // On a pad an action sheet is shown as a popover, which then needs an
  // anchor (see popoverPresentationController()); the idiom counts as it is
  // when the controller is made.
  UIAlertController(std::string title, std::string message, UIAlertControllerStyle style);
  static std::shared_ptr<UIAlertController> alertControllerWithTitle(
      std::string title,
      std::string message,
      UIAlertControllerStyle preferredStyle) {
    return std::make_shared<UIAlertController>(std::move(title), std::move(message),
                                               preferredStyle);
  }

  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  UIAlertControllerStyle preferredStyle() const { return style_; }

  // A second action of the cancel style is a programming error, as on the
  // platform.
  void addAction(std::shared_ptr<UIAlertAction> action);
  const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

  // Text fields of an alert, below its message, in the order added; the
  // handler configures each once it is made.
  void addTextFieldWithConfigurationHandler(
      const std::function<void(const std::shared_ptr<UITextField>& field)>& handler);
  const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }

  // For an action sheet made on a pad; nullptr otherwise.
  const std::shared_ptr<UIPopoverPresentationController>& popoverPresentationController() const {
    return popover_;
  }

  // What the user's tap on the action's button does: dismisses the
  // controller (animated), then runs the action's handler once the
  // dismissal completed, on the main queue. A disabled action or one that is
  // not this controller's does nothing.
  void tapAction(const std::shared_ptr<UIAlertAction>& action);

  void loadView() override;
  // An alert with text fields shows with the first one taking the typing.
  void viewDidAppear(bool animated) override;

 private:
  void rebuildButtons();

  std::string message_;
  UIAlertControllerStyle style_;
  std::vector<std::shared_ptr<UIAlertAction>> actions_;
  std::vector<std::shared_ptr<UITextField>> textFields_;
  std::shared_ptr<UIPopoverPresentationController> popover_;
};

}  // namespace platform
