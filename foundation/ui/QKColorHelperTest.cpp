#include "foundation/ui/QKColorHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using platform::UIColor;

namespace {

// The colour's components as bytes, rounded.
std::string bytesOf(const UIColor& color) {
  auto byte = [](double c) { return std::to_string(std::lround(c * 255)); };
  return byte(color.red()) + " " + byte(color.green()) + " " + byte(color.blue()) + " " +
         byte(color.alpha());
}

TEST(QKColorHelperTest, HexTextsInTheirForms) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"#2C7DF1", "44 125 241 255"},
      {"2c7df1", "44 125 241 255"},
      {"0x2C7DF1", "44 125 241 255"},
      {"0X2c7df1", "44 125 241 255"},
      {" # 2C 7D F1 ", "44 125 241 255"},
      {"#2C7DF180", "44 125 241 128"},
      {"#F80", "255 136 0 255"},
      {"#F808", "255 136 0 136"},
      {"#ff8800", "255 136 0 255"},
      // White space other than spaces stays: it counts toward the length, and
      // a group of it alone is no number.
      {"#F\t0", "255 0 0 255"},
      {"2C\t7DF", "44 7 223 255"},  // "%X" skips the tab before the 7
      {"#GG0000", "0 0 0 255"},
  };
  for (const Case& c : cases) {
    auto color = qk_colorWithHexString(c.text);
    ASSERT_TRUE(color) << c.text;
    EXPECT_EQ(bytesOf(*color), c.bytes) << c.text;
  }
}

TEST(QKColorHelperTest, HexTextsOfAWrongLengthGiveNoColour) {
  for (const char* text : {"#2C7DF", "#", "", "0x", "#2C7DF1801", "##2C7DF1", "#2C\n7DF1"}) {
    EXPECT_FALSE(qk_colorWithHexString(text)) << text;
  }
  EXPECT_FALSE(qk_colorWithHexString(std::nullopt));
}

TEST(QKColorHelperTest, ShortFormEqualsTheLongForm) {
  EXPECT_EQ(qk_colorWithHexString("#F80"), qk_colorWithHexString("#FF8800"));
  EXPECT_EQ(qk_colorWithHexString("#F808"), qk_colorWithHexString("#FF880088"));
}

TEST(QKColorHelperTest, HexStringRoundsAndRgbValueCuts) {
  struct Case {
    UIColor color;
    std::string hex;
    uint32_t rgb;
  };
  const Case cases[] = {
      {UIColor::colorWithWhite(1), "#FFFFFF", 0xFFFFFF},
      {UIColor::colorWithWhite(0, 0), "#000000", 0x000000},
      {UIColor::colorWithRed(0.5, 0.5, 0.5), "#808080", 0x7F7F7F},  // 127.5 rounds up, is cut down
      {qk_colorWithRGB(0x2C7DF1), "#2C7DF1", 0x2C7DF1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_hexString(c.color), c.hex) << c.color;
    EXPECT_EQ(rgbValue(c.color), c.rgb) << c.color;
  }
}

TEST(QKColorHelperTest, PackedIntegersRoundTrip) {
  EXPECT_EQ(bytesOf(qk_colorWithRGBA(0xFF000080)), "255 0 0 128");
  EXPECT_EQ(bytesOf(qk_colorWithRGB(0x2C7DF1)), "44 125 241 255");
  EXPECT_EQ(bytesOf(qk_colorWithRGB(0x2C7DF1, 0.5)), "44 125 241 128");
  for (uint32_t value : {0x00000000u, 0x2C7DF180u, 0xFFFFFFFFu, 0x01020304u}) {
    EXPECT_EQ(rgbaValue(qk_colorWithRGBA(value)), value) << std::hex << value;
    EXPECT_EQ(rgbValue(qk_colorWithRGBA(value)), value >> 8) << std::hex << value;
  }
}

TEST(QKColorHelperTest, RandomColoursAreOpaqueAndNotDull) {
  for (int i = 0; i < 50; ++i) {
    const UIColor color = qk_randomColor();
    EXPECT_EQ(color.alpha(), 1);
    const double high = std::max({color.red(), color.green(), color.blue()});
    const double low = std::min({color.red(), color.green(), color.blue()});
    EXPECT_GE(high, 0.5) << color;                        // brightness
    EXPECT_GE((high - low) / high, 0.5 - 1e-9) << color;  // saturation
  }
}

TEST(QKColorHelperTest, OneColourImages) {
  const UIColor color = UIColor::colorWithRed(1, 0, 0, 0.5);
  auto dot = qk_toImage(color);
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->size(), platform::CGSizeMake(1, 1));
  EXPECT_EQ(dot->scale(), 1);
  EXPECT_EQ(dot->cgImage()->pixelAt(0, 0), 0x80800000u);

  auto wide = qk_toImageWithSize(color, {3, 2});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->cgImage()->width(), 3);
  EXPECT_EQ(wide->cgImage()->pixelAt(2, 1), 0x80800000u);
  EXPECT_FALSE(qk_toImageWithSize(color, {0, 2}));
}

}  // namespace
