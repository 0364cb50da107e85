/*
 * Draws a navigation path as a scrolling row of cells, with one configuration object shaping the
 * crumbs, the separators and the edge shadows. Calls that edit the path work on a list of shared
 * items; the bar also implements the collection view's data source and delegate interfaces, so the
 * row count, cells and sizes are asked back from that same list. Taps and scroll events return to
 * the bar by the same route, and the outcome goes on to a weakly held delegate. Two numberings
 * meet here: path calls take item indexes, collection view calls take cell rows.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBreadcrumbItem.h"
#include "ui/screens/QKChainableConfig.h"

// The options of a breadcrumb bar, with a chainable setter per option.
class QKBreadcrumbConfig : public QKChainableConfig<QKBreadcrumbConfig> {
  QK_OBJECT(QKBreadcrumbConfig)

 public:
  // Made under a shared_ptr from the start, because the chained setters reach the configuration
  // through a weak pointer taken from sharedAs.
  static Ptr defaultConfig() { return std::make_shared<QKBreadcrumbConfig>(); }

  // Each use opens its own public section and ends in a private one, so members after the list
  // need an access label of their own. A default containing commas, like the insets {0, 10, 0,
  // 10}, stands in parentheses, or the preprocessor would split it into several macro arguments.
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIColor,
                      backgroundColor,
                      BackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIColor,
                      titleColor,
                      TitleColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIColor,
                      color,
                      Color,
                      platform::UIColor::colorWithWhite(0.5))
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIColor,
                      activeColor,
                      ActiveColor,
                      platform::UIColor::colorWithWhite(0.5))
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIColor,
                      disableColor,
                      DisableColor,
                      platform::UIColor::colorWithWhite(2.0 / 3.0))
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIColor,
                      separatorColor,
                      SeparatorColor,
                      platform::UIColor::colorWithWhite(0.5))
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig, std::string, separatorString, SeparatorString, "/")
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      std::shared_ptr<platform::UIFont>,
                      separatorStringFont,
                      SeparatorStringFont,
                      platform::UIFont::systemFontOfSize(11))
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      std::shared_ptr<platform::UIImage>,
                      separatorImage,
                      SeparatorImage,
                      nullptr)
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      std::shared_ptr<platform::UIFont>,
                      crumbFont,
                      CrumbFont,
                      platform::UIFont::systemFontOfSize(11))
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIEdgeInsets,
                      contentInsets,
                      ContentInsets,
                      (platform::UIEdgeInsets{0, 10, 0, 10}))
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig, double, separatorWidth, SeparatorWidth, 20)
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig, double, crumbMaxWidth, CrumbMaxWidth, 100)
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig, bool, displayShaow, DisplayShaow, true)
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig,
                      platform::UIColor,
                      shadowColor,
                      ShadowColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig, double, shadowWidth, ShadowWidth, 12)
  QK_CHAINABLE_OPTION(QKBreadcrumbConfig, double, shadowOpacity, ShadowOpacity, 1.0)

 public:
  // Overloads of the chainable setters of the same name: setShadowWidth() answers a block,
  // setShadowWidth(8) stores at once. They return nothing, so they cannot continue a chain.
  void setDisplayShaow(bool display) { displayShaow_ = display; }
  void setShadowColor(platform::UIColor color) { shadowColor_ = color; }
  void setShadowWidth(double width) { shadowWidth_ = width; }
  void setShadowOpacity(double opacity) { shadowOpacity_ = opacity; }
};

class QKBreadcrumb;

// The bar does not keep its delegate alive; whoever sets one must hold it. The callback has an
// empty default body, so a delegate may leave it out.
class QKBreadcrumbDelegate {
 public:
  virtual ~QKBreadcrumbDelegate() = default;
  // Carries the item that is current after the change. Emptying the path and replacing an item are
  // not reported.
  virtual void breadcrumbDidChangedWithCurrentItem(QKBreadcrumb&,
                                                   const std::shared_ptr<QKBreadcrumbItem>&) {}
};

// A crumb: its title, cut in the middle when too long.
class QKBreadcrumbCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKBreadcrumbCollectionViewCell)

 public:
  QKBreadcrumbCollectionViewCell();
  static const std::string& reuseIdentifier();

  const std::shared_ptr<QKBreadcrumbItem>& item() const { return item_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  // The item arrives as a plain object pointer. The tests fix the look: the current crumb takes
  // activeColor, a disabled one disableColor, others color; the first two also refuse touches,
  // which is what keeps them from being selected.
  void updateViewWithItem(const platform::ObjectPtr& item, const QKBreadcrumbConfig::Ptr& config);
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKBreadcrumbItem> item_;
  std::shared_ptr<platform::UILabel> titleLabel_;
};

// The mark between two crumbs: the separator image, else its text. Takes no
// touches.
class QKBreadcrumbSeparatorCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKBreadcrumbSeparatorCollectionViewCell)

 public:
  QKBreadcrumbSeparatorCollectionViewCell();
  static const std::string& reuseIdentifier();

  const std::shared_ptr<platform::UILabel>& separatorLabel() const { return separatorLabel_; }
  const std::shared_ptr<platform::UIImageView>& separatorImageView() const {
    return separatorImageView_;
  }
  // Needs no item, since separators look alike: with an image configured the label is hidden, even
  // if a separator string is set too.
  void updateViewWithConfig(const QKBreadcrumbConfig::Ptr& config);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> separatorLabel_;
  std::shared_ptr<platform::UIImageView> separatorImageView_;
};

// A path from a root to the current place as a row of crumbs with a
// separator between each two: with n items, 2n - 1 cells, cell 2k showing
// item k. Tapping an earlier crumb goes back to it. Every change of the path
// reloads, scrolls the current crumb to the right edge and reports the new
// current item. Edge shadows show where crumbs lie beyond an edge. Main
// thread only.
class QKBreadcrumb : public platform::UIView,
                     public platform::UICollectionViewDataSource,
                     public platform::UICollectionViewDelegate {
  QK_OBJECT(QKBreadcrumb)

 public:
  explicit QKBreadcrumb(QKBreadcrumbConfig::Ptr config);
  static std::shared_ptr<QKBreadcrumb> breadcrumbWithConfig(QKBreadcrumbConfig::Ptr config);
  // The block gets the configuration by reference to adjust it; a null block leaves the defaults.
  static std::shared_ptr<QKBreadcrumb> breadcrumbWithConfigUsingBlock(
      const std::function<void(QKBreadcrumbConfig&)>& block);

  // The pointer is const but the options behind it are not, so a caller can still change them
  // through it.
  const QKBreadcrumbConfig::Ptr& config() const { return config_; }
  void setDelegate(const std::shared_ptr<QKBreadcrumbDelegate>& delegate) { delegate_ = delegate; }
  // While false, every change of the path but rootWithItem is ignored.
  bool isEnable() const { return enable_; }
  void setEnable(bool enable) { enable_ = enable; }
  // A reference to the live list, not a snapshot: copy it before changing the path inside a loop
  // over it.
  const std::vector<std::shared_ptr<QKBreadcrumbItem>>& items() const { return items_; }
  // Null while the path is empty.
  std::shared_ptr<QKBreadcrumbItem> currentItem() const;
  // False for an empty path, for a lone root and while the bar is disabled.
  bool canGoBack() const;

  // Drops the whole former path and starts again with this item, also on a disabled bar.
  void rootWithItem(const std::shared_ptr<QKBreadcrumbItem>& item);
  void pushAnItem(const std::shared_ptr<QKBreadcrumbItem>& item);
  // An empty list and no list differ: the empty one still reports the unchanged current item,
  // nullopt does nothing.
  void pushItems(const std::optional<std::vector<std::shared_ptr<QKBreadcrumbItem>>>& items);
  // Removes even the root; on an empty path it does nothing.
  void pop();
  // Keeps the items up to and including index. With three items 0 and 1 are useful; 2 is already
  // current, and it, larger and negative values change nothing.
  void popToItemAtIndex(long index);
  // Finds the item by identity, so another object with an equal title is ignored.
  void popToItem(const std::shared_ptr<QKBreadcrumbItem>& item);
  void popToRootItem();
  // An index outside the path or a null item is ignored.
  void replaceItemAtIndex(long index, const std::shared_ptr<QKBreadcrumbItem>& item);
  void reloadData();

  const std::shared_ptr<platform::UICollectionView>& collectionView() const {
    return collectionView_;
  }
  // Both shadow views are null when displayShaow is off, so check before use.
  const std::shared_ptr<platform::UIView>& leftShadowView() const { return leftShadowView_; }
  const std::shared_ptr<platform::UIView>& rightShadowView() const { return rightShadowView_; }

  // Zero for an empty path, where 2n - 1 would give -1.
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  // A separator is separatorWidth wide. A crumb's width follows its title up to crumbMaxWidth,
  // unless the item sets widthNoLimit.
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  // The row has to be turned into an item index before popping: row 2 is item 1 (2 / 2).
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                              const platform::NSIndexPath& path) override;
  // Scrolling alone changes which edge hides crumbs, so the shadows must follow without a reload.
  void scrollViewDidScroll(platform::UIScrollView&) override;

  void layoutSubviews() override;

 private:
  void prepare();
  std::shared_ptr<QKBreadcrumbItem> itemAtRow(long row);
  void changed();
  void relayoutShadows();
  void refreshShadows();

  QKBreadcrumbConfig::Ptr config_;
  // Weak, so a screen that owns the bar and is its delegate forms no ownership cycle.
  std::weak_ptr<QKBreadcrumbDelegate> delegate_;
  bool enable_ = true;
  // Root first, current item last. The objects are shared with the caller, and the bar writes
  // their active flag, so one item placed in two bars would have a single flag for both.
  std::vector<std::shared_ptr<QKBreadcrumbItem>> items_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<platform::UIView> leftShadowView_;
  std::shared_ptr<platform::UIView> rightShadowView_;
};
