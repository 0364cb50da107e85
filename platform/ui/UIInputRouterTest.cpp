/*
 * Feeds a UIInputRouter presses, moves, wheel steps, keys and text at window points, and checks
 * what views, gesture recognisers, text fields and screens make of them. Input goes in through the
 * fixture's router_, and results are read back from small recording classes, from events_ or from
 * the state of the views themselves. The fixture shows one root screen in a window; tests add
 * views to it or show a window of their own and go on using the same router. Tests that aim at
 * table rows or bar items run layout first, and those that present, push or pop screens drain the
 * main queue before they check. Where time decides the outcome, a ManualClock is advanced by hand
 * between inputs.
 */
#include "platform/ui/UIInputRouter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIDocumentBrowserViewController.h"
#include "platform/ui/SwipeTableCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIRawInputTarget.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextView.h"
#include "testing/TouchPhases.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::NSIndexPath;
using platform::UIControlEvents;
using platform::UIGestureRecognizerState;
using platform::UIInputRouter;
using platform::UITableView;
using platform::UITableViewCell;

// Thirty rows of 44 points, "row N"; records the selections.
class ThirtyRows : public platform::UITableViewDataSource, public platform::UITableViewDelegate {
 public:
  // Thirty rows of 44 points make 1320 points in a table 667 high, which leaves 653 to scroll,
  // well over the 200 points the tests drag.
  long tableViewNumberOfRowsInSection(UITableView&, long) override { return 30; }
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView& table,
      const NSIndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell)
      cell = std::make_shared<UITableViewCell>(platform::UITableViewCellStyle::Default, "row");
    // Set on new and reused cells alike, because a reused cell still carries the text of the row
    // it showed before.
    cell->textLabel()->setText("row " + std::to_string(path.row));
    return cell;
  }
  // Keeps the selections in the order they came, so a test can read the latest with back() and use
  // the size to show that a drag selected nothing more.
  void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    selected.push_back(path.row);
  }
  std::vector<long> selected;
};

// Thirty swipeable rows of 44 points, each with a "Share" button on its right.
class SwipeRows : public ThirtyRows {
 public:
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView& table,
      const NSIndexPath& path) override {
    // The cast gives null both for an empty dequeue and for a cell of another type, so the branch
    // below builds a new cell in either case.
    auto cell = std::dynamic_pointer_cast<platform::SwipeTableCell>(
        table.dequeueReusableCellWithIdentifier("swipe"));
    if (!cell) {
      cell = std::make_shared<platform::SwipeTableCell>(platform::UITableViewCellStyle::Default,
                                                        "swipe");
      auto share = std::make_shared<platform::UIButton>();
      share->setTitle("Share", platform::UIControlStateNormal);
      // Set while the cell is being built, so a reused cell keeps its button. No left buttons are
      // set, and the case of a drag straight to the right depends on that.
      cell->setRightButtons({share});
    }
    cell->textLabel()->setText("row " + std::to_string(path.row));
    // A reused cell is added again each time it is handed out. The duplicates do not matter to
    // anyRevealed, which asks whether at least one cell is open.
    cells.push_back(cell);
    return cell;
  }
  // Looks at the cells that still exist and stops at the first one that is open; a cell the table
  // has let go no longer locks and is skipped.
  bool anyRevealed() const {
    for (const auto& weak : cells) {
      auto cell = weak.lock();
      if (cell && cell->isSwipeRevealed()) return true;
    }
    return false;
  }
  // Weak, so that this record does not keep cells alive.
  std::vector<std::weak_ptr<platform::SwipeTableCell>> cells;
};

// Counts how often a field reports its return key and answers yes each time. Tests use it to see
// which field a Return went to.
class Returns : public platform::UITextFieldDelegate {
 public:
  bool textFieldShouldReturn(platform::UITextField&) override {
    ++returns;
    return true;
  }
  int returns = 0;
};

// The router is built without a window and is not told of one later, so tests that show a second
// window simply keep feeding the same router_. Focus and press state carry over from one input to
// the next within a test.
class UIInputRouterTest : public qktest::UITest {
 protected:
  // The base class is set up first, as controller and show come from it. The layout at the end
  // gives the root view its place before a test aims at it.
  void SetUp() override {
    UITest::SetUp();
    root_ = controller("root");
    window_ = show(root_);
    window_->layoutIfNeeded();
  }

  // This is the fixture's own root screen; a test that shows another window has to add its views
  // to that window's screen instead.
  platform::UIView& screen() { return *root_->view(); }

  // Records the control's touch events by name.
  void record(platform::UIControl& control) {
    // The order of this list has no effect on events_: names land there in the order in which the
    // control sends its events.
    const std::vector<std::pair<UIControlEvents, std::string>> names = {
        {platform::UIControlEventTouchDown, "down"},
        {platform::UIControlEventTouchUpInside, "up"},
        {platform::UIControlEventTouchCancel, "cancel"},
        {platform::UIControlEventValueChanged, "changed"}};
    for (const auto& [event, name] : names) {
      // The name is copied into the closure, because names is a local vector that is gone by the
      // time an event fires.
      control.addAction([this, name = name](platform::UIControl&,
                                            const platform::UIEvent*) { events_.push_back(name); },
                        event);
    }
  }

  // A table of the screen's size showing the rows.
  std::shared_ptr<UITableView> showRows(const std::shared_ptr<ThirtyRows>& rows,
                                        platform::UIView& in) {
    auto table = std::make_shared<UITableView>(CGRect{0, 0, 375, 667});
    table->setDataSource(rows);
    table->setDelegate(rows);
    in.addSubview(table);
    // The rows get their cells here, so a caller may ask for a cell or aim at a row as soon as
    // this returns.
    window_->layoutIfNeeded();
    return table;
  }

  // Press and release fall on the same point with no move between them, so the drag slop plays no
  // part.
  void tapAt(const CGPoint& point) {
    router_.press(point);
    router_.release(point);
  }

  // The first point is the press and the last is both the final move and the release. Three points
  // therefore send one press, two moves and one release; a single point is a plain tap. The list
  // must not be empty, since front() and back() are read unchecked.
  void drag(const std::vector<CGPoint>& points) {
    router_.press(points.front());
    for (size_t i = 1; i < points.size(); ++i) router_.move(points[i]);
    router_.release(points.back());
  }

  std::shared_ptr<qktest::RecordingViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  UIInputRouter router_;
  // Shared by whichever controls were recorded, so tests clear it between steps to see the events
  // of one step alone.
  std::vector<std::string> events_;
};

TEST_F(UIInputRouterTest, APressAndReleaseTapsTheButtonAndADragLetsItGo) {
  auto button = std::make_shared<platform::UIButton>(CGRect{20, 100, 120, 44});
  button->setTitle("Sign in", platform::UIControlStateNormal);
  screen().addSubview(button);
  record(*button);

  // The button covers x 20 to 140 and y 100 to 144, so this point is well inside it.
  tapAt({60, 120});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
  EXPECT_FALSE(button->isHighlighted());

  events_.clear();
  router_.press({60, 120});
  EXPECT_TRUE(button->isHighlighted());
  // This is 20 points past the slop measured from the press. The touch is then a drag, and the
  // button hears a cancel at the move in place of an up at the release.
  router_.move({60 + UIInputRouter::kDragSlop + 20, 120});
  router_.release({60 + UIInputRouter::kDragSlop + 20, 120});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "cancel"}));
  EXPECT_FALSE(button->isHighlighted());

  // A tiny wobble is still a tap; a hidden button takes nothing.
  events_.clear();
  // The farthest of these points is (62, 121), about 2.2 points from the press, so the moves stay
  // a tap.
  drag({{60, 120}, {62, 121}, {61, 119}});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
  button->setHidden(true);
  events_.clear();
  // The point is the one that worked before, so the missing events can come from nothing but the
  // hidden flag.
  tapAt({60, 120});
  EXPECT_TRUE(events_.empty());
}

TEST_F(UIInputRouterTest, ControlsChangeAsAFingerWouldChangeThem) {
  auto toggle = std::make_shared<platform::UISwitch>(CGRect{20, 100, 51, 31});
  auto segments = std::make_shared<platform::UISegmentedControl>(CGRect{20, 200, 300, 32});
  // Inserting at index i appends, which gives S0, S1 and S2 from left to right.
  for (long i = 0; i < 3; ++i) segments->insertSegmentWithTitle("S" + std::to_string(i), i, false);
  segments->setSelectedSegmentIndex(0);
  screen().addSubview(toggle);
  screen().addSubview(segments);
  record(*toggle);
  tapAt({40, 115});
  EXPECT_TRUE(toggle->isOn());
  // The order is part of what is checked: the switch reports its new value before the touch up.
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "changed", "up"}));

  // The cases depend on their order, because the selection left by one is the start of the next:
  // it goes 0, 0, 1, 2 and back to 1. A case moved elsewhere may turn from a change into none.
  struct Case {
    CGPoint point;
    long selected;
    bool changed;
  };
  // Three segments of 100 points each; tapping the selected one changes nothing.
  for (const Case& c : {Case{{30, 210}, 0, false}, Case{{170, 210}, 1, true},
                        Case{{319, 230}, 2, true}, Case{{121, 201}, 1, true}}) {
    events_.clear();
    // Recorded afresh in each round, as the end of the round clears the control's targets; without
    // that clearing an event would be noted more than once.
    record(*segments);
    // The control starts at x 20, so x 170 is 150 points in and falls in segment 1. The points 319
    // and 121 test the edges: 299 points in is still segment 2, and 101 points in is just inside
    // segment 1.
    tapAt(c.point);
    EXPECT_EQ(segments->selectedSegmentIndex(), c.selected) << c.point.x;
    // Looks for the name anywhere in the list, because the down and up of the tap are recorded
    // along with it.
    const bool changed = std::find(events_.begin(), events_.end(), "changed") != events_.end();
    EXPECT_EQ(changed, c.changed) << c.point.x;
    segments->removeTarget(nullptr, platform::UIControlEventAllEvents);
  }
}

// Names the view that the scroll view scales. The test also adds that same inner view to the
// scroll view, so both work on one object.
class ZoomsInner : public platform::UIScrollViewDelegate {
 public:
  std::shared_ptr<platform::UIView> inner = std::make_shared<platform::UIView>(CGRect{0, 0, 100, 100});
  std::shared_ptr<platform::UIView> viewForZoomingInScrollView(platform::UIScrollView&) override { return inner; }
};

TEST_F(UIInputRouterTest, CtrlAndTheWheelPinchAboutThePointerOrZoomTheScrollViewUnderIt) {
  // A pinch recogniser's view in the middle of a zooming scroll view.
  auto zooming = std::make_shared<platform::UIScrollView>(CGRect{0, 100, 320, 300});
  auto zoomer = std::make_shared<ZoomsInner>();
  zooming->setDelegate(zoomer);
  // The limits of 1 and 3 are what the large wheel counts at the end of the test run into.
  zooming->setMinimumZoomScale(1);
  zooming->setMaximumZoomScale(3);
  zooming->addSubview(zoomer->inner);
  screen().addSubview(zooming);
  // The scroll view stands at y 100, so this view covers (100, 200) to (200, 300) in the window.
  auto pinched = std::make_shared<platform::UIView>(CGRect{100, 100, 100, 100});
  std::vector<std::pair<platform::UIGestureRecognizerState, CGFloat>> seen;
  CGPoint where;
  // Noted on each call, so seen holds the whole course of the pinch, while where keeps just the
  // place of the last call.
  auto pinch = std::make_shared<platform::UIPinchGestureRecognizer>([&](platform::UIGestureRecognizer& r) {
    seen.emplace_back(r.state(), static_cast<platform::UIPinchGestureRecognizer&>(r).scale());
    where = r.locationInView(pinched.get());
  });
  pinched->addGestureRecognizer(pinch);
  zooming->addSubview(pinched);
  window_->layoutIfNeeded();

  // The pointer is over the pinched view, at (30, 40) in its own coordinates. Two wheel steps come
  // as one whole pinch, not as two.
  router_.zoomWheel({130, 240}, 2);
  using State = platform::UIGestureRecognizerState;
  ASSERT_EQ(seen.size(), 3u) << "began, changed, ended";
  EXPECT_EQ(seen[0].first, State::Began);
  EXPECT_EQ(seen[1].first, State::Changed);
  // Steps multiply and do not add: two steps scale by the step times itself.
  EXPECT_DOUBLE_EQ(seen[1].second, UIInputRouter::kWheelZoomStep * UIInputRouter::kWheelZoomStep);
  EXPECT_EQ(seen[2].first, State::Ended);
  EXPECT_EQ(where, (CGPoint{30, 40})) << "about the pointer";
  EXPECT_EQ(zooming->zoomScale(), 1) << "the pinch took it";

  // Beside the pinch's view the scroll view zooms, within its limits.
  router_.zoomWheel({20, 120}, 1);
  EXPECT_DOUBLE_EQ(zooming->zoomScale(), UIInputRouter::kWheelZoomStep);
  // Counts far beyond the limits show the clamping: 20 steps in stop at 3, and the 40 steps out
  // that follow stop at 1.
  router_.zoomWheel({20, 120}, 20);
  EXPECT_DOUBLE_EQ(zooming->zoomScale(), 3);
  router_.zoomWheel({20, 120}, -40);
  EXPECT_DOUBLE_EQ(zooming->zoomScale(), 1);
  // Still the three calls of the first pinch, so none of the zooms beside the view reached its
  // recogniser.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UIInputRouterTest, ATapSelectsARowAndADragScrollsTheTable) {
  auto rows = std::make_shared<ThirtyRows>();
  auto table = std::make_shared<UITableView>(CGRect{0, 0, 375, 667});
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen().addSubview(table);
  window_->layoutIfNeeded();

  // This is y 152, inside row 3, which covers y 132 to 176.
  tapAt({100, 44 * 3 + 20});
  EXPECT_EQ(rows->selected, (std::vector<long>{3}));

  drag({{100, 400}, {100, 380}, {100, 300}, {100, 200}});
  // The finger went from y 400 to y 200 and the content moved by the full 200 points, so the slop
  // that had to be crossed first is not lost.
  EXPECT_EQ(table->contentOffset().y, 200);
  EXPECT_EQ(rows->selected.size(), 1u) << "a drag selects nothing";
  EXPECT_FALSE(table->isDragging());

  // After the scroll a tap finds the row now under the finger.
  window_->layoutIfNeeded();
  // Layout has to come before this tap, so that the rows of the new offset are in place.
  tapAt({100, 10});
  // The tap is 210 points down the content, and the whole-number division 210 / 44 gives row 4,
  // which runs from 176 to 220.
  EXPECT_EQ(rows->selected.back(), (200 + 10) / 44);

  // The wheel scrolls up, no further than the top.
  router_.wheel({100, 300}, 0, 2);
  // A positive count moves towards the top, so the offset shrinks by one kWheelStep for each of
  // the two steps.
  EXPECT_EQ(table->contentOffset().y, 200 - 2 * UIInputRouter::kWheelStep);
  // The next two calls ask for far more than there is to scroll and have to stop at either end: at
  // 0 upwards, at the largest offset downwards.
  router_.wheel({100, 300}, 0, 100);
  EXPECT_EQ(table->contentOffset().y, 0);
  router_.wheel({100, 300}, 0, -1000);
  EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

TEST_F(UIInputRouterTest, PullingDownAndLettingGoRefreshes) {
  platform::ManualClock clock;  // the refresh starts once the header has slid in
  auto rows = std::make_shared<ThirtyRows>();
  auto table = std::make_shared<UITableView>(CGRect{0, 0, 375, 667});
  table->setDataSource(rows);
  table->setDelegate(rows);
  int refreshes = 0;
  table->setRefreshHeader(platform::RefreshHeader::headerWithRefreshingBlock([&] { ++refreshes; }));
  screen().addSubview(table);
  window_->layoutIfNeeded();

  // The finger pulls 40 points here and 150 in the second drag, so the distance that starts a
  // refresh lies between the two.
  drag({{100, 100}, {100, 110}, {100, 140}});  // not far enough
  EXPECT_EQ(refreshes, 0);
  // The clock is moved on to show that the short pull did not leave a refresh waiting to start
  // later.
  clock.advanceSeconds(1);
  EXPECT_EQ(refreshes, 0);
  drag({{100, 100}, {100, 150}, {100, 250}});
  // The header counts as refreshing as soon as the finger lets go, while the block runs only after
  // the clock has moved on.
  EXPECT_TRUE(table->refreshHeader()->isRefreshing());
  clock.advanceSeconds(1);
  EXPECT_EQ(refreshes, 1);
  // Both drags began and ended on rows, so a release that still counted as a tap would show up
  // here.
  EXPECT_TRUE(rows->selected.empty());
}

// A drag that starts on a row goes to the list unless it is mostly across
// the row: only then does it open the row's buttons.
TEST_F(UIInputRouterTest, ADragOnARowScrollsPullsOrOpensItsButtonsByItsAngle) {
  // The outcomes exclude one another. The checks compare scrolled, pulled and opened with the
  // expected outcome in each case, so a pull that also scrolled or opened a row would fail.
  enum class Outcome { Scroll, Pull, Buttons, Nothing };
  struct Case {
    double degrees;  // from the right, clockwise as the screen's y grows down
    double distance;
    CGPoint start;
    Outcome outcome;
  };
  // The table starts at offset 0, where dragging down pulls the header and dragging up scrolls.
  // The lower start leaves room for a drag of 150 points upwards.
  const CGPoint top{200, 100}, lower{200, 500};
  const Case cases[] = {
      {90, 150, top, Outcome::Pull},       // straight down at the top
      {80, 150, top, Outcome::Pull},       // a slightly sideways pull
      {105, 150, top, Outcome::Pull},
      {135, 150, top, Outcome::Pull},      // a diagonal goes to the list
      {60, 150, top, Outcome::Pull},
      {270, 150, lower, Outcome::Scroll},  // up: the list moves on
      {250, 150, lower, Outcome::Scroll},
      {300, 150, lower, Outcome::Scroll},
      {180, 100, lower, Outcome::Buttons},  // leftwards opens the right side
      {165, 100, top, Outcome::Buttons},
      {200, 100, lower, Outcome::Buttons},
      {0, 100, top, Outcome::Nothing},     // no left buttons
      {180, 5, lower, Outcome::Nothing},   // within the slop: a tap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.distance << " points");
    // Rows, table and header are new for each case, so an offset, a running refresh or an open row
    // does not carry over to the next one.
    auto rows = std::make_shared<SwipeRows>();
    auto table = std::make_shared<UITableView>(CGRect{0, 0, 375, 667});
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->setRefreshHeader(platform::RefreshHeader::headerWithRefreshingBlock([] {}));
    screen().addSubview(table);
    window_->layoutIfNeeded();

    // With y growing downwards, 135 degrees over 150 points is about 106 left and 106 down, which
    // goes to the list. At 165 degrees over 100 points it is about 97 left and 26 down, mostly
    // across the row, which opens its buttons.
    const double radians = c.degrees * std::numbers::pi / 180;
    const CGPoint end{c.start.x + c.distance * std::cos(radians),
                      c.start.y + c.distance * std::sin(radians)};
    std::vector<CGPoint> points;
    // Makes eleven points, the start and ten equal steps to the end. A drag of 150 points moves 15
    // at a time, so the router has to settle its direction along the way and not from one big
    // jump; the 5-point case moves by half points.
    for (int i = 0; i <= 10; ++i) {
      points.push_back({c.start.x + (end.x - c.start.x) * i / 10,
                        c.start.y + (end.y - c.start.y) * i / 10});
    }
    drag(points);

    // Only an offset above zero counts as a scroll, so the content being pulled down from the top
    // is not taken for one.
    const bool scrolled = table->contentOffset().y > 0;
    const bool pulled = table->refreshHeader()->isRefreshing();
    const bool opened = rows->anyRevealed();
    EXPECT_EQ(scrolled, c.outcome == Outcome::Scroll);
    EXPECT_EQ(pulled, c.outcome == Outcome::Pull);
    EXPECT_EQ(opened, c.outcome == Outcome::Buttons);
    // Two cases expect nothing to happen, but a selection is due just in the one whose distance
    // stays under the slop. The drag of 100 points to the right is not a tap.
    if (c.outcome == Outcome::Nothing && c.distance < UIInputRouter::kDragSlop) {
      EXPECT_EQ(rows->selected.size(), 1u) << "a short wobble is a tap";
    }
    // Without this, the table of the next case would be added beside the old one on the same
    // screen.
    table->removeFromSuperview();
  }
}

TEST_F(UIInputRouterTest, AStillFingerBecomesALongPressOnlyOnceHeldLongEnough) {
  platform::ManualClock clock;
  auto target = std::make_shared<platform::UIView>(CGRect{0, 100, 375, 60});
  screen().addSubview(target);
  std::vector<UIGestureRecognizerState> states;
  // Each state is kept in order, so the checks cover the whole course of the press and not merely
  // that it was recognised.
  auto press = std::make_shared<platform::UILongPressGestureRecognizer>(
      [&](platform::UIGestureRecognizer& recognizer) { states.push_back(recognizer.state()); });
  int taps = 0;
  auto tap = std::make_shared<platform::UITapGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { ++taps; });
  target->addGestureRecognizer(press);
  target->addGestureRecognizer(tap);

  router_.press({50, 120});
  // 0.3 seconds is too short for the long press, and 0.6 seconds in the next step is long enough.
  clock.advanceSeconds(0.3);
  router_.release({50, 120});
  // Time goes on after the release to show that the wait for the long press ended with the finger
  // up.
  clock.advanceSeconds(1);
  EXPECT_TRUE(states.empty()) << "released too soon";
  EXPECT_EQ(taps, 1);

  router_.press({50, 120});
  // Advancing the clock is enough to bring Began, with no further input. The small move afterwards
  // comes as Changed even though it is only about 2 points, because the press has already been
  // recognised.
  clock.advanceSeconds(0.6);
  router_.move({52, 121});
  router_.release({52, 121});
  EXPECT_EQ(states, (std::vector<UIGestureRecognizerState>{UIGestureRecognizerState::Began,
                                                           UIGestureRecognizerState::Changed,
                                                           UIGestureRecognizerState::Ended}));
  EXPECT_EQ(taps, 1) << "a long press is no tap";

  // A finger that moves away before the time is a drag, not a long press.
  states.clear();
  router_.press({50, 120});
  router_.move({50 + UIInputRouter::kDragSlop * 3, 120});
  // The finger is still down when the time is up, so it is the earlier move of three slops that
  // rules out the long press.
  clock.advanceSeconds(1);
  router_.release({50 + UIInputRouter::kDragSlop * 3, 120});
  EXPECT_TRUE(states.empty());
}

// Says that its recogniser waits for the one named, or for none.
class WaitsFor : public platform::UIGestureRecognizerDelegate {
 public:
  // Records the pair it was asked about and says yes only if the other recogniser is the awaited
  // one. The record lets a test check that the question was put at all, and which way round.
  bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(
      platform::UIGestureRecognizer& recognizer,
      platform::UIGestureRecognizer& other) override {
    asked.emplace_back(&recognizer, &other);
    // Compares addresses: with awaited left null this is false for each recogniser asked about, as
    // a reference has no null address.
    return &other == awaited;
  }
  platform::UIGestureRecognizer* awaited = nullptr;
  // Raw pointers kept just to be compared, in the order (the one whose delegate is asked, the
  // other one).
  std::vector<std::pair<platform::UIGestureRecognizer*, platform::UIGestureRecognizer*>> asked;
};

TEST_F(UIInputRouterTest, ATapWaitsForTheRecogniserItsDelegateNamesToFail) {
  // The outer view's recogniser stands for a web page's own touch handling.
  auto outer = std::make_shared<platform::UIView>(CGRect{0, 100, 375, 200});
  // The inner view is the upper half of the outer: it covers window y 100 to 200, the outer y 100
  // to 300. A tap at y 150 reaches both, one at y 250 the outer alone.
  auto inner = std::make_shared<platform::UIView>(CGRect{0, 0, 375, 100});
  screen().addSubview(outer);
  outer->addSubview(inner);
  std::vector<std::string> heard;
  auto page = std::make_shared<platform::UITapGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { heard.push_back("page"); });
  auto menu = std::make_shared<platform::UITapGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { heard.push_back("menu"); });
  outer->addGestureRecognizer(page);
  inner->addGestureRecognizer(menu);
  auto delegate = std::make_shared<WaitsFor>();
  // Only the inner recogniser has a delegate, so it is the one that can be made to wait.
  menu->setDelegate(delegate);

  tapAt({50, 150});
  EXPECT_EQ(heard, std::vector<std::string>{"menu"}) << "the deepest takes the tap when it waits for none";
  ASSERT_FALSE(delegate->asked.empty());
  // The question is put to menu's delegate about page, even in the round where the answer is no.
  EXPECT_EQ(delegate->asked.front().first, menu.get());
  EXPECT_EQ(delegate->asked.front().second, page.get());

  // The tap stays the same from here on; what changes is whom menu waits for and, further down,
  // whether page is enabled.
  delegate->awaited = page.get();
  heard.clear();
  tapAt({50, 150});
  EXPECT_EQ(heard, std::vector<std::string>{"page"}) << "the awaited one recognised: the menu's fails";

  page->setEnabled(false);  // the awaited one cannot recognise: it fails
  heard.clear();
  tapAt({50, 150});
  EXPECT_EQ(heard, std::vector<std::string>{"menu"});

  // menu still waits for page, but the next tap misses its view, so that wait has no bearing on
  // the result.
  page->setEnabled(true);
  heard.clear();
  tapAt({50, 250});  // outside the inner view: only the page's
  EXPECT_EQ(heard, std::vector<std::string>{"page"});
}

// A single tap that waits for a double tap: one tap recognises alone once
// the time for a second has passed; two in time are the double tap only.
TEST_F(UIInputRouterTest, ASingleTapWaitsForTheDoubleTapItDefersToBeforeItRecognises) {
  platform::ManualClock clock;
  auto target = std::make_shared<platform::UIView>(CGRect{0, 100, 375, 200});
  screen().addSubview(target);
  std::vector<std::string> heard;
  auto single = std::make_shared<platform::UITapGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { heard.push_back("single"); });
  auto twice = std::make_shared<platform::UITapGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { heard.push_back("double"); });
  twice->setNumberOfTapsRequired(2);
  target->addGestureRecognizer(single);
  target->addGestureRecognizer(twice);
  auto delegate = std::make_shared<WaitsFor>();
  // It is the single tap that waits. The double tap has no delegate and recognises as soon as its
  // second tap is in.
  delegate->awaited = twice.get();
  single->setDelegate(delegate);

  tapAt({50, 150});
  EXPECT_TRUE(heard.empty()) << "a second tap may still come";
  // Goes 0.05 seconds past the limit, so the result does not hang on the exact boundary.
  clock.advanceSeconds(UIInputRouter::kMultiTapSeconds + 0.05);
  EXPECT_EQ(heard, std::vector<std::string>{"single"});

  heard.clear();
  tapAt({50, 150});
  clock.advanceSeconds(0.1);
  // The second tap lands (2, 1) away from the first and still counts as the same double tap; the
  // points need not match exactly.
  tapAt({52, 151});
  EXPECT_EQ(heard, std::vector<std::string>{"double"});
  // Gives a held-back single tap the time to show itself, had it outlived the double tap.
  clock.advanceSeconds(1);
  EXPECT_EQ(heard, std::vector<std::string>{"double"}) << "the single tap failed";

  // A second tap after the wait is a single tap of its own.
  heard.clear();
  tapAt({50, 150});
  // The wait runs out between the taps, so the first is settled as a single and the second starts
  // a count of its own. The result is two singles and no double.
  clock.advanceSeconds(UIInputRouter::kMultiTapSeconds + 0.05);
  tapAt({50, 150});
  clock.advanceSeconds(UIInputRouter::kMultiTapSeconds + 0.05);
  EXPECT_EQ(heard, (std::vector<std::string>{"single", "single"}));
}

TEST_F(UIInputRouterTest, TypingGoesToTheFieldTappedAndTheKeysEditIt) {
  // The field gets the keyboard from the tap at (100, 120) and not from being added, which is why
  // the text sent before that tap is lost.
  auto field = std::make_shared<platform::UITextField>(CGRect{20, 100, 300, 40});
  auto delegate = std::make_shared<Returns>();
  field->setDelegate(delegate);
  screen().addSubview(field);

  router_.text("lost");  // nothing has the keyboard yet
  EXPECT_EQ(field->text(), "");
  tapAt({100, 120});
  ASSERT_TRUE(field->isFirstResponder());
  router_.text("ali");
  router_.text("ce\xE6\x97\xA5");  // an input method's committed text
  EXPECT_EQ(field->text(), "alice\xE6\x97\xA5");
  // Two Backspaces leave "alic": the first takes the character made of three bytes as a whole, the
  // second the "e". Deleting byte by byte would leave broken text.
  router_.key(UIInputRouter::Key::Backspace);
  router_.key(UIInputRouter::Key::Backspace);
  EXPECT_EQ(field->text(), "alic");
  router_.key(UIInputRouter::Key::Return);
  EXPECT_EQ(delegate->returns, 1);
}

// Refuses to begin editing.
class RefusesToBegin : public platform::UITextFieldDelegate {
 public:
  // Such a field is visible and enabled, so Tab can find out that it is to be skipped only by
  // asking it.
  bool textFieldShouldBeginEditing(platform::UITextField&) override { return false; }
};

TEST_F(UIInputRouterTest, TabMovesThroughTheFieldsInReadingOrder) {
  using Shortcut = UIInputRouter::Shortcut;
  // Added out of order: the order is where they stand, not when they came.
  auto named = [&](const std::string& name, CGRect frame) {
    // Each field's name is kept as its placeholder, which stays out of the way of the text typed
    // later and lets focused tell the fields apart.
    auto field = std::make_shared<platform::UITextField>(frame);
    field->setPlaceholder(name);
    screen().addSubview(field);
    return field;
  };
  auto password = named("password", {20, 160, 300, 40});
  auto right = named("right", {180, 100, 140, 40});
  // Sorting by y alone would put right, at 100, before left, at 100.5. The cases below expect left
  // first, so fields this close in height count as one line and go by x.
  auto left = named("left", {20, 100.5, 140, 40});  // the same line, half a point lower
  auto notes = std::make_shared<platform::UITextView>(CGRect{20, 220, 300, 80});
  screen().addSubview(notes);
  // None of these can be clicked in, so none takes the keyboard.
  named("hidden", {20, 320, 300, 40})->setHidden(true);
  named("disabled", {20, 370, 300, 40})->setEnabled(false);
  named("clear", {20, 420, 300, 40})->setAlpha(0);
  named("below the window", {20, 2000, 300, 40});
  auto refuses = std::make_shared<RefusesToBegin>();
  named("refuses", {20, 470, 300, 40})->setDelegate(refuses);
  auto hiddenParent = std::make_shared<platform::UIView>(CGRect{0, 520, 320, 60});
  hiddenParent->setHidden(true);
  // The field itself is not hidden, only its parent is, so being reachable has to be judged up
  // through the parents.
  hiddenParent->addSubview(std::make_shared<platform::UITextField>(CGRect{20, 0, 300, 40}));
  screen().addSubview(hiddenParent);

  auto focused = [] {
    // Asks for the current first responder and not for the router's own idea of it, so a move
    // counts only if the field really took the keyboard. The text view has no placeholder here and
    // is told by its type.
    auto responder = platform::UIView::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<platform::UITextField>(responder)) return field->placeholder();
    return std::string(std::dynamic_pointer_cast<platform::UITextView>(responder) ? "notes" : "none");
  };
  struct Case {
    Shortcut key;
    const char* focused;
  };
  // One walk and not separate cases: each key starts from the field the last one reached. It goes
  // left, right, password, notes and round to left, then back over the start to notes and
  // password.
  const Case cases[] = {
      {Shortcut::NextField, "left"},     // from nowhere: the first
      {Shortcut::NextField, "right"},    {Shortcut::NextField, "password"},
      {Shortcut::NextField, "notes"},    {Shortcut::NextField, "left"},  // round the end
      {Shortcut::PreviousField, "notes"},  // and back round the start
      {Shortcut::PreviousField, "password"},
  };
  for (const auto& c : cases) {
    router_.shortcut(c.key);
    EXPECT_EQ(focused(), c.focused);
  }
  EXPECT_FALSE(left->isEditing());
  EXPECT_TRUE(password->isEditing());

  // Typing, Tab, typing, Return: each field gets its own text, and Return
  // is the field's return key.
  auto returns = std::make_shared<Returns>();
  right->setDelegate(returns);
  // The point lies in left, which covers x 20 to 160 and y 100.5 to 140.5.
  tapAt({100, 120});
  ASSERT_EQ(focused(), "left");
  router_.text("alice");
  router_.shortcut(Shortcut::NextField);
  router_.text("pw");
  // After Tab the focus is in right, the only field with this delegate, so a count of one shows
  // that Return followed the focus.
  router_.key(UIInputRouter::Key::Return);
  EXPECT_EQ(left->text(), "alice");
  EXPECT_EQ(right->text(), "pw");
  EXPECT_EQ(returns->returns, 1);

  // A screen presented over this one keeps Tab to its own fields.
  auto sheet = controller("sheet");
  auto only = std::make_shared<platform::UITextField>(CGRect{20, 300, 300, 40});
  only->setPlaceholder("sheet field");
  sheet->view()->addSubview(only);
  root_->presentViewController(sheet, false);
  // The presentation has to be finished before Tab can belong to the sheet.
  platform::MainQueue::shared().runUntilIdle();
  // Pressed twice, because with a single field the second Tab has to come round to that same field
  // and not go on to the screen below.
  for (int i = 0; i < 2; ++i) {
    router_.shortcut(Shortcut::NextField);
    EXPECT_EQ(focused(), "sheet field");
  }
}

TEST_F(UIInputRouterTest, TheEditKeysCopyCutPasteAndSelectAllThroughThePasteboard) {
  using Shortcut = UIInputRouter::Shortcut;
  // One pasteboard is shared beyond this test, which is why the test resets it at the end.
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  auto field = std::make_shared<platform::UITextField>(CGRect{20, 100, 300, 40});
  auto secret = std::make_shared<platform::UITextField>(CGRect{20, 160, 300, 40});
  secret->setSecureTextEntry(true);
  auto notes = std::make_shared<platform::UITextView>(CGRect{20, 220, 300, 80});
  for (const auto& view : std::vector<std::shared_ptr<platform::UIView>>{field, secret, notes}) screen().addSubview(view);
  struct Case {
    const char* name;
    std::shared_ptr<platform::UIView> target;
    std::string text;  // the text before, all selected by Ctrl+A first
    std::string clipboard;  // on the pasteboard before
    // Sent one after another to the same target, so SelectAll sets up the selection on which the
    // next key works.
    std::vector<Shortcut> keys;
    std::string after;
    std::optional<std::string> pasteboardAfter;
  };
  // In the one-line case "\n" becomes one space and "\r\n" two, while the pasteboard keeps its
  // breaks. Pasting at the caret has no SelectAll first, so "ice" goes after the "al" that setText
  // put there. With nothing selected neither Copy nor Cut touches the pasteboard.
  const Case cases[] = {
      {"copy keeps the text", field, "alice\xE6\x97\xA5", "old", {Shortcut::SelectAll, Shortcut::Copy},
       "alice\xE6\x97\xA5", "alice\xE6\x97\xA5"},
      {"cut takes it away", field, "alice", "old", {Shortcut::SelectAll, Shortcut::Cut}, "", "alice"},
      {"paste replaces the selection", field, "alice", "bob", {Shortcut::SelectAll, Shortcut::Paste}, "bob", "bob"},
      {"paste at the caret", field, "al", "ice", {Shortcut::Paste}, "alice", "ice"},
      {"one line: breaks become spaces", field, "", "a\nb\r\nc", {Shortcut::Paste}, "a b  c", "a\nb\r\nc"},
      {"nothing selected: nothing copied", field, "alice", "old", {Shortcut::Copy, Shortcut::Cut}, "alice", "old"},
      {"a password is not copied", secret, "pw", "old", {Shortcut::SelectAll, Shortcut::Copy, Shortcut::Cut}, "pw",
       "old"},
      {"but takes a paste", secret, "pw", "new", {Shortcut::SelectAll, Shortcut::Paste}, "new", "new"},
      {"a text view copies", notes, "one\ntwo", "old", {Shortcut::SelectAll, Shortcut::Copy}, "one\ntwo",
       "one\ntwo"},
      {"a text view cuts", notes, "one\ntwo", "old", {Shortcut::SelectAll, Shortcut::Cut}, "", "one\ntwo"},
      {"a text view keeps line breaks", notes, "x", "a\nb", {Shortcut::SelectAll, Shortcut::Paste}, "a\nb", "a\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, since a Copy or Cut in an earlier one may have changed it.
    pasteboard.setString(c.clipboard);
    // The target is held as a plain view, and the cast decides which of the two text classes to
    // fill. The setup and the check below both have to branch this way.
    if (auto* f = dynamic_cast<platform::UITextField*>(c.target.get())) {
      f->setText(c.text);
      // The keyboard is given in code and not by a tap, so no press inside the view has a part in
      // where the caret stands.
      ASSERT_TRUE(f->becomeFirstResponder());
    } else {
      auto* v = dynamic_cast<platform::UITextView*>(c.target.get());
      v->setText(c.text);
      ASSERT_TRUE(v->becomeFirstResponder());
    }
    for (Shortcut key : c.keys) router_.shortcut(key);
    if (auto* f = dynamic_cast<platform::UITextField*>(c.target.get())) {
      EXPECT_EQ(f->text(), c.after);
    } else {
      EXPECT_EQ(dynamic_cast<platform::UITextView*>(c.target.get())->text(), c.after);
    }
    EXPECT_EQ(pasteboard.string(), c.pasteboardAfter);
  }
  // Nothing being edited: the keys do nothing.
  window_->endEditing(true);
  pasteboard.setString("kept");
  for (Shortcut key : {Shortcut::SelectAll, Shortcut::Copy, Shortcut::Cut, Shortcut::Paste}) router_.shortcut(key);
  EXPECT_EQ(pasteboard.string(), "kept");
  // This is the text that the last case using field left behind, so adding or reordering cases for
  // field changes what has to stand here.
  EXPECT_EQ(field->text(), "alice");
  pasteboard.resetForTesting();
}

TEST_F(UIInputRouterTest, AnInputMethodsCompositionIsMarkedInTheTextViewUntilCommitted) {
  auto view = std::make_shared<platform::UITextView>(CGRect{20, 100, 300, 80});
  screen().addSubview(view);
  router_.composition("lost");  // nothing has the keyboard yet
  EXPECT_EQ(view->text(), "");
  tapAt({100, 120});
  ASSERT_TRUE(view->isFirstResponder());
  router_.text("ok ");
  router_.composition("n");
  // Each composition replaces the one before it: after "n" and "ni" the text is "ok ni", not "ok
  // nni".
  router_.composition("ni");
  EXPECT_EQ(view->text(), "ok ni");
  ASSERT_TRUE(view->markedTextRange());
  // Committed text takes the place of the marked part and ends the marking; the "ok " before it
  // stays.
  router_.text("\xE4\xBD\xA0");
  EXPECT_EQ(view->text(), "ok \xE4\xBD\xA0");
  EXPECT_FALSE(view->markedTextRange());
  // A composition taken back leaves nothing behind.
  router_.composition("h");
  router_.composition("");
  EXPECT_EQ(view->text(), "ok \xE4\xBD\xA0");
  EXPECT_FALSE(view->markedTextRange());
}

TEST_F(UIInputRouterTest, EscapeGoesBackAsTheBackButtonDoes) {
  auto first = controller("first");
  auto second = controller("second");
  auto navigation = std::make_shared<platform::UINavigationController>(first);
  // This window is shown after the fixture's own, and the keys have to reach the stack in it.
  auto window = show(navigation);
  navigation->pushViewController(second, false);
  // Pushing, popping and presenting finish on the main queue, so the queue is drained before the
  // stack is counted.
  platform::MainQueue::shared().runUntilIdle();
  window->layoutIfNeeded();
  ASSERT_EQ(navigation->viewControllers().size(), 2u);

  router_.key(UIInputRouter::Key::Escape);
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  // At the root there is nowhere to go back to.
  router_.key(UIInputRouter::Key::Escape);
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  // A screen with a back item of its own in the bar's back button's place
  // goes back too.
  auto third = controller("third");
  // The item has no action, so the pop that follows can only come from the router's own way back
  // and not from the item being pressed.
  third->navigationItem()->setLeftBarButtonItem(
      std::make_shared<platform::UIBarButtonItem>("Close", platform::UIBarButtonItemStyle::Plain));
  navigation->pushViewController(third, false);
  platform::MainQueue::shared().runUntilIdle();
  window->layoutIfNeeded();
  router_.key(UIInputRouter::Key::Escape);
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// A page drawn by an engine of its own: it takes the keys as they come.
class RawKeysView : public platform::UIView, public platform::UIRawInputTarget {
 public:
  using UIView::UIView;
  // Saying yes is what makes the router hand over keys and text as they are. Without it this would
  // be an ordinary view with no part in typing.
  bool takesRawInput() const override { return true; }
  // Pointer and wheel calls are taken and dropped, because the tests that use this view look at
  // typing alone.
  void rawPointer(Phase, const CGPoint&) override {}
  void rawWheel(const CGPoint&, platform::CGFloat, platform::CGFloat) override {}
  void rawText(const std::string& utf8) override { typed.push_back(utf8); }
  void rawKey(Key key) override { keys.push_back(key); }
  // Text and keys are kept in separate lists, so the order between a text and a key is not
  // recorded.
  std::vector<std::string> typed;
  std::vector<Key> keys;
};

TEST_F(UIInputRouterTest, KeysGoToThePagePressedLastAndEscapeStillGoesBack) {
  auto first = controller("first");
  auto second = controller("second");
  auto navigation = std::make_shared<platform::UINavigationController>(first);
  auto window = show(navigation);
  navigation->pushViewController(second, false);
  platform::MainQueue::shared().runUntilIdle();
  auto page = std::make_shared<RawKeysView>(second->view()->bounds());
  second->view()->addSubview(page);
  window->layoutIfNeeded();

  using Key = UIInputRouter::Key;
  // The page is on screen and fills it, yet it gets nothing until the press below: being visible
  // does not give it the keyboard.
  router_.key(Key::Return);  // not pressed yet: nothing of it
  EXPECT_TRUE(page->keys.empty());
  tapAt({100, 300});
  for (Key key : {Key::Return, Key::Backspace, Key::Left, Key::Right, Key::Up, Key::Down}) router_.key(key);
  router_.text("a");
  EXPECT_EQ(page->keys, (std::vector<Key>{Key::Return, Key::Backspace, Key::Left, Key::Right, Key::Up, Key::Down}));
  EXPECT_EQ(page->typed, std::vector<std::string>{"a"});
  // Tab and the edit keys are the page's too: its own fields and selection.
  page->keys.clear();
  using Shortcut = UIInputRouter::Shortcut;
  // The shortcuts arrive as plain keys, NextField as Tab and PreviousField as BackTab, so moving
  // between fields and selecting are left to the page.
  for (Shortcut shortcut : {Shortcut::NextField, Shortcut::PreviousField, Shortcut::SelectAll, Shortcut::Copy,
                            Shortcut::Cut, Shortcut::Paste})
    router_.shortcut(shortcut);
  EXPECT_EQ(page->keys,
            (std::vector<Key>{Key::Tab, Key::BackTab, Key::SelectAll, Key::Copy, Key::Cut, Key::Paste}));
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "no key but Escape leaves";
  // A button pressed leaves the page the keyboard; a field pressed takes it.
  auto button = std::make_shared<platform::UIButton>(CGRect{20, 160, 100, 40});
  auto field = std::make_shared<platform::UITextField>(CGRect{20, 100, 200, 40});
  second->view()->addSubview(button);
  second->view()->addSubview(field);
  window->layoutIfNeeded();
  // Points given to the router are in window coordinates. The button sits in a screen inside the
  // navigation controller, so its point is converted and not written out.
  tapAt(button->convertPointToView({10, 10}, nullptr));
  router_.text("b");
  EXPECT_EQ(page->typed, (std::vector<std::string>{"a", "b"}));
  tapAt(field->convertPointToView({10, 10}, nullptr));
  ASSERT_TRUE(field->isFirstResponder());
  router_.text("c");
  // If this Backspace went to the page, the field would read "cd" and the page would have one more
  // key.
  router_.key(Key::Backspace);
  router_.text("d");
  EXPECT_EQ(field->text(), "d");
  EXPECT_EQ(page->typed.size(), 2u);
  // Pressing the page again takes the keyboard back from the field.
  tapAt({100, 300});
  EXPECT_FALSE(field->isFirstResponder());
  router_.text("e");
  EXPECT_EQ(page->typed.back(), "e");

  // Escape does two things at once: the page hears it as a key, and the stack still goes back.
  router_.key(Key::Escape);
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(page->keys.back(), Key::Escape);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  // The page left the window: it gets nothing more.
  router_.key(Key::Return);
  router_.text("f");
  // Seven keys are the six shortcuts, counted from the clear above, and Escape. The three texts
  // are "a", "b" and "e"; the Return and "f" sent after the page left are in neither list.
  EXPECT_EQ(page->keys.size(), 7u);
  EXPECT_EQ(page->typed.size(), 3u);
}

// A page that can take the keyboard in code, as a screen gives it to the
// page it opens for writing.
class FocusableRawKeysView : public RawKeysView {
 public:
  using RawKeysView::RawKeysView;
  // This is the whole difference from RawKeysView: becomeFirstResponder can succeed, so the page
  // need not be pressed first.
  bool canBecomeFirstResponder() const override { return true; }
};

// A bar whose touch ends the editing, as a screen that closes the keyboard
// on a touch hears the touches of its bar's buttons.
class EndsEditingOnTouchView : public platform::UIView {
 public:
  using UIView::UIView;
  void touchesBegan(const platform::UIEvent*) override {
    // A view outside a window has no window to ask, and the result of ending the editing makes no
    // difference here.
    if (auto window = this->window()) (void)window->endEditing(true);
  }
};

TEST_F(UIInputRouterTest, APageGivenTheKeyboardInCodeTakesTypingWithoutAPress) {
  auto screen = controller("writing");
  auto window = show(screen);
  // Takes raw keys too, and is pressed first, so that the router has an earlier page on which it
  // could wrongly go on sending.
  auto pressedBefore = std::make_shared<RawKeysView>(CGRect{0, 80, 375, 100});
  auto page = std::make_shared<FocusableRawKeysView>(CGRect{0, 200, 375, 400});
  auto field = std::make_shared<platform::UITextField>(CGRect{20, 20, 200, 40});
  for (const auto& view : std::vector<std::shared_ptr<platform::UIView>>{pressedBefore, page, field})
    screen->view()->addSubview(view);
  window->layoutIfNeeded();
  tapAt({100, 120});
  // From here the page given the keyboard in code comes before the one pressed earlier; the text
  // "a" must reach this page alone.
  ASSERT_TRUE(page->becomeFirstResponder());
  router_.text("a");
  router_.key(UIInputRouter::Key::Return);
  router_.shortcut(UIInputRouter::Shortcut::Paste);
  EXPECT_EQ(page->typed, std::vector<std::string>{"a"});
  EXPECT_EQ(page->keys, (std::vector<UIInputRouter::Key>{UIInputRouter::Key::Return, UIInputRouter::Key::Paste}));
  EXPECT_TRUE(pressedBefore->typed.empty()) << "the page given the keyboard has it, not the one pressed before";
  EXPECT_TRUE(router_.wantsRawText());
  // Working the bar leaves it the keyboard.
  auto bar = std::make_shared<EndsEditingOnTouchView>(CGRect{0, 620, 375, 40});
  screen->view()->addSubview(bar);
  window->layoutIfNeeded();
  // The bar covers y 620 to 660, and its touch ends editing in the whole window. The page still
  // gets the "b" that follows, so its hold on the keyboard outlasts that.
  tapAt({100, 640});
  router_.text("b");
  EXPECT_EQ(page->typed, (std::vector<std::string>{"a", "b"}));
  // A field pressed takes it, as from a pressed page.
  tapAt(field->convertPointToView({10, 10}, nullptr));
  router_.text("c");
  EXPECT_EQ(field->text(), "c");
  EXPECT_EQ(page->typed.size(), 2u);
  // Given again, then off screen: it gets nothing more.
  ASSERT_TRUE(page->becomeFirstResponder());
  // The page has just been made first responder again, so it is leaving the window that has to
  // stop the typing.
  page->removeFromSuperview();
  router_.text("d");
  EXPECT_EQ(page->typed.size(), 2u);
}

TEST_F(UIInputRouterTest, EscapeLeavesWhatIsPresentedBeforeTheScreensBelow) {
  auto navigation = std::make_shared<platform::UINavigationController>(controller("first"));
  auto window = show(navigation);
  navigation->pushViewController(controller("second"), false);
  platform::MainQueue::shared().runUntilIdle();
  // Lays out first, so what was just presented is in place, and drains the queue afterwards, so
  // the closing is finished when the checks run.
  auto escape = [&] {
    window->layoutIfNeeded();
    router_.key(UIInputRouter::Key::Escape);
    platform::MainQueue::shared().runUntilIdle();
  };

  // A plain screen presented over the stack goes; the stack stays.
  navigation->presentViewController(controller("sheet"), false);
  platform::MainQueue::shared().runUntilIdle();
  escape();
  EXPECT_FALSE(navigation->presentedViewController());
  EXPECT_EQ(navigation->viewControllers().size(), 2u);

  // An alert takes it as its cancel button.
  int cancelled = 0;
  auto alert = platform::UIAlertController::alertControllerWithTitle("Delete?", "", platform::UIAlertControllerStyle::Alert);
  // Delete comes first in the list and Cancel second, so Escape has to choose by the action's
  // style and not by its position.
  alert->addAction(platform::UIAlertAction::actionWithTitle("Delete", platform::UIAlertActionStyle::Destructive, nullptr));
  alert->addAction(platform::UIAlertAction::actionWithTitle("Cancel", platform::UIAlertActionStyle::Cancel,
                                                            [&](const auto&) { ++cancelled; }));
  navigation->presentViewController(alert, false);
  platform::MainQueue::shared().runUntilIdle();
  escape();
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(navigation->presentedViewController());
  EXPECT_EQ(navigation->viewControllers().size(), 2u);

  // The document browser goes, and its chooser with it.
  auto browser = std::make_shared<platform::UIDocumentBrowserViewController>();
  navigation->presentViewController(browser, false);
  platform::MainQueue::shared().runUntilIdle();
  // Showing the browser opens a request with the chooser. That it is open here gives the later
  // check, that Escape closed it, its meaning.
  ASSERT_TRUE(platform::UIHeadlessDocumentChooser::shared().openRequest());
  escape();
  EXPECT_FALSE(navigation->presentedViewController());
  EXPECT_FALSE(platform::UIHeadlessDocumentChooser::shared().openRequest());

  // Nothing is presented any more, so the same key now reaches the stack and pops it.
  escape();
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "then the stack goes back";
}

// A menu laid on the window over the screens, closing as a tap beside it does.
class OverlayMenu : public platform::UIView {
 public:
  bool shown = true;
  // Answers true the first time, which uses up the Escape, and false from then on. The menu stays
  // in the window after closing, so the second Escape goes past it to the screens.
  bool accessibilityPerformEscape() override {
    if (!shown) return false;
    shown = false;
    return true;
  }
};

TEST_F(UIInputRouterTest, EscapeClosesWhatLiesOverTheScreensBeforeGoingBack) {
  auto navigation = std::make_shared<platform::UINavigationController>(controller("first"));
  auto window = show(navigation);
  navigation->pushViewController(controller("second"), false);
  platform::MainQueue::shared().runUntilIdle();
  auto menu = std::make_shared<OverlayMenu>();
  menu->setFrame(window->bounds());
  // Added to the window itself and not to a screen's view, so it lies over the navigation
  // controller without belonging to the stack.
  window->addSubview(menu);
  window->layoutIfNeeded();

  router_.key(UIInputRouter::Key::Escape);
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_FALSE(menu->shown) << "the menu closed";
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen under it stayed";
  // A view over the screens that does not take Escape leaves it to them.
  router_.key(UIInputRouter::Key::Escape);
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Return takes an alert's one action besides its cancel (its field's line
// ended first), Escape its cancel; an alert that offers a choice of several
// takes none by Return.
TEST_F(UIInputRouterTest, ReturnTakesAnAlertsPreferredActionAndEscapeItsCancel) {
  using platform::UIAlertAction;
  using platform::UIAlertActionStyle;
  using platform::UIAlertController;
  using platform::UIAlertControllerStyle;
  struct Case {
    const char* name;
    UIAlertControllerStyle style;
    std::vector<std::pair<std::string, UIAlertActionStyle>> actions;
    // Adds a text field to the alert. Return then goes to a field that is being edited and has to
    // reach the action from there.
    bool field;
    UIInputRouter::Key key;
    std::string taken;  // empty: none
  };
  // The order of the actions changes between cases, so the choice cannot rest on position. With a
  // single button Return takes it even though its style is Cancel; with two actions besides the
  // cancel it takes neither.
  const std::vector<Case> cases = {
      {"a question", UIAlertControllerStyle::Alert,
       {{"cancel", UIAlertActionStyle::Cancel}, {"determine", UIAlertActionStyle::Destructive}}, false,
       UIInputRouter::Key::Return, "determine"},
      {"a question's cancel", UIAlertControllerStyle::Alert,
       {{"cancel", UIAlertActionStyle::Cancel}, {"determine", UIAlertActionStyle::Destructive}}, false,
       UIInputRouter::Key::Escape, "cancel"},
      {"a sheet with one answer", UIAlertControllerStyle::ActionSheet,
       {{"determine", UIAlertActionStyle::Destructive}, {"cancel", UIAlertActionStyle::Cancel}}, false,
       UIInputRouter::Key::Return, "determine"},
      {"a name field", UIAlertControllerStyle::Alert,
       {{"cancel", UIAlertActionStyle::Cancel}, {"determine", UIAlertActionStyle::Default}}, true,
       UIInputRouter::Key::Return, "determine"},
      {"a notice of one button", UIAlertControllerStyle::Alert, {{"OK", UIAlertActionStyle::Cancel}}, false,
       UIInputRouter::Key::Return, "OK"},
      {"a choice of several", UIAlertControllerStyle::ActionSheet,
       {{"Copy", UIAlertActionStyle::Default}, {"Move", UIAlertActionStyle::Default}, {"cancel", UIAlertActionStyle::Cancel}},
       false, UIInputRouter::Key::Return, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = controller("screen");
    // Each case gets a screen and window of its own, because a case in which nothing is taken
    // leaves its alert open.
    auto window = show(screen);
    std::string taken;
    auto alert = UIAlertController::alertControllerWithTitle("Delete this link?", "", c.style);
    for (const auto& [title, style] : c.actions)
      alert->addAction(UIAlertAction::actionWithTitle(title, style, [&taken, title = title](const auto&) { taken = title; }));
    if (c.field) alert->addTextFieldWithConfigurationHandler([](const auto& field) { field->setText("Plans"); });
    screen->presentViewController(alert, false);
    platform::MainQueue::shared().runUntilIdle();
    window->layoutIfNeeded();
    // The field has the keyboard from the presentation alone; the test does not tap it.
    if (c.field) ASSERT_TRUE(alert->textFields().front()->isFirstResponder());
    router_.key(c.key);
    platform::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(taken, c.taken);
    // The alert must be gone exactly when an action was taken: with an empty taken it has to be
    // still on the screen.
    EXPECT_EQ(screen->presentedViewController() == nullptr, !c.taken.empty());
  }
}

class NameAlertDelegate : public platform::UIAlertViewDelegate {
 public:
  std::vector<std::pair<long, std::string>> clicked;
  void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::UIAlertView>& alert, long index) override {
    // The text is read while the click is being reported, so it is what the field held at that
    // moment; an alert without a field gives an empty text.
    auto field = alert->textFieldAtIndex(0);
    clicked.emplace_back(index, field ? field->text() : "");
  }
};

TEST_F(UIInputRouterTest, ReturnConfirmsTheNameTypedInAnAlertViewsField) {
  auto delegate = std::make_shared<NameAlertDelegate>();
  auto alert = std::make_shared<platform::UIAlertView>("New folder", "", delegate, std::string("Cancel"),
                                                       std::vector<std::string>{"OK"});
  alert->setAlertViewStyle(platform::UIAlertViewStyle::PlainTextInput);
  // The alert view shows itself, with no screen presenting it, so Return has to find an alert put
  // up this way as well.
  alert->show();
  platform::MainQueue::shared().runUntilIdle();
  window_->layoutIfNeeded();
  auto field = alert->textFieldAtIndex(0);
  ASSERT_TRUE(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  router_.text("Archive");
  router_.key(UIInputRouter::Key::Return);
  platform::MainQueue::shared().runUntilIdle();
  ASSERT_EQ(delegate->clicked.size(), 1u);
  // The index shows that Return stands for OK and not for Cancel, and the text that the typing had
  // reached the field before the click.
  EXPECT_EQ(delegate->clicked.front(), (std::pair<long, std::string>{alert->firstOtherButtonIndex(), "Archive"}));
  EXPECT_FALSE(alert->isVisible());
  platform::UIAlertView::resetForTesting();
}

// A full-screen viewer that closes its own way: its stack hides the bar.
class ClosesItsOwnWay : public platform::UIViewController {
 public:
  // Needs a navigation controller around it, as the pointer is used unchecked; the test wraps the
  // viewer in one. With the bar hidden there is no back button to stand in for Escape.
  void viewWillAppear(bool animated) override {
    UIViewController::viewWillAppear(animated);
    navigationController()->setNavigationBarHidden(true, false);
  }
  // Counts first and then lets the base class do the closing, so the test can tell that the
  // dismissal passed through here.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion) override {
    ++closings;
    UIViewController::dismissViewControllerAnimated(animated, std::move(completion));
  }
  int closings = 0;
};

TEST_F(UIInputRouterTest, EscapeClosesAFullScreenViewerThroughItsOwnDismissal) {
  auto navigation = std::make_shared<platform::UINavigationController>(controller("list"));
  auto window = show(navigation);
  auto viewer = std::make_shared<ClosesItsOwnWay>();
  // What is presented is the stack around the viewer, yet the count of one shows that the viewer's
  // own dismissal is called and not just the stack's.
  navigation->presentViewController(std::make_shared<platform::UINavigationController>(viewer), false);
  platform::MainQueue::shared().runUntilIdle();
  ASSERT_TRUE(navigation->presentedViewController());
  window->layoutIfNeeded();
  router_.key(UIInputRouter::Key::Escape);
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(viewer->closings, 1);
  EXPECT_FALSE(navigation->presentedViewController());
}

class BrowserPicks : public platform::UIDocumentBrowserViewControllerDelegate {
 public:
  // Kept as absolute strings, so the test also sees how a path was turned into a URL.
  void documentBrowserDidPickDocumentURLs(platform::UIDocumentBrowserViewController&,
                                          const std::vector<std::shared_ptr<platform::NSURL>>& urls) override {
    for (const auto& url : urls) picked.push_back(url->absoluteString());
  }
  std::vector<std::string> picked;
};

TEST_F(UIInputRouterTest, TheDocumentBrowserAsksTheChooserOnceAndHandsOverWhatWasChosen) {
  auto& chooser = platform::UIHeadlessDocumentChooser::shared();
  // Both rounds present on the same root screen, so the first must have closed its browser before
  // the second begins.
  for (bool chooses : {true, false}) {
    SCOPED_TRACE(chooses ? "chosen" : "cancelled");
    auto browser = std::make_shared<platform::UIDocumentBrowserViewController>();
    auto picks = std::make_shared<BrowserPicks>();
    browser->setDelegate(picks);
    browser->setAllowsPickingMultipleItems(true);
    browser->setTitle("Upload Files");
    root_->presentViewController(browser, false);
    platform::MainQueue::shared().runUntilIdle();
    ASSERT_TRUE(chooser.openRequest());
    EXPECT_EQ(chooser.openRequest()->title, "Upload Files");
    EXPECT_TRUE(chooser.openRequest()->allowsMultiple);
    // An empty list of paths stands for a cancel.
    ASSERT_TRUE(chooser.answer(chooses ? std::vector<std::string>{"/tmp/a b.txt", "/tmp/c.pdf"}
                                       : std::vector<std::string>{}));
    platform::MainQueue::shared().runUntilIdle();
    if (chooses) {
      // The paths come back as file URLs, with the space in "a b.txt" written as %20.
      EXPECT_EQ(picks->picked, (std::vector<std::string>{"file:///tmp/a%20b.txt", "file:///tmp/c.pdf"}));
      EXPECT_TRUE(root_->presentedViewController()) << "the delegate closes it";
      browser->viewDidAppear(false);  // shown again: asks nothing more
      EXPECT_FALSE(chooser.openRequest());
      // The delegate here only records and does not close the browser, so the test closes it for
      // the next round.
      root_->dismissViewControllerAnimated(false);
    } else {
      EXPECT_TRUE(picks->picked.empty());
      EXPECT_FALSE(root_->presentedViewController()) << "a cancel leaves the screen";
    }
    platform::MainQueue::shared().runUntilIdle();
  }
}

TEST_F(UIInputRouterTest, ABarButtonItemIsTappedWhereTheBarShowsIt) {
  auto first = controller("first");
  auto navigation = std::make_shared<platform::UINavigationController>(first);
  auto window = show(navigation);
  int edits = 0, adds = 0;
  first->navigationItem()->setTitle("Files");
  // The first item of the list stands at the right edge, so the order in code runs from right to
  // left on the screen.
  first->navigationItem()->setRightBarButtonItems(
      {std::make_shared<platform::UIBarButtonItem>("Edit", platform::UIBarButtonItemStyle::Plain,
                                                   [&](const auto&) { ++edits; }),
       std::make_shared<platform::UIBarButtonItem>("Add", platform::UIBarButtonItemStyle::Plain,
                                                   [&](const auto&) { ++adds; })});
  window->layoutIfNeeded();
  // "Edit" is the rightmost; "Add" stands to its left.
  tapAt({375 - 20, 22});
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(adds, 0);
  // This is x 295, 60 points to the left of the first tap, which takes it past "Edit" and onto
  // "Add".
  tapAt({375 - 8 - 44 - 8 - 20, 22});
  EXPECT_EQ(adds, 1);
  // A disabled item takes no tap; a changed item shows at once.
  first->navigationItem()->rightBarButtonItems()[0]->setEnabled(false);
  // Layout is run after each change to the items, so the bar is up to date before the next tap.
  window->layoutIfNeeded();
  tapAt({375 - 20, 22});
  EXPECT_EQ(edits, 1);
  first->navigationItem()->rightBarButtonItems()[0]->setEnabled(true);
  window->layoutIfNeeded();
  tapAt({375 - 20, 22});
  EXPECT_EQ(edits, 2);
  // Setting the single item to null empties the whole list, so "Add" goes as well and a tap at its
  // old place counts nothing.
  first->navigationItem()->setRightBarButtonItem(nullptr);
  window->layoutIfNeeded();
  tapAt({375 - 8 - 44 - 8 - 20, 22});
  EXPECT_EQ(adds, 1);
}

}  // namespace

using TouchPhasesView = qktest::TouchPhasesRecorder<platform::UIView>;
using TouchPhasesButton = qktest::TouchPhasesRecorder<platform::UIButton>;

// A pan hears the pointer's speed as it would a finger's: points a second
// on the main queue's clock, moves sent at once measured over a frame, and
// none once the pointer rested before it let go.
TEST_F(UIInputRouterTest, APanHearsThePointersSpeed) {
  platform::ManualClock clock;
  struct Step {
    CGPoint to;
    // The time that passes before this step, measured from the step or press before it.
    double secondsBefore;
  };
  struct Case {
    const char* name;
    std::vector<Step> moves;  // from the press at (100, 130); the last one is the release
    std::vector<CGPoint> heard;  // the velocity of Began, each Changed, then Ended
  };
  // 20 points in 0.1 seconds are 200 a second, and 20 points in 0.05 seconds 400. Moves of 10
  // points with no time between them are measured over a frame of 1/60 second, which gives 600.
  // The first move crosses the slop and is heard twice, as Began and as Changed, so two moves and
  // a release make four entries.
  const std::vector<Case> cases = {
      {"a steady drag to the right", {{{120, 130}, 0.1}, {{140, 130}, 0.1}, {{140, 130}, 0}},
       {{200, 0}, {200, 0}, {200, 0}, {200, 0}}},
      {"moves sent at once, over a frame each", {{{90, 130}, 0}, {{80, 130}, 0}, {{80, 130}, 0}},
       {{-600, 0}, {-600, 0}, {-600, 0}, {-600, 0}}},
      {"a pointer that rested lets go still", {{{100, 150}, 0.05}, {{100, 150}, 0.5}},
       {{0, 400}, {0, 400}, {0, 0}}},
  };
  for (const Case& c : cases) {
    auto view = std::make_shared<platform::UIView>(CGRect{0, 100, 375, 100});
    std::vector<CGPoint> heard;
    view->addGestureRecognizer(std::make_shared<platform::UIPanGestureRecognizer>([&](platform::UIGestureRecognizer& g) {
      heard.push_back(static_cast<platform::UIPanGestureRecognizer&>(g).velocityInView(view.get()));
    }));
    screen().addSubview(view);
    router_.press({100, 130});
    for (size_t i = 0; i < c.moves.size(); ++i) {
      // The clock moves before the input is sent, so the router sees the step arrive after the
      // pause and not before it.
      clock.advanceSeconds(c.moves[i].secondsBefore);
      // The last step is the release, with no move to its point. The resting pointer therefore has
      // nothing between its one move and letting go half a second later.
      if (i + 1 < c.moves.size()) {
        router_.move(c.moves[i].to);
      } else {
        router_.release(c.moves[i].to);
      }
    }
    // Stops the test if the counts differ, as the loop below reads both lists by the same index.
    ASSERT_EQ(heard.size(), c.heard.size()) << c.name;
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_NEAR(heard[i].x, c.heard[i].x, 0.5) << c.name << " at " << i;
      EXPECT_NEAR(heard[i].y, c.heard[i].y, 0.5) << c.name << " at " << i;
    }
    view->removeFromSuperview();
  }
}

TEST_F(UIInputRouterTest, TheViewATouchBeganOnHearsItsMovesAndItsEndUnlessARecogniserTakesIt) {
  using Phases = std::vector<std::string>;
  // Four times the slop, so one move to this distance is beyond doubt a drag.
  const platform::CGFloat far = UIInputRouter::kDragSlop * 4;
  struct Case {
    const char* name;
    // Puts recognisers on the view (or above it) and tells what they did.
    std::function<void(platform::UIView& view, platform::UIView& above, int& fired)> arm;
    std::vector<CGPoint> path;  // press, moves, release; empty: press, then the finger leaves
    Phases phases;
    int fired;
  };
  auto pan = [](bool cancels) {
    return [cancels](platform::UIView& view, platform::UIView&, int& fired) {
      auto recognizer = std::make_shared<platform::UIPanGestureRecognizer>([&fired](platform::UIGestureRecognizer& g) {
        // Counts the start of the pan alone, so a drag with several moves still adds one.
        if (g.state() == UIGestureRecognizerState::Began) ++fired;
      });
      recognizer->setCancelsTouchesInView(cancels);
      view.addGestureRecognizer(recognizer);
    };
  };
  auto tap = [](bool onView) {
    return [onView](platform::UIView& view, platform::UIView& above, int& fired) {
      auto recognizer =
          std::make_shared<platform::UITapGestureRecognizer>([&fired](platform::UIGestureRecognizer&) { ++fired; });
      (onView ? view : above).addGestureRecognizer(recognizer);
    };
  };
  auto none = [](platform::UIView&, platform::UIView&, int&) {};
  // The plain drag is one press, three moves and a release, hence began, three moved and ended.
  // With a cancelling pan the move of 2 points is still heard; the move past the slop starts the
  // pan, and the view gets cancelled and nothing after it. A recognised tap also turns the ended
  // into a cancelled, whether its recogniser sits on the view or above it.
  const std::vector<Case> cases = {
      {"no recogniser: a drag", none, {{50, 130}, {52, 130}, {50 + far, 130}, {50 + far, 140}},
       {"began", "moved", "moved", "moved", "ended"}, 0},
      {"no recogniser: a tap", none, {{50, 130}}, {"began", "ended"}, 0},
      {"a pan takes the drag once it begins", pan(true), {{50, 130}, {52, 130}, {50 + far, 130}, {50 + far, 140}},
       {"began", "moved", "cancelled"}, 1},
      {"a pan that lets touches through", pan(false), {{50, 130}, {50 + far, 130}, {50 + far, 140}},
       {"began", "moved", "moved", "ended"}, 1},
      {"a still finger on a pan's view is no pan", pan(true), {{50, 130}, {51, 131}},
       {"began", "moved", "ended"}, 0},
      {"a tap recogniser on the view", tap(true), {{50, 130}}, {"began", "cancelled"}, 1},
      {"a tap recogniser above the view", tap(false), {{50, 130}}, {"began", "cancelled"}, 1},
      {"the finger leaves the window", none, {}, {"began", "cancelled"}, 0},
  };
  for (const Case& c : cases) {
    auto above = std::make_shared<platform::UIView>(CGRect{0, 100, 375, 100});
    auto view = std::make_shared<TouchPhasesView>(CGRect{0, 0, 375, 100});
    above->addSubview(view);
    screen().addSubview(above);
    int fired = 0;
    c.arm(*view, *above, fired);
    // An empty path cannot go through drag, which reads its first and last points.
    if (c.path.empty()) {
      router_.press({50, 130});
      router_.cancel();
    } else {
      drag(c.path);
    }
    EXPECT_EQ(view->phases, c.phases) << c.name;
    EXPECT_EQ(fired, c.fired) << c.name;
    above->removeFromSuperview();
  }
}

TEST_F(UIInputRouterTest, ALongPressTakesTheTouchAndAButtonStillHearsItsOwnTouches) {
  platform::ManualClock clock;
  auto target = std::make_shared<TouchPhasesView>(CGRect{0, 100, 375, 60});
  screen().addSubview(target);
  int began = 0;
  target->addGestureRecognizer(std::make_shared<platform::UILongPressGestureRecognizer>(
      [&](platform::UIGestureRecognizer& g) { began += g.state() == UIGestureRecognizerState::Began; }));
  router_.press({50, 120});
  // The long press is recognised here, with the finger still down. The view's touch is cancelled,
  // so it hears neither the move nor the release below.
  clock.advanceSeconds(0.6);
  router_.move({52, 121});
  router_.release({52, 121});
  EXPECT_EQ(began, 1);
  EXPECT_EQ(target->phases, (std::vector<std::string>{"began", "cancelled"}));

  // A button taps as before; its touch ends after, or is cancelled by the
  // scroll view that takes a drag.
  auto scroll = std::make_shared<platform::UIScrollView>(CGRect{0, 200, 375, 300});
  // 900 points of content in a view 300 high leave 600 to scroll, so the drag of 40 points below
  // is not cut short.
  scroll->setContentSize({375, 900});
  auto button = std::make_shared<TouchPhasesButton>(CGRect{20, 20, 120, 44});
  scroll->addSubview(button);
  screen().addSubview(scroll);
  record(*button);
  // The scroll view stands at y 200 and the button 20 points into it, so the button covers window
  // y 220 to 264 and this point is inside.
  tapAt({60, 240});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(button->phases, (std::vector<std::string>{"began", "ended"}));
  events_.clear();
  button->phases.clear();
  drag({{60, 240}, {60, 230}, {60, 200}});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "cancel"}));
  // There is no moved between the two, so the first move of 10 points was already enough for the
  // scroll view to take the touch.
  EXPECT_EQ(button->phases, (std::vector<std::string>{"began", "cancelled"}));
  EXPECT_EQ(scroll->contentOffset().y, 40);
}

// Rows whose cells each take a swipe either way, as the file list's rows do.
class SwipedRows : public ThirtyRows {
 public:
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView& table,
      const NSIndexPath& path) override {
    auto cell = ThirtyRows::tableViewCellForRowAtIndexPath(table, path);
    // A reused cell already has its recogniser; without this check one swipe could count more than
    // once.
    if (cell->gestureRecognizers().empty()) {
      auto swipe = std::make_shared<platform::UISwipeGestureRecognizer>(
          [this](platform::UIGestureRecognizer&) { ++rowSwipes; });
      swipe->setDirection(platform::UISwipeGestureRecognizerDirectionLeft |
                          platform::UISwipeGestureRecognizerDirectionRight);
      cell->addGestureRecognizer(swipe);
    }
    return cell;
  }
  // One count for all rows: the test wants to know that no row took a swipe, not which one did.
  int rowSwipes = 0;
};

// Left and Right stand for a swipe across the screen: what pages takes
// it, never a row under the middle, nor anything while text is edited.
TEST_F(UIInputRouterTest, TheArrowKeysSwipeWhatPagesButNoRowAndNotWhileTextIsEdited) {
  auto pages = std::make_shared<platform::UIView>(CGRect{0, 0, 375, 667});
  screen().addSubview(pages);
  std::vector<std::string> heard;
  // One swipe recogniser a view reaches: the way back on the screen under the pages.
  auto next = std::make_shared<platform::UISwipeGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { heard.push_back("next"); });
  // The key and the swipe run opposite ways: Right means going on, which a finger does by swiping
  // to the left.
  next->setDirection(platform::UISwipeGestureRecognizerDirectionLeft);
  pages->addGestureRecognizer(next);
  auto previous = std::make_shared<platform::UISwipeGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { heard.push_back("previous"); });
  previous->setDirection(platform::UISwipeGestureRecognizerDirectionRight);
  // Sits on the screen below the pages, so the Left key has to be passed up from the view in the
  // middle to the views around it.
  screen().addGestureRecognizer(previous);
  auto rows = std::make_shared<SwipedRows>();
  // The rows fill the pages, and each cell would accept a swipe either way, so a key sent simply
  // to the middle of the screen would end at a row.
  showRows(rows, *pages);

  router_.key(UIInputRouter::Key::Right);
  router_.key(UIInputRouter::Key::Left);
  EXPECT_EQ(heard, (std::vector<std::string>{"next", "previous"}));
  EXPECT_EQ(rows->rowSwipes, 0) << "a key names no row";

  auto field = std::make_shared<platform::UITextField>(CGRect{10, 10, 200, 30});
  screen().addSubview(field);
  // The field takes the keyboard while the pages stay as they were, so the focus is all that keeps
  // the next Right from turning the page.
  ASSERT_TRUE(field->becomeFirstResponder());
  router_.key(UIInputRouter::Key::Right);
  EXPECT_EQ(heard.size(), 2u) << "the keys belong to the text being edited";
}

// The desktop's right click does what a long press does, where one is;
// elsewhere nothing, not even a tap.
TEST_F(UIInputRouterTest, ARightClickIsTheLongPressUnderThePointerOrNothing) {
  auto rows = std::make_shared<ThirtyRows>();
  auto table = showRows(rows, screen());
  std::vector<UIGestureRecognizerState> states;
  auto held = std::make_shared<platform::UILongPressGestureRecognizer>(
      [&](platform::UIGestureRecognizer& recognizer) { states.push_back(recognizer.state()); });
  // The recogniser goes on the cell of row 2 alone, so that a click on another row finds no long
  // press.
  auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0));
  ASSERT_TRUE(cell);
  cell->addGestureRecognizer(held);

  router_.secondaryClick({100, 44 * 2 + 20});
  // Began and Ended come at once, with no clock being advanced: a right click does not have to be
  // held.
  EXPECT_EQ(states, (std::vector<UIGestureRecognizerState>{UIGestureRecognizerState::Began,
                                                           UIGestureRecognizerState::Ended}));
  // This is y 240, in row 5, which has no long press. The states stay at two, and the row must not
  // be selected either.
  router_.secondaryClick({100, 44 * 5 + 20});
  EXPECT_EQ(states.size(), 2u);
  EXPECT_TRUE(rows->selected.empty()) << "a right click is no tap";
}
