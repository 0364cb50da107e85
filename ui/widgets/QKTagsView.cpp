/*
 * Turns tag names into chips, shown in a scrolling collection view for style 0 and as wrapped
 * labels for other styles. reloadWithTags stores the tags and picks the form: the collection view
 * then asks back for cells and sizes out of tags_, while the wrapped form rebuilds its labels and
 * leaves their placing to layoutSubviews, which also sets the view's own height. That layout and
 * the static boundingRectWithTags share wrapChips, so a height asked for ahead agrees with freshly
 * built labels at the same width.
 */
#include "ui/widgets/QKTagsView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

using namespace platform;

QK_CLASS(QKTagItem, Object);
QK_CLASS(QKTagCollectionViewCell, UICollectionViewCell);
QK_CLASS(QKTagsView, UIView);

namespace {

const UIColor kTagTextColor = UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0);
const UIColor kTagBackground = UIColor::colorWithRed(244 / 255.0, 245 / 255.0, 247 / 255.0);

// The chip look both forms share.
void styleChip(UILabel& label) {
  label.setFont(UIFont::systemFontOfSize(12));
  label.setTextColor(kTagTextColor);
  label.setBackgroundColor(kTagBackground);
  label.setNumberOfLines(1);
  label.setTextAlignment(NSTextAlignment::kCenter);
  label.layer().setCornerRadius(3);
  label.setClipsToBounds(true);
}

CGSize integral(CGSize size) {
  return {std::ceil(size.width), std::ceil(size.height)};
}

}  // namespace

std::shared_ptr<QKTagItem> QKTagItem::tagItemWithTag(std::optional<std::string> tag) {
  auto item = std::make_shared<QKTagItem>();
  item->tagName = std::move(tag);
  return item;
}

std::optional<std::vector<std::shared_ptr<QKTagItem>>> QKTagItem::tagItemsWithTagString(
    const std::optional<std::string>& tags) {
  if (qk_isEmptyWithString(tags)) return std::nullopt;
  static const std::string kSeparator = "\u2005";
  std::vector<std::shared_ptr<QKTagItem>> items;
  size_t start = 0;
  for (;;) {
    size_t at = tags->find(kSeparator, start);
    // Without a further separator the count is npos, which takes the rest of the text. A separator
    // at the very end leaves start equal to the size, which substr allows, and adds a last empty
    // item.
    items.push_back(tagItemWithTag(tags->substr(start, at == std::string::npos ? at : at - start)));
    if (at == std::string::npos) break;
    // The size is in bytes, three for this character in UTF-8, so the next piece starts after the
    // whole character.
    start = at + kSeparator.size();
  }
  return items;
}

std::optional<std::vector<std::shared_ptr<QKTagItem>>> QKTagItem::tagItemsWithTags(
    const std::optional<std::vector<std::string>>& tags) {
  if (!tags || tags->empty()) return std::nullopt;
  std::vector<std::shared_ptr<QKTagItem>> items;
  for (const auto& tag : *tags) items.push_back(tagItemWithTag(tag));
  return items;
}

std::shared_ptr<NSAttributedString> QKTagItem::displayTag() const {
  if (qk_isEmptyWithString(tagName)) return nullptr;
  return qk_toMarkAttributeStringWithColor(*tagName,
                                           UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0),
                                           std::nullopt, UIFont::systemFontOfSize(12),
                                           NSTextAlignment::kCenter);
}

CGSize QKTagItem::tagSize() const {
  auto text = displayTag();
  // An empty name has no text to measure, yet displaySize still adds its padding, so such a tag
  // takes up 15 by 10.
  if (!text) return {};
  return boundingRectWithSize(*text, {0, 0},
                              NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading)
      .size;
}

CGSize QKTagItem::displaySize() const {
  CGSize size = tagSize();
  return {size.width + 15, size.height + 10};
}

QKTagCollectionViewCell::QKTagCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame), tagLabel_(std::make_shared<UILabel>()) {
  styleChip(*tagLabel_);
  setBackgroundColor(UIColor::whiteColor());
  contentView()->addSubview(tagLabel_);
}

double QKTagCollectionViewCell::widthWithTagItem(const QKTagItem& item) {
  // This width includes the 5 points that layoutSubviews leaves free at the right. A text 40 wide
  // gives a cell of 55 and a label of 50, which is 5 on each side of the text.
  return item.displaySize().width;
}

void QKTagCollectionViewCell::updateCellWithTagItem(std::shared_ptr<QKTagItem> item) {
  tagItem_ = std::move(item);
  // Cells are reused, so a missing item has to clear the text or the chip of an earlier tag would
  // stay visible.
  tagLabel_->setAttributedText(tagItem_ ? tagItem_->displayTag() : nullptr);
}

void QKTagCollectionViewCell::layoutSubviews() {
  UICollectionViewCell::layoutSubviews();
  // 5 points to the right keep neighbouring chips apart.
  CGRect b = contentView()->bounds();
  // A cell less than 5 wide, such as one given width 0 for a row out of range, would otherwise get
  // a negative label width.
  tagLabel_->setFrame({0, 0, std::max(0.0, b.width() - 5), b.height()});
}

QKTagsView::QKTagsView(const CGRect& frame, long style) : UIView(frame), style_(style) {}

const std::shared_ptr<UICollectionView>& QKTagsView::collectionView() {
  // Built on first use because shared_from_this() needs a shared_ptr that already owns the view,
  // which is not so in the constructor. Within this class only the style 0 paths call it, as the
  // first call also adds the collection view as a subview.
  if (!collectionView_) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->minimumLineSpacing = 0;
    // No spacing here, since each cell carries its own gap at the right.
    layout->minimumInteritemSpacing = 0;
    layout->scrollDirection = UICollectionViewScrollDirection::Horizontal;
    collectionView_ = std::make_shared<UICollectionView>(CGRect{}, layout);
    collectionView_->setBackgroundColor(UIColor::whiteColor());
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->registerClass([] { return std::make_shared<QKTagCollectionViewCell>(); },
                                   kCellIdentifier);
    auto self = std::static_pointer_cast<QKTagsView>(shared_from_this());
    collectionView_->setDelegate(self);
    collectionView_->setDataSource(self);
    addSubview(collectionView_);
  }
  return collectionView_;
}

void QKTagsView::reloadWithTags(const std::optional<Tags>& tags) {
  // Stored before either form is refreshed, because the data source methods read tags_. No tags at
  // all empties the view.
  tags_ = tags.value_or(Tags{});
  if (style_ == 0) {
    collectionView()->reloadData();
    return;
  }
  // The view holds its labels as subviews too, so clearing the vector alone would leave the old
  // chips on screen.
  for (auto& label : tagLabels_) label->removeFromSuperview();
  tagLabels_.clear();
  for (const auto& tag : tags_) {
    auto label = std::make_shared<UILabel>();
    styleChip(*label);
    label->layer().setBorderWidth(0);
    label->setLineBreakMode(NSLineBreakMode::kByTruncatingTail);
    if (auto text = tag->displayTag()) {
      auto styled = text->mutableCopy();
      // Attributed text brings its own paragraph style, so the truncation and centring are written
      // into the text over its whole length as well.
      NSParagraphStyle paragraph;
      paragraph.lineBreakMode = NSLineBreakMode::kByTruncatingTail;
      paragraph.alignment = NSTextAlignment::kCenter;
      NSAttributes attributes;
      attributes.paragraphStyle = paragraph;
      styled->addAttributes(attributes, {0, styled->length()});
      label->setAttributedText(styled);
    }
    CGSize size = tag->displaySize();
    // The size kept in the frame is what layoutSubviews later reads as the chip's wanted size; the
    // origin is only a placeholder until then.
    label->setFrame({{0, 0}, integral({size.width, std::max(size.height, 20.0)})});
    tagLabels_.push_back(label);
    addSubview(label);
  }
  // The chips get their places, and the view its height, in the next layout pass. A caller who
  // needs the height at once must force that pass or ask boundingRectWithTags.
  setNeedsLayout();
}

namespace {

// Walks chips of the given sizes over lines of width `width`, 5 points apart;
// answers each chip's frame and the height of the lines together.
std::pair<std::vector<CGRect>, double> wrapChips(const std::vector<CGSize>& sizes, double width) {
  // With width 100 and chips 60, 50 and 30 wide, all 25 high, the first sits at (0, 0) and leaves
  // 35. The second does not fit and goes to (0, 30), leaving 45, and the third follows at (55,
  // 30). The height is 30 * 2 - 5 = 55.
  std::vector<CGRect> frames;
  double remaining = width, lineHeight = 0;
  long line = 0;
  for (const auto& size : sizes) {
    double w = std::min(size.width, width);
    // The line number is multiplied by the height of the chip in hand, which presumes chips of one
    // height.
    lineHeight = size.height + 5;
    if (w > remaining) {
      ++line;
      remaining = width;
    }
    frames.push_back({width - remaining, lineHeight * static_cast<double>(line), w, size.height});
    // A chip that fills the line leaves -5, so the next one wraps whatever its width.
    remaining -= w + 5;
  }
  // The last line has no gap below it. An empty list would give -5, which is why both callers
  // return before coming here with one.
  return {frames, lineHeight * static_cast<double>(line + 1) - 5};
}

}  // namespace

void QKTagsView::setFrame(const CGRect& frame) {
  // This also ends the loop with layoutSubviews, which sets the frame itself: a new height leads
  // to one more layout, that pass works out the same height, and the equal frame stops here.
  if (frame == this->frame()) return;
  UIView::setFrame(frame);
}

void QKTagsView::layoutSubviews() {
  if (style_ == 0) {
    collectionView()->setFrame(bounds());
    return;
  }
  // Without chips the view keeps the height it had.
  if (tagLabels_.empty()) return;
  std::vector<CGSize> sizes;
  for (const auto& label : tagLabels_) sizes.push_back(label->frame().size);
  auto [frames, height] = wrapChips(sizes, bounds().width());
  for (size_t i = 0; i < frames.size(); ++i) tagLabels_[i]->setFrame(frames[i]);
  CGRect f = frame();
  setFrame({f.origin, {f.width(), height}});
}

CGRect QKTagsView::boundingRectWithTags(const std::optional<Tags>& tags, double maxWidth) {
  if (!tags || tags->empty()) return {};
  std::vector<CGSize> sizes;
  for (const auto& tag : *tags) {
    CGSize size = integral(tag->displaySize());
    // reloadWithTags applies the minimum before rounding, but 20 is whole, so the order does not
    // matter: 18.6 becomes 20 and 24.3 becomes 25 either way.
    sizes.push_back({size.width, std::max(size.height, 20.0)});
  }
  // The width is the one passed in, even when the chips fill less of it.
  return {0, 0, maxWidth, wrapChips(sizes, maxWidth).second};
}

long QKTagsView::collectionViewNumberOfItemsInSection(UICollectionView&, long) {
  return static_cast<long>(tags_.size());
}

std::shared_ptr<UICollectionViewCell> QKTagsView::collectionViewCellForItemAtIndexPath(
    UICollectionView& view,
    const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKTagCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path));
  if (!cell) return nullptr;
  // A negative row turns into a huge unsigned number, so the single comparison with size() catches
  // both ends of the range.
  auto row = static_cast<size_t>(path.row);
  cell->updateCellWithTagItem(row < tags_.size() ? tags_[row] : nullptr);
  return cell;
}

std::optional<CGSize> QKTagsView::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView& view,
    const NSIndexPath& path) {
  auto row = static_cast<size_t>(path.row);
  double width = row < tags_.size() ? QKTagCollectionViewCell::widthWithTagItem(*tags_[row]) : 0;
  // The item is as high as the collection view, not as its text asks, so a chip fills the height
  // of the row.
  return CGSize{width, view.bounds().height()};
}
