#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIViewController.h"

namespace platform {

// The kinds of service a share sheet can offer besides other apps.
inline constexpr const char* UIActivityTypePostToFacebook = "UIActivityTypePostToFacebook";
inline constexpr const char* UIActivityTypePostToTwitter = "UIActivityTypePostToTwitter";
inline constexpr const char* UIActivityTypePostToWeibo = "UIActivityTypePostToWeibo";
inline constexpr const char* UIActivityTypeMessage = "UIActivityTypeMessage";
inline constexpr const char* UIActivityTypeMail = "UIActivityTypeMail";
inline constexpr const char* UIActivityTypePrint = "UIActivityTypePrint";
inline constexpr const char* UIActivityTypeCopyToPasteboard = "UIActivityTypeCopyToPasteboard";
inline constexpr const char* UIActivityTypeAssignToContact = "UIActivityTypeAssignToContact";
inline constexpr const char* UIActivityTypeSaveToCameraRoll = "UIActivityTypeSaveToCameraRoll";
inline constexpr const char* UIActivityTypeAddToReadingList = "UIActivityTypeAddToReadingList";
inline constexpr const char* UIActivityTypePostToFlickr = "UIActivityTypePostToFlickr";
inline constexpr const char* UIActivityTypePostToVimeo = "UIActivityTypePostToVimeo";
inline constexpr const char* UIActivityTypePostToTencentWeibo = "UIActivityTypePostToTencentWeibo";

// The share sheet: shown by presenting it, it offers its items to the
// services of the device but the excluded ones. Headless, it only keeps what
// it was handed; a test reads that and plays the user's choice through
// finishWithActivityType(). Main thread only.
class UIActivityViewController : public UIViewController {
  QK_OBJECT(UIActivityViewController)

 public:
  using CompletionHandler = std::function<void(const std::string& activityType, bool completed)>;

  // On a pad the sheet is shown as a popover, which then needs an anchor;
  // the idiom counts as it is when the controller is made.
  explicit UIActivityViewController(std::vector<std::shared_ptr<NSURL>> activityItems);

  const std::vector<std::shared_ptr<NSURL>>& activityItems() const { return activityItems_; }
  const std::vector<std::string>& excludedActivityTypes() const { return excludedActivityTypes_; }
  void setExcludedActivityTypes(std::vector<std::string> types) {
    excludedActivityTypes_ = std::move(types);
  }
  void setCompletionWithItemsHandler(CompletionHandler handler) {
    completion_ = std::move(handler);
  }
  // For a sheet made on a pad; nullptr otherwise.
  const std::shared_ptr<UIPopoverPresentationController>& popoverPresentationController() const {
    return popover_;
  }

  // The user picked a service (empty: cancelled): the sheet goes away and
  // the completion handler learns the choice. An excluded type counts as
  // cancelled, since the sheet never offered it.
  void finishWithActivityType(const std::string& activityType);

 private:
  std::vector<std::shared_ptr<NSURL>> activityItems_;
  std::vector<std::string> excludedActivityTypes_;
  CompletionHandler completion_;
  std::shared_ptr<UIPopoverPresentationController> popover_;
};

}  // namespace platform
