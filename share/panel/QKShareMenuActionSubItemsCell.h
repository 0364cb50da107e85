/*
 * Declares the channel cell and the table row that hosts a collection view of such cells. The row
 * keeps the current action and answers the collection view's questions from it, while each cell
 * keeps the one item it draws. Taps leave the row through its delegate, so the row neither closes
 * the panel nor runs the item block itself.
 */
#pragma once

#include <memory>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "share/panel/QKShareMenuActionTableViewCell.h"

// Forward declarations are enough here, as this header holds these types only through shared
// pointers.
class QKShareMenuActionSubItem;
class QKShareMenuSubItemsAction;

// One channel of the grid: a 56-point icon over its title, centred.
class QKShareMenuSubItemCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKShareMenuSubItemCollectionViewCell)

 public:
  // The default frame lets the factory registered by the row create cells without arguments; the
  // real size comes with layout.
  explicit QKShareMenuSubItemCollectionViewCell(const platform::CGRect& frame = {});

  // Used for both registering and dequeuing, so the two cannot drift apart.
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }

  const std::shared_ptr<platform::UIView>& centerView() const { return centerView_; }
  const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  // Null until an item is set, and again after an update with null.
  const std::shared_ptr<QKShareMenuActionSubItem>& subItem() const { return subItem_; }

  // A disabled item ignores touches and shows its disable image.
  void updateCellWithSubItem(const std::shared_ptr<QKShareMenuActionSubItem>& item);
  // Besides reacting to touches, this is called by updateCellWithSubItem() to reset the pressed
  // look, so it must cope with being given the same state twice.
  void setHighlighted(bool highlighted) override;
  // Clears image and title but keeps subItem_, which the next update replaces.
  void prepareForReuse() override;
  void layoutSubviews() override;

  // The icon's side and the gap under it (56 and 8 unless set).
  void setIconSide(double side, double titleGap);

 private:
  // Null or an empty name leaves the image unchanged.
  void showImageNamed(const std::optional<std::string>& name);

  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  // Kept after the update because setHighlighted() picks its icons from it.
  std::shared_ptr<QKShareMenuActionSubItem> subItem_;
  // With the defaults the title starts 64 points below the top of the icon.
  double iconSide_ = 56;
  double titleGap_ = 8;
};

// The row of outside channels. A tap on an item asks the panel to close and
// then runs the action's item block.
class QKShareMenuActionSubItemsCell : public QKShareMenuActionTableViewCell,
                                      public platform::UICollectionViewDataSource,
                                      public platform::UICollectionViewDelegate {
  QK_OBJECT(QKShareMenuActionSubItemsCell)

 public:
  using QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell;

  const std::shared_ptr<platform::UICollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<platform::UICollectionViewFlowLayout>& flowLayout() const { return flowLayout_; }
  const std::shared_ptr<QKShareMenuSubItemsAction>& subItemsAction() const { return subItemsAction_; }

  void prepare() override;
  // A null action or one of another type keeps the current items and does not reload.
  void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) override;
  void layoutSubviews() override;

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view, const platform::NSIndexPath& path) override;
  // Gives the same size for every index.
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView& view, const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;

 private:
  // Depends on the collection view's current width as well as on the action, and is 0 by 0 when
  // there are no items.
  platform::CGSize itemSize() const;

  // Created horizontal in prepare(); each matching update sets the scroll direction anew from the
  // action's alignment.
  std::shared_ptr<platform::UICollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
  // Null before the first matching update; the callbacks treat that as an empty list.
  std::shared_ptr<QKShareMenuSubItemsAction> subItemsAction_;
};
