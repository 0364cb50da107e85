#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "share/panel/QKShareMenuActionCells.h"
#include "share/panel/QKShareMenuActionDeliveryCell.h"
#include "share/panel/QKShareMenuActionSubItemsCell.h"
#include "share/sheet/QKShareActionSheetConfig.h"
#include "share/sheet/QKShareActionSheetItems.h"

// The rows the older share sheet stacks. Each is made once by the sheet's
// content view and filled before display; they take the height they get.
// Main thread only.

// The title with its framed badge: the panel's title row, fed an item.
class QKShareActionSheetTitleTableViewCell : public QKShareMenuActionTitleCell {
  QK_OBJECT(QKShareActionSheetTitleTableViewCell)

 public:
  using QKShareMenuActionTitleCell::QKShareMenuActionTitleCell;
  const std::shared_ptr<QKShareActionSheetTitleItem>& item() const { return item_; }
  void setItem(const std::shared_ptr<QKShareActionSheetTitleItem>& item);

 private:
  std::shared_ptr<QKShareActionSheetTitleItem> item_;
};

// A counter of the statistics row: its value over its caption.
using QKRedazEvudeItem = QKShareMenuRedazEvudeKeyValueView;

// A RedazEvude link's statistics, laid out in 250 points.
class QKShareActionSheetRedazEvudeCell : public QKShareMenuActionRedazEvudeCell {
  QK_OBJECT(QKShareActionSheetRedazEvudeCell)

 public:
  using QKShareMenuActionRedazEvudeCell::QKShareMenuActionRedazEvudeCell;
  const std::shared_ptr<QKRedazEvudeActionSheetSetItem>& item() const { return item_; }
  void setItem(const std::shared_ptr<QKRedazEvudeActionSheetSetItem>& item);

  void prepare() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKRedazEvudeActionSheetSetItem> item_;
};

// The link's code, time left and permissions; takes taps while enabled.
class QKShareActionSheetDescriptionTableViewCell : public QKShareMenuActionDeliveryCell {
  QK_OBJECT(QKShareActionSheetDescriptionTableViewCell)

 public:
  using QKShareMenuActionDeliveryCell::QKShareMenuActionDeliveryCell;
  const std::shared_ptr<QKShareActionSheetDescriptionItem>& item() const { return item_; }
  void setItem(const std::shared_ptr<QKShareActionSheetDescriptionItem>& item);

  void prepare() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKShareActionSheetDescriptionItem> item_;
};

// Three buttons; only "更多设置" acts.
class QKShareActionSheetSetTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKShareActionSheetSetTableViewCell)

 public:
  QKShareActionSheetSetTableViewCell();
  const std::shared_ptr<platform::UIButton>& encrySetButton() const { return encrySetButton_; }
  const std::shared_ptr<platform::UIButton>& timeSetButton() const { return timeSetButton_; }
  const std::shared_ptr<platform::UIButton>& moreSetButton() const { return moreSetButton_; }
  std::function<void()> moreButtonTapedBlock;

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIButton> encrySetButton_;
  std::shared_ptr<platform::UIButton> timeSetButton_;
  std::shared_ptr<platform::UIButton> moreSetButton_;
};

// An item of a grid row: the panel's channel look, sized by the sheet's
// configuration.
class QKShareActionSheetCollectionViewCell : public QKShareMenuSubItemCollectionViewCell {
  QK_OBJECT(QKShareActionSheetCollectionViewCell)

 public:
  using QKShareMenuSubItemCollectionViewCell::QKShareMenuSubItemCollectionViewCell;
  static constexpr const char* kReuseIdentifier = "kQKShareActionSheetCollectionViewCellIdentity";
  const std::shared_ptr<QKShareActionSheetConfig>& config() const { return config_; }
  void setConfig(std::shared_ptr<QKShareActionSheetConfig> config);
  void setItem(const std::shared_ptr<QKShareActionSheetItem>& item) { updateCellWithSubItem(item); }

 private:
  std::shared_ptr<QKShareActionSheetConfig> config_;
};

// A grid of channels or functions, two lines to the row.
class QKShareActionSheetTableViewCell : public platform::UITableViewCell,
                                        public platform::UICollectionViewDataSource,
                                        public platform::UICollectionViewDelegate {
  QK_OBJECT(QKShareActionSheetTableViewCell)

 public:
  static std::shared_ptr<QKShareActionSheetTableViewCell> gridCell();
  QKShareActionSheetTableViewCell();

  void setConfig(std::shared_ptr<QKShareActionSheetConfig> config) { config_ = std::move(config); }
  void setItems(const std::vector<std::shared_ptr<QKShareActionSheetItem>>& items);
  void setAlignment(long alignment) { alignment_ = alignment; }
  const std::vector<std::shared_ptr<QKShareActionSheetItem>>& items() const { return items_; }
  const std::shared_ptr<platform::UICollectionView>& collectionView() const { return collectionView_; }
  // The item (none beyond the list) and its index.
  std::function<void(const std::shared_ptr<QKShareActionSheetItem>&, long)> selectItemBlock;

  platform::CGSize itemSizeWithAlignment(long alignment) const;
  void layoutSubviews() override;

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view, const platform::NSIndexPath& path) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView& view, const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;

 private:
  void wire();

  std::shared_ptr<QKShareActionSheetConfig> config_ = QKShareActionSheetConfig::defaultConfig();
  std::vector<std::shared_ptr<QKShareActionSheetItem>> items_;
  long alignment_ = 2;
  std::shared_ptr<platform::UICollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
};
