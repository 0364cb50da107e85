#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIView.h"

// A block run once on the main queue after a delay, unless cancelled first.
// The camera's views keep only their latest one.
class QKImagePickerCancellableBlock {
 public:
  explicit QKImagePickerCancellableBlock(std::function<void()> block) : block_(std::move(block)) {}
  static std::shared_ptr<QKImagePickerCancellableBlock> blockWith(std::function<void()> block) {
    return std::make_shared<QKImagePickerCancellableBlock>(std::move(block));
  }
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  // Keeps itself until the time has come.
  static void runAfter(const std::shared_ptr<QKImagePickerCancellableBlock>& pending, double seconds);

 private:
  std::function<void()> block_;
  bool cancelled_ = false;
};

// The camera's green: the focus square and the chosen flash mode.
platform::UIColor qk_imagePickerCameraGreen();

// The square shown for a moment where the user tapped to focus: a green
// border with four ticks pointing inwards; it shrinks into place, stays
// half a second and goes. Main thread.
class QKImagePickerCameraFoucsView : public platform::UIView {
  QK_OBJECT(QKImagePickerCameraFoucsView)

 public:
  static constexpr platform::CGFloat kSide = 100;
  static constexpr double kShrinkDuration = 0.3;
  static constexpr double kShowDuration = 0.5;

  explicit QKImagePickerCameraFoucsView(const platform::CGRect& frame = {0, 0, kSide, kSide});

  const std::shared_ptr<platform::UIView>& topLine();
  const std::shared_ptr<platform::UIView>& leftLine();
  const std::shared_ptr<platform::UIView>& bottomLine();
  const std::shared_ptr<platform::UIView>& rightLine();

  void showAtView(const std::shared_ptr<platform::UIView>& view, const platform::CGPoint& point);
  void layoutSubviews() override;

 private:
  void _prepare();

  std::shared_ptr<platform::UIView> topLine_, leftLine_, bottomLine_, rightLine_;
  std::shared_ptr<QKImagePickerCancellableBlock> pendingDismiss_;
};
