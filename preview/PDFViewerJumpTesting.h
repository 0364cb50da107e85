#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPDFThumbListView.h"
#include "preview/QKThumbImageBar.h"
#include "preview/QKThumbImageCollectionViewCell.h"

// A hundred thousand pages, less the odd 144: a tree of 316 x 316.
inline constexpr long kPDFViewerLongDocumentPages = 99'856;

// Stands in for a strip's or grid's own delegate (which sizes no item) and
// counts the items' sizes their flow asks for: one ask an item each time the
// flow lays every item out.
class PDFViewerItemsLaidOut : public platform::UICollectionViewDelegate {
 public:
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override {
    ++asked;
    return std::nullopt;
  }
  long asked = 0;
};

// The tile of `item` on show in the collection, selected or not; none
// when it is not on show.
inline std::optional<bool> pdfViewerTileSelected(platform::UICollectionView& view, long item) {
  auto cell = std::dynamic_pointer_cast<QKThumbImageCollectionViewCell>(
      view.cellForItemAtIndexPath(platform::NSIndexPath::indexPathForItem(item, 0)));
  if (!cell) return std::nullopt;
  return cell->thumbView()->isSelected();
}

// A viewer of kPDFViewerLongDocumentPages pages jumps to its last page, and
// back to a page among the first tiles, by `jump` (as the grid chooses, then
// waiting for the page's facts): each costs what the tiles on show cost.
// Neither the strip nor the grid lays its pages out again, the strip's
// layout answers only the tiles that reach its bounds, the grid keeps the
// tiles it shows (a reload would make them anew) and the tiles on show take
// the new choice.
inline void expectPDFViewerJumpsCostTheTilesOnShow(platform::UIWindow& window,
                                                   QKThumbImageBar& strip,
                                                   QKPDFThumbListView& grid,
                                                   const std::function<void(uint64_t)>& jump) {
  auto& tiles = *strip.collectionView();
  ASSERT_EQ(pdfViewerTileSelected(tiles, 0), true);
  ASSERT_EQ(pdfViewerTileSelected(tiles, 1), false);
  ASSERT_EQ(pdfViewerTileSelected(*grid.collectionView(), 0), true);
  // Far fewer than the pages: what a screen or two of tiles asks.
  constexpr long kTilesOfAScreen = 100;
  auto stripItems = std::make_shared<PDFViewerItemsLaidOut>();
  auto gridItems = std::make_shared<PDFViewerItemsLaidOut>();
  tiles.setDelegate(stripItems);
  grid.collectionView()->setDelegate(gridItems);
  std::map<long, std::shared_ptr<platform::UICollectionViewCell>> gridTiles;
  for (const auto& cell : grid.collectionView()->visibleCells())
    gridTiles[grid.collectionView()->indexPathForCell(*cell)->item()] = cell;
  ASSERT_FALSE(gridTiles.empty());
  for (const long to : {kPDFViewerLongDocumentPages - 1, 1L}) {
    SCOPED_TRACE(to);
    stripItems->asked = gridItems->asked = 0;
    jump(static_cast<uint64_t>(to));
    window.layoutIfNeeded();
    EXPECT_LT(stripItems->asked, kTilesOfAScreen);
    EXPECT_LT(gridItems->asked, kTilesOfAScreen);
    EXPECT_EQ(
        strip.collectionViewLayout()->layoutAttributesForElementsInRect(tiles.bounds()).size(),
        tiles.visibleCells().size());
    long gridTilesGiven = 0;
    for (const auto& [item, cell] : gridTiles)
      gridTilesGiven += grid.collectionView()->cellForItemAtIndexPath(
                            platform::NSIndexPath::indexPathForItem(item, 0)) != cell;
    EXPECT_EQ(gridTilesGiven, 0) << "the grid was reloaded: it lays every page out again";
    EXPECT_EQ(pdfViewerTileSelected(tiles, to), true);
    EXPECT_EQ(pdfViewerTileSelected(*grid.collectionView(), 0), false);
  }
  EXPECT_EQ(pdfViewerTileSelected(tiles, 0), false) << "the tile chosen before, still on show";
  EXPECT_EQ(pdfViewerTileSelected(*grid.collectionView(), 1), true);
}
