/*
 * Sets up a scroll view without indicators and, on first request, builds the white page view meant
 * to go inside it. The constructor fixes the scrolling behaviour, while the delegate waits until
 * the view joins a parent. containerView() hands the page view back without adding it, so the
 * caller must place it.
 */
#include "preview/QKPDFContentView.h"

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKPDFContentView, platform::UIScrollView);

QKPDFContentView::QKPDFContentView(const platform::CGRect& frame) : UIScrollView(frame) {
  _prepare();
  _placeSubViews();
}

void QKPDFContentView::_prepare() {
  setScrollsToTop(false);
  setDelaysContentTouches(false);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setContentMode(platform::UIViewContentMode::Redraw);
  setBackgroundColor(platform::UIColor::clearColor());
  // With clipping on, a container as large as this view would lose its shadow at the edges, since
  // the shadow spreads past the bounds.
  setClipsToBounds(false);
  setAutoresizingMask(platform::UIViewAutoresizingFlexibleWidth |
                      platform::UIViewAutoresizingFlexibleHeight);
  setAutoresizesSubviews(false);
}

void QKPDFContentView::didMoveToSuperview() {
  // A constructor has no shared owner yet to hand out, so this waits for a parent; on leaving one,
  // superview() is null and the delegate stays as it was.
  if (superview()) setDelegate(sharedAs<QKPDFContentView>());
}

const std::shared_ptr<platform::UIView>& QKPDFContentView::containerView() {
  if (!containerView_) {
    containerView_ = std::make_shared<platform::UIView>(bounds());
    containerView_->setBackgroundColor(platform::UIColor::whiteColor());
    containerView_->setAutoresizingMask(platform::UIViewAutoresizingNone);
    containerView_->setAutoresizesSubviews(false);
    containerView_->setUserInteractionEnabled(false);
    containerView_->setContentMode(platform::UIViewContentMode::Redraw);
    auto& layer = containerView_->layer();
    layer.setShadowOffset({0, 0});
    layer.setShadowRadius(4);
    layer.setShadowOpacity(1);
    // The path is fixed to the size at creation; a container resized later keeps the old outline
    // until a new path is set.
    layer.setShadowPath(containerView_->bounds());
  }
  return containerView_;
}
