/*
 * Drives a selectable table through swipes, taps, drags and reloads in a real window, then tests
 * its cell alone. Rows acts as data source and delegate: the table reads its sections, and its
 * callbacks are written to one ordered log of short strings. Tests clear that log with take()
 * after their preparation, so the next expectation sees just the events of the step under test.
 * Check flags sit on the shared Item objects, which is why tests can read or set them without
 * going through the table.
 */
#include "ui/widgets/QKSelectableTableView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "testing/UITestSupport.h"

using platform::NSIndexPath;
using platform::ObjectPtr;

namespace {

// The table keeps a row's check flag on its data object, so rows need objects with an identity of
// their own rather than plain strings.
class Item : public platform::Object {
  QK_OBJECT(Item)

 public:
  explicit Item(std::string name) : name(std::move(name)) {}
  std::string name;
};

using Items = std::vector<ObjectPtr>;

Items makeItems(int count) {
  Items items;
  for (int i = 0; i < count; ++i) items.push_back(std::make_shared<Item>("item " + std::to_string(i)));
  return items;
}

// The rows of a list screen and what its delegate heard.
class Rows : public QKSelectableTableViewDataSource, public QKSelectableTableViewDelegate {
 public:
  // Section numbers are the keys. The section count is the map's size, so keys have to run from 0
  // without gaps for the table to ask for the right ones.
  std::map<long, std::optional<Items>> sections;
  // One entry per recorded callback in order of arrival, so a comparison checks the order and the
  // number of calls as well as their content.
  std::vector<std::string> heard;
  // Just the size of this list matters: it sets how many buttons a row gets, and its elements are
  // not handed out.
  std::vector<std::shared_ptr<platform::UIButton>> buttons;

  std::optional<Items> tableViewDatasInSection(QKSelectableTableView&, long section) override {
    auto it = sections.find(section);
    // An absent key and a stored nullopt look the same to the table: both mean a section without
    // data, unlike an empty Items, which is data with no rows.
    return it == sections.end() ? std::nullopt : it->second;
  }
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const NSIndexPath& path) override {
    return std::dynamic_pointer_cast<QKSelectableTableViewCell>(
        table.dequeueReusableCellWithIdentifier("row", path));
  }
  std::optional<long> numberOfSectionsInTableView(QKSelectableTableView&) override {
    return static_cast<long>(sections.size());
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                         const NSIndexPath&) override {
    return 50;
  }
  void tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) override {
    heard.push_back("state " + std::to_string(state));
  }
  void tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) override {
    heard.push_back(selecting ? "selecting" : "not selecting");
  }
  void tableViewDidSelectChangedForCell(QKSelectableTableView&,
                                        bool checked,
                                        QKSelectableTableViewCell*,
                                        const std::optional<NSIndexPath>& path) override {
    // A missing path is logged as row -1, which keeps it apart from row 0.
    heard.push_back((checked ? "checked " : "unchecked ") + std::to_string(path ? path->row : -1));
  }
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell* cell,
                                const NSIndexPath& path) override {
    heard.push_back("open " + std::to_string(path.row) + (cell ? "" : " without cell"));
  }
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const NSIndexPath&) override {
    // No buttons is answered with nullopt rather than an empty list, so rows have none unless a
    // test resizes the list.
    if (buttons.empty()) return std::nullopt;
    // Each row gets buttons of its own.
    std::vector<std::shared_ptr<platform::UIButton>> made;
    for (size_t i = 0; i < buttons.size(); ++i)
      made.push_back(platform::UIButton::buttonWithType(platform::UIButtonType::Custom));
    return made;
  }
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long index,
                                             QKSelectableTableViewCell&,
                                             const std::optional<NSIndexPath>& path) override {
    heard.push_back("button " + std::to_string(index) + " of " +
                    std::to_string(path ? path->row : -1));
  }
  // Returns the log and leaves it empty in one step, so nothing is counted twice.
  std::vector<std::string> take() { return std::exchange(heard, {}); }
};

class QKSelectableTableViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    rows->sections[0] = makeItems(3);
    // The cell class is registered before the reload, because the data source dequeues its rows by
    // this identifier.
    table->registerClassForCellReuseIdentifier<QKSelectableTableViewCell>("row");
    table->setFrame({0, 0, 375, 600});
    auto screen = std::make_shared<platform::UIViewController>();
    screen->view()->addSubview(table);
    window = show(screen);
    // Both roles are set before reloadData so that the first load already sees the three items and
    // the row height of 50.
    table->setQk_dataSource(rows);
    table->setQk_delegate(rows);
    table->reloadData();
    table->layoutIfNeeded();
  }

  std::shared_ptr<QKSelectableTableViewCell> cell(long row, long section = 0) {
    // Pending layout is done first, so that a row asked for right after a reload or a mode change
    // has its cell and current frames.
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKSelectableTableViewCell>(
        table->cellForRowAtIndexPath({section, row}));
  }
  // The user swipes the row in the direction.
  bool swipe(long row, platform::UISwipeGestureRecognizerDirection direction) {
    auto c = cell(row);
    // False stands for a missing cell as well as for a missing recogniser, so EXPECT_TRUE on a
    // swipe also proves that the row listens for that direction.
    if (!c) return false;
    for (const auto& r : c->gestureRecognizers())
      if (auto* s = dynamic_cast<platform::UISwipeGestureRecognizer*>(r.get()))
        if (s->direction() == direction) return qktest::fireSwipe(*s, direction);
    return false;
  }
  void tap(long row, long section = 0) { qktest::tapRow(*table, {section, row}); }
  // The vector is a copy but its pointers are shared, so flags set through it reach the table's
  // objects. The section must hold data, since the optional is dereferenced unchecked.
  Items items(long section = 0) { return *rows->sections[section]; }

  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<QKSelectableTableView> table = std::make_shared<QKSelectableTableView>();
  std::shared_ptr<platform::UIWindow> window;
};

constexpr auto kRight = platform::UISwipeGestureRecognizerDirectionRight;
constexpr auto kLeft = platform::UISwipeGestureRecognizerDirectionLeft;

TEST_F(QKSelectableTableViewTest, RowSwipesSwitchSelectionModeOnlyWhenSelectable) {
  struct Case {
    bool selectable;
    bool selectingBefore;
    platform::UISwipeGestureRecognizerDirection direction;
    bool selectingAfter;
  };
  // Columns are: selectable, mode before, swipe, mode after. Right enters and left leaves, a swipe
  // towards the current mode changes nothing, and the last two cases show that a table that is not
  // selectable ignores both.
  const Case cases[] = {
      {true, false, kRight, true},  {true, true, kLeft, false},  {true, true, kRight, true},
      {true, false, kLeft, false},  {false, false, kRight, false}, {false, true, kLeft, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selectable << c.selectingBefore << c.direction);
    // The starting mode is set while the table is selectable, and the case's own value follows.
    // That order lets the last case begin in selection mode with selectable off.
    table->setSelectable(true);
    table->setSelecting(c.selectingBefore);
    table->setSelectable(c.selectable);
    // Drops the events caused by preparing the case, which differ with the mode the previous case
    // left behind.
    rows->take();
    EXPECT_TRUE(swipe(1, c.direction));
    EXPECT_EQ(table->isSelecting(), c.selectingAfter);
    bool changed = c.selectingBefore != c.selectingAfter;
    // Entering sends one event, the mode change. Leaving sends two, because the aggregate state
    // goes to none before the mode change is told.
    EXPECT_EQ(rows->take().size(), changed ? (c.selectingAfter ? 1u : 2u) : 0u);
    // Row 1 was swiped but row 0 is checked here: the mode belongs to the table and reaches its
    // other rows too.
    EXPECT_EQ(cell(0)->isSelecting(), c.selectingAfter);
  }
}

TEST_F(QKSelectableTableViewTest, SelectionModeSlidesTheCheckColumnInAndTheContentAside) {
  auto row = cell(0);
  // Outside selection mode the column starts at -38 and is 38 wide, so its right edge touches 0
  // and nothing of it shows.
  EXPECT_EQ(row->checkBoxContainer()->frame().maxX(), 0);
  EXPECT_EQ(row->customContentView()->frame().minX(), 0);
  EXPECT_TRUE(swipe(0, kRight));
  EXPECT_EQ(row->checkBoxContainer()->frame(), (platform::CGRect{0, 0, 38, 50}));
  EXPECT_EQ(row->customContentView()->frame().minX(), 38);
  // The content moves but does not shrink, so subclasses' views keep their layout during the
  // slide.
  EXPECT_EQ(row->customContentView()->frame().width(), row->contentView()->bounds().width());
  // Centred in the column.
  EXPECT_EQ(row->checkBoxButton()->frame(), (platform::CGRect{8, 14, 22, 22}));
}

TEST_F(QKSelectableTableViewTest, TapsCheckRowsAndTheAggregateStateFollows) {
  table->setSelecting(true);
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"selecting"}));
  EXPECT_EQ(table->selectedState(), QKSelectedStateSome);  // entering changes no state

  tap(0);
  tap(1);
  // Two of three rows checked is still "some", the state the table began with, so no state event
  // comes between the taps.
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"checked 0", "checked 1"}));
  tap(2);
  // The third check completes the set. The state event comes before the row's own event, so a
  // delegate hears the new total first.
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"state 1", "checked 2"}));
  EXPECT_EQ(table->selectedDatas().size(), 3u);
  EXPECT_TRUE(cell(2)->isChecked());
  EXPECT_TRUE(cell(2)->isSelected());  // the grey look of a checked row
  EXPECT_FALSE(table->indexPathForSelectedRow());  // the platform selection never stays

  tap(1);
  // Unchecking one of three drops the state from all (1) back to some (0), again told before the
  // row's event.
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"state 0", "unchecked 1"}));
  tap(0);
  tap(2);
  rows->take();
  // Unchecking everything by hand is still "some"; only deselect all says "none".
  EXPECT_EQ(table->selectedState(), QKSelectedStateSome);
  EXPECT_TRUE(table->selectedDatas().empty());
  // Nothing is checked any more, yet this call still moves the state from some to none.
  table->deSelectAllCells();
  EXPECT_EQ(table->selectedState(), QKSelectedStateNone);
}

TEST_F(QKSelectableTableViewTest, ChecksLiveOnTheDataObjectsAndSurviveReloads) {
  table->setSelecting(true);
  tap(1);
  // The pointer is kept so that the same object can be followed across the reload and into the
  // second table.
  auto checkedItem = items()[1];
  EXPECT_TRUE(isLst_checked(*checkedItem));
  table->reloadData();
  EXPECT_TRUE(cell(1)->isChecked());
  EXPECT_FALSE(cell(0)->isChecked());
  // A second table on the same objects sees the same flags.
  auto other = std::make_shared<QKSelectableTableView>();
  // This table is given a data source and no delegate, and nobody taps it. Its selection can
  // therefore come just from the flags on the shared objects.
  other->setQk_dataSource(rows);
  other->reloadData();
  EXPECT_EQ(other->selectedDatas(), (Items{checkedItem}));
  // Leaving selection mode clears every flag, of rows on show or not.
  rows->sections[0]->push_back(std::make_shared<Item>("far below"));
  table->reloadData();
  // The flag is set straight on the object, so no tap or table call has recorded this row as
  // checked. Leaving the mode must still find it through the data.
  setLst_checked(*items().back(), true);
  rows->take();
  table->setSelecting(false);
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"state 2", "not selecting"}));
  for (const auto& item : items()) EXPECT_FALSE(isLst_checked(*item));
}

TEST_F(QKSelectableTableViewTest, SelectAllForcesTheFlagsOfRowsThatComeLater) {
  table->setSelecting(true);
  table->selectAllCells();
  EXPECT_EQ(table->selectedState(), QKSelectedStateAll);
  for (long r = 0; r < 3; ++r) EXPECT_TRUE(cell(r)->isChecked());
  // The new item arrives unchecked while the state is "all", and the reload has to check it, or
  // the state would no longer be true.
  rows->sections[0]->push_back(std::make_shared<Item>("new"));
  table->reloadData();
  EXPECT_TRUE(isLst_checked(*items().back()));
  table->deSelectAllCells();
  rows->sections[0]->push_back(std::make_shared<Item>("newer"));
  // The opposite case: the item arrives checked while the state is "none", and the reload has to
  // clear its flag.
  setLst_checked(*items().back(), true);
  table->reloadData();
  EXPECT_FALSE(isLst_checked(*items().back()));
}

TEST_F(QKSelectableTableViewTest, AnEmptyListHasNothingSelected) {
  // One section with zero rows, so the table has data but nothing that could be checked.
  rows->sections = {{0, Items{}}};
  table->reloadData();
  table->setSelecting(true);
  rows->take();
  table->selectAllCells();
  // With no rows, "all checked" would hold trivially; the table answers none instead, so controls
  // do not offer to unselect.
  EXPECT_EQ(table->selectedState(), QKSelectedStateNone);
  EXPECT_TRUE(table->allDatas().empty());

  // A table without a data source falls back to one empty section, and selecting all ends in none
  // there too.
  auto bare = std::make_shared<QKSelectableTableView>();
  bare->reloadData();
  EXPECT_EQ(bare->numberOfSections(), 1);
  EXPECT_EQ(bare->numberOfRowsInSection(0), 0);
  bare->selectAllCells();
  EXPECT_EQ(bare->selectedState(), QKSelectedStateNone);
}

TEST_F(QKSelectableTableViewTest, ASectionWithoutDataIsEmptyAndTheOthersFill) {
  rows->sections = {{0, makeItems(2)}, {1, std::nullopt}, {2, makeItems(1)}};
  table->reloadData();
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  EXPECT_EQ(table->numberOfRowsInSection(1), 0);
  EXPECT_EQ(table->numberOfRowsInSection(2), 1);
  // datas() is keyed by the section number as text. A section without data gets no entry, and the
  // total of 3 comes from 2 rows plus 1.
  EXPECT_EQ(table->datas().count("1"), 0u);
  EXPECT_EQ(table->allDatas().size(), 3u);
}

TEST_F(QKSelectableTableViewTest, ATapOutsideSelectionModeOpensAndChecksNothing) {
  tap(2);
  // The same tap that checks a row in selection mode is passed on as an opening here, and the
  // exact log shows that no check event goes with it.
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"open 2"}));
  EXPECT_TRUE(table->selectedDatas().empty());
  EXPECT_FALSE(cell(2)->isChecked());
}

TEST_F(QKSelectableTableViewTest, SwipeButtonsShowOnlyOutsideSelectionMode) {
  // Two empty entries are enough, since Rows takes just the count from this list and makes new
  // buttons for the row.
  rows->buttons.resize(2);
  table->reloadData();
  // The cell is fetched after the reload, so it is one that was set up with the new buttons.
  auto row = cell(1);
  ASSERT_EQ(row->rightButtons().size(), 2u);
  EXPECT_EQ(row->rightTransition(), platform::SwipeTransition::Drag);
  // A drag to the right never reveals anything.
  EXPECT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{60, 0}}));
  EXPECT_FALSE(row->isSwipeRevealed());
  EXPECT_FALSE(qktest::tap(row->rightButtons()[1]));  // hidden: out of reach

  EXPECT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  EXPECT_TRUE(row->isSwipeRevealed());
  EXPECT_TRUE(qktest::tap(row->rightButtons()[1]));
  // Index 1 is the second button and the last number is the row, so the tap is traced to both.
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"button 1 of 1"}));
  EXPECT_FALSE(row->isSwipeRevealed());  // the table has them hidden again

  table->setSelecting(true);
  rows->take();
  // The very drag that revealed the buttons above now does nothing, so the mode alone makes the
  // difference.
  EXPECT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  EXPECT_FALSE(row->isSwipeRevealed());
}

TEST_F(QKSelectableTableViewTest, SettingTheCurrentModeOrStateSendsNothing) {
  table->setSelecting(false);
  // A new table is already out of selection mode and in the "some" state, so both calls set what
  // is there.
  table->setSelectedState(QKSelectedStateSome);
  EXPECT_TRUE(rows->take().empty());
  table->setSelectedState(QKSelectedStateAll);
  // Setting the state directly sends the state event alone, with no event per row.
  EXPECT_EQ(rows->take(), (std::vector<std::string>{"state 1"}));
}

// The cell on its own.

class LeadingCell : public QKSelectableTableViewCell {
  QK_OBJECT(LeadingCell)

 public:
  // Any answer of 0 or more is used as the x position as it stands, so this cell's mark is not
  // centred.
  double leadingOfCheckButton() const override { return 13; }
};

TEST(QKSelectableTableViewCellTest, OnlyAFinishedSwipeReachesTheBlock) {
  auto cell = std::make_shared<QKSelectableTableViewCell>();
  cell->setFrame({0, 0, 320, 50});
  std::vector<unsigned long> heard;
  // A plain pointer is enough, because the cell owns the recogniser and outlives its use here.
  platform::UISwipeGestureRecognizer* left = nullptr;
  for (const auto& r : cell->gestureRecognizers())
    if (auto* s = dynamic_cast<platform::UISwipeGestureRecognizer*>(r.get()))
      if (s->direction() == kLeft) left = s;
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(qktest::fireSwipe(*left, kLeft));  // no block yet: ignored
  cell->setSwipeBlock([&](unsigned long direction) { heard.push_back(direction); });
  // Cancelled and failed swipes also change the recogniser's state, but the cell passes on nothing
  // except Ended.
  left->setState(platform::UIGestureRecognizerState::Cancelled);
  left->setState(platform::UIGestureRecognizerState::Failed);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(qktest::fireSwipe(*left, kLeft));
  // Exactly one entry: the swipe made before the block was set is not stored and delivered later.
  EXPECT_EQ(heard, (std::vector<unsigned long>{kLeft}));
}

TEST(QKSelectableTableViewCellTest, TheCheckMarkAnimatesOnTheMainQueueClock) {
  // Time moves only when the test advances this clock, so the checks around the animation's end do
  // not depend on real time.
  platform::ManualClock clock;
  auto cell = std::make_shared<QKSelectableTableViewCell>();
  auto box = cell->checkBoxButton();
  EXPECT_EQ(box->animationDuration(), 0.3);
  EXPECT_FALSE(box->isUserInteractionEnabled());
  cell->setChecked(true, true);
  EXPECT_TRUE(box->on());
  EXPECT_TRUE(box->isAnimating());
  EXPECT_TRUE(cell->isSelected());
  // 0.29 s is just short of the 0.3 s duration; the further 0.02 s below brings it to 0.31 s, just
  // past the end.
  clock.advanceSeconds(0.29);
  EXPECT_TRUE(box->isAnimating());
  // The value already shown does not restart the animation.
  long started = box->animationCount();
  cell->setChecked(true, true);
  // The flag and the box both show true already, so setChecked returns before it reaches the
  // toggle.
  EXPECT_EQ(box->animationCount(), started);
  clock.advanceSeconds(0.02);
  EXPECT_FALSE(box->isAnimating());
}

TEST(QKSelectableTableViewCellTest, LeavingSelectionTakesTheHighlightAwayAtOnce) {
  platform::ManualClock clock;
  auto cell = std::make_shared<QKSelectableTableViewCell>();
  cell->setFrame({0, 0, 320, 50});
  cell->setSelecting(true, true);
  cell->setChecked(true, false);
  EXPECT_TRUE(cell->isSelected());
  cell->setSelecting(false, true);
  // The clock has not been advanced since the animated call, so this looks at the row before any
  // time for the slide has passed.
  EXPECT_FALSE(cell->isSelected());
  EXPECT_TRUE(cell->isChecked());  // the flag itself stays
  // A relayout gives a checked row its highlight back.
  cell->layoutSubviews();
  // layoutSubviews takes the highlight from checked_, not from the mode, so it returns even though
  // the cell has left selection mode.
  EXPECT_TRUE(cell->isSelected());
}

TEST(QKSelectableTableViewCellTest, ALeadingAnswerPlacesTheCheckMarkFromTheColumnEdge) {
  auto cell = std::make_shared<LeadingCell>();
  cell->setFrame({0, 0, 320, 60});
  cell->setSelecting(true);
  cell->layoutSubviews();
  // x is the subclass's 13 and y is (60 - 22) / 2 = 19: the answer moves the mark sideways only.
  EXPECT_EQ(cell->checkBoxButton()->frame(), (platform::CGRect{13, 19, 22, 22}));
}

}  // namespace
