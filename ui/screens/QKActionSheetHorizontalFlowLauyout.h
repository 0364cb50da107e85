#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UICollectionView.h"

// A flow layout that pages a horizontal collection: every page is one
// collection-view width wide and holds as many columns and rows as fit,
// filled row by row from the top left, the spare room shared evenly between
// them; further items go on further pages. Item size, spacings, insets and
// direction are the flow layout's own (the delegate's spacings and insets
// first). Main thread only.
class QKActionSheetHorizontalFlowLauyout : public platform::UICollectionViewFlowLayout {
  QK_OBJECT(QKActionSheetHorizontalFlowLauyout)

 public:
  using Attributes = platform::UICollectionViewLayoutAttributes;

  void prepareLayout() override;
  std::optional<Attributes> layoutAttributesForItemAtIndexPath(
      const platform::NSIndexPath& path) const override;
  // Every item's, whatever the rectangle.
  std::vector<Attributes> layoutAttributesForElementsInRect(
      const platform::CGRect& rect) const override;
  platform::CGSize collectionViewContentSize() const override;

  const std::vector<Attributes>& allAttributes() const { return allAttributes_; }
  // Pages per section, under the section number as decimal text.
  const std::map<std::string, long>& sectionPageDictionary() const {
    return sectionPageDictionary_;
  }

 protected:
  // Whether a section without items gets an entry of no pages.
  bool recordsEmptySections_ = true;

  void _updateItemLayoutAttributes(Attributes& attributes) const;
  platform::UIEdgeInsets _evaluatedInsetForSectionAtIndex(long section) const;
  platform::CGFloat _evaluatedMinimumInteritemSpacingForSectionAtIndex(long section) const;
  platform::CGFloat _evaluatedMinimumLineSpacingForSectionAtIndex(long section) const;

 private:
  std::vector<Attributes> allAttributes_;
  // Item attributes are asked for from const paths too; the page counts
  // they record are the layout's cache.
  mutable std::map<std::string, long> sectionPageDictionary_;
};
