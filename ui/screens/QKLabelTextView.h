#pragma once

#include <string_view>

#include "platform/ui/UITextView.h"

// A read-only text view that sits flush like a label but whose text can be
// selected and copied: its edit menu offers Copy and Select All only.
class QKLabelTextView : public platform::UITextView {
  QK_OBJECT(QKLabelTextView)

 public:
  QKLabelTextView();

  bool canPerformAction(std::string_view action, const platform::Object* sender) const override;
};
