#include "ui/guide/QKGuideTipView.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "ui/guide/QKGuideTipPlacement.h"

using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

std::shared_ptr<platform::UIView> qg_view(const platform::UIBarButtonItem& item) {
  return item.customView();
}

namespace {

QKGuideTipView::Config configFrom(const QKGuideTipView::ConfigBlock& block) {
  auto config = QKGuideTipViewConfig::defaultConfig();
  if (block) block(*config);
  return config;
}


// A corner passed with a rounded turn: a cubic close to a quarter circle
// from `radius` before the corner to `radius` after it.
void roundCorner(platform::CGContext& context, CGPoint from, CGPoint corner, CGPoint to,
                 CGFloat radius) {
  auto toward = [&](CGPoint a, CGPoint b) {
    CGFloat dx = b.x - a.x;
    CGFloat dy = b.y - a.y;
    CGFloat length = std::hypot(dx, dy);
    CGFloat r = std::min(radius, length / 2);
    return length > 0 ? CGPoint{a.x + dx / length * r, a.y + dy / length * r} : a;
  };
  CGPoint start = toward(corner, from);
  CGPoint end = toward(corner, to);
  constexpr CGFloat k = 0.5523;
  context.addLineToPoint(start.x, start.y);
  context.addCurveToPoint(start.x + (corner.x - start.x) * k, start.y + (corner.y - start.y) * k,
                          end.x + (corner.x - end.x) * k, end.y + (corner.y - end.y) * k, end.x,
                          end.y);
}

// The outline: tip, one base corner, round the body from the arrow's edge,
// the other base corner, back to the tip.
void addOutline(platform::CGContext& context, const CGRect& body, CGPoint tip, long position,
                const QKGuideTipViewConfig& config) {
  const CGFloat aw = config.arrowWidth();
  const CGFloat ah = config.arrowHeight();
  const CGPoint tl{body.minX(), body.minY()}, tr{body.maxX(), body.minY()};
  const CGPoint bl{body.minX(), body.maxY()}, br{body.maxX(), body.maxY()};
  CGPoint first, second;
  std::vector<CGPoint> corners;
  if (position == QKGuideTipArrowPositionBottom) {
    first = {tip.x - aw / 2, tip.y - ah};
    second = {tip.x + aw / 2, tip.y - ah};
    corners = {bl, tl, tr, br};
  } else if (position == QKGuideTipArrowPositionLeft) {
    first = {tip.x + ah, tip.y - aw / 2};
    second = {tip.x + ah, tip.y + aw / 2};
    corners = {tl, tr, br, bl};
  } else if (position == QKGuideTipArrowPositionRight) {
    first = {tip.x - ah, tip.y - aw / 2};
    second = {tip.x - ah, tip.y + aw / 2};
    corners = {tr, tl, bl, br};
  } else {
    first = {tip.x - aw / 2, tip.y + ah};
    second = {tip.x + aw / 2, tip.y + ah};
    corners = {tl, bl, br, tr};
  }
  context.beginPath();
  context.moveToPoint(tip.x, tip.y);
  context.addLineToPoint(first.x, first.y);
  CGPoint previous = first;
  for (size_t i = 0; i < corners.size(); ++i) {
    CGPoint next = i + 1 < corners.size() ? corners[i + 1] : second;
    roundCorner(context, previous, corners[i], next, config.cornerRadius());
    previous = corners[i];
  }
  context.addLineToPoint(second.x, second.y);
  context.closePath();
}

}  // namespace

std::shared_ptr<QKGuideTipView> QKGuideTipView::guideTipViewWithText(const std::string& text,
                                                                     Config config) {
  auto view = std::make_shared<QKGuideTipView>();
  view->text_ = text;
  if (config) view->config_ = std::move(config);
  view->arrowPostion_ = view->config_->arrowPostion();
  view->setBackgroundColor(platform::UIColor::clearColor());
  auto& layer = view->layer();
  layer.setShadowColor(view->config_->shadowColor());
  layer.setShadowOffset(view->config_->shadowOffset());
  layer.setShadowRadius(view->config_->shadowRadius());
  layer.setShadowOpacity(static_cast<float>(view->config_->shadowOpacity()));
  return view;
}

std::shared_ptr<QKGuideTipView> QKGuideTipView::guideTipViewWithText(const std::string& text,
                                                                     const ConfigBlock& block) {
  return guideTipViewWithText(text, configFrom(block));
}

std::shared_ptr<QKGuideTipView> QKGuideTipView::guideTipViewWithAttributedText(
    std::shared_ptr<platform::NSAttributedString> text, Config config) {
  auto view = guideTipViewWithText(std::string(), std::move(config));
  view->text_.reset();
  view->attributedText_ = std::move(text);
  return view;
}

std::shared_ptr<QKGuideTipView> QKGuideTipView::guideTipViewWithAttributedText(
    std::shared_ptr<platform::NSAttributedString> text, const ConfigBlock& block) {
  return guideTipViewWithAttributedText(std::move(text), configFrom(block));
}

std::shared_ptr<platform::UIView> QKGuideTipView::backgroundView() {
  if (auto shown = backgroundView_.lock()) return shown;
  auto background = std::make_shared<platform::UIView>();
  background->setBackgroundColor(config_->blankViewColor());
  std::weak_ptr<QKGuideTipView> weak = sharedAs<QKGuideTipView>();
  background->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer& r) {
        if (auto self = weak.lock()) self->viewTaped(r);
      }));
  backgroundView_ = background;
  unshownBackgroundView_ = background;
  return background;
}

platform::NSAttributes QKGuideTipView::textAttributes() const {
  platform::NSAttributes attributes;
  attributes.font = config_->textFont();
  attributes.foregroundColor = config_->textColor();
  platform::NSParagraphStyle paragraph;
  paragraph.alignment = config_->textAlignment();
  paragraph.lineBreakMode = platform::NSLineBreakMode::kByWordWrapping;
  attributes.paragraphStyle = paragraph;
  return attributes;
}

CGSize QKGuideTipView::textSize() const {
  const CGSize limit{config_->maxWidth(), 0};
  CGRect measured;
  if (attributedText_) {
    measured = platform::boundingRectWithSize(
        *attributedText_, limit,
        platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading);
  } else {
    measured = platform::boundingRectWithSize(text_.value_or(""), limit,
                                              platform::NSStringDrawingUsesLineFragmentOrigin,
                                              textAttributes());
  }
  return {std::max(std::ceil(measured.width()), config_->arrowWidth()), std::ceil(measured.height())};
}

void QKGuideTipView::place(platform::UIView& superView) {
  auto target = targetView_.lock();
  CGRect targetFrame = target->convertRectToView(target->bounds(), &superView);
  CGRect superFrame = superView.frame();
  if (auto* scroll = dynamic_cast<platform::UIScrollView*>(&superView)) {
    superFrame = CGRect(superFrame.origin, scroll->contentSize());
  }
  auto placed = QKGuideTipLayout::place(targetFrame, superFrame, textSize(), *config_, arrowPostion_);
  arrowPostion_ = placed.arrowPostion;
  arrowPoint_ = placed.arrowPoint;
  setFrame(placed.frame);
}

void QKGuideTipView::showForTargetView(const std::shared_ptr<platform::UIView>& target,
                                       const std::shared_ptr<platform::UIView>& superView,
                                       bool animated, const std::optional<std::string>& text) {
  if (!target || !target->superview()) {
    std::fprintf(stderr, "\n");  // what the original logs: an empty line
    return;
  }
  std::shared_ptr<platform::UIView> host;
  const bool catchesTaps = config_->canTapBlankAreaToDismiss();
  if (superView && !catchesTaps) {
    host = superView;
  } else {
    const auto& windows = platform::UIApplication::sharedApplication().windows();
    if (!windows.empty()) host = windows.front();
  }
  if (!host) return;
  if (text) text_ = *text;
  targetView_ = target;
  if (catchesTaps) {
    const auto background = backgroundView();
    const CGRect screen = platform::UIScreen::mainScreen().bounds();
    background->setFrame({0, 0, screen.width(), screen.height()});
    background->setAlpha(0);
    host->addSubview(background);
    unshownBackgroundView_.reset();
    background->addSubview(sharedAs<QKGuideTipView>());
    place(*background);
  } else {
    place(*host);
    host->addSubview(sharedAs<QKGuideTipView>());
  }
  setTransform(config_->showInitialTransform());
  setAlpha(config_->showInitAlpha());
  std::weak_ptr<QKGuideTipView> weak = sharedAs<QKGuideTipView>();
  addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer& r) {
        if (auto self = weak.lock()) self->viewTaped(r);
      }));
  auto self = sharedAs<QKGuideTipView>();
  platform::UIView::animateWithDuration(animated ? config_->showAnimationDuration() : 0, [self,
                                                                                        catchesTaps] {
    self->setTransform(self->config_->showFinalTransform());
    if (auto background = self->backgroundView_.lock(); catchesTaps && background) background->setAlpha(1);
    self->setAlpha(1.0);
  });
}

void QKGuideTipView::showForItem(const std::shared_ptr<platform::UIBarButtonItem>& item,
                                 const std::shared_ptr<platform::UIView>& superView, bool animated,
                                 const std::optional<std::string>& text) {
  showForTargetView(item ? qg_view(*item) : nullptr, superView, animated, text);
}

void QKGuideTipView::dismissWithAnimated(bool animated, std::function<void()> completion) {
  auto self = sharedAs<QKGuideTipView>();
  const bool catchesTaps = config_->canTapBlankAreaToDismiss();
  platform::UIView::animateWithDuration(
      animated ? config_->dismissAnimationDuration() : 0,
      [self, catchesTaps] {
        self->setTransform(self->config_->dismissFinalTransform());
        if (auto background = self->backgroundView_.lock(); catchesTaps && background) background->setAlpha(0);
        self->setAlpha(self->config_->dismissFinalAlpha());
      },
      [self, catchesTaps, completion = std::move(completion)](bool) {
        self->removeFromSuperview();
        if (auto background = self->backgroundView_.lock(); catchesTaps && background) background->removeFromSuperview();
        self->setTransform(platform::CGAffineTransform::identity());
        if (completion) completion();
        if (auto delegate = self->delegate_.lock()) delegate->didDismissForGuideTipView(*self);
      });
}

void QKGuideTipView::viewTaped(platform::UIGestureRecognizer&) {
  dismissWithAnimated(true);
}

void QKGuideTipView::drawRect(const CGRect&) const {
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGSize size = bounds().size;
  const CGRect body = QKGuideTipLayout::bodyRect(size, *config_, arrowPostion_);
  context->saveGState();
  addOutline(*context, body, arrowPoint_, arrowPostion_, *config_);
  context->clip();
  context->setFillColor(qk_colorWithRGB(0x157BF8));
  context->fillRect(bounds());
  addOutline(*context, body, arrowPoint_, arrowPostion_, *config_);
  context->setStrokeColor(qk_colorWithRGB(0x2C7DF1));
  context->setLineWidth(1);
  context->strokePath();
  const CGSize text = textSize();
  const CGRect textRect{body.midX() - text.width / 2, body.midY() - text.height / 2, text.width,
                        text.height};
  if (attributedText_) {
    platform::drawInRect(*attributedText_, textRect);
  } else {
    platform::drawInRect(text_.value_or(""), textRect, textAttributes());
  }
  context->restoreGState();
}

std::string QKGuideTipView::describeSelf() const {
  return "arrow=" + std::to_string(arrowPostion_) + " text=\"" +
         (attributedText_ ? attributedText_->string() : text_.value_or("")) + "\"";
}
