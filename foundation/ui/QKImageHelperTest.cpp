/*
 * Checks the image makers by reading single pixels of what they return, and the photo album saving
 * by reading the stored file back. The base fixture pins the main screen's scale, a process-wide
 * setting, so that a place in points maps to a known pixel: points times 2, or times 4 for the
 * gesture patterns. Expected colours are packed as alpha, red, green, blue from the high byte
 * down, with colour premultiplied by alpha. Sample pixels mostly lie just inside or just outside a
 * computed edge, so a shift in layout shows as a wrong colour.
 */
#include "foundation/ui/QKImageHelper.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIGraphics.h"
#include "testing/Files.h"
#include "testing/FixtureBundle.h"
#include "testing/GIFTestSupport.h"
#include "testing/PDFTestSupport.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"

namespace {

using platform::CGImage;
using platform::CGSize;
using platform::UIColor;
using platform::UIImage;
using qktest::pixelIs;

using namespace qktest::pixel;

// Holds the screen scale at 2 for the length of a test and offers the pixel helpers that the
// derived fixtures share.
class QKImageHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old scale is saved before the new one is set, since TearDown puts it back for tests that
    // run later in the same process.
    scale_ = platform::graphicsMainScreenScale();
    platform::setGraphicsMainScreenScale(2);
  }
  void TearDown() override { platform::setGraphicsMainScreenScale(scale_); }

  // The smallest pixel rectangle holding every pixel that is opaque and
  // dark: the ink of black text on a light ground.
  struct Box {
    // These start values make the first ink pixel set all four sides. Without ink, right stays -1,
    // which is what callers test, and width() comes out hugely negative, so a "wider than" check
    // fails rather than passes.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    // Edges count as pixel borders, hence the + 1: ink in columns 58 to 61 has its middle at (58 +
    // 61 + 1) / 2 = 60, the exact centre of a 120-pixel picture.
    double midX() const { return (left + right + 1) / 2.0; }
    double midY() const { return (top + bottom + 1) / 2.0; }
  };
  static Box ink(const CGImage& image) {
    Box box;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        uint32_t pixel = image.pixelAt(x, y);
        // Alpha must be full and red below half. Red alone is enough for black on white, where the
        // three colour channels are equal; the pale smoothed rim of a glyph is left out.
        if ((pixel >> 24) == 0xFF && ((pixel >> 16) & 0xFF) < 128) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.top = std::min(box.top, y);
          box.bottom = std::max(box.bottom, y);
        }
      }
    }
    return box;
  }

  // Exact equality with no tolerance: both pictures come from the same drawing code in the same
  // run, so equal input has to give equal bits. The sizes are compared first, because the loops
  // index both images by the bounds of the first.
  static bool samePixels(const CGImage& a, const CGImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        if (a.pixelAt(x, y) != b.pixelAt(x, y)) return false;
      }
    }
    return true;
  }

 private:
  platform::CGFloat scale_ = 2;
};

TEST_F(QKImageHelperTest, ColourImages) {
  EXPECT_FALSE(qk_imageWithColor(std::nullopt));
  // One bad side is enough for a refusal, whether zero or negative, and even when the other side
  // and the colour are usable.
  EXPECT_FALSE(qk_imageWithColor(UIColor::whiteColor(), {0, 10}));
  EXPECT_FALSE(qk_imageWithColor(UIColor::whiteColor(), {10, -1}));
  EXPECT_FALSE(qk_imageWithColor(std::nullopt, {10, 10}));

  auto dot = qk_imageWithColor(UIColor::colorWithRed(1, 0, 0));
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->size(), (CGSize{1, 1}));
  EXPECT_EQ(dot->scale(), 2);
  // One point at scale 2 is two pixels, so the pixel (1, 1) read below is the last one and shows
  // that the fill reaches the far corner.
  EXPECT_EQ(dot->cgImage()->width(), 2);
  EXPECT_EQ(dot->cgImage()->height(), 2);
  EXPECT_TRUE(pixelIs(*dot->cgImage(), 1, 1, kRed));

  auto clear = qk_imageWithColor(UIColor::colorWithRed(0, 0, 1, 0.5), {3, 2});
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->size(), (CGSize{3, 2}));
  // 3 x 2 points make 6 x 4 pixels, so (5, 3) is the last. Half of 255 is 127.5, stored as 0x80 in
  // alpha and, premultiplied, in blue too; the tolerance of 1 allows rounding the other way.
  EXPECT_TRUE(pixelIs(*clear->cgImage(), 5, 3, 0x80000080, 1));  // not opaque, premultiplied
}

TEST_F(QKImageHelperTest, DrawingByCallback) {
  EXPECT_FALSE(qk_imageWithSize({10, 10}, nullptr));
  int calls = 0;
  auto image = qk_imageWithSize({4, 2}, [&](platform::CGContext& context) {
    ++calls;
    context.setFillColor(UIColor::colorWithRed(1, 0, 0));
    // Covers the left half of the 4 x 2 canvas, pixel columns 0 to 3 of 8. Column 1 is then red
    // and column 6 is still as the context began.
    context.fillRect({0, 0, 2, 2});
  });
  ASSERT_TRUE(image);
  // The count is read right after the call returns, so the callback has to run exactly once and
  // within the call.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(image->size(), (CGSize{4, 2}));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 1, 1, kRed));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 6, 1, 0));       // untouched stays transparent
  EXPECT_FALSE(platform::UIGraphicsGetCurrentContext());  // the context is closed again
}

TEST_F(QKImageHelperTest, LetterPictureShowsTheFirstLetterCentred) {
  const double side = 60;
  auto name = qk_imageWithText("Alice", side, std::nullopt, std::nullopt);
  auto letter = qk_imageWithText("A", side, std::nullopt, std::nullopt);
  ASSERT_TRUE(name);
  ASSERT_TRUE(letter);
  EXPECT_EQ(name->size(), (CGSize{side, side}));
  // The remaining letters must leave no trace: neither in the drawing nor in the centring, which
  // would shift if the full name were measured.
  EXPECT_TRUE(samePixels(*name->cgImage(), *letter->cgImage()));

  // Black on white, opaque to the corners.
  const CGImage& bitmap = *name->cgImage();
  EXPECT_TRUE(pixelIs(bitmap, 0, 0, kWhite));
  Box box = ink(bitmap);
  // An assertion, not an expectation, because the loops and the middles below mean nothing for an
  // empty box.
  ASSERT_GE(box.right, 0) << "no ink";
  bool black = false;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      uint32_t pixel = bitmap.pixelAt(x, y);
      EXPECT_EQ(pixel >> 24, 0xFFu);
      // Red is compared with blue to catch the coloured fringes of subpixel text smoothing, which
      // differ in just these two channels.
      EXPECT_TRUE(((pixel >> 16) & 0xFF) == (pixel & 0xFF)) << "not grey at " << x << "," << y;
      // The ink box accepts dark greys, so a letter drawn in grey would pass it; at least one
      // pixel must be fully black.
      black = black || pixel == 0xFF000000;
    }
  }
  EXPECT_TRUE(black);

  // The ink sits in the middle: exactly across, about down (the line's
  // ascent and descent are not the glyph's).
  const double middle = side * 2 / 2;
  // The picture is 120 pixels wide, so the middle is 60. Across, 2 pixels of slack cover the
  // letter's side bearings; down, the slack is 120 x 0.1 = 12 pixels.
  EXPECT_NEAR(box.midX(), middle, 2);
  EXPECT_NEAR(box.midY(), middle, side * 2 * 0.1);

  // The rounded picture of the same name shows it all: far wider ink.
  auto whole = qk_imageWithText("Alice", nullptr, 8, side, std::nullopt, std::nullopt);
  ASSERT_TRUE(whole);
  // With no font given, both pictures use the same default of 60 / 2.5 = 24 points, so the
  // difference in width comes from the number of letters and not from their size.
  EXPECT_GT(ink(*whole->cgImage()).width(), 2 * box.width());
}

TEST_F(QKImageHelperTest, LetterPictureColoursAndRefusals) {
  auto picture = qk_imageWithText("\u738B\u5C0F\u660E", 40, UIColor::colorWithRed(0, 0, 1),
                                  UIColor::colorWithRed(1, 0, 0));
  ASSERT_TRUE(picture);
  EXPECT_TRUE(pixelIs(*picture->cgImage(), 0, 0, 0xFF0000FF));
  // A side of 40 points gives pixels 0 to 79; the opposite corners together show that the
  // background fills the whole square.
  EXPECT_TRUE(pixelIs(*picture->cgImage(), 79, 79, 0xFF0000FF));
  bool red = false;
  for (int y = 0; y < 80 && !red; ++y) {
    // Where a stroke lies depends on the installed font, so the whole picture is searched for one
    // pure red pixel; blended edge pixels do not count. Both loops stop at the first hit.
    for (int x = 0; x < 80 && !red; ++x) red = picture->cgImage()->pixelAt(x, y) == kRed;
  }
  EXPECT_TRUE(red);

  // A character beyond the basic plane is kept whole.
  auto emoji = qk_imageWithText("\U0001F600xyz", 40, std::nullopt, std::nullopt);
  auto single = qk_imageWithText("\U0001F600", 40, std::nullopt, std::nullopt);
  ASSERT_TRUE(emoji);
  // This character takes four bytes in UTF-8 and two units in UTF-16. A cut after the first byte
  // or unit would leave a broken character and a different picture.
  EXPECT_TRUE(samePixels(*emoji->cgImage(), *single->cgImage()));

  // The three texts that count as empty: none, no characters, and "(null)", which is what Cocoa
  // formatting prints for a nil string. Both overloads have to refuse them.
  for (const auto& text : {std::optional<std::string>(), std::optional<std::string>(""),
                           std::optional<std::string>("(null)")}) {
    EXPECT_FALSE(qk_imageWithText(text, 40, std::nullopt, std::nullopt));
    EXPECT_FALSE(qk_imageWithText(text, nullptr, 4, 40, std::nullopt, std::nullopt));
  }
  EXPECT_FALSE(qk_imageWithText("A", 0.5, std::nullopt, std::nullopt));
  EXPECT_FALSE(qk_imageWithText("A", nullptr, 4, 0.5, std::nullopt, std::nullopt));
  // The boundary itself: a side of 1 still gives a picture, where 0.5 above gives none.
  EXPECT_TRUE(qk_imageWithText("A", 1, std::nullopt, std::nullopt));
}

TEST_F(QKImageHelperTest, RoundedTextPictureLeavesItsCornersTransparent) {
  auto picture = qk_imageWithText("Bo", platform::UIFont::systemFontOfSize(10), 10, 40,
                                  UIColor::colorWithRed(0, 0, 1), std::nullopt);
  ASSERT_TRUE(picture);
  const CGImage& bitmap = *picture->cgImage();
  // The radius of 10 points is 20 pixels, so the corner pixels lie outside the arc, while the
  // straight part of each edge runs from pixel 20 to 59 and includes the pixel 40 read below.
  EXPECT_TRUE(pixelIs(bitmap, 0, 0, 0));
  EXPECT_TRUE(pixelIs(bitmap, 79, 79, 0));
  EXPECT_TRUE(pixelIs(bitmap, 40, 0, 0xFF0000FF));  // the edge between the corners
  EXPECT_TRUE(pixelIs(bitmap, 0, 40, 0xFF0000FF));
  // A text colour left out is black.
  Box box = ink(bitmap);
  EXPECT_GE(box.right, 0);
}

TEST_F(QKImageHelperTest, CardPicturePlacesIconAndTexts) {
  // The icon is much smaller than its place on the card, so the red area measured below also
  // proves that it is scaled up.
  auto icon = qk_imageWithColor(UIColor::colorWithRed(1, 0, 0), {10, 10});
  auto withoutSubtitle = qk_imageWithIcon(icon, std::string("report.docx"), std::nullopt);
  auto withSubtitle = qk_imageWithIcon(icon, std::string("report.docx"), std::string("12 KB"));
  ASSERT_TRUE(withoutSubtitle);
  ASSERT_TRUE(withSubtitle);
  EXPECT_EQ(withoutSubtitle->size(), (CGSize{200, 160}));

  // The icon, stretched to 60 x 60 at x 70: from y 37.5 alone, from y 25
  // above a subtitle. Pixels are half points.
  const CGImage& alone = *withoutSubtitle->cgImage();
  const CGImage& both = *withSubtitle->cgImage();
  // The expected places centre the content vertically. Icon 60, gap 10 and a 15-point line make
  // 85, leaving (160 - 85) / 2 = 37.5 above; with a subtitle the block is 110 high and starts at
  // 25. In pixels the icon alone covers rows 75 to 194, so 76 and 194 are inside, 74 and 196
  // outside.
  EXPECT_TRUE(pixelIs(alone, 200, 76, kRed));
  EXPECT_TRUE(pixelIs(alone, 200, 74, kWhite));
  EXPECT_TRUE(pixelIs(alone, 200, 194, kRed));
  EXPECT_TRUE(pixelIs(alone, 200, 196, kWhite));
  // The left edge at 70 points is pixel 140; the two columns lie 2 pixels to either side of it.
  EXPECT_TRUE(pixelIs(alone, 138, 100, kWhite));
  EXPECT_TRUE(pixelIs(alone, 142, 100, kRed));
  EXPECT_TRUE(pixelIs(both, 200, 50, kRed));
  EXPECT_TRUE(pixelIs(both, 200, 48, kWhite));

  // Texts: the title's line from y 107.5 alone, from 95 with the subtitle's
  // from 120 below it.
  auto inkRows = [](const CGImage& image, double from, double to) {
    // Turns a range of points into pixel rows with the end left out, so 107.5 to 122.5 reads rows
    // 215 to 244 and adjoining ranges share no row.
    for (int y = int(from * 2); y < int(to * 2); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Skips columns 140 to 259 above row 200, where the icon stands, or its red would count as
        // text.
        if (image.pixelAt(x, y) != kWhite && !(x >= 140 && x < 260 && y < 200)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkRows(alone, 107.5, 122.5));
  // Nothing may follow the title when there is no subtitle; together with the line above, this
  // fixes the height of the title's line.
  EXPECT_FALSE(inkRows(alone, 122.5, 160));
  EXPECT_TRUE(inkRows(both, 95, 110));
  EXPECT_TRUE(inkRows(both, 120, 135));
  EXPECT_FALSE(inkRows(both, 135, 160));

  // Nothing given: a white card.
  auto blank = qk_imageWithIcon(nullptr, std::nullopt, std::nullopt);
  ASSERT_TRUE(blank);
  EXPECT_FALSE(inkRows(*blank->cgImage(), 0, 160));
}

// Runs the pattern tests at a finer scale, where the thin node borders can be read without
// blending.
class QKGesturePictureTest : public QKImageHelperTest {
 protected:
  // At scale 4 a border of 0.5 points covers whole pixels.
  void SetUp() override {
    // The base must run first, while the screen still has its original scale. Setting 4 before it
    // would make it save 4, and TearDown would leave that behind for other tests.
    QKImageHelperTest::SetUp();
    platform::setGraphicsMainScreenScale(4);
  }

  // Worked for red with the border's blue: 255 - 0.05 x (255 - 44) is about 244, or 0xF4. The
  // tolerance of 2 in the checks takes up rounding.
  static constexpr uint32_t kSelectedFill = 0xFFF4F9FF;  // the blue at 5 % on white
  static constexpr uint32_t kSelectedBorder = 0xFF2C7DF1;
  static constexpr uint32_t kBorder = 0xFF929CA9;
};

TEST_F(QKGesturePictureTest, DigitsChooseTheBlueNodes) {
  auto picture = qk_imageWithGesturePassword(std::string("159"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), (CGSize{50, 50}));
  const CGImage& bitmap = *picture->cgImage();
  // Diameter 12, step 19: node n's centre is at (6 + 19 column, 6 + 19 row)
  // points; the border ring lies 5.25 to 5.75 points from it.
  for (int node = 1; node <= 9; ++node) {
    // Adds the node's number to a failure message, since the same checks run for nine nodes.
    SCOPED_TRACE(node);
    const bool selected = node == 1 || node == 5 || node == 9;
    // For node 6 the column is 5 % 3 = 2 and the row 5 / 3 = 1, so the centre is at (44, 25)
    // points, pixel (176, 100).
    const int cx = (6 + 19 * ((node - 1) % 3)) * 4;
    const int cy = (6 + 19 * ((node - 1) / 3)) * 4;
    EXPECT_TRUE(pixelIs(bitmap, cx, cy, selected ? kSelectedFill : kWhite, 2));
    // In pixels the ring lies 21 to 23 from the centre. The pixel at + 21 spans 21 to 22 on the
    // right; going up, the one spanning the same distance is at - 22, because a pixel extends down
    // and right from its index.
    EXPECT_TRUE(pixelIs(bitmap, cx + 21, cy, selected ? kSelectedBorder : kBorder, 2));
    EXPECT_TRUE(pixelIs(bitmap, cx, cy - 22, selected ? kSelectedBorder : kBorder, 2));
    // The diagonal distance is 17 x 1.414, about 24 pixels, just past the ring's outer edge at 23.
    EXPECT_TRUE(pixelIs(bitmap, cx + 17, cy + 17, kWhite));  // outside the ring
  }
  // No line joins the nodes: the gap between 1 and 5 is white.
  EXPECT_TRUE(pixelIs(bitmap, 62, 62, kWhite));

  auto reordered = qk_imageWithGesturePassword(std::string("951"));
  EXPECT_TRUE(samePixels(bitmap, *reordered->cgImage()));
  // A missing pattern is not refused: it gives nine unselected nodes, the same picture as an empty
  // text.
  auto none = qk_imageWithGesturePassword(std::nullopt);
  ASSERT_TRUE(none);
  EXPECT_TRUE(pixelIs(*none->cgImage(), 24, 24, kWhite));
  EXPECT_TRUE(pixelIs(*none->cgImage(), 24 + 21, 24, kBorder, 2));
  EXPECT_TRUE(
      samePixels(*none->cgImage(), *qk_imageWithGesturePassword(std::string(""))->cgImage()));
}

TEST_F(QKGesturePictureTest, OnlyTheWidthSizesTheNodes) {
  EXPECT_FALSE(qk_imageWithGesturePassword(std::string("1"), {0, 50}));
  EXPECT_FALSE(qk_imageWithGesturePassword(std::string("1"), {50, -1}));

  // 100 x 50: diameter (100 - 14) / 3, about 28.7, step about 35.7. The
  // second row starts at 35.7 and is cut at 50; the third lies outside.
  auto wide = qk_imageWithGesturePassword(std::string("4"), {100, 50});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), (CGSize{100, 50}));
  const double diameter = 86.0 / 3;
  // The first column's centre: 28.67 / 2 x 4 = 57.3, cut to pixel 57.
  const int cx = int(diameter / 2 * 4);
  // The second row starts at 35.67 points and its border lies 0.25 to 0.75 below that, pixels
  // 143.7 to 145.7; the sample (35.67 + 0.5) x 4 falls on 144, inside it.
  EXPECT_TRUE(pixelIs(*wide->cgImage(), cx, int((diameter + 7 + 0.5) * 4), kSelectedBorder, 2));
  // The node's centre is at 35.67 + 14.33 = 50 points, exactly the bottom edge, so the last pixel
  // row, 199, still shows its fill.
  EXPECT_TRUE(pixelIs(*wide->cgImage(), cx, 199, kSelectedFill, 2));
  auto third = qk_imageWithGesturePassword(std::string("7"), {100, 50});
  auto nothing = qk_imageWithGesturePassword(std::string(""), {100, 50});
  // The third row would start at 71.3 points, beyond the canvas, so selecting node 7 changes no
  // pixel.
  EXPECT_TRUE(samePixels(*third->cgImage(), *nothing->cgImage()));

  // A larger spacing makes smaller nodes: node 1's middle at (d / 2, d / 2).
  auto spaced = qk_imageWithGesturePassword(std::string("1"), {50, 50}, 10);
  // The diameter is (50 - 2 x 10) / 3 = 10, which puts the centre at 5 points, pixel 20. The ring
  // then lies 17 to 19 pixels out, and 21 is already past the node.
  EXPECT_TRUE(pixelIs(*spaced->cgImage(), 20, 20, kSelectedFill, 2));  // d = 10
  EXPECT_TRUE(pixelIs(*spaced->cgImage(), 20 + 17, 20, kSelectedBorder, 2));
  EXPECT_TRUE(pixelIs(*spaced->cgImage(), 20 + 21, 20, kWhite));
}

TEST_F(QKImageHelperTest, FirstPageOfAPdf) {
  const std::vector<uint8_t> pdf = qktest::makePdf(true);
  auto page = qk_imageWithPDF(pdf);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->size(), (CGSize{100, 50}));  // the first page, not the second
  EXPECT_EQ(page->scale(), 2);
  EXPECT_EQ(page->imageOrientation(), platform::UIImageOrientation::kUp);
  // The red square at (10, 10, 20, 20) from the page's top left.
  EXPECT_TRUE(pixelIs(*page->cgImage(), 40, 40, kRed));
  // The square ends at 30 points, pixel 60. Below and to the right of it the page is transparent,
  // because no paper colour is filled in.
  EXPECT_TRUE(pixelIs(*page->cgImage(), 40, 70, 0));
  EXPECT_TRUE(pixelIs(*page->cgImage(), 150, 40, 0));

  // Given a canvas the page keeps its size, on the canvas's bottom edge: a
  // taller canvas has room above it, a smaller one loses the page's top.
  auto tall = qk_imageWithPDF(pdf, {120, 80});
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->size(), (CGSize{120, 80}));
  // The canvas is 30 points taller than the page, so the square moves down from 10 to 40 points
  // and covers pixel rows 80 to 119: row 40 is empty, row 100 red.
  EXPECT_TRUE(pixelIs(*tall->cgImage(), 40, 40, 0));
  EXPECT_TRUE(pixelIs(*tall->cgImage(), 40, 100, kRed));
  auto small = qk_imageWithPDF(pdf, {50, 30});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->cgImage()->width(), 100);
  // The canvas is 20 points shorter than the page, so the square would start at -10. Its last 10
  // points remain, pixel rows 0 to 19.
  EXPECT_TRUE(pixelIs(*small->cgImage(), 40, 4, kRed));  // the square's lower part
  EXPECT_TRUE(pixelIs(*small->cgImage(), 40, 30, 0));
  // Pixel sizes are truncated.
  auto odd = qk_imageWithPDF(pdf, {10.3, 10.3});
  ASSERT_TRUE(odd);
  // 10.3 x 2 = 20.6 gives 20 pixels, not 21.
  EXPECT_EQ(odd->cgImage()->width(), 20);
}

TEST_F(QKImageHelperTest, PdfByUrlTextAndWhatGivesNoImage) {
  const std::vector<uint8_t> pdf = qktest::makePdf();
  // The space in the name is percent-encoded in the URL text, so the page opens only if the path
  // is decoded again.
  auto path = platform::AppDirectories::tmp() / "first page.pdf";
  qktest::writeFile(path, std::string(pdf.begin(), pdf.end()));
  const std::string url = platform::NSURL::fileURLWithPath(path.string())->absoluteString();

  auto page = qk_imageWithPDF(url);
  ASSERT_TRUE(page);
  EXPECT_TRUE(pixelIs(*page->cgImage(), 40, 40, kRed));

  const std::string text = "not a pdf";
  const platform::Value refused[] = {
      path.string(),  // a path is not a URL text
      std::string("http://127.0.0.1:9/first.pdf"),
      std::string(""),
      std::vector<uint8_t>(text.begin(), text.end()),
      std::vector<uint8_t>(),
      42,
      platform::Value(),
  };
  // Each value goes through both forms, since giving a canvas size must not turn a refusal into a
  // blank image.
  for (const auto& source : refused) {
    EXPECT_FALSE(qk_imageWithPDF(source)) << source.description();
    EXPECT_FALSE(qk_imageWithPDF(source, {10, 10})) << source.description();
  }
  // Here the document is good and the canvas is not: a zero side alone prevents the image.
  EXPECT_FALSE(qk_imageWithPDF(pdf, {0, 10}));
}

TEST_F(QKImageHelperTest, GifOfTheBundle) {
  namespace gif = qktest::gif;
  gif::FrameData slow = gif::filled(0, 0, 2, 2, gif::kBlueIndex);
  // GIF delays are in hundredths of a second, so this frame lasts 0.2 seconds.
  slow.delay = 20;
  auto data = gif::makeGif(2, 2, {gif::filled(0, 0, 2, 2, gif::kRedIndex), slow});
  qktest::FixtureBundle bundle{{"loading.gif", std::string(data.begin(), data.end())},
                               {"broken.gif", "GIF89a, but nothing after"}};

  auto image = qk_imageWithGIFName(std::string("loading"));
  ASSERT_TRUE(image);
  EXPECT_DOUBLE_EQ(image->duration(), 0.3);
  // An animated image shows its entries for equal times, so unequal delays are kept by repeating
  // frames. With 0.3 seconds in all, each entry lasts 0.1: red once, then blue twice.
  ASSERT_EQ(image->images().size(), 3u);
  EXPECT_EQ(image->images()[0]->cgImage()->pixelAt(0, 0), gif::kRedPixel);
  EXPECT_EQ(image->images()[2]->cgImage()->pixelAt(0, 0), gif::kBluePixel);

  EXPECT_FALSE(qk_imageWithGIFName(std::string("missing")));
  // This file is found but holds little more than a signature, so the refusal comes from decoding,
  // unlike the missing name above.
  EXPECT_FALSE(qk_imageWithGIFName(std::string("broken")));
  EXPECT_FALSE(qk_imageWithGIFName(std::nullopt));
}

// Gives each test an empty album and full permission afterwards, as both outlive a single test.
class QKPhotoAlbumTest : public QKImageHelperTest {
 protected:
  void SetUp() override {
    QKImageHelperTest::SetUp();
    // Tests count the stored files, so leftovers of an earlier run must go first. A folder that
    // does not exist is no error here.
    std::filesystem::remove_all(platform::PHPhotoLibrary::albumFolder());
  }
  void TearDown() override {
    // One test denies access; without this reset the denial would carry over to the next.
    platform::PHPhotoLibrary::setAuthorizationStatus(platform::PHAuthorizationStatus::kAuthorized);
    std::filesystem::remove_all(platform::PHPhotoLibrary::albumFolder());
    QKImageHelperTest::TearDown();
  }

  struct Report {
    bool called = false;
    bool success = false;
    std::optional<platform::Error> error;
    bool onMain = false;
  };

  // Saves and waits for the report. The completion may be queued to the main queue, so the run
  // loop is pumped until it has run; the report is captured by reference and must live until then.
  static void save(const std::shared_ptr<UIImage>& image, Report& report) {
    qk_saveToPhotoAlbumWithCompletion(image, [&report](bool success, const auto& error) {
      report = {true, success, error, platform::DispatchQueue::main().isCurrent()};
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return report.called; }));
  }
};

TEST_F(QKPhotoAlbumTest, SavedImageIsReportedOnTheMainQueue) {
  Report report;
  save(qk_imageWithColor(UIColor::colorWithRed(1, 0, 0), {2, 2}), report);
  EXPECT_TRUE(report.success);
  EXPECT_FALSE(report.error);
  EXPECT_TRUE(report.onMain);
  auto assets = platform::PHPhotoLibrary::sharedPhotoLibrary().assetPaths();
  ASSERT_EQ(assets.size(), 1u);
  auto bytes = qktest::readFile(assets[0]);
  ASSERT_TRUE(bytes);
  auto saved = UIImage::imageWithData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  ASSERT_TRUE(saved);
  // The 2 x 2 point image is stored with all its pixels, 4 across. The exact colour check after it
  // allows for no lossy compression.
  EXPECT_EQ(saved->cgImage()->width(), 4);
  EXPECT_EQ(saved->cgImage()->pixelAt(0, 0), kRed);
}

TEST_F(QKPhotoAlbumTest, RefusalReachesTheCallbackUnchanged) {
  platform::PHPhotoLibrary::setAuthorizationStatus(platform::PHAuthorizationStatus::kDenied);
  Report report;
  save(qk_imageWithColor(UIColor::whiteColor()), report);
  EXPECT_FALSE(report.success);
  ASSERT_TRUE(report.error);
  EXPECT_EQ(report.error->domain, platform::PHPhotoLibrary::kPHPhotosErrorDomain);
  EXPECT_EQ(report.error->code, platform::PHPhotoLibrary::kAccessUserDenied);
  EXPECT_TRUE(report.onMain);
  // A refusal has to leave the album untouched, not just report an error.
  EXPECT_TRUE(platform::PHPhotoLibrary::sharedPhotoLibrary().assetPaths().empty());
}

TEST_F(QKPhotoAlbumTest, MissingCallbackStillSaves) {
  qk_saveToPhotoAlbumWithCompletion(qk_imageWithColor(UIColor::whiteColor()), nullptr);
  // Changes are carried out in order: once the next one reports, the first
  // is saved.
  Report report;
  save(qk_imageWithColor(UIColor::whiteColor()), report);
  // The album began empty, so two files mean that the save without a callback was carried out as
  // well.
  EXPECT_EQ(platform::PHPhotoLibrary::sharedPhotoLibrary().assetPaths().size(), 2u);
}

}  // namespace
