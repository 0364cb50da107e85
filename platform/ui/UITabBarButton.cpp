/*
 * Builds a tab's image, title and dot once, then refreshes their content from the item and places
 * them by fixed sizes. The constructor and each state change run updateFromItem, which picks the
 * look for the selected or normal state and asks for a layout. The dot's visibility is kept apart
 * from the item, so a refresh leaves it alone.
 */
#include "platform/ui/UITabBarButton.h"

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

namespace platform {

QK_CLASS(UITabBarButton, UIControl);

namespace {
constexpr CGFloat kTabImageSide = 26;
constexpr CGFloat kTabLabelHeight = 12;
}  // namespace

UITabBarButton::UITabBarButton(std::shared_ptr<UITabBarItem> item) : item_(std::move(item)) {
  imageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
  // The image, label and dot take no touches themselves, so that a tap on them counts for the
  // button.
  imageView_->setUserInteractionEnabled(false);
  label_->setTextAlignment(NSTextAlignment::kCenter);
  label_->setUserInteractionEnabled(false);
  badgeDot_->setBackgroundColor(UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0));
  badgeDot_->layer().setCornerRadius(kBadgeDotSize / 2);
  badgeDot_->setHidden(true);
  badgeDot_->setUserInteractionEnabled(false);
  setBackgroundColor(UIColor::clearColor());
  addSubview(imageView_);
  addSubview(label_);
  addSubview(badgeDot_);
  updateFromItem();
}

void UITabBarButton::updateFromItem() {
  if (!item_) return;
  const bool selected = isSelected();
  auto image = selected && item_->selectedImage() ? item_->selectedImage() : item_->image();
  imageView_->setImage(image);
  label_->setText(item_->title());
  auto attributes = item_->titleTextAttributesForState(selected ? UIControlStateSelected
                                                                : UIControlStateNormal);
  // A selected tab without attributes of its own takes the normal ones. A missing colour then
  // becomes grey, while a missing font leaves the label's font as it is.
  if (!attributes && selected) attributes = item_->titleTextAttributesForState(UIControlStateNormal);
  if (attributes && attributes->font) label_->setFont(attributes->font);
  label_->setTextColor(attributes && attributes->foregroundColor
                           ? attributes->foregroundColor
                           : std::optional<UIColor>(UIColor::colorWithWhite(0.55)));
  setNeedsLayout();
}

void UITabBarButton::layoutSubviews() {
  const CGRect b = bounds();
  const UIOffset offset = item_ ? item_->titlePositionAdjustment() : UIOffset{};
  // Centres image, gap and label: in a height of 49, top is (49 - 26 - 12 - 2) / 2 = 4.5, and the
  // label, 3 points lower still, starts at 35.5.
  const CGFloat top = (b.height() - kTabImageSide - kTabLabelHeight - 2) / 2;
  imageView_->setFrame({b.midX() - kTabImageSide / 2, b.minY() + top, kTabImageSide, kTabImageSide});
  label_->setFrame({b.minX() + offset.horizontal, b.minY() + top + kTabImageSide + 2 + offset.vertical + 3,
                    b.width(), kTabLabelHeight});
  // The dot's middle lies on the image's right edge, 13 points from the centre line.
  badgeDot_->setFrame({b.midX() + kTabImageSide / 2 - kBadgeDotSize / 2, b.minY() + top - 1,
                       kBadgeDotSize, kBadgeDotSize});
}

}  // namespace platform
