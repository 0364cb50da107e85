/*
 * Covers the data centre list from the caller's side: the fixture fills in three entries and an
 * optional initial choice, pushes the screen, and records what its callback hands back. The tests
 * compare the check marks and that record before and after leaving through the back arrow.
 */
#include "files/picker/QKDcListViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

// Builds a list entry; the id is what the tests later look for in handedBack_.
std::shared_ptr<QKDcModel> dc(const std::string& alias, const std::string& id) {
  auto model = std::make_shared<QKDcModel>();
  model->alias = alias;
  model->dcId = id;
  return model;
}

class QKDcListViewControllerTest : public ::testing::Test {
 protected:
  void open(std::shared_ptr<QKDcModel> current) {
    list_ = std::make_shared<QKDcListViewController>();
    list_->dcListArray = {dc("HybridCloud", "7"), dc("Frankfurt", "8"), dc("VantorCloud-Global acceleration", "9")};
    list_->currentDcModel = std::move(current);
    // A null choice is logged as "none" and one without an id as "?", so an empty log means that
    // the callback has not run.
    list_->setDcModelBlock = [this](const std::shared_ptr<QKDcModel>& chosen) {
      handedBack_.push_back(chosen ? chosen->dcId.value_or("?") : std::string("none"));
    };
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // Pushed on top of a plain root screen, because the list installs its own back arrow only when
    // the stack holds at least two screens.
    navigation_->pushViewController(list_, false);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  std::vector<bool> checks() {
    std::vector<bool> marks;
    auto& table = *list_->setDcTableView();
    for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
      // Asks the screen for the cell and not the table, so a row that is out of sight is covered
      // too.
      auto cell = list_->tableViewCellForRowAtIndexPath(table, platform::NSIndexPath::indexPathForRow(row, 0));
      // A row counts as checked only with both the accessory type and the drawn mark; either one
      // alone gives false.
      marks.push_back(cell->accessoryType() == platform::UITableViewCellAccessoryType::Checkmark &&
                      cell->accessoryView());
    }
    return marks;
  }
  void tapBack() {
    // The arrow is the custom view of the left bar item, so the tap goes to that control and runs
    // the screen's own block.
    auto button = std::dynamic_pointer_cast<platform::UIControl>(
        list_->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_TRUE(button);
    ASSERT_TRUE(qktest::tap(button));
    qktest::pumpUntilIdle();
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<platform::UINavigationController> navigation_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<QKDcListViewController> list_;
  std::vector<std::string> handedBack_;
};

TEST(QKDcDisplayName, KnownAliasesAreLocalisedOthersShownAsGiven) {
  EXPECT_EQ(qk_dcDisplayName(*dc("HybridCloud", "1")), QKUnity::getLocalizedString(std::string("HybridCloud")));
  EXPECT_EQ(qk_dcDisplayName(*dc("VantorCloud-Global acceleration", "1")),
            QKUnity::getLocalizedString(std::string("VantorCloud-Global acceleration")));
  EXPECT_EQ(qk_dcDisplayName(*dc("Frankfurt", "1")), "Frankfurt");
  // A model without an alias is shown as empty text.
  EXPECT_EQ(qk_dcDisplayName(QKDcModel{}), "");
}

TEST_F(QKDcListViewControllerTest, PickingMovesTheCheckAndBackHandsThePickOver) {
  open(nullptr);
  EXPECT_EQ(list_->title(), QKUnity::getLocalizedString(std::string("DataCenter")));
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, false})) << "nothing chosen yet";
  // Row 1 is Frankfurt, whose id "8" is what the back arrow has to hand over further down.
  ASSERT_TRUE(qktest::tapRow(*list_->setDcTableView(), platform::NSIndexPath::indexPathForRow(1, 0)));
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(navigation_->topViewController(), list_) << "picking does not leave";
  EXPECT_TRUE(handedBack_.empty());
  window_->layoutIfNeeded();
  // The picture is written but not compared with another; the check is only that writing it
  // reports no error.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/dc_list.png"), std::nullopt);
  tapBack();
  EXPECT_EQ(handedBack_, (std::vector<std::string>{"8"}));
  EXPECT_NE(navigation_->topViewController(), list_);
}

TEST_F(QKDcListViewControllerTest, LeavingUntouchedHandsBackTheCallersChoiceMatchedByAlias) {
  // The alias is that of row 0, but the id is in no list entry. The check on row 0 shows that
  // matching goes by alias, and getting "other id" back instead of "7" shows that the caller's own
  // model is returned untouched.
  open(dc("HybridCloud", "other id"));
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, false}));
  tapBack();
  EXPECT_EQ(handedBack_, (std::vector<std::string>{"other id"}));
}

}  // namespace
