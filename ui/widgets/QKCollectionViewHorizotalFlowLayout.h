#pragma once

#include <optional>
#include <vector>

#include "platform/ui/UICollectionView.h"

// A flow layout that always scrolls horizontally and, while all items fit in
// the collection's width, moves them as a group: centred (alignment 0),
// against the right edge (2) or left where the flow puts them (1). Items
// wider than the collection lay out and scroll as in the plain flow. Only
// cells are laid out; headers, footers and decorations never show.
class QKCollectionViewHorizotalFlowLayout : public platform::UICollectionViewFlowLayout {
  QK_OBJECT(QKCollectionViewHorizotalFlowLayout)

 public:
  enum Alignment : long { Centred = 0, Left = 1, Right = 2 };

  QKCollectionViewHorizotalFlowLayout();

  long alignment() const { return alignment_; }
  void setAlignment(long alignment) { alignment_ = alignment; }
  // Horizontal whatever is asked.
  void setScrollDirection(platform::UICollectionViewScrollDirection);

  // The item attributes of the last preparation, in section and item order.
  const std::vector<platform::UICollectionViewLayoutAttributes>& allAttributes() const {
    return allAttributes_;
  }

  void prepareLayout() override;
  std::optional<platform::UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const platform::NSIndexPath& path) const override;
  // Every item, whatever the rectangle.
  std::vector<platform::UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const platform::CGRect& rect) const override;
  // The flow's, at least as wide as the collection.
  platform::CGSize collectionViewContentSize() const override;

  // A section's spacing and insets: the delegate's when it gives them, else
  // the layout's own.
  platform::CGFloat evaluatedMinimumInteritemSpacingForSectionAtIndex(long section) const;
  platform::CGFloat evaluatedMinimumLineSpacingForSectionAtIndex(long section) const;
  platform::UIEdgeInsets evaluatedInsetForSectionAtIndex(long section) const;

 private:
  template <class T>
  T delegateOr(long section, T own,
               std::optional<T> (platform::UICollectionViewDelegate::*question)(
                   platform::UICollectionView&, long)) const;

  long alignment_ = Centred;
  std::vector<platform::UICollectionViewLayoutAttributes> allAttributes_;
};
