#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

// The options of a segmented title strip (QKSegmentedView). The strip shares
// the caller's object and reads it whenever it builds, lays out or moves its
// titles; setting an option tells no strip. Main thread only.
class QKSegmentedViewStyle : public platform::Object {
  QK_OBJECT(QKSegmentedViewStyle)

 public:
  QKSegmentedViewStyle();

  bool showCover = false;
  bool showLine = false;
  // Read once, when a strip is made.
  bool showSeparatorLine = true;
  bool showShadow = false;
  // Kept for the screens; the strip does not read it.
  bool animatedWhenTapToChangePage = true;
  // Overwritten by a strip made with titles that do not scroll.
  bool scaleTitle = false;
  bool scrollTitle = true;
  bool bounces = true;
  bool adjustCoverOrLineWidth = false;
  bool autoAdjustTitlesWidth = false;
  // Kept for the screens; the strip does not read it.
  bool adjustTitleWhenBeginDrag = false;
  double scrollLineHeight = 2;
  double scrollLineCornerRadius = 0;
  platform::UIColor scrollLineColor;
  // Read once, when a strip is made.
  platform::UIColor backgroundColor;
  platform::UIColor separatorLineColor;
  std::shared_ptr<platform::UIImage> backgroundImage;
  double shadowWidth = 20;
  platform::UIColor shadowColor;
  double shadowOpacity = 1;
  platform::UIColor coverBackgroundColor;
  double animateDuration = 0.3;
  double coverCornerRadius = 14;
  double coverHeight = 28;
  double titleMargin = 20;
  double titleIndent = 15;
  std::shared_ptr<platform::UIFont> titleFont;
  // The single-precision 1.3, as the screens have always seen it.
  double titleMaxScale = static_cast<double>(1.3f);
  platform::UIColor normalTitleColor;
  platform::UIColor selectedTitleColor;
};
