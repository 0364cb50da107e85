#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKBottomToolBarItem.h"
#include "ui/screens/QKChainableConfig.h"

enum QKBottomToolBarItemAlignment : long {
  QKBottomToolBarItemAlignmentLeft = 0,
  QKBottomToolBarItemAlignmentFill = 1,
};

enum QKBottomToolBarAnimation : long {
  QKBottomToolBarAnimationNone = 0,
  QKBottomToolBarAnimationFade = 1,
  QKBottomToolBarAnimationSlide = 2,
};

// The options of a bottom tool bar, with a chainable setter per option.
class QKBottomToolBarConfig : public QKChainableConfig<QKBottomToolBarConfig> {
  QK_OBJECT(QKBottomToolBarConfig)

 public:
  // The parent view is the key window as it stands now.
  static Ptr defaultConfig();

  // Held weakly: the parent holds the bar, which holds its configuration.
  std::shared_ptr<platform::UIView> parentView() const { return parentView_.lock(); }
  Setter<std::weak_ptr<platform::UIView>> setParentView() {
    return chain(&QKBottomToolBarConfig::parentView_);
  }

  QK_CHAINABLE_OPTION(QKBottomToolBarConfig, bool, alwaysDisplay, AlwaysDisplay, false)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig,
                      long,
                      itemAlignment,
                      ItemAlignment,
                      QKBottomToolBarItemAlignmentFill)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig,
                      long,
                      showAnimation,
                      ShowAnimation,
                      QKBottomToolBarAnimationSlide)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig,
                      long,
                      dismissAnimation,
                      DismissAnimation,
                      QKBottomToolBarAnimationSlide)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig,
                      double,
                      showAnimationDuration,
                      ShowAnimationDuration,
                      static_cast<double>(0.2f))
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig,
                      double,
                      dismissAnimationDuration,
                      DismissAnimationDuration,
                      static_cast<double>(0.2f))
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig, double, barHeight, BarHeight, 49)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig,
                      platform::UIColor,
                      barBackgroundColor,
                      BarBackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig,
                      platform::UIColor,
                      topBorderColor,
                      TopBorderColor,
                      platform::UIColor::clearColor())
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig, double, topBorderWidth, TopBorderWidth, 0.5)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig, double, itemWidth, ItemWidth, 50)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig, bool, displayTitle, DisplayTitle, false)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig, long, maxDisplayItemCount, MaxDisplayItemCount, 5)
  QK_CHAINABLE_OPTION(QKBottomToolBarConfig, bool, showShadow, ShowShadow, false)

 public:
  void setMaxDisplayItemCount(long count) { maxDisplayItemCount_ = count; }
  void setShowShadow(bool show) { showShadow_ = show; }

 private:
  std::weak_ptr<platform::UIView> parentView_;
};

class QKBottomToolBar;

class QKBottomToolBarDataSource {
 public:
  virtual ~QKBottomToolBarDataSource() = default;
  virtual long numberOfItemsAtBottomToolBar(QKBottomToolBar& bar) = 0;
  virtual std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar& bar,
                                                                        long index) = 0;
};

// Every message is optional.
class QKBottomToolBarDelegate {
 public:
  virtual ~QKBottomToolBarDelegate() = default;
  // Asked only under QKBottomToolBarItemAlignmentLeft; none takes itemWidth.
  virtual std::optional<double> widthOfItemAtIndex(long) { return std::nullopt; }
  // An item was tapped on the bar or in the More sheet; the index is its
  // index in the data source.
  virtual void bottomToolBarTapItem(QKBottomToolBar&,
                                    const std::shared_ptr<QKBottomToolBarItem>&,
                                    long /*index*/) {}
  // Answering true takes the More tap over: the bar does not open the sheet
  // and the screen calls showMoreItems when it is ready.
  virtual bool bottomToolBarTapMoreItem(QKBottomToolBar&) { return false; }
};

// One slot of the bar: a button that fills the cell and draws one item.
class QKBottomToolBarItemCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKBottomToolBarItemCollectionViewCell)

 public:
  QKBottomToolBarItemCollectionViewCell();
  static const std::string& reuseIdentifier();

  const std::shared_ptr<platform::UIButton>& iconButton();
  const std::shared_ptr<QKBottomToolBarItem>& item() const { return item_; }
  bool displayTitle() const { return displayTitle_; }
  void setDisplayTitle(bool display) { displayTitle_ = display; }
  void setButtonTapedBlock(std::function<void()> block) { *buttonTapedBlock_ = std::move(block); }

  // Ignores anything but an item, so a cell keeps what it showed.
  void updateViewWithItem(const platform::ObjectPtr& item);
  void layoutSubviews() override;

 private:
  void stackImageAboveTitle();

  std::shared_ptr<platform::UIButton> iconButton_;
  std::shared_ptr<QKBottomToolBarItem> item_;
  bool displayTitle_ = false;
  std::shared_ptr<std::function<void()>> buttonTapedBlock_ =
      std::make_shared<std::function<void()>>();
};

// The strip of icon buttons pinned to the bottom of a parent view. It shows
// at most maxDisplayItemCount items of its data source; with more, the next
// slot is "More", which opens an action sheet of the rest. It keeps no
// copy of the items: each reload and tap asks the data source again.
// Main thread only.
class QKBottomToolBar : public platform::UIView,
                        public platform::UICollectionViewDataSource,
                        public platform::UICollectionViewDelegate,
                        public QKActionSheetDataSource,
                        public QKActionSheetDelegate {
  QK_OBJECT(QKBottomToolBar)

 public:
  explicit QKBottomToolBar(QKBottomToolBarConfig::Ptr config);
  static std::shared_ptr<QKBottomToolBar> bottomToolBarWithConfig(
      QKBottomToolBarConfig::Ptr config);
  static std::shared_ptr<QKBottomToolBar> bottomToolBarWithConfigUseBlock(
      const std::function<void(QKBottomToolBarConfig&)>& block);

  const QKBottomToolBarConfig::Ptr& config() const { return config_; }
  void setDataSource(const std::shared_ptr<QKBottomToolBarDataSource>& source) {
    dataSource_ = source;
  }
  void setDelegate(const std::shared_ptr<QKBottomToolBarDelegate>& delegate) {
    delegate_ = delegate;
  }
  bool isShown() const { return shown_; }
  bool isMoreItemDisplay() const { return moreItemDisplay_; }

  const std::shared_ptr<platform::UIView>& topBorderView() const { return topBorderView_; }
  const std::shared_ptr<platform::UICollectionView>& contentCollectionView() const {
    return contentCollectionView_;
  }
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  const std::vector<std::shared_ptr<QKActionSheetItem>>& moreActionItems() const {
    return moreActionItems_;
  }

  // The bar's full height: barHeight, and 34 points more on a device with a
  // bottom safe-area margin.
  double barHeight() const;
  // A slot's height: the items' area below the border, in whole points;
  // never negative, also while the bar's frame is still empty.
  double slotHeight() const;

  void reloadData();
  void prepareToShow();
  void showAnimated(bool animated);
  void dismissAnimated(bool animated);
  void prepareToDispose();
  void showMoreItems();

  // Collection data source and delegate.
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;

  // More sheet data source and delegate.
  long numberOfItemsAtActionSheet(QKActionSheet&) override;
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet&, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet&,
                                           const std::shared_ptr<QKActionSheetItem>&,
                                           long index) override;

  void layoutSubviews() override;

 private:
  enum class Position { Visible, Hidden };

  void prepare();
  long itemCount();
  long cellCount();
  bool isMoreSlot(long index) const;
  std::shared_ptr<QKBottomToolBarItem> itemAt(long index);
  std::vector<std::shared_ptr<QKBottomToolBarItem>> moreList();
  void handleTap(long index);
  // The item at the index, whatever the slot there shows.
  void tapItem(long index);
  void placeAt(Position position);

  QKBottomToolBarConfig::Ptr config_;
  std::weak_ptr<QKBottomToolBarDataSource> dataSource_;
  std::weak_ptr<QKBottomToolBarDelegate> delegate_;
  bool shown_ = false;
  bool moreItemDisplay_ = false;
  std::shared_ptr<platform::UIView> topBorderView_;
  std::shared_ptr<platform::UICollectionView> contentCollectionView_;
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::vector<std::shared_ptr<QKActionSheetItem>> moreActionItems_;
  Position position_ = Position::Hidden;
};
