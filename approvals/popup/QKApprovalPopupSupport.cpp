#include "approvals/popup/QKApprovalPopupSupport.h"

#include <utility>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace qk_approval_popup {

platform::UIColor rgb(int red, int green, int blue, platform::CGFloat alpha) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

platform::CGFloat screenWidth() { return platform::UIScreen::mainScreen().bounds().width(); }
platform::CGFloat screenHeight() { return platform::UIScreen::mainScreen().bounds().height(); }

std::shared_ptr<platform::UIView> makeDimmingView(std::function<void()> onTap) {
  auto dimming = std::make_shared<platform::UIView>();
  dimming->setBackgroundColor(platform::UIColor::blackColor());
  dimming->setAlpha(0);
  dimming->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
      [onTap = std::move(onTap)](platform::UIGestureRecognizer&) {
        if (onTap) onTap();
      }));
  return dimming;
}

void endEditingOnKeyWindow() {
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
    window->endEditing(true);
  }
}

bool slideIn(const std::shared_ptr<platform::UIView>& popup,
             const std::shared_ptr<platform::UIView>& dimming) {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return false;
  if (!popup->superview()) {
    dimming->setFrame({0, 0, screenWidth(), screenHeight()});
    dimming->setAlpha(0);
    window->addSubview(dimming);
    window->addSubview(popup);
  }
  platform::UIView::animateWithDuration(kAnimationSeconds, [popup, dimming] {
    dimming->setAlpha(kDimmedAlpha);
    const auto f = popup->frame();
    popup->setFrame({f.minX(), screenHeight() - f.height(), f.width(), f.height()});
  });
  return true;
}

void slideOut(const std::shared_ptr<platform::UIView>& popup,
              const std::shared_ptr<platform::UIView>& dimming,
              std::function<void()> completion) {
  endEditingOnKeyWindow();
  platform::UIView::animateWithDuration(
      kAnimationSeconds,
      [popup, dimming] {
        dimming->setAlpha(0);
        const auto f = popup->frame();
        popup->setFrame({f.minX(), screenHeight(), f.width(), f.height()});
      },
      [popup, dimming, completion = std::move(completion)](bool) {
        popup->removeFromSuperview();
        dimming->removeFromSuperview();
        if (completion) completion();
      });
}

}  // namespace qk_approval_popup
