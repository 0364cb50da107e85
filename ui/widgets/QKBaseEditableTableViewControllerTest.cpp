/*
 * Drives an editable list screen inside a real window with simulated taps and swipes, then checks
 * what a user would see: bar titles and items, tool-bar slots and checked rows. The fixture shows
 * a FileList, hands it an EntrySource with three rows and turns selection on. The screen asks the
 * source for rows and tool-bar items, while the source asks the screen for its current selection,
 * so the link is exercised both ways. The source notes the calls it hears in a list that tests
 * compare in order. Multi-select texts are looked up by key, so the expectations hold in whichever
 * language is loaded.
 */
#include "ui/widgets/QKBaseEditableTableViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UINavigationItem.h"
#include "testing/UITestSupport.h"

using platform::NSIndexPath;
using platform::ObjectPtr;

namespace {

// The texts as the language table gives them.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
// Puts n in place of the first %@ of the localized format; a format equal to the key would give
// "Select2 items" for 2. The text has to contain %@, since replace throws std::out_of_range when
// find comes back with npos.
std::string selectedCount(int n) {
  std::string format = text("Select%@ items");
  return format.replace(format.find("%@"), 2, std::to_string(n));
}

// An empty row value; the tests count these objects and never look inside them.
class Entry : public platform::Object {
  QK_OBJECT(Entry)
};

// A list's content: rows, and the tool-bar actions that fit the selection.
class EntrySource : public QKBaseEditableTableViewControllerDataSource {
  QK_OBJECT(EntrySource)

 public:
  std::vector<ObjectPtr> entries;
  // This flag and the next are taken up when the source is handed to the screen, so a test that
  // changes one calls reloadDataSource again.
  bool refreshes = true;
  bool swipes = true;
  // Callbacks in order of arrival. SetUp clears the list at its end, so start-up calls do not show
  // up in a test's expectations.
  std::vector<std::string> heard;

  bool pullToRefreshEnable() override { return refreshes; }
  bool editable() override { return swipes; }
  // Delete always; Rename only for one entry.
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override {
    // The link to the screen is weak and can be empty; the count is then 0 and Delete alone is
    // offered.
    auto controller = editableTableViewController();
    size_t checked = controller ? controller->selectedDatas().size() : 0;
    std::vector<std::shared_ptr<QKBottomToolBarItem>> items{item("Delete")};
    if (checked == 1) items.push_back(item("Rename"));
    return items;
  }
  std::optional<std::vector<ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&,
                                                                long) override {
    // The same rows whatever the section, which fits the single section the base class reports. An
    // emptied list is still an answer, unlike the base class's nullopt.
    return entries;
  }
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const NSIndexPath& path) override {
    // The identifier has to match the one registered in SetUp. The cast yields null if the table
    // hands back another kind of cell.
    return std::dynamic_pointer_cast<QKSelectableTableViewCell>(
        table.dequeueReusableCellWithIdentifier("entry", path));
  }
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const NSIndexPath&) override {
    return 60;
  }
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell*,
                                const NSIndexPath& path) override {
    heard.push_back("open " + std::to_string(path.row));
  }
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& tapped) override {
    auto controller = editableTableViewController();
    // Notes the selection size and the editing state at the moment of the call, which lets a test
    // prove that the action arrives before multi-select is torn down. Items of this source come
    // from item(), so normalTitle is set.
    heard.push_back(*tapped->normalTitle + " " +
                    std::to_string(controller ? controller->selectedDatas().size() : 0) +
                    (controller && controller->isEditing() ? " while editing" : ""));
  }
  void viewDidAppear(bool) override { heard.push_back("didAppear"); }
  void didStartRefresh() override { heard.push_back("refresh"); }

  static std::shared_ptr<QKBottomToolBarItem> item(const std::string& title) {
    auto made = std::make_shared<QKBottomToolBarItem>();
    made->normalTitle = title;
    return made;
  }
};

// The smallest screen with a visible edit button: the base class returns no right-hand items, so
// this one adds editButton() and a fixed title for the time outside multi-select.
class FileList : public QKBaseEditableTableViewController {
  QK_OBJECT(FileList)

 public:
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> rightNavBarItems() override {
    return {editButton()};
  }
  std::string navTitle() override { return "Files"; }
};

class QKBaseEditableTableViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // The tool bar goes into the key window, so there is one before the screen loads.
    window = std::make_shared<platform::UIWindow>();
    window->makeKeyAndVisible();
    window->setRootViewController(screen);
    window->layoutIfNeeded();
    // Registered before the source is attached, because the reload can make the table ask for
    // cells under this identifier.
    screen->tableView()->registerClassForCellReuseIdentifier<QKSelectableTableViewCell>("entry");
    for (int i = 0; i < 3; ++i) source->entries.push_back(std::make_shared<Entry>());
    // The entries are already filled in, so this reload finds three rows.
    screen->reloadDataSource(source, false);
    // Selection is off by default, and the edit button cannot be tapped without it.
    screen->setSelectable(true);
    screen->viewDidAppear(false);
    window->layoutIfNeeded();
    source->heard.clear();
  }

  // The edit item wraps a real button as its custom view, so a tap has to go to that button and
  // not through the item's own action as in tapItem.
  std::shared_ptr<platform::UIButton> editControl() {
    return std::dynamic_pointer_cast<platform::UIButton>(screen->editButton()->customView());
  }
  // The user taps a title item of the navigation bar.
  static bool tapItem(const std::shared_ptr<platform::UIBarButtonItem>& item) {
    // A missing or disabled item gives false, so asserting the result also proves that the item
    // could be tapped.
    if (!item || !item->isEnabled()) return false;
    item->sendAction();
    return true;
  }
  std::string title() { return screen->navigationItem()->title(); }
  std::string leftTitle() {
    auto item = screen->navigationItem()->leftBarButtonItem();
    // A missing item reads as an empty title, which fails a text comparison instead of crashing
    // the test.
    return item ? item->title() : "";
  }
  void tapRow(long row) {
    // Layout puts the row's cell in place before the tap is aimed at it.
    screen->tableView()->layoutIfNeeded();
    qktest::tapRow(*screen->tableView(), {0, row});
  }
  // The titles of the items the tool bar shows.
  std::vector<std::string> barTitles() {
    // Reads the cells on display and not the source's answer, so a bar that missed a refresh is
    // noticed. A slot without a cell or item reads "-", an item without a title "?".
    std::vector<std::string> titles;
    auto& bar = *screen->bottomToolBar();
    bar.layoutIfNeeded();
    auto& strip = *bar.contentCollectionView();
    for (long i = 0; i < strip.numberOfItemsInSection(0); ++i) {
      auto cell = std::dynamic_pointer_cast<QKBottomToolBarItemCollectionViewCell>(
          strip.cellForItemAtIndexPath({0, i}));
      titles.push_back(cell && cell->item() ? cell->item()->normalTitle.value_or("?") : "-");
    }
    return titles;
  }

  // Declared before the screen, so it is constructed earlier and destroyed later.
  platform::ManualClock clock;
  std::shared_ptr<FileList> screen = std::make_shared<FileList>();
  std::shared_ptr<EntrySource> source = std::make_shared<EntrySource>();
  std::shared_ptr<platform::UIWindow> window;
};

TEST_F(QKBaseEditableTableViewControllerTest, TheEditButtonStartsMultiSelectAndCancelEndsIt) {
  EXPECT_EQ(title(), "Files");
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->editButton());
  EXPECT_FALSE(screen->bottomToolBar()->isShown());

  ASSERT_TRUE(qktest::tap(editControl()));
  EXPECT_TRUE(screen->isEditing());
  EXPECT_EQ(title(), text("Select a document"));
  EXPECT_EQ(leftTitle(), text("select all"));
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->cancelButtonItem());
  EXPECT_TRUE(screen->bottomToolBar()->isShown());
  EXPECT_EQ(screen->bottomToolBar()->superview(), window);
  EXPECT_EQ(barTitles(), (std::vector<std::string>{"Delete"}));
  // Tapping edit again while editing does nothing.
  EXPECT_TRUE(qktest::tap(editControl()));
  EXPECT_TRUE(screen->isEditing());

  // Checks a row so that the final expectation means something: with nothing checked, the
  // selection would be empty even if cancel failed to clear it.
  tapRow(1);
  ASSERT_TRUE(tapItem(screen->cancelButtonItem()));
  EXPECT_FALSE(screen->isEditing());
  EXPECT_EQ(title(), "Files");
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->editButton());
  EXPECT_FALSE(screen->bottomToolBar()->isShown());
  EXPECT_TRUE(screen->selectedDatas().empty());
}

TEST_F(QKBaseEditableTableViewControllerTest, ARowSwipeStartsAndEndsMultiSelectWhenEditable) {
  screen->tableView()->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<QKSelectableTableViewCell>(
      screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  // Fires the cell's own recognizers for one direction. Without a match nothing happens, so the
  // expectations after the call carry the proof. The cell is captured by reference, so the lambda
  // acts on the new one after it is fetched again below.
  auto swipe = [&](platform::UISwipeGestureRecognizerDirection direction) {
    for (const auto& r : cell->gestureRecognizers())
      if (auto* s = dynamic_cast<platform::UISwipeGestureRecognizer*>(r.get()))
        if (s->direction() == direction) qktest::fireSwipe(*s, direction);
  };
  swipe(platform::UISwipeGestureRecognizerDirectionRight);
  EXPECT_TRUE(screen->isEditing());
  swipe(platform::UISwipeGestureRecognizerDirectionLeft);
  EXPECT_FALSE(screen->isEditing());

  // A data source that is not editable keeps swipes from starting it.
  source->swipes = false;
  // Handing over the same source again makes the screen read the changed flag.
  screen->reloadDataSource(source, false);
  screen->tableView()->layoutIfNeeded();
  cell = std::dynamic_pointer_cast<QKSelectableTableViewCell>(
      screen->tableView()->cellForRowAtIndexPath({0, 0}));
  swipe(platform::UISwipeGestureRecognizerDirectionRight);
  EXPECT_FALSE(screen->isEditing());
}

TEST_F(QKBaseEditableTableViewControllerTest, TheTitleAndToolBarFollowTheSelection) {
  ASSERT_TRUE(qktest::tap(editControl()));
  tapRow(0);
  EXPECT_EQ(title(), selectedCount(1));
  // The source adds Rename for a count of exactly 1, so the bar must ask again at each change: one
  // checked row gives two items, two rows give one.
  EXPECT_EQ(barTitles(), (std::vector<std::string>{"Delete", "Rename"}));
  tapRow(2);
  EXPECT_EQ(title(), selectedCount(2));
  EXPECT_EQ(barTitles(), (std::vector<std::string>{"Delete"}));
  // The third of three rows completes the selection and flips the left item; unchecking it leaves
  // two and flips the item back.
  tapRow(1);
  EXPECT_EQ(leftTitle(), text("unselect all"));
  tapRow(1);
  EXPECT_EQ(leftTitle(), text("select all"));
  tapRow(0);
  tapRow(2);
  EXPECT_EQ(title(), text("Select a document"));
}

TEST_F(QKBaseEditableTableViewControllerTest, SelectAllFlipsToUnselectAllAndBack) {
  // Outside editing the item does nothing.
  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));
  EXPECT_TRUE(screen->selectedDatas().empty());

  ASSERT_TRUE(qktest::tap(editControl()));
  // Starts from one of three checked, so the result tells completing (3) apart from inverting (2)
  // and clearing (0).
  tapRow(1);
  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));  // some checked: checks all
  EXPECT_EQ(screen->selectedDatas().size(), 3u);
  EXPECT_EQ(leftTitle(), text("unselect all"));
  EXPECT_EQ(title(), selectedCount(3));
  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));  // all checked: unchecks all
  EXPECT_TRUE(screen->selectedDatas().empty());
  EXPECT_EQ(leftTitle(), text("select all"));
  EXPECT_EQ(title(), text("Select a document"));
  // Checks survive a reload of the list.
  tapRow(2);
  screen->tableView()->reloadData();
  screen->tableView()->layoutIfNeeded();
  // Fetched again because the reload may put another cell object at this row; the check mark has
  // to follow the row.
  auto cell = std::dynamic_pointer_cast<QKSelectableTableViewCell>(
      screen->tableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->isChecked());
  EXPECT_EQ(screen->selectedDatas().size(), 1u);
}

TEST_F(QKBaseEditableTableViewControllerTest, AnEmptyListNeverClaimsAllSelected) {
  source->entries.clear();
  screen->reloadDataSource(source, false);
  ASSERT_TRUE(qktest::tap(editControl()));
  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));
  // Zero checked out of zero rows could pass for "all checked"; the state has to stay None so that
  // the left item keeps offering select all.
  EXPECT_EQ(screen->selectableTableView()->selectedState(), QKSelectedStateNone);
  EXPECT_EQ(leftTitle(), text("select all"));
  EXPECT_EQ(title(), text("Select a document"));
}

TEST_F(QKBaseEditableTableViewControllerTest, AToolBarActionRunsThenEndsMultiSelect) {
  ASSERT_TRUE(qktest::tap(editControl()));
  tapRow(0);
  auto& strip = *screen->bottomToolBar()->contentCollectionView();
  // Called for its layout pass, which creates the slots; the returned titles are not needed. Slot
  // 1 is Rename, present because exactly one row is checked.
  barTitles();
  auto slot = std::dynamic_pointer_cast<QKBottomToolBarItemCollectionViewCell>(
      strip.cellForItemAtIndexPath({0, 1}));
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(qktest::tap(slot->iconButton()));
  // The data source saw the selection, then the screen left multi-select.
  EXPECT_EQ(source->heard, (std::vector<std::string>{"Rename 1 while editing"}));
  EXPECT_FALSE(screen->isEditing());
  EXPECT_TRUE(screen->selectedDatas().empty());
}

TEST_F(QKBaseEditableTableViewControllerTest, SwitchingDataSourcesLeavesMultiSelectAndItsHeader) {
  EXPECT_NE(screen->tableView()->refreshHeader(), nullptr);
  ASSERT_TRUE(qktest::tap(editControl()));
  // One row and no refresh, so the row count of 1 instead of 3 and the missing header can only
  // come from this source.
  auto other = std::make_shared<EntrySource>();
  other->refreshes = false;
  other->entries.push_back(std::make_shared<Entry>());
  screen->reloadDataSource(other, false);
  EXPECT_FALSE(screen->isEditing());
  EXPECT_EQ(screen->tableView()->refreshHeader(), nullptr);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(other->editableTableViewController(), screen);
  // Outside multi-select a tap opens the row instead of checking it, and the old source must hear
  // nothing.
  tapRow(0);
  EXPECT_EQ(other->heard, (std::vector<std::string>{"open 0"}));
  EXPECT_TRUE(source->heard.empty());
}

TEST_F(QKBaseEditableTableViewControllerTest, TurningSelectableOffEndsEditingAndDisablesEdit) {
  ASSERT_TRUE(qktest::tap(editControl()));
  screen->setSelectable(false);
  EXPECT_FALSE(screen->isEditing());
  EXPECT_FALSE(screen->editButton()->isEnabled());
  // The button inside the item has to refuse the tap too, not just the bar item around it.
  EXPECT_FALSE(qktest::tap(editControl()));
}

TEST(QKBaseEditableTableViewControllerBareTest, WithoutADataSourceEverythingIsNeutral) {
  // Runs without the fixture, so it clears queued main-queue work and application state itself,
  // and resets the application again at the end so that its key window does not reach later tests.
  platform::MainQueue::shared().discardPending();
  platform::UIApplication::resetForTesting();
  auto window = std::make_shared<platform::UIWindow>();
  window->makeKeyAndVisible();
  auto screen = std::make_shared<QKBaseEditableTableViewController>();
  window->setRootViewController(screen);
  window->layoutIfNeeded();
  auto& table = *screen->tableView();
  table.reloadData();
  EXPECT_EQ(table.numberOfSections(), 1);
  EXPECT_EQ(table.numberOfRowsInSection(0), 0);
  // setSelectable was not called on this screen, so this also shows that starting multi-select
  // from code does not depend on it.
  screen->setSelecting(true);
  EXPECT_TRUE(screen->isEditing());
  EXPECT_EQ(screen->navigationItem()->title(), text("Select a document"));
  EXPECT_EQ(screen->numberOfItemsAtBottomToolBar(*screen->bottomToolBar()), 0);
  EXPECT_EQ(screen->imageWhenNoData(), nullptr);
  // These calls have no expectation of their own; getting through them without a source is the
  // check.
  screen->didStartRefresh();
  screen->viewDidAppear(false);
  screen->setSelecting(false);
  platform::UIApplication::resetForTesting();
}

}  // namespace
