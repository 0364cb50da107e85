#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIView.h"

namespace platform {

// The ready-made loading overlay: a view that covers its parent with a
// rounded bezel in the middle holding a spinner (indeterminate mode) and an
// optional label. Hiding with animation fades it out on the main queue's
// clock and removes it at the end; without, it goes at once.
class LoadingOverlay : public UIView {
  QK_OBJECT(LoadingOverlay)

 public:
  enum class Mode { Indeterminate, Text };
  enum class BezelStyle { SolidColor, Blur };

  LoadingOverlay();

  // A new overlay over the view (covering its bounds), on top.
  static std::shared_ptr<LoadingOverlay> showHUDAddedTo(const std::shared_ptr<UIView>& view,
                                                        bool animated);
  // Hides the topmost overlay of the view; false when it has none.
  static bool hideHUDForView(const std::shared_ptr<UIView>& view, bool animated);
  // The topmost overlay of the view still meant to show, or none.
  static std::shared_ptr<LoadingOverlay> HUDForView(const std::shared_ptr<UIView>& view);

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  const std::shared_ptr<UILabel>& label() const { return label_; }
  const std::shared_ptr<UIView>& bezelView() const { return bezel_; }
  BezelStyle bezelStyle() const { return bezelStyle_; }
  void setBezelStyle(BezelStyle style) { bezelStyle_ = style; }
  const std::shared_ptr<UIActivityIndicatorView>& indicator() const { return indicator_; }

  void hideAnimated(bool animated);
  bool isHiding() const { return hiding_; }

  void layoutSubviews() override;

 private:
  Mode mode_ = Mode::Indeterminate;
  BezelStyle bezelStyle_ = BezelStyle::Blur;
  std::shared_ptr<UIView> bezel_;
  std::shared_ptr<UIActivityIndicatorView> indicator_;
  std::shared_ptr<UILabel> label_;
  bool hiding_ = false;
};

}  // namespace platform
