#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewControllerTransitioning.h"

// Slides the list-style action sheet's view up over a dimmed backdrop, and
// down again. The owner sets the style before each transition.
class QKActionSheetControllerAnimator : public platform::Object,
                                        public platform::UIViewControllerAnimatedTransitioning {
  QK_OBJECT(QKActionSheetControllerAnimator)

 public:
  static constexpr long kStylePresenting = 0;
  static constexpr long kStyleDismissing = 1;

  long style = kStylePresenting;

  std::shared_ptr<platform::UIView> animationView() const { return animationView_.lock(); }
  void setAnimationView(const std::shared_ptr<platform::UIView>& view) { animationView_ = view; }
  // Black at 40 %, made on first use.
  const std::shared_ptr<platform::UIView>& backgroundView();

  double transitionDuration(platform::UIViewControllerContextTransitioning* context) override;
  void animateTransition(
      const std::shared_ptr<platform::UIViewControllerContextTransitioning>& context) override;

 private:
  std::weak_ptr<platform::UIView> animationView_;
  std::shared_ptr<platform::UIView> backgroundView_;
};
