/*
 * Checks that default palettes are independent of each other and which of their members are set.
 */
#include "app/config/QKCustomTheme.h"

#include <gtest/gtest.h>

#include "foundation/ui/QKColorHelper.h"

namespace {

TEST(QKCustomThemeTest, EachDefaultPaletteIsANewOne) {
  auto first = QKCustomTheme::defaultTheme();
  auto second = QKCustomTheme::defaultTheme();
  ASSERT_NE(first, second);
  // Changing one palette, in a colour and in a size, would show in the second if the two shared an
  // object.
  first->primaryColor = platform::UIColor::blackColor();
  first->textNormalSize = 14;
  // Leaving out the opacity must equal the explicit 1.0 used by the palette.
  EXPECT_EQ(second->primaryColor, qk_colorWithRGB(0x2C7DF1));
  EXPECT_EQ(second->textNormalSize, 0);
}

TEST(QKCustomThemeTest, TheDefaultPaletteSetsOnlyTheBrandAndStateColours) {
  auto theme = QKCustomTheme::defaultTheme();
  // The light secondary shades are blue, unlike the white secondary colour.
  EXPECT_EQ(theme->secondaryColor, platform::UIColor::whiteColor());
  EXPECT_EQ(theme->secondaryLightColor, qk_colorWithRGB(0x2C7DF1, 0.6));
  EXPECT_EQ(theme->secondaryLighterColor, qk_colorWithRGB(0x2C7DF1, 0.3));
  EXPECT_EQ(theme->infoColor, qk_colorWithRGB(0xF2DEDE));
  // An unset colour is an empty optional, which reads as false.
  EXPECT_FALSE(theme->primaryTextColor);
  EXPECT_FALSE(theme->borderBaseColor);
  EXPECT_FALSE(theme->maskBackgroundColor);
  EXPECT_EQ(theme->textNormalSize, 0);
}

}  // namespace
