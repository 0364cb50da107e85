#pragma once

#include <memory>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextView.h"

// A text view with a placeholder that fades out once there is text, typed
// or set. The placeholder label is made the first time the view is laid out
// with a placeholder, in the view's font of that moment. Main thread only.
class QKPlaceHolderTextView : public platform::UITextView {
  QK_OBJECT(QKPlaceHolderTextView)

 public:
  static constexpr long kPlaceHolderLabelTag = 999;
  static constexpr double kFadeDuration = 0.25;

  explicit QKPlaceHolderTextView(const platform::CGRect& frame = {});
  ~QKPlaceHolderTextView() override;

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const platform::UIColor& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const platform::UIColor& color) { placeholderColor_ = color; }
  // None until there has been a placeholder to show.
  const std::shared_ptr<platform::UILabel>& placeHolderLabel() const { return placeHolderLabel_; }

  void setText(std::string text) override;
  // After any text view's change: the placeholder shows exactly while the
  // text is empty.
  void textChanged();

  void layoutSubviews() override;

 private:
  std::string placeholder_;
  platform::UIColor placeholderColor_ = platform::UIColor::colorWithWhite(2.0 / 3);
  std::shared_ptr<platform::UILabel> placeHolderLabel_;
  bool observing_ = false;
};
