#include "shell/QKFunctionTipsViewController.h"

#include <algorithm>

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIImage.h"
#include "shell/QKCardLook.h"

QK_PROTOCOL(QKFunctionTipsViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKFunctionTipsViewController, QKBaseBackViewController, QKFunctionTipsViewControllerProtocol);

using platform::CGFloat;

namespace {

// The label's height for its text within the width, at most its lines.
CGFloat heightOf(const platform::UILabel& label, CGFloat width) {
  return label.sizeThatFits({width, 0}).height;
}

}  // namespace

QKFunctionTipsViewController::QKFunctionTipsViewController() {
  setModalPresentationStyle(platform::UIModalPresentationStyle::OverFullScreen);
}

void QKFunctionTipsViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  qk_dimCardBackground(*view());
  backgroundView_->setBackgroundColor(platform::UIColor::whiteColor());
  qk_roundCard(*backgroundView_, 13);
  imageBackgroundView_->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  qk_roundCard(*imageBackgroundView_, 13);
  tipsImageView_->setImage(platform::UIImage::imageNamed("zip_130"));
  tipsLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  tipsLabel_->setTextColor(qk_colorWithRGB(0x1B2733));
  tipsLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  tipsLabel_->setNumberOfLines(2);
  tipsLabel_->setText(qk_cardText("Your company does not have the zip package feature"));
  tipsDetailLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  tipsDetailLabel_->setTextColor(qk_colorWithRGB(0x637282));
  tipsDetailLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  tipsDetailLabel_->setNumberOfLines(4);
  tipsDetailLabel_->setText(qk_cardText(
      "Open the package online after opening \n preview/download/extract the files inside the compressed package"));
  qk_setTitle(*cancelButton_, qk_cardText("Understood"));
  qk_setNormalBackgroundColor(*cancelButton_, platform::UIColor::clearColor());
  qk_setNormalTitleColor(*cancelButton_, qk_colorWithRGB(0x2C7DF1));
  qk_setTitleFont(*cancelButton_, platform::UIFont::systemFontOfSize(17));
  std::weak_ptr<QKFunctionTipsViewController> weak = sharedAs<QKFunctionTipsViewController>();
  cancelButton_->addTarget(sharedAs<QKFunctionTipsViewController>(),
                           [weak](platform::UIControl&, const platform::UIEvent*) {
                             if (auto self = weak.lock()) self->cancelButtonTaped();
                           },
                           platform::UIControlEventTouchUpInside);
  view()->addSubview(backgroundView_);
  backgroundView_->addSubview(imageBackgroundView_);
  backgroundView_->addSubview(cancelButton_);
  backgroundView_->addSubview(tipsLabel_);
  backgroundView_->addSubview(tipsDetailLabel_);
  imageBackgroundView_->addSubview(tipsImageView_);
}

void QKFunctionTipsViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  const CGFloat width = std::max<CGFloat>(0, bounds.width() - 50);
  // The card's height follows from its content, top to bottom.
  tipsImageView_->sizeToFit();
  const auto image = tipsImageView_->frame().size;
  const CGFloat panelHeight = image.height + 50;
  const CGFloat titleWidth = std::max<CGFloat>(0, width - 50);
  const CGFloat titleHeight = heightOf(*tipsLabel_, titleWidth);
  const CGFloat detailWidth = std::max<CGFloat>(0, width - 101);
  const CGFloat detailHeight = heightOf(*tipsDetailLabel_, detailWidth);
  const CGFloat buttonHeight = 44;
  const CGFloat titleTop = panelHeight + 17.5;
  const CGFloat detailTop = titleTop + titleHeight + 14;
  const CGFloat buttonTop = detailTop + detailHeight + 14;
  const CGFloat cardHeight = buttonTop + buttonHeight + 14;
  backgroundView_->setFrame({25, bounds.midY() - cardHeight / 2, width, cardHeight});
  imageBackgroundView_->setFrame({0, 0, width, panelHeight});
  tipsImageView_->setFrame({(width - image.width) / 2, 25, image.width, image.height});
  tipsLabel_->setFrame({25, titleTop, titleWidth, titleHeight});
  tipsDetailLabel_->setFrame({50.5, detailTop, detailWidth, detailHeight});
  cancelButton_->setFrame({0, buttonTop, width, buttonHeight});
}

void QKFunctionTipsViewController::cancelButtonTaped() {
  dismissViewControllerAnimated(false, nullptr);
}
