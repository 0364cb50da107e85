// What the controls look like: each fixture is drawn at scale 2, written as a
// PNG into the test folder (to be looked at) and checked where a fault
// would show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/ControlColors.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::UIColor;
using platform::UIView;
using qktest::pixelIs;
using namespace qktest::pixel;

constexpr platform::CGFloat kScale = 2;

uint32_t pixelOf(const UIColor& colour) {
  auto channel = [](platform::CGFloat value) { return static_cast<uint32_t>(value * 255 + 0.5); };
  return 0xFF000000 | channel(colour.red()) << 16 | channel(colour.green()) << 8 |
         channel(colour.blue());
}

// Whether a pixel of the rectangle (in pixels) differs from white: the
// fixtures are drawn on white.
bool inked(const platform::CGImage& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint32_t pixel = image.pixelAt(x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        if (((pixel >> shift) & 0xFF) < 0xE0) return true;
      }
    }
  }
  return false;
}

class ControlDrawingTest : public qktest::UITest {
 protected:
  // A white board of the size holding the views, drawn and written as
  // `name`.png; answers the bitmap.
  std::shared_ptr<platform::CGImage> draw(
      const std::string& name,
      platform::CGSize size,
      const std::vector<std::shared_ptr<UIView>>& views,
      std::optional<UIColor> background = UIColor::whiteColor()) {
    board_ = std::make_shared<UIView>(CGRect{{0, 0}, size});
    board_->setBackgroundColor(background);
    for (const auto& view : views) board_->addSubview(view);
    EXPECT_EQ(
        platform::writeViewPNG(*board_, ::testing::TempDir() + "/control-" + name + ".png", kScale),
        std::nullopt);
    auto image = platform::snapshotView(*board_, kScale);
    return image ? image->cgImage() : nullptr;
  }

  // A point of the board in pixels.
  static int px(platform::CGFloat points) { return static_cast<int>(points * kScale); }

  std::shared_ptr<UIView> board_;
};

TEST_F(ControlDrawingTest, SwitchesShowTheirStateByTrackAndKnob) {
  auto on = std::make_shared<platform::UISwitch>(CGRect{10, 10, 0, 0});
  on->setOn(true);
  auto off = std::make_shared<platform::UISwitch>(CGRect{10, 50, 0, 0});
  auto tinted = std::make_shared<platform::UISwitch>(CGRect{10, 90, 0, 0});
  tinted->setOnTintColor(UIColor::colorWithRed(0, 0, 1));
  tinted->setOn(true);
  auto bitmap = draw("switches", {80, 130}, {on, off, tinted});
  ASSERT_TRUE(bitmap);
  const uint32_t green = pixelOf(platform::controlcolors::switchOn());
  // On: green at the left, the white knob at the right.
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 10), px(10 + 15), green, 2));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 36), px(10 + 15), kWhite, 2));
  // Off: white inside a grey rim, the knob at the left.
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 38), px(50 + 15), kWhite, 2));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 50) + 1, px(50 + 15),
                      pixelOf(platform::controlcolors::switchTrack()), 4));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 14), px(50 + 15), kWhite, 2));
  // The app's own on colour.
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 10), px(90 + 15), kBlue, 2));
}

TEST_F(ControlDrawingTest, ASegmentedControlFillsTheSelectedSegment) {
  auto segments = std::make_shared<platform::UISegmentedControl>(CGRect{10, 10, 240, 32});
  for (const char* title : {"Name", "Date", "Size"}) {
    segments->insertSegmentWithTitle(title, segments->numberOfSegments(), false);
  }
  segments->setSelectedSegmentIndex(1);
  auto bitmap = draw("segments", {260, 52}, {segments});
  ASSERT_TRUE(bitmap);
  const uint32_t tint = pixelOf(platform::controlcolors::tint());
  // Each segment 80 points; away from the titles' ink.
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 80 + 6), px(10 + 6), tint, 2));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 6), px(10 + 6), kWhite, 2));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 160 + 74), px(10 + 26), kWhite, 2));
  // The outline and the line between the unselected segments.
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 40), px(10), tint, 40));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 160), px(10 + 6), tint, 40));
  // The titles are drawn: white on the selected segment, tinted elsewhere.
  EXPECT_TRUE(inked(*bitmap, px(10 + 20), px(10 + 8), px(10 + 60), px(10 + 24)));
}

TEST_F(ControlDrawingTest, ProgressFillsFromTheLeftAndPageDotsMarkTheCurrentPage) {
  auto progress = std::make_shared<platform::UIProgressView>(CGRect{10, 10, 200, 4});
  progress->setProgress(0.25f);
  auto clamped = std::make_shared<platform::UIProgressView>(CGRect{10, 20, 200, 4});
  clamped->setProgress(7.0f);
  auto dots = std::make_shared<platform::UIPageControl>(CGRect{10, 40, 200, 20});
  dots->setNumberOfPages(3);
  dots->setCurrentPage(1);
  auto bitmap = draw("progress-and-dots", {220, 70}, {progress, clamped, dots});
  ASSERT_TRUE(bitmap);
  const uint32_t tint = pixelOf(platform::controlcolors::tint());
  const uint32_t track = pixelOf(platform::controlcolors::progressTrack());
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 40), px(12), tint, 2));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 60), px(12), track, 2));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + 195), px(22), tint, 2)) << "at most full";

  const platform::CGRect current = dots->rectForDot(1), other = dots->rectForDot(2);
  EXPECT_NEAR(current.midX(), 100, 0.01) << "the middle dot stands in the middle";
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + current.midX()), px(40 + current.midY()),
                      pixelOf(platform::controlcolors::currentPageDot()), 3));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + other.midX()), px(40 + other.midY()),
                      pixelOf(platform::controlcolors::pageDot()), 3));
  EXPECT_TRUE(pixelIs(*bitmap, px(10 + (current.maxX() + other.minX()) / 2), px(40 + other.midY()),
                      kWhite, 2));
}

TEST_F(ControlDrawingTest, TheSpinnerTurnsAStepATwelfthOfASecond) {
  platform::ManualClock clock;
  auto spinner = std::make_shared<platform::UIActivityIndicatorView>(CGRect{10, 10, 37, 37});
  spinner->startAnimating();
  EXPECT_EQ(spinner->leadingSpoke(), 0);
  auto first = draw("spinner", {57, 57}, {spinner});
  clock.advanceSeconds(1.0 / 12 + 0.001);
  EXPECT_EQ(spinner->leadingSpoke(), 1);
  clock.advanceSeconds(10.0 / 12);
  EXPECT_EQ(spinner->leadingSpoke(), 11);
  clock.advanceSeconds(1.0 / 12);
  EXPECT_EQ(spinner->leadingSpoke(), 0) << "round again";
  ASSERT_TRUE(first);
  // The leading spoke (straight up) is darker than the one behind it.
  const int x = px(10 + 18.5), topY = px(10 + 18.5 - 13);
  const uint32_t lead = first->pixelAt(x, topY);
  const uint32_t faded = first->pixelAt(px(10 + 18.5 + 13), px(10 + 18.5));
  EXPECT_LT(lead & 0xFF, faded & 0xFF) << qktest::hexPixel(lead) << " " << qktest::hexPixel(faded);
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
}

TEST_F(ControlDrawingTest, TablesAndCellsAreWhiteWithChevrons) {
  class Rows : public platform::UITableViewDataSource {
   public:
    long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return 3; }
    std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
        platform::UITableView&,
        const platform::NSIndexPath& path) override {
      auto cell = std::make_shared<platform::UITableViewCell>();
      cell->textLabel()->setText("Row " + std::to_string(path.row));
      if (path.row == 1)
        cell->setAccessoryType(platform::UITableViewCellAccessoryType::DisclosureIndicator);
      if (path.row == 2) cell->setBackgroundColor(UIColor::colorWithRed(1, 0, 0));
      return cell;
    }
  };
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<platform::UITableView>(CGRect{0, 0, 320, 200});
  table->setDataSource(rows);
  table->layoutIfNeeded();
  auto bitmap = draw("table", {320, 200}, {table}, UIColor::colorWithWhite(0.5));
  ASSERT_TRUE(bitmap);
  EXPECT_TRUE(pixelIs(*bitmap, px(300), px(20), kWhite, 0)) << "a cell's own white";
  EXPECT_TRUE(pixelIs(*bitmap, px(300), px(170), kWhite, 0)) << "the table's white below the rows";
  EXPECT_TRUE(pixelIs(*bitmap, px(300), px(88 + 20), kRed, 0)) << "a colour of the app's own";
  // The chevron of the second row at its right edge.
  EXPECT_TRUE(inked(*bitmap, px(290), px(44 + 14), px(306), px(44 + 30)));
  bool grey = false;
  for (int x = px(290); x < px(306); ++x) grey |= (bitmap->pixelAt(x, px(44 + 22)) & 0xFF) < 0xF0;
  EXPECT_TRUE(grey);

  // A selected row shows the platform's grey until it is deselected.
  table->selectRowAtIndexPath(platform::NSIndexPath{0, 0}, false,
                              platform::UITableViewScrollPosition::None);
  auto selected = draw("table-selected", {320, 200}, {table}, UIColor::colorWithWhite(0.5));
  ASSERT_TRUE(selected);
  EXPECT_TRUE(
      pixelIs(*selected, px(300), px(20), pixelOf(platform::controlcolors::cellSelection()), 1));
  EXPECT_TRUE(pixelIs(*selected, px(300), px(44 + 5), kWhite, 0));

  // Rows scrolled past the table's edges are not drawn there.
  table->deselectRowAtIndexPath(platform::NSIndexPath{0, 0}, false);
  table->setFrame({0, 50, 320, 100});
  table->setContentOffset({0, 30});
  table->layoutIfNeeded();
  auto scrolled = draw("table-scrolled", {320, 200}, {table}, UIColor::colorWithWhite(0.5));
  ASSERT_TRUE(scrolled);
  const uint32_t board = pixelOf(UIColor::colorWithWhite(0.5));
  EXPECT_TRUE(pixelIs(*scrolled, px(300), px(40), board, 1)) << "row 0 above the table";
  EXPECT_TRUE(pixelIs(*scrolled, px(300), px(60), kWhite, 0));
  EXPECT_TRUE(pixelIs(*scrolled, px(300), px(170), board, 1));

  // A grouped table's own grey.
  auto grouped = std::make_shared<platform::UITableView>(CGRect{0, 0, 100, 50},
                                                         platform::UITableViewStyle::Grouped);
  auto groupedBitmap = draw("table-grouped", {100, 50}, {grouped}, std::nullopt);
  ASSERT_TRUE(groupedBitmap);
  EXPECT_TRUE(pixelIs(*groupedBitmap, px(50), px(25),
                      pixelOf(platform::controlcolors::groupedBackground()), 1));
}

TEST_F(ControlDrawingTest, TheNavigationBarShowsItsTitleAndItsItems) {
  auto first = controller("first");
  auto second = controller("second");
  first->navigationItem()->setTitle("Files");
  second->navigationItem()->setTitle("A folder with a long name that cannot fit");
  second->navigationItem()->setRightBarButtonItem(
      std::make_shared<platform::UIBarButtonItem>("Edit", platform::UIBarButtonItemStyle::Plain));
  auto navigation = std::make_shared<platform::UINavigationController>(first);
  auto window = show(navigation);
  navigation->pushViewController(second, false);
  platform::MainQueue::shared().runUntilIdle();
  window->layoutIfNeeded();
  auto bar = navigation->navigationBar();
  EXPECT_EQ(
      platform::writeViewPNG(*bar, ::testing::TempDir() + "/control-navigation-bar.png", kScale),
      std::nullopt);
  auto image = platform::snapshotView(*bar, kScale);
  ASSERT_TRUE(image);
  const auto& bitmap = *image->cgImage();
  // The back button at the left, "Edit" at the right in the tint, the
  // title between them, cut short before the buttons.
  EXPECT_TRUE(inked(bitmap, px(8), px(10), px(88), px(34)));
  bool tinted = false;
  for (int x = px(375 - 52); x < px(375 - 8); ++x) {
    for (int y = px(12); y < px(32); ++y) {
      const uint32_t pixel = bitmap.pixelAt(x, y);
      tinted |= (pixel & 0xFF) > 0xC0 && ((pixel >> 16) & 0xFF) < 0x60;
    }
  }
  EXPECT_TRUE(tinted) << "the Edit button in the tint";
  EXPECT_TRUE(inked(bitmap, px(150), px(12), px(225), px(32)));
  bool titleInButtons = false;
  for (int y = px(12); y < px(32); ++y) {
    // In the gap before "Edit" (its button starts 52 points from the edge).
    const uint32_t pixel = bitmap.pixelAt(px(375 - 56), y);
    titleInButtons |= (pixel >> 24) != 0 && (pixel & 0xFF) < 0x80 && ((pixel >> 16) & 0xFF) < 0x80;
  }
  EXPECT_FALSE(titleInButtons) << "the title stops short of the right item";
}

// Where an ellipsis stands in a line of drawn text, in points from the
// rectangle's left: three small blobs of ink side by side (each column of a
// blob inked over at most 3 points of height), with nothing taller between
// them. Nothing when there is none. Font-blind: the dots may sit on the
// baseline or mid-line.
std::optional<platform::CGFloat> ellipsisIn(const platform::CGImage& image, const CGRect& line) {
  const int x0 = static_cast<int>(line.minX() * kScale),
            x1 = static_cast<int>(line.maxX() * kScale);
  const int y0 = static_cast<int>(line.minY() * kScale),
            y1 = static_cast<int>(line.maxY() * kScale);
  int blobs = 0, start = -1;
  bool inBlob = false;
  for (int x = x0; x < x1; ++x) {
    int top = -1, bottom = -1;
    for (int y = y0; y < y1; ++y) {
      if (inked(image, x, y, x + 1, y + 1)) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    if (top < 0) {
      inBlob = false;
      continue;
    }
    if (bottom - top + 1 > 3 * kScale) {  // a letter: start again
      blobs = 0;
      inBlob = false;
      continue;
    }
    if (!inBlob) {
      if (blobs == 0) start = x;
      ++blobs;
      inBlob = true;
      if (blobs == 3) return static_cast<platform::CGFloat>(start) / kScale - line.minX();
    }
  }
  return std::nullopt;
}

// Text cut by its line-break mode ends, starts or breaks in the middle with
// "…"; a clipped text has none.
TEST_F(ControlDrawingTest, TextIsCutWithAnEllipsisWhereItsModeSays) {
  const std::string text = "Quarterly report of the northern region final version.pdf";
  struct Case {
    const char* name;
    platform::NSLineBreakMode mode;
    int lines;
    // Where the ellipsis starts, in points of the label's width; < 0: none.
    platform::CGFloat from, to;
  };
  const std::vector<Case> cases = {
      {"tail", platform::NSLineBreakMode::kByTruncatingTail, 1, 120, 160},
      {"head", platform::NSLineBreakMode::kByTruncatingHead, 1, 0, 10},
      {"middle", platform::NSLineBreakMode::kByTruncatingMiddle, 1, 50, 110},
      {"clip", platform::NSLineBreakMode::kByClipping, 1, -1, -1},
      {"two lines, the second cut", platform::NSLineBreakMode::kByTruncatingTail, 2, 100, 160},
  };
  constexpr platform::CGFloat kRow = 50;
  std::vector<std::shared_ptr<UIView>> labels;
  for (size_t i = 0; i < cases.size(); ++i) {
    auto label = std::make_shared<platform::UILabel>(
        CGRect{10, 10 + kRow * static_cast<platform::CGFloat>(i), 160, 44});
    label->setFont(platform::UIFont::systemFontOfSize(15));
    label->setText(text);
    label->setNumberOfLines(cases[i].lines);
    label->setLineBreakMode(cases[i].mode);
    labels.push_back(label);
  }
  auto bitmap =
      draw("truncation", {180, 10 + kRow * static_cast<platform::CGFloat>(cases.size())}, labels);
  ASSERT_TRUE(bitmap);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto& label = static_cast<platform::UILabel&>(*labels[i]);
    const CGRect drawn = label.textRectForBounds(label.bounds(), c.lines);
    const platform::CGFloat lineHeight = drawn.height() / c.lines;
    const platform::CGFloat top =
        label.frame().minY() + (label.bounds().height() - drawn.height()) / 2;
    // The last line drawn.
    const CGRect last{10, top + lineHeight * (c.lines - 1), 160, lineHeight};
    const auto found = ellipsisIn(*bitmap, last);
    if (c.from < 0) {
      EXPECT_FALSE(found) << c.name << ": an ellipsis at " << *found;
    } else if (!found) {
      ADD_FAILURE() << c.name << ": no ellipsis";
    } else {
      EXPECT_GE(*found, c.from) << c.name;
      EXPECT_LE(*found, c.to) << c.name;
    }
    if (c.lines > 1) {
      const CGRect first{10, top, 160, lineHeight};
      EXPECT_FALSE(ellipsisIn(*bitmap, first)) << c.name << ": only the last line is cut";
    }
    EXPECT_FALSE(
        inked(*bitmap, px(170) + 1, px(label.frame().minY()), px(180), px(label.frame().maxY())))
        << c.name << ": ink past the label";
  }
}

}  // namespace
