/*
 * Feeds a style into the shared strip and decides when the selection changes and who hears of it.
 * Title views appear only with a reload, which clears the strip, builds and places it, then
 * selects. Taps and calls from code meet in adjustUI, which starts the move and tells the delegate
 * at once. When the move ends, the base class calls back and the selected title is scrolled into
 * view.
 */
#include "ui/widgets/QKSegmentedView.h"

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKSegmentedView, UIView);

QKSegmentedView::QKSegmentedView(const CGRect& frame,
                                 std::vector<std::string> titles,
                                 std::shared_ptr<QKSegmentedViewStyle> style)
    : QKSegmentStrip(frame),
      titles_(std::move(titles)),
      style_(style ? std::move(style) : std::make_shared<QKSegmentedViewStyle>()) {
  if (style_->showSeparatorLine) qk_segment::addSeparatorLine(*this, style_->separatorLineColor);
  // Fixed titles scale exactly when neither cover nor line is shown, whatever the style said. The
  // style object is shared with the caller, who sees the change too.
  if (!style_->scrollTitle) style_->scaleTitle = !style_->showCover && !style_->showLine;
  setBackgroundColor(style_->backgroundColor);
  backgroundImageView()->setContentMode(UIViewContentMode::Redraw);
  backgroundImageView()->setImage(style_->backgroundImage);
}

std::shared_ptr<QKSegmentedView> QKSegmentedView::segmentedViewWithFrame(
    const CGRect& frame,
    std::vector<std::string> titles,
    std::shared_ptr<QKSegmentedViewStyle> style) {
  return std::make_shared<QKSegmentedView>(frame, std::move(titles), std::move(style));
}

QKSegmentStrip::Look QKSegmentedView::look() const {
  const auto& s = *style_;
  // The values are matched by position, so their order must follow the fields of Look; two swapped
  // flags would still compile.
  return {s.showLine,
          s.showCover,
          s.showShadow,
          s.scrollTitle,
          s.scaleTitle,
          s.bounces,
          s.titleMaxScale,
          s.animateDuration,
          s.normalTitleColor,
          s.selectedTitleColor,
          s.scrollLineColor,
          s.coverBackgroundColor,
          s.scrollLineCornerRadius,
          s.coverCornerRadius,
          {s.shadowWidth, s.shadowColor, s.shadowOpacity},
          s.titleFont};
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

std::shared_ptr<QKSegmentedTitleView> QKSegmentedView::makeTitleView() const {
  return std::make_shared<QKSegmentedTitleView>();
}

// Turning it off stops touches only; setSelectedIndex does not consult the flag.
void QKSegmentedView::setEnable(bool enable) {
  enable_ = enable;
  setUserInteractionEnabled(enable);
}

void QKSegmentedView::layoutSubviews() {
  backgroundImageView()->setFrame(bounds());
}

void QKSegmentedView::reloadData() {
  // An empty list means that the present titles stay.
  reloadDataWithTitles({}, selectedIndex_);
}

void QKSegmentedView::reloadDataWithTitles(const std::vector<std::string>& titles) {
  reloadDataWithTitles(titles, 0);
}

void QKSegmentedView::reloadDataWithTitles(const std::vector<std::string>& titles, long index) {
  // Both indexes are set alike, so the selection at the end moves from the title to itself.
  selectedIndex_ = oldSelectedIndex_ = index;
  dataLoaded_ = true;
  clearTitleViews();
  if (!titles.empty()) titles_ = titles;
  // With no titles the strip stays cleared and the delegate is not told.
  if (titles_.empty()) return;
  prepareStrip(titles_);
  placeStrip(selectedIndex_);
  // Counts as a change from code, so it runs although both indexes are equal, and it informs the
  // delegate. An index outside the titles ends at the range check.
  setSelectedIndex(selectedIndex_, true);
}

void QKSegmentedView::setSelectedIndex(long index, bool animated) {
  if (index < 0 || index >= static_cast<long>(titles_.size())) return;
  selectedIndex_ = index;
  adjustUI(animated, false);
}

void QKSegmentedView::adjustUI(bool animated, bool tapped) {
  if (selectedIndex_ == oldSelectedIndex_ && tapped) return;
  moveSelection(oldSelectedIndex_, selectedIndex_, animated);
  // Updated before the delegate runs, so a delegate that selects another title from its callback
  // starts from this one.
  oldSelectedIndex_ = selectedIndex_;
  if (auto* d = delegate()) d->segmentedViewDidSelectedItemAtIndex(*this, selectedIndex_, tapped);
}

void QKSegmentedView::selectionMoveDidEnd() {
  adjustTitleOffSetToCurrentIndex(selectedIndex_);
}

void QKSegmentedView::adjustTitleOffSetToCurrentIndex(long index) {
  oldSelectedIndex_ = index;
  bringIntoView(index);
}

void QKSegmentedView::titleViewTaped(long tag) {
  selectedIndex_ = tag;
  // Passing tapped makes a second tap on the current title do nothing and lets the delegate tell a
  // tap from a call in code.
  adjustUI(true, true);
}
