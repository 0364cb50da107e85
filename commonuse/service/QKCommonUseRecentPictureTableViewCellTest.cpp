/*
 * Builds picture rows from made-up group records and checks them through the views and the tap
 * callback. Each test goes through row(), which sizes, fills and lays out a cell whose taps are
 * recorded in the fixture's taps_, and then reads single tiles through tile(). The first test
 * walks a table of carried and total picture counts, and the others cover geometry, records of
 * another type, selection mode and drawing.
 */
#include "commonuse/service/QKCommonUseRecentPictureTableViewCell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/facade/HandedUser.h"

namespace commonusepicturerowtest {
namespace {

// A group record carrying `carried` pictures of `total` on the server.
std::shared_ptr<QKCommonUseRecentInfo> pictureGroup(int carried, int total) {
  // Names, sizes and ids follow the index, so the entries stay distinct. Only `carried` entries go
  // into subContent, while `total` goes into count, so a test can describe a group that is larger
  // than the list it brings along.
  Json pictures = Json::array();
  for (int i = 0; i < carried; ++i) {
    pictures.push_back({{"path", "/Photos/IMG_" + std::to_string(i) + ".jpg"}, {"bytes", 1000 + i},
                        {"neid", "p" + std::to_string(i)}});
  }
  return QKCommonUseRecentInfo::recentInfoWithDictionary(
      {{"fileType", 4}, {"count", total}, {"recent_createtime", "2024-05-06T07:08:09+08:00"}, {"subContent", pictures}});
}

// One recorded call of imageTapedBlock. The defaults stand for no tap, since -1 is no tile index,
// and imageView keeps only whether a view was passed.
struct Tap {
  long index = -1;
  bool more = false;
  bool imageView = false;
};

class QKCommonUseRecentPictureRowTest : public ::testing::Test {
 protected:
  // The frame is set before the record, so the layout that follows works with the real width and
  // with the height the row asks for itself. The callback captures the fixture, so a row must not
  // report taps after its test has ended.
  std::shared_ptr<QKCommonUseRecentPictureTableViewCell> row(const std::shared_ptr<QKCommonUseRecentInfo>& info) {
    auto cell = std::make_shared<QKCommonUseRecentPictureTableViewCell>(qktest::processUser());
    cell->setFrame({0, 0, 375, QKCommonUseRecentPictureTableViewCell::heightForCellWithObj(info)});
    cell->imageTapedBlock = [this](long index, const std::shared_ptr<platform::UIImageView>& view, bool more) {
      taps_.push_back({index, more, view != nullptr});
    };
    cell->updateCellWithObj(info);
    // The row is laid out first because that gives the strip its frame; the strip then lays out
    // its own tiles, which tile() looks up.
    cell->layoutIfNeeded();
    cell->pictureCollectionView()->layoutIfNeeded();
    return cell;
  }
  // Gives null when the strip has no cell at that index or the cell is of another class, so
  // callers that are unsure assert on the result first.
  static std::shared_ptr<_QKCommonUseRecentPictureCollectionViewCell> tile(QKCommonUseRecentPictureTableViewCell& cell,
                                                                          long index) {
    return std::dynamic_pointer_cast<_QKCommonUseRecentPictureCollectionViewCell>(
        cell.pictureCollectionView()->cellForItemAtIndexPath(platform::NSIndexPath::indexPathForItem(index, 0)));
  }
  std::vector<Tap> taps_;
};

// The badge and the "more" flag come from different numbers. With 4 carried of 9 the badge reads
// "+5", from 9 - 4, yet a tap on the fourth tile is no "more" tap; with 5 of 5 the badge is "+1"
// and the tap is one.
TEST_F(QKCommonUseRecentPictureRowTest, TilesAndTheBadgeFollowTheGroup) {
  struct Case {
    int carried, total;
    long tiles;
    const char* badge;  // the fourth tile's, "" for none
    bool moreOnFourth;
  };
  const Case cases[] = {
      {2, 2, 2, "", false}, {5, 5, 4, "+1", true}, {4, 9, 4, "+5", false}, {10, 10, 4, "+6", true},
      {4, 4, 4, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.carried) + " of " + std::to_string(c.total));
    // taps_ belongs to the fixture and outlives each row, so it is emptied for every case;
    // otherwise the size check of 1 would fail from the second case on.
    taps_.clear();
    auto cell = row(pictureGroup(c.carried, c.total));
    auto& strip = *cell->pictureCollectionView();
    ASSERT_EQ(strip.numberOfItemsInSection(0), c.tiles);
    for (long i = 0; i < c.tiles; ++i) {
      auto shown = tile(*cell, i);
      ASSERT_NE(shown, nullptr);
      // Only index 3 can carry a badge, and an empty expected text means none, so a group of
      // exactly 4 shows four bare tiles.
      const bool badged = i == 3 && *c.badge;
      EXPECT_EQ(shown->isDisplayCountLabel(), badged) << i;
      EXPECT_EQ(!shown->countLabel()->isHidden(), badged) << i;
      if (badged) EXPECT_EQ(shown->countLabel()->text(), c.badge);
    }
    // The last tile is tapped: index 1 for the group of two, index 3 for the rest. Exactly one
    // callback must follow, with the tile's image view.
    ASSERT_TRUE(strip.selectItemByTouch(platform::NSIndexPath::indexPathForItem(c.tiles - 1, 0)));
    ASSERT_EQ(taps_.size(), 1u);
    EXPECT_EQ(taps_[0].index, c.tiles - 1);
    EXPECT_TRUE(taps_[0].imageView);
    EXPECT_EQ(taps_[0].more, c.tiles == 4 && c.moreOnFourth);
  }
}

TEST_F(QKCommonUseRecentPictureRowTest, GeometryAndTime) {
  // The 80 is 15 + 35 + 15 + 15, the space in the width that the tiles don't get. On a screen 375
  // wide the side is 295 / 4 = 73.75 and the row is 73.75 + 47 = 120.75 high.
  const double side = (platform::UIScreen::mainScreen().bounds().width() - 80) / 4;
  EXPECT_DOUBLE_EQ(QKCommonUseRecentPictureTableViewCell::_pictureCellSize(), side);
  EXPECT_DOUBLE_EQ(QKCommonUseRecentPictureTableViewCell::heightForCellWithObj(nullptr), side + 47);
  auto cell = row(pictureGroup(3, 3));
  EXPECT_EQ(cell->iconImageView()->frame(), platform::CGRect(15, 12, 35, 35));
  // The text column starts after the gap, the icon and a second gap: 15 + 35 + 15 = 65.
  EXPECT_EQ(cell->createDateLabel()->frame().minX(), 65);
  EXPECT_EQ(cell->createDateLabel()->frame().height(), 13);
  EXPECT_DOUBLE_EQ(cell->createDateLabel()->frame().maxY(), cell->customContentView()->bounds().height() - 12);
  EXPECT_EQ(cell->pictureCollectionView()->frame().minY(), 12);
  // Only the length is compared, because the hour and even the day shown depend on the time zone
  // used for formatting.
  EXPECT_EQ(cell->createDateLabel()->text().size(), std::string("2024-05-06 07:08").size());
  EXPECT_EQ(tile(*cell, 0)->frame().size.width, side);
  EXPECT_EQ(cell->leadingOfCheckButton(), 13);
}

TEST_F(QKCommonUseRecentPictureRowTest, OtherRecordsAndSelectionModeChangeNothing) {
  auto cell = row(pictureGroup(3, 3));
  const std::string time = cell->createDateLabel()->text();
  // A record of type 1 is still remembered by recentInfo(), but the time label keeps the text of
  // the group shown before.
  auto file = QKCommonUseRecentInfo::recentInfoWithDictionary({{"fileType", 1}, {"path", "/a.txt"}});
  cell->updateCellWithObj(file);
  EXPECT_EQ(cell->recentInfo(), file);
  EXPECT_EQ(cell->createDateLabel()->text(), time);

  auto selecting = row(pictureGroup(3, 3));
  selecting->setSelecting(true);
  // The strip's interaction flag is read after a forced layout pass, so the check doesn't depend
  // on when the selection mode takes effect.
  selecting->setNeedsLayout();
  selecting->layoutIfNeeded();
  EXPECT_FALSE(selecting->pictureCollectionView()->isUserInteractionEnabled());
  // The result of the touch is left unread; what counts is that no callback arrives.
  selecting->pictureCollectionView()->selectItemByTouch(platform::NSIndexPath::indexPathForItem(0, 0));
  EXPECT_TRUE(taps_.empty());
}

// The image is written but not compared with a stored one. The test passes when the writer reports
// no error and the fourth tile reads "+6", from 10 - 4.
TEST_F(QKCommonUseRecentPictureRowTest, TheRowWithItsBadgeAsDrawn) {
  auto cell = row(pictureGroup(10, 10));
  auto window = std::make_shared<platform::UIWindow>();
  window->setFrame({0, 0, 375, cell->frame().height()});
  window->setBackgroundColor(platform::UIColor::whiteColor());
  window->addSubview(cell);
  window->setHidden(false);
  window->layoutIfNeeded();
  // TEST_TMPDIR wins when the environment sets it; otherwise the picture goes to the temporary
  // folder of the test framework.
  const char* folder = std::getenv("TEST_TMPDIR");
  const auto path = std::filesystem::path(folder ? folder : ::testing::TempDir()) / "recent-picture-row.png";
  EXPECT_EQ(platform::writeViewPNG(*window, path.string(), 2), std::nullopt);
  EXPECT_EQ(tile(*cell, 3)->countLabel()->text(), "+6");
}

}  // namespace
}  // namespace commonusepicturerowtest
