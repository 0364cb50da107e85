/*
 * Shows a path as a scrolling row of titles with separators between them, and lets the user go
 * back by tapping an earlier title. The bar keeps the path in items_, and changes of its length go
 * through changed(), which reloads the row, scrolls to the last crumb and tells the delegate.
 * Crumbs take the even rows and separators the odd ones; the row count, the cells, the sizes and
 * the taps rely on this mapping. The factory functions must be used to make a bar, since they run
 * prepare(), which creates the collection view that the other methods use unchecked.
 */
#include "ui/screens/QKBreadcrumb.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/ui/CALayer.h"

namespace {

// The width of a title in one line in the font, within the limit.
double crumbTitleWidth(const std::optional<std::string>& title,
                       const std::shared_ptr<platform::UIFont>& font,
                       double limit) {
  // Measures with a label of its own, set up like the one in the cell, so the result does not
  // depend on a cell being on screen. A missing title measures as empty text. Passing the largest
  // double as limit means no cap.
  platform::UILabel measure;
  measure.setFont(font);
  measure.setNumberOfLines(1);
  measure.setText(title.value_or(""));
  double width = measure.sizeThatFits({std::numeric_limits<double>::max(), 1e6}).width;
  return std::min(width, limit);
}

}  // namespace

// --- cells

QKBreadcrumbCollectionViewCell::QKBreadcrumbCollectionViewCell()
    : titleLabel_(std::make_shared<platform::UILabel>()) {
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  // Shortening in the middle keeps both the start and the end of a long name readable when the
  // crumb is capped.
  titleLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  contentView()->addSubview(titleLabel_);
}

// Built once and used both to register the class and to dequeue its cells; the two must agree.
const std::string& QKBreadcrumbCollectionViewCell::reuseIdentifier() {
  static const std::string identifier = std::string(kClassName) + "ReuseIdentifier";
  return identifier;
}

void QKBreadcrumbCollectionViewCell::updateViewWithItem(const platform::ObjectPtr& object,
                                                        const QKBreadcrumbConfig::Ptr& config) {
  auto item = std::dynamic_pointer_cast<QKBreadcrumbItem>(object);
  // With no item or no config the cell is left as it was.
  if (!item || !config) return;
  item_ = item;
  titleLabel_->setFont(config->crumbFont());
  titleLabel_->setText(item->title.value_or(""));
  // Being the current crumb comes before being enabled, so an enabled last crumb still has the
  // active colour and takes no taps. Each branch sets both colour and interaction, because a
  // reused cell brings along the values of its last crumb.
  if (item->active) {
    titleLabel_->setTextColor(config->activeColor());
    setUserInteractionEnabled(false);
  } else if (item->enable) {
    titleLabel_->setTextColor(config->color());
    setUserInteractionEnabled(true);
  } else {
    titleLabel_->setTextColor(config->disableColor());
    setUserInteractionEnabled(false);
  }
}

void QKBreadcrumbCollectionViewCell::layoutSubviews() {
  platform::UICollectionViewCell::layoutSubviews();
  titleLabel_->setFrame(contentView()->bounds());
}

QKBreadcrumbSeparatorCollectionViewCell::QKBreadcrumbSeparatorCollectionViewCell()
    : separatorLabel_(std::make_shared<platform::UILabel>()),
      separatorImageView_(std::make_shared<platform::UIImageView>()) {
  separatorLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  separatorImageView_->setContentMode(platform::UIViewContentMode::Center);
  contentView()->addSubview(separatorLabel_);
  contentView()->addSubview(separatorImageView_);
  // An odd row would map to the crumb on its left (row 1 to crumb 0), so the separator takes no
  // touches and cannot act as a second button for it.
  setUserInteractionEnabled(false);
}

const std::string& QKBreadcrumbSeparatorCollectionViewCell::reuseIdentifier() {
  static const std::string identifier = std::string(kClassName) + "ReuseIdentifier";
  return identifier;
}

void QKBreadcrumbSeparatorCollectionViewCell::updateViewWithConfig(
    const QKBreadcrumbConfig::Ptr& config) {
  if (!config) return;
  // An image wins over the text. Both hidden flags are set in either branch, since a reused cell
  // may have shown the other kind before.
  if (config->separatorImage()) {
    separatorImageView_->setImage(config->separatorImage());
    separatorImageView_->setHidden(false);
    separatorLabel_->setHidden(true);
  } else {
    separatorImageView_->setHidden(true);
    separatorLabel_->setHidden(false);
    separatorLabel_->setText(config->separatorString());
    separatorLabel_->setTextColor(config->separatorColor());
    separatorLabel_->setFont(config->separatorStringFont());
  }
}

void QKBreadcrumbSeparatorCollectionViewCell::layoutSubviews() {
  platform::UICollectionViewCell::layoutSubviews();
  separatorLabel_->setFrame(contentView()->bounds());
  separatorImageView_->setFrame(contentView()->bounds());
}

// --- bar

QKBreadcrumb::QKBreadcrumb(QKBreadcrumbConfig::Ptr config)
    : config_(config ? std::move(config) : QKBreadcrumbConfig::defaultConfig()) {}

std::shared_ptr<QKBreadcrumb> QKBreadcrumb::breadcrumbWithConfig(QKBreadcrumbConfig::Ptr config) {
  auto bar = std::make_shared<QKBreadcrumb>(std::move(config));
  // Kept out of the constructor because prepare() hands out shared pointers to the bar, and those
  // exist only once make_shared has returned.
  bar->prepare();
  return bar;
}

std::shared_ptr<QKBreadcrumb> QKBreadcrumb::breadcrumbWithConfigUsingBlock(
    const std::function<void(QKBreadcrumbConfig&)>& block) {
  auto config = QKBreadcrumbConfig::defaultConfig();
  // Runs before the bar is built: prepare() reads the background colour and the shadow switch just
  // once, so they have to be set by then.
  if (block) block(*config);
  return breadcrumbWithConfig(config);
}

void QKBreadcrumb::prepare() {
  enable_ = true;
  setBackgroundColor(config_->backgroundColor());
  auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
  layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
  // With no gaps of its own, the layout makes the row exactly as wide as its crumbs and
  // separators, which the size calculation below counts on.
  layout->minimumInteritemSpacing = 0;
  layout->minimumLineSpacing = 0;
  collectionView_ = std::make_shared<platform::UICollectionView>(platform::CGRect{}, layout);
  collectionView_->setBackgroundColor(platform::UIColor::clearColor());
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->registerClass([] { return std::make_shared<QKBreadcrumbCollectionViewCell>(); },
                                 QKBreadcrumbCollectionViewCell::reuseIdentifier());
  collectionView_->registerClass(
      [] { return std::make_shared<QKBreadcrumbSeparatorCollectionViewCell>(); },
      QKBreadcrumbSeparatorCollectionViewCell::reuseIdentifier());
  addSubview(collectionView_);
  collectionView_->setDataSource(sharedAs<QKBreadcrumb>());
  collectionView_->setDelegate(sharedAs<QKBreadcrumb>());
  // The shadow views exist only if the switch is on now. Code that uses them therefore checks the
  // pointers as well as the switch. They are added after the collection view and so lie above it.
  if (config_->displayShaow()) {
    leftShadowView_ = std::make_shared<platform::UIView>();
    rightShadowView_ = std::make_shared<platform::UIView>();
    addSubview(leftShadowView_);
    addSubview(rightShadowView_);
  }
}

std::shared_ptr<QKBreadcrumbItem> QKBreadcrumb::currentItem() const {
  return items_.empty() ? nullptr : items_.back();
}

bool QKBreadcrumb::canGoBack() const {
  // Needs two crumbs, as going back must leave one to show. pop() itself does not ask this and
  // will also remove the only crumb.
  return enable_ && items_.size() > 1;
}

// The common end of the methods that change the path. The order matters: reload, lay out, scroll,
// then tell the delegate, which thus finds the bar already in its new state. An emptied path is
// reloaded but neither scrolled nor reported.
void QKBreadcrumb::changed() {
  collectionView_->reloadData();
  // The current crumb (cell 2n - 2) at the right edge, measured against the
  // row's width as laid out now.
  if (!items_.empty()) {
    setNeedsLayout();
    layoutIfNeeded();
    // For three crumbs this is row 4, the last of five. The scroll is animated, and
    // scrollViewDidScroll() keeps the shadows in step on the way.
    collectionView_->scrollToItemAtIndexPath({0, static_cast<long>(2 * items_.size() - 2)},
                                             platform::UICollectionViewScrollPosition::Right, true);
    refreshShadows();
  }
  auto delegate = delegate_.lock();
  if (!items_.empty() && delegate) {
    // A copy of the pointer keeps the item alive if the delegate changes the path during the call.
    auto current = items_.back();
    delegate->breadcrumbDidChangedWithCurrentItem(*this, current);
  }
}

// Starts a new path and, unlike pushing and popping, also works while the bar is disabled.
void QKBreadcrumb::rootWithItem(const std::shared_ptr<QKBreadcrumbItem>& item) {
  if (!item) return;
  items_.clear();
  items_.push_back(item);
  changed();
}

void QKBreadcrumb::pushAnItem(const std::shared_ptr<QKBreadcrumbItem>& item) {
  if (!item || !enable_) return;
  items_.push_back(item);
  changed();
}

void QKBreadcrumb::pushItems(
    const std::optional<std::vector<std::shared_ptr<QKBreadcrumbItem>>>& items) {
  // The list is added with a single reload and a single report at the end. An empty list adds
  // nothing but still reports the current crumb again.
  if (!items || !enable_) return;
  for (const auto& item : *items) {
    if (item) items_.push_back(item);  // a missing step is no crumb
  }
  changed();
}

void QKBreadcrumb::pop() {
  if (items_.empty() || !enable_) return;
  items_.pop_back();
  changed();
}

void QKBreadcrumb::popToItemAtIndex(long index) {
  // Besides being a rule of its own, the check for an empty path protects the subtraction below:
  // size() - 1 on an empty vector would wrap to a huge number.
  if (items_.empty() || !enable_) return;
  // Only indexes before the last one change anything; a negative one none.
  if (index < 0 || static_cast<size_t>(index) >= items_.size() - 1) return;
  // Keeps the crumb at the index as the new current one: with four crumbs, index 1 leaves crumbs 0
  // and 1, while index 3 has already returned above.
  items_.resize(static_cast<size_t>(index) + 1);
  changed();
}

void QKBreadcrumb::popToItem(const std::shared_ptr<QKBreadcrumbItem>& item) {
  if (!enable_ || !item) return;
  // Items are compared by pointer, not by title. An item that is in the path twice is found at its
  // earlier place.
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  popToItemAtIndex(static_cast<long>(it - items_.begin()));
}

void QKBreadcrumb::popToRootItem() {
  // Does nothing when the root is already the current crumb, because index 0 is then the last one.
  popToItemAtIndex(0);
}

void QKBreadcrumb::replaceItemAtIndex(long index, const std::shared_ptr<QKBreadcrumbItem>& item) {
  if (!enable_) return;
  // A null item is refused here as in the methods that add crumbs. itemAtRow() relies on that, as
  // it writes to the items without a check.
  if (item && index >= 0 && static_cast<size_t>(index) < items_.size()) {
    items_[static_cast<size_t>(index)] = item;
  }
  // Only redraws: the path keeps its length, so there is no scroll and no report to the delegate,
  // even if the last crumb was replaced.
  collectionView_->reloadData();
}

void QKBreadcrumb::reloadData() {
  collectionView_->reloadData();
}

// Maps a row to its crumb: rows 0, 2 and 4 give crumbs 0, 1 and 2. It also brings the active flags
// up to date, so they are right whenever a cell or a size is requested and the methods that change
// the path need not maintain them. The flag is written into the shared item, where its other
// holders see it too.
std::shared_ptr<QKBreadcrumbItem> QKBreadcrumb::itemAtRow(long row) {
  if (row < 0) return nullptr;
  size_t index = static_cast<size_t>(row / 2);
  if (index >= items_.size()) return nullptr;
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->active = i + 1 == items_.size();
  return items_[index];
}

long QKBreadcrumb::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  // Three crumbs have two separators between them, five rows in all. Zero is handled apart because
  // 2 * 0 - 1 would wrap in the unsigned type.
  return items_.empty() ? 0 : static_cast<long>(2 * items_.size() - 1);
}

std::shared_ptr<platform::UICollectionViewCell> QKBreadcrumb::collectionViewCellForItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  if (path.row % 2 == 1) {
    auto cell = std::dynamic_pointer_cast<QKBreadcrumbSeparatorCollectionViewCell>(
        view.dequeueReusableCellWithReuseIdentifier(
            QKBreadcrumbSeparatorCollectionViewCell::reuseIdentifier(), path));
    // Separators look alike, so the config is enough and no item is looked up.
    if (cell) cell->updateViewWithConfig(config_);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<QKBreadcrumbCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(QKBreadcrumbCollectionViewCell::reuseIdentifier(),
                                                  path));
  if (cell) cell->updateViewWithItem(itemAtRow(path.row), config_);
  return cell;
}

std::optional<platform::CGSize> QKBreadcrumb::collectionViewLayoutSizeForItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  double height = view.bounds().height();
  if (path.row % 2 == 1) return platform::CGSize{config_->separatorWidth(), height};
  auto item = itemAtRow(path.row);
  if (!item) return platform::CGSize{0, height};
  double limit = item->widthNoLimit ? std::numeric_limits<double>::max() : config_->crumbMaxWidth();
  // The limit keeps a long path scrollable; a path that fits whole is shown
  // whole.
  double whole = 0;
  // Adds up the uncapped titles, each with a separator: titles of 40, 60 and 50 with separators of
  // 10 come to 180. In a view 200 wide the cap is dropped for each crumb; in one 170 wide it
  // applies again, except to items marked widthNoLimit. The sum covers the whole path, so one
  // longer title can change the width of the others.
  for (const auto& each : items_) {
    whole += crumbTitleWidth(each ? each->title : std::nullopt, config_->crumbFont(),
                             std::numeric_limits<double>::max()) +
             config_->separatorWidth();
  }
  const auto insets = collectionView_->contentInset();
  if (whole <= view.bounds().width() - insets.left - insets.right) limit = std::numeric_limits<double>::max();
  return platform::CGSize{crumbTitleWidth(item->title, config_->crumbFont(), limit), height};
}

void QKBreadcrumb::collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                                          const platform::NSIndexPath& path) {
  // Done first, while the path still names an existing row; going back may remove rows.
  view.deselectItemAtIndexPath(path, true);
  // A row without a crumb gives null and a tap on the current crumb gives the last index; both end
  // without a change.
  popToItem(itemAtRow(path.row));
}

void QKBreadcrumb::scrollViewDidScroll(platform::UIScrollView&) {
  refreshShadows();
}

void QKBreadcrumb::layoutSubviews() {
  const auto& insets = config_->contentInsets();
  auto bounds = this->bounds();
  // The width and height are held at zero or more: a bar still 0 wide with insets of 10 on both
  // sides would otherwise get a width of -20.
  collectionView_->setFrame({insets.left, insets.top,
                             std::max(0.0, bounds.width() - insets.left - insets.right),
                             std::max(0.0, bounds.height() - insets.top - insets.bottom)});
  // Has to come before the shadows are refreshed, since they are judged by the content size that
  // this pass brings up to date.
  collectionView_->layoutIfNeeded();
  relayoutShadows();
  refreshShadows();
}

void QKBreadcrumb::relayoutShadows() {
  if (!config_->displayShaow()) return;
  double height = bounds().height();
  double left = config_->contentInsets().left;
  double width = config_->shadowWidth();
  // The two sides differ only in the sign of the offset, which moves each shadow inwards over the
  // row. A shadow width of 8 gives a radius of 2 and offsets of 4 and -4.
  auto style = [&](platform::UIView& shadow, double offset) {
    shadow.setBackgroundColor(platform::UIColor::clearColor());
    shadow.setClipsToBounds(false);
    shadow.layer().setShadowRadius(width * 0.25);
    shadow.layer().setShadowColor(config_->shadowColor());
    shadow.layer().setShadowOffset({offset, 0});
    shadow.layer().setShadowOpacity(static_cast<float>(config_->shadowOpacity()));
  };
  // A shadow view that has been taken out of this bar is left alone.
  if (leftShadowView_ && leftShadowView_->superview().get() == this) {
    leftShadowView_->setFrame({0, 0, left, height});
    style(*leftShadowView_, width * 0.5);
  }
  if (rightShadowView_ && rightShadowView_->superview().get() == this) {
    rightShadowView_->setFrame({bounds().width() - left, 0, width, height});
    style(*rightShadowView_, -width * 0.5);
  }
}

// Shows a shadow on a side where crumbs are scrolled out of view. With 500 of content in a view
// 300 wide, the left one is hidden at offset 0 and the right one from offset 200 on. If the
// content is only 200 wide the limit is -100, so at rest both are hidden.
void QKBreadcrumb::refreshShadows() {
  if (!config_->displayShaow() || !leftShadowView_ || !rightShadowView_) return;
  double offset = collectionView_->contentOffset().x;
  leftShadowView_->setHidden(offset <= 0);
  rightShadowView_->setHidden(offset >= collectionView_->contentSize().width -
                                            collectionView_->bounds().width());
}
