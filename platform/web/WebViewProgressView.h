#pragma once

#include <memory>

#include "platform/ui/UIView.h"

namespace platform {

// The thin load-progress bar above a web page: a bar view that fills from
// the left. Main thread only.
class WebViewProgressView : public UIView {
  QK_OBJECT(WebViewProgressView)

 public:
  explicit WebViewProgressView(const CGRect& frame = {});

  // The filled part; its background colour is the bar's colour.
  const std::shared_ptr<UIView>& progressBarView() const { return progressBarView_; }
  float progress() const { return progress_; }
  // Clamped to 0...1; with animation the end shows at once.
  void setProgress(float progress, bool animated = false);
  void layoutSubviews() override;

 protected:
  std::string describeSelf() const override;

 private:
  std::shared_ptr<UIView> progressBarView_;
  float progress_ = 0;
};

}  // namespace platform
