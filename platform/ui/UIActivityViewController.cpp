/*
 * Builds a share sheet and reports how it ended. The constructor reads the device idiom once to
 * decide on a popover, and finishWithActivityType() ties the result to the end of the dismissal.
 */
#include "platform/ui/UIActivityViewController.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"

namespace platform {

QK_CLASS(UIActivityViewController, UIViewController);

UIActivityViewController::UIActivityViewController(
    std::vector<std::shared_ptr<NSURL>> activityItems)
    : activityItems_(std::move(activityItems)) {
  if (UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad) {
    popover_ = std::make_shared<UIPopoverPresentationController>();
    setModalPresentationStyle(UIModalPresentationStyle::Popover);
  }
}

void UIActivityViewController::finishWithActivityType(const std::string& activityType) {
  bool offered = !activityType.empty() &&
                 std::find(excludedActivityTypes_.begin(), excludedActivityTypes_.end(),
                           activityType) == excludedActivityTypes_.end();
  // The callback captures copies, so it needs nothing from this controller when it runs later, and
  // a handler set meanwhile doesn't replace this one.
  auto handler = completion_;
  std::string chosen = offered ? activityType : std::string();
  dismissViewControllerAnimated(true, [handler, chosen, offered] {
    if (handler) handler(chosen, offered);
  });
}

}  // namespace platform
