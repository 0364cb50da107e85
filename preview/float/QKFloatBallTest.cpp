/*
 * Drives the floating ball, its list, icon stack, drop area and transitions through a real window
 * and checks frames, corners, animations and delegate calls. A fixture gives each test a screen of
 * known size and a window filling it, and undoes the process-wide state afterwards. Most tests
 * walk a table of cases whose expected numbers are worked out by hand from the screen size.
 * Animations and the ball's half-second look at its surroundings take time, so the tests pump the
 * run loop before they check what those leave behind.
 */
#include "preview/float/QKFloatBall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIImpactFeedbackGenerator.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/float/QKFloatAreaView.h"
#include "preview/float/QKFloatBallTransition.h"
#include "preview/float/QKFloatShapeView.h"
#include "preview/float/QKFloatTools.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/TouchPhases.h"
#include "testing/UITestSupport.h"

namespace floatballtest {
namespace {

using platform::CGRect;
using platform::CGSize;

// Looks through the direct subviews for the shape's tag, so it serves the ball and a list row
// alike. Null means that no subview has the tag or that the first one with it is not a
// QKFloatShapeView; callers assert on it before use where the shape may be absent.
std::shared_ptr<QKFloatShapeView> backdropOf(platform::UIView& view) {
  for (const auto& subview : view.subviews())
    if (subview->tag() == QKFloatTools::kShapeViewTag) return std::dynamic_pointer_cast<QKFloatShapeView>(subview);
  return nullptr;
}

// Holds the three keys the tests rely on: the id that comes back through the delegate, the title
// of the row and the image name of the icon.
platform::Dictionary entry(const std::string& neid, const std::string& name, const std::string& icon = "qk_file_txt_new") {
  return {{"neid", neid}, {"name", name}, {"icon", icon}};
}

// The tolerance is needed because many expected values are thirds or multiples of 0.66, which
// floating point does not hold exactly. The text names the rectangle in a failure, as four
// separate checks share it.
void expectRect(const CGRect& actual, const CGRect& expected, const std::string& what) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 0.01) << what;
  EXPECT_NEAR(actual.minY(), expected.minY(), 0.01) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 0.01) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 0.01) << what;
}

class QKFloatBallTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    useScreen({375, 667}, 2);
  }
  // The status bar, the application's delegate and the device helper's cache belong to the
  // process, not to the window, so a test that changed them would otherwise alter the layout in
  // the next one.
  void TearDown() override {
    platform::resetStatusBarForTesting();
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    resetDeviceHelperCacheForTesting();
    window_.reset();
    UITest::TearDown();
  }
  // May be called again within a test: the new window replaces the old one in window_, so views
  // added before the call are no longer part of what window_ shows. The screen is set first,
  // because a new ball takes its place from the screen's size.
  void useScreen(const CGSize& size, platform::CGFloat scale) {
    platform::UIScreen::mainScreen().setBounds({{0, 0}, size});
    platform::UIScreen::mainScreen().setScale(scale);
    window_ = show(std::make_shared<platform::UIViewController>());
    window_->setFrame({{0, 0}, size});
  }
  // Adding the ball to the window already makes it look for a clear place, so controls and texts
  // that should influence its first position must be in the window before this call.
  std::shared_ptr<QKFloatBall> ballInWindow() {
    auto ball = std::make_shared<QKFloatBall>();
    window_->addSubview(ball);
    return ball;
  }
  // Layout is forced first so that the picture shows final frames. The picture is not compared
  // with anything; the check is just that writing it reports no error.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }

  std::shared_ptr<platform::UIWindow> window_;
  // The main screen the tests choose, put back after them.
  qktest::ScopedOverride<CGRect> bounds_{[] { return platform::UIScreen::mainScreen().bounds(); }, [](CGRect bounds) { platform::UIScreen::mainScreen().setBounds(bounds); }};
  qktest::ScopedOverride<platform::CGFloat> scale_{
      [] { return platform::UIScreen::mainScreen().scale(); },
      [](platform::CGFloat scale) { platform::UIScreen::mainScreen().setScale(scale); }};
};

TEST_F(QKFloatBallTest, ANewBallSitsAgainstTheRightEdgeAThirdDown) {
  auto ball = ballInWindow();
  // 321 is the screen's width of 375 less the ball's 54, and the top is 667 / 3, about 222.33.
  expectRect(ball->frame(), {321, 667.0 / 3, 54, 54}, "ball");
  expectRect(ball->floatIconView()->frame(), {17, 12, 30, 30}, "icons");
  auto backdrop = backdropOf(*ball);
  ASSERT_NE(backdrop, nullptr);
  // The value is a mask of corners, top left 1 and bottom left 4; a ball at the left edge has the
  // two right corners instead, 2 and 8, which make 10.
  EXPECT_EQ(backdrop->rectCorner(), 5u) << "rounded on the side that faces the middle";
  // The shape begins 5 points in and runs to 54, so it touches the screen's edge and leaves its
  // gap on the inner side.
  expectRect(backdrop->frame(), {5, 0, 49, 54}, "backdrop");
  EXPECT_EQ(backdrop->layer().shadowOpacity(), 1.0f);
  EXPECT_EQ(ball->subviews().front(), backdrop) << "behind the icons";
}

// Rows as a file list shows them, each with a "..." button at its right end
// and, in selection mode, a tick box at its left: the ball rests where it
// covers neither, and moves aside when controls come under it.
TEST_F(QKFloatBallTest, TheBallRestsWhereItCoversNoRowsControls) {
  auto list = std::make_shared<platform::UIView>();
  list->setFrame({0, 64, 375, 560});  // below the bar, above the tab bar
  window_->addSubview(list);
  std::vector<std::shared_ptr<platform::UIButton>> ticks;
  // Eight rows of 70 fill the list from 64 to 624. At the right edge that leaves 44 points between
  // the status bar and the list and 43 below it, both too little for a ball of 54.
  for (int row = 0; row < 8; ++row) {
    auto more = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    more->setFrame({330, row * 70.0, 45, 70});
    list->addSubview(more);
    auto tick = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    tick->setFrame({10, row * 70.0 + 23, 24, 24});
    // A hidden control does not count as covered, which is why the left edge is free at first.
    tick->setHidden(true);
    list->addSubview(tick);
    ticks.push_back(tick);
  }
  auto ball = ballInWindow();
  // Every height of the right edge covers a "..." button; the left edge is free.
  EXPECT_DOUBLE_EQ(ball->frame().minX(), 0);
  // Changing sides is preferred here to changing height: the ball crosses to the left edge and
  // keeps its top at about 222.33.
  EXPECT_NEAR(ball->frame().minY(), 667.0 / 3, 0.01) << "at its own height";
  EXPECT_FALSE(ball->_coversControlOrText(ball->frame()));
  EXPECT_EQ(backdropOf(*ball)->rectCorner(), 10u) << "rounded towards the middle";
  writePNG("float-ball-clear-of-rows");

  // Selection mode shows the tick boxes, closer than the ball is high: it
  // moves aside, above the first row, the nearest free place.
  for (const auto& tick : ticks) tick->setHidden(false);
  // Nothing tells the ball that the boxes appeared; its repeating timer finds out, hence the wait.
  // The boxes lie at 87 to 111, 157 to 181 and so on, so the gaps between them are 46 points. The
  // free places are above 87 and below 601, and from 222 the upper one is nearer.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !ball->_coversControlOrText(ball->frame()); }));
  EXPECT_DOUBLE_EQ(ball->frame().minX(), 0);
  EXPECT_LE(ball->frame().maxY(), 64 + 23);
  EXPECT_GE(ball->frame().minY(), 20) << "below the status bar";

  // Where every place covers a control, the ball stays where it was.
  auto wall = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  // The wall covers the whole window, so no place at either edge is clear. Added last, it would
  // lie in front of the ball and not count, so the ball has to be put on top again.
  wall->setFrame({0, 0, 375, 667});
  window_->addSubview(wall);
  window_->addSubview(ball);  // on top again
  // Taken after the ball was added again, since that alone may make it look for a place; the
  // comparison then covers just the explicit call and what follows it.
  const CGRect before = ball->frame();
  ball->restClearOfControls();
  qktest::pumpUntilIdle();
  EXPECT_EQ(ball->frame(), before);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: a ball
// ending at 87 is clear of a box that starts at 87.
bool overlap(const CGRect& a, const CGRect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// A page as a web view lays it out: lines of text drawn by the view itself.
class DrawnPage : public platform::UIView {
 public:
  // Given in the page's own coordinates. With the page at y 64, a line at y 10 is at 74 in the
  // window, which is how the expected rectangles below are written.
  std::vector<DrawnText> lines;
  std::vector<DrawnText> drawnTexts() const override { return lines; }
};

// The label is in its parent before it is returned, because callers convert its frame to the
// window's coordinates at once and that needs the chain of superviews.
std::shared_ptr<platform::UILabel> labelAt(platform::UIView& parent, const std::string& text, const CGRect& frame) {
  auto label = std::make_shared<platform::UILabel>(frame);
  label->setText(text);
  parent.addSubview(label);
  return label;
}

// Screens whose texts take no tap of the ball's (a tab strip's titles, a
// bar's title, a page's lines) but that a person reads or clicks: the ball,
// docked over one of them, moves to an edge place that covers no text and
// no control, within its top and bottom limits.
TEST_F(QKFloatBallTest, TheBallRestsOffTextsTabStripsAndTitles) {
  // The builder gets a screen that is already in the window and returns rectangles in window
  // coordinates, so they can be compared with the ball's frame directly.
  struct Case {
    const char* name;
    CGRect docked;  // where it docks first, over a text
    std::function<std::vector<CGRect>(platform::UIView& screen)> build;  // the rects to keep clear
  };
  // Reads window_ when it is called, not when it is made, so it stays right after useScreen has
  // replaced the window for the next case.
  const auto frameIn = [this](const platform::UIView& view) {
    return view.convertRectToView(view.bounds(), window_.get());
  };
  // The Files tab: a large title, the space tabs (the last cut off by the
  // strip), the rows' names and their "..." buttons.
  const auto filesTab = [&](platform::UIView& screen) {
    std::vector<CGRect> clear;
    auto bar = std::make_shared<platform::UINavigationBar>();
    bar->setFrame({0, 20, 375, 96});
    auto item = std::make_shared<platform::UINavigationItem>();
    item->setTitle("Files");
    bar->setItems({item});
    screen.addSubview(bar);
    auto strip = std::make_shared<platform::UIView>();
    strip->setFrame({0, 116, 375, 44});
    strip->setClipsToBounds(true);
    screen.addSubview(strip);
    for (const auto& [title, x] : std::vector<std::pair<std::string, double>>{
             {"Company space", 15}, {"Personal documents", 135}, {"My shares", 283}})
      clear.push_back(frameIn(*labelAt(*strip, title, {x, 10, 130, 24})));
    // The last title runs from 283 to 413 but is clipped at 375, so its rectangle is cut to the 92
    // points that can be seen.
    clear.back().size.width = 375 - clear.back().minX();
    // The buttons block the right edge from 220 down past the bottom of the screen. The names span
    // 65 to 315, between a ball at the left, which ends at 54, and one at the right, which starts
    // at 321, so they restrict neither edge.
    for (int row = 0; row < 7; ++row) {
      auto more = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
      more->setFrame({330, 220 + row * 67.0, 45, 67});
      screen.addSubview(more);
      clear.push_back(frameIn(*more));
      clear.push_back(frameIn(*labelAt(screen, "Report " + std::to_string(row), {65, 230 + row * 67.0, 250, 24})));
    }
    // The whole bar is to be kept clear, which asks for more than its title alone: the ball may
    // not rest above 116.
    clear.push_back(frameIn(*bar));
    return clear;
  };
  // An online text preview: the page's heading and first line at its top left.
  const auto textPage = [&](platform::UIView& screen) {
    auto page = std::make_shared<DrawnPage>();
    page->setFrame({0, 64, 375, 553});
    page->lines = {{"Welcome.txt", {8, 10, 124, 22}}, {"Welcome to the demo server.", {8, 45, 236, 20}}};
    screen.addSubview(page);
    // The two lines moved down by the page's top of 64: 10 becomes 74 and 45 becomes 109.
    return std::vector<CGRect>{{8, 74, 124, 22}, {8, 109, 236, 20}};
  };
  // An approvals page under its bar: the bar's title and the page's heading.
  const auto approvals = [&](platform::UIView& screen) {
    auto bar = std::make_shared<platform::UINavigationBar>();
    bar->setFrame({0, 20, 375, 44});
    auto item = std::make_shared<platform::UINavigationItem>();
    item->setTitle("My approvals");
    bar->setItems({item});
    screen.addSubview(bar);
    auto page = std::make_shared<DrawnPage>();
    page->setFrame({0, 64, 375, 553});
    page->lines = {{"My approvals", {8, 8, 150, 30}}, {"There is no such request to answer.", {8, 50, 300, 20}}};
    screen.addSubview(page);
    // The heading starts at 72, so at the left edge there are 52 points between the status bar's
    // end at 20 and the heading, 2 too few for the ball.
    return std::vector<CGRect>{frameIn(*bar), {8, 72, 150, 30}, {8, 114, 300, 20}};
  };
  // Each start lies over something to be kept clear. The third, for example, spans 70 to 124 and
  // so meets both lines of the page, at 74 and at 109.
  const std::vector<Case> cases = {
      {"the space tabs at the left edge", {0, 112, 54, 54}, filesTab},
      {"the space tabs at the right edge", {321, 116, 54, 54}, filesTab},
      {"a text preview's first letters", {0, 70, 54, 54}, textPage},
      {"a page's title under its bar", {0, 30, 54, 54}, approvals},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window for each case keeps the views of the previous one from counting as behind the
    // ball.
    useScreen({375, 667}, 2);
    auto screen = std::make_shared<platform::UIView>();
    screen->setFrame({0, 0, 375, 667});
    window_->addSubview(screen);
    const std::vector<CGRect> clear = c.build(*screen);
    auto ball = std::make_shared<QKFloatBall>();
    // The frame has to be set before the ball enters the window, because entering starts the
    // search and the search begins from where the ball is.
    ball->setFrame(c.docked);
    window_->addSubview(ball);
    qktest::pumpUntilIdle();
    const CGRect rest = ball->frame();
    EXPECT_TRUE(rest.minX() == 0 || rest.minX() == 321) << rest.minX();
    EXPECT_GE(rest.minY(), 20);
    EXPECT_LE(rest.maxY(), 667);
    // These rectangles were worked out by the builders, apart from the ball's own collecting of
    // controls and texts, so a text that the ball fails to notice still shows up here. The ball's
    // own verdict is checked after the loop.
    for (const auto& text : clear)
      EXPECT_FALSE(overlap(rest, text)) << "the ball at " << rest.minX() << "," << rest.minY() << " covers "
                                          << text.minX() << "," << text.minY() << " " << text.width() << "x"
                                          << text.height();
    EXPECT_FALSE(ball->_coversControlOrText(rest));
    // Named after the starting place, not the resting one, which keeps the four names distinct
    // even if two balls come to rest at the same spot.
    writePNG(std::string("float-ball-off-texts-") + (c.docked.minX() == 0 ? "left-" : "right-") +
             std::to_string(static_cast<int>(c.docked.minY())));
  }
}

// The person drags the ball and lets go: it docks at the nearer edge,
// inside the top and bottom limits.
TEST_F(QKFloatBallTest, ReleasedTheBallDocksAtTheNearerEdgeWithinItsLimits) {
  // The last three fields are what docking decides: the frame, the rounded corners and the x of
  // the icons, which is 10 at the left edge and 17 at the right.
  struct Case {
    const char* name;
    CGSize screen;
    platform::CGFloat scale;
    bool statusBarHidden;
    platform::CGFloat bottomSafeArea;  // a notch
    platform::CGPoint drag;
    CGRect docked;
    unsigned long corners;
    platform::CGFloat iconX;
  };
  const double third = 667.0 / 3;
  // The side follows from the ball's centre: dragged by -200 it goes from 348 to 148, left of the
  // middle at 187.5, while -20 leaves it at 328. Heights are clamped: 222.33 - 300 becomes 20, or
  // 44 with the notch, and 222.33 + 600 becomes 667 - 54 = 613. The 1125 x 2436 screen keeps
  // another 27 points free at the bottom, even without a safe area.
  const std::vector<Case> cases = {
      {"left half", {375, 667}, 2, false, 0, {-200, 0}, {0, third, 54, 54}, 10, 10},
      {"right half", {375, 667}, 2, false, 0, {-20, 30}, {321, third + 30, 54, 54}, 5, 17},
      {"above the status bar", {375, 667}, 2, false, 0, {0, -300}, {321, 20, 54, 54}, 5, 17},
      {"above the top band, bar hidden", {375, 667}, 2, true, 0, {0, -300}, {321, 20, 54, 54}, 5, 17},
      {"above the notch's band, bar hidden", {375, 812}, 3, true, 34, {0, -400}, {321, 44, 54, 54}, 5, 17},
      {"below the bottom", {375, 667}, 2, false, 0, {-300, 600}, {0, 613, 54, 54}, 10, 10},
      {"below the bottom of a 1125 x 2436 screen", {375, 812}, 3, false, 0, {0, 700}, {321, 812 - 54 - 27, 54, 54},
       5, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useScreen(c.screen, c.scale);
    platform::setStatusBarHidden(c.statusBarHidden);
    // The insets are put on the window and the window is handed to the application's delegate
    // before the device helper's cache is dropped, so that the next reading finds the notch and
    // not an earlier answer.
    if (c.bottomSafeArea > 0) {
      auto delegate = std::make_shared<QKMAppDelegate>();
      window_->setSafeAreaInsets({44, 0, c.bottomSafeArea, 0});
      delegate->setWindow(window_);
      platform::UIApplication::sharedApplication().setDelegate(delegate);
      resetDeviceHelperCacheForTesting();
    }
    auto ball = ballInWindow();
    // Plays the pan from no translation to the full drag and through to its end, which is what
    // makes the ball dock.
    ASSERT_TRUE(qktest::fireGesture(ball->panGesture(), std::nullopt, {{0, 0}, c.drag}));
    expectRect(ball->frame(), c.docked, "docked");
    auto backdrop = backdropOf(*ball);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->rectCorner(), c.corners);
    EXPECT_EQ(ball->floatIconView()->frame().minX(), c.iconX);
    ball->removeFromSuperview();
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    platform::resetStatusBarForTesting();
  }
}

TEST_F(QKFloatBallTest, WhileDraggedTheBallIsACircle) {
  auto ball = ballInWindow();
  auto pan = ball->panGesture();
  ASSERT_TRUE(pan->canBegin());
  // The state is set by hand, without any movement, to show that the beginning of the drag alone
  // changes the shape.
  pan->setState(platform::UIGestureRecognizerState::Began);
  auto backdrop = backdropOf(*ball);
  EXPECT_EQ(backdrop->rectCorner(), platform::UIRectCornerAllCorners);
  expectRect(ball->floatIconView()->frame(), {19, 12, 30, 30}, "icons");
  // A full circle of half the height, about the backdrop's centre number.
  ASSERT_NE(dynamic_cast<platform::CAShapeLayer*>(&backdrop->layer()), nullptr) << "its layer is the shape";
  auto path = backdrop->shapeLayer().bezierPath();
  ASSERT_TRUE(path.has_value());
  ASSERT_EQ(path->elements().size(), 1u);
  EXPECT_EQ(path->elements()[0].radius, 27);
  // The circle's centre is given in the backdrop's coordinates, so the backdrop's left is added to
  // get the value within the ball.
  EXPECT_NEAR(path->elements()[0].point.x + backdrop->frame().minX(), 34.5, 0.01);
  // Ends the drag, so the ball is not left with a pan in progress when the test is over.
  pan->setState(platform::UIGestureRecognizerState::Cancelled);
}

// The list: as wide as 0.66 of the screen, 66 points a row and 12 more,
// beside the ball's edge, centred when it would run off the bottom.
TEST_F(QKFloatBallTest, TheListLiesBesideTheBallOrCentredWhenItWouldRunOff) {
  struct Case {
    const char* name;
    size_t rows;
    CGRect ball;
    CGRect list;
  };
  // The width is 0.66 x 375 = 247.5, so a list at the right starts at 127.5. Five rows take 5 x 66
  // + 12 = 342 points. Below a ball at 222 they end at 276 + 342 = 618 and fit; below one at 400
  // they would end at 796, past 667, so the list is centred with its top at 162.5.
  const std::vector<Case> cases = {
      {"one row under a right ball", 1, {321, 100, 54, 54}, {127.5, 154, 247.5, 78}},
      {"five rows under a right ball", 5, {321, 222, 54, 54}, {127.5, 276, 247.5, 342}},
      {"five rows under a left ball", 5, {0, 222, 54, 54}, {0, 276, 247.5, 342}},
      {"five rows that would run off", 5, {321, 400, 54, 54}, {127.5, (667 - 342) / 2.0, 247.5, 342}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ball = ballInWindow();
    // Set after the ball was added, so that this frame replaces whatever place it found for
    // itself.
    ball->setFrame(c.ball);
    QKFloatBall::Entries entries;
    std::vector<std::string> keys;
    for (size_t i = 0; i < c.rows; ++i) {
      keys.push_back("n" + std::to_string(i));
      entries[keys.back()] = entry(keys.back(), "file " + std::to_string(i) + ".txt");
    }
    ball->showData(entries, keys);
    EXPECT_TRUE(ball->isHidden()) << "the list stands in for the ball";
    expectRect(ball->floatTableView()->frame(), c.list, "list");
    EXPECT_EQ(ball->cellHeight(), 54);
    // Each row adds 0.02 seconds to the 0.2 of closing, which makes 0.3 for five rows.
    EXPECT_NEAR(ball->_totalAnimationDuration(), 0.2 + 0.02 * static_cast<double>(c.rows), 1e-9);
    EXPECT_EQ(ball->floatTableView()->numberOfSections(), static_cast<long>(c.rows));
    if (c.rows == 5 && c.ball.minX() == 0) {
      auto cell = std::dynamic_pointer_cast<QKFloatBallCell>(ball->floatTableView()->cellForRowAtIndexPath({0, 0}));
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(cell->isLeft());
      // The row's shape is made in layoutSubviews, so its corners can be read only after a layout.
      cell->layoutIfNeeded();
      EXPECT_EQ(backdropOf(*cell)->rectCorner(), 10u) << "rows of a left list are rounded on the right";
    }
    ball->handleEffectTap();
    // Closing is animated, and the ball returns once that is over. By then the list and the blur
    // must both have left the window.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !ball->isHidden(); }));
    EXPECT_EQ(ball->floatTableView()->superview(), nullptr);
    EXPECT_EQ(ball->visualEffectView()->superview(), nullptr);
    // Escape closes the list as a tap on its backdrop does.
    ball->showData(entries, keys);
    platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
    ASSERT_TRUE(qktest::pumpUntil([&] { return !ball->isHidden(); }));
    EXPECT_EQ(ball->floatTableView()->superview(), nullptr);
    ball->removeFromSuperview();
  }
}

// Writes down the calls in the order they come, as a word and an id, so that a test can compare
// the whole sequence. Moves of the ball are not recorded, since those two methods keep their empty
// defaults.
class RecordingBallDelegate : public QKFloatBallDelegate {
 public:
  void floatBallCellDidClick(const platform::Dictionary& e) override {
    heard.push_back("open " + e.at("neid").as<std::string>());
  }
  void updateCache(const std::string& neid) override { heard.push_back("remove " + neid); }
  void clearFloatBall() override { heard.push_back("clear"); }
  std::vector<std::string> heard;
};

// The person opens the list, closes a row, then taps another.
TEST_F(QKFloatBallTest, TheListsRowsOpenAndClose) {
  auto ball = ballInWindow();
  // The ball holds its delegate weakly, so this local variable is what keeps the recorder alive
  // during the test.
  auto delegate = std::make_shared<RecordingBallDelegate>();
  ball->setDelegate(delegate);
  ball->showData({}, {});
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"clear"}) << "nothing to show drops the ball";
  delegate->heard.clear();
  ball->showData({{"a", entry("a", "minutes.txt")}, {"b", entry("b", "plan.docx", "qk_file_word_new")},
                  {"c", entry("c", "budget.xlsx", "qk_file_excel_new")}},
                 {"a", "b", "c", "gone"});
  ASSERT_EQ(ball->floatData().size(), 3u) << "an id without an entry is passed over";
  auto table = ball->floatTableView();
  table->layoutIfNeeded();
  // A path is section first, then row. With one section per row, {0, 0} is the first preview and
  // {1, 0} the second.
  auto first = std::dynamic_pointer_cast<QKFloatBallCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->titleLabel()->text(), "minutes.txt");
  EXPECT_FALSE(first->isLeft());
  first->layoutIfNeeded();
  // Both are centred in the row of 54: the icon's top is at 15 and the button's at 19.5.
  expectRect(first->iconImageView()->frame(), {17, (54 - 24) / 2.0, 24, 24}, "icon");
  expectRect(first->closeButton()->frame(), {first->bounds().width() - 36, (54 - 15) / 2.0, 15, 15}, "close");
  writePNG("float-list");
  auto second = std::dynamic_pointer_cast<QKFloatBallCell>(table->cellForRowAtIndexPath({1, 0}));
  // The tap goes from the button through the row's delegate, which is the ball, to the ball's own
  // delegate, which hears the id of the closed preview.
  ASSERT_TRUE(qktest::tap(second->closeButton()));
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"remove b"});
  EXPECT_EQ(table->lastRowAnimation(), platform::UITableViewRowAnimation::Right);
  EXPECT_EQ(ball->floatData().size(), 2u);
  EXPECT_NE(table->superview(), nullptr) << "the list stays open";
  // With b gone, c has moved up from section 2 to section 1. That the tap opens c shows that the
  // table and floatData stayed in step.
  ASSERT_TRUE(qktest::tapRow(*table, {1, 0}));
  EXPECT_EQ(delegate->heard.back(), "open c");
  ASSERT_TRUE(qktest::pumpUntil([&] { return table->superview() == nullptr; }));
  EXPECT_FALSE(ball->isHidden());
}

TEST_F(QKFloatBallTest, RotationKeepsTheBallsShareOfItsTravel) {
  auto ball = ballInWindow();
  ball->setFrame({321, 222, 54, 54});
  ball->showData({{"a", entry("a", "minutes.txt")}}, {"a"});
  // The window keeps its old size here; the new layout comes from the size passed in.
  ball->viewWillTransitionToSize({667, 375}, platform::UIViewControllerTransitionCoordinator(0.3));
  // The free travel is the height less the ball: 667 - 54 = 613 before and 375 - 54 = 321 after. A
  // top of 222 out of 613 becomes about 116.25 out of 321, and the right edge puts x at 667 - 54 =
  // 613.
  expectRect(ball->frame(), {613, 321.0 * 222 / 613, 54, 54}, "ball");
  expectRect(ball->visualEffectView()->frame(), {0, 0, 667, 375}, "blur");
  // The list starts at 116.25 + 54 = 170.25 and ends at 248.25, within the new height of 375, so
  // it need not be centred.
  expectRect(ball->floatTableView()->frame(), {667 - 0.66 * 667, 321.0 * 222 / 613 + 54, 0.66 * 667, 78},
             "list, under the ball");
  ball->handleEffectTap();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !ball->isHidden(); }));
}

// The icon stack for one to five parked previews.
TEST_F(QKFloatBallTest, TheIconStackFollowsTheNumberParked) {
  // The last field is the index of the icon that carries the scale animation: the last one for two
  // to four previews, the first one for one or five.
  struct Case {
    size_t n;
    std::vector<CGRect> frames;
    bool bordered;
    double fromScale;
    size_t appearing;
  };
  // Icons of 19 points in a box of 30 overlap by 8, as the second column starts at 11; the lone
  // third one is centred at (30 - 19) / 2 = 5.5. With five previews a single large icon stands for
  // them all and the other four views have empty frames.
  const std::vector<Case> cases = {
      {1, {{1, 1, 28, 28}}, false, 0.8, 0},
      {2, {{11, 6.5, 19, 19}, {0, 6.5, 19, 19}}, true, 1.2, 1},
      {3, {{11, 11, 19, 19}, {0, 11, 19, 19}, {5.5, 0, 19, 19}}, true, 1.2, 2},
      {4, {{11, 11, 19, 19}, {0, 11, 19, 19}, {11, 0, 19, 19}, {0, 0, 19, 19}}, true, 1.2, 3},
      {5, {{1, 1, 28, 28}, {}, {}, {}, {}}, false, 0.8, 0},
  };
  // The same view serves all cases, so an icon left over from the previous case would make the
  // count wrong.
  QKFloatIconView icons;
  icons.setFrame({17, 12, 30, 30});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    QKFloatBall::Entries entries;
    std::vector<std::string> keys;
    for (size_t i = 0; i < c.n; ++i) {
      keys.push_back("n" + std::to_string(i));
      // The second has no icon: it still takes its place.
      entries[keys.back()] = i == 1 ? platform::Dictionary{{"neid", keys.back()}} : entry(keys.back(), "f");
    }
    icons.showIconView(entries, keys);
    std::vector<std::shared_ptr<platform::UIImageView>> shown;
    for (const auto& view : icons.subviews())
      if (auto image = std::dynamic_pointer_cast<platform::UIImageView>(view)) shown.push_back(image);
    ASSERT_EQ(shown.size(), c.n) << "every update starts from scratch";
    for (size_t i = 0; i < c.n; ++i) {
      expectRect(shown[i]->frame(), c.frames[i], "icon " + std::to_string(i + 1));
      EXPECT_EQ(shown[i]->layer().borderWidth(), c.bordered ? 2 : 0);
      EXPECT_TRUE(shown[i]->clipsToBounds());
    }
    if (c.n == 5) EXPECT_EQ(shown[0]->image(), platform::UIImage::imageNamed(QKFloatIconView::kFiveIconName));
    if (c.n == 2) EXPECT_EQ(shown[1]->image(), nullptr) << "no icon: an empty bordered square";
    auto scale = shown[c.appearing]->layer().animationForKey(QKFloatIconView::kScaleAnimationKey);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->keyPath(), "transform.scale");
    // Starting at 0.8 the icon grows into place, starting at 1.2 it shrinks into it; both end at
    // its true size.
    EXPECT_EQ(scale->fromValue(), c.fromScale);
    EXPECT_EQ(scale->toValue(), 1.0);
    EXPECT_EQ(scale->duration(), 0.3);
    auto& layer = shown[c.appearing]->layer();
    ASSERT_TRUE(qktest::pumpUntil([&] { return layer.animationForKey(QKFloatIconView::kScaleAnimationKey) == nullptr; }))
        << "taken off once over";
  }
  icons.showIconView({}, {});
  EXPECT_TRUE(icons.subviews().empty()) << "an empty list shows nothing";
}

TEST_F(QKFloatBallTest, TheDropAreaReadsItsStyleAndLightsOnce) {
  QKFloatAreaView area({0, 0, 138, 138});
  EXPECT_EQ(area.title(), "Floating window");
  EXPECT_EQ(area.kCoef(), 0.95);
  area.setFloatAreaStyle(1);
  EXPECT_EQ(area.title(), "Floating window is full");
  area.setFloatAreaStyle(0);
  EXPECT_EQ(area.title(), "Floating window");
  auto& impacts = platform::UIImpactFeedbackGenerator::firedImpactsForTesting();
  // The list of impacts is shared by the process, so it is emptied before counting.
  impacts.clear();
  area.setHighlight(true);
  area.setHighlight(true);
  EXPECT_EQ(impacts.size(), 1u) << "one vibration as it lights";
  EXPECT_EQ(area.kCoef(), 1.0);
  EXPECT_EQ(area.radiusZero(), 22);
  auto mask = std::dynamic_pointer_cast<platform::CAShapeLayer>(area.layer().mask());
  ASSERT_NE(mask, nullptr);
  // The radius is the area's side of 138 times kCoef: 138 x 1.0 when lit, and 138 x 0.95 = 131.1
  // when not.
  EXPECT_NEAR(mask->bezierPath()->elements()[0].radius, 138, 1e-9);
  area.setHighlight(false);
  // Read through the mask fetched while the area was lit, so this also requires that the path
  // changes within the same mask layer; a new mask would leave the old radius here.
  EXPECT_NEAR(mask->bezierPath()->elements()[0].radius, 131.1, 1e-9);
  EXPECT_EQ(area.radiusZero(), 17.5);
}

using FloatTouchHost = qktest::TouchPhasesRecorder<platform::UIView>;

// A finger on the ball: the views under it hear it come down, never how it
// goes on or ends; elsewhere they hear it all.
TEST_F(QKFloatBallTest, TouchesOnTheBallAreNotPassedOn) {
  using Phases = std::vector<std::string>;
  auto host = std::make_shared<FloatTouchHost>(window_->bounds());
  window_->addSubview(host);
  auto ball = std::make_shared<QKFloatBall>();
  // The ball is put inside the recorder so that touches it does not handle climb to it. The ball
  // overrides moved, ended and cancelled but not began, so began is the one phase that gets
  // through.
  host->addSubview(ball);
  auto plain = std::make_shared<platform::UIView>(CGRect{0, 400, 200, 100});
  host->addSubview(plain);
  window_->layoutIfNeeded();
  platform::UIInputRouter router;
  // Computed once, from the ball's first place. The drag takes the ball away from this point, so
  // cases that start on the ball must come before it or right with it.
  const platform::CGPoint onBall{ball->frame().midX(), ball->frame().midY()};
  struct Case {
    const char* name;
    platform::CGPoint from;
    std::vector<platform::CGPoint> moves;
    Phases heard;
  };
  const std::vector<Case> cases = {
      {"a tap on the ball", onBall, {}, {"began"}},
      {"a wobble on the ball", onBall, {{onBall.x + 2, onBall.y + 1}}, {"began"}},
      {"a drag of the ball", onBall, {{onBall.x - 30, onBall.y}, {onBall.x - 200, onBall.y + 40}}, {"began"}},
      {"a drag beside it", {50, 450}, {{52, 451}, {120, 460}}, {"began", "moved", "moved", "ended"}},
  };
  for (const Case& c : cases) {
    host->phases.clear();
    router.press(c.from);
    for (const auto& point : c.moves) router.move(point);
    router.release(c.moves.empty() ? c.from : c.moves.back());
    EXPECT_EQ(host->phases, c.heard) << c.name;
  }
  // The drag of -200 brought the centre from 348 to 148, left of the middle at 187.5.
  EXPECT_EQ(ball->frame().minX(), 0) << "the drag moved the ball, which docked at the left";
}

// The ball's animators: the mask between the ball and the screen over a
// black cover, and nothing of either left once done.
TEST_F(QKFloatBallTest, TheBallTransitionsLeaveNoMaskOrCoverBehind) {
  struct Case {
    bool push;
    double coverFrom;
    double coverTo;
  };
  // The manager's shared ball is used rather than a new one, because its frame is what the
  // animators' masks are compared with below. The manager is reset at the end for the sake of
  // other tests.
  auto ball = QKPreviewFloatManager::shareInstance()->floatBall();
  window_->addSubview(ball);
  for (const auto& c : {Case{true, 0, 0.5}, Case{false, 0.5, 0}}) {
    SCOPED_TRACE(c.push ? "push" : "pop");
    auto container = std::make_shared<platform::UIView>();
    container->setFrame({0, 0, 375, 667});
    window_->addSubview(container);
    auto fromController = std::make_shared<platform::UIViewController>();
    auto toController = std::make_shared<platform::UIViewController>();
    auto fromView = fromController->view();
    auto toView = toController->view();
    fromView->setFrame(container->bounds());
    toView->setFrame(container->bounds());
    bool completed = false;
    auto context = std::make_shared<platform::UIViewControllerContextTransitioning>(
        container, [&](bool done) { completed = done; });
    context->setControllers(fromController, fromView, toController, toView);
    std::shared_ptr<QKFloatBallTransition> animator;
    if (c.push) {
      animator = std::make_shared<QKTransitionPush>();
    } else {
      animator = std::make_shared<QKTransitionPop>();
    }
    EXPECT_EQ(animator->transitionDuration(context.get()), 0.4);
    EXPECT_EQ(animator->coverView()->alpha(), c.coverFrom);
    animator->animateTransition(context);
    auto cover = animator->coverView();
    // Subviews run from back to front. In both directions the masked screen is on top, with the
    // cover between it and the other screen: the new screen grows out of the ball on a push, the
    // old one shrinks into it on a pop.
    const auto& order = container->subviews();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], c.push ? fromView : toView);
    EXPECT_EQ(order[1], cover);
    EXPECT_EQ(order[2], c.push ? toView : fromView);
    // The cover's alpha already has its final value while the transition is still running, as an
    // animated property takes its target at once.
    EXPECT_EQ(cover->alpha(), c.coverTo);
    auto masked = c.push ? toView : fromView;
    auto mask = std::dynamic_pointer_cast<platform::CAShapeLayer>(masked->layer().mask());
    ASSERT_NE(mask, nullptr);
    auto animation = mask->animationForKey("path");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 0.4);
    // The mask's path starts at the ball for a push and ends there for a pop, so the end that is
    // compared depends on the direction.
    expectRect(c.push ? animation->fromPath()->bounds() : animation->toPath()->bounds(), ball->frame(),
               "the ball's end of the mask");
    if (c.push) {
      writePNG("float-grow");
    }
    // The context's callback stores the value it is given, so a transition that reported failure
    // would run into the time limit here.
    ASSERT_TRUE(qktest::pumpUntil([&] { return completed; }));
    EXPECT_EQ(fromView->layer().mask(), nullptr);
    EXPECT_EQ(toView->layer().mask(), nullptr);
    EXPECT_EQ(cover->superview(), nullptr);
    container->removeFromSuperview();
  }
  QKPreviewFloatManager::shareInstance()->resetForTesting();
}

}  // namespace
}  // namespace floatballtest
