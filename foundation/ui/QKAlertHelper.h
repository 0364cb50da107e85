#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UIAlertController.h"

// Alert controllers whose buttons report to one callback by index, so that
// a caller writes one switch instead of one handler per button. Indexes:
// the cancel button 0, the destructive one 1, the others 2, 3, ... in the
// order of their titles; an index is never shifted by a missing button.
// Main thread only.

using QKAlertTapBlock =
    std::function<void(const std::shared_ptr<platform::UIAlertController>& controller,
                       const std::shared_ptr<platform::UIAlertAction>& action,
                       long buttonIndex)>;

// What a controller made here keeps (attached to it, owned by it): the
// callback its buttons report to.
class QKAlertControllerTarget : public platform::Object {
  QK_OBJECT(QKAlertControllerTarget)

 public:
  const QKAlertTapBlock& tapBlock() const { return tapBlock_; }
  void setTapBlock(QKAlertTapBlock block) { tapBlock_ = std::move(block); }

 private:
  QKAlertTapBlock tapBlock_;
};

// Builds a controller with a target: a cancel action when a cancel title is
// given, a destructive one when a destructive title is given, then one
// default action per other title.
std::shared_ptr<platform::UIAlertController> qk_controllerWithStyle(
    platform::UIAlertControllerStyle style,
    std::string title,
    std::string message,
    std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle,
    const std::vector<std::string>& otherButtonTitles);
std::shared_ptr<platform::UIAlertController> qk_alertControllerWithTitle(
    std::string title,
    std::string message,
    std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle,
    const std::vector<std::string>& otherButtonTitles);
std::shared_ptr<platform::UIAlertController> qk_actionSheetControllerWithTitle(
    std::string title,
    std::string message,
    std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle,
    const std::vector<std::string>& otherButtonTitles);

// Makes the callback the one the buttons report to, then presents the
// controller (animated) from the view controller, else from the topmost
// screen of the container's navigator. An action sheet on a pad points at
// the target view (its bounds), at the target bar button item, or, with no
// target, at the bottom centre of the key window.
void qk_showInViewController(const std::shared_ptr<platform::UIAlertController>& controller,
                             const std::shared_ptr<platform::UIViewController>& viewController,
                             const platform::ObjectPtr& targetView,
                             QKAlertTapBlock tapBlock);
void qk_showInViewController(const std::shared_ptr<platform::UIAlertController>& controller,
                             const std::shared_ptr<platform::UIViewController>& viewController,
                             QKAlertTapBlock tapBlock);

// Whether the controller's view is in a view hierarchy.
bool qk_isVisible(const std::shared_ptr<platform::UIAlertController>& controller);

long qk_cancelButtonIndex(const std::shared_ptr<platform::UIAlertController>& controller);
long qk_destructiveButtonIndex(const std::shared_ptr<platform::UIAlertController>& controller);
long qk_firstOtherButtonIndex(const std::shared_ptr<platform::UIAlertController>& controller);

std::shared_ptr<QKAlertControllerTarget> qk_target(
    const std::shared_ptr<platform::UIAlertController>& controller);
void qk_setTarget(const std::shared_ptr<platform::UIAlertController>& controller,
                  std::shared_ptr<QKAlertControllerTarget> target);
