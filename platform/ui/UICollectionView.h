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
  // A finger on the cell, and the item chosen; the defaults only keep the flag.
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  bool isSelected() const { return selected_; }

  void layoutSubviews() override;

 private:
  friend class UICollectionView;

  bool highlighted_ = false;
  bool selected_ = false;

  std::shared_ptr<UIView> contentView_;
  std::string reuseIdentifier_;
};

enum class UICollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// The kind of a section's header view.
inline const std::string UICollectionElementKindSectionHeader =
    "UICollectionElementKindSectionHeader";

// Where a layout puts one element; an element kind marks a supplementary or
// decoration view, and cells have none.
struct UICollectionViewLayoutAttributes {
  NSIndexPath indexPath;
  CGRect frame;
  std::optional<std::string> representedElementKind;
  // A decoration of the layout's own (a separator line): the stand-in
  // draws none.
  bool isDecoration = false;
};

// Vertically, items in rows, row after row, as a flow of equal cells: each
// row holds as many items as fit the width between the section insets, with
// at least the inter-item spacing between them, and rows are the line spacing
// apart. Horizontally, items in columns, left to right: each column holds as
// many items as fit the height, columns are the line spacing apart, and an
// item may have a size of its own (the delegate's sizeForItem).
class UICollectionViewFlowLayout : public Object {
  QK_OBJECT(UICollectionViewFlowLayout)

 public:
  UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::Vertical;
  CGSize itemSize{50, 50};
  CGFloat minimumLineSpacing = 10;
  CGFloat minimumInteritemSpacing = 10;
  UIEdgeInsets sectionInset;
  // A vertical flow puts each section's header above its items, as wide as
  // the view; none when its height is 0 (the delegate may give its own).
  CGSize headerReferenceSize;
  // A header stays at the top of the bounds while its section is on show,
  // pushed up by the section's end.
  bool sectionHeadersPinToVisibleBounds = false;

  // The collection view it lays out (the last one given it); set by the view.
  UICollectionView* collectionView() const { return collectionView_; }

  // The steps a subclass takes over to place the items its own way, run at
  // every layout of a changed or resized collection: prepare, then the
  // attributes of the elements and the content size. The defaults are the
  // flow's own placement (an item's attributes carry its flow size).
  virtual void prepareLayout() {}
  virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const NSIndexPath& path) const;
  virtual std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const CGRect& rect) const;
  virtual CGSize collectionViewContentSize() const;

 private:
  friend class UICollectionView;
  UICollectionView* collectionView_ = nullptr;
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
  // A header or another supplementary view, usually dequeued; none shows
  // nothing there.
  virtual std::shared_ptr<UIView> collectionViewViewForSupplementaryElementOfKind(
      UICollectionView&,
      const std::string& /*kind*/,
      const NSIndexPath&) {
    return nullptr;
  }
};

class UICollectionViewDelegate : public UIScrollViewDelegate {
 public:
  virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
  // A cell comes on screen, before it is shown; and it left the screen (or a
  // reload replaced it), after the cells that replace it came.
  virtual void collectionViewWillDisplayCell(UICollectionView&,
                                             UICollectionViewCell&,
                                             const NSIndexPath&) {}
  virtual void collectionViewDidEndDisplayingCell(UICollectionView&,
                                                  UICollectionViewCell&,
                                                  const NSIndexPath&) {}
  // The flow layout's size of one item; none for the layout's itemSize. In a
  // vertical flow, items of their own size fill each row from the left.
  virtual std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView&,
                                                                           const NSIndexPath&) {
    return std::nullopt;
  }
  // The size of a section's header in a vertical flow; none for the
  // layout's headerReferenceSize.
  virtual std::optional<CGSize> collectionViewLayoutReferenceSizeForHeaderInSection(
      UICollectionView&,
      long) {
    return std::nullopt;
  }
  // A section's own insets and spacings, for layouts that ask; none for the
  // layout's.
  virtual std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(UICollectionView&,
                                                                                 long) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
      UICollectionView&,
      long) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
      UICollectionView&,
      long) {
    return std::nullopt;
  }
};

enum class UICollectionViewScrollPosition {
  Left,
  CenteredHorizontally,
  Right,
  Top,
  CenteredVertically,
  Bottom,
};

// Items from a data source laid out by a flow layout. A layout pass (after a
// reload or a change of size) asks for the counts and the items' sizes, and
// works out the frames only of what reaches the bounds; cells are asked for
// at layout and as the content scrolls, for the items that overlap the
// bounds, and kept for reuse by identifier. A reload lets the cells on show
// go only once their replacements have been displayed, as the platform does.
class UICollectionView : public UIScrollView {
  QK_OBJECT(UICollectionView)

 public:
  using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;
  using SupplementaryFactory = std::function<std::shared_ptr<UIView>()>;

  UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);
  ~UICollectionView() override;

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
  // Likewise for supplementary views (section headers) of a kind.
  void registerClassForSupplementaryViewOfKind(SupplementaryFactory factory,
                                               const std::string& kind,
                                               const std::string& identifier);
  std::shared_ptr<UIView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                 const std::string& identifier,
                                                                 const NSIndexPath& indexPath);
  // Only after layout, and only for views on show.
  std::shared_ptr<UIView> supplementaryViewForElementKind(const std::string& kind,
                                                          const NSIndexPath& path) const;

  void reloadData();
  long numberOfSections();
  long numberOfItemsInSection(long section);
  // Only after layout, and only for items on show.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& path) const;
  std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
  // The item a cell on show stands for.
  std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
  // Where the layout puts the item, in content coordinates; empty for an
  // item that is not there.
  CGRect frameForItemAtIndexPath(const NSIndexPath& path);

  // Scrolls so that the item stands at the position (the horizontal ones
  // for a horizontal flow, the vertical ones for a vertical one), within the
  // content's bounds. Lays out first.
  void scrollToItemAtIndexPath(const NSIndexPath& path,
                               UICollectionViewScrollPosition position,
                               bool animated);
  void deselectItemAtIndexPath(const NSIndexPath&, bool) {}
  // What a finger's tap on the item does: the cell is highlighted while
  // pressed, then the delegate's selection, when the item's cell is shown
  // and takes touches. Answers whether it was selected.
  bool selectItemByTouch(const NSIndexPath& path);
  // After the delegate handled it, the application's item-selection hook
  // is told.

  // How many items' frames the flow has worked out since the last reload or
  // change of size: those of the sections that reached the bounds or that a
  // layout or caller asked for. The rest wait until they are needed.
  size_t flowItemsLaidOut() const { return flowItemsLaidOut_; }

  void layoutSubviews() override;

 protected:
  void layoutAfterScroll() override;

 private:
  friend class UICollectionViewFlowLayout;

  // Where the flow puts one section along the scroll axis (y for a vertical
  // flow, x for a horizontal one): from its start to its end, header and
  // insets included; its items from itemsStart to itemsEnd.
  struct FlowSection {
    long items = 0;
    CGFloat start = 0, end = 0;
    CGFloat itemsStart = 0, itemsEnd = 0;
    std::optional<CGRect> header;
    UIEdgeInsets inset;
    CGFloat line = 0, between = 0;
  };

  // Prepares the layout once per reload or change of size: the flow's
  // sections and the content size; no cell is asked for.
  void prepareLayoutIfNeeded();
  // Brings the cells on show in line with the offset: new ones first.
  void updateVisibleCells();
  // The flow's placement, section by section, before the layout has its say.
  // Sections need their items' sizes only; their items' frames are worked
  // out when first asked for, and kept until the next reload.
  void prepareFlow();
  // A vertical flow with headers or items of their own sizes, row by row;
  // false when it has neither (the even flow then places the items).
  bool layOutSizedSections();
  void layOutEvenSections();
  // The even flow's items a row and the room between two of them.
  std::pair<long, CGFloat> evenRows() const;
  void layOutHorizontalSections();
  // Walks a section's items as the flow places them, putting their frames
  // in `frames` when given; answers where the items end along the axis.
  CGFloat walkSizedRows(long section, const FlowSection& placed, std::vector<CGRect>* frames,
                        bool* sized);
  CGFloat walkColumns(long section, const FlowSection& placed, std::vector<CGRect>* frames);
  const std::vector<CGRect>& flowFramesOfSection(long section);
  // The sections whose extent along the axis meets the rectangle's.
  std::pair<size_t, size_t> flowSectionsMeeting(const CGRect& rect);
  std::vector<UICollectionViewLayoutAttributes> flowElementsInRect(const CGRect& rect);
  std::optional<CGRect> flowFrameForItem(const NSIndexPath& path);
  bool placesByFlow() const;
  void updateSupplementaryViews(bool cellsAdded);
  CGRect pinnedFrame(const std::pair<std::string, NSIndexPath>& key, const CGRect& frame) const;
  bool pinsHeaders() const;

  std::shared_ptr<UICollectionViewFlowLayout> layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> delegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> free_;
  std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> cells_;
  // The cells a reload replaces, until their replacements are on show.
  std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> stale_;
  // The items and supplementary views the layout gave for the bounds.
  std::map<NSIndexPath, CGRect> frames_;
  using SupplementaryKey = std::pair<std::string, NSIndexPath>;
  std::map<SupplementaryKey, CGRect> supplementaryFrames_;
  struct Supplementary {
    std::shared_ptr<UIView> view;
    std::string identifier;
  };
  std::map<std::string, SupplementaryFactory> supplementaryFactories_;
  std::map<std::string, std::vector<Supplementary>> freeSupplementary_;
  std::map<const UIView*, std::string> supplementaryIdentifiers_;
  std::map<SupplementaryKey, Supplementary> supplementary_;
  std::vector<Supplementary> staleSupplementary_;
  // The flow's geometry of the last preparation.
  bool flowValid_ = false;
  std::vector<FlowSection> flowSections_;
  std::map<long, std::vector<CGRect>> flowItemFrames_;
  size_t flowItemsLaidOut_ = 0;
  bool sizedFlow_ = false;
  CGSize flowContentSize_;
  bool valid_ = false;
  CGSize laidOutFor_;
};

}  // namespace platform
