/*
 * Builds the panel of a grid sheet and works out its height from the number of items. make()
 * creates the view and adds the subviews, which lazy getters build and style from the config on
 * first use. After setItems, relayoutViews turns the item count into pages, rows and a height, and
 * layoutSubviews divides that height between title, grid, dots and cancel bar; reloadData then
 * makes the grid ask for its cells again. Taps leave through the two blocks, and scrolling moves
 * the page dots. The height sum and the layout use the same constants and margin, so they must be
 * changed together.
 */
#include "ui/screens/QKActionSheetContentView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace {

// Each identifier is used both to register a cell class and to dequeue it, and the two uses must
// match.
const char* const kContentCellIdentifier = "kQKActionSheetCollectionViewCellReuseIdentifier";
const char* const kContentBlankCellIdentifier = "kQKActionSheetCollectionViewBlankCellReuseIdentifier";
constexpr double kContentTitleHeight = 44;
constexpr double kContentCancelHeight = 44;
// The title's fixed line of text, which the margin around the grid assumes.
constexpr double kContentItemTitleLineHeight = 12;

// Counted in the panel's height and again in the cancel container's, so the button itself stays
// above this strip.
double contentHomeIndicatorRoom() {
  return isFullScreen(platform::UIDevice::currentDevice()) ? 34 : 0;
}

// Taking the shorter side keeps the cell width the same in both orientations: on a 390 x 844
// screen it is 390 / 4 = 97.5.
double contentSheetItemWidth() {
  auto size = platform::UIScreen::mainScreen().bounds().size;
  return std::min(size.width, size.height) / QKActionSheetConfig::itemCountPerLine();
}

// Colour channels run from 0 to 255, but alpha from 0 to 1.
platform::UIColor contentRgb(double r, double g, double b, double a = 1) {
  return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a);
}

}  // namespace

// The view starts with zero height, and layoutSubviews does nothing until relayoutViews has given
// it a real one. A null config is replaced here, so the other methods use config_ without checking
// it.
QKActionSheetContentView::QKActionSheetContentView(QKActionSheetConfig::Ptr config)
    : platform::UIView({0, 0, platform::UIScreen::mainScreen().bounds().width(), 0}),
      config_(config ? std::move(config) : QKActionSheetConfig::defaultConfig()) {}

std::shared_ptr<QKActionSheetContentView> QKActionSheetContentView::make(
    QKActionSheetConfig::Ptr config) {
  auto view = std::make_shared<QKActionSheetContentView>(std::move(config));
  // This cannot move into the constructor: prepare() builds the grid and the cancel button, which
  // call sharedAs, and that needs a shared pointer that already owns the view.
  view->prepare();
  view->setNeedsLayout();
  return view;
}

void QKActionSheetContentView::prepare() {
  setBackgroundColor(config_->contentBackgroundColor());
  if (config_->displayTitle()) {
    addSubview(titleLabel());
    addSubview(lineView());
  }
  // The dots are added after the grid because their frame overlaps its lower edge and they have to
  // be drawn on top.
  addSubview(collectionView());
  addSubview(pageControl());
  addSubview(cancelButtonContainer());
  cancelButtonContainer()->addSubview(cancelButton());
}

const std::shared_ptr<platform::RichTextLabel>& QKActionSheetContentView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::RichTextLabel>();
    titleLabel_->setTextContainerInset({0, 15, 0, 15});
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    titleLabel_->setBackgroundColor(config_->titleBackgroundColor());
    titleLabel_->setTextColor(config_->titleColor());
    // With a null font the label keeps the one it came with.
    if (config_->titleFont()) titleLabel_->setFont(config_->titleFont());
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UIView>& QKActionSheetContentView::lineView() {
  if (!lineView_) {
    lineView_ = std::make_shared<platform::UIView>();
    lineView_->setBackgroundColor(config_->titleSeparatorColor());
  }
  return lineView_;
}

const std::shared_ptr<QKActionSheetHorizontalFlowLauyout>&
QKActionSheetContentView::collectionViewLayout() {
  if (!collectionViewLayout_) {
    collectionViewLayout_ = std::make_shared<QKActionSheetHorizontalFlowLauyout>();
    collectionViewLayout_->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
    // The layout shares the spare height between the rows: itemLineSpace.
    collectionViewLayout_->minimumLineSpacing = 0;
    collectionViewLayout_->minimumInteritemSpacing = 0;
    // Read once, when the layout is built: a later change of itemHeight alters the panel's height
    // but not the size of the cells.
    collectionViewLayout_->itemSize = {contentSheetItemWidth(), config_->itemHeight()};
  }
  return collectionViewLayout_;
}

const std::shared_ptr<platform::UICollectionView>& QKActionSheetContentView::collectionView() {
  if (!collectionView_) {
    // The height of 100 is a placeholder that layoutSubviews replaces.
    collectionView_ = std::make_shared<platform::UICollectionView>(
        platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().width(), 100},
        collectionViewLayout());
    collectionView_->setBackgroundColor(config_->contentBackgroundColor());
    collectionView_->setBounces(false);
    collectionView_->setPagingEnabled(true);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->registerClass(
        [] { return std::make_shared<QKActionSheetCollectionViewCell>(); }, kContentCellIdentifier);
    collectionView_->registerClass(
        [] { return std::make_shared<QKActionSheetCollectionViewBlankCell>(); },
        kContentBlankCellIdentifier);
    collectionView_->setDataSource(sharedAs<QKActionSheetContentView>());
    collectionView_->setDelegate(sharedAs<QKActionSheetContentView>());
  }
  return collectionView_;
}

const std::shared_ptr<platform::UIPageControl>& QKActionSheetContentView::pageControl() {
  if (!pageControl_) {
    pageControl_ = std::make_shared<platform::UIPageControl>();
    pageControl_->setBackgroundColor(platform::UIColor::clearColor());
    // The dots only show the page; changing it is left to scrolling the grid.
    pageControl_->setUserInteractionEnabled(false);
    pageControl_->setHidden(true);
    pageControl_->setPageIndicatorTintColor(contentRgb(207, 207, 207));
    pageControl_->setCurrentPageIndicatorTintColor(contentRgb(151, 154, 167));
  }
  return pageControl_;
}

const std::shared_ptr<platform::UIView>& QKActionSheetContentView::cancelButtonContainer() {
  if (!cancelButtonContainer_) {
    cancelButtonContainer_ = std::make_shared<platform::UIView>();
    cancelButtonContainer_->setBackgroundColor(config_->cancelBackgroundColor());
  }
  return cancelButtonContainer_;
}

const std::shared_ptr<platform::UIButton>& QKActionSheetContentView::cancelButton() {
  if (!cancelButton_) {
    cancelButton_ = std::make_shared<platform::UIButton>();
    if (config_->cancelTitleFont()) cancelButton_->titleLabel()->setFont(config_->cancelTitleFont());
    cancelButton_->setTitleColor(config_->cancelTitleColor(), platform::UIControlStateNormal);
    cancelButton_->setBackgroundImage(qk_imageWithColor(config_->cancelBackgroundColor()),
                                      platform::UIControlStateNormal);
    cancelButton_->setBackgroundImage(qk_imageWithColor(contentRgb(248, 248, 248)),
                                      platform::UIControlStateHighlighted);
    // The view owns the button and the button owns this closure, so a strong pointer here would
    // form a cycle and keep the panel alive.
    std::weak_ptr<QKActionSheetContentView> weak = sharedAs<QKActionSheetContentView>();
    cancelButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->cancelButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return cancelButton_;
}

void QKActionSheetContentView::cancelButtonTaped() {
  if (cancelTapedBlock_) cancelTapedBlock_();
}

std::optional<std::string> QKActionSheetContentView::title() {
  return titleLabel()->text();
}

void QKActionSheetContentView::setTitle(const std::optional<std::string>& title) {
  // A missing title becomes an empty text. The label is built even when displayTitle is off, but
  // then it is not in the view tree.
  titleLabel()->setText(title.value_or(""));
}

std::optional<std::string> QKActionSheetContentView::cancelTitle() {
  return cancelButton()->titleForState(platform::UIControlStateNormal);
}

void QKActionSheetContentView::setCancelTitle(const std::optional<std::string>& title) {
  cancelButton()->setTitle(title, platform::UIControlStateNormal);
}

long QKActionSheetContentView::pagesCount() const {
  const auto n = static_cast<long>(items_.size());
  const long perPage = 2 * static_cast<long>(QKActionSheetConfig::itemCountPerLine());
  // Division rounded up, with eight items to a page: 8 items give (8 + 7) / 8 = 1 page and 9 give
  // 16 / 8 = 2. No items means no pages.
  return n == 0 ? 0 : std::max(1L, (n + perPage - 1) / perPage);
}

long QKActionSheetContentView::rowsCount() const {
  // Five items are enough for a second row. An empty grid still counts as one row, so the panel
  // keeps the height of a row.
  return items_.size() > QKActionSheetConfig::itemCountPerLine() ? 2 : 1;
}

double QKActionSheetContentView::verticalMargin() const {
  return (config_->itemHeight() - config_->itemImageSize() -
          config_->itemSpaceBetweenImageAndTitle() - kContentItemTitleLineHeight) *
         0.5;
}

// The page count is not used: pages lie side by side, so height depends on rows alone.
void QKActionSheetContentView::refreshViewHeightWithPagesCount(long) {
  const double m = verticalMargin();
  const auto rows = static_cast<double>(rowsCount());
  double height = 0;
  if (config_->displayTitle()) height += config_->titleSeparatorWidth() + kContentTitleHeight;
  // With the default config and no home-indicator room, one row gives 44.5 + 9 + (9 + 80) + 44 =
  // 186.5. A second row adds its 80 and one line space of 10, giving 276.5.
  height += m + (m + config_->itemHeight() * rows + config_->itemLineSpace() * (rows - 1)) +
            kContentCancelHeight + contentHomeIndicatorRoom();
  viewHeight_ = height;
  auto frame = this->frame();
  frame.size.height = height;
  setFrame(frame);
}

void QKActionSheetContentView::relayoutViews() {
  long pages = pagesCount();
  pageControl()->setHidden(pages < 2);
  pageControl()->setNumberOfPages(pages);
  refreshViewHeightWithPagesCount(pages);
  // Layout is requested explicitly because the new height may equal the old one, and it runs at
  // once so that the subviews are in place when this returns.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKActionSheetContentView::reloadData() {
  collectionView()->reloadData();
  // The resting position of the first page is minus the left inset, not zero. The jump is not
  // animated.
  collectionView()->setContentOffset({-collectionView()->contentInset().left, 0}, false);
  pageControl()->setCurrentPage(0);
}

void QKActionSheetContentView::layoutSubviews() {
  auto bounds = this->bounds();
  // Without a height the cancel bar would land above the panel's top edge.
  if (bounds.height() == 0) return;
  const double width = bounds.width();
  const double m = verticalMargin();
  const double room = contentHomeIndicatorRoom();
  double top = 0;
  if (config_->displayTitle()) {
    titleLabel()->setFrame({0, 0, width, kContentTitleHeight});
    lineView()->setFrame({0, kContentTitleHeight, width, config_->titleSeparatorWidth()});
    top = kContentTitleHeight + config_->titleSeparatorWidth();
  }
  const double cancelTop = bounds.height() - kContentCancelHeight - room;
  // The grid gets what is left between the two margins. For the 276.5-point panel, cancelTop is
  // 232.5 and the height is 232.5 - 9 - 44.5 - 9 = 170, exactly two rows of 80 and the space of
  // 10. The max keeps a panel that is too short from producing a negative height.
  collectionView()->setFrame({0, top + m, width, std::max(0.0, cancelTop - m - top - m)});
  // The dots take the margin below the grid plus an equally high strip of the grid itself, which
  // is why they are 2 * m high.
  pageControl()->setFrame({0, cancelTop - 2 * m, width, 2 * m});
  cancelButtonContainer()->setFrame({0, cancelTop, width, kContentCancelHeight + room});
  cancelButton()->setFrame({0, 0, width, kContentCancelHeight});
}

long QKActionSheetContentView::collectionViewNumberOfItemsInSection(platform::UICollectionView&,
                                                                    long) {
  // Pages are filled up with blank cells so that the grid scrolls by whole pages: 3 items give 4 *
  // 1 * 1 = 4 cells, and 9 items give 4 * 2 * 2 = 16, of which 7 are blank.
  return static_cast<long>(QKActionSheetConfig::itemCountPerLine()) * pagesCount() * rowsCount();
}

std::shared_ptr<platform::UICollectionViewCell>
QKActionSheetContentView::collectionViewCellForItemAtIndexPath(platform::UICollectionView& view,
                                                               const platform::NSIndexPath& path) {
  if (path.row >= 0 && path.row < static_cast<long>(items_.size())) {
    auto cell = std::dynamic_pointer_cast<QKActionSheetCollectionViewCell>(
        view.dequeueReusableCellWithReuseIdentifier(kContentCellIdentifier, path));
    if (cell) {
      // The config goes in first because the cell expects it to be there when the item arrives.
      cell->setConfig(config_);
      cell->setItem(items_[static_cast<size_t>(path.row)]);
    }
    return cell;
  }
  // Indexes past the last item are the padding counted above.
  return view.dequeueReusableCellWithReuseIdentifier(kContentBlankCellIdentifier, path);
}

void QKActionSheetContentView::collectionViewDidSelectItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  view.deselectItemAtIndexPath(path, true);
  if (!itemTapedBlock_) return;
  std::shared_ptr<QKActionSheetItem> item;
  if (path.row >= 0 && path.row < static_cast<long>(items_.size())) {
    item = items_[static_cast<size_t>(path.row)];
  }
  // The block receives a null item when the index lies beyond the items, so its receiver has to
  // check.
  itemTapedBlock_(path.row, item);
}

void QKActionSheetContentView::scrollViewDidScroll(platform::UIScrollView& scrollView) {
  const double width = scrollView.frame().width();
  if (width <= 0) return;
  const double x = scrollView.contentOffset().x;
  // Rounds to the nearest page, switching at the halfway point: with a width of 400, x = 199 gives
  // floor(-0.0025) + 1 = 0 and x = 200 gives floor(0) + 1 = 1.
  const auto page = static_cast<long>(std::floor((x - width / 2) / width)) + 1;
  if (pageControl()->currentPage() != page) pageControl()->setCurrentPage(page);
}
