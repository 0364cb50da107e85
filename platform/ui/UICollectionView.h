#pragma once

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIScrollView.h"

namespace platform {

class UICollectionView;

// A cell of a collection; its own views go into the content view, which
// fills it.
class UICollectionViewCell : public UIView {
  QK_OBJECT(UICollectionViewCell)

 public:
  explicit UICollectionViewCell(const CGRect& frame = {});

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  virtual void prepareForReuse() {}

  void layoutSubviews() override;

 private:
  friend class UICollectionView;

  std::shared_ptr<UIView> contentView_;
  std::string reuseIdentifier_;
};

enum class UICollectionViewScrollDirection { Vertical, Horizontal };

// Vertical: items in rows, row after row, as a flow of equal cells: each row
// holds as many items as fit the width between the section insets, with at
// least the inter-item spacing between them, and rows are the line spacing
// apart. Horizontal: one line of items left to right, each of the size the
// delegate gives (else itemSize), the line spacing apart, sections after
// each other with their insets.
class UICollectionViewFlowLayout : public Object {
  QK_OBJECT(UICollectionViewFlowLayout)

 public:
  UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::Vertical;
  CGSize itemSize{50, 50};
  CGFloat minimumLineSpacing = 10;
  CGFloat minimumInteritemSpacing = 10;
  UIEdgeInsets sectionInset;
};

// Every member is optional but the counts and cells.
class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;
  virtual long numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
  virtual long collectionViewNumberOfItemsInSection(UICollectionView&, long section) = 0;
  virtual std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      UICollectionView&,
      const NSIndexPath&) = 0;
};

class UICollectionViewDelegate : public UIScrollViewDelegate {
 public:
  virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
  // The item's size in a horizontal flow; none takes the layout's itemSize.
  virtual std::optional<CGSize> collectionViewSizeForItemAtIndexPath(UICollectionView&,
                                                                     const NSIndexPath&) {
    return std::nullopt;
  }
};

enum class UICollectionViewScrollPosition { Left, CenteredHorizontally, Right };

// Items from a data source laid out by a flow layout in a vertical scroll
// view. Cells are asked for at layout, for every item (the lists are short),
// and kept for reuse by identifier across reloads.
class UICollectionView : public UIScrollView {
  QK_OBJECT(UICollectionView)

 public:
  using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;

  UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);

  const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const {
    return layout_;
  }

  UICollectionViewDataSource* dataSource() const;
  UICollectionViewDelegate* delegate() const;
  // Both held weakly; the delegate is the scroll view's delegate as well.
  void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
  void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);

  // How cells of an identifier are made when none is free.
  void registerClass(CellFactory factory, const std::string& identifier);
  // A free cell of the identifier, or a new one; nullptr for an identifier
  // never registered.
  std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(
      const std::string& identifier,
      const NSIndexPath& indexPath);

  void reloadData();
  long numberOfSections();
  long numberOfItemsInSection(long section);
  // Only after layout.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& path) const;
  // Where the flow puts the item, in content coordinates.
  CGRect frameForItemAtIndexPath(const NSIndexPath& path);

  // Scrolls a horizontal flow so that the item stands at the position,
  // within the content's bounds. Lays out first.
  void scrollToItemAtIndexPath(const NSIndexPath& path,
                               UICollectionViewScrollPosition position,
                               bool animated);
  void deselectItemAtIndexPath(const NSIndexPath&, bool) {}
  // What a finger's tap on the item does: the delegate's selection, when the
  // item's cell is shown and takes touches. Answers whether it was selected.
  bool selectItemByTouch(const NSIndexPath& path);

  void layoutSubviews() override;

 private:
  void placeCells();
  CGRect horizontalFrame(const NSIndexPath& path);

  std::shared_ptr<UICollectionViewFlowLayout> layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> delegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> free_;
  std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> cells_;
  bool valid_ = false;
};

}  // namespace platform
