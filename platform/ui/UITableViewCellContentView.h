#pragma once

#include "platform/ui/UIView.h"

namespace platform {

// The view a table cell puts its content in. A class of its own so that its
// runtime name tells it from a plain view (view paths index it by its cell).
class UITableViewCellContentView : public UIView {
  QK_OBJECT(UITableViewCellContentView)

 public:
  using UIView::UIView;
};

}  // namespace platform
