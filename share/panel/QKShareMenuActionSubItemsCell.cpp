/*
 * Shows a set of share channels as a collection view inside one table row. The row is its own
 * collection view's data source and delegate: an update stores the action and reloads, and the
 * callbacks for count, cells and sizes then read that stored action. Each channel cell draws an
 * icon over a title and swaps icon and background while pressed. A tap goes to the row's delegate
 * together with a closure that runs the action's item block. prepare() must come before any update
 * or layout.
 */
#include "share/panel/QKShareMenuActionSubItemsCell.h"

#include "platform/ui/CALayer.h"
#include "platform/graphics/UIImage.h"
#include "share/panel/QKShareMenuAction.h"
#include "share/panel/QKShareMenuColors.h"

using platform::CGRect;
using platform::CGSize;
using platform::UIColor;

QKShareMenuSubItemCollectionViewCell::QKShareMenuSubItemCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame) {
  centerView_ = std::make_shared<platform::UIView>();
  // With interaction off, touches pass through this container and its children and land on the
  // cell itself.
  centerView_->setUserInteractionEnabled(false);
  imageView_ = std::make_shared<platform::UIImageView>();
  // Center draws the image at its own size without scaling; whatever exceeds the icon square is
  // clipped by masksToBounds, which also rounds the corners.
  imageView_->setContentMode(platform::UIViewContentMode::Center);
  imageView_->layer().setCornerRadius(5);
  imageView_->layer().setMasksToBounds(true);
  imageView_->layer().setBorderWidth(0.5);
  imageView_->layer().setBorderColor(shareMenuRGB(198, 205, 215, 0.4));
  titleLabel_ = std::make_shared<platform::UILabel>();
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  titleLabel_->setTextColor(shareMenuRGB(40, 46, 61));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  centerView_->addSubview(imageView_);
  centerView_->addSubview(titleLabel_);
  contentView()->addSubview(centerView_);
}

void QKShareMenuSubItemCollectionViewCell::showImageNamed(const std::optional<std::string>& name) {
  // A missing name leaves the current image in place, so clearing an old one is up to
  // prepareForReuse().
  if (!name || name->empty()) return;
  imageView_->setImage(platform::UIImage::imageNamed(*name));
}

void QKShareMenuSubItemCollectionViewCell::updateCellWithSubItem(
    const std::shared_ptr<QKShareMenuActionSubItem>& item) {
  // Stored ahead of everything else because setHighlighted() below reads it. A null item is stored
  // too, which turns off the icon changes there.
  subItem_ = item;
  if (!item) return;
  titleLabel_->setText(item->title.value_or(""));
  // Resets the background to white in case the cell was last drawn pressed. It comes before the
  // icon choice below, which has the final say.
  setHighlighted(false);
  setUserInteractionEnabled(item->isEnabled());
  titleLabel_->setTextColor(item->isEnabled() ? item->titleColor : shareMenuRGB(146, 156, 169));
  // setHighlighted(false) leaves a disabled item's image alone, so this is where its disableIcon
  // gets shown.
  showImageNamed(item->isEnabled() ? item->icon : item->disableIcon);
  setNeedsLayout();
  // Applies the layout at once, as the new title may have a different height.
  layoutIfNeeded();
}

void QKShareMenuSubItemCollectionViewCell::setHighlighted(bool highlighted) {
  UICollectionViewCell::setHighlighted(highlighted);
  // The base class has already taken the new state; without an item there is just no look to
  // change.
  if (!subItem_) return;
  if (highlighted) {
    imageView_->setBackgroundColor(shareMenuRGB(198, 205, 215, 0.4));
    const auto& pressed = subItem_->HighlightIcon;
    // Without a HighlightIcon the usual icon stays, and the grey background alone marks the press.
    showImageNamed(pressed && !pressed->empty() ? pressed : subItem_->icon);
  } else {
    imageView_->setBackgroundColor(UIColor::whiteColor());
    // A disabled item keeps its disable image.
    if (subItem_->isEnabled()) showImageNamed(subItem_->icon);
  }
}

void QKShareMenuSubItemCollectionViewCell::prepareForReuse() {
  UICollectionViewCell::prepareForReuse();
  // Needed because an item without an icon name would otherwise show the previous channel's
  // picture.
  imageView_->setImage(nullptr);
  titleLabel_->setText("");
}

void QKShareMenuSubItemCollectionViewCell::layoutSubviews() {
  UICollectionViewCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  const double titleHeight = titleLabel_->sizeThatFits({bounds.size.width, bounds.size.height}).height;
  // Icon, gap and title are centred as one block: 56 + 8 + 15 = 79 in a cell 100 high starts at
  // 10.5. In a cell lower than the block the start turns negative, and the overflow is equal above
  // and below.
  const double groupHeight = iconSide_ + titleGap_ + titleHeight;
  centerView_->setFrame({0, (bounds.size.height - groupHeight) / 2, bounds.size.width, groupHeight});
  imageView_->setFrame({(bounds.size.width - iconSide_) / 2, 0, iconSide_, iconSide_});
  titleLabel_->setFrame({0, iconSide_ + titleGap_, bounds.size.width, titleHeight});
}

void QKShareMenuSubItemCollectionViewCell::setIconSide(double side, double titleGap) {
  iconSide_ = side;
  titleGap_ = titleGap;
  // Both values are read in layoutSubviews(), so the change shows with the next layout pass.
  setNeedsLayout();
}

void QKShareMenuActionSubItemsCell::prepare() {
  QKShareMenuActionTableViewCell::prepare();
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  flowLayout_ = std::make_shared<platform::UICollectionViewFlowLayout>();
  flowLayout_->minimumLineSpacing = 0;
  flowLayout_->minimumInteritemSpacing = 0;
  flowLayout_->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
  // The frame is provisional; layoutSubviews() later fits the view to the content view.
  collectionView_ = std::make_shared<platform::UICollectionView>(bounds(), flowLayout_);
  collectionView_->setAlwaysBounceHorizontal(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->setBounces(false);
  collectionView_->setBackgroundColor(std::nullopt);
  auto self = sharedAs<QKShareMenuActionSubItemsCell>();
  collectionView_->setDataSource(std::static_pointer_cast<platform::UICollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<platform::UICollectionViewDelegate>(self));
  // Registration has to precede the first dequeue, and both sides take the identifier from the
  // same function so that they match.
  collectionView_->registerClass([] { return std::make_shared<QKShareMenuSubItemCollectionViewCell>(); },
                                 QKShareMenuSubItemCollectionViewCell::reuseIdentifier());
  contentView()->addSubview(collectionView_);
}

void QKShareMenuActionSubItemsCell::updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) {
  auto items = std::dynamic_pointer_cast<QKShareMenuSubItemsAction>(action);
  if (!items) return;
  // Must be set before reloadData(), since the data source callbacks read it.
  subItemsAction_ = items;
  // Alignments 2 and 3 give the same item size; 3 differs by scrolling vertically.
  flowLayout_->scrollDirection = items->subItemsAlignment == 3
                                     ? platform::UICollectionViewScrollDirection::Vertical
                                     : platform::UICollectionViewScrollDirection::Horizontal;
  collectionView_->reloadData();
}

void QKShareMenuActionSubItemsCell::layoutSubviews() {
  QKShareMenuActionTableViewCell::layoutSubviews();
  collectionView_->setFrame(contentView()->bounds());
}

CGSize QKShareMenuActionSubItemsCell::itemSize() const {
  // Also keeps the division by the item count below from meeting zero.
  if (!subItemsAction_ || subItemsAction_->subItems.empty()) return {0, 0};
  const double height = subItemsAction_->itemLineHeight;
  const double width = collectionView_->bounds().size.width;
  switch (subItemsAction_->subItemsAlignment) {
    case 1:
      // All items share one row's width: four items in 360 points get 90 each.
      return {width / static_cast<double>(subItemsAction_->subItems.size()), height};
    case 2:
    case 3:
      // The width is split by the line's capacity, not the actual count: a capacity of 5 in 375
      // points gives 75 even for two items. The action has to supply a capacity of at least 1.
      return {width / static_cast<double>(subItemsAction_->itemMaxCountPerLine), height};
    default:
      // Any other alignment gives square items with the line height as their side.
      return {height, height};
  }
}

long QKShareMenuActionSubItemsCell::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  // Zero until the first matching action has arrived.
  return subItemsAction_ ? static_cast<long>(subItemsAction_->subItems.size()) : 0;
}

std::shared_ptr<platform::UICollectionViewCell> QKShareMenuActionSubItemsCell::collectionViewCellForItemAtIndexPath(
    platform::UICollectionView& view, const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKShareMenuSubItemCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(QKShareMenuSubItemCollectionViewCell::reuseIdentifier(),
                                                  path));
  // An index outside the current list yields the dequeued cell unfilled instead of reading past
  // the end.
  if (cell && subItemsAction_ && path.item() >= 0 &&
      path.item() < static_cast<long>(subItemsAction_->subItems.size())) {
    cell->updateCellWithSubItem(subItemsAction_->subItems[static_cast<size_t>(path.item())]);
  }
  return cell;
}

std::optional<CGSize> QKShareMenuActionSubItemsCell::collectionViewLayoutSizeForItemAtIndexPath(
    platform::UICollectionView&, const platform::NSIndexPath&) {
  return itemSize();
}

void QKShareMenuActionSubItemsCell::collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                                                           const platform::NSIndexPath& path) {
  auto* delegate = this->delegate();
  // Without a delegate the tap has no effect, and the item block does not run.
  if (!delegate) return;
  // The closure gets its own reference to the action, because the row may be showing another one
  // by the time the closure runs.
  auto action = subItemsAction_;
  const long index = path.item();
  delegate->actionTableViewCellWantDismissMenuWithCompletionHandler(*this, [action, index] {
    if (!action || !action->didTapedSubItemBlock) return;
    std::shared_ptr<QKShareMenuActionSubItem> item;
    // If the list no longer reaches this index, the block still runs, with a null item and the
    // original index.
    if (index >= 0 && index < static_cast<long>(action->subItems.size()))
      item = action->subItems[static_cast<size_t>(index)];
    action->didTapedSubItemBlock(item, index);
  });
}
