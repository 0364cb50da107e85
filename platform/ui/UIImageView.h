#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

namespace platform {

// Shows an image by its content mode; while highlighted, the highlighted
// image when there is one. Animating is a state only: headless, the first
// animation image (or the image's first frame) stays on show.
class UIImageView : public UIView {
  QK_OBJECT(UIImageView)

 public:
  UIImageView();
  explicit UIImageView(const CGRect& frame);
  // Sized to the image, at the origin.
  explicit UIImageView(std::shared_ptr<UIImage> image,
                       std::shared_ptr<UIImage> highlightedImage = nullptr);

  const std::shared_ptr<UIImage>& image() const { return image_; }
  // A new image invalidates the view's content size.
  void setImage(std::shared_ptr<UIImage> image);
  const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<UIImage> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  // The image on show now.
  std::shared_ptr<UIImage> displayedImage() const;

  const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images);
  // Seconds per loop; 0 means one thirtieth of a second per image.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  // 0 repeats for ever.
  long animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(long count) { animationRepeatCount_ = count; }
  // Starts only with animation images, or an animated image.
  void startAnimating();
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  // The image's size.
  CGSize sizeThatFits(const CGSize& size) const override;
  bool hasIntrinsicContentSize() const override { return true; }
  void drawRect(const CGRect& rect) const override;

 protected:
  // ` image=(w h)`, ` highlighted`, ` animating`.
  std::string describeSelf() const override;

 private:
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> highlightedImage_;
  std::vector<std::shared_ptr<UIImage>> animationImages_;
  double animationDuration_ = 0;
  long animationRepeatCount_ = 0;
  bool highlighted_ = false;
  bool animating_ = false;
};

}  // namespace platform
