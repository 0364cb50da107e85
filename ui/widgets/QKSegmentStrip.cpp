/*
 * Builds, places and restyles a row of tappable titles with an optional sliding line and cover.
 * prepareStrip makes the titles and measures them, placeStrip gives them frames and marks the
 * selected one, and moveSelection and bringIntoView change the selection's look afterwards. The
 * look, the layout and the title views come from overridable methods. titleViews_ and titleWidths_
 * run in parallel, so they must be filled and cleared together.
 */
#include "ui/widgets/QKSegmentStrip.h"

#include "platform/ui/UITapGestureRecognizer.h"

using namespace platform;

QKSegmentStrip::QKSegmentStrip(const CGRect& frame) : UIView(frame), currentWidth_(frame.width()) {}

std::shared_ptr<UIView> QKSegmentStrip::scrollLine() {
  auto l = look();
  if (!l.showLine) return nullptr;
  // Colour and corner radius are read only when the line is first made; a later change of look
  // does not reach it.
  if (!scrollLine_) scrollLine_ = qk_segment::makeLine(l.scrollLineColor, l.scrollLineCornerRadius);
  return scrollLine_;
}

std::shared_ptr<UIView> QKSegmentStrip::coverLayer() {
  auto l = look();
  if (!l.showCover) return nullptr;
  if (!cover_) cover_ = qk_segment::makeCover(l.coverBackgroundColor, l.coverCornerRadius);
  return cover_;
}

const std::shared_ptr<UIScrollView>& QKSegmentStrip::scrollView() {
  if (!scrollView_) scrollView_ = qk_segment::makeScrollView(bounds(), look().bounces);
  return scrollView_;
}

const std::shared_ptr<UIImageView>& QKSegmentStrip::backgroundImageView() {
  if (!backgroundImageView_) backgroundImageView_ = std::make_shared<UIImageView>(bounds());
  // The lowest view, also after a reload took every view off the strip.
  if (!backgroundImageView_->superview()) insertSubview(backgroundImageView_, 0);
  return backgroundImageView_;
}

// The sign is checked before the cast, since -1 as a size_t would be a huge index. Callers take
// null to mean that no such title exists.
QKSegmentedTitleView* QKSegmentStrip::titleViewAt(long index) const {
  if (index < 0 || index >= static_cast<long>(titleViews_.size())) return nullptr;
  return titleViews_[static_cast<size_t>(index)].get();
}

void QKSegmentStrip::clearTitleViews() {
  for (auto& view : titleViews_) view->removeFromSuperview();
  titleViews_.clear();
  titleWidths_.clear();
}

// Appends to the title lists without clearing them, so clearTitleViews must run before a rebuild;
// otherwise the tags, which restart at 0, no longer match positions in the lists.
void QKSegmentStrip::prepareStrip(const std::vector<std::string>& titles) {
  const auto l = look();
  setClipsToBounds(true);
  auto scroll = scrollView();
  if (!scroll->superview()) addSubview(scroll);
  if (l.showShadow) {
    addSubview(leftShadowView_);
    addSubview(rightShadowView_);
  }
  if (auto line = scrollLine(); line && !line->superview()) scroll->addSubview(line);
  // Index 0 puts the cover beneath the titles, so it does not hide their text.
  if (auto cover = coverLayer(); cover && !cover->superview()) scroll->insertSubview(cover, 0);
  // The strip must already be owned by a shared_ptr here. The tap handlers hold it weakly, because
  // the strip owns the titles and a strong reference would keep it alive through them.
  std::weak_ptr<QKSegmentStrip> weak = std::static_pointer_cast<QKSegmentStrip>(shared_from_this());
  for (size_t i = 0; i < titles.size(); ++i) {
    auto view = makeTitleView();
    view->setTag(static_cast<long>(i));
    view->setFont(l.titleFont);
    view->setText(titles[i]);
    view->setTextColor(l.normalTitleColor);
    // Runs before the width is measured below, so changes a subclass makes to the view here can
    // still count in its width.
    titleViewMade(*view, i);
    view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [weak](UIGestureRecognizer& tap) {
          auto self = weak.lock();
          auto tapped = tap.view();
          if (self && tapped) self->titleViewTaped(tapped->tag());
        }));
    titleWidths_.push_back(view->titleViewWidth());
    titleViews_.push_back(view);
    scroll->addSubview(view);
  }
}

void QKSegmentStrip::placeStrip(long selected) {
  const auto l = look();
  if (l.showShadow) qk_segment::placeShadows(*this, *leftShadowView_, *rightShadowView_, l.shadow);
  // Without titles (made with none, or reloaded with none) there is nothing to place.
  if (titleViews_.empty()) return;
  const auto layout = titleLayout();
  const double h = bounds().height();
  auto& scroll = *scrollView();
  auto frames = layout.titleFrames(titleWidths_, scroll.bounds().width(), h);
  for (size_t i = 0; i < frames.size(); ++i) titleViews_[i]->setFrame(frames[i]);
  // An index outside the titles (a reload may pass one) leaves every title plain.
  if (auto* v = titleViewAt(selected)) {
    // The scale is set before the frame is read for the line and cover, so their spans follow the
    // title as scaled.
    v->setCurrentTransformSx(l.scaleTitle ? l.titleMaxScale : 1);
    v->setTextColor(l.selectedTitleColor);
    double tw = titleWidths_[static_cast<size_t>(selected)];
    auto [x, w] = layout.lineSpan(v->frame(), tw);
    if (auto line = scrollLine()) line->setFrame({x, h - layout.lineHeight, w, layout.lineHeight});
    if (auto cover = coverLayer()) {
      auto [cx, cw] = layout.firstCoverSpan(v->frame(), tw);
      // Centred vertically: a cover of 28 in a strip of 44 starts at 8.
      cover->setFrame({cx, (h - layout.coverHeight) / 2, cw, layout.coverHeight});
    }
  }
  // Leaves 20 points after the last title, so one ending at 400 gives a content width of 420. The
  // zero height adds no vertical scrolling.
  if (l.scrollTitle) scroll.setContentSize({titleViews_.back()->frame().maxX() + 20, 0});
}

void QKSegmentStrip::moveSelection(long from, long to, bool animated) {
  const auto l = look();
  auto* old = titleViewAt(from);
  auto* current = titleViewAt(to);
  const auto layout = titleLayout();
  auto line = scrollLine();
  auto cover = coverLayer();
  double tw = current ? titleWidths_[static_cast<size_t>(to)] : 0;
  std::weak_ptr<QKSegmentStrip> weak = std::static_pointer_cast<QKSegmentStrip>(shared_from_this());
  UIView::animateWithDuration(
      animated ? l.animateDuration : 0,
      [&] {
        auto scale = [&](double s) { return l.scaleTitle ? std::optional(s) : std::nullopt; };
        // The old title is reset before the new one is styled, so a move from an index to itself
        // still ends selected. An index outside the titles is skipped on either side.
        if (old) old->applyLook(l.normalTitleColor, false, scale(1));
        if (!current) return;
        current->applyLook(l.selectedTitleColor, true, scale(l.titleMaxScale));
        if (line) qk_segment::setSpan(*line, layout.lineSpan(current->frame(), tw));
        if (cover) qk_segment::setSpan(*cover, layout.coverSpan(current->frame(), tw));
      },
      [weak](bool) {
        // The completion may run after this call has returned, so it holds the strip weakly and
        // uses no locals.
        if (auto self = weak.lock()) self->selectionMoveDidEnd();
      });
}

// Restyles every title at once, without moving the line or cover, then scrolls if the layout gives
// an offset. An index outside the titles leaves them all plain and scrolls nothing.
void QKSegmentStrip::bringIntoView(long index) {
  const auto l = look();
  for (size_t i = 0; i < titleViews_.size(); ++i) {
    bool chosen = static_cast<long>(i) == index;
    titleViews_[i]->applyLook(chosen ? l.selectedTitleColor : l.normalTitleColor, chosen,
                              chosen && l.scaleTitle ? l.titleMaxScale : 1);
  }
  auto* v = titleViewAt(index);
  if (!v) return;
  auto& scroll = *scrollView();
  if (auto x = QKSegmentTitleLayout::offsetBringingIntoView(
          v->frame(), scroll.contentSize().width, scroll.bounds().width(), currentWidth_)) {
    scroll.setContentOffset({*x, 0}, true);
  }
}
