/*
 * Turns a progress value into the width of a bar inside the view; a new value and a layout pass
 * both go through the same frame computation.
 */
#include "platform/web/WebViewProgressView.h"

#include <algorithm>
#include <cstdio>

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(WebViewProgressView, UIView);

WebViewProgressView::WebViewProgressView(const CGRect& frame)
    : UIView(frame), progressBarView_(std::make_shared<UIView>()) {
  setUserInteractionEnabled(false);
  addSubview(progressBarView_);
  layoutSubviews();
}

void WebViewProgressView::setProgress(float progress, bool /*animated*/) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  layoutSubviews();
}

void WebViewProgressView::layoutSubviews() {
  const CGRect area = bounds();
  // At progress 0.25 in a view 320 points wide, the bar is 80 points wide and full height.
  progressBarView_->setFrame(CGRect{area.origin, {area.size.width * progress_, area.size.height}});
}

std::string WebViewProgressView::describeSelf() const {
  char text[32];
  std::snprintf(text, sizeof text, " progress=%.3g", static_cast<double>(progress_));
  return text;
}

}  // namespace platform
