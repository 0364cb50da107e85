#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIPageControl.h"
#include "ui/screens/QKActionSheetCollectionViewCell.h"
#include "ui/screens/QKActionSheetConfig.h"
#include "ui/screens/QKActionSheetHorizontalFlowLauyout.h"
#include "ui/screens/QKActionSheetItem.h"

// The panel of a grid action sheet: an optional title with a line under
// it, a grid of at most two rows that pages sideways by whole grids, its
// page dots and a cancel button (over the home-indicator room of
// full-screen devices). It knows no data source: the owner sets the items,
// calls relayoutViews, reads viewHeight and places the panel. Main thread
// only.
class QKActionSheetContentView : public platform::UIView,
                                 public platform::UICollectionViewDataSource,
                                 public platform::UICollectionViewDelegate {
  QK_OBJECT(QKActionSheetContentView)

 public:
  using ItemTapedBlock = std::function<void(long index, const std::shared_ptr<QKActionSheetItem>&)>;

  // Builds the subviews; call prepare() once it is owned (make()).
  explicit QKActionSheetContentView(QKActionSheetConfig::Ptr config);
  static std::shared_ptr<QKActionSheetContentView> make(QKActionSheetConfig::Ptr config);

  const QKActionSheetConfig::Ptr& config() const { return config_; }
  const std::vector<std::shared_ptr<QKActionSheetItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<QKActionSheetItem>> items) { items_ = std::move(items); }
  void setItemTapedBlock(ItemTapedBlock block) { itemTapedBlock_ = std::move(block); }
  void setCancelTapedBlock(std::function<void()> block) { cancelTapedBlock_ = std::move(block); }

  std::optional<std::string> title();
  void setTitle(const std::optional<std::string>& title);
  std::optional<std::string> cancelTitle();
  void setCancelTitle(const std::optional<std::string>& title);

  // Pages, page dots and height for the current items.
  void relayoutViews();
  // Reloads the grid and brings back its first page.
  void reloadData();
  double viewHeight() const { return viewHeight_; }

  // The rich-text label of the title, its text 15 points in from each side.
  const std::shared_ptr<platform::RichTextLabel>& titleLabel();
  const std::shared_ptr<platform::UIView>& lineView();
  const std::shared_ptr<platform::UICollectionView>& collectionView();
  const std::shared_ptr<QKActionSheetHorizontalFlowLauyout>& collectionViewLayout();
  const std::shared_ptr<platform::UIPageControl>& pageControl();
  const std::shared_ptr<platform::UIView>& cancelButtonContainer();
  const std::shared_ptr<platform::UIButton>& cancelButton();
  void cancelButtonTaped();

  // The grid's data source and delegate.
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                              const platform::NSIndexPath& path) override;
  void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

  void layoutSubviews() override;

 private:
  void prepare();
  long pagesCount() const;
  long rowsCount() const;
  // The margin above and below the grid.
  double verticalMargin() const;
  void refreshViewHeightWithPagesCount(long pages);

  QKActionSheetConfig::Ptr config_;
  std::vector<std::shared_ptr<QKActionSheetItem>> items_;
  ItemTapedBlock itemTapedBlock_;
  std::function<void()> cancelTapedBlock_;
  double viewHeight_ = 0;
  std::shared_ptr<platform::RichTextLabel> titleLabel_;
  std::shared_ptr<platform::UIView> lineView_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<QKActionSheetHorizontalFlowLauyout> collectionViewLayout_;
  std::shared_ptr<platform::UIPageControl> pageControl_;
  std::shared_ptr<platform::UIView> cancelButtonContainer_;
  std::shared_ptr<platform::UIButton> cancelButton_;
};
