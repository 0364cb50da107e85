/*
 * Builds the default palette from a few RGB constants, where a light or lighter shade is the same
 * base colour at opacity 0.6 or 0.3 and so lets some of what lies behind it show through.
 */
#include "app/config/QKCustomTheme.h"

#include "foundation/ui/QKColorHelper.h"

std::shared_ptr<QKCustomTheme> QKCustomTheme::defaultTheme() {
  // Packed as red, green and blue bytes: 0x2C7DF1 is 44, 125, 241. Opacity is passed separately.
  constexpr uint32_t kBlue = 0x2C7DF1;
  constexpr uint32_t kSuccess = 0xDFF0D8;
  constexpr uint32_t kWarning = 0xFFF1DC;
  constexpr uint32_t kDanger = 0xF2DEDE;

  // Each call makes its own palette, since the members are writable and a caller's change must not
  // reach another's.
  auto theme = std::make_shared<QKCustomTheme>();
  theme->primaryColor = qk_colorWithRGB(kBlue, 1.0);
  theme->primaryLightColor = qk_colorWithRGB(kBlue, 0.6);
  theme->primaryLighterColor = qk_colorWithRGB(kBlue, 0.3);
  // The light secondary shades are the brand blue, not white.
  theme->secondaryColor = qk_colorWithRGB(0xFFFFFF, 1.0);
  theme->secondaryLightColor = qk_colorWithRGB(kBlue, 0.6);
  theme->secondaryLighterColor = qk_colorWithRGB(kBlue, 0.3);
  theme->successColor = qk_colorWithRGB(kSuccess, 1.0);
  theme->successLightColor = qk_colorWithRGB(kSuccess, 0.6);
  theme->successLighterColor = qk_colorWithRGB(kSuccess, 0.3);
  theme->warningColor = qk_colorWithRGB(kWarning, 1.0);
  theme->warningLightColor = qk_colorWithRGB(kWarning, 0.6);
  theme->warningLighterColor = qk_colorWithRGB(kWarning, 0.3);
  theme->dangerColor = qk_colorWithRGB(kDanger, 1.0);
  theme->dangerLightColor = qk_colorWithRGB(kDanger, 0.6);
  theme->dangerLighterColor = qk_colorWithRGB(kDanger, 0.3);
  theme->infoColor = qk_colorWithRGB(kDanger, 1.0);
  theme->infoLightColor = qk_colorWithRGB(kDanger, 0.6);
  theme->infoLighterColor = qk_colorWithRGB(kDanger, 0.3);
  return theme;
}
