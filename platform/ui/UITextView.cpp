#include "platform/ui/UITextView.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UITextView, UIScrollView);

std::string UITextView::describeSelf() const {
  std::string shown = text_.size() > 40 ? text_.substr(0, 40) + "..." : text_;
  return UIScrollView::describeSelf() + " text=\"" + shown + "\"" +
         (editable_ ? "" : " editable=NO");
}

}  // namespace platform
