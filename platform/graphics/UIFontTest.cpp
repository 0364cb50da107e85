/*
 * Checks how fonts are named, measured and compared, using real fonts: the results depend on which
 * families fontconfig finds on the machine running the tests.
 */
#include "platform/graphics/UIFont.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UIFontTest, NamesGiveFamilyAndStyle) {
  struct Case {
    std::string name;
    std::string family;
    bool bold;
    bool italic;
  };
  // The Mono row needs that family installed. The lower-case row keeps its own spelling, because
  // the family lookup ignores case and the name is not rewritten. "Trailing-" has an empty suffix
  // that matches no style, so its whole text is taken as a family and falls back.
  const Case cases[] = {
      {"WenQuanYi Micro Hei", UIFont::kSystemFamily, false, false},
      {"WenQuanYi Micro Hei-Bold", UIFont::kSystemFamily, true, false},
      {"WenQuanYi Micro Hei Mono", "WenQuanYi Micro Hei Mono", false, false},
      {"wenquanyi micro hei-BoldItalic", "wenquanyi micro hei", true, true},
      {"PingFangSC-Medium", UIFont::kSystemFamily, false, false},  // not installed
      {"NoSuchFont-Semibold", UIFont::kSystemFamily, true, false},
      {"Odd-Name-Italic", UIFont::kSystemFamily, false, true},
      {"Trailing-", UIFont::kSystemFamily, false, false},
  };
  for (const Case& c : cases) {
    auto font = UIFont::fontWithName(c.name, 12);
    ASSERT_TRUE(font) << c.name;
    EXPECT_EQ(font->fontName(), c.name);
    EXPECT_EQ(font->familyName(), c.family) << c.name;
    EXPECT_EQ(font->isBold(), c.bold) << c.name;
    EXPECT_EQ(font->isItalic(), c.italic) << c.name;
    EXPECT_EQ(font->pointSize(), 12);
  }
  EXPECT_FALSE(UIFont::fontWithName("", 12));
}

TEST(UIFontTest, SystemFontsAreTheOneFamily) {
  for (const auto& font :
       {UIFont::systemFontOfSize(14), UIFont::boldSystemFontOfSize(14),
        UIFont::italicSystemFontOfSize(14), UIFont::systemFontOfSize(14, UIFontWeight::kMedium)}) {
    EXPECT_EQ(font->familyName(), UIFont::kSystemFamily);
    EXPECT_EQ(font->pointSize(), 14);
  }
  EXPECT_TRUE(UIFont::boldSystemFontOfSize(14)->isBold());
  // Medium (0.23) lies below the semibold threshold (0.3) from which isBold() is true.
  EXPECT_FALSE(UIFont::systemFontOfSize(14, UIFontWeight::kMedium)->isBold());
  EXPECT_TRUE(UIFont::italicSystemFontOfSize(14)->isItalic());
  EXPECT_EQ(UIFont::defaultFont()->pointSize(), 17);
}

TEST(UIFontTest, MetricsGrowWithTheSize) {
  auto small = UIFont::systemFontOfSize(12);
  auto large = UIFont::systemFontOfSize(24);
  EXPECT_GT(small->lineHeight(), small->pointSize());
  // Twice the size should give twice the height; the tolerance leaves room for small differences
  // in Pango's measurement.
  EXPECT_NEAR(large->lineHeight(), 2 * small->lineHeight(), 0.1);
  EXPECT_GT(small->ascender(), 0);
  EXPECT_LT(small->descender(), 0);
  // The descender is derived from the other two values, so only floating-point noise is allowed
  // here.
  EXPECT_NEAR(small->ascender() - small->descender(), small->lineHeight(), 1e-9);
}

TEST(UIFontTest, EqualityIsByValue) {
  EXPECT_TRUE(UIFont::systemFontOfSize(12)->isEqual(*UIFont::systemFontOfSize(12)));
  EXPECT_FALSE(UIFont::systemFontOfSize(12)->isEqual(*UIFont::systemFontOfSize(13)));
  EXPECT_FALSE(UIFont::systemFontOfSize(12)->isEqual(*UIFont::boldSystemFontOfSize(12)));
  // Resizing must give the same value as making the font at that size directly.
  EXPECT_TRUE(
      UIFont::systemFontOfSize(12)->fontWithSize(20)->isEqual(*UIFont::systemFontOfSize(20)));
  EXPECT_TRUE(fontsEqual(nullptr, nullptr));
  EXPECT_FALSE(fontsEqual(UIFont::systemFontOfSize(12), nullptr));
}

}  // namespace
}  // namespace platform
