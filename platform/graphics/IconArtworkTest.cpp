/*
 * Tests the icon table and its drawing, partly through IconArtwork and partly through
 * UIImage::imageNamed, the way a caller asks for a picture. The first case checks the app's own
 * table; the others write an Artwork.json into a FixtureBundle, which must be declared before the
 * lookup because the main bundle is expected to answer from it. Drawn pictures are judged by
 * measuring their pixels with inkOf, not by comparing them with stored images.
 */
#include "platform/graphics/IconArtwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"

namespace iconartwork_test {

using platform::IconArtwork;
using platform::UIImage;

// What the drawn picture holds: its pixel size, how many pixels are inked,
// the middle of the ink and the colour of the most opaque pixel.
struct Ink {
  int width = 0, height = 0, pixels = 0;
  double middleX = 0, middleY = 0;
  // As 0xAARRGGBB, unlike a row's colour, which has its alpha last.
  uint32_t strongest = 0;
};

Ink inkOf(const UIImage& image) {
  Ink ink;
  const auto& bitmap = *image.cgImage();
  ink.width = static_cast<int>(bitmap.width());
  ink.height = static_cast<int>(bitmap.height());
  // The bounds start inside out so that the first inked pixel sets all four. With no ink the
  // middle comes out as the picture's own centre, so a centring check means something only
  // together with a check of `pixels`.
  int left = ink.width, right = -1, top = ink.height, bottom = -1;
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      const uint32_t pixel = bitmap.pixelAt(x, y);
      // Pixels less than half opaque, such as the soft rim of a shape, do not count as ink.
      if ((pixel >> 24) < 0x80) continue;
      ++ink.pixels;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
      if ((pixel >> 24) > (ink.strongest >> 24)) ink.strongest = pixel;
    }
  }
  // `right` is the last inked column, hence the + 1: ink in columns 4 to 35 has its middle at 20.
  ink.middleX = (left + right + 1) / 2.0;
  ink.middleY = (top + bottom + 1) / 2.0;
  return ink;
}

class IconArtworkTest : public ::testing::Test {
 protected:
  // Named pictures are cached across cases, and several cases use their own bundle, so none may be
  // left from one to the next.
  void SetUp() override { UIImage::clearNamedImageCache(); }
  void TearDown() override { UIImage::clearNamedImageCache(); }
};

// The app's own table: every row names an icon the installed font draws.
TEST_F(IconArtworkTest, EveryRowOfTheAppsTableDrawsAnIcon) {
  auto bundle = platform::NSBundle::mainBundle();
  ASSERT_TRUE(bundle);
  const auto names = IconArtwork::names(*bundle);
  ASSERT_FALSE(names.empty()) << "no Artwork.json in " << bundle->bundlePath();
  // Gathered rather than asserted one by one, so that a single run names every bad row.
  std::vector<std::string> undrawn;
  for (const auto& name : names) {
    // A family's key, with its "*", finds its own row as an exact match.
    auto row = IconArtwork::rowForName(*bundle, name);
    ASSERT_TRUE(row) << name;
    auto image = IconArtwork::imageForRow(*row, 2);
    // A picture can exist and still be blank, so its ink is counted as well.
    if (!image || inkOf(*image).pixels == 0) undrawn.push_back(name + " (\"" + row->icon + "\")");
  }
  EXPECT_TRUE(undrawn.empty()) << "the icon font has no icon for: " << testing::PrintToString(undrawn);
}

TEST_F(IconArtworkTest, ANameWithoutAFileIsDrawnInItsColourCentredAtTheScreenScale) {
  qktest::FixtureBundle bundle{
      {"Artwork.json", R"({"drawn": {"icon": "folder", "color": "#FF0000", "size": 30}})"}};
  auto image = UIImage::imageNamed("drawn");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 30);
  EXPECT_EQ(image->size().height, 30);
  const Ink ink = inkOf(*image);
  // The size is in points and the bitmap in pixels: at a scale of 2, 30 points make 60 pixels.
  EXPECT_EQ(ink.width, static_cast<int>(30 * image->scale()));
  // Over a quarter of the square must be inked, which is more than 900 of 3600 pixels at a scale
  // of 2.
  EXPECT_GT(ink.pixels, ink.width * ink.height / 4);
  // The middle may be off by 6% of the side, 3.6 pixels out of 60, to leave room for rounding and
  // soft edges.
  EXPECT_NEAR(ink.middleX, ink.width / 2.0, ink.width * 0.06);
  EXPECT_NEAR(ink.middleY, ink.height / 2.0, ink.height * 0.06);
  EXPECT_EQ(ink.strongest, 0xFFFF0000u);
  // With an extension the same row answers.
  EXPECT_TRUE(UIImage::imageNamed("drawn.png"));
}

TEST_F(IconArtworkTest, APictureFileComesBeforeTheTable) {
  qktest::FixtureBundle bundle{
      {"Artwork.json", R"({"pictured": {"icon": "folder", "size": 30}})"}};
  // 7 by 5 differs from the row's 30, so the width alone tells which source answered.
  bundle.write("pictured.png", qktest::asText(qktest::solidPNG(7, 5, platform::UIColor::blackColor())));
  auto image = UIImage::imageNamed("pictured");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 7);
}

TEST_F(IconArtworkTest, ExactRowsComeBeforeFamiliesAndTheLongestFamilyWins) {
  qktest::FixtureBundle bundle{{"Artwork.json", R"({
      "qk_file_*": {"icon": "insert_drive_file", "size": 10},
      "qk_file_p*": {"icon": "image", "size": 11},
      "qk_file_pdf": {"icon": "picture_as_pdf", "size": 12}})"}};
  auto main = platform::NSBundle::mainBundle();
  // "qk_file_" shows that a family also covers its bare prefix. "qk_file_pdf_large" shows that a
  // row without "*" covers no longer names: it falls to "qk_file_p*", not to "qk_file_pdf".
  const struct {
    const char* name;
    std::optional<std::string> icon;
  } cases[] = {
      {"qk_file_pdf", "picture_as_pdf"},
      {"qk_file_png", "image"},
      {"qk_file_word", "insert_drive_file"},
      {"qk_file_", "insert_drive_file"},
      {"qk_folder_team", std::nullopt},
      {"qk_file_pdf_large", "image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = IconArtwork::rowForName(*main, c.name);
    EXPECT_EQ(row ? std::optional<std::string>(row->icon) : std::nullopt, c.icon);
  }
}

// A row that is not one is left out rather than drawn wrong; the others
// of the table still draw.
TEST_F(IconArtworkTest, RowsThatAreNotOneAreLeftOut) {
  qktest::FixtureBundle bundle{{"Artwork.json", R"({
      "good": {"icon": "folder"},
      "no icon": {"color": "#000000"},
      "empty icon": {"icon": ""},
      "icon not text": {"icon": 7},
      "bad colour": {"icon": "folder", "color": "red"},
      "short colour": {"icon": "folder", "color": "#FFF"},
      "colour not text": {"icon": "folder", "color": 255},
      "no size": {"icon": "folder", "size": 0},
      "huge": {"icon": "folder", "size": 100000},
      "size not number": {"icon": "folder", "size": "24"},
      "not a row": "folder",
      "unknown icon": {"icon": "no_such_icon_here"}})"}};
  EXPECT_TRUE(UIImage::imageNamed("good"));
  // Most of these are dropped as the table is read. "unknown icon" is a valid row and fails only
  // in drawing, when its letters give more than one glyph.
  for (const char* name : {"no icon", "empty icon", "icon not text", "bad colour", "short colour",
                           "colour not text", "no size", "huge", "size not number", "not a row",
                           "unknown icon", "not in the table"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(UIImage::imageNamed(name));
  }
  // "good" gives neither colour nor size, so it shows the defaults: opaque black and 24 points.
  auto row = IconArtwork::rowForName(*platform::NSBundle::mainBundle(), "good");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->rgba, 0x000000FFu);
  EXPECT_EQ(row->size, 24);
}

TEST_F(IconArtworkTest, ATableThatIsNotJSONGivesNoPictures) {
  // "[1, 2]" and "\"text\"" are valid JSON but no object. The last text holds a complete row "a"
  // and lacks only the outer brace: a broken file yields nothing, not the rows before the break.
  for (const char* content : {"", "{", "[1, 2]", "\"text\"", "{\"a\": {\"icon\": \"folder\"}"}) {
    SCOPED_TRACE(content);
    qktest::FixtureBundle bundle{{"Artwork.json", content}};
    EXPECT_FALSE(UIImage::imageNamed("a"));
    // Each pass asks for the same name "a", so the cache is emptied before the next bundle.
    UIImage::clearNamedImageCache();
  }
}

}  // namespace iconartwork_test
