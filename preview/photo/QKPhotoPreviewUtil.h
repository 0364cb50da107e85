#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIDevice.h"

namespace platform {
class UIView;
}  // namespace platform

class QKPhotoPreviewProgressView;

// What the previewer's views share: their colour, the status bar, fades and
// the loading ring. Main thread only.
class QKPhotoPreviewUtil {
 public:
  static platform::UIColor commonBackgroundColor();
  static platform::UIDeviceOrientation deviceOrientationWithSize(platform::CGSize size);
  static void setStatusbarHidden(bool hidden, bool animated);
  static void recoverStatusbarStatus();
  // Fades the view out (hidden at the end) or in; nothing for no view.
  static void setHiddenForView(bool hidden, const std::shared_ptr<platform::UIView>& view, double duration,
                               std::function<void(bool finished)> completion);
  // One ring per view (no view: the key window's), spinning, at the front.
  static std::shared_ptr<QKPhotoPreviewProgressView> showProgressViewAtView(std::shared_ptr<platform::UIView> view);
  static void hideProgressViewAtView(std::shared_ptr<platform::UIView> view);
  // The bottom bar's height: 83 with a home indicator, else 49.
  static double bottomBarHeight();
};
