#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"

namespace platform {

// Where a controller shown as a popover (an action sheet on a pad) points:
// a rectangle of a view, or a bar button item. The anchors are not owned.
class UIPopoverPresentationController : public Object {
  QK_OBJECT(UIPopoverPresentationController)

 public:
  std::shared_ptr<UIView> sourceView() const { return sourceView_.lock(); }
  void setSourceView(const std::shared_ptr<UIView>& view) { sourceView_ = view; }
  // In the source view's coordinates.
  const CGRect& sourceRect() const { return sourceRect_; }
  void setSourceRect(const CGRect& rect) { sourceRect_ = rect; }
  std::shared_ptr<UIBarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
  void setBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) { barButtonItem_ = item; }

  // Whether the popover has somewhere to point.
  bool hasAnchor() const { return sourceView() || barButtonItem(); }

 private:
  std::weak_ptr<UIView> sourceView_;
  CGRect sourceRect_;
  std::weak_ptr<UIBarButtonItem> barButtonItem_;
};

}  // namespace platform
