#include "ui/screens/QKHintTextField.h"

#include <algorithm>

#include "foundation/ui/QKViewHelper.h"
#include "platform/ui/CALayer.h"

#include "platform/graphics/NSAttributedString.h"

QKHintTextField::QKHintTextField(const platform::CGRect& frame, QKHintTextFieldConfog::Ptr config)
    : platform::UITextField(frame),
      config_(config ? std::move(config) : QKHintTextFieldConfog::defaultConfig()) {
  prepare();
}

QKHintTextField::QKHintTextField(const platform::CGRect& frame, const ConfigBlock& configUseBlock)
    : platform::UITextField(frame), config_(QKHintTextFieldConfog::defaultConfig()) {
  if (configUseBlock) configUseBlock(config_);
  prepare();
}

std::shared_ptr<QKHintTextField> QKHintTextField::hintTextFieldWithFrame(
    const platform::CGRect& frame,
    QKHintTextFieldConfog::Ptr config) {
  return std::make_shared<QKHintTextField>(frame, std::move(config));
}

std::shared_ptr<QKHintTextField> QKHintTextField::hintTextFieldWithFrame(
    const platform::CGRect& frame,
    const ConfigBlock& configUseBlock) {
  return std::make_shared<QKHintTextField>(frame, configUseBlock);
}

void QKHintTextField::prepare() {
  setRightView(hintView());
  setRightViewMode(platform::UITextFieldViewMode::UnlessEditing);
}

const std::shared_ptr<platform::UIView>& QKHintTextField::hintView() {
  if (!hintView_) {
    platform::CGFloat side = config_->hintViewSize();
    platform::CGFloat margin = config_->hintViewMarginRight();
    hintView_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, side + 2 * margin, side});
    hintView_->setBackgroundColor(platform::UIColor::clearColor());
    auto dot = viewWithColor(config_->hintViewColor());
    dot->setFrame({margin, 0, side, side});
    dot->layer().setCornerRadius(side / 2);
    hintView_->addSubview(std::move(dot));
  }
  return hintView_;
}

bool qk_isDigitsOnlyReplacement(const std::string& replacement) {
  for (char c : replacement)
    if (c < '0' || c > '9') return false;
  return true;
}

bool qk_changeKeepsLength(const platform::UITextField& field,
                          platform::NSRange range,
                          const std::string& replacement,
                          long maxLength) {
  if (replacement.empty()) return true;
  long current = static_cast<long>(platform::utf16Length(field.text()));
  long replaced = static_cast<long>(std::min<size_t>(range.length, current));
  long after = current - replaced + static_cast<long>(platform::utf16Length(replacement));
  return after <= maxLength;
}
