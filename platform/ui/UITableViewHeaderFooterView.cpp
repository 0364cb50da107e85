/*
 * Wraps one content view, added at construction, and fits it to the bounds again at each layout.
 */
#include "platform/ui/UITableViewHeaderFooterView.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UITableViewHeaderFooterView, UIView);

UITableViewHeaderFooterView::UITableViewHeaderFooterView(std::string reuseIdentifier)
    : UIView(CGRect{0, 0, 320, 28}), reuseIdentifier_(std::move(reuseIdentifier)) {
  // The member's initializer has already made the view.
  contentView_->setFrame(bounds());
  addSubview(contentView_);
}

void UITableViewHeaderFooterView::layoutSubviews() {
  contentView_->setFrame(bounds());
}

}  // namespace platform
