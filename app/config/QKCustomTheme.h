#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

// A palette of semantic colours and text sizes, for screens that take their
// colours from it rather than from literals. A plain record: every member is
// read and written directly; a colour not set is none and a size 0.
class QKCustomTheme : public platform::Object {
  QK_OBJECT(QKCustomTheme)

 public:
  using Color = std::optional<platform::UIColor>;

  // A new palette of the default brand and state colours, owned by the
  // caller; its text, border and background colours and sizes are unset.
  static std::shared_ptr<QKCustomTheme> defaultTheme();

  Color primaryColor;
  Color primaryLightColor;
  Color primaryLighterColor;
  Color secondaryColor;
  Color secondaryLightColor;
  Color secondaryLighterColor;
  Color successColor;
  Color successLightColor;
  Color successLighterColor;
  Color warningColor;
  Color warningLightColor;
  Color warningLighterColor;
  Color dangerColor;
  Color dangerLightColor;
  Color dangerLighterColor;
  Color infoColor;
  Color infoLightColor;
  Color infoLighterColor;

  Color primaryTextColor;
  Color regularTextColor;
  Color secondaryTextColor;

  Color borderBaseColor;
  Color borderLightColor;
  Color borderLighterColor;
  Color borderExtralightColor;

  Color backgroundColor;
  Color maskBackgroundColor;

  // In points.
  double textLargeSize = 0;
  double textMediumSize = 0;
  double textNormalSize = 0;
  double textSmallSize = 0;
  double textTinySize = 0;
};
