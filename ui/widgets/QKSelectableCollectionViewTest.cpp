/*
 * Drives a four-item selectable grid inside a shown window and checks what it tells its delegate
 * and how its cells look. One Pictures object is both data source and delegate; it logs the
 * selection callbacks as short strings, which a test reads and empties with take(). SetUp ends
 * with a reload and a layout pass, so a test starts with the items in place. A clock advanced by
 * hand decides when a fade ends.
 */
#include "ui/widgets/QKSelectableCollectionView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIViewController.h"
#include "testing/UITestSupport.h"
#include "ui/widgets/QKSelectableTableView.h"

using platform::NSIndexPath;
using platform::ObjectPtr;

namespace {

class Picture : public platform::Object {
  QK_OBJECT(Picture)
};

class Pictures : public QKSelectableCollectionViewDataSource,
                 public QKSelectableCollectionViewDelegate {
 public:
  std::vector<ObjectPtr> items;
  std::vector<std::string> heard;

  std::optional<std::vector<ObjectPtr>> collectionViewDatasInSection(QKSelectableCollectionView&,
                                                                     long) override {
    return items;
  }
  std::shared_ptr<QKSelectableCollectionViewCell> collectionViewCellForItemAtIndexPath(
      QKSelectableCollectionView& grid,
      const NSIndexPath& path) override {
    return std::dynamic_pointer_cast<QKSelectableCollectionViewCell>(
        grid.dequeueReusableCellWithReuseIdentifier("picture", path));
  }
  void collectionViewDidSelectedStateChanged(QKSelectableCollectionView&, long state) override {
    heard.push_back("state " + std::to_string(state));
  }
  void collectionViewDidSelectingChanged(QKSelectableCollectionView&, bool selecting) override {
    heard.push_back(selecting ? "selecting" : "not selecting");
  }
  // The path may be absent; it is logged as -1, which no real row uses, so a lost path would show
  // up in the expected strings.
  void collectionViewDidSelectChangedForCell(QKSelectableCollectionView&,
                                             bool checked,
                                             QKSelectableCollectionViewCell*,
                                             const std::optional<NSIndexPath>& path) override {
    heard.push_back((checked ? "checked " : "unchecked ") + std::to_string(path ? path->row : -1));
  }
  void collectionViewDidSelectedCell(QKSelectableCollectionView&,
                                     QKSelectableCollectionViewCell*,
                                     const NSIndexPath& path) override {
    heard.push_back("open " + std::to_string(path.row));
  }
  std::vector<std::string> take() { return std::exchange(heard, {}); }
};

class QKSelectableCollectionViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    for (int i = 0; i < 4; ++i) pictures->items.push_back(std::make_shared<Picture>());
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    // The mark frame expected further down follows from this size: 80 - 8 - 22 = 50 on both axes.
    layout->itemSize = {80, 80};
    grid = std::make_shared<QKSelectableCollectionView>(platform::CGRect{0, 0, 375, 600}, layout);
    // The name must match the one Pictures dequeues with, and be registered before layout asks for
    // cells.
    grid->registerClass([] { return std::make_shared<QKSelectableCollectionViewCell>(); },
                        "picture");
    auto screen = std::make_shared<platform::UIViewController>();
    screen->view()->addSubview(grid);
    window = show(screen);
    grid->setQk_dataSource(pictures);
    grid->setQk_delegate(pictures);
    grid->reloadData();
    grid->layoutIfNeeded();
  }
  // Runs pending layout first, so that cells a reload still owes exist before the lookup; a
  // missing cell or one of another class comes back as null.
  std::shared_ptr<QKSelectableCollectionViewCell> cell(long item) {
    grid->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKSelectableCollectionViewCell>(
        grid->cellForItemAtIndexPath({0, item}));
  }

  platform::ManualClock clock;
  std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
  std::shared_ptr<QKSelectableCollectionView> grid;
  std::shared_ptr<platform::UIWindow> window;
};

TEST_F(QKSelectableCollectionViewTest, SelectionModeDarkensEveryCellAndTapsCheck) {
  auto first = cell(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->selectedMaskView()->isHidden());
  grid->setSelecting(true);
  for (long i = 0; i < 4; ++i) {
    EXPECT_FALSE(cell(i)->selectedMaskView()->isHidden());
    EXPECT_FALSE(cell(i)->checkBoxButton()->isHidden());
  }
  // The mark sits 8 points inside the lower right corner.
  EXPECT_EQ(first->checkBoxButton()->frame(), (platform::CGRect{50, 50, 22, 22}));

  // The first three taps leave some items unchecked, so no state is reported; the fourth makes it
  // 4 of 4, and state 1 arrives before that item's own callback.
  for (long i = 0; i < 4; ++i) ASSERT_TRUE(grid->selectItemByTouch({0, i}));
  EXPECT_EQ(pictures->take(), (std::vector<std::string>{"selecting", "checked 0", "checked 1",
                                                        "checked 2", "state 1", "checked 3"}));
  EXPECT_TRUE(first->checkBoxButton()->on());

  // Leaving selection mode clears the checks first, so state 2 is heard before the mode change.
  grid->setSelecting(false);
  EXPECT_EQ(pictures->take(), (std::vector<std::string>{"state 2", "not selecting"}));
  EXPECT_TRUE(grid->selectedDatas().empty());
  EXPECT_FALSE(first->selectedMaskView()->isHidden());  // fading out
  // The mask stays visible until the fade has run; without this step the last check would still
  // see it.
  clock.advanceSeconds(0.25);
  EXPECT_TRUE(first->selectedMaskView()->isHidden());
}

TEST_F(QKSelectableCollectionViewTest, ATapOutsideSelectionModeOpensTheItem) {
  ASSERT_TRUE(grid->selectItemByTouch({0, 2}));
  EXPECT_EQ(pictures->take(), (std::vector<std::string>{"open 2"}));
  EXPECT_TRUE(grid->selectedDatas().empty());
}

TEST_F(QKSelectableCollectionViewTest, GridAndTableFlagsAreIndependent) {
  grid->setSelecting(true);
  ASSERT_TRUE(grid->selectItemByTouch({0, 1}));
  // Both flags sit on the same object. They are given opposite values and then swapped, to show
  // that neither write reaches the other.
  const auto& picture = *pictures->items[1];
  EXPECT_TRUE(isLsc_checked(picture));
  EXPECT_FALSE(isLst_checked(picture));
  setLst_checked(picture, true);
  setLsc_checked(picture, false);
  EXPECT_TRUE(isLst_checked(picture));
  EXPECT_FALSE(isLsc_checked(picture));
}

// Zero of zero checked items could count as all; the grid is expected to answer none (2) even
// right after selectAllCells.
TEST_F(QKSelectableCollectionViewTest, AnEmptyGridHasNothingSelected) {
  pictures->items.clear();
  grid->reloadData();
  grid->selectAllCells();
  EXPECT_EQ(grid->selectedState(), 2);
}

}  // namespace
