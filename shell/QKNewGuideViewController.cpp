/*
 * Presents a centred card with a title and a text, and a close button below it. viewDidLoad styles
 * the views and builds the tree, viewDidLayoutSubviews derives the frames from the current bounds,
 * and a tap ends in cancelButtonTaped, which dismisses the screen.
 */
#include "shell/QKNewGuideViewController.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "shell/QKCardLook.h"

QK_CLASS(QKNewGuideViewController, QKBaseBackViewController);

using platform::CGFloat;
using platform::CGRect;

void QKNewGuideViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  qk_dimCardBackground(*view());
  backgroundView_->setBackgroundColor(platform::UIColor::whiteColor());
  qk_roundCard(*backgroundView_, 13);
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setTextColor(qk_colorWithRGB(0x1B2733));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  titleLabel_->setText(qk_cardText("NewGuideTitle"));
  detailLabel_->setEditable(false);
  detailLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  platform::NSAttributes look;
  look.font = platform::UIFont::systemFontOfSize(14);
  look.foregroundColor = qk_colorWithRGB(0x1B2733);
  // Attributed text carries its own font and colour, so both are given here as well.
  detailLabel_->setAttributedText(platform::NSAttributedString::make(qk_cardText("NewGuideDetail"), look));
  cancelBackgroundView_->setBackgroundColor(platform::UIColor::whiteColor());
  // Half the 35-point side set in the layout, which makes the square a circle; change the two
  // together.
  qk_roundCard(*cancelBackgroundView_, 17.5);
  cancelButton_->setImage(platform::UIImage::imageNamed("qk_guide_cancel"), platform::UIControlStateNormal);
  // The controller owns the button and the button keeps the handler: a strong capture would keep
  // the controller alive for good.
  std::weak_ptr<QKNewGuideViewController> weak = sharedAs<QKNewGuideViewController>();
  cancelButton_->addTarget(sharedAs<QKNewGuideViewController>(),
                           [weak](platform::UIControl&, const platform::UIEvent*) {
                             if (auto self = weak.lock()) self->cancelButtonTaped();
                           },
                           platform::UIControlEventTouchUpInside);
  view()->addSubview(backgroundView_);
  backgroundView_->addSubview(titleLabel_);
  backgroundView_->addSubview(detailLabel_);
  view()->addSubview(cancelBackgroundView_);
  cancelBackgroundView_->addSubview(cancelButton_);
}

void QKNewGuideViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  // Half of the 240 height above the middle. Bounds of 375 by 667 give a card at y 213.5, 305
  // wide.
  const CGRect card{35, bounds.midY() - 120, std::max<CGFloat>(0, bounds.width() - 70), 240};
  backgroundView_->setFrame(card);
  titleLabel_->sizeToFit();
  const auto title = titleLabel_->frame().size;
  titleLabel_->setFrame({(card.width() - title.width) / 2, 30, title.width, title.height});
  // Measured inside the card: a title 20 high gives 75 here and leaves the text 240 - 30 - 75 =
  // 135. A very tall title leaves zero, not a negative height.
  const CGFloat detailTop = titleLabel_->frame().maxY() + 25;
  detailLabel_->setFrame({18, detailTop, std::max<CGFloat>(0, card.width() - 36),
                          std::max<CGFloat>(0, card.height() - 30 - detailTop)});
  // In the screen's coordinates, since this view is the card's sibling and not its child.
  cancelBackgroundView_->setFrame({bounds.midX() - 17.5, card.maxY() + 20, 35, 35});
  cancelButton_->setFrame({0, 0, 35, 35});
}

void QKNewGuideViewController::cancelButtonTaped() {
  dismissViewControllerAnimated(false, nullptr);
}

