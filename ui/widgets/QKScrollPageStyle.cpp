/*
 * Gives a new style its starting colours and title font; flags and numbers take their defaults in
 * the class definition.
 */
#include "ui/widgets/QKScrollPageStyle.h"

#include "platform/runtime/ClassBuilder.h"
#include "ui/widgets/QKSegmentColors.h"

QK_CLASS(QKScrollPageStyle, platform::Object);

using namespace qk_segment_colors;

// Initialisers follow the declaration order. The text attributes and background image are left out
// and so start empty.
QKScrollPageStyle::QKScrollPageStyle()
    : IOSSegmentNormalColor(white()),
      IOSSegmentTintColor(black()),
      scrollLineColor(lightGray()),
      segmentViewBackgroundColor(white()),
      segmentViewSeparatorLineColor(separator()),
      segmentViewShadowColor(white()),
      coverBackgroundColor(lightGray()),
      titleFont(platform::UIFont::systemFontOfSize(14)),
      normalTitleColor(lightGray()),
      selectedTitleColor(red()),
      badgeBackgroundColor(red()),
      badgeTextColor(white()),
      badgeBorderColor(white()) {}
