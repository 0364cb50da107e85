/*
 * Chooses one image to show, and measuring, drawing and the debug text all ask for that choice, so
 * they agree. A highlighted image outranks the animation frames, and these outrank the plain
 * image. The setters and the animating flag only change what the next choice reads.
 */
#include "platform/ui/UIImageView.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIImageView, UIView);

UIImageView::UIImageView() {
  setOpaque(false);
  setUserInteractionEnabled(false);
}

UIImageView::UIImageView(const CGRect& frame) : UIImageView() {
  setFrame(frame);
}

UIImageView::UIImageView(std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> highlightedImage)
    : UIImageView() {
  image_ = std::move(image);
  highlightedImage_ = std::move(highlightedImage);
  // Without an image the frame keeps its default.
  if (image_) setFrame({{0, 0}, image_->size()});
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const {
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  if (animating_ && !animationImages_.empty()) return animationImages_.front();
  return image_;
}

void UIImageView::setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) {
  animationImages_ = std::move(images);
  // A running animation survives losing its frames only if the image has frames of its own.
  if (animationImages_.empty() && !(image_ && !image_->images().empty())) animating_ = false;
}

void UIImageView::startAnimating() {
  animating_ = !animationImages_.empty() || (image_ && !image_->images().empty());
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
  // Compares pointers, not pixels: setting the same object again invalidates no layout.
  if (image == image_) return;
  image_ = std::move(image);
  invalidateIntrinsicContentSize();
}

CGSize UIImageView::sizeThatFits(const CGSize&) const {
  // Measures the image on show, so highlighting can change the answer.
  auto shown = displayedImage();
  return shown ? shown->size() : CGSize{};
}

void UIImageView::drawRect(const CGRect&) const {
  auto shown = displayedImage();
  if (!shown) return;
  shown->drawInRect(contentRectForMode(contentMode(), shown->size(), bounds()));
}

std::string UIImageView::describeSelf() const {
  std::string out;
  if (auto shown = displayedImage()) out += " image=" + shown->size().description();
  if (highlighted_) out += " highlighted";
  if (animating_) out += " animating";
  return out;
}

}  // namespace platform
