/*
 * Tests the link row in the public edition: that its height grows with the optional lines and is
 * stored on the link, and that a refilled row drops what its previous link showed. Heights are
 * compared with each other, not with fixed numbers, so the tests don't depend on font metrics.
 */
#include "links/list/QKDeliveryListTableViewCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/util/QKObjectHelper.h"
#include "links/model/QKDelivery.h"
#include "platform/ui/UILabel.h"
#include "testing/Edition.h"

namespace delivery_list_cell_test {

// The two flags switch the optional lines on; the other fields are the same for every link.
std::shared_ptr<QKDelivery> rowLink(bool note, bool comment) {
  auto link = std::make_shared<QKDelivery>();
  link->code = std::string("C1");
  link->name = std::string("Plan");
  link->mode = std::string("rp");
  if (note) link->milestone_desc = std::string("v2");
  if (comment) link->comment = std::string("for the audit");
  return link;
}

// The height is measured once per link and kept on it; a new link (as a
// reload brings) is measured anew.
TEST(QKDeliveryListTableViewCellTest, TheHeightIsKeptOnTheLinkAndFollowsItsLines) {
  qktest::EditionScope edition{"VersionPublic"};
  // Each height needs its own link, because a link measured once would return its stored height
  // again.
  const double plain = QKDeliveryListTableViewCell::heightForCellWithObj(rowLink(false, false));
  const double noted = QKDeliveryListTableViewCell::heightForCellWithObj(rowLink(true, false));
  const double both = QKDeliveryListTableViewCell::heightForCellWithObj(rowLink(true, true));
  EXPECT_GT(plain, 0);
  EXPECT_GT(noted, plain);
  EXPECT_GT(both, noted);
  EXPECT_EQ(QKDeliveryListTableViewCell::heightForCellWithObj(nullptr), 0);

  auto link = rowLink(false, false);
  // -1 marks a link that has not been measured, and fails the row's "above 0" test.
  EXPECT_EQ(qk_heightOfCell(*link), -1);
  const double first = QKDeliveryListTableViewCell::heightForCellWithObj(link);
  EXPECT_EQ(qk_heightOfCell(*link), first);
  // The comment would add a line, yet the stored height must come back unchanged.
  link->comment = std::string("added later");
  EXPECT_EQ(QKDeliveryListTableViewCell::heightForCellWithObj(link), first);
}

// A reused row shows only what its new link has, laid out at once.
TEST(QKDeliveryListTableViewCellTest, ARefilledRowIsLaidOutForItsNewLink) {
  qktest::EditionScope edition{"VersionPublic"};
  auto cell = std::make_shared<QKDeliveryListTableViewCell>();
  auto first = rowLink(true, true);
  cell->setFrame({0, 0, 375, QKDeliveryListTableViewCell::heightForCellWithObj(first)});
  // The frames can be read straight after this call because filling also places the views.
  cell->updateCellWithObj(first);
  EXPECT_FALSE(cell->commentLabel()->isHidden());
  EXPECT_GT(cell->commentLabel()->frame().origin.y, cell->privilegeLabel()->frame().origin.y);
  EXPECT_GT(cell->commentLabel()->frame().size.width, 0);
  auto second = rowLink(false, false);
  cell->updateCellWithObj(second);
  EXPECT_EQ(cell->deliveryHistory(), second);
  EXPECT_TRUE(cell->commentLabel()->isHidden());
  EXPECT_TRUE(cell->mileStoneDescLabel()->isHidden());
}

}  // namespace delivery_list_cell_test
