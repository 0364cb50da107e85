/*
 * Shows the titles either as a strip of title views or as a system segmented control, chosen by
 * the style's IOSSegment. Taps in both forms end in adjustUI, which moves the selection and then
 * runs the tap callback; setSelectedIndex takes the same path without the callback. Page drags
 * come in through adjustUIWithProgress, which draws the state between two titles. currentIndex_ is
 * the title asked for and oldIndex_ the one last reached, and adjustUI moves from one to the
 * other.
 */
#include "ui/widgets/QKScrollPageSegmentView.h"

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKScrollPageSegmentView, UIView);

QKScrollPageSegmentView::QKScrollPageSegmentView(
    const CGRect& frame,
    std::shared_ptr<QKScrollPageStyle> style,
    std::vector<std::string> titles,
    const std::shared_ptr<QKScrollPageControllerDelegate>& delegate,
    TitleTapedBlock titleTapedBlock)
    : QKSegmentStrip(frame),
      style_(style ? std::move(style) : std::make_shared<QKScrollPageStyle>()),
      titles_(std::move(titles)),
      delegate_(delegate),
      titleTapedBlock_(std::move(titleTapedBlock)) {
  if (style_->showSegmentViewSeparatorLine) {
    qk_segment::addSeparatorLine(*this, style_->segmentViewSeparatorLineColor);
  }
  // For a strip that does not scroll, scaling is derived, whatever the caller had set: on with
  // neither cover nor line, off as soon as one of them shows. The style object is shared, so its
  // other holders see the new value.
  if (!style_->IOSSegment && !style_->scrollTitle) {
    style_->scaleTitle = !style_->showCover && !style_->showLine;
  }
  setBackgroundColor(style_->segmentViewBackgroundColor);
  backgroundImageView()->setImage(style_->segmentViewBackgroundImage);
}

QKSegmentStrip::Look QKScrollPageSegmentView::look() const {
  const auto& s = *style_;
  // Filled by position, so the order must match the fields of Look; two swapped flags would still
  // compile.
  return {s.showLine,
          s.showCover,
          s.showSegmentViewShadow,
          s.scrollTitle,
          s.scaleTitle,
          s.segmentViewBounces,
          s.titleBigScale,
          s.animateDuration,
          s.normalTitleColor,
          s.selectedTitleColor,
          s.scrollLineColor,
          s.coverBackgroundColor,
          s.scrollLineCornerRadius,
          s.coverCornerRadius,
          {s.segmentViewShadowWidth, s.segmentViewShadowColor, s.segmentViewShadowOpacity},
          s.titleFont};
}

QKSegmentTitleLayout QKScrollPageSegmentView::titleLayout() const {
  QKSegmentTitleLayout l;
  l.scrollTitle = style_->scrollTitle;
  l.autoAdjustTitlesWidth = style_->autoAdjustTitlesWidth;
  l.adjustCoverOrLineWidth = style_->adjustCoverOrLineWidth;
  l.showLine = style_->showLine;
  // The margin between titles also serves as the gap before the first one.
  l.firstTitleX = style_->titleMargin;
  l.titleMargin = style_->titleMargin;
  l.lineHeight = style_->scrollLineHeight;
  l.coverHeight = style_->coverHeight;
  return l;
}

// The casts in titleViewMade and titleViewAtIndex rely on this type, so a replacement must derive
// from it.
std::shared_ptr<QKSegmentedTitleView> QKScrollPageSegmentView::makeTitleView() const {
  return std::make_shared<QKScrollPageSegmentTitleView>();
}

void QKScrollPageSegmentView::titleViewMade(QKSegmentedTitleView& view, size_t index) {
  auto& title = static_cast<QKScrollPageSegmentTitleView&>(view);
  title.setBadgeStyle(style_->badgeStyle);
  title.setBadgeColor(style_->badgeBackgroundColor);
  title.setBadgeTextColor(style_->badgeTextColor);
  title.setBadgeBorderColor(style_->badgeBorderColor);
  // Comes after the badge setup, so the delegate can override what the style has set.
  if (auto d = delegate_.lock()) d->generatedTitleView(title, index);
}

// Without a delegate every badge is hidden; a nil answer from the delegate leaves that title's
// badge as it was.
void QKScrollPageSegmentView::reloadBadge() {
  auto d = delegate_.lock();
  for (size_t i = 0; i < titleViews().size(); ++i) {
    titleViewAtIndex(static_cast<long>(i))
        ->setBadgeValue(d ? d->badgeValueForTitleIndex(i) : Value(false));
  }
}

const std::shared_ptr<UISegmentedControl>& QKScrollPageSegmentView::segmentControl() {
  if (!segmentControl_) {
    segmentControl_ = std::make_shared<UISegmentedControl>();
    const std::pair<const std::optional<QKScrollPageStyle::TextAttributes>*, UIControlState>
        attributes[] = {{&style_->IOSSegmentNormalTitleTextAttributes, UIControlStateNormal},
                        {&style_->IOSSegmentHighlightedTitleTextAttributes,
                         UIControlStateHighlighted},
                        {&style_->IOSSegmentSelectedTitleTextAttributes, UIControlStateSelected}};
    for (const auto& [value, state] : attributes) {
      // An unset entry leaves the control's own attributes for that state.
      if (*value) segmentControl_->setTitleTextAttributes(**value, state);
    }
    // The bar owns the control and the control keeps the handler, so a strong capture would be a
    // cycle.
    std::weak_ptr<QKScrollPageSegmentView> weak =
        std::static_pointer_cast<QKScrollPageSegmentView>(shared_from_this());
    segmentControl_->addTarget(
        shared_from_this(),
        [weak](UIControl&, const UIEvent*) {
          if (auto self = weak.lock()) self->segmentControlValueChanged();
        },
        UIControlEventValueChanged);
  }
  return segmentControl_;
}

void QKScrollPageSegmentView::loadSegments() {
  auto& control = *segmentControl();
  control.setBackgroundColor(style_->IOSSegmentNormalColor);
  control.setTintColor(style_->IOSSegmentTintColor);
  // The control outlives a reload, so it is added just the first time, and its old segments must
  // be cleared before the new ones go in.
  if (control.superview().get() != this) addSubview(segmentControl_);
  control.removeAllSegments();
  for (size_t i = 0; i < titles_.size(); ++i) {
    control.insertSegmentWithTitle(titles_[i], static_cast<long>(i), false);
    control.setWidth(style_->IOSSegmentItemWidth, static_cast<long>(i));
  }
  // Stands in for the control's own size from its segments.
  control.sizeToFit();
}

void QKScrollPageSegmentView::segmentControlValueChanged() {
  // A control without a selection answers -1, which becomes 0 here instead of a huge unsigned
  // index.
  currentIndex_ = static_cast<unsigned long>(std::max(0L, segmentControl()->selectedSegmentIndex()));
  adjustUI(true, true);
}

QKScrollPageSegmentTitleView* QKScrollPageSegmentView::titleViewAtIndex(long index) const {
  return static_cast<QKScrollPageSegmentTitleView*>(titleViewAt(index));
}

void QKScrollPageSegmentView::reloadWithNewTitles(const std::vector<std::string>& titles) {
  reloadWithNewTitles(titles, 0);
}

void QKScrollPageSegmentView::reloadWithNewTitles(const std::vector<std::string>& titles,
                                                  unsigned long defaultIndex) {
  if (!style_->IOSSegment) {
    // The list is copied, so removing views does not disturb the loop.
    auto inside = scrollView()->subviews();
    for (auto& view : inside) view->removeFromSuperview();
    auto own = subviews();
    for (auto& view : own) view->removeFromSuperview();
  }
  // Both are set alike, so the selection below starts and ends at the default title. The index is
  // not checked against the new titles here.
  currentIndex_ = oldIndex_ = defaultIndex;
  clearTitleViews();
  titles_ = titles;
  // No titles leave an empty bar; nothing below has to cope with that case.
  if (titles_.empty()) return;
  if (style_->IOSSegment) {
    setClipsToBounds(true);
    loadSegments();
  } else {
    backgroundImageView();
    prepareStrip(titles_);
    placeStrip(static_cast<long>(currentIndex_));
  }
  // Does not count as a tap, so a reload never runs the tap callback.
  setSelectedIndex(static_cast<long>(currentIndex_), true);
}

// An index outside the titles is ignored and the selection stays, which also covers -1.
void QKScrollPageSegmentView::setSelectedIndex(long index, bool animated) {
  if (index < 0 || index >= static_cast<long>(titles_.size())) return;
  currentIndex_ = static_cast<unsigned long>(index);
  adjustUI(animated, false);
}

void QKScrollPageSegmentView::layoutSubviews() {
  if (style_->IOSSegment) {
    // The control keeps its own size, centred in the bar.
    if (segmentControl_) segmentControl_->setCenter({bounds().midX(), bounds().midY()});
    return;
  }
  auto& scroll = *scrollView();
  if (scroll.superview().get() == this) scroll.setFrame(bounds());
  placeStrip(static_cast<long>(currentIndex_));
}

void QKScrollPageSegmentView::adjustUI(bool animated, bool tapped) {
  // A tap on the title already reached does nothing, callback included. Calls from code go on even
  // when both are equal, as a reload needs.
  if (currentIndex_ == oldIndex_ && tapped) return;
  if (style_->IOSSegment) {
    segmentControl()->setSelectedSegmentIndex(static_cast<long>(currentIndex_));
  } else {
    moveSelection(static_cast<long>(oldIndex_), static_cast<long>(currentIndex_), animated);
  }
  // Written before the callback, which may scroll the pages and so report progress that sets
  // oldIndex_ again; a later write would undo that.
  oldIndex_ = currentIndex_;
  if (tapped && titleTapedBlock_) {
    titleTapedBlock_(titleViewAtIndex(static_cast<long>(currentIndex_)), currentIndex_);
  }
}

void QKScrollPageSegmentView::selectionMoveDidEnd() {
  adjustTitleOffSetToCurrentIndex(static_cast<long>(currentIndex_));
}

void QKScrollPageSegmentView::adjustTitleOffSetToCurrentIndex(long index) {
  // Just oldIndex_ moves. After a swipe from 0 to 1, a tap on title 0 sets currentIndex_ to 0,
  // differs from 1 and goes through, while a tap on title 1 is dropped.
  oldIndex_ = static_cast<unsigned long>(index);
  if (style_->IOSSegment) {
    segmentControl()->setSelectedSegmentIndex(index);
    return;
  }
  bringIntoView(index);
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

// The colours are read at the first blend and kept from then on. The delta is normal minus
// selected, so adding it in full to the selected colour gives the normal one.
void QKScrollPageSegmentView::takeColors() {
  if (!normalColorRgb_) normalColorRgb_ = colorRgb(style_->normalTitleColor);
  if (!selectedColorRgb_) selectedColorRgb_ = colorRgb(style_->selectedTitleColor);
  if (!deltaRGB_) {
    Rgb d;
    for (size_t c = 0; c < 3; ++c) d[c] = (*normalColorRgb_)[c] - (*selectedColorRgb_)[c];
    deltaRGB_ = d;
  }
}

// The progress p runs from 0 at title o to 1 at title c. Each step is computed from the two title
// frames and not from the step before, so skipped or repeated reports do no harm.
void QKScrollPageSegmentView::adjustUIWithProgress(double p, long o, long c) {
  long n = static_cast<long>(titles_.size());
  if (o < 0 || c < 0 || o >= n || c >= n) return;
  // Set ahead of the return below, so the segmented control also knows the page reached, though
  // nothing is drawn for it during a drag.
  oldIndex_ = static_cast<unsigned long>(c);
  if (style_->IOSSegment) return;
  auto* from = titleViewAtIndex(o);
  auto* to = titleViewAtIndex(c);
  if (!from || !to) return;
  CGRect of = from->frame(), cf = to->frame();
  double dx = cf.minX() - of.minX(), dw = cf.width() - of.width();
  auto adjusted = [&](double ox, double ow, double cx, double cw) {
    return std::pair{ox + (cx - ox) * p, ow + (cw - ow) * p};
  };
  // The text's width plus 5 points on either side, centred in the title: a title at x 100, 80
  // wide, with text of 50 gives x 110 and width 60.
  auto textSpan = [&](const CGRect& f, double tw) {
    double w = tw + 10;
    return std::pair{f.minX() + (f.width() - w) / 2, w};
  };
  auto [oax, oaw] = textSpan(of, titleWidths()[static_cast<size_t>(o)]);
  auto [cax, caw] = textSpan(cf, titleWidths()[static_cast<size_t>(c)]);
  bool textWide = !style_->scrollTitle && style_->adjustCoverOrLineWidth;
  // Position and width move together: from x 0, width 100 to x 100, width 60, a progress of 0.25
  // gives x 25 and width 90.
  auto plain = std::pair{of.minX() + dx * p, of.width() + dw * p};
  if (auto line = scrollLine()) {
    qk_segment::setSpan(*line, textWide ? adjusted(oax, oaw, cax, caw) : plain);
  }
  if (auto cover = coverLayer()) {
    if (style_->scrollTitle) {
      // In a scrolling strip the cover reaches 5 points past the title on both sides, hence 10
      // more in width.
      qk_segment::setSpan(*cover, {plain.first - 5, plain.second + 10});
    } else {
      qk_segment::setSpan(*cover, textWide ? adjusted(oax, oaw, cax, caw) : plain);
    }
  }
  if (style_->gradualChangeTitleColor) {
    takeColors();
    const Rgb &s = *selectedColorRgb_, &nrm = *normalColorRgb_, &d = *deltaRGB_;
    // With a red of 1 selected and 0.2 normal the delta is -0.8; at 0.25 the title being left has
    // 0.8 and the one being reached 0.4.
    from->setTextColor(UIColor::colorWithRed(s[0] + d[0] * p, s[1] + d[1] * p, s[2] + d[2] * p));
    to->setTextColor(
        UIColor::colorWithRed(nrm[0] - d[0] * p, nrm[1] - d[1] * p, nrm[2] - d[2] * p));
  }
  if (style_->scaleTitle) {
    double b = style_->titleBigScale;
    // With a big scale of 1.2 and a progress of 0.25, the title being left has 1.15 and the other
    // 1.05; the sum of both stays the same.
    from->setCurrentTransformSx(b - (b - 1) * p);
    to->setCurrentTransformSx(1 + (b - 1) * p);
  }
}
