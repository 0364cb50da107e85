#include "ui/widgets/QKScrollPageSegmentView.h"

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UITapGestureRecognizer.h"

using namespace platform;

QK_CLASS(QKScrollPageSegmentView, UIView);

QKScrollPageSegmentView::QKScrollPageSegmentView(
    const CGRect& frame,
    std::shared_ptr<QKScrollPageStyle> style,
    std::vector<std::string> titles,
    const std::shared_ptr<QKScrollPageControllerDelegate>& delegate,
    TitleTapedBlock titleTapedBlock)
    : UIView(frame),
      style_(style ? std::move(style) : std::make_shared<QKScrollPageStyle>()),
      titles_(std::move(titles)),
      delegate_(delegate),
      titleTapedBlock_(std::move(titleTapedBlock)),
      currentWidth_(frame.width()) {
  if (style_->showSegmentViewSeparatorLine) {
    qk_segment::addSeparatorLine(*this, style_->segmentViewSeparatorLineColor);
  }
  if (!style_->IOSSegment && !style_->scrollTitle) {
    style_->scaleTitle = !style_->showCover && !style_->showLine;
  }
  setBackgroundColor(style_->segmentViewBackgroundColor);
  backgroundImageView()->setImage(style_->segmentViewBackgroundImage);
}

std::shared_ptr<UIView> QKScrollPageSegmentView::scrollLine() {
  if (!style_->showLine) return nullptr;
  if (!scrollLine_) {
    scrollLine_ = qk_segment::makeLine(style_->scrollLineColor, style_->scrollLineCornerRadius);
  }
  return scrollLine_;
}

std::shared_ptr<UIView> QKScrollPageSegmentView::coverLayer() {
  if (!style_->showCover) return nullptr;
  if (!cover_) cover_ = qk_segment::makeCover(style_->coverBackgroundColor, style_->coverCornerRadius);
  return cover_;
}

const std::shared_ptr<UIScrollView>& QKScrollPageSegmentView::scrollView() {
  if (!scrollView_) scrollView_ = qk_segment::makeScrollView(bounds(), style_->segmentViewBounces);
  return scrollView_;
}

const std::shared_ptr<UIImageView>& QKScrollPageSegmentView::backgroundImageView() {
  if (!backgroundImageView_) {
    backgroundImageView_ = std::make_shared<UIImageView>(bounds());
    insertSubview(backgroundImageView_, 0);
  }
  return backgroundImageView_;
}

void QKScrollPageSegmentView::reloadWithNewTitles(const std::vector<std::string>& titles) {
  reloadWithNewTitles(titles, 0);
}

void QKScrollPageSegmentView::reloadWithNewTitles(const std::vector<std::string>& titles,
                                                  unsigned long defaultIndex) {
  if (scrollView_) {
    auto inside = scrollView_->subviews();
    for (auto& view : inside) view->removeFromSuperview();
  }
  auto own = subviews();
  for (auto& view : own) view->removeFromSuperview();
  currentIndex_ = oldIndex_ = defaultIndex;
  titleWidths_.clear();
  titleViews_.clear();
  titles_ = titles;
  if (titles_.empty()) return;
  prepare();
  placeSubViews();
  setSelectedIndex(static_cast<long>(currentIndex_), true);
}

void QKScrollPageSegmentView::setSelectedIndex(long index, bool animated) {
  if (index < 0 || index >= static_cast<long>(titles_.size())) return;
  currentIndex_ = static_cast<unsigned long>(index);
  adjustUI(animated, false);
}

QKScrollPageSegmentTitleView* QKScrollPageSegmentView::titleViewAtIndex(long index) const {
  if (index < 0 || index >= static_cast<long>(titleViews_.size())) return nullptr;
  return titleViews_[static_cast<size_t>(index)].get();
}

QKSegmentTitleLayout QKScrollPageSegmentView::titleLayout() const {
  QKSegmentTitleLayout l;
  l.scrollTitle = style_->scrollTitle;
  l.autoAdjustTitlesWidth = style_->autoAdjustTitlesWidth;
  l.adjustCoverOrLineWidth = style_->adjustCoverOrLineWidth;
  l.showLine = style_->showLine;
  l.firstTitleX = style_->titleMargin;
  l.titleMargin = style_->titleMargin;
  l.lineHeight = style_->scrollLineHeight;
  l.coverHeight = style_->coverHeight;
  return l;
}

void QKScrollPageSegmentView::prepare() {
  setClipsToBounds(true);
  // The background goes back under everything a reload took off.
  if (backgroundImageView_ && !backgroundImageView_->superview()) {
    insertSubview(backgroundImageView_, 0);
  }
  auto scroll = scrollView();
  if (!scroll->superview()) addSubview(scroll);
  if (style_->showSegmentViewShadow) {
    addSubview(leftShadowView_);
    addSubview(rightShadowView_);
  }
  if (auto line = scrollLine(); line && !line->superview()) scroll->addSubview(line);
  if (auto cover = coverLayer(); cover && !cover->superview()) scroll->insertSubview(cover, 0);
  std::weak_ptr<QKScrollPageSegmentView> weak =
      std::static_pointer_cast<QKScrollPageSegmentView>(shared_from_this());
  auto delegate = delegate_.lock();
  for (size_t i = 0; i < titles_.size(); ++i) {
    auto view = std::make_shared<QKScrollPageSegmentTitleView>();
    view->setTag(static_cast<long>(i));
    view->setFont(style_->titleFont);
    view->setText(titles_[i]);
    view->setTextColor(style_->normalTitleColor);
    if (delegate) delegate->generatedTitleView(*view, i);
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

void QKScrollPageSegmentView::layoutSubviews() {
  placeSubViews();
}

void QKScrollPageSegmentView::placeSubViews() {
  auto& scroll = *scrollView();
  if (scroll.superview().get() == this) scroll.setFrame(bounds());
  if (style_->showSegmentViewShadow) {
    qk_segment::placeShadows(*this, *leftShadowView_, *rightShadowView_,
                             {style_->segmentViewShadowWidth, style_->segmentViewShadowColor,
                              style_->segmentViewShadowOpacity});
  }
  // Without titles (made with none, or reloaded with none) there is nothing to place.
  if (titleViews_.empty()) return;
  const auto layout = titleLayout();
  const double h = bounds().height();
  auto frames = layout.titleFrames(titleWidths_, scroll.bounds().width(), h);
  for (size_t i = 0; i < frames.size(); ++i) titleViews_[i]->setFrame(frames[i]);
  if (auto* v = titleViewAtIndex(static_cast<long>(currentIndex_))) {
    v->setCurrentTransformSx(style_->scaleTitle ? style_->titleBigScale : 1);
    v->setTextColor(style_->selectedTitleColor);
    double tw = titleWidths_[currentIndex_];
    auto [x, w] = layout.lineSpan(v->frame(), tw);
    if (auto line = scrollLine()) line->setFrame({x, h - layout.lineHeight, w, layout.lineHeight});
    if (auto cover = coverLayer()) {
      auto [cx, cw] = layout.firstCoverSpan(v->frame(), tw);
      cover->setFrame({cx, (h - layout.coverHeight) / 2, cw, layout.coverHeight});
    }
  }
  if (style_->scrollTitle) scroll.setContentSize({titleViews_.back()->frame().maxX() + 20, 0});
}

void QKScrollPageSegmentView::adjustUI(bool animated, bool tapped) {
  if (currentIndex_ == oldIndex_ && tapped) return;
  auto* old = titleViewAtIndex(static_cast<long>(oldIndex_));
  auto* current = titleViewAtIndex(static_cast<long>(currentIndex_));
  const auto layout = titleLayout();
  auto style = style_;
  auto line = scrollLine();
  auto cover = coverLayer();
  double tw = current ? titleWidths_[currentIndex_] : 0;
  std::weak_ptr<QKScrollPageSegmentView> weak =
      std::static_pointer_cast<QKScrollPageSegmentView>(shared_from_this());
  UIView::animateWithDuration(
      animated ? style->animateDuration : 0,
      [&] {
        auto scale = [&](double s) { return style->scaleTitle ? std::optional(s) : std::nullopt; };
        if (old) old->applyLook(style->normalTitleColor, false, scale(1));
        if (!current) return;
        current->applyLook(style->selectedTitleColor, true, scale(style->titleBigScale));
        if (line) qk_segment::setSpan(*line, layout.lineSpan(current->frame(), tw));
        if (cover) qk_segment::setSpan(*cover, layout.coverSpan(current->frame(), tw));
      },
      [weak](bool) {
        if (auto self = weak.lock()) {
          self->adjustTitleOffSetToCurrentIndex(static_cast<long>(self->currentIndex_));
        }
      });
  oldIndex_ = currentIndex_;
  if (tapped && titleTapedBlock_) titleTapedBlock_(current, currentIndex_);
}

void QKScrollPageSegmentView::adjustTitleOffSetToCurrentIndex(long index) {
  oldIndex_ = static_cast<unsigned long>(index);
  for (size_t i = 0; i < titleViews_.size(); ++i) {
    bool chosen = static_cast<long>(i) == index;
    titleViews_[i]->applyLook(chosen ? style_->selectedTitleColor : style_->normalTitleColor,
                              chosen, chosen && style_->scaleTitle ? style_->titleBigScale : 1);
  }
  auto* v = titleViewAtIndex(index);
  if (!v) return;
  auto& scroll = *scrollView();
  if (auto x = QKSegmentTitleLayout::offsetBringingIntoView(
          v->frame(), scroll.contentSize().width, scroll.bounds().width(), currentWidth_)) {
    scroll.setContentOffset({*x, 0}, true);
  }
}

void QKScrollPageSegmentView::titleViewTaped(long tag) {
  currentIndex_ = static_cast<unsigned long>(tag);
  adjustUI(true, true);
}

QKScrollPageSegmentView::Rgb QKScrollPageSegmentView::colorRgb(const UIColor& color) {
  // Every colour answers red, green and blue here, grey ones included, so a
  // grey title colour blends like any other.
  return {color.red(), color.green(), color.blue()};
}

void QKScrollPageSegmentView::takeColors() {
  if (!normalColorRgb_) normalColorRgb_ = colorRgb(style_->normalTitleColor);
  if (!selectedColorRgb_) selectedColorRgb_ = colorRgb(style_->selectedTitleColor);
  if (!deltaRGB_) {
    Rgb d;
    for (size_t c = 0; c < 3; ++c) d[c] = (*normalColorRgb_)[c] - (*selectedColorRgb_)[c];
    deltaRGB_ = d;
  }
}

void QKScrollPageSegmentView::adjustUIWithProgress(double p, long o, long c) {
  long n = static_cast<long>(titles_.size());
  if (o < 0 || c < 0 || o >= n || c >= n) return;
  oldIndex_ = static_cast<unsigned long>(c);
  auto* from = titleViewAtIndex(o);
  auto* to = titleViewAtIndex(c);
  if (!from || !to) return;
  CGRect of = from->frame(), cf = to->frame();
  double dx = cf.minX() - of.minX(), dw = cf.width() - of.width();
  auto adjusted = [&](double ox, double ow, double cx, double cw) {
    return std::pair{ox + (cx - ox) * p, ow + (cw - ow) * p};
  };
  auto textSpan = [&](const CGRect& f, double tw) {
    double w = tw + 10;
    return std::pair{f.minX() + (f.width() - w) / 2, w};
  };
  auto [oax, oaw] = textSpan(of, titleWidths_[static_cast<size_t>(o)]);
  auto [cax, caw] = textSpan(cf, titleWidths_[static_cast<size_t>(c)]);
  bool textWide = !style_->scrollTitle && style_->adjustCoverOrLineWidth;
  auto plain = std::pair{of.minX() + dx * p, of.width() + dw * p};
  if (auto line = scrollLine()) {
    qk_segment::setSpan(*line, textWide ? adjusted(oax, oaw, cax, caw) : plain);
  }
  if (auto cover = coverLayer()) {
    if (style_->scrollTitle) {
      qk_segment::setSpan(*cover, {plain.first - 5, plain.second + 10});
    } else {
      qk_segment::setSpan(*cover, textWide ? adjusted(oax, oaw, cax, caw) : plain);
    }
  }
  if (style_->gradualChangeTitleColor) {
    takeColors();
    const Rgb &s = *selectedColorRgb_, &nrm = *normalColorRgb_, &d = *deltaRGB_;
    from->setTextColor(UIColor::colorWithRed(s[0] + d[0] * p, s[1] + d[1] * p, s[2] + d[2] * p));
    to->setTextColor(
        UIColor::colorWithRed(nrm[0] - d[0] * p, nrm[1] - d[1] * p, nrm[2] - d[2] * p));
  }
  if (style_->scaleTitle) {
    double b = style_->titleBigScale;
    from->setCurrentTransformSx(b - (b - 1) * p);
    to->setCurrentTransformSx(1 + (b - 1) * p);
  }
}
