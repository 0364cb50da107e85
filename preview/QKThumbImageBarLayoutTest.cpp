#include "preview/QKThumbImageBarLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/QKPDFDocument.h"
#include "preview/QKThumbImageBar.h"
#include "testing/PDFFixtures.h"
#include "testing/UITestSupport.h"

using platform::CGRect;

namespace {

bool meets(const CGRect& a, const CGRect& b) {
  return a.minX() < b.maxX() && a.maxX() > b.minX() && a.minY() < b.maxY() && a.maxY() > b.minY();
}

class QKThumbImageBarLayoutTest : public qktest::UITest {
 protected:
  // The strip of a document of `pages` pages, 320 points wide.
  std::shared_ptr<QKThumbImageBar> stripOf(size_t pages) {
    document_ = QKPDFDocument::documentWithURL(platform::NSURL::fileURLWithPath(
        qktest::writePdfFixture(std::to_string(pages) + ".pdf", qktest::pdfFixtureOfPages(pages))));
    auto strip = std::make_shared<QKThumbImageBar>(CGRect{0, 0, 320, 68});
    window_->rootViewController()->view()->addSubview(strip);
    strip->setDocument(document_);
    strip->reloadData();
    window_->layoutIfNeeded();
    return strip;
  }

  std::shared_ptr<platform::UIWindow> window_ = show(controller("root"));
  std::shared_ptr<QKPDFDocument> document_;
};

// Whatever the rectangle, the layout gives the tiles that meet it where
// the aligned flow puts them, and no others: a strip that fits (centred),
// one that scrolls, and rectangles that start or end inside a tile, between
// two, or past the ends.
TEST_F(QKThumbImageBarLayoutTest, ItGivesTheTilesThatMeetTheRectangleAndNoOthers) {
  const CGRect rects[] = {
      {0, 0, 320, 62},    {0, 0, 1, 1},           {10, 0, 38, 62},   {47.5, 0, 1, 62},
      {48, 0, 10, 62},    {57.9, 0, 0.2, 62},     {100, 0, 320, 62}, {-50, 0, 60, 62},
      {4700, 0, 320, 62}, {-1e9, -1e9, 2e9, 2e9}, {0, 62, 320, 10},  {200, 0, 0, 62},
  };
  for (const size_t pages : {1, 3, 10, 100}) {
    auto strip = stripOf(pages);
    auto& tiles = *strip->collectionView();
    for (const auto& rect : rects) {
      SCOPED_TRACE(testing::Message()
                   << pages << " pages, x " << rect.minX() << " width " << rect.width());
      std::vector<long> meeting;
      for (long item = 0; item < static_cast<long>(pages); ++item)
        if (meets(tiles.frameForItemAtIndexPath({0, item}), rect)) meeting.push_back(item);
      std::vector<long> given;
      for (const auto& attributes :
           strip->collectionViewLayout()->layoutAttributesForElementsInRect(rect)) {
        EXPECT_EQ(attributes.frame, tiles.frameForItemAtIndexPath(attributes.indexPath));
        given.push_back(attributes.indexPath.item());
      }
      EXPECT_EQ(given, meeting);
    }
    strip->removeFromSuperview();
  }
}

}  // namespace
