#include "platform/ui/UIProgressView.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void UIProgressView::setProgress(float progress, bool) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
}

std::string UIProgressView::describeSelf() const {
  char text[32];
  std::snprintf(text, sizeof text, " progress=%g", static_cast<double>(progress_));
  return UIView::describeSelf() + text;
}

void UIActivityIndicatorView::startAnimating() {
  animating_ = true;
  if (hidesWhenStopped_) setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (hides && !animating_) setHidden(true);
}

std::string UIActivityIndicatorView::describeSelf() const {
  return UIView::describeSelf() + (animating_ ? " animating" : "");
}

}  // namespace platform
