#pragma once

#include <memory>
#include <string>

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIScrollView.h"

namespace platform {

// A scrolling view of text, editable unless switched off. Main thread only.
class UITextView : public UIScrollView {
  QK_OBJECT(UITextView)

 public:
  UITextView() = default;

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font) { font_ = std::move(font); }
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }

 protected:
  std::string describeSelf() const override;

 private:
  std::string text_;
  std::shared_ptr<UIFont> font_;
  bool editable_ = true;
};

}  // namespace platform
