#include "ui/widgets/QKSegmentedView.h"

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UITapGestureRecognizer.h"

using namespace platform;

QK_CLASS(QKSegmentedView, UIView);

QKSegmentedView::QKSegmentedView(const CGRect& frame,
                                 std::vector<std::string> titles,
                                 std::shared_ptr<QKSegmentedViewStyle> style)
    : UIView(frame),
      titles_(std::move(titles)),
      style_(style ? std::move(style) : std::make_shared<QKSegmentedViewStyle>()),
      currentWidth_(frame.width()) {
  if (style_->showSeparatorLine) qk_segment::addSeparatorLine(*this, style_->separatorLineColor);
  if (!style_->scrollTitle) style_->scaleTitle = !style_->showCover && !style_->showLine;
  setBackgroundColor(style_->backgroundColor);
  backgroundImageView()->setImage(style_->backgroundImage);
}

std::shared_ptr<QKSegmentedView> QKSegmentedView::segmentedViewWithFrame(
    const CGRect& frame,
    std::vector<std::string> titles,
    std::shared_ptr<QKSegmentedViewStyle> style) {
  return std::make_shared<QKSegmentedView>(frame, std::move(titles), std::move(style));
}

std::shared_ptr<UIView> QKSegmentedView::scrollLine() {
  if (!style_->showLine) return nullptr;
  if (!scrollLine_) {
    scrollLine_ = qk_segment::makeLine(style_->scrollLineColor, style_->scrollLineCornerRadius);
  }
  return scrollLine_;
}

std::shared_ptr<UIView> QKSegmentedView::coverLayer() {
  if (!style_->showCover) return nullptr;
  if (!cover_) cover_ = qk_segment::makeCover(style_->coverBackgroundColor, style_->coverCornerRadius);
  return cover_;
}

const std::shared_ptr<UIScrollView>& QKSegmentedView::scrollView() {
  if (!scrollView_) scrollView_ = qk_segment::makeScrollView(bounds(), style_->bounces);
  return scrollView_;
}

const std::shared_ptr<UIImageView>& QKSegmentedView::backgroundImageView() {
  if (!backgroundImageView_) {
    backgroundImageView_ = std::make_shared<UIImageView>(bounds());
    backgroundImageView_->setContentMode(UIViewContentMode::Redraw);
    insertSubview(backgroundImageView_, 0);
  }
  return backgroundImageView_;
}

void QKSegmentedView::setEnable(bool enable) {
  enable_ = enable;
  setUserInteractionEnabled(enable);
}

void QKSegmentedView::layoutSubviews() {
  if (backgroundImageView_) backgroundImageView_->setFrame(bounds());
}

void QKSegmentedView::reloadData() {
  reloadDataWithTitles({}, selectedIndex_);
}

void QKSegmentedView::reloadDataWithTitles(const std::vector<std::string>& titles) {
  reloadDataWithTitles(titles, 0);
}

void QKSegmentedView::reloadDataWithTitles(const std::vector<std::string>& titles, long index) {
  selectedIndex_ = oldSelectedIndex_ = index;
  dataLoaded_ = true;
  for (auto& view : titleViews_) view->removeFromSuperview();
  titleViews_.clear();
  titleWidths_.clear();
  if (!titles.empty()) titles_ = titles;
  if (titles_.empty()) return;
  prepare();
  placeSubViews();
  setSelectedIndex(selectedIndex_, true);
}

void QKSegmentedView::setSelectedIndex(long index, bool animated) {
  if (index < 0 || index >= static_cast<long>(titles_.size())) return;
  selectedIndex_ = index;
  adjustUI(animated, false);
}

QKSegmentTitleLayout QKSegmentedView::titleLayout() const {
  QKSegmentTitleLayout l;
  l.scrollTitle = style_->scrollTitle;
  l.autoAdjustTitlesWidth = style_->autoAdjustTitlesWidth;
  l.adjustCoverOrLineWidth = style_->adjustCoverOrLineWidth;
  l.showLine = style_->showLine;
  l.firstTitleX = style_->titleIndent;
  l.titleMargin = style_->titleMargin;
  l.lineHeight = style_->scrollLineHeight;
  l.coverHeight = style_->coverHeight;
  return l;
}

QKSegmentedTitleView* QKSegmentedView::titleViewAt(long index) const {
  if (index < 0 || index >= static_cast<long>(titleViews_.size())) return nullptr;
  return titleViews_[static_cast<size_t>(index)].get();
}

void QKSegmentedView::prepare() {
  setClipsToBounds(true);
  auto scroll = scrollView();
  if (!scroll->superview()) addSubview(scroll);
  if (style_->showShadow) {
    addSubview(leftShadowView_);
    addSubview(rightShadowView_);
  }
  if (auto line = scrollLine(); line && !line->superview()) scroll->addSubview(line);
  if (auto cover = coverLayer(); cover && !cover->superview()) scroll->insertSubview(cover, 0);
  std::weak_ptr<QKSegmentedView> weak =
      std::static_pointer_cast<QKSegmentedView>(shared_from_this());
  for (size_t i = 0; i < titles_.size(); ++i) {
    auto view = std::make_shared<QKSegmentedTitleView>();
    view->setTag(static_cast<long>(i));
    view->setFont(style_->titleFont);
    view->setText(titles_[i]);
    view->setTextColor(style_->normalTitleColor);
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

void QKSegmentedView::placeSubViews() {
  if (style_->showShadow) {
    qk_segment::placeShadows(*this, *leftShadowView_, *rightShadowView_,
                             {style_->shadowWidth, style_->shadowColor, style_->shadowOpacity});
  }
  const auto layout = titleLayout();
  const double h = bounds().height();
  auto frames = layout.titleFrames(titleWidths_, scrollView()->bounds().width(), h);
  for (size_t i = 0; i < frames.size(); ++i) titleViews_[i]->setFrame(frames[i]);
  // An index outside the titles (a reload may pass one) leaves every title plain.
  if (auto* v = titleViewAt(selectedIndex_)) {
    v->setCurrentTransformSx(style_->scaleTitle ? style_->titleMaxScale : 1);
    v->setTextColor(style_->selectedTitleColor);
    double tw = titleWidths_[static_cast<size_t>(selectedIndex_)];
    auto [x, w] = layout.lineSpan(v->frame(), tw);
    if (auto line = scrollLine()) line->setFrame({x, h - layout.lineHeight, w, layout.lineHeight});
    if (auto cover = coverLayer()) {
      auto [cx, cw] = layout.firstCoverSpan(v->frame(), tw);
      cover->setFrame({cx, (h - layout.coverHeight) / 2, cw, layout.coverHeight});
    }
  }
  if (style_->scrollTitle && !titleViews_.empty()) {
    scrollView()->setContentSize({titleViews_.back()->frame().maxX() + 20, 0});
  }
}

void QKSegmentedView::adjustUI(bool animated, bool tapped) {
  if (selectedIndex_ == oldSelectedIndex_ && tapped) return;
  auto* old = titleViewAt(oldSelectedIndex_);
  auto* current = titleViewAt(selectedIndex_);
  const auto layout = titleLayout();
  auto style = style_;
  auto line = scrollLine();
  auto cover = coverLayer();
  double tw = current ? titleWidths_[static_cast<size_t>(selectedIndex_)] : 0;
  std::weak_ptr<QKSegmentedView> weak =
      std::static_pointer_cast<QKSegmentedView>(shared_from_this());
  long target = selectedIndex_;
  UIView::animateWithDuration(
      animated ? style->animateDuration : 0,
      [&] {
        auto scale = [&](double s) { return style->scaleTitle ? std::optional(s) : std::nullopt; };
        if (old) old->applyLook(style->normalTitleColor, false, scale(1));
        if (!current) return;
        current->applyLook(style->selectedTitleColor, true, scale(style->titleMaxScale));
        if (line) qk_segment::setSpan(*line, layout.lineSpan(current->frame(), tw));
        if (cover) qk_segment::setSpan(*cover, layout.coverSpan(current->frame(), tw));
      },
      [weak, target](bool) {
        if (auto self = weak.lock()) self->adjustTitleOffSetToCurrentIndex(target);
      });
  oldSelectedIndex_ = selectedIndex_;
  if (auto* d = delegate()) d->segmentedViewDidSelectedItemAtIndex(*this, selectedIndex_, tapped);
}

void QKSegmentedView::adjustTitleOffSetToCurrentIndex(long index) {
  oldSelectedIndex_ = index;
  for (size_t i = 0; i < titleViews_.size(); ++i) {
    bool chosen = static_cast<long>(i) == index;
    titleViews_[i]->applyLook(chosen ? style_->selectedTitleColor : style_->normalTitleColor,
                              chosen, chosen && style_->scaleTitle ? style_->titleMaxScale : 1);
  }
  auto* v = titleViewAt(index);
  if (!v) return;
  auto& scroll = *scrollView();
  if (auto x = QKSegmentTitleLayout::offsetBringingIntoView(
          v->frame(), scroll.contentSize().width, scroll.bounds().width(), currentWidth_)) {
    scroll.setContentOffset({*x, 0}, true);
  }
}

void QKSegmentedView::titleViewTaped(long tag) {
  selectedIndex_ = tag;
  adjustUI(true, true);
}
