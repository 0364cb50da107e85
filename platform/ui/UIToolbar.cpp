/*
 * Holds the toolbar's items, paints its background image across the bounds and adds the items to
 * the view's tree description.
 */
#include "platform/ui/UIToolbar.h"

#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIToolbar, UIView);

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
  items_ = std::move(items);
}

void UIToolbar::drawRect(const CGRect&) const {
  if (backgroundImage_) backgroundImage_->drawInRect(bounds());
}

std::string UIToolbar::describeSelf() const {
  std::string out = UIView::describeSelf();
  if (items_.empty()) return out;
  out += " items=[";
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i) out += ' ';
    // A null item, or one with a custom view, prints as a bare word without quotes.
    out += items_[i] && !items_[i]->customView() ? '"' + items_[i]->title() + '"' : "view";
  }
  out += ']';
  return out;
}

}  // namespace platform
