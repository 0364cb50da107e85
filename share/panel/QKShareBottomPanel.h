#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIView.h"

// What the share panel and the older share sheet have in common: in the
// key window over a black dimming view, their content slides up from below
// the bottom edge and back down; a tap on the dimming view dismisses. A
// completion runs once the view has left the window, and once per
// slide-out however many taps come meanwhile. Main thread only.
class QKShareBottomPanel : public platform::UIView {
  QK_OBJECT(QKShareBottomPanel)

 public:
  const std::shared_ptr<platform::UIView>& dismissBackgroundView();
  virtual void dismiss() { slideOut(nullptr); }
  // Escape is a tap on the dimming view.
  bool accessibilityPerformEscape() override;

  void layoutSubviews() override;

 protected:
  // The content and its height, asked at every layout.
  virtual std::shared_ptr<platform::UIView> slidingContentView() = 0;
  virtual double slidingContentHeight() = 0;

  // Into the key window (unless already in one) with the dimming view
  // and the content; false without a key window.
  bool enterKeyWindow();
  // From just below the bottom edge up into view, dimming to `alpha`.
  void slideIn(double duration, double alpha);
  void slideOutOver(double duration, std::function<void()> completion);
  virtual void slideOut(std::function<void()> completion) = 0;

 private:
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  bool raised_ = false;
  bool hiding_ = false;
};
