#include "ui/screens/QKActionSheetCancelToolbar.h"

#include <utility>

#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"

QKActionSheetCancelToolbar::QKActionSheetCancelToolbar(const platform::CGRect& frame)
    : platform::UIToolbar(frame), cancelButton_(std::make_shared<platform::UIButton>()) {
  setBackgroundColor(platform::UIColor::whiteColor());
  setShadowImage(qk_imageWithColor(platform::UIColor::blackColor()));
  cancelButton_->setTitle(QKUnity::getLocalizedString(std::string("Cancel")),
                          platform::UIControlStateNormal);
  cancelButton_->setTitleColor(platform::UIColor::blackColor(), platform::UIControlStateNormal);
  cancelButton_->setBackgroundImage(qk_imageWithColor(platform::UIColor::whiteColor()),
                                    platform::UIControlStateNormal);
  addSubview(cancelButton_);
}

std::shared_ptr<QKActionSheetCancelToolbar> QKActionSheetCancelToolbar::make(
    const platform::CGRect& frame) {
  auto bar = std::make_shared<QKActionSheetCancelToolbar>(frame);
  bar->prepare();
  return bar;
}

void QKActionSheetCancelToolbar::prepare() {
  std::weak_ptr<QKActionSheetCancelToolbar> weak = sharedAs<QKActionSheetCancelToolbar>();
  cancelButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        auto self = weak.lock();
        if (self && self->cancelTapedBlock_) self->cancelTapedBlock_();
      },
      platform::UIControlEventTouchUpInside);
}

void QKActionSheetCancelToolbar::layoutSubviews() {
  platform::UIToolbar::layoutSubviews();
  cancelButton_->setFrame(bounds());
}
