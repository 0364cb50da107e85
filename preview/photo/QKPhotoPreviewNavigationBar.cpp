/*
 * Draws the previewer's title row and reports taps on its close button through a block. The button
 * and label are created on first use, at the latest by layoutSubviews, and add themselves to the
 * bar at that moment. The arrow image is recoloured pixel by pixel before the button gets it.
 */
#include "preview/photo/QKPhotoPreviewNavigationBar.h"

#include <cstring>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "preview/photo/QKPhotoPreviewUtil.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewNavigationBar, platform::UIView);

namespace {

// A system button draws its image in its tint: the arrow in white, its
// shape kept.
std::shared_ptr<UIImage> whiteShape(const std::shared_ptr<UIImage>& image) {
  if (!image || !image->cgImage()) return image;
  const auto& bitmap = *image->cgImage();
  // The bitmap is read-only here, so a copy is edited. It takes whole rows, padding included,
  // because the loop steps by bytesPerRow and not by width * 4.
  std::vector<uint8_t> pixels(bitmap.bytesPerRow() * static_cast<size_t>(bitmap.height()));
  std::memcpy(pixels.data(), bitmap.data(), pixels.size());
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      uint8_t* p = pixels.data() + y * bitmap.bytesPerRow() + x * 4;
      // Each colour byte takes the alpha value: a pixel with alpha 128 becomes 128, 128, 128, 128,
      // which is half-transparent white. Plain 255 would break the premultiplied form at soft
      // edges.
      p[0] = p[1] = p[2] = p[3];  // premultiplied white
    }
  }
  auto white = CGImage::imageWithPixels(bitmap.width(), bitmap.height(), pixels.data(), bitmap.bytesPerRow());
  // Keeping the scale keeps the arrow's size in points.
  return white ? UIImage::imageWithCGImage(white, image->scale()) : image;
}

}  // namespace

QKPhotoPreviewNavigationBar::QKPhotoPreviewNavigationBar(const CGRect& frame) : UIView(frame) {
  setBackgroundColor(QKPhotoPreviewUtil::commonBackgroundColor());
}

const std::shared_ptr<UIButton>& QKPhotoPreviewNavigationBar::closeButton() {
  if (!closeButton_) {
    closeButton_ = UIButton::buttonWithType(UIButtonType::System);
    closeButton_->setImage(whiteShape(UIImage::imageNamed("navi_backward_arrow")), UIControlStateNormal);
    closeButton_->setImageEdgeInsets({12, 12, 12, 12});  // a 20-point arrow in the 44-point button
    closeButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The bar owns the button and the button owns the action, so a strong capture would form a
    // cycle.
    std::weak_ptr<QKPhotoPreviewNavigationBar> weak = sharedAs<QKPhotoPreviewNavigationBar>();
    closeButton_->addAction(
        [weak](UIControl&, const UIEvent*) {
          if (auto self = weak.lock()) self->handleCloseButtonTaped();
        },
        UIControlEventTouchUpInside);
    addSubview(closeButton_);
  }
  return closeButton_;
}

const std::shared_ptr<UILabel>& QKPhotoPreviewNavigationBar::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setTextColor(UIColor::whiteColor());
    titleLabel_->setFont(UIFont::systemFontOfSize(17));
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setLineBreakMode(NSLineBreakMode::kByTruncatingTail);
    titleLabel_->setTextAlignment(NSTextAlignment::kCenter);
    addSubview(titleLabel_);
  }
  return titleLabel_;
}

// Reading the title does not create the label; before the first use it is empty.
std::string QKPhotoPreviewNavigationBar::title() const { return titleLabel_ ? titleLabel_->text() : std::string(); }

void QKPhotoPreviewNavigationBar::setTitle(std::string title) { titleLabel()->setText(std::move(title)); }

void QKPhotoPreviewNavigationBar::handleCloseButtonTaped() {
  // The block is optional, and calling an empty std::function would throw.
  if (closeButtonTapedBlock) closeButtonTapedBlock();
}

void QKPhotoPreviewNavigationBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect area = bounds();
  // The row sits at the bottom, leaving any extra height above it: a bar 88 high puts it at 44.
  const double rowTop = area.height() - 44;
  closeButton()->setFrame({10, rowTop, 44, 44});
  const double left = 10 + 44 + 10;
  // The label leaves 64 points free on both sides, not just beside the button, so its text is
  // centred in the whole bar. A 390-point bar gives 262; below 128 the width stays at 0.
  titleLabel()->setFrame({left, rowTop, std::max(0.0, area.width() - 64 - left), 44});
}
