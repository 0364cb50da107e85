/*
 * Shows a round hint view at the right of a text field unless it is being edited, and offers two
 * checks on a proposed text change: digits only, and a length limit.
 */
#include "ui/widgets/QKHintTextField.h"

#include <algorithm>

#include "platform/ui/CALayer.h"

#include "platform/graphics/NSAttributedString.h"

QKHintTextField::QKHintTextField(const platform::CGRect& frame, const ConfigBlock& configUseBlock)
    : platform::UITextField(frame) {
  // Runs before the config is read, so its changes shape the hint view.
  if (configUseBlock) configUseBlock(config_);
  platform::CGFloat side = config_->hintViewSize();
  hintView_->setFrame({0, 0, side, side});
  hintView_->setBackgroundColor(config_->hintViewColor());
  hintView_->layer().setCornerRadius(side / 2);
  setRightView(hintView_);
  setRightViewMode(platform::UITextFieldViewMode::UnlessEditing);
}

platform::CGRect QKHintTextField::rightViewRectForBounds(const platform::CGRect& bounds) const {
  platform::CGRect shown = platform::UITextField::rightViewRectForBounds(bounds);
  if (shown.width() == 0) return shown;  // hidden while editing
  platform::CGFloat side = config_->hintViewSize();
  platform::CGFloat margin = config_->hintViewMarginRight();
  // With bounds 200 by 40, side 10 and margin 12, the origin is (178, 15).
  return {bounds.width() - margin - side, (bounds.height() - side) / 2, side, side};
}

bool qk_isDigitsOnlyReplacement(const std::string& replacement) {
  // An empty replacement, as in a deletion, passes.
  for (char c : replacement)
    if (c < '0' || c > '9') return false;
  return true;
}

bool qk_changeKeepsLength(const platform::UITextField& field,
                          platform::NSRange range,
                          const std::string& replacement,
                          long maxLength) {
  // Deleting is allowed even when the text is already too long.
  if (replacement.empty()) return true;
  long current = static_cast<long>(platform::utf16Length(field.text()));
  // Capped so the count left cannot go negative.
  long replaced = static_cast<long>(std::min<size_t>(range.length, current));
  long after = current - replaced + static_cast<long>(platform::utf16Length(replacement));
  return after <= maxLength;
}
