/*
 * Gives a view its shaped backdrop and turns the main screen's size to match a given one. setView
 * finds an earlier backdrop by its tag, so repeated calls reshape it and do not stack up new ones.
 */
#include "preview/float/QKFloatTools.h"

#include <algorithm>

#include "platform/ui/UIScreen.h"
#include "preview/float/QKFloatShapeView.h"

void QKFloatTools::setView(platform::UIView& view, const platform::CGSize& radii, platform::UIRectCorner corners,
                           bool /*shadow*/) {
  std::shared_ptr<QKFloatShapeView> backdrop;
  for (const auto& subview : view.subviews()) {
    // A subview with this tag but of another type gives null here, and the search goes on.
    if (subview->tag() == kShapeViewTag) backdrop = std::dynamic_pointer_cast<QKFloatShapeView>(subview);
    if (backdrop) break;
  }
  if (!backdrop) {
    backdrop = std::make_shared<QKFloatShapeView>();
    backdrop->setTag(kShapeViewTag);
    backdrop->layer().setShadowColor(platform::UIColor::colorWithWhite(2.0 / 3));
    backdrop->layer().setShadowRadius(2);
    backdrop->layer().setShadowOffset({0, 0});
    backdrop->layer().setShadowOpacity(1);
    view.insertSubview(backdrop, 0);
  }
  backdrop->setRadioSize(radii);
  backdrop->setRectCorner(corners);
  const platform::CGRect bounds = view.bounds();
  // In a view 100 wide, the mask 10 covers 0 to 95 and any other mask 5 to 100.
  const platform::CGFloat x = corners == 10 ? bounds.minX() : bounds.minX() + 5;
  backdrop->setFrame({x, bounds.minY(), bounds.width() - 5, bounds.height()});
  // The setters above only store their values; the path is built in layoutSubviews, so layout is
  // forced now.
  backdrop->setNeedsLayout();
  backdrop->layoutIfNeeded();
}

// A square counts as portrait, since the comparison is strict.
bool QKFloatTools::isLandscapeWithSize(const platform::CGSize& size) { return size.width > size.height; }

platform::CGSize QKFloatTools::screenSizeWithSize(const platform::CGSize& size) {
  const platform::CGSize screen = platform::UIScreen::mainScreen().bounds().size;
  const platform::CGFloat longer = std::max(screen.width, screen.height);
  const platform::CGFloat shorter = std::min(screen.width, screen.height);
  return isLandscapeWithSize(size) ? platform::CGSize{longer, shorter} : platform::CGSize{shorter, longer};
}
